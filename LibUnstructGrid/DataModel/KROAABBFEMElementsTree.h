#pragma once

// KRAABBFEMElementsTree: the bounding-box tree over the elements of one part,
// for finding the element that contains a point. One leaf per element, boxed
// by the element's node positions, with group nodes on (at most 32 element
// indices per group), so the lowest levels of a large part cost one sorted
// index list instead of a subtree.
//
// It keeps only pointers to the element block and the node positions: the
// owner keeps both alive and rebuilds the tree when either changes.
//
// Every element also gets a coarse box: its exact box coded in 16 bits per
// side on a lattice over the node set's box, rounded outward (12 bytes per
// element), so a query passes over most of a group's 32 elements without
// reading their connectivity or nodes. The codes hold for the element block
// and node versions they were made from; after a change without a rebuild
// every candidate takes the full test, as it would without them.
//
// It lives with the data model, not with the tree in the foundation, because
// it asks the element block for boxes and inside tests; the foundation does
// not know element blocks.

#include "Foundation/KROBBTree.h"

#include <cstdint>
#include <vector>

class KRDataFEMElements;
class KRNodes;
class KRVector;

class KRAABBFEMElementsTree : public KRAABBTree
{
public:
    // Nothing is built until BuildTree. Without bCoarseBoxes no coarse box
    // is made: for a caller that walks the leaves with boxes of its own.
    KRAABBFEMElementsTree(KRDataFEMElements const* pElements, KRNodes const* pNodes, bool bCoarseBoxes = true);
    ~KRAABBFEMElementsTree() override;

    // The first element, in the tree's depth-first order (and ascending within
    // a group), that contains the point within the tolerance; its index goes
    // to *piElementIndex when given. False, the output untouched, when none
    // does.
    [[nodiscard]] bool FindElement(KRVector const& point, int* piElementIndex, double const& fTolerance) const;

    void Free() override;

protected:
    // One leaf per element from one block of leaves, and the coarse boxes.
    void CreateLeaves() override;

    KRDataFEMElements const* m_pElements;
    KRNodes const* m_pNodes;

private:
    // True when the coarse boxes were made from the current block and nodes.
    [[nodiscard]] bool BoxCodesAreCurrent() const;

    // The lattice per axis: m_afCodeLo + k * m_afCodeStep, k = 0..65535.
    double m_afCodeLo[3];
    double m_afCodeStep[3];
    // Per element: lattice indices of the box's low x, y, z, then high x,
    // y, z; 0 low / 65535 high where no lattice value bounds the box.
    std::vector<std::uint16_t> m_auiBoxCodes;
    unsigned int m_uiCodedElementsVersion;
    int m_iCodedNodesVersion;
    int m_iCodedNumNodes;
    bool m_bCoarseBoxes;
};
