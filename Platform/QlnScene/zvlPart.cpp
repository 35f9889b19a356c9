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

void Part::setDrawable(Drawable* drawable)
{
    m_drawableAny = drawable;
    m_drawable = dynamic_cast<DrawableGeo*>(drawable);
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
    const Mat4d world = moved ? m_transform->worldTransform() : Mat4d();
    double nearest = 0.0;
    size_t nearestFace = 0;
    if (!m_drawable->rayIntersect(ray, moved ? &world : nullptr, &nearest, &nearestFace)) return false;
    if (hitItem)
        *hitItem = new HitItem(this, ray.origin() + ray.direction() * nearest, nearest,
                               new HitDetailDrawableGeo(nearestFace));
    return true;
}

void Part::updateBoundingBox()
{
    m_boundingBox.reset();
    if (m_drawable.isNull() && m_drawableAny.notNull())
        m_boundingBox.add(m_drawableAny->boundingBox());
    else if (m_drawable.isNull() || m_drawable->vertexArray().isNull()) return;
    else m_boundingBox.add(*m_drawable->vertexArray());
    if (m_transform.notNull()) m_boundingBox.transform(m_transform->worldTransform());
}

} // namespace zvl
