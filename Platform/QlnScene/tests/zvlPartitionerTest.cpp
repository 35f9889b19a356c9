/*
 * Checks the volumes that a camera cuts out of window rectangles and polygons, and the
 * triangulation of polygon outlines. The cameras used for evaluation map one window pixel to one
 * world unit, so expected results can be read straight off the window coordinates. Rectangles give
 * one partitioner, which is asked about points, boxes and segments; polygons give a collection of
 * pieces for the inside and one partitioner per side for the outline. The polygon and triangulator
 * tests share a crossing-number test as an independent reference and compare it with the result on
 * a grid of points.
 */
#include "zvlBoundingBox.h"
#include "zvlCamera.h"
#include "zvlPartitionPlane.h"
#include "zvlPartitioner.h"
#include "zvlArray.h"
#include "zvlTriangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The frustum of window rectangle (10, 20) - (30, 50) of a pixel-exact
// orthographic camera: the prism 10 <= x <= 30, 20 <= y <= 50.
zvl::ref<zvl::Partitioner> rectanglePartitioner(unsigned int mask)
{
    // The last four numbers are x, y, width and height: 10 + 20 gives the right side 30, and 20 +
    // 30 the top side 50. The local camera reference ends with this function, so the partitioner
    // has to work without the caller holding a camera.
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    camera->setViewport(0, 0, 100, 100);
    camera->setProjectionAsOrtho(zvl::Vec2d(0, 0), zvl::Vec2d(100, 100), -10.0, 10.0);
    return camera->partitionerFromFrustum(10, 20, 20, 30, mask);
}

TEST(PartitionerTest, PointsInsideOnAndOutside)
{
    // The mask decides what happens on the boundary: FRONT with ON accepts points lying on a
    // plane, FRONT alone wants them strictly inside.
    const zvl::ref<zvl::Partitioner> frontOn = rectanglePartitioner(zvl::PartitionPlane::FRONT | zvl::PartitionPlane::ON);
    const zvl::ref<zvl::Partitioner> front = rectanglePartitioner(zvl::PartitionPlane::FRONT);
    ASSERT_TRUE(frontOn.notNull());
    struct PointCase
    {
        zvl::Vec3d p;
        bool frontOn, front;
    };
    // The third point lies on the left plane and the fourth on two planes at once, so the two
    // masks disagree there. The last two are 0.1 outside and fail under both.
    const PointCase cases[] = {
        {{20, 30, 0}, true, true},  {{20, 30, 5}, true, true},   {{10, 30, 0}, true, false},
        {{30, 50, 0}, true, false}, {{9.9, 30, 0}, false, false}, {{20, 50.1, 0}, false, false},
    };
    for (const PointCase& k : cases)
    {
        EXPECT_EQ(k.frontOn, frontOn->evaluate(k.p)) << k.p.x() << " " << k.p.y();
        EXPECT_EQ(k.front, front->evaluate(k.p)) << k.p.x() << " " << k.p.y();
    }
}

TEST(PartitionerTest, BoxesReachingInOrWhollyInside)
{
    const zvl::ref<zvl::Partitioner> frontOn = rectanglePartitioner(zvl::PartitionPlane::FRONT | zvl::PartitionPlane::ON);
    const zvl::ref<zvl::Partitioner> front = rectanglePartitioner(zvl::PartitionPlane::FRONT);
    // The z range -1 to 1 lies well within the camera's -10 to 10, so x and y alone decide the
    // result.
    auto box = [](double x0, double y0, double x1, double y1) {
        zvl::BoundingBox b;
        b.add(zvl::Vec3d(x0, y0, -1));
        b.add(zvl::Vec3d(x1, y1, 1));
        return b;
    };
    EXPECT_TRUE(front->evaluate(box(12, 22, 28, 48)));
    // Starting at x = 5, the box sticks out past the left plane at 10. FRONT alone asks for the
    // whole box to be inside, while adding ON accepts a box that merely reaches in.
    EXPECT_FALSE(front->evaluate(box(5, 22, 28, 48)));
    EXPECT_TRUE(frontOn->evaluate(box(5, 22, 28, 48)));
    // No corner of this box lies inside the region, so a test that looked for a corner within the
    // volume would wrongly reject it.
    EXPECT_TRUE(frontOn->evaluate(box(0, 0, 100, 100))) << "covering the region";
    EXPECT_FALSE(frontOn->evaluate(box(31, 22, 40, 48)));
    EXPECT_FALSE(frontOn->evaluate(zvl::BoundingBox())) << "an empty box";
}

TEST(PartitionerTest, SegmentsClippedToTheVolume)
{
    const zvl::ref<zvl::Partitioner> p = rectanglePartitioner(zvl::PartitionPlane::FRONT | zvl::PartitionPlane::ON);
    zvl::Vec3d a, b;
    // The segment runs from x = 0 to 40 and is cut at both side planes, so the two outputs are the
    // ends of the part inside, in the direction of the input.
    ASSERT_TRUE(p->evaluateLine(zvl::Vec3d(0, 30, 0), zvl::Vec3d(40, 30, 0), &a, &b)) << "across";
    EXPECT_NEAR(10.0, a.x(), 1e-9);
    EXPECT_NEAR(30.0, b.x(), 1e-9);
    ASSERT_TRUE(p->evaluateLine(zvl::Vec3d(15, 30, 0), zvl::Vec3d(25, 30, 0), &a, &b)) << "inside";
    EXPECT_NEAR(15.0, a.x(), 1e-9);
    EXPECT_NEAR(25.0, b.x(), 1e-9);
    // Null outputs are accepted when the caller needs the yes or no answer alone.
    EXPECT_FALSE(p->evaluateLine(zvl::Vec3d(0, 0, 0), zvl::Vec3d(40, 0, 0), nullptr, nullptr)) << "below";
    // Along this segment x never exceeds 5, so it stays left of the plane at 10 although its y
    // range overlaps that of the region.
    EXPECT_FALSE(p->evaluateLine(zvl::Vec3d(0, 25, 0), zvl::Vec3d(5, 60, 0), nullptr, nullptr)) << "past a corner";

    // Row 0, column 3 holds the shift along x, which moves the accepted range from 10 to 30 up to
    // 110 to 130.
    zvl::Mat4d shift;
    shift.setRowCol(0, 3, 100.0);
    // The copy must own its planes: if it shared them with the source, transforming it would move
    // the source as well, which the last check of this test rules out.
    zvl::Partitioner moved(*p);
    moved.transform(shift);
    EXPECT_TRUE(moved.evaluate(zvl::Vec3d(120, 30, 0)));
    EXPECT_FALSE(moved.evaluate(zvl::Vec3d(20, 30, 0)));
    EXPECT_TRUE(p->evaluate(zvl::Vec3d(20, 30, 0))) << "the copy moved alone";
}

TEST(PartitionerTest, NoPartitionerForAnEmptyRectangle)
{
    // This camera has no viewport set, so no frustum can be formed and the result is a null
    // reference. Callers have to check for that before they evaluate anything.
    EXPECT_TRUE(zvl::ref<zvl::Camera>(new zvl::Camera)->partitionerFromFrustum(0, 0, 10, 10, 1).isNull());
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    camera->setViewport(0, 0, 100, 100);
    camera->setProjectionAsPixelExact2D();
    // Viewport and projection are valid here; the width of 0 alone makes the result null.
    EXPECT_TRUE(camera->partitionerFromFrustum(0, 0, 0, 10, 1).isNull());
}

} // namespace

namespace {

// Counts the sides that a ray from the point towards +x crosses; an odd count means inside. For
// the first outline and the point (20.5, 20.5), the side at x = 40 is crossed and the one at x =
// 10 is not, so the count is 1. The winding of the polygon plays no part.
bool crossingNumberInside(const std::vector<zvl::Vec2d>& polygon, double x, double y)
{
    bool inside = false;
    // The index j trails i by one and starts at the last point, so the closing side is included.
    // For an empty polygon the start value of j wraps around, but the loop body never runs.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    {
        const zvl::Vec2d& a = polygon[i];
        const zvl::Vec2d& b = polygon[j];
        // Both ends are compared with the same strict test, so a corner shared by two sides is not
        // counted twice. Horizontal sides fail the first condition, which keeps the division from
        // ever seeing a zero height.
        if ((a.y() > y) != (b.y() > y) && x < (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()) + a.x())
            inside = !inside;
    }
    return inside;
}

// The pieces cover exactly the polygon: on a grid of points off the
// outline, inside some piece equals the crossing-number test, for convex
// and concave outlines of either winding.
TEST(PartitionerTest, PolygonPiecesCoverThePolygon)
{
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    camera->setViewport(0, 0, 100, 100);
    camera->setProjectionAsOrtho(zvl::Vec2d(0, 0), zvl::Vec2d(100, 100), -10.0, 10.0);
    // The outlines are given in window coordinates. With this camera they are also world
    // coordinates, so the same numbers serve both the camera and the reference test.
    const std::vector<std::vector<zvl::Vec2d>> outlines = {
        {{10, 10}, {40, 10}, {40, 30}, {10, 30}},
        {{10, 10}, {60, 10}, {60, 60}, {45, 60}, {45, 25}, {25, 25}, {25, 60}, {10, 60}},  // a U
        {{50, 5}, {90, 40}, {70, 40}, {60, 90}, {40, 40}, {10, 40}},                        // an arrow
        {{10, 60}, {10, 10}, {60, 10}, {30, 30}},                                          // clockwise, concave
    };
    for (size_t o = 0; o < outlines.size(); ++o)
    {
        zvl::Collection<zvl::Partitioner> pieces, edges;
        ASSERT_TRUE(camera->partitionersFromViewPolygon(outlines[o], &pieces, &edges)) << o;
        // The number of pieces depends on how the outline is split, but there is one edge
        // partitioner for each side, the closing one included.
        EXPECT_EQ(outlines[o].size(), edges.size());
        // The samples end in .5 while the corners are whole numbers, so no sample can fall on a
        // horizontal or vertical side, where the two tests might differ.
        for (double y = 0.5; y < 100; y += 2.0)
            for (double x = 0.5; x < 100; x += 2.0)
            {
                bool inAny = false;
                for (size_t p = 0; p < pieces.size(); ++p) inAny = inAny || pieces[p]->evaluate(zvl::Vec3d(x, y, 0));
                EXPECT_EQ(crossingNumberInside(outlines[o], x, y), inAny) << o << ": " << x << " " << y;
            }
    }
}

TEST(PartitionerTest, EdgePartitionersAcceptSegmentsCrossingTheOutline)
{
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    camera->setViewport(0, 0, 100, 100);
    camera->setProjectionAsOrtho(zvl::Vec2d(0, 0), zvl::Vec2d(100, 100), -10.0, 10.0);
    zvl::Collection<zvl::Partitioner> pieces, edges;
    ASSERT_TRUE(camera->partitionersFromViewPolygon({{10, 10}, {40, 10}, {40, 30}, {10, 30}}, &pieces, &edges));
    // True when the segment reaches the volume of at least one side. Being inside or outside the
    // polygon makes no difference to it.
    auto crosses = [&](zvl::Vec3d a, zvl::Vec3d b) {
        for (size_t e = 0; e < edges.size(); ++e)
            if (edges[e]->evaluateLine(a, b, nullptr, nullptr)) return true;
        return false;
    };
    EXPECT_TRUE(crosses({20, 20, 0}, {50, 20, 0}));
    EXPECT_FALSE(crosses({20, 20, 0}, {30, 25, 0})) << "inside";
    EXPECT_FALSE(crosses({50, 20, 0}, {60, 25, 0})) << "outside";
    // The segment passes the lines y = 10 and y = 30 at x = 50, beyond the corners at x = 40. It
    // is refused because each edge partitioner ends with its side instead of following the endless
    // line through it.
    EXPECT_FALSE(crosses({50, 0, 0}, {50, 40, 0})) << "beside the edge's end";

    zvl::Collection<zvl::Partitioner> none, noEdges;
    EXPECT_FALSE(camera->partitionersFromViewPolygon({{10, 10}, {20, 20}}, &none, &noEdges));
    EXPECT_FALSE(camera->partitionersFromViewPolygon({{10, 10}, {20, 20}, {30, 30}}, &none, &noEdges)) << "no area";
    EXPECT_EQ(0u, none.size());
}

// The triangulator on its own: counter-clockwise triangles whose areas add
// up to the outline's and which cover exactly its inside, for convex and
// concave outlines of either winding; outlines without area or with too few
// points fail and append nothing.
TEST(PartitionerTest, TriangulatorCoversOutlinesCounterClockwise)
{
    const std::vector<std::vector<zvl::Vec2d>> outlines = {
        {{10, 10}, {40, 10}, {40, 30}, {10, 30}},
        {{10, 10}, {60, 10}, {60, 60}, {45, 60}, {45, 25}, {25, 25}, {25, 60}, {10, 60}},  // a U
        {{10, 60}, {10, 10}, {60, 10}, {30, 30}},                                          // clockwise, concave
        {{10, 10}, {30, 10}, {50, 10}, {50, 40}, {10, 40}},                                // a straight corner
    };
    for (size_t o = 0; o < outlines.size(); ++o)
    {
        const std::vector<zvl::Vec2d>& outline = outlines[o];
        const zvl::Array<zvl::Vec2d> points(outline.data(), outline.size());
        // The marker at index 0 shows that triangulate() appends and does not clear. It also
        // shifts the triangles, which therefore start at index 1 in the loops below.
        std::vector<zvl::Vec2d> triangles = {zvl::Vec2d(-1, -1)};
        ASSERT_TRUE(zvl::Triangulator(points).triangulate(&triangles)) << o;
        ASSERT_EQ(0u, (triangles.size() - 1) % 3) << o;
        EXPECT_EQ(zvl::Vec2d(-1, -1), triangles[0]) << "appended behind what was there";
        double outlineArea = 0.0, triangleArea = 0.0;
        for (size_t i = 0; i < outline.size(); ++i)
        {
            const zvl::Vec2d& p = outline[i];
            const zvl::Vec2d& q = outline[(i + 1) % outline.size()];
            // Shoelace sum, whose sign follows the winding: negative for the clockwise outline,
            // hence the absolute value in the comparison. The U gives 50 * 50 - 20 * 35 = 1800.
            outlineArea += 0.5 * (p.x() * q.y() - q.x() * p.y());
        }
        // Twice the signed area of the triangle o, a, b, positive when they run counter-clockwise.
        // Its parameter o is a point and hides the outline index of the same name.
        auto cross = [](const zvl::Vec2d& o, const zvl::Vec2d& a, const zvl::Vec2d& b) {
            return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
        };
        for (size_t t = 1; t + 2 < triangles.size(); t += 3)
        {
            const double twice = cross(triangles[t], triangles[t + 1], triangles[t + 2]);
            // The strict comparison also refuses flat triangles, which the corner at (30, 10) on a
            // straight side could easily produce.
            EXPECT_GT(twice, 0.0) << o << ": triangle " << t / 3 << " counter-clockwise";
            triangleArea += 0.5 * twice;
        }
        // Equal areas rule out overlapping triangles, which the grid check below would not notice
        // because it asks only whether some triangle holds the point.
        EXPECT_DOUBLE_EQ(std::abs(outlineArea), triangleArea) << o;
        for (double y = 0.5; y < 100; y += 2.0)
            for (double x = 0.5; x < 100; x += 2.0)
            {
                bool inAny = false;
                for (size_t t = 1; t + 2 < triangles.size() && !inAny; t += 3)
                {
                    const zvl::Vec2d p(x, y);
                    // Zero counts as inside, since a sample may lie exactly on the diagonal shared
                    // by two triangles and must not drop out of both.
                    inAny = cross(triangles[t], triangles[t + 1], p) >= 0 && cross(triangles[t + 1], triangles[t + 2], p) >= 0 &&
                            cross(triangles[t + 2], triangles[t], p) >= 0;
                }
                EXPECT_EQ(crossingNumberInside(outline, x, y), inAny) << o << ": " << x << " " << y;
            }
    }

    // For the bow tie the four shoelace terms are 0, -600, 800 and -200, which add up to 0
    // although the shape visibly encloses something.
    const std::vector<std::vector<zvl::Vec2d>> failing = {
        {{10, 10}, {20, 20}},                      // too few points
        {{10, 10}, {20, 20}, {30, 30}},            // no area
        {{10, 10}, {30, 30}, {30, 10}, {10, 30}},  // a bow tie: its halves cancel out
    };
    for (size_t f = 0; f < failing.size(); ++f)
    {
        const zvl::Array<zvl::Vec2d> points(failing[f].data(), failing[f].size());
        std::vector<zvl::Vec2d> triangles;
        EXPECT_FALSE(zvl::Triangulator(points).triangulate(&triangles)) << f;
        // A failed call leaves the output as it was, so callers need not undo a half-finished
        // result.
        EXPECT_TRUE(triangles.empty()) << f;
    }
}

} // namespace
