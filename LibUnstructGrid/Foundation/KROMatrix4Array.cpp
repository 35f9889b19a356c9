/*
 * Fills, searches and copies arrays of matrices, leaving the storage work to the typed array base.
 */
#include "Foundation/KROMatrix4Array.h"

#include "zvlAssert.h"

void KRMatrix4Array::SetAllIdentity()
{
    ZVL_ASSERT(m_pData);
    KRMatrix4 identity;
    identity.LoadIdentity();
    FillAllItems(identity, nullptr);
}

int KRMatrix4Array::Find(KRMatrix4 const& m) const
{
    if (!m_pData)
        return -1;
    for (int i = 0; i < m_iNumItems; ++i)
    {
        // Exact comparison: a matrix that holds a NaN is not found, even when it is stored.
        if (m_pData[i] == m)
            return i;
    }
    return -1;
}

void KRMatrix4Array::CopyData(const KRMatrix4* pData, int iNumItems, int iStartDstIndex)
{
    if (!pData || iNumItems < 0 || iStartDstIndex < 0)
        return;
    Base::CopyData(pData, iNumItems, iStartDstIndex);
}
