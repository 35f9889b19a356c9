#pragma once

// One curve of a 2D plot: title, x and y values, their extents and colour.
// A plain value: copies are deep.

#include "qlnColor.h"
#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace plt {

class CurvePrivate;

class Curve
{
public:
    Curve();
    Curve(const Str& title, std::vector<double> xValues, std::vector<double> yValues);
    Curve(const Curve& other);
    Curve& operator=(const Curve& other);
    ~Curve();

    Str title() const;
    void setTitle(const Str& title);

    Color3f color() const;
    void setColor(const Color3f& color);

    // The vectors are taken over (moved in when the caller passes
    // temporaries), then the extents are computed in one pass each.
    void setValues(std::vector<double> xValues, std::vector<double> yValues);
    std::vector<double> xValues() const;
    std::vector<double> yValues() const;

    // The number of points; with fewer y than x values, the y count.
    size_t valueCount() const;
    Vec2d value(size_t valueIndex) const;

    double xValuesMinimum() const;
    double xValuesMaximum() const;
    double yValuesMinimum() const;
    double yValuesMaximum() const;

    internal::PimplPointerHolder<CurvePrivate> m_pimpl;
};

} // namespace plt
} // namespace qln
