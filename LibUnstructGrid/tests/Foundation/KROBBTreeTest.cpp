/*
 * Checks the box tree by comparing its answers with ones reached another way: brute force over the
 * same boxes, a second tree built recursively, or results worked out by hand. BoxTree turns a list
 * of boxes into leaves whose id is the list index, so ids read back from a query name the input
 * boxes whatever order the build left them in. A test makes such a tree, sets its group node
 * options, calls BuildTree and then queries it; changed boxes or options need another build.
 * Random input comes from seeded generators and therefore repeats from run to run. Checks for
 * std::logic_error depend on failed assertions throwing, except where a ContinueOnAssert object is
 * alive.
 */
#include "Foundation/KROBBTree.h"

#include "EngineTestRandom.h"
#include "EngineTestSupport.h"
#include "ExpectAssert.h"
#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// The float 1e30 widened to double, which is not the same number as the double literal 1e30. The
// exact comparisons of empty boxes below would fail with the literal.
const double R = static_cast<double>(1e30f);

// A tree over a list of boxes: leaf i stands for box i. Its leaves are
// allocated one by one, or with bLeafBlock from the tree's leaf block.
class BoxTree : public KRAABBTree
{
public:
    // Stores the boxes without building anything; the tree has no leaves until BuildTree is called
    // and reaches CreateLeaves.
    explicit BoxTree(std::vector<KRBox> boxes = {}, bool bLeafBlock = false)
        : m_boxes(std::move(boxes)), m_bLeafBlock(bLeafBlock)
    {
    }

    // Replaces the input list alone. An already built tree keeps its old leaves until the next
    // BuildTree.
    void SetBoxes(std::vector<KRBox> boxes) { m_boxes = std::move(boxes); }
    KRAABBTreeNode const* Root() const { return m_pRoot; }
    // Null where a group node took over the leaf during the build. The index is a position after
    // partitioning, not a box id, and it is not range checked.
    KRAABBTreeNodeLeaf* LeafSlot(int i) const { return m_ppLeaves[i]; }
    // Reads the ids in slot order. The build permutes the slots, so this sequence shows how the
    // partition passes moved the leaves; -1 stands for an empty slot.
    std::vector<int> LeafOrder() const
    {
        std::vector<int> ids;
        for (int i = 0; i < m_iNumLeaves; ++i)
            ids.push_back(m_ppLeaves[i] ? m_ppLeaves[i]->m_iId : -1);
        return ids;
    }

protected:
    // Supplies the base class with its leaves during a build. On return m_ppLeaves must hold
    // m_iNumLeaves entries, filled either here or by AllocateLeafBlock; this class has no code to
    // free them and leaves that to the base.
    void CreateLeaves() override
    {
        const int n = static_cast<int>(m_boxes.size());
        // Returns before asking for a block, because AllocateLeafBlock refuses a count of zero.
        if (n == 0)
            return;
        // A failing ASSERT_TRUE returns from this void function, so the loop below does not write
        // through slots that were not allocated.
        if (m_bLeafBlock)
            ASSERT_TRUE(AllocateLeafBlock(n));
        else
        {
            m_iNumLeaves = n;
            m_ppLeaves = new KRAABBTreeNodeLeaf*[n];
            for (int i = 0; i < n; ++i)
                m_ppLeaves[i] = new KRAABBTreeNodeLeaf;
        }
        for (int i = 0; i < n; ++i)
        {
            // Both ways of allocating meet here, which makes the two kinds of tree start from
            // identical leaves in identical order.
            m_ppLeaves[i]->m_boundingBox = m_boxes[i];
            m_ppLeaves[i]->m_iId = i;
        }
    }

private:
    std::vector<KRBox> m_boxes;
    bool m_bLeafBlock;
};

KRBox Box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return KRBox(x0, y0, z0, x1, y1, z1);
}

// Unit cubes side by side along x: box i spans [i, i + 1].
std::vector<KRBox> Row(int n)
{
    // Neighbours share a face: in Row(4), x = 1 belongs to boxes 0 and 1. The centres lie at i +
    // 0.5 and the whole row spans [0, n] in x, which makes splits easy to work out by hand.
    std::vector<KRBox> boxes;
    for (int i = 0; i < n; ++i)
        boxes.push_back(Box(i, 0, 0, i + 1, 1, 1));
    return boxes;
}

std::vector<KRBox> RandomBoxes(krtest::Lcg* pRng, int n, double fSize)
{
    std::vector<KRBox> boxes;
    for (int i = 0; i < n; ++i)
    {
        // Centres fall in [-10, 10) on each axis. The factor 1.1 + Next() lies in [0.1, 2.1), so
        // for a positive fSize the half-extents stay positive and no box is turned inside out;
        // fSize 0.8 gives half-extents from 0.08 to below 1.68.
        const KRVector c = pRng->NextVector() * 10.0;
        const KRVector h(fSize * (1.1 + pRng->Next()), fSize * (1.1 + pRng->Next()), fSize * (1.1 + pRng->Next()));
        boxes.push_back(KRBox(c - h, c + h));
    }
    return boxes;
}

std::vector<int> Ids(KRAABBTreeNodeLeafConstPtrArray const& a)
{
    std::vector<int> ids;
    for (int i = 0; i < a.GetSize(); ++i)
    {
        // A result entry may stand for a group node although the array is typed for leaves. The
        // node type has to be read through KRAABBTreeResultNode before m_iId is touched. A group
        // contributes its whole id list, including boxes that do not hold the query point.
        KRAABBTreeNode const* p = KRAABBTreeResultNode(a[i]);
        if (p->m_cNodeType == KR_AB_LEAF)
            ids.push_back(a[i]->m_iId);
        else
        {
            KRAABBTreeNodeLeafGroup const* g = static_cast<KRAABBTreeNodeLeafGroup const*>(p);
            for (int k = 0; k < g->m_aiIds.GetNumItems(); ++k)
                ids.push_back(g->m_aiIds[k]);
        }
    }
    return ids;
}

std::vector<int> FindIds(KRAABBTree const& tree, KRVector const& p, double fTol = 0.0)
{
    // The list must start empty for the check below: Find reports whether the list has entries, so
    // leftovers from an earlier query would count as a hit.
    KRAABBTreeNodeLeafConstPtrArray result;
    const bool bFound = tree.Find(p, &result, fTol);
    EXPECT_EQ(bFound, result.GetSize() > 0);
    return Ids(result);
}

KRMatrix4 Identity()
{
    KRMatrix4 m;
    m.LoadIdentity();
    return m;
}

KRMatrix4 RandomRigid(krtest::Lcg* pRng)
{
    KRMatrix4 m;
    m.LoadIdentity();
    // Adding 2 to z keeps that component of the axis in [1, 3), so the axis cannot have zero
    // length. The angle lies in [-3, 3) radians, and the later translation in [-3, 3) per axis.
    m.RotateAxisAngle(pRng->NextVector() + KRVector(0.0, 0.0, 2.0), 3.0 * pRng->Next());
    m.Translate(pRng->NextVector() * 3.0);
    return m;
}

std::wstring Text(KRString const& s)
{
    return std::wstring(~s);
}

} // namespace

// ---------------------------------------------------------------------------
// Tree box

TEST(KRTreeBox, ResetAndConversionFromBox)
{
    // A new box is the empty one: centre at the origin and a half-extent of -R, far below that of
    // a real box.
    KRTreeBox b;
    EXPECT_EQ(b.m_center, KRVector(0, 0, 0));
    EXPECT_EQ(b.m_halfExtent, KRVector(-R, -R, -R));

    KRBox empty;
    empty.Reset();
    // Gives the target real values first, so the check that follows proves that assigning an empty
    // box overwrites them.
    b = Box(1, 1, 1, 2, 2, 2);
    b = empty;
    EXPECT_EQ(b.m_center, KRVector(0, 0, 0));
    EXPECT_EQ(b.m_halfExtent, KRVector(-R, -R, -R));

    // Centre is (min + max) / 2 and half-extent (max - min) / 2: for x from -1 to 3 that is 1 and
    // 2, for z from 4 to 10 it is 7 and 3. LargestExtent therefore answers 3, the half-extent, and
    // not the full length 6.
    b = Box(-1, 2, 4, 3, 4, 10);
    EXPECT_EQ(b.m_center, KRVector(1, 3, 7));
    EXPECT_EQ(b.m_halfExtent, KRVector(2, 1, 3));
    EXPECT_EQ(b.GetMin(2), 4.0);
    EXPECT_EQ(b.GetMax(0), 3.0);
    EXPECT_EQ(b.LargestExtent(), 3.0);

    KRBox out;
    // Cleared beforehand so that the check after GetBox shows the call does not set the flag.
    out.m_bDirty = false;
    b.GetBox(&out);
    EXPECT_EQ(out.m_min, KRVector(-1, 2, 4));
    EXPECT_EQ(out.m_max, KRVector(3, 4, 10));
    EXPECT_FALSE(out.m_bDirty);
    EXPECT_THROW(b.GetBox(nullptr), std::logic_error);
}

TEST(KRTreeBox, LargestExtentAxisBreaksTiesTowardsTheLaterRule)
{
    struct Case
    {
        // On a tie for the largest value z wins over x and y, and x wins over y: (2, 2, 1) gives
        // 0, (2, 1, 2) gives 2 and (1, 1, 1) gives 2. The build picks its split axis this way, so
        // another tie rule would change the shape of trees.
        KRVector h;
        int iAxis;
    } cases[] = {
        {{3, 1, 1}, 0}, {{1, 3, 1}, 1}, {{1, 1, 3}, 2}, {{2, 2, 1}, 0},
        {{1, 2, 2}, 2}, {{2, 1, 2}, 2}, {{1, 1, 1}, 2}, {{2, 2, 3}, 2},
    };
    for (Case const& c : cases)
    {
        KRTreeBox b;
        b.m_center.SetZero();
        b.m_halfExtent = c.h;
        EXPECT_EQ(b.LargestExtentAxis(), c.iAxis) << c.h.x << " " << c.h.y << " " << c.h.z;
    }
}

TEST(KRTreeBox, PointAndBoxTestsCountTheBoundaryAsInside)
{
    KRTreeBox b;
    b = Box(0, 0, 0, 1, 2, 3);
    EXPECT_TRUE(b.PointInBox(KRVector(0, 0, 0), 0.0));
    EXPECT_TRUE(b.PointInBox(KRVector(1, 2, 3), 0.0));
    EXPECT_FALSE(b.PointInBox(KRVector(1.1, 1, 1), 0.0));
    // The point lies 0.1 beyond the face at x = 1. The extra 1e-12 absorbs the rounding of 1.1 and
    // 0.1, which could otherwise decide the result.
    EXPECT_TRUE(b.PointInBox(KRVector(1.1, 1, 1), 0.1 + 1e-12));
    EXPECT_FALSE(b.PointInBox(KRVector(0.5, -0.01, 1), 0.0));

    // Shares just the corner (1, 2, 3) with b, the smallest possible contact, while the next box
    // misses by 0.01 in x. Both overloads, with and without a matrix, must agree on the two cases.
    KRTreeBox touching;
    touching = Box(1, 2, 3, 4, 4, 4);
    KRTreeBox apart;
    apart = Box(1.01, 0, 0, 2, 1, 1);
    EXPECT_TRUE(b.BoxIntersect(touching));
    EXPECT_FALSE(b.BoxIntersect(apart));
    EXPECT_TRUE(b.BoxIntersect(touching, Identity()));
    EXPECT_FALSE(b.BoxIntersect(apart, Identity()));
}

TEST(KRTreeBox, AddStartsFromTheEmptyBoxAndGrows)
{
    KRTreeBox b;
    KRTreeBox other;
    other = Box(1, 1, 1, 2, 3, 4);
    // Adding to an empty box has to give the added box exactly, with nothing of the huge negative
    // half-extent left in the sums. ReferenceTree::RangeBox relies on this when it starts from a
    // default box.
    b.Add(other);
    EXPECT_EQ(b.m_center, other.m_center);
    EXPECT_EQ(b.m_halfExtent, other.m_halfExtent);
    KRTreeBox more;
    more = Box(-1, 2, 0, 0, 2.5, 5);
    b.Add(more);
    KRBox out;
    b.GetBox(&out);
    EXPECT_EQ(out.m_min, KRVector(-1, 1, 0));
    EXPECT_EQ(out.m_max, KRVector(2, 3, 5));
}

TEST(KRTreeBox, PlacedBoxTestUsesTheFaceAxesOfBothBoxes)
{
    KRTreeBox a;
    a = Box(-1, -1, -1, 1, 1, 1);
    KRTreeBox b;
    b = Box(-1, -1, -1, 1, 1, 1);

    // Shifted by 2.5 along x and turned 45 degrees about z: the turned box
    // reaches sqrt(2) towards a, so the two are 0.09 apart along x.
    KRMatrix4 m = Identity();
    m.RotateAxisAngle(0, 0, 1, 3.14159265358979 / 4);
    m.Translate(2.5, 0, 0);
    EXPECT_FALSE(a.BoxIntersect(b, m));
    // The reach along x is 1 for a and sqrt(2) for the turned box, 2.414 together. A distance of
    // 2.5 leaves a gap; 2.4 makes them overlap by about 0.014.
    m = Identity();
    m.RotateAxisAngle(0, 0, 1, 3.14159265358979 / 4);
    m.Translate(2.4, 0, 0);
    EXPECT_TRUE(a.BoxIntersect(b, m));

    // Half-extents are not scaled by the matrix.
    KRMatrix4 s = Identity();
    // The centres are 3 apart and the unscaled half-extents reach 1 + 1 = 2, hence no contact.
    // Scaled extents would reach 1 + 10 and report an overlap.
    s.Scale(10, 10, 10);
    s.Translate(3, 0, 0);
    EXPECT_FALSE(a.BoxIntersect(b, s));

    // Apart by 0.09 along the cross product of an edge of each box, but
    // overlapping on all six face axes: the test cannot see the gap.
    KRMatrix4 e = Identity();
    e.RotateAxisAngle(1, 0, 0, 3.14159265358979 / 12);
    e.RotateAxisAngle(0, 0, 1, 3.14159265358979 / 24);
    e.Translate(1.3, 2.25, 1.0);
    EXPECT_TRUE(a.BoxIntersect(b, e));
}

// ---------------------------------------------------------------------------
// Build and point queries

TEST(KRAABBTree, EmptyTreeHasNoRootAndAnswersNothing)
{
    BoxTree tree;
    // A build without leaves succeeds and leaves the root null. That differs from a build that
    // meets an empty leaf slot, which returns false.
    EXPECT_TRUE(tree.BuildTree());
    EXPECT_EQ(tree.Root(), nullptr);
    EXPECT_EQ(tree.GetNumLeaves(), 0);
    EXPECT_EQ(tree.GetTreeSize(), 0);
    KRAABBTreeNodeLeafConstPtrArray result;
    EXPECT_FALSE(tree.Find(KRVector(0, 0, 0), &result, 1.0));
    KRBox box;
    EXPECT_FALSE(tree.GetBoundingBox(&box));
    EXPECT_FALSE(tree.Intersect(tree, Identity(), Identity()));
    // Pins a mended fault: the info of a tree without root was undefined.
    EXPECT_EQ(Text(tree.GetTreeInfo()), L"Tree size: 0\nNum leaves: 0\nTree height: Min: 0 - Max: 0 - Avg: 0 - Ideal: 0\n"
                                        L"Bounding box: 1e+30 1e+30 1e+30 -> -1e+30 -1e+30 -1e+30");
}

TEST(KRAABBTree, SingleLeafIsTheRoot)
{
    BoxTree tree({Box(0, 0, 0, 1, 1, 1)});
    ASSERT_TRUE(tree.BuildTree());
    // With one leaf no internal node is made: the root pointer is the very object in slot 0, so a
    // walk must be ready to meet a leaf at the top.
    EXPECT_EQ(tree.Root(), tree.LeafSlot(0));
    EXPECT_EQ(FindIds(tree, KRVector(0.5, 0.5, 0.5)), std::vector<int>{0});
    EXPECT_TRUE(FindIds(tree, KRVector(1.5, 0.5, 0.5)).empty());
    // The leaf and its slot in the leaf array.
    EXPECT_EQ(tree.GetTreeSize(), static_cast<int>(sizeof(KRAABBTreeNodeLeaf) + sizeof(KRAABBTreeNodeLeaf*)));
}

TEST(KRAABBTree, PointQueriesInsideOutsideAndOnSharedFaces)
{
    // The split at x = 2 orders the slots 0, 1, 3, 2, with leaf 3 in the left subtree and leaf 2
    // alone on the right. Results come in tree order rather than by id, so the expected lists
    // below are compared unsorted on purpose of the left-first rule.
    BoxTree tree(Row(4));
    ASSERT_TRUE(tree.BuildTree());
    struct Case
    {
        KRVector p;
        double fTol;
        std::vector<int> ids;
    } cases[] = {
        {{0.5, 0.5, 0.5}, 0.0, {0}},
        {{3.5, 0.5, 0.5}, 0.0, {3}},
        {{1.0, 0.5, 0.5}, 0.0, {0, 1}}, // shared face: left subtree first
        {{2.0, 1.0, 1.0}, 0.0, {1, 2}}, // shared edge on the outer boundary
        {{4.0, 0.0, 0.0}, 0.0, {3}},    // outer corner
        {{4.1, 0.5, 0.5}, 0.0, {}},
        {{4.1, 0.5, 0.5}, 0.2, {3}},
        {{2.5, 0.5, 1.05}, 0.0, {}},
        {{0.95, 0.5, 0.5}, 0.1, {0, 1}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(FindIds(tree, c.p, c.fTol), c.ids) << c.p.x << " " << c.p.y << " " << c.p.z;

    KRBox box;
    ASSERT_TRUE(tree.GetBoundingBox(&box));
    EXPECT_EQ(box.m_min, KRVector(0, 0, 0));
    EXPECT_EQ(box.m_max, KRVector(4, 1, 1));
}

TEST(KRAABBTree, FindAppendsToTheListAndCountsEarlierEntries)
{
    BoxTree tree(Row(3));
    ASSERT_TRUE(tree.BuildTree());
    KRAABBTreeNodeLeafConstPtrArray result;
    ASSERT_TRUE(tree.Find(KRVector(0.5, 0.5, 0.5), &result, 0.0));
    // This point hits nothing, yet the call returns true because leaf 0 is still in the list from
    // the query before. A caller who wants the answer for one point must pass an empty list.
    EXPECT_TRUE(tree.Find(KRVector(10, 10, 10), &result, 0.0));
    EXPECT_TRUE(tree.Find(KRVector(2.5, 0.5, 0.5), &result, 0.0));
    EXPECT_EQ(Ids(result), (std::vector<int>{0, 2}));
    EXPECT_THROW(static_cast<void>(tree.Find(KRVector(0, 0, 0), nullptr, 0.0)), std::logic_error);
}

TEST(KRAABBTree, OneSidedPartitionSplitsAtTheMiddle)
{
    // All centres equal the split value, so every pass is one-sided; the
    // swaps of the partition pass fix the final leaf order.
    std::vector<KRBox> boxes(4, Box(0, 0, 0, 1, 1, 1));
    // No centre is below the split, so the first pass swaps slot 0 with slots 3, 2 and 1 in turn
    // and gives 1, 2, 3, 0. It stops at the first slot, and the range is cut in the middle. The
    // pairs (1, 2) and (3, 0) are then each swapped once, which ends in 2, 1, 0, 3.
    BoxTree tree(boxes);
    ASSERT_TRUE(tree.BuildTree());
    EXPECT_EQ(tree.LeafOrder(), (std::vector<int>{2, 1, 0, 3}));
    EXPECT_EQ(FindIds(tree, KRVector(0.5, 0.5, 0.5)), (std::vector<int>{2, 1, 0, 3}));
    // Start values outside the possible range, so the call has to lower one and raise the other.
    // It returns the sum of the terminal depths: four leaves at depth 3, counting the root as 1,
    // make 12.
    int iMin = 1000;
    int iMax = -1;
    EXPECT_EQ(tree.GetTreeHeight(tree.Root(), 1, &iMin, &iMax), 12);
    EXPECT_EQ(iMin, 3);
    EXPECT_EQ(iMax, 3);
}

TEST(KRAABBTree, SplitsAtTheCentreOfTheLargestAxis)
{
    // Tall in z: the split is at z = 5 whatever the x spread.
    BoxTree tree({Box(0, 0, 6, 1, 1, 10), Box(3, 0, 0, 4, 1, 1), Box(0, 0, 0, 1, 1, 4), Box(3, 0, 7, 4, 1, 8)});
    ASSERT_TRUE(tree.BuildTree());
    KRAABBTreeNodeInternal const* pRoot = static_cast<KRAABBTreeNodeInternal const*>(tree.Root());
    ASSERT_EQ(pRoot->m_cNodeType, KR_AB_INTERNAL);
    KRBox left;
    pRoot->m_pLeft->m_boundingBox.GetBox(&left);
    EXPECT_EQ(left.m_min, KRVector(0, 0, 0));
    EXPECT_EQ(left.m_max, KRVector(4, 1, 4));
    // The root pass leaves 2, 1 on the left and 3, 0 on the right. Both halves are 4 long in x and
    // in z, and the tie goes to z: box 2 has its centre at the split z = 2 and is swapped behind
    // box 1. A split along x would have kept 2 before 1.
    EXPECT_EQ(tree.LeafOrder(), (std::vector<int>{1, 2, 3, 0}));
}

TEST(KRAABBTree, FindMatchesBruteForceOnRandomBoxes)
{
    krtest::Lcg rng(7);
    const std::vector<KRBox> boxes = RandomBoxes(&rng, 500, 0.8);
    for (bool bGroups : {false, true})
    {
        BoxTree tree(boxes);
        tree.SetUseGroupNodes(bGroups);
        ASSERT_TRUE(tree.BuildTree());
        for (int q = 0; q < 300; ++q)
        {
            // Points reach beyond the range of the box centres, so queries near the border and in
            // empty space occur too.
            const KRVector p = rng.NextVector() * 11.0;
            std::vector<int> expected;
            for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
            {
                // Converted to the tree's own centre and half-extent form, so both sides compare
                // the same rounded numbers and a point near a face cannot be judged differently.
                KRTreeBox b;
                b = boxes[i];
                if (b.PointInBox(p, 0.0))
                    expected.push_back(i);
            }
            // Both lists must be ascending for the comparison and for std::includes; the expected
            // one already is, since its loop runs over ascending ids. With group nodes a hit lists
            // the whole group, so the found ids may be a larger set.
            std::vector<int> found = FindIds(tree, p);
            std::sort(found.begin(), found.end());
            if (!bGroups)
                EXPECT_EQ(found, expected);
            else
                EXPECT_TRUE(std::includes(found.begin(), found.end(), expected.begin(), expected.end()));
        }
    }
}

namespace {

// The tree as the build rule defines it, made the plain recursive way over a
// copy of the leaves: the fast build must give this tree bit for bit, so
// storage changes cannot move a split, a box or a leaf.
class ReferenceTree
{
public:
    // Children are indices into m_nodes, not pointers, because the vector moves its elements when
    // it grows. Terminal nodes hold -1 for both.
    struct Node
    {
        KRAABBTreeNodeType type;
        KRTreeBox box;
        int iLeft;
        int iRight;
        std::vector<int> ids; // a leaf's id; a group's ids, ascending
    };

    ReferenceTree(std::vector<KRBox> const& boxes, bool bGroups, int iLimit) : m_bGroups(bGroups), m_iLimit(iLimit)
    {
        // Pairs each id with its box, so the swaps of a partition move both together. One leaf
        // becomes the root itself. Two or more give an internal root even when the count is below
        // the group limit, since that limit is applied to children in Child alone.
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
        {
            KRTreeBox b;
            b = boxes[i];
            m_leaves.emplace_back(i, b);
        }
        const int n = static_cast<int>(m_leaves.size());
        if (n == 1)
            m_iRoot = Terminal(0, 0);
        else if (n > 1)
            m_iRoot = Internal(0, n - 1);
    }

    int Root() const { return m_iRoot; }
    Node const& At(int i) const { return m_nodes[i]; }
    int NumInternal() const { return m_iNumInternal; }
    // Leaf ids in their final order, -1 where a group took the leaf.
    std::vector<int> LeafOrder() const
    {
        std::vector<int> ids;
        for (auto const& leaf : m_leaves)
            ids.push_back(leaf.first);
        return ids;
    }
    // Terminal nodes holding p, depth first, left before right.
    void Find(int iNode, KRVector const& p, std::vector<int>* pIds) const
    {
        Node const& node = m_nodes[iNode];
        if (!node.box.PointInBox(p, 0.0))
            return;
        // A terminal node adds its ids once the point is in the node's own box, without testing
        // the members of a group. That is the answer the real tree is expected to give.
        if (node.type != KR_AB_INTERNAL)
            pIds->insert(pIds->end(), node.ids.begin(), node.ids.end());
        else
        {
            Find(node.iLeft, p, pIds);
            Find(node.iRight, p, pIds);
        }
    }

private:
    KRTreeBox RangeBox(int iFirst, int iLast) const
    {
        // Adds the boxes in slot order. Sums of doubles can round differently in another order,
        // and the result is compared bit for bit.
        KRTreeBox box;
        for (int i = iFirst; i <= iLast; ++i)
            box.Add(m_leaves[i].second);
        return box;
    }

    int Terminal(int iFirst, int iLast)
    {
        Node node{iFirst == iLast ? KR_AB_LEAF : KR_AB_LEAFGROUP, RangeBox(iFirst, iLast), -1, -1, {}};
        for (int i = iFirst; i <= iLast; ++i)
        {
            // The id is copied out before the slot is marked with -1, the counterpart of the null
            // slot in the real tree. The boxes stay in place. Partitioning has shuffled the
            // leaves, so the ids are sorted afterwards.
            node.ids.push_back(m_leaves[i].first);
            if (iFirst != iLast)
                m_leaves[i].first = -1;
        }
        std::sort(node.ids.begin(), node.ids.end());
        m_nodes.push_back(node);
        return static_cast<int>(m_nodes.size()) - 1;
    }

    int Child(int iFirst, int iLast)
    {
        const int iCount = iLast - iFirst + 1;
        // The limit is exclusive: with 33, a range of 32 leaves becomes a group and one of 33 is
        // split again. A single leaf remains a leaf even with groups on.
        if (iCount == 1 || (m_bGroups && iCount < m_iLimit))
            return Terminal(iFirst, iLast);
        return Internal(iFirst, iLast);
    }

    int Internal(int iFirst, int iLast)
    {
        ++m_iNumInternal;
        const KRTreeBox box = RangeBox(iFirst, iLast);
        const int iAxis = box.LargestExtentAxis();
        const double fSplit = box.m_center[iAxis];
        int i = iFirst;
        int j = iLast;
        // Leaves below the split stay in front, others are swapped to the shrinking end. In
        // Row(4), split at 2, leaves 0 and 1 pass, leaf 2 is swapped with leaf 3, and the loop
        // stops at slot 2 without examining leaf 3 there. That leaf counts to the left half: 0, 1,
        // 3 against 2.
        while (i < j)
        {
            if (m_leaves[i].second.m_center[iAxis] < fSplit)
                ++i;
            else
                std::swap(m_leaves[i], m_leaves[j--]);
        }
        // When the pass stops at an end of the range, cut in the middle instead. With j at iLast
        // the right half would be empty and the recursion would not end. For two leaves the middle
        // is iFirst, which gives one leaf to each side.
        const int iMid = (j == iFirst || j == iLast) ? (iFirst + iLast) / 2 : j;
        // Stored before the children are built, with placeholder links. Building them appends to
        // m_nodes and may move it, so the links are filled in afterwards through the index iNode.
        m_nodes.push_back(Node{KR_AB_INTERNAL, box, -1, -1, {}});
        const int iNode = static_cast<int>(m_nodes.size()) - 1;
        const int iLeft = Child(iFirst, iMid);
        const int iRight = Child(iMid + 1, iLast);
        m_nodes[iNode].iLeft = iLeft;
        m_nodes[iNode].iRight = iRight;
        return iNode;
    }

    bool m_bGroups;
    int m_iLimit;
    std::vector<std::pair<int, KRTreeBox>> m_leaves;
    std::vector<Node> m_nodes;
    int m_iRoot = -1;
    int m_iNumInternal = 0;
};

bool SameBits(KRTreeBox const& a, KRTreeBox const& b)
{
    // Compares the stored bytes of each component. Unlike ==, this tells 0.0 from -0.0, so it
    // catches a build that does its arithmetic in a different way.
    for (int i = 0; i < 3; ++i)
        if (std::memcmp(&a.m_center[i], &b.m_center[i], sizeof(double)) != 0 ||
            std::memcmp(&a.m_halfExtent[i], &b.m_halfExtent[i], sizeof(double)) != 0)
            return false;
    return true;
}

// Walks both trees together; the first difference fails the test.
void ExpectSameTree(KRAABBTreeNode const* pNode, ReferenceTree const& ref, int iRef)
{
    std::vector<std::pair<KRAABBTreeNode const*, int>> stack{{pNode, iRef}};
    while (!stack.empty())
    {
        KRAABBTreeNode const* p = stack.back().first;
        ReferenceTree::Node const& r = ref.At(stack.back().second);
        // The reference r stays valid after the pop: it refers to a node inside ref, not to the
        // stack entry, and the pointer p was copied.
        stack.pop_back();
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->m_cNodeType, r.type);
        ASSERT_TRUE(SameBits(p->m_boundingBox, r.box));
        if (r.type == KR_AB_LEAF)
            ASSERT_EQ(static_cast<KRAABBTreeNodeLeaf const*>(p)->m_iId, r.ids[0]);
        else if (r.type == KR_AB_LEAFGROUP)
        {
            KRIntArray const& ids = static_cast<KRAABBTreeNodeLeafGroup const*>(p)->m_aiIds;
            ASSERT_EQ(std::vector<int>(ids.GetDataPtr(), ids.GetDataPtr() + ids.GetNumItems()), r.ids);
        }
        else
        {
            KRAABBTreeNodeInternal const* pInt = static_cast<KRAABBTreeNodeInternal const*>(p);
            // The right child goes on first so that the left one is taken next. Differences are
            // therefore reported in depth-first order, left before right.
            stack.emplace_back(pInt->m_pRight, r.iRight);
            stack.emplace_back(pInt->m_pLeft, r.iLeft);
        }
    }
}

// Boxes of every shape the split rule treats differently.
std::vector<KRBox> ShapedBoxes(int iShape, int n, krtest::Lcg* pRng)
{
    std::vector<KRBox> boxes;
    switch (iShape)
    {
    case 0: // scattered, overlapping
        return RandomBoxes(pRng, n, 0.3);
    case 1: // a few clusters of identical boxes: one-sided passes
        // Three distinct boxes, repeated. As soon as a range holds copies of one box, its centres
        // all equal the split value and the cut in the middle has to end the recursion.
        for (int i = 0; i < n; ++i)
        {
            const double x = static_cast<double>(i % 3);
            boxes.push_back(Box(x, 0, 0, x + 1, 1, 1));
        }
        return boxes;
    case 2: // spacing growing geometrically: a chain peeling a few leaves per level
        // The exponent stays below 80, which keeps x under about 1e14. Doubles of that size are
        // still about 0.016 apart, so the box width of 0.5 survives.
        for (int i = 0; i < n; ++i)
        {
            const double x = std::pow(1.5, i % 80) + 1e-3 * i;
            boxes.push_back(Box(x, 0, 0, x + 0.5, 1, 1));
        }
        return boxes;
    default: // flat grid cells with numbering that does not follow space
        // For 9000 cells the step 7919 has no common factor with n, so the numbering visits each
        // cell once. The product stays near 71 million and fits an int. Cells lie 97 to a row and
        // are 1.1 wide, so neighbours overlap by 0.1.
        for (int i = 0; i < n; ++i)
        {
            const int c = (i * 7919) % n;
            const double x = c % 97;
            const double y = c / 97;
            boxes.push_back(Box(x, y, 0, x + 1.1, y + 1.1, 0.5));
        }
        return boxes;
    }
}

} // namespace

TEST(KRAABBTree, BuildGivesTheTreeOfTheSplitRuleBitForBit)
{
    struct Case
    {
        int iShape;
        int iNumLeaves;
        bool bGroups;
        int iLimit;
    } cases[] = {
        {0, 1, true, 33},    {0, 2, false, 33},   {0, 2, true, 33},    {0, 7, true, 3},     {0, 3000, true, 5},
        {0, 5000, false, 33}, {0, 12000, true, 33}, // several internal node chunks
        {1, 1000, false, 33}, {1, 1000, true, 33},  {2, 400, false, 33}, {2, 4000, true, 33},
        {3, 9000, false, 33}, {3, 9000, true, 33},
    };
    // One generator runs through the cases, so adding, removing or reordering a case changes the
    // random boxes and query points of those after it.
    krtest::Lcg rng(23);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "shape " << c.iShape << ", " << c.iNumLeaves << " leaves, groups "
                                        << c.bGroups << ", limit " << c.iLimit);
        const std::vector<KRBox> boxes = ShapedBoxes(c.iShape, c.iNumLeaves, &rng);
        const ReferenceTree ref(boxes, c.bGroups, c.iLimit);
        // Leaves made one by one, and leaves from one block: the same tree,
        // holding the same memory once the build has returned the grouped
        // leaves of the block.
        BoxTree tree(boxes);
        // Same boxes, but with the leaves in one block. Both trees are held against the one
        // reference, so they must also agree with each other.
        BoxTree blockTree(boxes, true);
        for (BoxTree* pTree : {&tree, &blockTree})
        {
            pTree->SetUseGroupNodes(c.bGroups);
            pTree->SetGroupNodeLimit(c.iLimit);
            ASSERT_TRUE(pTree->BuildTree());
            ExpectSameTree(pTree->Root(), ref, ref.Root());
            EXPECT_EQ(pTree->LeafOrder(), ref.LeafOrder());
        }
        EXPECT_EQ(blockTree.GetTreeSize(), tree.GetTreeSize());

        // Walks give the reference's answer, in its order.
        for (int q = 0; q < 50; ++q)
        {
            // Maps [-1, 1) to an index from 0 to n - 1: a draw of 0.5 with 1000 leaves gives 0.75
            // * 1000 = 750. The upper end is excluded, so the index cannot reach n.
            const int iLeaf = static_cast<int>((rng.Next() + 1.0) / 2.0 * c.iNumLeaves);
            KRTreeBox b;
            b = boxes[iLeaf];
            // The offset is at most the half-extent on each axis, which puts the point inside the
            // chosen box. The expected list therefore has at least one id, and two empty answers
            // cannot pass for agreement.
            const KRVector p = b.m_center + KRVector(b.m_halfExtent.x * rng.Next(), b.m_halfExtent.y * rng.Next(),
                                                     b.m_halfExtent.z * rng.Next());
            std::vector<int> expected;
            ref.Find(ref.Root(), p, &expected);
            ASSERT_FALSE(expected.empty());
            ASSERT_EQ(FindIds(tree, p), expected);
            ASSERT_EQ(FindIds(blockTree, p), expected);
        }

        // A rebuild and a free return the block (the sanitizers watch).
        ASSERT_TRUE(blockTree.BuildTree());
        EXPECT_EQ(blockTree.GetTreeSize(), tree.GetTreeSize());
        blockTree.Free();
        EXPECT_EQ(blockTree.GetTreeSize(), 0);
    }
}

// ---------------------------------------------------------------------------
// Group nodes

TEST(KRAABBTree, GroupNodesReplaceRangesBelowTheLimit)
{
    // Row of unit cubes: the leaf at the partition's stopping point joins the
    // left half, so halves are uneven.
    struct Case
    {
        int iNumLeaves;
        int iLimit;
        int iNumGroups;
        int iNumSingleLeaves;
        int iMinDepth; // of the terminal nodes, the root at 1
        int iMaxDepth;
    } cases[] = {
        {2, 33, 0, 2, 2, 2}, // the root stays internal; one-leaf children stay leaves
        {40, 33, 2, 0, 2, 2},
        {64, 33, 3, 0, 2, 3}, // 33 leaves are split again
        {66, 33, 3, 0, 2, 3}, // one group of 32
        {100, 33, 4, 0, 3, 3},
        {8, 3, 3, 2, 3, 4},
    };
    for (Case const& c : cases)
    {
        // For 8 leaves with limit 3, the root parts 0, 1, 2, 3, 5 from 4, 6, 7. The right side
        // gives the group (4, 7) and the leaf 6 at depth 3. The left side gives the leaf 3 at
        // depth 3 and, one level further down, the groups (0, 1) and (2, 5). That makes three
        // groups, two single leaves and depths 3 to 4.
        BoxTree tree(Row(c.iNumLeaves));
        tree.SetUseGroupNodes(true);
        tree.SetGroupNodeLimit(c.iLimit);
        ASSERT_TRUE(tree.BuildTree());
        ASSERT_EQ(tree.Root()->m_cNodeType, KR_AB_INTERNAL);
        EXPECT_EQ(tree.GetNumLeaves(), c.iNumLeaves);

        int iNullSlots = 0;
        // Each leaf taken into a group leaves its slot null, so the null slots are the leaves that
        // are not single: 8 - 2 = 6 in the last case.
        for (int i = 0; i < c.iNumLeaves; ++i)
            iNullSlots += tree.LeafSlot(i) == nullptr;
        EXPECT_EQ(iNullSlots, c.iNumLeaves - c.iNumSingleLeaves);

        // Walk the terminals: groups hold ascending ids, all ids once.
        std::vector<KRAABBTreeNode const*> stack{tree.Root()};
        std::vector<int> allIds;
        int iGroups = 0;
        int iSize = 0;
        while (!stack.empty())
        {
            KRAABBTreeNode const* p = stack.back();
            stack.pop_back();
            if (p->m_cNodeType == KR_AB_INTERNAL)
            {
                iSize += sizeof(KRAABBTreeNodeInternal);
                stack.push_back(static_cast<KRAABBTreeNodeInternal const*>(p)->m_pLeft);
                stack.push_back(static_cast<KRAABBTreeNodeInternal const*>(p)->m_pRight);
            }
            else if (p->m_cNodeType == KR_AB_LEAFGROUP)
            {
                KRIntArray const& ids = static_cast<KRAABBTreeNodeLeafGroup const*>(p)->m_aiIds;
                EXPECT_GE(ids.GetNumItems(), 2);
                EXPECT_LT(ids.GetNumItems(), c.iLimit);
                EXPECT_TRUE(ids.IsSorted());
                for (int k = 0; k < ids.GetNumItems(); ++k)
                    allIds.push_back(ids[k]);
                // A group is counted with the storage of its ids, besides the node itself. The
                // slot array is left out here, because GetTreeSize called with a node counts the
                // nodes below it and not the array.
                iSize += sizeof(KRAABBTreeNodeLeafGroup) + sizeof(int) * ids.GetNumItems();
                ++iGroups;
            }
            else
            {
                allIds.push_back(static_cast<KRAABBTreeNodeLeaf const*>(p)->m_iId);
                iSize += sizeof(KRAABBTreeNodeLeaf);
            }
        }
        EXPECT_EQ(iGroups, c.iNumGroups) << c.iNumLeaves;
        // Sorted ids that equal their own index prove that no leaf was lost and none appears in
        // two terminal nodes.
        std::sort(allIds.begin(), allIds.end());
        for (int i = 0; i < c.iNumLeaves; ++i)
            ASSERT_EQ(allIds[i], i);
        EXPECT_EQ(tree.GetTreeSize(tree.Root()), iSize);

        int iMin = 1000;
        int iMax = -1;
        tree.GetTreeHeight(tree.Root(), 1, &iMin, &iMax);
        EXPECT_EQ(iMin, c.iMinDepth) << c.iNumLeaves;
        EXPECT_EQ(iMax, c.iMaxDepth) << c.iNumLeaves;
    }
}

// Pins a mended fault: group nodes went into the result list through an invalid cast to leaves.
TEST(KRAABBTree, FindListsGroupNodes)
{
    // Two groups: leaf 20, where the partition stopped, went right, so the
    // groups' boxes overlap between x = 20 and 22.
    BoxTree tree(Row(40));
    tree.SetUseGroupNodes(true);
    ASSERT_TRUE(tree.BuildTree());
    KRAABBTreeNodeLeafConstPtrArray result;
    ASSERT_TRUE(tree.Find(KRVector(21.0, 0.5, 0.5), &result, 0.0));
    ASSERT_EQ(result.GetSize(), 2);
    EXPECT_EQ(KRAABBTreeResultNode(result[0])->m_cNodeType, KR_AB_LEAFGROUP);
    EXPECT_EQ(KRAABBTreeResultNode(result[1])->m_cNodeType, KR_AB_LEAFGROUP);
    std::vector<int> ids = Ids(result);
    std::sort(ids.begin(), ids.end());
    ASSERT_EQ(ids.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(ids[i], i);

    // Find appends, so the list is emptied before the next query. The point at x = 5 touches just
    // cubes 4 and 5, yet the answer has 21 ids: the whole left group, leaves 0 to 19 and leaf 21.
    result.RemoveAll();
    ASSERT_TRUE(tree.Find(KRVector(5.0, 0.5, 0.5), &result, 0.0));
    ASSERT_EQ(result.GetSize(), 1);
    EXPECT_EQ(Ids(result).size(), 21u);
}

TEST(KRAABBTree, RebuildAndFreeKeepSettingsAndCounters)
{
    BoxTree tree(Row(40));
    ASSERT_TRUE(tree.BuildTree());
    EXPECT_TRUE(tree.Intersect(tree, Identity(), Identity()));
    const int iBBTests = tree.GetNumBBTests();
    EXPECT_GT(iBBTests, 0);

    // Options and boxes set on a built tree take effect at the next BuildTree. That build and the
    // later Free discard the nodes but keep the options and the test counters; ResetStatistics is
    // what clears the counters.
    tree.SetUseGroupNodes(true);
    tree.SetGroupNodeLimit(5);
    tree.SetBoxes(Row(7));
    ASSERT_TRUE(tree.BuildTree());
    EXPECT_EQ(tree.GetNumLeaves(), 7);
    EXPECT_EQ(tree.GetNumBBTests(), iBBTests);
    tree.Free();
    EXPECT_EQ(tree.Root(), nullptr);
    EXPECT_EQ(tree.GetNumLeaves(), 0);
    EXPECT_TRUE(tree.GetUseGroupNodes());
    EXPECT_EQ(tree.GetGroupNodeLimit(), 5);
    EXPECT_EQ(tree.GetNumBBTests(), iBBTests);
    tree.ResetStatistics();
    EXPECT_EQ(tree.GetNumBBTests(), 0);
    EXPECT_EQ(tree.GetNumLeafLeafTests(), 0);
    EXPECT_EQ(tree.GetNumBoxPolyTests(), 0);
}

TEST(KRAABBTree, TreeSizeCountsWhatTheTreeHolds)
{
    krtest::Lcg rng(31);
    const int n = 20000;
    const std::vector<KRBox> boxes = RandomBoxes(&rng, n, 0.05);
    const long long I = sizeof(KRAABBTreeNodeInternal);
    const long long L = sizeof(KRAABBTreeNodeLeaf);
    const long long P = sizeof(KRAABBTreeNodeLeaf*);

    // Without group nodes all n - 1 internal nodes are used.
    BoxTree plain(boxes);
    ASSERT_TRUE(plain.BuildTree());
    // A binary tree over n leaves has n - 1 internal nodes. GetTreeSize without an argument adds
    // the slot array, one pointer per leaf, which the count from the root node leaves out.
    const long long iPlain = (n - 1) * I + n * L + n * P;
    EXPECT_EQ(plain.GetTreeSize(), iPlain);
    EXPECT_EQ(plain.GetTreeSize(plain.Root()), (n - 1) * I + n * L);

    // With group nodes few ranges are split: the internal node storage held
    // has at most as many unused slots as used ones (beyond a small first
    // chunk), far below a block of n - 1 nodes. This pins the mended fault of
    // holding that whole block while reporting only the nodes in use.
    BoxTree grouped(boxes);
    grouped.SetUseGroupNodes(true);
    ASSERT_TRUE(grouped.BuildTree());
    int iNumInternal = 0;
    std::vector<KRAABBTreeNode const*> stack{grouped.Root()};
    while (!stack.empty())
    {
        KRAABBTreeNode const* p = stack.back();
        stack.pop_back();
        if (p->m_cNodeType != KR_AB_INTERNAL)
            continue;
        ++iNumInternal;
        stack.push_back(static_cast<KRAABBTreeNodeInternal const*>(p)->m_pLeft);
        stack.push_back(static_cast<KRAABBTreeNodeInternal const*>(p)->m_pRight);
    }
    const long long iInUse = grouped.GetTreeSize(grouped.Root());
    // Isolates the storage held for internal nodes. The nodes in use minus the internal ones are
    // the leaves and groups; taking these and the slot array from the total leaves what is held
    // for internal nodes, used or not.
    const long long iInternalHeld = grouped.GetTreeSize() - (iInUse - iNumInternal * I) - n * P;
    EXPECT_GE(iInternalHeld, iNumInternal * I);
    // The 64 covers trees with few internal nodes, where the first chunk alone may exceed twice
    // the number in use.
    EXPECT_LE(iInternalHeld, 2 * std::max(iNumInternal, 64) * I);
    EXPECT_LT(iInternalHeld, (n - 1) * I / 4);
    EXPECT_NE(Text(grouped.GetTreeInfo()).find(L"Tree size: " + std::to_wstring(grouped.GetTreeSize()) + L"\n"),
              std::wstring::npos);

    // A rebuild without group nodes holds what a fresh tree holds; a freed
    // tree holds nothing.
    grouped.SetUseGroupNodes(false);
    ASSERT_TRUE(grouped.BuildTree());
    EXPECT_EQ(grouped.GetTreeSize(), iPlain);
    grouped.Free();
    EXPECT_EQ(grouped.GetTreeSize(), 0);
}

// One leaf stays beside the groups: it moves to a block of its own, and the
// node above it points at the moved leaf.
TEST(KRAABBTree, LeafBlockKeepsTheLeavesThatStayInTheHierarchy)
{
    // The far box first: the partition swaps it to the end of the range,
    // where it becomes the right half alone.
    std::vector<KRBox> boxes = Row(40);
    // The x range becomes 1 to 101 and the split 51. Box 0 with its centre at 100.5 is swapped
    // from slot 0 to slot 39, the other centres lie below the split, and the pass stops at slot
    // 38. Slots 0 to 38 form the left half and slot 39 the right.
    boxes[0] = Box(100, 0, 0, 101, 1, 1);
    BoxTree tree(boxes, true);
    tree.SetUseGroupNodes(true);
    ASSERT_TRUE(tree.BuildTree());
    ASSERT_EQ(tree.Root()->m_cNodeType, KR_AB_INTERNAL);
    KRAABBTreeNode const* pRight = static_cast<KRAABBTreeNodeInternal const*>(tree.Root())->m_pRight;
    ASSERT_EQ(pRight->m_cNodeType, KR_AB_LEAF);
    EXPECT_EQ(static_cast<KRAABBTreeNodeLeaf const*>(pRight)->m_iId, 0);
    // The slot and the parent's child pointer must name the same object. If the leaf moved and
    // just one of them followed, the other would point into storage that has been given back.
    EXPECT_EQ(tree.LeafSlot(39), pRight);
    EXPECT_EQ(FindIds(tree, KRVector(100.5, 0.5, 0.5)), std::vector<int>{0});
    const std::vector<int> ids = FindIds(tree, KRVector(3.5, 0.5, 0.5));
    EXPECT_NE(std::find(ids.begin(), ids.end(), 3), ids.end());

    BoxTree single(boxes);
    single.SetUseGroupNodes(true);
    ASSERT_TRUE(single.BuildTree());
    EXPECT_EQ(tree.GetTreeSize(), single.GetTreeSize());
}

TEST(KRAABBTree, LeafBlockIsRefusedTwiceAndForNoLeaves)
{
    class TwiceTree : public KRAABBTree
    {
    protected:
        void CreateLeaves() override
        {
            // The refused calls must leave no trace: after the zero request a block of three can
            // still be had, and the second request leaves the first block in place for the loop
            // below to fill.
            EXPECT_FALSE(AllocateLeafBlock(0));
            ASSERT_TRUE(AllocateLeafBlock(3));
            EXPECT_FALSE(AllocateLeafBlock(3));
            for (int i = 0; i < 3; ++i)
            {
                m_ppLeaves[i]->m_boundingBox = Box(i, 0, 0, i + 1, 1, 1);
                m_ppLeaves[i]->m_iId = i;
            }
        }
    };
    // Alive for the whole build, so that an assertion inside CreateLeaves lets the code go on to
    // the return value being checked.
    krtest::ContinueOnAssert keepGoing;
    TwiceTree tree;
    ASSERT_TRUE(tree.BuildTree());
    EXPECT_EQ(tree.GetNumLeaves(), 3);
    EXPECT_EQ(FindIds(tree, KRVector(2.5, 0.5, 0.5)), std::vector<int>{2});
}

TEST(KRAABBTree, TreeInfoOfTwoLeaves)
{
    BoxTree tree({Box(0, 0, 0, 1, 1, 1), Box(1, 0, 0, 2.5, 1, 1)});
    ASSERT_TRUE(tree.BuildTree());
    // One internal node, two leaves and two slots. The leaves are at depth 2 because the root
    // counts as 1, while the ideal height printed for two leaves is 1.
    const int iSize = static_cast<int>(sizeof(KRAABBTreeNodeInternal) + 2 * sizeof(KRAABBTreeNodeLeaf) +
                                       2 * sizeof(KRAABBTreeNodeLeaf*));
    EXPECT_EQ(Text(tree.GetTreeInfo()), L"Tree size: " + std::to_wstring(iSize) +
                                            L"\nNum leaves: 2\nTree height: Min: 2 - Max: 2 - Avg: 2 - Ideal: 1\n"
                                            L"Bounding box: 0 0 0 -> 2.5 1 1");
}

TEST(KRAABBTree, TreeInfoAveragesDepthsOverTheLeaves)
{
    // Five in a row: leaves 0, 1, 3 left (the unexamined one joins the left
    // half) and 2, 4 right; then 0, 1 and 3.
    BoxTree tree(Row(5));
    // Leaves 0 and 1 end at depth 4, leaves 2, 3 and 4 at depth 3. The average 17 / 5 = 3.4 is
    // printed as 3.
    ASSERT_TRUE(tree.BuildTree());
    const std::wstring info = Text(tree.GetTreeInfo());
    EXPECT_NE(info.find(L"Tree height: Min: 3 - Max: 4 - Avg: 3 - Ideal: 3\n"), std::wstring::npos) << info;
}

// ---------------------------------------------------------------------------
// Tree against tree

namespace {

using PairSet = std::vector<std::pair<int, int>>;

PairSet Pairs(KRAABBTreeNodeLeafConstPtrArray const& a, KRAABBTreeNodeLeafConstPtrArray const& b)
{
    // Entry i of one list belongs with entry i of the other. The ids are read directly, so the
    // entries must be plain leaves and not group nodes. Sorting makes results comparable whatever
    // order the pairs were found in, and the loop stops at the shorter list if the lengths differ.
    PairSet pairs;
    EXPECT_EQ(a.GetSize(), b.GetSize());
    for (int i = 0; i < a.GetSize() && i < b.GetSize(); ++i)
        pairs.emplace_back(a[i]->m_iId, b[i]->m_iId);
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

} // namespace

TEST(KRAABBTree, TreeAgainstTreeMatchesBruteForce)
{
    krtest::Lcg rng(11);
    for (int iRun = 0; iRun < 6; ++iRun)
    {
        BoxTree a(RandomBoxes(&rng, 150 + 40 * iRun, 0.5));
        BoxTree b(RandomBoxes(&rng, 120, 0.7));
        ASSERT_TRUE(a.BuildTree());
        ASSERT_TRUE(b.BuildTree());
        const KRMatrix4 mA = RandomRigid(&rng);
        const KRMatrix4 mB = RandomRigid(&rng);

        KRAABBTreeNodeLeafConstPtrArray la, lb, ra, rb;
        const bool bTree = a.Intersect(b, mA, mB, &la, &lb);
        const bool bBrute = a.TestIntersectNSQ(b, mA, mB, &ra, &rb);
        const PairSet tree = Pairs(la, lb);
        const PairSet brute = Pairs(ra, rb);
        EXPECT_EQ(bTree, bBrute);
        // Makes sure the random placement really produced overlaps; two empty sets would agree
        // without testing anything.
        EXPECT_FALSE(brute.empty());
        EXPECT_EQ(tree, brute);
        EXPECT_EQ(std::adjacent_find(tree.begin(), tree.end()), tree.end()); // no pair twice

        a.ResetStatistics();
        KRAABBTreeNodeLeafConstPtrArray sa, sb;
        // The brute-force test looks at each leaf of a with each leaf of b, so its counter must be
        // exactly the product. The counters add up in the tree the call is made on, hence the
        // resets between the measurements.
        EXPECT_TRUE(a.TestIntersectNSQ(b, mA, mB, &sa, &sb));
        EXPECT_EQ(a.GetNumLeafLeafTests(), a.GetNumLeaves() * b.GetNumLeaves());
        a.ResetStatistics();
        EXPECT_EQ(a.Intersect(b, mA, mB), bTree);
        EXPECT_GT(a.GetNumBBTests(), 0);
        EXPECT_LE(a.GetNumLeafLeafTests(), static_cast<int>(tree.size()) + a.GetNumBBTests());
    }
}

TEST(KRAABBTree, TreeAgainstTreeCountsAndStopsAtTheFirstPair)
{
    // Two rows placed apart, then overlapping at one end.
    BoxTree a(Row(8));
    BoxTree b(Row(8));
    ASSERT_TRUE(a.BuildTree());
    ASSERT_TRUE(b.BuildTree());
    KRMatrix4 mB = Identity();
    // Moves b to y from 5 to 6 while a ends at y = 1. The root boxes already miss each other, so
    // one box test settles the query and no leaf is reached.
    mB.Translate(0, 5, 0);
    KRAABBTreeNodeLeafConstPtrArray la, lb;
    EXPECT_FALSE(a.Intersect(b, Identity(), mB, &la, &lb));
    EXPECT_EQ(a.GetNumBBTests(), 1);
    EXPECT_EQ(a.GetNumLeafLeafTests(), 0);

    a.ResetStatistics();
    mB = Identity();
    // Leaf 0 of b now spans x from 7.5 to 8.5 and overlaps leaf 7 of a, which ends at 8. The other
    // leaves of b start beyond a, so (7, 0) is the sole pair.
    mB.Translate(7.5, 0.5, 0);
    ASSERT_TRUE(a.Intersect(b, Identity(), mB, &la, &lb));
    EXPECT_EQ(Pairs(la, lb), PairSet(1, std::make_pair(7, 0)));
    const int iFullBB = a.GetNumBBTests();
    EXPECT_EQ(a.GetNumLeafLeafTests(), 1);

    a.ResetStatistics();
    mB = Identity();
    mB.Translate(0.25, 0, 0); // every box overlaps its twin and a neighbour
    // Without result lists a yes or no is enough, and the walk ends at the first overlapping pair.
    // With lists it has to go on: eight twins and seven neighbours make the 15 pairs expected
    // below.
    EXPECT_TRUE(a.Intersect(b, Identity(), mB));
    EXPECT_EQ(a.GetNumLeafLeafTests(), 1);
    a.ResetStatistics();
    KRAABBTreeNodeLeafConstPtrArray fa, fb;
    EXPECT_TRUE(a.Intersect(b, Identity(), mB, &fa, &fb));
    EXPECT_EQ(fa.GetSize(), 15);
    EXPECT_GT(a.GetNumBBTests(), iFullBB);
}

TEST(KRAABBTree, SingularPlacementGivesFalseWithoutCounting)
{
    BoxTree a(Row(4));
    ASSERT_TRUE(a.BuildTree());
    KRMatrix4 singular = Identity();
    // A zero scale in y makes the matrix impossible to invert. The tree would meet itself under
    // two identity placements, so false here means that no answer could be worked out and not that
    // the trees are apart.
    singular.Scale(1, 0, 1);
    KRAABBTreeNodeLeafConstPtrArray la, lb;
    EXPECT_FALSE(a.Intersect(a, singular, Identity(), &la, &lb));
    EXPECT_FALSE(a.Intersect(a, Identity(), singular, &la, &lb));
    EXPECT_FALSE(a.Intersect(a, Identity(), singular));
    EXPECT_FALSE(a.TestIntersectNSQ(a, singular, Identity(), &la, &lb));
    EXPECT_EQ(a.GetNumBBTests(), 0);
    EXPECT_EQ(a.GetNumLeafLeafTests(), 0);
    EXPECT_EQ(la.GetSize(), 0);
}

// Pins a mended fault: a tree against a tree with group nodes read a group node as an internal node.
TEST(KRAABBTree, TreeAgainstTreeRejectsGroupNodesSafely)
{
    BoxTree a(Row(8));
    a.SetUseGroupNodes(true);
    ASSERT_TRUE(a.BuildTree());
    EXPECT_THROW(static_cast<void>(a.Intersect(a, Identity(), Identity())), std::logic_error);
    // Created after the check for the exception, because it switches the failed-assertion action
    // until the end of the test. The same calls now run on and must return false.
    krtest::ContinueOnAssert cont;
    KRAABBTreeNodeLeafConstPtrArray la, lb;
    EXPECT_FALSE(a.Intersect(a, Identity(), Identity(), &la, &lb));
    EXPECT_FALSE(a.TestIntersectNSQ(a, Identity(), Identity(), &la, &lb));
}

namespace {

// Leaves that report their placed centre as a line point.
class CentreLineTree : public BoxTree
{
public:
    using BoxTree::BoxTree;
    bool IntersectLeafLeaf(KRAABBTreeNodeLeaf const* pA, KRAABBTreeNodeLeaf const* pB, KRMatrix4 const& b2a,
                           KRVectorArray* paLines) const override
    {
        // Equal ids report no intersection, which gives the tests a pair that yields no line.
        if (pA->m_iId == pB->m_iId)
            return false;
        if (paLines)
        {
            // Works on a copy, so the leaf keeps its box. The matrix b2a takes the point into the
            // space of the first leaf; placing it in world space is left to GetIntersectionLine.
            // Without paLines just the answer is given.
            KRVector p = pB->m_boundingBox.m_center;
            p.TransformPoint(b2a);
            paLines->AddGrow(p);
        }
        return true;
    }
};

} // namespace

TEST(KRAABBTree, IntersectionLinesArePlacedInWorldSpace)
{
    CentreLineTree tree(Row(3));
    ASSERT_TRUE(tree.BuildTree());
    KRMatrix4 mA = Identity();
    mA.Translate(10, 0, 0);
    KRMatrix4 mB = Identity();
    mB.Translate(10, 1, 0);

    KRVectorArray lines;
    EXPECT_THROW(static_cast<void>(tree.GetIntersectionLine(tree.LeafSlot(0), tree.LeafSlot(1), mA, mB, nullptr)), std::logic_error);
    // Leaf 1 has its centre at (1.5, 0.5, 0.5). In the space of the first tree it lies at (1.5,
    // 1.5, 0.5), and mA then moves it to (11.5, 1.5, 0.5), the same place as the centre moved by
    // mB.
    ASSERT_TRUE(tree.GetIntersectionLine(tree.LeafSlot(0), tree.LeafSlot(1), mA, mB, &lines));
    ASSERT_EQ(lines.GetNumItems(), 1);
    EXPECT_EQ(lines[0], tree.LeafSlot(1)->m_boundingBox.m_center + KRVector(10, 1, 0));

    KRAABBTreeNodeLeafConstPtrArray la, lb;
    la.Add(tree.LeafSlot(0));
    lb.Add(tree.LeafSlot(0)); // no line for a leaf against itself
    la.Add(tree.LeafSlot(2));
    lb.Add(tree.LeafSlot(1));
    KRVectorArray all;
    EXPECT_TRUE(tree.GetIntersectionLine(la, lb, mA, mB, &all));
    ASSERT_EQ(all.GetNumItems(), 1);
    EXPECT_EQ(all[0], tree.LeafSlot(1)->m_boundingBox.m_center + KRVector(10, 1, 0));

    // Three leaves against two: the lists are read as pairs by position, so unequal lengths are
    // answered with false.
    la.Add(tree.LeafSlot(1));
    EXPECT_FALSE(tree.GetIntersectionLine(la, lb, mA, mB, &all));

    // The default leaves have no line points.
    BoxTree plain(Row(2));
    ASSERT_TRUE(plain.BuildTree());
    KRVectorArray none;
    EXPECT_TRUE(plain.GetIntersectionLine(plain.LeafSlot(0), plain.LeafSlot(1), mA, mA, &none));
    EXPECT_EQ(none.GetNumItems(), 0);
}

namespace {

// A subclass that leaves one slot of its leaf array empty.
class HoleTree : public BoxTree
{
public:
    using BoxTree::BoxTree;

protected:
    void CreateLeaves() override
    {
        BoxTree::CreateLeaves();
        // Needs at least two boxes and leaves allocated one by one, since a leaf inside a block
        // must not be deleted alone. Clearing the slot afterwards keeps the later release from
        // deleting it a second time.
        delete m_ppLeaves[1];
        m_ppLeaves[1] = nullptr;
    }
};

} // namespace

// Pins a mended fault: a build over an empty leaf slot went on; it reports and builds no tree.
TEST(KRAABBTree, MissingLeafLeavesTheTreeWithoutRoot)
{
    HoleTree tree(Row(4));
    EXPECT_THROW(tree.BuildTree(), std::logic_error);
    krtest::ContinueOnAssert cont;
    // Builds again on the object whose first build was left by an exception, so the leftovers of
    // that build must not get in the way. The tree then answers queries like an empty one, and
    // Free still sets the leaf count back to zero.
    EXPECT_FALSE(tree.BuildTree());
    EXPECT_EQ(tree.Root(), nullptr);
    KRAABBTreeNodeLeafConstPtrArray result;
    EXPECT_FALSE(tree.Find(KRVector(0.5, 0.5, 0.5), &result, 0.0));
    tree.Free();
    EXPECT_EQ(tree.GetNumLeaves(), 0);
}

TEST(KRAABBTree, MisuseIsReported)
{
    BoxTree tree(Row(2));
    ASSERT_TRUE(tree.BuildTree());
    EXPECT_THROW(static_cast<void>(tree.GetBoundingBox(nullptr)), std::logic_error);
    EXPECT_THROW(tree.GetTreeSize(nullptr), std::logic_error);
    EXPECT_THROW(tree.GetTreeHeight(nullptr, 1, nullptr, nullptr), std::logic_error);
    // A node made by hand keeps the undefined type, for which there is no size. It is reported,
    // and with assertions set to continue the answer is 0.
    KRAABBTreeNode undefined;
    EXPECT_THROW(tree.GetTreeNodeSize(&undefined), std::logic_error);
    krtest::ContinueOnAssert cont;
    EXPECT_EQ(tree.GetTreeNodeSize(&undefined), 0);
}

TEST(KRAABBTree, PointWalkReportsBrokenNodesWithTheirConditions)
{
    // The nodes below are made by hand and passed straight to the walk. Each breaks one condition
    // and meets those checked before it: the later ones have a box that holds p, so the test
    // reaches the type and then the children.
    const KRVector p(0.5, 0.5, 0.5);
    KRAABBTreeNodeLeafConstPtrArray found;
    // FindPoint expects its caller to have tested the node's box already; a point outside it is a
    // broken precondition and not an ordinary miss.
    KRAABBTreeNodeLeaf outside;
    outside.m_boundingBox = Box(2, 2, 2, 3, 3, 3);
    krtest::ExpectAssert([&] { KRAABBTree::FindPoint(p, &outside, &found, 0.0); },
                         "pNode->m_boundingBox.PointInBox(point, tolerance)");

    KRAABBTreeNode undefined;
    undefined.m_boundingBox = Box(0, 0, 0, 1, 1, 1);
    krtest::ExpectAssert([&] { KRAABBTree::FindPoint(p, &undefined, &found, 0.0); },
                         "pNode->m_cNodeType != KR_AB_UNDEFINED");

    KRAABBTreeNode unknown;
    unknown.m_cNodeType = static_cast<KRAABBTreeNodeType>(7);
    unknown.m_boundingBox = Box(0, 0, 0, 1, 1, 1);
    krtest::ExpectAssert([&] { KRAABBTree::FindPoint(p, &unknown, &found, 0.0); },
                         "pNode->m_cNodeType == KR_AB_INTERNAL");

    KRAABBTreeNodeInternal childless;
    childless.m_boundingBox = Box(0, 0, 0, 1, 1, 1);
    krtest::ExpectAssert([&] { KRAABBTree::FindPoint(p, &childless, &found, 0.0); },
                         "pIntNode->m_pLeft && pIntNode->m_pRight");
    EXPECT_EQ(found.GetSize(), 0);
}

// ---------------------------------------------------------------------------
// Ray query

namespace {

// Collects the ids of every terminal node a ray query hands over, in order;
// from the iStopAfter-th node on it answers fCutOff instead of infinity.
class RayIds : public KRAABBTreeRayVisitor
{
public:
    // With the default of -1 the visitor does not cut the walk short and collects whatever the ray
    // query hands over.
    explicit RayIds(int iStopAfter = -1, double fCutOff = 0.0) : m_iStopAfter(iStopAfter), m_fCutOff(fCutOff) {}
    double VisitItems(int const* piIds, int iNumIds) override
    {
        // Counts calls, not ids, so a group of many items is one step towards iStopAfter. The
        // value returned is a ray parameter: nodes entered beyond it need no visit, and infinity
        // keeps the walk open.
        ++m_iNodes;
        ids.insert(ids.end(), piIds, piIds + iNumIds);
        return m_iStopAfter >= 0 && m_iNodes >= m_iStopAfter ? m_fCutOff : std::numeric_limits<double>::infinity();
    }
    std::vector<int> ids;

private:
    int m_iStopAfter;
    double m_fCutOff;
    int m_iNodes = 0;
};

// Whether the ray o + t d, t >= 0, meets the box widened by fMargin: the
// plain slab test, for rays that have no zero direction component.
bool RayMeetsBox(KRBox const& box, KRVector const& o, KRVector const& d, double fMargin)
{
    // Starting at 0 restricts the line to the ray: a box behind the origin has a negative exit and
    // fails the final comparison.
    double fEnter = 0.0;
    double fExit = std::numeric_limits<double>::infinity();
    for (int a = 0; a < 3; ++a)
    {
        // The two distances change places when d[a] is negative, hence the min and max. From x =
        // 11 with direction -2, the cube from 9 to 10 gives t1 = 1 and t2 = 0.5, so it is entered
        // at 0.5.
        const double t1 = (box.m_min[a] - fMargin - o[a]) / d[a];
        const double t2 = (box.m_max[a] + fMargin - o[a]) / d[a];
        fEnter = std::max(fEnter, std::min(t1, t2));
        fExit = std::min(fExit, std::max(t1, t2));
    }
    return fEnter <= fExit;
}

std::vector<int> RayMeets(std::vector<KRBox> const& boxes, KRVector const& o, KRVector const& d, double fMargin)
{
    std::vector<int> ids;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
        if (RayMeetsBox(boxes[i], o, d, fMargin))
            ids.push_back(i);
    return ids;
}

} // namespace

TEST(KRAABBTree, RayQueryMatchesBruteForceOnRandomBoxes)
{
    krtest::Lcg rng(11);
    const std::vector<KRBox> boxes = RandomBoxes(&rng, 500, 0.8);
    for (bool bGroups : {false, true})
    {
        BoxTree tree(boxes);
        tree.SetUseGroupNodes(bGroups);
        ASSERT_TRUE(tree.BuildTree());
        for (int q = 0; q < 300; ++q)
        {
            // Origins inside the cloud and far outside it.
            const KRVector o = rng.NextVector() * (q % 2 ? 8.0 : 30.0);
            const KRVector d = rng.NextVector();
            // Every third ray is widened by 0.25, the others not at all.
            const double fMargin = q % 3 == 0 ? 0.25 : 0.0;
            RayIds visit;
            tree.FindRay(o, d, fMargin, &visit);
            std::vector<int> found = visit.ids;
            std::sort(found.begin(), found.end());
            EXPECT_EQ(std::adjacent_find(found.begin(), found.end()), found.end()) << "each item once, ray " << q;
            // Rounding of the tree's centre and half-extent boxes aside.
            const std::vector<int> surely = RayMeets(boxes, o, d, fMargin + 1e-9);
            // The answer is bracketed by two brute-force lists with margins 1e-9 apart from the
            // query's. Boxes met with the smaller margin must be found; a zero margin stays zero.
            // Without groups, nothing may be found that misses the larger margin. Groups hand over
            // members the ray does not meet, so the upper bound is not applied to them.
            const std::vector<int> barely = RayMeets(boxes, o, d, std::max(0.0, fMargin - 1e-9));
            EXPECT_TRUE(std::includes(found.begin(), found.end(), barely.begin(), barely.end())) << "ray " << q;
            if (!bGroups)
            {
                EXPECT_TRUE(std::includes(surely.begin(), surely.end(), found.begin(), found.end())) << "ray " << q;
            }
        }
    }
}

// Unit cubes along x (the split rule lets sibling boxes overlap, so the
// walk is not sorted by entry overall): the nearest cube comes first, and
// once the visitor answers a cut-off no cube entered beyond it is handed
// over, while every cube entered before it (or exactly at it) still is.
TEST(KRAABBTree, RayQueryHandsTheNearestFirstAndStopsAtTheCutOff)
{
    BoxTree tree(Row(10));
    ASSERT_TRUE(tree.BuildTree());
    struct RayCase
    {
        const char* name;
        KRVector o, d;
        int iStopAfter;
        double fCutOff;
        std::vector<int> ids;
    };
    // From x = -1 with direction 1, cube i is entered at t = i + 1. A cut-off of 4 keeps cube 3,
    // entered exactly there, and drops cube 4 at 5. A cut-off of 0.5 still yields cube 0, since it
    // is known only after the first visit. The parameter counts in lengths of d: the backward ray
    // of length 2 reaches cube 9 at 0.5. A zero direction acts as a point query.
    const RayCase cases[] = {
        {"forward", {-1, 0.5, 0.5}, {1, 0, 0}, -1, 0.0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"backward", {11, 0.5, 0.5}, {-2, 0, 0}, -1, 0.0, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"cut off at cube 3 after the first", {-1, 0.5, 0.5}, {1, 0, 0}, 1, 4.0, {0, 1, 2, 3}},
        {"cut off before the first", {-1, 0.5, 0.5}, {1, 0, 0}, 1, 0.5, {0}},
        {"from inside cube 4, oblique", {4.5, 0.5, 0.5}, {1, 0.05, 0}, -1, 0.0, {4, 5, 6, 7, 8, 9}},
        {"parallel, beside the row", {-1, 1.5, 0.5}, {1, 0, 0}, -1, 0.0, {}},
        {"straight down into cube 6", {6.5, 0.5, 9}, {0, 0, -1}, -1, 0.0, {6}},
        {"no direction, inside cube 2", {2.5, 0.5, 0.5}, {0, 0, 0}, -1, 0.0, {2}},
        {"no direction, outside", {2.5, 3, 0.5}, {0, 0, 0}, -1, 0.0, {}},
        {"pointing away", {-1, 0.5, 0.5}, {-1, 0, 0}, -1, 0.0, {}},
    };
    for (RayCase const& k : cases)
    {
        RayIds visit(k.iStopAfter, k.fCutOff);
        tree.FindRay(k.o, k.d, 0.0, &visit);
        std::vector<int> found = visit.ids;
        // Just the first cube is promised in order, so the sets are compared sorted and the front
        // is checked separately on the unsorted list.
        std::sort(found.begin(), found.end());
        std::vector<int> expected = k.ids;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, found) << k.name;
        if (!k.ids.empty() && !visit.ids.empty())
        {
            EXPECT_EQ(k.ids.front(), visit.ids.front()) << k.name << ": the nearest first";
        }
    }
    // A margin reaches the row from beside it.
    RayIds widened;
    // The ray runs 0.5 beside the row, within the margin of 0.6, and so meets all ten cubes.
    tree.FindRay(KRVector(-1, 1.5, 0.5), KRVector(1, 0, 0), 0.6, &widened);
    EXPECT_EQ(10u, widened.ids.size());
}

// Coordinates that are not numbers cull nothing along their axis: the walk
// may hand over more than the ray meets, never less.
TEST(KRAABBTree, RayQueryCullsNothingAlongAxesItCannotCompute)
{
    BoxTree tree(Row(10));
    ASSERT_TRUE(tree.BuildTree());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (KRVector const& o : {KRVector(nan, 0.5, 0.5), KRVector(inf, 0.5, 0.5)})
    {
        RayIds visit;
        tree.FindRay(o, KRVector(1, 0, 0), 0.0, &visit);
        EXPECT_EQ(10u, visit.ids.size());
    }
    RayIds tiny;
    // The reciprocal of 1e-320 overflows a double. Taken exactly, this ray would stay in cube 2,
    // but with nothing culled along x all ten are handed over.
    tree.FindRay(KRVector(2.5, 0.5, 0.5), KRVector(1e-320, 1, 0), 0.0, &tiny);
    EXPECT_EQ(10u, tiny.ids.size()) << "a component too small to divide by";
    RayIds beside;
    // Starts at z = 7 above the row and moves further up. The z axis can be computed and rules out
    // the whole tree, although x again rules out nothing.
    tree.FindRay(KRVector(2.5, 0.5, 7), KRVector(1e-320, 0, 1), 0.0, &beside);
    EXPECT_TRUE(beside.ids.empty()) << "the other axes still cull";
}

TEST(KRAABBTree, RayQueryWithoutVisitorIsReported)
{
    BoxTree tree(Row(3));
    ASSERT_TRUE(tree.BuildTree());
    krtest::ExpectAssert([&] { tree.FindRay(KRVector(0, 0, 0), KRVector(1, 0, 0), 0.0, nullptr); }, "pVisitor");
    BoxTree empty;
    ASSERT_TRUE(empty.BuildTree());
    RayIds visit;
    // A tree without a root makes no call to the visitor and raises no assertion.
    empty.FindRay(KRVector(0, 0, 0), KRVector(1, 0, 0), 0.0, &visit);
    EXPECT_TRUE(visit.ids.empty());
}
