#include "Foundation/KROIntArray.h"

#include "Foundation/KRORange.h"
#include "Foundation/KROSort.h"
#include "Foundation/KROSortedIntArray.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Sum with wrap-around instead of signed overflow.
int WrappingAdd(int iA, int iB)
{
    return static_cast<int>(static_cast<unsigned int>(iA) + static_cast<unsigned int>(iB));
}

} // namespace

int KRIntArray::RangeEnd(int iStartIndex, int iNumItems) const
{
    ZVL_ASSERT(iStartIndex >= 0 && iStartIndex < m_iNumItems);
    if (iStartIndex < 0 || iStartIndex >= m_iNumItems)
        return -1;
    if (iNumItems < 0 || iNumItems > m_iNumItems - iStartIndex)
        return m_iNumItems;
    return iStartIndex + iNumItems;
}

int KRIntArray::Find(int iValue, int iStartIndex, bool bForward) const
{
    if (!m_pData || m_iNumItems == 0)
        return -1;
    if (iStartIndex == -1 || iStartIndex >= m_iNumItems)
        iStartIndex = bForward && iStartIndex != -1 ? m_iNumItems : m_iNumItems - 1;
    if (iStartIndex < 0)
        return -1;
    if (bForward)
    {
        for (int i = iStartIndex; i < m_iNumItems; ++i)
            if (m_pData[i] == iValue)
                return i;
    }
    else
    {
        for (int i = iStartIndex; i >= 0; --i)
            if (m_pData[i] == iValue)
                return i;
    }
    return -1;
}

bool KRIntArray::IsSorted() const
{
    for (int i = 1; i < m_iNumItems; ++i)
        if (m_pData[i] < m_pData[i - 1])
            return false;
    return true;
}

int KRIntArray::AppendValue(int iValue, bool bGrow)
{
    const int iCount = m_iNumItems;
    if (bGrow)
        AddGrow(iValue);
    else
        Add(iValue);
    return m_iNumItems == iCount ? -1 : iCount;
}

int KRIntArray::AddUniqueValue(int iValue, bool* pbAdded, bool bGrow)
{
    if (pbAdded)
        *pbAdded = false;
    const int iFound = Find(iValue, 0, true);
    if (iFound >= 0)
        return iFound;
    const int iIndex = AppendValue(iValue, bGrow);
    if (pbAdded)
        *pbAdded = iIndex >= 0;
    return iIndex;
}

void KRIntArray::AddUniqueValues(const KRIntArray& aiValues, bool* pbAdded, bool bGrow)
{
    if (pbAdded)
        *pbAdded = false;
    if (&aiValues == this)
        return; // every value is present already
    // Many values: a hash set of the items instead of one linear search per
    // value. The same values are appended in the same order.
    const int iNumValues = aiValues.m_iNumItems;
    const bool bHashed = iNumValues > 8;
    std::unordered_set<int> present;
    if (bHashed)
        present.insert(m_pData, m_pData + m_iNumItems);
    for (int i = 0; i < iNumValues; ++i)
    {
        const int iValue = aiValues.m_pData[i];
        const bool bPresent = bHashed ? present.count(iValue) != 0 : Find(iValue, 0, true) >= 0;
        if (bPresent || AppendValue(iValue, bGrow) < 0)
            continue;
        if (bHashed)
            present.insert(iValue);
        if (pbAdded)
            *pbAdded = true;
    }
}

int KRIntArray::AddUnique(int iValue, bool* pbAdded)
{
    return AddUniqueValue(iValue, pbAdded, false);
}

int KRIntArray::AddUniqueGrow(int iValue, bool* pbAdded)
{
    ZVL_ASSERT(!m_bSharedData);
    return AddUniqueValue(iValue, pbAdded, true);
}

void KRIntArray::AddUnique(const KRIntArray& aiValues, bool* pbAdded)
{
    AddUniqueValues(aiValues, pbAdded, false);
}

void KRIntArray::AddUniqueGrow(const KRIntArray& aiValues, bool* pbAdded)
{
    ZVL_ASSERT(!m_bSharedData);
    AddUniqueValues(aiValues, pbAdded, true);
}

void KRIntArray::Union(const KRIntArray& aiValues)
{
    if (aiValues.GetNumItems() == 0)
        return;
    AddUniqueGrow(aiValues, nullptr);
}

void KRIntArray::Subtract(const KRIntArray& aiValues)
{
    if (aiValues.GetNumItems() == 0)
        return;
    DeleteByValue(aiValues);
}

bool KRIntArray::DeleteByValue(int iValue)
{
    int iKept = 0;
    for (int i = 0; i < m_iNumItems; ++i)
        if (m_pData[i] != iValue)
            m_pData[iKept++] = m_pData[i];
    const bool bRemoved = iKept != m_iNumItems;
    SetItemCount(iKept);
    return bRemoved;
}

bool KRIntArray::DeleteByValue(const KRIntArray& aiValues)
{
    // One pass over the items with a sorted copy of the values to remove,
    // instead of one pass per value.
    std::vector<int> remove(aiValues.m_pData, aiValues.m_pData + aiValues.m_iNumItems);
    std::sort(remove.begin(), remove.end());
    int iKept = 0;
    for (int i = 0; i < m_iNumItems; ++i)
        if (!std::binary_search(remove.begin(), remove.end(), m_pData[i]))
            m_pData[iKept++] = m_pData[i];
    const bool bRemoved = iKept != m_iNumItems;
    SetItemCount(iKept);
    return bRemoved;
}

bool KRIntArray::FindMinMax(int* piMin, int* piMax, int iStartIndex, int iNumItems, bool bSkipUndefined) const
{
    if (m_iNumItems == 0)
        return false;
    const int iEnd = RangeEnd(iStartIndex, iNumItems);
    if (iEnd < 0 || iEnd <= iStartIndex)
        return false;
    return krrange::ScanMinMax(m_pData + iStartIndex, iEnd - iStartIndex, bSkipUndefined, INT_MAX, -2147483646, piMin,
                               piMax);
}

int KRIntArray::Sum(int iStartIndex, int iNumItems, bool bUndefined) const
{
    if (m_iNumItems == 0)
        return 0;
    const int iEnd = RangeEnd(iStartIndex, iNumItems);
    if (iEnd < 0)
        return 0;
    int iSum = 0;
    for (int i = iStartIndex; i < iEnd; ++i)
    {
        if (bUndefined && m_pData[i] == INT_MAX)
            return INT_MAX;
        iSum = WrappingAdd(iSum, m_pData[i]);
    }
    return iSum;
}

float KRIntArray::ComputeAverage(int iStartIndex, int iNumItems) const
{
    if (m_iNumItems == 0 || iNumItems == 0)
        return 0.0f;
    const int iEnd = RangeEnd(iStartIndex, iNumItems);
    if (iEnd < 0 || iEnd <= iStartIndex)
        return 0.0f;
    return static_cast<float>(Sum(iStartIndex, iEnd - iStartIndex, false)) / static_cast<float>(iEnd - iStartIndex);
}

void KRIntArray::Offset(int iDelta, bool bSkipUndefined)
{
    if (iDelta == 0)
        return;
    for (int i = 0; i < m_iNumItems; ++i)
        if (!bSkipUndefined || m_pData[i] != INT_MAX)
            m_pData[i] = WrappingAdd(m_pData[i], iDelta);
}

void KRIntArray::Reverse()
{
    ZVL_ASSERT_AS(m_pData, "m_piData");
    for (int i = 0, j = m_iNumItems - 1; i < j; ++i, --j)
        std::swap(m_pData[i], m_pData[j]);
}

void KRIntArray::Swap(int iIndexA, int iIndexB)
{
    ZVL_ASSERT((iIndexA >= 0) && (iIndexA < m_iNumItems));
    ZVL_ASSERT((iIndexB >= 0) && (iIndexB < m_iNumItems));
    if (!IsValidIndex(iIndexA) || !IsValidIndex(iIndexB) || iIndexA == iIndexB)
        return;
    std::swap(m_pData[iIndexA], m_pData[iIndexB]);
}

void KRIntArray::SwapArrayRange(int iStartIndex, int iStopIndex)
{
    if (iStopIndex < 0)
        iStopIndex = m_iNumItems - 1;
    ZVL_ASSERT((iStartIndex >= 0) && (iStartIndex < m_iNumItems));
    ZVL_ASSERT((iStopIndex > iStartIndex) && (iStopIndex < m_iNumItems));
    if (iStartIndex < 0 || iStopIndex >= m_iNumItems)
        return;
    for (int i = iStartIndex, j = iStopIndex; i < j; ++i, --j)
        std::swap(m_pData[i], m_pData[j]);
}

void KRIntArray::SetRange(int iStartIndex, int iNumItems, int iValue)
{
    const int iEnd = RangeEnd(iStartIndex, iNumItems);
    if (iEnd < 0)
        return;
    for (int i = iStartIndex; i < iEnd; ++i)
        m_pData[i] = iValue;
}

void KRIntArray::AssignConsecutive(int iNumItems, int iFirstValue)
{
    if (m_iNumAllocated < iNumItems)
        Realloc(iNumItems, m_iGrowBy, false);
    ZVL_ASSERT(m_iNumAllocated >= iNumItems);
    if (iNumItems < 0 || m_iNumAllocated < iNumItems)
        return;
    int i = 0;
#if defined(__SSE2__)
    // Four values a store: a face set numbers its millions of polygons so.
    // The vector additions wrap as WrappingAdd does.
    __m128i values = _mm_add_epi32(_mm_set1_epi32(iFirstValue), _mm_setr_epi32(0, 1, 2, 3));
    const __m128i step = _mm_set1_epi32(4);
    for (; i + 4 <= iNumItems; i += 4)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(m_pData + i), values);
        values = _mm_add_epi32(values, step);
    }
#endif
    for (; i < iNumItems; ++i)
        m_pData[i] = WrappingAdd(iFirstValue, i);
    if (m_iNumItems < iNumItems)
        m_iNumItems = iNumItems;
}

void KRIntArray::GetRange(KRIntArray* paiValues, int iStartIndex, int iNumItems) const
{
    const int iEnd = RangeEnd(iStartIndex, iNumItems);
    ZVL_ASSERT(paiValues);
    if (!paiValues || iEnd < 0 || paiValues == this)
        return;
    paiValues->Alloc(iEnd - iStartIndex, -1, true);
    if (paiValues->GetNumItems() == iEnd - iStartIndex)
        paiValues->CopyData(m_pData + iStartIndex, iEnd - iStartIndex, 0);
}

bool KRIntArray::CompactIndices(int iMaxIndex, KRIntArray* paiMapping, int* piNewMaxIndex)
{
    ZVL_ASSERT(paiMapping);
    ZVL_ASSERT(piNewMaxIndex);
    if (!paiMapping || !piNewMaxIndex || paiMapping == this || m_iNumItems == 0)
        return false;
    ZVL_ASSERT_AS(m_pData, "m_piData");
    // An empty array leaves -1, which the check below refuses.
    if (iMaxIndex == -1)
        static_cast<void>(FindMinMax(nullptr, &iMaxIndex, 0, -1, false));
    ZVL_ASSERT(iMaxIndex >= 0);
    if (iMaxIndex < 0 || iMaxIndex == INT_MAX)
        return false;
    paiMapping->Alloc(iMaxIndex + 1, -1, true);
    if (paiMapping->GetNumItems() != iMaxIndex + 1)
        return false;
    int* piMap = paiMapping->GetDataPtr();
    for (int i = 0; i <= iMaxIndex; ++i)
        piMap[i] = -1;
    for (int i = 0; i < m_iNumItems; ++i)
    {
        const int iIndex = m_pData[i];
        ZVL_ASSERT(iIndex >= 0 && iIndex <= iMaxIndex);
        if (iIndex >= 0 && iIndex <= iMaxIndex)
            piMap[iIndex] = 1;
    }
    int iCount = 0;
    for (int i = 0; i <= iMaxIndex; ++i)
        if (piMap[i] == 1)
            piMap[i] = iCount++;
    for (int i = 0; i < m_iNumItems; ++i)
    {
        const int iIndex = m_pData[i];
        ZVL_ASSERT(iIndex >= 0 && iIndex <= iMaxIndex);
        if (iIndex < 0 || iIndex > iMaxIndex)
            continue;
        ZVL_ASSERT(paiMapping->Get(iIndex) >= 0);
        m_pData[i] = piMap[iIndex];
    }
    *piNewMaxIndex = iCount - 1;
    return true;
}

KRIntArray* KRIntArray::Make(int i0, int i1, int i2, int i3, int i4, int i5, int i6, int i7)
{
    KRIntArray* paiArray = new KRIntArray;
    paiArray->Alloc(1, 9, true);
    paiArray->Set(0, i0);
    for (int iValue : {i1, i2, i3, i4, i5, i6, i7})
        if (iValue != INT_MAX)
            paiArray->AddGrow(iValue);
    return paiArray;
}

// Searching, sorting and sorted insertion.

int KRIntArray::BinSearch(int iValue, int iStartIndex, int iStopIndex, int* piInsertionIndex) const
{
    if (m_iNumItems == 0)
    {
        if (piInsertionIndex)
            *piInsertionIndex = 0;
        return -1;
    }
    if (iStopIndex == -1)
        iStopIndex = m_iNumItems - 1;
    ZVL_ASSERT(iStartIndex >= 0 && iStartIndex < m_iNumItems);
    ZVL_ASSERT(iStopIndex >= 0 && iStopIndex < m_iNumItems);
    ZVL_ASSERT(iStopIndex >= iStartIndex);
    if (iStartIndex < 0 || iStartIndex >= m_iNumItems || iStopIndex < iStartIndex || iStopIndex >= m_iNumItems)
        return -1;
    return KRBinarySearch(m_pData, iValue, iStartIndex, iStopIndex, piInsertionIndex);
}

void KRIntArray::Sort(bool bCheckFirst)
{
    if (m_iNumItems == 0 || (bCheckFirst && IsSorted()))
        return;
    KRIntQSort(m_pData, m_iNumItems);
}

int* KRIntArray::GetSortedIndex(bool bCheckFirst) const
{
    ZVL_ASSERT_AS(m_pData, "m_piData");
    if (m_iNumItems <= 0 || !m_pData)
        return nullptr;
    int* piIndices = new int[static_cast<size_t>(m_iNumItems)];
    if (bCheckFirst && IsSorted())
    {
        for (int i = 0; i < m_iNumItems; ++i)
            piIndices[i] = i;
    }
    else
    {
        KRIntIndexQSort(m_pData, piIndices, m_iNumItems);
    }
    return piIndices;
}

int KRIntArray::FindUnusedValue(int iCandidate, bool bSorted) const
{
    if (m_iNumItems == 0 || !m_pData)
        return iCandidate;
    const int iLast = m_iNumItems - 1;
    // The walk runs over the items in ascending order; ItemAt gives the item
    // at a sorted position.
    int* piSortedIndices = nullptr;
    int iPos = -1;
    if (bSorted)
    {
        iPos = KRBinarySearch(m_pData, iCandidate, 0, iLast);
    }
    else
    {
        piSortedIndices = GetSortedIndex(true);
        ZVL_ASSERT(piSortedIndices);
        if (!piSortedIndices)
            return iCandidate;
        iPos = KRBinaryIndexSearch(m_pData, piSortedIndices, iCandidate, 0, iLast);
    }
    auto ItemAt = [&](int i) { return piSortedIndices ? m_pData[piSortedIndices[i]] : m_pData[i]; };
    int iResult = iCandidate;
    if (iPos >= 0 && iCandidate != INT_MAX)
    {
        iResult = iCandidate + 1;
        for (int i = iPos + 1; i <= iLast; ++i)
        {
            const int iItem = ItemAt(i);
            if (iItem > iResult || iItem == INT_MAX)
                break;
            iResult = iItem + 1;
        }
    }
    delete[] piSortedIndices;
    return iResult;
}

int KRIntArray::InsertSorted(int iValue, bool bUnique)
{
    // The forms without growth have reported a full buffer already; the
    // insertion still grows it rather than lose the value.
    int iInsertionIndex = 0;
    const int iFound = BinSearch(iValue, 0, -1, &iInsertionIndex);
    if (iFound >= 0)
    {
        if (bUnique)
            return -1;
        iInsertionIndex = iFound;
    }
    ZVL_ASSERT(iInsertionIndex >= 0);
    ZVL_ASSERT(iInsertionIndex <= m_iNumItems);
    if (iInsertionIndex < 0 || iInsertionIndex > m_iNumItems)
        return -1;
    const int iCount = m_iNumItems;
    Insert(iInsertionIndex, iValue);
    return m_iNumItems > iCount ? iInsertionIndex : -1;
}

void KRIntArray::AddSorted(int iValue)
{
    ZVL_ASSERT(m_iNumItems < m_iNumAllocated);
    InsertSorted(iValue, false);
}

void KRIntArray::AddSortedGrow(int iValue)
{
    InsertSorted(iValue, false);
}

void KRIntArray::AddSortedUnique(int iValue, bool* pbAdded)
{
    ZVL_ASSERT(m_iNumItems < m_iNumAllocated);
    const int iIndex = InsertSorted(iValue, true);
    if (pbAdded)
        *pbAdded = iIndex >= 0;
}

void KRIntArray::AddSortedUniqueGrow(int iValue, bool* pbAdded, int* piIndex)
{
    ZVL_ASSERT(!m_bSharedData);
    if (pbAdded)
        *pbAdded = false;
    const int iIndex = InsertSorted(iValue, true);
    if (iIndex < 0)
        return;
    if (pbAdded)
        *pbAdded = true;
    if (piIndex)
        *piIndex = iIndex;
}

void KRIntArray::AddSorted(const KRIntArray& aiValues)
{
    const KRIntArray copy(aiValues);
    for (int i = 0; i < copy.m_iNumItems; ++i)
        AddSorted(copy.m_pData[i]);
}

void KRIntArray::AddSortedGrow(const KRIntArray& aiValues)
{
    const KRIntArray copy(aiValues);
    for (int i = 0; i < copy.m_iNumItems; ++i)
        AddSortedGrow(copy.m_pData[i]);
}

void KRIntArray::AddSortedUnique(const KRIntArray& aiValues, bool* pbAdded)
{
    if (pbAdded)
        *pbAdded = false;
    for (int i = 0; i < aiValues.m_iNumItems; ++i)
    {
        bool bAdded = false;
        AddSortedUnique(aiValues.m_pData[i], &bAdded);
        if (bAdded && pbAdded)
            *pbAdded = true;
    }
}

void KRIntArray::AddSortedUniqueGrow(const KRIntArray& aiValues, bool* pbAdded)
{
    if (pbAdded)
        *pbAdded = false;
    for (int i = 0; i < aiValues.m_iNumItems; ++i)
    {
        bool bAdded = false;
        AddSortedUniqueGrow(aiValues.m_pData[i], &bAdded, nullptr);
        if (bAdded && pbAdded)
            *pbAdded = true;
    }
}

void KRIntArray::Intersect(const KRIntArray& aiValues)
{
    if (aiValues.GetNumItems() == 0)
    {
        Free();
        return;
    }
    if (&aiValues == this)
        return;
    KRSortedIntArray lookup(&aiValues);
    int iKept = 0;
    for (int i = 0; i < m_iNumItems; ++i)
        if (lookup.IndexBinSearch(m_pData[i]) >= 0)
            m_pData[iKept++] = m_pData[i];
    SetItemCount(iKept);
}

void KRIntArray::GetUniqueItems(KRIntArray* paiUniqueItems) const
{
    ZVL_ASSERT(paiUniqueItems);
    if (!paiUniqueItems)
        return;
    if (m_iNumItems == 0)
    {
        // Nothing to allocate: an empty result instead of a zero-size Alloc.
        paiUniqueItems->Free();
        return;
    }
    // Sorting a copy once gives the same distinct ascending values as sorted
    // insertion item by item, without its quadratic cost.
    std::vector<int> values(m_pData, m_pData + m_iNumItems);
    KRIntQSort(values.data(), m_iNumItems);
    const int iNumUnique = static_cast<int>(std::unique(values.begin(), values.end()) - values.begin());
    paiUniqueItems->Alloc(iNumUnique, -1, true);
    if (paiUniqueItems->GetNumItems() == iNumUnique)
        paiUniqueItems->CopyData(values.data(), iNumUnique, 0);
}

void KRIntArray::RemoveDuplicates(bool bSorted)
{
    if (m_iNumItems == 0)
        return;
    if (!bSorted)
        Sort(true);
    const int iFormerCount = m_iNumItems;
    int iKept = 1;
    for (int i = 1; i < m_iNumItems; ++i)
        if (m_pData[i] != m_pData[i - 1])
            m_pData[iKept++] = m_pData[i];
    if (iKept == iFormerCount)
        return;
    // As if assigned a fresh result: allocation of the former item count,
    // automatic step.
    SetItemCount(iKept);
    if (m_iNumAllocated != iFormerCount)
        Realloc(iFormerCount, -1, false);
    m_iGrowBy = -1;
}
