/*
 * Stores colours and intensities in the current record, with checkDirty() after the write so that
 * it sees the new state.
 */
#include "qlnGeoEffectFrontAndBackColor_p.h"

namespace qln {
namespace geo {

EffectFrontAndBackColorPrivate::EffectFrontAndBackColorPrivate() = default;

EffectFrontAndBackColorPrivate::~EffectFrontAndBackColorPrivate() = default;

void EffectFrontAndBackColorPrivate::setAmbientIntensity(float value)
{
    currentParams().ambientIntensity = value;
    checkDirty();
}

void EffectFrontAndBackColorPrivate::setSpecularIntensity(float value)
{
    currentParams().specularIntensity = value;
    checkDirty();
}

// Both colours are written before the single checkDirty(), so the check does not meet a
// half-changed pair.
void EffectFrontAndBackColorPrivate::setColor(const Color3f& frontColor, const Color3f& backColor)
{
    currentParams().frontColor = frontColor;
    currentParams().backColor = backColor;
    checkDirty();
}
} // namespace geo
} // namespace qln
