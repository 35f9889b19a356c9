/*
 * Holds what a view needs to draw and pick one part, by reference to shared drawable, effect and
 * transform objects. The drawable sits in one of two slots, and picking looks only at the
 * DrawableGeo one. The bounding box is a cache that no setter here refreshes, so
 * updateBoundingBox() has to follow a change of drawable or transform.
 */
#include "zvlPart.h"

#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlHitDetailDrawableGeo.h"
#include "zvlHitItem.h"
#include "zvlRay.h"
#include "zvlTransform.h"

namespace zvl {

Part::Part() = default;

Part::~Part() = default;

void Part::setDrawable(DrawableGeo* drawable)
{
    m_drawable = drawable;
    // At most one of the two slots is set; anyDrawable() and updateBoundingBox() look at this one
    // only when m_drawable is null.
    m_otherDrawable = nullptr;
}

void Part::setDrawable(Drawable* drawable)
{
    // The cast gives null for another kind of drawable and for a null argument, so passing null
    // empties both slots.
    DrawableGeo* geo = dynamic_cast<DrawableGeo*>(drawable);
    m_drawable = geo;
    m_otherDrawable = geo ? nullptr : drawable;
}

Drawable* Part::anyDrawable() const
{
    return m_drawable.notNull() ? static_cast<Drawable*>(m_drawable.p()) : m_otherDrawable.p();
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
    if (m_drawable.isNull()) return false;
    const bool moved = m_transform.notNull();
    // Without a transform the drawable gets a null matrix pointer, and the default matrix here
    // goes unused.
    const Mat4d world = moved ? m_transform->worldTransform() : Mat4d();
    double nearest = 0.0;
    size_t nearestFace = 0;
    if (!m_drawable->rayIntersect(ray, moved ? &world : nullptr, &nearest, &nearestFace)) return false;
    // The distance is counted in lengths of the ray's direction, which gives the hit point
    // directly. A caller that only wants a yes or no may pass null.
    if (hitItem)
        *hitItem = new HitItem(this, ray.origin() + ray.direction() * nearest, nearest,
                               new HitDetailDrawableGeo(nearestFace));
    return true;
}

ref<Part> Part::shallowCopy() const
{
    ref<Part> copy = new Part;
    copy->m_drawable = m_drawable;
    copy->m_otherDrawable = m_otherDrawable;
    copy->m_effect = m_effect;
    copy->m_transform = m_transform;
    copy->m_sourceInfo = m_sourceInfo;
    copy->m_name = m_name;
    copy->m_priority = m_priority;
    copy->m_enableMask = m_enableMask;
    copy->m_visualHints = m_visualHints;
    // The box is copied as cached, not recomputed, so the copy is only as current as this part's
    // last update.
    copy->m_boundingBox = m_boundingBox;
    return copy;
}

void Part::updateBoundingBox()
{
    // Reset first, so a part without a drawable ends with an empty box rather than its previous
    // one.
    m_boundingBox.reset();
    if (m_drawable.isNull() && m_otherDrawable.notNull())
    {
        m_boundingBox = m_otherDrawable->boundingBox();
        if (m_transform.notNull()) m_boundingBox.transform(m_transform->worldTransform());
        return;
    }
    // The drawable keeps its box (from its vertices, or the one its maker
    // gave for vertices a shader moves): views ask for part boxes on every
    // request, which must not cost a pass over the vertices.
    if (m_drawable.isNull()) return;
    m_boundingBox = m_drawable->boundingBox();
    if (m_boundingBox.isValid() && m_transform.notNull()) m_boundingBox.transform(m_transform->worldTransform());
}

} // namespace zvl
