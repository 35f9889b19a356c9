#include "zvlPart.h"

#include "zvlArray.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlHitDetailDrawableGeo.h"
#include "zvlHitItem.h"
#include "zvlPrimitiveSet.h"
#include "zvlRay.h"
#include "zvlTransform.h"

namespace zvl {

Part::Part() = default;

Part::~Part() = default;

void Part::setDrawable(DrawableGeo* drawable)
{
    m_drawable = drawable;
}

void Part::setEffect(Effect* effect)
{
    m_effect = effect;
}

void Part::setTransform(Transform* transform)
{
    m_transform = transform;
}

namespace {

// A triangle list over an index array read in place: no virtual call and
// no range assertion per corner. False when the set keeps its indices in
// another form.
template <typename IndexT, typename Consider>
void partTriangleListLoop(const Ray& ray, const Array<Vec3f>& vertices, const IndexT* indices, size_t count,
                          size_t faceBase, Consider& consider)
{
    const size_t vertexCount = vertices.size();
    const Vec3f* v = vertices.ptr();
    for (size_t i = 0; i + 2 < count; i += 3)
    {
        const size_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        double t = 0.0;
        const bool hit = ray.triangleIntersect(Vec3d(v[a].x(), v[a].y(), v[a].z()), Vec3d(v[b].x(), v[b].y(), v[b].z()),
                                               Vec3d(v[c].x(), v[c].y(), v[c].z()), &t);
        consider(hit, &t, faceBase + i / 3);
    }
}

template <typename Consider>
bool partTriangleListFastPath(const Ray& ray, const Array<Vec3f>& vertices, const PrimitiveSet* set, size_t faceBase,
                              Consider& consider)
{
    if (auto u = dynamic_cast<const PrimitiveSetIndexedScoped<unsigned int>*>(set))
    {
        if (u->indices()) partTriangleListLoop(ray, vertices, u->indices()->ptr() + u->scopeFirstIndex(), u->scopeIndexCount(), faceBase, consider);
        return true;
    }
    if (auto s = dynamic_cast<const PrimitiveSetIndexedScoped<unsigned short>*>(set))
    {
        if (s->indices()) partTriangleListLoop(ray, vertices, s->indices()->ptr() + s->scopeFirstIndex(), s->scopeIndexCount(), faceBase, consider);
        return true;
    }
    if (auto u = dynamic_cast<const PrimitiveSetIndexed<unsigned int>*>(set))
    {
        if (u->indices()) partTriangleListLoop(ray, vertices, u->indices()->ptr(), u->indices()->size(), faceBase, consider);
        return true;
    }
    if (auto s = dynamic_cast<const PrimitiveSetIndexed<unsigned short>*>(set))
    {
        if (s->indices()) partTriangleListLoop(ray, vertices, s->indices()->ptr(), s->indices()->size(), faceBase, consider);
        return true;
    }
    return false;
}

} // namespace

bool Part::rayIntersect(const Ray& ray, ref<HitItem>* hitItem)
{
    if (m_drawable.isNull() || m_drawable->vertexArray().isNull()) return false;
    const Array<Vec3f>& vertices = *m_drawable->vertexArray();
    const bool moved = m_transform.notNull();
    const Mat4d world = moved ? m_transform->worldTransform() : Mat4d();
    auto vertexAt = [&](unsigned int i) {
        const Vec3d v(vertices[i].x(), vertices[i].y(), vertices[i].z());
        return moved ? world.transformPoint(v) : v;
    };

    const size_t vertexCount = vertices.size();
    bool found = false;
    double nearest = 0.0;
    size_t nearestFace = 0;
    // Takes the parameter through a pointer: the hit test fills it, and
    // argument order is unspecified.
    auto consider = [&](bool hit, const double* t, size_t face) {
        if (hit && (!found || *t < nearest))
        {
            found = true;
            nearest = *t;
            nearestFace = face;
        }
    };

    size_t faceBase = 0;
    for (size_t s = 0; s < m_drawable->primitiveSetCount(); ++s)
    {
        const PrimitiveSet* set = m_drawable->primitiveSet(s);
        if (!set) continue;
        const PrimitiveType type = set->primitiveType();
        if (type == PT_POINTS)
        {
            for (size_t i = 0; i < set->indexCount(); ++i)
            {
                const unsigned int a = set->index(i);
                double t = 0.0;
                if (a < vertexCount) consider(ray.pointIntersect(vertexAt(a), &t), &t, faceBase + i);
            }
        }
        else if (type == PT_LINES)
        {
            for (size_t i = 0; 2 * i + 1 < set->indexCount(); ++i)
            {
                const unsigned int a = set->index(2 * i), b = set->index(2 * i + 1);
                double t = 0.0;
                if (a < vertexCount && b < vertexCount)
                    consider(ray.segmentIntersect(vertexAt(a), vertexAt(b), &t), &t, faceBase + i);
            }
        }
        else if (type == PT_TRIANGLES && !moved && partTriangleListFastPath(ray, vertices, set, faceBase, consider))
        {
            // Read straight from the index array.
        }
        else
        {
            const size_t triangles = set->triangleCount();
            for (size_t i = 0; i < triangles; ++i)
            {
                unsigned int c[3];
                set->triangleCorners(i, c);
                double t = 0.0;
                if (c[0] < vertexCount && c[1] < vertexCount && c[2] < vertexCount)
                    consider(ray.triangleIntersect(vertexAt(c[0]), vertexAt(c[1]), vertexAt(c[2]), &t), &t,
                             faceBase + i);
            }
        }
        faceBase += set->faceCount();
    }
    if (!found) return false;
    if (hitItem)
        *hitItem = new HitItem(this, ray.origin() + ray.direction() * nearest, nearest,
                               new HitDetailDrawableGeo(nearestFace));
    return true;
}

void Part::updateBoundingBox()
{
    m_boundingBox.reset();
    if (m_drawable.isNull() || m_drawable->vertexArray().isNull()) return;
    m_boundingBox.add(*m_drawable->vertexArray());
    if (m_transform.notNull()) m_boundingBox.transform(m_transform->worldTransform());
}

} // namespace zvl
