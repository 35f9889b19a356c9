/*
 * Forwards to PartSettingsPrivate, which holds the state and tells the model about changes. What
 * this layer adds is argument checking: null effects and indices out of range are reported here
 * before the call goes on.
 */
#include "qlnGeoPartSettings.h"

#include "qlnGeoEffect.h"
#include "qlnGeoPartSettings_p.h"
#include "zvlAssert.h"

namespace qln {
namespace geo {

PartSettings::PartSettings() : m_pimpl(new PartSettingsPrivate)
{
}

PartSettings::~PartSettings() = default;

void PartSettings::setVisible(bool visible)
{
    m_pimpl->setVisible(visible);
}

bool PartSettings::visible() const
{
    return m_pimpl->visible();
}

void PartSettings::setIntersectable(bool intersectable)
{
    m_pimpl->setIntersectable(intersectable);
}

bool PartSettings::intersectable() const
{
    return m_pimpl->intersectable();
}

void PartSettings::addEffect(Effect* effect)
{
    ZVL_ASSERT_MSG(effect, "Part effect pointer is NULL");
    // The assertion reports; this test does the refusing, so no null entry gets into the list by
    // this way.
    if (!effect) return;
    m_pimpl->addEffect(effect);
}

size_t PartSettings::effectCount() const
{
    return m_pimpl->effectCount();
}

Effect* PartSettings::effect(size_t index)
{
    // Reading past the list would hand out a dangling entry: refuse it.
    ZVL_ASSERT_MSG(index < effectCount(), "Index out of bounds");
    // Still called with a bad index, because the private lookup checks the range again and returns
    // null.
    return m_pimpl->effect(index);
}

const Effect* PartSettings::effect(size_t index) const
{
    ZVL_ASSERT_MSG(index < effectCount(), "Index out of bounds");
    return m_pimpl->effect(index);
}

void PartSettings::removeEffect(Effect* effect)
{
    ZVL_ASSERT_MSG(effect, "Effect pointer is NULL");
    if (!effect) return;
    m_pimpl->removeEffect(effect);
}

void PartSettings::removeAllEffects()
{
    m_pimpl->removeAllEffects();
}

size_t PartSettings::effectIndex(const Effect* effect) const
{
    // A null effect needs no check: it is only compared, never dereferenced.
    return m_pimpl->effectIndex(effect);
}

} // namespace geo
} // namespace qln
