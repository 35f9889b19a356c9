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
// It lives with the data model, not with the tree in the foundation, because
// it asks the element block for boxes and inside tests; the foundation does
// not know element blocks.

#include "KROBBTree.h"

class KRDataFEMElements;
class KRNodes;
class KRVector;

class KRAABBFEMElementsTree : public KRAABBTree
{
public:
    // Nothing is built until BuildTree.
    KRAABBFEMElementsTree(KRDataFEMElements const* pElements, KRNodes const* pNodes);
    ~KRAABBFEMElementsTree() override;

    // The first element, in the tree's depth-first order (and ascending within
    // a group), that contains the point within the tolerance; its index goes
    // to *piElementIndex when given. False, the output untouched, when none
    // does.
    bool FindElement(KRVector const& point, int* piElementIndex, double const& fTolerance) const;

protected:
    // One leaf per element from one block of leaves.
    void CreateLeaves() override;

    KRDataFEMElements const* m_pElements;
    KRNodes const* m_pNodes;
};
