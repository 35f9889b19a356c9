// The element properties block: first pass, on-demand read, verification
// against its element block, and writer. ASCII value lines are scanned in
// place; binary ids are copied from the data section in one run.

#include "KRFBlocks/KROKRFElementPropertiesBlock.h"

#include "KRFBlocks/KROKRFBlockTools.h"
#include "KRF/KROKRFParser.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"

#include <climits>

namespace {

// The leading integer of a value line; false when the line has none.
bool LeadingInt(const KRString& sLine, int* piValue)
{
    // Only null is tested and the returned position is dropped, so whatever follows the integer on
    // the line goes unchecked.
    return KRScanInt(~sLine, piValue) != nullptr;
}

} // namespace

// The element block id starts at -1, which VerifyBlock rejects, until a "%ELEMENTS" line, a binary
// header or SetElementBlockID supplies one.
KRFElementPropertiesBlock::KRFElementPropertiesBlock(KRFParser* pParser, int iBlockID)
    : KRFBlock(pParser, iBlockID), m_iNumPropertyIDs(0), m_iElementBlockID(-1)
{
    m_blockType = KRF_ELEMENTPROPERTIES;
}

KRFElementPropertiesBlock::~KRFElementPropertiesBlock() = default;

// The count is taken from the assigned array, because WriteBlock refuses a block whose array and
// count differ. m_bParsed and m_bRead stay as they were.
void KRFElementPropertiesBlock::SetPropertyIDs(const KRIntArray* paiPropertyIDs)
{
    ZVL_ASSERT_RETURN(paiPropertyIDs, );
    m_aiPropertyIDs = *paiPropertyIDs;
    m_iNumPropertyIDs = m_aiPropertyIDs.GetNumItems();
}

int KRFElementPropertiesBlock::GetSize()
{
    return m_iNumPropertyIDs;
}

// The count survives so that ReadBlock can size the array again. Until the ids are back,
// WriteBlock refuses a block that counts any, because the array is empty.
void KRFElementPropertiesBlock::FreeBlock()
{
    m_aiPropertyIDs.SetNumItems(0);
    m_bRead = false;
}

// Compares counts alone: it needs the first pass of this block but not ReadBlock, and the ids
// themselves are not looked at.
bool KRFElementPropertiesBlock::VerifyBlock()
{
    if (!m_bParsed)
        return Error(KRString(L"Element propeties block not parsed"), ZVL_CODE_LOCATION);
    if (m_iElementBlockID <= 0)
        return Error(KRString(L"No element block is specified in *ELEMENTPROPERTIES block."), ZVL_CODE_LOCATION);
    ZVL_ASSERT_RETURN(m_pParser, false);
    KRFBlock* pElements = m_pParser->GetBlock(KRF_ELEMENTS, m_iElementBlockID);
    if (!pElements)
    {
        return Error(KRString::MakeFormWide(L"Element block (*ELEMENTS) with ID = %d not found in file",
                                            m_iElementBlockID),
                     ZVL_CODE_LOCATION);
    }
    // An id belongs to its element only by its place in the list, so 100 elements need exactly 100
    // ids; 99 or 101 fail.
    const int iNumElements = pElements->GetSize();
    if (iNumElements != m_iNumPropertyIDs)
    {
        return Error(KRString::MakeFormWide(L"Element block (*ELEMENTS) with ID = %d has got %d elements  while "
                                            L"element properties block *ELEMENTPROPERTIES with ID = %d has got %d "
                                            L"property IDs. These numbers must be equal.",
                                            m_iElementBlockID, iNumElements, m_iBlockID, m_iNumPropertyIDs),
                     ZVL_CODE_LOCATION);
    }
    return true;
}

// ---------------------------------------------------------------------------
// First pass

bool KRFElementPropertiesBlock::ParseBlock()
{
    if (!SetBlockStart())
        return false;
    // ParseASCII counts upwards from the present value, so without the reset a second parse of 5
    // ids would give 10. ParseBinary overwrites the count.
    m_iNumPropertyIDs = 0;
    if (!(m_pParser->IsAsciiFile() ? ParseASCII() : ParseBinary()))
        return false;
    m_bParsed = true;
    return true;
}

// Runs in both ASCII passes, so it only assigns: a repeated option overwrites the earlier one, and
// ReadBlock puts the file's values over a name or element block id set in between.
void KRFElementPropertiesBlock::ParseOption(const KRString& sLine)
{
    KRString sOption(sLine);
    const KRString sWord = KRFFirstWord(sOption);
    if (sWord == L"%NAME")
        m_sName = GetString(sOption);
    else if (sWord == L"%ELEMENTS")
        m_iElementBlockID = GetID(sOption);
}

bool KRFElementPropertiesBlock::ParseASCII()
{
    KRFParser& parser = *m_pParser;
    // A reference to the parser's own line, so each KRFNextBlockLine call changes what it shows;
    // no copy is made per line.
    const KRString& sLine = parser.GetCurrentLine();
    int iValue = 0;
    for (;;)
    {
        const int iLine = KRFNextBlockLine(parser);
        // A negative result is a failure, 0 is the regular end of the block, and a positive one
        // means that a line is there to examine.
        if (iLine <= 0)
            return iLine == 0;
        const wchar_t cFirst = (~sLine)[0];
        if (cFirst == L'%')
        {
            ParseOption(sLine);
            continue;
        }
        // Lines without a leading integer are passed over without an error. ReadASCII has to skip
        // exactly the same lines, or its number of ids would differ from this count.
        if (!LeadingInt(sLine, &iValue))
            continue;
        if (m_iNumPropertyIDs == INT_MAX)
            return Error(KRString(L"Too many property IDs in block"), ZVL_CODE_LOCATION);
        ++m_iNumPropertyIDs;
    }
}

bool KRFElementPropertiesBlock::ParseBinary()
{
    KRFElementPropertiesBlockHeader header;
    if (!ReadRecord(&header))
        return false;
    m_iNumPropertyIDs = header.iNumPropertyIDs;
    m_iElementBlockID = header.iElementBlockID;
    m_sName = KRFGetRecordText(header.szName);
    m_sName.Trim();
    // Refused before it is stored in m_iDataSize and before the data section is opened.
    if (header.iDataSize < 0)
        return Error(KRString(L"Illegal data size found."), ZVL_CODE_LOCATION);
    m_iDataSize = header.iDataSize;
    KRFParser& parser = *m_pParser;
    if (!StartReadDataSection())
        return false;
    // The count sizes the array of the second pass: the section must hold it.
    bool bParsed = m_iNumPropertyIDs >= 0 && KRFSectionHolds(parser, 4LL * m_iNumPropertyIDs);
    // False for a negative count, or for one that needs more bytes than the section holds. The
    // product is formed in long long: 600,000,000 ids take 2,400,000,000 bytes, more than a 32-bit
    // int can express.
    if (!bParsed)
        Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    bParsed = bParsed && parser.SkipForward(4LL * m_iNumPropertyIDs);
    // Runs after a failed check too, so that an opened section is closed on either path; the end
    // of the block is looked for only afterwards.
    parser.FinishReadDataBlock();
    return bParsed && KRFReadEndOfBlock(*this);
}

// ---------------------------------------------------------------------------
// Second pass

bool KRFElementPropertiesBlock::ReadBlock()
{
    const int iStart = KRFStartRead(*this);
    // 0 means there is nothing left to do and counts as success; a negative value is a failure.
    if (iStart <= 0)
        return iStart == 0;
    return FinishRead(m_pParser->IsAsciiFile() ? ReadASCII() : ReadBinary());
}

bool KRFElementPropertiesBlock::ReadASCII()
{
    m_aiPropertyIDs.Free();
    // With a count of 0 the array stays empty, and the first integer line met below is then
    // reported as a change.
    if (m_iNumPropertyIDs > 0)
        m_aiPropertyIDs.Alloc(m_iNumPropertyIDs);
    KRFParser& parser = *m_pParser;
    const KRString& sLine = parser.GetCurrentLine();
    int iValue = 0;
    for (;;)
    {
        const int iLine = KRFNextBlockLine(parser);
        if (iLine < 0)
            return false;
        if (iLine == 0)
            break;
        const wchar_t cFirst = (~sLine)[0];
        if (cFirst == L'%')
        {
            ParseOption(sLine);
            continue;
        }
        if (!LeadingInt(sLine, &iValue))
            continue;
        // Tested before Add, so the array never outgrows the count. With 3 ids counted, a fourth
        // integer line fails here, while finding only two fails after the loop.
        if (m_aiPropertyIDs.GetNumItems() >= m_iNumPropertyIDs)
            return Error(KRString(L"The block changed since it was parsed"), ZVL_CODE_LOCATION);
        m_aiPropertyIDs.Add(iValue);
    }
    if (m_aiPropertyIDs.GetNumItems() != m_iNumPropertyIDs)
        return Error(KRString(L"The block changed since it was parsed"), ZVL_CODE_LOCATION);
    return true;
}

bool KRFElementPropertiesBlock::ReadBinary()
{
    if (!SkipHeader() || !StartReadDataSection())
        return false;
    KRFParser& parser = *m_pParser;
    bool bRead = true;
    // The result of Error is stored instead of returned, because the section is already open and
    // FinishReadDataBlock below still has to run.
    if (m_iNumPropertyIDs <= 0)
        bRead = Error(KRString(L"No values in block. Cannot read block"), ZVL_CODE_LOCATION);
    else if (!KRFSectionHolds(parser, 4LL * m_iNumPropertyIDs))
        bRead = Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    if (bRead)
    {
        m_aiPropertyIDs.Free();
        // The size was checked above, before it reaches new. The fresh integers have no defined
        // value until ReadInts fills them, and a failure there reaches FinishRead as false.
        m_aiPropertyIDs.SetDataPtr(new int[static_cast<size_t>(m_iNumPropertyIDs)], m_iNumPropertyIDs);
        bRead = parser.ReadInts(m_aiPropertyIDs.GetDataPtr(), m_iNumPropertyIDs);
    }
    parser.FinishReadDataBlock();
    if (!bRead)
        return Error(KRString(L"Error reading data block from file"), ZVL_CODE_LOCATION);
    return true;
}

// ---------------------------------------------------------------------------
// Writing

bool KRFElementPropertiesBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (!StartWriteBlock())
        return false;
    const int iNumIDs = m_aiPropertyIDs.GetNumItems();
    // Stops a block that was parsed but not read: its count is set while its array is still empty.
    if (iNumIDs != m_iNumPropertyIDs)
        return Error(KRString(L"The block holds another number of property IDs than it counts"), ZVL_CODE_LOCATION);
    KRFParser& parser = *m_pParser;
    const int* piIDs = m_aiPropertyIDs.GetDataPtr();
    if (parser.IsAsciiFile())
    {
        // The results of the single text calls are not looked at; a failure is reported through
        // Flush.
        KRFTextWriter text(parser);
        if (!m_sName.IsBlank())
        {
            text.Text("%NAME \"");
            text.Text(m_sName);
            text.Char('"');
            text.EndLine();
        }
        if (m_iElementBlockID > 0)
        {
            text.Text("%ELEMENTS #");
            text.Int(m_iElementBlockID);
            text.EndLine();
        }
        for (int i = 0; i < iNumIDs; ++i)
        {
            text.Int(piIDs[i]);
            text.EndLine();
        }
        text.EndLine();
        if (!text.Flush())
            return Error(KRString(L"Error writing data block to file"), ZVL_CODE_LOCATION);
        return true;
    }
    // The section size is passed as an int. 536,870,911 ids give 2,147,483,644 bytes and fit; one
    // more would give 2,147,483,648 and overflow.
    if (iNumIDs > INT_MAX / 4)
        return Error(KRString(L"Too many property IDs for one block"), ZVL_CODE_LOCATION);
    parser.StartWriteDataBlock(4 * iNumIDs, static_cast<int>(sizeof(KRFElementPropertiesBlockHeader)));
    // An empty block skips the Write call, whose pointer might then be null. Otherwise the ids go
    // out as they lie in memory, in one piece.
    const bool bWritten = iNumIDs == 0 || parser.Write(reinterpret_cast<const unsigned char*>(piIDs), 4 * iNumIDs);
    KRFElementPropertiesBlockHeader header;
    header.iNumPropertyIDs = iNumIDs;
    header.iElementBlockID = m_iElementBlockID;
    KRFSetRecordText(header.szName, m_sName);
    // iDataSize is left to this call, which gets its address. bWritten is passed along, and the
    // end mark is written only when the call succeeds.
    return WriteRecordAndDataSection(&header, static_cast<int>(sizeof header), &header.iDataSize, bWritten) &&
           WriteEOB();
}
