/*
 * Keeps separate front and back colours, and one pair of intensities shared by both faces, in a
 * private object. Input is checked here and then handed on; the private setters store it without
 * checks of their own. Reads ask for the current values, which may differ from those last applied.
 */
#include "qlnGeoEffectFrontAndBackColor.h"

#include "qlnGeoEffectFrontAndBackColor_p.h"
#include "zvlAssert.h"

namespace qln {
namespace geo {

EffectFrontAndBackColor::EffectFrontAndBackColor() : m_pimpl(new EffectFrontAndBackColorPrivate)
{
}

// The delegated constructor fills both sides with the default colour before setColor() replaces
// them.
EffectFrontAndBackColor::EffectFrontAndBackColor(const Color3f& frontColor, const Color3f& backColor)
    : EffectFrontAndBackColor()
{
    ZVL_ASSERT_MSG(frontColor.isValid(), "Invalid color specified. All components must be in the 0.0 to 1.0 range.");
    ZVL_ASSERT_MSG(backColor.isValid(), "Invalid color specified. All components must be in the 0.0 to 1.0 range.");
    setColor(frontColor, backColor);
}

EffectFrontAndBackColor::~EffectFrontAndBackColor() = default;

int EffectFrontAndBackColor::type() const
{
    return FRONT_AND_BACK_COLOR;
}

PtrRef<Effect> EffectFrontAndBackColor::clone()
{
    PtrRef<EffectFrontAndBackColor> copy = new EffectFrontAndBackColor;
    copy->setColor(m_pimpl->frontColor(true), m_pimpl->backColor(true));
    // The returned pointer is made from the raw one while the local holder still keeps the new
    // object alive.
    return PtrRef<Effect>(copy.p());
}

const Color3f& EffectFrontAndBackColor::frontColor() const
{
    return m_pimpl->frontColor(true);
}

const Color3f& EffectFrontAndBackColor::backColor() const
{
    return m_pimpl->backColor(true);
}

// Both sides are set together; to change only one, pass the other's present value along with it.
void EffectFrontAndBackColor::setColor(const Color3f& frontColor, const Color3f& backColor)
{
    ZVL_ASSERT_MSG(frontColor.isValid(), "Invalid color specified. All components must be in the 0.0 to 1.0 range.");
    ZVL_ASSERT_MSG(backColor.isValid(), "Invalid color specified. All components must be in the 0.0 to 1.0 range.");
    m_pimpl->setColor(frontColor, backColor);
}

float EffectFrontAndBackColor::ambientIntensity() const
{
    return m_pimpl->ambientIntensity(true);
}

void EffectFrontAndBackColor::setAmbientIntensity(float intensity)
{
    EffectPrivateBase::checkAmbientIntensity(intensity);
    m_pimpl->setAmbientIntensity(intensity);
}

float EffectFrontAndBackColor::specularIntensity() const
{
    return m_pimpl->specularIntensity(true);
}

void EffectFrontAndBackColor::setSpecularIntensity(float intensity)
{
    EffectPrivateBase::checkSpecularIntensity(intensity);
    m_pimpl->setSpecularIntensity(intensity);
}

} // namespace geo
} // namespace qln
