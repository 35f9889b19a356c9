#pragma once

// Lifts the part slightly toward the viewer; nothing to set.

#include "qlnGeoEffect.h"
#include "qlnPimplPointerHolder.h"

namespace qln {
namespace geo {

class EffectEyeLiftPrivate;

class EffectEyeLift : public Effect
{
public:
    EffectEyeLift();
    ~EffectEyeLift() override;

    int type() const override;
    PtrRef<Effect> clone() override;

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<EffectEyeLiftPrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
