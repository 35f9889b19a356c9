// The 18 colorings of the colour legend: colour ramps over the relative
// position 0 to 1, the fixed level tables of colorings 0 and 1, the colour
// stops of the interpolated mode and the default above and below colours.
//
// Channels are computed in double and truncated to bytes. A relative
// position or level fraction that is NaN (a logarithmic legend over a range
// from zero or below) counts as 0, so that no NaN is ever converted to a byte.

#include "KROColorLegend.h"

#include "Foundation/KROMath.h"
#include "zvlAssert.h"

#include <cmath>

namespace {

// A view of one static colour table. The memory is not owned, and a null pointer with count 0
// stands for a coloring without a table.
struct KRLegendColorTable
{
    const KRByteColor* pColors;
    int iNumColors;
};

const KRByteColor s_aLegendT11[] = {{0, 0, 0},       {16, 80, 79},    {27, 159, 155}, {96, 213, 87},
                                    {170, 234, 37},  {240, 215, 16},  {255, 167, 0},  {255, 64, 17},
                                    {252, 137, 125}, {255, 200, 200}, {255, 255, 255}};
const KRByteColor s_aLegendT12[] = {{0, 0, 0},     {18, 0, 130},   {95, 0, 142},   {159, 0, 146},
                                    {193, 6, 135}, {225, 48, 65},  {240, 86, 0},   {240, 126, 0},
                                    {255, 166, 0}, {255, 205, 0},  {255, 237, 94}, {255, 255, 255}};
const KRByteColor s_aLegendT13[] = {{0, 0, 0}, {218, 20, 5}, {210, 210, 30}, {218, 218, 218}};
const KRByteColor s_aLegendT15[] = {{156, 206, 49},  {255, 225, 100}, {225, 200, 100}, {200, 175, 100},
                                    {175, 150, 100}, {150, 125, 100}, {125, 100, 75},  {100, 75, 50}};
const KRByteColor s_aLegendT16[] = {{255, 255, 255}, {255, 255, 125}, {255, 255, 0}, {255, 190, 0},
                                    {255, 125, 0},   {255, 60, 0},    {255, 0, 0},   {125, 0, 0}};
const KRByteColor s_aLegendT17[] = {{0, 0, 255},     {51, 51, 255},   {102, 102, 255}, {153, 153, 255},
                                    {204, 204, 255}, {255, 255, 255}, {255, 204, 204}, {255, 153, 153},
                                    {255, 102, 102}, {255, 51, 51},   {255, 0, 0}};

// The table of a table coloring, or none.
KRLegendColorTable KRLegendTableOfColoring(int iColoring)
{
    // The counts are written by hand and must equal the number of entries in the arrays above,
    // because GetColorFromRelPos reads up to entry count - 1.
    switch (iColoring)
    {
    case 11: return {s_aLegendT11, 11};
    case 12: return {s_aLegendT12, 12};
    case 13: return {s_aLegendT13, 4};
    case 15: return {s_aLegendT15, 8};
    case 16: return {s_aLegendT16, 8};
    case 17: return {s_aLegendT17, 11};
    // SetupInterpolatedLegend tests for this null pointer to decide that the coloring takes its
    // stops from elsewhere.
    default: return {nullptr, 0};
    }
}

// The fixed level tables of coloring 0, table n (1 to 13) at offset
// n (n - 1) / 2; coloring 1 reads them in reverse, except for the one-level
// table, which is red.
const KRByteColor s_aLegendHardcodedNormal[] = {
    // 1
    {0, 0, 255},
    // 2
    {0, 0, 255}, {255, 0, 0},
    // 3
    {0, 0, 255}, {0, 255, 0}, {255, 0, 0},
    // 4
    {0, 0, 255}, {0, 255, 255}, {255, 255, 0}, {255, 0, 0},
    // 5
    {0, 0, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0}, {255, 0, 0},
    // 6
    {0, 0, 255}, {0, 185, 255}, {0, 255, 255}, {0, 255, 0}, {255, 186, 0}, {255, 0, 0},
    // 7
    {0, 0, 255}, {0, 185, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0}, {255, 186, 0}, {255, 0, 0},
    // 8
    {0, 0, 255}, {0, 120, 255}, {0, 200, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0}, {255, 185, 0},
    {255, 0, 0},
    // 9
    {0, 0, 255}, {0, 120, 255}, {0, 200, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0}, {255, 200, 0},
    {255, 120, 0}, {255, 0, 0},
    // 10
    {0, 0, 255}, {0, 100, 255}, {0, 160, 255}, {0, 210, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0},
    {255, 200, 0}, {255, 120, 0}, {255, 0, 0},
    // 11
    {0, 0, 255}, {0, 100, 255}, {0, 160, 255}, {0, 210, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0},
    {255, 210, 0}, {255, 160, 0}, {255, 100, 0}, {255, 0, 0},
    // 12
    {0, 0, 255}, {0, 90, 255}, {0, 140, 255}, {0, 180, 255}, {0, 220, 255}, {0, 255, 255}, {0, 255, 0},
    {255, 255, 0}, {255, 210, 0}, {255, 160, 0}, {255, 100, 0}, {255, 0, 0},
    // 13
    {0, 0, 255}, {0, 90, 255}, {0, 140, 255}, {0, 180, 255}, {0, 220, 255}, {0, 255, 255}, {0, 255, 0},
    {255, 255, 0}, {255, 220, 0}, {255, 180, 0}, {255, 140, 0}, {255, 90, 0}, {255, 0, 0}};

unsigned char KRLegendT(double x)
{
    // The product is truncated, not rounded: 0.5 gives 127.5 and so 127, and 255 needs a full 1.
    return static_cast<unsigned char>(static_cast<int>(KRLegendClampUnit(x) * 255.0));
}

} // namespace

// Maps dPos between dStart and dEnd to 0 up to 255, or to 255 down to 0 when bRising is false.
// Nothing is clamped here, so the interval must have a width and contain dPos. Between 0.5 and
// 0.65, position 0.575 gives 127 either way.
unsigned char KRInterpolateLinear(double dStart, double dEnd, double dPos, bool bRising)
{
    const double w = dEnd - dStart;
    const double d = dPos - dStart;
    const double v = bRising ? d / w * 255.0 : (1.0 - d / w) * 255.0;
    return static_cast<unsigned char>(static_cast<int>(std::isnan(v) ? 0.0 : v));
}

// Quadratic counterpart of KRInterpolateLinear with the same end values and the same preconditions
// on the interval and dPos.
unsigned char KRInterpolateParabol(double dStart, double dEnd, double dPos, bool bRising)
{
    const double w = dEnd - dStart;
    const double d = dPos - dStart;
    // With t = d / w this is 255 t (2 - t) rising and 255 (1 - t t) falling. The rising curve is
    // flat at dEnd and the falling one at dStart, so both run smoothly into a channel held at 255.
    // Halfway, both give 191 where the straight line gives 127.
    const double v = bRising ? 255.0 * d * (2.0 * w - d) / (w * w) : 255.0 * (w * w - d * d) / (w * w);
    return static_cast<unsigned char>(static_cast<int>(std::isnan(v) ? 0.0 : v));
}

// Picks the ramp by coloring number and evaluates it at one position. pColor is required, pubAlpha
// may be null. An unknown coloring leaves *pColor as the caller had it.
void KRColorLegend::GetColorFromRelPos(double dRelPos, KRByteColor* pColor, unsigned char* pubAlpha) const
{
    ZVL_ASSERT_RETURN(pColor, );
    // Opaque is the answer for every coloring but 14, the only case below that writes alpha again.
    if (pubAlpha)
        *pubAlpha = 255;
    // The table branch turns p into an array index, so p has to stay within 0 to 1 from here on.
    const double p = KRLegendClampUnit(dRelPos);
    // The limits are float constants widened to double, so they differ slightly from 0.35 and
    // 0.65. Neighbouring branches meet at the same colour there, so a position on either side of a
    // limit shows no jump.
    const double a = static_cast<double>(0.35f);
    const double b = static_cast<double>(0.65f);
    const int iColoring = static_cast<int>(m_coloring);
    switch (iColoring)
    {
    // Blue, cyan, green, yellow, red: one channel moves per branch while the others stay at 0 or
    // 255. Position 0.175 is halfway through the first branch and gives {0, 191, 255}.
    case 0:
        if (p < a)
            pColor->Set(0, KRInterpolateParabol(0.0, a, p, true), 255);
        else if (p < 0.5)
            pColor->Set(0, 255, KRInterpolateLinear(a, 0.5, p, false));
        else if (p < b)
            pColor->Set(KRInterpolateLinear(0.5, b, p, true), 255, 0);
        else
            pColor->Set(255, KRInterpolateParabol(b, 1.0, p, false), 0);
        break;
    // The same curves as coloring 0 with the red and blue channels exchanged, so it runs from red
    // to blue.
    case 1:
        if (p < a)
            pColor->Set(255, KRInterpolateParabol(0.0, a, p, true), 0);
        else if (p < 0.5)
            pColor->Set(KRInterpolateLinear(a, 0.5, p, false), 255, 0);
        else if (p < b)
            pColor->Set(0, 255, KRInterpolateLinear(0.5, b, p, true));
        else
            pColor->Set(0, KRInterpolateParabol(b, 1.0, p, false), 255);
        break;
    case 2: pColor->Set(KRLegendT(p), KRLegendT(p), KRLegendT(p)); break;
    case 3: pColor->Set(KRLegendT(1.0 - p), KRLegendT(1.0 - p), KRLegendT(1.0 - p)); break;
    case 4: pColor->Set(KRLegendT(p), 0, KRLegendT(1.0 - p)); break;
    case 5: pColor->Set(KRLegendT(1.0 - p), 0, KRLegendT(p)); break;
    case 6: pColor->Set(0, KRLegendT(p), KRLegendT(1.0 - p)); break;
    case 7: pColor->Set(255, KRLegendT(1.0 - p), 0); break;
    // Cyan, blue, red, yellow, white, with a change of branch at each quarter. Position 0.375
    // gives q = 0.5 and so {127, 0, 127}.
    case 8:
        if (p < 0.25)
            pColor->Set(0, KRLegendT(1.0 - 4.0 * p), 255);
        else if (p < 0.5)
        {
            const double q = 4.0 * (p - 0.25);
            pColor->Set(KRLegendT(q), 0, KRLegendT(1.0 - q));
        }
        else if (p < 0.75)
            pColor->Set(255, KRLegendT(4.0 * (p - 0.5)), 0);
        else
            pColor->Set(255, 255, KRLegendT(4.0 * (p - 0.75)));
        break;
    case 9:
        if (p < 0.5)
            pColor->Set(KRLegendT(2.0 * p), 255, 0);
        else
            pColor->Set(255, KRLegendT(1.0 - 2.0 * (p - 0.5)), 0);
        break;
    case 10: pColor->Set(255, KRLegendT(p), 0); break;
    // The colour is white throughout and only alpha carries the position, so a caller that passes
    // no pubAlpha sees plain white.
    case 14:
        pColor->Set(255, 255, 255);
        if (pubAlpha)
            *pubAlpha = KRLegendT(p);
        break;
    case 11:
    case 12:
    case 13:
    case 15:
    case 16:
    case 17:
    {
        const KRLegendColorTable table = KRLegendTableOfColoring(iColoring);
        const int n = table.iNumColors;
        // The n entries are evenly spaced, with n - 1 gaps between them. In the 11-entry table of
        // coloring 11, position 0.25 gives s = 2.5: entries 2 and 3 are mixed half and half to
        // {61, 186, 121}.
        const double s = p * (n - 1);
        const int c = static_cast<int>(std::floor(s));
        // At position 1, c is already the last entry. Staying on it keeps the read inside the
        // table, and f is 0 there anyway.
        const int next = c < n - 1 ? c + 1 : c;
        const double f = s - std::floor(s);
        const KRByteColor& c0 = table.pColors[c];
        const KRByteColor& c1 = table.pColors[next];
        pColor->Set(static_cast<unsigned char>(static_cast<int>(c0.r + f * (c1.r - c0.r))),
                    static_cast<unsigned char>(static_cast<int>(c0.g + f * (c1.g - c0.g))),
                    static_cast<unsigned char>(static_cast<int>(c0.b + f * (c1.b - c0.b))));
        break;
    }
    default: ZVL_FAIL_MSG("Unhandled legend coloring"); break;
    }
}

// Looks up one level in the fixed tables, which exist for colorings 0 and 1 only. On any rejected
// argument *pColor is left unchanged, so callers preset it.
void KRColorLegend::GetHardcodedLevelColor(int iLevel, int iNumLevels, KRByteColor* pColor) const
{
    ZVL_ASSERT_RETURN(pColor, );
    ZVL_ASSERT(iNumLevels <= NUM_HARDCODED_LEVELS);
    ZVL_ASSERT(iLevel < iNumLevels);
    const int iColoring = static_cast<int>(m_coloring);
    if (iColoring != 0 && iColoring != 1)
    {
        ZVL_FAIL_MSG("Unhandled legend coloring");
        return;
    }
    // This check and the next one keep the table index in bounds by themselves, whatever the
    // asserts above do.
    if (iNumLevels < 1 || iNumLevels > NUM_HARDCODED_LEVELS)
    {
        ZVL_FAIL_MSG("Unhandled number of levels");
        return;
    }
    if (iLevel < 0 || iLevel >= iNumLevels)
        return;
    // Skips the tables for fewer levels. For 4 levels the offset is 6, so level 1 reads entry 7,
    // {0, 255, 255}; coloring 1 reads entry 8 instead, {255, 255, 0}.
    const KRByteColor* pTable = s_aLegendHardcodedNormal + iNumLevels * (iNumLevels - 1) / 2;
    if (iColoring == 0)
        *pColor = pTable[iLevel];
    else if (iNumLevels == 1)
        *pColor = KRByteColor(255, 0, 0);  // the inverted ramp starts at red
    else
        *pColor = pTable[iNumLevels - 1 - iLevel];
}

// Chooses between the fixed level tables and the continuous ramp. iLevel and iNumLevels select a
// table colour, while dPosition matters only for the ramp.
void KRColorLegend::GetDefaultColor(int iLevel, int iNumLevels, double dPosition, KRByteColor* pColor,
                                    bool bPositionIsValue, unsigned char* pubAlpha) const
{
    ZVL_ASSERT_RETURN(pColor, );
    const int iColoring = static_cast<int>(m_coloring);
    if (iNumLevels <= NUM_HARDCODED_LEVELS && (iColoring == 0 || iColoring == 1))
    {
        // This path ignores dPosition and does not write *pubAlpha, so a caller that wants alpha
        // has to initialise it.
        GetHardcodedLevelColor(iLevel, iNumLevels, pColor);
        return;
    }
    if (bPositionIsValue)
    {
        const double dWidth = m_range.GetRange();
        // A range without width has no relative positions and would mean a division by zero.
        // Colour and alpha then keep the caller's values.
        if (KRFeqZero(dWidth))
            return;
        // In a range from 200 to 600, the value 300 becomes 0.25.
        dPosition = (dPosition - m_range.min) / dWidth;
    }
    GetColorFromRelPos(dPosition, pColor, pubAlpha);
}

// Recolors the existing levels from the current coloring without changing their number. With bSwap
// the coloring runs backwards over the levels and the above and below colours trade places.
// Returns false when there are no levels.
bool KRColorLegend::UpdateLevelColors(bool bSwap)
{
    ZVL_ASSERT(m_mode == KR_LEGEND_LEVELS);
    const int n = m_aLevels.GetSize();
    if (n == 0)
        return false;
    // A single level is handled apart because ColorLevelFromColoring divides by n - 1.
    if (n == 1)
    {
        KRByteColor color(255, 255, 255);
        GetDefaultColor(0, 1, 0.0, &color, false, nullptr);
        m_aLevels.ElementAt(0).SetColor(color, 255);
        return true;
    }
    if (bSwap)
    {
        const KRByteColor above = m_aboveColor;
        m_aboveColor = m_belowColor;
        m_belowColor = above;
    }
    for (int i = 0; i < n; ++i)
        ColorLevelFromColoring(bSwap ? n - 1 - i : i, n, &m_aLevels.ElementAt(i));
    m_bDirty = true;
    return true;
}

// j is the place in the coloring, which differs from the level's own index when UpdateLevelColors
// swaps. n must be at least 2.
void KRColorLegend::ColorLevelFromColoring(int j, int n, KRLegendLevel* pLevel) const
{
    // Both presets matter: GetDefaultColor can return without writing the colour, and its
    // fixed-table path never writes alpha.
    KRByteColor color(255, 255, 255);
    unsigned char ubAlpha = 255;
    // Dividing by n - 1 puts the first level at 0 and the last at 1, so both ends of the ramp are
    // used. With 15 levels, j = 7 gives 0.5.
    GetDefaultColor(j, n, static_cast<double>(j) / (n - 1), &color, false, &ubAlpha);
    pLevel->SetColor(color, ubAlpha);
}

// Rebuilds the stops of the interpolated mode from m_coloring and m_range. Existing levels are
// discarded, including stops that were set individually, so both fields must be up to date before
// the call.
void KRColorLegend::SetupInterpolatedLegend()
{
    m_aLevels.RemoveAll();
    const double dMin = m_range.min;
    const double dWidth = m_range.GetRange();
    const int iColoring = static_cast<int>(m_coloring);
    const KRLegendColorTable table = KRLegendTableOfColoring(iColoring);
    if (table.pColors)
    {
        const int n = table.iNumColors;
        // The last stop falls on the upper end of the range: 11 entries over 0 to 100 lie 10
        // apart.
        for (int k = 0; k < n; ++k)
            SetInterpolationColor(dMin + k * (dWidth / (n - 1)), table.pColors[k], 255);
    }
    else if (iColoring == 0 || iColoring == 1 || iColoring < 0 || iColoring > 17)
    {
        // Percentages of the range. 35, 50 and 65 are the branch limits of GetColorFromRelPos. The
        // stops at 12.5 and 87.5 imitate its curved ends: green is 128 there, where a straight
        // line from 0 to 35 percent would give 91 at 12.5.
        static const double s_adPercent[] = {0.0, 12.5, 35.0, 50.0, 65.0, 87.5, 100.0};
        static const KRByteColor s_aStops[] = {{0, 0, 255},   {0, 128, 255}, {0, 255, 255}, {0, 255, 0},
                                               {255, 255, 0}, {255, 128, 0}, {255, 0, 0}};
        for (int k = 0; k < 7; ++k)
        {
            // Coloring 1 reverses only the colours. That is enough because the percentages are
            // symmetric about 50.
            const KRByteColor& color = iColoring == 1 ? s_aStops[6 - k] : s_aStops[k];
            SetInterpolationColor(dMin + s_adPercent[k] * (dWidth / 100.0), color, 255);
        }
    }
    else
    {
        // Evenly spaced stops: colour and alpha.
        struct Stop
        {
            KRByteColor color;
            unsigned char ubAlpha;
        };
        // Each list holds the ramp's colour at its ends and at each change of branch in
        // GetColorFromRelPos, so a change to a ramp there has to be repeated here.
        static const Stop s_a2[] = {{{0, 0, 0}, 255}, {{255, 255, 255}, 255}};
        static const Stop s_a3[] = {{{255, 255, 255}, 255}, {{0, 0, 0}, 255}};
        static const Stop s_a4[] = {{{0, 0, 255}, 255}, {{255, 0, 0}, 255}};
        static const Stop s_a5[] = {{{255, 0, 0}, 255}, {{0, 0, 255}, 255}};
        static const Stop s_a6[] = {{{0, 0, 255}, 255}, {{0, 255, 0}, 255}};
        static const Stop s_a7[] = {{{255, 255, 0}, 255}, {{255, 0, 0}, 255}};
        static const Stop s_a8[] = {
            {{0, 255, 255}, 255}, {{0, 0, 255}, 255}, {{255, 0, 0}, 255}, {{255, 255, 0}, 255}, {{255, 255, 255}, 255}};
        static const Stop s_a9[] = {{{0, 255, 0}, 255}, {{255, 255, 0}, 255}, {{255, 0, 0}, 255}};
        static const Stop s_a10[] = {{{255, 0, 0}, 255}, {{255, 255, 0}, 255}};
        static const Stop s_a14[] = {{{255, 255, 255}, 0}, {{255, 255, 255}, 255}};
        const Stop* pStops = nullptr;
        // Two stops suit every straight ramp; only colorings 8 and 9 bend and raise the count.
        int nStops = 2;
        switch (iColoring)
        {
        case 2: pStops = s_a2; break;
        case 3: pStops = s_a3; break;
        case 4: pStops = s_a4; break;
        case 5: pStops = s_a5; break;
        case 6: pStops = s_a6; break;
        case 7: pStops = s_a7; break;
        case 8: pStops = s_a8; nStops = 5; break;
        case 9: pStops = s_a9; nStops = 3; break;
        case 10: pStops = s_a10; break;
        // Only coloring 14 gets here: the tables and the branch for 0, 1 and out-of-range numbers
        // have taken all others.
        default: pStops = s_a14; break;
        }
        // With 3 stops over a range from 0 to 10, they lie at 0, 5 and 10.
        for (int k = 0; k < nStops; ++k)
            SetInterpolationColor(dMin + k * (dWidth / (nStops - 1)), pStops[k].color, pStops[k].ubAlpha);
    }
    // The stops above are placed linearly in value, so the logarithmic spacing is applied last,
    // once they all exist.
    if (m_bLogarithmic)
        SetEvenSpacedRanges();
    m_bDirty = true;
}

void KRColorLegend::GetDefaultAboveBelowColor(KRLegendColoring coloring, KRByteColor* pAboveColor,
                                              KRByteColor* pBelowColor)
{
    ZVL_ASSERT_RETURN(pAboveColor && pBelowColor, );
    struct AboveBelow
    {
        KRByteColor above;
        KRByteColor below;
    };
    // Indexed by coloring number, above first. Each pair repeats the ramp's colours at position 1
    // and position 0, so values outside the range continue the nearest end of the legend.
    static const AboveBelow s_aDefaults[18] = {
        {{255, 0, 0}, {0, 0, 255}},       {{0, 0, 255}, {255, 0, 0}},       {{255, 255, 255}, {0, 0, 0}},
        {{0, 0, 0}, {255, 255, 255}},     {{255, 0, 0}, {0, 0, 255}},       {{0, 0, 255}, {255, 0, 0}},
        {{0, 255, 0}, {0, 0, 255}},       {{255, 0, 0}, {255, 255, 0}},     {{255, 255, 255}, {0, 255, 255}},
        {{255, 0, 0}, {0, 255, 0}},       {{255, 255, 0}, {255, 0, 0}},     {{255, 255, 255}, {0, 0, 0}},
        {{255, 255, 255}, {0, 0, 0}},     {{218, 218, 218}, {0, 0, 0}},     {{255, 255, 255}, {255, 255, 255}},
        {{100, 75, 50}, {156, 206, 49}},  {{125, 0, 0}, {255, 255, 255}},   {{255, 0, 0}, {0, 0, 255}}};
    const int iColoring = static_cast<int>(coloring);
    // Must come before the lookup, since the table has exactly 18 entries. The caller's colours
    // stay unchanged.
    if (iColoring < 0 || iColoring > 17)
    {
        ZVL_FAIL_MSG("Unhandled legend coloring");
        return;
    }
    *pAboveColor = s_aDefaults[iColoring].above;
    *pBelowColor = s_aDefaults[iColoring].below;
}

// Coloring 14 starts fully transparent, so its below colour is transparent too; all other end
// alphas are opaque.
void KRColorLegend::GetDefaultAboveBelowAlpha(KRLegendColoring coloring, unsigned char* pubAboveAlpha,
                                              unsigned char* pubBelowAlpha)
{
    ZVL_ASSERT_RETURN(pubAboveAlpha && pubBelowAlpha, );
    *pubAboveAlpha = 255;
    *pubBelowAlpha = static_cast<int>(coloring) == 14 ? 0 : 255;
}

void KRColorLegend::SetLegendColoring(KRLegendColoring coloring, bool bResetAboveBelowColors)
{
    // Stored first because the rebuilding and recoloring at the end read m_coloring, not the
    // parameter.
    m_coloring = coloring;
    if (bResetAboveBelowColors)
    {
        // White and opaque remain in force if the coloring is unknown and
        // GetDefaultAboveBelowColor returns without writing.
        KRByteColor above(255, 255, 255);
        KRByteColor below(255, 255, 255);
        unsigned char ubAboveAlpha = 255;
        unsigned char ubBelowAlpha = 255;
        GetDefaultAboveBelowColor(coloring, &above, &below);
        GetDefaultAboveBelowAlpha(coloring, &ubAboveAlpha, &ubBelowAlpha);
        SetAboveColor(above, ubAboveAlpha);
        SetBelowColor(below, ubBelowAlpha);
    }
    // Interpolated mode replaces its stops, whereas other modes keep their levels and only change
    // the colours. Passing false there leaves the above and below colours just set in their
    // places.
    if (m_mode == KR_LEGEND_INTERPOLATED)
        SetupInterpolatedLegend();
    else
        UpdateLevelColors(false);
}

void KRColorLegend::SetAboveColor(const KRByteColor& color, unsigned char ubAlpha)
{
    m_aboveColor = color;
    m_ubAboveAlpha = ubAlpha;
    m_bDirty = true;
}

void KRColorLegend::SetBelowColor(const KRByteColor& color, unsigned char ubAlpha)
{
    m_belowColor = color;
    m_ubBelowAlpha = ubAlpha;
    m_bDirty = true;
}

void KRColorLegend::SetUndefinedColor(const KRByteColor& color, unsigned char ubAlpha)
{
    m_undefinedColor = color;
    m_ubUndefinedAlpha = ubAlpha;
    m_bDirty = true;
}

// Takes the bottom colour of the first level and the top colour of the last, both made opaque.
// Without levels nothing changes.
void KRColorLegend::SetAboveBelowColorFromMinMaxColor()
{
    const int n = m_aLevels.GetSize();
    if (n == 0)
        return;
    SetBelowColor(m_aLevels.GetData(0)->GetBottomColor(), 255);
    SetAboveColor(m_aLevels.GetData(n - 1)->GetTopColor(), 255);
}

// Builds a fresh legend with the same coloring, mode, level count and range and compares the
// levels' top and bottom colours exactly. Alpha and the above, below and undefined colours play no
// part.
bool KRColorLegend::HasCustomLegendColoring() const
{
    zvl::ref<KRColorLegend> reference = new KRColorLegend;
    reference->SetLegendColoring(m_coloring, true);
    reference->SetMode(m_mode);
    // Only levels mode copies the count. Otherwise the reference keeps the number of stops its
    // coloring produces, so an added stop shows up as a difference in count.
    if (m_mode == KR_LEGEND_LEVELS)
        reference->SetNumLevels(GetNumLevels(), true);
    reference->SetRange(m_range, true);
    const int n = GetNumLevels();
    // A legend with more levels than the reference (extra stops) has no
    // reference to match them: it counts as custom.
    if (n != reference->GetNumLevels())
        return true;
    for (int i = 0; i < n; ++i)
    {
        const KRLegendLevel& mine = GetLevel(i);
        const KRLegendLevel& theirs = reference->GetLevel(i);
        if (mine.GetTopColor() != theirs.GetTopColor() || mine.GetBottomColor() != theirs.GetBottomColor())
            return true;
    }
    return false;
}

// Mixes a level's bottom and top colours by where dValue lies between its limits. Either output
// may be null.
void KRColorLegend::Interpolate(const KRLegendLevel* pLevel, double dValue, KRByteColor* pColor,
                                unsigned char* pubAlpha) const
{
    ZVL_ASSERT_RETURN(pLevel, );
    // Stays 0 for a level without width, which therefore shows its bottom colour.
    double f = 0.0;
    // Zero and negative values have no usable logarithm, so they take the linear fraction even on
    // a logarithmic legend. On a logarithmic level from 1 to 100, the value 10 gives 0.5, against
    // about 0.09 linearly.
    if (m_bLogarithmic && dValue > 0.0)
    {
        if (pLevel->GetLogRange() > 0.0)
            f = (std::log10(dValue) - pLevel->GetLogRangeMin()) / pLevel->GetLogRange();
    }
    else
    {
        const double dWidth = pLevel->GetRange().GetRange();
        if (dWidth > 0.0)
            f = (dValue - pLevel->GetRange().min) / dWidth;
    }
    // A value outside the level takes the nearer end colour, and the byte conversions below stay
    // in range.
    f = KRLegendClampUnit(f);
    const KRByteColor& top = pLevel->GetTopColor();
    const KRByteColor& bottom = pLevel->GetBottomColor();
    if (pColor)
    {
        pColor->Set(static_cast<unsigned char>(static_cast<int>(bottom.r + (top.r - bottom.r) * f)),
                    static_cast<unsigned char>(static_cast<int>(bottom.g + (top.g - bottom.g) * f)),
                    static_cast<unsigned char>(static_cast<int>(bottom.b + (top.b - bottom.b) * f)));
    }
    if (pubAlpha)
    {
        // Held as int so that the difference can be negative: bottom 255, top 0 and f = 0.25 give
        // 191.
        const int iBottom = pLevel->GetBottomAlpha();
        const int iTop = pLevel->GetTopAlpha();
        *pubAlpha = static_cast<unsigned char>(static_cast<int>(iBottom + (iTop - iBottom) * f));
    }
}
