#pragma once

// The size of points in pixels, greater than 0.

#include "qlnGeoEffect.h"
#include "qlnPimplPointerHolder.h"

namespace qln {
namespace geo {

class EffectPointSizePrivate;

class EffectPointSize : public Effect
{
public:
    EffectPointSize();
    explicit EffectPointSize(unsigned int size);
    ~EffectPointSize() override;

    int type() const override;
    PtrRef<Effect> clone() override;

    unsigned int size() const;
    void setSize(unsigned int size);

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<EffectPointSizePrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
