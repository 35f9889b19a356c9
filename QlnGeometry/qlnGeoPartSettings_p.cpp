/*
 * Holds a part's two flags and its effect list, and passes changes on to the geometry model. A
 * change sets the dirty flag and, when a model is attached, its SETTINGS mask; without a model the
 * flag waits until refModel() attaches one. Effects are attached to and detached from the model
 * along with their list entries.
 */
#include "qlnGeoPartSettings_p.h"

#include "qlnConstants.h"
#include "qlnGeoEffectKinds_p.h"
#include "qlnGeoGeometryModel_p.h"
#include "zvlAssert.h"

#include <algorithm>

namespace qln {
namespace geo {

PartSettingsPrivate::PartSettingsPrivate() : m_visible(true), m_intersectable(true)
{
}

PartSettingsPrivate::~PartSettingsPrivate() = default;

void PartSettingsPrivate::refModel(GeometryModelPrivate* model)
{
    GeometryModelPrivateObject::refModel(model);
    // Runs once per entry, so an effect listed twice gets two calls, matched by the two null calls
    // removeEffect() makes for it.
    for (const PtrRef<Effect>& effect : m_effects)
    {
        ZVL_ASSERT(effect);
        if (effect) refModelOnEffect(model, effect.p());
    }
    // Reports changes made before a model was attached, when markSettings() had nobody to tell.
    if (model && dirty()) model->addDirtyMask(GeometryModelPrivate::SETTINGS);
}

void PartSettingsPrivate::refModelOnEffect(GeometryModelPrivate* model, Effect* effect)
{
    visitGeoEffectKind(effect, [model](auto* typed) { typed->m_pimpl->refModel(model); });
    if (model && dirty()) model->addDirtyMask(GeometryModelPrivate::SETTINGS);
}

void PartSettingsPrivate::markSettings()
{
    setDirty(true);
    if (model()) model()->addDirtyMask(GeometryModelPrivate::SETTINGS);
}

void PartSettingsPrivate::setVisible(bool visible)
{
    // Setting the same value again must not mark the model dirty.
    if (visible == m_visible) return;
    m_visible = visible;
    markSettings();
}

void PartSettingsPrivate::setIntersectable(bool intersectable)
{
    if (intersectable == m_intersectable) return;
    m_intersectable = intersectable;
    markSettings();
}

void PartSettingsPrivate::addEffect(Effect* effect)
{
    m_effects.emplace_back(effect);
    // Set before refModelOnEffect(), which looks at the flag to decide whether to mark the model.
    setDirty(true);
    if (model())
    {
        refModelOnEffect(model(), effect);
        markSettings();
    }
}

void PartSettingsPrivate::removeEffect(Effect* effect)
{
    ZVL_ASSERT_MSG(std::find(m_effects.begin(), m_effects.end(), effect) != m_effects.end(), "Effect not found");
    // An effect not in the list leaves everything unmarked.
    if (std::find(m_effects.begin(), m_effects.end(), effect) == m_effects.end()) return;
    for (auto it = m_effects.begin(); it != m_effects.end();)
    {
        if (it->p() == effect)
        {
            // Detach first: the entry erased next may hold the last reference to the effect.
            refModelOnEffect(nullptr, effect);
            it = m_effects.erase(it);
        }
        else
        {
            ++it;
        }
    }
    markSettings();
}

void PartSettingsPrivate::removeAllEffects()
{
    if (m_effects.empty()) return;
    for (const PtrRef<Effect>& effect : m_effects) refModelOnEffect(nullptr, effect.p());
    m_effects.clear();
    markSettings();
}

Effect* PartSettingsPrivate::effect(size_t index) const
{
    if (index >= m_effects.size()) return nullptr;
    auto it = m_effects.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(index));
    return it->p();
}

size_t PartSettingsPrivate::effectIndex(const Effect* effect) const
{
    size_t index = 0;
    for (const PtrRef<Effect>& held : m_effects)
    {
        if (held.p() == effect) return index;
        ++index;
    }
    return UNDEFINED_SIZE_T;
}

} // namespace geo
} // namespace qln
