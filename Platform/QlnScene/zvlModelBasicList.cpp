/*
 * Keeps the parts in a vector of refs and runs drawing and picking over it in that order, both
 * filtering through partVisible() with the model's and the caller's masks combined. Adding or
 * removing parts leaves the cached box as it was, so updateBoundingBoxesRecursive() has to run
 * before boundingBox() shows the change.
 */
#include "zvlModelBasicList.h"

#include "zvlAssert.h"
#include "zvlHitItem.h"
#include "zvlHitItemCollection.h"
#include "zvlPart.h"
#include "zvlPartRenderHintCollection.h"
#include "zvlRayIntersectSpec.h"

#include <algorithm>

namespace zvl {

ModelBasicList::ModelBasicList() = default;

ModelBasicList::~ModelBasicList() = default;

void ModelBasicList::addPart(Part* part)
{
    ZVL_ASSERT_RETURN(part, );
    m_parts.emplace_back(part);
}

void ModelBasicList::removePart(Part* part)
{
    auto it = std::find(m_parts.begin(), m_parts.end(), part);
    ZVL_ASSERT_RETURN(it != m_parts.end(), );
    m_parts.erase(it);
}

void ModelBasicList::removeAllParts()
{
    m_parts.clear();
}

Part* ModelBasicList::part(size_t index)
{
    ZVL_ASSERT_RETURN(index < m_parts.size(), nullptr);
    return m_parts[index].p();
}

const Part* ModelBasicList::part(size_t index) const
{
    ZVL_ASSERT_RETURN(index < m_parts.size(), nullptr);
    return m_parts[index].p();
}

bool ModelBasicList::partVisible(const Part* part, const Camera*, const CullSettings*, unsigned int enableMask) const
{
    return part && (part->enableMask() & enableMask) != 0;
}

void ModelBasicList::findVisibleParts(PartRenderHintCollection* hints, const Camera& camera,
                                      const CullSettings& cullSettings, unsigned int enableMask)
{
    ZVL_ASSERT_RETURN(hints, );
    // The part needs a bit common to both masks, not one bit from each: with 0x3 here and 0x6
    // asked for, the mask is 0x2, and a part with 0x5 is left out.
    const unsigned int mask = partEnableMask() & enableMask;
    for (const ref<Part>& part : m_parts)
    {
        if (partVisible(part.p(), &camera, &cullSettings, mask)) hints->add(part.p());
    }
}

void ModelBasicList::allParts(Collection<Part>* parts)
{
    ZVL_ASSERT_RETURN(parts, );
    parts->reserve(parts->size() + m_parts.size());
    for (const ref<Part>& part : m_parts) parts->push_back(part);
}

bool ModelBasicList::rayIntersect(const RayIntersectSpec& spec, HitItemCollection* hitItems)
{
    const Ray* ray = spec.ray();
    if (!ray || !hitItems) return false;
    const unsigned int mask = partEnableMask() & spec.enableMask();
    bool added = false;
    for (const ref<Part>& part : m_parts)
    {
        if (!partVisible(part.p(), spec.camera(), spec.cullSettings(), mask)) continue;
        // Declared inside the loop so that each part starts with an empty ref; the collection's
        // own ref keeps the hit after this one goes.
        ref<HitItem> hit;
        if (part->rayIntersect(*ray, &hit))
        {
            hitItems->add(hit.p());
            added = true;
        }
    }
    return added;
}

void ModelBasicList::updateBoundingBoxesRecursive()
{
    // Starting from an empty box lets it shrink after parts were removed; a model without parts
    // keeps the reset box.
    m_boundingBox.reset();
    for (const ref<Part>& part : m_parts)
    {
        part->updateBoundingBox();
        m_boundingBox.add(part->boundingBox());
    }
}

} // namespace zvl
