#pragma once

// Private side of the texture effect. Only the image has a current and an
// applied copy; the sampler settings and intensities are stored once. The
// render states that the drawables bind are built on demand and cached per
// image version, so all drawables that share the effect share one sampler,
// one binding state and one fixed-function mapping per lighting mode.

#include "qlnColor.h"
#include "qlnGeoEffectPrivateBase_p.h"
#include "qlnGeoEffectTexture.h"
#include "qlnPtrRef.h"
#include "zvlRef.h"
#include "zvlSampler.h"
#include "zvlTexture2D_FF.h"

namespace zvl {
class RenderStateTextureBindings;
class RenderStateTextureMapping_FF;
}

namespace qln {
class Image;

namespace geo {

class EffectTexturePrivate : public EffectPrivateBase
{
public:
    EffectTexturePrivate();
    ~EffectTexturePrivate() override;

    // true: the current image; false: the image last applied.
    const Image* image(bool current) const { return current ? m_image.p() : m_appliedImage.p(); }
    void setImage(const Image* image);
    void apply();

    EffectTexture::SamplerWrapMode samplerWrapMode() const { return m_wrapMode; }
    void setSamplerWrapMode(EffectTexture::SamplerWrapMode wrapMode);
    EffectTexture::SamplerFilter samplerMinifyingFilter() const { return m_minFilter; }
    void setSamplerMinifyingFilter(EffectTexture::SamplerFilter filter);
    EffectTexture::SamplerFilter samplerMagnificationFilter() const { return m_magFilter; }
    void setSamplerMagnificationFilter(EffectTexture::SamplerFilter filter);
    const Color4f& borderColor() const { return m_borderColor; }
    void setBorderColor(const Color4f& color);
    float ambientIntensity() const { return m_ambientIntensity; }
    void setAmbientIntensity(float intensity);
    float specularIntensity() const { return m_specularIntensity; }
    void setSpecularIntensity(float intensity);

    // The attached model's texture id of the current or applied image.
    unsigned char id(bool current) const;

    zvl::RenderStateTextureBindings* renderStateTextureBindings();
    zvl::RenderStateTextureMapping_FF* renderStateTextureMapping_FF(bool lighting);

    // Codes of the effect as the scene library takes them; any other input
    // gives 0.
    static zvl::Sampler::WrapMode toZvlWrapMode(EffectTexture::SamplerWrapMode wrapMode);
    static zvl::Sampler::Filter toZvlFilter(EffectTexture::SamplerFilter filter);
    static zvl::Texture2D_FF::WrapMode toZvlWrapMode_FF(EffectTexture::SamplerWrapMode wrapMode);
    static zvl::Texture2D_FF::Filter toZvlFilter_FF(EffectTexture::SamplerFilter filter);

private:
    void checkDirty();
    void dropRenderStates();
    unsigned int imageVersion() const;

    PtrRef<const Image> m_image;
    PtrRef<const Image> m_appliedImage;
    zvl::ref<zvl::RenderStateTextureBindings> m_bindings;
    unsigned int m_bindingsVersion;
    EffectTexture::SamplerWrapMode m_wrapMode;
    EffectTexture::SamplerFilter m_minFilter;
    EffectTexture::SamplerFilter m_magFilter;
    Color4f m_borderColor;
    float m_ambientIntensity;
    float m_specularIntensity;
    zvl::ref<zvl::RenderStateTextureMapping_FF> m_litMapping;
    unsigned int m_litMappingVersion;
    zvl::ref<zvl::RenderStateTextureMapping_FF> m_unlitMapping;
    unsigned int m_unlitMappingVersion;
};

} // namespace geo
} // namespace qln
