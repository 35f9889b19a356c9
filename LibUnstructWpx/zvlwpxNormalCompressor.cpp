#include "zvlwpxNormalCompressor.h"

// All arithmetic is single precision, in the order the code words are
// defined by, so every build produces the same bits. Packing truncates
// toward zero (a decoded normal leans toward +z by up to one grid step);
// inputs that are not numbers, or add up to zero, pack to their sign bits
// alone instead of reaching an undefined float-to-integer conversion.

#include "zvlMath.h"

namespace zvlwpx {

namespace {

// Truncates toward zero into 0..126, the range of an octahedron coordinate;
// NaN gives 0.
int octahedronCoordinate(float value)
{
    if (!(value > 0.0f)) return 0;
    if (value >= 126.0f) return 126;
    return static_cast<int>(value);
}

} // namespace

NormalCompressor::NormalCompressor()
{
    initialize();
}

void NormalCompressor::initialize()
{
    for (int i = 0; i < 8192; ++i)
    {
        int a = i >> 7;
        int b = i & 127;
        if (a + b > 126)
        {
            a = 127 - a;
            b = 127 - b;
        }
        const int z = 126 - a - b;
        const float fa = static_cast<float>(a);
        const float fb = static_cast<float>(b);
        const float fz = static_cast<float>(z);
        const float squaredLength = (fb * fb + fz * fz) + fa * fa;
        m_inverseLengths[i] = 1.0f / zvl::Math::sqrt(squaredLength);
    }
}

uint16_t NormalCompressor::packIntoUshort(const zvl::Vec3f& normal) const
{
    unsigned int code = 0;
    float x = normal.x();
    float y = normal.y();
    float z = normal.z();
    if (x < 0.0f)
    {
        code |= 0x8000u;
        x = -x;
    }
    if (y < 0.0f)
    {
        code |= 0x4000u;
        y = -y;
    }
    if (z < 0.0f)
    {
        code |= 0x2000u;
        z = -z;
    }

    const float sum = (x + y) + z;
    int a = 0;
    int b = 0;
    if (sum > 0.0f)
    {
        const float w = 126.0f / sum;
        a = octahedronCoordinate(x * w);
        b = octahedronCoordinate(y * w);
    }
    if (a >= 64)
    {
        a = 127 - a;
        b = 127 - b;
    }
    code |= (static_cast<unsigned int>(a) & 0x3Fu) << 7;
    code |= static_cast<unsigned int>(b) & 0x7Fu;
    return static_cast<uint16_t>(code);
}

zvl::Vec3f NormalCompressor::unpackFromUshort(uint16_t code) const
{
    int a = (code & 0x1f80) >> 7;
    int b = code & 0x7f;
    if (a + b > 126)
    {
        a = 127 - a;
        b = 127 - b;
    }
    const float s = m_inverseLengths[code & 0x1fff];
    zvl::Vec3f normal(s * static_cast<float>(a), s * static_cast<float>(b), s * static_cast<float>(126 - a - b));
    if (code & 0x8000) normal.x() = -normal.x();
    if (code & 0x4000) normal.y() = -normal.y();
    if (code & 0x2000) normal.z() = -normal.z();
    return normal;
}

} // namespace zvlwpx
