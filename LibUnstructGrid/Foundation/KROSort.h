#pragma once

// Sorting and searching on plain buffers: ascending in-place sorts, index
// sorts (a permutation that lists a key buffer in ascending order while the
// keys stay where they are), binary searches that also give the insertion
// position of a missing key, distinct values and runs of equal values.
//
// Sorts of more than 32 elements are not stable; ranges of up to 32 elements
// are insertion-sorted and keep the order of equal keys.

class KRString;
class KRVector;
class KRIntCoord2D;

// Worker behind the sorts and the float and double binary searches. It owns
// none of the buffers it is given. Derived classes may redefine CompGT and
// CompLT to sort by another order.
template <class T>
class KRSorterTemplate
{
public:
    KRSorterTemplate();
    virtual ~KRSorterTemplate();

    // True when a sorts after (CompGT) or before (CompLT) b.
    [[nodiscard]] virtual bool CompGT(T const& a, T const& b) const;
    [[nodiscard]] virtual bool CompLT(T const& a, T const& b) const;
    [[nodiscard]] bool CompEQ(T const& a, T const& b) const;

    void QSort(T* pData, int iNumItems);
    // Permutes piIndices (from the order it already has) so that
    // pKeys[piIndices[0]] is the smallest key.
    void QSortIdx(T const* pKeys, int* piIndices, int iNumItems);
    void BubbleSort(T* pData, int iNumItems);
    void InsertionSort(T* pData, int iNumItems);

    // Index of an entry of pData[iStartIndex..iStopIndex] equal to the key or
    // -1; *piInsertPos (when given) is where the key belongs.
    int BinarySearch(T const* pData, T const& key, int iStartIndex, int iStopIndex, int* piInsertPos) const;

    // Which components decide the order of vectors and 2D coordinates, most
    // significant first (0 = x, 1 = y, 2 = z).
    void SetSortOrder(int iFirst, int iSecond, int iThird);

protected:
    void Ground();
    void QuickSortRecursive(int iLo, int iHi);
    int Partition(int iLo, int iHi);
    void InsertionSortSubArray(int iLo, int iHi);
    void InsertionSortIdxSubArray(int iLo, int iHi);
    void BubbleSortSubArray(int iLo, int iHi);
    void ExchangeVal(int i, int j);
    void ExchangeIdx(int i, int j);

    T* m_pData;
    T const* m_pKeys;
    int* m_piIndices;
    int m_aiSortOrder[3];

private:
    [[nodiscard]] bool HasOwnOrder() const;
    // Asserts and holds the buffer while pfnSortRange sorts all of it.
    void SortData(T* pData, int iNumItems, void (KRSorterTemplate<T>::*pfnSortRange)(int, int));
};

// A run of equal values: its value and its first and last position.
struct KRSortGroup
{
    int iValue;
    int iStartIndex;
    int iStopIndex;
};

// In-place ascending sorts. A count of 0 or below leaves the buffer untouched.
void KRIntQSort(int* piKeys, int iNumItems);
void KRInt64QSort(long long* piKeys, int iNumItems);
void KRQSort(float* pfKeys, int iNumItems);
void KRQSort(double* pdKeys, int iNumItems);
void KRIntBubbleSort(int* piArray, int iNumItems);
void KRFloatBubbleSort(float* pfArray, int iNumItems);
void KRIntInsertionSort(int* piArray, int iNumItems);
void KRFloatInsertionSort(float* pfArray, int iNumItems);

// Index sorts: fill piIndices with 0..n-1, then order it so that
// keys[piIndices[0]] is the smallest key.
void KRIntIndexQSort(int const* piKeys, int* piIndices, int iNumItems);
void KRIndexQSort(float const* pfKeys, int* piIndices, int iNumItems);
void KRIndexQSort(double const* pdKeys, int* piIndices, int iNumItems);

void KRStringQSort(KRString* psKeys, int iNumItems);
void KRStringIndexQSort(KRString const* psKeys, int* piIndices, int iNumItems);
// piSortOrder holds three component numbers (0 = x, 1 = y, 2 = z), most
// significant first; an entry outside 0 to 2 selects no component.
void KRVectorIndexQSort(KRVector const* pKeys, int* piIndices, int iNumItems, int const* piSortOrder);
// bXFirst: by x, ties by y; otherwise by y, ties by x.
void KRIntCoord2DIndexQSort(KRIntCoord2D const* pKeys, int* piIndices, int iNumItems, bool bXFirst);

// Binary searches over the inclusive range start..stop of an ascending buffer:
// the index of an entry equal to the key or -1; *piInsertPos (when given) is
// where the key belongs in ascending order.
int KRBinarySearch(int const* piData, int iKey, int iStartIndex, int iStopIndex, int* piInsertPos = nullptr);
int KRBinarySearch(float const* pfData, float fKey, int iStartIndex, int iStopIndex, int* piInsertPos = nullptr);
int KRBinarySearch(double const* pdData, double dKey, int iStartIndex, int iStopIndex, int* piInsertPos = nullptr);
// The same over piKeys[piIndices[i]]; returns a position in piIndices. A null
// buffer returns -1 and leaves *piInsertPos untouched.
int KRBinaryIndexSearch(int const* piKeys, int const* piIndices, int iKey, int iStartIndex, int iStopIndex,
                        int* piInsertPos = nullptr);

// Inserts iValue at its sorted place among the first iNumEntriesInList
// entries; false when the list is full or (with bUnique) holds the value
// already. The caller counts the new entry.
[[nodiscard]] bool KRInsertIntInSortedList(int* piList, int iValue, int iNumEntriesInList, int iMaxEntriesInList,
                                           bool bUnique);

[[nodiscard]] bool KRIsSorted(int const* piKeys, int iNumItems);
[[nodiscard]] bool KRIsIndexSorted(int const* piKeys, int const* piIndices, int iNumItems);

// Number of distinct values, written ascending to piUnique when given; -1
// when the work buffer cannot be allocated.
int KRFindUnique(int const* piValues, int iNumItems, int* piUnique);
// The same for values already sorted (or listed in order by piIndices).
int KRFindUniqueSorted(int const* piValues, int iNumItems, int* piUnique);
int KRFindUniqueIndexSorted(int const* piKeys, int const* piIndices, int iNumItems, int* piUnique);

// Runs of equal consecutive keys (through piIndices when given); pGroups
// needs room for iNumItems groups. Returns the number of runs.
int KRFindGroups(int const* piKeys, int iNumItems, KRSortGroup* pGroups);
int KRFindIndexGroups(int const* piKeys, int const* piIndices, int iNumItems, KRSortGroup* pGroups);

// First i for which entries i and i + 1 of the closed list (entry 0 follows
// the last) are the two values in either order; -1 when there is none.
int KRFind2Ints(int iValue1, int iValue2, int const* piList, int iNumItems);
// Index of the iOccurrence-th (1-based) entry equal to the value, or -1.
int KRFindInt(int const* piList, int iNumItems, int iValue, int iOccurrence);
int KRFind(unsigned char const* pucList, int iNumItems, unsigned char ucValue, int iOccurrence);
