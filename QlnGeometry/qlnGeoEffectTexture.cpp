/*
 * Public face of the texture effect: calls go on to the private object, which keeps the state,
 * marks changes and builds the render states. The intensity setters run a shared range check
 * before they forward the value.
 */
#include "qlnGeoEffectTexture.h"

#include "qlnGeoEffectTexture_p.h"
#include "qlnImage.h"

namespace qln {
namespace geo {

EffectTexture::EffectTexture() : m_pimpl(new EffectTexturePrivate)
{
}

// The delegated constructor has created m_pimpl before setImage() runs. A non-null image leaves
// the new effect dirty, because no image has been applied yet.
EffectTexture::EffectTexture(const Image* image) : EffectTexture()
{
    setImage(image);
}

EffectTexture::~EffectTexture() = default;

int EffectTexture::type() const
{
    return TEXTURE;
}

PtrRef<Effect> EffectTexture::clone()
{
    return PtrRef<Effect>(new EffectTexture(m_pimpl->image(true)));
}

// Answers the current image, so a newly set image is visible here before it is applied.
const Image* EffectTexture::image() const
{
    return m_pimpl->image(true);
}

void EffectTexture::setImage(const Image* image)
{
    m_pimpl->setImage(image);
}

EffectTexture::SamplerWrapMode EffectTexture::samplerWrapMode() const
{
    return m_pimpl->samplerWrapMode();
}

void EffectTexture::setSamplerWrapMode(SamplerWrapMode wrapMode)
{
    m_pimpl->setSamplerWrapMode(wrapMode);
}

EffectTexture::SamplerFilter EffectTexture::samplerMinifyingFilter() const
{
    return m_pimpl->samplerMinifyingFilter();
}

void EffectTexture::setSamplerMinifyingFilter(SamplerFilter filter)
{
    m_pimpl->setSamplerMinifyingFilter(filter);
}

EffectTexture::SamplerFilter EffectTexture::samplerMagnificationFilter() const
{
    return m_pimpl->samplerMagnificationFilter();
}

void EffectTexture::setSamplerMagnificationFilter(SamplerFilter filter)
{
    m_pimpl->setSamplerMagnificationFilter(filter);
}

Color4f EffectTexture::borderColor() const
{
    return m_pimpl->borderColor();
}

void EffectTexture::setBorderColor(const Color4f& color)
{
    m_pimpl->setBorderColor(color);
}

float EffectTexture::ambientIntensity() const
{
    return m_pimpl->ambientIntensity();
}

void EffectTexture::setAmbientIntensity(float intensity)
{
    EffectPrivateBase::checkAmbientIntensity(intensity);
    m_pimpl->setAmbientIntensity(intensity);
}

float EffectTexture::specularIntensity() const
{
    return m_pimpl->specularIntensity();
}

void EffectTexture::setSpecularIntensity(float intensity)
{
    EffectPrivateBase::checkSpecularIntensity(intensity);
    m_pimpl->setSpecularIntensity(intensity);
}

PtrRef<EffectTexture> EffectTexture::createResultMapping(const Image* image)
{
    PtrRef<EffectTexture> effect = new EffectTexture(image);
    // Nearest filtering in both directions shows only colours that are in the map; a linear filter
    // would blend neighbouring entries into colours that stand for no result value.
    effect->setSamplerMinifyingFilter(NEAREST);
    effect->setSamplerMagnificationFilter(NEAREST);
    // With the default REPEAT, a coordinate slightly past 1 would wrap round to the colour at the
    // other end of the map.
    effect->setSamplerWrapMode(CLAMP_TO_EDGE);
    effect->setSpecularIntensity(0.1f);
    return effect;
}

} // namespace geo
} // namespace qln
