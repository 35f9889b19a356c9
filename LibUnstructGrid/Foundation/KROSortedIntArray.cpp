#include "Foundation/KROSortedIntArray.h"

#include "Foundation/KROIntArray.h"
#include "Foundation/KROSort.h"

KRSortedIntArray::KRSortedIntArray(const KRIntArray* paiArray) : m_paiArray(paiArray) {}

KRSortedIntArray::KRSortedIntArray(const int* piData, int iNumItems)
{
    m_paiOwnArray = new KRIntArray;
    // The array only reads the values; the destructor takes the buffer back
    // before the array could release it.
    m_paiOwnArray->SetDataPtr(const_cast<int*>(piData), iNumItems);
    m_paiArray = m_paiOwnArray;
}

KRSortedIntArray::~KRSortedIntArray()
{
    if (m_paiOwnArray)
    {
        m_paiOwnArray->StealData();
        delete m_paiOwnArray;
    }
    DeleteIndices();
}

void KRSortedIntArray::DeleteIndices()
{
    delete[] m_piSortedIndices;
    m_piSortedIndices = nullptr;
    m_iNumIndexed = 0;
}

void KRSortedIntArray::IndexSort()
{
    ZVL_ASSERT(m_paiArray);
    DeleteIndices();
    if (!m_paiArray)
        return;
    const int iNumAllocated = m_paiArray->GetNumAllocated();
    if (iNumAllocated <= 0)
        return;
    const int iNumItems = m_paiArray->GetNumItems();
    const int* piData = m_paiArray->GetDataPtr();
    m_piSortedIndices = new int[static_cast<size_t>(iNumAllocated)];
    for (int i = 0; i < iNumAllocated; ++i)
        m_piSortedIndices[i] = i;
    if (iNumItems > 0 && !KRIsSorted(piData, iNumItems))
        KRIntIndexQSort(piData, m_piSortedIndices, iNumItems);
    m_iNumIndexed = iNumItems;
}

int KRSortedIntArray::IndexBinSearch(int iValue)
{
    ZVL_ASSERT(m_paiArray);
    if (!m_paiArray)
        return -1;
    // An array that lost items since the index was built could make the index
    // point past its buffer: only then is the index rebuilt.
    if (!m_piSortedIndices || m_paiArray->GetNumItems() < m_iNumIndexed)
        IndexSort();
    const int iNumItems = m_paiArray->GetNumItems() < m_iNumIndexed ? m_paiArray->GetNumItems() : m_iNumIndexed;
    if (!m_piSortedIndices || iNumItems <= 0)
        return -1;
    const int iPos = KRBinaryIndexSearch(m_paiArray->GetDataPtr(), m_piSortedIndices, iValue, 0, iNumItems - 1);
    return iPos >= 0 ? m_piSortedIndices[iPos] : -1;
}
