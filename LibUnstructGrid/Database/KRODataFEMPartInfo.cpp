#include "Database/KRODataFEMPartInfo.h"

#include "Foundation/KROStringArray.h"

#include "zvlAssert.h"

KRStringArray KRDataFEMPartInfo::GetAttributeNames() const
{
    return m_attributes.GetAttributeNames();
}

int KRDataFEMPartInfoINPArray::Add(KRDataFEMPartInfo* pObj)
{
    const int nIndex = Base::Add(pObj);
    MapID(nIndex);
    return nIndex;
}

KRDataFEMPartInfo* KRDataFEMPartInfoINPArray::GetByID(int iID, const KRIntArray* paiInclIdx)
{
    const int nIndex = MappedIndex(iID);
    return nIndex >= 0 ? m_pData[nIndex] : Base::GetByID(iID, paiInclIdx);
}

const KRDataFEMPartInfo* KRDataFEMPartInfoINPArray::GetByID(int iID, const KRIntArray* paiInclIdx) const
{
    const int nIndex = MappedIndex(iID);
    return nIndex >= 0 ? m_pData[nIndex] : Base::GetByID(iID, paiInclIdx);
}

void KRDataFEMPartInfoINPArray::SetAt(int nIndex, KRDataFEMPartInfo* pObj, bool bRelease)
{
    Base::SetAt(nIndex, pObj, bRelease);
    MapID(nIndex);
}

bool KRDataFEMPartInfoINPArray::SetAtGrow(int nIndex, KRDataFEMPartInfo* pObj, bool bRelease)
{
    const bool bDone = Base::SetAtGrow(nIndex, pObj, bRelease);
    if (bDone)
        MapID(nIndex);
    return bDone;
}

bool KRDataFEMPartInfoINPArray::InsertAt(int, KRDataFEMPartInfo*, int)
{
    ZVL_FAIL_MSG("Not supported");
    return false;
}

void KRDataFEMPartInfoINPArray::RemoveAll()
{
    Base::RemoveAll();
    m_mapPartIndex.clear();
}

int KRDataFEMPartInfoINPArray::GetPartIndex(int iID) const
{
    const int nIndex = MappedIndex(iID);
    if (nIndex == -2)
        return FindID(iID);   // stale entry: the slot the search answers from
    return nIndex;
}

int KRDataFEMPartInfoINPArray::MappedIndex(int iID) const
{
    const auto it = m_mapPartIndex.find(iID);
    if (it == m_mapPartIndex.end())
        return -1;
    const int nIndex = it->second;
    // The slot may have been emptied, refilled or moved, or the part given
    // another id, since the entry was made.
    if (nIndex < 0 || nIndex >= m_nSize || !m_pData[nIndex] || !m_pData[nIndex]->FindID(iID))
        return -2;
    return nIndex;
}

void KRDataFEMPartInfoINPArray::MapID(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize || !m_pData[nIndex])
        return;
    m_mapPartIndex[m_pData[nIndex]->GetID()] = nIndex;
}
