#pragma once

// The conversions every drawable kind makes from its merged arrays: double
// vertices to float, texture coordinates to the scene library's type, and
// index lists to a primitive set of 16-bit indices when the drawable has
// fewer than 65535 vertices (so 16-bit values stay below 65535), else
// 32-bit.

#include "qlnVector.h"
#include "zvlArray.h"
#include "zvlPrimitiveSet.h"
#include "zvlRef.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace geo {

zvl::ref<zvl::Array<zvl::Vec3f>> geoDrawableVertexArray(const std::vector<Vec3d>& vertices);
zvl::ref<zvl::Array<zvl::Vec2f>> geoDrawableTextureCoordArray(const std::vector<Vec2f>& textureCoords);

inline bool geoDrawableUsesShortIndices(size_t vertexCount)
{
    return vertexCount < 65535;
}

// A set of `type` with `indexCount` indices, index i being indexAt(i).
template <typename IndexAt>
zvl::ref<zvl::PrimitiveSet> geoDrawablePrimitiveSet(zvl::PrimitiveType type, size_t vertexCount, size_t indexCount,
                                                    IndexAt indexAt)
{
    if (geoDrawableUsesShortIndices(vertexCount))
    {
        zvl::ref<zvl::Array<unsigned short>> indices = new zvl::Array<unsigned short>(indexCount);
        unsigned short* out = indices->ptr();
        for (size_t i = 0; i < indexCount; ++i) out[i] = static_cast<unsigned short>(indexAt(i));
        zvl::ref<zvl::PrimitiveSetIndexedUShort> set = new zvl::PrimitiveSetIndexedUShort(type);
        set->setIndices(indices.p());
        return zvl::ref<zvl::PrimitiveSet>(set.p());
    }
    zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>(indexCount);
    unsigned int* out = indices->ptr();
    for (size_t i = 0; i < indexCount; ++i) out[i] = static_cast<unsigned int>(indexAt(i));
    zvl::ref<zvl::PrimitiveSetIndexedUInt> set = new zvl::PrimitiveSetIndexedUInt(type);
    set->setIndices(indices.p());
    return zvl::ref<zvl::PrimitiveSet>(set.p());
}

} // namespace geo
} // namespace qln
