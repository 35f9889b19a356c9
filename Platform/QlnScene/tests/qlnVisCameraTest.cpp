/*
 * Checks how a view's camera turns window positions into model points and rays, and how it
 * recovers eye, target and up from its view matrix. The tests set state through the internal zvl
 * camera and read results through the public handle, which works only because both reach the same
 * camera.
 */
#include "qlnVisCamera.h"
#include "qlnVisView.h"
#include "zvlCamera.h"

#include <gtest/gtest.h>

namespace {

// Pixel (x, y) is world (x, y); depth 0 lies at z = 50, depth 1 at z = -50.
qln::PtrRef<qln::vis::View> visCameraPixelView()
{
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    view->internal_zvlCamera()->setViewport(0, 0, 100, 100);
    // With the view matrix left as created, eye z equals world z. Near and far are distances along
    // -Z, so near -50 lands at z = 50.
    view->internal_zvlCamera()->setProjectionAsOrtho(zvl::Vec2d(0, 0), zvl::Vec2d(100, 100), -50.0, 50.0);
    return view;
}

TEST(VisCamera, TheViewsHandleServesItsCamera)
{
    qln::PtrRef<qln::vis::View> view = visCameraPixelView();
    const qln::vis::View& constView = *view;
    ASSERT_NE(nullptr, view->camera());
    EXPECT_EQ(view->camera(), constView.camera());
    EXPECT_EQ(view->internal_zvlCamera(), view->camera()->internal_zvlCamera());
}

TEST(VisCamera, UnprojectsDepthZeroToTheNearAndOneToTheFarPlane)
{
    qln::PtrRef<qln::vis::View> view = visCameraPixelView();
    const qln::vis::Camera* camera = view->camera();
    struct Case
    {
        // Depth runs linearly between the planes: 0.5 gives 50 - 0.5 * 100 = 0. Positions outside
        // the viewport, such as (-10, 130), still unproject.
        qln::Vec3d window, model;
    } cases[] = {
        {qln::Vec3d(0, 0, 0), qln::Vec3d(0, 0, 50)},
        {qln::Vec3d(100, 100, 1), qln::Vec3d(100, 100, -50)},
        {qln::Vec3d(25, 75, 0.5), qln::Vec3d(25, 75, 0)},
        {qln::Vec3d(-10, 130, 0), qln::Vec3d(-10, 130, 50)},
    };
    for (const Case& c : cases)
    {
        qln::Vec3d out(7, 7, 7);
        ASSERT_TRUE(camera->unproject(c.window, &out));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(c.model[k], out[k], 1e-9) << c.window.x() << " " << c.window.y();
    }
    // A pixel's ray goes through its centre, where the picture samples it.
    const qln::Ray ray = camera->rayFromWindowCoordinates(30, 40);
    EXPECT_NEAR(30.5, ray.origin().x(), 1e-9);
    EXPECT_NEAR(40.5, ray.origin().y(), 1e-9);
    EXPECT_NEAR(50.0, ray.origin().z(), 1e-9);
    // The direction is not normalised: it spans near to far, -50 - 50 = -100.
    EXPECT_NEAR(-100.0, ray.direction().z(), 1e-9) << "near to far";
}

TEST(VisCamera, RefusesAnEmptyViewportAndASingularProjection)
{
    qln::PtrRef<qln::vis::View> view = visCameraPixelView();
    view->internal_zvlCamera()->setViewport(0, 0, 0, 100);
    qln::Vec3d out(7, 7, 7);
    EXPECT_FALSE(view->camera()->unproject(qln::Vec3d(1, 1, 0), &out));
    EXPECT_EQ(qln::Vec3d(7, 7, 7), out) << "untouched";
    // A ray carries no success flag, so a zero direction is what signals failure.
    EXPECT_EQ(qln::Vec3d(0, 0, 0), view->camera()->rayFromWindowCoordinates(1, 1).direction());

    // Restored first, so that only the projection can cause the next refusal.
    view->internal_zvlCamera()->setViewport(0, 0, 100, 100);
    // Left and right are both 0: x has no extent, leaving nothing to invert.
    view->internal_zvlCamera()->setProjectionAsOrtho(zvl::Vec2d(0, 0), zvl::Vec2d(0, 100), -50.0, 50.0);
    EXPECT_FALSE(view->camera()->unproject(qln::Vec3d(1, 1, 0), &out));
    EXPECT_EQ(qln::Vec3d(7, 7, 7), out);
}

} // namespace

TEST(VisCamera, LookAtGivesTheEyeOfTheViewMatrix)
{
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    // A view that moves the world by (-1, -2, -10): the eye sits at (1, 2, 10)
    // looking down -Z with +Y up.
    zvl::Mat4d viewMatrix;
    // Only the translation is set; the rest stays identity, so the eye is the negated translation.
    viewMatrix.setRowCol(0, 3, -1.0);
    viewMatrix.setRowCol(1, 3, -2.0);
    viewMatrix.setRowCol(2, 3, -10.0);
    view->internal_zvlCamera()->setViewMatrix(viewMatrix);
    qln::Vec3d eye, vrp, up;
    ASSERT_TRUE(view->camera()->toLookAt(&eye, &vrp, &up));
    EXPECT_EQ(qln::Vec3d(1, 2, 10), eye);
    // The matrix stores no target distance, so vrp lies one unit ahead of the eye: 10 - 1 = 9.
    EXPECT_EQ(qln::Vec3d(1, 2, 9), vrp);
    EXPECT_EQ(qln::Vec3d(0, 1, 0), up);
    qln::Vec3d eyeOnly;
    // Outputs the caller does not want may be null.
    EXPECT_TRUE(view->camera()->toLookAt(&eyeOnly, nullptr, nullptr));
    EXPECT_EQ(eye, eyeOnly);

    // A view matrix without inverse leaves the outputs as they were.
    view->internal_zvlCamera()->setViewMatrix(zvl::Mat4d(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    qln::Vec3d untouched(7, 7, 7);
    EXPECT_FALSE(view->camera()->toLookAt(&untouched, nullptr, nullptr));
    EXPECT_EQ(qln::Vec3d(7, 7, 7), untouched);
}
