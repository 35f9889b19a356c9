/*
 * Keeps one opacity for front faces and one for back faces in a private object, passing values
 * through unchanged. Reads return the current pair.
 */
#include "qlnGeoEffectFrontAndBackOpacity.h"

#include "qlnGeoEffectFrontAndBackOpacity_p.h"

namespace qln {
namespace geo {

EffectFrontAndBackOpacity::EffectFrontAndBackOpacity() : m_pimpl(new EffectFrontAndBackOpacityPrivate)
{
}

// Both opacities are 1.0 after the delegated constructor, then take the given values.
EffectFrontAndBackOpacity::EffectFrontAndBackOpacity(float frontOpacity, float backOpacity)
    : EffectFrontAndBackOpacity()
{
    setOpacity(frontOpacity, backOpacity);
}

EffectFrontAndBackOpacity::~EffectFrontAndBackOpacity() = default;

int EffectFrontAndBackOpacity::type() const
{
    return FRONT_AND_BACK_OPACITY;
}

// Copies the current pair, applied or not: a source set to 0.3 and 1.0 gives a clone with 0.3 and
// 1.0.
PtrRef<Effect> EffectFrontAndBackOpacity::clone()
{
    PtrRef<EffectFrontAndBackOpacity> copy = new EffectFrontAndBackOpacity;
    copy->setOpacity(m_pimpl->frontOpacity(true), m_pimpl->backOpacity(true));
    return PtrRef<Effect>(copy.p());
}

float EffectFrontAndBackOpacity::frontOpacity() const
{
    return m_pimpl->frontOpacity(true);
}

float EffectFrontAndBackOpacity::backOpacity() const
{
    return m_pimpl->backOpacity(true);
}

void EffectFrontAndBackOpacity::setOpacity(float frontOpacity, float backOpacity)
{
    m_pimpl->setOpacity(frontOpacity, backOpacity);
}

} // namespace geo
} // namespace qln
