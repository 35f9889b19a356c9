#include "KROPartHighlightItems.h"

#include "zvlAssert.h"

bool KRPartHighlightItems::HasItems() const
{
    return m_aiElements.GetNumItems() > 0 || m_aiPolygons.GetNumItems() > 0 || m_aiNodes.GetNumItems() > 0 ||
           m_aiEdges.GetNumItems() > 0 || m_aiElementNodes.GetNumItems() > 0 || m_a3DCoordinates.GetNumItems() > 0;
}

const KRIntArray* KRPartHighlightItems::GetItems(KRItemType eType, const KRIntArray** ppaiEdgePolygons) const
{
    KRIntArray* paiEdgePolygons = nullptr;
    const KRIntArray* paiItems =
        const_cast<KRPartHighlightItems*>(this)->GetItems(eType, ppaiEdgePolygons ? &paiEdgePolygons : nullptr);
    if (ppaiEdgePolygons && paiEdgePolygons)
        *ppaiEdgePolygons = paiEdgePolygons;
    return paiItems;
}

KRIntArray* KRPartHighlightItems::GetItems(KRItemType eType, KRIntArray** ppaiEdgePolygons)
{
    switch (static_cast<int>(eType))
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

const KRIntArray* KRPartHighlightItems::GetItemsSubIndex(KRItemType eType) const
{
    return eType == KR_ITEM_ELEMENT_NODE ? &m_aiElementNodeSubIndices : nullptr;
}

KRIntArray* KRPartHighlightItems::GetItemsSubIndex(KRItemType eType)
{
    return eType == KR_ITEM_ELEMENT_NODE ? &m_aiElementNodeSubIndices : nullptr;
}

void KRPartHighlightItems::DeleteAll()
{
    for (KRIntArray* paiList : {&m_aiElements, &m_aiPolygons, &m_aiNodes, &m_aiEdges, &m_aiEdgePolygons,
                                &m_aiElementNodes, &m_aiElementNodeSubIndices})
        paiList->Free();
    m_a3DCoordinates.Free();
}
