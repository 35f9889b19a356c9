/*
 * Checks how a camera description holds either a perspective field of view or an orthographic
 * frustum height. A parameter that was not set keeps the undefined value, and the has methods tell
 * from that which projection applies. A factory fills one of the two and leaves the other
 * undefined.
 */
#include "zvlwpxCameraSpec.h"

#include "zvlConstants.h"

#include <gtest/gtest.h>

namespace {

TEST(CameraSpec, DefaultHasNeitherProjectionParameter)
{
    // Direction and up start as zero vectors, so a default spec describes no view until they are
    // set.
    const zvlwpx::CameraSpec spec;
    EXPECT_EQ(zvl::Vec3d(0, 0, 0), spec.eye);
    EXPECT_EQ(zvl::Vec3d(0, 0, 0), spec.direction);
    EXPECT_EQ(zvl::Vec3d(0, 0, 0), spec.up);
    EXPECT_EQ(zvl::UNDEFINED_DOUBLE, spec.fieldOfViewYDeg);
    EXPECT_EQ(zvl::UNDEFINED_DOUBLE, spec.frontPlaneFrustumHeight);
    EXPECT_FALSE(spec.hasFieldOfViewY());
    EXPECT_FALSE(spec.hasFrontPlaneFrustumHeight());
}

TEST(CameraSpec, FactoriesSetTheirProjectionParameterOnly)
{
    const zvl::Vec3d eye(1, 2, 3);
    const zvl::Vec3d direction(0, 0, -2);   // kept as given, not normalized
    const zvl::Vec3d up(0, 1, 0);

    const std::unique_ptr<zvlwpx::CameraSpec> perspective =
        zvlwpx::CameraSpec::fromPerspectiveProj(eye, direction, up, 30.0);
    EXPECT_EQ(eye, perspective->eye);
    EXPECT_EQ(direction, perspective->direction);
    EXPECT_EQ(up, perspective->up);
    EXPECT_EQ(30.0, perspective->fieldOfViewYDeg);
    EXPECT_TRUE(perspective->hasFieldOfViewY());
    EXPECT_FALSE(perspective->hasFrontPlaneFrustumHeight());

    const std::unique_ptr<zvlwpx::CameraSpec> ortho = zvlwpx::CameraSpec::fromOrthoProj(eye, direction, up, 12.5);
    EXPECT_EQ(12.5, ortho->frontPlaneFrustumHeight);
    EXPECT_FALSE(ortho->hasFieldOfViewY());
    EXPECT_TRUE(ortho->hasFrontPlaneFrustumHeight());

    // Assignment carries the undefined parameter over as well, so the copy is of the same
    // projection kind.
    zvlwpx::CameraSpec copy;
    copy = *ortho;
    EXPECT_EQ(eye, copy.eye);
    EXPECT_EQ(12.5, copy.frontPlaneFrustumHeight);
    EXPECT_EQ(zvl::UNDEFINED_DOUBLE, copy.fieldOfViewYDeg);
}

TEST(CameraSpec, ParameterCountsAsGivenOnlyBelowTheUndefinedThreshold)
{
    struct Case
    {
        double fieldOfView;
        bool given;
    };
    // The two values around 1e308 fix the limit: 9.99e307 still counts as given, 1e308 itself does
    // not.
    const Case cases[] = {{45.0, true}, {9.99e307, true}, {1e308, false}, {zvl::UNDEFINED_DOUBLE, false}};
    for (const Case& c : cases)
    {
        const auto spec = zvlwpx::CameraSpec::fromPerspectiveProj(zvl::Vec3d(), zvl::Vec3d(), zvl::Vec3d(), c.fieldOfView);
        EXPECT_EQ(c.given, spec->hasFieldOfViewY()) << c.fieldOfView;
    }
}

} // namespace
