#pragma once

// KRPartHighlightItems: the items of one display part that are shown
// highlighted, by kind: elements, polygons, nodes, polygon edges (each with
// its polygon at the same position), element nodes (each with its local node
// at the same position) and free 3D points. The selection manager fills the
// lists through the part; renderers and pickers read them here. Indices refer
// to the part's current polygon, edge, node and element numbering.

#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROVectorArray.h"

#include <unordered_set>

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
    // which receives the polygon of each edge. The writable form forgets the
    // kind's lookup set (the caller may change the list behind it).
    const KRIntArray* GetItems(KRItemType eType, const KRIntArray** ppaiEdgePolygons) const;
    KRIntArray* GetItems(KRItemType eType, KRIntArray** ppaiEdgePolygons);
    // The local node of each element node (kind 5), null for other kinds. The
    // writable form forgets the element-node lookup set.
    const KRIntArray* GetItemsSubIndex(KRItemType eType) const;
    KRIntArray* GetItemsSubIndex(KRItemType eType);
    const KRVectorArray* Get3DCoordinates() const { return &m_a3DCoordinates; }
    KRVectorArray* Get3DCoordinates() { return &m_a3DCoordinates; }
    // Empties all eight lists.
    void DeleteAll();

    // Whether the list of kind 1 to 5 holds the item (element nodes: the item
    // with the local node iSubItem, which other kinds ignore). Answers from a
    // hash set kept beside the list, built from the list on first use after
    // a writable accessor, so adding n items one at a time stays linear.
    bool HoldsItem(KRItemType eType, int iItem, int iSubItem);
    // Appends an item to the list of kind 1 to 5 with its second value: the
    // edge's polygon (kind 3), the local node (kind 5), ignored otherwise.
    void AppendItem(KRItemType eType, int iItem, int iSecond);

private:
    KRIntArray* ListOfKind(int iType, KRIntArray** ppaiEdgePolygons);
    void ForgetLookupSet(int iType);

    KRIntArray m_aiElements;
    KRIntArray m_aiPolygons;
    KRIntArray m_aiNodes;
    KRIntArray m_aiEdges;
    KRIntArray m_aiEdgePolygons;
    KRIntArray m_aiElementNodes;
    KRIntArray m_aiElementNodeSubIndices;
    KRVectorArray m_a3DCoordinates;
    // Lookup sets of kinds 1 to 5 (index kind - 1); element nodes key the
    // item in the high and the local node in the low 32 bits.
    std::unordered_set<long long> m_aHighlightLookup[5];
    bool m_abHighlightLookupBuilt[5] = {false, false, false, false, false};
};
