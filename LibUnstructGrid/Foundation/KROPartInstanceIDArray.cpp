/*
 * Stores part instance ids as four parallel arrays, one for each component, so that the entries at
 * index i together make up id i. Sizing, adding and freeing are applied to all four alike, because
 * Get and Find read them with one shared index. Add needs room allocated beforehand through Alloc
 * or Realloc, while AddGrow makes no such demand.
 */
#include "Foundation/KROPartInstanceIDArray.h"

#include "zvlAssert.h"

KRPartInstanceIDArray::KRPartInstanceIDArray(const KRPartInstanceIDArray& other)
    : m_aiStateIDs(other.m_aiStateIDs), m_aiModelIDs(other.m_aiModelIDs), m_aiGeometryIDs(other.m_aiGeometryIDs),
      m_aiPartIDs(other.m_aiPartIDs)
{
}

KRPartInstanceIDArray& KRPartInstanceIDArray::operator=(const KRPartInstanceIDArray& other)
{
    ZVL_ASSERT(this != &other);
    if (this == &other)
        return *this;
    m_aiStateIDs = other.m_aiStateIDs;
    m_aiModelIDs = other.m_aiModelIDs;
    m_aiGeometryIDs = other.m_aiGeometryIDs;
    m_aiPartIDs = other.m_aiPartIDs;
    return *this;
}

// The geometry array's capacity stands for all four; the assertion compares it with the part
// array's only.
int KRPartInstanceIDArray::GetNumAllocated() const
{
    ZVL_ASSERT(m_aiGeometryIDs.GetNumAllocated() == m_aiPartIDs.GetNumAllocated());
    return m_aiGeometryIDs.GetNumAllocated();
}

void KRPartInstanceIDArray::SetNumItems(int iNumItems)
{
    ZVL_ASSERT(iNumItems >= 0);
    m_aiStateIDs.SetNumItems(iNumItems);
    m_aiModelIDs.SetNumItems(iNumItems);
    m_aiGeometryIDs.SetNumItems(iNumItems);
    m_aiPartIDs.SetNumItems(iNumItems);
}

void KRPartInstanceIDArray::Alloc(int iNumItems, int iGrowBy, bool bSetNumItems)
{
    ZVL_ASSERT(iNumItems > 0);
    m_aiStateIDs.Alloc(iNumItems, iGrowBy, bSetNumItems);
    m_aiModelIDs.Alloc(iNumItems, iGrowBy, bSetNumItems);
    m_aiGeometryIDs.Alloc(iNumItems, iGrowBy, bSetNumItems);
    m_aiPartIDs.Alloc(iNumItems, iGrowBy, bSetNumItems);
}

void KRPartInstanceIDArray::Realloc(int iNewSize, int iGrowBy, bool bSetNumItems)
{
    // -1 is accepted besides positive sizes and handed on unchanged to the arrays; 0 fails the
    // assertion.
    ZVL_ASSERT((iNewSize > 0) || (iNewSize == -1));
    m_aiStateIDs.Realloc(iNewSize, iGrowBy, bSetNumItems);
    m_aiModelIDs.Realloc(iNewSize, iGrowBy, bSetNumItems);
    m_aiGeometryIDs.Realloc(iNewSize, iGrowBy, bSetNumItems);
    m_aiPartIDs.Realloc(iNewSize, iGrowBy, bSetNumItems);
}

void KRPartInstanceIDArray::Free()
{
    m_aiStateIDs.Free();
    m_aiModelIDs.Free();
    m_aiGeometryIDs.Free();
    m_aiPartIDs.Free();
}

KRPartInstanceID KRPartInstanceIDArray::Get(int iIndex) const
{
    ZVL_ASSERT(iIndex >= 0);
    ZVL_ASSERT(iIndex < GetNumItems());
    // Past the assertions, a bad index still yields a default-constructed id instead of an access
    // outside the arrays.
    if (iIndex < 0 || iIndex >= GetNumItems())
        return KRPartInstanceID();
    return KRPartInstanceID(m_aiStateIDs[iIndex], m_aiModelIDs[iIndex], m_aiGeometryIDs[iIndex], m_aiPartIDs[iIndex]);
}

void KRPartInstanceIDArray::Add(const KRPartInstanceID& partInstanceID)
{
    ZVL_ASSERT(GetNumItems() < GetNumAllocated());
    // One test ahead of the four adds keeps the arrays in step. With 8 items in 8 allocated places
    // the id is dropped, and the caller gets no sign of it.
    if (GetNumItems() >= GetNumAllocated())
        return;
    m_aiStateIDs.Add(partInstanceID.iStateID);
    m_aiModelIDs.Add(partInstanceID.iModelID);
    m_aiGeometryIDs.Add(partInstanceID.iGeometryID);
    m_aiPartIDs.Add(partInstanceID.iID);
}

void KRPartInstanceIDArray::AddGrow(const KRPartInstanceID& partInstanceID)
{
    m_aiStateIDs.AddGrow(partInstanceID.iStateID);
    m_aiModelIDs.AddGrow(partInstanceID.iModelID);
    m_aiGeometryIDs.AddGrow(partInstanceID.iGeometryID);
    m_aiPartIDs.AddGrow(partInstanceID.iID);
}

// Linear search that rebuilds each entry and leaves the comparison, flags included, to its
// IsEqual. With matches at 2 and 5 the result is 2; an empty array gives -1.
int KRPartInstanceIDArray::Find(const KRPartInstanceID& partInstanceID, bool bCompareState, bool bCompareModel,
                                bool bWildcard) const
{
    const int iNumItems = GetNumItems();
    for (int i = 0; i < iNumItems; ++i)
    {
        const KRPartInstanceID entry(m_aiStateIDs[i], m_aiModelIDs[i], m_aiGeometryIDs[i], m_aiPartIDs[i]);
        if (entry.IsEqual(partInstanceID, bCompareState, bCompareModel, bWildcard))
            return i;
    }
    return -1;
}
