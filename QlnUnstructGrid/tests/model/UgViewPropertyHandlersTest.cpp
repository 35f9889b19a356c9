// The view's own settings as sets: the camera (look-at, the two projections
// with their warnings and fallbacks, near and far planes kept), one clipping
// plane, and the background (single or graded). Each is built from a
// non-default object and applied to a fresh one; the keys stand for the
// schema's definitions; null objects are refused.

#include "UgPropertyHandlerTestSupport.h"

#include "PropertyHandlers/qlnUgBackgroundPropertyHandler_p.h"
#include "PropertyHandlers/qlnUgCameraPropertyHandler_p.h"
#include "PropertyHandlers/qlnUgViewClippingPlanePropertyHandler_p.h"
#include "qlnUgBackgroundPropertyHandler.h"
#include "qlnUgCameraPropertyHandler.h"
#include "qlnUgViewClippingPlanePropertyHandler.h"

#include "qlnBoundingBox.h"
#include "qlnPlane.h"
#include "qlnVisBackground.h"
#include "qlnVisCamera.h"
#include "qlnVisView.h"
#include "zvlCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace qln::ug;
using ugprop::ugSet;

namespace {

template <class P, class K>
std::vector<std::string> ugViewKeywords(int count)
{
    std::vector<std::string> keywords;
    for (int k = 0; k < count; ++k) keywords.push_back(P::keyEnumToPropDef(static_cast<K>(k)).keyword());
    return keywords;
}

// A view whose camera looks from (0, 0, 10) at the origin, perspective of
// 30 degrees between planes 0.5 and 200.
qln::PtrRef<qln::vis::View> ugCameraView()
{
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    view->internal_zvlCamera()->setViewport(0, 0, 100, 100);
    EXPECT_TRUE(view->camera()->setFromLookAt(qln::Vec3d(0, 0, 10), qln::Vec3d(0, 0, 0), qln::Vec3d(0, 1, 0)));
    view->camera()->setProjectionAsPerspective(30.0, 0.5, 200.0);
    return view;
}

void ugApplyCamera(const qln::PtrRef<qln::PropertySet>& set, qln::vis::Camera* camera,
                   const qln::BoundingBox* box = nullptr)
{
    CameraPropertyHandler(set.p()).applyToCamera(camera, box);
}

qln::PtrRef<qln::PropertySet> ugBuildCamera(const qln::vis::Camera& camera)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("camera");
    CameraPropertyHandler(set.p()).buildProperties(camera);
    return set;
}

void ugExpectNearVec(const qln::Vec3d& expected, const qln::Vec3d& actual, const char* what)
{
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(expected[k], actual[k], 1e-12) << what << " component " << k;
}

const char* const kUgFieldOfViewWarning = "Invalid field of view for perspective projection (will be set to 40 as default)";
const char* const kUgOrthoWarning = "Cannot set orthographic projection, front plane frustum height is invalid.";

} // namespace

TEST(UgViewPropertyHandlers, KeysStandForTheSchemaDefinitions)
{
    EXPECT_EQ((std::vector<std::string>{"eye", "vrp", "vup", "projection_type", "field_of_view_y_degrees",
                                        "ortho_height"}),
              (ugViewKeywords<CameraPropertyHandlerPrivate, CameraPropertyHandler::PropertyKey>(6)));
    EXPECT_EQ((std::vector<std::string>{"point", "normal"}),
              (ugViewKeywords<ViewClippingPlanePropertyHandlerPrivate, ViewClippingPlanePropertyHandler::PropertyKey>(2)));
    EXPECT_EQ((std::vector<std::string>{"single_background_color", "top_background_color", "bottom_background_color"}),
              (ugViewKeywords<BackgroundPropertyHandlerPrivate, BackgroundPropertyHandler::PropertyKey>(3)));
    EXPECT_EQ("camera", CameraPropertyHandler::propertySetClassType().toStdString());
    EXPECT_EQ("view_clipping_plane", ViewClippingPlanePropertyHandler::propertySetClassType().toStdString());
    EXPECT_EQ("background", BackgroundPropertyHandler::propertySetClassType().toStdString());

    qln::PtrRef<qln::PropertySet> set = ugSet("camera");
    CameraPropertyHandler camera(set.p());
    asserttest::expectAssertRefused([&] { camera.propertyValue(static_cast<CameraPropertyHandler::PropertyKey>(6)); },
                                    nullptr, "Unhandled property enum", asserttest::MessagePlace::Anywhere);
    qln::PtrRef<qln::PropertySet> planeSet = ugSet("view_clipping_plane");
    ViewClippingPlanePropertyHandler plane(planeSet.p());
    asserttest::expectAssertRefused(
            [&] { plane.propertyValue(static_cast<ViewClippingPlanePropertyHandler::PropertyKey>(2)); }, nullptr,
            "Unhandled property enum", asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused([] { BackgroundPropertyHandler handler(ugSet("camera").p()); },
                                    "propSet && isValidPropertySet(*propSet)", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

TEST(UgViewPropertyHandlers, CameraRoundTripsBothProjectionsKeepingNearAndFar)
{
    for (const bool ortho : {false, true})
    {
        qln::PtrRef<qln::vis::View> built = new qln::vis::View;
        ASSERT_TRUE(built->camera()->setFromLookAt(qln::Vec3d(3, -2, 7), qln::Vec3d(1, 1, 1), qln::Vec3d(0, 0, 1)));
        if (ortho)
            built->camera()->setProjectionAsOrtho(12.5, 1.0, 80.0);
        else
            built->camera()->setProjectionAsPerspective(55.0, 1.0, 80.0);
        const qln::PtrRef<qln::PropertySet> set = ugBuildCamera(*built->camera());
        EXPECT_EQ(5u, set->count()) << "the other projection's key is not written";
        EXPECT_EQ(ortho ? "ortho" : "perspective", set->value("projection_type").getString().toStdString());
        EXPECT_EQ(!ortho, set->hasKey("field_of_view_y_degrees"));
        EXPECT_EQ(ortho, set->hasKey("ortho_height"));
        EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set));

        qln::PtrRef<qln::vis::View> fresh = ugCameraView();
        qln::vis::Camera* camera = fresh->camera();
        ugprop::UgWarnings warnings;
        ugApplyCamera(set, camera);
        EXPECT_EQ(std::vector<std::string>(), warnings.messages());
        qln::Vec3d eye, vrp, up, builtEye, builtVrp, builtUp;
        ASSERT_TRUE(camera->toLookAt(&eye, &vrp, &up));
        ASSERT_TRUE(built->camera()->toLookAt(&builtEye, &builtVrp, &builtUp));
        ugExpectNearVec(builtEye, eye, "eye");
        ugExpectNearVec(builtVrp, vrp, "vrp");
        ugExpectNearVec(builtUp, up, "up");
        EXPECT_EQ(ortho ? qln::vis::Camera::ORTHO : qln::vis::Camera::PERSPECTIVE, camera->projection());
        if (ortho)
            EXPECT_EQ(12.5, camera->frontPlaneFrustumHeight());
        else
            EXPECT_EQ(55.0, camera->fieldOfViewYDegrees());
        EXPECT_EQ(0.5, camera->nearPlane());
        EXPECT_EQ(200.0, camera->farPlane());
    }
}

// Without all three of eye, reference point and up vector the camera stays
// where it was; the projection still applies.
TEST(UgViewPropertyHandlers, CameraPositionNeedsAllThreeVectors)
{
    const std::vector<std::vector<const char*>> partial = {{"eye", "vrp"}, {"vup"}, {}};
    for (const std::vector<const char*>& keys : partial)
    {
        qln::PtrRef<qln::vis::View> view = ugCameraView();
        const zvl::Mat4d before = view->internal_zvlCamera()->viewMatrix();
        qln::PtrRef<qln::PropertySet> set = ugSet("camera");
        for (const char* key : keys) set->setValue(key, qln::Variant(qln::Vec3d(5, 5, 5)));
        set->setValue("projection_type", qln::Variant("perspective"));
        set->setValue("field_of_view_y_degrees", qln::Variant(70.0));
        ugApplyCamera(set, view->camera());
        EXPECT_EQ(before, view->internal_zvlCamera()->viewMatrix()) << keys.size();
        EXPECT_EQ(70.0, view->camera()->fieldOfViewYDegrees());
    }
}

// The projection keys by case: the projection, its field of view or height
// and the warnings. The camera starts as perspective of 30 degrees.
TEST(UgViewPropertyHandlers, CameraProjectionCasesAndWarnings)
{
    const qln::BoundingBox box(qln::Vec3d(0, 0, 0), qln::Vec3d(3, 4, 0));
    const struct
    {
        const char* label;
        const char* type; // null: absent
        double fieldOfView; // NaN: absent
        double height;      // NaN: absent
        const qln::BoundingBox* box;
        double startHeight; // NaN: start perspective; else ortho of this height
        qln::vis::Camera::ProjectionType projection;
        double expected; // the field of view or the height afterwards
        const char* warning;
    } cases[] = {
        {"no type ignores the rest", nullptr, 70.0, 9.0, &box, NAN, qln::vis::Camera::PERSPECTIVE, 30.0, nullptr},
        {"179.9 kept", "perspective", 179.9, NAN, nullptr, NAN, qln::vis::Camera::PERSPECTIVE, 179.9, nullptr},
        {"180 replaced", "perspective", 180.0, NAN, nullptr, NAN, qln::vis::Camera::PERSPECTIVE, 40.0, kUgFieldOfViewWarning},
        {"0 replaced", "perspective", 0.0, NAN, nullptr, NAN, qln::vis::Camera::PERSPECTIVE, 40.0, kUgFieldOfViewWarning},
        {"0.1 kept", "perspective", 0.1, NAN, nullptr, NAN, qln::vis::Camera::PERSPECTIVE, 0.1, nullptr},
        {"absent keeps current", "perspective", NAN, NAN, nullptr, NAN, qln::vis::Camera::PERSPECTIVE, 30.0, nullptr},
        {"other words mean perspective", "ORTHO", 50.0, 9.0, nullptr, 9.0, qln::vis::Camera::PERSPECTIVE, 50.0, nullptr},
        {"ortho height", "ortho", 50.0, 9.0, &box, NAN, qln::vis::Camera::ORTHO, 9.0, nullptr},
        {"ortho from the box diagonal", "ortho", NAN, NAN, &box, NAN, qln::vis::Camera::ORTHO, 5.0, nullptr},
        {"ortho keeps current height", "ortho", NAN, NAN, nullptr, 7.0, qln::vis::Camera::ORTHO, 7.0, nullptr},
        {"ortho height 0 refused", "ortho", NAN, 0.0, &box, NAN, qln::vis::Camera::PERSPECTIVE, 30.0, kUgOrthoWarning},
        {"ortho negative height refused", "ortho", NAN, -2.0, nullptr, NAN, qln::vis::Camera::PERSPECTIVE, 30.0,
         kUgOrthoWarning},
    };
    for (const auto& c : cases)
    {
        qln::PtrRef<qln::vis::View> view = ugCameraView();
        qln::vis::Camera* camera = view->camera();
        if (!std::isnan(c.startHeight)) camera->setProjectionAsOrtho(c.startHeight, 0.5, 200.0);
        qln::PtrRef<qln::PropertySet> set = ugSet("camera");
        if (c.type) set->setValue("projection_type", qln::Variant(c.type));
        if (!std::isnan(c.fieldOfView)) set->setValue("field_of_view_y_degrees", qln::Variant(c.fieldOfView));
        if (!std::isnan(c.height)) set->setValue("ortho_height", qln::Variant(c.height));
        ugprop::UgWarnings warnings;
        ugApplyCamera(set, camera, c.box);
        EXPECT_EQ(c.projection, camera->projection()) << c.label;
        EXPECT_EQ(c.expected, c.projection == qln::vis::Camera::ORTHO ? camera->frontPlaneFrustumHeight()
                                                                        : camera->fieldOfViewYDegrees())
                << c.label;
        EXPECT_EQ(0.5, camera->nearPlane()) << c.label;
        EXPECT_EQ(200.0, camera->farPlane()) << c.label;
        EXPECT_EQ(c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>(), warnings.messages())
                << c.label;
        warnings.expectWarningsFrom("qlnUgCameraPropertyHandler.cpp");
    }
}

// The camera's own out-of-range values are replaced too; without a box and
// with a current height of 0 the orthographic projection is refused.
TEST(UgViewPropertyHandlers, CameraCurrentValuesOutOfRange)
{
    qln::PtrRef<qln::vis::View> view = ugCameraView();
    qln::vis::Camera* camera = view->camera();
    camera->setProjectionAsPerspective(200.0, 0.5, 200.0);
    qln::PtrRef<qln::PropertySet> set = ugSet("camera");
    set->setValue("projection_type", qln::Variant("perspective"));
    {
        ugprop::UgWarnings warnings;
        ugApplyCamera(set, camera);
        EXPECT_EQ(std::vector<std::string>{kUgFieldOfViewWarning}, warnings.messages());
        EXPECT_EQ(40.0, camera->fieldOfViewYDegrees());
    }
    camera->setProjectionAsOrtho(0.0, 0.5, 200.0);
    camera->setProjectionAsPerspective(30.0, 0.5, 200.0);
    set->setValue("projection_type", qln::Variant("ortho"));
    {
        ugprop::UgWarnings warnings;
        ugApplyCamera(set, camera, nullptr);
        const qln::BoundingBox empty;
        ugApplyCamera(set, camera, &empty);
        EXPECT_EQ((std::vector<std::string>{kUgOrthoWarning, kUgOrthoWarning}), warnings.messages());
        EXPECT_EQ(qln::vis::Camera::PERSPECTIVE, camera->projection());
    }
    {
        ugprop::UgWarningsOff off;
        ugApplyCamera(set, camera);
        EXPECT_EQ(0u, off.count());
    }
}

TEST(UgViewPropertyHandlers, ClippingPlaneRoundTripsAndNeedsBothKeys)
{
    const qln::Plane built(0, 0, 2, -6); // z = 3
    qln::PtrRef<qln::PropertySet> set = ugSet("view_clipping_plane");
    ViewClippingPlanePropertyHandler(set.p()).buildProperties(built);
    EXPECT_EQ(2u, set->count());
    EXPECT_EQ(qln::Vec3d(0, 0, 3), set->value("point").getVec3d());
    EXPECT_EQ(qln::Vec3d(0, 0, 2), set->value("normal").getVec3d());
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set));
    qln::Plane fresh(1, 0, 0, 0);
    ViewClippingPlanePropertyHandler(set.p()).applyToClippingPlane(&fresh);
    EXPECT_EQ(qln::Plane(0, 0, 1, -3), fresh);

    const struct
    {
        const char* label;
        bool point, normal;
        qln::Vec3d normalValue;
    } partial[] = {{"normal only", false, true, qln::Vec3d(0, 1, 0)},
                   {"point only", true, false, qln::Vec3d()},
                   {"zero normal", true, true, qln::Vec3d(0, 0, 0)}};
    for (const auto& c : partial)
    {
        qln::PtrRef<qln::PropertySet> part = ugSet("view_clipping_plane");
        if (c.point) part->setValue("point", qln::Variant(qln::Vec3d(1, 2, 3)));
        if (c.normal) part->setValue("normal", qln::Variant(c.normalValue));
        qln::Plane plane(1, 0, 0, -4);
        ugprop::UgWarnings warnings;
        ViewClippingPlanePropertyHandler(part.p()).applyToClippingPlane(&plane);
        EXPECT_EQ(qln::Plane(1, 0, 0, -4), plane) << c.label;
        EXPECT_EQ(std::vector<std::string>(), warnings.messages());
    }
}

TEST(UgViewPropertyHandlers, BackgroundSingleOrGraded)
{
    const qln::Color3f red(1, 0, 0), blue(0, 0, 1), grey(0.5f, 0.5f, 0.5f);
    qln::PtrRef<qln::vis::Background> graded = new qln::vis::Background;
    graded->setTopAndBottomColor(red, blue);
    qln::PtrRef<qln::PropertySet> set = ugSet("background");
    BackgroundPropertyHandler(set.p()).buildProperties(*graded);
    EXPECT_EQ((std::vector<qln::Str>{"top_background_color", "bottom_background_color"}), set->allKeys());
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set));
    qln::PtrRef<qln::vis::Background> fresh = new qln::vis::Background;
    BackgroundPropertyHandler(set.p()).applyToBackground(fresh.p());
    EXPECT_EQ(red, fresh->topColor());
    EXPECT_EQ(blue, fresh->bottomColor());

    qln::PtrRef<qln::vis::Background> single = new qln::vis::Background;
    single->setTopAndBottomColor(grey, grey);
    qln::PtrRef<qln::PropertySet> singleSet = ugSet("background");
    BackgroundPropertyHandler(singleSet.p()).buildProperties(*single);
    EXPECT_EQ(std::vector<qln::Str>{"single_background_color"}, singleSet->allKeys());
    BackgroundPropertyHandler(singleSet.p()).applyToBackground(fresh.p());
    EXPECT_EQ(grey, fresh->topColor());
    EXPECT_EQ(grey, fresh->bottomColor());

    // The graded pair wins over the single colour; one end alone is nothing.
    const struct
    {
        const char* label;
        bool single, top, bottom;
        qln::Color3f expectTop, expectBottom;
    } cases[] = {{"all three", true, true, true, red, blue},
                 {"top only", false, true, false, grey, grey},
                 {"single and bottom", true, false, true, qln::Color3f(0, 1, 0), qln::Color3f(0, 1, 0)}};
    for (const auto& c : cases)
    {
        qln::PtrRef<qln::PropertySet> part = ugSet("background");
        if (c.single) part->setValue("single_background_color", qln::Variant(qln::Color3f(0, 1, 0)));
        if (c.top) part->setValue("top_background_color", qln::Variant(red));
        if (c.bottom) part->setValue("bottom_background_color", qln::Variant(blue));
        qln::PtrRef<qln::vis::Background> target = new qln::vis::Background;
        target->setSingleColor(grey);
        BackgroundPropertyHandler(part.p()).applyToBackground(target.p());
        EXPECT_EQ(c.expectTop, target->topColor()) << c.label;
        EXPECT_EQ(c.expectBottom, target->bottomColor()) << c.label;
    }
}

TEST(UgViewPropertyHandlers, NullObjectsAreRefused)
{
    qln::PtrRef<qln::PropertySet> cameraSet = ugSet("camera");
    cameraSet->setValue("projection_type", qln::Variant("ortho"));
    qln::PtrRef<qln::PropertySet> planeSet = ugSet("view_clipping_plane");
    qln::PtrRef<qln::PropertySet> backgroundSet = ugSet("background");
    asserttest::expectAssertRefused([&] { ugApplyCamera(cameraSet, nullptr); }, "camera", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused(
            [&] { ViewClippingPlanePropertyHandler(planeSet.p()).applyToClippingPlane(nullptr); }, "plane", nullptr,
            asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused(
            [&] { BackgroundPropertyHandler(backgroundSet.p()).applyToBackground(nullptr); }, "background", nullptr,
            asserttest::MessagePlace::Anywhere);
    asserttest::ContinueOnAssert going;
    ugApplyCamera(cameraSet, nullptr);
    EXPECT_EQ(1u, going.count());
}
