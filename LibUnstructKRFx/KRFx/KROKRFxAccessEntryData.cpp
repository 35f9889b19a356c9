// KRFxAccess: entries that are not XML documents (typed arrays, texts,
// images, property files), a case's snapshot and description, and integer
// arrays and matrices inside XML elements.
//
// Binary entries are the items one after the other, little-endian, with no
// header: their length gives the count. Typed reads take each piece of the
// extraction while it is in the cache (the archive's piece buffer, its CRC
// just taken) and copy or convert it into the array that keeps it: one-based
// indices become zero-based, floats become doubles, in that one pass, so the
// array's memory is written once and nothing is staged. Writes hand the
// caller's buffer to the raw write, copying only on a big-endian host to
// swap the words.

#include "KRFx/KROKRFxAccess.h"

#include "Foundation/KROBaseTypes.h"
#include "Foundation/KROFile.h"
#include "Foundation/KROFloatArray.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KROImage.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROLargeBuffer.h"
#include "KRFx/KROKRFxImageJpeg.h"
#include "KRFx/KROKRFxInfoCase.h"
#include "KRFx/KROKRFxZipRawData.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROUtils.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"
#include "Foundation/KROZvlConvertApi.h"

#include "ZipArchive.h"
#include "ZipException.h"
#include "ZipFileHeader.h"

#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlPropertySetCollection.h"
#include "zvlPropertyXmlSerializer.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool KRFxIsRawImageName(const KRString& sFileName)
{
    return KRGetFileExtension(sFileName).CompareNoCase(KRString(L".raw")) == 0;
}

// A raw image's width and height from the first bytes of its entry of
// ullEntryBytes bytes: both positive and the pixels within the entry,
// counted in 64 bits, before anything is copied.
bool KRFxRawImageFits(const unsigned char* pubHead, size_t nHeadBytes, unsigned long long ullEntryBytes,
                      int32_t aiSize[2])
{
    aiSize[0] = 0;
    aiSize[1] = 0;
    if (nHeadBytes >= 8) memcpy(aiSize, pubHead, 8);
    const uint64_t uiNeeded = 8 + 3 * static_cast<uint64_t>(aiSize[0] > 0 ? aiSize[0] : 0) *
                                      static_cast<uint64_t>(aiSize[1] > 0 ? aiSize[1] : 0);
    return nHeadBytes >= 8 && aiSize[0] > 0 && aiSize[1] > 0 && uiNeeded <= ullEntryBytes;
}

void KRFxSwapWords(unsigned char* pubBytes, size_t nWords)
{
    for (size_t i = 0; i < nWords; ++i)
    {
        unsigned char* p = pubBytes + 4 * i;
        std::swap(p[0], p[3]);
        std::swap(p[1], p[2]);
    }
}

} // namespace

// ---- Typed arrays ----------------------------------------------------------

bool KRFxAccess::WriteWords(const KRString& sFileName, const void* pData, size_t nWords, const char* pszFailure)
{
    if (nWords > MAX_ENTRY_BYTES / 4)
    {
        LogError(zvl::String(pszFailure), ZVL_CODE_LOCATION);
        return false;
    }
    const unsigned int uiNumBytes = static_cast<unsigned int>(nWords * 4);
    bool bOk;
    if (KRIsBigEndian() && nWords > 0)
    {
        std::vector<unsigned char> swapped(static_cast<const unsigned char*>(pData),
                                           static_cast<const unsigned char*>(pData) + uiNumBytes);
        KRFxSwapWords(swapped.data(), nWords);
        bOk = WriteDataRaw(sFileName, swapped.data(), uiNumBytes, false);
    }
    else
    {
        bOk = WriteDataRaw(sFileName, pData, uiNumBytes, false);
    }
    if (!bOk) LogError(zvl::String(pszFailure), ZVL_CODE_LOCATION);
    return bOk;
}

bool KRFxAccess::WriteDataInt(const KRString& sFileName, const KRIntArray& aiData)
{
    return WriteWords(sFileName, aiData.GetDataPtr(), static_cast<size_t>(aiData.GetNumItems()),
                      "Could not write integer data.");
}

bool KRFxAccess::WriteDataFloat(const KRString& sFileName, const KRFloatArray& afData)
{
    return WriteWords(sFileName, afData.GetDataPtr(), static_cast<size_t>(afData.GetNumItems()),
                      "Could not write float data.");
}

bool KRFxAccess::WriteDataVectorAsFloat(const KRString& sFileName, const KRVectorFloatArray& avData)
{
    static_assert(sizeof(KRVectorFloat) == 12, "vectors are stored as three packed floats");
    return WriteWords(sFileName, avData.GetDataPtr(), 3 * static_cast<size_t>(avData.GetNumItems()),
                      "Could not write float vector integer data.");
}

bool KRFxAccess::WriteData(const KRString& sFileName, const KRUbyteArray& aubData)
{
    if (!WriteDataRaw(sFileName, aubData.GetDataPtr(), static_cast<unsigned int>(aubData.GetNumItems()), false))
    {
        LogError(zvl::String("Could not write unsigned byte data."), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFxAccess::ExtractItemsInto(const KRString& sFileName, unsigned int uiItemBytes,
                                  bool (*fnReserve)(void*, size_t, bool, unsigned char**),
                                  bool (*fnPiece)(void*, const unsigned char*, size_t, size_t), void* pTarget,
                                  unsigned int* puiNumBytes, ExpectedItems* pExpected)
{
    *puiNumBytes = 0;
    if (IsClosed())
    {
        LogError(zvl::String("Archive is not open."), ZVL_CODE_LOCATION);
        return false;
    }
    const int iIndex = InternalFindFile(sFileName, LOG_ERRORS);
    if (iIndex < 0)
    {
        LogError(zvl::String("Unable to read raw data from '%1', file not found.")
                     .arg(KRZvlConvertApi::toString(sFileName)),
                 ZVL_CODE_LOCATION);
        return false;
    }
    if (!CheckDeclaredSize(iIndex, sFileName, LOG_ERRORS)) return false;
    try
    {
        CZipFileHeader header;
        if (!m_pZipArchive->GetFileInfo(header, iIndex) || header.IsDirectory())
        {
            LogError(zvl::String("Unable to read raw data from '%1', it is a folder.")
                         .arg(KRZvlConvertApi::toString(sFileName)),
                     ZVL_CODE_LOCATION);
            return false;
        }
        // The declared size passed the check against what the entry's
        // compressed bytes can produce, so it bounds the room taken.
        const size_t nDeclared = static_cast<size_t>(header.m_uUncomprSize);
        // An entry sized for another count is not extracted at all: a forged
        // size cannot make the reader inflate more than the count needs.
        if (pExpected)
        {
            const int iPerUnit = pExpected->iItemsPerUnit > 0 ? pExpected->iItemsPerUnit : 1;
            pExpected->llDeclared = static_cast<long long>(nDeclared / uiItemBytes / static_cast<size_t>(iPerUnit));
            pExpected->bMismatch = pExpected->llDeclared != pExpected->llExpected;
            if (pExpected->bMismatch) return false;
        }
        if (nDeclared / uiItemBytes > static_cast<size_t>(std::numeric_limits<int>::max()))
        {
            LogError(zvl::String("Entry '%1' holds more items than an array can.")
                         .arg(KRZvlConvertApi::toString(sFileName)),
                     ZVL_CODE_LOCATION);
            return false;
        }
        if (nDeclared == 0) return true;
        unsigned char* pubPlace = nullptr;
        // A deflated entry is inflated into its place in one call, which
        // leaves no piece to prepare before it is written: the target makes
        // its fresh pages ready all at once, in one call instead of a fault
        // per page (and once: its piece steps then find them ready).
        const bool bWhole = header.m_iMethod == CZipFileHeader::methodDeflate;
        if (!fnReserve(pTarget, (nDeclared + uiItemBytes - 1) / uiItemBytes, bWhole, &pubPlace)) return false;
        // The kit hands at most the declared bytes, all of them on success.
        if (!m_pZipArchive->ExtractFileTo(iIndex, ExtractionBufferSize(header.m_uUncomprSize), fnPiece, pTarget,
                                          pubPlace))
            return false;
        *puiNumBytes = static_cast<unsigned int>(nDeclared);
        return true;
    }
    catch (const CZipException& e)
    {
        CloseAfterKitError(e.GetErrorDescription(), "", true);
        return false;
    }
}

namespace {

// How far ahead of the writes fresh pages of the target are prepared.
const size_t kKRFxItemsAhead = size_t(256) << 10;

// The array an extraction fills: a block of the engine's array memory
// without values, which the array then takes over, so that its bytes are
// written once, from the pieces.
template <class TItem>
struct KRFxItemBuffer
{
    TItem* pItems = nullptr;
    size_t nItems = 0;
    // Items already made zero-based, and whether all were 1 or more (the
    // conversion stops at the first that is not).
    size_t nDoneItems = 0;
    bool bZeroBased = true;
    // Fresh pages are made writable a piece ahead of the writes.
    KRWriteAhead ahead{nullptr, 0};
    // Index entries asked whether they name every node: a mark per index
    // met, made zero-based, below the item count (indices that name each of
    // 0 .. n-1 have n <= the count). The marks start with room for the
    // indices the caller expects (a node block's count) and grow with the
    // highest index met beyond it, so a part over a few nodes pays for no
    // more. Marking stops at the first index outside, or when the marks
    // cannot be had.
    bool bMarking = false;
    size_t nMarksExpected = 0;
    std::unique_ptr<unsigned char[]> aubMarks;
    size_t nMarks = 0;
    // Float values measured as they come (KRFxMeasureItems): the items
    // before nMeasured are in the record.
    KRRealMinMax* pRecord = nullptr;
    size_t nMeasured = 0;
};

// The items are the entry's bytes as they are (little-endian words on a
// little-endian host): the archive writes them in place, the first piece
// ahead prepared here, the others by the piece step before them.
template <class TItem>
bool KRFxReserveItems(void* pTarget, size_t nItems, bool bWhole, unsigned char** ppubPlace)
{
    KRFxItemBuffer<TItem>* pBuffer = static_cast<KRFxItemBuffer<TItem>*>(pTarget);
    pBuffer->pItems = static_cast<TItem*>(KRAllocateArrayBlockNoThrow(nItems * sizeof(TItem)));
    pBuffer->nItems = pBuffer->pItems ? nItems : 0;
    pBuffer->ahead = KRWriteAhead(pBuffer->pItems, pBuffer->nItems * sizeof(TItem));
    if (bWhole)
        pBuffer->ahead.ReachEnd();
    else
        pBuffer->ahead.Reach(kKRFxItemsAhead);
    *ppubPlace = reinterpret_cast<unsigned char*>(pBuffer->pItems);
    return pBuffer->pItems != nullptr;
}

// Grows the marks to hold nNeeded (at least twice as many as they had, at
// most one per item); false, marking stopped, for more than one per item or
// when the room cannot be had.
template <class TItem>
bool KRFxGrowMarks(KRFxItemBuffer<TItem>* pBuffer, size_t nNeeded)
{
    if (nNeeded > pBuffer->nItems)
    {
        pBuffer->bMarking = false;
        return false;
    }
    const size_t nGrown = std::min(pBuffer->nItems, std::max(nNeeded, 2 * pBuffer->nMarks));
    std::unique_ptr<unsigned char[]> aubGrown(new (std::nothrow) unsigned char[nGrown]);
    if (!aubGrown)
    {
        pBuffer->bMarking = false;
        return false;
    }
    if (pBuffer->nMarks > 0) std::memcpy(aubGrown.get(), pBuffer->aubMarks.get(), pBuffer->nMarks);
    std::memset(aubGrown.get() + pBuffer->nMarks, 0, nGrown - pBuffer->nMarks);
    pBuffer->aubMarks = std::move(aubGrown);
    pBuffer->nMarks = nGrown;
    return true;
}

// The reserve step of index entries that are marked as they are read: the
// marks for the expected indices are made at once (a model's node count
// would otherwise be reached by a dozen doublings, each copying the marks
// into fresh memory). The expectation comes from the archive too: it sizes
// nothing beyond one mark per item.
template <class TItem>
bool KRFxReserveMarkedIndices(void* pTarget, size_t nItems, bool bWhole, unsigned char** ppubPlace)
{
    if (!KRFxReserveItems<TItem>(pTarget, nItems, bWhole, ppubPlace)) return false;
    KRFxItemBuffer<TItem>* pBuffer = static_cast<KRFxItemBuffer<TItem>*>(pTarget);
    pBuffer->bMarking = true;
    if (pBuffer->nMarksExpected > 0)
        static_cast<void>(KRFxGrowMarks(pBuffer, std::min(pBuffer->nMarksExpected, nItems)));
    return true;
}

// How many of the indices, from the first, lie in 1 .. uMarks: those are
// made zero-based and marked (the rest is left as it is). Four a step where
// the host has vector compares, marked from the vector's lanes: no check
// and no branch per index, and no mark waits for the one before it (the
// marks are only written here). uMarks is at most INT_MAX, so signed
// compares serve.
size_t KRFxZeroBaseAndMarkWithin(int* piIndices, size_t nIndices, unsigned char* pubMarks, unsigned int uMarks)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi32(1);
    const __m128i last = _mm_set1_epi32(static_cast<int>(uMarks));
    for (; i + 4 <= nIndices; i += 4)
    {
        __m128i* pv = reinterpret_cast<__m128i*>(piIndices + i);
        const __m128i v = _mm_loadu_si128(pv);
        const __m128i outside = _mm_or_si128(_mm_cmplt_epi32(v, one), _mm_cmpgt_epi32(v, last));
        if (_mm_movemask_epi8(outside) != 0) break;
        const __m128i zeroBased = _mm_sub_epi32(v, one);
        _mm_storeu_si128(pv, zeroBased);
        pubMarks[static_cast<unsigned int>(_mm_cvtsi128_si32(zeroBased))] = 1;
        pubMarks[static_cast<unsigned int>(_mm_cvtsi128_si32(_mm_shuffle_epi32(zeroBased, 1)))] = 1;
        pubMarks[static_cast<unsigned int>(_mm_cvtsi128_si32(_mm_shuffle_epi32(zeroBased, 2)))] = 1;
        pubMarks[static_cast<unsigned int>(_mm_cvtsi128_si32(_mm_shuffle_epi32(zeroBased, 3)))] = 1;
    }
#endif
    for (; i < nIndices; ++i)
    {
        const unsigned int uIndex = static_cast<unsigned int>(piIndices[i]) - 1u;
        if (uIndex >= uMarks) break;
        piIndices[i] = static_cast<int>(uIndex);
        pubMarks[uIndex] = 1;
    }
    return i;
}

// Makes one-based indices zero-based and marks them: runs of indices the
// marks hold are taken in vector steps while they are in the cache; an
// index beyond the marks grows them, which a model's first elements make
// happen a few times at most when its node count was not expected (and
// never when it was). From an index below 1 on (none in a sound file),
// marking stops and KRArrayOneToZeroBased converts the rest as a walk from
// the start would, reporting it. True when every index was 1 or more.
bool KRFxZeroBaseAndMark(KRFxItemBuffer<int>* pBuffer, int* piIndices, size_t nIndices)
{
    size_t i = 0;
    while (i < nIndices)
    {
        // At most INT_MAX marks (one per item), so an index below 1, whose
        // unsigned predecessor is INT_MAX or more, never fits them.
        i += KRFxZeroBaseAndMarkWithin(piIndices + i, nIndices - i, pBuffer->aubMarks.get(),
                                       static_cast<unsigned int>(pBuffer->nMarks));
        if (i == nIndices) break;
        const int iNext = piIndices[i];
        if (iNext < 1 || !KRFxGrowMarks(pBuffer, static_cast<size_t>(iNext)))
        {
            pBuffer->bMarking = false;
            return KRArrayOneToZeroBased(piIndices + i, static_cast<int>(nIndices - i));
        }
    }
    return true;
}

// n when the marks are those of exactly 0 .. n-1, else 0.
template <class TItem>
int KRFxEveryIndexMarked(const KRFxItemBuffer<TItem>& buffer)
{
    if (!buffer.bMarking || !buffer.aubMarks) return 0;
    const unsigned char* pubBegin = buffer.aubMarks.get();
    const void* pFirstUnmarked = std::memchr(pubBegin, 0, buffer.nMarks);
    const size_t nMarked =
        pFirstUnmarked ? static_cast<size_t>(static_cast<const unsigned char*>(pFirstUnmarked) - pubBegin) : buffer.nMarks;
    if (std::memchr(pubBegin + nMarked, 1, buffer.nMarks - nMarked)) return 0;
    return static_cast<int>(nMarked);
}

// The piece step of every typed read: the bytes in place, copied there
// only when the archive could not write them there itself (entries held in
// memory), and the pages of the next piece prepared.
template <class TItem>
bool KRFxCopyPiece(void* pTarget, const unsigned char* pubPiece, size_t uBytes, size_t uOffset)
{
    KRFxItemBuffer<TItem>* pBuffer = static_cast<KRFxItemBuffer<TItem>*>(pTarget);
    // The kit hands no more than the declared bytes, which the buffer holds.
    if (uOffset + uBytes > pBuffer->nItems * sizeof(TItem)) return false;
    pBuffer->ahead.Reach(uOffset + uBytes + kKRFxItemsAhead);
    unsigned char* pubPlace = reinterpret_cast<unsigned char*>(pBuffer->pItems) + uOffset;
    if (pubPiece != pubPlace) std::memcpy(pubPlace, pubPiece, uBytes);
    return true;
}

// The piece step of one-based index entries: copied, then the whole items
// written since the last piece made zero-based while they are in the cache.
bool KRFxCopyIndicesToZeroBased(void* pTarget, const unsigned char* pubPiece, size_t uBytes, size_t uOffset)
{
    if (!KRFxCopyPiece<int>(pTarget, pubPiece, uBytes, uOffset)) return false;
    KRFxItemBuffer<int>* pBuffer = static_cast<KRFxItemBuffer<int>*>(pTarget);
    const size_t nWhole = (uOffset + uBytes) / sizeof(int);
    if (!pBuffer->bZeroBased || nWhole <= pBuffer->nDoneItems) return true;
    int* piNew = pBuffer->pItems + pBuffer->nDoneItems;
    const size_t nNew = nWhole - pBuffer->nDoneItems;
    pBuffer->bZeroBased = pBuffer->bMarking ? KRFxZeroBaseAndMark(pBuffer, piNew, nNew)
                                            : KRArrayOneToZeroBased(piNew, static_cast<int>(nNew));
    pBuffer->nDoneItems = nWhole;
    return true;
}

// The record of stored float values as the model measures them: scalars
// as KRDataPartScalarResult::MeasureFileValues, vectors as the squared
// lengths of KRDataPartVectorResult::TrackFileSquaredLengths.
void KRFxMeasureItems(const float* pfValues, size_t nItems, size_t nFirst, KRRealMinMax* pRecord)
{
    pRecord->Update(KRDataPartScalarResult::MeasureFileValues(pfValues, static_cast<int>(nItems),
                                                              static_cast<int>(nFirst)),
                    false);
}

void KRFxMeasureItems(const KRVectorFloat* pVectors, size_t nItems, size_t nFirst, KRRealMinMax* pRecord)
{
    KRDataPartVectorResult::TrackFileSquaredLengths(pVectors, static_cast<int>(nItems), static_cast<int>(nFirst),
                                                    pRecord);
}

// The piece step of measured float reads: copied as every typed read is,
// then the whole items written since the last piece measured while they
// are in the cache. Counts fit an int: the entry's items do.
template <class TItem>
bool KRFxCopyPieceMeasured(void* pTarget, const unsigned char* pubPiece, size_t uBytes, size_t uOffset)
{
    if (!KRFxCopyPiece<TItem>(pTarget, pubPiece, uBytes, uOffset)) return false;
    KRFxItemBuffer<TItem>* pBuffer = static_cast<KRFxItemBuffer<TItem>*>(pTarget);
    const size_t nWhole = (uOffset + uBytes) / sizeof(TItem);
    if (nWhole <= pBuffer->nMeasured) return true;
    KRFxMeasureItems(pBuffer->pItems + pBuffer->nMeasured, nWhole - pBuffer->nMeasured, pBuffer->nMeasured,
                     pBuffer->pRecord);
    pBuffer->nMeasured = nWhole;
    return true;
}

// The access's extraction (a private member, handed in by the callers).
using KRFxExtractItems = bool (KRFxAccess::*)(const KRString&, unsigned int,
                                              bool (*)(void*, size_t, bool, unsigned char**),
                                              bool (*)(void*, const unsigned char*, size_t, size_t), void*,
                                              unsigned int*, KRFxAccess::ExpectedItems*);

// Extracts into the array and counts whole items only; 4-byte words are
// swapped on big-endian hosts.
template <class TArray>
bool KRFxReadTypedEntry(KRFxAccess* pAccess, const KRString& sFileName, TArray* pArray, bool bSwapWords,
                        KRFxExtractItems fnExtract, KRFxAccess::ExpectedItems* pExpected,
                        bool (*fnPiece)(void*, const unsigned char*, size_t, size_t) = nullptr,
                        bool* pbZeroBased = nullptr, int* piEveryIndexUsed = nullptr, int iMarksExpected = 0,
                        KRRealMinMax* pRecord = nullptr)
{
    typedef typename std::remove_const<typename std::remove_reference<decltype(pArray->GetDataPtr()[0])>::type>::type
        TItem;
    static_assert(std::is_trivially_copyable<TItem>::value, "items are plain bytes");
    pArray->SetNumItems(0);
    KRFxItemBuffer<TItem> buffer;
    buffer.nMarksExpected = iMarksExpected > 0 ? static_cast<size_t>(iMarksExpected) : 0;
    // Words are swapped after the extraction on a big-endian host, so the
    // values are measured only then.
    if (pRecord) pRecord->Reset();
    buffer.pRecord = KRIsBigEndian() ? nullptr : pRecord;
    unsigned int uiNumBytes = 0;
    bool (*fnReserve)(void*, size_t, bool, unsigned char**) =
        piEveryIndexUsed ? KRFxReserveMarkedIndices<TItem> : KRFxReserveItems<TItem>;
    const bool bExtracted = (pAccess->*fnExtract)(sFileName, sizeof(TItem), fnReserve,
                                                  fnPiece ? fnPiece : KRFxCopyPiece<TItem>, &buffer, &uiNumBytes,
                                                  pExpected);
    // The items are written (or given up): no helper may prepare them while
    // they are released or handed on.
    buffer.ahead = KRWriteAhead();
    if (pbZeroBased) *pbZeroBased = buffer.bZeroBased;
    if (piEveryIndexUsed) *piEveryIndexUsed = bExtracted ? KRFxEveryIndexMarked(buffer) : 0;
    if (!bExtracted)
    {
        KRReleaseArrayBlock(buffer.pItems);
        return false;
    }
    const int iCount = static_cast<int>(uiNumBytes / sizeof(TItem));
    if (iCount == 0)
    {
        KRReleaseArrayBlock(buffer.pItems);
        return true;
    }
    if (bSwapWords && KRIsBigEndian())
        KRFxSwapWords(reinterpret_cast<unsigned char*>(buffer.pItems), static_cast<size_t>(iCount) * sizeof(TItem) / 4);
    if constexpr (std::is_same<TItem, float>::value || std::is_same<TItem, KRVectorFloat>::value)
    {
        if (pRecord && !buffer.pRecord) KRFxMeasureItems(buffer.pItems, static_cast<size_t>(iCount), 0, pRecord);
    }
    pArray->SetDataPtr(buffer.pItems, static_cast<int>(buffer.nItems));
    pArray->SetNumItems(iCount);
    return true;
}

} // namespace

bool KRFxAccess::ReadDataInt(const KRString& sFileName, KRIntArray* paiData, ExpectedItems* pExpected)
{
    ZVL_ASSERT_RETURN(paiData, false);
    return KRFxReadTypedEntry(this, sFileName, paiData, true, &KRFxAccess::ExtractItemsInto, pExpected);
}

bool KRFxAccess::ReadDataIntOneToZeroBased(const KRString& sFileName, KRIntArray* paiData, bool* pbZeroBased,
                                           ExpectedItems* pExpected, int* piEveryIndexUsed, int iMarksExpected)
{
    ZVL_ASSERT_RETURN(paiData && pbZeroBased, false);
    *pbZeroBased = true;
    if (piEveryIndexUsed) *piEveryIndexUsed = 0;
    // Words are swapped after the extraction on a big-endian host, so the
    // indices are made zero-based only then.
    if (KRIsBigEndian())
    {
        if (!KRFxReadTypedEntry(this, sFileName, paiData, true, &KRFxAccess::ExtractItemsInto, pExpected))
            return false;
        *pbZeroBased =
            paiData->GetNumItems() == 0 || KRArrayOneToZeroBased(paiData->GetDataPtr(), paiData->GetNumItems());
        return true;
    }
    return KRFxReadTypedEntry(this, sFileName, paiData, true, &KRFxAccess::ExtractItemsInto, pExpected,
                              KRFxCopyIndicesToZeroBased, pbZeroBased, piEveryIndexUsed, iMarksExpected);
}

bool KRFxAccess::ReadDataFloat(const KRString& sFileName, KRFloatArray* pafData, ExpectedItems* pExpected,
                               KRRealMinMax* pRecord)
{
    ZVL_ASSERT_RETURN(pafData, false);
    return KRFxReadTypedEntry(this, sFileName, pafData, true, &KRFxAccess::ExtractItemsInto, pExpected,
                              pRecord ? KRFxCopyPieceMeasured<float> : nullptr, nullptr, nullptr, 0, pRecord);
}

bool KRFxAccess::ReadDataVectorAsFloat(const KRString& sFileName, KRVectorFloatArray* pavData,
                                       ExpectedItems* pExpected, KRRealMinMax* pSquared)
{
    ZVL_ASSERT_RETURN(pavData, false);
    return KRFxReadTypedEntry(this, sFileName, pavData, true, &KRFxAccess::ExtractItemsInto, pExpected,
                              pSquared ? KRFxCopyPieceMeasured<KRVectorFloat> : nullptr, nullptr, nullptr, 0,
                              pSquared);
}

bool KRFxAccess::ReadData(const KRString& sFileName, KRUbyteArray* paubData, ExpectedItems* pExpected)
{
    ZVL_ASSERT_RETURN(paubData, false);
    return KRFxReadTypedEntry(this, sFileName, paubData, false, &KRFxAccess::ExtractItemsInto, pExpected);
}

namespace {

// The widening of a direct read: each piece's floats become doubles in the
// target, in order. A float may be split between two pieces (inflated
// pieces end anywhere): its first bytes wait in the carry.
//
// The archive writes the floats into the upper half of the target itself
// (its place), so that a deflated entry is inflated whole there, and each
// piece is widened in place from the front: double i covers bytes below
// 8i + 8, float i lies at 4n + 4i, so writing doubles i .. i + 3 (bytes
// below 8i + 32) after reading floats i .. i + 3 never reaches a float not
// read yet (the next one lies at 4n + 4i + 16, and i + 4 <= n).
//
// Fresh pages are prepared a piece ahead in two runs, once each: the upper
// half ahead of the reads into the place, the lower half ahead of the
// doubles (those above it land on pages the reads prepared). A target taken
// again from the kept blocks is resident whole, so neither run prepares.
struct KRFxWidening
{
    KRFxWidening(double* pdTarget, size_t nItems, size_t nComponents)
        : pdOut(pdTarget), nItemsExpected(nItems), nPerItem(nComponents), nFloats(nItems * nComponents),
          ahead(pdTarget, nFloats * sizeof(float)),
          placeAhead(reinterpret_cast<unsigned char*>(pdTarget) + nFloats * sizeof(float),
                     KRIsResidentArrayBlock(pdTarget) ? 0 : nFloats * sizeof(float))
    {
    }

    double* pdOut;
    size_t nItemsExpected;
    size_t nPerItem;
    size_t nFloats;
    size_t nDone = 0;
    unsigned char aubCarry[sizeof(float)] = {0, 0, 0, 0};
    size_t nCarry = 0;
    bool bUndefined = false;
    bool bNotTaken = false;
    KRWriteAhead ahead;
    KRWriteAhead placeAhead;
};

bool KRFxReserveWidened(void* pTarget, size_t nItems, bool bWhole, unsigned char** ppubPlace)
{
    KRFxWidening* pWidening = static_cast<KRFxWidening*>(pTarget);
    // Only whole items that fill the buffer exactly: a partial item left
    // over goes through the general reading.
    if (nItems != pWidening->nItemsExpected)
    {
        pWidening->bNotTaken = true;
        return false;
    }
    // Room for the entry's declared size, which is at most n floats.
    *ppubPlace = reinterpret_cast<unsigned char*>(pWidening->pdOut) + pWidening->nFloats * sizeof(float);
    if (bWhole)
        pWidening->placeAhead.ReachEnd();
    else
        pWidening->placeAhead.Reach(kKRFxItemsAhead);
    return true;
}

bool KRFxWidenPiece(void* pTarget, const unsigned char* pubPiece, size_t uBytes, size_t uOffset)
{
    KRFxWidening& w = *static_cast<KRFxWidening*>(pTarget);
    // The next read lands beyond this piece.
    w.placeAhead.Reach(uOffset + uBytes + kKRFxItemsAhead);
    size_t i = 0;
    if (w.nCarry > 0)
    {
        while (w.nCarry < sizeof(float) && i < uBytes) w.aubCarry[w.nCarry++] = pubPiece[i++];
        if (w.nCarry < sizeof(float)) return true;
        if (w.nDone >= w.nFloats) return false;
        float f;
        std::memcpy(&f, w.aubCarry, sizeof(float));
        w.bUndefined = w.bUndefined || f > KR_UNDEFINED_FLOAT_LIMIT;
        w.pdOut[w.nDone++] = f;
        w.nCarry = 0;
    }
    const size_t nWhole = (uBytes - i) / sizeof(float);
    if (nWhole > w.nFloats - w.nDone) return false;
    w.ahead.Reach((w.nDone + nWhole) * sizeof(double) + 2 * kKRFxItemsAhead);
    const unsigned char* pubIn = pubPiece + i;
    double* pdOut = w.pdOut + w.nDone;
    bool bUndefined = false;
    size_t j = 0;
#if defined(__SSE2__)
    // Four floats a step (no compiler at the usual optimisation makes vector
    // code of the loop below), with the test for undefined values beside.
    const __m128 limit = _mm_set1_ps(KR_UNDEFINED_FLOAT_LIMIT);
    __m128 above = _mm_setzero_ps();
    for (; j + 4 <= nWhole; j += 4)
    {
        const __m128 f = _mm_loadu_ps(reinterpret_cast<const float*>(pubIn + j * sizeof(float)));
        above = _mm_or_ps(above, _mm_cmpgt_ps(f, limit));
        _mm_storeu_pd(pdOut + j, _mm_cvtps_pd(f));
        _mm_storeu_pd(pdOut + j + 2, _mm_cvtps_pd(_mm_movehl_ps(f, f)));
    }
    bUndefined = _mm_movemask_ps(above) != 0;
#endif
    for (; j < nWhole; ++j)
    {
        float f;
        std::memcpy(&f, pubIn + j * sizeof(float), sizeof(float));
        bUndefined |= f > KR_UNDEFINED_FLOAT_LIMIT;
        pdOut[j] = f;
    }
    w.bUndefined = w.bUndefined || bUndefined;
    w.nDone += nWhole;
    for (i += nWhole * sizeof(float); i < uBytes; ++i) w.aubCarry[w.nCarry++] = pubPiece[i];
    return true;
}

} // namespace

KRFxAccess::DirectRead KRFxAccess::ReadDataFloatsAsDoubles(const KRString& sFileName, ExpectedItems* pExpected,
                                                           int iComponents, double* pdOut, bool* pbUndefined)
{
    ZVL_ASSERT_RETURN(pExpected && pdOut && pbUndefined && iComponents > 0, DIRECT_FAILED);
    *pbUndefined = false;
    if (KRIsBigEndian() || pExpected->llExpected <= 0) return DIRECT_NOT_TAKEN;
    KRFxWidening widening(pdOut, static_cast<size_t>(pExpected->llExpected), static_cast<size_t>(iComponents));
    unsigned int uiNumBytes = 0;
    const bool bExtracted =
        ExtractItemsInto(sFileName, static_cast<unsigned int>(sizeof(float) * static_cast<size_t>(iComponents)),
                         KRFxReserveWidened, KRFxWidenPiece, &widening, &uiNumBytes, pExpected);
    if (widening.bNotTaken) return DIRECT_NOT_TAKEN;
    if (!bExtracted || widening.nDone != widening.nFloats) return DIRECT_FAILED;
    *pbUndefined = widening.bUndefined;
    return DIRECT_READ;
}

// ---- Texts -----------------------------------------------------------------

bool KRFxAccess::WriteDataString(const KRString& sFileName, const KRString& sText, bool bReplace)
{
    int iSize = 0;
    char* pcUtf8 = KRStringToUTF8(sText, iSize);
    if (!pcUtf8 || iSize <= 0)
    {
        delete[] pcUtf8;
        const char cZero = 0;
        if (!WriteDataRaw(sFileName, &cZero, 1, bReplace))
        {
            LogError(zvl::String("Could not write empty replacement string."), ZVL_CODE_LOCATION);
            return false;
        }
        return true;
    }
    const bool bOk = WriteDataRaw(sFileName, pcUtf8, static_cast<unsigned int>(iSize), bReplace);
    delete[] pcUtf8;
    if (!bOk) LogError(zvl::String("Could not write string."), ZVL_CODE_LOCATION);
    return bOk;
}

bool KRFxAccess::ReadDataString(const KRString& sFileName, KRString* psText)
{
    ZVL_ASSERT_RETURN(psText, false);
    *psText = KRString();
    KRFxZipRawData data;
    if (!ReadDataRaw(sFileName, &data)) return false;
    if (data.NumBytes() == 0) return true;
    if (data.NumBytes() > static_cast<unsigned int>(std::numeric_limits<int>::max())) return false;
    // The last byte is the writer's terminator, whatever it holds.
    std::vector<char> bytes(static_cast<const char*>(data.DataPtr()),
                            static_cast<const char*>(data.DataPtr()) + data.NumBytes());
    bytes.back() = 0;
    *psText = KRStringFromUTF8(bytes.data(), static_cast<int>(bytes.size()));
    return true;
}

// ---- Images ----------------------------------------------------------------

bool KRFxAccess::WriteImage(const KRString& sFileName, const KRRGBImage& image)
{
    zvl::Array<unsigned char> bytes;
    if (KRFxIsRawImageName(sFileName))
    {
        const int32_t aiSize[2] = {image.GetSize().width, image.GetSize().height};
        const size_t nPixelBytes = image.GetImageDataPtr() ? static_cast<size_t>(image.GetNumImageBytes()) : 0;
        bytes.resize(8 + nPixelBytes);
        memcpy(bytes.ptr(), aiSize, 8);
        if (nPixelBytes > 0) memcpy(bytes.ptr() + 8, image.GetImageDataPtr(), nPixelBytes);
    }
    else if (!KRFxImageJpeg::saveImageToMemory(&image, &bytes))
    {
        LogError(zvl::String("Error encoding JPEG image"), ZVL_CODE_LOCATION);
        return false;
    }
    if (!WriteDataRaw(sFileName, bytes.ptr(), static_cast<unsigned int>(bytes.size()), true))
    {
        LogError(zvl::String("Error writing snapshot image to KRFx"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFxAccess::CheckImageHead(const KRString& sFileName, long long llMaxPixels)
{
    const int iIndex = InternalFindFile(sFileName, SILENT);
    CZipFileHeader header;
    // An empty entry is refused by the whole read, with its message.
    if (iIndex < 0 || !CheckDeclaredSize(iIndex, sFileName, SILENT) || !m_pZipArchive->GetFileInfo(header, iIndex) ||
        header.m_uUncomprSize == 0)
        return true;
    const zvl::String sName = KRZvlConvertApi::toString(sFileName);
    try
    {
        if (KRFxIsRawImageName(sFileName))
        {
            std::vector<unsigned char> head;
            if (!KRZipEntries::ExtractHead(*m_pZipArchive, iIndex, 8, &head)) return true;
            int32_t aiSize[2];
            if (!KRFxRawImageFits(head.data(), head.size(), header.m_uUncomprSize, aiSize))
            {
                LogError(zvl::String("Invalid raw image '%1': its size does not match its bytes.").arg(sName),
                         ZVL_CODE_LOCATION);
                return false;
            }
            if (static_cast<long long>(aiSize[0]) * aiSize[1] <= llMaxPixels) return true;
            LogError(zvl::String("Invalid raw image '%1': its %2 x %3 pixels exceed %4.")
                         .arg(sName)
                         .arg(aiSize[0])
                         .arg(aiSize[1])
                         .arg(llMaxPixels),
                     ZVL_CODE_LOCATION);
            return false;
        }
        int iWidth = 0;
        int iHeight = 0;
        switch (KRZipEntries::CheckJpegHead(*m_pZipArchive, iIndex, llMaxPixels, &iWidth, &iHeight))
        {
        case KRZipEntries::PICTURE_SOUND: return true;
        case KRZipEntries::PICTURE_NOT_JPEG:
            LogError(zvl::String("Error decoding JPEG image '%1'").arg(sName), ZVL_CODE_LOCATION);
            return false;
        case KRZipEntries::PICTURE_TOO_LARGE: break;
        }
        LogError(zvl::String("JPEG image '%1' of %2 x %3 pixels is too large: at most %4 pixels, and no more "
                             "bytes than they take.")
                     .arg(sName)
                     .arg(iWidth)
                     .arg(iHeight)
                     .arg(llMaxPixels),
                 ZVL_CODE_LOCATION);
        return false;
    }
    catch (const CZipException& e)
    {
        CloseAfterKitError(e.GetErrorDescription(), "", true);
        return false;
    }
}

bool KRFxAccess::ReadImageEntry(const KRString& sFileName, long long llMaxPixels, KRFxZipRawData* pData,
                                int* piRawWidth, int* piRawHeight)
{
    if (!CheckImageHead(sFileName, llMaxPixels) || !ReadDataRaw(sFileName, pData)) return false;
    if (pData->NumBytes() == 0)
    {
        LogError(zvl::String("Error reading JPEG image from archive"), ZVL_CODE_LOCATION);
        return false;
    }
    *piRawWidth = 0;
    *piRawHeight = 0;
    if (!KRFxIsRawImageName(sFileName)) return true;
    // The head was checked; the entry read is checked as it came out.
    int32_t aiSize[2];
    if (!KRFxRawImageFits(static_cast<const unsigned char*>(pData->DataPtr()), pData->NumBytes(), pData->NumBytes(),
                          aiSize))
    {
        LogError(zvl::String("Invalid raw image '%1': its size does not match its bytes.")
                     .arg(KRZvlConvertApi::toString(sFileName)),
                 ZVL_CODE_LOCATION);
        return false;
    }
    *piRawWidth = aiSize[0];
    *piRawHeight = aiSize[1];
    return true;
}

bool KRFxAccess::ReadImage(const KRString& sFileName, KRRGBImage* pImage, long long llMaxPixels)
{
    ZVL_ASSERT_RETURN(pImage, false);
    KRFxZipRawData data;
    int iRawWidth = 0;
    int iRawHeight = 0;
    if (!ReadImageEntry(sFileName, llMaxPixels, &data, &iRawWidth, &iRawHeight)) return false;
    const unsigned char* pubBytes = static_cast<const unsigned char*>(data.DataPtr());
    if (iRawWidth > 0) return pImage->SetRGBData(pubBytes + 8, iRawWidth, iRawHeight);
    // The decoder reads the entry's bytes in place through a borrowed view.
    zvl::Array<unsigned char> view;
    view.setSharedPtr(const_cast<unsigned char*>(pubBytes), data.NumBytes());
    std::string sRefusal;
    if (!KRFxImageJpeg::loadImageFromMemory(pImage, view, llMaxPixels, &sRefusal))
    {
        LogJpegFailure(sFileName, sRefusal);
        return false;
    }
    return true;
}

void KRFxAccess::LogJpegFailure(const KRString& sFileName, const std::string& sRefusal) const
{
    const zvl::String sName = KRZvlConvertApi::toString(sFileName);
    if (sRefusal.empty())
        LogError(zvl::String("Error decoding JPEG image '%1'").arg(sName), ZVL_CODE_LOCATION);
    else
        LogError(zvl::String("JPEG image '%1' is refused: %2.").arg(sName).arg(zvl::String(sRefusal.c_str())),
                 ZVL_CODE_LOCATION);
}

bool KRFxAccess::ReadImageRgba(const KRString& sFileName, KRFxImageJpeg::RgbaPlace fnPlace, void* pContext,
                               long long llMaxPixels)
{
    ZVL_ASSERT_RETURN(fnPlace, false);
    KRFxZipRawData data;
    int iRawWidth = 0;
    int iRawHeight = 0;
    if (!ReadImageEntry(sFileName, llMaxPixels, &data, &iRawWidth, &iRawHeight)) return false;
    const unsigned char* pubBytes = static_cast<const unsigned char*>(data.DataPtr());
    if (iRawWidth > 0)
    {
        unsigned char* pubOut = fnPlace(pContext, iRawWidth, iRawHeight);
        if (!pubOut) return false;
        const unsigned char* pubIn = pubBytes + 8;
        const size_t nPixels = static_cast<size_t>(iRawWidth) * static_cast<size_t>(iRawHeight);
        for (size_t i = 0; i < nPixels; ++i, pubIn += 3, pubOut += 4)
        {
            pubOut[0] = pubIn[0];
            pubOut[1] = pubIn[1];
            pubOut[2] = pubIn[2];
            pubOut[3] = 255;
        }
        return true;
    }
    zvl::Array<unsigned char> view;
    view.setSharedPtr(const_cast<unsigned char*>(pubBytes), data.NumBytes());
    std::string sRefusal;
    if (!KRFxImageJpeg::loadRgbaFromMemory(view, fnPlace, pContext, llMaxPixels, &sRefusal))
    {
        LogJpegFailure(sFileName, sRefusal);
        return false;
    }
    return true;
}

// ---- Case snapshot and description ------------------------------------------

bool KRFxAccess::GetCaseItemEntry(int iCaseID, const char* pszElement, const char* pszMissingText, KRString* psEntry)
{
    *psEntry = KRString();
    KRFxInfoCase info;
    if (!GetCaseByID(iCaseID, &info)) return false;
    if (info.m_iID == -1)
    {
        LogError(zvl::String("The specified case does not exist (case ID %1)").arg(iCaseID), ZVL_CODE_LOCATION);
        return false;
    }
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    if (!ReadXmlFile(info.m_sPath, doc.p()))
    {
        LogError(zvl::String("Cannot read Case.xml (case ID %1)").arg(iCaseID), ZVL_CODE_LOCATION);
        return false;
    }
    const zvl::XmlElement* pRoot = doc->getRootElement(zvl::String("Case"));
    if (!pRoot)
    {
        LogError(zvl::String("Invalid Case.xml file (case ID %1)").arg(iCaseID), ZVL_CODE_LOCATION);
        return false;
    }
    const zvl::XmlElement* pItem = pRoot->firstChildElement(zvl::String(pszElement));
    if (!pItem || pItem->valueText().isEmpty()) return true;
    const KRString sEntry = info.m_sFolder + GetPathSeparator() + KRZvlConvertApi::toKRString(pItem->valueText());
    if (InternalFindFile(sEntry, SILENT) < 0)
    {
        LogError(zvl::String(pszMissingText).arg(iCaseID), ZVL_CODE_LOCATION);
        return false;
    }
    *psEntry = sEntry;
    return true;
}

bool KRFxAccess::GetCaseSnapshot(int iCaseID, KRRGBImage* pImage)
{
    ZVL_ASSERT_RETURN(pImage, false);
    pImage->Delete();
    KRString sEntry;
    if (!GetCaseItemEntry(iCaseID, "Snapshot", "Cannot find snapshot (case ID %1)", &sEntry)) return false;
    if (sEntry.IsEmpty()) return true;
    if (!ReadImage(sEntry, pImage, KRFxImageJpeg::MAX_SNAPSHOT_PIXELS))
    {
        pImage->Delete();
        LogError(zvl::String("Error reading snapshot (case ID %1)").arg(iCaseID), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFxAccess::GetCaseDescription(int iCaseID, KRString* psDescription)
{
    ZVL_ASSERT_RETURN(psDescription, false);
    *psDescription = KRString();
    KRString sEntry;
    if (!GetCaseItemEntry(iCaseID, "Description", "Cannot find description (case ID %1)", &sEntry)) return false;
    if (sEntry.IsEmpty()) return true;
    if (!ReadDataString(sEntry, psDescription))
    {
        LogError(zvl::String("Error reading description(case ID %1)").arg(iCaseID), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

// ---- Property files --------------------------------------------------------

bool KRFxAccess::WriteProperties(const KRString& sFileName, const zvl::PropertySetCollection& properties)
{
    if (sFileName.IsBlank())
    {
        LogError(zvl::String("No file name."), ZVL_CODE_LOCATION);
        return false;
    }
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = doc->createRootElement(zvl::String("KRFxProperties"), -1,
                                                    zvl::String(zvl::XmlDocument::formatNamespaceUri()));
    zvl::PropertyXmlSerializer::toXml(properties, pRoot);
    if (!WriteXmlFile(sFileName, *doc, true))
    {
        LogError(zvl::String("Unable to write properties Xml to archive"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFxAccess::ReadProperties(const KRString& sFileName, zvl::PropertySetCollection* pProperties)
{
    ZVL_ASSERT_RETURN(!sFileName.IsBlank() && pProperties, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    if (!ReadXmlFile(sFileName, doc.p()))
    {
        LogError(zvl::String("Unable to read properties Xml from archive"), ZVL_CODE_LOCATION);
        return false;
    }
    const zvl::XmlElement* pRoot = doc->getRootElement(zvl::String("KRFxProperties"));
    if (!pRoot)
    {
        LogError(zvl::String("No valid root element found in Xml"), ZVL_CODE_LOCATION);
        return false;
    }
    const zvl::XmlElement* pCollection = pRoot->firstChildElement(zvl::String("PropertySetCollection"));
    if (!pCollection)
    {
        LogError(zvl::String("No PropertySetCollection element found in Xml"), ZVL_CODE_LOCATION);
        return false;
    }
    zvl::PropertyXmlSerializer::toPropertySetCollection(*pCollection, pProperties);
    return true;
}

// ---- Integer arrays and matrices in XML --------------------------------------

bool KRFxAccess::SetIntArray(zvl::XmlElement* pElement, const KRIntArray& aiValues)
{
    ZVL_ASSERT_RETURN(pElement, false);
    for (int i = 0; i < aiValues.GetNumItems(); ++i)
    {
        zvl::XmlElement* pChild = pElement->addChildElement(zvl::String("Value") + zvl::String(i), zvl::String());
        if (!pChild) return false;
        pChild->setValueText(zvl::String(aiValues[i]));
    }
    return true;
}

void KRFxAccess::GetIntArray(const zvl::XmlElement* pElement, KRIntArray* paiValues)
{
    ZVL_ASSERT_RETURN(pElement && paiValues, );
    for (const zvl::XmlElement* pChild = pElement->firstChildElement(); pChild; pChild = pChild->nextSiblingElement())
    {
        paiValues->AddGrow(pChild->valueText().toInt());
    }
}

bool KRFxAccess::SetMatrix(zvl::XmlElement* pElement, const KRMatrix4& matrix)
{
    ZVL_ASSERT_RETURN(pElement, false);
    static const char* const aszRows[4] = {"Row1", "Row2", "Row3", "Row4"};
    for (int iRow = 0; iRow < 4; ++iRow)
    {
        zvl::XmlElement* pChild = pElement->addChildElement(zvl::String(aszRows[iRow]), zvl::String());
        if (!pChild) return false;
        // Columns are stored one after the other: row N is element N of each.
        const KRString sText = KRString::MakeForm("%f %f %f %f", matrix[0][iRow], matrix[1][iRow], matrix[2][iRow],
                                                  matrix[3][iRow]);
        pChild->setValueText(KRZvlConvertApi::toString(sText));
    }
    return true;
}

bool KRFxAccess::GetMatrix(const zvl::XmlElement* pElement, KRMatrix4* pMatrix)
{
    ZVL_ASSERT_RETURN(pElement && pMatrix, true);
    static const char* const aszRows[4] = {"Row1", "Row2", "Row3", "Row4"};
    for (int iRow = 0; iRow < 4; ++iRow)
    {
        const zvl::XmlElement* pChild = pElement->firstChildElement(zvl::String(aszRows[iRow]));
        if (!pChild) continue;
        KRString sText = KRZvlConvertApi::toKRString(pChild->valueText());
        KRString sWord = sText.GetFirstWord();
        for (int iCol = 0; iCol < 4; ++iCol)
        {
            if (iCol > 0) sWord = sText.GetNextWord();
            (*pMatrix)[iCol][iRow] = static_cast<double>(sWord.AsFloat(std::numeric_limits<float>::infinity()));
        }
    }
    return true;
}
