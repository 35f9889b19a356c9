/*
 * Keeps one opacity in a private object and passes values through unchanged.
 */
#include "qlnGeoEffectOpacity.h"

#include "qlnGeoEffectOpacity_p.h"

namespace qln {
namespace geo {

EffectOpacity::EffectOpacity() : m_pimpl(new EffectOpacityPrivate)
{
}

EffectOpacity::EffectOpacity(float opacity) : EffectOpacity()
{
    setOpacity(opacity);
}

EffectOpacity::~EffectOpacity() = default;

int EffectOpacity::type() const
{
    return OPACITY;
}

// Copies the current opacity, even if not yet applied: a source at 0.4 gives a clone at 0.4.
PtrRef<Effect> EffectOpacity::clone()
{
    return PtrRef<Effect>(new EffectOpacity(m_pimpl->opacity(true)));
}

float EffectOpacity::opacity() const
{
    return m_pimpl->opacity(true);
}

void EffectOpacity::setOpacity(float opacity)
{
    m_pimpl->setOpacity(opacity);
}

} // namespace geo
} // namespace qln
