/*
 * Checks the colours that KRColorLegend derives from its numbered colourings. A colouring is set
 * on a legend, then read back along the ways it reaches a caller: by relative position from 0 to
 * 1, as level colours, as above and below colours, and as the stops of an interpolated legend.
 * Expected values are literal RGB lists compared through Rgb(), so a change to a ramp or to its
 * rounding shows up as a changed number. Calls outside the accepted input are expected to assert
 * and, where a colour is checked afterwards, to leave it untouched.
 */
#include "LegendTestSupport.h"

using namespace legendtest;

namespace {

// Takes a plain number so that the case tables can list colourings as integers; the cast accepts
// values without a check, and the setter judges them.
zvl::ref<KRColorLegend> LegendWithColoring(int iColoring)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetLegendColoring(KRLegendColoring(iColoring), true);
    return legend;
}

} // namespace

// Positions outside 0 to 1 take the colour of the nearer end, as the rows for -3.0 and 7.0 show.
TEST(LegendColorings, ColorFromRelativePosition)
{
    struct Case
    {
        int iColoring;
        double p;
        std::vector<int> rgb;
        int iAlpha;
    };
    // Channels are truncated, not rounded: colouring 2 at 0.5 gives 127.5 and so 127. Colouring 0
    // follows a parabola within its outer segments: at 0.125 the share is t = 0.125 / 0.35 =
    // 0.357, and 255 * (1 - (1 - t)^2) = 149.6 gives green 149. A straight line would give 91.
    const Case aCases[] = {
        {0, 0.0, {0, 0, 255}, 255},
        {0, 0.125, {0, 149, 255}, 255},
        {0, 0.25, {0, 234, 255}, 255},
        {0, 0.35, {0, 255, 254}, 255},  // the double 0.35 lies just above the float threshold
        {0, 0.5, {0, 255, 0}, 255},
        {0, 0.75, {255, 234, 0}, 255},
        {0, 1.0, {255, 0, 0}, 255},
        {0, -3.0, {0, 0, 255}, 255},
        {0, 7.0, {255, 0, 0}, 255},
        {1, 0.0, {255, 0, 0}, 255},
        {1, 1.0, {0, 0, 255}, 255},
        {2, 0.5, {127, 127, 127}, 255},
        {3, 0.25, {191, 191, 191}, 255},
        {4, 0.25, {63, 0, 191}, 255},
        {5, 0.25, {191, 0, 63}, 255},
        {6, 1.0, {0, 255, 0}, 255},
        {7, 0.0, {255, 255, 0}, 255},
        {8, 0.0, {0, 255, 255}, 255},
        {8, 0.375, {127, 0, 127}, 255},
        {8, 0.625, {255, 127, 0}, 255},
        {8, 1.0, {255, 255, 255}, 255},
        {9, 0.25, {127, 255, 0}, 255},
        {9, 0.75, {255, 127, 0}, 255},
        {10, 0.5, {255, 127, 0}, 255},
        {11, 1.0, {255, 255, 255}, 255},  // last entry: next index stays at the last
        {11, 0.05, {8, 40, 39}, 255},
        {12, 0.0, {0, 0, 0}, 255},
        {13, 0.5, {214, 115, 17}, 255},
        {14, 0.5, {255, 255, 255}, 127},
        {15, 1.0, {100, 75, 50}, 255},
        {16, 0.0, {255, 255, 255}, 255},
        {17, 0.5, {255, 255, 255}, 255},
    };
    for (const Case& c : aCases)
    {
        zvl::ref<KRColorLegend> legend = LegendWithColoring(c.iColoring);
        // No row expects (1, 2, 3) or alpha 0, so an output that was never written fails the
        // comparison.
        KRByteColor color(1, 2, 3);
        unsigned char ubAlpha = 0;
        legend->GetColorFromRelPos(c.p, &color, &ubAlpha);
        EXPECT_EQ(c.rgb, Rgb(color)) << c.iColoring << " at " << c.p;
        EXPECT_EQ(c.iAlpha, ubAlpha) << c.iColoring << " at " << c.p;
    }
}

TEST(LegendColorings, AlphaOnlyWrittenWhenAsked)
{
    zvl::ref<KRColorLegend> legend = LegendWithColoring(14);
    KRByteColor color(1, 2, 3);
    // The alpha pointer is optional even for colouring 14, whose alpha varies with the position;
    // the colour pointer is required.
    legend->GetColorFromRelPos(0.5, &color, nullptr);
    EXPECT_EQ((std::vector<int>{255, 255, 255}), Rgb(color));
    ExpectAssert([&] { legend->GetColorFromRelPos(0.5, nullptr, nullptr); }, "pColor");
}

// A NaN position (a logarithmic legend over a range from zero) counts as 0.
TEST(LegendColorings, NaNPositionGivesStartColour)
{
    // NaN compares false with any number, so a clamp made of < and > alone would let it through.
    // Colouring 2 runs from black to white, so black can only mean position 0: neither the far end
    // nor the untouched (1, 2, 3).
    zvl::ref<KRColorLegend> legend = LegendWithColoring(2);
    KRByteColor color(1, 2, 3);
    legend->GetColorFromRelPos(std::nan(""), &color, nullptr);
    EXPECT_EQ((std::vector<int>{0, 0, 0}), Rgb(color));
}

TEST(LegendColorings, UnhandledColoringKeepsColour)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetLegendColoring(KRLegendColoring(3), false);
    KRByteColor color(1, 2, 3);
    zvl::ref<KRColorLegend> odd = new KRColorLegend;
    // The number 18 is one past the last row of the tables here. The setter reports it but the
    // legend still holds it afterwards, which is why the later read asserts with the same message.
    ExpectAssertMessage([&] { odd->SetLegendColoring(KRLegendColoring(18), true); }, "Unhandled legend coloring");
    ExpectAssertMessage([&] { odd->GetColorFromRelPos(0.5, &color, nullptr); }, "Unhandled legend coloring");
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Rgb(color));
}

TEST(LegendColorings, HardcodedLevelTables)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 1.0, 6);
    // These colours come from a table, not from the ramp: sampled at 1 / 5 the ramp would give a
    // green of 208, while the table holds 185.
    const std::vector<std::vector<int>> normal6 = {{0, 0, 255},   {0, 185, 255},  {0, 255, 255},
                                                   {0, 255, 0},   {255, 186, 0},  {255, 0, 0}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(normal6[i], Rgb(legend->GetLevel(i).GetTopColor())) << i;
        EXPECT_EQ(normal6[i], Rgb(legend->GetLevel(i).GetBottomColor())) << i;
    }
    // Colouring 1 is colouring 0 read backwards, so level i must now show entry 5 - i without the
    // levels being built again by the test.
    legend->SetLegendColoring(KRLegendColoring(1), true);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(normal6[5 - i], Rgb(legend->GetLevel(i).GetTopColor())) << i;

    // 14 levels sample the ramp at j / 13.
    zvl::ref<KRColorLegend> many = LevelsLegend(0.0, 1.0, 14);
    // Fourteen levels are more than the table covers. Dividing by 13, one less than the count,
    // puts the first level on 0 and the last exactly on 1.
    for (int j = 0; j < 14; ++j)
    {
        KRByteColor expected;
        many->GetColorFromRelPos(static_cast<double>(j) / 13, &expected, nullptr);
        EXPECT_EQ(Rgb(expected), Rgb(many->GetLevel(j).GetTopColor())) << j;
    }

    KRByteColor color(9, 9, 9);
    ExpectAssert([&] { legend->GetHardcodedLevelColor(0, 14, &color); }, "iNumLevels <= NUM_HARDCODED_LEVELS");
    ExpectAssert([&] { legend->GetHardcodedLevelColor(3, 3, &color); }, "iLevel < iNumLevels");
    // Level -1 of 0 passes both checks above, since 0 is within the table size and -1 < 0, and so
    // gets as far as the lookup by count.
    ExpectAssertMessage([&] { legend->GetHardcodedLevelColor(-1, 0, &color); }, "Unhandled number of levels");
    EXPECT_EQ((std::vector<int>{9, 9, 9}), Rgb(color));
    // Colouring 5 has a ramp but no level table, so a valid level and count still assert.
    legend->SetLegendColoring(KRLegendColoring(5), false);
    ExpectAssertMessage([&] { legend->GetHardcodedLevelColor(0, 3, &color); }, "Unhandled legend coloring");
}

TEST(LegendColorings, OneLevelIsBlueOrRed)
{
    // One level cannot use j / (n - 1), which would divide by zero. It takes the low end of the
    // ramp instead: blue for colouring 0, red for colouring 1.
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 1.0, 1);
    EXPECT_EQ((std::vector<int>{0, 0, 255}), Rgb(legend->GetLevel(0).GetTopColor()));
    legend->SetLegendColoring(KRLegendColoring(1), false);
    EXPECT_EQ((std::vector<int>{255, 0, 0}), Rgb(legend->GetLevel(0).GetTopColor()));
}

TEST(LegendColorings, SwapReversesRampAndAboveBelow)
{
    // The swap covers the above and below colours too; otherwise values past the red end would be
    // drawn blue. With three levels the middle one stays green either way.
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 1.0, 3);
    EXPECT_TRUE(legend->UpdateLevelColors(true));
    EXPECT_EQ((std::vector<int>{255, 0, 0}), Rgb(legend->GetLevel(0).GetTopColor()));
    EXPECT_EQ((std::vector<int>{0, 255, 0}), Rgb(legend->GetLevel(1).GetTopColor()));
    EXPECT_EQ((std::vector<int>{0, 0, 255}), Rgb(legend->GetLevel(2).GetTopColor()));
    EXPECT_EQ((std::vector<int>{0, 0, 255}), Rgb(legend->GetAboveColor()));
    EXPECT_EQ((std::vector<int>{255, 0, 0}), Rgb(legend->GetBelowColor()));
    // With no levels to colour the result is false, which is an answer and not an assert; the
    // wrong mode does assert.
    zvl::ref<KRColorLegend> empty = LevelsLegend(0.0, 1.0, 0);
    EXPECT_FALSE(empty->UpdateLevelColors(false));
    zvl::ref<KRColorLegend> interpolated = new KRColorLegend;
    ExpectAssert([&] { interpolated->UpdateLevelColors(false); }, "m_mode == KR_LEGEND_LEVELS");
}

TEST(LegendColorings, DefaultAboveBelowColours)
{
    struct Case
    {
        int iColoring;
        std::vector<int> above, below;
        int iBelowAlpha;
    };
    // Colouring 14 is the one row with a below alpha of 0: both its colours are white, so
    // transparency alone tells below from above.
    const Case aCases[] = {
        {0, {255, 0, 0}, {0, 0, 255}, 255},       {1, {0, 0, 255}, {255, 0, 0}, 255},
        {2, {255, 255, 255}, {0, 0, 0}, 255},     {3, {0, 0, 0}, {255, 255, 255}, 255},
        {4, {255, 0, 0}, {0, 0, 255}, 255},       {5, {0, 0, 255}, {255, 0, 0}, 255},
        {6, {0, 255, 0}, {0, 0, 255}, 255},       {7, {255, 0, 0}, {255, 255, 0}, 255},
        {8, {255, 255, 255}, {0, 255, 255}, 255}, {9, {255, 0, 0}, {0, 255, 0}, 255},
        {10, {255, 255, 0}, {255, 0, 0}, 255},    {11, {255, 255, 255}, {0, 0, 0}, 255},
        {12, {255, 255, 255}, {0, 0, 0}, 255},    {13, {218, 218, 218}, {0, 0, 0}, 255},
        {14, {255, 255, 255}, {255, 255, 255}, 0}, {15, {100, 75, 50}, {156, 206, 49}, 255},
        {16, {125, 0, 0}, {255, 255, 255}, 255},  {17, {255, 0, 0}, {0, 0, 255}, 255},
    };
    for (const Case& c : aCases)
    {
        zvl::ref<KRColorLegend> legend = LegendWithColoring(c.iColoring);
        EXPECT_EQ(c.above, Rgb(legend->GetAboveColor())) << c.iColoring;
        EXPECT_EQ(c.below, Rgb(legend->GetBelowColor())) << c.iColoring;
        EXPECT_EQ(255, legend->GetAboveAlpha()) << c.iColoring;
        EXPECT_EQ(c.iBelowAlpha, legend->GetBelowAlpha()) << c.iColoring;
    }
    KRByteColor color;
    // Both outputs are required, and a null in either place is caught: the colour call omits the
    // second pointer, the alpha call the first.
    ExpectAssert([&] { KRColorLegend::GetDefaultAboveBelowColor(KRLegendColoring(0), &color, nullptr); },
                 "pAboveColor && pBelowColor");
    unsigned char ub = 0;
    ExpectAssert([&] { KRColorLegend::GetDefaultAboveBelowAlpha(KRLegendColoring(0), nullptr, &ub); },
                 "pubAboveAlpha && pubBelowAlpha");
}

TEST(LegendColorings, InterpolatedStopsPerColoring)
{
    struct Case
    {
        int iColoring;
        std::vector<double> boundaries;
        std::vector<int> firstBottom, lastTop;
    };
    const Case aCases[] = {
        {1, {0.0, 0.125, 0.35, 0.5, 0.65, 0.875, 1.0}, {255, 0, 0}, {0, 0, 255}},
        {2, {0.0, 1.0}, {0, 0, 0}, {255, 255, 255}},
        {8, {0.0, 0.25, 0.5, 0.75, 1.0}, {0, 255, 255}, {255, 255, 255}},
        {9, {0.0, 0.5, 1.0}, {0, 255, 0}, {255, 0, 0}},
        {13, {0.0, 1.0 / 3, 2.0 / 3, 1.0}, {0, 0, 0}, {218, 218, 218}},
        {14, {0.0, 1.0}, {255, 255, 255}, {255, 255, 255}},
    };
    for (const Case& c : aCases)
    {
        zvl::ref<KRColorLegend> legend = LegendWithColoring(c.iColoring);
        // Boundaries() lists the lower bound and then the upper bound of each level, so n levels
        // give n + 1 values. The size is asserted before the loop because the loop indexes both
        // lists.
        const std::vector<double> b = Boundaries(*legend);
        ASSERT_EQ(c.boundaries.size(), b.size()) << c.iColoring;
        for (size_t i = 0; i < b.size(); ++i)
            EXPECT_DOUBLE_EQ(c.boundaries[i], b[i]) << c.iColoring;
        EXPECT_EQ(c.firstBottom, Rgb(legend->GetLevel(0).GetBottomColor())) << c.iColoring;
        EXPECT_EQ(c.lastTop, Rgb(legend->GetLevel(legend->GetNumLevels() - 1).GetTopColor())) << c.iColoring;
    }
    // Colours cannot show this ramp, as it is white at both ends; the alpha values carry it.
    zvl::ref<KRColorLegend> fade = LegendWithColoring(14);
    EXPECT_EQ(0, fade->GetLevel(0).GetBottomAlpha());
    EXPECT_EQ(255, fade->GetLevel(0).GetTopAlpha());
}

TEST(LegendColorings, InterpolateInsideLevel)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 10.0, 0);
    // The level stands alone and the legend has none of its own, so the result depends on the
    // level passed in. At 3.0 the share is (3 - 2) / (4 - 2) = 0.5, which halves the top colour
    // and alpha. Values beyond 2 to 4 take the nearer end.
    KRLegendLevel level;
    level.SetBottomColor(KRByteColor(0, 0, 0), 0);
    level.SetTopColor(KRByteColor(200, 100, 50), 200);
    level.SetRange(2.0, 4.0, false);
    struct Case
    {
        double v;
        std::vector<int> rgb;
        int iAlpha;
    };
    const Case aCases[] = {{2.0, {0, 0, 0}, 0}, {3.0, {100, 50, 25}, 100}, {4.0, {200, 100, 50}, 200},
                           {9.0, {200, 100, 50}, 200}, {-1.0, {0, 0, 0}, 0}};
    for (const Case& c : aCases)
    {
        KRByteColor color;
        unsigned char ub = 0;
        legend->Interpolate(&level, c.v, &color, &ub);
        EXPECT_EQ(c.rgb, Rgb(color)) << c.v;
        EXPECT_EQ(c.iAlpha, ub) << c.v;
    }
    ExpectAssert([&] { legend->Interpolate(nullptr, 1.0, nullptr, nullptr); }, "pLevel");
}

TEST(LegendColorings, ChannelCurves)
{
    // Halfway, the line gives 127.5 and the parabola 255 * (1 - 0.5^2) = 191.25, both truncated.
    // The flag makes no difference at the midpoint, so the last check uses the far end to fix that
    // true means full there.
    EXPECT_EQ(127, KRInterpolateLinear(0.0, 1.0, 0.5, true));
    EXPECT_EQ(127, KRInterpolateLinear(0.0, 1.0, 0.5, false));
    EXPECT_EQ(191, KRInterpolateParabol(0.0, 1.0, 0.5, true));
    EXPECT_EQ(191, KRInterpolateParabol(0.0, 1.0, 0.5, false));
    EXPECT_EQ(255, KRInterpolateParabol(0.0, 2.0, 2.0, true));
}

TEST(LegendColorings, AboveBelowFromMinMaxAndCustomColoring)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 1.0, 4);
    EXPECT_FALSE(legend->HasCustomLegendColoring());
    // A colour and alpha unlike the defaults come first, so that the red with alpha 255 below must
    // come from the levels and not from an earlier state.
    legend->SetAboveColor(KRByteColor(1, 1, 1), 7);
    legend->SetAboveBelowColorFromMinMaxColor();
    EXPECT_EQ((std::vector<int>{255, 0, 0}), Rgb(legend->GetAboveColor()));
    EXPECT_EQ(255, legend->GetAboveAlpha());
    EXPECT_EQ((std::vector<int>{0, 0, 255}), Rgb(legend->GetBelowColor()));
    // One changed level colour is enough to count as custom, even when set directly on the level.
    legend->GetLevel(2).SetTopColor(KRByteColor(1, 2, 3), 255);
    EXPECT_TRUE(legend->HasCustomLegendColoring());

    zvl::ref<KRColorLegend> interpolated = new KRColorLegend;
    EXPECT_FALSE(interpolated->HasCustomLegendColoring());
    interpolated->SetInterpolationColor(0.2, KRByteColor(5, 5, 5), 255);
    EXPECT_TRUE(interpolated->HasCustomLegendColoring());
}

TEST(LegendColorings, ColoringChangesMarkDirtyNotNewMapping)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    // A new legend starts with this flag on, so it has to be cleared before the test can show that
    // a colour change leaves it off.
    legend->SetNewMappingNeeded(false);
    legend->SetUndefinedColor(KRByteColor(1, 1, 1), 255);
    EXPECT_TRUE(legend->GetDirty());
    EXPECT_FALSE(legend->GetNewMappingNeeded());
}
