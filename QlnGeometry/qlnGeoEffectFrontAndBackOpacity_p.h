#pragma once

#include "qlnGeoEffectPrivateBase_p.h"

namespace qln {
namespace geo {

// Plain record of the effect's values; floats compare by ordinary equality.
struct EffectFrontAndBackOpacityPrivateParams
{
    EffectFrontAndBackOpacityPrivateParams() : frontOpacity(1.0f), backOpacity(1.0f) {}
    bool operator==(const EffectFrontAndBackOpacityPrivateParams& o) const { return frontOpacity == o.frontOpacity && backOpacity == o.backOpacity; }

    float frontOpacity;
    float backOpacity;
};

class EffectFrontAndBackOpacityPrivate : public EffectParamsPrivate<EffectFrontAndBackOpacityPrivateParams>
{
public:
    EffectFrontAndBackOpacityPrivate();
    ~EffectFrontAndBackOpacityPrivate() override;

    // true: the current value; false: the value last applied.
    float frontOpacity(bool current) const { return params(current).frontOpacity; }
    float backOpacity(bool current) const { return params(current).backOpacity; }
    void setOpacity(float frontOpacity, float backOpacity);
};

} // namespace geo
} // namespace qln
