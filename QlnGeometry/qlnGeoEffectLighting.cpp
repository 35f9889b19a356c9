/*
 * Keeps a single lit or unlit flag in a private object and reads back its current value.
 */
#include "qlnGeoEffectLighting.h"

#include "qlnGeoEffectLighting_p.h"

namespace qln {
namespace geo {

EffectLighting::EffectLighting() : m_pimpl(new EffectLightingPrivate)
{
}

// The flag is already true after the delegated constructor, so only false changes it.
EffectLighting::EffectLighting(bool lighting) : EffectLighting()
{
    m_pimpl->setLighting(lighting);
}

EffectLighting::~EffectLighting() = default;

int EffectLighting::type() const
{
    return LIGHTING;
}

PtrRef<Effect> EffectLighting::clone()
{
    return PtrRef<Effect>(new EffectLighting(m_pimpl->lighting(true)));
}

bool EffectLighting::lighting() const
{
    return m_pimpl->lighting(true);
}

void EffectLighting::setLighting(bool lighting)
{
    m_pimpl->setLighting(lighting);
}

} // namespace geo
} // namespace qln
