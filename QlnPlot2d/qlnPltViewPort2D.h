#pragma once

// A pixel rectangle of the window with the coordinate range shown in it.
// Mapping a point from one viewport to another goes through window pixels,
// in single precision.

#include "zvlVector2.h"

namespace qln {
namespace plt {

class ViewPort2D
{
public:
    ViewPort2D();

    void setClipping(float left, float right, float bottom, float top);
    void computePixelSize();

    float clipLeft() const { return m_clipLeft; }
    float clipRight() const { return m_clipRight; }
    float clipBottom() const { return m_clipBottom; }
    float clipTop() const { return m_clipTop; }

    // The point (x, y), given in the source viewport's coordinates, in this
    // viewport's coordinates; (0, 0) when the source has no pixel size.
    zvl::Vector2<float> mapCoord(float x, float y, const ViewPort2D& source) const;

    zvl::Vector2<int> m_position;
    zvl::Vector2<unsigned int> m_size;
    float m_clipLeft;
    float m_clipRight;
    float m_clipBottom;
    float m_clipTop;
    zvl::Vector2<float> m_pixelSize;
};

} // namespace plt
} // namespace qln
