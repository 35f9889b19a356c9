// The indexed face set block: first pass, on-demand read, face set creation
// and writer.
//
// Polygons are stored as one array of vertex references and one of polygon
// starts. In the file the last reference of each polygon is negative, which
// is what delimits the polygons. The first pass stores no values, only the
// two counts, so that the second pass sizes the arrays exactly once.
//
// A binary data section without polygon ids is the reference array itself,
// so it is copied in one run and then walked once to find the polygon ends
// and make their references positive; with ids the section is copied whole
// and split in the same walk. Counts come from the file: they are checked
// against the data section before they size anything, and polygons that end
// before or after the counted references are refused before any write past
// the arrays. ASCII lines are scanned in place, one polygon per line.

#include "KRF/KROKRFIndexedFaceSetBlock.h"

#include "Foundation/KROColor.h"
#include "Foundation/KROIFS.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFNumberLineWriter.h"
#include "KRF/KROKRFParser.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROUtils.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const int KRF_MAX_POLYGON_VERTICES = 255;

const wchar_t* const MSG_WRONG_NUM_POLYGONS = L"Internal error. Wrong number of polygons.";
const wchar_t* const MSG_WRONG_NUM_CONNECTS = L"Internal error. Wrong number of connectivities.";

// Sizes an array to exactly iNumItems items (an empty array for 0) whose
// values the caller writes, all of them, before they are used: the buffer is
// handed over unfilled, as a face set may hold millions of references.
template <class Array, class Value>
void SizeTo(Array& array, int iNumItems)
{
    array.Free();
    if (iNumItems > 0)
        array.SetDataPtr(new Value[static_cast<size_t>(iNumItems)], iNumItems);
}

void SizeTo(KRIntArray& array, int iNumItems)
{
    SizeTo<KRIntArray, int>(array, iNumItems);
}

void SizeTo(KRUbyteArray& array, int iNumItems)
{
    SizeTo<KRUbyteArray, unsigned char>(array, iNumItems);
}

// Room for iNumItems items, none held.
void ReserveEmpty(KRIntArray& array, int iNumItems)
{
    if (iNumItems > 0)
        array.Alloc(iNumItems);
    else
        array.Free();
}

#if defined(__SSE2__)
// For each mask of polygon ends among eight values: how many ends it holds
// and, in order, the position after each end (where the next polygon
// starts), relative to the first of the eight.
struct EndPositions
{
    int aiNext[8];
    int iNumEnds;
};

struct EndPositionTable
{
    EndPositions aRows[256];
};

constexpr EndPositionTable MakeEndPositionTable()
{
    EndPositionTable table{};
    for (int iMask = 0; iMask < 256; ++iMask)
    {
        EndPositions& row = table.aRows[iMask];
        for (int iBit = 0; iBit < 8; ++iBit)
        {
            if (iMask & (1 << iBit))
                row.aiNext[row.iNumEnds++] = iBit + 1;
        }
    }
    return table;
}

constexpr EndPositionTable kEndPositions = MakeEndPositionTable();
#endif

// The walk over a binary section without polygon ids, read into the
// reference array: every value that is 0 or less ends a polygon and becomes
// positive, 1-based indices become 0-based, and one below 1 is noted. The
// polygons must end exactly with the counted references. Their starts are
// stored as their ends are found, and their vertex counts (for the face
// set) follow from the starts in a short pass over each piece, so no later
// walk over the polygons is needed.
//
// This walk is most of the cost of reading a binary face set. It runs over
// the section piece by piece as the pieces are read, while they are still in
// the cache. Where the processor has SSE2 it converts eight values at once;
// their signs give a mask of the polygon ends among them, and a table row
// per mask gives the starts of the polygons after those ends, stored four at
// a time without a branch per polygon (lanes past the ends write starts that
// later ends overwrite, so this runs only while the starts array has room
// for a whole row; the last polygons take the plain loop). The arithmetic
// wraps (as the vector instructions do), so the most negative value converts
// without overflow and then counts as an illegal index. The walk's state is
// held in locals while a piece is walked: the stores through the array
// pointers could alias the members, which would be reloaded after each.
class PolygonEndScan
{
public:
    PolygonEndScan(int* piConnects, int iNumConnects, int* piStarts, unsigned char* pubCounts, int iNumPolygons,
                   bool bIndices)
        : m_piConnects(piConnects),
          m_iNumConnects(iNumConnects),
          m_piStarts(piStarts),
          m_pubCounts(pubCounts),
          m_iNumPolygons(iNumPolygons),
          m_iOffset(bIndices ? 1 : 0)
    {
        if (iNumPolygons > 0)
            piStarts[0] = 0;
        m_bMore = iNumPolygons > 0;
    }

    // Converts the values from iBegin up to iEnd; false once the walk has
    // ended (the last polygon has ended, or no polygon is counted).
    bool Scan(int iBegin, int iEnd)
    {
        int* const piConnects = m_piConnects;
        int* const piStarts = m_piStarts;
        const int iNumPolygons = m_iNumPolygons;
        const int iOffset = m_iOffset;
        int iPolygon = m_iPolygon;
        bool bMore = m_bMore;
        unsigned int uiIllegal = 0;
        int i = iBegin;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i one = _mm_set1_epi32(1);
        const __m128i offset = _mm_set1_epi32(iOffset);
        __m128i illegal = zero;
        // Converts four values and gives the mask of those that end a
        // polygon. A magnitude below 1 is 0 or the most negative value.
        auto convert = [&](int iFirst) {
            __m128i* pGroup = reinterpret_cast<__m128i*>(piConnects + iFirst);
            const __m128i values = _mm_loadu_si128(pGroup);
            const __m128i sign = _mm_srai_epi32(values, 31);
            const __m128i magnitude = _mm_sub_epi32(_mm_xor_si128(values, sign), sign);
            _mm_storeu_si128(pGroup, _mm_sub_epi32(magnitude, offset));
            illegal = _mm_or_si128(illegal, _mm_cmpgt_epi32(one, magnitude));
            return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(values, zero))) ^ 0xF;
        };
        // While a whole row of starts fits after the current polygon.
        for (; i + 8 <= iEnd && iPolygon + 9 <= iNumPolygons; i += 8)
        {
            const EndPositions& row = kEndPositions.aRows[convert(i) | (convert(i + 4) << 4)];
            const __m128i first = _mm_set1_epi32(i);
            int* piNext = piStarts + iPolygon + 1;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(piNext),
                             _mm_add_epi32(first, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row.aiNext))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(piNext + 4),
                             _mm_add_epi32(first, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row.aiNext + 4))));
            iPolygon += row.iNumEnds;
        }
        uiIllegal |= static_cast<unsigned int>(_mm_movemask_epi8(illegal));
#endif
        int iStart = m_iStart;
        const unsigned int uiOffset = static_cast<unsigned int>(iOffset);
        for (; bMore && i < iEnd; ++i)
        {
            const int iValue = piConnects[i];
            if (iValue > 0)
            {
                piConnects[i] = iValue - iOffset;
                continue;
            }
            uiIllegal |= static_cast<unsigned int>(iValue == 0) | static_cast<unsigned int>(iValue == INT_MIN);
            piConnects[i] = static_cast<int>(0u - static_cast<unsigned int>(iValue) - uiOffset);
            // The polygon ends here; the last one ends the walk.
            iStart = i + 1;
            if (++iPolygon < iNumPolygons)
                piStarts[iPolygon] = iStart;
            else
                bMore = false;
        }
        m_iPolygon = iPolygon;
        m_iStart = iStart;
        m_bMore = bMore;
        m_uiIllegal |= uiIllegal;
        CountVertices();
        return bMore;
    }

    // Whether the polygons ended exactly with the counted references.
    bool EndedWithTheReferences() const
    {
        return m_iPolygon == m_iNumPolygons && m_iStart == m_iNumConnects;
    }
    bool FoundIllegalIndex() const { return m_uiIllegal != 0 && m_iOffset > 0; }
    // Whether every polygon has at most the vertices a face set takes.
    bool CountsFitFaceSets() const { return m_uiTooLong == 0; }

private:
    // The vertex counts of the polygons ended since the last call: each up
    // to the next start, the last polygon up to the reference after its end.
    void CountVertices()
    {
        const int* piStarts = m_piStarts;
        unsigned char* pubCounts = m_pubCounts;
        const int iKnownNext = m_iPolygon < m_iNumPolygons - 1 ? m_iPolygon : m_iNumPolygons - 1;
        unsigned int uiTooLong = 0;
        int k = m_iCounted;
#if defined(__SSE2__)
        // Sixteen counts a round, saturated to bytes: the starts ascend, so
        // every difference is 1 or more, and a larger one than 255 is noted.
        const __m128i maxCount = _mm_set1_epi32(KRF_MAX_POLYGON_VERTICES);
        __m128i tooLong = _mm_setzero_si128();
        auto counts = [&](int iFirst) {
            const __m128i* pStarts = reinterpret_cast<const __m128i*>(piStarts + iFirst);
            const __m128i* pNext = reinterpret_cast<const __m128i*>(piStarts + iFirst + 1);
            const __m128i sizes = _mm_sub_epi32(_mm_loadu_si128(pNext), _mm_loadu_si128(pStarts));
            tooLong = _mm_or_si128(tooLong, _mm_cmpgt_epi32(sizes, maxCount));
            return sizes;
        };
        for (; k + 16 <= iKnownNext; k += 16)
        {
            const __m128i low = _mm_packs_epi32(counts(k), counts(k + 4));
            const __m128i high = _mm_packs_epi32(counts(k + 8), counts(k + 12));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pubCounts + k), _mm_packus_epi16(low, high));
        }
        uiTooLong |= static_cast<unsigned int>(_mm_movemask_epi8(tooLong));
#endif
        for (; k < iKnownNext; ++k)
        {
            const unsigned int uiSize = static_cast<unsigned int>(piStarts[k + 1] - piStarts[k]);
            uiTooLong |= static_cast<unsigned int>(uiSize > KRF_MAX_POLYGON_VERTICES);
            pubCounts[k] = static_cast<unsigned char>(uiSize);
        }
        if (k == m_iNumPolygons - 1 && m_iPolygon == m_iNumPolygons)
        {
            const unsigned int uiSize = static_cast<unsigned int>(m_iStart - piStarts[k]);
            uiTooLong |= static_cast<unsigned int>(uiSize > KRF_MAX_POLYGON_VERTICES);
            pubCounts[k++] = static_cast<unsigned char>(uiSize);
        }
        m_iCounted = k;
        m_uiTooLong |= uiTooLong;
    }

    int* m_piConnects;
    int m_iNumConnects;
    int* m_piStarts;
    unsigned char* m_pubCounts;
    int m_iNumPolygons;
    int m_iOffset;
    int m_iPolygon = 0;
    // After the walk has ended: the reference after the last polygon's end.
    int m_iStart = 0;
    // Polygons before this one have their vertex counts.
    int m_iCounted = 0;
    bool m_bMore = false;
    unsigned int m_uiTooLong = 0;
    unsigned int m_uiIllegal = 0;
};

} // namespace

KRFIndexedFaceSetBlock::KRFIndexedFaceSetBlock(KRFParser* pParser, int iBlockID)
    : KRFBlock(pParser, iBlockID),
      m_iPartID(-1),
      m_iNodeBlockID(0),
      m_bVertexCountsFit(false),
      m_bWithID(false),
      m_iNumPolygons(0),
      m_iNumConnects(0),
      m_tsPolygonNodeIDMapping(zvl::TS_FALSE)
{
    m_blockType = KRF_INDEXEDFACESET;
}

KRFIndexedFaceSetBlock::~KRFIndexedFaceSetBlock() = default;

KRString KRFIndexedFaceSetBlock::GetBlockInfo()
{
    return KRFBlock::GetBlockInfo() + KRString::MakeFormWide(L"\nName: %ls\nPart ID: %d", ~m_sName, m_iPartID);
}

bool KRFIndexedFaceSetBlock::VerifyBlock()
{
    return true;
}

KRString KRFIndexedFaceSetBlock::GetName() const
{
    return m_sName.IsEmpty() ? m_sDescription : m_sName;
}

void KRFIndexedFaceSetBlock::SetColor(const KRRGBColor& color)
{
    if (!m_pColor)
        m_pColor.reset(new KRRGBColor(color));
    else
        *m_pColor = color;
}

// ---------------------------------------------------------------------------
// First pass

bool KRFIndexedFaceSetBlock::ParseBlock()
{
    m_tsPolygonNodeIDMapping = zvl::TS_UNDEFINED;
    if (!SetBlockStart())
        return false;
    m_iNumPolygons = 0;
    m_iNumConnects = 0;
    const bool bParsed = m_pParser->IsAsciiFile() ? ParseASCII() : ParseBinary();
    if (!bParsed)
        return false;
    if (m_iNodeBlockID < 0)
        return Error(KRString(L"No valid node block is referenced in the header of *INDEXEDFACESET."),
                     ZVL_CODE_LOCATION);
    m_bParsed = true;
    return true;
}

bool KRFIndexedFaceSetBlock::ParseOption(KRString& sLine)
{
    KRString sWords(sLine);
    const KRString sWord = sWords.GetFirstWord();
    if (sWord == L"%NODES")
    {
        if (sLine.Find(L'#') < 0)
            return Error(KRString(L"No node block ID specified in %NODES. Missing #ID."), ZVL_CODE_LOCATION);
        m_iNodeBlockID = GetID(sLine);
    }
    else if (sWord == L"%NAME")
    {
        m_sName = GetString(sLine);
    }
    else if (sWord == L"%DESCRIPTION")
    {
        m_sDescription = GetString(sLine);
    }
    else if (sWord == L"%COLORS")
    {
        const float fRed = sWords.GetNextWord().AsFloat(0.0f);
        const float fGreen = sWords.GetNextWord().AsFloat(0.0f);
        const float fBlue = sWords.GetNextWord().AsFloat(0.0f);
        m_pColor.reset(new KRRGBColor(fRed, fGreen, fBlue));
    }
    else if (sWord == L"%PART_ID")
    {
        m_iPartID = sLine.Mid(sWord.Length()).AsInt(0);
    }
    else if (sWord == L"%WITH_ID")
    {
        m_bWithID = true;
    }
    else if (sWord == L"%NO_ID")
    {
        m_bWithID = false;
    }
    else if (sWord == L"%MAP_NODE_IDS")
    {
        m_tsPolygonNodeIDMapping = zvl::TS_TRUE;
    }
    else if (sWord == L"%MAP_NODE_INDICES")
    {
        m_tsPolygonNodeIDMapping = zvl::TS_FALSE;
    }
    else
    {
        return Error(KRString(L"Illegal token found"), ZVL_CODE_LOCATION);
    }
    return true;
}

bool KRFIndexedFaceSetBlock::ParseASCII()
{
    KRFParser& parser = *m_pParser;
    if (!parser.ReadNextLine())
        return false;
    const KRString& sLine = parser.GetCurrentLine();
    while (!sLine.IsEmpty() && sLine[0] == L'%')
    {
        KRString sOption(sLine);
        if (!ParseOption(sOption) || !parser.ReadNextLine())
            return false;
    }
    if (!sLine.IsEmpty() && sLine[0] == L'*')
    {
        parser.SetPendingLine();
        return Error(KRString(L"No data in indexed face set block."), ZVL_CODE_LOCATION);
    }

    // Counted in 64 bits, so an enormous file is refused instead of wrapping.
    long long iNumPolygons = 0;
    long long iNumConnects = 0;
    while (!sLine.IsEmpty() && sLine[0] != L'*')
    {
        if (sLine[0] == L'%')
            return Error(KRString(L"A directive (%XX) was found in the data section."), ZVL_CODE_LOCATION);
        iNumConnects += sLine.GetNumWords() - (m_bWithID ? 1 : 0);
        ++iNumPolygons;
        if (iNumPolygons > INT_MAX || iNumConnects > INT_MAX)
            return Error(KRString(L"Too many polygons in block"), ZVL_CODE_LOCATION);
        if (!parser.ReadNextLine())
            return false;
    }
    if (!sLine.IsEmpty())
        parser.SetPendingLine();
    m_iNumPolygons = static_cast<int>(iNumPolygons);
    m_iNumConnects = static_cast<int>(iNumConnects);
    return true;
}

bool KRFIndexedFaceSetBlock::ParseBinary()
{
    KRFIndexedFaceSetHeader header;
    if (!ReadRecord(&header))
        return false;
    m_iNodeBlockID = header.iNodeBlockID;
    m_sDescription = KRFGetRecordText(header.szName);
    m_iPartID = header.iPartID;
    m_tsPolygonNodeIDMapping = zvlTriStateFromFileTriValue(header.iNodeRefMapping);
    if (header.afColor[0] >= 0.0f)
        m_pColor.reset(new KRRGBColor(header.afColor[0], header.afColor[1], header.afColor[2]));
    m_bWithID = header.iWithID == 1;
    m_iNumPolygons = header.iNumPolygons;
    m_iNumConnects = header.iNumNodeRefs;
    // Mended fault: the stored counts used to size the arrays unchecked. Every
    // polygon has at least one vertex, and a stored section must hold every
    // value; a compressed one is checked once it is unpacked.
    if (m_iNumPolygons < 0 || m_iNumConnects < m_iNumPolygons)
        return Error(KRString(L"Illegal number of polygons found."), ZVL_CODE_LOCATION);
    const long long iNumValues = static_cast<long long>(m_iNumConnects) + (m_bWithID ? m_iNumPolygons : 0);
    if (!m_pParser->IsCompressedFile() && 4 * iNumValues > header.iDataSize)
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    return SkipDataSection(header.iDataSize);
}

// ---------------------------------------------------------------------------
// Second pass

void KRFIndexedFaceSetBlock::SizeArrays()
{
    SizeTo(m_aiConnects, m_iNumConnects);
    SizeTo(m_aiPolygonStart, m_iNumPolygons);
    SizeTo(m_aiIDs, m_bWithID ? m_iNumPolygons : 0);
    SizeTo(m_aubNumVertices, m_iNumPolygons);
    m_bVertexCountsFit = false;
}

bool KRFIndexedFaceSetBlock::ReadBlock()
{
    const int iStart = KRFStartRead(*this);
    if (iStart <= 0)
        return iStart == 0;
    // The mapping is known before the values are read, so binary indices
    // are made 0-based in the walk over the section; a missing node block is
    // reported before illegal indices, as the values were read first.
    const KRFBlock* pNodeBlock = m_pParser->GetBlock(KRF_NODES, m_iNodeBlockID);
    const bool bIndices = RefersToIndices(pNodeBlock);
    bool bIllegalIndex = false;
    bool bRead = m_pParser->IsAsciiFile() ? ReadASCII() : ReadBinary(bIndices, &bIllegalIndex);
    if (bRead && !pNodeBlock)
    {
        bRead = Error(KRString::MakeFormWide(L"IFS block #%d refers to node block #%d. The node block is not found.",
                                             m_iBlockID, m_iNodeBlockID),
                      ZVL_CODE_LOCATION);
    }
    if (bRead && bIndices && m_pParser->IsAsciiFile() && m_aiConnects.GetNumItems() > 0)
        bIllegalIndex = !KRArrayOneToZeroBased(m_aiConnects.GetDataPtr(), m_aiConnects.GetNumItems());
    if (bRead && bIllegalIndex)
    {
        if (m_logger && m_logger->isErrorEnabled())
            m_logger->error(zvl::String("Inconsistent data. Illegal one based indices"), ZVL_CODE_LOCATION);
        bRead = false;
    }
    // Partly filled arrays hold values never written: dropped.
    return FinishRead(bRead);
}

bool KRFIndexedFaceSetBlock::RefersToIndices(const KRFBlock* pNodeBlock) const
{
    if (m_tsPolygonNodeIDMapping == zvl::TS_FALSE)
        return true;
    if (m_tsPolygonNodeIDMapping == zvl::TS_TRUE)
        return false;
    const KRFNodeBlock* pNodes = dynamic_cast<const KRFNodeBlock*>(pNodeBlock);
    return !pNodes || !pNodes->WithID();
}

bool KRFIndexedFaceSetBlock::ReadASCII()
{
    SizeArrays();
    KRFParser& parser = *m_pParser;
    int* piConnects = m_aiConnects.GetDataPtr();
    int* piStarts = m_aiPolygonStart.GetDataPtr();
    int* piIDs = m_aiIDs.GetDataPtr();
    unsigned char* pubCounts = m_aubNumVertices.GetDataPtr();
    bool bCountsFit = true;
    const int iFirstRef = m_bWithID ? 1 : 0;
    // The numbers of one line; grown for a longer line.
    std::vector<int> aiWords(64);
    int iNumPolygons = 0;
    int iNumConnects = 0;
    const KRString& sLine = parser.GetCurrentLine();
    for (;;)
    {
        if (!parser.ReadNextLine())
            return false;
        // The first character tells the line's kind; the end of the file
        // gives an empty line.
        const wchar_t cFirst = (~sLine)[0];
        if (cFirst == 0 || cFirst == L'*')
            break;
        if (cFirst == L'%')
            continue;
        int iNumWords = ScanLineInts(sLine, aiWords.data(), static_cast<int>(aiWords.size()));
        if (iNumWords > static_cast<int>(aiWords.size()))
        {
            aiWords.resize(static_cast<size_t>(iNumWords));
            iNumWords = ScanLineInts(sLine, aiWords.data(), iNumWords);
        }
        const int iNumRefs = iNumWords - iFirstRef;
        // Mended fault: a line holding only an id used to negate the last
        // reference of the previous polygon.
        if (iNumRefs < 1)
            return Error(KRString(L"A polygon line without vertex references was found."), ZVL_CODE_LOCATION);
        if (iNumPolygons >= m_iNumPolygons)
            return Error(KRString(MSG_WRONG_NUM_POLYGONS), ZVL_CODE_LOCATION);
        if (iNumRefs > m_iNumConnects - iNumConnects)
            return Error(KRString(MSG_WRONG_NUM_CONNECTS), ZVL_CODE_LOCATION);
        if (m_bWithID)
            piIDs[iNumPolygons] = aiWords[0];
        int* piRefs = piConnects + iNumConnects;
        std::memcpy(piRefs, aiWords.data() + iFirstRef, sizeof(int) * static_cast<size_t>(iNumRefs));
        int& iLast = piRefs[iNumRefs - 1];
        iLast = iLast == INT_MIN ? INT_MIN : -iLast;
        pubCounts[iNumPolygons] = static_cast<unsigned char>(iNumRefs);
        bCountsFit = bCountsFit && iNumRefs <= KRF_MAX_POLYGON_VERTICES;
        piStarts[iNumPolygons++] = iNumConnects;
        iNumConnects += iNumRefs;
    }
    if (!sLine.IsEmpty())
        parser.SetPendingLine();
    if (iNumPolygons != m_iNumPolygons)
        return Error(KRString(MSG_WRONG_NUM_POLYGONS), ZVL_CODE_LOCATION);
    if (iNumConnects != m_iNumConnects)
        return Error(KRString(MSG_WRONG_NUM_CONNECTS), ZVL_CODE_LOCATION);
    m_bVertexCountsFit = bCountsFit;
    return true;
}

bool KRFIndexedFaceSetBlock::ReadBinary(bool bIndices, bool* pbIllegalIndex)
{
    if (!SkipHeader())
        return false;
    KRFParser& parser = *m_pParser;
    const long long iNumValues = static_cast<long long>(m_iNumConnects) + (m_bWithID ? m_iNumPolygons : 0);
    // A stored section is read straight from the file (the first pass checked
    // that it holds the values); a compressed one is unpacked first and
    // checked then.
    const bool bSection = parser.IsCompressedFile();
    if (bSection && !StartReadDataSection())
        return false;
    if (bSection && !CompressedArraysHold(4 * iNumValues))
    {
        parser.FinishReadDataBlock();
        return false;
    }
    const bool bHolds = bSection ? parser.InDataBlock() && parser.InputHolds(4 * iNumValues) : 4 * iNumValues <= m_iDataSize;
    if (!bHolds || iNumValues > INT_MAX)
    {
        parser.FinishReadDataBlock();
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    }
    SizeArrays();
    bool bRead = true;
    if (!m_bWithID)
    {
        // The section is the reference array: read piece by piece, each
        // piece walked while it is in the cache.
        const int iPieceSize = 1 << 16;
        int* piConnects = m_aiConnects.GetDataPtr();
        PolygonEndScan scan(piConnects, m_iNumConnects, m_aiPolygonStart.GetDataPtr(), m_aubNumVertices.GetDataPtr(),
                            m_iNumPolygons, bIndices);
        bool bMore = true;
        for (int iBegin = 0; bRead && bMore && iBegin < m_iNumConnects; iBegin += iPieceSize)
        {
            const int iEnd = m_iNumConnects - iBegin > iPieceSize ? iBegin + iPieceSize : m_iNumConnects;
            bRead = parser.ReadInts(piConnects + iBegin, iEnd - iBegin);
            bMore = bRead && scan.Scan(iBegin, iEnd);
        }
        // Mended fault: polygons that ended before the counted references
        // left references unset, and a last polygon that ran on past them was
        // read and written past the arrays.
        if (bRead && !scan.EndedWithTheReferences())
            bRead = Error(KRString(MSG_WRONG_NUM_CONNECTS), ZVL_CODE_LOCATION);
        *pbIllegalIndex = scan.FoundIllegalIndex();
        m_bVertexCountsFit = bRead && scan.CountsFitFaceSets();
    }
    else
    {
        std::unique_ptr<int[]> piValues(new int[static_cast<size_t>(iNumValues)]);
        bRead = parser.ReadInts(piValues.get(), static_cast<int>(iNumValues)) &&
                SplitBinaryPolygons(piValues.get(), static_cast<int>(iNumValues), bIndices, pbIllegalIndex);
    }
    parser.FinishReadDataBlock();
    return bRead;
}

// Walks the values of the data section: per polygon its id (with ids), then
// references that are positive up to the last, which is 0 or less and is
// stored negated; 1-based indices become 0-based on the way, and one below 1
// is noted. The polygons must end exactly with the counted references.
bool KRFIndexedFaceSetBlock::SplitBinaryPolygons(const int* piValues, int iNumValues, bool bIndices,
                                                 bool* pbIllegalIndex)
{
    int* piConnects = m_aiConnects.GetDataPtr();
    int* piStarts = m_aiPolygonStart.GetDataPtr();
    int* piIDs = m_aiIDs.GetDataPtr();
    unsigned char* pubCounts = m_aubNumVertices.GetDataPtr();
    const int iNumPolygons = m_iNumPolygons;
    const int iNumConnects = m_iNumConnects;
    const int iOffset = bIndices ? 1 : 0;
    int iPolygon = 0;
    int iConnect = 0;
    int i = 0;
    bool bIllegal = false;
    bool bCountsFit = true;
    while (iPolygon < iNumPolygons)
    {
        if (m_bWithID)
        {
            if (i >= iNumValues)
                return Error(KRString(MSG_WRONG_NUM_CONNECTS), ZVL_CODE_LOCATION);
            piIDs[iPolygon] = piValues[i++];
        }
        piStarts[iPolygon] = iConnect;
        // Up to the end of the polygon or of the counted references; the
        // values before the last are positive, so they stay 0 or more.
        const int iStop = i + (iNumConnects - iConnect);
        while (i < iStop && piValues[i] > 0)
            piConnects[iConnect++] = piValues[i++] - iOffset;
        // Mended fault: a polygon that runs on past the counted references
        // used to be written past the arrays.
        if (i >= iStop)
            return Error(KRString(MSG_WRONG_NUM_CONNECTS), ZVL_CODE_LOCATION);
        const int iLast = piValues[i++];
        const int iRef = iLast == INT_MIN ? INT_MIN : -iLast - iOffset;
        bIllegal = bIllegal || iRef < 0;
        piConnects[iConnect++] = iRef;
        const int iSize = iConnect - piStarts[iPolygon];
        pubCounts[iPolygon] = static_cast<unsigned char>(iSize);
        bCountsFit = bCountsFit && iSize <= KRF_MAX_POLYGON_VERTICES;
        ++iPolygon;
    }
    // Polygons that end before the counted references leave references
    // unset: refused as well.
    if (iConnect != iNumConnects)
        return Error(KRString(MSG_WRONG_NUM_CONNECTS), ZVL_CODE_LOCATION);
    *pbIllegalIndex = bIllegal && bIndices;
    m_bVertexCountsFit = bCountsFit;
    return true;
}

void KRFIndexedFaceSetBlock::FreeBlock()
{
    m_aiConnects.Free();
    m_aiPolygonStart.Free();
    m_aiIDs.Free();
    DropVertexCounts();
    m_bRead = false;
}

int KRFIndexedFaceSetBlock::GetSize()
{
    ZVL_ASSERT(!m_bParsed || m_bRead);
    return m_aiPolygonStart.GetNumItems();
}

// ---------------------------------------------------------------------------
// Face sets

int KRFIndexedFaceSetBlock::GetPolygonSize(int iPolygon) const
{
    const int iNumPolygons = m_aiPolygonStart.GetNumItems();
    const long long iStart = m_aiPolygonStart[iPolygon];
    const long long iEnd = iPolygon + 1 < iNumPolygons ? m_aiPolygonStart[iPolygon + 1] : m_aiConnects.GetNumItems();
    if (iStart < 0 || iEnd > m_aiConnects.GetNumItems() || iEnd < iStart)
        return -1;
    return static_cast<int>(iEnd - iStart);
}

// Counts the vertices of every polygon by its start and the next one (the
// reference count after the last), for polygons the read did not count (the
// arrays were replaced since): one branch-free walk over the starts. Whether
// every polygon has 0 to 255 vertices, the first start not below 0.
bool KRFIndexedFaceSetBlock::CountVertices()
{
    const int iNumPolygons = m_aiPolygonStart.GetNumItems();
    SizeTo(m_aubNumVertices, iNumPolygons);
    m_bVertexCountsFit = true;
    if (iNumPolygons == 0)
        return true;
    const int* piStarts = m_aiPolygonStart.GetDataPtr();
    unsigned char* pubCounts = m_aubNumVertices.GetDataPtr();
    uint64_t uiTooLong = 0;
    for (int i = 0; i + 1 < iNumPolygons; ++i)
    {
        const uint64_t uiSize = static_cast<uint64_t>(static_cast<int64_t>(piStarts[i + 1]) - piStarts[i]);
        uiTooLong |= uiSize > KRF_MAX_POLYGON_VERTICES;
        pubCounts[i] = static_cast<unsigned char>(uiSize);
    }
    const int64_t iLastSize = static_cast<int64_t>(m_aiConnects.GetNumItems()) - piStarts[iNumPolygons - 1];
    pubCounts[iNumPolygons - 1] = static_cast<unsigned char>(iLastSize);
    m_bVertexCountsFit =
        uiTooLong == 0 && piStarts[0] >= 0 && iLastSize >= 0 && iLastSize <= KRF_MAX_POLYGON_VERTICES;
    return m_bVertexCountsFit;
}

void KRFIndexedFaceSetBlock::DropVertexCounts()
{
    m_aubNumVertices.Free();
    m_bVertexCountsFit = false;
}

bool KRFIndexedFaceSetBlock::ReportPolygonsUnfit()
{
    const int iNumPolygons = m_aiPolygonStart.GetNumItems();
    for (int i = 0; i < iNumPolygons; ++i)
    {
        const int iSize = GetPolygonSize(i);
        // Mended fault: a longer polygon used to wrap the face set's byte
        // vertex count.
        if (iSize > KRF_MAX_POLYGON_VERTICES)
        {
            return Error(KRString::MakeFormWide(L"Polygon %d has %d vertices. A face set takes at most 255 vertices "
                                                L"per polygon.",
                                                i, iSize),
                         ZVL_CODE_LOCATION);
        }
    }
    return Error(KRString(L"Polygon starts disagree with the vertex references."), ZVL_CODE_LOCATION);
}

KRIFS* KRFIndexedFaceSetBlock::GetIFS()
{
    if (!ReadBlock())
        return nullptr;
    if (!m_bVertexCountsFit && !CountVertices())
    {
        ReportPolygonsUnfit();
        return nullptr;
    }
    // The block keeps its arrays until FreeBlock (readers of a geometry
    // keep face set blocks read), so the face set gets copies; the vertex
    // counts come with them instead of being counted again.
    const int iNumPolygons = m_aiPolygonStart.GetNumItems();
    KRIFS* pIFS = new KRIFS;
    pIFS->SetConnects(m_aiConnects);
    pIFS->SetPolygonStart(new KRIntArray(m_aiPolygonStart));
    pIFS->SetNumPolygonVertices(new KRUbyteArray(m_aubNumVertices));
    KRIntArray* paiSourceIndices = new KRIntArray;
    if (iNumPolygons > 0)
        paiSourceIndices->AssignConsecutive(iNumPolygons, 0);
    pIFS->SetSourceIndices(paiSourceIndices);
    return pIFS;
}

// ---------------------------------------------------------------------------
// Filling in memory

void KRFIndexedFaceSetBlock::Allocate(int iNumPolygons, int iNumConnects, bool bWithIDs)
{
    ReserveEmpty(m_aiPolygonStart, iNumPolygons);
    ReserveEmpty(m_aiConnects, iNumConnects);
    ReserveEmpty(m_aiIDs, bWithIDs ? iNumPolygons : 0);
    DropVertexCounts();
}

bool KRFIndexedFaceSetBlock::AddPolygon(const int* piConnects, int iNumConnects, int iID)
{
    ZVL_ASSERT_RETURN(piConnects, false);
    const bool bIDRoom = m_aiIDs.GetNumAllocated() > 0;
    if (iNumConnects < 1 || m_aiPolygonStart.GetNumItems() >= m_aiPolygonStart.GetNumAllocated() ||
        iNumConnects > m_aiConnects.GetNumAllocated() - m_aiConnects.GetNumItems() || (iID >= 0) != bIDRoom ||
        (bIDRoom && m_aiIDs.GetNumItems() >= m_aiIDs.GetNumAllocated()))
        return false;
    m_bVertexCountsFit = false;
    m_aiPolygonStart.Add(m_aiConnects.GetNumItems());
    if (iID >= 0)
        m_aiIDs.Add(iID);
    m_aiConnects.Add(piConnects, iNumConnects);
    return true;
}

void KRFIndexedFaceSetBlock::SetPolygons(const int* piConnects, int iNumConnects, const int* piPolygonStart,
                                         int iNumPolygons)
{
    ZVL_ASSERT_RETURN((piConnects || iNumConnects <= 0) && (piPolygonStart || iNumPolygons <= 0), );
    if (iNumConnects > 0)
        m_aiConnects.CopyData(piConnects, iNumConnects, 0);
    if (iNumPolygons > 0)
        m_aiPolygonStart.CopyData(piPolygonStart, iNumPolygons, 0);
    m_aiIDs.Free();
    DropVertexCounts();
}

// ---------------------------------------------------------------------------
// Writing

bool KRFIndexedFaceSetBlock::WritesIndices()
{
    const bool bDecided = m_tsPolygonNodeIDMapping == zvl::TS_FALSE || m_tsPolygonNodeIDMapping == zvl::TS_TRUE;
    return RefersToIndices(bDecided ? nullptr : m_pParser->GetBlock(KRF_NODES, m_iNodeBlockID));
}

// The file form delimits polygons by the sign of their last reference, so
// only polygons of one or more references written as positive numbers, with
// starts that rise inside the references, can be written.
bool KRFIndexedFaceSetBlock::CheckPolygonsForWriting()
{
    const int iNumPolygons = m_aiPolygonStart.GetNumItems();
    for (int i = 0; i < iNumPolygons; ++i)
    {
        if (GetPolygonSize(i) < 1)
            return Error(KRString(L"Polygon starts disagree with the vertex references."), ZVL_CODE_LOCATION);
    }
    if (iNumPolygons > 0 && m_aiPolygonStart[0] != 0)
        return Error(KRString(L"Polygon starts disagree with the vertex references."), ZVL_CODE_LOCATION);
    if (iNumPolygons == 0 && m_aiConnects.GetNumItems() > 0)
        return Error(KRString(L"Polygon starts disagree with the vertex references."), ZVL_CODE_LOCATION);
    return true;
}

bool KRFIndexedFaceSetBlock::WriteBlock()
{
    // Mended fault: a block of a file holds its polygons only while read, and
    // written unread it came out empty.
    if (!StartWriteBlock())
        return false;
    const int iNumPolygons = m_aiPolygonStart.GetNumItems();
    if (m_aiIDs.GetNumItems() > 0 && m_aiIDs.GetNumItems() != iNumPolygons)
        return Error(KRString(L"Num IDs differs from num. polygons"), ZVL_CODE_LOCATION);
    if (!CheckPolygonsForWriting())
        return false;
    const bool bIndices = WritesIndices();
    const int* piConnects = m_aiConnects.GetDataPtr();
    const int iNumConnects = m_aiConnects.GetNumItems();
    for (int i = 0; i < iNumConnects; ++i)
    {
        const long long iWritten = static_cast<long long>(piConnects[i]) + (bIndices ? 1 : 0);
        if (iWritten < 1 || iWritten > INT_MAX)
            return Error(KRString(L"Vertex references must be positive node ids or node indices."),
                         ZVL_CODE_LOCATION);
    }
    return m_pParser->IsAsciiFile() ? WriteASCII(bIndices) : WriteBinary(bIndices);
}

bool KRFIndexedFaceSetBlock::WriteASCII(bool bIndices)
{
    bool bWritten = true;
    KRFParser& parser = *m_pParser;
    const bool bWithIDs = m_aiIDs.GetNumItems() > 0;
    bWritten = bWritten && parser.WriteLineForm(L"%%NODES #%d", m_iNodeBlockID);
    bWritten = bWritten && parser.WriteLineForm(L"%%NAME \"%ls\"", ~m_sName);
    if (!m_sDescription.IsBlank())
        bWritten = bWritten && parser.WriteLineForm(L"%%DESCRIPTION \"%ls\"", ~m_sDescription);
    bWritten = bWritten && parser.WriteLine(KRString(bWithIDs ? L"%WITH_ID" : L"%NO_ID"));
    bWritten = bWritten && parser.WriteLine(KRString(bIndices ? L"%MAP_NODE_INDICES" : L"%MAP_NODE_IDS"));
    if (m_iPartID >= 0)
        bWritten = bWritten && parser.WriteLineForm(L"%%PART_ID %d", m_iPartID);

    // Lines are formatted into one buffer, written whenever it fills.
    const int iNumPolygons = m_aiPolygonStart.GetNumItems();
    const int* piConnects = m_aiConnects.GetDataPtr();
    const int iOffset = bIndices ? 1 : 0;
    KRFNumberLineWriter lines(parser);
    for (int i = 0; i < iNumPolygons; ++i)
    {
        const int iStart = m_aiPolygonStart[i];
        const int iSize = GetPolygonSize(i);
        if (bWithIDs)
            lines.Int(m_aiIDs[i]);
        for (int k = 0; k < iSize; ++k)
        {
            const int iValue = piConnects[iStart + k] + iOffset;
            lines.Int(k + 1 < iSize ? iValue : -iValue);
        }
        lines.EndLine();
    }
    bWritten = lines.Finish() && bWritten;
    return bWritten && WriteEOB();
}

bool KRFIndexedFaceSetBlock::WriteBinary(bool bIndices)
{
    KRFParser& parser = *m_pParser;
    const bool bWithIDs = m_aiIDs.GetNumItems() > 0;
    const int iNumPolygons = m_aiPolygonStart.GetNumItems();
    const int iNumConnects = m_aiConnects.GetNumItems();
    const long long iNumValues = static_cast<long long>(iNumConnects) + (bWithIDs ? iNumPolygons : 0);
    if (4 * iNumValues > INT_MAX)
        return Error(KRString(L"Too many polygons for one block"), ZVL_CODE_LOCATION);

    KRFIndexedFaceSetHeader header;
    header.iNodeBlockID = m_iNodeBlockID;
    KRFSetRecordText(header.szName, m_sName);
    header.iWithID = bWithIDs ? 1 : 0;
    header.iNumPolygons = iNumPolygons;
    header.iNumNodeRefs = iNumConnects;
    header.iPartID = m_iPartID;
    header.iNodeRefMapping = fileTriValueFromZvlTriState(m_tsPolygonNodeIDMapping);

    // The section in file form, made in memory and written in one run.
    std::vector<int> aiValues(static_cast<size_t>(iNumValues));
    const int* piConnects = m_aiConnects.GetDataPtr();
    const int iOffset = bIndices ? 1 : 0;
    size_t v = 0;
    for (int i = 0; i < iNumPolygons; ++i)
    {
        if (bWithIDs)
            aiValues[v++] = m_aiIDs[i];
        const int iStart = m_aiPolygonStart[i];
        const int iSize = GetPolygonSize(i);
        for (int k = 0; k < iSize; ++k)
            aiValues[v++] = piConnects[iStart + k] + iOffset;
        aiValues[v - 1] = -aiValues[v - 1];
    }
    parser.StartWriteDataBlock(static_cast<int>(4 * iNumValues), static_cast<int>(sizeof(KRFIndexedFaceSetHeader)));
    const bool bWritten =
        iNumValues == 0 ||
        parser.Write(reinterpret_cast<const unsigned char*>(aiValues.data()), static_cast<int>(4 * iNumValues));
    return WriteRecordAndDataSection(&header, static_cast<int>(sizeof header), &header.iDataSize, bWritten) &&
           WriteEOB();
}
