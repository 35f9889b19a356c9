/*
 * Keeps one colour with its ambient and specular intensities in a private object. The setters here
 * check their input and then pass it on; the getters ask for the current value (true), not the one
 * last applied.
 */
#include "qlnGeoEffectColor.h"

#include "qlnGeoEffectColor_p.h"
#include "zvlAssert.h"

namespace qln {
namespace geo {

EffectColor::EffectColor() : m_pimpl(new EffectColorPrivate)
{
}

// Delegating to the default constructor creates m_pimpl first, so setColor() has a record to write
// to.
EffectColor::EffectColor(const Color3f& color) : EffectColor()
{
    ZVL_ASSERT_MSG(color.isValid(), "Invalid color specified. All components must be in the 0.0 to 1.0 range.");
    setColor(color);
}

EffectColor::~EffectColor() = default;

int EffectColor::type() const
{
    return COLOR;
}

PtrRef<Effect> EffectColor::clone()
{
    return PtrRef<Effect>(new EffectColor(m_pimpl->color(true)));
}

// The reference leads into the private object's record, so copy the value if it must outlast this
// effect.
const Color3f& EffectColor::color() const
{
    return m_pimpl->color(true);
}

void EffectColor::setColor(const Color3f& color)
{
    ZVL_ASSERT_MSG(color.isValid(), "Invalid color specified. All components must be in the 0.0 to 1.0 range.");
    m_pimpl->setColor(color);
}

float EffectColor::ambientIntensity() const
{
    return m_pimpl->ambientIntensity(true);
}

void EffectColor::setAmbientIntensity(float intensity)
{
    EffectPrivateBase::checkAmbientIntensity(intensity);
    m_pimpl->setAmbientIntensity(intensity);
}

float EffectColor::specularIntensity() const
{
    return m_pimpl->specularIntensity(true);
}

void EffectColor::setSpecularIntensity(float intensity)
{
    EffectPrivateBase::checkSpecularIntensity(intensity);
    m_pimpl->setSpecularIntensity(intensity);
}

} // namespace geo
} // namespace qln
