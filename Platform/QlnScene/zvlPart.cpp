#include "zvlPart.h"

#include "zvlArray.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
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

void Part::updateBoundingBox()
{
    m_boundingBox.reset();
    if (m_drawable.isNull() || m_drawable->vertexArray().isNull()) return;
    m_boundingBox.add(*m_drawable->vertexArray());
    if (m_transform.notNull()) m_boundingBox.transform(m_transform->worldTransform());
}

} // namespace zvl
