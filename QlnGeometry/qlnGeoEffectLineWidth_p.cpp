/*
 * Stores the line width, then calls checkDirty() so that the check sees the new value.
 */
#include "qlnGeoEffectLineWidth_p.h"

namespace qln {
namespace geo {

EffectLineWidthPrivate::EffectLineWidthPrivate() = default;

EffectLineWidthPrivate::~EffectLineWidthPrivate() = default;

void EffectLineWidthPrivate::setWidth(unsigned int value)
{
    currentParams().width = value;
    checkDirty();
}
} // namespace geo
} // namespace qln
