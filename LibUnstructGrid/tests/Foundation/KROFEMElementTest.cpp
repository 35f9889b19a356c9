/*
 * Pins the constant element table KRFEM_ELEMENT_DESCRIPTIONS and the functions that read it.
 * Counts, names and sampled records are compared with values written out by hand. The geometry is
 * then checked independently: referenceNodes places an element in space, and checkSurface derives
 * from it that faces point outwards and are covered by their triangles. Further tests cover
 * sub-tables shared between types, lookup by name and token, and bad arguments. Those last tests
 * depend on the process-wide assertion action, which either throws or continues, so a test that
 * changes it has to put it back.
 */
#include "Foundation/KROFEMElement.h"
#include "Foundation/KROString.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Sets the assertion action to throwing when the scope ends, even if an ASSERT macro leaves the
// test early. Without it later tests would run in continue mode, and those that wait for an
// exception would fail. It does not remember the earlier action but sets THROW outright.
struct ActionGuard
{
    ~ActionGuard() { zvl::Assert::setFailedAssertAction(zvl::Assert::THROW); }
};

// Also used with numbers that are no enumerator, to hand invalid types to the functions under
// test.
KRFEMElementType typeOf(int i) { return static_cast<KRFEMElementType>(i); }

// One expected table row. The node count includes mid-edge and centre nodes, while primaryNodes
// counts the corners, or the two ends of a beam.
struct RowCounts
{
    KRFEMElementType type;
    const char* name;
    const char* token;
    int nodes, primaryNodes, polygons, connects, surfaces, surfaceNodes, edges;
    bool volume;
};

// Rows must stand in enum order, because the test uses the type number as the index. As an
// example, Hexahedron_20 has 6 faces of 6 triangles, so 36 polygons, and 6 faces of 8 nodes, so 48
// connects. The polyhedron is a volume type even though its counts are zero.
const RowCounts kRows[] = {
        {KRFEM_BEAMS, "Beam", "%BEAMS", 2, 2, 1, 2, 0, 0, 1, false},
        {KRFEM_BEAMS_3, "Beam_3", "%BEAMS_3", 3, 2, 2, 4, 0, 0, 1, false},
        {KRFEM_TRIANGLES, "Triangle", "%TRIANGLES", 3, 3, 1, 3, 1, 3, 3, false},
        {KRFEM_TRIANGLES_6, "Triangle_6", "%TRIANGLES_6", 6, 3, 4, 12, 1, 6, 3, false},
        {KRFEM_QUADS, "Quad", "%QUADS", 4, 4, 2, 4, 1, 4, 4, false},
        {KRFEM_QUADS_8, "Quad_8", "%QUADS_8", 8, 4, 6, 18, 1, 8, 4, false},
        {KRFEM_QUADS_9, "Quad_9", "%QUADS_9", 9, 4, 8, 24, 1, 8, 4, false},
        {KRFEM_TETRAHEDRONS, "Tetrahedron", "%TETRAHEDRONS", 4, 4, 4, 12, 4, 12, 6, true},
        {KRFEM_TETRAHEDRONS_10, "Tetrahedron_10", "%TETRAHEDRONS_10", 10, 4, 16, 24, 4, 24, 6, true},
        {KRFEM_HEXAHEDRONS, "Hexahedron", "%HEXAHEDRONS", 8, 8, 12, 24, 6, 24, 12, true},
        {KRFEM_HEXAHEDRONS_20, "Hexahedron_20", "%HEXAHEDRONS_20", 20, 8, 36, 48, 6, 48, 12, true},
        {KRFEM_PENTAHEDRONS, "Pentahedron", "%PENTAHEDRONS", 6, 6, 8, 18, 5, 18, 9, true},
        {KRFEM_PENTAHEDRONS_15, "Pentahedron_15", "%PENTAHEDRONS_15", 15, 6, 26, 36, 5, 36, 9, true},
        {KRFEM_BRICK, "Brick", "%BRICK", 8, 8, 12, 24, 6, 24, 12, true},
        {KRFEM_THICKSHELL, "Thick shell", "%THICKSHELL", 8, 8, 12, 24, 6, 24, 12, true},
        {KRFEM_SHELL, "Shell", "%SHELL", 4, 4, 2, 4, 1, 4, 4, false},
        {KRFEM_RIGIDSHELL, "Rigid Shell", "%RIGIDSHELL", 4, 4, 2, 4, 1, 4, 4, false},
        {KRFEM_POINTS, "Point", "%POINTS", 1, 1, 1, 1, 0, 0, 0, false},
        {KRFEM_PYRAMIDS, "Pyramid", "%PYRAMIDS", 5, 5, 6, 16, 5, 16, 8, true},
        {KRFEM_PYRAMIDS_13, "Pyramid_13", "%PYRAMIDS_13", 13, 5, 22, 32, 5, 32, 8, true},
        {KRFEM_POLYHEDRONS, "Polyhedron", "%POLYHEDRONS", 0, 0, 0, 0, 0, 0, 0, true},
        {KRFEM_UNKNOWN_ELEMENT, "Unknown", "%UNKNOWN", 0, 0, 0, 0, 0, 0, 0, false},
        {KRFEM_NULL_ELEMENT, "NULL", "NULL", 0, 0, 0, 0, 0, 0, 0, false},
};

// Rows that have drawing geometry (all but polyhedron, unknown and null).
const int kNumGeometryRows = 20;

} // namespace

TEST(KRFEMElement, EveryRowHasItsCountsNameAndToken)
{
    // Has to come first and has to stop the test, since the loop below indexes kRows up to the
    // number of types.
    ASSERT_EQ(sizeof(kRows) / sizeof(kRows[0]), size_t(KRFEM_NUM_ELEMENT_TYPES));
    for (int i = 0; i < KRFEM_NUM_ELEMENT_TYPES; ++i)
    {
        const RowCounts& r = kRows[i];
        SCOPED_TRACE(r.name);
        ASSERT_EQ(int(r.type), i);
        const KRFEMElementDescription& d = KRFEM_ELEMENT_DESCRIPTIONS[i];
        EXPECT_EQ(d.eType, r.type);
        EXPECT_STREQ(KRFEMGetElementNameText(r.type), r.name);
        EXPECT_STREQ(KRFEMGetElementKRFTokenText(r.type), r.token);
        // The text functions return plain C strings and the other two return KRString; both forms
        // must carry the same characters.
        EXPECT_TRUE(KRFEMGetElementName(r.type) == KRString(r.name));
        EXPECT_TRUE(KRFEMGetElementKRFToken(r.type) == KRString(r.token));
        EXPECT_EQ(KRFEMIsVolumeElement(r.type), r.volume);
        EXPECT_EQ(d.ubNumNodes, r.nodes);
        EXPECT_EQ(d.ubNumPrimaryNodes, r.primaryNodes);
        EXPECT_EQ(d.ubNumPolygons, r.polygons);
        EXPECT_EQ(d.ubNumConnects, r.connects);
        EXPECT_EQ(d.ubNumSurfaces, r.surfaces);
        EXPECT_EQ(d.ubNumSurfaceNodes, r.surfaceNodes);
        EXPECT_EQ(d.ubNumEdges, r.edges);
        // A sub-table pointer is null exactly when its count is zero, so code may test either one.
        EXPECT_EQ(d.pPolygons == nullptr, r.polygons == 0);
        EXPECT_EQ(d.pSurfaces == nullptr, r.surfaces == 0);
        EXPECT_EQ(d.pFirstOrderSurfaces == nullptr, r.surfaces == 0);
        EXPECT_EQ(d.pEdges == nullptr, r.edges == 0);
        // The count functions refuse the polyhedron with an assertion, which throws under the test
        // main, so its zeros are checked through the table alone.
        if (r.type == KRFEM_POLYHEDRONS)
            continue;
        EXPECT_EQ(KRFEMGetNumElementNodes(r.type), r.nodes);
        EXPECT_EQ(KRFEMGetNumElementPrimaryNodes(r.type), r.primaryNodes);
        EXPECT_EQ(KRFEMGetNumElementPolygons(r.type), r.polygons);
        EXPECT_EQ(KRFEMGetNumElementConnects(r.type), r.connects);
        EXPECT_EQ(KRFEMGetNumElementSurfaces(r.type), r.surfaces);
        EXPECT_EQ(KRFEMGetNumElementSurfaceNodes(r.type), r.surfaceNodes);
        EXPECT_EQ(KRFEMGetNumElementEdges(r.type), r.edges);
    }
}

// Samples records by index, which pins the order inside the tables as well as their content.
// Together with the geometric checks further down this catches a record that is valid in itself
// but stands in the wrong place.
TEST(KRFEMElement, RecordsMatchSampledPolygonsSurfacesAndEdges)
{
    struct PolygonCase { KRFEMElementType type; int index; int surface; std::vector<int> nodes; };
    // Polygons are grouped by face in face order. With two triangles per hexahedron face, polygon
    // 6 opens face 3 and polygon 11 closes face 5; with six per face on the 20-node form, polygon
    // 18 opens face 3 and polygon 35 closes face 5.
    const PolygonCase polygons[] = {
    // type, polygon index, surface (255: none), nodes
        {KRFEM_BEAMS, 0, 255, {0, 1}},
        {KRFEM_BEAMS_3, 0, 255, {0, 1}},
        {KRFEM_BEAMS_3, 1, 255, {1, 2}},
        {KRFEM_TRIANGLES, 0, 0, {0, 1, 2}},
        {KRFEM_TRIANGLES_6, 0, 0, {0, 3, 5}},
        {KRFEM_TRIANGLES_6, 2, 0, {4, 2, 5}},
        {KRFEM_TRIANGLES_6, 3, 0, {3, 4, 5}},
        {KRFEM_QUADS, 0, 0, {0, 1, 2}},
        {KRFEM_QUADS, 1, 0, {0, 2, 3}},
        {KRFEM_QUADS_8, 0, 0, {0, 4, 7}},
        {KRFEM_QUADS_8, 3, 0, {6, 3, 7}},
        {KRFEM_QUADS_8, 5, 0, {5, 6, 7}},
        {KRFEM_QUADS_9, 0, 0, {0, 4, 7}},
        {KRFEM_QUADS_9, 4, 0, {4, 8, 7}},
        {KRFEM_QUADS_9, 7, 0, {6, 7, 8}},
        {KRFEM_TETRAHEDRONS, 0, 0, {0, 2, 1}},
        {KRFEM_TETRAHEDRONS, 2, 2, {1, 2, 3}},
        {KRFEM_TETRAHEDRONS, 3, 3, {0, 3, 2}},
        {KRFEM_TETRAHEDRONS_10, 0, 0, {0, 6, 4}},
        {KRFEM_TETRAHEDRONS_10, 8, 2, {1, 5, 8}},
        {KRFEM_TETRAHEDRONS_10, 15, 3, {9, 7, 3}},
        {KRFEM_HEXAHEDRONS, 0, 0, {0, 3, 2}},
        {KRFEM_HEXAHEDRONS, 6, 3, {1, 2, 6}},
        {KRFEM_HEXAHEDRONS, 11, 5, {0, 7, 3}},
        {KRFEM_HEXAHEDRONS_20, 0, 0, {3, 10, 11}},
        {KRFEM_HEXAHEDRONS_20, 18, 3, {1, 9, 17}},
        {KRFEM_HEXAHEDRONS_20, 35, 5, {15, 16, 4}},
        {KRFEM_PENTAHEDRONS, 0, 0, {0, 2, 1}},
        {KRFEM_PENTAHEDRONS, 4, 3, {1, 2, 5}},
        {KRFEM_PENTAHEDRONS, 7, 4, {0, 5, 2}},
        {KRFEM_PENTAHEDRONS_15, 0, 0, {0, 8, 6}},
        {KRFEM_PENTAHEDRONS_15, 13, 2, {9, 13, 4}},
        {KRFEM_PENTAHEDRONS_15, 25, 4, {11, 12, 3}},
        {KRFEM_POINTS, 0, 255, {0}},
        {KRFEM_PYRAMIDS, 0, 0, {0, 3, 2}},
        {KRFEM_PYRAMIDS, 3, 2, {1, 2, 4}},
        {KRFEM_PYRAMIDS, 5, 4, {0, 4, 3}},
        {KRFEM_PYRAMIDS_13, 0, 0, {1, 5, 6}},
        {KRFEM_PYRAMIDS_13, 11, 2, {6, 11, 10}},
        {KRFEM_PYRAMIDS_13, 21, 4, {12, 9, 4}},
    };
    for (const PolygonCase& c : polygons)
    {
        SCOPED_TRACE(testing::Message() << KRFEMGetElementNameText(c.type) << " polygon " << c.index);
        const KRFEMElementPolygon* p = KRFEMGetElementPolygon(c.type, static_cast<unsigned char>(c.index));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->ubSurface, c.surface);
        // The size is asserted before the loop so that a wrong node count is reported once, not as
        // a string of differing nodes.
        ASSERT_EQ(p->ubNumNodes, c.nodes.size());
        for (size_t k = 0; k < c.nodes.size(); ++k)
            EXPECT_EQ(p->aubNodes[k], c.nodes[k]);
    }

    struct SurfaceCase { KRFEMElementType type; int index; std::vector<int> nodes; };
    // Higher-order faces are listed as a walk around the rim, a corner followed by the mid-edge
    // node after it: 0, 3, 1, 4, 2, 5 for the six-node triangle.
    const SurfaceCase surfaces[] = {
        {KRFEM_TRIANGLES, 0, {0, 1, 2}},
        {KRFEM_TRIANGLES_6, 0, {0, 3, 1, 4, 2, 5}},
        {KRFEM_QUADS, 0, {0, 1, 2, 3}},
        {KRFEM_QUADS_8, 0, {0, 4, 1, 5, 2, 6, 3, 7}},
        {KRFEM_TETRAHEDRONS, 3, {0, 3, 2}},
        {KRFEM_TETRAHEDRONS_10, 3, {0, 7, 3, 9, 2, 6}},
        {KRFEM_HEXAHEDRONS, 5, {0, 4, 7, 3}},
        {KRFEM_HEXAHEDRONS_20, 5, {0, 16, 4, 15, 7, 19, 3, 11}},
        {KRFEM_PENTAHEDRONS, 4, {0, 3, 5, 2}},
        {KRFEM_PENTAHEDRONS_15, 4, {0, 12, 3, 11, 5, 14, 2, 8}},
        {KRFEM_PYRAMIDS, 4, {0, 4, 3}},
        {KRFEM_PYRAMIDS_13, 4, {0, 9, 4, 12, 3, 8}},
    };
    for (const SurfaceCase& c : surfaces)
    {
        SCOPED_TRACE(testing::Message() << KRFEMGetElementNameText(c.type) << " surface " << c.index);
        const KRFEMElementSurface* s = KRFEMGetElementSurface(c.type, static_cast<unsigned char>(c.index));
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->ubNumNodes, c.nodes.size());
        for (size_t k = 0; k < c.nodes.size(); ++k)
            EXPECT_EQ(s->aubNodes[k], c.nodes[k]);
        // The number of connects of a face is the length of its full node loop, mid-edge nodes
        // included.
        EXPECT_EQ(KRFEMGetNumElementConnectsInSurface(c.type, static_cast<unsigned char>(c.index)), c.nodes.size());
    }

    // Edge numbering is what the cut tables' bit masks refer to, so the whole
    // order is pinned.
    struct EdgeCase { KRFEMElementType type; std::vector<std::pair<int, int>> edges; };
    // The direction of an edge is pinned too: the last triangle edge is 2 to 0, not 0 to 2. The
    // three-node beam has one edge from end to end, which passes over its middle node 1.
    const EdgeCase edges[] = {
        {KRFEM_BEAMS, {{0, 1}}},
        {KRFEM_BEAMS_3, {{0, 2}}},
        {KRFEM_TRIANGLES, {{0, 1}, {1, 2}, {2, 0}}},
        {KRFEM_QUADS, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
        {KRFEM_TETRAHEDRONS, {{0, 3}, {0, 1}, {1, 3}, {1, 2}, {0, 2}, {2, 3}}},
        {KRFEM_HEXAHEDRONS, {{1, 5}, {0, 1}, {0, 4}, {0, 3}, {1, 2}, {2, 6}, {5, 6}, {4, 5}, {4, 7}, {3, 7}, {6, 7}, {2, 3}}},
        {KRFEM_PENTAHEDRONS, {{1, 4}, {0, 1}, {0, 3}, {0, 2}, {1, 2}, {2, 5}, {4, 5}, {3, 4}, {3, 5}}},
        {KRFEM_PYRAMIDS, {{0, 1}, {1, 2}, {2, 3}, {0, 3}, {0, 4}, {1, 4}, {2, 4}, {3, 4}}},
    };
    for (const EdgeCase& c : edges)
    {
        SCOPED_TRACE(KRFEMGetElementNameText(c.type));
        // Requiring equal counts makes sure that no edge of the table stays unchecked behind the
        // expected list.
        ASSERT_EQ(KRFEMGetNumElementEdges(c.type), c.edges.size());
        for (size_t k = 0; k < c.edges.size(); ++k)
        {
            const KRFEMElementEdge* e = KRFEMGetElementEdge(c.type, static_cast<unsigned char>(k));
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->aubNodes[0], c.edges[k].first);
            EXPECT_EQ(e->aubNodes[1], c.edges[k].second);
        }
    }
}

namespace {

using Vec = std::array<double, 3>;

Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
// Right-handed cross product: x cross y gives plus z. The outward and counter-clockwise checks
// below depend on this sign.
Vec cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec mid(const Vec& a, const Vec& b) { return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}; }
// Compares by component with an absolute tolerance, which suits the reference elements because
// their coordinates lie between 0 and 1.
bool near(const Vec& a, const Vec& b)
{
    return std::fabs(a[0] - b[0]) < 1e-12 && std::fabs(a[1] - b[1]) < 1e-12 && std::fabs(a[2] - b[2]) < 1e-12;
}

// An element of each type in reference position: the corners, then every
// mid-edge node at the middle of the corner pair it belongs to. The first
// corner face runs counter-clockwise seen from the remaining nodes, so every
// face normal must point out of the element.
std::vector<Vec> referenceNodes(KRFEMElementType type)
{
    using Edges = std::vector<std::pair<int, int>>;
    std::vector<Vec> corners;
    // The order of these pairs is the numbering of the mid-edge nodes: pair k describes the node
    // with number corners.size() + k.
    Edges mids;
    switch (type)
    {
    case KRFEM_BEAMS:
        return {{0, 0, 0}, {1, 0, 0}};
    case KRFEM_BEAMS_3:
        // Built by hand because the middle node is node 1 here, between the two ends, and not
        // appended after the corners as in the other higher-order types.
        return {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}};
    case KRFEM_POINTS:
        return {{0, 0, 0}};
    case KRFEM_TRIANGLES:
    case KRFEM_TRIANGLES_6:
        corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        // Node 3 lies between corners 0 and 1, node 4 between 1 and 2, node 5 between 2 and 0.
        mids = {{0, 1}, {1, 2}, {2, 0}};
        break;
    case KRFEM_QUADS:
    case KRFEM_QUADS_8:
    case KRFEM_QUADS_9:
    case KRFEM_SHELL:
    case KRFEM_RIGIDSHELL:
        corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mids = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
        break;
    case KRFEM_TETRAHEDRONS:
    case KRFEM_TETRAHEDRONS_10:
        corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        // The three base edges come first as nodes 4 to 6, then the three edges up to corner 3 as
        // nodes 7 to 9.
        mids = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
        break;
    case KRFEM_HEXAHEDRONS:
    case KRFEM_HEXAHEDRONS_20:
    case KRFEM_BRICK:
    case KRFEM_THICKSHELL:
        corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        // Nodes 8 to 11 lie on the bottom edges, 12 to 15 on the top edges and 16 to 19 on the
        // vertical ones.
        mids = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        break;
    case KRFEM_PENTAHEDRONS:
    case KRFEM_PENTAHEDRONS_15:
        corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
        // Nodes 6 to 8 lie on the bottom triangle, 9 to 11 on the top one and 12 to 14 on the
        // vertical edges.
        mids = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}};
        break;
    case KRFEM_PYRAMIDS:
    case KRFEM_PYRAMIDS_13:
        // The apex is corner 4, placed above the middle of the square base. Nodes 5 to 8 lie on
        // the base edges and 9 to 12 on the edges that rise to the apex.
        corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}};
        mids = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}};
        break;
    default:
        // Types without geometry get no nodes.
        return {};
    }
    std::vector<Vec> nodes = corners;
    // Stops at the node count of the type, so linear and higher-order types can share a case: the
    // 8-node hexahedron takes no mid-edge node and the 20-node one takes twelve. The second
    // condition ends the loop for the nine-node quad, whose pairs run out at eight nodes.
    for (size_t k = 0; nodes.size() < KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumNodes && k < mids.size(); ++k)
        nodes.push_back(mid(corners[size_t(mids[k].first)], corners[size_t(mids[k].second)]));
    // The ninth node sits in the centre of the quad and belongs to no edge, so the pairs cannot
    // produce it.
    if (type == KRFEM_QUADS_9)
        nodes.push_back({0.5, 0.5, 0});
    return nodes;
}

// Copies just the slots in use; the array behind them is longer for most faces.
std::vector<int> nodesOf(const KRFEMElementSurface& s) { return {s.aubNodes, s.aubNodes + s.ubNumNodes}; }

// Twice the area times the unit normal of a closed polygon (Newell's method).
Vec areaNormal(const std::vector<Vec>& x, const std::vector<int>& loop)
{
    Vec n{0, 0, 0};
    // The modulo closes the loop from the last node back to the first. For the unit square the
    // four cross products have z values 0, 1, 1 and 0, giving a normal of (0, 0, 2), twice the
    // area of 1.
    for (size_t k = 0; k < loop.size(); ++k)
        n = add(n, cross(x[size_t(loop[k])], x[size_t(loop[(k + 1) % loop.size()])]));
    return n;
}

// Plain mean of the listed nodes, not weighted by area, which is enough to tell inside from
// outside. The loop must not be empty, as its size is the divisor.
Vec centroid(const std::vector<Vec>& x, const std::vector<int>& loop)
{
    Vec c{0, 0, 0};
    for (int i : loop)
        c = add(c, x[size_t(i)]);
    return {c[0] / loop.size(), c[1] / loop.size(), c[2] / loop.size()};
}

// Taking the array by reference lets the compiler supply its length. A non-zero slot behind the
// used ones points to a node count that is too small, for instance 3 for a record filled with four
// nodes.
template <size_t N>
bool unusedSlotsAreZero(const unsigned char (&slots)[N], size_t used)
{
    for (size_t k = used; k < N; ++k)
        if (slots[k] != 0)
            return false;
    return true;
}

// Checks one face of one type against the positions in x, which must hold a position for each node
// of the type. An ASSERT in here leaves just this function, so the caller carries on with the next
// face.
void checkSurface(KRFEMElementType type, int s, const std::vector<Vec>& x, const Vec& elementCentre)
{
    const KRFEMElementDescription& d = KRFEM_ELEMENT_DESCRIPTIONS[type];
    const unsigned char ubSurface = static_cast<unsigned char>(s);
    const KRFEMElementSurface* full = KRFEMGetElementSurface(type, ubSurface);
    const KRFEMElementSurface* first = KRFEMGetElementFirstOrderSurface(type, ubSurface);
    // Both pointers are dereferenced right below, so a missing record has to stop the check.
    ASSERT_TRUE(full && first);
    EXPECT_TRUE(unusedSlotsAreZero(full->aubNodes, full->ubNumNodes));
    EXPECT_TRUE(unusedSlotsAreZero(first->aubNodes, first->ubNumNodes));
    const std::vector<int> loop = nodesOf(*full);
    const std::vector<int> corners = nodesOf(*first);
    // These numbers serve as subscripts into x from here on, which is why a bad one ends the check
    // instead of merely being noted.
    for (int i : loop)
        ASSERT_LT(i, d.ubNumNodes);

    // The corner face is the full face without its mid-edge nodes.
    std::vector<int> filtered;
    // Corners have the lowest node numbers. On the six-node triangle the loop 0, 3, 1, 4, 2, 5
    // with three primary nodes leaves 0, 1, 2, in the order of the corner face.
    for (int i : loop)
        if (i < d.ubNumPrimaryNodes)
            filtered.push_back(i);
    EXPECT_EQ(filtered, corners);

    // A higher-order face alternates corner and mid-edge nodes, each mid-edge
    // node between the two corners of its edge.
    if (loop.size() != corners.size())
    {
        // One mid-edge node per corner; the loop below relies on this to find corners at even
        // positions.
        ASSERT_EQ(loop.size(), 2 * corners.size());
        // The modulo handles the last side: in 0, 3, 1, 4, 2, 5 node 5 at position 5 lies between
        // node 2 and, after wrapping round, node 0.
        for (size_t k = 1; k < loop.size(); k += 2)
        {
            EXPECT_GE(loop[k], d.ubNumPrimaryNodes);
            EXPECT_TRUE(near(x[size_t(loop[k])], mid(x[size_t(loop[k - 1])], x[size_t(loop[(k + 1) % loop.size()])])))
                << "mid-edge node " << loop[k];
        }
    }

    const Vec n = areaNormal(x, loop);
    // Mid-edge nodes lie on the straight sides of the reference element, so they add no area and
    // both loops must give the same normal.
    EXPECT_TRUE(near(n, areaNormal(x, corners)));
    // Rules out a face of no area, whose normal would have no direction to compare. For the unit
    // square the value is 4.
    EXPECT_GT(dot(n, n), 1e-6);
    // For a solid, the vector from the element centre to the face centre must agree with the
    // normal. Flat elements have no inside; their corners run counter-clockwise in the z = 0
    // plane, so the normal must point along plus z.
    if (d.bVolume)
        EXPECT_GT(dot(n, sub(centroid(x, corners), elementCentre)), 0) << "face points inwards";
    else
        EXPECT_GT(n[2], 0) << "face against the element's node order";

    // The triangles of this face cover it exactly, all facing the same way.
    Vec sum{0, 0, 0};
    const std::set<int> onFace(loop.begin(), loop.end());
    for (int p = 0; p < d.ubNumPolygons; ++p)
    {
        const KRFEMElementPolygon& poly = d.pPolygons[p];
        if (poly.ubSurface != s)
            continue;
        // The cross product below takes three nodes, so a polygon of another size cannot be
        // summed.
        ASSERT_EQ(poly.ubNumNodes, 3);
        for (int k = 0; k < 3; ++k)
        {
            const int node = poly.aubNodes[k];
            // The nine-node quad uses the face records of the eight-node one, which do not list
            // centre node 8, although its triangles do use it.
            EXPECT_TRUE(onFace.count(node) || (type == KRFEM_QUADS_9 && node == 8)) << "polygon " << p;
        }
        const Vec& a = x[poly.aubNodes[0]];
        // Twice the triangle's area as a vector, the same scale as areaNormal, so the sum can be
        // compared with n directly.
        const Vec t = cross(sub(x[poly.aubNodes[1]], a), sub(x[poly.aubNodes[2]], a));
        // Checked for each triangle because the sum alone could hide a flipped one whose negative
        // area cancels an overlap elsewhere.
        EXPECT_GT(dot(t, n), 0) << "polygon " << p;
        sum = add(sum, t);
    }
    // On the linear quad the two triangles contribute (0, 0, 1) each and add up to the face's (0,
    // 0, 2).
    EXPECT_TRUE(near(sum, n)) << "polygons do not cover surface " << s;
}

} // namespace

// Goes through the types that have geometry, first checking the polygon records by themselves,
// then each face through checkSurface, and finally the totals stored in the row.
TEST(KRFEMElement, FacesAndPolygonsAreOutwardAndCoverEachFace)
{
    for (int i = 0; i < kNumGeometryRows; ++i)
    {
        const KRFEMElementType type = typeOf(i);
        const KRFEMElementDescription& d = KRFEM_ELEMENT_DESCRIPTIONS[i];
        SCOPED_TRACE(d.pszName);
        const std::vector<Vec> x = referenceNodes(type);
        // The nodes built for the type must match its count before any table entry is used to
        // index them.
        ASSERT_EQ(x.size(), d.ubNumNodes);
        std::vector<int> cornerIds;
        for (int k = 0; k < d.ubNumPrimaryNodes; ++k)
            cornerIds.push_back(k);
        // Uses the corners alone, which suffices because the mid-edge nodes are placed between
        // them.
        const Vec centre = centroid(x, cornerIds);

        int polygonNodes = 0;
        for (int p = 0; p < d.ubNumPolygons; ++p)
        {
            const KRFEMElementPolygon& poly = d.pPolygons[p];
            EXPECT_TRUE(unusedSlotsAreZero(poly.aubNodes, poly.ubNumNodes)) << "polygon " << p;
            for (int k = 0; k < poly.ubNumNodes; ++k)
                EXPECT_LT(poly.aubNodes[k], d.ubNumNodes);
            // A type without faces marks its polygons with 255; elsewhere the value must be a real
            // face number.
            if (d.ubNumSurfaces == 0)
                EXPECT_EQ(poly.ubSurface, 255);
            else
                EXPECT_LT(poly.ubSurface, d.ubNumSurfaces);
            polygonNodes += poly.ubNumNodes;
        }

        int surfaceNodes = 0;
        for (int s = 0; s < d.ubNumSurfaces; ++s)
        {
            SCOPED_TRACE(testing::Message() << "surface " << s);
            checkSurface(type, s, x, centre);
            surfaceNodes += KRFEMGetNumElementConnectsInSurface(type, static_cast<unsigned char>(s));
        }
        // The stored total must be the sum of the full face loops, for example 5 * 4 - 4 = 16 on
        // the pyramid: one base of four nodes and four sides of three.
        EXPECT_EQ(surfaceNodes, d.ubNumSurfaceNodes);

        // Surface types count their face nodes as connects; the others (and
        // the higher-order 2D types) count the nodes of their polygons.
        const bool countsPolygons = d.ubNumSurfaces == 0 || type == KRFEM_TRIANGLES_6 || type == KRFEM_QUADS_8 ||
                                    type == KRFEM_QUADS_9;
        // The two ways of counting differ: a hexahedron stores its 24 face nodes although its 12
        // triangles use 36, while the eight-node quad stores the 18 nodes of its six triangles and
        // not its 8 face nodes.
        EXPECT_EQ(d.ubNumConnects, countsPolygons ? polygonNodes : surfaceNodes);
    }
}

// Derives the expected edges from the corner faces instead of from a second list, so edge and face
// tables have to agree with each other.
TEST(KRFEMElement, EdgesAreTheCornerEdgesOfTheFacesOnce)
{
    for (int i = 0; i < kNumGeometryRows; ++i)
    {
        const KRFEMElementType type = typeOf(i);
        const KRFEMElementDescription& d = KRFEM_ELEMENT_DESCRIPTIONS[i];
        SCOPED_TRACE(d.pszName);
        std::set<std::pair<int, int>> edges;
        for (int k = 0; k < d.ubNumEdges; ++k)
        {
            const KRFEMElementEdge* e = KRFEMGetElementEdge(type, static_cast<unsigned char>(k));
            ASSERT_NE(e, nullptr);
            const int a = e->aubNodes[0], b = e->aubNodes[1];
            EXPECT_LT(a, d.ubNumNodes);
            EXPECT_LT(b, d.ubNumNodes);
            EXPECT_NE(a, b);
            // Storing the smaller node first makes 2-0 and 0-2 the same edge, so a repeat in the
            // opposite direction is found as well; insert reports false in second when the pair is
            // already there.
            EXPECT_TRUE(edges.insert({std::min(a, b), std::max(a, b)}).second) << "edge " << k << " twice";
        }
        if (d.ubNumSurfaces == 0)
        {
            // A beam's one edge joins its end nodes (the middle node of a
            // three-node beam is node 1); the point has none.
            if (d.ubNumEdges)
            {
                // Node ubNumNodes - 1 is the far end: 1 on the plain beam and 2 on the three-node
                // one.
                EXPECT_EQ(edges, (std::set<std::pair<int, int>>{{0, d.ubNumNodes - 1}}));
            }
            continue;
        }
        // Elsewhere the edges join corners, exactly the sides of the corner faces.
        for (const std::pair<int, int>& e : edges)
            EXPECT_LT(e.second, d.ubNumPrimaryNodes);
        // A set, because neighbouring faces of a solid share their sides: the 24 sides of the six
        // hexahedron faces collapse into 12 edges.
        std::set<std::pair<int, int>> faceEdges;
        for (int s = 0; s < d.ubNumSurfaces; ++s)
        {
            const std::vector<int> loop = nodesOf(*KRFEMGetElementFirstOrderSurface(type, static_cast<unsigned char>(s)));
            for (size_t k = 0; k < loop.size(); ++k)
            {
                // The modulo adds the closing side from the last corner to the first.
                const int a = loop[k], b = loop[(k + 1) % loop.size()];
                faceEdges.insert({std::min(a, b), std::max(a, b)});
            }
        }
        EXPECT_EQ(edges, faceEdges);
    }
}

// Compares addresses, not contents. Types with the same geometry must point to the same arrays, so
// that a change to one table cannot leave a copy behind.
TEST(KRFEMElement, RowsShareTheSubTablesOfTheirGeometry)
{
    // Each field after the first names the row whose array the type is expected to use.
    struct Sharing { KRFEMElementType type, surfacesOf, firstOrderOf, edgesOf, polygonsOf; };
    const Sharing cases[] = {
        {KRFEM_TRIANGLES_6, KRFEM_TRIANGLES_6, KRFEM_TRIANGLES, KRFEM_TRIANGLES, KRFEM_TRIANGLES_6},
        {KRFEM_QUADS_8, KRFEM_QUADS_8, KRFEM_QUADS, KRFEM_QUADS, KRFEM_QUADS_8},
        {KRFEM_QUADS_9, KRFEM_QUADS_8, KRFEM_QUADS, KRFEM_QUADS, KRFEM_QUADS_9},
        {KRFEM_TETRAHEDRONS_10, KRFEM_TETRAHEDRONS_10, KRFEM_TETRAHEDRONS, KRFEM_TETRAHEDRONS, KRFEM_TETRAHEDRONS_10},
        {KRFEM_HEXAHEDRONS_20, KRFEM_HEXAHEDRONS_20, KRFEM_HEXAHEDRONS, KRFEM_HEXAHEDRONS, KRFEM_HEXAHEDRONS_20},
        {KRFEM_PENTAHEDRONS_15, KRFEM_PENTAHEDRONS_15, KRFEM_PENTAHEDRONS, KRFEM_PENTAHEDRONS, KRFEM_PENTAHEDRONS_15},
        {KRFEM_PYRAMIDS_13, KRFEM_PYRAMIDS_13, KRFEM_PYRAMIDS, KRFEM_PYRAMIDS, KRFEM_PYRAMIDS_13},
        {KRFEM_BRICK, KRFEM_HEXAHEDRONS, KRFEM_HEXAHEDRONS, KRFEM_HEXAHEDRONS, KRFEM_HEXAHEDRONS},
        {KRFEM_THICKSHELL, KRFEM_HEXAHEDRONS, KRFEM_HEXAHEDRONS, KRFEM_HEXAHEDRONS, KRFEM_HEXAHEDRONS},
        {KRFEM_SHELL, KRFEM_QUADS, KRFEM_QUADS, KRFEM_QUADS, KRFEM_QUADS},
        {KRFEM_RIGIDSHELL, KRFEM_QUADS, KRFEM_QUADS, KRFEM_QUADS, KRFEM_QUADS},
    };
    for (const Sharing& c : cases)
    {
        const KRFEMElementDescription& d = KRFEM_ELEMENT_DESCRIPTIONS[c.type];
        SCOPED_TRACE(d.pszName);
        EXPECT_EQ(d.pSurfaces, KRFEM_ELEMENT_DESCRIPTIONS[c.surfacesOf].pSurfaces);
        // The first-order faces of a higher-order type are the ordinary faces of its linear
        // counterpart, hence the comparison with pSurfaces.
        EXPECT_EQ(d.pFirstOrderSurfaces, KRFEM_ELEMENT_DESCRIPTIONS[c.firstOrderOf].pSurfaces);
        EXPECT_EQ(d.pEdges, KRFEM_ELEMENT_DESCRIPTIONS[c.edgesOf].pEdges);
        EXPECT_EQ(d.pPolygons, KRFEM_ELEMENT_DESCRIPTIONS[c.polygonsOf].pPolygons);
    }
    // Every linear type is its own first-order form.
    for (KRFEMElementType t : {KRFEM_TRIANGLES, KRFEM_QUADS, KRFEM_TETRAHEDRONS, KRFEM_HEXAHEDRONS,
                               KRFEM_PENTAHEDRONS, KRFEM_PYRAMIDS})
        EXPECT_EQ(KRFEM_ELEMENT_DESCRIPTIONS[t].pFirstOrderSurfaces, KRFEM_ELEMENT_DESCRIPTIONS[t].pSurfaces);
}

// Asks through the access functions, not the table, and expects the same pointers as for the
// hexahedron, so the three types can be handled alike.
TEST(KRFEMElement, BrickAndThickShellAnswerLikeTheHexahedron)
{
    for (KRFEMElementType t : {KRFEM_BRICK, KRFEM_THICKSHELL})
    {
        SCOPED_TRACE(KRFEMGetElementNameText(t));
        const KRFEMElementType h = KRFEM_HEXAHEDRONS;
        EXPECT_EQ(KRFEMIsVolumeElement(t), KRFEMIsVolumeElement(h));
        EXPECT_EQ(KRFEMGetNumElementNodes(t), KRFEMGetNumElementNodes(h));
        EXPECT_EQ(KRFEMGetNumElementPrimaryNodes(t), KRFEMGetNumElementPrimaryNodes(h));
        EXPECT_EQ(KRFEMGetNumElementConnects(t), KRFEMGetNumElementConnects(h));
        EXPECT_EQ(KRFEMGetNumElementSurfaceNodes(t), 24);
        // One loop serves both lists, since a hexahedron has 12 triangles and also 12 edges.
        for (unsigned char k = 0; k < 12; ++k)
        {
            EXPECT_EQ(KRFEMGetElementPolygon(t, k), KRFEMGetElementPolygon(h, k));
            EXPECT_EQ(KRFEMGetElementEdge(t, k), KRFEMGetElementEdge(h, k));
        }
        for (unsigned char s = 0; s < 6; ++s)
        {
            EXPECT_EQ(KRFEMGetElementSurface(t, s), KRFEMGetElementSurface(h, s));
            EXPECT_EQ(KRFEMGetElementFirstOrderSurface(t, s), KRFEMGetElementFirstOrderSurface(h, s));
            EXPECT_EQ(KRFEMGetNumElementConnectsInSurface(t, s), KRFEMGetNumElementConnectsInSurface(h, s));
        }
    }
}

// Valid means having a row in the table, not having geometry, so polyhedron, unknown and null pass
// too.
TEST(KRFEMElement, ValidTypesAreTheTableRows)
{
    EXPECT_FALSE(KRFEMIsValidElementType(typeOf(-1)));
    EXPECT_FALSE(KRFEMIsValidElementType(typeOf(23)));
    // The smallest int, written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_FALSE(KRFEMIsValidElementType(typeOf(-2147483647 - 1)));
    for (int i = 0; i < KRFEM_NUM_ELEMENT_TYPES; ++i)
        EXPECT_TRUE(KRFEMIsValidElementType(typeOf(i)));
    // The largest node count in the table, that of Hexahedron_20.
    EXPECT_EQ(KRFEMGetMaxNumElementNodes(), 20);
}

// The loop includes the invalid numbers on both sides of the table, -1 and 23. Surface 255 must
// therefore be answered before the type is checked, because the check would report them.
TEST(KRFEMElement, SurfaceNoneGivesNullWithoutReport)
{
    // The test main throws on a failed assertion, so no throw means no report.
    for (int i = -1; i <= KRFEM_NUM_ELEMENT_TYPES; ++i)
    {
        EXPECT_EQ(KRFEMGetElementSurface(typeOf(i), 255), nullptr);
        EXPECT_EQ(KRFEMGetElementFirstOrderSurface(typeOf(i), 255), nullptr);
    }
}

// Lookup compares the whole text and heeds case. A miss by name gives the unknown type and a miss
// by token the null type, so a caller has to test for a different value depending on the function
// used.
TEST(KRFEMElement, LooksUpTypesByNameAndToken)
{
    struct Case { const char* text; KRFEMElementType byName; KRFEMElementType byToken; };
    const Case cases[] = {
        {"Beam", KRFEM_BEAMS, KRFEM_NULL_ELEMENT},
        {"beam", KRFEM_UNKNOWN_ELEMENT, KRFEM_NULL_ELEMENT},
        {"Thick shell", KRFEM_THICKSHELL, KRFEM_NULL_ELEMENT},
        {"Rigid Shell", KRFEM_RIGIDSHELL, KRFEM_NULL_ELEMENT},
        {"Pyramid_13", KRFEM_PYRAMIDS_13, KRFEM_NULL_ELEMENT},
        {"Unknown", KRFEM_UNKNOWN_ELEMENT, KRFEM_NULL_ELEMENT},
        {"NULL", KRFEM_NULL_ELEMENT, KRFEM_NULL_ELEMENT},
        {"Polyhedron", KRFEM_POLYHEDRONS, KRFEM_NULL_ELEMENT},
        {"%HEXAHEDRONS", KRFEM_UNKNOWN_ELEMENT, KRFEM_HEXAHEDRONS},
        {"%hexahedrons", KRFEM_UNKNOWN_ELEMENT, KRFEM_NULL_ELEMENT},
        {"%HEXAHEDRONS_20", KRFEM_UNKNOWN_ELEMENT, KRFEM_HEXAHEDRONS_20},
        {"%HEXAHEDRONS ", KRFEM_UNKNOWN_ELEMENT, KRFEM_NULL_ELEMENT},
        {"%HEXAHEDRON", KRFEM_UNKNOWN_ELEMENT, KRFEM_NULL_ELEMENT},
        {"%UNKNOWN", KRFEM_UNKNOWN_ELEMENT, KRFEM_UNKNOWN_ELEMENT},
        {"%POLYHEDRONS", KRFEM_UNKNOWN_ELEMENT, KRFEM_POLYHEDRONS},
        {"Bea", KRFEM_UNKNOWN_ELEMENT, KRFEM_NULL_ELEMENT},
        {"Beam_", KRFEM_UNKNOWN_ELEMENT, KRFEM_NULL_ELEMENT},
        {"", KRFEM_UNKNOWN_ELEMENT, KRFEM_NULL_ELEMENT},
        {nullptr, KRFEM_UNKNOWN_ELEMENT, KRFEM_NULL_ELEMENT},
    };
    // Each text goes through three overloads, narrow, wide and KRString, which must agree.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(KRFEMGetElementTypeFromName(c.text), c.byName);
        EXPECT_EQ(KRFEMGetElementTypeFromKRFToken(c.text), c.byToken);
        std::wstring wide;
        // Widens character by character, which is correct because the texts are ASCII. The test on
        // p lets a null text through as an empty loop.
        for (const char* p = c.text; p && *p; ++p)
            wide += static_cast<wchar_t>(*p);
        // Keeps a null text null, so that it is tested separately from the empty string.
        const wchar_t* pwsz = c.text ? wide.c_str() : nullptr;
        EXPECT_EQ(KRFEMGetElementTypeFromName(pwsz), c.byName);
        EXPECT_EQ(KRFEMGetElementTypeFromKRFToken(pwsz), c.byToken);
        const KRString engine(pwsz);
        // A KRString made from a null pointer is null, while one made from an empty string is not.
        EXPECT_EQ(engine.IsNull(), c.text == nullptr);
        EXPECT_EQ(KRFEMGetElementTypeFromName(engine), c.byName);
        EXPECT_EQ(KRFEMGetElementTypeFromKRFToken(engine), c.byToken);
    }
    // Every row's own name and token lead back to it.
    for (int i = 0; i < KRFEM_NUM_ELEMENT_TYPES; ++i)
    {
        // The round trip also shows that no two rows share a name or token, since the lookup could
        // return just one of them.
        EXPECT_EQ(KRFEMGetElementTypeFromName(KRFEMGetElementName(typeOf(i))), typeOf(i));
        EXPECT_EQ(KRFEMGetElementTypeFromKRFToken(KRFEMGetElementKRFToken(typeOf(i))), typeOf(i));
        EXPECT_EQ(KRFEMGetElementTypeFromName(KRFEMGetElementNameText(typeOf(i))), typeOf(i));
        EXPECT_EQ(KRFEMGetElementTypeFromKRFToken(KRFEMGetElementKRFTokenText(typeOf(i))), typeOf(i));
    }
    // A wide character whose low byte matches must not pass for ASCII.
    EXPECT_EQ(KRFEMGetElementTypeFromName(L"Bea\x016D"), KRFEM_UNKNOWN_ELEMENT);
}

// Pins a mended fault: an invalid element type from a file indexed past the type table.
TEST(KRFEMElement, InvalidTypesAndIndicesGiveEmptyValuesUnderContinue)
{
    // Has to exist before the action is changed, so that leaving the test at any point restores
    // throwing.
    ActionGuard guard;
    // In this mode a failed assertion returns to the function, which then has to supply its own
    // fallback: zero, false, null or a null string.
    zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE);
    for (int i : {-1, 23, 255, 100000, -2147483647 - 1})
    {
        SCOPED_TRACE(i);
        const KRFEMElementType t = typeOf(i);
        EXPECT_FALSE(KRFEMIsVolumeElement(t));
        EXPECT_EQ(KRFEMGetNumElementNodes(t), 0);
        EXPECT_EQ(KRFEMGetNumElementPrimaryNodes(t), 0);
        EXPECT_EQ(KRFEMGetNumElementEdges(t), 0);
        EXPECT_EQ(KRFEMGetNumElementPolygons(t), 0);
        EXPECT_EQ(KRFEMGetNumElementSurfaces(t), 0);
        EXPECT_EQ(KRFEMGetNumElementConnects(t), 0);
        EXPECT_EQ(KRFEMGetNumElementSurfaceNodes(t), 0);
        EXPECT_EQ(KRFEMGetElementSurface(t, 0), nullptr);
        EXPECT_EQ(KRFEMGetElementFirstOrderSurface(t, 0), nullptr);
        EXPECT_EQ(KRFEMGetElementPolygon(t, 0), nullptr);
        EXPECT_EQ(KRFEMGetElementEdge(t, 0), nullptr);
        // This function reads a face record, so it has to give up on a bad type before fetching
        // one.
        EXPECT_EQ(KRFEMGetNumElementConnectsInSurface(t, 0), 0);
        EXPECT_EQ(KRFEMGetElementNameText(t), nullptr);
        EXPECT_EQ(KRFEMGetElementKRFTokenText(t), nullptr);
        // The string forms return a null KRString, matching the null pointer of the text forms.
        EXPECT_TRUE(KRFEMGetElementName(t).IsNull());
        EXPECT_TRUE(KRFEMGetElementKRFToken(t).IsNull());
    }
    // Valid types, indices past their records.
    EXPECT_EQ(KRFEMGetElementSurface(KRFEM_HEXAHEDRONS, 6), nullptr);
    EXPECT_EQ(KRFEMGetElementFirstOrderSurface(KRFEM_BEAMS, 0), nullptr);
    EXPECT_EQ(KRFEMGetElementPolygon(KRFEM_TETRAHEDRONS, 4), nullptr);
    EXPECT_EQ(KRFEMGetElementPolygon(KRFEM_POLYHEDRONS, 0), nullptr);
    EXPECT_EQ(KRFEMGetElementEdge(KRFEM_POINTS, 0), nullptr);
    EXPECT_EQ(KRFEMGetElementEdge(KRFEM_NULL_ELEMENT, 0), nullptr);
    EXPECT_EQ(KRFEMGetNumElementConnectsInSurface(KRFEM_PYRAMIDS, 5), 0);
    EXPECT_EQ(KRFEMGetNumElementConnectsInSurface(KRFEM_POLYHEDRONS, 0), 0);
    // The polyhedron has no fixed node count, so the request is refused and 0 comes back.
    EXPECT_EQ(KRFEMGetNumElementNodes(KRFEM_POLYHEDRONS), 0);
}

namespace {

// Runs a call and returns the text of the exception thrown by a failed assertion, which works
// while the action is THROW. The plain function pointer accepts lambdas without captures. The
// fallback text matches none of the expected conditions, so a missing report fails the comparison.
std::string reportOf(void (*call)())
{
    try
    {
        call();
    }
    catch (const std::logic_error& e)
    {
        return e.what();
    }
    return "<no report>";
}

} // namespace

// Checks which condition is reported for each kind of misuse, where the continue test above looks
// at the returned values.
TEST(KRFEMElement, MisuseIsReportedWithTheFailedCondition)
{
    // Prefix and line break are part of the search text on purpose. The count condition ends with
    // this same expression, and without the prefix its report would be accepted for this one.
    const std::string kType = "Assertion: KRFEMIsValidElementType(type)\n";
    const std::string kCount = "Assertion: type != KRFEM_POLYHEDRONS && KRFEMIsValidElementType(type)\n";
    struct Case { void (*call)(); std::string expression; };
    // The types and indices used are mostly the first ones out of range, such as edge 12 of the
    // hexahedron's 12 or face 1 of the quad's single one.
    const Case cases[] = {
        {[] { static_cast<void>(KRFEMIsVolumeElement(typeOf(23))); }, kType},
        {[] { KRFEMGetNumElementNodes(KRFEM_POLYHEDRONS); }, kCount},
        {[] { KRFEMGetNumElementSurfaceNodes(typeOf(-1)); }, kCount},
        {[] { KRFEMGetElementSurface(typeOf(-1), 0); }, kType},
        {[] { KRFEMGetElementSurface(KRFEM_QUADS, 1); },
         "Assertion: ubSurface < KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaces\n"},
        {[] { KRFEMGetElementFirstOrderSurface(KRFEM_BEAMS, 0); },
         "Assertion: ubSurface < KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaces\n"},
        {[] { KRFEMGetElementPolygon(KRFEM_BEAMS, 1); },
         "Assertion: ubPolygon < KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumPolygons\n"},
        {[] { KRFEMGetElementEdge(KRFEM_HEXAHEDRONS, 12); },
         "Assertion: ubEdge < KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumEdges\n"},
        {[] { KRFEMGetNumElementConnectsInSurface(KRFEM_POLYHEDRONS, 0); }, kCount},
        {[] { KRFEMGetNumElementConnectsInSurface(KRFEM_TRIANGLES, 1); },
         "Assertion: ubSurface < KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaces\n"},
        {[] { KRFEMGetElementNameText(typeOf(23)); }, kType},
        {[] { KRFEMGetElementKRFTokenText(typeOf(-5)); }, kType},
        {[] { KRFEMGetElementName(typeOf(23)); }, kType},
        {[] { KRFEMGetElementKRFToken(typeOf(-1)); }, kType},
    };
    // The report holds more than the condition, so it is searched rather than compared as a whole.
    for (const Case& c : cases)
        EXPECT_NE(reportOf(c.call).find(c.expression), std::string::npos) << reportOf(c.call);
    // Types without geometry still have counts, all zero.
    EXPECT_EQ(KRFEMGetNumElementNodes(KRFEM_UNKNOWN_ELEMENT), 0);
    EXPECT_EQ(KRFEMGetNumElementNodes(KRFEM_NULL_ELEMENT), 0);
}
