/*
 * An effect without settings, identified by its kind code alone.
 */
#include "qlnGeoEffectEyeLift.h"

#include "qlnGeoEffectEyeLift_p.h"

namespace qln {
namespace geo {

EffectEyeLift::EffectEyeLift() : m_pimpl(new EffectEyeLiftPrivate)
{
}

EffectEyeLift::~EffectEyeLift() = default;

int EffectEyeLift::type() const
{
    return EYE_LIFT;
}

// With no setter there is nothing to copy; a default-built object is equivalent.
PtrRef<Effect> EffectEyeLift::clone()
{
    return PtrRef<Effect>(new EffectEyeLift);
}

} // namespace geo
} // namespace qln
