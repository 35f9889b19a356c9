/*
 * Checks that turning a ray into the scene library's type keeps origin and direction exactly, and
 * that a ray's internal_zvlRay() agrees with Convert::toZvlRay().
 */
#include "qlnConvert.h"
#include "zvlRay.h"

#include <gtest/gtest.h>

namespace {

TEST(ConvertZvlRay, KeepsOriginAndDirectionAsGiven)
{
    // 1e300 lies beyond float's range, so a conversion passing through single precision would fail
    // here; the direction has length 5, so normalizing would show too.
    const qln::Ray ray(qln::Vec3d(1.5, -2.25, 1e300), qln::Vec3d(0.0, 3.0, -4.0));
    const zvl::Ray converted = qln::Convert::toZvlRay(ray);
    EXPECT_EQ(zvl::Vec3d(1.5, -2.25, 1e300), converted.origin());
    EXPECT_EQ(zvl::Vec3d(0.0, 3.0, -4.0), converted.direction()) << "not normalized";
    EXPECT_EQ(zvl::Ray().pickTolerance(), converted.pickTolerance());
}

} // namespace

namespace {

TEST(ConvertZvlRay, TheRaysOwnFormIsTheConversion)
{
    const qln::Ray ray(qln::Vec3d(-7.0, 0.5, 2.0), qln::Vec3d(1.0, 1.0, 0.0));
    const zvl::Ray own = ray.internal_zvlRay();
    const zvl::Ray converted = qln::Convert::toZvlRay(ray);
    EXPECT_EQ(converted.origin(), own.origin());
    EXPECT_EQ(converted.direction(), own.direction());
}

} // namespace
