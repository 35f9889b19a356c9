#pragma once

#include "qlnGeoEffectPrivateBase_p.h"

namespace qln {
namespace geo {

// Plain record of the effect's values; floats compare by ordinary equality.
struct EffectLightingPrivateParams
{
    EffectLightingPrivateParams() : lighting(true) {}
    bool operator==(const EffectLightingPrivateParams& o) const { return lighting == o.lighting; }

    bool lighting;
};

class EffectLightingPrivate : public EffectParamsPrivate<EffectLightingPrivateParams>
{
public:
    EffectLightingPrivate();
    ~EffectLightingPrivate() override;

    // true: the current value; false: the value last applied.
    bool lighting(bool current) const { return params(current).lighting; }
    void setLighting(bool value);
};

} // namespace geo
} // namespace qln
