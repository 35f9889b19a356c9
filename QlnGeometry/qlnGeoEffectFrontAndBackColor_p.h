/*
 * Holds the values behind the two-sided colour effect: a record with defaults and equality, and a
 * class that reads either the current or the last applied copy of it.
 */
#pragma once

#include "qlnGeoEffectPrivateBase_p.h"
#include "qlnGeoEffect.h"

namespace qln {
namespace geo {

// Plain record of the effect's values; floats compare by ordinary equality.
struct EffectFrontAndBackColorPrivateParams
{
    // Front and back start with the same default colour, so an untouched effect looks alike on
    // both sides.
    EffectFrontAndBackColorPrivateParams() : frontColor(QLN_GEO_DEFAULT_COLOR), backColor(QLN_GEO_DEFAULT_COLOR), ambientIntensity(0.2f), specularIntensity(0.5f) {}
    // A field added to the record must be compared here too, or records differing only in that
    // field would count as equal.
    bool operator==(const EffectFrontAndBackColorPrivateParams& o) const { return frontColor == o.frontColor && backColor == o.backColor && ambientIntensity == o.ambientIntensity && specularIntensity == o.specularIntensity; }

    Color3f frontColor;
    Color3f backColor;
    float ambientIntensity;
    float specularIntensity;
};

class EffectFrontAndBackColorPrivate : public EffectParamsPrivate<EffectFrontAndBackColorPrivateParams>
{
public:
    EffectFrontAndBackColorPrivate();
    ~EffectFrontAndBackColorPrivate() override;

    // true: the current value; false: the value last applied.
    const Color3f& frontColor(bool current) const { return params(current).frontColor; }
    const Color3f& backColor(bool current) const { return params(current).backColor; }
    float ambientIntensity(bool current) const { return params(current).ambientIntensity; }
    float specularIntensity(bool current) const { return params(current).specularIntensity; }
    void setAmbientIntensity(float value);
    void setSpecularIntensity(float value);
    void setColor(const Color3f& frontColor, const Color3f& backColor);
};

} // namespace geo
} // namespace qln
