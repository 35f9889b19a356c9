#pragma once

#include "qlnGeoEffectPrivateBase_p.h"

namespace qln {
namespace geo {

// Plain record of the effect's values; floats compare by ordinary equality.
struct EffectOpacityPrivateParams
{
    EffectOpacityPrivateParams() : opacity(1.0f) {}
    bool operator==(const EffectOpacityPrivateParams& o) const { return opacity == o.opacity; }

    float opacity;
};

class EffectOpacityPrivate : public EffectParamsPrivate<EffectOpacityPrivateParams>
{
public:
    EffectOpacityPrivate();
    ~EffectOpacityPrivate() override;

    // true: the current value; false: the value last applied.
    float opacity(bool current) const { return params(current).opacity; }
    void setOpacity(float value);
};

} // namespace geo
} // namespace qln
