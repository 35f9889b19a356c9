/*
 * Stores the opacity, then calls checkDirty() so that the check sees the new value.
 */
#include "qlnGeoEffectOpacity_p.h"

namespace qln {
namespace geo {

EffectOpacityPrivate::EffectOpacityPrivate() = default;

EffectOpacityPrivate::~EffectOpacityPrivate() = default;

void EffectOpacityPrivate::setOpacity(float value)
{
    currentParams().opacity = value;
    checkDirty();
}
} // namespace geo
} // namespace qln
