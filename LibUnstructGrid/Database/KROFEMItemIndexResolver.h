#pragma once

// KRFEMItemIndexResolver: turns the user ids of a query's geometry items into
// indices in one geometry: the part id into the part's index, the node or
// element id into the node's or element's index in that part. A value query
// may name millions of items over large parts, so ids are never looked up one
// by one: each part is asked once, for all the ids its items carry.

#include "Foundation/KROFEMResultTypes.h"

class KRFEMGeometryItemArray;

class KRFEMItemIndexResolver
{
public:
    // The parts of one geometry as the resolver asks them: one call per
    // distinct part id and one per part for its items, never one per item.
    class PartLookup
    {
    public:
        enum ItemKind
        {
            NODES,
            ELEMENTS
        };
        enum Status
        {
            NO_PART,    // no part at that index
            NO_ITEMS,   // the part has no nodes (elements): the items keep their index
            FOUND       // every index written
        };

        virtual ~PartLookup() = default;
        // The index of the first part with the user id, -1 when none has it.
        virtual int GetPartIndex(int iPartID) const = 0;
        // Writes, for each of iNumIDs user ids, the index of the first node
        // (element) of the part at iPartIndex that carries it, or -1.
        [[nodiscard]] virtual Status FindItemIndices(int iPartIndex, ItemKind eKind, const int* piIDs, int iNumIDs,
                                                     int* piIndices) const = 0;
    };

    // Resolves the items in place, with the first match winning as a
    // one-by-one search would:
    // - an item with a part id >= 0 gets that part's index (-1 when unknown);
    //   with part id -1 it keeps the part index it carries;
    // - an item with a part index >= 0 and an item id >= 0 gets the index of
    //   its node (mapping nodes) or element (mappings elements, element nodes
    //   and element faces: the sub-index picks the node or face) in that part,
    //   -1 when the part holds no such id; a part index with no part behind it
    //   is reported ("pPart") and leaves the item index as it is;
    // - with the unknown mapping each such item is reported ("Unhandled result
    //   mapping type") and keeps its item index; other mappings keep it too.
    // Sub-indices are never touched.
    static void Resolve(KRFEMResultMappingType eMapping, const PartLookup& parts, KRFEMGeometryItemArray* paItems);
};
