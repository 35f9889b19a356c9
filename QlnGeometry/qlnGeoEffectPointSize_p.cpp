/*
 * Stores the point size, then calls checkDirty() so that the check sees the new value.
 */
#include "qlnGeoEffectPointSize_p.h"

namespace qln {
namespace geo {

EffectPointSizePrivate::EffectPointSizePrivate() = default;

EffectPointSizePrivate::~EffectPointSizePrivate() = default;

void EffectPointSizePrivate::setSize(unsigned int value)
{
    currentParams().size = value;
    checkDirty();
}
} // namespace geo
} // namespace qln
