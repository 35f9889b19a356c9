#pragma once

// Separate colours for front and back faces, with ambient and specular intensities.

#include "qlnGeoEffect.h"
#include "qlnPimplPointerHolder.h"

namespace qln {
namespace geo {

class EffectFrontAndBackColorPrivate;

class EffectFrontAndBackColor : public Effect
{
public:
    EffectFrontAndBackColor();
    EffectFrontAndBackColor(const Color3f& frontColor, const Color3f& backColor);
    ~EffectFrontAndBackColor() override;

    int type() const override;
    PtrRef<Effect> clone() override;

    const Color3f& frontColor() const;
    const Color3f& backColor() const;
    void setColor(const Color3f& frontColor, const Color3f& backColor);
    float ambientIntensity() const;
    void setAmbientIntensity(float intensity);
    float specularIntensity() const;
    void setSpecularIntensity(float intensity);

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<EffectFrontAndBackColorPrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
