#include "zvlBoundingBox.h"
#include "zvlCamera.h"
#include "zvlPartitionPlane.h"
#include "zvlPartitioner.h"

#include <gtest/gtest.h>

namespace {

// The frustum of window rectangle (10, 20) - (30, 50) of a pixel-exact
// orthographic camera: the prism 10 <= x <= 30, 20 <= y <= 50.
zvl::ref<zvl::Partitioner> rectanglePartitioner(unsigned int mask)
{
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    camera->setViewport(0, 0, 100, 100);
    camera->setProjectionAsOrtho(zvl::Vec2d(0, 0), zvl::Vec2d(100, 100), -10.0, 10.0);
    return camera->partitionerFromFrustum(10, 20, 20, 30, mask);
}

TEST(PartitionerTest, PointsInsideOnAndOutside)
{
    const zvl::ref<zvl::Partitioner> frontOn = rectanglePartitioner(zvl::PartitionPlane::FRONT | zvl::PartitionPlane::ON);
    const zvl::ref<zvl::Partitioner> front = rectanglePartitioner(zvl::PartitionPlane::FRONT);
    ASSERT_TRUE(frontOn.notNull());
    struct PointCase
    {
        zvl::Vec3d p;
        bool frontOn, front;
    };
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
    auto box = [](double x0, double y0, double x1, double y1) {
        zvl::BoundingBox b;
        b.add(zvl::Vec3d(x0, y0, -1));
        b.add(zvl::Vec3d(x1, y1, 1));
        return b;
    };
    EXPECT_TRUE(front->evaluate(box(12, 22, 28, 48)));
    EXPECT_FALSE(front->evaluate(box(5, 22, 28, 48)));
    EXPECT_TRUE(frontOn->evaluate(box(5, 22, 28, 48)));
    EXPECT_TRUE(frontOn->evaluate(box(0, 0, 100, 100))) << "covering the region";
    EXPECT_FALSE(frontOn->evaluate(box(31, 22, 40, 48)));
    EXPECT_FALSE(frontOn->evaluate(zvl::BoundingBox())) << "an empty box";
}

TEST(PartitionerTest, SegmentsClippedToTheVolume)
{
    const zvl::ref<zvl::Partitioner> p = rectanglePartitioner(zvl::PartitionPlane::FRONT | zvl::PartitionPlane::ON);
    zvl::Vec3d a, b;
    ASSERT_TRUE(p->evaluateLine(zvl::Vec3d(0, 30, 0), zvl::Vec3d(40, 30, 0), &a, &b)) << "across";
    EXPECT_NEAR(10.0, a.x(), 1e-9);
    EXPECT_NEAR(30.0, b.x(), 1e-9);
    ASSERT_TRUE(p->evaluateLine(zvl::Vec3d(15, 30, 0), zvl::Vec3d(25, 30, 0), &a, &b)) << "inside";
    EXPECT_NEAR(15.0, a.x(), 1e-9);
    EXPECT_NEAR(25.0, b.x(), 1e-9);
    EXPECT_FALSE(p->evaluateLine(zvl::Vec3d(0, 0, 0), zvl::Vec3d(40, 0, 0), nullptr, nullptr)) << "below";
    EXPECT_FALSE(p->evaluateLine(zvl::Vec3d(0, 25, 0), zvl::Vec3d(5, 60, 0), nullptr, nullptr)) << "past a corner";

    zvl::Mat4d shift;
    shift.setRowCol(0, 3, 100.0);
    zvl::Partitioner moved(*p);
    moved.transform(shift);
    EXPECT_TRUE(moved.evaluate(zvl::Vec3d(120, 30, 0)));
    EXPECT_FALSE(moved.evaluate(zvl::Vec3d(20, 30, 0)));
    EXPECT_TRUE(p->evaluate(zvl::Vec3d(20, 30, 0))) << "the copy moved alone";
}

TEST(PartitionerTest, NoPartitionerForAnEmptyRectangle)
{
    EXPECT_TRUE(zvl::ref<zvl::Camera>(new zvl::Camera)->partitionerFromFrustum(0, 0, 10, 10, 1).isNull());
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    camera->setViewport(0, 0, 100, 100);
    camera->setProjectionAsPixelExact2D();
    EXPECT_TRUE(camera->partitionerFromFrustum(0, 0, 0, 10, 1).isNull());
}

} // namespace
