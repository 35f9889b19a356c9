#pragma once

// Lookup by value over an int array that it does not own: a sorted index of
// the items, built once on first use.

class KRIntArray;

class KRSortedIntArray
{
public:
    explicit KRSortedIntArray(const KRIntArray* paiArray);
    // Searches the caller's values; the buffer stays the caller's.
    KRSortedIntArray(const int* piData, int iNumItems);
    ~KRSortedIntArray();

    KRSortedIntArray(const KRSortedIntArray&) = delete;
    KRSortedIntArray& operator=(const KRSortedIntArray&) = delete;

    void IndexSort();
    // The index of an item equal to the value, or -1.
    int IndexBinSearch(int iValue);

private:
    void DeleteIndices();

    const KRIntArray* m_paiArray = nullptr;
    int* m_piSortedIndices = nullptr;
    KRIntArray* m_paiOwnArray = nullptr;
    int m_iNumIndexed = 0;   // items of the array when the index was built
};
