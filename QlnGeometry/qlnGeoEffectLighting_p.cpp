/*
 * Stores the lighting flag, then calls checkDirty() so that the check sees the new value.
 */
#include "qlnGeoEffectLighting_p.h"

namespace qln {
namespace geo {

EffectLightingPrivate::EffectLightingPrivate() = default;

EffectLightingPrivate::~EffectLightingPrivate() = default;

void EffectLightingPrivate::setLighting(bool value)
{
    currentParams().lighting = value;
    checkDirty();
}
} // namespace geo
} // namespace qln
