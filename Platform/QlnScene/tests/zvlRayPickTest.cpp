/*
 * Checks picking from the bottom up: a single ray against triangles, segments and points, then
 * whole meshes through a part and a drawable, and rays made from window positions by a camera. A
 * hit parameter t counts in lengths of the ray's direction, while reported distances are in world
 * units. Segments and points have no area, so they are hit within a pick tolerance carried by the
 * ray. The last test ties the levels together by comparing the mesh results with the
 * single-primitive tests face by face.
 */
#include "zvlArray.h"
#include "zvlCamera.h"
#include "zvlDrawableGeo.h"
#include "zvlHitDetailDrawableGeo.h"
#include "zvlHitItem.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "zvlRay.h"

#include <gtest/gtest.h>

#include "zvlBoundingBox.h"

#include <cmath>
#include <random>
#include <vector>

namespace {

// One row of the table below. The expected t is measured in lengths of the direction vector and is
// compared only when a hit is expected.
struct RayTriangleCase
{
    const char* name;
    zvl::Vec3d origin;
    zvl::Vec3d direction;
    bool hit;
    double t;
};

TEST(RayPickTest, RayAgainstOneTriangle)
{
    const zvl::Vec3d a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
    // Doubling the direction halves t: the plane is 5 away, and 5 / 2 = 2.5. The triangle can be
    // hit from both sides, and its edges and corners belong to it. Its slanted edge is x + y = 4,
    // so (2, 2) lies on it and (3, 3) is beyond it.
    const RayTriangleCase cases[] = {
        {"inside", {1, 1, 5}, {0, 0, -1}, true, 5.0},
        {"inside, long direction", {1, 1, 5}, {0, 0, -2}, true, 2.5},
        {"from below", {1, 1, -3}, {0, 0, 1}, true, 3.0},
        {"on an edge", {2, 0, 5}, {0, 0, -1}, true, 5.0},
        {"on the slanted edge", {2, 2, 5}, {0, 0, -1}, true, 5.0},
        {"on a vertex", {4, 0, 5}, {0, 0, -1}, true, 5.0},
        {"miss beside", {3, 3, 5}, {0, 0, -1}, false, 0.0},
        {"parallel in the plane", {-1, 1, 0}, {1, 0, 0}, false, 0.0},
        {"parallel above", {-1, 1, 1}, {1, 0, 0}, false, 0.0},
        {"triangle behind the origin", {1, 1, 5}, {0, 0, 1}, false, 0.0},
    };
    for (const RayTriangleCase& k : cases)
    {
        double t = -1.0;
        const zvl::Ray ray(k.origin, k.direction);
        EXPECT_EQ(k.hit, ray.triangleIntersect(a, b, c, &t)) << k.name;
        if (k.hit)
        {
            EXPECT_DOUBLE_EQ(k.t, t) << k.name;
        }
    }
}

TEST(RayPickTest, SegmentsAndPointsWithinTheTolerance)
{
    // The ray runs straight down at x = 1, y = 0, so a target at height z is met at t = 5 - z.
    zvl::Ray ray(zvl::Vec3d(1, 0, 5), zvl::Vec3d(0, 0, -1));
    double t = -1.0;
    EXPECT_TRUE(ray.segmentIntersect(zvl::Vec3d(0, 0, 0), zvl::Vec3d(2, 0, 0), &t));
    EXPECT_DOUBLE_EQ(5.0, t);
    EXPECT_TRUE(ray.segmentIntersect(zvl::Vec3d(0, 0.0009, 1), zvl::Vec3d(2, 0.0009, 1), &t)) << "within 1e-3";
    EXPECT_DOUBLE_EQ(4.0, t);
    EXPECT_FALSE(ray.segmentIntersect(zvl::Vec3d(0, 0.0011, 1), zvl::Vec3d(2, 0.0011, 1), &t)) << "past 1e-3";
    EXPECT_FALSE(ray.segmentIntersect(zvl::Vec3d(2, 0, 0), zvl::Vec3d(3, 0, 0), &t)) << "beside the segment's end";
    EXPECT_FALSE(ray.segmentIntersect(zvl::Vec3d(0, 0, 6), zvl::Vec3d(2, 0, 6), &t)) << "behind the origin";
    // A segment along the ray has no single nearest point, so only the hit is checked and not t.
    EXPECT_TRUE(ray.segmentIntersect(zvl::Vec3d(1, 0, 0), zvl::Vec3d(1, 0, 3), &t)) << "along the ray";

    EXPECT_TRUE(ray.pointIntersect(zvl::Vec3d(1, 0, 2), &t));
    EXPECT_DOUBLE_EQ(3.0, t);
    EXPECT_FALSE(ray.pointIntersect(zvl::Vec3d(1.01, 0, 2), &t));
    EXPECT_FALSE(ray.pointIntersect(zvl::Vec3d(1, 0, 7), &t)) << "behind the origin";
    // The same point, 0.01 beside the ray, was missed with the default of 1e-3 and is found once
    // the tolerance is 0.1.
    ray.setPickTolerance(0.1);
    EXPECT_TRUE(ray.pointIntersect(zvl::Vec3d(1.01, 0, 2), &t));
}

// Builds an indexed primitive set. Both the index array and, at the call sites, the returned set
// are passed on as plain pointers from short-lived references, so the receiver has to hold its own
// reference for them to survive.
template <typename SetT>
zvl::ref<SetT> pickSet(zvl::PrimitiveType type, std::vector<unsigned int> indices)
{
    zvl::ref<zvl::Array<unsigned int>> a = new zvl::Array<unsigned int>;
    for (unsigned int i : indices) a->add(i);
    zvl::ref<SetT> set = new SetT(type);
    set->setIndices(a.p());
    return set;
}

// The face index of the hit counts faces over the sets in order: a list of
// two triangles, a fan of two, a strip of two, two line segments and two
// points, side by side along x.
TEST(RayPickTest, FaceIndexCountsOverTheSetsInOrder)
{
    zvl::ref<zvl::Array<zvl::Vec3f>> v = new zvl::Array<zvl::Vec3f>;
    auto add = [&](float x, float y) { v->add(zvl::Vec3f(x, y, 0.0f)); };
    // Triangle list at x 0..2: squares split in two.
    add(0, 0); add(1, 0); add(1, 1); add(0, 1); add(2, 0); add(2, 1);  // 0..5
    // Fan at x 10..12: centre 6, rim 7, 8, 9.
    add(10, 0); add(12, 0); add(12, 2); add(10, 2);                    // 6..9
    // Strip at x 20..22: 10..13.
    add(20, 0); add(20, 1); add(21, 0); add(21, 1);                    // 10..13
    // Lines at x 30 and 31, points at x 40 and 41.
    add(30, 0); add(30, 1); add(31, 0); add(31, 1);                    // 14..17
    add(40, 0); add(41, 0);                                            // 18, 19
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(v.p());
    // Two separate triangles, 0-1-2 and 1-4-5. The first covers the points with y below x, the
    // second those with y below x - 1, which places (0.9, 0.2) and (1.8, 0.5).
    geo->addPrimitiveSet(pickSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_TRIANGLES, {0, 1, 2, 1, 4, 5}).p());
    // Four indices make two triangles that share the first index: 6-7-8 and 6-8-9.
    geo->addPrimitiveSet(pickSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_TRIANGLE_FAN, {6, 7, 8, 9}).p());
    // In a strip each index after the second adds a triangle with the two before it. The order 10,
    // 12, 11, 13 gives one triangle at the corner (20, 0) and one at the corner (21, 1).
    geo->addPrimitiveSet(pickSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_TRIANGLE_STRIP, {10, 12, 11, 13}).p());
    geo->addPrimitiveSet(pickSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_LINES, {14, 15, 16, 17}).p());
    geo->addPrimitiveSet(pickSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_POINTS, {18, 19}).p());
    zvl::ref<zvl::Part> part = new zvl::Part;
    part->setDrawable(geo.p());

    struct FaceCase
    {
        double x, y;
        size_t face;
    };
    // The face number runs on from set to set: 0 and 1 for the list, 2 and 3 for the fan, 4 and 5
    // for the strip, 6 and 7 for the lines, 8 and 9 for the points. A number restarting in each
    // set would fail from the third row on.
    const FaceCase cases[] = {
        {0.9, 0.2, 0}, {1.8, 0.5, 1},    // list
        {11.9, 0.5, 2}, {10.5, 1.9, 3},  // fan: rim 7-8, then 8-9
        {20.2, 0.2, 4}, {20.8, 0.8, 5},  // strip
        {30, 0.5, 6}, {31, 0.5, 7},      // lines
        {40, 0, 8}, {41, 0, 9},          // points
    };
    for (const FaceCase& k : cases)
    {
        zvl::ref<zvl::HitItem> hit;
        ASSERT_TRUE(part->rayIntersect(zvl::Ray(zvl::Vec3d(k.x, k.y, 1), zvl::Vec3d(0, 0, -1)), &hit)) << k.x;
        const zvl::HitDetailDrawableGeo* detail = dynamic_cast<const zvl::HitDetailDrawableGeo*>(hit->detail());
        ASSERT_NE(nullptr, detail);
        EXPECT_EQ(k.face, detail->faceIndex()) << k.x << " " << k.y;
        EXPECT_DOUBLE_EQ(1.0, hit->distanceAlongRay());
        EXPECT_DOUBLE_EQ(k.x, hit->intersectionPoint().x());
    }
    // The position (5, 5) lies in the gap between the list and the fan. The hit output may be null
    // when only the answer matters.
    EXPECT_FALSE(part->rayIntersect(zvl::Ray(zvl::Vec3d(5, 5, 1), zvl::Vec3d(0, 0, -1)), nullptr));
}

TEST(RayPickTest, FacesNamingNoVertexAreSkipped)
{
    zvl::ref<zvl::Array<zvl::Vec3f>> v = new zvl::Array<zvl::Vec3f>;
    v->add(zvl::Vec3f(0, 0, 0));
    v->add(zvl::Vec3f(1, 0, 0));
    v->add(zvl::Vec3f(0, 1, 0));
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(v.p());
    // With three vertices, index 7 names nothing, so the first triangle cannot be hit. It still
    // uses up face number 0, which is why the valid triangle is reported as face 1.
    geo->addPrimitiveSet(pickSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_TRIANGLES, {0, 1, 7, 0, 1, 2}).p());
    geo->addPrimitiveSet(pickSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_LINES, {0, 9}).p());
    geo->addPrimitiveSet(pickSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_POINTS, {9}).p());
    zvl::ref<zvl::Part> part = new zvl::Part;
    part->setDrawable(geo.p());
    zvl::ref<zvl::HitItem> hit;
    ASSERT_TRUE(part->rayIntersect(zvl::Ray(zvl::Vec3d(0.2, 0.2, 1), zvl::Vec3d(0, 0, -1)), &hit));
    EXPECT_EQ(1u, dynamic_cast<const zvl::HitDetailDrawableGeo*>(hit->detail())->faceIndex());
}

TEST(RayPickTest, WindowRayOfAPixelExactCamera)
{
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    camera->setViewport(0, 0, 200, 100);
    camera->setProjectionAsPixelExact2D();
    zvl::Ray ray;
    // Whole pixel coordinates are moved by half a pixel, from 30 to 30.5, whereas
    // rayFromWindowPoint() below takes its position unchanged.
    ASSERT_TRUE(camera->rayFromWindowCoordinates(30, 70, &ray));
    EXPECT_NEAR(30.5, ray.origin().x(), 1e-9) << "through the pixel's centre";
    EXPECT_NEAR(70.5, ray.origin().y(), 1e-9);
    EXPECT_NEAR(1.0, ray.origin().z(), 1e-9) << "starts at the near plane";
    EXPECT_NEAR(0.0, ray.direction().x(), 1e-9);
    // The direction is not scaled to unit length, so a t found with this ray counts steps of 2
    // world units.
    EXPECT_NEAR(-2.0, ray.direction().z(), 1e-9);
    ASSERT_TRUE(camera->rayFromWindowPoint(30.0, 70.0, &ray));
    EXPECT_NEAR(30.0, ray.origin().x(), 1e-9) << "a window position as it is: the pixel's corner";
    EXPECT_NEAR(70.0, ray.origin().y(), 1e-9);

    zvl::ref<zvl::Camera> empty = new zvl::Camera;
    EXPECT_FALSE(empty->rayFromWindowCoordinates(0, 0, &ray)) << "no viewport";
}

TEST(RayPickTest, PointLineDataFollowsThePickTolerance)
{
    zvl::Ray ray(zvl::Vec3d(1, 0, 5), zvl::Vec3d(0, 0, -1));
    ASSERT_NE(nullptr, ray.pointLineData());
    EXPECT_DOUBLE_EQ(1e-3, ray.pointLineData()->pickTolerance);
    zvl::BoundingBox box(zvl::Vec3d(0, 0, 0), zvl::Vec3d(1, 2, 3));
    ray.setPickTolerance(0.25);
    // The box grows by the tolerance on each side: 0 - 0.25, 1 + 0.25 and 3 + 0.25. Otherwise a
    // box test could reject a ray that passes just beside a point on the box's surface.
    ray.expandBoundingBoxForPointLinePicking(&box);
    EXPECT_DOUBLE_EQ(-0.25, box.min().x());
    EXPECT_DOUBLE_EQ(-0.25, box.min().z());
    EXPECT_DOUBLE_EQ(1.25, box.max().x());
    EXPECT_DOUBLE_EQ(3.25, box.max().z());
    // Growing an empty box must not turn it into a valid one, or a drawable without geometry would
    // appear to have an extent.
    zvl::BoundingBox invalid;
    ray.expandBoundingBoxForPointLinePicking(&invalid);
    EXPECT_FALSE(invalid.isValid());

    const zvl::Ray copy(ray);
    ASSERT_NE(nullptr, copy.pointLineData()) << "a copy carries the data";
    EXPECT_DOUBLE_EQ(0.25, copy.pointLineData()->pickTolerance);
    // A tolerance of 0 removes the data altogether, so code that reads pickTolerance has to check
    // the pointer first. The copy above was made earlier and is checked before this call.
    ray.setPickTolerance(0.0);
    EXPECT_EQ(nullptr, ray.pointLineData());
}

TEST(RayPickTest, LineAndPointHitsGiveTheRaysPoint)
{
    // The direction has length 2, so a point computed from t without the direction's length would
    // be off, for instance at z = 3 instead of z = 1.
    const zvl::Ray ray(zvl::Vec3d(1, 0, 5), zvl::Vec3d(0, 0, -2));
    zvl::Vec3d hit;
    ASSERT_TRUE(ray.lineIntersect(zvl::Vec3d(0, 0.0005, 1), zvl::Vec3d(2, 0.0005, 1), &hit));
    EXPECT_DOUBLE_EQ(1.0, hit.x());
    EXPECT_DOUBLE_EQ(0.0, hit.y()) << "the ray's point, not the segment's";
    EXPECT_DOUBLE_EQ(1.0, hit.z());
    EXPECT_FALSE(ray.lineIntersect(zvl::Vec3d(0, 0.5, 1), zvl::Vec3d(2, 0.5, 1), &hit));
    ASSERT_TRUE(ray.pointIntersect(zvl::Vec3d(1, 0, -3), &hit));
    EXPECT_DOUBLE_EQ(-3.0, hit.z());
    EXPECT_FALSE(ray.pointIntersect(zvl::Vec3d(1, 0.5, -3), &hit));
}

// Every hit of random rays through a small mesh of triangles, segments and
// points, checked against the single-primitive tests face by face.
TEST(RayPickTest, AllHitsMatchTheFacesOneByOne)
{
    // The fixed seed repeats the same run, but the standard leaves the distribution's mapping to
    // the library, so the coordinates may differ between platforms. That does no harm, as both
    // sides of the comparison use the same vertices and rays.
    std::mt19937 random(47);
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    zvl::ref<zvl::Array<zvl::Vec3f>> v = new zvl::Array<zvl::Vec3f>;
    for (int i = 0; i < 60; ++i) v->add(zvl::Vec3f(coordinate(random), coordinate(random), coordinate(random)));
    std::vector<unsigned int> triangles, lines, points;
    // The 60 vertices are split into 30 for ten triangles, 20 for ten segments and 10 for single
    // points, which gives faces 0 to 9, 10 to 19 and 20 to 29.
    for (unsigned int i = 0; i < 30; ++i) triangles.push_back(i);
    for (unsigned int i = 30; i < 50; ++i) lines.push_back(i);
    for (unsigned int i = 50; i < 60; ++i) points.push_back(i);
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(v.p());
    geo->addPrimitiveSet(pickSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_TRIANGLES, triangles).p());
    geo->addPrimitiveSet(pickSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_LINES, lines).p());
    geo->addPrimitiveSet(pickSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_POINTS, points).p());
    auto at = [&](unsigned int i) { return zvl::Vec3d((*v)[i].x(), (*v)[i].y(), (*v)[i].z()); };

    int totalHits = 0;
    for (int r = 0; r < 300; ++r)
    {
        // The rays start at z = 3, above all vertices, and run down with a small slant. By z = -1
        // they have drifted at most 0.2 * 4 = 0.8 in x or y, so many stay over the mesh.
        zvl::Ray ray(zvl::Vec3d(coordinate(random), coordinate(random), 3.0),
                     zvl::Vec3d(0.2 * coordinate(random), 0.2 * coordinate(random), -1.0));
        // With the default tolerance random rays would almost never meet a point or segment, and
        // those faces would go untested.
        ray.setPickTolerance(0.05);
        std::vector<zvl::Vec3d> hitPoints, normals;
        std::vector<size_t> faces;
        std::vector<double> distances;
        const bool any = geo->rayIntersectAllHits(ray, &hitPoints, &normals, &faces, &distances);

        std::vector<size_t> expectedFaces;
        std::vector<double> expectedT;
        double t = 0.0;
        // The three loops must follow the order in which the sets were added, because the face
        // lists are compared element by element. Faces and t values are pushed together so that
        // one index serves both.
        for (size_t f = 0; f < 10; ++f)
            if (ray.triangleIntersect(at(3 * f), at(3 * f + 1), at(3 * f + 2), &t)) expectedFaces.push_back(f), expectedT.push_back(t);
        for (size_t f = 0; f < 10; ++f)
            if (ray.segmentIntersect(at(30 + 2 * f), at(31 + 2 * f), &t)) expectedFaces.push_back(10 + f), expectedT.push_back(t);
        for (size_t f = 0; f < 10; ++f)
            if (ray.pointIntersect(at(50 + f), &t)) expectedFaces.push_back(20 + f), expectedT.push_back(t);

        // This has to stop the test on a mismatch: the loop below uses indices of the reported
        // hits to read expectedT.
        ASSERT_EQ(expectedFaces, faces) << "ray " << r;
        EXPECT_EQ(!faces.empty(), any);
        ASSERT_EQ(faces.size(), hitPoints.size());
        ASSERT_EQ(faces.size(), normals.size());
        ASSERT_EQ(faces.size(), distances.size());
        for (size_t k = 0; k < faces.size(); ++k)
        {
            const zvl::Vec3d expectedPoint = ray.origin() + ray.direction() * expectedT[k];
            EXPECT_NEAR(0.0, (hitPoints[k] - expectedPoint).length(), 1e-12);
            // The distance is a length in world units and differs from t, since these directions
            // are not of unit length.
            EXPECT_NEAR((expectedPoint - ray.origin()).length(), distances[k], 1e-12);
            EXPECT_NEAR(faces[k] < 10 ? 1.0 : 0.0, normals[k].length(), 1e-9) << "unit for triangles, zero else";
        }
        // The nearest of all hits is the single-hit answer.
        size_t nearestFace = 0;
        // Without a hit the lists are empty, and reading the first element as the starting best
        // would go out of bounds.
        if (any)
        {
            ASSERT_TRUE(geo->rayIntersect(ray, nullptr, &t, &nearestFace));
            size_t best = 0;
            // Along one ray, distance is t times a fixed length, so the smallest t is also the
            // nearest hit. On a tie the strict comparison keeps the lower face number.
            for (size_t k = 1; k < faces.size(); ++k)
                if (expectedT[k] < expectedT[best]) best = k;
            EXPECT_EQ(faces[best], nearestFace);
        }
        totalHits += int(faces.size());
    }
    EXPECT_GT(totalHits, 100) << "the rays must meet the mesh often enough to test anything";
}

} // namespace
