#include "zvlDrawableGeo.h"

#include "zvlAssert.h"
#include "zvlPrimitiveSet.h"

#include <cmath>

namespace zvl {

DrawableGeo::DrawableGeo() = default;

DrawableGeo::~DrawableGeo() = default;

void DrawableGeo::addPrimitiveSet(PrimitiveSet* primitiveSet)
{
    ZVL_ASSERT_RETURN(primitiveSet, );
    m_primitiveSets.emplace_back(primitiveSet);
}

PrimitiveSet* DrawableGeo::primitiveSet(size_t index)
{
    ZVL_ASSERT_RETURN(index < m_primitiveSets.size(), nullptr);
    return m_primitiveSets[index].p();
}

const PrimitiveSet* DrawableGeo::primitiveSet(size_t index) const
{
    ZVL_ASSERT_RETURN(index < m_primitiveSets.size(), nullptr);
    return m_primitiveSets[index].p();
}

void DrawableGeo::removeAllPrimitiveSets()
{
    m_primitiveSets.clear();
}

size_t DrawableGeo::faceCount() const
{
    size_t count = 0;
    for (const ref<PrimitiveSet>& set : m_primitiveSets) count += set->faceCount();
    return count;
}

size_t DrawableGeo::triangleCount() const
{
    size_t count = 0;
    for (const ref<PrimitiveSet>& set : m_primitiveSets) count += set->triangleCount();
    return count;
}

void DrawableGeo::computeNormals()
{
    const size_t n = vertexCount();
    ref<Array<Vec3f>> normals = new Array<Vec3f>(n);
    Vec3f* out = normals->ptr();
    for (size_t i = 0; i < n; ++i) out[i] = Vec3f(0.0f, 0.0f, 0.0f);
    const Vec3f* v = n > 0 ? m_vertices->ptr() : nullptr;
    for (const ref<PrimitiveSet>& set : m_primitiveSets)
    {
        const size_t triangles = set->triangleCount();
        unsigned int c[3];
        for (size_t t = 0; t < triangles; ++t)
        {
            set->triangleCorners(t, c);
            if (c[0] >= n || c[1] >= n || c[2] >= n) continue;
            const Vec3f e1 = v[c[1]] - v[c[0]];
            const Vec3f e2 = v[c[2]] - v[c[0]];
            const Vec3f face = e1.cross(e2);
            for (int k = 0; k < 3; ++k) out[c[k]] += face;
        }
    }
    for (size_t i = 0; i < n; ++i)
    {
        const float length = std::sqrt(out[i].lengthSquared());
        if (length > 0.0f) out[i] *= 1.0f / length;
    }
    m_normals = normals;
}

} // namespace zvl
