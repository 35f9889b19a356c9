/*
 * Builds polygon views over a small part with a floor quad, a wall quad and a beam, and checks how
 * views, traversers and surface paths number its nodes and elements. The quads meet at a crease
 * where each has nodes of its own, so a corner there has both a welded node and the part's own
 * node. The view names triangle corners by welded nodes, way point paths walk on those, and a
 * converted cut path answers with the part's own nodes. Each test makes its own part, so changes
 * to it do not carry over.
 */
#include "AssertTestSupport.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayQueries/KROIFSTraverser.h"
#include "DisplayQueries/KROSP_FeatureExtractionResultIFS.h"
#include "DisplayQueries/KROSP_PartIFS.h"
#include "DisplayQueries/KROSurfacePath.h"
#include "SurfacePathTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using surfacepathtest::AddPathPoint;
using surfacepathtest::BentPart;

std::vector<int> Ints(const KRIntArray& a)
{
    // With no items both ends coincide and the vector is empty.
    return std::vector<int>(a.GetDataPtr(), a.GetDataPtr() + a.GetNumItems());
}

TEST(PartIFS, WeldsCoincidentCornersOfNeighbouringElements)
{
    BentPart bp;
    const KRSP_PartIFS view(bp.pPart);
    // Welding does not renumber: nodes 4 and 7 still count, although the triangles refer to 1 and
    // 2 in their place.
    EXPECT_EQ(9, view.GetNumNodes());
    // Two triangles for each quad and one segment for the beam.
    EXPECT_EQ(5, view.GetNumPolygons());
    EXPECT_EQ(bp.pPart, view.GetPart());
    EXPECT_TRUE(view.IsPartBased());
    EXPECT_EQ(nullptr, view.GetTransformationMatrix());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Ints(view.GetPolygonConnects(0)));
    // Element 1's corners on the crease answer element 0's nodes.
    EXPECT_EQ((std::vector<int>{1, 5, 6}), Ints(view.GetPolygonConnects(2)));
    EXPECT_EQ((std::vector<int>{1, 6, 2}), Ints(view.GetPolygonConnects(3)));
    // The segment keeps the part's own nodes.
    EXPECT_EQ((std::vector<int>{5, 8}), Ints(view.GetPolygonConnects(4)));
    // Index 5 is one past the last polygon and must give an empty list.
    EXPECT_TRUE(view.GetPolygonConnects(5).GetNumItems() == 0);
    // The rows -1 and 9 lie just outside the valid nodes 0 to 8.
    struct Row { int node; int welded; };
    // Node 8 only ends the segment: no triangle corner stands for it.
    const Row rows[] = {{0, 0}, {1, 1}, {4, 1}, {7, 2}, {5, 5}, {8, -1}, {-1, -1}, {9, -1}};
    for (const Row& r : rows)
        EXPECT_EQ(r.welded, view.OrigToWeldedIndex(r.node)) << r.node;
    EXPECT_EQ(1, view.GetElementFromPolygon(2));
    EXPECT_EQ(2, view.GetPartElementFromPolygon(4));
    KRIntArray aiPolygons;
    EXPECT_TRUE(view.GetPolygonsFromElement(1, &aiPolygons));
    EXPECT_EQ((std::vector<int>{2, 3}), Ints(aiPolygons));
    // A node that was welded away can still be asked for its position by its own index.
    EXPECT_EQ(KRVector(1, 1, 0), view.GetNode(7));
    EXPECT_EQ(KRVector(2.0 / 3, 1.0 / 3, 0), view.GetPolygonCentroid(0));
}

TEST(PartIFS, SamplingOnAPartAsserts)
{
    BentPart bp;
    const KRSP_PartIFS view(bp.pPart);
    asserttest::ContinueOnAssert asserts;
    // A value the call could not produce by chance, to show that a refused sample leaves the
    // output alone.
    double f = 7.0;
    EXPECT_FALSE(view.SampleFeatureExtractionScalarValue(&f, KRVector(0.5, 0.5, 0), 0));
    EXPECT_EQ(1u, asserts.countOf("No implemented"));
    EXPECT_EQ(7.0, f);
}

// Left open and decided: without weld lists a node stands for itself.
TEST(PartIFS, PartWithoutRenderDataAnswersItsOwnNodes)
{
    BentPart bp;
    // Must come before the view is made: the view's constructor raises the assert, which is also
    // why the guard is created ahead of the view.
    bp.pPart->SetVizDataVertices(nullptr);
    asserttest::ContinueOnAssert asserts;
    const KRSP_PartIFS view(bp.pPart);
    EXPECT_EQ(1u, asserts.countOf("pVizDataIFS && pVizDataVertics"));
    // With weld lists node 7 would answer 2 and node 8 would answer -1.
    EXPECT_EQ(7, view.OrigToWeldedIndex(7));
    EXPECT_EQ(8, view.OrigToWeldedIndex(8));
}

TEST(IFSTraverser, FeaturePathPointsTakeTheCutPartsNodesAndEdges)
{
    BentPart bp;
    // A cut through the bent part: triangle 0 in element 1's wall, triangle 1
    // in element 0's floor.
    KRFeatureExtractionResult result;
    const std::vector<zvl::Vec3f> v = {{1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {0, 0, 0}};
    const std::vector<unsigned int> tri = {0, 1, 2, 3, 0, 2};
    const std::vector<unsigned int> src = {1, 0};
    result.vertexArray = new zvl::Array<zvl::Vec3f>(v.data(), v.size());
    result.trianglesIndices = new zvl::Array<unsigned int>(tri.data(), tri.size());
    result.trianglesSourceElementIndices = new zvl::Array<unsigned int>(src.data(), src.size());
    result.partInstanceID = bp.id;
    KRSP_FeatureExtractionResultIFS view(&result, bp.frameSet->GetFrame(0));
    ASSERT_EQ(bp.pPart, view.GetPart());
    KRIFSTraverser t(&view, 3, -1, KRVector(0, 0, 0), KRVector(1, 0, 0), false);
    struct Row { KRVector point; std::vector<int> polygons; int node; int edge0; int edge1; };
    // Nodes and edges are those of the part's elements, not of triangles: the last point lies on
    // the wall quad's diagonal from node 4 to node 6, which is no element edge, so it gets neither
    // a node nor an edge.
    const Row rows[] = {
        {{0, 0, 0}, {1}, 0, -1, -1},
        // Both elements hold the point; the later one's node wins.
        {{1, 0, 0}, {1, 0}, 4, -1, -1},
        {{0.5, 0, 0}, {1}, -1, 0, 1},
        {{0.25, 0.5, 0}, {1}, -1, -1, -1},
        // On edge (1, 2) of element 0 and on edge (7, 4) of element 1: the later wins.
        {{1, 0.5, 0}, {1, 0}, -1, 7, 4},
        {{1, 0.5, 0.5}, {0}, -1, -1, -1},
    };
    for (const Row& r : rows)
        AddPathPoint(t.m_path, r.point, r.polygons);
    // Rewrites the whole path in place, so the points have to be added first.
    t.ConvertPathNodeIndicesToPartNodeIndices();
    for (int i = 0; i < static_cast<int>(sizeof(rows) / sizeof(rows[0])); ++i)
    {
        EXPECT_EQ(rows[i].node, t.m_path.aiNodeIndices[i]) << i;
        // The edge list holds two entries per point: point i owns 2 * i and 2 * i + 1.
        EXPECT_EQ(rows[i].edge0, t.m_path.aiEdgeIndices[2 * i]) << i;
        EXPECT_EQ(rows[i].edge1, t.m_path.aiEdgeIndices[2 * i + 1]) << i;
    }
    // Polygons stay; their elements become the cut part's.
    EXPECT_EQ(1, t.m_path.aiAssociatedPolygons[0]);
    // The associated lists are flat, one point after another. Entry 0 is point 0's polygon 1, cut
    // from element 0; entries 1 and 2 are point 1's polygons 1 and 0, so entry 2 comes from
    // element 1.
    EXPECT_EQ(0, t.m_path.aiAssociatedElements[0]);
    EXPECT_EQ(1, t.m_path.aiAssociatedElements[2]);
}

TEST(IFSTraverser, ElementSurfaceOfAPointWithinTheRelativePlaneTolerance)
{
    BentPart bp;
    const KRSP_PartIFS view(bp.pPart);
    // The part's box is the unit cube: the tolerance is 1e-6.
    struct Row { KRVector point; int element; int surface; };
    // The distance that counts is the one from the element's plane: z for the floor, x for the
    // wall. An offset of 0.5e-6 still hits and 2e-6 misses.
    const Row rows[] = {
        {{0.25, 0.5, 0}, 0, 0},
        {{0.25, 0.5, 0.5e-6}, 0, 0},
        {{0.25, 0.5, 2e-6}, 0, -1},
        {{1, 0.25, 0.5}, 1, 1},
        {{1 - 0.5e-6, 0.25, 0.5}, 1, 1},
        {{1 - 2e-6, 0.25, 0.5}, 1, -1},
        {{0.25, 0.5, 0}, 1, -1},  // not on element 1
        {{0.25, 0.5, 0}, 2, -1},  // a beam has no surface
        {{0.25, 0.5, 0}, 9, -1},  // no such element
    };
    for (const Row& r : rows)
    {
        KRIFSTraverser t(&view, 0, -1, KRVector(0, 0, 0), KRVector(1, 1, 1), false);
        AddPathPoint(t.m_path, r.point, {0});
        // Overrides the element so that each row picks it freely, whatever element polygon 0 comes
        // from.
        t.m_path.aiAssociatedElements[0] = r.element;
        EXPECT_EQ(r.surface, t.PointElementSurfaceIndex(0)) << r.point.x << " " << r.point.z << " " << r.element;
    }
}

TEST(SurfacePath, PartWayPointsWalkAcrossTheWeldedCrease)
{
    BentPart bp;
    KRSurfacePath path;
    KRSelectItem a = BentPart::Node(0), b = BentPart::Node(5);
    // Polygon way points start and end at the centroids of these polygons, not at nodes 0 and 5.
    a.iPolygonIdx = 1;
    b.iPolygonIdx = 2;
    ASSERT_TRUE(path.SetupFromSelection(bp.frameSet.p(), KR_ITEM_POLYGON, {a, b}, true));
    // From the centroid of triangle 1 (floor) to that of triangle 2 (wall):
    // across the floor's diagonal, over the crease on the welded edge (2, 1),
    // up the wall's diagonal.
    struct Row { KRVector point; int traverser; int edge0; int edge1; int surface; std::vector<int> elements; };
    const Row rows[] = {
        {{1.0 / 3, 2.0 / 3, 0}, 0, -1, -1, 0, {0}},
        {{5.0 / 9, 5.0 / 9, 0}, 0, 0, 2, 0, {0, 0}},
        {{1, 5.0 / 12, 0}, 1, 2, 1, 0, {0, 1}},
        {{1, 5.0 / 12, 5.0 / 12}, 1, 6, 1, 1, {1, 1}},
        {{1, 1.0 / 3, 2.0 / 3}, 1, -1, -1, 1, {1}},
    };
    const KRVectorArray& p = path.GetPathPoints();
    ASSERT_EQ(5, p.GetNumItems());
    ASSERT_EQ(2, path.GetNumTraversers());
    // The next unread point of each traverser. The path's points are those of its traversers in
    // sequence: rows 0 and 1 are points 0 and 1 of traverser 0, rows 2 to 4 are points 0 to 2 of
    // traverser 1.
    int iPoint[2] = {0, 0};
    for (int i = 0; i < 5; ++i)
    {
        const Row& r = rows[i];
        EXPECT_NEAR(0.0, (p[i] - r.point).Length(), 1e-12) << i;
        const KRIFSPathData& d = path.GetTraverser(r.traverser)->m_path;
        const int j = iPoint[r.traverser]++;
        EXPECT_EQ(-1, d.aiNodeIndices[j]) << i;
        EXPECT_EQ(r.edge0, d.aiEdgeIndices[2 * j]) << i;
        EXPECT_EQ(r.edge1, d.aiEdgeIndices[2 * j + 1]) << i;
        // The crease point touches both elements, yet its surface is the floor's, 0.
        EXPECT_EQ(r.surface, d.aiElementSurfaceIndices[j]) << i;
        std::vector<int> elements;
        // One entry per polygon, so an element repeats: the point on the floor's diagonal lists
        // element 0 twice.
        for (int k = 0; k < d.aiNumAssociatedPolygons[j]; ++k)
            elements.push_back(d.aiAssociatedElements[d.aiFirstAssociated[j] + k]);
        EXPECT_EQ(r.elements, elements) << i;
    }
}

// Mended: a node that no triangle uses has no welded stand-in to walk from.
TEST(SurfacePath, PartWayPointOnANodeNoTriangleUsesFails)
{
    BentPart bp;
    KRSurfacePath path;
    EXPECT_FALSE(path.SetupFromSelection(bp.frameSet.p(), KR_ITEM_NODE, {BentPart::Node(0), BentPart::Node(8)}, true));
    // Node 0 alone would be a usable start, so the empty list shows that a failed setup leaves no
    // partial path.
    EXPECT_EQ(0, path.GetPathPoints().GetNumItems());
}

TEST(SurfacePath, PartWayPointWithoutSuchAPartHasNoView)
{
    BentPart bp;
    KRSelectItem missing = BentPart::Node(6);
    // Only the part reference is made wrong; node 6 itself exists in the bent part.
    missing.part.Set(1, 8);
    EXPECT_EQ(nullptr, KRSurfacePath::GetIFSFromSelectionItem(missing, bp.frameSet.p()));
    KRSurfacePath path;
    asserttest::ContinueOnAssert asserts;
    // The missing part belongs to the first way point, hence the assert about the start node's
    // view.
    EXPECT_FALSE(path.SetupFromSelection(bp.frameSet.p(), KR_ITEM_NODE, {missing, BentPart::Node(0)}, true));
    EXPECT_EQ(1u, asserts.countOf("pStartNodeIFS"));
}

} // namespace
