#pragma once

#include "qlnColor.h"
#include "qlnPltDoubleMinMax.h"
#include "qlnStr.h"

#include <vector>

namespace qln {
namespace plt {

class CurvePrivate
{
public:
    // Extents of x and y, each from its own vector: DBL_MAX values are
    // skipped, NaN changes nothing, and the ends are rounded through float.
    void updateRange();

    Str m_title;
    std::vector<double> m_valuesX;
    std::vector<double> m_valuesY;
    DoubleMinMax m_rangeX;
    DoubleMinMax m_rangeY;
    Color3f m_color;
};

} // namespace plt
} // namespace qln
