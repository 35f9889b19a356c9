#pragma once

// The width of lines in pixels, greater than 0.

#include "qlnGeoEffect.h"
#include "qlnPimplPointerHolder.h"

namespace qln {
namespace geo {

class EffectLineWidthPrivate;

class EffectLineWidth : public Effect
{
public:
    EffectLineWidth();
    explicit EffectLineWidth(unsigned int width);
    ~EffectLineWidth() override;

    int type() const override;
    PtrRef<Effect> clone() override;

    unsigned int width() const;
    void setWidth(unsigned int width);

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<EffectLineWidthPrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
