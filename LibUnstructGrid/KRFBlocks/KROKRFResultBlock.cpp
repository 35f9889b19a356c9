// The *RESULTS block: first pass, on-demand read, id lookup and writer.
//
// The first pass counts value lines (ASCII) or takes the count from the
// header record (binary) and skips the values; the second pass sizes the
// arrays once and loads all values: lines with the block base's item readers,
// binary sections in bulk through the base's binary item reader. Counts and
// the dimension from a binary file are checked before anything is sized by
// them.

#include "KRFBlocks/KROKRFResultBlock.h"

#include "KRF/KROKRFNumberLines.h"
#include "KRF/KROKRFParser.h"
#include "Foundation/KROSortedIntArray.h"
#include "Foundation/KROVector.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <algorithm>
#include <climits>

namespace {

// Guards the %DIMENSION line, the binary header and the writer. Most other code tests for 1 and
// treats anything else as three components.
bool IsLegalDimension(int iDimension)
{
    return iDimension == 1 || iDimension == 3;
}

// Bytes of one binary value: [id] and 1 or 3 floats.
int ValueBytes(int iDimension, bool bWithID)
{
    // A 3D value with an id takes 4 * (3 + 1) = 16 bytes, a scalar without one takes 4.
    // ParseBinary checks the section size with this and WriteBinary announces it, so it must match
    // what WriteBinary sends.
    return 4 * ((iDimension == 1 ? 1 : 3) + (bWithID ? 1 : 0));
}

// Ties an option word to its mapping code. ParseMappingOption searches by word and WriteASCII by
// code, so a new entry serves both directions.
struct MappingOption
{
    const wchar_t* pszOption;
    int iMapping;
};

// %PER_NODE has to stay first: WriteASCII takes entry 0 for a mapping that has no entry here.
const MappingOption s_aMappingOptions[] = {
    {L"%PER_NODE", KRF_RESULT_PER_NODE},
    {L"%PER_ELEMENT", KRF_RESULT_PER_ELEMENT},
    {L"%PER_ELEMENT_NODE", KRF_RESULT_PER_ELEMENT_NODE},
    {L"%PER_ELEMENT_FACE", KRF_RESULT_PER_ELEMENT_FACE},
};

} // namespace

// The defaults describe a text block without option lines: scalars, no ids, per node. The -1 means
// that no target block has been named, which WriteBlock refuses.
KRFResultBlock::KRFResultBlock(KRFParser* pParser, int iBlockID)
    : KRFBlock(pParser, iBlockID),
      m_bWithID(false),
      m_iNumParsedValues(0),
      m_iDimension(1),
      m_iMapToBlockID(-1),
      m_iMappingType(KRF_RESULT_PER_NODE)
{
    m_blockType = KRF_RESULTS;
}

KRFResultBlock::~KRFResultBlock() = default;

KRString KRFResultBlock::GetBlockInfo()
{
    // The count is of values in memory, so a block that is parsed but not read shows 0.
    return KRFBlock::GetBlockInfo() +
           KRString::MakeFormWide(L"\nNum dim: %d\nNum results: %d\nMap to block: #%d\nMapping type: %d",
                                  m_iDimension, GetNumResults(), m_iMapToBlockID, m_iMappingType);
}

// Looks the target up in the parser, so the node or element blocks must be known there before this
// is called.
bool KRFResultBlock::VerifyBlock()
{
    if (!m_bParsed)
        return Error(KRString(L"Results block not parsed."), ZVL_CODE_LOCATION);
    if (m_iMappingType == KRF_RESULT_PER_NODE && !m_pParser->GetBlock(KRF_NODES, m_iMapToBlockID))
    {
        return Error(KRString::MakeFormWide(L"Node block (*NODES) with id = %d not found in file", m_iMapToBlockID),
                     ZVL_CODE_LOCATION);
    }
    // Per node and per element are the mappings whose target is looked up; others pass without a
    // check.
    if (m_iMappingType == KRF_RESULT_PER_ELEMENT && !m_pParser->GetBlock(KRF_ELEMENTS, m_iMapToBlockID))
    {
        return Error(
            KRString::MakeFormWide(L"Element block (*ELEMENTS) with id = %d not found in file", m_iMapToBlockID),
            ZVL_CODE_LOCATION);
    }
    return true;
}

// ---------------------------------------------------------------------------
// First pass

bool KRFResultBlock::ParseBlock()
{
    if (!SetBlockStart())
        return false;
    // ParseASCII counts upwards from here, so a repeated parse must not start from the old count.
    m_iNumParsedValues = 0;
    const bool bParsed = m_pParser->IsAsciiFile() ? ParseASCII() : ParseBinary();
    if (bParsed)
        m_bParsed = true;
    return bParsed;
}

// Takes the option word and the line it came from. "%PER_ELEMENT #3" sets the per-element mapping
// and block id 3. Words known but not supported get an error text of their own, and all remaining
// ones count as unknown.
bool KRFResultBlock::ParseMappingOption(const KRString& sWord, KRString& sOption)
{
    for (const MappingOption& option : s_aMappingOptions)
    {
        if (sWord != option.pszOption)
            continue;
        // Tested before anything is stored, so a line without an id leaves the mapping as it was.
        if (sOption.Find(L'#') < 0)
        {
            return Error(KRString::MakeFormWide(L"No node block ID specified in %ls. Missing #ID.", option.pszOption),
                         ZVL_CODE_LOCATION);
        }
        // A later mapping line replaces an earlier one.
        m_iMappingType = option.iMapping;
        m_iMapToBlockID = GetID(sOption);
        return true;
    }
    if (sWord == L"%PER_POLYGON_NODE")
    {
        if (sOption.Find(L'#') < 0)
            return Error(KRString(L"No node block ID specified in %PER_POLYGON_NODE. Missing #ID."),
                         ZVL_CODE_LOCATION);
        return Error(KRString(L"Resultsmapping %PER_POLYGON_NODE is not implemented."), ZVL_CODE_LOCATION);
    }
    if (sWord == L"%PER_FACE")
        return Error(KRString(L"%PER_FACE results not supported."), ZVL_CODE_LOCATION);
    if (sWord == L"%PER_ELEMENT_FACE_NODE")
        return Error(KRString(L"%PER_ELEMENT_FACE_NODE results not supported."), ZVL_CODE_LOCATION);
    return Error(KRString(L"Unknown Identifier found in block."), ZVL_CODE_LOCATION);
}

// Goes line by line up to the next keyword line or an empty text. Option lines change the settings
// for the lines after them; other lines are counted, not converted.
bool KRFResultBlock::ParseASCII()
{
    KRFParser& parser = *m_pParser;
    // Without fast parsing each value line has its words counted, so a malformed line is reported
    // in this pass and not first when the values are loaded.
    const bool bCheckLines = !parser.FastParsing();
    // Value lines are only counted: their 8-bit text serves, and only option
    // lines are widened.
    if (!parser.ReadNextLineText())
        return false;
    char cFirst = parser.GetCurrentLineText()[0];
    while (cFirst != '\0' && cFirst != '*')
    {
        if (cFirst == '%')
        {
            KRString sOption(parser.GetCurrentLine());
            const KRString sWord = sOption.GetFirstWord();
            if (sWord == L"%DIMENSION")
            {
                m_iDimension = sOption.GetNextWord().AsInt(0);
                if (!IsLegalDimension(m_iDimension))
                    return Error(KRString(L"Wrong number of dimensions. Only 1 and 3 accepted"), ZVL_CODE_LOCATION);
            }
            else if (sWord == L"%NO_ID")
            {
                m_bWithID = false;
            }
            else if (sWord == L"%WITH_ID")
            {
                m_bWithID = true;
            }
            else if (!ParseMappingOption(sWord, sOption))
            {
                return false;
            }
        }
        else
        {
            // Uses the settings in force at this line, so %DIMENSION and %WITH_ID have to come
            // before the values. With dimension 3 and ids a line must have 4 words.
            if (bCheckLines && CountLineWords(parser.GetCurrentLineText()) != m_iDimension + (m_bWithID ? 1 : 0))
            {
                return Error(KRString(m_bWithID ? L"Error in results values. \nEach line must contain #dim + 1 "
                                                  L"values when using %WITH_ID"
                                                : L"Error in results values. \nEach line must contain #dim values "
                                                  L"when using %NO_ID (default)"),
                             ZVL_CODE_LOCATION);
            }
            // Tested before the increment, which would overflow at this count.
            if (m_iNumParsedValues == INT_MAX)
                return Error(KRString(L"Too many results in block"), ZVL_CODE_LOCATION);
            ++m_iNumParsedValues;
        }
        // The plain value lines that follow, counted in bulk.
        const int iPassed = bCheckLines ? 0 : parser.PassValueLines();
        // Written as a subtraction because the sum itself could overflow. With line checks on,
        // nothing is passed in bulk and each value line goes through the loop.
        if (iPassed > INT_MAX - m_iNumParsedValues)
            return Error(KRString(L"Too many results in block"), ZVL_CODE_LOCATION);
        m_iNumParsedValues += iPassed;
        if (!parser.ReadNextLineText())
            return false;
        cFirst = parser.GetCurrentLineText()[0];
    }
    // The line that ended the loop is the keyword of the next block; it is given back so that the
    // next read finds it. At the end of the text there is nothing to give back.
    if (cFirst != '\0')
        parser.SetPendingLine();
    // Values that map to nothing serve no result.
    if (m_iNumParsedValues > 0 && m_iMapToBlockID < 0)
        PassedOver(GetKeywordLine(), KeywordLineName() + L" without %PER_NODE (or another %PER_ line)");
    // A missing mapping line is reported but does not fail the block; its values are counted and
    // can be read.
    return true;
}

// The dimension and the count are checked before any member is set from the header, so a refused
// dimension or count leaves the former settings standing.
bool KRFResultBlock::ParseBinary()
{
    KRFResultsHeader header;
    if (!ReadRecord(&header))
        return false;
    // Mended fault: the dimension was taken as it stood, and any value other
    // than 1 read three floats per value into the vector array while the
    // record claimed something else.
    if (!IsLegalDimension(header.iDimension))
        return Error(KRString(L"Wrong number of dimensions. Only 1 and 3 accepted"), ZVL_CODE_LOCATION);
    if (header.iNumResults < 0)
        return Error(KRString(L"Illegal number of results found."), ZVL_CODE_LOCATION);
    m_iDimension = header.iDimension;
    m_iMapToBlockID = header.iMapToBlockID;
    // Taken as it stands, so the block may hold a mapping that has no option word.
    m_iMappingType = header.iMapping;
    // Exactly 1 means that ids are stored; any other number reads as no ids.
    m_bWithID = header.iWithID == 1;
    m_iNumParsedValues = header.iNumResults;
    // A stored section must hold every value; a compressed one is checked
    // once it is unpacked.
    if (!m_pParser->IsCompressedFile() &&
        static_cast<long long>(m_iNumParsedValues) * ValueBytes(m_iDimension, m_bWithID) > header.iDataSize)
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    // The values stay in the file until ReadBlock or one of the ReadFile methods asks for them.
    return SkipDataSection(header.iDataSize);
}

// ---------------------------------------------------------------------------
// Second pass

bool KRFResultBlock::ReadBlock()
{
    if (m_bRead)
        return true;
    if (!m_bParsed)
        return Error(KRString(L"Block not parsed"), ZVL_CODE_LOCATION);
    // The index is built over m_aiIDs, which is about to be filled again.
    DropIndex();
    // The header is skipped first, as every block does: a block without
    // values that ends a text file has no line to stop the skip and fails
    // like a node block there.
    if (!GotoBlockStart())
        return false;
    if (!SkipHeader())
        return Error(KRString(L"Error skipping header"), ZVL_CODE_LOCATION);
    // Nothing to load, so no data section is started and the block counts as read.
    if (m_iNumParsedValues <= 0)
    {
        m_bRead = true;
        return true;
    }
    if (!StartReadDataSection())
        return false;
    // The result is kept until the section is finished, which has to happen after a failure as
    // well.
    const bool bRead = ReadValues();
    m_pParser->FinishReadDataBlock();
    if (!bRead)
    {
        // Partly filled arrays are released, so that GetNumResults does not count values that were
        // never read.
        m_afValues.Free();
        m_aValues.Free();
        m_aiIDs.Free();
        return Error(KRString(L"Error reading 1D results from KRF file"), ZVL_CODE_LOCATION);
    }
    if (m_bWithID)
    {
        // Built over the block's own id array, so the ids must not change while the index lives.
        // GetIndex searches it for the place of an id.
        m_paiSortedIDs.reset(new KRSortedIntArray(&m_aiIDs));
        m_paiSortedIDs->IndexSort();
    }
    m_bRead = true;
    return true;
}

bool KRFResultBlock::ReadValues()
{
    KRFParser& parser = *m_pParser;
    const int iNumValues = m_iNumParsedValues;
    // A null pointer tells the item readers that the values come without ids.
    KRIntArray* paiIDs = m_bWithID ? &m_aiIDs : nullptr;
    if (!parser.IsAsciiFile())
    {
        // Values come from the data section only.
        if (!parser.InDataBlock())
            return false;
        return m_iDimension == 1 ? ReadBinaryItems(&m_afValues, nullptr, paiIDs, iNumValues)
                                 : ReadBinaryItems(nullptr, &m_aValues, paiIDs, iNumValues);
    }
    // Every value is a line the first pass counted, so the count fits. The
    // line reader writes every value and id; a failed read frees them.
    if (paiIDs && !paiIDs->SizeUnfilled(iNumValues))
        return false;
    // The array gets its full size first and the line reader then writes into it; if there is no
    // room, no line is read.
    if (m_iDimension == 1)
        return m_afValues.SizeUnfilled(iNumValues) && ReadData(&m_afValues, 1, iNumValues, paiIDs);
    return m_aValues.SizeUnfilled(iNumValues) && ReadData(&m_aValues, iNumValues, paiIDs);
}

bool KRFResultBlock::CanReadFileVectors() const
{
    // Ids would stand between the floats and rule out a straight copy, and a block already read
    // has its values in memory. The limit of INT_MAX / 3, or 715827882 vectors, keeps the float
    // count of ReadFileFloats within an int.
    return m_bParsed && !m_bRead && m_iDimension == 3 && !m_bWithID && m_iNumParsedValues <= INT_MAX / 3;
}

bool KRFResultBlock::CanReadFileScalars() const
{
    // No limit on the count is needed, as one float per value cannot exceed the int range.
    return m_bParsed && !m_bRead && m_iDimension == 1 && !m_bWithID;
}

// Loads the values into the caller's array as x, y, z in a row, so 2 vectors give 6 floats. The
// block's own arrays and m_bRead stay as they were, and the target is emptied first, even if the
// read is then refused.
bool KRFResultBlock::ReadFileVectors(KRFloatArray* pafXYZ, const std::function<void(const float*, int)>& fOnPiece)
{
    ZVL_ASSERT_RETURN(pafXYZ, false);
    pafXYZ->Free();
    return CanReadFileVectors() && ReadFileFloats(pafXYZ, 3, fOnPiece);
}

bool KRFResultBlock::ReadFileScalars(KRFloatArray* pafValues, const std::function<void(const float*, int)>& fOnPiece)
{
    ZVL_ASSERT_RETURN(pafValues, false);
    pafValues->Free();
    return CanReadFileScalars() && ReadFileFloats(pafValues, 1, fOnPiece);
}

// Common part of ReadFileVectors and ReadFileScalars, which must have tested the matching
// CanReadFile method first: nothing here checks the dimension, the ids or the range of the float
// count.
bool KRFResultBlock::ReadFileFloats(KRFloatArray* pafValues, int iComponents,
                                    const std::function<void(const float*, int)>& fOnPiece)
{
    // As ReadBlock: the header first, then the values of the data section.
    if (!GotoBlockStart())
        return false;
    if (!SkipHeader())
        return Error(KRString(L"Error skipping header"), ZVL_CODE_LOCATION);
    // Success with an empty array; fOnPiece is not called.
    if (m_iNumParsedValues <= 0)
        return true;
    if (!StartReadDataSection())
        return false;
    KRFParser& parser = *m_pParser;
    const int iNumFloats = iComponents * m_iNumParsedValues;
    // Refusals below leave this false and do not return, so that all ways lead past
    // FinishReadDataBlock.
    bool bRead = false;
    if (!parser.IsAsciiFile())
    {
        // The count sizes the array only once the section is known to hold
        // it; the floats then go from the section (or the file) in one copy.
        if (!parser.InDataBlock())
            bRead = false;
        else if (!parser.InputHolds(4LL * iNumFloats))
            Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
        else if (pafValues->SizeUnfilled(iNumFloats))
        {
            // Pieces of 256 KiB, each handed on while it is in the cache.
            constexpr int kFloatsPerPiece = 1 << 16;
            float* pfValues = pafValues->GetDataPtr();
            bRead = true;
            for (int iFirst = 0; bRead && iFirst < iNumFloats; iFirst += kFloatsPerPiece)
            {
                // The last piece may be shorter: 150000 floats go as 65536, 65536 and 18928.
                const int iCount = std::min(kFloatsPerPiece, iNumFloats - iFirst);
                bRead = parser.ReadFloats(pfValues + iFirst, iCount);
                // A piece is handed on before the rest has been read. If a later one fails, the
                // array is freed and the call returns false, so the caller must drop what it
                // gathered from earlier pieces.
                if (bRead && fOnPiece)
                    fOnPiece(pfValues + iFirst, iCount);
            }
        }
    }
    else
    {
        // Every value is a line the first pass counted. A scalar line that
        // supplies no number reads as undefined, as ReadBlock's values do;
        // missing vector components read as 0, as the vector reader's do.
        bRead = pafValues->SizeUnfilled(iNumFloats) &&
                (iComponents == 1 ? ReadData(pafValues, 1, m_iNumParsedValues, nullptr)
                                  : ReadData(pafValues->GetDataPtr(), iComponents, m_iNumParsedValues, nullptr));
        // From a text file all values come in one call, so fOnPiece must not count on a fixed
        // piece size.
        if (bRead && fOnPiece)
            fOnPiece(pafValues->GetDataPtr(), iNumFloats);
    }
    parser.FinishReadDataBlock();
    if (!bRead)
    {
        pafValues->Free();
        return Error(KRString(L"Error reading 1D results from KRF file"), ZVL_CODE_LOCATION);
    }
    return true;
}

// The settings and the count of the first pass stay, so a parsed block can be read again. Values
// that were set in memory are gone.
void KRFResultBlock::FreeBlock()
{
    m_aiIDs.Free();
    m_afValues.Free();
    m_aValues.Free();
    DropIndex();
    m_bRead = false;
}

void KRFResultBlock::DropIndex()
{
    // Called wherever the values or ids change; GetIndex builds a new index when one is next
    // needed.
    m_paiSortedIDs.reset();
}

int KRFResultBlock::GetSize()
{
    // A parsed block must be read before it is asked, as the count comes from the arrays in memory
    // and would be 0.
    ZVL_ASSERT(!m_bParsed || m_bRead);
    return GetNumResults();
}

// ---------------------------------------------------------------------------
// Access

int KRFResultBlock::GetNumResults() const
{
    return m_iDimension == 1 ? m_afValues.GetNumItems() : m_aValues.GetNumItems();
}

// With -1 the target is given whatever the mapping is. Any other type must match: a per-element
// block asked for KRF_RESULT_PER_NODE gives -1.
int KRFResultBlock::GetMapToBlockID(int iType) const
{
    return (iType == -1 || iType == m_iMappingType) ? m_iMapToBlockID : -1;
}

// Loads the values on first use. The pointer is to the block's own array, which FreeBlock empties;
// null means a failed read or a block of the other dimension.
KRFloatArray* KRFResultBlock::Get1DValues()
{
    if (!ReadBlock() || m_iDimension != 1)
        return nullptr;
    return &m_afValues;
}

KRVectorArray* KRFResultBlock::Get3DValues()
{
    if (!ReadBlock() || m_iDimension != 3)
        return nullptr;
    return &m_aValues;
}

KRIntArray* KRFResultBlock::GetIDs()
{
    // Null also stands for a block that has no ids, so it is not a sure sign of failure.
    if (!ReadBlock() || m_aiIDs.GetNumItems() == 0)
        return nullptr;
    return &m_aiIDs;
}

bool KRFResultBlock::WithID() const
{
    // Between the two passes the arrays are still empty, so the flag from the file answers.
    if (m_bParsed && !m_bRead)
        return m_bWithID;
    // Allocated room counts too, so a block prepared by Allocate with ids says yes before the
    // first id is added.
    return m_aiIDs.GetNumItems() > 0 || m_aiIDs.GetNumAllocated() > 0;
}

// Finds the place of the value that belongs to an id. Without ids the id is itself the place:
// among 10 results, 9 gives 9 and 10 gives -1. A block parsed but not read is refused.
int KRFResultBlock::GetIndex(int iID)
{
    ZVL_ASSERT_RETURN(iID >= 0, -1);
    ZVL_ASSERT_RETURN(!m_bParsed || m_bRead, -1);
    if (!WithID())
        return iID < GetNumResults() ? iID : -1;
    // Ids set in memory have no index yet.
    if (!m_paiSortedIDs)
    {
        m_paiSortedIDs.reset(new KRSortedIntArray(&m_aiIDs));
        m_paiSortedIDs->IndexSort();
    }
    return m_paiSortedIDs->IndexBinSearch(iID);
}

// ---------------------------------------------------------------------------
// Filling in memory

bool KRFResultBlock::SetResults(const float* pfResult, int iNumValues, const int* piIDs)
{
    // The dimension must be right before the call, as it decides how much is read: iNumValues
    // floats for scalars, three times as many for vectors, in the order x, y, z.
    ZVL_ASSERT_RETURN(pfResult, false);
    if (iNumValues <= 0)
        return false;
    DropIndex();
    if (m_iDimension == 1)
    {
        m_afValues.CopyData(pfResult, iNumValues, 0);
    }
    else
    {
        m_aValues.Free();
        m_aValues.Alloc(iNumValues);
        for (int i = 0; i < iNumValues; ++i)
            m_aValues.Add(KRVector(pfResult[3 * i], pfResult[3 * i + 1], pfResult[3 * i + 2]));
    }
    // Comes after the values, because the number of ids to copy is taken from them.
    if (piIDs)
        m_aiIDs.CopyData(piIDs, GetNumResults(), 0);
    return true;
}

bool KRFResultBlock::SetResults(const KRFloatArray& afValues, const KRIntArray* paiIDs)
{
    // The overload has to fit the block's dimension; otherwise nothing is changed. The same holds
    // for the vector overload below.
    if (m_iDimension != 1)
        return false;
    DropIndex();
    m_afValues = afValues;
    if (paiIDs)
        m_aiIDs = *paiIDs;
    return true;
}

bool KRFResultBlock::SetResults(const KRVectorArray& aValues, const KRIntArray* paiIDs)
{
    if (m_iDimension != 3)
        return false;
    DropIndex();
    m_aValues = aValues;
    if (paiIDs)
        m_aiIDs = *paiIDs;
    return true;
}

// Prepares the arrays for filling one by one: with bSetNumItems false there is room for AddResult,
// with true there are items for SetResult to overwrite. Just the array of the current dimension is
// sized.
void KRFResultBlock::Allocate(int iNumValues, bool bWithID, bool bSetNumItems)
{
    ZVL_ASSERT_RETURN(iNumValues > 0, );
    DropIndex();
    if (m_iDimension == 1)
        m_afValues.Alloc(iNumValues, -1, bSetNumItems);
    else
        m_aValues.Alloc(iNumValues, -1, bSetNumItems);
    if (bWithID)
        m_aiIDs.Alloc(iNumValues, -1, bSetNumItems);
}

namespace {

// Appends an id within the room of the array; a negative id stores none.
bool AddID(KRIntArray& aiIDs, int iID)
{
    if (iID < 0)
        return true;
    // The id array does not grow here either. Its room comes from an Allocate call with bWithID,
    // for example; without any room a non-negative id gives false.
    if (aiIDs.GetNumItems() >= aiIDs.GetNumAllocated())
        return false;
    aiIDs.Add(iID);
    return true;
}

bool SetIDAt(KRIntArray& aiIDs, int iIndex, int iID)
{
    // A negative id leaves the stored one as it is.
    if (iID < 0)
        return true;
    if (iIndex >= aiIDs.GetNumItems())
        return false;
    aiIDs.Set(iIndex, iID);
    return true;
}

} // namespace

bool KRFResultBlock::AddResult(float fValue, int iID)
{
    // Refuses the other dimension and a full array: the room must have been made beforehand, as by
    // Allocate, and is not extended here.
    if (m_iDimension != 1 || m_afValues.GetNumItems() >= m_afValues.GetNumAllocated())
        return false;
    DropIndex();
    m_afValues.Add(fValue);
    return AddID(m_aiIDs, iID);
}

bool KRFResultBlock::AddResult(KRVector value, int iID)
{
    if (m_iDimension != 3 || m_aValues.GetNumItems() >= m_aValues.GetNumAllocated())
        return false;
    DropIndex();
    m_aValues.Add(value);
    return AddID(m_aiIDs, iID);
}

bool KRFResultBlock::SetResult(int iIndex, float fValue, int iID)
{
    // Overwrites an existing item and does not append, so the index must lie below the current
    // item count.
    if (m_iDimension != 1 || iIndex < 0 || iIndex >= m_afValues.GetNumItems())
        return false;
    DropIndex();
    m_afValues.Set(iIndex, fValue);
    // The value is already in place here, so a false from the id step does not mean that nothing
    // was changed.
    return SetIDAt(m_aiIDs, iIndex, iID);
}

bool KRFResultBlock::SetResult(int iIndex, KRVector value, int iID)
{
    if (m_iDimension != 3 || iIndex < 0 || iIndex >= m_aValues.GetNumItems())
        return false;
    DropIndex();
    m_aValues.Set(iIndex, value);
    return SetIDAt(m_aiIDs, iIndex, iID);
}

// ---------------------------------------------------------------------------
// Writing

bool KRFResultBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (!IsLegalDimension(m_iDimension))
        return Error(KRString(L"Result has illegal dimension."), ZVL_CODE_LOCATION);
    // Asks with -1 to get the target under any mapping.
    if (GetMapToBlockID(-1) < 0)
        return Error(KRString(L"No map to block ID (node or element) specified."), ZVL_CODE_LOCATION);
    // Judged by the ids present and not by m_bWithID, which filling the block in memory does not
    // set.
    const bool bWithID = m_aiIDs.GetNumItems() > 0;
    // The writers use one index for both arrays, so the counts must be equal. These checks precede
    // WriteHeader, and a refused block puts nothing into the file.
    if (bWithID && m_aiIDs.GetNumItems() != GetNumResults())
        return Error(KRString(L"Num IDs differs from num. results"), ZVL_CODE_LOCATION);
    if (!WriteHeader())
        return Error(KRString(L"Error writing the header"), ZVL_CODE_LOCATION);
    const bool bWritten = m_pParser->IsAsciiFile() ? WriteASCII(bWithID) : WriteBinary(bWithID);
    return bWritten && WriteEOB();
}

bool KRFResultBlock::WriteASCII(bool bWithID)
{
    bool bWritten = true;
    KRFParser& parser = *m_pParser;
    // The option lines go before the values, because ParseASCII applies them to the lines that
    // follow.
    bWritten = bWritten && parser.WriteLine(KRString(bWithID ? L"%WITH_ID" : L"%NO_ID"));
    bWritten = bWritten && parser.WriteLineForm(L"%%DIMENSION %d", m_iDimension);
    // A mapping without an option of its own is written as per node, the
    // default a reader assumes.
    const wchar_t* pszMapping = s_aMappingOptions[0].pszOption;
    for (const MappingOption& option : s_aMappingOptions)
    {
        if (option.iMapping == m_iMappingType)
            pszMapping = option.pszOption;
    }
    bWritten = bWritten && parser.WriteLineForm(L"%ls #%d", pszMapping, m_iMapToBlockID);

    // Takes the numbers of a line one after another until EndLine; the Flush at the end must not
    // be left out.
    KRFNumberLines lines(parser);
    const int iNumValues = GetNumResults();
    const int* piIDs = bWithID ? m_aiIDs.GetDataPtr() : nullptr;
    if (m_iDimension == 1)
    {
        const float* pfValues = m_afValues.GetDataPtr();
        for (int i = 0; i < iNumValues; ++i)
        {
            // The id leads its line, so with ids a scalar line has two numbers and a vector line
            // has four.
            if (piIDs)
                lines.Int(piIDs[i]);
            if (!lines.Float(pfValues[i]).EndLine())
                return false;
        }
    }
    else
    {
        const KRVector* pValues = m_aValues.GetDataPtr();
        for (int i = 0; i < iNumValues; ++i)
        {
            if (piIDs)
                lines.Int(piIDs[i]);
            if (!lines.Float(pValues[i].x).Float(pValues[i].y).Float(pValues[i].z).EndLine())
                return false;
        }
    }
    return bWritten && lines.Flush();
}

bool KRFResultBlock::WriteBinary(bool bWithID)
{
    KRFParser& parser = *m_pParser;
    const int iNumValues = GetNumResults();
    // Computed in 64 bits: 200 million vectors with ids would need 3.2 billion bytes and are
    // refused, as the size has to fit an int.
    const long long iDataSize = static_cast<long long>(iNumValues) * ValueBytes(m_iDimension, bWithID);
    if (iDataSize > INT_MAX)
        return Error(KRString(L"Too many results for one block"), ZVL_CODE_LOCATION);

    KRFResultsHeader header;
    header.iDimension = m_iDimension;
    header.iMapToBlockID = m_iMapToBlockID;
    header.iMapping = m_iMappingType;
    header.iWithID = bWithID ? 1 : 0;
    header.iNumResults = iNumValues;
    // The announced size must equal what the loops below send, so a change in their layout needs
    // the same change in ValueBytes.
    parser.StartWriteDataBlock(static_cast<int>(iDataSize), static_cast<int>(sizeof(KRFResultsHeader)));
    bool bWritten = true;
    const int* piIDs = bWithID ? m_aiIDs.GetDataPtr() : nullptr;
    if (m_iDimension == 1 && !bWithID)
    {
        // Plain scalars lie in memory just as the section wants them and go out in one call. The
        // byte count fits an int, since it equals the iDataSize checked above.
        bWritten = parser.Write(reinterpret_cast<const unsigned char*>(m_afValues.GetDataPtr()), 4 * iNumValues);
    }
    else if (m_iDimension == 1)
    {
        // Ids and values alternate in the section, so they are written in pairs.
        const float* pfValues = m_afValues.GetDataPtr();
        for (int i = 0; i < iNumValues && bWritten; ++i)
            bWritten = parser.Write(piIDs[i]) && parser.Write(pfValues[i]);
    }
    else
    {
        const KRVector* pValues = m_aValues.GetDataPtr();
        // Serves vectors with and without ids; the first failed write ends the loop.
        for (int i = 0; i < iNumValues && bWritten; ++i)
            bWritten = (!piIDs || parser.Write(piIDs[i])) && parser.Write(pValues[i]);
    }
    // Called after a failed write too, with bWritten telling of it. The header's iDataSize goes by
    // address, as it has not been set above.
    return WriteRecordAndDataSection(&header, static_cast<int>(sizeof header), &header.iDataSize, bWritten);
}
