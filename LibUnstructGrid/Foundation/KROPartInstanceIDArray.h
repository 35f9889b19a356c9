#pragma once

// A list of part occurrences, kept as four parallel int arrays (state, model,
// geometry and part ids); frames report their parts in it.

#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROIntArray.h"

class KRPartInstanceIDArray
{
public:
    KRPartInstanceIDArray() = default;
    KRPartInstanceIDArray(const KRPartInstanceIDArray& other);
    KRPartInstanceIDArray& operator=(const KRPartInstanceIDArray& other);

    int GetNumItems() const { return m_aiGeometryIDs.GetNumItems(); }
    int GetNumAllocated() const;
    void SetNumItems(int iNumItems);
    void Alloc(int iNumItems, int iGrowBy = -1, bool bSetNumItems = false);
    void Realloc(int iNewSize = -1, int iGrowBy = -1, bool bSetNumItems = false);
    void Free();

    KRPartInstanceID Get(int iIndex) const;
    // Appends within the allocation; never grows.
    void Add(const KRPartInstanceID& partInstanceID);
    void AddGrow(const KRPartInstanceID& partInstanceID);

    // The first entry that is KRPartInstanceID::IsEqual to the identifier
    // with the flags given, or -1.
    int Find(const KRPartInstanceID& partInstanceID, bool bCompareState, bool bCompareModel, bool bWildcard) const;

private:
    KRIntArray m_aiStateIDs;
    KRIntArray m_aiModelIDs;
    KRIntArray m_aiGeometryIDs;
    KRIntArray m_aiPartIDs;
};
