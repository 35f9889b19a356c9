// The position result block: first pass, on-demand read and writer.
//
// Counts from a binary file are checked against the data section before they
// size anything. ASCII item lines are scanned as numbers in the "C" locale;
// the vector type is an int code in both forms.

#include "KRFBlocks/KROKRFPositionResultBlock.h"

#include "KRF/KROKRFNumberLines.h"
#include "KRF/KROKRFParser.h"
#include "Foundation/KROVector.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <climits>

namespace {

// Bytes of one binary item: [reference], position, value or vector and type.
int ItemBytes(int iDimension, bool bWithReference)
{
    // Dimension 1 has four floats, 16 bytes; otherwise six floats and an int type make 28. A
    // reference adds 4, giving 20 or 32. Any dimension but 1 gets the larger layout, so
    // ParseBinary and WriteBlock first turn away everything except 1 and 3.
    return (iDimension == 1 ? 16 : 28) + (bWithReference ? 4 : 0);
}

// The position in the table is the KRFItemReference value: ParseASCII stores the index it found
// and WriteASCII looks the text up by it. Table, enum and the limit of 3 in both methods must
// change together.
const wchar_t* const s_apszMappingOptions[] = {L"%MAP_NONE", L"%MAP_ID", L"%MAP_INDEX"};

} // namespace

// ParseASCII does not reset the options, so these defaults hold for each option an ASCII block
// leaves out. The map-to id of -1 makes WriteBlock refuse the block until one is set, and a
// scaling factor of 1 is the value WriteASCII omits.
KRFPositionResultBlock::KRFPositionResultBlock(KRFParser* pParser, int iBlockID)
    : KRFBlock(pParser, iBlockID),
      m_iDimension(1),
      m_iNumResults(0),
      m_iMapToBlockType(-1),
      m_iMapToBlockID(-1),
      m_iMappingType(KRF_ITEMREFERENCE_NONE),
      m_bGlobalPositions(true),
      m_bGlobalResults(true),
      m_vectorColor(255, 255, 255),
      m_fScalingFactor(1.0f)
{
    m_blockType = KRF_POSITIONRESULTS;
}

KRFPositionResultBlock::~KRFPositionResultBlock()
{
    FreeBlock();
}

// Decides whether an item carries a reference, for its size, for reading and for writing alike.
// The mapping type can come unchecked from a binary header or SetMappingType; any code other than
// these two means items without a reference.
bool KRFPositionResultBlock::WithReferences() const
{
    return m_iMappingType == KRF_ITEMREFERENCE_ID || m_iMappingType == KRF_ITEMREFERENCE_INDEX;
}

bool KRFPositionResultBlock::VerifyBlock()
{
    // The map-to id comes from the first pass; before that it may still be the constructor's -1.
    if (!m_bParsed)
        return Error(KRString(L"Results block not parsed."), ZVL_CODE_LOCATION);
    // Mended fault: items without element references were checked against a
    // *NODES block, although the map-to block is an element block.
    if ((m_iMappingType == KRF_ITEMREFERENCE_ID || m_iMappingType == KRF_ITEMREFERENCE_NONE) &&
        !m_pParser->GetBlock(KRF_ELEMENTS, m_iMapToBlockID))
    {
        return Error(
            KRString::MakeFormWide(L"Element block (*ELEMENTS) with id = %d not found in file", m_iMapToBlockID),
            ZVL_CODE_LOCATION);
    }
    return true;
}

// ---------------------------------------------------------------------------
// First pass

bool KRFPositionResultBlock::ParseBlock()
{
    if (!SetBlockStart())
        return false;
    // ParseASCII increments this for each item line, so a repeated parse has to start again from
    // 0.
    m_iNumResults = 0;
    const bool bParsed = m_pParser->IsAsciiFile() ? ParseASCII() : ParseBinary();
    if (bParsed)
        m_bParsed = true;
    return bParsed;
}

bool KRFPositionResultBlock::ParseASCII()
{
    KRFParser& parser = *m_pParser;
    // Fast parsing leaves out the word count of each item line. Lines with too few numbers then
    // come to light only in ReadASCII, which skips them and fails because fewer items were filled
    // than counted.
    const bool bCheckLines = !parser.FastParsing();
    if (!parser.ReadNextLine())
        return false;
    const KRString& sLine = parser.GetCurrentLine();
    // An empty line or the '*' of the next keyword ends the block. sLine refers to the parser's
    // current line, so the ReadNextLine at the bottom of the loop renews it.
    while (!sLine.IsEmpty() && sLine[0] != L'*')
    {
        if (sLine[0] == L'%')
        {
            KRString sOption(sLine);
            const KRString sWord = sOption.GetFirstWord();
            int iMapping = -1;
            for (int i = 0; i < 3; ++i)
            {
                // The matching index is itself the mapping type: "%MAP_INDEX" is entry 2, which
                // equals KRF_ITEMREFERENCE_INDEX.
                if (sWord == s_apszMappingOptions[i])
                    iMapping = i;
            }
            if (iMapping >= 0)
            {
                m_iMappingType = iMapping;
            }
            else if (sWord == L"%DIMENSION")
            {
                m_iDimension = sOption.GetNextWord().AsInt(0);
                if (m_iDimension != 1 && m_iDimension != 3)
                    return Error(KRString(L"Wrong number of dimensions. Only 1 and 3 accepted"), ZVL_CODE_LOCATION);
            }
            else if (sWord == L"%MAPTO_ELEMENTS")
            {
                if (sOption.Find(L'#') < 0)
                    return Error(KRString(L"No element block ID specified in %MAPTO_ELEMENTS. Missing #ID."),
                                 ZVL_CODE_LOCATION);
                m_iMapToBlockID = GetID(sOption);
                m_iMapToBlockType = 1;
            }
            else if (sWord == L"%GLOBAL_POSITIONS" || sWord == L"%LOCAL_POSITIONS")
            {
                // The branch has already limited the word to one of the two, so anything but the
                // global form means local. The results option below works the same way.
                m_bGlobalPositions = sWord == L"%GLOBAL_POSITIONS";
            }
            else if (sWord == L"%GLOBAL_RESULTS" || sWord == L"%LOCAL_RESULTS")
            {
                m_bGlobalResults = sWord == L"%GLOBAL_RESULTS";
            }
            else if (sWord == L"%SCALINGFACTOR")
            {
                KRString sRest = sOption.GetRest();
                sRest.Trim();
                m_fScalingFactor = sRest.AsFloat(0.0f);
            }
            else if (sWord == L"%VECTORCOLOR")
            {
                int aiColor[3] = {255, 255, 255};
                ScanLineNumbers(sOption.GetRest(), "iii", aiColor, nullptr);
                // The mask keeps the low byte, so a component out of range wraps around instead of
                // being clamped: 300 becomes 44.
                m_vectorColor = KRByteColor(static_cast<unsigned char>(aiColor[0] & 0xff),
                                            static_cast<unsigned char>(aiColor[1] & 0xff),
                                            static_cast<unsigned char>(aiColor[2] & 0xff));
            }
            else if (m_logger && m_logger->isWarningEnabled())
            {
                // An unknown option does not fail the parse; the line is skipped, with a warning
                // if a logger takes one.
                m_logger->warning(zvl::String("Unknown identifier found in block."), ZVL_CODE_LOCATION);
            }
        }
        else
        {
            const bool bReferences = m_iMappingType != KRF_ITEMREFERENCE_NONE;
            // The expected number of words follows from the dimension and mapping type seen so
            // far, so options that change either must stand before the item lines.
            if (bCheckLines && sLine.GetNumWords() != m_iDimension + (bReferences ? 4 : 3))
            {
                return Error(KRString(bReferences ? L"Error in results values. \nEach line must contain #dim + 4 "
                                                    L"values when using %WITH_ID"
                                                  : L"Error in results values. \nEach line must contain #dim + 3 "
                                                    L"values when using %NO_ID (default)"),
                             ZVL_CODE_LOCATION);
            }
            if (m_iNumResults == INT_MAX)
                return Error(KRString(L"Too many results in block"), ZVL_CODE_LOCATION);
            ++m_iNumResults;
        }
        if (!parser.ReadNextLine())
            return false;
    }
    // A '*' line already belongs to the next block and is handed back to the parser; an empty line
    // is used up here.
    if (!sLine.IsEmpty())
        parser.SetPendingLine();
    return true;
}

bool KRFPositionResultBlock::ParseBinary()
{
    KRFPositionResultsHeader header;
    if (!ReadRecord(&header))
        return false;
    // The dimension decides the item layout; anything but 1 and 3 is forged.
    if (header.iDimension != 1 && header.iDimension != 3)
        return Error(KRString(L"Wrong number of dimensions. Only 1 and 3 accepted"), ZVL_CODE_LOCATION);
    // The size test further down would let a negative count through: -1 times 16 is -16, which is
    // not larger than the data size.
    if (header.iNumResults < 0)
        return Error(KRString(L"Illegal number of results found."), ZVL_CODE_LOCATION);
    // Members are assigned only after dimension and count have passed, so a header refused above
    // changes none of them. The size test below needs the new dimension and mapping type, because
    // both enter ItemBytes.
    m_iDimension = header.iDimension;
    m_iMapToBlockType = header.iMapToBlockType;
    m_iMapToBlockID = header.iMapToBlockID;
    m_iMappingType = header.iMappingType;
    // Only 1 means global; any other number in the header is taken as local.
    m_bGlobalPositions = header.iGlobalPositions == 1;
    m_bGlobalResults = header.iGlobalResults == 1;
    m_iNumResults = header.iNumResults;
    m_vectorColor = KRByteColor(static_cast<unsigned char>(header.iRed & 0xff),
                                static_cast<unsigned char>(header.iGreen & 0xff),
                                static_cast<unsigned char>(header.iBlue & 0xff));
    m_fScalingFactor = header.fScale;
    // In a compressed file the data size is not the size of the unpacked items, so the comparison
    // is left to ReadBinary. In a plain file, 10 items of dimension 3 with references need 320
    // bytes, and a section of 300 is refused. A longer section is accepted.
    if (!m_pParser->IsCompressedFile() &&
        static_cast<long long>(m_iNumResults) * ItemBytes(m_iDimension, WithReferences()) > header.iDataSize)
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    return SkipDataSection(header.iDataSize);
}

// ---------------------------------------------------------------------------
// Second pass

bool KRFPositionResultBlock::ReadBlock()
{
    if (m_bRead)
        return true;
    if (!m_bParsed)
        return Error(KRString(L"Block not parsed"), ZVL_CODE_LOCATION);
    FreeBlock();
    // An empty block counts as read without touching the file. This also keeps a count of 0 away
    // from Allocate, which asserts a positive number.
    if (m_iNumResults <= 0)
    {
        m_bRead = true;
        return true;
    }
    // The first pass left the file position elsewhere, so reading starts over. ReadASCII stops at
    // a '%' line and therefore relies on SkipHeader having passed the leading options.
    if (!GotoBlockStart() || !SkipHeader())
        return false;
    bool bRead = false;
    if (m_pParser->IsAsciiFile())
    {
        bRead = ReadASCII();
    }
    else if (StartReadDataSection())
    {
        bRead = ReadBinary();
        // Called whatever ReadBinary returned, so an opened section is closed after a failure as
        // well.
        m_pParser->FinishReadDataBlock();
    }
    if (!bRead)
    {
        // A failed read may have filled some of the items; dropping them all keeps a partly loaded
        // block from being used. The count stays, so ReadBlock can be tried again.
        FreeBlock();
        return false;
    }
    m_bRead = true;
    return true;
}

bool KRFPositionResultBlock::ReadASCII()
{
    KRFParser& parser = *m_pParser;
    // Every item is a line the first pass counted, so the count fits.
    Allocate(m_iNumResults, WithReferences(), true);
    const bool bReferences = WithReferences();
    // One letter per column: 'i' goes to aiInts, 'f' to afFloats. "iffffffi" is the reference,
    // three position floats, three vector floats and the type.
    const char* pszKinds = m_iDimension == 1 ? (bReferences ? "iffff" : "ffff") : (bReferences ? "iffffffi" : "ffffffi");
    // The type column of dimension 3 is optional and not included: with references 7 numbers are
    // enough, although the pattern has 8.
    const int iMinScanned = (m_iDimension == 1 ? 4 : 6) + (bReferences ? 1 : 0);
    int iNumFilled = 0;
    const KRString& sLine = parser.GetCurrentLine();
    for (;;)
    {
        if (!parser.ReadNextLine())
            return false;
        if (sLine.IsEmpty() || sLine[0] == L'*' || sLine[0] == L'%')
            break;
        int aiInts[2] = {0, KR_VECTORTYPE_ARROW};
        float afFloats[7] = {};
        const int iNumScanned = ScanLineNumbers(sLine, pszKinds, aiInts, afFloats);
        // A line with too few numbers fills no item. Lines beyond the count are passed over too,
        // so the indexed writes below stay inside the arrays.
        if (iNumScanned < iMinScanned || iNumFilled >= m_iNumResults)
            continue;
        const float* pf = afFloats;
        if (bReferences)
            m_aiIDs[iNumFilled] = aiInts[0];
        m_aPositions[iNumFilled] = KRVector(pf[0], pf[1], pf[2]);
        if (m_iDimension == 1)
        {
            m_afValues[iNumFilled] = pf[3];
        }
        else
        {
            m_aVectors[iNumFilled] = KRVector(pf[3], pf[4], pf[5]);
            // Integers are stored in the order they are scanned, so the type is the second one if
            // a reference came first, and otherwise the first.
            m_aiVectorTypes[iNumFilled] = aiInts[bReferences ? 1 : 0];
            // Exactly the minimum means that no type was given. Without references aiInts[0] would
            // still be the 0 meant for an id, so the arrow is set explicitly.
            if (iNumScanned == iMinScanned)
                m_aiVectorTypes[iNumFilled] = KR_VECTORTYPE_ARROW;
        }
        ++iNumFilled;
    }
    if (sLine.IsEmpty() || sLine[0] == L'*')
        parser.SetPendingLine();
    // Mended fault: lines that did not scan left items of no defined content
    // behind the filled ones.
    if (iNumFilled < m_iNumResults)
        return Error(KRString(L"Error in results values. Fewer items read than counted"), ZVL_CODE_LOCATION);
    return true;
}

bool KRFPositionResultBlock::ReadBinary()
{
    KRFParser& parser = *m_pParser;
    // Repeats the size check for the items about to be read, which also covers the compressed
    // files ParseBinary let pass. It has to come before Allocate, which sizes the arrays from the
    // count.
    if (!parser.InDataBlock() ||
        !parser.InputHolds(static_cast<long long>(m_iNumResults) * ItemBytes(m_iDimension, WithReferences())))
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    const bool bReferences = WithReferences();
    Allocate(m_iNumResults, bReferences, true);
    for (int i = 0; i < m_iNumResults; ++i)
    {
        KRVector position;
        // The order within an item is reference, position, then value or vector and type, as
        // WriteBinary puts them out. A failure can return in the middle of an item, because
        // ReadBlock then frees everything.
        if ((bReferences && !parser.ReadOneInt(m_aiIDs.GetDataPtr() + i)) || !parser.ReadOneVector(&position))
            return false;
        m_aPositions[i] = position;
        if (m_iDimension == 1)
        {
            if (!parser.ReadOneFloat(m_afValues.GetDataPtr() + i))
                return false;
            continue;
        }
        KRVector vector;
        if (!parser.ReadOneVector(&vector) || !parser.ReadOneInt(m_aiVectorTypes.GetDataPtr() + i))
            return false;
        m_aVectors[i] = vector;
    }
    return true;
}

// Items set in memory are lost as well. Since the count stays, WriteBlock refuses a block with a
// count above 0 until its arrays are filled again.
void KRFPositionResultBlock::FreeBlock()
{
    m_aiIDs.Free();
    m_aPositions.Free();
    m_afValues.Free();
    m_aVectors.Free();
    m_aiVectorTypes.Free();
    m_bRead = false;
}

int KRFPositionResultBlock::GetSize()
{
    return m_iNumResults;
}

// ---------------------------------------------------------------------------
// Filling in memory

void KRFPositionResultBlock::Allocate(int iNumResults, bool bWithIDs, bool bSetNumItems)
{
    ZVL_ASSERT_RETURN(iNumResults > 0, );
    // Only the arrays of the current dimension get room, so SetDimension has to be called before
    // this.
    if (m_iDimension == 1)
    {
        m_afValues.Alloc(iNumResults, -1, bSetNumItems);
    }
    else
    {
        m_aVectors.Alloc(iNumResults, -1, bSetNumItems);
        m_aiVectorTypes.Alloc(iNumResults, -1, bSetNumItems);
        // Items start as plain arrows, so a caller of Set3DResult needs SetVectorType only for the
        // other styles.
        if (bSetNumItems)
            m_aiVectorTypes.SetAllItems(KR_VECTORTYPE_ARROW);
    }
    if (bWithIDs)
        m_aiIDs.Alloc(iNumResults, -1, bSetNumItems);
    m_aPositions.Alloc(iNumResults, -1, bSetNumItems);
    // The count is set even when the items are not yet held; WriteBlock then fails until the
    // arrays really contain that many.
    m_iNumResults = iNumResults;
}

// The result is true whatever the index, as in the other setters, so it tells a caller nothing
// about the range.
bool KRFPositionResultBlock::SetItemID(int iIndex, int iID)
{
    m_aiIDs.Set(iIndex, iID);
    return true;
}

bool KRFPositionResultBlock::SetPosition(int iIndex, const KRVector& position)
{
    m_aPositions.Set(iIndex, position);
    return true;
}

bool KRFPositionResultBlock::SetVectorType(int iIndex, KRVectorType vectorType)
{
    m_aiVectorTypes.Set(iIndex, vectorType);
    return true;
}

// A negative iID leaves the references alone, for blocks allocated without them; 0 is stored as an
// id. The value array gets its room from Allocate only under dimension 1.
bool KRFPositionResultBlock::Set1DResult(int iIndex, float fValue, int iID)
{
    m_afValues.Set(iIndex, fValue);
    if (iID >= 0)
        m_aiIDs.Set(iIndex, iID);
    return true;
}

// Sets the vector but not its type, which remains as Allocate or SetVectorType left it. A negative
// iID skips the reference here too.
bool KRFPositionResultBlock::Set3DResult(int iIndex, const KRVector& value, int iID)
{
    m_aVectors.Set(iIndex, value);
    if (iID >= 0)
        m_aiIDs.Set(iIndex, iID);
    return true;
}

KRString KRFPositionResultBlock::GetVectorTypeAsString(KRVectorType vectorType)
{
    switch (vectorType)
    {
    case KR_VECTORTYPE_ARROW:
        return KRString(L"NORMAL_ARROW");
    case KR_VECTORTYPE_SYMMETRIC_ARROW:
        return KRString(L"SYMMETRIC_ARROW");
    case KR_VECTORTYPE_SYMMETRIC_REVERSE_ARROW:
        return KRString(L"SYMMETRIC_REVERSE_ARROW");
    }
    // Reached only by a value outside the three listed types, for example a code read from a file
    // and cast.
    ZVL_FAIL_MSG("Unhandled vector type");
    return KRString(L"UNKNOWN");
}

// Ignores case and never fails: "NORMAL_ARROW", an empty text and any unknown word all give the
// plain arrow.
KRVectorType KRFPositionResultBlock::GetVectorTypeFromString(const KRString& sText)
{
    KRString sUpper(sText);
    sUpper.ToUpper();
    if (sUpper == L"SYMMETRIC_ARROW")
        return KR_VECTORTYPE_SYMMETRIC_ARROW;
    if (sUpper == L"SYMMETRIC_REVERSE_ARROW")
        return KR_VECTORTYPE_SYMMETRIC_REVERSE_ARROW;
    return KR_VECTORTYPE_ARROW;
}

// ---------------------------------------------------------------------------
// Writing

bool KRFPositionResultBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (GetSize() <= 0)
        return Error(KRString(L"No results in block"), ZVL_CODE_LOCATION);
    if (m_iDimension != 1 && m_iDimension != 3)
        return Error(KRString(L"Result has illegal dimension."), ZVL_CODE_LOCATION);
    // Refuses the constructor's -1, that is, a block never tied to an element block.
    if (m_iMapToBlockID < 0)
        return Error(KRString(L"No map to block ID (element) specified."), ZVL_CODE_LOCATION);
    // References are compared only if the mapping type uses them; ids held under another mapping
    // type are ignored and not written.
    if (WithReferences() && m_aiIDs.GetNumItems() != GetSize())
        return Error(KRString(L"Num IDs differs from num. results"), ZVL_CODE_LOCATION);
    // Items held must match the count, or the writers would read past them.
    const int iNumValues = m_iDimension == 1 ? m_afValues.GetNumItems() : m_aVectors.GetNumItems();
    if (m_aPositions.GetNumItems() != GetSize() || iNumValues != GetSize() ||
        (m_iDimension == 3 && m_aiVectorTypes.GetNumItems() != GetSize()))
        return Error(KRString(L"Block not read"), ZVL_CODE_LOCATION);
    if (!WriteHeader())
        return Error(KRString(L"Error writing the header"), ZVL_CODE_LOCATION);
    const bool bWritten = m_pParser->IsAsciiFile() ? WriteASCII() : WriteBinary();
    return bWritten && WriteEOB();
}

bool KRFPositionResultBlock::WriteASCII()
{
    bool bWritten = true;
    KRFParser& parser = *m_pParser;
    // From here on each step is tied to bWritten, so after the first failure no further option
    // line is attempted.
    bWritten = bWritten && parser.WriteLineForm(L"%%DIMENSION %d", m_iDimension);
    bWritten = bWritten && parser.WriteLineForm(L"%%MAPTO_ELEMENTS #%d", m_iMapToBlockID);
    // SetMappingType and the binary header accept any number, so the range is checked before
    // indexing the table. A code outside it writes no mapping option.
    if (m_iMappingType >= 0 && m_iMappingType < 3)
        bWritten = bWritten && parser.WriteLine(KRString(s_apszMappingOptions[m_iMappingType]));
    bWritten = bWritten && parser.WriteLine(KRString(m_bGlobalPositions ? L"%GLOBAL_POSITIONS" : L"%LOCAL_POSITIONS"));
    bWritten = bWritten && parser.WriteLine(KRString(m_bGlobalResults ? L"%GLOBAL_RESULTS" : L"%LOCAL_RESULTS"));
    if (m_iDimension == 3)
    {
        bWritten = bWritten && parser.WriteLineForm(L"%%VECTORCOLOR %d %d %d", m_vectorColor.r, m_vectorColor.g, m_vectorColor.b);
        // The factor is left out at 1, the constructor's default. "%g" keeps six significant
        // digits, so 0.1234567 is written as 0.123457.
        if (!(m_fScalingFactor == 1.0f))
            bWritten = bWritten && parser.WriteLineForm(L"%%SCALINGFACTOR %g", static_cast<double>(m_fScalingFactor));
    }
    const bool bReferences = WithReferences();
    // Set up only after the option lines have gone out through the parser, because the items must
    // follow the dimension and mapping that describe them.
    KRFNumberLines lines(parser);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (bReferences)
            lines.Int(m_aiIDs[i]);
        const KRVector& position = m_aPositions[i];
        lines.Float(position.x).Float(position.y).Float(position.z);
        if (m_iDimension == 1)
        {
            lines.Float(m_afValues[i]);
        }
        else
        {
            const KRVector& vector = m_aVectors[i];
            lines.Float(vector.x).Float(vector.y).Float(vector.z);
            // Mended fault: the type's name was written, which no reader
            // takes; the int code reads back.
            if (m_aiVectorTypes[i] != KR_VECTORTYPE_ARROW)
                lines.Int(m_aiVectorTypes[i]);
        }
        if (!lines.EndLine())
            return false;
    }
    // If an option line failed, the && skips this final flush and the method reports the failure.
    return bWritten && lines.Flush();
}

bool KRFPositionResultBlock::WriteBinary()
{
    KRFParser& parser = *m_pParser;
    const bool bReferences = WithReferences();
    // Multiplied as long long and then limited to int, the type the parser takes. At 32 bytes an
    // item, 67,108,863 items give 2,147,483,616 bytes and fit; one more reaches 2,147,483,648 and
    // is refused.
    const long long iDataSize = static_cast<long long>(GetSize()) * ItemBytes(m_iDimension, bReferences);
    if (iDataSize > INT_MAX)
        return Error(KRString(L"Too many results for one block"), ZVL_CODE_LOCATION);
    KRFPositionResultsHeader header;
    header.iDimension = m_iDimension;
    header.iMapToBlockType = m_iMapToBlockType;
    header.iMapToBlockID = m_iMapToBlockID;
    // An unknown code is written as no reference, in keeping with the items below, which then
    // carry none.
    header.iMappingType = bReferences ? m_iMappingType : KRF_ITEMREFERENCE_NONE;
    header.iGlobalPositions = m_bGlobalPositions ? 1 : 0;
    header.iGlobalResults = m_bGlobalResults ? 1 : 0;
    header.iNumResults = GetSize();
    header.iRed = m_vectorColor.r;
    header.iGreen = m_vectorColor.g;
    header.iBlue = m_vectorColor.b;
    header.fScale = m_fScalingFactor;
    // The announced size has to equal what the loop writes, so ItemBytes and the loop must be
    // changed together.
    parser.StartWriteDataBlock(static_cast<int>(iDataSize), static_cast<int>(sizeof(KRFPositionResultsHeader)));
    bool bWritten = true;
    for (int i = 0; i < GetSize() && bWritten; ++i)
    {
        // With references and dimension 3 this is 4 + 12 + 12 + 4 = 32 bytes, as in ItemBytes. The
        // first failed write ends the loop.
        bWritten = (!bReferences || parser.Write(m_aiIDs[i])) && parser.Write(m_aPositions[i]) &&
                   (m_iDimension == 1 ? parser.Write(m_afValues[i])
                                      : parser.Write(m_aVectors[i]) && parser.Write(m_aiVectorTypes[i]));
    }
    // Called after a failed item as well, with bWritten telling it so. The header's data size is
    // not set above; its address is handed over here.
    return WriteRecordAndDataSection(&header, static_cast<int>(sizeof header), &header.iDataSize, bWritten);
}
