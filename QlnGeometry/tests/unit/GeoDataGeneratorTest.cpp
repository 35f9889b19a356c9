/*
 * Checks the geometry that DataGenerator builds for circles, arcs, line segments, triangles,
 * boxes, spheres and cylinders. Vertices are compared one by one through expectNearVec or by their
 * extents through expectSpan, while index lists must match exactly. Input that a generator refuses
 * is tested with geotest::expectAssert, and where the result after a failed check matters, a
 * ContinueOnAssert in scope lets the call return. The tests build their own data and share no
 * state.
 */
#include "GeoTestSupport.h"
#include "qlnGeoDataGenerator.h"
#include "qlnGeoDataGeneratorPrivate_p.h"
#include "qlnGeoDataIndexedPolylines.h"
#include "qlnGeoDataIndexedTriangles.h"

#include <cmath>
#include <vector>

using namespace qln;
using namespace qln::geo;

namespace {

class GeoDataGenerator : public geotest::GeoTest
{
};

using Polylines = std::vector<std::vector<unsigned int>>;

// The tolerance holds for each axis on its own, not for the distance between the points; 0.0 asks
// for equal values. The text in what tells the callers apart, since a failure is reported at these
// lines and not in the test.
void expectNearVec(const Vec3d& expected, const Vec3d& actual, double tolerance, const char* what)
{
    EXPECT_NEAR(expected.x(), actual.x(), tolerance) << what;
    EXPECT_NEAR(expected.y(), actual.y(), tolerance) << what;
    EXPECT_NEAR(expected.z(), actual.z(), tolerance) << what;
}

TEST_F(GeoDataGenerator, CircleOfFourSegments)
{
    PtrRef<DataIndexedPolylines> circle = DataGenerator::createCircle(Vec3d(0, 0, 0), 1.0, Vec3d(0, 0, 1), 4);
    const std::vector<Vec3d> v = circle->vertices();
    // Four segments give five vertices: the start point is stored again at the end. The ring
    // therefore closes by position, with a last segment {3, 4}, and not by an index that goes back
    // to 0.
    ASSERT_EQ(5u, v.size());
    const Vec3d expected[5] = {Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(-1, 0, 0), Vec3d(0, -1, 0), Vec3d(1, 0, 0)};
    for (size_t k = 0; k < 5; ++k) expectNearVec(expected[k], v[k], 1e-12, "circle vertex");
    EXPECT_EQ((Polylines{{0, 1}, {1, 2}, {2, 3}, {3, 4}}), circle->polylinesIndices());
}

TEST_F(GeoDataGenerator, CircleStartsFromYWhenTheNormalLeansOnX)
{
    // The test reads the normal as given: (2, 2, 0) leans on X by 2 > 0.9.
    for (const Vec3d& normal : {Vec3d(1, 0, 0), Vec3d(2, 2, 0)})
    {
        PtrRef<DataIndexedPolylines> circle = DataGenerator::createCircle(Vec3d(0, 0, 0), 1.0, normal, 8);
        Vec3d n = normal;
        n.normalize();
        // Takes from the Y axis its part along the normal, which leaves a direction in the
        // circle's plane. For (2, 2, 0), n is about (0.707, 0.707, 0), the difference is (-0.5,
        // 0.5, 0) and the start is about (-0.707, 0.707, 0). For (1, 0, 0) nothing is taken away
        // and the start is Y itself.
        Vec3d expected = Vec3d(0, 1, 0) - n * n.y();
        expected.normalize();
        expectNearVec(expected, circle->vertices()[0], 1e-12, "start");
    }
}

// Mended: a circle of no segments has no vertex 0 to repeat.
TEST_F(GeoDataGenerator, CircleOfNoSegmentsIsEmpty)
{
    geotest::expectAssert([] { DataGenerator::createCircle(Vec3d(), 1.0, Vec3d(0, 0, 1), 0); }, "segments > 0",
                          "A circle needs at least one segment");
    // From here a failed check no longer ends the call, so the object returned for zero segments
    // can be looked at.
    geotest::ContinueOnAssert keepGoing;
    PtrRef<DataIndexedPolylines> circle = DataGenerator::createCircle(Vec3d(), 1.0, Vec3d(0, 0, 1), 0);
    EXPECT_TRUE(circle->vertices().empty());
    EXPECT_TRUE(circle->polylinesIndices().empty());
}

TEST_F(GeoDataGenerator, ArcOfAQuarterTurn)
{
    PtrRef<DataIndexedPolylines> arc =
        DataGenerator::createArc(Vec3d(0, 0, 0), 2.0, Vec3d(0, 0, 1), Vec3d(1, 0, 0), 3.141592653589793 / 2, 2);
    const std::vector<Vec3d> v = arc->vertices();
    // An arc of n segments has n + 1 vertices. Here two steps of 45 degrees at radius 2 put the
    // middle one at 2 * cos(45°) = sqrt(2) on both axes.
    ASSERT_EQ(3u, v.size());
    expectNearVec(Vec3d(2, 0, 0), v[0], 1e-12, "0");
    expectNearVec(Vec3d(std::sqrt(2.0), std::sqrt(2.0), 0), v[1], 1e-12, "1");
    expectNearVec(Vec3d(0, 2, 0), v[2], 1e-12, "2");
    EXPECT_EQ((Polylines{{0, 1}, {1, 2}}), arc->polylinesIndices());
}

TEST_F(GeoDataGenerator, LineSegmentsPairTheVertices)
{
    const std::vector<Vec3d> v{Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(2, 0, 0), Vec3d(3, 0, 0), Vec3d(4, 0, 0), Vec3d(5, 0, 0)};
    PtrRef<DataIndexedPolylines> lines = DataGenerator::createLineSegments(v);
    // Segment k uses vertices 2k and 2k + 1, so six vertices make three separate lines that share
    // no point. An odd count would leave a vertex without a partner.
    EXPECT_EQ((Polylines{{0, 1}, {2, 3}, {4, 5}}), lines->polylinesIndices());
    EXPECT_EQ(6u, lines->vertices().size());
    geotest::expectAssert([&] { DataGenerator::createLineSegments({Vec3d()}); }, "vertices.size() % 2 == 0",
                          "The vertices array must contain two vertices for each line segment");
}

TEST_F(GeoDataGenerator, TrianglesWithAndWithoutACreaseAngle)
{
    // Two triangles folded by 90 degrees along the shared edge 0-1.
    const std::vector<Vec3d> v{Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1)};
    // The second triangle runs along the shared edge the other way, 1 to 0, so both have the same
    // winding. Their normals are +Z and +Y, 90 degrees apart.
    const std::vector<unsigned int> idx{0, 1, 2, 1, 0, 3};
    // A crease angle of 0 leaves vertices and indices as they were given.
    PtrRef<DataIndexedTriangles> flat = DataGenerator::createTriangles(v, idx, 0.0);
    EXPECT_EQ(v.size(), flat->vertices().size());
    EXPECT_EQ(idx, flat->indices());
    PtrRef<DataIndexedTriangles> split = DataGenerator::createTriangles(v, idx, 30.0);
    // The fold of 90 degrees is sharper than 30, so both corners of the shared edge are doubled: 4
    // + 2 = 6 vertices. With 120 degrees below, the fold counts as smooth and the four stay
    // shared.
    EXPECT_EQ(6u, split->vertices().size());
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 3, 4, 5}), split->indices());
    PtrRef<DataIndexedTriangles> smooth = DataGenerator::createTriangles(v, idx, 120.0);
    EXPECT_EQ(4u, smooth->vertices().size());

    const std::vector<Vec3d> soup{Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(1, 0, 0), Vec3d(0, 0, 0), Vec3d(0, 0, 1)};
    EXPECT_EQ(6u, DataGenerator::createTriangles(soup, 30.0)->vertices().size()) << "nothing shared, nothing split";
    geotest::expectAssert([&] { DataGenerator::createTriangles(soup, -1.0); }, "creaseAngleDegrees >= 0.0",
                          "Crease angle must be zero or positive");
    geotest::expectAssert([&] { DataGenerator::createTriangles({Vec3d()}, 0.0); }, "vertices.size() % 3 == 0",
                          "The vertices array must contain three vertices for each triangle");
}

void expectSpan(const std::vector<Vec3d>& v, const Vec3d& min, const Vec3d& max, const char* what)
{
    // The search starts from the first vertex, so v must not be empty.
    Vec3d lo = v.front(), hi = v.front();
    for (const Vec3d& p : v)
    {
        lo = Vec3d(std::fmin(lo.x(), p.x()), std::fmin(lo.y(), p.y()), std::fmin(lo.z(), p.z()));
        hi = Vec3d(std::fmax(hi.x(), p.x()), std::fmax(hi.y(), p.y()), std::fmax(hi.z(), p.z()));
    }
    // The tolerance is wider than for circles because the solids have single-precision
    // coordinates.
    expectNearVec(min, lo, 1e-5, what);
    expectNearVec(max, hi, 1e-5, what);
}

TEST_F(GeoDataGenerator, SolidsStandWhereAsked)
{
    PtrRef<DataIndexedTriangles> box = DataGenerator::createBox(Vec3d(1, 2, 3), Vec3d(2, 4, 6));
    // The first argument is the centre and the second the full size: 1 ± 1, 2 ± 2 and 3 ± 3.
    expectSpan(box->vertices(), Vec3d(0, 0, 0), Vec3d(2, 4, 6), "box");
    // Six faces of two triangles with three indices each.
    EXPECT_EQ(36u, box->indices().size());

    PtrRef<DataIndexedTriangles> sphere = DataGenerator::createSphere(Vec3d(1, 1, 1), 0.1, 8);
    for (const Vec3d& p : sphere->vertices()) EXPECT_NEAR(0.1, (p - Vec3d(1, 1, 1)).length(), 1e-6);
    // Single-precision coordinates widened to double.
    for (const Vec3d& p : sphere->vertices()) EXPECT_EQ(static_cast<double>(static_cast<float>(p.x())), p.x());

    // The position is the centre of the base, not of the body, so z runs from 0 to 3.
    PtrRef<DataIndexedTriangles> up = DataGenerator::createCylinder(Vec3d(1, 0, 0), 0.5, 0.0, Vec3d(0, 0, 1), 3.0, 16);
    expectSpan(up->vertices(), Vec3d(0.5, -0.5, 0), Vec3d(1.5, 0.5, 3), "along +Z");
    // The axis has length 2, yet the cylinder is 3 long: the axis gives only the direction.
    PtrRef<DataIndexedTriangles> alongX = DataGenerator::createCylinder(Vec3d(0, 0, 0), 0.5, 0.0, Vec3d(2, 0, 0), 3.0, 16);
    expectSpan(alongX->vertices(), Vec3d(0, -0.5, -0.5), Vec3d(3, 0.5, 0.5), "along +X");
    PtrRef<DataIndexedTriangles> tube = DataGenerator::createCylinder(Vec3d(0, 0, 0), 0.5, 0.25, Vec3d(0, 0, 1), 3.0, 16);
    expectSpan(tube->vertices(), Vec3d(-0.5, -0.5, 0), Vec3d(0.5, 0.5, 3), "tube");
}

// Mended: along -Z the cylinder used to be reflected through its base
// centre; a proper half turn keeps its winding (a reflection would turn the
// faces inside out).
TEST_F(GeoDataGenerator, CylinderAlongMinusZIsTurnedNotReflected)
{
    PtrRef<DataIndexedTriangles> up = DataGenerator::createCylinder(Vec3d(0, 0, 0), 0.5, 0.0, Vec3d(0, 0, 1), 2.0, 8);
    PtrRef<DataIndexedTriangles> down = DataGenerator::createCylinder(Vec3d(0, 0, 0), 0.5, 0.0, Vec3d(0, 0, -1), 2.0, 8);
    expectSpan(down->vertices(), Vec3d(-0.5, -0.5, -2), Vec3d(0.5, 0.5, 0), "along -Z");
    const std::vector<Vec3d> a = up->vertices(), b = down->vertices();
    ASSERT_EQ(a.size(), b.size());
    // The span alone can't tell the two cases apart, as a reflection to (-x, -y, -z) fills the
    // same box. Comparing vertex by vertex shows that x keeps its sign.
    for (size_t i = 0; i < a.size(); ++i) expectNearVec(Vec3d(a[i].x(), -a[i].y(), -a[i].z()), b[i], 1e-6, "half turn about X");
}

TEST_F(GeoDataGenerator, RotateVectorTurnsCounterclockwise)
{
    // The axis has length 2 and the result still has length 1, so the axis need not be normalized.
    expectNearVec(Vec3d(0, 1, 0), DataGeneratorPrivate::rotateVector(Vec3d(0, 0, 2), Vec3d(1, 0, 0), 3.141592653589793 / 2),
                  1e-12, "about Z");
    // A zero axis gives no direction to turn about, and the vector must come back exactly as it
    // was.
    expectNearVec(Vec3d(1, 2, 3), DataGeneratorPrivate::rotateVector(Vec3d(), Vec3d(1, 2, 3), 1.0), 0.0, "zero axis");
}

} // namespace
