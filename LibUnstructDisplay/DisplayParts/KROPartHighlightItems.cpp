/*
 * Keeps a part's highlighted items as index lists and answers membership questions from hash sets
 * made on demand. One function maps a kind number to its list and serves the accessors, the lookup
 * and the append alike. A set counts only while its built flag is on: a writable accessor drops
 * it, a lookup rebuilds it, and an append extends list and set together. Code that edits through a
 * writable pointer must therefore fetch it anew after a lookup, or the set no longer matches the
 * list.
 */
#include "DisplayParts/KROPartHighlightItems.h"

#include "zvlAssert.h"

#include <algorithm>

bool KRPartHighlightItems::HasItems() const
{
    return m_aiElements.GetNumItems() > 0 || m_aiPolygons.GetNumItems() > 0 || m_aiNodes.GetNumItems() > 0 ||
           m_aiEdges.GetNumItems() > 0 || m_aiElementNodes.GetNumItems() > 0 || m_a3DCoordinates.GetNumItems() > 0;
}

namespace {

long long HighlightLookupKey(int iType, int iItem, int iSubItem)
{
    // Other kinds drop the sub item, so any value passed for it finds the same entry.
    if (iType != 5)
        return iItem;
    // The unsigned casts keep a negative local node from spreading its sign into the item's half.
    // Example: item 2 with local node 3 gives 2 * 2^32 + 3 = 8589934595.
    return static_cast<long long>((static_cast<unsigned long long>(static_cast<unsigned int>(iItem)) << 32) |
                                  static_cast<unsigned int>(iSubItem));
}

} // namespace

KRIntArray* KRPartHighlightItems::ListOfKind(int iType, KRIntArray** ppaiEdgePolygons)
{
    switch (iType)
    {
    case 1: return &m_aiNodes;
    case 2: return &m_aiPolygons;
    case 3:
        ZVL_ASSERT(ppaiEdgePolygons);
        ZVL_ASSERT(m_aiEdges.GetNumItems() == m_aiEdgePolygons.GetNumItems());
        if (ppaiEdgePolygons)
            *ppaiEdgePolygons = &m_aiEdgePolygons;
        return &m_aiEdges;
    case 4: return &m_aiElements;
    case 5: return &m_aiElementNodes;
    default: return nullptr;
    }
}

void KRPartHighlightItems::ForgetLookupSet(int iType)
{
    // The range test comes first because iType - 1 indexes both arrays and the accessors pass on
    // any kind.
    if (iType < 1 || iType > 5 || !m_abHighlightLookupBuilt[iType - 1])
        return;
    m_abHighlightLookupBuilt[iType - 1] = false;
    // Swapping with an empty set gives back the buckets as well as the entries.
    std::unordered_set<long long>().swap(m_aHighlightLookup[iType - 1]);
}

const KRIntArray* KRPartHighlightItems::GetItems(KRItemType eType, const KRIntArray** ppaiEdgePolygons) const
{
    KRIntArray* paiEdgePolygons = nullptr;
    // The cast is only for reaching the list's address; going to ListOfKind directly keeps the
    // lookup set, which the writable accessor would drop.
    const KRIntArray* paiItems = const_cast<KRPartHighlightItems*>(this)->ListOfKind(
        static_cast<int>(eType), ppaiEdgePolygons ? &paiEdgePolygons : nullptr);
    if (ppaiEdgePolygons && paiEdgePolygons)
        *ppaiEdgePolygons = paiEdgePolygons;
    return paiItems;
}

KRIntArray* KRPartHighlightItems::GetItems(KRItemType eType, KRIntArray** ppaiEdgePolygons)
{
    ForgetLookupSet(static_cast<int>(eType));
    return ListOfKind(static_cast<int>(eType), ppaiEdgePolygons);
}

const KRIntArray* KRPartHighlightItems::GetItemsSubIndex(KRItemType eType) const
{
    return eType == KR_ITEM_ELEMENT_NODE ? &m_aiElementNodeSubIndices : nullptr;
}

KRIntArray* KRPartHighlightItems::GetItemsSubIndex(KRItemType eType)
{
    if (eType == KR_ITEM_ELEMENT_NODE)
        ForgetLookupSet(5);
    return eType == KR_ITEM_ELEMENT_NODE ? &m_aiElementNodeSubIndices : nullptr;
}

void KRPartHighlightItems::DeleteAll()
{
    for (KRIntArray* paiList : {&m_aiElements, &m_aiPolygons, &m_aiNodes, &m_aiEdges, &m_aiEdgePolygons,
                                &m_aiElementNodes, &m_aiElementNodeSubIndices})
        paiList->Free();
    m_a3DCoordinates.Free();
    // The lists were emptied directly, so a set left standing would still report the deleted
    // items.
    for (int iType = 1; iType <= 5; ++iType)
        ForgetLookupSet(iType);
}

bool KRPartHighlightItems::HoldsItem(KRItemType eType, int iItem, int iSubItem)
{
    const int iType = static_cast<int>(eType);
    KRIntArray* paiEdgePolygons = nullptr;
    const KRIntArray* paiList = ListOfKind(iType, &paiEdgePolygons);
    // Passing this test also means that iType - 1 is a valid index below.
    if (!paiList)
        return false;
    std::unordered_set<long long>& lookup = m_aHighlightLookup[iType - 1];
    if (!m_abHighlightLookupBuilt[iType - 1])
    {
        // Element nodes pair up with their local nodes; a pair-less tail
        // (lists of unequal length) cannot be matched and stays out.
        int iCount = paiList->GetNumItems();
        if (iType == 5)
            iCount = std::min(iCount, m_aiElementNodeSubIndices.GetNumItems());
        lookup.clear();
        lookup.reserve(static_cast<size_t>(iCount));
        for (int k = 0; k < iCount; ++k)
            lookup.insert(HighlightLookupKey(iType, paiList->Get(k), iType == 5 ? m_aiElementNodeSubIndices.Get(k) : 0));
        m_abHighlightLookupBuilt[iType - 1] = true;
    }
    return lookup.count(HighlightLookupKey(iType, iItem, iSubItem)) > 0;
}

void KRPartHighlightItems::AppendItem(KRItemType eType, int iItem, int iSecond)
{
    const int iType = static_cast<int>(eType);
    KRIntArray* paiEdgePolygons = nullptr;
    KRIntArray* paiList = ListOfKind(iType, &paiEdgePolygons);
    ZVL_ASSERT(paiList);
    if (!paiList)
        return;
    paiList->AddGrow(iItem);
    if (iType == 3 && paiEdgePolygons)
        paiEdgePolygons->AddGrow(iSecond);
    if (iType == 5)
        m_aiElementNodeSubIndices.AddGrow(iSecond);
    // A set not yet built is left alone, since the next lookup reads the new item from the list.
    if (m_abHighlightLookupBuilt[iType - 1])
        m_aHighlightLookup[iType - 1].insert(HighlightLookupKey(iType, iItem, iSecond));
}
