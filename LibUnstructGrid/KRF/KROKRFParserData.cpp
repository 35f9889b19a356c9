// The binary side of KRFParser: read primitives, in-memory data sections and
// the writer.
//
// A block's data section is loaded with one file read (decompressed when the
// file is compressed) and its values are then read from memory; on the
// writing side a section is collected in memory and compressed before it is
// written. Sizes come from the file, so a section is loaded only when the
// file really holds that many bytes, and no read or write goes past the end
// of a section. A compressed section is unpacked only as far as the block's
// reads reach (UnpackSectionTo): a small stream can unpack to gigabytes, and
// a block whose counts need a few bytes of it must cost no more than those.
//
// A large section of an uncompressed file is not loaded at all: its reads go
// to the file (large ones past the input buffer, straight into the caller's
// array), bounded by the section's size as a loaded section's would be, and
// the end of the section puts the file where a load would have left it. A
// model's coordinates, connectivity and results then come from the file
// with one copy, not two, and no staging memory is faulted in for them.

#include "KRF/KROKRFParser.h"

#include "Foundation/KROCompress.h"
#include "Foundation/KRODecompressStream.h"
#include "Foundation/KROFile.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlFile.h"
#include "zvlFileWriter.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <new>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Payloads up to this size are stored as they are in compressed files.
const int KRF_MAX_STORED_PAYLOAD = 4096;
// The least a compressed section is unpacked by at a time.
const int KRF_MIN_UNPACK_STEP = 4096;
// What any compressed section may unpack to (GetUnpackLimit): a fixed
// allowance, within which the values of one block (read, used and freed
// again before the next is read) cost less than the reader's working set,
// and a multiple of the file's size for larger files. A model's file
// stores its coordinates and connectivity, which compress some eight (a
// regular grid's coordinates) or five times (its hexahedra), and the
// results over them take no more than some thirty times what the file
// stores of that mesh (six tensor values at every node of every element,
// all zero): the multiple leaves room above that, while a stream of zeros
// unpacks to a million times its bytes (1.9 KB of one held 170 million
// nodes, 2 GB, whose vectors took 4 GB more). The model's own arrays, which
// a loaded geometry holds together, are held to their block's stored bytes
// besides (KRFBlock::CompressedArraysHold).
const long long KRF_UNPACK_ALLOWANCE = 64LL << 20;
const long long KRF_UNPACK_FILE_MULTIPLE = 64;
const char* const MSG_SECTION_INTO_MEMORY = "Error reading data section of a block into memory";
// Uncompressed sections from this size on are read from the file; smaller
// ones, whose values blocks read one by one, are loaded.
const int KRF_SECTION_IN_FILE_SIZE = 1 << 16;
// The pieces in which a section read from the file is spread into items.
const long long KRF_SECTION_PIECE_BYTES = 1 << 18;

const char* const MSG_READ_INT = "Error reading one int from KRF file";
const char* const MSG_READ_FLOAT = "Error reading one float value";
const char* const MSG_READ_VECTOR = "Error reading one vector from file";
const char* const MSG_READ_C80 = "Error reading C80 string from file";
const char* const MSG_READ_BYTES = "Error reading bytes from file";
const char* const MSG_WRITE_INT = "Error writing one int to file";
const char* const MSG_WRITE_FLOAT = "Error writing one float to file";
const char* const MSG_WRITE_C80 = "Error writing C80 string to file";
const char* const MSG_WRITE_BYTES = "Error writing byte data to file";
// The chunk through which a section goes to the file.
constexpr int KRF_STREAMED_CHUNK_SIZE = 1 << 16;

zvl::String ToZvl(const KRString& s)
{
    return KRZvlConvertApi::toString(s);
}

} // namespace

void KRFParser::AddToReadCount(long long iNumBytes)
{
    // Saturates: a large section read value by value must not overflow it.
    m_iReadCount = m_iReadCount > INT_MAX - iNumBytes ? INT_MAX : static_cast<int>(m_iReadCount + iNumBytes);
}

long long KRFParser::GetRemainingInputSize() const
{
    if (m_bInDataBlock)
        return std::max(0, GetDataBlockSize() - m_iDataBlockPos);
    if (!m_pInFile)
        return 0;
    long long iRemaining = std::max(0LL, KRGetFileSize(m_pInFile) - GetInputPos());
    if (!m_bBinary && m_bPendingLine)
        iRemaining += m_iLineLength;
    return iRemaining;
}

// ---------------------------------------------------------------------------
// Read primitives

int KRFParser::GetDataBlockSize() const
{
    return std::max(m_iSectionSize, m_aubDataBlock.GetNumItems());
}

bool KRFParser::InputHolds(long long iNumBytes)
{
    if (iNumBytes < 0)
        return false;
    if (m_bInDataBlock)
        return m_bSectionInFile ? m_iDataBlockPos + iNumBytes <= m_iSectionSize
                                : UnpackSectionTo(m_iDataBlockPos + iNumBytes);
    return iNumBytes <= GetRemainingInputSize();
}

bool KRFParser::TakeRangeIDs(long long iNumIDs)
{
    const long long iFileSize = m_pInFile ? std::max(0LL, KRGetFileSize(m_pInFile)) : 0;
    if (iNumIDs < 0 || iNumIDs > iFileSize - m_iRangeIDsTaken)
        return false;
    m_iRangeIDsTaken += iNumIDs;
    return true;
}

void KRFParser::ReturnRangeIDs(long long iNumIDs)
{
    m_iRangeIDsTaken = std::max(0LL, m_iRangeIDsTaken - std::max(0LL, iNumIDs));
}

bool KRFParser::SectionHolds(long long iNumBytes, const char* pszError)
{
    const long long iEnd = m_iDataBlockPos + iNumBytes;
    if (m_bSectionInFile || m_bSectionStreamed ? iEnd <= m_iSectionSize
                                               : (iEnd <= m_aubDataBlock.GetNumItems() || UnpackSectionTo(iEnd)))
        return true;
    LogError(zvl::String(pszError), ZVL_CODE_LOCATION);
    return false;
}

bool KRFParser::ReadRaw(void* pData, int iNumBytes, const char* pszError, bool bPrepared)
{
    if (iNumBytes < 0)
        return false;
    if (m_bInDataBlock)
    {
        if (!SectionHolds(iNumBytes, pszError))
            return false;
        if (m_bSectionInFile && iNumBytes > 0 && ReadInput(pData, iNumBytes, bPrepared) != iNumBytes)
        {
            LogError(zvl::String(pszError), ZVL_CODE_LOCATION);
            return false;
        }
        if (!m_bSectionInFile && iNumBytes > 0)
            std::memcpy(pData, m_aubDataBlock.GetDataPtr() + m_iDataBlockPos, static_cast<size_t>(iNumBytes));
        m_iDataBlockPos += iNumBytes;
        return true;
    }
    if (iNumBytes > 0 && ReadInput(pData, iNumBytes, bPrepared) != iNumBytes)
    {
        LogError(zvl::String(pszError), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFParser::ReadValue4(void* pValue, bool* pEOF, const char* pszError)
{
    unsigned char aubValue[4];
    if (pEOF)
    {
        *pEOF = false;
        // The end-of-file report is for the block scan over the file.
        ZVL_ASSERT(!m_bInDataBlock);
        if (!m_bInDataBlock && m_pInFile)
        {
            if (ReadInput(aubValue, 4) != 4)
            {
                if (m_bInputEnd && !std::ferror(m_pInFile))
                {
                    *pEOF = true;
                    return true;
                }
                LogError(zvl::String(pszError), ZVL_CODE_LOCATION);
                return false;
            }
        }
        else if (!ReadRaw(aubValue, 4, pszError))
        {
            return false;
        }
    }
    else if (!ReadRaw(aubValue, 4, pszError))
    {
        return false;
    }
    if (m_bSwapBytes)
        KRByteSwap(aubValue, 4, 1);
    std::memcpy(pValue, aubValue, 4);
    AddToReadCount(4);
    return true;
}

bool KRFParser::ReadOneInt(int* piValue, bool* pEOF)
{
    ZVL_ASSERT_RETURN(piValue, false);
    return ReadValue4(piValue, pEOF, MSG_READ_INT);
}

bool KRFParser::ReadOneFloat(float* pfValue, bool* pEOF)
{
    ZVL_ASSERT_RETURN(pfValue, false);
    return ReadValue4(pfValue, pEOF, MSG_READ_FLOAT);
}

bool KRFParser::ReadOneVector(KRVector* pVec)
{
    ZVL_ASSERT_RETURN(pVec, false);
    float afValues[3];
    if (!ReadRaw(afValues, 12, MSG_READ_VECTOR))
        return false;
    if (m_bSwapBytes)
        KRByteSwap(reinterpret_cast<unsigned char*>(afValues), 4, 3);
    pVec->Set(afValues[0], afValues[1], afValues[2]);
    AddToReadCount(12);
    return true;
}

bool KRFParser::ReadWords(void* pValues, int iNumValues, const char* pszError, bool bPrepared)
{
    ZVL_ASSERT_RETURN(pValues || iNumValues == 0, false);
    if (iNumValues < 0 || iNumValues > INT_MAX / 4 || !ReadRaw(pValues, 4 * iNumValues, pszError, bPrepared))
        return false;
    if (m_bSwapBytes)
        KRByteSwap(static_cast<unsigned char*>(pValues), 4, static_cast<unsigned int>(iNumValues));
    AddToReadCount(4 * iNumValues);
    return true;
}

bool KRFParser::ReadInts(int* piValues, int iNumValues)
{
    return ReadWords(piValues, iNumValues, MSG_READ_INT);
}

bool KRFParser::ReadFloats(float* pfValues, int iNumValues)
{
    return ReadWords(pfValues, iNumValues, MSG_READ_FLOAT);
}

bool KRFParser::ReadIntsIntoPrepared(int* piValues, int iNumValues)
{
    return ReadWords(piValues, iNumValues, MSG_READ_INT, true);
}

// ---------------------------------------------------------------------------
// Runs of items

namespace {

uint32_t LoadWord(const unsigned char* pubSource)
{
    uint32_t uiWord;
    std::memcpy(&uiWord, pubSource, 4);
    return uiWord;
}

template <bool bSwap>
uint32_t LoadWordAs(const unsigned char* pubSource)
{
    const uint32_t uiWord = LoadWord(pubSource);
    return bSwap ? __builtin_bswap32(uiWord) : uiWord;
}

// Words copied with their bytes reversed, sixteen bytes at a time where the
// processor has SSE2 (which lacks a byte shuffle: bytes swap within 16-bit
// halves, then the halves swap).
void CopySwappedWords(const unsigned char* pubSource, unsigned char* pubDest, size_t uiNumWords)
{
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= uiNumWords; i += 4)
    {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pubSource + 4 * i));
        v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pubDest + 4 * i), v);
    }
#endif
    for (; i < uiNumWords; ++i)
    {
        const uint32_t uiWord = LoadWordAs<true>(pubSource + 4 * i);
        std::memcpy(pubDest + 4 * i, &uiWord, 4);
    }
}

template <bool bSwap>
void CopyWordItems(const unsigned char* pubSource, int* piIDs, unsigned char* pubValues, int iWordsPerItem,
                   int iNumItems)
{
    const size_t uiValueBytes = 4 * static_cast<size_t>(iWordsPerItem);
    if (!piIDs)
    {
        // One run of words.
        const size_t uiNumWords = static_cast<size_t>(iWordsPerItem) * static_cast<size_t>(iNumItems);
        if (bSwap)
            CopySwappedWords(pubSource, pubValues, uiNumWords);
        else if (uiNumWords > 0)
            std::memcpy(pubValues, pubSource, 4 * uiNumWords);
        return;
    }
    for (int i = 0; i < iNumItems; ++i)
    {
        const int32_t iID = static_cast<int32_t>(LoadWordAs<bSwap>(pubSource));
        piIDs[i] = iID;
        pubSource += 4;
        for (int j = 0; j < iWordsPerItem; ++j)
        {
            const uint32_t uiWord = LoadWordAs<bSwap>(pubSource + 4 * j);
            std::memcpy(pubValues + 4 * j, &uiWord, 4);
        }
        pubSource += uiValueBytes;
        pubValues += uiValueBytes;
    }
}

template <bool bSwap>
float LoadFloat(const unsigned char* pubSource)
{
    const uint32_t uiWord = LoadWordAs<bSwap>(pubSource);
    float fValue;
    std::memcpy(&fValue, &uiWord, 4);
    return fValue;
}

static_assert(sizeof(KRVector) == 3 * sizeof(double), "vectors lie as x, y, z doubles one after another");

#if defined(__SSE2__)
// Widens four floats at pubSource into four doubles; streamed past the
// caches when asked.
template <bool bSwap, bool bStream>
void WidenFour(const unsigned char* pubSource, unsigned char* pubDest)
{
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pubSource));
    if (bSwap)
    {
        v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
    }
    const __m128 f = _mm_castsi128_ps(v);
    double* pdDest = reinterpret_cast<double*>(pubDest);
    if (bStream)
    {
        _mm_stream_pd(pdDest, _mm_cvtps_pd(f));
        _mm_stream_pd(pdDest + 2, _mm_cvtps_pd(_mm_movehl_ps(f, f)));
    }
    else
    {
        _mm_storeu_pd(pdDest, _mm_cvtps_pd(f));
        _mm_storeu_pd(pdDest + 2, _mm_cvtps_pd(_mm_movehl_ps(f, f)));
    }
}
#endif

// Runs whose doubles would not stay in the caches anyway are written past
// them, which saves reading the destination in before it is overwritten.
const size_t KRF_STREAMED_FLOATS = size_t(1) << 20;

// A run of floats widened into the same number of doubles, four at a time
// with SSE2.
template <bool bSwap>
void WidenFloats(const unsigned char* pubSource, unsigned char* pubDest, size_t uiNumFloats)
{
    size_t i = 0;
#if defined(__SSE2__)
    if (uiNumFloats >= KRF_STREAMED_FLOATS && reinterpret_cast<uintptr_t>(pubDest) % 16 == 0)
    {
        for (; i + 4 <= uiNumFloats; i += 4)
            WidenFour<bSwap, true>(pubSource + 4 * i, pubDest + 8 * i);
        _mm_sfence();
    }
    for (; i + 4 <= uiNumFloats; i += 4)
        WidenFour<bSwap, false>(pubSource + 4 * i, pubDest + 8 * i);
#endif
    for (; i < uiNumFloats; ++i)
    {
        const double dValue = LoadFloat<bSwap>(pubSource + 4 * i);
        std::memcpy(pubDest + 8 * i, &dValue, 8);
    }
}

// The plain run (vectors only) is one widening of floats into the vectors'
// doubles; items with ids are a separate loop, so the usual items are copied
// without a test per item.
template <bool bSwap, bool bIDs>
void CopyVectorItems(const unsigned char* pubSource, int* piIDs, KRVector* pVec, KRVector* pVec2, float* pfValues,
                     int iNumItems)
{
    if (!bIDs && !pVec2 && !pfValues)
    {
        WidenFloats<bSwap>(pubSource, reinterpret_cast<unsigned char*>(pVec), 3 * static_cast<size_t>(iNumItems));
        return;
    }
    if (!pVec2 && !pfValues)
    {
        for (int i = 0; i < iNumItems; ++i)
        {
            if (bIDs)
            {
                piIDs[i] = static_cast<int32_t>(LoadWordAs<bSwap>(pubSource));
                pubSource += 4;
            }
            pVec[i].x = LoadFloat<bSwap>(pubSource);
            pVec[i].y = LoadFloat<bSwap>(pubSource + 4);
            pVec[i].z = LoadFloat<bSwap>(pubSource + 8);
            pubSource += 12;
        }
        return;
    }
    for (int i = 0; i < iNumItems; ++i)
    {
        if (bIDs)
        {
            piIDs[i] = static_cast<int32_t>(LoadWordAs<bSwap>(pubSource));
            pubSource += 4;
        }
        pVec[i].Set(LoadFloat<bSwap>(pubSource), LoadFloat<bSwap>(pubSource + 4), LoadFloat<bSwap>(pubSource + 8));
        pubSource += 12;
        if (pVec2)
        {
            pVec2[i].Set(LoadFloat<bSwap>(pubSource), LoadFloat<bSwap>(pubSource + 4),
                         LoadFloat<bSwap>(pubSource + 8));
            pubSource += 12;
        }
        if (pfValues)
        {
            pfValues[i] = LoadFloat<bSwap>(pubSource);
            pubSource += 4;
        }
    }
}

} // namespace

int KRFParser::ItemsInSection(long long iItemBytes, int iNumItems, const char* pszError)
{
    // What the unpacking could not reach is left out by the count below.
    if (!m_bSectionInFile)
        static_cast<void>(UnpackSectionTo(m_iDataBlockPos + std::max(0LL, iItemBytes) * std::max(0, iNumItems)));
    const long long iAvailable =
        std::max(0, (m_bSectionInFile ? m_iSectionSize : m_aubDataBlock.GetNumItems()) - m_iDataBlockPos);
    const long long iWhole = iItemBytes > 0 ? std::min<long long>(iNumItems, iAvailable / iItemBytes) : iNumItems;
    if (iWhole < iNumItems)
        LogError(zvl::String(pszError), ZVL_CODE_LOCATION);
    return static_cast<int>(iWhole);
}

bool KRFParser::ReadWordItems(int* piIDs, void* pValues, int iWordsPerItem, int iNumItems)
{
    ZVL_ASSERT_RETURN(iWordsPerItem >= 0 && (pValues || iWordsPerItem == 0), false);
    if (iNumItems <= 0)
        return iNumItems == 0;
    unsigned char* pubValues = static_cast<unsigned char*>(pValues);
    const long long iItemWords = iWordsPerItem + (piIDs ? 1LL : 0LL);
    if (!m_bInDataBlock)
    {
        // From the file, item by item.
        for (int i = 0; i < iNumItems; ++i)
        {
            if ((piIDs && !ReadOneInt(piIDs + i)) ||
                !ReadWords(pubValues ? pubValues + 4 * static_cast<size_t>(iWordsPerItem) * i : nullptr,
                           iWordsPerItem, MSG_READ_INT))
                return false;
        }
        return true;
    }
    const int iWhole = ItemsInSection(4 * iItemWords, iNumItems, MSG_READ_INT);
    // A loaded section is copied from in one piece, one read from the file
    // in pieces that stay in the caches.
    const int iPiece = m_bSectionInFile ? static_cast<int>(std::max(1LL, KRF_SECTION_PIECE_BYTES / (4 * iItemWords)))
                                        : std::max(iWhole, 1);
    std::vector<unsigned char> aubScratch;
    for (int iFirst = 0; iFirst < iWhole; iFirst += iPiece)
    {
        const int iCount = std::min(iPiece, iWhole - iFirst);
        const long long iBytes = 4 * iItemWords * iCount;
        const unsigned char* pubSource = PeekSectionBytes(iBytes, aubScratch);
        if (!pubSource)
            return false;
        int* piPieceIDs = piIDs ? piIDs + iFirst : nullptr;
        unsigned char* pubPieceValues =
            pubValues ? pubValues + 4 * static_cast<size_t>(iWordsPerItem) * static_cast<size_t>(iFirst) : nullptr;
        if (m_bSwapBytes)
            CopyWordItems<true>(pubSource, piPieceIDs, pubPieceValues, iWordsPerItem, iCount);
        else
            CopyWordItems<false>(pubSource, piPieceIDs, pubPieceValues, iWordsPerItem, iCount);
        m_iDataBlockPos += static_cast<int>(iBytes);
        AddToReadCount(iBytes);
    }
    return iWhole == iNumItems;
}

bool KRFParser::ReadVectorItems(int* piIDs, KRVector* pVec, KRVector* pVec2, float* pfValues, int iNumItems)
{
    ZVL_ASSERT_RETURN(pVec, false);
    if (iNumItems <= 0)
        return iNumItems == 0;
    if (!m_bInDataBlock)
    {
        for (int i = 0; i < iNumItems; ++i)
        {
            if ((piIDs && !ReadOneInt(piIDs + i)) || !ReadOneVector(pVec + i) || (pVec2 && !ReadOneVector(pVec2 + i)) ||
                (pfValues && !ReadOneFloat(pfValues + i)))
                return false;
        }
        return true;
    }
    const long long iItemBytes = (piIDs ? 4 : 0) + 12 + (pVec2 ? 12 : 0) + (pfValues ? 4 : 0);
    const int iWhole = ItemsInSection(iItemBytes, iNumItems, MSG_READ_VECTOR);
    const int iPiece =
        m_bSectionInFile ? static_cast<int>(std::max(1LL, KRF_SECTION_PIECE_BYTES / iItemBytes)) : std::max(iWhole, 1);
    std::vector<unsigned char> aubScratch;
    for (int iFirst = 0; iFirst < iWhole; iFirst += iPiece)
    {
        const int iCount = std::min(iPiece, iWhole - iFirst);
        const long long iBytes = iItemBytes * iCount;
        const unsigned char* pubSource = PeekSectionBytes(iBytes, aubScratch);
        if (!pubSource)
            return false;
        int* piPieceIDs = piIDs ? piIDs + iFirst : nullptr;
        KRVector* pPieceVec2 = pVec2 ? pVec2 + iFirst : nullptr;
        float* pfPieceValues = pfValues ? pfValues + iFirst : nullptr;
        if (m_bSwapBytes)
        {
            if (piIDs)
                CopyVectorItems<true, true>(pubSource, piPieceIDs, pVec + iFirst, pPieceVec2, pfPieceValues, iCount);
            else
                CopyVectorItems<true, false>(pubSource, piPieceIDs, pVec + iFirst, pPieceVec2, pfPieceValues, iCount);
        }
        else if (piIDs)
        {
            CopyVectorItems<false, true>(pubSource, piPieceIDs, pVec + iFirst, pPieceVec2, pfPieceValues, iCount);
        }
        else
        {
            CopyVectorItems<false, false>(pubSource, piPieceIDs, pVec + iFirst, pPieceVec2, pfPieceValues, iCount);
        }
        m_iDataBlockPos += static_cast<int>(iBytes);
        AddToReadCount(iBytes);
    }
    return iWhole == iNumItems;
}

const unsigned char* KRFParser::PeekSectionBytes(long long iNumBytes, std::vector<unsigned char>& aubScratch)
{
    if (!m_bSectionInFile)
        return m_aubDataBlock.GetDataPtr() + m_iDataBlockPos;
    aubScratch.resize(static_cast<size_t>(iNumBytes));
    if (ReadInput(aubScratch.data(), static_cast<int>(iNumBytes)) != iNumBytes)
    {
        LogError(zvl::String("Error reading data section of a block from file"), ZVL_CODE_LOCATION);
        return nullptr;
    }
    return aubScratch.data();
}

bool KRFParser::ReadC80(char* pszText)
{
    ZVL_ASSERT_RETURN(pszText, false);
    if (!ReadRaw(pszText, KRF_TEXT_FIELD_SIZE, MSG_READ_C80))
        return false;
    AddToReadCount(KRF_TEXT_FIELD_SIZE);
    return true;
}

bool KRFParser::ReadC80AsString(KRString* psText, bool* pEOF)
{
    ZVL_ASSERT_RETURN(psText, false);
    char szText[KRF_TEXT_FIELD_SIZE + 1];
    if (pEOF)
    {
        *pEOF = false;
        if (!m_bInDataBlock && m_pInFile)
        {
            if (ReadInput(szText, KRF_TEXT_FIELD_SIZE) != KRF_TEXT_FIELD_SIZE)
            {
                if (m_bInputEnd && !std::ferror(m_pInFile))
                {
                    *pEOF = true;
                    return true;
                }
                LogError(zvl::String(MSG_READ_C80), ZVL_CODE_LOCATION);
                return false;
            }
            AddToReadCount(KRF_TEXT_FIELD_SIZE);
        }
        else if (!ReadC80(szText))
        {
            return false;
        }
    }
    else if (!ReadC80(szText))
    {
        return false;
    }
    szText[KRF_TEXT_FIELD_SIZE] = '\0';
    *psText = KRString(szText);
    return true;
}

bool KRFParser::ReadBytes(unsigned char* pubData, int iNumBytes)
{
    if (!pubData || iNumBytes < 0 || !ReadRaw(pubData, iNumBytes, MSG_READ_BYTES))
        return false;
    AddToReadCount(iNumBytes);
    return true;
}

bool KRFParser::SkipForward(long long iNumBytes)
{
    if (iNumBytes <= 0)
        return true;
    if (m_bInDataBlock)
    {
        if (!SectionHolds(iNumBytes, "Position beyond the end of the data section"))
            return false;
        if (m_bSectionInFile && !SeekInput(GetInputPos() + iNumBytes))
            return false;
        m_iDataBlockPos += static_cast<int>(iNumBytes);
        return true;
    }
    // A seek, so skipped bytes are never read; it may not leave the file.
    if (!m_pInFile)
        return false;
    if (iNumBytes > GetRemainingInputSize())
    {
        LogError(zvl::String("Position beyond the end of the file"), ZVL_CODE_LOCATION);
        return false;
    }
    return SeekInput(GetInputPos() + iNumBytes);
}

bool KRFParser::SeekForward(int iNumBytes)
{
    return SkipForward(iNumBytes);
}

// ---------------------------------------------------------------------------
// Data sections

bool KRFParser::LoadDataSection(int iDataSize, int* piPayloadSize)
{
    // Exactly iNumBytes bytes of the file into the array.
    const auto ReadFileBytes = [this](KRUbyteArray* paubData, int iNumBytes) {
        paubData->Free();
        if (iNumBytes <= 0)
            return iNumBytes == 0;
        paubData->Alloc(iNumBytes, -1, true);
        return paubData->GetNumItems() == iNumBytes && ReadInput(paubData->GetDataPtr(), iNumBytes) == iNumBytes;
    };
    // The file must hold the whole section before anything is allocated.
    if (iDataSize > GetRemainingInputSize())
        return false;

    if (!m_bCompressed)
    {
        *piPayloadSize = iDataSize;
        if (iDataSize < KRF_SECTION_IN_FILE_SIZE)
            return ReadFileBytes(&m_aubDataBlock, iDataSize);
        m_aubDataBlock.Free();
        m_bSectionInFile = true;
        m_iSectionInFileStart = GetInputPos();
        m_iSectionSize = iDataSize;
        return true;
    }

    int iUncompressedSize = -1;
    if (iDataSize < 4 || !ReadOneInt(&iUncompressedSize))
        return false;
    if (iUncompressedSize < 0)
    {
        *piPayloadSize = iDataSize - 4;
        return ReadFileBytes(&m_aubDataBlock, iDataSize - 4);
    }
    // A size word beyond what the stream can possibly unpack to is forged;
    // it is refused before the stream is even loaded.
    const int iStreamSize = iDataSize - 4;
    if (iUncompressedSize > KRMaxDecompressedSize(iStreamSize))
    {
        LogError(zvl::String("Compressed data section declares more bytes than its stream can hold"),
                 ZVL_CODE_LOCATION);
        return false;
    }
    if (!ReadFileBytes(&m_aubSectionStream, iStreamSize))
        return false;
    // Nothing is unpacked yet: the reads of the block unpack what they reach
    // (UnpackSectionTo).
    m_aubDataBlock.Free();
    m_pSectionStream = new KRDecompressStream(m_aubSectionStream.GetDataPtr(), static_cast<unsigned int>(iStreamSize));
    if (!m_pSectionStream->IsOpen())
        return false;
    *piPayloadSize = iUncompressedSize;
    m_iSectionSize = iUncompressedSize;
    return true;
}

long long KRFParser::GetUnpackLimit() const
{
    const long long iFileSize = m_pInFile ? std::max(0LL, KRGetFileSize(m_pInFile)) : 0;
    return std::max(KRF_UNPACK_ALLOWANCE, KRF_UNPACK_FILE_MULTIPLE * iFileSize);
}

bool KRFParser::UnpackSectionTo(long long iEnd)
{
    const int iHave = m_aubDataBlock.GetNumItems();
    if (iEnd <= iHave)
        return true;
    if (!m_pSectionStream || !m_bInDataBlock)
        return false;
    // A read the payload could serve but the file cannot vouch for is
    // refused before anything is unpacked for it; one past the payload
    // fails as before, the stream holding no more (and what it reaches of
    // the payload stays within the limit).
    if (iEnd > m_iUnpackLimit && iEnd <= m_iSectionSize)
    {
        DropSectionStream();
        LogError(zvl::String(MSG_SECTION_INTO_MEMORY), ZVL_CODE_LOCATION);
        return false;
    }
    // The buffer grows by doubling, each step filled by the decoder before the
    // next is allocated: a count from the file that the stream cannot back
    // costs at most twice the bytes the stream really holds, not the count.
    // Doubling also keeps reads of one value at a time to a few decoder calls.
    long long iDone = iHave;
    KRDecompressStream::Step eStep = KRDecompressStream::MORE;
    while (iDone < iEnd && eStep == KRDecompressStream::MORE)
    {
        // Never beyond the payload size, nor the limit.
        const long long iTarget =
            std::min({static_cast<long long>(m_iSectionSize), m_iUnpackLimit,
                      std::max<long long>(2LL * iDone, static_cast<long long>(KRF_MIN_UNPACK_STEP))});
        if (iTarget <= iDone)
            break;
        bool bGrown = false;
        try
        {
            m_aubDataBlock.Realloc(static_cast<int>(iTarget), -1, true);
            bGrown = m_aubDataBlock.GetNumItems() == iTarget;
        }
        catch (const std::bad_alloc&)
        {
            bGrown = false;
        }
        if (!bGrown)
        {
            // What was unpacked stays; the read that needs more fails.
            m_aubDataBlock.SetNumItems(static_cast<int>(iDone));
            DropSectionStream();
            LogError(zvl::String(MSG_SECTION_INTO_MEMORY), ZVL_CODE_LOCATION);
            return false;
        }
        char* pOut = reinterpret_cast<char*>(m_aubDataBlock.GetDataPtr());
        while (iDone < iTarget && eStep == KRDecompressStream::MORE)
        {
            unsigned int uiProduced = 0;
            eStep = m_pSectionStream->Decode(pOut + iDone, static_cast<unsigned int>(iTarget - iDone), &uiProduced);
            iDone += uiProduced;
        }
    }
    // Past the payload size the stream is not looked at: no read goes there.
    if (eStep != KRDecompressStream::MORE || iDone >= m_iSectionSize)
        DropSectionStream();
    if (eStep == KRDecompressStream::FAILED)
    {
        // Damaged data: nothing from this call on is delivered.
        m_aubDataBlock.SetNumItems(iHave);
        LogError(zvl::String(MSG_SECTION_INTO_MEMORY), ZVL_CODE_LOCATION);
        return false;
    }
    m_aubDataBlock.SetNumItems(static_cast<int>(iDone));
    return iEnd <= iDone;
}

void KRFParser::DropSectionStream()
{
    delete m_pSectionStream;
    m_pSectionStream = nullptr;
    m_aubSectionStream.Free();
}

bool KRFParser::StartReadDataBlock(int iDataSize, int* piPayloadSize)
{
    if (!m_bBinary)
        return true;
    ZVL_ASSERT_RETURN(!m_bInDataBlock, false);
    ZVL_ASSERT_RETURN(iDataSize != -1, false);
    if (iDataSize <= 0)
        return true;

    int iPayloadSize = 0;
    m_iSectionSize = 0;
    m_iUnpackLimit = GetUnpackLimit();
    bool bLoaded = false;
    try
    {
        bLoaded = LoadDataSection(iDataSize, &iPayloadSize);
    }
    catch (const std::bad_alloc&)
    {
        // The memory a section needs may not be had: the block is refused,
        // and its reader goes on.
        bLoaded = false;
    }
    if (!bLoaded)
    {
        m_bSectionInFile = false;
        m_aubDataBlock.Free();
        DropSectionStream();
        LogError(zvl::String(MSG_SECTION_INTO_MEMORY), ZVL_CODE_LOCATION);
        return false;
    }
    if (piPayloadSize)
        *piPayloadSize = iPayloadSize;
    if (!m_pSectionStream && !m_bSectionInFile)
        m_iSectionSize = m_aubDataBlock.GetNumItems();
    m_bInDataBlock = true;
    m_tsReadingDataBlock = zvl::TS_TRUE;
    m_iDataBlockPos = 0;
    return true;
}

bool KRFParser::StartReadStoredDataBlock(int iDataSize)
{
    ZVL_ASSERT_RETURN(m_bBinary && !m_bInDataBlock, false);
    m_aubDataBlock.Free();
    try
    {
        if (iDataSize > 0 && iDataSize <= GetRemainingInputSize())
            m_aubDataBlock.Alloc(iDataSize, -1, true);
    }
    catch (const std::bad_alloc&)
    {
        m_aubDataBlock.Free();
    }
    if (iDataSize < 0 || iDataSize > GetRemainingInputSize() || m_aubDataBlock.GetNumItems() != iDataSize ||
        (iDataSize > 0 && ReadInput(m_aubDataBlock.GetDataPtr(), iDataSize) != iDataSize))
    {
        m_aubDataBlock.Free();
        LogError(zvl::String(MSG_SECTION_INTO_MEMORY), ZVL_CODE_LOCATION);
        return false;
    }
    m_iSectionSize = iDataSize;
    m_bInDataBlock = true;
    m_tsReadingDataBlock = zvl::TS_TRUE;
    m_iDataBlockPos = 0;
    return true;
}

void KRFParser::FinishReadDataBlock()
{
    if (!m_bBinary || !m_bInDataBlock || m_tsReadingDataBlock != zvl::TS_TRUE)
        return;
    m_bInDataBlock = false;
    m_aubDataBlock.Free();
    DropSectionStream();
    const long long iEnd = m_iSectionInFileStart + m_iSectionSize;
    m_iSectionSize = 0;
    m_iDataBlockPos = 0;
    m_tsReadingDataBlock = zvl::TS_UNDEFINED;
    if (!m_bSectionInFile)
        return;
    // The file stands behind the section, as after loading it.
    m_bSectionInFile = false;
    // Where the file cannot be set behind the section, nothing after it can
    // be found: the input ends here.
    if (GetInputPos() != iEnd && !SeekInput(iEnd))
        m_bInputEnd = true;
}

void KRFParser::StartWriteDataBlock(int iDataSize)
{
    EndStreamedSection();
    if (!m_bBinary)
        return;
    ZVL_ASSERT(!m_bInDataBlock);
    ZVL_ASSERT(m_aubDataBlock.GetNumItems() == 0);
    ZVL_ASSERT(iDataSize != -1);
    m_aubDataBlock.Free();
    m_bInDataBlock = true;
    m_tsReadingDataBlock = zvl::TS_FALSE;
    m_iDataBlockPos = 0;
    if (iDataSize > 0)
        m_aubDataBlock.Alloc(iDataSize, -1, true);
}

void KRFParser::StartWriteDataBlock(int iDataSize, int iRecordSize)
{
    EndStreamedSection();
    // Where the stored size is not the announced one (a compressed file),
    // or no record can be written into its place, the section is gathered.
    const bool bStreamable =
        m_bBinary && !m_bCompressed && !m_bOutputAppended && m_pOutFile && iDataSize >= 0 && iRecordSize > 0;
    const long long iRecordPos = bStreamable ? m_pOutWriter->length() : -1;
    if (iRecordPos < 0)
    {
        StartWriteDataBlock(iDataSize);
        return;
    }
    ZVL_ASSERT(!m_bInDataBlock);
    ZVL_ASSERT(m_aubDataBlock.GetNumItems() == 0);
    m_aubDataBlock.Free();
    m_bInDataBlock = true;
    m_tsReadingDataBlock = zvl::TS_FALSE;
    m_iDataBlockPos = 0;
    m_bSectionStreamed = true;
    m_iSectionSize = iDataSize;
    m_iRecordPos = iRecordPos;
    m_iRecordSize = iRecordSize;
    // The record's place, written over once the section is finished.
    static const unsigned char s_aubZeros[256] = {};
    for (int iLeft = iRecordSize; iLeft > 0 && !m_bStreamFailed;)
    {
        const int iPiece = std::min<int>(iLeft, static_cast<int>(sizeof s_aubZeros));
        if (std::fwrite(s_aubZeros, 1, static_cast<size_t>(iPiece), m_pOutFile) != static_cast<size_t>(iPiece))
        {
            m_bStreamFailed = true;
            static_cast<void>(OutputFailed(MSG_WRITE_BYTES, ZVL_CODE_LOCATION));
        }
        iLeft -= iPiece;
    }
    const int iChunk = std::min(iDataSize, KRF_STREAMED_CHUNK_SIZE);
    if (iChunk > 0)
        m_aubDataBlock.Alloc(iChunk, -1, true);
}

bool KRFParser::FlushStreamedSection()
{
    const int iNumBytes = m_iStreamedBytes;
    m_iStreamedBytes = 0;
    if (m_bStreamFailed)
        return false;
    if (iNumBytes > 0 && std::fwrite(m_aubDataBlock.GetDataPtr(), 1, static_cast<size_t>(iNumBytes), m_pOutFile) !=
                             static_cast<size_t>(iNumBytes))
    {
        m_bStreamFailed = true;
        return OutputFailed(MSG_WRITE_BYTES, ZVL_CODE_LOCATION);
    }
    return true;
}

void KRFParser::EndStreamedSection()
{
    if (!m_bSectionStreamed)
        return;
    m_bSectionStreamed = false;
    m_bRecordPending = false;
    m_bRecordWritten = false;
    m_bStreamFailed = false;
    m_iStreamedBytes = 0;
    m_iRecordSize = 0;
    m_iRecordPos = -1;
    m_iSectionSize = 0;
    m_iDataBlockPos = 0;
    m_bInDataBlock = false;
    m_tsReadingDataBlock = zvl::TS_UNDEFINED;
    m_aubDataBlock.Free();
}

bool KRFParser::FinishWriteDataBlock(int* piWrittenDataSize)
{
    ZVL_ASSERT_RETURN(piWrittenDataSize, false);
    ZVL_ASSERT_RETURN(m_bBinary, false);
    ZVL_ASSERT_RETURN(m_bInDataBlock && m_tsReadingDataBlock == zvl::TS_FALSE, false);
    m_bInDataBlock = false;
    if (m_bSectionStreamed)
    {
        bool bWritten = FlushStreamedSection();
        // Bytes short of the section's size are zeros, as a gathered
        // section's are.
        if (bWritten && m_iDataBlockPos < m_iSectionSize)
        {
            unsigned char* pubChunk = m_aubDataBlock.GetDataPtr();
            const int iChunk = m_aubDataBlock.GetNumItems();
            std::memset(pubChunk, 0, static_cast<size_t>(iChunk));
            for (int iLeft = m_iSectionSize - m_iDataBlockPos; iLeft > 0 && bWritten; iLeft -= iChunk)
            {
                m_iStreamedBytes = std::min(iLeft, iChunk);
                bWritten = FlushStreamedSection();
            }
        }
        m_iDataBlockPos = 0;
        m_aubDataBlock.Free();
        *piWrittenDataSize = m_iSectionSize;
        m_bRecordPending = bWritten;
        return bWritten;
    }
    m_iDataBlockPos = 0;

    const int iNumBytes = m_aubDataBlock.GetNumItems();
    if (!m_bCompressed)
    {
        *piWrittenDataSize = iNumBytes;
        return true;
    }
    if (iNumBytes <= KRF_MAX_STORED_PAYLOAD)
    {
        m_iUncompressedSize = -1;
        *piWrittenDataSize = iNumBytes + 4;
        return true;
    }

    // First into 1.1 times the payload (taken in single precision), and
    // only when that is too small into four times it.
    char* pSource = reinterpret_cast<char*>(m_aubDataBlock.GetDataPtr());
    const long long iFirstCapacity = std::min<long long>(
        static_cast<long long>(static_cast<float>(iNumBytes) * 1.1f), INT_MAX);
    KRUbyteArray aubCompressed;
    aubCompressed.Alloc(static_cast<int>(iFirstCapacity), -1, true);
    unsigned int uiLength = static_cast<unsigned int>(aubCompressed.GetNumItems());
    bool bBufferFull = false;
    bool bCompressed = uiLength > 0 && KRCompress(reinterpret_cast<char*>(aubCompressed.GetDataPtr()), &uiLength,
                                                  pSource, static_cast<unsigned int>(iNumBytes), &bBufferFull);
    if (!bCompressed && !bBufferFull)
    {
        LogError(zvl::String("Error compressing block"), ZVL_CODE_LOCATION);
        m_aubDataBlock.Free();
        m_tsReadingDataBlock = zvl::TS_UNDEFINED;
        return false;
    }
    if (!bCompressed)
    {
        const long long iSecondCapacity = std::min<long long>(4LL * iNumBytes, INT_MAX);
        aubCompressed.Alloc(static_cast<int>(iSecondCapacity), -1, true);
        uiLength = static_cast<unsigned int>(aubCompressed.GetNumItems());
        if (uiLength == 0 || !KRCompress(reinterpret_cast<char*>(aubCompressed.GetDataPtr()), &uiLength, pSource,
                                         static_cast<unsigned int>(iNumBytes)))
        {
            LogError(zvl::String("Error compressing block after resize"), ZVL_CODE_LOCATION);
            m_aubDataBlock.Free();
            m_tsReadingDataBlock = zvl::TS_UNDEFINED;
            return false;
        }
    }
    m_iUncompressedSize = iNumBytes;
    aubCompressed.SetNumItems(static_cast<int>(uiLength));
    m_aubDataBlock = aubCompressed;
    *piWrittenDataSize = static_cast<int>(uiLength) + 4;
    return true;
}

bool KRFParser::WriteDataBlock()
{
    ZVL_ASSERT_RETURN(m_bBinary, false);
    ZVL_ASSERT_RETURN(!m_bInDataBlock, false);
    ZVL_ASSERT_RETURN(m_tsReadingDataBlock == zvl::TS_FALSE, false);
    if (m_bSectionStreamed)
    {
        // The section is in the file already, and its record in its place.
        const bool bWritten = m_bRecordWritten;
        EndStreamedSection();
        if (!bWritten)
            LogError(zvl::String("Error writing block"), ZVL_CODE_LOCATION);
        return bWritten;
    }
    if (m_bCompressed && !Write(m_iUncompressedSize))
        return false;
    const int iNumBytes = m_aubDataBlock.GetNumItems();
    if (iNumBytes > 0 && !Write(m_aubDataBlock.GetDataPtr(), iNumBytes))
    {
        LogError(zvl::String("Error writing block"), ZVL_CODE_LOCATION);
        return false;
    }
    m_aubDataBlock.Free();
    m_tsReadingDataBlock = zvl::TS_UNDEFINED;
    return true;
}

// ---------------------------------------------------------------------------
// Writing

void KRFParser::SetOutputFile(KRString sOutputFile)
{
    m_sOutputFile = sOutputFile;
}

bool KRFParser::CreateOutputFile(bool bBinary, bool bCompressed)
{
    if (m_sOutputFile.IsBlank())
    {
        LogError(zvl::String("Output filename is blank"), ZVL_CODE_LOCATION);
        return false;
    }
    m_bBinary = bBinary;
    m_bCompressed = bCompressed;
    const char* pszMode = bBinary ? "wb" : "w";
    DropOutputFile();
    if (!m_pOutWriter->open(KRZvlConvertApi::toUtf8StdString(m_sOutputFile)))
    {
        LogError(zvl::String("Error creating KRF file: '%1' (mode: '%2'): %3")
                     .arg(ToZvl(m_sOutputFile))
                     .arg(zvl::String(pszMode))
                     .arg(zvl::String::fromUtf8(m_pOutWriter->errorText().c_str())),
                 ZVL_CODE_LOCATION);
        m_bOutputFailureLogged = true;
        return false;
    }
    m_pOutFile = m_pOutWriter->stream();
    if (!WriteFileHeader())
    {
        LogError(zvl::String("Error writing header"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFParser::WriteFileHeader()
{
    if (m_bBinary)
    {
        if (!Write(KRF_BINARY_MAGIC_1) || !Write(KRF_BINARY_MAGIC_2) || !Write(KRF_BINARY_MAGIC_3))
            return false;
        return m_bCompressed ? Write(2) && WriteFileInfo() : Write(1);
    }
    return WriteLine(KRString::MakeFormWide(L"*KRF-%d.00", 1)) && WriteLine(KRString(L""));
}

bool KRFParser::WriteFileInfo()
{
    return Write(4) && Write(m_bCompressed ? 1 : 0);
}

bool KRFParser::AppendFile(KRString sFileName)
{
    if (sFileName.IsEmpty())
    {
        LogError(zvl::String("KRF Parser: No file specified."), ZVL_CODE_LOCATION);
        return false;
    }
    CloseFile(m_pInFile);
    zvl::String sNotAFile;
    m_pInFile = zvl::File::openForReading(ToZvl(sFileName), &sNotAFile);
    DropReadBuffer(0);
    m_iLineNumber = 0;
    m_bPendingLine = false;
    if (!m_pInFile)
    {
        LogError(sNotAFile.isEmpty() ? zvl::String("Append: File not found: '%1'").arg(ToZvl(sFileName))
                                     : zvl::String("Append: ") + sNotAFile,
                 ZVL_CODE_LOCATION);
        return false;
    }
    const bool bHeaderOK = CheckFileHeader();
    CloseFile(m_pInFile);
    DropReadBuffer(0);
    if (!bHeaderOK)
    {
        LogError(zvl::String("KRF File : '%1' has an error in the header").arg(ToZvl(sFileName)), ZVL_CODE_LOCATION);
        return false;
    }
    // Words are written in this machine's order, and readers swap every word
    // of a file by its first one: blocks appended to a file of the other
    // order would read back swapped.
    if (m_bBinary && m_bSwapBytes)
    {
        LogError(zvl::String("KRF File : '%1' was written in the other byte order; cannot append to it")
                     .arg(ToZvl(sFileName)),
                 ZVL_CODE_LOCATION);
        return false;
    }
    DropOutputFile();
    if (!m_pOutWriter->openAppend(KRZvlConvertApi::toUtf8StdString(sFileName)))
    {
        LogError(zvl::String("Error opening file '%1' for append: %2")
                     .arg(ToZvl(sFileName))
                     .arg(zvl::String::fromUtf8(m_pOutWriter->errorText().c_str())),
                 ZVL_CODE_LOCATION);
        m_bOutputFailureLogged = true;
        return false;
    }
    m_pOutFile = m_pOutWriter->stream();
    m_bOutputAppended = true;
    return true;
}

bool KRFParser::CloseOutputFile()
{
    if (!m_pOutFile)
        return false;
    m_pOutFile = nullptr;
    if (m_pOutWriter->commit())
        return true;
    if (!m_bOutputFailureLogged)
        LogError(zvl::String("Error writing KRF file '%1': %2")
                     .arg(zvl::String::fromUtf8(m_pOutWriter->targetPath().c_str()))
                     .arg(zvl::String::fromUtf8(m_pOutWriter->errorText().c_str())),
                 ZVL_CODE_LOCATION);
    m_bOutputFailureLogged = true;
    return false;
}

KRString KRFParser::GetOutputError() const
{
    return KRZvlConvertApi::toKRString(zvl::String::fromUtf8(m_pOutWriter->errorText().c_str()));
}

void KRFParser::DropOutputFile()
{
    EndStreamedSection();
    m_bOutputAppended = false;
    m_pOutWriter->discard();
    m_pOutFile = nullptr;
    m_bOutputFailureLogged = false;
}

bool KRFParser::OutputFailed(const char* pszMessage, const zvl::CodeLocation& location)
{
    if (m_bOutputFailureLogged)
        return false;
    m_bOutputFailureLogged = true;
    zvl::String sMessage(pszMessage);
    if (m_pOutWriter->failed())
        sMessage += zvl::String(": ") + zvl::String::fromUtf8(m_pOutWriter->errorText().c_str());
    LogError(sMessage, location);
    return false;
}

bool KRFParser::WriteRaw(const void* pData, int iNumBytes, const char* pszError)
{
    if (iNumBytes < 0)
        return false;
    if (m_bInDataBlock)
    {
        // A section never grows beyond the size announced for it.
        if (!SectionHolds(iNumBytes, pszError))
            return false;
        if (m_bSectionStreamed)
            return StreamSectionBytes(pData, iNumBytes, pszError);
        if (iNumBytes > 0)
            std::memcpy(m_aubDataBlock.GetDataPtr() + m_iDataBlockPos, pData, static_cast<size_t>(iNumBytes));
        m_iDataBlockPos += iNumBytes;
        return true;
    }
    // A block that refused its section after finishing it writes no record:
    // what it writes next goes on at the file's end.
    if (m_bRecordPending && iNumBytes != m_iRecordSize)
        EndStreamedSection();
    if (m_bRecordPending)
    {
        // The record of the section just written, into the place kept for it.
        m_bRecordPending = false;
        if (!m_pOutWriter->writeAt(static_cast<uint64_t>(m_iRecordPos), pData, static_cast<size_t>(iNumBytes)))
            return OutputFailed(pszError, ZVL_CODE_LOCATION);
        m_bRecordWritten = true;
        return true;
    }
    ZVL_ASSERT_RETURN(m_pOutFile, false);
    if (iNumBytes > 0 &&
        std::fwrite(pData, 1, static_cast<size_t>(iNumBytes), m_pOutFile) != static_cast<size_t>(iNumBytes))
        return OutputFailed(pszError, ZVL_CODE_LOCATION);
    return true;
}

bool KRFParser::StreamSectionBytes(const void* pData, int iNumBytes, const char* pszError)
{
    if (iNumBytes == 0)
        return true;
    m_iDataBlockPos += iNumBytes;
    const int iChunk = m_aubDataBlock.GetNumItems();
    if (iNumBytes >= iChunk)
    {
        // A write of a chunk or more goes to the file as it is.
        if (!FlushStreamedSection())
            return false;
        if (std::fwrite(pData, 1, static_cast<size_t>(iNumBytes), m_pOutFile) != static_cast<size_t>(iNumBytes))
        {
            m_bStreamFailed = true;
            return OutputFailed(pszError, ZVL_CODE_LOCATION);
        }
        return true;
    }
    if (m_iStreamedBytes + iNumBytes > iChunk && !FlushStreamedSection())
        return false;
    std::memcpy(m_aubDataBlock.GetDataPtr() + m_iStreamedBytes, pData, static_cast<size_t>(iNumBytes));
    m_iStreamedBytes += iNumBytes;
    return true;
}

bool KRFParser::Write(int iValue)
{
    const int32_t iWord = iValue;
    return WriteRaw(&iWord, 4, MSG_WRITE_INT);
}

bool KRFParser::Write(float fValue)
{
    return WriteRaw(&fValue, 4, MSG_WRITE_FLOAT);
}

bool KRFParser::Write(double dValue)
{
    return Write(static_cast<float>(dValue));
}

bool KRFParser::Write(const KRVector& vec)
{
    return Write(static_cast<float>(vec.x)) && Write(static_cast<float>(vec.y)) && Write(static_cast<float>(vec.z));
}

bool KRFParser::WriteC80(KRString sText)
{
    char szField[KRF_TEXT_FIELD_SIZE] = {};
    const std::string sNarrow = KRFToNarrowText(sText);
    std::memcpy(szField, sNarrow.data(), std::min<size_t>(sNarrow.size(), KRF_TEXT_FIELD_SIZE));
    return WriteRaw(szField, KRF_TEXT_FIELD_SIZE, MSG_WRITE_C80);
}

bool KRFParser::Write(const unsigned char* pubData, int iNumBytes)
{
    ZVL_ASSERT_RETURN(pubData || iNumBytes == 0, false);
    return WriteRaw(pubData, iNumBytes, MSG_WRITE_BYTES);
}

bool KRFParser::WriteEOB()
{
    return Write(KRF_END_OF_BLOCK);
}

bool KRFParser::Write(const KRString& sText)
{
    ZVL_ASSERT_RETURN(m_pOutFile, false);
    if (sText.IsEmpty())
        return true;
    const std::string sNarrow = KRFToNarrowText(sText);
    if (std::fwrite(sNarrow.data(), 1, sNarrow.size(), m_pOutFile) != sNarrow.size())
        return OutputFailed("Error writing string to KRF file", ZVL_CODE_LOCATION);
    return true;
}

bool KRFParser::WriteLine(const KRString& sLine)
{
    ZVL_ASSERT_RETURN(m_pOutFile, false);
    if (!sLine.IsEmpty())
    {
        const std::string sNarrow = KRFToNarrowText(sLine);
        if (std::fwrite(sNarrow.data(), 1, sNarrow.size(), m_pOutFile) != sNarrow.size())
            return OutputFailed("Error writing line to KRF file", ZVL_CODE_LOCATION);
    }
    if (std::fputc('\n', m_pOutFile) == EOF)
        return OutputFailed("Error writing new-line to KRF file", ZVL_CODE_LOCATION);
    return true;
}

bool KRFParser::WriteLineForm(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const KRString sLine = KRString::MakeFormArgListWide(pszFormat, args);
    va_end(args);
    return WriteLine(sLine);
}

bool KRFParser::WriteForm(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const KRString sText = KRString::MakeFormArgListWide(pszFormat, args);
    va_end(args);
    return Write(sText);
}
