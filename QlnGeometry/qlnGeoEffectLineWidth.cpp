/*
 * Keeps a line width in a private object, asserting here that it is above 0 because the private
 * setter does not check.
 */
#include "qlnGeoEffectLineWidth.h"

#include "qlnGeoEffectLineWidth_p.h"
#include "zvlAssert.h"

namespace qln {
namespace geo {

EffectLineWidth::EffectLineWidth() : m_pimpl(new EffectLineWidthPrivate)
{
}

// The width is 1 after the delegated constructor, then becomes the given one.
EffectLineWidth::EffectLineWidth(unsigned int width) : EffectLineWidth()
{
    ZVL_ASSERT_MSG(width > 0, "Line width must be > 0");
    m_pimpl->setWidth(width);
}

EffectLineWidth::~EffectLineWidth() = default;

int EffectLineWidth::type() const
{
    return LINE_WIDTH;
}

PtrRef<Effect> EffectLineWidth::clone()
{
    return PtrRef<Effect>(new EffectLineWidth(m_pimpl->width(true)));
}

unsigned int EffectLineWidth::width() const
{
    return m_pimpl->width(true);
}

void EffectLineWidth::setWidth(unsigned int width)
{
    ZVL_ASSERT_MSG(width > 0, "Line width must be > 0");
    m_pimpl->setWidth(width);
}

} // namespace geo
} // namespace qln
