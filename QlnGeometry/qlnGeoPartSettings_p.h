/*
 * Holds the visible and intersectable flags and the effect list that a part refers to, and hands
 * the model attachment on to the listed effects.
 */
#pragma once

#include "qlnGeoGeometryModelPrivateObject_p.h"
#include "qlnPtrRef.h"

#include <cstddef>
#include <list>

namespace qln {
namespace geo {

class Effect;

class PartSettingsPrivate : public GeometryModelPrivateObject
{
public:
    PartSettingsPrivate();
    ~PartSettingsPrivate() override;

    // Attaches the settings and every listed effect (once per entry).
    void refModel(GeometryModelPrivate* model) override;
    void refModelOnEffect(GeometryModelPrivate* model, Effect* effect);

    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    bool intersectable() const { return m_intersectable; }
    void setIntersectable(bool intersectable);

    void addEffect(Effect* effect);
    void removeEffect(Effect* effect);
    void removeAllEffects();
    size_t effectCount() const { return m_effects.size(); }
    // A std::list has no random access, so reaching an entry means walking to it; to go through
    // the whole list, use effects().
    Effect* effect(size_t index) const;
    size_t effectIndex(const Effect* effect) const;
    // This is the live list, not a copy, so a loop that adds or removes effects should run over a
    // copy.
    const std::list<PtrRef<Effect>>& effects() const { return m_effects; }

private:
    void markSettings();

    bool m_visible;
    bool m_intersectable;
    std::list<PtrRef<Effect>> m_effects;
};

} // namespace geo
} // namespace qln
