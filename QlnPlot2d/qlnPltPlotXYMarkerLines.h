#pragma once

// A vertical marker line at an x value and a horizontal one at a y value,
// in the axes' own values; DBL_MAX until set.

#include "zvlColor3.h"

#include <cfloat>

namespace qln {
namespace plt {

class PlotXYMarkerLines
{
public:
    PlotXYMarkerLines() : m_xValue(DBL_MAX), m_yValue(DBL_MAX), m_drawX(false), m_drawY(false), m_color(1.0f, 0.0f, 0.0f) {}

    double m_xValue;
    double m_yValue;
    bool m_drawX;
    bool m_drawY;
    zvl::Color3f m_color;
};

} // namespace plt
} // namespace qln
