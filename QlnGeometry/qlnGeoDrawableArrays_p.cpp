/*
 * Copies merged vertices and texture coordinates into newly made scene library arrays, sized up
 * front and filled in order, so index i means the same vertex on both sides.
 */
#include "qlnGeoDrawableArrays_p.h"

namespace qln {
namespace geo {

zvl::ref<zvl::Array<zvl::Vec3f>> geoDrawableVertexArray(const std::vector<Vec3d>& vertices)
{
    zvl::ref<zvl::Array<zvl::Vec3f>> array = new zvl::Array<zvl::Vec3f>(vertices.size());
    zvl::Vec3f* out = array->ptr();
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const Vec3d& v = vertices[i];
        // Float keeps about 7 significant digits, so distant, closely spaced vertices can merge:
        // 16777217.0 becomes 16777216.0f.
        out[i] = zvl::Vec3f(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
    }
    return array;
}

zvl::ref<zvl::Array<zvl::Vec2f>> geoDrawableTextureCoordArray(const std::vector<Vec2f>& textureCoords)
{
    zvl::ref<zvl::Array<zvl::Vec2f>> array = new zvl::Array<zvl::Vec2f>(textureCoords.size());
    zvl::Vec2f* out = array->ptr();
    for (size_t i = 0; i < textureCoords.size(); ++i) out[i] = zvl::Vec2f(textureCoords[i].x(), textureCoords[i].y());
    return array;
}

} // namespace geo
} // namespace qln
