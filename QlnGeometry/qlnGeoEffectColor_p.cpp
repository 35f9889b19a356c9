/*
 * Writes new colour and intensity values into the current record. Each setter stores first and
 * calls checkDirty() afterwards, so that the check sees the new value.
 */
#include "qlnGeoEffectColor_p.h"

namespace qln {
namespace geo {

EffectColorPrivate::EffectColorPrivate() = default;

EffectColorPrivate::~EffectColorPrivate() = default;

void EffectColorPrivate::setColor(const Color3f& value)
{
    currentParams().color = value;
    checkDirty();
}

void EffectColorPrivate::setAmbientIntensity(float value)
{
    currentParams().ambientIntensity = value;
    checkDirty();
}

void EffectColorPrivate::setSpecularIntensity(float value)
{
    currentParams().specularIntensity = value;
    checkDirty();
}
} // namespace geo
} // namespace qln
