#pragma once

// Enumerations and small conversions shared by the packet records of the
// web export. The enumerations are 32-bit in memory and one byte in a
// packet. Doubles of memory travel as binary32 floats; a value beyond the
// float range becomes an infinity of its sign, as the processor's own
// conversion gives, without the undefined behaviour of a plain cast.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zvlwpx {

enum class PktObjectType : int32_t
{
    PART = 0,
    CUTTING_PLANE = 1,
    ISOSURFACE = 2,
    ISOVOLUME = 3
};

enum class PktTextureCoordinateMapping : int32_t
{
    NONE = 0,
    PER_NODE = 1,
    PER_ELEMENT = 2,
    PER_ELEMENT_NODE = 3
};

enum class PktPackingType : int32_t
{
    NONE = 0,
    FLOAT_AS_USHORT = 1,
    NORMALS_PACKED_USHORT = 2,
    FRINGES_TEX_COORD = 3
};

enum class PktArrayElementType : int32_t
{
    FLOAT32 = 0,
    UINT32 = 1,
    UINT16 = 2,
    UINT8 = 3
};

// Bytes per element of a fragment's data; 0 for a code that is none of the
// four.
inline uint32_t pktArrayElementSize(PktArrayElementType type)
{
    switch (type)
    {
    case PktArrayElementType::FLOAT32:
    case PktArrayElementType::UINT32:
        return 4;
    case PktArrayElementType::UINT16:
        return 2;
    case PktArrayElementType::UINT8:
        return 1;
    }
    return 0;
}

// The nearest float; beyond the float range an infinity of the value's sign.
inline float pktToFloat32(double value)
{
    // Values up to half a float step above the largest float still round to
    // it; beyond that the processor's conversion gives an infinity.
    static const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    if (value >= limit) return std::numeric_limits<float>::infinity();
    if (value <= -limit) return -std::numeric_limits<float>::infinity();
    if (value > static_cast<double>(FLT_MAX)) return FLT_MAX;
    if (value < -static_cast<double>(FLT_MAX)) return -FLT_MAX;
    return static_cast<float>(value);
}

// A byte count in units of `sizeUnit` bytes (integer division), saturated at
// the largest 16-bit value.
inline uint16_t pktSizeInUnits(uint64_t byteCount, uint32_t sizeUnit)
{
    if (sizeUnit == 0) return 0xFFFF;
    const uint64_t units = byteCount / sizeUnit;
    return units >= 0xFFFF ? static_cast<uint16_t>(0xFFFF) : static_cast<uint16_t>(units);
}

} // namespace zvlwpx
