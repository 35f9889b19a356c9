/*
 * Implements a range that starts inverted, so that the first ordinary values move both ends and
 * later updates can only widen it.
 */
#include "qlnPltDoubleMinMax.h"

#include "zvlMath.h"

#include <cfloat>
#include <cmath>

namespace qln {
namespace plt {

DoubleMinMax::DoubleMinMax() : m_min(DBL_MAX), m_max(-DBL_MAX) {}

bool DoubleMinMax::update(double min, double max)
{
    bool changed = false;
    // From the empty pair, (2, 5) gives (2, 5), and then (3, 9) gives (2, 9).
    if (m_min > min)
    {
        m_min = min;
        changed = true;
    }
    if (max > m_max)
    {
        m_max = max;
        changed = true;
    }
    return changed;
}

void DoubleMinMax::reset()
{
    m_min = DBL_MAX;
    m_max = -DBL_MAX;
}

bool DoubleMinMax::isUndefined() const
{
    if (zvl::Math::isUndefined(m_min) || zvl::Math::isUndefined(m_max)) return true;
    if (m_min == DBL_MAX && m_max == -DBL_MAX) return true;
    // Two acceptable ends can still be too far apart: from -9.5e307 to 9.5e307 the span of 1.9e308
    // overflows to infinity.
    return !std::isfinite(m_min) || !std::isfinite(m_max) || !std::isfinite(m_max - m_min);
}

bool DoubleMinMax::isValid(bool acceptUndefined) const
{
    const bool undefinedEnd = zvl::Math::isUndefined(m_min) || zvl::Math::isUndefined(m_max);
    if (acceptUndefined && undefinedEnd) return true;
    if (undefinedEnd) return false;
    return m_max >= m_min;
}

} // namespace plt
} // namespace qln
