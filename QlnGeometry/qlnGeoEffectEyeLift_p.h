#pragma once

#include "qlnGeoEffectPrivateBase_p.h"

namespace qln {
namespace geo {

// Plain record of the effect's values; floats compare by ordinary equality.
struct EffectEyeLiftPrivateParams
{
    EffectEyeLiftPrivateParams() : factor(1.0) {}
    bool operator==(const EffectEyeLiftPrivateParams& o) const { return factor == o.factor; }

    double factor;
};

class EffectEyeLiftPrivate : public EffectParamsPrivate<EffectEyeLiftPrivateParams>
{
public:
    EffectEyeLiftPrivate();
    ~EffectEyeLiftPrivate() override;

    // true: the current value; false: the value last applied.
    double factor(bool current) const { return params(current).factor; }
};

} // namespace geo
} // namespace qln
