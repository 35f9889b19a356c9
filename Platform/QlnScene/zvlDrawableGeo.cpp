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

namespace {

// Adds the area-weighted normal of triangle (a, b, c) to its corners;
// corners that name no vertex add nothing.
inline void accumulateDrawableGeoNormal(const Vec3f* v, Vec3f* out, size_t n, unsigned int a, unsigned int b,
                                        unsigned int c)
{
    if (a >= n || b >= n || c >= n) return;
    const Vec3f face = (v[b] - v[a]).cross(v[c] - v[a]);
    out[a] += face;
    out[b] += face;
    out[c] += face;
}

// Triangle lists read straight from their index array.
template <typename IndexT>
bool accumulateDrawableGeoListNormals(const PrimitiveSet* set, const Vec3f* v, Vec3f* out, size_t n)
{
    const auto* indexed = dynamic_cast<const PrimitiveSetIndexed<IndexT>*>(set);
    if (!indexed || set->primitiveType() != PT_TRIANGLES || !indexed->indices()) return false;
    const IndexT* idx = indexed->indices()->ptr();
    const size_t count = indexed->indices()->size() / 3 * 3;
    for (size_t i = 0; i < count; i += 3) accumulateDrawableGeoNormal(v, out, n, idx[i], idx[i + 1], idx[i + 2]);
    return true;
}

} // namespace

void DrawableGeo::computeNormals()
{
    const size_t n = vertexCount();
    ref<Array<Vec3f>> normals = new Array<Vec3f>(n);
    Vec3f* out = normals->ptr();
    for (size_t i = 0; i < n; ++i) out[i] = Vec3f(0.0f, 0.0f, 0.0f);
    const Vec3f* v = n > 0 ? m_vertices->ptr() : nullptr;
    for (const ref<PrimitiveSet>& set : m_primitiveSets)
    {
        if (accumulateDrawableGeoListNormals<unsigned int>(set.p(), v, out, n) ||
            accumulateDrawableGeoListNormals<unsigned short>(set.p(), v, out, n))
            continue;
        const size_t triangles = set->triangleCount();
        unsigned int c[3];
        for (size_t t = 0; t < triangles; ++t)
        {
            set->triangleCorners(t, c);
            accumulateDrawableGeoNormal(v, out, n, c[0], c[1], c[2]);
        }
    }
    for (size_t i = 0; i < n; ++i)
    {
        const float lengthSquared = out[i].lengthSquared();
        if (lengthSquared > 0.0f) out[i] *= 1.0f / std::sqrt(lengthSquared);
    }
    m_normals = normals;
}

} // namespace zvl
