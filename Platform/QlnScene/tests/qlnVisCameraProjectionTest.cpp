// The camera handle's look-at and 3D projections: parameters read back as
// passed, the matrices checked through unprojection (where window corners
// land on the near plane), the matrix following the viewport's aspect, and
// degenerate input leaving the camera as it was or seeing nothing.

#include "qlnVisCamera.h"
#include "qlnVisView.h"
#include "zvlCamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void visProjExpectNear(const qln::Vec3d& expected, const qln::Vec3d& actual, const char* what)
{
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(expected[k], actual[k], 1e-9) << what << " component " << k;
}

qln::PtrRef<qln::vis::View> visProjView(unsigned int width, unsigned int height)
{
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    view->internal_zvlCamera()->setViewport(0, 0, width, height);
    return view;
}

// A new camera looks from the origin down -z, orthographic and 2 high,
// seeing from 0.1 to 100000 in front of the eye: its rays start on the near
// plane and run away from the eye to the far plane.
TEST(VisCameraProjection, ANewCameraSeesFromItsNearToItsFarPlaneInFrontOfTheEye)
{
    qln::PtrRef<qln::vis::View> view = visProjView(10, 10);
    const qln::vis::Camera& camera = *view->camera();
    EXPECT_EQ(qln::vis::Camera::ORTHO, camera.projection());
    EXPECT_EQ(2.0, camera.frontPlaneFrustumHeight());
    EXPECT_EQ(0.1, camera.nearPlane());
    EXPECT_EQ(100000.0, camera.farPlane());
    EXPECT_EQ(zvl::Camera::NEW_NEAR_PLANE, camera.nearPlane());
    EXPECT_EQ(zvl::Camera::NEW_FAR_PLANE, camera.farPlane());
    qln::Vec3d p;
    ASSERT_TRUE(camera.unproject(qln::Vec3d(5, 5, 0), &p));
    visProjExpectNear(qln::Vec3d(0, 0, -0.1), p, "the near plane's centre");
    ASSERT_TRUE(camera.unproject(qln::Vec3d(10, 10, 0), &p));
    visProjExpectNear(qln::Vec3d(1, 1, -0.1), p, "the near plane's corner");
    ASSERT_TRUE(camera.unproject(qln::Vec3d(5, 5, 1), &p));
    EXPECT_NEAR(-100000.0, p.z(), 1e-6) << "the far plane";
    const qln::Ray ray = camera.rayFromWindowCoordinates(4, 4);
    EXPECT_NEAR(-0.1, ray.origin().z(), 1e-9);
    EXPECT_LT(ray.direction().z(), 0.0) << "away from the eye";
}

// A host (or an applied situation) that keeps a new camera's planes and
// sets a projection: the camera sees what lies in front of it, and the ray
// of the centre pixel runs through the point there.
TEST(VisCameraProjection, AProjectionWithANewCamerasPlanesSeesInFrontOfTheEye)
{
    for (const bool perspective : {true, false})
    {
        qln::PtrRef<qln::vis::View> view = visProjView(101, 101);
        qln::vis::Camera* camera = view->camera();
        ASSERT_TRUE(camera->setFromLookAt(qln::Vec3d(3, 4, 30), qln::Vec3d(3, 4, 0), qln::Vec3d(0, 1, 0)));
        if (perspective)
            camera->setProjectionAsPerspective(40.0, camera->nearPlane(), camera->farPlane());
        else
            camera->setProjectionAsOrtho(20.0, camera->nearPlane(), camera->farPlane());
        const qln::Ray ray = camera->rayFromWindowCoordinates(50, 50);
        ASSERT_LT(ray.direction().z(), 0.0) << perspective;
        const double t = (0.0 - ray.origin().z()) / ray.direction().z();
        EXPECT_GT(t, 0.0) << "the model lies ahead of the ray's start";
        EXPECT_LT(t, 1.0) << "and before the far plane";
        visProjExpectNear(qln::Vec3d(3, 4, 0), ray.pointAt(t), perspective ? "perspective" : "ortho");
        qln::Vec3d nearPoint, farPoint;
        ASSERT_TRUE(camera->unproject(qln::Vec3d(50.5, 50.5, 0), &nearPoint));
        ASSERT_TRUE(camera->unproject(qln::Vec3d(50.5, 50.5, 1), &farPoint));
        EXPECT_NEAR(30.0 - 0.1, nearPoint.z(), 1e-6) << perspective;
        EXPECT_NEAR(30.0 - 100000.0, farPoint.z(), 1e-3) << perspective;
    }
}

TEST(VisCameraProjection, LookAtRoundTripsWithTheReferencePointOneUnitAlongTheView)
{
    const struct
    {
        qln::Vec3d eye, vrp, up;
    } cases[] = {
        {qln::Vec3d(0, 0, 5), qln::Vec3d(0, 0, 0), qln::Vec3d(0, 1, 0)},
        {qln::Vec3d(3, -2, 7), qln::Vec3d(1, 1, 1), qln::Vec3d(0, 0, 2)},
    };
    for (const auto& c : cases)
    {
        qln::PtrRef<qln::vis::View> view = visProjView(10, 10);
        ASSERT_TRUE(view->camera()->setFromLookAt(c.eye, c.vrp, c.up));
        qln::Vec3d eye, vrp, up;
        ASSERT_TRUE(view->camera()->toLookAt(&eye, &vrp, &up));
        qln::Vec3d direction = c.vrp - c.eye;
        ASSERT_TRUE(direction.normalize());
        visProjExpectNear(c.eye, eye, "eye");
        visProjExpectNear(c.eye + direction, vrp, "vrp");
        EXPECT_NEAR(1.0, up.length(), 1e-12);
        EXPECT_NEAR(0.0, up.dot(direction), 1e-12);
        EXPECT_GT(up.dot(c.up), 0.0) << "up keeps its side";
    }
}

TEST(VisCameraProjection, DegenerateLookAtLeavesTheCamera)
{
    qln::PtrRef<qln::vis::View> view = visProjView(10, 10);
    ASSERT_TRUE(view->camera()->setFromLookAt(qln::Vec3d(0, 0, 5), qln::Vec3d(0, 0, 0), qln::Vec3d(0, 1, 0)));
    const zvl::Mat4d before = view->internal_zvlCamera()->viewMatrix();
    EXPECT_FALSE(view->camera()->setFromLookAt(qln::Vec3d(1, 1, 1), qln::Vec3d(1, 1, 1), qln::Vec3d(0, 1, 0)));
    EXPECT_FALSE(view->camera()->setFromLookAt(qln::Vec3d(0, 0, 0), qln::Vec3d(0, 3, 0), qln::Vec3d(0, 1, 0)));
    EXPECT_EQ(before, view->internal_zvlCamera()->viewMatrix());
}

// Viewport 200 x 100 (aspect 2), camera at the origin looking down -Z.
TEST(VisCameraProjection, PerspectiveAndOrthoKeepTheirParametersAndMapTheNearPlane)
{
    qln::PtrRef<qln::vis::View> view = visProjView(200, 100);
    qln::vis::Camera* camera = view->camera();
    camera->setProjectionAsPerspective(90.0, 2.0, 50.0);
    EXPECT_EQ(qln::vis::Camera::PERSPECTIVE, camera->projection());
    EXPECT_EQ(90.0, camera->fieldOfViewYDegrees());
    EXPECT_EQ(2.0, camera->nearPlane());
    EXPECT_EQ(50.0, camera->farPlane());
    qln::Vec3d p;
    ASSERT_TRUE(camera->unproject(qln::Vec3d(200, 100, 0), &p));
    visProjExpectNear(qln::Vec3d(4, 2, -2), p, "perspective near corner"); // tan 45 = 1
    ASSERT_TRUE(camera->unproject(qln::Vec3d(100, 50, 1), &p));
    visProjExpectNear(qln::Vec3d(0, 0, -50), p, "perspective far centre");

    camera->setProjectionAsOrtho(10.0, 1.0, 20.0);
    EXPECT_EQ(qln::vis::Camera::ORTHO, camera->projection());
    EXPECT_EQ(10.0, camera->frontPlaneFrustumHeight());
    EXPECT_EQ(90.0, camera->fieldOfViewYDegrees()) << "the last perspective's";
    EXPECT_EQ(1.0, camera->nearPlane());
    EXPECT_EQ(20.0, camera->farPlane());
    ASSERT_TRUE(camera->unproject(qln::Vec3d(200, 100, 0), &p));
    visProjExpectNear(qln::Vec3d(10, 5, -1), p, "ortho near corner");

    // A taller viewport: the width follows the new aspect.
    view->internal_zvlCamera()->setViewport(0, 0, 100, 100);
    ASSERT_TRUE(camera->unproject(qln::Vec3d(100, 100, 1), &p));
    visProjExpectNear(qln::Vec3d(5, 5, -20), p, "ortho far corner, square");
}

// Parameters that make no view volume are kept as passed; the camera then
// sees nothing (its rays have no direction, its matrix is all zeros, so
// nothing is drawn either) rather than dividing by zero or looking
// backwards: a far plane not beyond the near one, a perspective near plane
// at or behind the eye.
TEST(VisCameraProjection, ParametersWithoutAVolumeAreKeptButSeeNothing)
{
    const struct
    {
        bool perspective;
        double value, nearPlane, farPlane;
    } cases[] = {
        {true, 0.0, 1.0, 10.0},         {true, 180.0, 1.0, 10.0}, {true, 40.0, 5.0, 5.0},
        {true, std::nan(""), 1.0, 10.0}, {true, 40.0, 1.0, -1.0}, {true, 40.0, 10.0, 1.0},
        {true, 40.0, 0.0, 10.0},        {true, 40.0, -1.0, 10.0}, {false, 0.0, 1.0, 10.0},
        {false, 4.0, 3.0, 3.0},         {false, 4.0, 1.0, -1.0},  {false, 4.0, 1.0, std::nan("")},
    };
    zvl::Mat4d zero;
    zero.setZero();
    for (const auto& c : cases)
    {
        qln::PtrRef<qln::vis::View> view = visProjView(100, 100);
        qln::vis::Camera* camera = view->camera();
        if (c.perspective)
            camera->setProjectionAsPerspective(c.value, c.nearPlane, c.farPlane);
        else
            camera->setProjectionAsOrtho(c.value, c.nearPlane, c.farPlane);
        const double kept = c.perspective ? camera->fieldOfViewYDegrees() : camera->frontPlaneFrustumHeight();
        EXPECT_TRUE(std::isnan(c.value) ? std::isnan(kept) : kept == c.value) << c.value;
        EXPECT_EQ(c.nearPlane, camera->nearPlane());
        EXPECT_TRUE(std::isnan(c.farPlane) ? std::isnan(camera->farPlane()) : camera->farPlane() == c.farPlane);
        EXPECT_EQ(qln::Vec3d(0, 0, 0), camera->rayFromWindowCoordinates(50, 50).direction()) << c.value;
        EXPECT_EQ(zero, view->internal_zvlCamera()->projectionMatrix()) << c.value << " " << c.nearPlane;
    }
    // The boundary: a perspective near plane just in front of the eye and
    // an orthographic near plane behind it both see.
    qln::PtrRef<qln::vis::View> view = visProjView(100, 100);
    view->camera()->setProjectionAsPerspective(40.0, 1e-9, 10.0);
    EXPECT_NE(qln::Vec3d(0, 0, 0), view->camera()->rayFromWindowCoordinates(50, 50).direction());
    view->camera()->setProjectionAsOrtho(4.0, -5.0, 10.0);
    EXPECT_LT(view->camera()->rayFromWindowCoordinates(50, 50).direction().z(), 0.0);
    EXPECT_NEAR(5.0, view->camera()->rayFromWindowCoordinates(50, 50).origin().z(), 1e-9);
}

} // namespace
