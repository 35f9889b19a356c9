#pragma once

// One opacity for the whole part (not validated).

#include "qlnGeoEffect.h"
#include "qlnPimplPointerHolder.h"

namespace qln {
namespace geo {

class EffectOpacityPrivate;

class EffectOpacity : public Effect
{
public:
    EffectOpacity();
    explicit EffectOpacity(float opacity);
    ~EffectOpacity() override;

    int type() const override;
    PtrRef<Effect> clone() override;

    float opacity() const;
    void setOpacity(float opacity);

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<EffectOpacityPrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
