#include "DataModel/KROAABBFEMElementsTree.h"

#include "DataModel/KRODataFEMElements.h"
#include "Foundation/KRONodes.h"

#include "../Foundation/EngineTestRandom.h"
#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "ElementBlockTestSupport.h"
#include "SpatialTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using krtest::BlockRef;
using krtest::ElementSpec;

// Exposes the root and the leaf slots.
class OpenTree : public KRAABBFEMElementsTree
{
public:
    using KRAABBFEMElementsTree::KRAABBFEMElementsTree;
    KRAABBTreeNode const* Root() const { return m_pRoot; }
};

// Every element that contains the point, by brute force.
std::vector<int> Containing(const KRDataFEMElements& block, const KRNodes& nodes, const KRVector& p, double fTol)
{
    std::vector<int> elements;
    for (int e = 0; e < block.GetNumElements(); ++e)
    {
        int iSurface = 0;
        if (block.PointInElement(e, p, &nodes, &iSurface, fTol))
            elements.push_back(e);
    }
    return elements;
}

// The first element in the order of the tree's candidates that contains the
// point: leaves as listed, group indices ascending.
int FirstInTreeOrder(const KRAABBTree& tree, const KRDataFEMElements& block, const KRNodes& nodes,
                     const KRVector& p, double fTol)
{
    KRAABBTreeNodeLeafConstPtrArray candidates;
    static_cast<void>(tree.Find(p, &candidates, fTol));
    for (int c = 0; c < candidates.GetSize(); ++c)
    {
        KRAABBTreeNode const* pNode = KRAABBTreeResultNode(candidates[c]);
        std::vector<int> ids;
        if (pNode->m_cNodeType == KR_AB_LEAF)
            ids.push_back(candidates[c]->m_iId);
        else
        {
            const KRIntArray& group = static_cast<KRAABBTreeNodeLeafGroup const*>(pNode)->m_aiIds;
            ids.assign(group.GetDataPtr(), group.GetDataPtr() + group.GetNumItems());
        }
        for (int e : ids)
        {
            int iSurface = 0;
            if (block.PointInElement(e, p, &nodes, &iSurface, fTol))
                return e;
        }
    }
    return -1;
}

} // namespace

TEST(KRAABBFEMElementsTree, StartsEmptyWithGroupNodesOfAtMost32Elements)
{
    BlockRef block(new KRDataFEMElements);
    KRNodes nodes(false, false);
    OpenTree tree(block.get(), &nodes);
    EXPECT_TRUE(tree.GetUseGroupNodes());
    EXPECT_EQ(tree.GetGroupNodeLimit(), 33);
    EXPECT_EQ(tree.Root(), nullptr);

    // No elements: no root, and a query leaves the output alone.
    ASSERT_TRUE(tree.BuildTree());
    EXPECT_EQ(tree.Root(), nullptr);
    EXPECT_EQ(tree.GetTreeSize(), 0);
    int iElement = 42;
    EXPECT_FALSE(tree.FindElement(KRVector(0, 0, 0), &iElement, KR_REAL_TOLERANCE));
    EXPECT_EQ(iElement, 42);
}

TEST(KRAABBFEMElementsTree, OneElementIsTheRootLeaf)
{
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_TETRAHEDRONS, {0, 1, 2, 3}}}));
    KRNodes nodes(false, false);
    krtest::FillNodes(&nodes, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    OpenTree tree(block.get(), &nodes);
    ASSERT_TRUE(tree.BuildTree());
    ASSERT_NE(tree.Root(), nullptr);
    ASSERT_EQ(tree.Root()->m_cNodeType, KR_AB_LEAF);
    KRBox box;
    ASSERT_TRUE(tree.GetBoundingBox(&box));
    EXPECT_EQ(box.m_min, KRVector(0, 0, 0));
    EXPECT_EQ(box.m_max, KRVector(1, 1, 1));

    int iElement = -1;
    EXPECT_TRUE(tree.FindElement(KRVector(0.1, 0.1, 0.1), &iElement, KR_REAL_TOLERANCE));
    EXPECT_EQ(iElement, 0);
    EXPECT_TRUE(tree.FindElement(KRVector(0.1, 0.1, 0.1), nullptr, KR_REAL_TOLERANCE));
    // In the element's box, outside the element.
    iElement = -1;
    EXPECT_FALSE(tree.FindElement(KRVector(0.6, 0.6, 0.6), &iElement, KR_REAL_TOLERANCE));
    EXPECT_EQ(iElement, -1);
    EXPECT_FALSE(tree.FindElement(KRVector(2, 0, 0), &iElement, KR_REAL_TOLERANCE));
}

TEST(KRAABBFEMElementsTree, ShellsNeverContainAPoint)
{
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_QUADS, {0, 1, 2, 3}}, {KRFEM_TRIANGLES, {0, 1, 2}}}));
    KRNodes nodes(false, false);
    krtest::FillNodes(&nodes, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    KRAABBFEMElementsTree tree(block.get(), &nodes);
    ASSERT_TRUE(tree.BuildTree());
    int iElement = -1;
    EXPECT_FALSE(tree.FindElement(KRVector(0.5, 0.5, 0.0), &iElement, 0.1));
    EXPECT_EQ(iElement, -1);
}

TEST(KRAABBFEMElementsTree, SharedFaceGivesTheFirstElementInTreeOrder)
{
    // 8 x 8 x 2 hexahedra: groups and internal nodes.
    const krtest::HexGrid grid{8, 8, 2};
    BlockRef block(krtest::MakeHexBlock(grid));
    std::vector<KRVector> positions;
    for (int k = 0; k <= 2; ++k)
        for (int j = 0; j <= 8; ++j)
            for (int i = 0; i <= 8; ++i)
                positions.emplace_back(i, j, k);
    KRNodes nodes(false, false);
    krtest::FillNodes(&nodes, positions);
    OpenTree tree(block.get(), &nodes);
    ASSERT_TRUE(tree.BuildTree());
    ASSERT_EQ(tree.Root()->m_cNodeType, KR_AB_INTERNAL);

    for (const KRVector& p : {KRVector(4.0, 2.5, 0.5), KRVector(3.5, 4.0, 1.0), KRVector(4.0, 4.0, 1.0),
                              KRVector(0.5, 0.5, 0.5), KRVector(7.5, 7.5, 1.5)})
    {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
        int iElement = -1;
        ASSERT_TRUE(tree.FindElement(p, &iElement, KR_REAL_TOLERANCE));
        EXPECT_EQ(iElement, FirstInTreeOrder(tree, *block, nodes, p, KR_REAL_TOLERANCE));
        const std::vector<int> containing = Containing(*block, nodes, p, KR_REAL_TOLERANCE);
        EXPECT_NE(std::find(containing.begin(), containing.end(), iElement), containing.end());
    }
}

// Random meshes of every volume type, with shells, holes, overlaps and
// shuffled numbering: the tree finds an element exactly when one contains
// the point, and the one it names contains it.
TEST(KRAABBFEMElementsTree, FindsAContainingElementWheneverThereIsOne)
{
    krtest::Lcg rng(5);
    for (int iCase = 0; iCase < 4; ++iCase)
    {
        const krtest::RandomMesh mesh(&rng, 5, 4, 3, 0.15);
        BlockRef block(mesh.MakeBlock());
        KRNodes nodes(false, false);
        krtest::FillNodes(&nodes, mesh.positions);
        KRAABBFEMElementsTree tree(block.get(), &nodes);
        ASSERT_TRUE(tree.BuildTree());
        int iHits = 0;
        for (int q = 0; q < 400; ++q)
        {
            const KRVector p = KRVector(2.5, 2.0, 1.5) + KRVector(3.0 * rng.Next(), 2.5 * rng.Next(), 2.0 * rng.Next());
            const double fTol = q % 2 ? KR_REAL_TOLERANCE : 0.05;
            int iElement = -1;
            const bool bFound = tree.FindElement(p, &iElement, fTol);
            const std::vector<int> containing = Containing(*block, nodes, p, fTol);
            ASSERT_EQ(bFound, !containing.empty()) << q;
            if (bFound)
            {
                ++iHits;
                ASSERT_NE(std::find(containing.begin(), containing.end(), iElement), containing.end()) << q;
            }
        }
        EXPECT_GT(iHits, 100);
        EXPECT_LT(iHits, 400);
    }
}

TEST(KRAABBFEMElementsTree, MissingBlockOrNodesAreReported)
{
    KRNodes nodes(false, false);
    KRAABBFEMElementsTree tree(nullptr, &nodes);
    krtest::ExpectAssert([&] { tree.BuildTree(); }, "m_pElements && m_pNodes");
    krtest::ContinueOnAssert keepGoing;
    EXPECT_TRUE(tree.BuildTree());
    int iElement = 7;
    EXPECT_FALSE(tree.FindElement(KRVector(0, 0, 0), &iElement, 1.0));
    EXPECT_EQ(iElement, 7);
}

// Connectivity from a file may name nodes the node set lacks: the build
// reports them and every query stays inside the node set (the sanitizers
// watch).
TEST(KRAABBFEMElementsTree, ForgedNodeIndicesStayInsideTheNodeSet)
{
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}},
                                           {KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 900}},
                                           {KRFEM_TETRAHEDRONS, {0, 1, -4, 3}}}));
    KRNodes nodes(false, false);
    krtest::FillNodes(&nodes, krtest::UnitCube());
    KRAABBFEMElementsTree tree(block.get(), &nodes);
    krtest::ExpectAssert([&] { tree.BuildTree(); }, "(iNode >= 0) && (iNode < iNumPositions)");
    krtest::ContinueOnAssert keepGoing;
    ASSERT_TRUE(tree.BuildTree());
    int iElement = -1;
    EXPECT_TRUE(tree.FindElement(KRVector(0.5, 0.5, 0.5), &iElement, KR_REAL_TOLERANCE));
    EXPECT_EQ(iElement, 0);
}

namespace {

// A jittered nx x ny x nz hexahedron grid placed at offset + scale * (i, j, k).
struct PlacedHexGrid
{
    krtest::HexGrid grid;
    BlockRef block;
    KRNodes nodes{false, false};

    PlacedHexGrid(krtest::HexGrid g, const KRVector& offset, double fScale, krtest::Lcg* pRng)
        : grid(g), block(krtest::MakeHexBlock(g))
    {
        std::vector<KRVector> positions;
        for (int k = 0; k <= g.nz; ++k)
            for (int j = 0; j <= g.ny; ++j)
                for (int i = 0; i <= g.nx; ++i)
                    positions.push_back(offset + KRVector(i, j, k) * fScale + pRng->NextVector() * (0.2 * fScale));
        krtest::FillNodes(&nodes, positions);
    }
};

// Points on the planes of the element boxes (coordinates taken from nodes),
// at nodes, and anywhere in the grid's box.
std::vector<KRVector> BoxPlanePoints(const KRNodes& nodes, krtest::Lcg* pRng, int iCount)
{
    std::vector<KRVector> points;
    const int n = nodes.GetNumNodes();
    const KRVector* pPositions = nodes.GetNodePtr();
    KRBox box;
    box.Reset();
    for (int i = 0; i < n; ++i)
        box.Add(pPositions[i]);
    auto anyNode = [&] { return pPositions[static_cast<int>((pRng->Next() + 1.0) * 0.5 * n) % n]; };
    for (int q = 0; q < iCount; ++q)
    {
        switch (q % 3)
        {
        case 0:
            points.push_back(KRVector(anyNode().x, anyNode().y, anyNode().z));
            break;
        case 1:
            points.push_back(anyNode());
            break;
        default:
        {
            const KRVector t = (pRng->NextVector() + KRVector(1, 1, 1)) * 0.5;
            points.push_back(KRVector(box.m_min.x + t.x * (box.m_max.x - box.m_min.x),
                                      box.m_min.y + t.y * (box.m_max.y - box.m_min.y),
                                      box.m_min.z + t.z * (box.m_max.z - box.m_min.z)));
        }
        }
    }
    return points;
}

} // namespace

// Candidates are passed over by their coarse boxes before the exact test:
// on box planes, at nodes, far from and near the origin, at tolerance 0,
// tiny, large, negative and infinite, the answer is the one of testing
// every candidate in tree order.
TEST(KRAABBFEMElementsTree, CoarseBoxesChangeNoAnswer)
{
    krtest::Lcg rng(17);
    struct Placement
    {
        KRVector offset;
        double fScale;
    };
    for (const Placement& placement : {Placement{KRVector(0, 0, 0), 1.0}, Placement{KRVector(1e7, -3e6, 5e5), 1e-3},
                                       Placement{KRVector(-3e-6, 2e-6, 0), 1e-9}})
    {
        SCOPED_TRACE(placement.fScale);
        PlacedHexGrid mesh({12, 10, 6}, placement.offset, placement.fScale, &rng);
        OpenTree tree(mesh.block.get(), &mesh.nodes);
        ASSERT_TRUE(tree.BuildTree());
        ASSERT_EQ(tree.Root()->m_cNodeType, KR_AB_INTERNAL);
        int iFound = 0;
        const std::vector<KRVector> points = BoxPlanePoints(mesh.nodes, &rng, 900);
        for (size_t q = 0; q < points.size(); ++q)
        {
            for (const double fTol : {0.0, KR_REAL_TOLERANCE * placement.fScale, 0.3 * placement.fScale,
                                      -0.05 * placement.fScale, HUGE_VAL})
            {
                int iElement = -1;
                const bool bFound = tree.FindElement(points[q], &iElement, fTol);
                const int iExpected = FirstInTreeOrder(tree, *mesh.block, mesh.nodes, points[q], fTol);
                ASSERT_EQ(bFound ? iElement : -1, iExpected) << q << " tolerance " << fTol;
                iFound += bFound;
            }
        }
        EXPECT_GT(iFound, 1000);
    }
}

// Nodes moved after the build (the owner has not rebuilt yet): the coarse
// boxes no longer hold, so every candidate of the old boxes gets the exact
// test on the moved nodes, as without them.
TEST(KRAABBFEMElementsTree, MovedNodesBypassTheCoarseBoxes)
{
    krtest::Lcg rng(3);
    PlacedHexGrid mesh({8, 8, 4}, KRVector(0, 0, 0), 1.0, &rng);
    OpenTree tree(mesh.block.get(), &mesh.nodes);
    ASSERT_TRUE(tree.BuildTree());
    KRVector* pPositions = mesh.nodes.GetNodePtr();
    for (int i = 0; i < mesh.nodes.GetNumNodes(); ++i)
        pPositions[i] += KRVector(0.35, 0.0, 0.0);
    mesh.nodes.FlagBoundingBoxDirty();
    int iDiffersFromBuild = 0;
    for (const KRVector& p : BoxPlanePoints(mesh.nodes, &rng, 600))
    {
        int iElement = -1;
        const bool bFound = tree.FindElement(p, &iElement, 0.0);
        ASSERT_EQ(bFound ? iElement : -1, FirstInTreeOrder(tree, *mesh.block, mesh.nodes, p, 0.0));
        iDiffersFromBuild += bFound;
    }
    EXPECT_GT(iDiffersFromBuild, 100);
}
