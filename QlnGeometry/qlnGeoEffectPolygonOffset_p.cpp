/*
 * Construction adds nothing here; the starting values come from the record's own constructor.
 */
#include "qlnGeoEffectPolygonOffset_p.h"

namespace qln {
namespace geo {

EffectPolygonOffsetPrivate::EffectPolygonOffsetPrivate() = default;

EffectPolygonOffsetPrivate::~EffectPolygonOffsetPrivate() = default;
} // namespace geo
} // namespace qln
