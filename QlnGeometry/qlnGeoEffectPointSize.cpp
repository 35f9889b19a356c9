/*
 * Keeps a point size in a private object, asserting here that it is above 0 because the private
 * setter does not check.
 */
#include "qlnGeoEffectPointSize.h"

#include "qlnGeoEffectPointSize_p.h"
#include "zvlAssert.h"

namespace qln {
namespace geo {

EffectPointSize::EffectPointSize() : m_pimpl(new EffectPointSizePrivate)
{
}

EffectPointSize::EffectPointSize(unsigned int size) : EffectPointSize()
{
    ZVL_ASSERT_MSG(size > 0, "Point size must be > 0");
    m_pimpl->setSize(size);
}

EffectPointSize::~EffectPointSize() = default;

int EffectPointSize::type() const
{
    return POINT_SIZE;
}

// The clone passes through the checking constructor and starts with the source's current size.
PtrRef<Effect> EffectPointSize::clone()
{
    return PtrRef<Effect>(new EffectPointSize(m_pimpl->size(true)));
}

unsigned int EffectPointSize::size() const
{
    return m_pimpl->size(true);
}

void EffectPointSize::setSize(unsigned int size)
{
    ZVL_ASSERT_MSG(size > 0, "Point size must be > 0");
    m_pimpl->setSize(size);
}

} // namespace geo
} // namespace qln
