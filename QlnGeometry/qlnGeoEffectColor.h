#pragma once

// One colour for front and back faces, with ambient and specular intensities.

#include "qlnGeoEffect.h"
#include "qlnPimplPointerHolder.h"

namespace qln {
namespace geo {

class EffectColorPrivate;

class EffectColor : public Effect
{
public:
    EffectColor();
    explicit EffectColor(const Color3f& color);
    ~EffectColor() override;

    int type() const override;
    PtrRef<Effect> clone() override;

    const Color3f& color() const;
    void setColor(const Color3f& color);
    float ambientIntensity() const;
    void setAmbientIntensity(float intensity);
    float specularIntensity() const;
    void setSpecularIntensity(float intensity);

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<EffectColorPrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
