// The elements query over raw part data: a unit hexahedron (element 0) with
// two tetrahedra against its x = 1 face (elements 1 and 2, sharing a face),
// a beam (3) and a point element (4); a 20-node hexahedron; a polyhedron.
// Positions, centroids, volumes, the surface numbering in both directions
// with and without neighbour information, the node-to-elements table,
// Shepard mapping, point location before and after new node positions, and
// the checks of every index.

#include "UgCubeScenePositions.h"
#include "UgTestSupport.h"

#include "qlnUgDataElements.h"
#include "qlnUgDataElements_p.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPartDisplacement.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgElement.h"
#include "qlnUgElementsQuery.h"

#include "DataModel/KRODataFEMElements.h"

#include "qlnConstants.h"
#include "qlnPtrRef.h"

#include <algorithm>
#include <cfloat>
#include <functional>
#include <numeric>
#include <set>
#include <stdexcept>
#include <utility>

using namespace qln::ug;

namespace {

// Eleven node positions. Nodes 0 to 7 are the corners of the unit cube, numbered 4x + 2y + z, so
// node 6 is (1, 1, 0). Node 8 is the apex at (2, 0.5, 0.5) and node 9 the far end of the beam at
// (-1, 0, 0). Node 10 belongs to the point element.
std::vector<qln::Vec3d> eqPositions()
{
    return ugtest::ugCubeScenePositions();
}

struct EqMixed
{
    explicit EqMixed(bool neighbours = false) : elements(new DataElements(false, 0)), nodes(new DataNodes(false))
    {
        nodes->setNodes(eqPositions());
        // The corners go round the bottom face, z = 0, and then round the top in the same sense.
        elements->addElement(Element::HEXAHEDRONS, {0, 4, 6, 2, 1, 5, 7, 3});
        // The two tetrahedra split the cube face x = 1 along the diagonal from node 5 to node 6
        // and meet in the triangle 5, 6, 8.
        elements->addElement(Element::TETRAHEDRONS, {4, 6, 5, 8});
        elements->addElement(Element::TETRAHEDRONS, {6, 7, 5, 8});
        elements->addElement(Element::BEAMS, {0, 9});
        elements->addElement(Element::POINTS, {10});
        // Runs after the last element has been added, since it works on the elements the block
        // holds at that moment.
        if (neighbours) elements->m_pimpl->krElements()->ComputeNeighbourInformation();
    }
    qln::PtrRef<DataElements> elements;
    qln::PtrRef<DataNodes> nodes;
};

void eqNear(const qln::Vec3d& expected, const qln::Vec3d& got, const std::string& what)
{
    EXPECT_NEAR(expected.x(), got.x(), 1e-12) << what;
    EXPECT_NEAR(expected.y(), got.y(), 1e-12) << what;
    EXPECT_NEAR(expected.z(), got.z(), 1e-12) << what;
}

// The values are whole new positions, not offsets: node 1 at (0, 0, 1) shifted by (0, 0, 3) is
// stored as (0, 0, 4).
qln::PtrRef<DataPartDisplacement> eqShifted(const qln::Vec3d& by)
{
    std::vector<qln::Vec3d> moved = eqPositions();
    for (qln::Vec3d& p : moved) p = p + by;
    qln::PtrRef<DataPartDisplacement> displaced = new DataPartDisplacement;
    displaced->setValues(moved);
    return displaced;
}

} // namespace

TEST(UgElementsQuery, PositionsCentroidsAndVolumesOfRawData)
{
    EqMixed m;
    ElementsQuery query(m.elements.p(), m.nodes.p());
    const std::vector<qln::Vec3d> positions = eqPositions();
    for (size_t n = 0; n < positions.size(); ++n) EXPECT_EQ(positions[n], query.nodeCoordinate(n)) << n;
    eqNear({0.5, 0.5, 0.5}, query.elementCentroid(0), "hexahedron");
    // The centroid is the mean of the element's nodes, here (1.25, 0.375, 0.375).
    eqNear({(1 + 1 + 1 + 2) / 4.0, (0 + 1 + 0 + 0.5) / 4.0, (0 + 0 + 1 + 0.5) / 4.0}, query.elementCentroid(1), "tet");
    eqNear({-0.5, 0, 0}, query.elementCentroid(3), "beam");

    const std::vector<double> volumes = query.elementVolumes();
    ASSERT_EQ(5u, volumes.size());
    EXPECT_NEAR(1.0, volumes[0], 1e-12);
    // Base triangle (4, 6, 5) of area 1/2 in x = 1, apex one further.
    EXPECT_NEAR(1.0 / 6.0, volumes[1], 1e-12);
    EXPECT_NEAR(1.0 / 6.0, volumes[2], 1e-12);
    // Lines and points count as volume 0, so the list keeps one entry per element and can be
    // indexed by element.
    EXPECT_EQ(0.0, volumes[3]);
    EXPECT_EQ(0.0, volumes[4]);
    EXPECT_EQ(volumes[1], query.elementVolume(1));
    EXPECT_EQ(0.0, query.elementVolume(5)) << "no element, no volume";

    // The old entry must vanish: the list is replaced, with three coordinates for each of the five
    // elements.
    std::vector<double> centroids = {42};
    query.allElementCentroids(&centroids);
    ASSERT_EQ(15u, centroids.size());
    for (size_t e = 0; e < 5; ++e)
        eqNear(query.elementCentroid(e), qln::Vec3d(centroids[3 * e], centroids[3 * e + 1], centroids[3 * e + 2]),
               "centroid of " + std::to_string(e));

    // The hexahedron's face 0 (its bottom, z = 0) and its triangles.
    const std::vector<unsigned int> bottom = query.elementSurfaceVertices(0, 0);
    // The element table gives the face as local numbers. The element's own vertex list turns them
    // into node numbers of the part, which is what the query must return.
    std::vector<unsigned int> expectedBottom;
    for (unsigned int local : Element::elementSurface(Element::HEXAHEDRONS, 0))
        expectedBottom.push_back(query.elementVertices(0)[local]);
    EXPECT_EQ(expectedBottom, bottom);
    const std::vector<qln::Vec3d> bottomCoordinates = query.elementSurfaceCoordinates(0, 0);
    ASSERT_EQ(bottom.size(), bottomCoordinates.size());
    qln::Vec3d sum(0, 0, 0);
    for (size_t i = 0; i < bottom.size(); ++i)
    {
        EXPECT_EQ(positions[bottom[i]], bottomCoordinates[i]);
        sum = sum + bottomCoordinates[i];
    }
    eqNear(sum * (1.0 / static_cast<double>(bottom.size())), query.elementSurfaceCentroid(0, 0), "surface centroid");
    const std::vector<qln::Vec3d> triangles = query.elementSurfaceTriangles(0, 0);
    // A quadrilateral face becomes two triangles of three corners each. The loop below shows that
    // they use only the face's own corners, with no added centre point.
    ASSERT_EQ(6u, triangles.size());
    for (const qln::Vec3d& corner : triangles)
        EXPECT_TRUE(std::find(bottomCoordinates.begin(), bottomCoordinates.end(), corner) != bottomCoordinates.end());

    // For an element without surfaces, the index 255 asks for all its nodes. On an element that
    // has surfaces the same index is refused, as the misuse test shows.
    EXPECT_EQ((std::vector<unsigned int>{0, 9}), query.elementSurfaceVertices(3, 255)) << "a line without surfaces";
    EXPECT_EQ((std::vector<unsigned int>{10}), query.elementSurfaceVertices(4, 255));
    // Edges come as a flat list of node pairs: 12 edges give 24 entries, and the tetrahedron's 6
    // give 12.
    EXPECT_EQ(24u, query.elementEdges(0).size());
    EXPECT_EQ(12u, query.elementEdges(1).size());
}

TEST(UgElementsQuery, ElementNodeIndices)
{
    EqMixed m;
    ElementsQuery query(m.elements.p(), m.nodes.p());
    EXPECT_EQ(0u, query.elementStartIndex(0));
    // The start index is the sum of the node counts before the element: 8 after the hexahedron, 12
    // after the first tetrahedron. All five elements together have 8 + 4 + 4 + 2 + 1 = 19 entries.
    EXPECT_EQ(8u, query.elementStartIndex(1));
    EXPECT_EQ(12u, query.elementStartIndex(2));
    // Entry 10 is 10 - 8 = 2 places into element 1, whose nodes are 4, 6, 5, 8, so it is node 5.
    // The lines below go the other way, from element and node back to the entry.
    EXPECT_EQ(5u, query.nodeIndexFromElementNodeIndex(10));
    EXPECT_EQ(10u, query.nodeIndexFromElementNodeIndex(18)) << "the last entry, the point";
    EXPECT_EQ(8u + 2u, query.elementNodeFromElementAndNodeIndex(1, 5));
    EXPECT_EQ(2u, query.elementLocalNodeIndexFromElementAndNodeIndex(1, 5));
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, query.elementLocalNodeIndexFromElementAndNodeIndex(1, 0)) << "not a node of it";
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, query.elementNodeFromElementAndNodeIndex(1, 0));
    // An element that does not exist is answered like a node that is not in the element, with
    // UNDEFINED_SIZE_T.
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, query.elementLocalNodeIndexFromElementAndNodeIndex(9, 0)) << "no element 9";
    EXPECT_EQ((std::vector<unsigned int>{6, 7, 5, 8}), query.elementVertices(2));
}

TEST(UgElementsQuery, SurfaceNumberingIsInvertedWithAndWithoutNeighbours)
{
    // Both passes demand the same result, so the two directions have to agree on one numbering
    // whether or not the block has neighbour information.
    for (bool neighbours : {false, true})
    {
        EqMixed m(neighbours);
        ElementsQuery query(m.elements.p(), m.nodes.p());
        // Hexahedron 6 surfaces, tetrahedra 4 each; the beam and point none.
        std::set<size_t> seen;
        for (size_t e = 0; e < 3; ++e)
            for (size_t s = 0; s < (e == 0 ? 6u : 4u); ++s)
            {
                const size_t index = query.elementSurfaceIndex(e, s);
                EXPECT_TRUE(seen.insert(index).second) << "surface index " << index << " twice";
                // The start values are no valid answers here, so an output left unwritten shows
                // up.
                size_t element = 99, surface = 99;
                query.elementAndSurfaceIndexFromElementSurfaceIndex(index, &element, &surface);
                EXPECT_EQ(e, element) << "neighbours " << neighbours << " surface index " << index;
                EXPECT_EQ(s, surface) << "neighbours " << neighbours << " surface index " << index;
            }
        // There are 6 + 4 + 4 = 14 surfaces. Fourteen different numbers with 0 as the lowest and
        // 13 as the highest leave no gap.
        EXPECT_EQ(14u, seen.size());
        EXPECT_EQ(0u, *seen.begin());
        EXPECT_EQ(13u, *seen.rbegin());
    }
}

TEST(UgElementsQuery, NeighboursOnlyWithTheBlocksInformation)
{
    EqMixed without;
    ElementsQuery bare(without.elements.p(), without.nodes.p());
    size_t neighbour = 77;
    // Without the block's information the answer is no for each face, even the shared one, and the
    // output keeps its old value.
    for (size_t s = 0; s < 4; ++s) EXPECT_FALSE(bare.elementNeighbor(1, s, &neighbour));
    EXPECT_EQ(77u, neighbour);

    EqMixed with(true);
    ElementsQuery query(with.elements.p(), with.nodes.p());
    size_t found = 0;
    for (size_t s = 0; s < 4; ++s)
    {
        size_t other = 77, back = 77;
        if (!query.elementNeighbor(1, s, &other, &back)) continue;
        ++found;
        EXPECT_EQ(2u, other);
        // The shared face (6, 5, 8) seen from both sides.
        std::vector<unsigned int> mine = query.elementSurfaceVertices(1, s), theirs = query.elementSurfaceVertices(2, back);
        std::sort(mine.begin(), mine.end());
        std::sort(theirs.begin(), theirs.end());
        EXPECT_EQ((std::vector<unsigned int>{5, 6, 8}), mine);
        EXPECT_EQ(mine, theirs);
        size_t again = 77;
        // Neighbourhood has to hold both ways: through the surface returned in back, element 2
        // must lead to element 1 again.
        EXPECT_TRUE(query.elementNeighbor(2, back, &again));
        EXPECT_EQ(1u, again);
    }
    EXPECT_EQ(1u, found) << "the tetrahedra share one face; the hexahedron's quad meets two triangles";
    // Called without output pointers. One of the four faces is the shared one, so at least one
    // call must say yes.
    EXPECT_TRUE(query.elementNeighbor(1, 0) || query.elementNeighbor(1, 1) || query.elementNeighbor(1, 2) ||
                query.elementNeighbor(1, 3))
            << "outputs are optional";
}

TEST(UgElementsQuery, ElementsAroundNodesAndEdges)
{
    EqMixed m;
    ElementsQuery query(m.elements.p(), m.nodes.p());
    struct Case
    {
        std::vector<size_t> nodes;
        std::vector<size_t> elements;
    };
    // One node asks for the elements that use it, two nodes for the elements around the edge.
    // Nodes 0 and 8 are both in use but share no element, so their list is empty.
    const Case cases[] = {
            {{5}, {0, 1, 2}}, {{0}, {0, 3}}, {{8}, {1, 2}}, {{10}, {4}}, {{9}, {3}},
            {{5, 8}, {1, 2}}, {{6, 4}, {0, 1}}, {{0, 4}, {0}}, {{0, 8}, {}}, {{9, 10}, {}},
    };
    for (const Case& c : cases)
    {
        // The stale entry must be gone afterwards, also when nothing is found.
        std::vector<size_t> got = {99};
        const bool any = c.nodes.size() == 1 ? query.elementsContainingNode(c.nodes[0], &got)
                                             : query.elementsContainingEdge(c.nodes[0], c.nodes[1], &got);
        EXPECT_EQ(c.elements, got) << "nodes " << c.nodes[0];
        EXPECT_EQ(!c.elements.empty(), any);
    }
    std::vector<size_t> out;
    // There are eleven nodes, so 11 is the first index past the end. These two calls throw
    // std::out_of_range, unlike the reported checks that the misuse test collects for other calls.
    EXPECT_THROW(query.elementsContainingNode(11, &out), std::out_of_range);
    EXPECT_THROW(query.elementsContainingEdge(0, 11, &out), std::out_of_range);
    EXPECT_THROW(query.elementsContainingEdge(qln::UNDEFINED_SIZE_T, 0, &out), std::out_of_range);
}

TEST(UgElementsQuery, NodesOfPolyhedraOnlyAreInNoList)
{
    // A tetrahedron-shaped polyhedron of nodes 0, 4, 2, 1 of the cube.
    KRDataFEMElements* block = new KRDataFEMElements;
    EXPECT_TRUE(block->Allocate(1, 4, true, false, false, 0, true));
    block->SetElementStart(0, 0);
    block->SetElementType(0, KRFEM_POLYHEDRONS);
    const int corners[] = {0, 4, 2, 1};
    block->SetElementNodes(0, 4, corners);
    block->SetNumElements(1);
    block->SetNumPolyhedrons(1);
    block->SetElementPolyhedronIndex(0, 0);
    // Four faces with three nodes each, stored one after another in a flat list of twelve. The
    // entries are positions in corners, not node numbers.
    block->SetPolyhedronFaceCounts({4});
    block->SetPolyhedronFaceLocalNodes({0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2});
    block->SetPolyhedronFaceNodeCounts({3, 3, 3, 3});
    // Comes after the faces are set, as the derived data is computed from them.
    ASSERT_TRUE(block->ComputeDerivedPolyhedronData());
    qln::PtrRef<DataElements> elements = new DataElements(false, 0);
    elements->m_pimpl->setKRElements(block);
    qln::PtrRef<DataNodes> nodes = new DataNodes(false);
    nodes->setNodes(eqPositions());

    ElementsQuery query(elements.p(), nodes.p());
    std::vector<size_t> out = {3};
    // Node 0 is a corner of the polyhedron, yet it is listed for no element. The result is false
    // and the old entry is cleared.
    EXPECT_FALSE(query.elementsContainingNode(0, &out));
    EXPECT_TRUE(out.empty());
    // Local numbers 0, 2, 1 are looked up in corners = {0, 4, 2, 1} and give the nodes 0, 2, 4.
    EXPECT_EQ((std::vector<unsigned int>{0, 2, 4}), query.elementSurfaceVertices(0, 0)) << "face 0: local 0, 2, 1";
    EXPECT_EQ(12u, query.elementEdges(0).size()) << "six edges";
    EXPECT_NEAR(1.0 / 6.0, query.elementVolume(0), 1e-12);
    eqNear({0.25, 0.25, 0.25}, query.elementCentroid(0), "polyhedron centroid");
}

TEST(UgElementsQuery, ShepardMappingByResultMapping)
{
    EqMixed m;
    ElementsQuery query(m.elements.p(), m.nodes.p());
    qln::PtrRef<DataPartScalar> perNode = new DataPartScalar;
    std::vector<double> nodeValues(11);
    // Node n has the value 10 + n, so a result shows directly which node it came from.
    std::iota(nodeValues.begin(), nodeValues.end(), 10.0);
    perNode->setValues(nodeValues);
    // On a node the distance is 0 and its weight 1 / d^4 would have no value. The node's own value
    // must come back exactly, hence EXPECT_EQ.
    EXPECT_EQ(17.0, query.mapScalarResult(0, {1, 1, 1}, perNode.p(), PER_NODE)) << "on node 7";
    EXPECT_EQ(14.0, query.mapScalarResult(0, {1, 0, 0}, perNode.p(), PER_NODE)) << "on node 4";
    // At the centre every corner weighs the same.
    EXPECT_NEAR((10 + 11 + 12 + 13 + 14 + 15 + 16 + 17) / 8.0, query.mapScalarResult(0, {0.5, 0.5, 0.5}, perNode.p(), PER_NODE),
                1e-12);
    // Off centre: weights 1 / d^4.
    const qln::Vec3d p(0.2, 0.3, 0.6);
    // The expected value is the sum of w * v divided by the sum of w, over the element's own
    // nodes. d2 is already the squared distance, so its square is the fourth power.
    double sw = 0, swv = 0;
    for (unsigned int n : query.elementVertices(0))
    {
        const qln::Vec3d d = eqPositions()[n] - p;
        const double d2 = d.x() * d.x() + d.y() * d.y() + d.z() * d.z();
        sw += 1.0 / (d2 * d2);
        swv += nodeValues[n] / (d2 * d2);
    }
    EXPECT_NEAR(swv / sw, query.mapScalarResult(0, p, perNode.p(), PER_NODE), 1e-12);

    qln::PtrRef<DataPartScalar> perElement = new DataPartScalar;
    perElement->setValues({1, 2, 3, 4, 5});
    // One value per element leaves nothing to interpolate: element 2 gives its entry, 3, wherever
    // the point lies.
    EXPECT_EQ(3.0, query.mapScalarResult(2, {100, 100, 100}, perElement.p(), PER_ELEMENT)) << "the point is ignored";
    // A mapping that gives no single value for a point inside an element is answered with DBL_MAX,
    // not with 0, which could be a real result.
    EXPECT_EQ(DBL_MAX, query.mapScalarResult(0, {0, 0, 0}, perElement.p(), PER_ELEMENT_SURFACE));
    EXPECT_EQ(DBL_MAX, query.mapScalarResult(0, {0, 0, 0}, perElement.p(), UNKNOWN_RESULT_MAPPING));

    // Per element node: element 1's values sit at element-node indices 8..11.
    qln::PtrRef<DataPartScalar> perElementNode = new DataPartScalar;
    // Entry i holds 100 + i. The list is shorter than the 19 entries of the part but covers
    // elements 0 and 1, which are the ones asked for.
    std::vector<double> elementNodeValues(17);
    std::iota(elementNodeValues.begin(), elementNodeValues.end(), 100.0);
    perElementNode->setValues(elementNodeValues);
    // The apex is the fourth node of element 1, so its value is at entry 8 + 3 = 11 and reads 111.
    EXPECT_EQ(108.0 + 3, query.mapScalarResult(1, {2, 0.5, 0.5}, perElementNode.p(), PER_ELEMENT_NODE)) << "on the apex";
    EXPECT_EQ(102.0, query.mapScalarResult(0, {1, 1, 0}, perElementNode.p(), PER_ELEMENT_NODE)) << "node 6, third of 0";
}

TEST(UgElementsQuery, OnlyTheFirstSixteenNodesOfATwentyNodeElementWeigh)
{
    // A 20-node hexahedron: corners of the cube, then twelve mid-side nodes.
    std::vector<qln::Vec3d> positions = eqPositions();
    // Keeps the eight cube corners only, so the mid-side nodes added below get the numbers 8 to 19
    // and match their places in the connectivity.
    positions.resize(8);
    const std::vector<unsigned int> corners = {0, 4, 6, 2, 1, 5, 7, 3};
    // Four edges of the bottom ring, four of the top ring, then the four uprights. The uprights
    // are local nodes 16 to 19, the ones that carry no weight.
    const std::vector<std::pair<unsigned int, unsigned int>> midEdges = {{0, 4}, {4, 6}, {6, 2}, {2, 0}, {1, 5}, {5, 7},
                                                                         {7, 3}, {3, 1}, {0, 1}, {4, 5}, {6, 7}, {2, 3}};
    std::vector<unsigned int> connectivity = corners;
    for (const auto& e : midEdges)
    {
        // The size is read before the position is appended, so it is the number the new node will
        // get.
        connectivity.push_back(static_cast<unsigned int>(positions.size()));
        positions.push_back((positions[e.first] + positions[e.second]) * 0.5);
    }
    qln::PtrRef<DataNodes> nodes = new DataNodes(false);
    nodes->setNodes(positions);
    qln::PtrRef<DataElements> elements = new DataElements(false, 0);
    elements->addElement(Element::HEXAHEDRONS_20, connectivity);
    ElementsQuery query(elements.p(), nodes.p());

    // Values 0 everywhere but 1000 at the last four mid-side nodes: they
    // do not weigh in, so the centre maps to 0.
    qln::PtrRef<DataPartScalar> values = new DataPartScalar;
    std::vector<double> v(positions.size(), 0.0);
    for (size_t i = 16; i < 20; ++i) v[connectivity[i]] = 1000.0;
    values->setValues(v);
    EXPECT_EQ(0.0, query.mapScalarResult(0, {0.5, 0.5, 0.5}, values.p(), PER_NODE));
    // A node that took part would return its own value, 1000, at its own position. The result 0
    // shows that it is left out even there.
    EXPECT_EQ(0.0, query.mapScalarResult(0, positions[connectivity[19]], values.p(), PER_NODE))
            << "on the twentieth node, which does not take part";
    // Local node 15 is the last one that weighs in. Its value of 16 must lift the centre above 0.
    v[connectivity[15]] = 16.0;
    values->setValues(v);
    EXPECT_GT(query.mapScalarResult(0, {0.5, 0.5, 0.5}, values.p(), PER_NODE), 0.0) << "the sixteenth does";
}

TEST(UgElementsQuery, MappingManyPointsLeavesOutsidePointsAlone)
{
    EqMixed m;
    ElementsQuery query(m.elements.p(), m.nodes.p());
    qln::PtrRef<DataPartScalar> perElement = new DataPartScalar;
    perElement->setValues({1, 2, 3, 4, 5});
    // The first point is in the hexahedron and the second outside everything. The third is in the
    // tetrahedra, close to their shared plane y + z = 1, so the value of either one is accepted.
    const std::vector<qln::Vec3d> points = {{0.5, 0.5, 0.5}, {5, 5, 5}, {1.6, 0.5, 0.45}};
    std::vector<double> fresh;
    query.mapScalarResults(points, perElement.p(), PER_ELEMENT, &fresh);
    ASSERT_EQ(3u, fresh.size());
    EXPECT_EQ(1.0, fresh[0]);
    // The list started empty, so the entry for the outside point is the zero it got when the list
    // grew.
    EXPECT_EQ(0.0, fresh[1]) << "outside every element";
    EXPECT_TRUE(fresh[2] == 2.0 || fresh[2] == 3.0);
    // Four old values for three points: the list is cut to three, found points are overwritten and
    // the outside point keeps its -2. A caller can use this to preset a value for points that are
    // not found.
    std::vector<double> old = {-1, -2, -3, -4};
    query.mapScalarResults(points, perElement.p(), PER_ELEMENT, &old);
    EXPECT_EQ((std::vector<double>{1, -2, fresh[2]}), old) << "resized to the points, the outside entry kept";
}

TEST(UgElementsQuery, PointsAreLocatedAtTheNodePositionsOfTheLatestDisplacements)
{
    EqMixed m;
    ElementsQuery query(m.elements.p(), m.nodes.p());
    size_t element = 77;
    // The lookup before the move matters: whatever the query prepared for it must not be used
    // again once the positions have changed.
    ASSERT_TRUE(query.elementContainingCoordinate({0.5, 0.5, 0.5}, &element));
    EXPECT_EQ(0u, element);
    EXPECT_FALSE(query.elementContainingCoordinate({-5, 0, 0}, &element));
    // A miss overwrites the output with UNDEFINED_SIZE_T, so the 0 from the earlier hit does not
    // linger.
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, element);

    qln::PtrRef<DataPartDisplacement> moved = eqShifted({10, 0, 0});
    // The displacement replaces the node positions. The cube now spans x from 10 to 11, so the old
    // centre finds nothing and the shifted one finds element 0 again.
    query.setDisplacements(moved.p());
    EXPECT_EQ(qln::Vec3d(10, 0, 0), query.nodeCoordinate(0));
    EXPECT_FALSE(query.elementContainingCoordinate({0.5, 0.5, 0.5}, &element)) << "the old position is empty now";
    ASSERT_TRUE(query.elementContainingCoordinate({10.5, 0.5, 0.5}, &element));
    EXPECT_EQ(0u, element);
    EXPECT_NEAR(1.0, query.elementVolume(0), 1e-12);

    // The test holds no reference to this displacement after the statement, so the query itself
    // must keep what it needs for the lookups below.
    ElementsQuery displaced(m.elements.p(), eqShifted({0, 0, 3}).p());
    EXPECT_EQ(qln::Vec3d(0, 0, 4), displaced.nodeCoordinate(1));
    EXPECT_TRUE(displaced.elementContainingCoordinate({0.5, 0.5, 3.5}));
}

TEST(UgElementsQuery, MisuseIsReported)
{
    EqMixed m;
    ugtest::ContinueAndRecord recorder;
    ElementsQuery noElements(static_cast<const DataElements*>(nullptr), m.nodes.p());
    EXPECT_UG_CHECK(recorder, "elements", "elements cannot be NULL");
    // The casts choose the constructor: a bare nullptr would fit both the node and the
    // displacement version and not compile.
    ElementsQuery noNodes(m.elements.p(), static_cast<const DataNodes*>(nullptr));
    EXPECT_UG_CHECK(recorder, "nodes", "nodes cannot be NULL");
    ElementsQuery noDisplacements(m.elements.p(), static_cast<const DataPartDisplacement*>(nullptr));
    EXPECT_UG_CHECK(recorder, "displacements", "displacements cannot be NULL");
    // Construction with a null argument is reported but still yields an object. Its later calls
    // must answer with undefined values, false or an empty list.
    EXPECT_EQ(qln::UNDEFINED_VECTOR, noNodes.nodeCoordinate(0));
    std::vector<size_t> out;
    EXPECT_FALSE(noElements.elementsContainingNode(0, &out));
    EXPECT_FALSE(noElements.elementContainingCoordinate({0, 0, 0}));

    ElementsQuery query(m.elements.p(), m.nodes.p());
    struct Case
    {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    // Three values are too few for each mapping tried below: element 0 uses nodes up to 7, element
    // 4 needs entry 4, and the element-node entries of element 1 begin at 8.
    qln::PtrRef<DataPartScalar> shortValues = new DataPartScalar;
    shortValues->setValues({1, 2, 3});
    // Each row holds a call with its own check of the returned value, and the message that call
    // must report. The bad indices are mostly the first past the end: node 11, element 5,
    // part-wide surface 14 and element node 19.
    const Case cases[] = {
            {"node", [&] { EXPECT_EQ(qln::UNDEFINED_VECTOR, query.nodeCoordinate(11)); }, "Node index out of range"},
            {"centroid", [&] { EXPECT_EQ(qln::UNDEFINED_VECTOR, query.elementCentroid(5)); }, "Element index out of range"},
            {"coordinates", [&] { EXPECT_TRUE(query.elementCoordinates(5).empty()); }, "Element index out of range"},
            {"edges", [&] { EXPECT_TRUE(query.elementEdges(5).empty()); }, "Element index out of range"},
            {"start", [&] { EXPECT_EQ(qln::UNDEFINED_SIZE_T, query.elementStartIndex(5)); }, "Element index out of range"},
            {"surface of a hexahedron",
             [&] { EXPECT_TRUE(query.elementSurfaceVertices(0, 255).empty()); }, "Element surface index out of range"},
            {"surface past the faces",
             [&] { EXPECT_EQ(qln::UNDEFINED_SIZE_T, query.elementSurfaceIndex(1, 4)); }, "Element surface index out of range"},
            {"surface of a beam",
             [&] { EXPECT_TRUE(query.elementSurfaceTriangles(3, 0).empty()); }, "Element surface index out of range"},
            {"part-wide surface",
             [&] {
                 // Both outputs start at 0, which is a valid answer, so the check below proves
                 // that the failed call overwrote the element.
                 size_t e = 0, s = 0;
                 query.elementAndSurfaceIndexFromElementSurfaceIndex(14, &e, &s);
                 EXPECT_EQ(qln::UNDEFINED_SIZE_T, e);
             },
             "Element surface index out of range"},
            {"element node", [&] { EXPECT_EQ(qln::UNDEFINED_SIZE_T, query.nodeIndexFromElementNodeIndex(19)); },
             "Element node index out of range"},
            {"neighbour", [&] { EXPECT_FALSE(query.elementNeighbor(5, 0)); }, "Element index out of range"},
            {"mapped element", [&] { EXPECT_EQ(DBL_MAX, query.mapScalarResult(5, {0, 0, 0}, shortValues.p(), PER_NODE)); },
             "Element index out of range"},
            {"node values short",
             [&] { EXPECT_EQ(DBL_MAX, query.mapScalarResult(0, {0, 0, 0}, shortValues.p(), PER_NODE)); },
             "Element node past the result values"},
            {"element values short",
             [&] { EXPECT_EQ(DBL_MAX, query.mapScalarResult(4, {0, 0, 0}, shortValues.p(), PER_ELEMENT)); },
             "Element index past the result values"},
            {"element-node values short",
             [&] { EXPECT_EQ(DBL_MAX, query.mapScalarResult(1, {0, 0, 0}, shortValues.p(), PER_ELEMENT_NODE)); },
             "Element node past the result values"},
    };
    for (const Case& c : cases)
    {
        // The recorder is emptied before each call, so a message left by an earlier row cannot
        // satisfy this one.
        recorder.clear();
        c.call();
        EXPECT_TRUE(recorder.has("", c.message)) << c.name << ": " << recorder.all();
    }
    recorder.clear();
    EXPECT_EQ(DBL_MAX, query.mapScalarResult(0, {0, 0, 0}, nullptr, PER_NODE));
    EXPECT_UG_CHECK(recorder, "scalarPart", "");
    std::vector<double> values;
    // The scalar part and the output list are tested together in one check, so the report does not
    // tell which of the two was null.
    query.mapScalarResults({{0, 0, 0}}, nullptr, PER_NODE, &values);
    EXPECT_UG_CHECK(recorder, "scalarPart && mappedResultValues", "");
    query.allElementCentroids(nullptr);
    EXPECT_UG_CHECK(recorder, "values", "");
    query.setDisplacements(nullptr);
    EXPECT_UG_CHECK(recorder, "displacements", "displacements cannot be NULL");
}
