#pragma once

// Where the curve legend goes and the size and grid the layout gave it.

#include "zvlVector2.h"

#include <cstddef>

namespace qln {
namespace plt {

class PlotCurveLegend
{
public:
    enum LegendPosition
    {
        RIGHT = 0,
        BELOW = 1
    };

    PlotCurveLegend() : m_scale(1.0f), m_position(RIGHT), m_rowCount(0), m_columnCount(1) {}

    zvl::Vector2<unsigned int> m_extent;
    float m_scale;
    LegendPosition m_position;
    size_t m_rowCount;
    size_t m_columnCount;
};

} // namespace plt
} // namespace qln
