/*
 * Opens one KRF file and turns its blocks into a step table that links state ids, step numbers and
 * geometry ids. OpenFile probes the path, has the parser scan the file, then clears the old table
 * and has ComputeStepInfo build the new one. State-info blocks are the first choice for the
 * records; otherwise they are derived from the blocks that carry steps. IndexStateInfos must run
 * after the records are complete, because the lookups by state id and the step count read what it
 * computes. Close resets the parser and drops the table with the result caches.
 */
#include "KRFInterface/KRODataKRFInterface.h"

#include "Foundation/KROError.h"
#include "Foundation/KROFile.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFStepIDListBlock.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "KRFBlocks/KROKRFTovrexVisibilityBlock.h"
#include "KRFBlocks/KROKRFTransformationBlock.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlFile.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <algorithm>

// The parser starts with an empty file name; OpenFile supplies the real one through SetInputFile
// and reuses this same object for each file, with Reset in between.
KRDataKRFInterface::KRDataKRFInterface()
    : KRDataInterface(TYPE_NATIVE),
      m_pParser(new KRFParser(KRString(L""))),
      m_bBriskMode(false),
      m_logger(zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct.krf")))
{
    ZVL_ASSERT(m_pParser);
}

// Frees whatever parser m_pParser holds at this point, so a parser put there by a derived class
// must come from new and must not be deleted elsewhere.
KRDataKRFInterface::~KRDataKRFInterface()
{
    delete m_pParser;
}

// Writes to the log only. The caller's KRError is not touched, so a failing step has to set its
// code separately.
void KRDataKRFInterface::LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const
{
    if (m_logger && m_logger->isErrorEnabled())
        m_logger->error(sMessage, location);
}

KRDataInterfaceInfo KRDataKRFInterface::GetInfo() const
{
    KRDataInterfaceInfo info;
    info.SetInterfaceName(KRString(L"KRF"));
    info.SetFileDescription(KRString(L"KRF File"));
    info.SetFileMasks(KRString(L"*.krf"));
    return info;
}

// Only the first name is probed, and the Brisk flag is not asked for. A plain KRF file is
// therefore recognized here even in Brisk mode, where OpenFile refuses it.
bool KRDataKRFInterface::IsDatabase(const KRStringArray& asFileNames) const
{
    ZVL_ASSERT_RETURN(m_pParser && asFileNames.GetNumItems() > 0, false);
    return m_pParser->IsKRFFile(asFileNames[0], nullptr);
}

// The new interface has a parser of its own and no file open. Brisk mode is a private member of
// this class, so it is handed over separately from the settings.
KRDataInterface* KRDataKRFInterface::CreateInterface() const
{
    KRDataKRFInterface* pInterface = new KRDataKRFInterface;
    pInterface->CopySettings(this);
    pInterface->SetBriskMode(m_bBriskMode);
    return pInterface;
}

// Runs from cheap path checks to the full parse, and each failure after the two asserts returns at
// once with its own log entry. The order matters: the path must be known to name a regular,
// readable file before IsKRFFile looks into it.
bool KRDataKRFInterface::OpenFile(const KRStringArray& asFiles, KRProgress* pProgress, KRError* pError)
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    ZVL_ASSERT_RETURN(asFiles.GetNumItems() == 1, false);
    const KRString sFileName = asFiles[0];
    const zvl::String sName = KRZvlConvertApi::toString(sFileName);
    if (!KRCheckFileAccess(~sFileName, KR_ACCESS_EXIST))
    {
        KRError::SafeSetError(pError, KRError::KR_ERR_FILE_NOT_FOUND);
        LogError(zvl::String("Error opening file, file not found: '%1'").arg(sName), ZVL_CODE_LOCATION);
        return false;
    }
    // A directory passes the access checks and fails the reads; it is named
    // for what it is rather than taken for a file of another kind.
    if (KRIsDirectory(~sFileName))
    {
        const zvl::String sMessage = zvl::String("Error opening file, '%1' is a directory").arg(sName);
        KRError::SafeSetUserDefinedError(pError, KRZvlConvertApi::toKRString(sMessage));
        LogError(sMessage, ZVL_CODE_LOCATION);
        return false;
    }
    // A fifo would block the format's probe, a device feed it without end.
    const zvl::String sNotAFile = zvl::File::nonRegularFileProblem(sName);
    if (!sNotAFile.isEmpty())
    {
        const zvl::String sMessage = zvl::String("Error opening file, ") + sNotAFile;
        KRError::SafeSetUserDefinedError(pError, KRZvlConvertApi::toKRString(sMessage));
        LogError(sMessage, ZVL_CODE_LOCATION);
        return false;
    }
    if (!KRCheckFileAccess(~sFileName, KR_ACCESS_READ))
    {
        KRError::SafeSetError(pError, KRError::KR_ERR_NO_READ_ACCESS);
        LogError(zvl::String("Error opening file, have not read access: '%1'").arg(sName), ZVL_CODE_LOCATION);
        return false;
    }
    bool bBriskFile = false;
    if (!m_pParser->IsKRFFile(sFileName, &bBriskFile))
    {
        KRError::SafeSetError(pError, KRError::KR_ERR_WRONG_FORMAT);
        LogError(zvl::String("Error opening file, file not recognized as KRF file: '%1'").arg(sName),
                 ZVL_CODE_LOCATION);
        return false;
    }
    // The probe above has already accepted the file as KRF, so this refuses just the other
    // variants, and only while Brisk mode is on.
    if (m_bBriskMode && !bBriskFile)
    {
        KRError::SafeSetError(pError, KRError::KR_ERR_WRONG_FORMAT);
        LogError(zvl::String("The file is not a KRF Brisk formatted file."), ZVL_CODE_LOCATION);
        return false;
    }
    // The parser still holds the blocks of a file opened earlier; they must go before the new name
    // is set and parsed.
    m_pParser->Reset();
    m_pParser->SetInputFile(sFileName);
    KRProgress::SafeSetMessage(pProgress, KRString(L"Opening KRF file..."));
    if (!m_pParser->ParseFile(pProgress))
    {
        KRError::SafeSetError(pError, KRError::KR_ERR_READ_FAILED);
        LogError(zvl::String("Error parsing KRF file."), ZVL_CODE_LOCATION);
        return false;
    }
    // ComputeStepInfo appends to the geometry lists, so they have to be empty first. Otherwise the
    // steps of the previous file would stand in front of the new ones.
    ClearStepInfo();
    // A file without the geometry block (id 1) opens with no steps.
    if (HasGeometry() && !ComputeStepInfo(pError))
    {
        LogError(zvl::String("Error computing step info."), ZVL_CODE_LOCATION);
        return false;
    }
    KRProgress::SafeSetMessage(pProgress, KRString(L"KRF file opened"));
    // The base class is told of the opening only after the parse and the step table have
    // succeeded; Close ends with the matching base call.
    return KRDataInterface::Open();
}

// Also usable when nothing is open, since clearing empty lists changes nothing. The used result
// ids are dropped here and not in ClearStepInfo, so they last until the file is closed.
bool KRDataKRFInterface::Close()
{
    if (m_pParser)
        m_pParser->Reset();
    ClearStepInfo();
    m_aiUsedScalarIDs.clear();
    m_aiUsedVectorIDs.clear();
    return KRDataInterface::Close();
}

bool KRDataKRFInterface::IsCompressed() const
{
    return m_pParser && m_pParser->IsCompressedFile();
}

// ASCII is decided first and returns without a compression note. A compressed Brisk file gives
// "KRF Brisk file (binary) [Compressed]".
KRString KRDataKRFInterface::GetFileDescription() const
{
    ZVL_ASSERT_RETURN(m_pParser, KRString(L""));
    if (m_pParser->IsAsciiFile())
        return KRString(L"KRF ASCII file");
    KRString sDescription(m_pParser->IsBriskFile() ? L"KRF Brisk file (binary)" : L"KRF Binary file");
    if (m_pParser->IsCompressedFile())
        sDescription += L" [Compressed]";
    return sDescription;
}

// Resets everything derived from the file's steps in one place, for both OpenFile and Close. The
// three geometry lists run in parallel and must be cleared together.
void KRDataKRFInterface::ClearStepInfo()
{
    m_aStateInfos.clear();
    m_stateIndexByID.clear();
    m_iNumSteps = 0;
    m_aiGeometryStepNumbers.clear();
    m_aiGeometryIDs.clear();
    m_abGeometryPassedOver.clear();
    m_bGeometryStepsAscend = true;
    ClearResultCaches();
}

// Call again after any change to m_aStateInfos: the map stores positions in that vector. Records
// with step number 0 or below can be found by id but are not counted as steps.
void KRDataKRFInterface::IndexStateInfos()
{
    m_stateIndexByID.clear();
    m_stateIndexByID.reserve(m_aStateInfos.size());
    m_iNumSteps = 0;
    for (size_t i = 0; i < m_aStateInfos.size(); ++i)
    {
        m_stateIndexByID.emplace(m_aStateInfos[i].m_iStateID, static_cast<int>(i)); // keeps the first match
        m_iNumSteps += m_aStateInfos[i].m_iStepNumber > 0 ? 1 : 0;
    }
    // Worked out once per file, so that each geometry lookup can pass the flag to KRGetStepIndex
    // without checking the order of the list again.
    m_bGeometryStepsAscend =
        KRStepNumbersAscending(m_aiGeometryStepNumbers.data(), static_cast<int>(m_aiGeometryStepNumbers.size()));
}

namespace {

// One source of step names and times while the step table is built: a step
// block, or a block with plain lists of step names and times.
struct StepSource
{
    // When set, steps are looked up by number in this block. When null, the two lists below are
    // used, read by position. The pointers are borrowed, so the source is good only while those
    // blocks live.
    KRFStepBlockBase* pStepBlock = nullptr;
    const std::vector<KRString>* pNames = nullptr;
    const std::vector<float>* pTimes = nullptr;
    // The step count the block reports. The source with the highest count wins, and the lists may
    // hold fewer entries than this.
    int iNumSteps = 0;
};

} // namespace

// Expects the geometry lists to be empty, as ClearStepInfo leaves them. The geometry block is
// always read, because the lists come from it even when state-info blocks supply the records.
bool KRDataKRFInterface::ComputeStepInfo(KRError* pError)
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    // Returns false so that a caller can leave with "return fail(...)". The logged location is
    // this spot for all of them, so the message text has to tell the failures apart.
    const auto fail = [&](KRError::ErrorCode iCode, const char* pszMessage) {
        KRError::SafeSetError(pError, iCode);
        LogError(zvl::String(pszMessage), ZVL_CODE_LOCATION);
        return false;
    };
    auto* pGeometry = dynamic_cast<KRFTovrexGeometryBlock*>(m_pParser->GetBlock(KRF_TOVREXGEOMETRY, 1));
    if (!pGeometry)
        return fail(KRError::KR_ERR_MISSING_DATA, "No geometry block found in KRF file.");
    if (!pGeometry->ReadBlock())
        return fail(KRError::KR_ERR_READ_FAILED, "Error reading geometry block.");
    const char* pszTooLarge = "Step number above the supported limit of 1000000 steps.";
    for (int i = 0; i < pGeometry->GetNumSteps(); ++i)
    {
        const KRFTovrexGeometryStep* pStep = pGeometry->GetStep(i);
        if (!pStep)
            return fail(KRError::KR_ERR_READ_FAILED, "Error reading geometry block.");
        m_aiGeometryStepNumbers.push_back(pStep->iStepNumber);
        m_aiGeometryIDs.push_back(pStep->GetGeometryID());
        // Told when the file opens: the step's states are not offered, and
        // the file's other steps stay.
        m_abGeometryPassedOver.push_back(pStep->iRepeatedBlockID >= 0);
        if (pStep->iRepeatedBlockID >= 0 && m_logger && m_logger->isWarningEnabled())
            m_logger->warning(KRZvlConvertApi::toString(KRFRepeatedPartMessage(*pStep)), ZVL_CODE_LOCATION);
    }
    // Readable state-info blocks settle the table, and the result blocks are then not read here. A
    // false answer, for no such block or a failed read, leads on to the step blocks below.
    if (ReadStateInfoBlocks())
    {
        IndexStateInfos();
        return true;
    }

    // Two separate results are gathered from here on: the highest step number in any visited
    // block, which sizes the table, and the one block that supplies names and times.
    int iLastStepNumber = 0;
    StepSource source;
    source.pStepBlock = pGeometry;
    source.iNumSteps = pGeometry->GetNumSteps();
    // The comparison is strict, so a tie keeps the earlier source. With 1 geometry step, 10 scalar
    // steps and 10 vector steps, the scalar block is used.
    const auto fVisitStepBlock = [&](KRFStepBlockBase* pBlock, bool bFirst) {
        iLastStepNumber = std::max(iLastStepNumber, pBlock->GetLastStepNumber());
        if (!bFirst && pBlock->GetNumSteps() > source.iNumSteps)
            source = StepSource{pBlock, nullptr, nullptr, pBlock->GetNumSteps()};
    };
    fVisitStepBlock(pGeometry, true);
    const struct
    {
        KRFBlockType type;
        const char* pszMessage;
    } aStepKinds[] = {{KRF_TOVREXSCALAR, "Error reading scalar block."},
                      {KRF_TOVREXVECTOR, "Error reading vector block."},
                      {KRF_TOVREXDISPLACEMENT, "Error reading displacement block."}};
    for (const auto& kind : aStepKinds)
    {
        for (int i = 0; i < m_pParser->GetNumBlocks(kind.type); ++i)
        {
            // A block of an unexpected class gives null from the cast and counts as a read
            // failure, like a block that cannot be read.
            auto* pBlock = dynamic_cast<KRFStepBlockBase*>(m_pParser->GetBlockByIndex(kind.type, i));
            if (!pBlock || !pBlock->ReadBlock())
                return fail(KRError::KR_ERR_READ_FAILED, kind.pszMessage);
            fVisitStepBlock(pBlock, false);
        }
    }
    // Same contest for blocks that hold plain lists. Winning it clears pStepBlock, which is what
    // sends the fill loop below to the lists.
    const auto fVisitListBlock = [&](int iLast, int iNumSteps, const std::vector<KRString>& asNames,
                                     const std::vector<float>& afTimes) {
        iLastStepNumber = std::max(iLastStepNumber, iLast);
        if (iNumSteps > source.iNumSteps)
            source = StepSource{nullptr, &asNames, &afTimes, iNumSteps};
    };
    for (int i = 0; i < m_pParser->GetNumBlocks(KRF_TRANSFORMATIONS); ++i)
    {
        auto* pBlock = dynamic_cast<KRFTransformationBlock*>(m_pParser->GetBlockByIndex(KRF_TRANSFORMATIONS, i));
        if (!pBlock || !pBlock->ReadBlock())
            return fail(KRError::KR_ERR_READ_FAILED, "Error reading transformation block.");
        fVisitListBlock(pBlock->GetLastStepNumber(), pBlock->GetNumSteps(), pBlock->GetStepNames(),
                        pBlock->GetStepTimes());
    }
    for (int i = 0; i < m_pParser->GetNumBlocks(KRF_TOVREXVISIBILITY); ++i)
    {
        auto* pBlock = dynamic_cast<KRFTovrexVisibilityBlock*>(m_pParser->GetBlockByIndex(KRF_TOVREXVISIBILITY, i));
        if (!pBlock || !pBlock->ReadBlock())
            return fail(KRError::KR_ERR_READ_FAILED, "Error reading block.");
        fVisitListBlock(pBlock->GetLastStepNumber(), pBlock->GetNumSteps(), pBlock->GetStepNames(),
                        pBlock->GetStepTimes());
    }
    for (int i = 0; i < m_pParser->GetNumBlocks(KRF_TOVREXTRANSFORMATION); ++i)
    {
        auto* pBlock = dynamic_cast<KRFStepBlockBase*>(m_pParser->GetBlockByIndex(KRF_TOVREXTRANSFORMATION, i));
        if (!pBlock || !pBlock->ReadBlock())
            return fail(KRError::KR_ERR_READ_FAILED, "Error reading block.");
        fVisitStepBlock(pBlock, false);
    }
    // No visited block has a step number above 0, so there is nothing to tabulate and OpenFile
    // answers false.
    if (iLastStepNumber < 1)
        return false;
    // A hostile step number would size the table to billions of records.
    if (iLastStepNumber > kMaxStepNumber)
        return fail(KRError::KR_ERR_READ_FAILED, pszTooLarge);

    // One record per step number from 1 to the last, gaps included, so the record of step n is at
    // position n - 1.
    m_aStateInfos.resize(static_cast<size_t>(iLastStepNumber));
    for (int i = 0; i < iLastStepNumber; ++i)
    {
        KRString sName;
        float fTime = -1.0f;
        int iStateID = -1;
        // Looked up by step number, not by position. If the source has steps 1 and 5, records 2 to
        // 4 find nothing and keep time -1 and state id -1.
        if (source.pStepBlock)
        {
            if (const KRFStepInfo* pStep = source.pStepBlock->GetStepByStepNumber(i + 1))
            {
                sName = pStep->sName;
                fTime = pStep->fTime;
                iStateID = pStep->iStateID;
            }
        }
        else
        {
            if (i < source.iNumSteps)
            {
                // The lists may be shorter than the step count a damaged file
                // claims: read only what they hold.
                if (static_cast<size_t>(i) < source.pNames->size())
                    sName = (*source.pNames)[static_cast<size_t>(i)];
                if (static_cast<size_t>(i) < source.pTimes->size())
                    fTime = (*source.pTimes)[static_cast<size_t>(i)];
            }
            // The lists carry no state ids, so the step number serves as one, even past the end of
            // the lists. With 3 listed steps and a last step of 5, records 4 and 5 get ids 4 and 5
            // and time -1.
            iStateID = i + 1;
        }
        // Covers both a step missing from the source and a step stored with a blank name; the
        // fourth record would become "Step : 4".
        if (sName.IsBlank())
            sName = KRString::MakeForm("Step : %d", i + 1);
        KRFTovrexStateInfo& record = m_aStateInfos[static_cast<size_t>(i)];
        record.m_iStepNumber = i + 1;
        record.m_fRefValue = fTime;
        record.m_sName = sName;
        record.m_iStateID = iStateID;
    }
    IndexStateInfos();
    return true;
}

// Merges all state-info blocks into one record per state id. A later record replaces an earlier
// one of the same id but keeps its place: ids 5, 7, 5 give two records, the first holding the data
// of the third. The caller still has to run IndexStateInfos.
bool KRDataKRFInterface::ReadStateInfoBlocks()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    const int iNumBlocks = m_pParser->GetNumBlocks(KRF_TOVREXSTATEINFO);
    if (iNumBlocks <= 0)
        return false;
    m_aStateInfos.clear();
    std::unordered_map<int, size_t> positionByID;
    for (int b = 0; b < iNumBlocks; ++b)
    {
        auto* pBlock = dynamic_cast<KRFTovrexStateInfoBlock*>(m_pParser->GetBlockByIndex(KRF_TOVREXSTATEINFO, b));
        if (!pBlock || !pBlock->ReadBlock())
        {
            LogError(zvl::String("Error reading block."), ZVL_CODE_LOCATION);
            return false;
        }
        for (int i = 0; i < pBlock->GetNumStateInfos(); ++i)
        {
            const KRFTovrexStateInfo* pInfo = pBlock->GetStateInfo(i);
            if (!pInfo)
                continue;
            // The current size is the position the record will get if it is new, so the map entry
            // has to be made before the push_back.
            const auto inserted = positionByID.emplace(pInfo->m_iStateID, m_aStateInfos.size());
            if (inserted.second)
                m_aStateInfos.push_back(*pInfo);
            else
                m_aStateInfos[inserted.first->second] = *pInfo;
        }
    }
    return true;
}

// Casting const away is legal because this overload runs only on a non-const object. Changing
// m_iStateID through the pointer would leave the index out of date.
KRFTovrexStateInfo* KRDataKRFInterface::GetStateInfoByID(int iStateID)
{
    return const_cast<KRFTovrexStateInfo*>(static_cast<const KRDataKRFInterface*>(this)->GetStateInfoByID(iStateID));
}

// The pointer leads into m_aStateInfos, so it is valid only until the table is cleared or rebuilt
// by the next opening or Close.
const KRFTovrexStateInfo* KRDataKRFInterface::GetStateInfoByID(int iStateID) const
{
    const auto it = m_stateIndexByID.find(iStateID);
    return it == m_stateIndexByID.end() ? nullptr : &m_aStateInfos[static_cast<size_t>(it->second)];
}

// Step number 3 gives index 2. An unknown state id gives -1 as well, so callers cannot tell it
// from a record without a step.
int KRDataKRFInterface::GetStepIndex(int iStateID) const
{
    const KRFTovrexStateInfo* pInfo = GetStateInfoByID(iStateID);
    // Step numbers start at 1; a record without a step (a hostile number
    // down to INT_MIN included) has no step index.
    return pInfo && pInfo->m_iStepNumber > 0 ? pInfo->m_iStepNumber - 1 : -1;
}

int KRDataKRFInterface::GetGeometryID(int iStepIndex) const
{
    ZVL_ASSERT_RETURN(m_aiGeometryStepNumbers.size() == m_aiGeometryIDs.size(), -1);
    if (iStepIndex < 0 || m_aiGeometryStepNumbers.empty())
        return -1;
    // Turns the step index into a position in the geometry step list; the same position is then
    // valid in the id list, since both are filled together.
    const int iIndex = KRGetStepIndex(iStepIndex, m_aiGeometryStepNumbers.data(),
                                      static_cast<int>(m_aiGeometryStepNumbers.size()), m_bGeometryStepsAscend);
    return iIndex >= 0 && static_cast<size_t>(iIndex) < m_aiGeometryIDs.size() ? m_aiGeometryIDs[static_cast<size_t>(iIndex)]
                                                                                 : -1;
}

// Uses the same lookup as GetGeometryID, so both speak of the same geometry step. Where no
// geometry step applies the answer is false, which therefore does not mean that a geometry exists.
bool KRDataKRFInterface::IsGeometryPassedOver(int iStepIndex) const
{
    if (iStepIndex < 0 || m_aiGeometryStepNumbers.empty() || m_abGeometryPassedOver.size() != m_aiGeometryStepNumbers.size())
        return false;
    const int iIndex = KRGetStepIndex(iStepIndex, m_aiGeometryStepNumbers.data(),
                                      static_cast<int>(m_aiGeometryStepNumbers.size()), m_bGeometryStepsAscend);
    return iIndex >= 0 && m_abGeometryPassedOver[static_cast<size_t>(iIndex)];
}

int KRDataKRFInterface::GetNumSteps() const
{
    return m_iNumSteps;
}
