// The state information block: first pass, on-demand read and writer.
//
// Binary sub-records are read by the record rule of the format: the fields
// that lie inside a record's own size, the record's defaults for the rest,
// and the surplus skipped, so records shorter or longer than the written 112
// bytes keep every later record in place. The record count sizes nothing
// before the data section is known to hold that many records.

#include "KRFBlocks/KROKRFTovrexStateInfoBlock.h"

#include "Foundation/KROBaseTypes.h"
#include "KRF/KROKRFParser.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"

#include <climits>

namespace {

// The smallest sub-record a reader takes.
const int KRF_MIN_STATE_RECORD_SIZE = 100;

// The position in this table is the value of m_iRefType: ReadASCII stores the index of the
// matching word, WriteASCII finds the word by that index. Reordering the entries would change the
// kind of the states read and written, and both methods spell out the length 4 themselves.
const wchar_t* const s_apszRefTypeOptions[] = {L"%REF_TIME", L"%REF_FREQUENCY", L"%REF_LOADCASE", L"%REF_OTHER"};

// The option lines of a state record after its "%STATE_ID" line.
bool IsStateOption(const KRString& sWord)
{
    for (const wchar_t* pszOption : s_apszRefTypeOptions)
    {
        if (sWord == pszOption)
            return true;
    }
    return sWord == L"%STEP" || sWord == L"%STATE_NAME" || sWord == L"%REF_VALUE" || sWord == L"%GROUP" ||
           sWord == L"%PARENT";
}

} // namespace

KRFTovrexStateInfoBlock::KRFTovrexStateInfoBlock(KRFParser* pParser, int iBlockID)
    : KRFBlock(pParser, iBlockID), m_iNumStateInfos(0)
{
    m_blockType = KRF_TOVREXSTATEINFO;
}

KRFTovrexStateInfoBlock::~KRFTovrexStateInfoBlock()
{
    DeleteStateInfos();
}

// The array holds bare pointers, so each record is deleted before the array is emptied. Emptying
// it leaves a second call nothing to delete, as when the destructor runs after FreeBlock.
void KRFTovrexStateInfoBlock::DeleteStateInfos()
{
    for (int i = 0; i < m_apStateInfo.GetSize(); ++i)
        delete m_apStateInfo[i];
    m_apStateInfo.RemoveAll();
}

// ---------------------------------------------------------------------------
// First pass

bool KRFTovrexStateInfoBlock::ParseBlock()
{
    if (!SetBlockStart())
        return false;
    m_iNumStateInfos = 0;
    KRFParser& parser = *m_pParser;
    if (parser.IsAsciiFile())
    {
        if (!parser.ReadNextLine())
            return false;
        const KRString& sLine = parser.GetCurrentLine();
        // sLine refers to the parser's current line and changes with ReadNextLine. An empty line
        // or the '*' of a keyword line ends the block; the empty test comes first so that sLine[0]
        // is looked at only when there is a character.
        while (!sLine.IsEmpty() && sLine[0] != L'*')
        {
            KRString sOption(sLine);
            const KRString sWord = sOption.GetFirstWord();
            // Only the "%STATE_ID" lines are counted and nothing is stored: two such lines with
            // options between them give 2. Unknown lines are reported and passed over, they do not
            // fail the block.
            if (sWord == L"%STATE_ID" && m_iNumStateInfos < INT_MAX)
                ++m_iNumStateInfos;
            else if (!IsStateOption(sWord))
            {
                KRString sText(sLine);
                sText.Trim(true);
                PassedOver(parser.GetLineNumber(), KRString(L"\"") + sText + L"\" in " + KeywordLineName());
            }
            if (!parser.ReadNextLine())
                return false;
        }
        // The keyword line that ended the loop belongs to the next block, so it is handed back to
        // the parser to be read again.
        if (!sLine.IsEmpty())
            parser.SetPendingLine();
        // Without a record the block gives no state: the states then come
        // from the step blocks, unnamed.
        if (m_iNumStateInfos == 0)
            PassedOver(GetKeywordLine(), KeywordLineName() + L" without %STATE_ID");
        m_bParsed = true;
        return true;
    }
    KRFTovrexStateInfoHeader header;
    if (!ReadRecord(&header))
        return false;
    // Mended fault: the stored count created that many records unchecked.
    if (header.iNumStateInfos < 0)
        return Error(KRString(L"Illegal number of state infos found."), ZVL_CODE_LOCATION);
    // Each record becomes a state record of its own: a compressed section
    // of a few hundred bytes that unpacks to millions of them is refused
    // here, before the read makes them.
    bool bHolds = false;
    // The check takes 100 bytes a record, the smallest size accepted: 10 records need at least
    // 1000 bytes. The return value tells whether the check itself worked, bHolds what it found, so
    // both are tested.
    if (!DataSectionHolds(header.iDataSize, header.iNumStateInfos, KRF_MIN_STATE_RECORD_SIZE, &bHolds))
        return false;
    if (!bHolds)
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    m_iNumStateInfos = header.iNumStateInfos;
    if (!SkipDataSection(header.iDataSize))
        return false;
    m_bParsed = true;
    return true;
}

// ---------------------------------------------------------------------------
// Second pass

bool KRFTovrexStateInfoBlock::ReadBlock()
{
    // Zero means there is nothing to do and counts as success, a negative value is a failure; only
    // a positive value goes on to the read.
    const int iStart = KRFStartRead(*this);
    if (iStart <= 0)
        return iStart == 0;
    // Records added by AddStateInfo before the read go too: ReadASCII compares the array size with
    // the counted number, so leftovers would use up places.
    DeleteStateInfos();
    const bool bRead = m_pParser->IsAsciiFile() ? ReadASCII() : ReadBinary();
    if (!bRead)
    {
        DeleteStateInfos();
        return false;
    }
    // Gaps are filled once all records are in. The id comes first because the name is built from
    // it: a record with id -1, step 7 and a blank name becomes id 7, "State 7".
    for (int i = 0; i < m_apStateInfo.GetSize(); ++i)
    {
        KRFTovrexStateInfo& info = *m_apStateInfo[i];
        if (info.m_iStateID < 0)
            info.m_iStateID = info.m_iStepNumber;
        if (info.m_sName.IsBlank())
            info.m_sName = KRString::MakeFormWide(L"State %d", info.m_iStateID);
    }
    m_bRead = true;
    return true;
}

bool KRFTovrexStateInfoBlock::ReadASCII()
{
    KRFParser& parser = *m_pParser;
    KRFTovrexStateInfo* pCurrent = nullptr;
    if (!parser.ReadNextLine())
        return false;
    const KRString& sLine = parser.GetCurrentLine();
    while (!sLine.IsEmpty() && sLine[0] != L'*')
    {
        KRString sOption(sLine);
        const KRString sWord = sOption.GetFirstWord();
        if (sWord == L"%STATE_ID")
        {
            // The records the first pass counted, one per "%STATE_ID" line.
            if (m_apStateInfo.GetSize() >= m_iNumStateInfos)
                return Error(KRString(L"More states than counted"), ZVL_CODE_LOCATION);
            pCurrent = new KRFTovrexStateInfo;
            m_apStateInfo.Add(pCurrent);
            pCurrent->m_iStateID = sOption.GetNextWord().AsInt(0);
        }
        else if (sWord.Length() > 1 && sWord[0] == L'%')
        {
            // -1 stands for a word that is not a kind option; "%REF_LOADCASE" gives 2.
            int iRefType = -1;
            for (int i = 0; i < 4; ++i)
            {
                if (sWord == s_apszRefTypeOptions[i])
                    iRefType = i;
            }
            // The options handled below are all known to IsStateOption, so past this test pCurrent
            // is set wherever it is used. A new option must be added there as well, or it could
            // reach a null pCurrent. Unknown words fall through without an error, the first pass
            // having reported them.
            const bool bKnown = IsStateOption(sWord);
            if (bKnown && !pCurrent)
                return Error(KRString(L"STATE_ID not defined before ") + sWord, ZVL_CODE_LOCATION);
            if (iRefType >= 0)
                pCurrent->m_iRefType = iRefType;
            else if (sWord == L"%STEP")
                pCurrent->m_iStepNumber = sOption.GetNextWord().AsInt(0);
            else if (sWord == L"%STATE_NAME")
                pCurrent->m_sName = GetString(sOption);
            else if (sWord == L"%REF_VALUE")
                pCurrent->m_fRefValue = sOption.GetNextWord().AsFloat(0.0f);
            else if (sWord == L"%GROUP")
                pCurrent->m_bGroup = true;
            else if (sWord == L"%PARENT")
                pCurrent->m_iParentID = sOption.GetNextWord().AsInt(0);
        }
        if (!parser.ReadNextLine())
            return false;
    }
    if (!sLine.IsEmpty())
        parser.SetPendingLine();
    return true;
}

bool KRFTovrexStateInfoBlock::ReadBinary()
{
    KRFParser& parser = *m_pParser;
    if (!SkipHeader() || !StartReadDataSection())
        return false;
    // From here on a failure is carried in bRead instead of returned, so that FinishReadDataBlock
    // runs on every path once the section is started. A count of 0 needs no open section.
    bool bRead = m_iNumStateInfos == 0 || parser.InDataBlock();
    // The count creates records only when the section holds as many.
    if (bRead && !parser.InputHolds(static_cast<long long>(m_iNumStateInfos) * KRF_MIN_STATE_RECORD_SIZE))
        bRead = Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    for (int i = 0; i < m_iNumStateInfos && bRead; ++i)
    {
        // Mended fault: records of own size 100 to 111 were read as 112
        // bytes, shifting every later record; the record rule takes only
        // the fields inside the own size and keeps the defaults for the rest.
        KRFTovrexStateInfoSubHeader record;
        bRead = ReadRecord(&record);
        if (!bRead)
            break;
        // Created only after its record was read, so a failed read adds no empty state. Once it is
        // in the array, DeleteStateInfos is responsible for it.
        KRFTovrexStateInfo* pInfo = new KRFTovrexStateInfo;
        m_apStateInfo.Add(pInfo);
        pInfo->m_iStateID = record.iStateID;
        pInfo->m_iStepNumber = record.iStepNumber;
        pInfo->m_sName = KRFGetRecordText(record.szStateName);
        pInfo->m_fRefValue = record.fReferenceValue;
        pInfo->m_iRefType = record.iReferenceType;
        pInfo->m_bGroup = record.iGroup != 0;
        pInfo->m_iParentID = record.iParentStateID;
    }
    parser.FinishReadDataBlock();
    return bRead;
}

// The count of the first pass is kept, so GetSize still answers and ReadBlock can fill the list
// again. Pointers handed out by the Get methods are invalid afterwards.
void KRFTovrexStateInfoBlock::FreeBlock()
{
    DeleteStateInfos();
    m_bRead = false;
}

int KRFTovrexStateInfoBlock::GetSize()
{
    return m_apStateInfo.GetSize() > 0 ? m_apStateInfo.GetSize() : m_iNumStateInfos;
}

// ---------------------------------------------------------------------------
// Access

KRFTovrexStateInfo* KRFTovrexStateInfoBlock::GetStateInfo(int iIndex)
{
    // The bound is the number of records held, not the number counted: a block that was parsed but
    // holds no records yet gives null for every index.
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < GetNumStateInfos(), nullptr);
    return m_apStateInfo[iIndex];
}

const KRFTovrexStateInfo* KRFTovrexStateInfoBlock::GetStateInfo(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < GetNumStateInfos(), nullptr);
    return m_apStateInfo[iIndex];
}

// Searches the records in order: with ids 3, 5, 5 the id 5 gives index 1. A state read without an
// id is found by its step number, which ReadBlock put in the id's place.
int KRFTovrexStateInfoBlock::GetStateIndex(int iStateID) const
{
    for (int i = 0; i < GetNumStateInfos(); ++i)
    {
        if (m_apStateInfo[i]->m_iStateID == iStateID)
            return i;
    }
    return -1;
}

KRFTovrexStateInfo* KRFTovrexStateInfoBlock::GetStateInfoByID(int iStateID)
{
    const int iIndex = GetStateIndex(iStateID);
    return iIndex >= 0 ? m_apStateInfo[iIndex] : nullptr;
}

const KRFTovrexStateInfo* KRFTovrexStateInfoBlock::GetStateInfoByID(int iStateID) const
{
    const int iIndex = GetStateIndex(iStateID);
    return iIndex >= 0 ? m_apStateInfo[iIndex] : nullptr;
}

KRFTovrexStateInfo* KRFTovrexStateInfoBlock::GetStateInfoByStepNumber(int iStepNumber)
{
    // The const pointer selects the const overload; a call through the plain this pointer would
    // select this same method and never end. The cast only takes off the const added here.
    const KRFTovrexStateInfoBlock* pThis = this;
    return const_cast<KRFTovrexStateInfo*>(pThis->GetStateInfoByStepNumber(iStepNumber));
}

const KRFTovrexStateInfo* KRFTovrexStateInfoBlock::GetStateInfoByStepNumber(int iStepNumber) const
{
    for (int i = 0; i < GetNumStateInfos(); ++i)
    {
        if (m_apStateInfo[i]->m_iStepNumber == iStepNumber)
            return m_apStateInfo[i];
    }
    return nullptr;
}

// The last record need not have the highest number: steps 1, 5, 3 give 3.
int KRFTovrexStateInfoBlock::GetLastStepNumber() const
{
    const int iNum = GetNumStateInfos();
    return iNum > 0 ? m_apStateInfo[iNum - 1]->m_iStepNumber : -1;
}

// The record must come from new and belong to nobody else, since DeleteStateInfos deletes it. A
// missing id or name is not filled in as it is by ReadBlock, and m_iNumStateInfos stays as it was.
bool KRFTovrexStateInfoBlock::AddStateInfo(KRFTovrexStateInfo* pStateInfo)
{
    ZVL_ASSERT_RETURN(pStateInfo, false);
    return m_apStateInfo.Add(pStateInfo) >= 0;
}

// ---------------------------------------------------------------------------
// Writing

bool KRFTovrexStateInfoBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    // Only records held in memory are written, so a block that was parsed but not read counts as
    // empty here.
    if (GetNumStateInfos() == 0)
        return Error(KRString(L"No state info in block"), ZVL_CODE_LOCATION);
    if (!WriteHeader())
        return Error(KRString(L"Error writing the header"), ZVL_CODE_LOCATION);
    return m_pParser->IsAsciiFile() ? WriteASCII() : WriteBinary();
}

bool KRFTovrexStateInfoBlock::WriteASCII()
{
    bool bWritten = true;
    KRFParser& parser = *m_pParser;
    for (int i = 0; i < GetNumStateInfos(); ++i)
    {
        const KRFTovrexStateInfo& info = *m_apStateInfo[i];
        // "%STATE_ID" has to open each record, as ReadASCII refuses options that come before the
        // first one and gives later ones to the latest state. After a failed line, bWritten keeps
        // further lines from being written.
        bWritten = bWritten && parser.WriteLineForm(L"%%STATE_ID %d", info.m_iStateID);
        if (info.m_iStepNumber > 0)
            bWritten = bWritten && parser.WriteLineForm(L"%%STEP %d", info.m_iStepNumber);
        // WriteLine takes the text as it is, hence the single percent sign here against the
        // doubled one in the WriteLineForm calls; a percent sign inside a name stays plain text.
        if (!info.m_sName.IsBlank())
            bWritten = bWritten && parser.WriteLine(KRString(L"%STATE_NAME \"") + info.m_sName + KRString(L"\""));
        if (!KRIsUndefined(info.m_fRefValue))
            bWritten = bWritten && parser.WriteLineForm(L"%%REF_VALUE %g", static_cast<double>(info.m_fRefValue));
        // The range test guards the table index, as a binary record can carry any number in this
        // field. Outside 0 to 3 no kind line is written.
        if (info.m_iRefType >= 0 && info.m_iRefType < 4)
            bWritten = bWritten && parser.WriteLine(KRString(s_apszRefTypeOptions[info.m_iRefType]));
        if (info.m_bGroup)
            bWritten = bWritten && parser.WriteLine(KRString(L"%GROUP"));
        if (info.m_iParentID >= 0)
            bWritten = bWritten && parser.WriteLineForm(L"%%PARENT %d", info.m_iParentID);
    }
    bWritten = bWritten && WriteEOB();
    return bWritten;
}

bool KRFTovrexStateInfoBlock::WriteBinary()
{
    KRFParser& parser = *m_pParser;
    const int iNum = GetNumStateInfos();
    // Computed in 64 bits because the product can exceed an int: at 112 bytes a record the limit
    // is 19173961 states. Without the test the cast below could pass on a wrong size.
    const long long iDataSize = static_cast<long long>(iNum) * static_cast<long long>(sizeof(KRFTovrexStateInfoSubHeader));
    if (iDataSize > INT_MAX)
        return Error(KRString(L"Too many states for one block"), ZVL_CODE_LOCATION);
    KRFTovrexStateInfoHeader header;
    header.iNumStateInfos = iNum;
    parser.StartWriteDataBlock(static_cast<int>(iDataSize), static_cast<int>(sizeof(KRFTovrexStateInfoHeader)));
    bool bWritten = true;
    for (int i = 0; i < iNum && bWritten; ++i)
    {
        const KRFTovrexStateInfo& info = *m_apStateInfo[i];
        KRFTovrexStateInfoSubHeader record;
        record.iDataSize = 0;
        record.iStateID = info.m_iStateID;
        record.iStepNumber = info.m_iStepNumber;
        KRFSetRecordText(record.szStateName, info.m_sName);
        record.fReferenceValue = info.m_fRefValue;
        record.iReferenceType = info.m_iRefType;
        record.iGroup = info.m_bGroup ? 1 : 0;
        record.iParentStateID = info.m_iParentID;
        bWritten = parser.Write(reinterpret_cast<const unsigned char*>(&record), static_cast<int>(sizeof record));
    }
    // Called even after a failed record, with bWritten telling it so. The address of the header's
    // iDataSize goes along because the field is not set in this method.
    return WriteRecordAndDataSection(&header, static_cast<int>(sizeof header), &header.iDataSize, bWritten) &&
           WriteEOB();
}
