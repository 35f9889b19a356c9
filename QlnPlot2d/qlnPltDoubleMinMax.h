#pragma once

// A min/max pair for every range and extent of the plot library. The empty
// pair (DBL_MAX, -DBL_MAX) means nothing has been seen yet, so widening it by
// any value gives that value.

namespace qln {
namespace plt {

class DoubleMinMax
{
public:
    DoubleMinMax();
    DoubleMinMax(double min, double max) : m_min(min), m_max(max) {}

    void set(double min, double max)
    {
        m_min = min;
        m_max = max;
    }
    // Widens to include (min, max); true when either end moved.
    bool update(double min, double max);
    bool update(const DoubleMinMax& other) { return update(other.m_min, other.m_max); }
    void reset();
    void setInvalid() { reset(); }

    double range() const { return m_max - m_min; }

    // An end of 1e308 or more or NaN, or the empty pair. An infinite end or
    // a span that overflows counts as undefined as well: no scaling can put
    // ticks on it.
    [[nodiscard]] bool isUndefined() const;
    // With the flag set, true when either end is undefined; otherwise (and
    // for two defined ends) true when max >= min.
    [[nodiscard]] bool isValid(bool acceptUndefined) const;

    double m_min;
    double m_max;
};

} // namespace plt
} // namespace qln
