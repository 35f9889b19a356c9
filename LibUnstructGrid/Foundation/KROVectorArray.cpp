/*
 * Fills, searches, transforms and combines arrays of 3D vectors that lie in one contiguous buffer,
 * in double and in single precision. Raw x, y, z input in either precision goes through one
 * template, which opens the target range first and then converts or moves the triples. The matrix
 * methods share one range calculation, whose result of -1 means that nothing is to be done.
 * Methods that take an index or a range check it themselves besides asserting it, so a bad
 * argument gives null, a neutral value or no change. Item counts and buffer pointers are the
 * members inherited from the typed array base.
 */
#include "Foundation/KROVectorArray.h"

#include "Foundation/KROFloatArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROSort.h"
#include "zvlAssert.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Copies iNumItems packed x, y, z triples into the items from iStartDstIndex
// on, converting each component to the array's precision. open(iNumItems,
// iStartDstIndex) is the array's CopyData range: it grows the allocation to
// exactly the end of the copy (keeping the array's step), zeroes a gap
// between the old items and the start, counts the new items and returns the
// first destination slot (null when there is no room). A source inside the
// array's own buffer pOld of iNumAllocated slots (only possible for the same
// precision) may overlap the target and moves with the buffer.
template <class Elem, class Src, class Open>
void CopyPackedTriples(const Elem* pOld, int iNumAllocated, Open open, const Src* pfData, int iNumItems,
                       int iStartDstIndex)
{
    using Comp = typename std::remove_reference<decltype(Elem().x)>::type;
    ZVL_ASSERT(pfData);
    ZVL_ASSERT(iNumItems >= 0);
    ZVL_ASSERT(iStartDstIndex >= 0);
    // The asserted conditions are tested again here, so a refused call returns before open() and
    // leaves the array's size and contents as they were.
    if (!pfData || iNumItems < 0 || iStartDstIndex < 0)
        return;
    // Only a source of the array's own component type is looked for inside the buffer; float input
    // to a double array, or the reverse, always takes the converting loop.
    const bool bSameType = std::is_same<Src, Comp>::value;
    const bool bOwn = bSameType && pOld && reinterpret_cast<const char*>(pfData) >= reinterpret_cast<const char*>(pOld) &&
                      reinterpret_cast<const char*>(pfData) <
                          reinterpret_cast<const char*>(pOld) + sizeof(Elem) * static_cast<size_t>(iNumAllocated);
    // The byte offset has to be taken before open(), which may move the buffer and leave pfData
    // pointing at the old one. With items of 24 bytes, a source starting at item 2 gives offset
    // 48, and the same offset is valid in the new buffer.
    const std::ptrdiff_t iOffset = bOwn ? reinterpret_cast<const char*>(pfData) - reinterpret_cast<const char*>(pOld) : 0;
    Elem* pDst = open(iNumItems, iStartDstIndex);
    if (!pDst)
        return;   // a borrowed buffer cannot grow (reported)
    if (bOwn)
    {
        // pDst is slot iStartDstIndex, so stepping back by that many items gives the start of the
        // buffer as it is now.
        const char* pNewBuffer = reinterpret_cast<const char*>(pDst - iStartDstIndex);
        // Source and target may overlap, which memmove allows and memcpy does not. Whole items are
        // moved as bytes, so this relies on an item being exactly its three components without
        // padding.
        std::memmove(static_cast<void*>(pDst), pNewBuffer + iOffset, sizeof(Elem) * static_cast<size_t>(iNumItems));
        return;
    }
    for (int i = 0; i < iNumItems; ++i)
    {
        Elem& e = pDst[i];
        e.x = static_cast<Comp>(pfData[3 * i]);
        e.y = static_cast<Comp>(pfData[3 * i + 1]);
        e.z = static_cast<Comp>(pfData[3 * i + 2]);
    }
}

// The last index of a transform range (a count below 1 runs to the last
// item), or -1 after a reported range or for a negative start: then nothing
// is transformed, so no slot outside the items is touched.
int TransformRangeEnd(int iNumAllItems, int iStartIndex, int iNumItems)
{
    const int m_iNumItems = iNumAllItems;   // named as in the reported condition
    // With 10 items, start 4 and count 3 end at item 6, and start 4 and count -1 end at item 9. An
    // empty array with a count below 1 gives -1 by itself.
    const int iEndIdx = iNumItems < 1 ? m_iNumItems - 1 : iStartIndex + iNumItems - 1;
    ZVL_ASSERT(iEndIdx < m_iNumItems);
    if (iEndIdx >= m_iNumItems || iStartIndex < 0)
        return -1;
    return iEndIdx;
}

// Shared by both precisions; each item applies the matrix to itself in place. iEnd is inclusive
// and comes from TransformRangeEnd.
template <class Elem>
void TransformPointRange(Elem* pData, int iStart, int iEnd, KRMatrix4 const& m)
{
    // This test matters for a negative start: from -3 to the refused end of -1 the loop would
    // otherwise run over three slots in front of the buffer.
    if (iEnd < 0)
        return;
    for (int i = iStart; i <= iEnd; ++i)
        pData[i].TransformPoint(m);
}

} // namespace

// ---------------------------------------------------------------------------
// KRVectorArray

void KRVectorArray::Set(int iIndex, double fX, double fY, double fZ)
{
    ZVL_ASSERT(iIndex >= 0);
    ZVL_ASSERT(iIndex < m_iNumItems);
    if (iIndex >= 0 && iIndex < m_iNumItems)
        m_pData[iIndex].Set(fX, fY, fZ);
}

void KRVectorArray::Set(size_t iIndex, KRVectorFloat const& value)
{
    // One comparison is enough for an unsigned index, because a negative int converted to size_t
    // becomes a huge value and fails it too.
    ZVL_ASSERT(iIndex < static_cast<size_t>(m_iNumItems));
    if (iIndex < static_cast<size_t>(m_iNumItems))
        m_pData[iIndex] = value.GetAsKRVector();
}

// The pointer leads into the array's own buffer, so it must not be kept across a call that can
// reallocate the array.
KRVector* KRVectorArray::GetDataPtr(int iIndex)
{
    ZVL_ASSERT(iIndex >= 0);
    ZVL_ASSERT(iIndex < m_iNumItems);
    return (iIndex >= 0 && iIndex < m_iNumItems) ? m_pData + iIndex : nullptr;
}

const KRVector* KRVectorArray::GetDataPtr(int iIndex) const
{
    // Casting const away does no harm here, since the other overload only checks the index and
    // computes an address.
    return const_cast<KRVectorArray*>(this)->GetDataPtr(iIndex);
}

double* KRVectorArray::GetRealPtr(int iIndex)
{
    // The range check is left to GetDataPtr; its null must be caught before the address of x is
    // formed.
    KRVector* pItem = GetDataPtr(iIndex);
    return pItem ? &pItem->x : nullptr;
}

const double* KRVectorArray::GetRealPtr(int iIndex) const
{
    return const_cast<KRVectorArray*>(this)->GetRealPtr(iIndex);
}

void KRVectorArray::CopyData(const float* pfData, int iNumItems, int iStartDstIndex)
{
    CopyPackedTriples(m_pData, m_iNumAllocated, [this](int n, int i) { return OpenCopyRange(n, i); }, pfData, iNumItems,
                      iStartDstIndex);
}

void KRVectorArray::CopyData(const double* pfData, int iNumItems, int iStartDstIndex)
{
    // Source and items have the same precision here, so pfData may point into this array; the
    // buffer and its allocated size are handed over as they are before OpenCopyRange runs.
    CopyPackedTriples(m_pData, m_iNumAllocated, [this](int n, int i) { return OpenCopyRange(n, i); }, pfData, iNumItems,
                      iStartDstIndex);
}

// Works out the run in three steps: resolve -1, cut at the source's end, cut at this array's end.
// With 10 source values from index 2, a count of -1 becomes 8; if this array has 5 items and the
// target starts at 3, only items 3 and 4 are written. The other two components keep their values.
void KRVectorArray::CopyComponent(int iComponent, const KRFloatArray& afValues, int iNumItemsToCopy,
                                  int iStartDstIndex, int iStartSrcIndex)
{
    ZVL_ASSERT(iComponent == 0 || iComponent == 1 || iComponent == 2);
    ZVL_ASSERT(iNumItemsToCopy >= -1);
    ZVL_ASSERT(iNumItemsToCopy <= afValues.GetNumItems() - iStartSrcIndex);
    ZVL_ASSERT(iStartDstIndex >= 0);
    ZVL_ASSERT(iStartDstIndex < m_iNumItems);
    ZVL_ASSERT(iStartSrcIndex >= 0);
    ZVL_ASSERT(iStartSrcIndex < afValues.GetNumItems());
    // Both starts must be valid before the count is worked out, since the subtractions below rely
    // on them; an empty source or an empty array also ends here.
    if (iStartDstIndex < 0 || iStartDstIndex >= m_iNumItems || iStartSrcIndex < 0 ||
        iStartSrcIndex >= afValues.GetNumItems())
        return;
    if (iNumItemsToCopy == -1)
    {
        iNumItemsToCopy = afValues.GetNumItems() - iStartSrcIndex;
        ZVL_ASSERT(iNumItemsToCopy >= 0 && iNumItemsToCopy <= afValues.GetNumItems());
    }
    // Past the source's end (reported above) or the last item the run is cut.
    iNumItemsToCopy = std::min(iNumItemsToCopy, afValues.GetNumItems() - iStartSrcIndex);
    iNumItemsToCopy = std::min(iNumItemsToCopy, m_iNumItems - iStartDstIndex);
    // Catches what the asserts only report: a component outside 0 to 2 and a count below -1. A
    // count of 0 also ends here.
    if (iNumItemsToCopy <= 0 || iComponent < 0 || iComponent > 2)
        return;
    const float* pfSrc = afValues.GetDataPtr() + iStartSrcIndex;
    for (int i = 0; i < iNumItemsToCopy; ++i)
        m_pData[iStartDstIndex + i][iComponent] = pfSrc[i];
}

int* KRVectorArray::GetSortedIndex(int* piSortOrder) const
{
    ZVL_ASSERT(m_pData);
    // An array with slots but no items still gets a buffer, in which each entry holds its own
    // index.
    if (!m_pData || m_iNumAllocated <= 0)
        return nullptr;
    static const int s_aiDefaultOrder[3] = {0, 1, 2};
    int* piIndex = new int[static_cast<size_t>(m_iNumAllocated)];
    for (int i = m_iNumItems; i < m_iNumAllocated; ++i)
        piIndex[i] = i;
    // Only the items are sorted, so the contents of unused slots are never compared. The first
    // m_iNumItems entries of piIndex are not set here; the sort is relied on to write them.
    if (m_iNumItems > 0)
        KRVectorIndexQSort(m_pData, piIndex, m_iNumItems, piSortOrder ? piSortOrder : s_aiDefaultOrder);
    return piIndex;
}

int KRVectorArray::Find(KRVector const& vec, bool bExact, int iStartIndex) const
{
    if (!m_pData)
        return -1;
    // A negative start searches from the first item, and a start at or beyond the item count finds
    // nothing.
    for (int i = std::max(iStartIndex, 0); i < m_iNumItems; ++i)
    {
        if (bExact ? m_pData[i] == vec : KRVectorsEqual(m_pData[i], vec))
            return i;
    }
    return -1;
}

int KRVectorArray::FindUndefined(int iStartIndex) const
{
    if (!m_pData)
        return -1;
    // Loads of millions of positions ask this of every state, and nearly
    // always find none: whole blocks of components are tested first by a
    // loop of fixed length without branches, and only a block that holds an undefined component is searched.
    constexpr int kVectorsPerBlock = 64;
    // The blocks begin at the start index rather than at a fixed boundary, which is why the vector
    // loads below are the unaligned kind.
    int i = std::max(iStartIndex, 0);
    // With 150 items from index 0, the blocks at 0 and 64 are tested; the next would end at 192,
    // so the last 22 items are left to the loop after this one.
    for (; i + kVectorsPerBlock <= m_iNumItems; i += kVectorsPerBlock)
    {
        // Reads 64 vectors as 192 consecutive doubles, which needs KRVector to hold nothing but x,
        // y and z.
        const double* pdComponents = m_pData[i].GetPtr();
#if defined(__SSE2__)
        // Two components per compare (the test of KRIsAboveUndefined).
        const __m128d limit = _mm_set1_pd(KR_UNDEFINED_REAL_LIMIT);
        // Collects the results of all compares of the block, so a single test after the loop
        // replaces a branch per component. The block's 192 components are an even number, so steps
        // of two end exactly at its end.
        __m128d above = _mm_setzero_pd();
        for (int k = 0; k < 3 * kVectorsPerBlock; k += 2)
            above = _mm_or_pd(above, _mm_cmpgt_pd(_mm_loadu_pd(pdComponents + k), limit));
        const bool bAny = _mm_movemask_pd(above) != 0;
#else
        bool bAny = false;
        for (int k = 0; k < 3 * kVectorsPerBlock; ++k)
            bAny |= KRIsAboveUndefined(pdComponents[k]);
#endif
        // Leaves i at the start of the block, so the search below still returns the first
        // undefined item and not merely its block.
        if (bAny)
            break;
    }
    // Serves both the block that was hit and the remainder of fewer than 64 items. It runs to the
    // last item, so a block hit that IsUndefined does not confirm costs time but loses no later
    // item.
    for (; i < m_iNumItems; ++i)
    {
        if (m_pData[i].IsUndefined())
            return i;
    }
    return -1;
}

KRVectorArray* KRVectorArray::Make(KRVector vec)
{
    KRVectorArray* pArray = new KRVectorArray;
    pArray->AddGrow(vec);
    return pArray;
}

void KRVectorArray::Offset(double fDX, double fDY, double fDZ, bool bSkipUndefined)
{
    for (int i = 0; i < m_iNumItems; ++i)
    {
        // Without bSkipUndefined the offset is added to undefined items as well, which can change
        // the values that mark them.
        if (!bSkipUndefined || !m_pData[i].IsUndefined())
            m_pData[i].Add(fDX, fDY, fDZ);
    }
}

void KRVectorArray::Scale(double fSX, double fSY, double fSZ, bool bSkipUndefined)
{
    for (int i = 0; i < m_iNumItems; ++i)
    {
        KRVector& v = m_pData[i];
        if (bSkipUndefined && v.IsUndefined())
            continue;
        v.x *= fSX;
        v.y *= fSY;
        v.z *= fSZ;
    }
}

void KRVectorArray::Scale(double fFactor, bool bSkipUndefined)
{
    for (int i = 0; i < m_iNumItems; ++i)
    {
        if (!bSkipUndefined || !m_pData[i].IsUndefined())
            m_pData[i] *= fFactor;
    }
}

void KRVectorArray::Reverse()
{
    // Returns before the buffer is asserted, so an empty array without a buffer is no error.
    if (m_iNumItems < 2)
        return;
    ZVL_ASSERT_RETURN(m_pData, );
    std::reverse(m_pData, m_pData + m_iNumItems);
}

KRVector KRVectorArray::Sum(int iStartIndex, int iNumItems, bool bUndefined) const
{
    KRVector sum(KR_ZERO_VEC);
    // An empty array has no valid start index, not even the default 0, so it must be answered
    // before the range assert.
    if (m_iNumItems == 0)
        return sum;
    ZVL_ASSERT_RETURN(iStartIndex >= 0 && iStartIndex < m_iNumItems, sum);
    // The range must lie within the items; a longer one is cut there.
    const int iEnd = (iNumItems < 0 || iNumItems > m_iNumItems - iStartIndex) ? m_iNumItems : iStartIndex + iNumItems;
    for (int i = iStartIndex; i < iEnd; ++i)
    {
        // The first undefined item decides the result and ends the loop. Without bUndefined such
        // an item is added like any other.
        if (bUndefined && m_pData[i].IsUndefined())
            return KR_UNDEFINED_VECTOR;
        sum += m_pData[i];
    }
    return sum;
}

KRVector KRVectorArray::ComputeAverage(int iStartIndex, int iNumItems) const
{
    // Both cases would otherwise end in a division by zero; from here on iCount is at least 1.
    if (m_iNumItems == 0 || iNumItems == 0)
        return KR_ZERO_VEC;
    ZVL_ASSERT_RETURN(iStartIndex >= 0 && iStartIndex < m_iNumItems, KR_ZERO_VEC);
    // The count is cut as Sum cuts it, so the divisor matches the items added: 10 items, start 7
    // and count 5 give 3. Comparing with the remaining items avoids adding start and count, which
    // could overflow.
    const int iCount = (iNumItems < 0 || iNumItems > m_iNumItems - iStartIndex) ? m_iNumItems - iStartIndex : iNumItems;
    // Undefined items are not left out; their values go into the average.
    return Sum(iStartIndex, iCount, false) / static_cast<double>(iCount);
}

void KRVectorArray::TransformPoints(KRMatrix4 const& m, int iStartIndex, int iNumItems)
{
    TransformPointRange(m_pData, iStartIndex, TransformRangeEnd(m_iNumItems, iStartIndex, iNumItems), m);
}

void KRVectorArray::TransformVectors(KRMatrix4 const& m, int iStartIndex, int iNumItems)
{
    const int iEnd = TransformRangeEnd(m_iNumItems, iStartIndex, iNumItems);
    if (iEnd < 0)
        return;
    for (int i = iStartIndex; i <= iEnd; ++i)
        m_pData[i].TransformVector(m);
}

void KRVectorArray::Interpolate(KRVectorArray const& aValues0, KRVectorArray const& aValues1, double fT,
                                bool bUndefined, bool bResize)
{
    const int iNumItems = aValues0.GetNumItems();
    ZVL_ASSERT(aValues0.GetNumItems() == aValues1.GetNumItems());
    ZVL_ASSERT(iNumItems >= 0);
    if (bResize)
    {
        // Empty inputs release this array's buffer instead of asking Realloc for a size of 0.
        if (iNumItems == 0)
        {
            Free();
            return;
        }
        Realloc(iNumItems, -1, true);
    }
    ZVL_ASSERT(iNumItems == GetNumItems());
    // Without bResize the sizes may differ; the shortest of the three arrays limits the loop, and
    // items beyond it keep their values.
    const int iCount = std::min(std::min(iNumItems, aValues1.GetNumItems()), m_iNumItems);
    // Fetched after Realloc, which can move the buffer when this array is itself one of the
    // inputs. Item i is computed from inputs at i alone, so writing over an input does not disturb
    // later items.
    const KRVector* p0 = aValues0.m_pData;
    const KRVector* p1 = aValues1.m_pData;
    for (int i = 0; i < iCount; ++i)
    {
        // fT is not limited to 0 to 1, so other values extrapolate. For components 2 and 6, an fT
        // of 0.25 gives (6 - 2) * 0.25 + 2 = 3.
        if (bUndefined && (p0[i].IsUndefined() || p1[i].IsUndefined()))
            m_pData[i].SetUndefined();
        else
            m_pData[i] = (p1[i] - p0[i]) * fT + p0[i];
    }
}

// ---------------------------------------------------------------------------
// KRVectorFloatArray

KRVectorFloatArray::KRVectorFloatArray(const KRVectorArray& aValues)
{
    CopyData(aValues, -1, 0, 0);
}

void KRVectorFloatArray::Set(int iIndex, float fX, float fY, float fZ)
{
    ZVL_ASSERT(iIndex >= 0);
    ZVL_ASSERT(iIndex < m_iNumItems);
    if (iIndex >= 0 && iIndex < m_iNumItems)
        m_pData[iIndex].Set(fX, fY, fZ);
}

float* KRVectorFloatArray::GetFloatPtr(int iIndex)
{
    ZVL_ASSERT(iIndex >= 0);
    ZVL_ASSERT(iIndex < m_iNumItems);
    return (iIndex >= 0 && iIndex < m_iNumItems) ? &m_pData[iIndex].x : nullptr;
}

const float* KRVectorFloatArray::GetFloatPtr(int iIndex) const
{
    return const_cast<KRVectorFloatArray*>(this)->GetFloatPtr(iIndex);
}

KRVector KRVectorFloatArray::GetKRVector(int iIndex) const
{
    const float* pf = GetFloatPtr(iIndex);
    // An index out of range gives the zero vector, which a caller cannot tell from a stored zero
    // vector.
    return pf ? KRVector(pf[0], pf[1], pf[2]) : KR_ZERO_VEC;
}

void KRVectorFloatArray::CopyData(const KRVectorArray& aValues, int iNumItemsToCopy, int iStartDstIndex,
                                  int iStartSrcIndex)
{
    // The raw copy below refuses a negative count, so this check is relied on to put the real
    // count in place of -1 as well as to validate the range.
    if (!KRCheckCopyRange(aValues.GetNumItems(), iNumItemsToCopy, iStartDstIndex, iStartSrcIndex,
                          KRTypedArrayTextsFor<KRVector>::kTexts))
        return;
    const double* pSrcData = aValues.GetRealPtr(iStartSrcIndex);
    ZVL_ASSERT_RETURN(pSrcData, );
    // Hands the source's items on as packed doubles, which are narrowed one component at a time.
    CopyData(pSrcData, iNumItemsToCopy, iStartDstIndex);
}

void KRVectorFloatArray::CopyData(const float* pfData, int iNumItems, int iStartDstIndex)
{
    // This overload has the array's own precision, so a source inside this array's buffer is
    // handled as a move.
    CopyPackedTriples(m_pData, m_iNumAllocated, [this](int n, int i) { return OpenCopyRange(n, i); }, pfData, iNumItems,
                      iStartDstIndex);
}

void KRVectorFloatArray::CopyData(const double* pfData, int iNumItems, int iStartDstIndex)
{
    CopyPackedTriples(m_pData, m_iNumAllocated, [this](int n, int i) { return OpenCopyRange(n, i); }, pfData, iNumItems,
                      iStartDstIndex);
}

void KRVectorFloatArray::TransformPoints(KRMatrix4 const& m, int iStartIndex, int iNumItems)
{
    TransformPointRange(m_pData, iStartIndex, TransformRangeEnd(m_iNumItems, iStartIndex, iNumItems), m);
}
