#pragma once

// Separate opacities for front and back faces (not validated).

#include "qlnGeoEffect.h"
#include "qlnPimplPointerHolder.h"

namespace qln {
namespace geo {

class EffectFrontAndBackOpacityPrivate;

class EffectFrontAndBackOpacity : public Effect
{
public:
    EffectFrontAndBackOpacity();
    EffectFrontAndBackOpacity(float frontOpacity, float backOpacity);
    ~EffectFrontAndBackOpacity() override;

    int type() const override;
    PtrRef<Effect> clone() override;

    float frontOpacity() const;
    float backOpacity() const;
    void setOpacity(float frontOpacity, float backOpacity);

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<EffectFrontAndBackOpacityPrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
