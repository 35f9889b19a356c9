#pragma once

// Draws a halo around the part's lines and points; nothing to set.

#include "qlnGeoEffect.h"
#include "qlnPimplPointerHolder.h"

namespace qln {
namespace geo {

class EffectHaloPrivate;

class EffectHalo : public Effect
{
public:
    EffectHalo();
    ~EffectHalo() override;

    int type() const override;
    PtrRef<Effect> clone() override;

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<EffectHaloPrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
