#include "zvlPrimitiveSet.h"

namespace zvl {

PrimitiveSet::~PrimitiveSet() = default;
PrimitiveSetIndexedUIntScoped::~PrimitiveSetIndexedUIntScoped() = default;
PrimitiveSetIndexedUShortScoped::~PrimitiveSetIndexedUShortScoped() = default;
PrimitiveSetIndexedUInt::~PrimitiveSetIndexedUInt() = default;
PrimitiveSetIndexedUShort::~PrimitiveSetIndexedUShort() = default;

size_t PrimitiveSet::faceCount() const
{
    const size_t n = indexCount();
    switch (m_primitiveType)
    {
    case PT_POINTS: return n;
    case PT_LINES: return n / 2;
    default: return triangleCount();
    }
}

size_t PrimitiveSet::triangleCount() const
{
    const size_t n = indexCount();
    switch (m_primitiveType)
    {
    case PT_TRIANGLES: return n / 3;
    case PT_TRIANGLE_STRIP:
    case PT_TRIANGLE_FAN: return n > 2 ? n - 2 : 0;
    default: return 0;
    }
}

void PrimitiveSet::triangleCorners(size_t t, unsigned int corners[3]) const
{
    corners[0] = corners[1] = corners[2] = 0;
    ZVL_ASSERT_RETURN(t < triangleCount(), );
    switch (m_primitiveType)
    {
    case PT_TRIANGLES:
        for (int c = 0; c < 3; ++c) corners[c] = index(3 * t + static_cast<size_t>(c));
        break;
    case PT_TRIANGLE_FAN:
        corners[0] = index(0);
        corners[1] = index(t + 1);
        corners[2] = index(t + 2);
        break;
    case PT_TRIANGLE_STRIP:
        corners[0] = index((t % 2 == 0) ? t : t + 1);
        corners[1] = index((t % 2 == 0) ? t + 1 : t);
        corners[2] = index(t + 2);
        break;
    default: break;
    }
}

} // namespace zvl
