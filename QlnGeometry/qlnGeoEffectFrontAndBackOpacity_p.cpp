/*
 * Stores the opacity pair in the current record. Both values are written before checkDirty(), so
 * one check covers the whole change.
 */
#include "qlnGeoEffectFrontAndBackOpacity_p.h"

namespace qln {
namespace geo {

EffectFrontAndBackOpacityPrivate::EffectFrontAndBackOpacityPrivate() = default;

EffectFrontAndBackOpacityPrivate::~EffectFrontAndBackOpacityPrivate() = default;

void EffectFrontAndBackOpacityPrivate::setOpacity(float frontOpacity, float backOpacity)
{
    currentParams().frontOpacity = frontOpacity;
    currentParams().backOpacity = backOpacity;
    checkDirty();
}
} // namespace geo
} // namespace qln
