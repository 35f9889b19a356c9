#pragma once

// The operations that the double and float arrays share: tolerant search,
// binary search with an insertion point, location between sorted neighbours,
// statistics that can skip undefined values, offsetting, scaling and
// interpolation. Instantiated for double (KRRealArray) and float
// (KRFloatArray) in KROScalarArray.cpp.

#include "Foundation/KRORange.h"
#include "Foundation/KROTypedArray.h"

class KRIntArray;

template <class T>
struct KRScalarArrayTraits;

template <>
struct KRScalarArrayTraits<double>
{
    using MinMax = KRRealMinMax;
};

template <>
struct KRScalarArrayTraits<float>
{
    using MinMax = KRFloatMinMax;
};

template <class T>
class KRScalarArray : public KRTypedArray<T>
{
    using Base = KRTypedArray<T>;

public:
    using MinMax = typename KRScalarArrayTraits<T>::MinMax;
    using Base::GetNumItems;

    void SetAllItems(T fValue) { this->FillAllItems(fValue, "m_pfData"); }

    // Comparison and search (items compared by KRFeq with the type's tolerance).
    bool operator==(const KRScalarArray& other) const;
    bool operator!=(const KRScalarArray& other) const { return !(*this == other); }
    int Find(T fValue) const;
    [[nodiscard]] bool IsSorted() const;
    void Sort(bool bCheckFirst = true);
    // New buffer (array delete) with one entry per allocated slot; the first
    // entries list the items in ascending order.
    int* GetSortedIndex(bool bCheckFirst = true) const;
    void GetSortedIndex(KRIntArray* paiSortedIndices, bool bCheckFirst = true) const;
    int BinSearch(T fValue, bool bExactMatch = false, int iStartIndex = 0, int iStopIndex = -1,
                  int* piInsertionIdx = nullptr) const;
    // For ascending items: the neighbours around the value and its parameter
    // between them; false when the value lies outside the items.
    [[nodiscard]] bool LocateValueInSortedArray(T fValue, int* piIdxBefore, int* piIdxAfter, T* pfT) const;

    // Statistics (a negative count runs to the last item).
    [[nodiscard]] bool FindMinMax(T* pfMin, T* pfMax, int iStartIndex = 0, int iNumItems = -1,
                                  bool bSkipUndefined = false) const;
    MinMax GetMinMax() const;
    T Sum(int iStartIndex = 0, int iNumItems = -1, bool bUndefined = false) const;
    T ComputeAverage(int iStartIndex = 0, int iNumItems = -1) const;

    // Editing; with bSkipUndefined undefined items stay.
    void Offset(T fDelta, bool bSkipUndefined = false);
    void Scale(T fFactor, bool bSkipUndefined = false);
    void ScaleAndOffset(T fScale, T fOffset, bool bSkipUndefined = false);
    void Reverse();
    // Item i becomes afValues0[i] + (afValues1[i] - afValues0[i]) * fT.
    void Interpolate(const KRScalarArray& afValues0, const KRScalarArray& afValues1, T fT, bool bUndefined = false,
                     bool bResize = true);

protected:
    using Base::m_pData;
    using Base::m_iNumItems;
    using Base::m_iNumAllocated;

    // End (exclusive) of a range from iStartIndex; -1 when the start is invalid.
    int RangeEnd(int iStartIndex, int iNumItems) const;
};

extern template class KRScalarArray<double>;
extern template class KRScalarArray<float>;
