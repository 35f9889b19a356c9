/*
 * Checks the helpers of zvl::Math with tables of values chosen at their edges, mostly for both
 * float and double where the two have limits of their own. The CRC tests build on each other:
 * known strings, then the full range of byte values, then a checksum carried across pieces with
 * crcUpdate, and last a comparison with a bitwise version written in the test. Misuse, such as a
 * reversed range or a null buffer with a length, must end in std::logic_error.
 */
#include "zvlMath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(Math, RoundsHalvesTowardPlusInfinity)
{
    struct Case { double value; double expected; };
    // Halves go up, not away from zero: -2.5 gives -2, where std::round would give -3. For -0.5 a
    // result of -0.0 would pass as well, since EXPECT_EQ compares with ==.
    const Case cases[] = {
        { -0.5, 0.0 }, { 2.5, 3.0 }, { -2.5, -2.0 }, { 1.4, 1.0 }, { -1.6, -2.0 }, { 0.0, 0.0 },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(zvl::Math::round(c.value), c.expected) << c.value;
        EXPECT_EQ(zvl::Math::round(static_cast<float>(c.value)), static_cast<float>(c.expected)) << c.value;
    }
}

TEST(Math, PowerOfTwoTests)
{
    struct Case { unsigned int value; bool isPow2; unsigned int roundedUp; };
    // Zero is no power of two and rounds up to 1. 2147483648 is 2^31, the highest power that 32
    // bits hold; for values above it no result fits and 0 is returned.
    const Case cases[] = {
        { 0u, false, 1u },
        { 1u, true, 1u },
        { 2u, true, 2u },
        { 5u, false, 8u },
        { 6u, false, 8u },
        { 1024u, true, 1024u },
        { 1025u, false, 2048u },
        { 2147483648u, true, 2147483648u },
        { 2147483649u, false, 0u },
        { 4294967295u, false, 0u },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(zvl::Math::isPow2(c.value), c.isPow2) << c.value;
        EXPECT_EQ(zvl::Math::roundUpPow2(c.value), c.roundedUp) << c.value;
    }
}

TEST(Math, AlmostEqualIsRelativeWithTolerance)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double a; double b; bool expected; };
    // The allowed gap grows with the values: around 1 a difference of 1e-13 passes and 1e-11
    // fails, and the same ratio of 1e-13 passes at 1e20. Close to zero an absolute gap counts
    // instead, so 1e-13 and -1e-13 are equal despite their signs, while 0 and 1e-11 are not.
    const Case cases[] = {
        { 1.0, 1.0 + 1e-13, true },
        { 1.0, 1.0 + 1e-11, false },
        { 1e-13, -1e-13, true },
        { 0.0, 1e-11, false },
        { 0.0, 0.0, true },
        { -1.0, 1.0, false },
        { 1e20, 1e20 * (1.0 + 1e-13), true },
        { -5.0, -5.0 * (1.0 + 1e-11), false },
        { 1e-11, 1e-11 * (1.0 + 1e-13), true },
        // Pins a mended fault: a NaN compared equal to a number; it is equal to nothing, itself included.
        { 1.0, nan, false },
        { nan, 1.0, false },
        { nan, nan, false },
        { 0.0, nan, false },
        { inf, 1e308, false },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(zvl::Math::areAlmostEqual(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must not change the answer, whichever of the two sets the scale.
        EXPECT_EQ(zvl::Math::areAlmostEqual(c.b, c.a), c.expected) << c.b << " vs " << c.a;
    }
}

TEST(Math, UndefinedMarksHugeValuesAndNaN)
{
    EXPECT_TRUE(zvl::Math::isUndefined(DBL_MAX));
    // The mark is one-sided: large negative values are ordinary numbers. For doubles the limit
    // lies above 9.9e307 and at or below 1e308.
    EXPECT_FALSE(zvl::Math::isUndefined(-DBL_MAX));
    EXPECT_TRUE(zvl::Math::isUndefined(1e308));
    EXPECT_FALSE(zvl::Math::isUndefined(9.9e307));
    EXPECT_TRUE(zvl::Math::isUndefined(std::numeric_limits<double>::quiet_NaN()));

    EXPECT_TRUE(zvl::Math::isUndefined(FLT_MAX));
    // Floats have a limit of their own, between 2.98e38 and 2.99e38, as the double one is beyond
    // their range.
    EXPECT_TRUE(zvl::Math::isUndefined(2.99e38f));
    EXPECT_FALSE(zvl::Math::isUndefined(2.98e38f));
    EXPECT_FALSE(zvl::Math::isUndefined(-FLT_MAX));
    EXPECT_TRUE(zvl::Math::isUndefined(std::numeric_limits<float>::quiet_NaN()));
}

TEST(Math, ConvertsAngles)
{
    EXPECT_DOUBLE_EQ(zvl::Math::toRadians(180.0), M_PI);
    EXPECT_DOUBLE_EQ(zvl::Math::toDegrees(M_PI / 2.0), 90.0);
    EXPECT_FLOAT_EQ(zvl::Math::toRadians(90.0f), static_cast<float>(M_PI / 2.0));
    EXPECT_FLOAT_EQ(zvl::Math::toDegrees(static_cast<float>(M_PI)), 180.0f);
}

TEST(Math, ClampAndRange)
{
    struct Case { double value; double expected; bool inRange; };
    // Both ends belong to the range. A NaN is not in range, and clamp turns it into the lower end,
    // 0.0.
    const Case cases[] = {
        { 0.5, 0.5, true }, { 0.0, 0.0, true }, { 1.0, 1.0, true },
        { -3.0, 0.0, false }, { 7.0, 1.0, false },
        { std::numeric_limits<double>::quiet_NaN(), 0.0, false },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(zvl::Math::clamp(c.value, 0.0, 1.0), c.expected) << c.value;
        EXPECT_EQ(zvl::Math::valueInRange(c.value, 0.0, 1.0), c.inRange) << c.value;
    }
    EXPECT_EQ(zvl::Math::abs(-3), 3);
    EXPECT_EQ(zvl::Math::abs(2.5), 2.5);
    // The lower limit 5 is above the upper limit 2, which is misuse and not an empty range.
    EXPECT_THROW(zvl::Math::clamp(1, 5, 2), std::logic_error);
    EXPECT_THROW(zvl::Math::valueInRange(1, 5, 2), std::logic_error);
}

TEST(Math, CrcOfKnownStrings)
{
    struct Case { const char* text; uint32_t expected; };
    // These are results of the common CRC-32, as zlib computes it; an empty text gives 0.
    const Case cases[] = {
        { "", 0x00000000u },
        { "a", 0xE8B7BE43u },
        { "abc", 0x352441C2u },
        { "123456789", 0xCBF43926u },
        { "The quick brown fox jumps over the lazy dog", 0x414FA339u },
    };
    for (const Case& c : cases)
        EXPECT_EQ(zvl::Math::crc(c.text, std::strlen(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(Math, CrcCoversEveryByteValue)
{
    // Thirty-two zero bytes and all 256 byte values: catches a table or a
    // sign-extension fault that text input would not reach.
    const std::vector<unsigned char> zeros(32, 0);
    EXPECT_EQ(zvl::Math::crc(zeros.data(), zeros.size()), 0x190A55ADu);
    std::vector<unsigned char> all(256);
    // Counts in an int: an unsigned char counter would wrap from 255 to 0 and the loop would not
    // end.
    for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<unsigned char>(i);
    EXPECT_EQ(zvl::Math::crc(all.data(), all.size()), 0x29058C73u);
}

TEST(Math, CrcContinuedInPiecesEqualsCrcInOneCall)
{
    const char* text = "The quick brown fox jumps over the lazy dog";
    const size_t n = std::strlen(text);
    // crcUpdate takes the finished checksum of the bytes so far, starting from 0. The cuts 0 and n
    // make one piece empty, which must leave the value as it is.
    for (size_t cut : {size_t(0), size_t(1), size_t(17), n})
    {
        const uint32_t first = zvl::Math::crcUpdate(0u, text, cut);
        EXPECT_EQ(zvl::Math::crcUpdate(first, text + cut, n - cut), 0x414FA339u) << cut;
    }
}

// Eight bytes go in a step, the rest one at a time: every length around
// the step and every start within a word against the definition, bit by
// bit, and in pieces that split the steps.
TEST(Math, CrcOfEveryLengthAndStartMatchesTheBitwiseDefinition)
{
    const auto bitwise = [](const unsigned char* bytes, size_t n) {
        // Starts with all ones, takes each byte in at the low end and shifts it out bit by bit,
        // applying the polynomial when a 1 drops out. The closing inversion makes the result for
        // no bytes 0xFFFFFFFF ^ 0xFFFFFFFF = 0.
        uint32_t c = 0xFFFFFFFFu;
        for (size_t i = 0; i < n; ++i)
        {
            c ^= bytes[i];
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        }
        return c ^ 0xFFFFFFFFu;
    };
    std::vector<unsigned char> bytes(64);
    uint32_t state = 12345u;
    for (unsigned char& b : bytes)
    {
        // A fixed start value gives the same bytes in each run. Bits 23 to 30 are used because the
        // low bits of such a generator repeat after short periods.
        state = state * 1103515245u + 12345u;
        b = static_cast<unsigned char>(state >> 23);
    }
    // Length 40 at start 0 makes five full steps of eight; start + n stays within the 64 bytes.
    for (size_t start = 0; start < 8; ++start)
        for (size_t n = 0; start + n <= 40; ++n)
        {
            const uint32_t expected = bitwise(bytes.data() + start, n);
            EXPECT_EQ(expected, zvl::Math::crcUpdate(0u, bytes.data() + start, n)) << start << " " << n;
            // For n = 40 the cut is 13, one step and five single bytes, which leaves 27, three
            // steps and three bytes. Below n = 3 the first piece is empty.
            const size_t cut = n / 3;
            EXPECT_EQ(expected, zvl::Math::crcUpdate(zvl::Math::crc(bytes.data() + start, cut),
                                                     bytes.data() + start + cut, n - cut))
                    << start << " " << n;
        }
}

// Pins a mended fault: a null buffer with a nonzero length was read; it is reported.
TEST(Math, CrcOfNoBytesIsZeroEvenWithoutBuffer)
{
    // A length of 0 means that the pointer is not needed, so null is accepted here.
    EXPECT_EQ(zvl::Math::crc(nullptr, 0), 0u);
    EXPECT_THROW(zvl::Math::crc(nullptr, 4), std::logic_error);
}

} // namespace
