#pragma once

// Offsets the part's polygons in depth; nothing to set.

#include "qlnGeoEffect.h"
#include "qlnPimplPointerHolder.h"

namespace qln {
namespace geo {

class EffectPolygonOffsetPrivate;

class EffectPolygonOffset : public Effect
{
public:
    EffectPolygonOffset();
    ~EffectPolygonOffset() override;

    int type() const override;
    PtrRef<Effect> clone() override;

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<EffectPolygonOffsetPrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
