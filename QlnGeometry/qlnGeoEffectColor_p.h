#pragma once

#include "qlnGeoEffectPrivateBase_p.h"
#include "qlnGeoEffect.h"

namespace qln {
namespace geo {

// Plain record of the effect's values; floats compare by ordinary equality.
struct EffectColorPrivateParams
{
    EffectColorPrivateParams() : color(QLN_GEO_DEFAULT_COLOR), ambientIntensity(0.2f), specularIntensity(0.5f) {}
    bool operator==(const EffectColorPrivateParams& o) const { return color == o.color && ambientIntensity == o.ambientIntensity && specularIntensity == o.specularIntensity; }

    Color3f color;
    float ambientIntensity;
    float specularIntensity;
};

class EffectColorPrivate : public EffectParamsPrivate<EffectColorPrivateParams>
{
public:
    EffectColorPrivate();
    ~EffectColorPrivate() override;

    // true: the current value; false: the value last applied.
    const Color3f& color(bool current) const { return params(current).color; }
    float ambientIntensity(bool current) const { return params(current).ambientIntensity; }
    float specularIntensity(bool current) const { return params(current).specularIntensity; }
    void setColor(const Color3f& value);
    void setAmbientIntensity(float value);
    void setSpecularIntensity(float value);
};

} // namespace geo
} // namespace qln
