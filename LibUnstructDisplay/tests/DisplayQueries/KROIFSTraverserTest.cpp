#include "AssertTestSupport.h"
#include "DisplayQueries/KROIFSTraverser.h"
#include "DisplayQueries/KROSP_IFS.h"
#include "DisplayQueries/KROSP_PartIFSWeld.h"
#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A triangulated surface held in plain vectors; corners are given in welded
// numbering already, and OrigToWeldedIndex maps any node to its stand-in.
class TraverserTestSurface : public KRSP_IFS
{
public:
    std::vector<KRVector> nodes;
    std::vector<std::vector<int>> polygons;
    std::vector<int> elements;
    std::vector<int> weld; // empty: unwelded

    const KRVector& GetNode(int i) const override { return nodes[static_cast<size_t>(i)]; }
    const KRVector* GetNodePtr() const override { return nodes.data(); }
    int GetNumNodes() const override { return static_cast<int>(nodes.size()); }
    int GetNumPolygons() const override { return static_cast<int>(polygons.size()); }
    const KRMatrix4* GetTransformationMatrix() const override { return nullptr; }
    bool GetPolygonsFromElement(int, KRIntArray*) const override { return false; }
    KRIntArray GetPolygonConnects(int p) const override
    {
        KRIntArray a;
        for (int n : polygons[static_cast<size_t>(p)])
            a.AddGrow(n);
        return a;
    }
    KRVector GetPolygonCentroid(int) const override { return KRVector(0, 0, 0); }
    const KRPart* GetPart() const override { return nullptr; }
    int GetElementFromPolygon(int p) const override { return elements[static_cast<size_t>(p)]; }
    int GetPartElementFromPolygon(int p) const override { return elements[static_cast<size_t>(p)]; }
    bool IsPartBased() const override { return true; }
    int OrigToWeldedIndex(int n) const override
    {
        return (n >= 0 && static_cast<size_t>(n) < weld.size()) ? weld[static_cast<size_t>(n)] : n;
    }
    bool SampleFeatureExtractionScalarValue(double*, const KRVector&, int) const override { return false; }

    // A strip of unit quads along x, nodes 0..n on y = 0 and n+1..2n+1 on
    // y = 1 (offset by the first node), each quad split along its rising
    // diagonal into (b0, b1, t1) and (b0, t1, t0); element = quad index.
    void AddStrip(int iNumQuads, double x0, int iFirstElement)
    {
        const int base = static_cast<int>(nodes.size());
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i <= iNumQuads; ++i)
                nodes.emplace_back(x0 + i, row, 0.0);
        const int top = base + iNumQuads + 1;
        for (int i = 0; i < iNumQuads; ++i)
        {
            polygons.push_back({base + i, base + i + 1, top + i + 1});
            polygons.push_back({base + i, top + i + 1, top + i});
            elements.push_back(iFirstElement + i);
            elements.push_back(iFirstElement + i);
        }
    }
};

using Status = KRIFSTraverser::KRIFSTraversalStatus;

Status Walk(KRIFSTraverser& t, int iMaxSteps = 200)
{
    Status s = KRIFSTraverser::KR_TRAVERSAL_CONTINUE;
    for (int i = 0; i < iMaxSteps && s == KRIFSTraverser::KR_TRAVERSAL_CONTINUE; ++i)
        s = t.TraverseStep();
    return s;
}

TEST(IFSTraverser, FollowsAlignedMeshEdgesNodeByNode)
{
    TraverserTestSurface surf;
    surf.AddStrip(4, 0.0, 0);
    KRIFSTraverser t(&surf, 0, -1, KRVector(0, 0, 0), KRVector(4, 0, 0), false);
    ASSERT_EQ(KRIFSTraverser::KR_TRAVERSAL_TARGET_REACHED, Walk(t));
    const KRIFSPathData& p = t.m_path;
    ASSERT_EQ(5, p.avPoints.GetNumItems());
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(KRVector(i, 0, 0), p.avPoints[i]);
        EXPECT_EQ(i, p.aiNodeIndices[i]);
        EXPECT_TRUE(t.IsPointOnMeshNode(i));
        EXPECT_FALSE(t.IsPointOnMeshEdge(i));
    }
    // Node 1 lies in three triangles of quads 0 and 1.
    EXPECT_EQ(3, p.aiNumAssociatedPolygons[1]);
    const int f = p.aiFirstAssociated[1];
    EXPECT_EQ(0, p.aiAssociatedPolygons[f]);
    EXPECT_EQ(2, p.aiAssociatedPolygons[f + 1]);
    EXPECT_EQ(3, p.aiAssociatedPolygons[f + 2]);
    EXPECT_EQ(0, p.aiAssociatedElements[f]);
    EXPECT_EQ(1, p.aiAssociatedElements[f + 1]);
    EXPECT_DOUBLE_EQ(4.0, p.GetGeometricLength());
    EXPECT_EQ(0, t.GetErrorCode());
}

TEST(IFSTraverser, CrossesPolygonsFromAPointInsideAPolygon)
{
    TraverserTestSurface surf;
    surf.AddStrip(4, 0.0, 0);
    // (0.25, 0.5) lies in triangle 1 (above the diagonal of quad 0).
    KRIFSTraverser t(&surf, 0, 1, KRVector(0.25, 0.5, 0), KRVector(4, 0.5, 0), false);
    ASSERT_EQ(KRIFSTraverser::KR_TRAVERSAL_TARGET_REACHED, Walk(t));
    const KRIFSPathData& p = t.m_path;
    // Start, then the diagonals and the vertical edges at x = 0.5, 1, ..., 4.
    ASSERT_EQ(9, p.avPoints.GetNumItems());
    EXPECT_EQ(-1, p.aiNodeIndices[0]);
    EXPECT_EQ(1, p.aiNumAssociatedPolygons[0]);
    EXPECT_EQ(1, p.aiAssociatedPolygons[p.aiFirstAssociated[0]]);
    for (int i = 1; i < 9; ++i)
    {
        EXPECT_NEAR(0.5 * i, p.avPoints[i].x, 1e-12) << i;
        EXPECT_NEAR(0.5, p.avPoints[i].y, 1e-12) << i;
        EXPECT_TRUE(t.IsPointOnMeshEdge(i)) << i;
    }
    // The diagonal of quad 0 is edge (0, 6); both triangles of the quad touch it.
    EXPECT_TRUE((p.aiEdgeIndices[2] == 0 && p.aiEdgeIndices[3] == 6) ||
                (p.aiEdgeIndices[2] == 6 && p.aiEdgeIndices[3] == 0));
    EXPECT_EQ(2, p.aiNumAssociatedPolygons[1]);
    // The last point, on the outer edge (4, 9), has one polygon.
    EXPECT_EQ(1, p.aiNumAssociatedPolygons[8]);
    EXPECT_NEAR(3.75, p.GetGeometricLength(), 1e-12);
}

TEST(IFSTraverser, SnapsToTheNearerNodeWithinTwoPercentOfTheEdge)
{
    TraverserTestSurface surf;
    surf.AddStrip(2, 0.0, 0);
    // Heading for (2, 0.01): the crossing of the vertical edge x = 1 is at
    // y ~ 0.0075, within 2% of node 1, so the walker lands on node 1.
    KRIFSTraverser t(&surf, 0, 0, KRVector(0.5, 0.005, 0), KRVector(2, 0.01, 0), false);
    t.TraverseStep();
    EXPECT_EQ(KRVector(1, 0, 0), t.GetCurrentNode());
}

TEST(IFSTraverser, WalksAcrossAWeldedJoinOfTwoParts)
{
    TraverserTestSurface surf;
    surf.AddStrip(2, 0.0, 0);  // nodes 0..5
    surf.AddStrip(2, 2.0, 10); // nodes 6..11; 6 and 9 coincide with 2 and 5
    // Weld as a display part does: one render vertex per corner.
    std::vector<zvl::Vec3f> vertices;
    std::vector<unsigned int> triangles, vertexToNode;
    for (const std::vector<int>& poly : surf.polygons)
        for (int n : poly)
        {
            const KRVector& x = surf.nodes[static_cast<size_t>(n)];
            triangles.push_back(static_cast<unsigned int>(vertices.size()));
            vertices.emplace_back(static_cast<float>(x.x), static_cast<float>(x.y), static_cast<float>(x.z));
            vertexToNode.push_back(static_cast<unsigned int>(n));
        }
    KRIntArray corners, nodeToWelded;
    KRSP_PartIFSWeld::WeldCorners(zvl::Array<zvl::Vec3f>(vertices.data(), vertices.size()),
                                  zvl::Array<unsigned int>(triangles.data(), triangles.size()),
                                  zvl::Array<unsigned int>(vertexToNode.data(), vertexToNode.size()),
                                  surf.GetNumNodes(), 0.02, &corners, &nodeToWelded);
    for (size_t p = 0; p < surf.polygons.size(); ++p)
        for (size_t c = 0; c < 3; ++c)
            surf.polygons[p][c] = corners[static_cast<int>(3 * p + c)];
    surf.weld.assign(nodeToWelded.GetDataPtr(), nodeToWelded.GetDataPtr() + nodeToWelded.GetNumItems());
    ASSERT_EQ(2, surf.weld[6]);
    ASSERT_EQ(5, surf.weld[9]);

    // Start on the second part's copy of the joined node and head into the first part.
    KRIFSTraverser t(&surf, 6, -1, KRVector(2, 0, 0), KRVector(0, 0, 0), false);
    ASSERT_EQ(KRIFSTraverser::KR_TRAVERSAL_TARGET_REACHED, Walk(t));
    EXPECT_EQ(2, t.m_path.aiNodeIndices[0]); // the start node stands for its welded twin
    ASSERT_EQ(3, t.m_path.avPoints.GetNumItems());
    // The joined node lies in one triangle of the first part and two of the second.
    ASSERT_EQ(3, t.m_path.aiNumAssociatedPolygons[0]);
    const int f = t.m_path.aiFirstAssociated[0];
    EXPECT_EQ(1, t.m_path.aiAssociatedElements[f]);
    EXPECT_EQ(10, t.m_path.aiAssociatedElements[f + 1]);
    EXPECT_EQ(10, t.m_path.aiAssociatedElements[f + 2]);

    // A diagonal across the join: crosses from the first part's elements into the second's.
    KRIFSTraverser across(&surf, 0, -1, KRVector(0, 0, 0), KRVector(4, 1, 0), false);
    ASSERT_EQ(KRIFSTraverser::KR_TRAVERSAL_TARGET_REACHED, Walk(across));
    const KRIFSPathData& p = across.m_path;
    EXPECT_EQ(KRVector(4, 1, 0), p.avPoints[p.avPoints.GetNumItems() - 1]);
    bool bFirstPart = false, bSecondPart = false;
    for (int i = 0; i < p.aiAssociatedElements.GetNumItems(); ++i)
    {
        bFirstPart = bFirstPart || p.aiAssociatedElements[i] < 10;
        bSecondPart = bSecondPart || p.aiAssociatedElements[i] >= 10;
    }
    EXPECT_TRUE(bFirstPart);
    EXPECT_TRUE(bSecondPart);
    for (int i = 1; i < p.avPoints.GetNumItems(); ++i)
        EXPECT_NEAR(p.avPoints[i].x / 4.0, p.avPoints[i].y, 1e-9) << i; // stays on the straight line
}

TEST(IFSTraverser, StartOnTargetGivesOnePoint)
{
    TraverserTestSurface surf;
    surf.AddStrip(1, 0.0, 0);
    // Within the relative tolerances of the start node and of the target.
    KRIFSTraverser t(&surf, 1, -1, KRVector(1.0000005, 0, 0), KRVector(1.00005, 0, 0), false);
    EXPECT_EQ(KRIFSTraverser::KR_TRAVERSAL_TARGET_REACHED, t.TraverseStep());
    ASSERT_EQ(1, t.m_path.avPoints.GetNumItems());
    EXPECT_EQ(1, t.m_path.aiNodeIndices[0]);
}

TEST(IFSTraverser, StartNodeOutOfRangeFailsWithoutAdjacency)
{
    TraverserTestSurface surf;
    surf.AddStrip(1, 0.0, 0);
    asserttest::ContinueOnAssert asserts;
    logtest::CaptureAllLevels log("qln.comp.UnstructGrid");
    KRIFSTraverser t(&surf, 99, -1, KRVector(0, 0, 0), KRVector(1, 0, 0), false);
    EXPECT_EQ(KRIFSTraverser::KR_TRAVERSAL_FAILED, t.TraverseStep());
    EXPECT_EQ(94000, t.GetErrorCode());
    EXPECT_EQ(1u, asserts.countOf("iStartNodeIdx < m_pIFS->GetNumNodes()"));
    ASSERT_FALSE(log.messages().empty());
    EXPECT_EQ("No adjacent entities found for node 99 in part -1 found.", log.messages().back());
    EXPECT_EQ(0, t.m_path.avPoints.GetNumItems());
}

TEST(IFSTraverser, DeadEndRecordsThePointAndFails)
{
    TraverserTestSurface surf;
    surf.AddStrip(1, 0.0, 0);
    logtest::CaptureAllLevels log("qln.comp.UnstructGrid");
    // From corner node 0 straight away from the surface: no edge, no crossing.
    KRIFSTraverser t(&surf, 0, -1, KRVector(0, 0, 0), KRVector(-1, -1, 0), false);
    EXPECT_EQ(KRIFSTraverser::KR_TRAVERSAL_FAILED, t.TraverseStep());
    EXPECT_EQ(94003, t.GetErrorCode());
    EXPECT_EQ(1, t.m_path.avPoints.GetNumItems());
    ASSERT_FALSE(log.messages().empty());
    EXPECT_EQ("No edge or node found for traversal near node 0 in part -1.", log.messages().back());
}

TEST(IFSTraverser, TargetAThousandTimesCloserThanTheLastStepCountsAsReached)
{
    struct Case { double offset; Status status; };
    const Case cases[] = {{0.0005, KRIFSTraverser::KR_TRAVERSAL_TARGET_REACHED},
                          {0.002, KRIFSTraverser::KR_TRAVERSAL_CONTINUE}};
    for (const Case& c : cases)
    {
        TraverserTestSurface surf;
        surf.AddStrip(2, 0.0, 0);
        KRIFSTraverser t(&surf, 0, -1, KRVector(0, 0, 0), KRVector(1, 0, 0), false);
        ASSERT_EQ(KRIFSTraverser::KR_TRAVERSAL_CONTINUE, t.TraverseStep()); // on node 1, one point recorded
        // Last step 1 long; the target (1 + offset, 0, 0) is offset away.
        t.SetTargetNode(KRVector(1 + c.offset, 0, 0));
        EXPECT_EQ(c.status, t.TraverseStep()) << c.offset;
    }
}

TEST(IFSTraverser, FifthStepBackToThePreviousNodeFailsAsCycle)
{
    TraverserTestSurface surf;
    surf.AddStrip(1, 0.0, 0);
    logtest::CaptureAllLevels log("qln.comp.UnstructGrid");
    KRIFSTraverser t(&surf, 0, -1, KRVector(0, 0, 0), KRVector(1, 0, 0), false);
    ASSERT_EQ(KRIFSTraverser::KR_TRAVERSAL_CONTINUE, t.TraverseStep());
    Status s = KRIFSTraverser::KR_TRAVERSAL_CONTINUE;
    int iBack = 0;
    while (s == KRIFSTraverser::KR_TRAVERSAL_CONTINUE && iBack < 10)
    {
        // Re-aim at the node just left: every step goes straight back.
        t.SetTargetNode(iBack % 2 == 0 ? KRVector(0, 0, 0) : KRVector(1, 0, 0));
        s = t.TraverseStep();
        ++iBack;
    }
    EXPECT_EQ(KRIFSTraverser::KR_TRAVERSAL_FAILED, s);
    EXPECT_EQ(5, iBack);
    EXPECT_EQ(94002, t.GetErrorCode());
    ASSERT_FALSE(log.messages().empty());
    EXPECT_EQ("Detected traversal cycle at node 1 in part -1", log.messages().back());
    // Six points: the first step's and the five steps back, the failing one included.
    EXPECT_EQ(6, t.m_path.avPoints.GetNumItems());
    t.CleanupAbortedPath();
    EXPECT_EQ(1, t.m_path.avPoints.GetNumItems());
}

// Three triangles pinched together at node 5: a walk from node 8 toward node
// 0 bounces across triangle (3, 5, 7) between the middle of edge (7, 3) and
// edge (5, 7). The midpoint ties between 3 and 7, and rounding picks either as
// the reference node, so the walk never steps straight back five times in a
// row and the cycle test never fires.
void AddCirclingFan(TraverserTestSurface& surf)
{
    const double xyz[9][3] = {{0, 1, 1}, {2, 0, 1}, {2, 0, 1}, {2, 1, 1}, {1, 0, 1},
                              {0, 0, 1}, {1, 2, 1}, {0, 2, 0}, {2, 2, 0}};
    for (const double* p : xyz)
        surf.nodes.emplace_back(p[0], p[1], p[2]);
    surf.polygons = {{0, 4, 5}, {3, 5, 7}, {3, 8, 7}};
    surf.elements = {0, 1, 2};
}

TEST(IFSTraverser, StepLimitGrowsWithNodesAndCorners)
{
    struct Case { int quads; int limit; };
    // 2 * (nodes + corners) + 512 + 2; a strip of n quads has 2n + 2 nodes and 6n corners.
    const Case cases[] = {{1, 2 * (4 + 6) + 514}, {10, 2 * (22 + 60) + 514}};
    for (const Case& c : cases)
    {
        TraverserTestSurface surf;
        surf.AddStrip(c.quads, 0.0, 0);
        KRIFSTraverser t(&surf, 0, -1, KRVector(0, 0, 0), KRVector(c.quads, 0, 0), false);
        EXPECT_EQ(c.limit, t.GetStepLimit()) << c.quads;
        // A walk along the strip ends far below it.
        EXPECT_EQ(KRIFSTraverser::KR_TRAVERSAL_TARGET_REACHED, Walk(t, c.limit));
    }
}

// Mended: this surface made the walk circle for ever.
TEST(IFSTraverser, CirclingWalkFailsOnceItsStepLimitIsSpent)
{
    TraverserTestSurface surf;
    AddCirclingFan(surf);
    logtest::CaptureAllLevels log("qln.comp.UnstructGrid");
    KRIFSTraverser t(&surf, 8, -1, KRVector(2, 2, 0), KRVector(0, 1, 1), true);
    const int iLimit = t.GetStepLimit();
    ASSERT_EQ(2 * (9 + 9) + 514, iLimit);
    // Every step up to the limit goes on; the one beyond it fails.
    EXPECT_EQ(KRIFSTraverser::KR_TRAVERSAL_CONTINUE, Walk(t, iLimit));
    EXPECT_EQ(iLimit, t.m_path.avPoints.GetNumItems());
    EXPECT_EQ(0, t.GetErrorCode());
    EXPECT_EQ(KRIFSTraverser::KR_TRAVERSAL_FAILED, t.TraverseStep());
    EXPECT_EQ(94004, t.GetErrorCode());
    EXPECT_EQ(iLimit, t.m_path.avPoints.GetNumItems()); // the failing step records nothing
    ASSERT_FALSE(log.messages().empty());
    const std::string message = log.messages().back();
    EXPECT_EQ(0u, message.find("Walk did not end after 550 steps near node ")) << message;
    EXPECT_NE(std::string::npos, message.find(" in part -1.")) << message;
    // A failed walk stays failed.
    EXPECT_EQ(KRIFSTraverser::KR_TRAVERSAL_FAILED, t.TraverseStep());
}

TEST(IFSPathData, ReversePopAndReset)
{
    KRIFSPathData d;
    d.Reverse(); // empty: nothing happens
    for (int i = 0; i < 3; ++i)
    {
        d.avPoints.AddGrow(KRVector(i, 0, 0));
        d.aiNodeIndices.AddGrow(10 + i);
        d.aiEdgeIndices.AddGrow(20 + i);
        d.aiEdgeIndices.AddGrow(30 + i);
        d.aiFirstAssociated.AddGrow(i);
        d.aiNumAssociatedPolygons.AddGrow(1);
        d.aiAssociatedPolygons.AddGrow(40 + i);
        d.aiAssociatedElements.AddGrow(50 + i);
    }
    d.Reverse();
    EXPECT_EQ(KRVector(2, 0, 0), d.avPoints[0]);
    EXPECT_EQ(12, d.aiNodeIndices[0]);
    EXPECT_EQ(22, d.aiEdgeIndices[0]); // pairs keep their inner order
    EXPECT_EQ(32, d.aiEdgeIndices[1]);
    EXPECT_EQ(2, d.aiFirstAssociated[0]);
    EXPECT_EQ(40, d.aiAssociatedPolygons[0]); // flat lists stay
    EXPECT_DOUBLE_EQ(2.0, d.GetGeometricLength());
    d.PopLastPoint();
    EXPECT_EQ(2, d.avPoints.GetNumItems());
    EXPECT_EQ(4, d.aiEdgeIndices.GetNumItems());
    EXPECT_EQ(3, d.aiAssociatedPolygons.GetNumItems());
    d.PopLastPoint();
    d.PopLastPoint(); // one point left: removed
    EXPECT_EQ(0, d.avPoints.GetNumItems());
    d.PopLastPoint(); // empty: reset
    EXPECT_EQ(0, d.aiAssociatedPolygons.GetNumItems());
    EXPECT_DOUBLE_EQ(0.0, d.GetGeometricLength());
}

TEST(IFSPathData, NodeOnEdgeStartsUnset)
{
    const KRNodeOnEdge e;
    EXPECT_EQ(-1, e.iFirstNode);
    EXPECT_EQ(-1, e.iSecondNode);
    EXPECT_EQ(KRVector(1e8, 1e8, 1e8), e.point);
    EXPECT_EQ(-DBL_MAX, e.fScore);
}

} // namespace
