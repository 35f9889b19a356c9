/*
 * Checks the functions that turn one point of a surface path into the items to query, each a node,
 * an element or a place within an element, and the weights to average their values with. The tests
 * write the point's polygons, elements, node and edge into a traverser's path by hand instead of
 * walking, then call a function with the point's index. Each function appends to an item array and
 * a weight array in step and returns how many it added. The later tests cover bad indices and a
 * part without nodes.
 */
#include "AssertTestSupport.h"
#include "DataModel/KROFEMGeometryItem.h"
#include "DisplayQueries/KROIFSTraverser.h"
#include "Foundation/KRORealArray.h"
#include "DisplayQueries/KROSP_PartIFS.h"
#include "DisplayQueries/KROSurfacePathQueryLegacyUtils.h"
#include "SurfacePathTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using surfacepathtest::AddPathPoint;
using surfacepathtest::BentPart;

using PointFunction = int (*)(const KRIFSTraverser*, int, KRFEMGeometryItemArray&, KRRealArray&);

// One expected item: element or node index, its id, sub-index, weight.
struct Item { int index; int id; int sub; double weight; };

// One path point as a walker would record it, with the items expected for it. A node, edge or
// surface of -1 means the point has none recorded.
struct PointCase
{
    const char* name;
    PointFunction function;
    KRVector point;
    std::vector<int> polygons;
    // Runs parallel to the polygons, but is set by hand and need not be a polygon's true source:
    // the tetrahedron rows put element 3 beside polygon 0.
    std::vector<int> elements;
    int node, edge0, edge1, elementSurface;
    std::vector<Item> items;
};

// The arrays are taken by reference, so a call that fills them can stand in the argument list:
// they are full by the time the body reads them. A failed ASSERT leaves only this helper, and a
// caller's loop goes on with its next case.
void ExpectItems(const std::vector<Item>& expected, int iReturned, const KRFEMGeometryItemArray& items,
                 const KRRealArray& weights, const std::string& name)
{
    ASSERT_EQ(static_cast<int>(expected.size()), iReturned) << name;
    ASSERT_EQ(iReturned, items.GetSize()) << name;
    ASSERT_EQ(iReturned, weights.GetNumItems()) << name;
    for (int k = 0; k < iReturned; ++k)
    {
        const Item& e = expected[static_cast<size_t>(k)];
        EXPECT_EQ(KRIndexID(-1, 1), items[k].GetPart()) << name << " " << k; // the part by its id
        EXPECT_EQ(e.index, items[k].GetItem().iIdx) << name << " " << k;
        // An id of -1 in a row is a real expectation: some surface functions name the element by
        // index alone.
        EXPECT_EQ(e.id, items[k].GetItem().iID) << name << " " << k;
        // The node or surface number within the element; 255 where the item is a whole node or
        // element.
        EXPECT_EQ(e.sub, items[k].GetSubIndex()) << name << " " << k;
        EXPECT_NEAR(e.weight, weights[k], 1e-12) << name << " " << k;
    }
}

// A walker over the bent part whose path the test fills by hand.
struct BentPartWalker
{
    // The order of these members matters: they are initialised as declared, the view needs the
    // part and the traverser needs the view.
    BentPart bp;
    KRSP_PartIFS view{bp.pPart};
    KRIFSTraverser t{&view, 0, -1, KRVector(0, 0, 0), KRVector(1, 1, 1), false};
    KRFEMGeometryItemArray items;
    KRRealArray weights;
};

TEST(SurfacePathItems, PointFunctionsGiveItemsAndWeightsByWhereThePointLies)
{
    const double third = 1.0 / 3;
    // On an edge the weights follow the distance: (1, 0.25, 0) is a quarter of the way from node 1
    // to node 2, so node 1 gets 0.75 and node 2 0.25, each halved between two elements to 0.375
    // and 0.125. Element node items repeat once per polygon, while the mean around a point counts
    // each distinct element once, so elements 0, 1, 1 give 0.5 and 0.5. Surface indices run
    // through the whole part: the quads take 0 and 1, the beam none, and the tetrahedron starts at
    // 2, so surface 3 is its local surface 1.
    const PointCase cases[] = {
        {"node", KRSurfacePathUtil::NodalResultPNN, {1, 1, 0}, {0, 1, 3}, {0, 0, 1}, 2, -1, -1, -1,
         {{2, 102, 255, 1}}},
        {"edge middle", KRSurfacePathUtil::NodalResultPNE, {1, 0.5, 0}, {0, 3}, {0, 1}, -1, 1, 2, -1,
         {{1, 101, 255, 0.5}, {2, 102, 255, 0.5}}},
        {"edge quarter", KRSurfacePathUtil::NodalResultPNE, {0.25, 0, 0}, {0}, {0}, -1, 0, 1, -1,
         {{0, 100, 255, 0.75}, {1, 101, 255, 0.25}}},
        {"polygon centroid", KRSurfacePathUtil::NodalResultPNP, {2 * third, third, 0}, {0}, {0}, -1, -1, -1, -1,
         {{0, 100, 255, third}, {1, 101, 255, third}, {2, 102, 255, third}}},
        {"polygon corner", KRSurfacePathUtil::NodalResultPNP, {1, 0, 0}, {0}, {0}, -1, -1, -1, -1,
         {{0, 100, 255, 0}, {1, 101, 255, 1}, {2, 102, 255, 0}}},
        // Mended: on the crease the walker records welded node 1; element 1
        // lists its own node 4 there and still gives its item.
        {"element nodes at a node", KRSurfacePathUtil::ElementNodalResultPNN, {1, 0, 0}, {0, 2, 3}, {0, 1, 1}, 1, -1,
         -1, -1, {{0, 10, 1, third}, {1, 11, 0, third}, {1, 11, 0, third}}},
        {"element nodes on an edge", KRSurfacePathUtil::ElementNodalResultPNE, {1, 0.25, 0}, {0, 3}, {0, 1}, -1, 1, 2,
         -1, {{0, 10, 1, 0.375}, {1, 11, 0, 0.375}, {0, 10, 2, 0.125}, {1, 11, 3, 0.125}}},
        {"element nodes in a polygon", KRSurfacePathUtil::ElementNodalResultPNP, {2 * third, third, 0}, {0}, {0}, -1,
         -1, -1, -1, {{0, 10, 0, third}, {0, 10, 1, third}, {0, 10, 2, third}}},
        // Node 0 lies on three faces of the tetrahedron.
        {"element surfaces at a node", KRSurfacePathUtil::ElementSurfaceResultPNN, {0, 0, 0}, {0}, {3}, 0, -1, -1, -1,
         {{3, 13, 0, third}, {3, 13, 1, third}, {3, 13, 3, third}}},
        {"element surfaces on an edge", KRSurfacePathUtil::ElementSurfaceResultPNE, {0.5, 0, 0}, {0, 0}, {0, 3}, -1, 0,
         1, -1, {{0, -1, 0, third}, {3, -1, 0, third}, {3, -1, 1, third}}},
        {"element surfaces in a polygon", KRSurfacePathUtil::ElementSurfaceResultPNP, {1, third, 2 * third}, {2}, {1},
         -1, -1, -1, -1, {{1, -1, 0, 1}}},
        {"element surface index", KRSurfacePathUtil::ElementSurfaceResultPNES, {1, third, 2 * third}, {2}, {1}, -1, -1,
         -1, 1, {{1, -1, 0, 1}}},
        {"element surface index of the tetrahedron", KRSurfacePathUtil::ElementSurfaceResultPNES, {0, 0, 0}, {0}, {0},
         -1, -1, -1, 3, {{3, -1, 1, 1}}},
        // Three polygons of two elements: the mean of the two elements.
        {"elements around a point", KRSurfacePathUtil::ElementResultPNX, {1, 0.5, 0}, {0, 3, 2}, {0, 1, 1}, -1, 1, 2,
         -1, {{0, 10, 255, 0.5}, {1, 11, 255, 0.5}}},
    };
    BentPart bp;
    const KRSP_PartIFS view(bp.pPart);
    for (const PointCase& c : cases)
    {
        // The part and view are shared, but each case needs an empty path so that its point lands
        // at index 1.
        KRIFSTraverser t(&view, 0, -1, KRVector(0, 0, 0), KRVector(1, 1, 1), false);
        // A point before the one asked for, so that the index matters.
        AddPathPoint(t.m_path, KRVector(0, 0, 0), {1}, {0}, 0);
        AddPathPoint(t.m_path, c.point, c.polygons, c.elements, c.node, c.edge0, c.edge1);
        // One surface entry per point: -1 for the leading point, then the case's own at index 1.
        t.m_path.aiElementSurfaceIndices.AddGrow(-1);
        t.m_path.aiElementSurfaceIndices.AddGrow(c.elementSurface);
        KRFEMGeometryItemArray items;
        KRRealArray weights;
        // Items already in the arrays stay.
        items.Add(KRFEMGeometryItem());
        // A marker weight that matches the placeholder item, to show that the function appends and
        // does not overwrite.
        weights.AddGrow(42.0);
        const int n = c.function(&t, 1, items, weights);
        EXPECT_EQ(42.0, weights[0]) << c.name;
        // The returned count leaves out the placeholder, so it has to go from both arrays before
        // the sizes are compared.
        items.RemoveAt(0);
        weights.Delete(0);
        ExpectItems(c.items, n, items, weights, c.name);
    }
}

TEST(SurfacePathItems, ElementSurfaceOfAPolygonGivesEverySurfaceOfItsElement)
{
    BentPartWalker w;
    // Polygon 2 comes from quad 1: one surface.
    ExpectItems({{1, -1, 0, 1}}, KRSurfacePathUtil::ElementSurfaceResultPartPolygon(&w.t, 2, w.items, w.weights),
                w.items, w.weights, "quad");
}

TEST(SurfacePathItems, ElementNodalEdgeWeighsEachEndsListSeparately)
{
    BentPartWalker w;
    // The elements around each end of the edge: 0 and 3 at node 0, only 0 at node 1.
    const int aiA[] = {0, 3};
    const int aiB[] = {0};
    // t = 0.75 along (0, 1): A's two items share 0.25, B's one item takes 0.75.
    const int n = KRSurfacePathUtil::ElementNodalResultPartEdge(&w.t, 0, 1, aiA, 2, aiB, 1, KRVector(0.75, 0, 0),
                                                                 w.items, w.weights);
    // The weights still add up to 1 although the two ends have lists of different length.
    ExpectItems({{0, 10, 0, 0.125}, {3, 13, 0, 0.125}, {0, 10, 1, 0.75}}, n, w.items, w.weights, "edge");
}

TEST(SurfacePathItems, PolygonFunctionsNeedOnePolygonAtThePoint)
{
    BentPart bp;
    const KRSP_PartIFS view(bp.pPart);
    KRIFSTraverser t(&view, 0, -1, KRVector(0, 0, 0), KRVector(1, 1, 1), false);
    // Two polygons meet at this point, which breaks the precondition of both functions below.
    AddPathPoint(t.m_path, KRVector(1, 0.5, 0), {0, 3}, {0, 1});
    for (PointFunction f : {KRSurfacePathUtil::ElementNodalResultPNP, KRSurfacePathUtil::ElementSurfaceResultPNP})
    {
        // Created anew for each function so that its count covers that call alone.
        asserttest::ContinueOnAssert asserts;
        KRFEMGeometryItemArray items;
        KRRealArray weights;
        f(&t, 0, items, weights);
        EXPECT_EQ(1u, asserts.countOf("pTraverser->m_path.aiNumAssociatedPolygons[iLocalPathNodeIndex] == 1"));
        // Beyond the assert only this is required: the two arrays stay equally long.
        EXPECT_EQ(items.GetSize(), weights.GetNumItems());
    }
}

TEST(SurfacePathItems, HostileIndicesAppendNothing)
{
    BentPart bp;
    const KRSP_PartIFS view(bp.pPart);
    KRIFSTraverser t(&view, 0, -1, KRVector(0, 0, 0), KRVector(1, 1, 1), false);
    AddPathPoint(t.m_path, KRVector(0, 0, 0), {99}, {99}, 0);
    // Here the range start itself is wrong, so the functions have to check it before they read any
    // polygon or element.
    t.m_path.aiFirstAssociated[0] = 1000; // beyond the flat lists
    asserttest::ContinueOnAssert asserts;
    // Shared by the calls below and not cleared between them, so the final size checks cover them
    // all.
    KRFEMGeometryItemArray items;
    KRRealArray weights;
    for (PointFunction f : {KRSurfacePathUtil::ElementResultPNX, KRSurfacePathUtil::ElementNodalResultPNN,
                            KRSurfacePathUtil::NodalResultPNP})
        EXPECT_EQ(0, f(&t, 0, items, weights));
    EXPECT_EQ(0, KRSurfacePathUtil::NodalResultPNN(&t, 5, items, weights)); // no point 5
    // An element outside the part: no item, and the element-node lookup reports it.
    const int aiElements[] = {99};
    EXPECT_EQ(0, KRSurfacePathUtil::ElementNodalResultPartNode(&t, 0, aiElements, 1, items, weights));
    // A local node number must fit the item's sub-index. The guard has been active since before
    // the loop, so a count of one also shows that the earlier calls did not raise this assert.
    EXPECT_EQ(1u, asserts.countOf("(iElementLocalNodeIndex >= 0) && (iElementLocalNodeIndex <= 255)"));
    EXPECT_EQ(0, KRSurfacePathUtil::ElementSurfaceResultPartElementSurface(&t, 999, items, weights));
    EXPECT_EQ(0, items.GetSize());
    EXPECT_EQ(0, weights.GetNumItems());
}

TEST(SurfacePathItems, NodeItemOfAPartWithoutNodesAsserts)
{
    BentPartWalker w;
    // Taken away after the view and traverser were built, so the lack of nodes first shows when
    // the item is made.
    w.bp.pPart->SetNodes(nullptr);
    asserttest::ContinueOnAssert asserts;
    // The item is still delivered with its index and full weight; only the id falls back to -1,
    // where nodes 0 to 2 in the table above have 100 to 102.
    ExpectItems({{3, -1, 255, 1}}, KRSurfacePathUtil::NodalResultPartNode(&w.t, 3, w.items, w.weights), w.items,
                w.weights, "no nodes");
    EXPECT_EQ(1u, asserts.countOf("pNodesWhereICanGetThoseIDsFrom"));
}

} // namespace
