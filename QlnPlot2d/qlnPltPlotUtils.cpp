/*
 * Rounds, compares and clamps plain numbers without keeping state; equality and nice numbers share
 * one absolute near-zero test.
 */
#include "qlnPltPlotUtils.h"

#include "zvlAssert.h"

#include <cmath>

namespace qln {
namespace plt {

bool PlotUtils::FeqZero(double v)
{
    return std::fabs(v) < 1e-30;
}

bool PlotUtils::Feq(double a, double b)
{
    if (a == b) return true;
    const bool aLarger = std::fabs(a) > std::fabs(b);
    const double large = aLarger ? a : b;
    const double small = aLarger ? b : a;
    if (!(std::fabs(large) > 0.0)) return true;
    if (small == 0.0) return FeqZero(large);
    // For finite input the value of larger magnitude is the divisor, so the ratio stays within
    // [-1, 1] and argument order does not matter; opposite signs give a negative ratio and fail.
    const double ratio = small / large;
    return ratio >= 0.99999 && ratio <= 1.00001;
}

double PlotUtils::NiceNumber(double x)
{
    // An infinite span has no nice number, and its exponent would not fit an
    // integer.
    if (FeqZero(x) || x < 0.0 || !std::isfinite(x)) return 0.0;
    const int exponent = static_cast<int>(std::floor(std::log10(x)));
    const double power = std::pow(10.0, exponent);
    const double fraction = x / power;
    // 2.5 has fraction 2.5 and gives 5; 5.02 is above 5 and keeps this 10.
    double nice = 10.0;
    if (fraction <= 1.0) nice = 1.0;
    else if (fraction <= 2.0) nice = 2.0;
    else if (fraction <= 5.0) nice = 5.0;
    return nice * power;
}

bool PlotUtils::ClampValue(int* value, int min, int max)
{
    ZVL_ASSERT(max >= min);
    ZVL_ASSERT_RETURN(value, false);
    if (*value < min)
    {
        *value = min;
        return true;
    }
    if (*value > max)
    {
        *value = max;
        return true;
    }
    return false;
}

} // namespace plt
} // namespace qln
