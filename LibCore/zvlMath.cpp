/*
 * Wraps the standard math functions for float and double and adds rounding, power-of-two,
 * tolerance and CRC-32 helpers. The functions keep no state; the checksum reads tables computed at
 * compile time. crc() is crcUpdate() started from 0, and a long input can be summed in pieces by
 * passing each result on to the next call.
 */
#include "zvlMath.h"

#include <array>
#include <cmath>

namespace zvl {

namespace {

const float PI_F = 3.14159265358979323846f;
const double PI_D = 3.14159265358979323846;
const double ALMOST_EQUAL_TOLERANCE = 1e-12;

// Tables of the reflected CRC-32 polynomial for eight bytes a step
// (slicing by 8): table 0 is the byte-at-a-time table, table k advances a
// byte's remainder over k more zero bytes. The fragment repository sums
// every exported array, so the byte-at-a-time loop was a fifth of an
// export's time.
constexpr std::array<std::array<uint32_t, 256>, 8> makeCrcTables()
{
    std::array<std::array<uint32_t, 256>, 8> tables{};
    for (uint32_t n = 0; n < 256; ++n)
    {
        uint32_t c = n;
        // One shift per bit, lowest bit first as the reflected polynomial requires; the polynomial
        // is mixed in whenever the bit shifted out is 1.
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        tables[0][n] = c;
    }
    // Table k comes from table k - 1 by running one more zero byte through table 0, so table 0 has
    // to be complete first.
    for (size_t k = 1; k < 8; ++k)
        for (uint32_t n = 0; n < 256; ++n)
            tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFFu];
    return tables;
}

constexpr std::array<std::array<uint32_t, 256>, 8> CRC_TABLES = makeCrcTables();

// Four bytes in little-endian order, whatever the machine's.
inline uint32_t crcWord(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

} // namespace

float Math::toRadians(float degrees) { return (PI_F * degrees) / 180.0f; }
double Math::toRadians(double degrees) { return (PI_D * degrees) / 180.0; }
float Math::toDegrees(float radians) { return (180.0f * radians) / PI_F; }
double Math::toDegrees(double radians) { return (180.0 * radians) / PI_D; }

// Angles are in radians. The std overloads follow the argument type, so float calls stay in float,
// and input outside a function's domain, such as acos(2) or sqrt(-1), gives NaN.
float Math::cos(float v) { return std::cos(v); }
double Math::cos(double v) { return std::cos(v); }
float Math::sin(float v) { return std::sin(v); }
double Math::sin(double v) { return std::sin(v); }
float Math::tan(float v) { return std::tan(v); }
double Math::tan(double v) { return std::tan(v); }
float Math::acos(float v) { return std::acos(v); }
double Math::acos(double v) { return std::acos(v); }
float Math::asin(float v) { return std::asin(v); }
double Math::asin(double v) { return std::asin(v); }
float Math::atan(float v) { return std::atan(v); }
double Math::atan(double v) { return std::atan(v); }
float Math::sqrt(float v) { return std::sqrt(v); }
double Math::sqrt(double v) { return std::sqrt(v); }
float Math::floor(float v) { return std::floor(v); }
double Math::floor(double v) { return std::floor(v); }
float Math::ceil(float v) { return std::ceil(v); }
double Math::ceil(double v) { return std::ceil(v); }
float Math::log10(float v) { return std::log10(v); }
double Math::log10(double v) { return std::log10(v); }
float Math::fmod(float x, float y) { return std::fmod(x, y); }
double Math::fmod(double x, double y) { return std::fmod(x, y); }

// Halves round towards positive infinity, unlike std::round: 2.5 gives 3, but -2.5 gives
// floor(-2.0), which is -2.
double Math::round(double v) { return std::floor(v + 0.5); }
float Math::round(float v) { return std::floor(v + 0.5f); }

bool Math::isPow2(unsigned int v)
{
    // Subtracting 1 flips the lowest set bit and the zeros below it, so the AND is 0 only if there
    // was a single set bit: 8 & 7 is 0, 6 & 5 is 4. Zero needs its own test, as it would pass.
    return v != 0 && (v & (v - 1)) == 0;
}

// Copies the highest set bit of v - 1 into all lower positions, then adds 1. For 5, p goes from 4
// to 6 to 7 and the result is 8; starting from v - 1 lets 8 stay 8. Zero gives 1, and values above
// 2^31 give 0 because the next power does not fit in 32 bits.
unsigned int Math::roundUpPow2(unsigned int v)
{
    if (v == 0) return 1;
    if (v > 0x80000000u) return 0;
    unsigned int p = v - 1;
    p |= p >> 1;
    p |= p >> 2;
    p |= p >> 4;
    p |= p >> 8;
    p |= p >> 16;
    return p + 1;
}

// Very large positive values count as undefined along with NaN and positive infinity; negative
// values of any size do not.
bool Math::isUndefined(double v)
{
    return v >= 1e308 || std::isnan(v);
}

bool Math::isUndefined(float v)
{
    return v >= 2.99e38f || std::isnan(v);
}

bool Math::areAlmostEqual(double a, double b)
{
    // Without this test a NaN would pass the "larger value is not above zero"
    // check below and compare equal to every value.
    if (std::isnan(a) || std::isnan(b)) return false;

    const double absA = std::fabs(a);
    const double absB = std::fabs(b);
    // Near zero a ratio says little, so two tiny values are equal even with opposite signs: 1e-13
    // and -1e-13 match here, though their ratio is -1.
    if (absA <= ALMOST_EQUAL_TOLERANCE && absB <= ALMOST_EQUAL_TOLERANCE) return true;

    // Dividing by the value of larger magnitude keeps the ratio of finite values within -1 to 1,
    // so it cannot overflow. 1000 and 1001 give about 0.999 and differ; values of opposite sign
    // give a negative ratio and differ too.
    const bool aIsLarger = absA > absB;
    const double larger = aIsLarger ? a : b;
    const double smaller = aIsLarger ? b : a;
    if (!(std::fabs(larger) > 0.0)) return true;
    if (smaller == 0.0) return std::fabs(larger) < ALMOST_EQUAL_TOLERANCE;

    const double ratio = smaller / larger;
    return !(ratio < 0.999999999999 || ratio > 1.000000000001);
}

uint32_t Math::crc(const void* data, size_t length)
{
    return crcUpdate(0u, data, length);
}

// The XOR on entry undoes the one on return, so crcUpdate(crc(a), b) equals the checksum of a
// followed by b. An empty piece returns the previous value unchanged, even with a null pointer.
uint32_t Math::crcUpdate(uint32_t previous, const void* data, size_t length)
{
    if (length == 0) return previous;
    ZVL_ASSERT_RETURN(data, previous);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    const auto& t = CRC_TABLES;
    uint32_t c = previous ^ 0xFFFFFFFFu;
    size_t n = length;
    for (; n >= 8; n -= 8, bytes += 8)
    {
        // The 32-bit remainder overlaps only the first four bytes of the block, so only the low
        // word is mixed with it.
        const uint32_t low = c ^ crcWord(bytes);
        const uint32_t high = crcWord(bytes + 4);
        // Each byte uses the table numbered by how many bytes follow it in the block: the first
        // has seven after it and takes t[7], the last takes t[0].
        c = t[7][low & 0xFFu] ^ t[6][(low >> 8) & 0xFFu] ^ t[5][(low >> 16) & 0xFFu] ^ t[4][low >> 24] ^
            t[3][high & 0xFFu] ^ t[2][(high >> 8) & 0xFFu] ^ t[1][(high >> 16) & 0xFFu] ^ t[0][high >> 24];
    }
    // The up to seven bytes left over go through table 0 one at a time; for 13 bytes, one block of
    // 8 is followed by 5 single steps.
    for (; n > 0; --n, ++bytes) c = t[0][(c ^ *bytes) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace zvl
