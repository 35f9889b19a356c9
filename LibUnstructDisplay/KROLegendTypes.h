#pragma once

// The colour legend's enumerations and constants. Their values are what
// other subsystems store and pass, so they are fixed.

enum KRLegendMode : int
{
    KR_LEGEND_LEVELS = 0,        // discrete levels
    KR_LEGEND_INTERPOLATED = 1   // continuous ramp between colour stops
};

// 0 result legend (fringes of a result), 1 item-colour legend, 2 part-colour
// legend (one level per part, no fringe texture).
enum KRLegendType : int
{
};

// The 18 colour ramps, 0 to 17.
enum KRLegendColoring : int
{
};

// When the overlay is shown (0, 1, 2); stored, never read by the legend.
enum KRLegendDisplay : int
{
};

enum KROnOffAuto : int
{
    KR_OFF = 0,
    KR_ON = 1,
    KR_AUTO = 2
};

// Colour indices 0, 1 and 2 are the undefined, below and above colours; the
// samples of the legend range start at 3.
constexpr int KR_LEGEND_START_IDX = 3;
constexpr int KR_LEGEND_MAX_NUM_CONTINOUS_LEVELS = 65000;
constexpr float KR_LEGEND_MIN_S_TEXTURE_COORD = 0.01f;
constexpr float KR_LEGEND_MAX_S_TEXTURE_COORD = 0.99f;

// Clamps a relative position or level fraction into 0 to 1. NaN (a
// logarithmic legend over a range from zero or below) gives 0, so that no NaN
// reaches a conversion to an integer.
inline double KRLegendClampUnit(double d)
{
    if (!(d > 0.0))
        return 0.0;
    return d < 1.0 ? d : 1.0;
}
