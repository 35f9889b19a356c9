// The public camera's viewport: it reads back as set, and window positions
// count from the window's corner, so a viewport away from it moves every
// ray and unprojected point with it. A model point projected into the
// window through the camera's matrices comes back from unproject; a ray
// through a pixel meets the part under it, through the viewport's corner
// nothing.

#include "ZvlTestParts.h"

#include "qlnConvert.h"
#include "qlnVisCamera.h"
#include "qlnVisView.h"

#include "zvlCamera.h"
#include "zvlHitItem.h"
#include "zvlPart.h"
#include "zvlRay.h"
#include "zvlVector4.h"
#include "zvlViewport.h"

#include <gtest/gtest.h>

namespace {

// The window position (and depth, 0 near to 1 far) of a model point.
qln::Vec3d visViewportProject(const qln::vis::View& view, const qln::Vec3d& point)
{
    const zvl::Camera& camera = *view.internal_zvlCamera();
    const zvl::Vec4d clip = camera.projectionMatrix() * camera.viewMatrix() * zvl::Vec4d(point.x(), point.y(), point.z(), 1);
    const qln::vis::Camera& handle = *view.camera();
    return qln::Vec3d(handle.viewportX() + (clip[0] / clip[3] + 1) * 0.5 * handle.viewportWidth(),
                      handle.viewportY() + (clip[1] / clip[3] + 1) * 0.5 * handle.viewportHeight(),
                      (clip[2] / clip[3] + 1) * 0.5);
}

} // namespace

TEST(VisCameraViewport, ReadsBackAsSetAndANewCameraHasNone)
{
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    qln::vis::Camera* camera = view->camera();
    EXPECT_EQ(0u, camera->viewportWidth());
    EXPECT_EQ(0u, camera->viewportHeight());
    EXPECT_EQ(qln::Vec3d(0, 0, 0), camera->rayFromWindowCoordinates(5, 5).direction()) << "no viewport, no ray";
    camera->setViewport(-3, 7, 640, 480);
    EXPECT_EQ(-3, camera->viewportX());
    EXPECT_EQ(7, camera->viewportY());
    EXPECT_EQ(640u, camera->viewportWidth());
    EXPECT_EQ(480u, camera->viewportHeight());
    EXPECT_EQ(640u, view->internal_zvlCamera()->viewport()->width()) << "the view's camera itself";
}

TEST(VisCameraViewport, APointProjectedIntoTheWindowUnprojectsToItself)
{
    struct Case
    {
        bool perspective;
        qln::Vec3d point;
    } cases[] = {
        {false, qln::Vec3d(0, 0, 0)}, {false, qln::Vec3d(1.5, -2, 3)}, {true, qln::Vec3d(0.5, 0.25, 1)},
        {true, qln::Vec3d(-2, 1, -4)},
    };
    for (const Case& c : cases)
    {
        qln::PtrRef<qln::vis::View> view = new qln::vis::View;
        qln::vis::Camera* camera = view->camera();
        camera->setViewport(50, 30, 200, 100);
        ASSERT_TRUE(camera->setFromLookAt(qln::Vec3d(1, 2, 20), qln::Vec3d(0, 0, 0), qln::Vec3d(0, 1, 0)));
        if (c.perspective) camera->setProjectionAsPerspective(40.0, 1.0, 100.0);
        else camera->setProjectionAsOrtho(12.0, 1.0, 100.0);
        const qln::Vec3d window = visViewportProject(*view, c.point);
        EXPECT_GE(window.x(), 50.0);
        EXPECT_LE(window.x(), 250.0);
        qln::Vec3d back;
        ASSERT_TRUE(camera->unproject(window, &back));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(c.point[k], back[k], 1e-6) << c.perspective << " axis " << k;
        // The ray of the pixel holding the window position starts on the
        // near plane at the pixel's centre.
        const int pixelX = static_cast<int>(window.x()), pixelY = static_cast<int>(window.y());
        const qln::Ray ray = camera->rayFromWindowCoordinates(pixelX, pixelY);
        ASSERT_NE(qln::Vec3d(0, 0, 0), ray.direction());
        const qln::Vec3d atNear = visViewportProject(*view, ray.origin());
        EXPECT_NEAR(pixelX + 0.5, atNear.x(), 1e-6);
        EXPECT_NEAR(pixelY + 0.5, atNear.y(), 1e-6);
        EXPECT_NEAR(0.0, atNear.z(), 1e-6) << "the ray starts on the near plane";
        const qln::Vec3d atFar = visViewportProject(*view, ray.pointAt(1.0));
        EXPECT_NEAR(pixelX + 0.5, atFar.x(), 1e-6);
        EXPECT_NEAR(pixelY + 0.5, atFar.y(), 1e-6);
        EXPECT_NEAR(1.0, atFar.z(), 1e-6) << "and reaches the far plane";
    }
}

TEST(VisCameraViewport, ARayThroughAPixelMeetsThePartUnderItAndNothingAtTheCorner)
{
    // The square fills the middle fifth of a viewport 100 pixels wide that
    // starts 60 pixels right of the window's corner and 40 up: pixels 100 to
    // 119 across and 80 to 99 up, each pixel's ray through its centre.
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    qln::vis::Camera* camera = view->camera();
    camera->setViewport(60, 40, 100, 100);
    ASSERT_TRUE(camera->setFromLookAt(qln::Vec3d(0, 0, 10), qln::Vec3d(0, 0, 0), qln::Vec3d(0, 1, 0)));
    camera->setProjectionAsOrtho(10.0, 1.0, 20.0);
    zvl::ref<zvl::Part> square = zvltest::rectanglePart(-1, -1, 1, 1, 0);
    struct Case
    {
        int x, y;
        bool hit;
    } cases[] = {{110, 90, true},  {100, 80, true},  {119, 99, true}, {99, 90, false},
                 {120, 90, false}, {110, 100, false}, {60, 40, false}, {10, 10, false}};
    for (const Case& c : cases)
    {
        const qln::Ray ray = camera->rayFromWindowCoordinates(c.x, c.y);
        zvl::ref<zvl::HitItem> hit;
        EXPECT_EQ(c.hit, square->rayIntersect(qln::Convert::toZvlRay(ray), &hit)) << c.x << "," << c.y;
        if (!c.hit || hit.isNull()) continue;
        EXPECT_NEAR((c.x + 0.5 - 110) / 10.0, hit->intersectionPoint().x(), 1e-9);
        EXPECT_NEAR((c.y + 0.5 - 90) / 10.0, hit->intersectionPoint().y(), 1e-9);
    }
}
