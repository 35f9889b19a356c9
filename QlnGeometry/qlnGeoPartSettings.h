#pragma once

// Whether and how a part is drawn and picked: visibility, intersectability
// and an ordered list of effects. The same effect may stand in the list more
// than once and in the lists of other parts of the model.

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <cstddef>

namespace qln {
namespace geo {

class Effect;
class PartSettingsPrivate;

class PartSettings : public RefCountedObject
{
public:
    PartSettings();
    ~PartSettings() override;

    void setVisible(bool visible);
    [[nodiscard]] bool visible() const;
    void setIntersectable(bool intersectable);
    [[nodiscard]] bool intersectable() const;

    void addEffect(Effect* effect);
    size_t effectCount() const;
    // Null (reported) for an index at or past effectCount().
    Effect* effect(size_t index);
    const Effect* effect(size_t index) const;
    // Removes every entry that holds the effect.
    void removeEffect(Effect* effect);
    void removeAllEffects();
    // The first entry holding the effect, or qln::UNDEFINED_SIZE_T.
    size_t effectIndex(const Effect* effect) const;

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<PartSettingsPrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
