/*
 * Reads blocks of text commands grouped into steps, going over the lines twice. ParseBlock checks
 * the directives, takes the block name and the start-up mark, and counts the commands of each
 * step; ReadBlock goes over the same lines again and stores commands, step numbers, names and
 * times in arrays sized from those counts. Both passes must split the lines into steps by the same
 * rule, otherwise the second one finds more than was counted and fails. The getters for step
 * contents need a read block, while the counts are there from the first pass on.
 */
#include "KRFBlocks/KROKRFTovrexCommandBlock.h"

#include "KRFBlocks/KROKRFBlockTools.h"
#include "KRF/KROKRFParser.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"

#include <cfloat>

namespace {

// The limit is tested after a step is added, so 10000 steps pass and the next one fails.
const int KRF_MAX_COMMAND_STEPS = 10000;

} // namespace

KRFTovrexCommandBlock::KRFTovrexCommandBlock(KRFParser* pParser, int iBlockID)
    : KRFTextBlock(pParser, iBlockID, KRF_TOVREXCOMMANDS), m_bStartup(false), m_iNumSteps(0)
{
}

KRFTovrexCommandBlock::~KRFTovrexCommandBlock() = default;

int KRFTovrexCommandBlock::GetSize()
{
    // The count comes from ParseBlock, so it holds before ReadBlock and after FreeBlock too.
    return m_iNumSteps;
}

void KRFTovrexCommandBlock::FreeBlock()
{
    // m_iNumSteps and m_aiNumCommands are left alone because ReadBlock sizes its arrays from them
    // when the block is loaded again.
    m_aasCommands.clear();
    m_asStepNames.clear();
    m_afStepTimes.clear();
    m_aiStepNumbers.clear();
    m_bRead = false;
}

bool KRFTovrexCommandBlock::WriteBlock()
{
    return Error(KRString(L"KRFTovrexCommandBlock::WriteBlock, not implemented yet"), ZVL_CODE_LOCATION);
}

bool KRFTovrexCommandBlock::IsReadStep(int iStep) const
{
    // m_aasCommands is empty until ReadBlock fills it, so every index is refused on a block that
    // isn't read. The name, time and number arrays are sized and cleared together with it, so this
    // one test covers them as well.
    return iStep >= 0 && iStep < static_cast<int>(m_aasCommands.size());
}

int KRFTovrexCommandBlock::GetNumCommands(int iStep) const
{
    // Checked against the counts of the first pass and not with IsReadStep, so it also answers for
    // a block that is parsed but not read.
    ZVL_ASSERT_RETURN(iStep >= 0 && iStep < static_cast<int>(m_aiNumCommands.size()), 0);
    return m_aiNumCommands[static_cast<size_t>(iStep)];
}

KRString KRFTovrexCommandBlock::GetCommand(int iStep, int iCommand) const
{
    ZVL_ASSERT_RETURN(IsReadStep(iStep), KRString());
    const std::vector<KRString>& asCommands = m_aasCommands[static_cast<size_t>(iStep)];
    ZVL_ASSERT_RETURN(iCommand >= 0 && iCommand < static_cast<int>(asCommands.size()), KRString());
    return asCommands[static_cast<size_t>(iCommand)];
}

int KRFTovrexCommandBlock::GetStepNumber(int iStep) const
{
    ZVL_ASSERT_RETURN(IsReadStep(iStep), -1);
    return m_aiStepNumbers[static_cast<size_t>(iStep)];
}

KRString KRFTovrexCommandBlock::GetStepName(int iStep) const
{
    ZVL_ASSERT_RETURN(IsReadStep(iStep), KRString());
    return m_asStepNames[static_cast<size_t>(iStep)];
}

float KRFTovrexCommandBlock::GetStepTime(int iStep) const
{
    // The FLT_MAX returned for a bad index is also what a step stores when its %STEP is followed
    // by no %STEPTIME.
    ZVL_ASSERT_RETURN(IsReadStep(iStep), FLT_MAX);
    return m_afStepTimes[static_cast<size_t>(iStep)];
}

bool KRFTovrexCommandBlock::ParseBlock()
{
    // Mended fault: in a binary file the block took binary data for text
    // lines; it has no binary form and is refused there.
    if (!StartTextBlock())
        return false;
    KRFParser& parser = *m_pParser;
    // A reference, not a copy: it shows each new line as the parser moves on, so it must not be
    // used as if it still held an earlier one.
    const KRString& sLine = parser.GetCurrentLine();
    // Counting starts with one step already open, so commands ahead of any %STEP belong to step 0.
    // It also keeps the step count at 1 or more, which ReadBlock relies on when it sets element 0.
    std::vector<int> aiNumCommands(1, 0);
    bool bFirstStep = true;
    for (;;)
    {
        const int iLine = KRFNextBlockLine(parser);
        if (iLine < 0)
            return false;
        if (iLine == 0)
            break;
        if (sLine[0] != L'%')
        {
            ++aiNumCommands.back();
            bFirstStep = false;
            continue;
        }
        KRString sOption(sLine);
        const KRString sWord = KRFFirstWord(sOption);
        if (sWord == L"%STARTUP")
        {
            m_bStartup = true;
        }
        else if (sWord == L"%NAME")
        {
            m_sName = GetString(sOption);
        }
        else if (sWord == L"%STEP")
        {
            // Until a command has been seen, %STEP only labels the step already open. After that
            // each one opens a new step: one command, %STEP, then two commands gives the counts 1
            // and 2.
            if (!bFirstStep)
            {
                aiNumCommands.push_back(0);
                if (static_cast<int>(aiNumCommands.size()) > KRF_MAX_COMMAND_STEPS)
                    return Error(KRString(L"Too many steps in Geometry block"), ZVL_CODE_LOCATION);
            }
        }
        else if (sWord != L"%STEPNAME" && sWord != L"%STEPTIME")
        {
            // %STEPNAME and %STEPTIME pass without being stored, as ReadBlock picks them up. Any
            // other word fails the whole block.
            return Error(KRString(L"Illegal directive found."), ZVL_CODE_LOCATION);
        }
    }
    // The counts are stored only after the last line, so a failed parse leaves the previous ones
    // in place. The name and the start-up mark are set as they are met.
    m_aiNumCommands = aiNumCommands;
    m_iNumSteps = static_cast<int>(aiNumCommands.size());
    m_bParsed = true;
    return true;
}

bool KRFTovrexCommandBlock::ReadBlock()
{
    const int iStart = KRFStartRead(*this);
    if (iStart <= 0)
        return iStart == 0;
    const size_t uiNumSteps = static_cast<size_t>(m_iNumSteps);
    m_aasCommands.assign(uiNumSteps, std::vector<KRString>());
    m_asStepNames.assign(uiNumSteps, KRString(L""));
    m_afStepTimes.assign(uiNumSteps, FLT_MAX);
    m_aiStepNumbers.assign(uiNumSteps, -1);
    // Step 0 may have no %STEP line at all, so it starts as number 1 at time 0. If a %STEP does
    // label it, these values are replaced below.
    m_afStepTimes[0] = 0.0f;
    m_aiStepNumbers[0] = 1;
    for (size_t i = 0; i < uiNumSteps; ++i)
        m_aasCommands[i].reserve(static_cast<size_t>(m_aiNumCommands[i]));

    KRFParser& parser = *m_pParser;
    const KRString& sLine = parser.GetCurrentLine();
    size_t uiStep = 0;
    bool bFirstStep = true;
    for (;;)
    {
        if (!parser.ReadNextLine())
            break;
        if (sLine.IsEmpty())
        {
            // A wholly empty line ends the block normally, as does the start of another block
            // below.
            m_bRead = true;
            return true;
        }
        if (sLine[0] == L'*')
        {
            // This line opens the next block, so it is handed back to the parser as pending and
            // not used up here.
            parser.SetPendingLine();
            m_bRead = true;
            return true;
        }
        if (sLine[0] != L'%')
        {
            bFirstStep = false;
            std::vector<KRString>& asCommands = m_aasCommands[uiStep];
            // One command more than ParseBlock counted for this step means the lines no longer
            // match the first pass, so the loop is left for the error at the end.
            if (static_cast<int>(asCommands.size()) >= m_aiNumCommands[uiStep])
                break;
            asCommands.push_back(sLine);
            continue;
        }
        KRString sOption(sLine);
        const KRString sWord = sOption.GetFirstWord();
        if (sWord == L"%STEP")
        {
            // The step index moves by the same rule as in ParseBlock; the increment is skipped
            // while no command has been seen. Running past the counted steps leaves the loop
            // before any array is touched.
            if (!bFirstStep && ++uiStep >= uiNumSteps)
                break;
            m_aiStepNumbers[uiStep] = sOption.GetNextWord().AsInt(0);
            // Name and time are reset here, so %STEPNAME and %STEPTIME take effect only when they
            // follow the %STEP they belong to.
            m_asStepNames[uiStep] = KRString(L"");
            m_afStepTimes[uiStep] = FLT_MAX;
        }
        else if (sWord == L"%STEPNAME")
        {
            m_asStepNames[uiStep] = GetString(sOption);
        }
        else if (sWord == L"%STEPTIME")
        {
            m_afStepTimes[uiStep] = sOption.GetNextWord().AsFloat(0.0f);
        }
    }
    // Reached only by a break: a line could not be read, or there were more steps or commands than
    // counted. What was stored so far is dropped, so no partial steps remain.
    FreeBlock();
    return Error(KRString(L"The block changed since it was parsed"), ZVL_CODE_LOCATION);
}
