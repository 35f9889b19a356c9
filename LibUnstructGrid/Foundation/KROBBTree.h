#pragma once

// The engine's bounding-volume hierarchy: a binary tree of axis-aligned boxes
// over leaves that a subclass creates (one leaf per item), built top-down by
// splitting at the centre of the largest axis. Small subtrees can be replaced
// by group nodes that keep only the sorted item indices. Queries: all
// terminal nodes whose boxes hold a point, the terminal nodes a ray meets
// (nearest first, cut off where the caller has its nearest hit), and tree
// against tree under rigid placements.
//
// Leaves and group nodes are heap objects (the subclass creates the leaves,
// and CreateGroupNode may be overridden); the internal nodes, which only the
// tree itself ever sees being made, live in contiguous chunks allocated as
// the build splits ranges, so a tree whose lowest levels are group nodes
// holds only the internal nodes it has. A subclass may instead take all its
// leaves from one block (AllocateLeafBlock): millions of small leaves that
// group nodes free one by one leave a heap full of holes, which the process
// keeps resident; a block is returned whole once the build has moved the few
// leaves that stay in the hierarchy into a block of their own.

#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateArray.h"
#include "Foundation/KROVector.h"

class KRMatrix4;
class KRVectorArray;

// Centre and half-extent; negative half-extents mark the empty box.
class KRTreeBox
{
public:
    KRVector m_center;
    KRVector m_halfExtent;

    KRTreeBox() { Reset(); }
    KRTreeBox(KRTreeBox const&) = default;
    KRTreeBox& operator=(KRTreeBox const&) = default;
    KRTreeBox& operator=(KRBox const& box);

    // Empty: half-extents at minus the empty KRBox's corner value.
    void Reset()
    {
        m_center.Set(0.0, 0.0, 0.0);
        m_halfExtent.Set(-KR_BOX_RESET_VALUE, -KR_BOX_RESET_VALUE, -KR_BOX_RESET_VALUE);
    }
    void GetBox(KRBox* pBox) const;

    double GetMin(int iAxis) const { return m_center[iAxis] - m_halfExtent[iAxis]; }
    double GetMax(int iAxis) const { return m_center[iAxis] + m_halfExtent[iAxis]; }

    double LargestExtent() const { return m_halfExtent.MaxComponent(); }
    int LargestExtentAxis() const
    {
        const KRVector& h = m_halfExtent;
        if (h.x > h.y && h.x > h.z)
            return 0;
        if (h.y > h.x && h.y > h.z)
            return 1;
        return h.x > h.z ? 0 : 2;
    }

    // The boundary counts as inside.
    [[nodiscard]] bool PointInBox(KRVector const& p, double const& fTol) const
    {
        return GetMin(0) - fTol <= p.x && p.x <= GetMax(0) + fTol && GetMin(1) - fTol <= p.y &&
               p.y <= GetMax(1) + fTol && GetMin(2) - fTol <= p.z && p.z <= GetMax(2) + fTol;
    }
    // Touching boxes intersect.
    [[nodiscard]] bool BoxIntersect(KRTreeBox const& other) const;
    // The other box placed by m (its axes are the matrix columns, taken as
    // unit vectors). Only the six face axes are tested, so boxes reported as
    // intersecting may still be apart.
    [[nodiscard]] bool BoxIntersect(KRTreeBox const& other, KRMatrix4 const& m) const;

    void Add(KRTreeBox const& other);
};

enum KRAABBTreeNodeType : int
{
    KR_AB_UNDEFINED = 0,
    KR_AB_LEAF = 1,
    KR_AB_INTERNAL = 2,
    KR_AB_LEAFGROUP = 3
};

class KRAABBTreeNode
{
public:
    KRAABBTreeNodeType m_cNodeType;
    KRTreeBox m_boundingBox;

    KRAABBTreeNode() : m_cNodeType(KR_AB_UNDEFINED) {}
    virtual ~KRAABBTreeNode() = default;

    [[nodiscard]] bool IsTerminal() const { return m_cNodeType == KR_AB_LEAF || m_cNodeType == KR_AB_LEAFGROUP; }

protected:
    explicit KRAABBTreeNode(KRAABBTreeNodeType type) : m_cNodeType(type) {}
};

class KRAABBTreeNodeInternal : public KRAABBTreeNode
{
public:
    // Children are not owned by the node.
    KRAABBTreeNode* m_pLeft;
    KRAABBTreeNode* m_pRight;

    KRAABBTreeNodeInternal() : KRAABBTreeNode(KR_AB_INTERNAL), m_pLeft(nullptr), m_pRight(nullptr) {}
    ~KRAABBTreeNodeInternal() override = default;
};

class KRAABBTreeNodeLeaf : public KRAABBTreeNode
{
public:
    int m_iId;

    KRAABBTreeNodeLeaf() : KRAABBTreeNode(KR_AB_LEAF), m_iId(-1) {}
    ~KRAABBTreeNodeLeaf() override = default;
};

class KRAABBTreeNodeLeafGroup : public KRAABBTreeNode
{
public:
    // Item indices of the leaves the group replaced, ascending.
    KRIntArray m_aiIds;

    KRAABBTreeNodeLeafGroup() : KRAABBTreeNode(KR_AB_LEAFGROUP) {}
    ~KRAABBTreeNodeLeafGroup() override = default;
};

// Receiver of a ray query (KRAABBTree::FindRay): the item ids of one
// terminal node at a time, a leaf's single id or a group's ids.
class KRAABBTreeRayVisitor
{
public:
    virtual ~KRAABBTreeRayVisitor() = default;
    // Returns the ray parameter beyond which no further node is wanted (the
    // nearest hit so far, or infinity while every node is wanted).
    virtual double VisitItems(int const* piIds, int iNumIds) = 0;
};

// Result list of the queries: pointers into the tree. Point queries list
// group nodes too; readers tell them apart by m_cNodeType.
class KRAABBTreeNodeLeafConstPtrArray : public KROArray<KRAABBTreeNodeLeaf const*, KRAABBTreeNodeLeaf const*>
{
};

// A group node travels through the result list as a leaf pointer. Convert
// with these two (same address, single inheritance) rather than with
// static_cast, which would claim a dynamic type the group does not have;
// read m_cNodeType through the node pointer before casting further.
inline KRAABBTreeNodeLeaf const* KRAABBTreeResultEntry(KRAABBTreeNode const* pNode)
{
    return reinterpret_cast<KRAABBTreeNodeLeaf const*>(pNode);
}
inline KRAABBTreeNode const* KRAABBTreeResultNode(KRAABBTreeNodeLeaf const* pEntry)
{
    return reinterpret_cast<KRAABBTreeNode const*>(pEntry);
}

class KRAABBTree
{
public:
    KRAABBTree();
    virtual ~KRAABBTree();
    KRAABBTree(KRAABBTree const&) = delete;
    KRAABBTree& operator=(KRAABBTree const&) = delete;

    // The virtual operations are declared in their fixed slot order: Free,
    // CreateLeaves, GetTreeNodeSize, IntersectLeafLeaf, IntersectBoxLeaf,
    // CreateGroupNode.
    virtual void Free();

protected:
    // Fills m_ppLeaves (one block of m_iNumLeaves pointers, allocated with
    // new[]) and each leaf's box and m_iId.
    virtual void CreateLeaves() = 0;

    // For CreateLeaves: m_ppLeaves and m_iNumLeaves for n leaves that all
    // lie in one block owned by the tree (the slots point into it); the
    // subclass sets their boxes and ids. False, nothing allocated, when
    // memory runs out or leaves exist already.
    [[nodiscard]] bool AllocateLeafBlock(int iNumLeaves);

public:
    virtual int GetTreeNodeSize(KRAABBTreeNode const* pNode) const;
    [[nodiscard]] virtual bool IntersectLeafLeaf(KRAABBTreeNodeLeaf const* pA, KRAABBTreeNodeLeaf const* pB,
                                                 KRMatrix4 const& b2a, KRVectorArray* paLines) const;
    [[nodiscard]] virtual bool IntersectBoxLeaf(KRTreeBox const& box, KRAABBTreeNodeLeaf const* pLeaf,
                                                KRMatrix4 const& m) const;

    // Frees the old hierarchy, asks the subclass for the leaves and builds.
    bool BuildTree();

    [[nodiscard]] bool GetUseGroupNodes() const { return m_bUseGroupNodes; }
    void SetUseGroupNodes(bool bUse) { m_bUseGroupNodes = bUse; }
    int GetGroupNodeLimit() const { return m_iGroupNodeLimit; }
    void SetGroupNodeLimit(int iLimit) { m_iGroupNodeLimit = iLimit; }
    int GetNumLeaves() const { return m_iNumLeaves; }

    void ResetStatistics();
    int GetNumLeafLeafTests() const { return m_iNumLeafLeafTests; }
    int GetNumBBTests() const { return m_iNumBBTests; }
    int GetNumBoxPolyTests() const { return m_iNumBoxPolyTests; }

    [[nodiscard]] bool GetBoundingBox(KRBox* pBox) const;

    // Appends every terminal node whose box (and every ancestor's) holds the
    // point within the tolerance, depth first, left before right. True when
    // the list holds any entry afterwards (earlier entries count).
    [[nodiscard]] bool Find(KRVector const& point, KRAABBTreeNodeLeafConstPtrArray* paResult,
                            double const& fTolerance) const;
    static void FindPoint(KRVector const& point, KRAABBTreeNode const* pNode,
                          KRAABBTreeNodeLeafConstPtrArray* paResult, double const& fTolerance);
    // Hands the visitor every terminal node whose box, widened by fMargin
    // on every side, the ray origin + t direction (t >= 0) meets at a
    // parameter not beyond what the visitor last returned, each once. Of
    // two siblings the one the ray enters first is walked first, so the
    // nearest boxes tend to come early and set a cut-off that spares the
    // rest. Axes along which the direction is too small to divide by (or a
    // coordinate is not finite) do not cull.
    void FindRay(KRVector const& origin, KRVector const& direction, double fMargin,
                 KRAABBTreeRayVisitor* pVisitor) const;

    // This tree placed by mA against tree B placed by mB; the overlapping
    // leaf pairs go to the two lists. Requires trees built without group
    // nodes.
    [[nodiscard]] bool Intersect(KRAABBTree const& treeB, KRMatrix4 const& mA, KRMatrix4 const& mB,
                                 KRAABBTreeNodeLeafConstPtrArray* paLeavesA,
                                 KRAABBTreeNodeLeafConstPtrArray* paLeavesB) const;
    // As above, stopping at the first overlapping leaf pair.
    [[nodiscard]] bool Intersect(KRAABBTree const& treeB, KRMatrix4 const& mA, KRMatrix4 const& mB) const;
    // One counted box test: box a against box b placed by b2a.
    [[nodiscard]] bool Intersect(KRTreeBox const& a, KRTreeBox const& b, KRMatrix4 const& b2a) const;

    [[nodiscard]] bool GetIntersectionLine(KRAABBTreeNodeLeaf const* pA, KRAABBTreeNodeLeaf const* pB,
                                           KRMatrix4 const& mA, KRMatrix4 const& mB, KRVectorArray* paLines) const;
    [[nodiscard]] bool GetIntersectionLine(KRAABBTreeNodeLeafConstPtrArray const& aLeavesA,
                                           KRAABBTreeNodeLeafConstPtrArray const& aLeavesB, KRMatrix4 const& mA,
                                           KRMatrix4 const& mB, KRVectorArray* paLines) const;

    // Brute-force reference for Intersect: every leaf pair, this tree's leaf
    // index outer.
    [[nodiscard]] bool TestIntersectNSQ(KRAABBTree const& treeB, KRMatrix4 const& mA, KRMatrix4 const& mB,
                                        KRAABBTreeNodeLeafConstPtrArray* paLeavesA,
                                        KRAABBTreeNodeLeafConstPtrArray* paLeavesB);

    // Bytes the tree holds: its nodes, the unused tail of its internal node
    // storage and the leaf pointer array (allocator overhead not counted);
    // 0 without a root.
    int GetTreeSize() const;
    // Bytes of the nodes of the subtree (GetTreeNodeSize over its nodes).
    int GetTreeSize(KRAABBTreeNode const* pNode) const;
    // Sum of the depths of the terminal nodes below pNode (pNode at iDepth);
    // lowers *piMin and raises *piMax to the terminal depths seen.
    int GetTreeHeight(KRAABBTreeNode const* pNode, int iDepth, int* piMin, int* piMax) const;
    KRString GetTreeInfo() const;

protected:
    // Replaces the leaves first..last by one group node; frees the leaves and
    // clears their slots.
    virtual KRAABBTreeNodeLeafGroup* CreateGroupNode(int iStartIdx, int iEndIdx);

    void GetLeafBoundingBox(KRTreeBox* pBox, int iStartIdx, int iEndIdx) const;

    KRAABBTreeNodeLeaf** m_ppLeaves;
    int m_iNumLeaves;
    KRAABBTreeNode* m_pRoot;
    bool m_bUseGroupNodes;
    int m_iGroupNodeLimit;
    mutable int m_iNumLeafLeafTests;
    mutable int m_iNumBBTests;
    mutable int m_iNumBoxPolyTests;

private:
    struct BuildTask;
    class BuildScratch;
    struct InternalNodeChunk;

    void FreeThis();
    void FreeInternalNodes();
    void DeleteInternalLeaves(KRAABBTreeNode* pNode);
    [[nodiscard]] bool BuildHierarchy();
    [[nodiscard]] bool IsInternalRange(int iCount) const;
    KRAABBTreeNodeInternal* TakeInternalNode();
    [[nodiscard]] bool AddInternalNodeChunk();
    long long SubtreeSize(KRAABBTreeNode const* pNode) const;
    KRAABBTreeNode* MakeChild(BuildScratch& scratch, int iFirst, int iLast, KRAABBTreeNodeInternal* pSlot,
                              KRAABBTreeNodeInternal** ppNewInternal);
    [[nodiscard]] bool IntersectTrees(KRAABBTree const& treeB, KRMatrix4 const& mA, KRMatrix4 const& mB,
                                      KRAABBTreeNodeLeafConstPtrArray* paLeavesA,
                                      KRAABBTreeNodeLeafConstPtrArray* paLeavesB) const;
    [[nodiscard]] bool InLeafBlock(KRAABBTreeNode const* pNode) const;
    void DeleteLeaf(KRAABBTreeNodeLeaf* pLeaf);
    void CompactLeafBlock();

    // The internal nodes of the current hierarchy: chunks, newest first, whose
    // slots are constructed only when taken.
    InternalNodeChunk* m_pInternalChunks;
    int m_iNumInternalNodesAllocated;
    int m_iNumInternalNodesUsed;
    // Group nodes of the current hierarchy (freed one by one).
    int m_iNumGroupNodes;
    // The leaves of AllocateLeafBlock, null when the subclass made its own.
    KRAABBTreeNodeLeaf* m_pLeafBlock;
    int m_iNumBlockLeaves;
    // Block leaves given up to group nodes and not yet returned.
    int m_iNumBlockLeavesUnused;
};
