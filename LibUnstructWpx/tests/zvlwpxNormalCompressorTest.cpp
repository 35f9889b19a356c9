#include "zvlwpxNormalCompressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace {

TEST(NormalCompressor, PacksTheAxesAndTheirOppositesToTheirCodeWords)
{
    const zvlwpx::NormalCompressor compressor;
    struct Case
    {
        zvl::Vec3f normal;
        uint16_t code;
    };
    const Case cases[] = {
        {zvl::Vec3f(1, 0, 0), 0x00FF},   // a = 126 folds to (1, 127)
        {zvl::Vec3f(0, 1, 0), 0x007E},
        {zvl::Vec3f(0, 0, 1), 0x0000},
        {zvl::Vec3f(-1, 0, 0), 0x80FF},
        {zvl::Vec3f(0, -1, 0), 0x407E},
        {zvl::Vec3f(0, 0, -1), 0x2000},
        {zvl::Vec3f(-0.0f, 0, 1), 0x0000},   // negative zero has no sign bit
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.code, compressor.packIntoUshort(c.normal)) << c.normal.x() << " " << c.normal.y();
        const zvl::Vec3f back = compressor.unpackFromUshort(c.code);
        EXPECT_EQ(c.normal.x() == 0 ? 0.0f : c.normal.x(), back.x());
        EXPECT_EQ(c.normal.y(), back.y());
        EXPECT_EQ(c.normal.z(), back.z());
    }
}

// Truncation toward zero leaves the decoded normal leaning toward +z.
TEST(NormalCompressor, TruncatesTowardZero)
{
    const zvlwpx::NormalCompressor compressor;
    const uint16_t code = compressor.packIntoUshort(zvl::Vec3f(0.6f, 0.8f, 0.0f));
    EXPECT_EQ(0x1AC7, code);
    const zvl::Vec3f back = compressor.unpackFromUshort(code);
    EXPECT_NEAR(0.598, back.x(), 5e-4);
    EXPECT_NEAR(0.801, back.y(), 5e-4);
    EXPECT_NEAR(0.023, back.z(), 5e-4);
}

TEST(NormalCompressor, EveryCodeDecodesToAUnitVector)
{
    const zvlwpx::NormalCompressor compressor;
    for (uint32_t code = 0; code <= 0xFFFF; ++code)
    {
        const zvl::Vec3f v = compressor.unpackFromUshort(static_cast<uint16_t>(code));
        ASSERT_NEAR(1.0f, v.length(), 1e-6f) << code;
    }
}

// Truncation moves the octahedron point by less than one step in a and b
// and so by less than two in the third coordinate: at most sqrt(6) steps,
// on an octahedron whose points lie at least 126 / sqrt(3) steps from the
// centre. Every unit normal thus comes back within sqrt(18) / 126 radians
// (1.93 degrees).
TEST(NormalCompressor, RoundTripsUnitNormalsWithinItsErrorBound)
{
    const zvlwpx::NormalCompressor compressor;
    std::mt19937 random(17);
    std::normal_distribution<float> gauss(0.0f, 1.0f);
    const double bound = std::cos(std::sqrt(18.0) / 126.0);
    double worst = 1.0;
    for (int n = 0; n < 200000; ++n)
    {
        zvl::Vec3f v(gauss(random), gauss(random), gauss(random));
        if (!v.normalize()) continue;
        const zvl::Vec3f back = compressor.unpackFromUshort(compressor.packIntoUshort(v));
        worst = std::min(worst, static_cast<double>(v.dot(back)));
    }
    EXPECT_GT(worst, bound);
    // The bound is not loose either: some normal comes back more than one
    // degree off.
    EXPECT_LT(worst, std::cos(1.0 * M_PI / 180.0));
}

// Normals of unused vertices are zero vectors; they and values that are not
// numbers pack to their sign bits alone instead of an undefined conversion.
TEST(NormalCompressor, PacksVectorsWithoutDirectionToTheirSignBits)
{
    const zvlwpx::NormalCompressor compressor;
    EXPECT_EQ(0x0000, compressor.packIntoUshort(zvl::Vec3f(0, 0, 0)));
    EXPECT_EQ(0x0000, compressor.packIntoUshort(zvl::Vec3f(-0.0f, -0.0f, -0.0f)));
    EXPECT_EQ(0x0000, compressor.packIntoUshort(zvl::Vec3f(NAN, NAN, NAN)));
}

} // namespace
