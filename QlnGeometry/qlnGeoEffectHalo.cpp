/*
 * An effect without settings; its kind code says all there is, so a clone is simply a new object.
 */
#include "qlnGeoEffectHalo.h"

#include "qlnGeoEffectHalo_p.h"

namespace qln {
namespace geo {

EffectHalo::EffectHalo() : m_pimpl(new EffectHaloPrivate)
{
}

EffectHalo::~EffectHalo() = default;

int EffectHalo::type() const
{
    return HALO;
}

PtrRef<Effect> EffectHalo::clone()
{
    return PtrRef<Effect>(new EffectHalo);
}

} // namespace geo
} // namespace qln
