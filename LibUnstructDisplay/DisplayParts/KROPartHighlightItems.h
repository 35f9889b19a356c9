#pragma once

// KRPartHighlightItems: the items of one display part that are shown
// highlighted, by kind: elements, polygons, nodes, polygon edges (each with
// its polygon at the same position), element nodes (each with its local node
// at the same position) and free 3D points. The selection manager fills the
// lists through the part; renderers and pickers read them here. Indices refer
// to the part's current polygon, edge, node and element numbering.

#include "KROIdentifiers.h"
#include "KROIntArray.h"
#include "KROVectorArray.h"

class KRPartHighlightItems
{
public:
    KRPartHighlightItems() = default;
    KRPartHighlightItems(const KRPartHighlightItems&) = delete;
    KRPartHighlightItems& operator=(const KRPartHighlightItems&) = delete;

    // Any item list or the point list is not empty.
    bool HasItems() const;
    // The list of an item kind (1 nodes, 2 polygons, 3 edges, 4 elements, 5
    // element nodes), null for other kinds. Edges need the second argument,
    // which receives the polygon of each edge.
    const KRIntArray* GetItems(KRItemType eType, const KRIntArray** ppaiEdgePolygons) const;
    KRIntArray* GetItems(KRItemType eType, KRIntArray** ppaiEdgePolygons);
    // The local node of each element node (kind 5), null for other kinds.
    const KRIntArray* GetItemsSubIndex(KRItemType eType) const;
    KRIntArray* GetItemsSubIndex(KRItemType eType);
    const KRVectorArray* Get3DCoordinates() const { return &m_a3DCoordinates; }
    KRVectorArray* Get3DCoordinates() { return &m_a3DCoordinates; }
    // Empties all eight lists.
    void DeleteAll();

private:
    KRIntArray m_aiElements;
    KRIntArray m_aiPolygons;
    KRIntArray m_aiNodes;
    KRIntArray m_aiEdges;
    KRIntArray m_aiEdgePolygons;
    KRIntArray m_aiElementNodes;
    KRIntArray m_aiElementNodeSubIndices;
    KRVectorArray m_a3DCoordinates;
};
