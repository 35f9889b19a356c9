/*
 * Keeps the texture effect's state and turns it into the render states that the drawables bind. A
 * setter that changes something stores the value, drops the cached states if they depend on it,
 * and marks the effect and its model. A later request builds the binding state or the
 * fixed-function mapping again, but only if the cache is empty or the image has another version.
 * The textures come from the attached model, so these requests need the effect to be attached.
 */
#include "qlnGeoEffectTexture_p.h"

#include "qlnConvert.h"
#include "qlnGeoGeometryModel_p.h"
#include "qlnImage.h"
#include "zvlAssert.h"
#include "zvlRenderStateTextureBindings.h"
#include "zvlRenderStateTextureMapping_FF.h"
#include "zvlTexture.h"

namespace qln {
namespace geo {

// The zero versions do not make the caches count as filled: the null references are tested first
// and force the first build.
EffectTexturePrivate::EffectTexturePrivate()
    : m_bindingsVersion(0), m_wrapMode(EffectTexture::REPEAT), m_minFilter(EffectTexture::LINEAR_MIPMAP_LINEAR),
      m_magFilter(EffectTexture::LINEAR), m_borderColor(0.0f, 0.0f, 0.0f, 0.0f), m_ambientIntensity(0.2f),
      m_specularIntensity(0.5f), m_litMappingVersion(0), m_unlitMappingVersion(0)
{
}

EffectTexturePrivate::~EffectTexturePrivate() = default;

void EffectTexturePrivate::setImage(const Image* image)
{
    if (image != m_image.p())
    {
        // Two images can have the same version number, so the version test alone would miss a
        // change of image; emptying the caches does not.
        dropRenderStates();
        m_image = image;
    }
    checkDirty();
}

void EffectTexturePrivate::apply()
{
    // Takes a second reference to the same image rather than copying its pixels.
    m_appliedImage = m_image;
    setDirty(false);
}

// Compares which image is referenced, not its contents; a new version of the same image is noticed
// by the version tests of the render states.
void EffectTexturePrivate::checkDirty()
{
    if (m_image.p() == m_appliedImage.p())
        setDirty(false);
    else
        markChanged();
}

void EffectTexturePrivate::setSamplerWrapMode(EffectTexture::SamplerWrapMode wrapMode)
{
    // Setting the value it already has keeps the cached states and marks nothing, so the model is
    // not asked for needless work.
    if (wrapMode == m_wrapMode) return;
    m_wrapMode = wrapMode;
    dropRenderStates();
    markChanged();
}

void EffectTexturePrivate::setSamplerMinifyingFilter(EffectTexture::SamplerFilter filter)
{
    if (filter == m_minFilter) return;
    m_minFilter = filter;
    dropRenderStates();
    markChanged();
}

void EffectTexturePrivate::setSamplerMagnificationFilter(EffectTexture::SamplerFilter filter)
{
    if (filter == m_magFilter) return;
    m_magFilter = filter;
    dropRenderStates();
    markChanged();
}

void EffectTexturePrivate::setBorderColor(const Color4f& color)
{
    if (color == m_borderColor) return;
    m_borderColor = color;
    dropRenderStates();
    markChanged();
}

void EffectTexturePrivate::setAmbientIntensity(float intensity)
{
    if (intensity == m_ambientIntensity) return;
    m_ambientIntensity = intensity;
    // The cached states hold no intensity, so unlike the sampler setters this one leaves them in
    // place.
    markChanged();
}

void EffectTexturePrivate::setSpecularIntensity(float intensity)
{
    if (intensity == m_specularIntensity) return;
    m_specularIntensity = intensity;
    markChanged();
}

unsigned char EffectTexturePrivate::id(bool current) const
{
    ZVL_ASSERT_MSG(model(), "No model present");
    if (!model()) return 0;
    return model()->textureId(image(current));
}

zvl::RenderStateTextureBindings* EffectTexturePrivate::renderStateTextureBindings()
{
    ZVL_ASSERT_MSG(model(), "No model present");
    if (!model()) return nullptr;
    // Two things make the cache unusable: a setter has emptied it, or the image's version differs
    // from the one noted at the last build.
    if (m_bindings.notNull() && m_bindingsVersion == imageVersion()) return m_bindings.p();

    zvl::Texture* texture = model()->zvlTexture(m_image.p());
    zvl::ref<zvl::Sampler> sampler = new zvl::Sampler;
    sampler->setWrapMode(toZvlWrapMode(m_wrapMode));
    sampler->setMinFilter(toZvlFilter(m_minFilter));
    sampler->setMagFilter(toZvlFilter(m_magFilter));
    sampler->setBorderColor(Convert::toZvlColor4f(m_borderColor));
    m_bindings = new zvl::RenderStateTextureBindings;
    m_bindings->addBinding(texture, sampler.p(), "u_texture2D");
    m_bindingsVersion = imageVersion();
    return m_bindings.p();
}

zvl::RenderStateTextureMapping_FF* EffectTexturePrivate::renderStateTextureMapping_FF(bool lighting)
{
    ZVL_ASSERT_MSG(model(), "No model present");
    if (!model()) return nullptr;
    // Both references point at the slot of the requested mode, so the rest of the method tests and
    // fills that one and leaves the other mode's mapping alone.
    zvl::ref<zvl::RenderStateTextureMapping_FF>& cached = lighting ? m_litMapping : m_unlitMapping;
    unsigned int& cachedVersion = lighting ? m_litMappingVersion : m_unlitMappingVersion;
    if (cached.notNull() && cachedVersion == imageVersion()) return cached.p();

    zvl::Texture* texture = model()->zvlTexture(m_image.p());
    // When the model gives no texture, the mapping is built with a null image instead of reading
    // through the null pointer.
    zvl::ref<zvl::Texture2D_FF> textureFF =
        new zvl::Texture2D_FF(texture ? texture->image() : nullptr, zvl::Texture2D_FF::MipmapGeneration(0));
    textureFF->setWrapMode(toZvlWrapMode_FF(m_wrapMode));
    textureFF->setMinFilter(toZvlFilter_FF(m_minFilter));
    textureFF->setMagFilter(toZvlFilter_FF(m_magFilter));
    cached = new zvl::RenderStateTextureMapping_FF(textureFF.p());
    cached->setTextureFunction(zvl::RenderStateTextureMapping_FF::TextureFunction(lighting ? 0 : 1));
    cachedVersion = imageVersion();
    return cached.p();
}

zvl::Sampler::WrapMode EffectTexturePrivate::toZvlWrapMode(EffectTexture::SamplerWrapMode wrapMode)
{
    const int code = static_cast<int>(wrapMode);
    return zvl::Sampler::WrapMode(code >= 0 && code <= 3 ? code : 0);
}

zvl::Sampler::Filter EffectTexturePrivate::toZvlFilter(EffectTexture::SamplerFilter filter)
{
    const int code = static_cast<int>(filter);
    return zvl::Sampler::Filter(code >= 0 && code <= 5 ? code : 0);
}

zvl::Texture2D_FF::WrapMode EffectTexturePrivate::toZvlWrapMode_FF(EffectTexture::SamplerWrapMode wrapMode)
{
    // The fixed-function texture knows repeat (0) and clamp (1) only: both
    // clamping modes clamp, mirrored repeat repeats.
    switch (wrapMode)
    {
    case EffectTexture::CLAMP_TO_EDGE:
    case EffectTexture::CLAMP_TO_BORDER:
        return zvl::Texture2D_FF::WrapMode(1);
    default:
        return zvl::Texture2D_FF::WrapMode(0);
    }
}

zvl::Texture2D_FF::Filter EffectTexturePrivate::toZvlFilter_FF(EffectTexture::SamplerFilter filter)
{
    // The fixed-function texture numbers the two mixed mipmap filters the
    // other way round.
    static const int s_aGeoFilterToFF[6] = {0, 1, 2, 4, 3, 5};
    const int code = static_cast<int>(filter);
    // LINEAR_MIPMAP_NEAREST (3) becomes 4 and NEAREST_MIPMAP_LINEAR (4) becomes 3; 0, 1, 2 and 5
    // stay as they are.
    return zvl::Texture2D_FF::Filter(code >= 0 && code <= 5 ? s_aGeoFilterToFF[code] : 0);
}

// The version numbers need no reset, since a null state is rebuilt whatever its version says.
void EffectTexturePrivate::dropRenderStates()
{
    m_bindings = nullptr;
    m_litMapping = nullptr;
    m_unlitMapping = nullptr;
}

// Without an image the version is 0, so a state built that way stays cached until setImage()
// brings an image and drops it.
unsigned int EffectTexturePrivate::imageVersion() const
{
    return m_image.notNull() ? m_image->version() : 0;
}

} // namespace geo
} // namespace qln
