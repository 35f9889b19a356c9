// Nothing draws in this stand-in: the background keeps its colours for the
// view and for whoever reads them back.

#include "qlnVisBackground.h"

namespace qln {
namespace vis {

Background::Background() = default;
Background::~Background() = default;

void Background::setSingleColor(const Color3f& color)
{
    m_topColor = color;
    m_bottomColor = color;
}

void Background::setTopAndBottomColor(const Color3f& topColor, const Color3f& bottomColor)
{
    m_topColor = topColor;
    m_bottomColor = bottomColor;
}

} // namespace vis
} // namespace qln
