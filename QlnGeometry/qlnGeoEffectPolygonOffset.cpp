/*
 * An effect whose modes, factor and units stay at the defaults of its private record.
 */
#include "qlnGeoEffectPolygonOffset.h"

#include "qlnGeoEffectPolygonOffset_p.h"

namespace qln {
namespace geo {

EffectPolygonOffset::EffectPolygonOffset() : m_pimpl(new EffectPolygonOffsetPrivate)
{
}

EffectPolygonOffset::~EffectPolygonOffset() = default;

int EffectPolygonOffset::type() const
{
    return POLYGON_OFFSET;
}

// With no setters, a new object already holds equal values.
PtrRef<Effect> EffectPolygonOffset::clone()
{
    return PtrRef<Effect>(new EffectPolygonOffset);
}

} // namespace geo
} // namespace qln
