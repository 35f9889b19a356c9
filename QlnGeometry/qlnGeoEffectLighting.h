#pragma once

// Whether the part is lit.

#include "qlnGeoEffect.h"
#include "qlnPimplPointerHolder.h"

namespace qln {
namespace geo {

class EffectLightingPrivate;

class EffectLighting : public Effect
{
public:
    EffectLighting();
    explicit EffectLighting(bool lighting);
    ~EffectLighting() override;

    int type() const override;
    PtrRef<Effect> clone() override;

    [[nodiscard]] bool lighting() const;
    void setLighting(bool lighting);

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<EffectLightingPrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
