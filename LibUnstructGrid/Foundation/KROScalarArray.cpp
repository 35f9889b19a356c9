/*
 * Compares, searches, sorts, measures and rescales arrays of doubles or floats through one
 * template, with ScalarTraits supplying the constants that differ between the two types. Equality
 * and Find accept values within a tolerance, while sorting and the minimum and maximum scans
 * compare exactly. The methods that work on part of an array get its end from RangeEnd, which cuts
 * the count to the items present. BinSearch and LocateValueInSortedArray need ascending items, so
 * Sort has to come first when the order is not known.
 */
#include "Foundation/KROScalarArray.h"

#include "Foundation/KROBaseTypes.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMath.h"
#include "Foundation/KROSort.h"

#include <cfloat>
#include <utility>

namespace {

// The stored undefined value, the relative tolerance of comparisons and the
// start values of a min/max scan that skips undefined items.
template <class T>
struct ScalarTraits;

template <>
struct ScalarTraits<double>
{
    static double Undefined() { return DBL_MAX; }
    static double Tolerance() { return KR_DOUBLE_TOLERANCE; }
    // The single-precision 1e30 widened, as the engine's empty ranges use.
    static double ScanStart() { return static_cast<double>(1e30f); }
};

template <>
struct ScalarTraits<float>
{
    static float Undefined() { return FLT_MAX; }
    static float Tolerance() { return KR_FLOAT_TOLERANCE; }
    static float ScanStart() { return 1e30f; }
};

// Closeness within a tolerance is not transitive: a may equal b and b equal c while a differs from
// c. It therefore suits lookups and comparisons but not an ordering.
template <class T>
bool Equal(T a, T b)
{
    const T tol = ScalarTraits<T>::Tolerance();
    return KRFeq(a, b, tol);
}

} // namespace

// Gives the index one past the last item of the range, or -1 when the start is not an item. An
// empty array has no valid start, so callers test for it first and avoid the assert.
template <class T>
int KRScalarArray<T>::RangeEnd(int iStartIndex, int iNumItems) const
{
    const int iCount = this->m_iNumItems;
    ZVL_ASSERT(iStartIndex >= 0 && iStartIndex < m_iNumItems);
    if (iStartIndex < 0 || iStartIndex >= iCount)
        return -1;
    // A negative count means up to the end. Comparing with the items left, instead of adding
    // first, cannot overflow for a huge count. With 10 items and start 7, count 2 gives 9 and
    // count 5 gives 10.
    if (iNumItems < 0 || iNumItems > iCount - iStartIndex)
        return iCount;
    return iStartIndex + iNumItems;
}

template <class T>
bool KRScalarArray<T>::operator==(const KRScalarArray& other) const
{
    if (this->m_iNumItems != other.m_iNumItems)
        return false;
    // Items are compared within the tolerance, so arrays that compare equal can still differ in
    // their last digits.
    for (int i = 0; i < this->m_iNumItems; ++i)
        if (!Equal(this->m_pData[i], other.m_pData[i]))
            return false;
    return true;
}

template <class T>
int KRScalarArray<T>::Find(T fValue) const
{
    if (!this->m_pData)
        return -1;
    // The scan is linear and needs no order; of several items close enough, the first wins, even
    // if a later one matches exactly.
    for (int i = 0; i < this->m_iNumItems; ++i)
        if (Equal(this->m_pData[i], fValue))
            return i;
    return -1;
}

template <class T>
bool KRScalarArray<T>::IsSorted() const
{
    for (int i = 1; i < this->m_iNumItems; ++i)
        if (this->m_pData[i - 1] > this->m_pData[i])
            return false;
    return true;
}

template <class T>
void KRScalarArray<T>::Sort(bool bCheckFirst)
{
    // The check costs one linear pass and saves the whole sort when the items are already in
    // order.
    if (this->m_iNumItems == 0 || (bCheckFirst && IsSorted()))
        return;
    KRQSort(this->m_pData, this->m_iNumItems);
}

// Entry k of the result is the position of the k-th smallest item. The caller owns the array and
// must release it with delete[]. It has one entry per allocated slot, not per item: items 5, 2, 9
// in an allocation of 4 give 1, 0, 2, 3.
template <class T>
int* KRScalarArray<T>::GetSortedIndex(bool bCheckFirst) const
{
    const T* m_pfData = this->m_pData;
    ZVL_ASSERT(m_pfData);
    const int iNumAllocated = this->m_iNumAllocated;
    if (!m_pfData || iNumAllocated <= 0)
        return nullptr;
    int* piIndices = new int[static_cast<size_t>(iNumAllocated)];
    // The identity order is already the answer for sorted items, and it remains in the slots past
    // the last item, which the sort is not given.
    for (int i = 0; i < iNumAllocated; ++i)
        piIndices[i] = i;
    if (this->m_iNumItems > 0 && !(bCheckFirst && IsSorted()))
        KRIndexQSort(m_pfData, piIndices, this->m_iNumItems);
    return piIndices;
}

template <class T>
void KRScalarArray<T>::GetSortedIndex(KRIntArray* paiSortedIndices, bool bCheckFirst) const
{
    const T* m_pfData = this->m_pData;
    ZVL_ASSERT(m_pfData);
    ZVL_ASSERT(paiSortedIndices);
    if (!paiSortedIndices)
        return;
    const int iNumItems = this->m_iNumItems;
    if (iNumItems == 0 || !m_pfData)
    {
        // Without items the caller's array is emptied, so no indices of an earlier call survive.
        paiSortedIndices->Free();
        return;
    }
    if (paiSortedIndices->GetNumAllocated() < iNumItems)
        paiSortedIndices->Alloc(iNumItems, -1, true);
    // If the allocation is still too small, the call ends before the sort could write past it.
    if (paiSortedIndices->GetNumAllocated() < iNumItems)
        return;
    paiSortedIndices->SetNumItems(iNumItems);
    if (bCheckFirst && IsSorted())
        paiSortedIndices->AssignConsecutive(iNumItems, 0);
    else
        KRIndexQSort(m_pfData, paiSortedIndices->GetDataPtr(), iNumItems);
}

// Both ends of the searched range are inclusive, and a stop of -1 means the last item. The result
// is the index found or -1. *piInsertionIdx receives the place that keeps the order, but is left
// alone when the range is rejected.
template <class T>
int KRScalarArray<T>::BinSearch(T fValue, bool bExactMatch, int iStartIndex, int iStopIndex, int* piInsertionIdx) const
{
    const T* m_pfData = this->m_pData;
    if (m_iNumItems == 0)
    {
        if (piInsertionIdx)
            *piInsertionIdx = 0;
        return -1;
    }
    if (iStopIndex == -1)
        iStopIndex = m_iNumItems - 1;
    ZVL_ASSERT(m_pfData);
    ZVL_ASSERT(iStartIndex >= 0 && iStartIndex < m_iNumItems);
    ZVL_ASSERT(iStopIndex >= 0 && iStopIndex < m_iNumItems);
    ZVL_ASSERT(iStopIndex >= iStartIndex);
    if (!m_pfData || iStartIndex < 0 || iStartIndex >= m_iNumItems || iStopIndex < iStartIndex ||
        iStopIndex >= m_iNumItems)
        return -1;
    int iInsertionIdx = 0;
    int iFound = KRBinarySearch(m_pfData, fValue, iStartIndex, iStopIndex, &iInsertionIdx);
    // A value a rounding error away from an item ends up next to it, on either side, so the
    // neighbours of the insertion point are tried with the tolerance. In 1, 2, 3 a value just
    // above 2 has insertion index 2; items 1 and 2 are tried, and item 1 matches.
    if (iFound < 0 && !bExactMatch)
    {
        const int iFirst = iInsertionIdx - 1 > 0 ? iInsertionIdx - 1 : 0;
        const int iLast = iInsertionIdx + 1 < m_iNumItems - 1 ? iInsertionIdx + 1 : m_iNumItems - 1;
        for (int i = iFirst; i <= iLast; ++i)
        {
            if (Equal(m_pfData[i], fValue))
            {
                iFound = i;
                iInsertionIdx = i;
                break;
            }
        }
    }
    // The insertion index may equal the number of items, for a value above all of them, so it is
    // not always a readable position.
    ZVL_ASSERT(iInsertionIdx >= 0 && iInsertionIdx <= m_iNumItems);
    if (piInsertionIdx)
        *piInsertionIdx = iInsertionIdx;
    return iFound;
}

// Finds the neighbours of a value and its fraction between them, ready for linear interpolation.
// In 0, 10, 20 the value 15 gives before 1, after 2 and fraction 0.5. An exact hit gives the same
// index twice and fraction 0.
template <class T>
bool KRScalarArray<T>::LocateValueInSortedArray(T fValue, int* piIdxBefore, int* piIdxAfter, T* pfT) const
{
    const T* m_pfData = this->m_pData;
    // The outputs are reset first, so a value outside the items returns false with indices -1 and
    // fraction 0.
    if (piIdxBefore)
        *piIdxBefore = -1;
    if (piIdxAfter)
        *piIdxAfter = -1;
    if (pfT)
        *pfT = 0;
    if (m_iNumItems == 0 || !m_pfData || fValue < m_pfData[0] || fValue > m_pfData[m_iNumItems - 1])
        return false;
    int iIdxBefore = -1;
    int iIdxAfter = -1;
    T fT = 0;
    // The two ends are settled here, so in the last branch the value lies strictly inside and
    // sorted items hold a neighbour on each side.
    if (fValue == m_pfData[0])
    {
        iIdxBefore = iIdxAfter = 0;
    }
    else if (fValue == m_pfData[m_iNumItems - 1])
    {
        iIdxBefore = iIdxAfter = m_iNumItems - 1;
    }
    else
    {
        ZVL_ASSERT(fValue > m_pfData[0]);
        ZVL_ASSERT(fValue < m_pfData[m_iNumItems - 1]);
        ZVL_ASSERT(m_iNumItems >= 2);
        int iInsertionIdx = 0;
        // The match must be exact: a tolerant one would snap the value to a nearby item and lose
        // its small fraction.
        const int iFoundIdx = BinSearch(fValue, true, 0, -1, &iInsertionIdx);
        if (iFoundIdx >= 0)
        {
            ZVL_ASSERT(iFoundIdx < m_iNumItems);
            iIdxBefore = iIdxAfter = iFoundIdx;
        }
        else
        {
            ZVL_ASSERT(iFoundIdx == -1);
            iIdxBefore = iInsertionIdx - 1;
            iIdxAfter = iInsertionIdx;
            ZVL_ASSERT(iIdxBefore >= 0 && iIdxBefore < m_iNumItems);
            ZVL_ASSERT(iIdxAfter >= 0 && iIdxAfter < m_iNumItems);
            ZVL_ASSERT(iIdxAfter >= iIdxBefore);
            // A value that is not ordered against the items (NaN) or items out
            // of order leave no valid neighbours.
            if (iIdxBefore < 0 || iIdxAfter >= m_iNumItems)
                return false;
            const T fValueBefore = m_pfData[iIdxBefore];
            const T fValueAfter = m_pfData[iIdxAfter];
            ZVL_ASSERT(fValueAfter >= fValueBefore);
            ZVL_ASSERT(fValue >= fValueBefore);
            ZVL_ASSERT(fValue <= fValueAfter);
            // Equal neighbours would divide by zero, so the fraction then stays 0.
            if (fValueAfter - fValueBefore > 0)
                fT = (fValue - fValueBefore) / (fValueAfter - fValueBefore);
            ZVL_ASSERT(fT >= 0 && fT <= 1);
        }
    }
    if (piIdxBefore)
        *piIdxBefore = iIdxBefore;
    if (piIdxAfter)
        *piIdxAfter = iIdxAfter;
    if (pfT)
        *pfT = fT;
    return true;
}

template <class T>
bool KRScalarArray<T>::FindMinMax(T* pfMin, T* pfMax, int iStartIndex, int iNumItems, bool bSkipUndefined) const
{
    if (this->m_iNumItems == 0)
        return false;
    const int iEnd = RangeEnd(iStartIndex, iNumItems);
    // The scan reads the first item unconditionally in order to start from it, so an empty range
    // must not reach it.
    if (iEnd < 0 || iEnd <= iStartIndex)
        return false;
    // The scan that skips undefined items starts with its bounds crossed, the minimum at fStart
    // and the maximum at -fStart. If every item is skipped they stay crossed, and the result is
    // false with the outputs untouched.
    const T fStart = ScalarTraits<T>::ScanStart();
    return krrange::ScanMinMax(this->m_pData + iStartIndex, iEnd - iStartIndex, bSkipUndefined, fStart, -fStart, pfMin,
                               pfMax);
}

template <class T>
typename KRScalarArray<T>::MinMax KRScalarArray<T>::GetMinMax() const
{
    MinMax minMax;
    for (int i = 0; i < this->m_iNumItems; ++i)
    {
        const T fValue = this->m_pData[i];
        // Both tests run for each item because the first one may have to set both bounds. They are
        // strict, so ties keep the earliest index: 4, 1, 1 has its minimum at 1 and its maximum at
        // 0. Undefined items are not left out.
        if (fValue < minMax.min)
            minMax.SetMin(fValue, i);
        if (fValue > minMax.max)
            minMax.SetMax(fValue, i);
    }
    return minMax;
}

template <class T>
T KRScalarArray<T>::Sum(int iStartIndex, int iNumItems, bool bUndefined) const
{
    if (this->m_iNumItems == 0)
        return 0;
    const int iEnd = RangeEnd(iStartIndex, iNumItems);
    if (iEnd < 0)
        return 0;
    T fSum = 0;
    for (int i = iStartIndex; i < iEnd; ++i)
    {
        // One undefined item makes the whole sum undefined. Without the flag such an item is added
        // like any other number.
        if (bUndefined && KRIsUndefined(this->m_pData[i]))
            return ScalarTraits<T>::Undefined();
        fSum += this->m_pData[i];
    }
    return fSum;
}

template <class T>
T KRScalarArray<T>::ComputeAverage(int iStartIndex, int iNumItems) const
{
    if (this->m_iNumItems == 0 || iNumItems == 0)
        return 0;
    const int iEnd = RangeEnd(iStartIndex, iNumItems);
    if (iEnd < 0 || iEnd <= iStartIndex)
        return 0;
    // The divisor is the number of items really summed, not the count asked for: start 8 and count
    // 5 in an array of 10 average the last two items. Undefined items get no special treatment.
    return Sum(iStartIndex, iEnd - iStartIndex, false) / static_cast<T>(iEnd - iStartIndex);
}

namespace {

// Replaces each item by op(item); with bSkipUndefined undefined items stay.
template <class T, class Op>
void ApplyToItems(T* pfData, int iNumItems, bool bSkipUndefined, Op op)
{
    // Undefined is itself a stored number, so arithmetic would destroy the mark: halving DBL_MAX,
    // for example, leaves a value that looks like a result.
    for (int i = 0; i < iNumItems; ++i)
        if (!bSkipUndefined || !KRIsUndefined(pfData[i]))
            pfData[i] = op(pfData[i]);
}

} // namespace

template <class T>
void KRScalarArray<T>::Offset(T fDelta, bool bSkipUndefined)
{
    if (fDelta == 0)
        return;
    ApplyToItems(m_pData, m_iNumItems, bSkipUndefined, [fDelta](T f) { return f + fDelta; });
}

template <class T>
void KRScalarArray<T>::Scale(T fFactor, bool bSkipUndefined)
{
    if (fFactor == 1)
        return;
    ApplyToItems(m_pData, m_iNumItems, bSkipUndefined, [fFactor](T f) { return f * fFactor; });
}

template <class T>
void KRScalarArray<T>::ScaleAndOffset(T fScale, T fOffset, bool bSkipUndefined)
{
    if (fScale == 1 && fOffset == 0)
        return;
    // The scale applies before the offset: 3 with scale 2 and offset 1 becomes 7.
    ApplyToItems(m_pData, m_iNumItems, bSkipUndefined, [fScale, fOffset](T f) { return fScale * f + fOffset; });
}
template <class T>
void KRScalarArray<T>::Reverse()
{
    if (this->m_iNumItems < 2)
        return;
    const T* m_pfData = this->m_pData;
    ZVL_ASSERT(m_pfData);
    // The indices meet in the middle, so an odd count leaves its middle item in place.
    for (int i = 0, j = this->m_iNumItems - 1; i < j; ++i, --j)
        std::swap(this->m_pData[i], this->m_pData[j]);
}

template <class T>
void KRScalarArray<T>::Interpolate(const KRScalarArray& afValues0, const KRScalarArray& afValues1, T fT,
                                   bool bUndefined, bool bResize)
{
    ZVL_ASSERT(afValues0.GetNumItems() == afValues1.GetNumItems());
    const int iNumItems = afValues0.GetNumItems();
    ZVL_ASSERT(iNumItems >= 0);
    if (bResize)
    {
        // When resizing, two empty inputs release this array's storage instead of reallocating it
        // to size zero.
        if (iNumItems == 0)
        {
            this->Free();
            return;
        }
        this->Realloc(iNumItems, -1, true);
    }
    ZVL_ASSERT(iNumItems == GetNumItems());
    // Only items that all three arrays hold are computed.
    int iCount = this->m_iNumItems < iNumItems ? this->m_iNumItems : iNumItems;
    if (afValues1.GetNumItems() < iCount)
        iCount = afValues1.GetNumItems();
    // The source pointers are read after the Realloc above, which may move the storage if this
    // array is also one of the inputs.
    const T* pf0 = afValues0.m_pData;
    const T* pf1 = afValues1.m_pData;
    for (int i = 0; i < iCount; ++i)
    {
        // An undefined value on either side makes the item undefined, since blending with it would
        // give a meaningless number. Otherwise 10 and 20 with fT 0.25 give 12.5; fT is not
        // clamped, so values outside 0 to 1 extrapolate.
        if (bUndefined && (KRIsAboveUndefined(pf0[i]) || KRIsAboveUndefined(pf1[i])))
            this->m_pData[i] = ScalarTraits<T>::Undefined();
        else
            this->m_pData[i] = pf0[i] + (pf1[i] - pf0[i]) * fT;
    }
}

// The member bodies are defined in this source file, so other sources can link only against the
// types instantiated here. A further type needs its own ScalarTraits as well as a line here.
template class KRScalarArray<double>;
template class KRScalarArray<float>;
