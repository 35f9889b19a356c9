// Sorting and searching.
//
// Strategy: one quicksort engine serves value sorts and index sorts. It is a
// Hoare partition around a pivot element (the middle element, or for the int
// sort the median of the first, middle and last values), ranges of at most 32
// elements go to a guarded insertion sort. The engine recurses into the
// smaller part and loops on the larger one, so the stack stays O(log n) on any
// input; sorted, reversed and all-equal input partition evenly with these
// pivots. Should an input still drive the partitions deep (inputs built
// against the pivot rule), the range is finished by heapsort, which keeps the
// sort O(n log n); that never happens on ordinary data, so the result there is
// exactly the quicksort's.
//
// The sorter's comparisons are virtual so that derived sorters can redefine
// the order. A sorter that is exactly KRSorterTemplate<T> sorts with inlined
// comparisons instead of two virtual calls per step; the order is the same.
//
// Strings, whose copies allocate, are sorted in place by sorting an index
// buffer and then moving each string once.

#include "Foundation/KROSort.h"

#include "Foundation/KROCoord2D.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVector.h"
#include "zvlAssert.h"

#include <new>
#include <typeinfo>
#include <utility>

namespace {

// Ranges with hi - lo below this are insertion-sorted.
const int kInsertionSortSpan = 32;

// The natural ascending order of a type, as the sorter's comparisons define
// it; types whose order depends on the sort order specialise it.
template <class T>
struct NaturalOrder
{
    explicit NaturalOrder(int const* /*piSortOrder*/) {}
    bool GT(T const& a, T const& b) const { return a > b; }
    bool LT(T const& a, T const& b) const { return a < b; }
};

// Vectors: the first selected component in which the two differ (!=)
// decides, so a NaN component decides, and decides false.
template <>
struct NaturalOrder<KRVector>
{
    typedef double KRVector::*Component;
    Component apComponents[3];
    int iNumComponents = 0;

    explicit NaturalOrder(int const* piSortOrder)
    {
        static Component const apAll[3] = {&KRVector::x, &KRVector::y, &KRVector::z};
        for (int i = 0; i < 3; ++i)
        {
            if (piSortOrder[i] >= 0 && piSortOrder[i] <= 2)
                apComponents[iNumComponents++] = apAll[piSortOrder[i]];
        }
    }
    // The first differing component is the same either way round.
    bool GT(KRVector const& a, KRVector const& b) const { return LT(b, a); }
    bool LT(KRVector const& a, KRVector const& b) const
    {
        for (int i = 0; i < iNumComponents; ++i)
        {
            if (a.*apComponents[i] != b.*apComponents[i])
                return a.*apComponents[i] < b.*apComponents[i];
        }
        return false;
    }
};

// 2D coordinates: by x, ties by y, when the first sort order entry is 0;
// otherwise by y, ties by x.
template <>
struct NaturalOrder<KRIntCoord2D>
{
    bool bXFirst;

    explicit NaturalOrder(int const* piSortOrder) : bXFirst(piSortOrder[0] == 0) {}
    bool GT(KRIntCoord2D const& a, KRIntCoord2D const& b) const { return LT(b, a); }
    bool LT(KRIntCoord2D const& a, KRIntCoord2D const& b) const
    {
        if (bXFirst)
            return a.x != b.x ? a.x < b.x : a.y < b.y;
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    }
};

// Types whose copies allocate are sorted by index and then moved once each.
template <class T>
struct SortsByIndex
{
    static const bool value = false;
};
template <>
struct SortsByIndex<KRString>
{
    static const bool value = true;
};

// Puts pData into the order piOrder lists (pData[i] = old pData[piOrder[i]]),
// one copy per element, following the permutation's cycles; piOrder is used
// up as the record of the places done.
template <class T>
void ApplyOrder(T* pData, int* piOrder, int iNumItems)
{
    for (int i = 0; i < iNumItems; ++i)
    {
        if (piOrder[i] == i)
            continue;
        T held = pData[i];
        int j = i;
        for (;;)
        {
            int const k = piOrder[j];
            piOrder[j] = j;
            if (k == i)
            {
                pData[j] = held;
                break;
            }
            pData[j] = pData[k];
            j = k;
        }
    }
}

// The order of a derived sorter, through its virtual comparisons.
template <class T>
struct VirtualOrder
{
    KRSorterTemplate<T> const* pSorter;
    bool GT(T const& a, T const& b) const { return pSorter->CompGT(a, b); }
    bool LT(T const& a, T const& b) const { return pSorter->CompLT(a, b); }
};

// The buffer being sorted in place.
template <class T>
struct ValueSeq
{
    typedef T Pivot;   // a copy: exchanges move the elements
    T* pData;

    T const& Key(int i) const { return pData[i]; }
    void Exchange(int i, int j) { std::swap(pData[i], pData[j]); }

    // Guarded, so that keys without a strict order (NaN) stay in range.
    template <class Order>
    void InsertionSort(int iLo, int iHi, Order const& order)
    {
        for (int i = iLo + 1; i <= iHi; ++i)
        {
            if (!order.GT(pData[i - 1], pData[i]))
                continue;
            T value = std::move(pData[i]);
            int j = i;
            do
            {
                pData[j] = std::move(pData[j - 1]);
                --j;
            } while (j > iLo && order.GT(pData[j - 1], value));
            pData[j] = std::move(value);
        }
    }

    template <class Order>
    void BubbleSort(int iLo, int iHi, Order const& order)
    {
        for (int iEnd = iHi; iEnd > iLo; --iEnd)
        {
            bool bExchanged = false;
            for (int i = iLo; i < iEnd; ++i)
            {
                if (order.GT(pData[i], pData[i + 1]))
                {
                    Exchange(i, i + 1);
                    bExchanged = true;
                }
            }
            if (!bExchanged)
                break;
        }
    }
};

// An index buffer ordered by the keys it points to; the keys never move.
template <class T>
struct IndexSeq
{
    typedef T const& Pivot;   // keys stay in place, no copy needed
    T const* pKeys;
    int* piIndices;

    T const& Key(int i) const { return pKeys[piIndices[i]]; }
    void Exchange(int i, int j) { std::swap(piIndices[i], piIndices[j]); }

    template <class Order>
    void InsertionSort(int iLo, int iHi, Order const& order)
    {
        for (int i = iLo + 1; i <= iHi; ++i)
        {
            int const iIndex = piIndices[i];
            T const& value = pKeys[iIndex];
            int j = i;
            while (j > iLo && order.GT(pKeys[piIndices[j - 1]], value))
            {
                piIndices[j] = piIndices[j - 1];
                --j;
            }
            piIndices[j] = iIndex;
        }
    }
};

// Pivot rules: the position whose element is the pivot.
struct MiddlePivot
{
    template <class Seq, class Order>
    static int Pick(Seq const&, int iLo, int iHi, Order const&) { return iLo + (iHi - iLo) / 2; }
};

struct MedianOfThreePivot
{
    template <class Seq, class Order>
    static int Pick(Seq const& seq, int iLo, int iHi, Order const& order)
    {
        int const iMid = iLo + (iHi - iLo) / 2;
        auto const& l = seq.Key(iLo);
        auto const& m = seq.Key(iMid);
        auto const& h = seq.Key(iHi);
        if (order.LT(l, m))
            return order.LT(m, h) ? iMid : (order.LT(l, h) ? iHi : iLo);
        return order.LT(l, h) ? iLo : (order.LT(m, h) ? iHi : iMid);
    }
};

// Hoare's partition: every element of lo..result is not greater than the
// pivot, every element of result + 1..hi not less. The scans stop at the
// pivot's own value, which keeps them in range even for NaN keys.
template <class Seq, class Order>
int HoarePartition(Seq& seq, int iLo, int iHi, int iPivotPos, Order const& order)
{
    typename Seq::Pivot pivot = seq.Key(iPivotPos);
    int i = iLo - 1;
    int j = iHi + 1;
    for (;;)
    {
        do
            --j;
        while (order.GT(seq.Key(j), pivot));
        do
            ++i;
        while (order.LT(seq.Key(i), pivot));
        if (i >= j)
            return j;
        seq.Exchange(i, j);
    }
}

template <class Seq, class Order>
void HeapSortRange(Seq& seq, int iLo, int iHi, Order const& order)
{
    int const n = iHi - iLo + 1;
    auto siftDown = [&](int iRoot, int iEnd) {
        for (;;)
        {
            int iChild = 2 * iRoot + 1;
            if (iChild >= iEnd)
                return;
            if (iChild + 1 < iEnd && order.LT(seq.Key(iLo + iChild), seq.Key(iLo + iChild + 1)))
                ++iChild;
            if (!order.LT(seq.Key(iLo + iRoot), seq.Key(iLo + iChild)))
                return;
            seq.Exchange(iLo + iRoot, iLo + iChild);
            iRoot = iChild;
        }
    };
    for (int i = n / 2 - 1; i >= 0; --i)
        siftDown(i, n);
    for (int iEnd = n - 1; iEnd > 0; --iEnd)
    {
        seq.Exchange(iLo, iLo + iEnd);
        siftDown(0, iEnd);
    }
}

// Partitions allowed along one path before heapsort takes over: far above
// what quicksort needs on any input that is not built against the pivot.
int DepthBudget(int iNumItems)
{
    int iLog = 0;
    while (iNumItems > 1)
    {
        iNumItems >>= 1;
        ++iLog;
    }
    return 4 * iLog + 8;
}

template <class PivotRule, class Seq, class Order>
void QuickSortRange(Seq& seq, int iLo, int iHi, Order const& order, int iDepthBudget)
{
    while (iHi - iLo >= kInsertionSortSpan)
    {
        if (iDepthBudget-- == 0)
        {
            HeapSortRange(seq, iLo, iHi, order);
            return;
        }
        int const p = HoarePartition(seq, iLo, iHi, PivotRule::Pick(seq, iLo, iHi, order), order);
        if (p - iLo < iHi - p)
        {
            QuickSortRange<PivotRule>(seq, iLo, p, order, iDepthBudget);
            iLo = p + 1;
        }
        else
        {
            QuickSortRange<PivotRule>(seq, p + 1, iHi, order, iDepthBudget);
            iHi = p;
        }
    }
    seq.InsertionSort(iLo, iHi, order);
}

// The binary search of the int, float and double searches over key(i) for i
// in start..stop; equality and order are the key type's == and <.
template <class KeyAt, class T, class Equal, class Less>
int BinarySearchRange(KeyAt const& keyAt, T const& key, int iStartIndex, int iStopIndex, int* piInsertPos,
                      Equal const& equal, Less const& less)
{
    for (;;)
    {
        if (iStopIndex < iStartIndex)
        {
            if (piInsertPos)
                *piInsertPos = iStartIndex;
            return -1;
        }
        if (iStartIndex == iStopIndex)
        {
            T const& entry = keyAt(iStartIndex);
            if (equal(key, entry))
            {
                if (piInsertPos)
                    *piInsertPos = iStartIndex;
                return iStartIndex;
            }
            if (piInsertPos)
                *piInsertPos = less(key, entry) ? iStartIndex : iStartIndex + 1;
            return -1;
        }
        int const iMid = static_cast<int>((static_cast<long long>(iStartIndex) + iStopIndex) / 2);
        T const& entry = keyAt(iMid);
        if (equal(key, entry))
        {
            if (piInsertPos)
                *piInsertPos = iMid;
            return iMid;
        }
        if (less(key, entry))
            iStopIndex = iMid - 1;
        else
            iStartIndex = iMid + 1;
    }
}

template <class T>
int PlainBinarySearch(T const* pData, T const& key, int iStartIndex, int iStopIndex, int* piInsertPos)
{
    if (!pData)
    {
        if (piInsertPos)
            *piInsertPos = 0;
        return -1;
    }
    return BinarySearchRange([pData](int i) -> T const& { return pData[i]; }, key, iStartIndex, iStopIndex,
                             piInsertPos, [](T const& a, T const& b) { return a == b; },
                             [](T const& a, T const& b) { return a < b; });
}

void KRInitIndexArray(int* piArray, int iNumElmts)
{
    ZVL_ASSERT(piArray);
    ZVL_ASSERT(iNumElmts > 0);
    if (!piArray)
        return;
    for (int i = 0; i < iNumElmts; ++i)
        piArray[i] = i;
}

// The free sorts call the sorter only for a buffer and a positive count.
template <class T>
void SorterSort(T* pKeys, int iNumItems, void (KRSorterTemplate<T>::*pfnSort)(T*, int) = &KRSorterTemplate<T>::QSort)
{
    if (!pKeys || iNumItems <= 0)
        return;
    KRSorterTemplate<T> sorter;
    (sorter.*pfnSort)(pKeys, iNumItems);
}

template <class T>
void SorterIndexQSort(T const* pKeys, int* piIndices, int iNumItems, int const* piSortOrder = nullptr)
{
    if (!pKeys || !piIndices || iNumItems <= 0)
        return;
    KRInitIndexArray(piIndices, iNumItems);
    KRSorterTemplate<T> sorter;
    if (piSortOrder)
        sorter.SetSortOrder(piSortOrder[0], piSortOrder[1], piSortOrder[2]);
    sorter.QSortIdx(pKeys, piIndices, iNumItems);
}

// Number of distinct values among key(0..n-1) taken in order; writes them to
// piUnique when given.
template <class KeyAt>
int UniqueInOrder(KeyAt const& keyAt, int iNumItems, int* piUnique)
{
    if (iNumItems <= 0)
        return 0;
    int iCount = 1;
    int iLast = keyAt(0);
    if (piUnique)
        piUnique[0] = iLast;
    for (int i = 1; i < iNumItems; ++i)
    {
        int const iValue = keyAt(i);
        if (iValue == iLast)
            continue;
        if (piUnique)
            piUnique[iCount] = iValue;
        ++iCount;
        iLast = iValue;
    }
    return iCount;
}

template <class T>
int FindOccurrence(T const* pList, int iNumItems, T value, int iOccurrence)
{
    if (!pList || iOccurrence <= 0)
        return -1;
    for (int i = 0; i < iNumItems; ++i)
    {
        if (pList[i] == value && --iOccurrence == 0)
            return i;
    }
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------
// KRSorterTemplate

template <class T>
KRSorterTemplate<T>::KRSorterTemplate()
{
    Ground();
    m_aiSortOrder[0] = 0;
    m_aiSortOrder[1] = 1;
    m_aiSortOrder[2] = 2;
}

template <class T>
KRSorterTemplate<T>::~KRSorterTemplate()
{
    Ground();
}

template <class T>
void KRSorterTemplate<T>::Ground()
{
    m_pData = nullptr;
    m_pKeys = nullptr;
    m_piIndices = nullptr;
}

template <class T>
bool KRSorterTemplate<T>::CompGT(T const& a, T const& b) const
{
    return NaturalOrder<T>(m_aiSortOrder).GT(a, b);
}

template <class T>
bool KRSorterTemplate<T>::CompLT(T const& a, T const& b) const
{
    return NaturalOrder<T>(m_aiSortOrder).LT(a, b);
}

template <class T>
bool KRSorterTemplate<T>::CompEQ(T const& a, T const& b) const
{
    return a == b;
}

template <class T>
bool KRSorterTemplate<T>::HasOwnOrder() const
{
    return typeid(*this) != typeid(KRSorterTemplate<T>);
}

template <class T>
void KRSorterTemplate<T>::SetSortOrder(int iFirst, int iSecond, int iThird)
{
    m_aiSortOrder[0] = iFirst;
    m_aiSortOrder[1] = iSecond;
    m_aiSortOrder[2] = iThird;
}

// Runs fn(seq, order) with inlined comparisons unless a derived class
// redefines them.
#define KR_WITH_ORDER(seq, fn) \
    (HasOwnOrder() ? fn(seq, VirtualOrder<T>{this}) : fn(seq, NaturalOrder<T>(m_aiSortOrder)))

// Runs fn(seq, order) on the buffers the sorter holds.
#define KR_SORTER_DISPATCH(fn)                     \
    do                                             \
    {                                              \
        if (m_piIndices)                           \
        {                                          \
            IndexSeq<T> seq{m_pKeys, m_piIndices}; \
            KR_WITH_ORDER(seq, fn);                \
        }                                          \
        else                                       \
        {                                          \
            ValueSeq<T> seq{m_pData};              \
            KR_WITH_ORDER(seq, fn);                \
        }                                          \
    } while (0)

template <class T>
void KRSorterTemplate<T>::QuickSortRecursive(int iLo, int iHi)
{
    if (iLo >= iHi)
        return;
    int const iBudget = DepthBudget(iHi - iLo + 1);
    auto sort = [&](auto& seq, auto const& order) {
        QuickSortRange<MiddlePivot>(seq, iLo, iHi, order, iBudget);
    };
    KR_SORTER_DISPATCH(sort);
}

template <class T>
int KRSorterTemplate<T>::Partition(int iLo, int iHi)
{
    int iResult = iLo;
    auto partition = [&](auto& seq, auto const& order) {
        iResult = HoarePartition(seq, iLo, iHi, MiddlePivot::Pick(seq, iLo, iHi, order), order);
    };
    KR_SORTER_DISPATCH(partition);
    return iResult;
}

template <class T>
void KRSorterTemplate<T>::InsertionSortSubArray(int iLo, int iHi)
{
    ZVL_ASSERT_RETURN(m_pData, );
    ValueSeq<T> seq{m_pData};
    auto sort = [&](auto& values, auto const& order) { values.InsertionSort(iLo, iHi, order); };
    KR_WITH_ORDER(seq, sort);
}

template <class T>
void KRSorterTemplate<T>::InsertionSortIdxSubArray(int iLo, int iHi)
{
    ZVL_ASSERT(m_pKeys);
    ZVL_ASSERT(m_piIndices);
    if (!m_pKeys || !m_piIndices)
        return;
    IndexSeq<T> seq{m_pKeys, m_piIndices};
    auto sort = [&](auto& indices, auto const& order) { indices.InsertionSort(iLo, iHi, order); };
    KR_WITH_ORDER(seq, sort);
}

template <class T>
void KRSorterTemplate<T>::BubbleSortSubArray(int iLo, int iHi)
{
    ZVL_ASSERT_RETURN(m_pData, );
    ValueSeq<T> seq{m_pData};
    auto sort = [&](auto& values, auto const& order) { values.BubbleSort(iLo, iHi, order); };
    KR_WITH_ORDER(seq, sort);
}

template <class T>
void KRSorterTemplate<T>::ExchangeVal(int i, int j)
{
    T temp = m_pData[i];
    m_pData[i] = m_pData[j];
    m_pData[j] = temp;
}

template <class T>
void KRSorterTemplate<T>::ExchangeIdx(int i, int j)
{
    std::swap(m_piIndices[i], m_piIndices[j]);
}

template <class T>
void KRSorterTemplate<T>::SortData(T* pData, int iNumItems, void (KRSorterTemplate<T>::*pfnSortRange)(int, int))
{
    ZVL_ASSERT(pData);
    ZVL_ASSERT(iNumItems > 0);
    if (!pData || iNumItems <= 0)
        return;
    Ground();
    m_pData = pData;
    (this->*pfnSortRange)(0, iNumItems - 1);
    Ground();
}

template <class T>
void KRSorterTemplate<T>::QSort(T* pData, int iNumItems)
{
    // An index sort makes the same comparisons on the same keys, so it lists
    // the elements in exactly the order the in-place sort would leave them,
    // with one copy per element instead of three per exchange.
    if (SortsByIndex<T>::value && pData && iNumItems > 1)
    {
        if (int* piOrder = new (std::nothrow) int[iNumItems])
        {
            for (int i = 0; i < iNumItems; ++i)
                piOrder[i] = i;
            QSortIdx(pData, piOrder, iNumItems);
            ApplyOrder(pData, piOrder, iNumItems);
            delete[] piOrder;
            return;
        }
    }
    SortData(pData, iNumItems, &KRSorterTemplate<T>::QuickSortRecursive);
}

template <class T>
void KRSorterTemplate<T>::QSortIdx(T const* pKeys, int* piIndices, int iNumItems)
{
    ZVL_ASSERT(pKeys);
    ZVL_ASSERT(piIndices);
    ZVL_ASSERT(iNumItems > 0);
    if (!pKeys || !piIndices || iNumItems <= 0)
        return;
    Ground();
    m_pKeys = pKeys;
    m_piIndices = piIndices;
    QuickSortRecursive(0, iNumItems - 1);
    Ground();
}

template <class T>
void KRSorterTemplate<T>::BubbleSort(T* pData, int iNumItems)
{
    SortData(pData, iNumItems, &KRSorterTemplate<T>::BubbleSortSubArray);
}

template <class T>
void KRSorterTemplate<T>::InsertionSort(T* pData, int iNumItems)
{
    SortData(pData, iNumItems, &KRSorterTemplate<T>::InsertionSortSubArray);
}

template <class T>
int KRSorterTemplate<T>::BinarySearch(T const* pData, T const& key, int iStartIndex, int iStopIndex,
                                      int* piInsertPos) const
{
    if (!pData)
    {
        if (piInsertPos)
            *piInsertPos = 0;
        return -1;
    }
    auto keyAt = [pData](int i) -> T const& { return pData[i]; };
    auto equal = [this](T const& a, T const& b) { return CompEQ(a, b); };
    if (HasOwnOrder())
    {
        return BinarySearchRange(keyAt, key, iStartIndex, iStopIndex, piInsertPos, equal,
                                 [this](T const& a, T const& b) { return CompLT(a, b); });
    }
    NaturalOrder<T> const order(m_aiSortOrder);
    return BinarySearchRange(keyAt, key, iStartIndex, iStopIndex, piInsertPos, equal,
                             [&order](T const& a, T const& b) { return order.LT(a, b); });
}

#undef KR_SORTER_DISPATCH
#undef KR_WITH_ORDER

template class KRSorterTemplate<int>;
template class KRSorterTemplate<float>;
template class KRSorterTemplate<double>;
template class KRSorterTemplate<long long>;
template class KRSorterTemplate<KRString>;
template class KRSorterTemplate<KRVector>;
template class KRSorterTemplate<KRIntCoord2D>;

// ---------------------------------------------------------------------------
// Sorts

void KRIntQSort(int* piKeys, int iNumItems)
{
    ZVL_ASSERT(piKeys);
    if (!piKeys || iNumItems <= 0)
        return;
    ValueSeq<int> seq{piKeys};
    QuickSortRange<MedianOfThreePivot>(seq, 0, iNumItems - 1, NaturalOrder<int>(nullptr), DepthBudget(iNumItems));
}

void KRInt64QSort(long long* piKeys, int iNumItems)
{
    ZVL_ASSERT(piKeys);
    SorterSort(piKeys, iNumItems);
}

void KRQSort(float* pfKeys, int iNumItems)
{
    ZVL_ASSERT(pfKeys);
    SorterSort(pfKeys, iNumItems);
}

void KRQSort(double* pdKeys, int iNumItems)
{
    ZVL_ASSERT(pdKeys);
    SorterSort(pdKeys, iNumItems);
}

void KRIntIndexQSort(int const* piKeys, int* piIndices, int iNumItems)
{
    ZVL_ASSERT(piKeys);
    ZVL_ASSERT(piIndices);
    SorterIndexQSort(piKeys, piIndices, iNumItems);
}

void KRIndexQSort(float const* pfKeys, int* piIndices, int iNumItems)
{
    ZVL_ASSERT(pfKeys);
    ZVL_ASSERT(piIndices);
    SorterIndexQSort(pfKeys, piIndices, iNumItems);
}

void KRIndexQSort(double const* pdKeys, int* piIndices, int iNumItems)
{
    ZVL_ASSERT(pdKeys);
    ZVL_ASSERT(piIndices);
    SorterIndexQSort(pdKeys, piIndices, iNumItems);
}

void KRStringQSort(KRString* psKeys, int iNumItems)
{
    ZVL_ASSERT(psKeys);
    SorterSort(psKeys, iNumItems);
}

void KRStringIndexQSort(KRString const* psKeys, int* piIndices, int iNumItems)
{
    ZVL_ASSERT(psKeys);
    ZVL_ASSERT(piIndices);
    SorterIndexQSort(psKeys, piIndices, iNumItems);
}

void KRVectorIndexQSort(KRVector const* pKeys, int* piIndices, int iNumItems, int const* piSortOrder)
{
    ZVL_ASSERT(pKeys);
    ZVL_ASSERT(piIndices);
    ZVL_ASSERT(piSortOrder);
    if (!piSortOrder)
        return;
    SorterIndexQSort(pKeys, piIndices, iNumItems, piSortOrder);
}

void KRIntCoord2DIndexQSort(KRIntCoord2D const* pKeys, int* piIndices, int iNumItems, bool bXFirst)
{
    ZVL_ASSERT(pKeys);
    ZVL_ASSERT(piIndices);
    static int const aiXFirst[3] = {0, 1, 2};
    static int const aiYFirst[3] = {1, 0, 2};
    SorterIndexQSort(pKeys, piIndices, iNumItems, bXFirst ? aiXFirst : aiYFirst);
}

void KRIntBubbleSort(int* piArray, int iNumItems)
{
    ZVL_ASSERT(piArray);
    SorterSort(piArray, iNumItems, &KRSorterTemplate<int>::BubbleSort);
}

void KRFloatBubbleSort(float* pfArray, int iNumItems)
{
    ZVL_ASSERT(pfArray);
    SorterSort(pfArray, iNumItems, &KRSorterTemplate<float>::BubbleSort);
}

void KRIntInsertionSort(int* piArray, int iNumItems)
{
    ZVL_ASSERT(piArray);
    SorterSort(piArray, iNumItems, &KRSorterTemplate<int>::InsertionSort);
}

void KRFloatInsertionSort(float* pfArray, int iNumItems)
{
    ZVL_ASSERT(pfArray);
    SorterSort(pfArray, iNumItems, &KRSorterTemplate<float>::InsertionSort);
}

// ---------------------------------------------------------------------------
// Searches

int KRBinarySearch(int const* piData, int iKey, int iStartIndex, int iStopIndex, int* piInsertPos)
{
    return PlainBinarySearch(piData, iKey, iStartIndex, iStopIndex, piInsertPos);
}

int KRBinarySearch(float const* pfData, float fKey, int iStartIndex, int iStopIndex, int* piInsertPos)
{
    ZVL_ASSERT(pfData);
    ZVL_ASSERT(iStartIndex >= 0);
    ZVL_ASSERT(iStopIndex >= iStartIndex);
    if (iStartIndex < 0)
        return -1;
    return KRSorterTemplate<float>().BinarySearch(pfData, fKey, iStartIndex, iStopIndex, piInsertPos);
}

int KRBinarySearch(double const* pdData, double dKey, int iStartIndex, int iStopIndex, int* piInsertPos)
{
    ZVL_ASSERT(pdData);
    ZVL_ASSERT(iStartIndex >= 0);
    ZVL_ASSERT(iStopIndex >= iStartIndex);
    if (iStartIndex < 0)
        return -1;
    return KRSorterTemplate<double>().BinarySearch(pdData, dKey, iStartIndex, iStopIndex, piInsertPos);
}

int KRBinaryIndexSearch(int const* piKeys, int const* piIndices, int iKey, int iStartIndex, int iStopIndex,
                        int* piInsertPos)
{
    if (!piKeys || !piIndices)
        return -1;
    return BinarySearchRange([piKeys, piIndices](int i) -> int const& { return piKeys[piIndices[i]]; }, iKey,
                             iStartIndex, iStopIndex, piInsertPos, [](int a, int b) { return a == b; },
                             [](int a, int b) { return a < b; });
}

bool KRInsertIntInSortedList(int* piList, int iValue, int iNumEntriesInList, int iMaxEntriesInList, bool bUnique)
{
    ZVL_ASSERT_RETURN(iNumEntriesInList < iMaxEntriesInList, false);
    ZVL_ASSERT_RETURN(iNumEntriesInList >= 0, false);
    ZVL_ASSERT_RETURN(piList, false);
    int iPosition = 0;
    if (iNumEntriesInList > 0)
    {
        int const iFound = KRBinarySearch(piList, iValue, 0, iNumEntriesInList - 1, &iPosition);
        if (bUnique && iFound >= 0)
            return false;
    }
    for (int i = iNumEntriesInList; i > iPosition; --i)
        piList[i] = piList[i - 1];
    piList[iPosition] = iValue;
    return true;
}

bool KRIsSorted(int const* piKeys, int iNumItems)
{
    for (int i = 1; i < iNumItems; ++i)
    {
        if (piKeys[i] < piKeys[i - 1])
            return false;
    }
    return true;
}

bool KRIsIndexSorted(int const* piKeys, int const* piIndices, int iNumItems)
{
    for (int i = 1; i < iNumItems; ++i)
    {
        if (piKeys[piIndices[i]] < piKeys[piIndices[i - 1]])
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Distinct values and groups

// Sorts a copy and walks it once: the distinct values come out ascending,
// as an insertion into a growing sorted list would give them, in n log n.
int KRFindUnique(int const* piValues, int iNumItems, int* piUnique)
{
    if (iNumItems <= 0)
        return 0;
    ZVL_ASSERT_RETURN(piValues, 0);
    int* piWork = new (std::nothrow) int[iNumItems];
    if (!piWork)
        return -1;
    for (int i = 0; i < iNumItems; ++i)
        piWork[i] = piValues[i];
    KRIntQSort(piWork, iNumItems);
    int const iCount = KRFindUniqueSorted(piWork, iNumItems, piUnique);
    delete[] piWork;
    return iCount;
}

int KRFindUniqueSorted(int const* piValues, int iNumItems, int* piUnique)
{
    if (iNumItems <= 0)
        return 0;
    ZVL_ASSERT_RETURN(piValues, 0);
    return UniqueInOrder([piValues](int i) { return piValues[i]; }, iNumItems, piUnique);
}

int KRFindUniqueIndexSorted(int const* piKeys, int const* piIndices, int iNumItems, int* piUnique)
{
    if (iNumItems <= 0)
        return 0;
    ZVL_ASSERT_RETURN(piKeys, 0);
    ZVL_ASSERT_RETURN(piIndices, 0);
    return UniqueInOrder([piKeys, piIndices](int i) { return piKeys[piIndices[i]]; }, iNumItems, piUnique);
}

int KRFindGroups(int const* piKeys, int iNumItems, KRSortGroup* pGroups)
{
    return KRFindIndexGroups(piKeys, nullptr, iNumItems, pGroups);
}

int KRFindIndexGroups(int const* piKeys, int const* piIndices, int iNumItems, KRSortGroup* pGroups)
{
    if (iNumItems <= 0)
        return 0;
    ZVL_ASSERT_RETURN(piKeys, 0);
    ZVL_ASSERT_RETURN(pGroups, 0);
    auto keyAt = [piKeys, piIndices](int i) { return piIndices ? piKeys[piIndices[i]] : piKeys[i]; };
    int iNumGroups = 0;
    KRSortGroup* pCurrent = pGroups;
    *pCurrent = KRSortGroup{keyAt(0), 0, 0};
    for (int j = 1; j < iNumItems; ++j)
    {
        int const iKey = keyAt(j);
        if (iKey == pCurrent->iValue)
            continue;
        pCurrent->iStopIndex = j - 1;
        pCurrent = &pGroups[++iNumGroups];
        *pCurrent = KRSortGroup{iKey, j, j};
    }
    pCurrent->iStopIndex = iNumItems - 1;
    return iNumGroups + 1;
}

// ---------------------------------------------------------------------------
// Linear finds

int KRFind2Ints(int iValue1, int iValue2, int const* piList, int iNumItems)
{
    if (!piList)
        return -1;
    for (int i = 0; i < iNumItems; ++i)
    {
        int const a = piList[i];
        int const b = piList[i + 1 < iNumItems ? i + 1 : 0];
        if ((a == iValue1 && b == iValue2) || (a == iValue2 && b == iValue1))
            return i;
    }
    return -1;
}

int KRFindInt(int const* piList, int iNumItems, int iValue, int iOccurrence)
{
    return FindOccurrence(piList, iNumItems, iValue, iOccurrence);
}

int KRFind(unsigned char const* pucList, int iNumItems, unsigned char ucValue, int iOccurrence)
{
    return FindOccurrence(pucList, iNumItems, ucValue, iOccurrence);
}
