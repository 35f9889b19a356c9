/*
 * Checks the generators for cylinders, cones, discs and boxes by what they append to a triangle
 * builder: vertex and triangle counts, the order of the vertices, and the side each triangle
 * faces. Facing is tested by CountFacing(), which compares the winding normal of each triangle
 * with an outward direction that the case supplies for its centre. The last cases cover reuse of a
 * cleared builder and refused input.
 */
#include "zvlGeometryBuilderTriangles.h"
#include "zvlGeometryUtils.h"
#include "zvlVector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zvl::GeometryBuilderTriangles;
using zvl::GeometryUtils;
using zvl::Vec3f;

// The cross product of two edges from the first corner, left unnormalised. Only its direction
// matters to the callers, and a triangle without area gives the zero vector, which fails the
// strict test in CountFacing.
Vec3f TriangleNormal(const GeometryBuilderTriangles& b, size_t t)
{
    const Vec3f& p0 = b.vertices()[b.triangles()[3 * t]];
    const Vec3f& p1 = b.vertices()[b.triangles()[3 * t + 1]];
    const Vec3f& p2 = b.vertices()[b.triangles()[3 * t + 2]];
    return (p1 - p0).cross(p2 - p0);
}

// The mean of the corners lies inside the triangle, which makes it a fair point at which to ask
// for the outward direction.
Vec3f TriangleCentre(const GeometryBuilderTriangles& b, size_t t)
{
    Vec3f c;
    for (int k = 0; k < 3; ++k)
        c += b.vertices()[b.triangles()[3 * t + k]];
    return c / 3.0f;
}

// Counts triangles whose winding normal points to the side that `outside`
// gives for their centre (and is not degenerate).
size_t CountFacing(const GeometryBuilderTriangles& b, const std::function<Vec3f(const Vec3f&)>& outside)
{
    size_t n = 0;
    for (size_t t = 0; t < b.triangleCount(); ++t)
        if (TriangleNormal(b, t).dot(outside(TriangleCentre(b, t))) > 0.0f)
            ++n;
    return n;
}

// Fits mantles only. A sloping side still has an outward part across the axis, but the normal of a
// cap runs along Z, so its dot product with this vector is zero and it would not be counted.
Vec3f AwayFromZAxis(const Vec3f& p)
{
    return Vec3f(p.x(), p.y(), 0.0f);
}

bool IndicesInRange(const GeometryBuilderTriangles& b)
{
    for (size_t i = 0; i < b.triangles().size(); ++i)
        if (b.triangles()[i] >= b.vertexCount())
            return false;
    return true;
}

// The expected counts cover what the generator itself adds, without the vertex placed in the
// builder beforehand.
struct LayoutRow
{
    std::string name;
    std::function<void(GeometryBuilderTriangles*)> make;
    size_t vertices;
    size_t triangles;
};

TEST(GeometryUtilsTest, GeneratorsAddTheDocumentedCounts)
{
    // A smooth mantle of s segments has s + 1 shared rings and 2 * N * s triangles: with N = 7 and
    // three segments, 28 vertices and 42 triangles. Flat facets share nothing and take four
    // vertices each. A cap adds N + 1 vertices of its own and N triangles, so the closed cylinder
    // has 14 + 16 = 30 vertices.
    const unsigned int N = 7;
    const LayoutRow rows[] = {
            {"open cylinder",
             [](GeometryBuilderTriangles* b) { GeometryUtils::createObliqueCylinder(1, 1, 2, 0, 0, N, true, false, false, 1, b); },
             2 * N, 2 * N},
            {"open cylinder, three segments",
             [](GeometryBuilderTriangles* b) { GeometryUtils::createObliqueCylinder(1, 2, 2, 0, 0, N, true, false, false, 3, b); },
             4 * N, 6 * N},
            {"closed cylinder",
             [](GeometryBuilderTriangles* b) { GeometryUtils::createObliqueCylinder(1, 1, 2, 0, 0, N, true, true, true, 1, b); },
             2 * N + 2 * (N + 1), 4 * N},
            {"flat open cylinder",
             [](GeometryBuilderTriangles* b) { GeometryUtils::createObliqueCylinderFlatShading(1, 1, 2, 0, 0, N, true, false, false, 1, b); },
             4 * N, 2 * N},
            {"disc", [](GeometryBuilderTriangles* b) { GeometryUtils::createDisc(2, 1, N, b); }, 2 * N, 2 * N},
            {"cone", [](GeometryBuilderTriangles* b) { GeometryUtils::createCone(1, 3, N, true, false, false, b); }, 2 * N, N},
            {"cone, one apex", [](GeometryBuilderTriangles* b) { GeometryUtils::createCone(1, 3, N, true, false, true, b); }, N + 1, N},
            {"closed cone", [](GeometryBuilderTriangles* b) { GeometryUtils::createCone(1, 3, N, true, true, false, b); }, 3 * N + 1, 2 * N},
    };
    for (const LayoutRow& row : rows)
    {
        GeometryBuilderTriangles b;
        b.addVertex(Vec3f(9, 9, 9));   // generators append behind what is there
        row.make(&b);
        EXPECT_EQ(row.vertices + 1, b.vertexCount()) << row.name;
        EXPECT_EQ(row.triangles, b.triangleCount()) << row.name;
        EXPECT_TRUE(IndicesInRange(b)) << row.name;
        // Vertex 0 is the one added beforehand. An index of 0 would mean that a generator numbered
        // from zero and not from the builder's vertex count.
        for (size_t i = 0; i < b.triangles().size(); ++i)
            ASSERT_NE(0u, b.triangles()[i]) << row.name;
    }
}

TEST(GeometryUtilsTest, SmoothCylinderPutsTheBottomRingFirst)
{
    GeometryBuilderTriangles b;
    GeometryUtils::createObliqueCylinder(0.5f, 0.5f, 3.0f, 0.0f, 0.0f, 8, true, false, false, 1, &b);
    ASSERT_EQ(16u, b.vertexCount());
    for (size_t i = 0; i < 16; ++i)
    {
        EXPECT_EQ(i < 8 ? 0.0f : 3.0f, b.vertices()[i].z()) << i;
        EXPECT_NEAR(0.5f, std::hypot(b.vertices()[i].x(), b.vertices()[i].y()), 1e-6f) << i;
    }
    // Slice 0 lies on the +X axis, so its position can be compared exactly.
    EXPECT_EQ(Vec3f(0.5f, 0.0f, 0.0f), b.vertices()[0]);
    EXPECT_EQ(b.triangleCount(), CountFacing(b, AwayFromZAxis));
}

TEST(GeometryUtilsTest, FlatCylinderStartsEveryFacetAtTheBottom)
{
    GeometryBuilderTriangles b;
    GeometryUtils::createObliqueCylinderFlatShading(1.0f, 1.0f, 2.0f, 0.0f, 0.0f, 6, true, false, false, 1, &b);
    ASSERT_EQ(24u, b.vertexCount());
    // Each facet owns four vertices in a row, two at the bottom and then two at the top. Vertex 21
    // below is 5 * 4 + 1, the second bottom corner of the last of the six facets.
    for (size_t i = 0; i < 24; ++i)
        EXPECT_EQ(i % 4 < 2 ? 0.0f : 2.0f, b.vertices()[i].z()) << i;
    // Neighbouring facets meet exactly: the last facet closes onto slice 0.
    EXPECT_EQ(b.vertices()[0], b.vertices()[21]);
    EXPECT_EQ(b.triangleCount(), CountFacing(b, AwayFromZAxis));
}

TEST(GeometryUtilsTest, InwardFlagTurnsTheMantleTowardsTheAxis)
{
    for (bool bFlat : {false, true})
    {
        GeometryBuilderTriangles b;
        if (bFlat)
            GeometryUtils::createObliqueCylinderFlatShading(1, 1, 1, 0, 0, 8, false, false, false, 1, &b);
        else
            GeometryUtils::createObliqueCylinder(1, 1, 1, 0, 0, 8, false, false, false, 1, &b);
        // With the first flag false no triangle may face away from the axis, in the smooth or the
        // flat variant.
        EXPECT_EQ(0u, CountFacing(b, AwayFromZAxis)) << bFlat;
    }
}

TEST(GeometryUtilsTest, ClosedSolidsFaceOutOfThemselves)
{
    GeometryBuilderTriangles cylinder;
    // For a convex solid, the direction from an inner point to a face always agrees with that
    // face's outward normal, caps included. The inner points are half the cylinder's height of 4
    // and a quarter of the cone's height of 2.
    GeometryUtils::createObliqueCylinder(1.0f, 1.0f, 4.0f, 0.0f, 0.0f, 9, true, true, true, 1, &cylinder);
    EXPECT_EQ(cylinder.triangleCount(),
              CountFacing(cylinder, [](const Vec3f& p) { return p - Vec3f(0.0f, 0.0f, 2.0f); }));

    GeometryBuilderTriangles cone;
    GeometryUtils::createCone(1.0f, 2.0f, 9, true, true, false, &cone);
    EXPECT_EQ(cone.triangleCount(), CountFacing(cone, [](const Vec3f& p) { return p - Vec3f(0.0f, 0.0f, 0.5f); }));
}

TEST(GeometryUtilsTest, ObliqueTopRingIsShifted)
{
    GeometryBuilderTriangles b;
    GeometryUtils::createObliqueCylinder(1.0f, 2.0f, 1.0f, 3.0f, -1.0f, 4, true, false, false, 1, &b);
    EXPECT_EQ(Vec3f(1.0f, 0.0f, 0.0f), b.vertices()[0]);
    // Four slices fill indices 0 to 3, so index 4 is slice 0 of the top ring: top radius 2 plus
    // the shift (3, -1) at height 1 gives (5, -1, 1).
    EXPECT_EQ(Vec3f(5.0f, -1.0f, 1.0f), b.vertices()[4]);
}

TEST(GeometryUtilsTest, DiscFacesUpWithTheOuterRingFirst)
{
    GeometryBuilderTriangles b;
    GeometryUtils::createDisc(2.0f, 1.0f, 8, &b);
    // Indices 0 to 7 are the outer ring of radius 2, and 8 to 15 the inner ring of radius 1.
    for (size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(i < 8 ? 2.0f : 1.0f, std::hypot(b.vertices()[i].x(), b.vertices()[i].y()), 1e-6f) << i;
    EXPECT_EQ(b.triangleCount(), CountFacing(b, [](const Vec3f&) { return Vec3f(0.0f, 0.0f, 1.0f); }));
}

TEST(GeometryUtilsTest, ConePutsTheBaseRingBeforeTheApex)
{
    GeometryBuilderTriangles b;
    // With the last flag false the apex is repeated for each slice, so vertices 5 to 9 all lie at
    // z = 3.
    GeometryUtils::createCone(1.0f, 3.0f, 5, true, false, false, &b);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(i < 5 ? 0.0f : 3.0f, b.vertices()[i].z()) << i;
    EXPECT_EQ(b.triangleCount(), CountFacing(b, AwayFromZAxis));
}

// A unit cube's corners: the face at x = 0 outlined in the order given, the
// face at x = 1 opposite it.
std::vector<Vec3f> CubeCorners(bool bReversedOutline)
{
    // In this order the outline winds counterclockwise seen from +X, so its normal points into the
    // cube. Swapping corners 1 and 3 keeps the starting corner and turns the normal outwards.
    std::vector<Vec3f> face = {Vec3f(0, 0, 0), Vec3f(0, 1, 0), Vec3f(0, 1, 1), Vec3f(0, 0, 1)};
    if (bReversedOutline)
        std::swap(face[1], face[3]);
    std::vector<Vec3f> corners = face;
    for (const Vec3f& p : face)
        corners.push_back(p + Vec3f(1, 0, 0));
    return corners;
}

TEST(GeometryUtilsTest, BoxKeepsTheQuadLayoutAndFacesOutEitherWay)
{
    for (bool bReversed : {false, true})
    {
        const std::vector<Vec3f> corners = CubeCorners(bReversed);
        GeometryBuilderTriangles b;
        GeometryUtils::createBox(corners.data(), &b);
        ASSERT_EQ(24u, b.vertexCount());
        ASSERT_EQ(12u, b.triangleCount());
        for (int i = 0; i < 4; ++i)
        {
            // The two given faces keep their corner order for either outline, so facing outwards
            // has to come from the order of the triangle indices.
            EXPECT_EQ(corners[i], b.vertices()[i]);
            EXPECT_EQ(corners[4 + i], b.vertices()[4 + i]);
        }
        // Sides run end, start, start, end.
        for (size_t i = 8; i < 24; ++i)
            EXPECT_EQ(i % 4 == 1 || i % 4 == 2 ? 0.0f : 1.0f, b.vertices()[i].x()) << i;
        EXPECT_EQ(12u, CountFacing(b, [](const Vec3f& p) { return p - Vec3f(0.5f, 0.5f, 0.5f); })) << bReversed;
    }
}

TEST(GeometryUtilsTest, ClearedBuilderRestartsAndKeepsItsStorage)
{
    GeometryBuilderTriangles b;
    const std::vector<Vec3f> corners = CubeCorners(false);
    GeometryUtils::createBox(corners.data(), &b);
    // Compared after the refill: clear() drops the counts but keeps the allocation, so a box of
    // the same size lands in the same storage.
    const Vec3f* pVertices = b.vertices().ptr();
    // A copy, because clear() empties the builder's own list. Equal indices after the refill show
    // that numbering restarts at 0.
    const std::vector<unsigned int> first(b.triangles().begin(), b.triangles().end());
    b.clear();
    EXPECT_EQ(0u, b.vertexCount());
    EXPECT_EQ(0u, b.triangleCount());
    GeometryUtils::createBox(corners.data(), &b);
    EXPECT_EQ(pVertices, b.vertices().ptr());
    EXPECT_EQ(first, std::vector<unsigned int>(b.triangles().begin(), b.triangles().end()));
}

TEST(GeometryUtilsTest, RefusesTrianglesOverMissingVerticesAndZeroSlices)
{
    GeometryBuilderTriangles b;
    b.addVertex(Vec3f());
    // Only vertex 0 exists, so index 1 is one past the end. The triangle is refused whole, and the
    // count stays 0.
    EXPECT_THROW(b.addTriangle(0, 0, 1), std::logic_error);
    EXPECT_EQ(0u, b.triangleCount());
    // Zero slices are refused before any vertex is appended, which leaves just the one added
    // above.
    EXPECT_THROW(GeometryUtils::createDisc(1, 0, 0, &b), std::logic_error);
    EXPECT_EQ(1u, b.vertexCount());
}

} // namespace
