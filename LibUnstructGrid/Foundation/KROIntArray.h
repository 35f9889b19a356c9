#pragma once

// Array of 32-bit integers: connectivity, identifiers, index lists and
// mappings between numberings. Adds searching, sorted and duplicate-free
// insertion, set operations, renumbering and range statistics to the typed
// array contract. INT_MAX marks an undefined integer.

#include "Foundation/KROTypedArray.h"

#include <climits>

class KRIntArray : public KRTypedArray<int>
{
    using Base = KRTypedArray<int>;

    KR_TYPED_ARRAY_COMMON(KRIntArray, int);
    ~KRIntArray() override { KRIntArray::Free(); }

    int GetLast() const { return GetLastItem(); }
    void Add(const int* piValues, int iNumItems) { AddValues(piValues, iNumItems); }
    void AddGrow(const int* piValues, int iNumItems) { AddGrowValues(piValues, iNumItems); }
    using Base::SetAllItemsZero;
    using Base::CopyData;
    void CopyData(const KRIntArray& aiValues, int iNumItemsToCopy = -1, int iStartDstIndex = 0, int iStartSrcIndex = 0)
    {
        CopyArray(aiValues, iNumItemsToCopy, iStartDstIndex, iStartSrcIndex);
    }

    void SetAllItems(int iValue) { FillAllItems(iValue, nullptr); }

    // Searching and sorting.
    // Linear search; a start of -1 is the last item in either direction.
    int Find(int iValue, int iStartIndex = 0, bool bForward = true) const;
    // Binary search of a sorted range (stop -1: last item); the output gets the
    // match or the insertion point.
    int BinSearch(int iValue, int iStartIndex = 0, int iStopIndex = -1, int* piInsertionIndex = nullptr) const;
    [[nodiscard]] bool IsSorted() const;
    void Sort(bool bCheckFirst = true);
    // New buffer (array delete) of item indices in ascending order of value.
    int* GetSortedIndex(bool bCheckFirst = true) const;
    // The first value at or above the candidate that no item holds.
    int FindUnusedValue(int iCandidate, bool bSorted) const;

    // Sorted and duplicate-free insertion.
    void AddSorted(int iValue);
    void AddSortedGrow(int iValue);
    void AddSortedUnique(int iValue, bool* pbAdded = nullptr);
    void AddSortedUniqueGrow(int iValue, bool* pbAdded = nullptr, int* piIndex = nullptr);
    // Both return the index of the value (the existing item or the new one),
    // -1 when it could not be added.
    int AddUnique(int iValue, bool* pbAdded = nullptr);
    int AddUniqueGrow(int iValue, bool* pbAdded = nullptr);
    void AddSorted(const KRIntArray& aiValues);
    void AddSortedGrow(const KRIntArray& aiValues);
    void AddSortedUnique(const KRIntArray& aiValues, bool* pbAdded = nullptr);
    void AddSortedUniqueGrow(const KRIntArray& aiValues, bool* pbAdded = nullptr);
    void AddUnique(const KRIntArray& aiValues, bool* pbAdded = nullptr);
    void AddUniqueGrow(const KRIntArray& aiValues, bool* pbAdded = nullptr);

    // Set operations; the kept items keep their order.
    void Union(const KRIntArray& aiValues);
    void Subtract(const KRIntArray& aiValues);
    void Intersect(const KRIntArray& aiValues);
    bool DeleteByValue(int iValue);
    bool DeleteByValue(const KRIntArray& aiValues);
    void GetUniqueItems(KRIntArray* paiUniqueItems) const;
    void RemoveDuplicates(bool bSorted = false);

    // Ranges, statistics and editing (a negative count runs to the last item).
    [[nodiscard]] bool FindMinMax(int* piMin, int* piMax, int iStartIndex = 0, int iNumItems = -1,
                                  bool bSkipUndefined = false) const;
    int Sum(int iStartIndex = 0, int iNumItems = -1, bool bUndefined = false) const;
    float ComputeAverage(int iStartIndex = 0, int iNumItems = -1) const;
    void Offset(int iDelta, bool bSkipUndefined = false);
    void Reverse();
    void Swap(int iIndexA, int iIndexB);
    void SwapArrayRange(int iStartIndex, int iStopIndex = -1);
    void SetRange(int iStartIndex, int iNumItems, int iValue);
    void AssignConsecutive(int iNumItems, int iFirstValue = 0);
    void GetRange(KRIntArray* paiValues, int iStartIndex, int iNumItems = -1) const;
    // Renumbers the items, taken as indexes 0..iMaxIndex (-1: the largest
    // item), to 0, 1, 2, ... in ascending order of their old value.
    [[nodiscard]] bool CompactIndices(int iMaxIndex, KRIntArray* paiMapping, int* piNewMaxIndex);

    // A new array of the given values; further arguments equal to INT_MAX are
    // not added.
    static KRIntArray* Make(int i0, int i1 = INT_MAX, int i2 = INT_MAX, int i3 = INT_MAX, int i4 = INT_MAX,
                            int i5 = INT_MAX, int i6 = INT_MAX, int i7 = INT_MAX);

private:
    // End (exclusive) of the range from iStartIndex with iNumItems items
    // (negative: to the end), cut to the items; -1 when the start is invalid.
    int RangeEnd(int iStartIndex, int iNumItems) const;
    // Inserts at the sorted position; bUnique skips present values. Returns
    // the insertion index, or -1 when nothing was inserted. Grows when full.
    int InsertSorted(int iValue, bool bUnique);
    // Add (bGrow false) or AddGrow (bGrow true); the new index or -1.
    int AppendValue(int iValue, bool bGrow);
    // AddUnique (bGrow false) and AddUniqueGrow (bGrow true).
    int AddUniqueValue(int iValue, bool* pbAdded, bool bGrow);
    void AddUniqueValues(const KRIntArray& aiValues, bool* pbAdded, bool bGrow);
};
