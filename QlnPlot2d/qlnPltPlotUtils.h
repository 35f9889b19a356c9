#pragma once

// Numeric helpers of the plot: tolerant comparison, nice tick distances and
// clamping.

namespace qln {
namespace plt {

class PlotUtils
{
public:
    // |v| < 1e-30.
    [[nodiscard]] static bool FeqZero(double v);
    // Equal within a relative tolerance of 1e-5; opposite signs never match.
    [[nodiscard]] static bool Feq(double a, double b);
    // The smallest of 1, 2, 5 and 10 times a power of ten at or above x; 0
    // for x near zero, negative or not finite.
    static double NiceNumber(double x);
    // Moves *value into [min, max]; true when it moved.
    [[nodiscard]] static bool ClampValue(int* value, int min, int max);
};

} // namespace plt
} // namespace qln
