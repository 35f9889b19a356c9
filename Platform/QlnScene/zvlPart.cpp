#include "zvlPart.h"

#include "zvlArray.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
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

    bool found = false;
    double nearest = 0.0;
    for (size_t s = 0; s < m_drawable->primitiveSetCount(); ++s)
    {
        const PrimitiveSet* set = m_drawable->primitiveSet(s);
        if (!set || set->primitiveType() != PT_TRIANGLES) continue;
        for (size_t i = 0; i + 2 < set->indexCount(); i += 3)
        {
            const unsigned int a = set->index(i), b = set->index(i + 1), c = set->index(i + 2);
            if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
            double t = 0.0;
            if (ray.triangleIntersect(vertexAt(a), vertexAt(b), vertexAt(c), &t) && (!found || t < nearest))
            {
                found = true;
                nearest = t;
            }
        }
    }
    if (!found) return false;
    if (hitItem) *hitItem = new HitItem(this, ray.origin() + ray.direction() * nearest, nearest);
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
