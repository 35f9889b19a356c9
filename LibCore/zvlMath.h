#pragma once

// Static numeric helpers of the framework: angle conversion, the C library's
// trigonometric and rounding functions in float and double forms, power-of-two
// tests, the undefined-value test, a relative comparison and the CRC-32
// checksum.

#include "zvlAssert.h"

#include <cstddef>
#include <cstdint>

namespace zvl {

class Math
{
public:
    static float toRadians(float degrees);
    static double toRadians(double degrees);
    static float toDegrees(float radians);
    static double toDegrees(double radians);

    static float cos(float v);
    static double cos(double v);
    static float sin(float v);
    static double sin(double v);
    static float tan(float v);
    static double tan(double v);
    static float acos(float v);
    static double acos(double v);
    static float asin(float v);
    static double asin(double v);
    static float atan(float v);
    static double atan(double v);
    static float sqrt(float v);
    static double sqrt(double v);
    static float floor(float v);
    static double floor(double v);
    static float ceil(float v);
    static double ceil(double v);
    static float log10(float v);
    static double log10(double v);
    static float fmod(float x, float y);
    static double fmod(double x, double y);

    // floor(value + 0.5): halves round toward plus infinity (-2.5 gives -2).
    static double round(double v);
    static float round(float v);

    static bool isPow2(unsigned int v);
    // The smallest power of two not below the value; 1 for 0, and 0 when the
    // value is above the largest 32-bit power of two.
    static unsigned int roundUpPow2(unsigned int v);

    // Results that do not exist are marked by huge values: 1e308 and up for
    // doubles, 2.99e38 and up for floats; NaN counts as undefined too.
    static bool isUndefined(double v);
    static bool isUndefined(float v);

    // Relative comparison with the tolerance 1e-12; values within 1e-12 of
    // zero are equal to each other, values of opposite sign are not. NaN is
    // equal to nothing.
    static bool areAlmostEqual(double a, double b);

    // CRC-32 (reflected polynomial 0xEDB88320, as zlib and ISO-HDLC) of the
    // bytes, in one call; 0 for no bytes.
    static uint32_t crc(const void* data, size_t length);
    // Continues a checksum over more bytes, so large inputs can be summed in
    // pieces: crcUpdate(crc(a), b) equals crc of a followed by b, and
    // crcUpdate(0, a) equals crc(a).
    static uint32_t crcUpdate(uint32_t previous, const void* data, size_t length);

    template <typename T>
    static T abs(const T& value) { return value >= T(0) ? value : -value; }

    template <typename T>
    static T clamp(T value, T minVal, T maxVal)
    {
        ZVL_ASSERT(minVal <= maxVal);
        if (minVal <= value && value <= maxVal) return value;
        if (value > maxVal) return maxVal;
        return minVal;   // below the range, and NaN
    }

    template <typename T>
    static bool valueInRange(T value, T minVal, T maxVal)
    {
        ZVL_ASSERT(minVal <= maxVal);
        return minVal <= value && value <= maxVal;
    }
};

} // namespace zvl
