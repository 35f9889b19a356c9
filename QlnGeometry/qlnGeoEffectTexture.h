#pragma once

// Maps an image onto the part through its texture coordinates, with the
// sampler's wrap mode, filters and border colour and the lit look's ambient
// and specular intensities.

#include "qlnColor.h"
#include "qlnGeoEffect.h"
#include "qlnPimplPointerHolder.h"

namespace qln {
class Image;

namespace geo {

class EffectTexturePrivate;

class EffectTexture : public Effect
{
public:
    // Codes 0 to 3, passed to the scene library's sampler as they are.
    enum SamplerWrapMode : int
    {
        REPEAT = 0,
        CLAMP_TO_EDGE = 1,
        CLAMP_TO_BORDER = 2,
        MIRRORED_REPEAT = 3
    };
    // Codes 0 to 5, passed to the scene library's sampler as they are.
    enum SamplerFilter : int
    {
        NEAREST = 0,
        LINEAR = 1,
        NEAREST_MIPMAP_NEAREST = 2,
        LINEAR_MIPMAP_NEAREST = 3,
        NEAREST_MIPMAP_LINEAR = 4,
        LINEAR_MIPMAP_LINEAR = 5
    };

    EffectTexture();
    explicit EffectTexture(const Image* image);
    ~EffectTexture() override;

    int type() const override;
    PtrRef<Effect> clone() override;

    const Image* image() const;
    void setImage(const Image* image);

    SamplerWrapMode samplerWrapMode() const;
    void setSamplerWrapMode(SamplerWrapMode wrapMode);
    SamplerFilter samplerMinifyingFilter() const;
    void setSamplerMinifyingFilter(SamplerFilter filter);
    SamplerFilter samplerMagnificationFilter() const;
    void setSamplerMagnificationFilter(SamplerFilter filter);
    Color4f borderColor() const;
    void setBorderColor(const Color4f& color);

    float ambientIntensity() const;
    void setAmbientIntensity(float intensity);
    float specularIntensity() const;
    void setSpecularIntensity(float intensity);

    // A texture for result colour maps: nearest filtering, clamped to the
    // edge, little specular light.
    static PtrRef<EffectTexture> createResultMapping(const Image* image);

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<EffectTexturePrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
