/*
 * Keeps the coordinate units per pixel in step with the clip range and converts points between
 * viewports with them. After a change of m_size, computePixelSize has to run again, directly or
 * through setClipping.
 */
#include "qlnPltViewPort2D.h"

namespace qln {
namespace plt {

ViewPort2D::ViewPort2D() : m_clipLeft(0.0f), m_clipRight(0.0f), m_clipBottom(0.0f), m_clipTop(0.0f) {}

void ViewPort2D::setClipping(float left, float right, float bottom, float top)
{
    m_clipLeft = left;
    m_clipRight = right;
    m_clipBottom = bottom;
    m_clipTop = top;
    computePixelSize();
}

void ViewPort2D::computePixelSize()
{
    // A side of zero pixels gets 0 here instead of a division by zero.
    m_pixelSize.x() = m_size.x() != 0 ? (m_clipRight - m_clipLeft) / static_cast<float>(m_size.x()) : 0.0f;
    m_pixelSize.y() = m_size.y() != 0 ? (m_clipTop - m_clipBottom) / static_cast<float>(m_size.y()) : 0.0f;
}

zvl::Vector2<float> ViewPort2D::mapCoord(float x, float y, const ViewPort2D& source) const
{
    if (source.m_pixelSize.x() == 0.0f && source.m_pixelSize.y() == 0.0f) return zvl::Vector2<float>(0.0f, 0.0f);
    // With 8 units over 268 pixels, x = 4 lies 134 window pixels from the source's left edge.
    const float px = static_cast<float>(source.m_position.x()) + (x - source.m_clipLeft) / source.m_pixelSize.x();
    const float py = static_cast<float>(source.m_position.y()) + (y - source.m_clipBottom) / source.m_pixelSize.y();
    return zvl::Vector2<float>((px - static_cast<float>(m_position.x())) * m_pixelSize.x() + m_clipLeft,
                               (py - static_cast<float>(m_position.y())) * m_pixelSize.y() + m_clipBottom);
}

} // namespace plt
} // namespace qln
