/*
 * Stores the title, colour and values of one curve, with an extent for x and one for y kept beside
 * the values. New values arrive through setValues, which moves both vectors in and then has
 * updateRange derive the extents. Plot reads those extents directly when it builds its axis
 * ranges. The two vectors may differ in length, so point access has to allow for a missing y
 * value.
 */
#include "qlnPltCurve.h"

#include "qlnPltCurve_p.h"
#include "zvlAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace qln {
namespace plt {

namespace {

// Rounded to the nearest float: values beyond its range (DBL_MAX included)
// become infinite. Spelled out, since converting an out-of-range double to
// float is not defined by the language.
double pltRoundThroughFloat(double v)
{
    const double overflowFrom = 0x1.ffffffp127; // halfway between FLT_MAX and 2^128
    // The halfway value itself rounds to infinity, since a tie goes to the even neighbour, hence
    // >= here. NaN fails both tests and passes through the cast as NaN.
    if (v >= overflowFrom) return HUGE_VAL;
    if (v <= -overflowFrom) return -HUGE_VAL;
    return static_cast<double>(static_cast<float>(v));
}

// For {3, DBL_MAX, 1} the result is (1, 3). When no value counts, the starting ends round to
// (infinity, -infinity), which isUndefined reports as undefined and which widens no other range.
DoubleMinMax pltCurveExtentOf(const std::vector<double>& values)
{
    double min = DBL_MAX;
    double max = -DBL_MAX;
    for (double v : values)
    {
        if (v == DBL_MAX) continue;
        // Two separate tests, not an else: the first value has to set both ends.
        if (v > max) max = v;
        if (v < min) min = v;
    }
    return DoubleMinMax(pltRoundThroughFloat(min), pltRoundThroughFloat(max));
}

} // namespace

void CurvePrivate::updateRange()
{
    // With either vector empty both ranges stay untouched, so a new curve keeps the empty pair.
    if (m_valuesX.empty() || m_valuesY.empty()) return;
    m_rangeX = pltCurveExtentOf(m_valuesX);
    m_rangeY = pltCurveExtentOf(m_valuesY);
}

Curve::Curve() : m_pimpl(new CurvePrivate) {}

Curve::Curve(const Str& title, std::vector<double> xValues, std::vector<double> yValues) : m_pimpl(new CurvePrivate)
{
    setValues(std::move(xValues), std::move(yValues));
    setTitle(title);
}

Curve::Curve(const Curve& other) : m_pimpl(new CurvePrivate)
{
    *this = other;
}

Curve& Curve::operator=(const Curve& other)
{
    if (this == &other) return *this;
    m_pimpl->m_color = other.m_pimpl->m_color;
    m_pimpl->m_title = other.m_pimpl->m_title;
    // The by-value parameters make the copies. The ranges are not assigned; they go through
    // updateRange.
    setValues(other.m_pimpl->m_valuesX, other.m_pimpl->m_valuesY);
    return *this;
}

Curve::~Curve() = default;

Str Curve::title() const
{
    return m_pimpl->m_title;
}

void Curve::setTitle(const Str& title)
{
    m_pimpl->m_title = title;
}

Color3f Curve::color() const
{
    return m_pimpl->m_color;
}

void Curve::setColor(const Color3f& color)
{
    m_pimpl->m_color = color;
}

void Curve::setValues(std::vector<double> xValues, std::vector<double> yValues)
{
    m_pimpl->m_valuesX = std::move(xValues);
    m_pimpl->m_valuesY = std::move(yValues);
    m_pimpl->updateRange();
}

// Returns a copy of the whole vector, so a loop should fetch it once or use value().
std::vector<double> Curve::xValues() const
{
    return m_pimpl->m_valuesX;
}

std::vector<double> Curve::yValues() const
{
    return m_pimpl->m_valuesY;
}

size_t Curve::valueCount() const
{
    const size_t size = m_pimpl->m_valuesX.size();
    ZVL_ASSERT(size == m_pimpl->m_valuesY.size());
    // Only points with both values exist: a short y vector is never read
    // past its end.
    return std::min(size, m_pimpl->m_valuesY.size());
}

// Only x is asserted. A missing y comes back as DBL_MAX, the mark that the extents skip: with x
// {1, 2, 3} and y {5}, value(1) is (2, DBL_MAX).
Vec2d Curve::value(size_t valueIndex) const
{
    ZVL_ASSERT(valueIndex < m_pimpl->m_valuesX.size());
    const double x = valueIndex < m_pimpl->m_valuesX.size() ? m_pimpl->m_valuesX[valueIndex] : DBL_MAX;
    const double y = valueIndex < m_pimpl->m_valuesY.size() ? m_pimpl->m_valuesY[valueIndex] : DBL_MAX;
    return Vec2d(x, y);
}

double Curve::xValuesMinimum() const
{
    return m_pimpl->m_rangeX.m_min;
}

double Curve::xValuesMaximum() const
{
    return m_pimpl->m_rangeX.m_max;
}

double Curve::yValuesMinimum() const
{
    return m_pimpl->m_rangeY.m_min;
}

double Curve::yValuesMaximum() const
{
    return m_pimpl->m_rangeY.m_max;
}

} // namespace plt
} // namespace qln
