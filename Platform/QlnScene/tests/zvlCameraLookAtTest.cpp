#include "zvlCamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The usual look-at view matrix: rows are the side, up and backward axes,
// then the translation that takes the eye to the origin.
zvl::Mat4d LookAtViewMatrix(const zvl::Vec3d& eye, const zvl::Vec3d& center, const zvl::Vec3d& up)
{
    // The eye and center must differ and up must not be parallel to the line between them, or one
    // of the normalized vectors would have no length. For eye (0, 0, 5) looking at the origin with
    // up +Y, forward is (0, 0, -1), side (1, 0, 0) and trueUp (0, 1, 0).
    const zvl::Vec3d forward = (center - eye).getNormalized();
    const zvl::Vec3d side = forward.cross(up).getNormalized();
    const zvl::Vec3d trueUp = side.cross(forward);
    // Only the upper three rows are written below, so the bottom row has to come from the default
    // matrix being the identity.
    zvl::Mat4d m;
    for (int c = 0; c < 3; ++c)
    {
        m.setRowCol(0, c, side[c]);
        m.setRowCol(1, c, trueUp[c]);
        m.setRowCol(2, c, -forward[c]);
    }
    m.setRowCol(0, 3, -side.dot(eye));
    m.setRowCol(1, 3, -trueUp.dot(eye));
    // The sign is opposite to the two rows above because this row holds -forward; in the example
    // it is -5, which takes the eye's z of 5 to 0.
    m.setRowCol(2, 3, forward.dot(eye));
    return m;
}

void ExpectNear(const zvl::Vec3d& actual, const zvl::Vec3d& expected)
{
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << "component " << i;
}

} // namespace

TEST(CameraLookAt, EyeReferencePointOneUnitAlongViewAndUpAxis)
{
    struct Case
    {
        const char* name;
        zvl::Vec3d eye, center, up;
        zvl::Vec3d expectedUp;
    };
    const Case cases[] = {
        {"down -Z", {0, 0, 5}, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}},
        {"oblique, up not orthogonal", {3, -2, 7}, {1, 1, 1}, {0, 0, 1}, {}},
        {"far reference point", {1, 2, 3}, {1, 2, -1000}, {1, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvl::ref<zvl::Camera> camera = new zvl::Camera;
        camera->setViewMatrix(LookAtViewMatrix(c.eye, c.center, c.up));
        zvl::Vec3d eye, vrp, up;
        ASSERT_TRUE(camera->toLookAt(&eye, &vrp, &up));
        ExpectNear(eye, c.eye);
        const zvl::Vec3d direction = (c.center - c.eye).getNormalized();
        // In the oblique case center - eye is (-2, 3, -6) with length 7, so the reference point is
        // the eye plus a seventh of that. In the far case it is (1, 2, 2), not z = -1000.
        ExpectNear(vrp, c.eye + direction);
        EXPECT_NEAR(up.length(), 1.0, 1e-12);
        EXPECT_NEAR(up.dot(direction), 0.0, 1e-12);
        // The up axis lies in the plane of the view direction and the given up.
        EXPECT_NEAR(up.dot(direction.cross(c.up)), 0.0, 1e-12);
        // The checks above would also accept the opposite axis; this one settles the sign.
        EXPECT_GT(up.dot(c.up), 0.0);
        // A zero expectedUp marks a case without a simple literal answer, which rests on the
        // geometric checks alone.
        if (!c.expectedUp.isZero()) ExpectNear(up, c.expectedUp);
    }
}

TEST(CameraLookAt, ScaledViewMatrixGivesTheSameLookAt)
{
    zvl::Mat4d view = LookAtViewMatrix({0, 0, 5}, {0, 0, 0}, {0, 1, 0});
    zvl::Mat4d scale;
    scale.setRowCol(0, 0, 2.0);
    scale.setRowCol(1, 1, 2.0);
    scale.setRowCol(2, 2, 2.0);
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    // Scaling after the view keeps the eye at the origin of view space but doubles the axes, so
    // axes read from the inverse have length 0.5 and must be normalized to give a reference point
    // at z = 4.
    camera->setViewMatrix(scale * view);
    zvl::Vec3d eye, vrp, up;
    ASSERT_TRUE(camera->toLookAt(&eye, &vrp, &up));
    ExpectNear(eye, {0, 0, 5});
    ExpectNear(vrp, {0, 0, 4});
    ExpectNear(up, {0, 1, 0});
}

TEST(CameraLookAt, MatrixThatCannotBeInvertedLeavesOutputsAlone)
{
    zvl::Mat4d singular;
    singular.setZero();
    zvl::Mat4d notFinite;
    notFinite.setRowCol(0, 0, std::nan(""));
    for (const zvl::Mat4d& matrix : {singular, notFinite})
    {
        zvl::ref<zvl::Camera> camera = new zvl::Camera;
        camera->setViewMatrix(matrix);
        // Distinct starting values show up any output that is written before the failure is
        // noticed.
        zvl::Vec3d eye(7, 7, 7), vrp(8, 8, 8), up(9, 9, 9);
        EXPECT_FALSE(camera->toLookAt(&eye, &vrp, &up));
        EXPECT_EQ(eye, zvl::Vec3d(7, 7, 7));
        EXPECT_EQ(vrp, zvl::Vec3d(8, 8, 8));
        EXPECT_EQ(up, zvl::Vec3d(9, 9, 9));
    }
    // Outputs not asked for are skipped.
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    zvl::Vec3d eye;
    EXPECT_TRUE(camera->toLookAt(&eye, nullptr, nullptr));
    ExpectNear(eye, {0, 0, 0});
}
