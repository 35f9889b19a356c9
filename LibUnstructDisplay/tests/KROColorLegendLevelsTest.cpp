/*
 * Checks how KRLegendLevel stores a range and how KRColorLegend keeps its list of levels. Most
 * tests build an evenly split legend with LevelsLegend(min, max, count), change it by range, step
 * size, contour value or stop, and compare the resulting borders through Boundaries(). Two flags
 * run through the tests: dirty, which Generate() clears once there are levels, and
 * new-mapping-needed, which some edits leave alone. Tests that look for an unchanged legend
 * therefore call Generate() first, or clear the mapping flag themselves.
 */
#include "LegendTestSupport.h"

#include "Foundation/KROIntArray.h"

#include <cfloat>

using namespace legendtest;

// The texture span belongs to the level object and not to its value, so no form of copying carries
// it over. Here the source has 0.25 to 0.5, the constructed copy starts at 0 to 0, and the
// assigned level keeps its own 0.75 to 0.875, while ID, name, colours and range do follow.
TEST(LegendLevel, CopyConstructionDropsTextureSpanAssignmentKeepsOwn)
{
    KRLegendLevel level;
    level.SetColor(KRByteColor(1, 2, 3), 40);
    level.SetRange(KRRealRange(2.0, 5.0), false);
    level.SetID(7);
    level.SetName("seven");
    level.SetTextureCoordinateRange(0.25f, 0.5f);

    KRLegendLevel copy(level);
    EXPECT_EQ(0.0f, copy.GetFromSCoord());
    EXPECT_EQ(0.0f, copy.GetToSCoord());
    EXPECT_EQ(7, copy.GetID());
    EXPECT_EQ(40, copy.GetTopAlpha());
    EXPECT_EQ(5.0, copy.GetRange().max);

    KRLegendLevel assigned;
    assigned.SetTextureCoordinateRange(0.75f, 0.875f);
    assigned = level;
    EXPECT_EQ(0.75f, assigned.GetFromSCoord());
    EXPECT_EQ(0.875f, assigned.GetToSCoord());
    EXPECT_EQ(KRString("seven"), assigned.GetName());
}

TEST(LegendLevel, DefaultsAreWhiteOpaqueUnitRangeUnset)
{
    const KRLegendLevel level;
    EXPECT_EQ(Rgb(KRByteColor(255, 255, 255)), Rgb(level.GetTopColor()));
    EXPECT_EQ(255, level.GetBottomAlpha());
    EXPECT_EQ(0.0, level.GetRange().min);
    EXPECT_EQ(1.0, level.GetRange().max);
    // A size of -1 means none was set, and GetLevelSize() then falls back to the width of the
    // range. An ID of -1 likewise marks a level added without one.
    EXPECT_EQ(-1.0f, level.GetSize());
    EXPECT_EQ(-1, level.GetID());
}

TEST(LegendLevel, LogarithmicRangeGuardsLowerBound)
{
    struct Case
    {
        double dMin, dMax, dExpMin, dExpMax;
    };
    // When only the lower bound is too small for a logarithm, it alone is raised to about 1e-30.
    // When the upper bound is too small as well, the whole range becomes about 1e-10 to 1. The
    // long digits are the float values of 1e-30 and 1e-10 widened to double, and they matter
    // because the comparison is exact.
    const Case aCases[] = {
        {0.0, 100.0, 1.0000000031710769e-30, 100.0},
        {-5.0, 0.0, 1.000000013351432e-10, 1.0},
        {1e-31, 1e-31, 1.000000013351432e-10, 1.0},
        {2.0, 20.0, 2.0, 20.0},
    };
    for (const Case& c : aCases)
    {
        KRLegendLevel level;
        level.SetRange(c.dMin, c.dMax, true);
        EXPECT_EQ(c.dExpMin, level.GetRange().min) << c.dMin;
        EXPECT_EQ(c.dExpMax, level.GetRange().max) << c.dMin;
        // The second figure is a width in decades, not an upper bound: for 0 to 100 it is 2 -
        // (-30) = 32.
        EXPECT_DOUBLE_EQ(std::log10(c.dExpMin), level.GetLogRangeMin());
        EXPECT_DOUBLE_EQ(std::log10(c.dExpMax) - std::log10(c.dExpMin), level.GetLogRange());
    }
    // The range form stores unguarded.
    KRLegendLevel raw;
    // log10(0) is minus infinity, so a caller of this form has to pass a positive lower bound to
    // get finite logarithms.
    raw.SetRange(KRRealRange(0.0, 10.0), true);
    EXPECT_EQ(0.0, raw.GetRange().min);
    EXPECT_TRUE(std::isinf(raw.GetLogRangeMin()));
}

TEST(ColorLegend, NewLegendHasSixStopsOfColoringZeroAndIsGenerated)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    EXPECT_EQ(KR_LEGEND_INTERPOLATED, legend->GetMode());
    EXPECT_FALSE(legend->GetDirty());
    // The constructor already builds the tables, so the legend is clean, yet it still asks for a
    // mapping.
    EXPECT_TRUE(legend->GetNewMappingNeeded());
    EXPECT_FALSE(legend->GetLogarithmic());
    EXPECT_TRUE(legend->IsGenerated());
    // Seven stops enclose six levels, so the last valid level index is 5.
    const std::vector<double> expected = {0.0, 0.125, 0.35, 0.5, 0.65, 0.875, 1.0};
    const std::vector<double> actual = Boundaries(*legend);
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(expected[i], actual[i]) << i;
    // Each segment runs from one stop colour to the next.
    EXPECT_EQ(Rgb(KRByteColor(0, 0, 255)), Rgb(legend->GetLevel(0).GetBottomColor()));
    EXPECT_EQ(Rgb(KRByteColor(0, 128, 255)), Rgb(legend->GetLevel(0).GetTopColor()));
    EXPECT_EQ(Rgb(KRByteColor(255, 128, 0)), Rgb(legend->GetLevel(5).GetBottomColor()));
    EXPECT_EQ(Rgb(KRByteColor(255, 0, 0)), Rgb(legend->GetLevel(5).GetTopColor()));
}

TEST(ColorLegend, SetRangeRescalesStopsOrSpreadsFromZeroWidth)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    // Setting the range it already has returns false and leaves the legend clean, so callers can
    // repeat the call at no cost.
    EXPECT_FALSE(legend->SetRange(KRRealRange(0.0, 1.0), true));
    EXPECT_FALSE(legend->GetDirty());

    EXPECT_TRUE(legend->SetRange(KRRealRange(10.0, 20.0), true));
    EXPECT_TRUE(legend->GetDirty());
    // Stops keep their relative place: 0.125 becomes 10 + 0.125 * 10 = 11.25, and 0.35 becomes
    // 13.5.
    EXPECT_DOUBLE_EQ(11.25, legend->GetLevel(0).GetRange().max);
    EXPECT_DOUBLE_EQ(13.5, legend->GetLevel(1).GetRange().max);

    zvl::ref<KRColorLegend> flat = LevelsLegend(0.0, 1.0, 4);
    // A zero-width old range spreads the levels evenly over the new one.
    flat->SetRange(KRRealRange(5.0, 5.0), true);
    // At zero width the old places cannot be expressed as fractions, since that would divide by
    // zero. Four levels over 0 to 8 are therefore each given a width of 2.
    flat->SetRange(KRRealRange(0.0, 8.0), true);
    EXPECT_EQ((std::vector<double>{0.0, 2.0, 4.0, 6.0, 8.0}), Boundaries(*flat));
}

TEST(ColorLegend, LogarithmicRangeGuard)
{
    struct Case
    {
        double dMin, dMax, dExpMin, dExpMax;
    };
    const Case aCases[] = {{0.0, 100.0, 1.0000000031710769e-30, 100.0}, {-5.0, 0.0, 1.000000013351432e-10, 1.0}};
    for (const Case& c : aCases)
    {
        zvl::ref<KRColorLegend> legend = new KRColorLegend;
        // The logarithmic mode has to be on before the range is set; a linear legend accepts a
        // lower bound of 0 as it is.
        legend->SetLogarithmic(true, true);
        legend->SetRange(KRRealRange(c.dMin, c.dMax), true);
        EXPECT_EQ(c.dExpMin, legend->GetRange().min);
        EXPECT_EQ(c.dExpMax, legend->GetRange().max);
    }
}

TEST(ColorLegend, ZeroWidthInterpolatedRangePutsEveryStopOnLowerBound)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    // With no width, all stops fall on the value 3 and overwrite one another at the bottom of a
    // single level. The last stop of the default colouring is red, so red is what remains, and the
    // top is filled from the above colour.
    legend->SetRange(KRRealRange(3.0, 3.0), false);
    legend->SetupInterpolatedLegend();
    ASSERT_EQ(1, legend->GetNumLevels());
    EXPECT_EQ(Rgb(KRByteColor(255, 0, 0)), Rgb(legend->GetLevel(0).GetBottomColor()));
    EXPECT_EQ(Rgb(legend->GetAboveColor()), Rgb(legend->GetLevel(0).GetTopColor()));
}

TEST(ColorLegend, ContourLevelAtBoundAddsNothingInsideAddsOne)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 10.0, 2);
    // The result tells whether the value is a border afterwards, not whether a level was added:
    // both bounds give true with the count still 2. A value outside gives false, and 7 splits the
    // level from 5 to 10.
    EXPECT_TRUE(legend->SetContourLevel(0.0));
    EXPECT_TRUE(legend->SetContourLevel(10.0));
    EXPECT_EQ(2, legend->GetNumLevels());
    EXPECT_FALSE(legend->SetContourLevel(11.0));
    EXPECT_TRUE(legend->SetContourLevel(7.0));
    EXPECT_EQ((std::vector<double>{0.0, 5.0, 7.0, 10.0}), Boundaries(*legend));
}

TEST(ColorLegend, StepSizeBoundaries)
{
    struct Case
    {
        int iStartLevels;
        double dStep;
        bool bResult;
        std::vector<double> boundaries;
    };
    // Without a level border to start from, the steps count from the lower bound. The far bound
    // closes the last level even if it is short, as with 9 to 10 for step 3. The margin of 0.025
    // is a hundredth of the step 2.5 and keeps a sliver from forming beside the bound. Step 20
    // finds no further value inside, but the datum 5 stays a border.
    const Case aCases[] = {
        // The fourth value 10 is not below 10 - 0.025.
        {0, 2.5, true, {0.0, 2.5, 5.0, 7.5, 10.0}},
        {0, 0.0, false, {}},
        {0, -1.0, false, {}},
        {0, 3.0, true, {0.0, 3.0, 6.0, 9.0, 10.0}},
        // Datum 5 (the lower bound of level 1) walks both ways.
        {2, 2.0, true, {0.0, 1.0, 3.0, 5.0, 7.0, 9.0, 10.0}},
        {2, 20.0, true, {0.0, 5.0, 10.0}},
    };
    for (const Case& c : aCases)
    {
        zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 10.0, c.iStartLevels == 0 ? 1 : c.iStartLevels);
        // Rows with 0 start from a legend that had one level and was then emptied, so no lower
        // bound of a second level can serve as datum.
        if (c.iStartLevels == 0)
            legend->SetNumLevels(0, true);
        EXPECT_EQ(c.bResult, legend->SetStepSize(c.dStep)) << c.dStep;
        if (c.bResult)
        {
            EXPECT_EQ(c.boundaries, Boundaries(*legend)) << c.dStep;
        }
    }
}

// Mended fault: a step that does not move the datum used to add zero-width
// levels until memory ran out; it is refused and the legend left unchanged.
TEST(ColorLegend, StepSizeBelowDoubleSpacingIsRefusedUnchanged)
{
    // The datum is 1.5e6, where neighbouring doubles lie about 2.3e-10 apart, so adding 1e-12
    // gives the same number again. Generate() clears the dirty flag first, so the last check can
    // show that the refusal did not touch it.
    zvl::ref<KRColorLegend> legend = LevelsLegend(1e6, 2e6, 2);
    const std::vector<double> before = Boundaries(*legend);
    legend->Generate();
    EXPECT_FALSE(legend->SetStepSize(1e-12));
    EXPECT_EQ(before, Boundaries(*legend));
    EXPECT_FALSE(legend->GetDirty());
    // Moves the datum but not the far bound: refused as well.
    zvl::ref<KRColorLegend> wide = LevelsLegend(0.0, 1e17, 0);
    // Near 1e17 doubles are 16 apart, so a step of 1 works from 0 but would stop advancing long
    // before the bound.
    EXPECT_FALSE(wide->SetStepSize(1.0));
    EXPECT_EQ(0, wide->GetNumLevels());
}

// The one-pass rebuild and the value-by-value path give the same levels.
TEST(ColorLegend, StepSizeRebuildMatchesContourLevelSplits)
{
    const double aSteps[] = {0.7, 1.3, 0.1};
    for (double dStep : aSteps)
    {
        zvl::ref<KRColorLegend> fast = LevelsLegend(-3.0, 11.0, 2);
        // Builds two uneven levels around datum 2. The split at 2 gives -3 to 2, 2 to 4 and 4 to
        // 11; the last is deleted and the second stretched to 11. The ID 42 then shows which new
        // levels descend from the first one.
        fast->SetContourLevel(2.0);
        fast->DeleteLevel(2);
        fast->GetLevel(1).SetRange(KRRealRange(2.0, 11.0), false);
        fast->GetLevel(0).SetID(42);
        fast->Generate();
        ASSERT_TRUE(fast->SetStepSize(dStep));

        // Repeats the same preparation call for call, Generate() included, so that both legends
        // start with equal IDs, colours and texture spans.
        zvl::ref<KRColorLegend> slow = LevelsLegend(-3.0, 11.0, 2);
        slow->SetContourLevel(2.0);
        slow->DeleteLevel(2);
        slow->GetLevel(1).SetRange(KRRealRange(2.0, 11.0), false);
        slow->GetLevel(0).SetID(42);
        slow->Generate();
        // A value-by-value build of the same boundaries.
        for (double v = 2.0 + dStep; v < 11.0; v += dStep)
            slow->SetContourLevel(v);
        // Values are reached by repeated subtraction, like the additions above, because the
        // borders are compared exactly and 2 - n * step could round differently. Upward splits
        // come before downward ones.
        for (double v = 2.0 - dStep; v > -3.0; v -= dStep)
            slow->SetContourLevel(v);

        // The counts must agree before the loop, which indexes both legends by the same i.
        ASSERT_EQ(slow->GetNumLevels(), fast->GetNumLevels()) << dStep;
        EXPECT_EQ(Boundaries(*slow), Boundaries(*fast)) << dStep;
        for (int i = 0; i < fast->GetNumLevels(); ++i)
        {
            // IDs, top colours and texture spans show what a split hands on to the new level,
            // which the borders alone would not reveal.
            EXPECT_EQ(slow->GetLevel(i).GetID(), fast->GetLevel(i).GetID()) << i;
            EXPECT_EQ(Rgb(slow->GetLevel(i).GetTopColor()), Rgb(fast->GetLevel(i).GetTopColor())) << i;
            EXPECT_EQ(slow->GetLevel(i).GetFromSCoord(), fast->GetLevel(i).GetFromSCoord()) << i;
            EXPECT_EQ(slow->GetLevel(i).GetToSCoord(), fast->GetLevel(i).GetToSCoord()) << i;
        }
    }
}

TEST(ColorLegend, DatumAndStepSizeMovesDatumIntoRange)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 10.0, 3);
    // A datum outside the range is moved by whole steps, so the pattern it defines is kept: 13
    // goes to 11 and then 9, and the borders are the odd numbers. Moving it to the bound 10 would
    // give even ones.
    EXPECT_TRUE(legend->SetDatumAndStepSize(13.0, 2.0));
    EXPECT_EQ((std::vector<double>{0.0, 1.0, 3.0, 5.0, 7.0, 9.0, 10.0}), Boundaries(*legend));
    // A step of 0 asserts here, whereas SetStepSize() answers it with false.
    ExpectAssert([&] { legend->SetDatumAndStepSize(1.0, 0.0); }, "fStepSize > 0");
}

TEST(ColorLegend, DatumAndNumLevels)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 10.0, 3);
    // The legend starts with three levels, so a count of 5 must come from this call. Two is the
    // smallest count it accepts.
    EXPECT_TRUE(legend->SetDatumAndNumLevels(0.0, 5));
    EXPECT_EQ(5, legend->GetNumLevels());
    ExpectAssert([&] { legend->SetDatumAndNumLevels(0.0, 1); }, "iNumLevels >= 2");
}

TEST(ColorLegend, StepSizeOfUnevenInteriorIsUndefined)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 10.0, 5);
    EXPECT_DOUBLE_EQ(2.0, legend->GetStepSize());
    // The value 5 cuts the level from 4 to 6 into two of width 1 while the others stay at 2.
    // DBL_MAX is the answer for no common step, so callers have to test for it before calculating
    // with the result.
    legend->SetContourLevel(5.0);
    EXPECT_EQ(DBL_MAX, legend->GetStepSize());
    // Sizes that differ only in the last bits (repeated addition of 0.1)
    // are equal.
    zvl::ref<KRColorLegend> tenths = LevelsLegend(0.0, 1.0, 10);
    EXPECT_NEAR(0.1, tenths->GetStepSize(), 1e-15);
    // With two levels both touch a bound and none lies between, yet a step is still reported.
    zvl::ref<KRColorLegend> two = LevelsLegend(0.0, 10.0, 2);
    EXPECT_DOUBLE_EQ(5.0, two->GetStepSize());
}

TEST(ColorLegend, SetNumLevelsWithSameCountAndNoSpacingChangesNothing)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 10.0, 4);
    legend->Generate();
    // Even spacing would put this border at 2.5, so the 1 found afterwards proves that nothing was
    // spaced again. The edit goes straight to the level and does not mark the legend dirty.
    legend->GetLevel(0).SetRange(KRRealRange(0.0, 1.0), false);
    EXPECT_TRUE(legend->SetNumLevels(4, false));
    EXPECT_FALSE(legend->GetDirty());
    EXPECT_EQ(1.0, legend->GetLevel(0).GetRange().max);
    ExpectAssert([&] { legend->SetNumLevels(-1, true); }, "iNumLevels >= 0");
}

TEST(ColorLegend, LevelOperationsInInterpolatedModeAssert)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    ExpectAssert([&] { legend->SetNumLevels(3, true); }, "m_mode == KR_LEGEND_LEVELS");
    // An interpolated legend has six levels by default, so index 6 is the first one past the end.
    ExpectAssert([&] { legend->GetLevel(6); }, "(iLevelIndex >= 0) && (iLevelIndex < GetNumLevels())");
    zvl::ref<KRColorLegend> levels = LevelsLegend(0.0, 1.0, 2);
    ExpectAssert([&] { levels->SetInterpolationColor(0.5, KRByteColor(1, 2, 3), 255); },
                 "m_mode == KR_LEGEND_INTERPOLATED");
}

TEST(ColorLegend, FreeThenGenerateRestoresTables)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    // Free() leaves the legend dirty, and Generate() is enough to bring the tables back; no
    // setting has to be made again.
    legend->Free();
    EXPECT_TRUE(legend->IsFreed());
    EXPECT_FALSE(legend->IsGenerated());
    EXPECT_TRUE(legend->GetDirty());
    EXPECT_TRUE(legend->Generate());
    EXPECT_FALSE(legend->IsFreed());
    EXPECT_TRUE(legend->IsGenerated());
}

TEST(ColorLegend, GenerateOfEmptyLevelsLegendStaysDirty)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 1.0, 0);
    // Success and a clean state are separate: with no levels the call returns true but the dirty
    // flag stays on, so a loop that waits for it to clear would not end.
    EXPECT_TRUE(legend->Generate());
    EXPECT_TRUE(legend->GetDirty());
}

TEST(ColorLegend, LevelListOperations)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 1.0, 0);
    legend->AddLevel(5, "a", KRByteColor(1, 1, 1));
    // The upper value comes before the lower one in this form: 4 is the top and 2 the bottom, as
    // the range check below confirms. It takes no ID, so the level gets -1.
    legend->AddLevel(KRByteColor(9, 9, 9), 4.0, KRByteColor(8, 8, 8), 2.0);
    // Indexes outside the list are clamped: -3 inserts at the front and 99 at the end, which gives
    // the ID order 6, 5, -1, 7.
    legend->InsertLevel(-3, 6, "b", KRByteColor(2, 2, 2));
    legend->InsertLevel(99, 7, "c", KRByteColor(3, 3, 3));
    ASSERT_EQ(4, legend->GetNumLevels());
    KRIntArray ids;
    EXPECT_TRUE(legend->GetLevelIDs(&ids));
    ASSERT_EQ(4, ids.GetNumItems());
    EXPECT_EQ(6, ids.Get(0));
    EXPECT_EQ(5, ids.Get(1));
    EXPECT_EQ(-1, ids.Get(2));
    EXPECT_EQ(7, ids.Get(3));
    EXPECT_EQ(2.0, legend->GetLevel(2).GetRange().min);
    legend->DeleteLevel(0);
    EXPECT_EQ(5, legend->GetLevel(0).GetID());
    // Cleared here so that the check after SetLevel() shows that replacing a level in place does
    // not ask for a new mapping.
    legend->SetNewMappingNeeded(false);
    legend->SetLevel(0, 11, "x", KRByteColor(4, 4, 4));
    EXPECT_FALSE(legend->GetNewMappingNeeded());
    EXPECT_EQ(11, legend->GetLevel(0).GetID());
    ExpectAssert([&] { legend->GetLevelIDs(nullptr); }, "paiLevelIDs");
}

TEST(ColorLegend, FindLevelGivesFirstContainingLevel)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 4.0, 4);
    legend->Generate();
    KRLegendLevel found;
    int iIndex = -1;
    // Levels share their borders, so 1.0 lies in both level 0 and level 1, and the lower index
    // wins. Either output may be null when the caller does not need it.
    EXPECT_TRUE(legend->FindLevel(1.0, &found, &iIndex));
    EXPECT_EQ(0, iIndex);  // the boundary belongs to the first level that holds it
    EXPECT_TRUE(legend->FindLevel(3.5, nullptr, &iIndex));
    EXPECT_EQ(3, iIndex);
    EXPECT_FALSE(legend->FindLevel(4.5, nullptr, &iIndex));
    EXPECT_FALSE(legend->FindLevel(-0.5, nullptr, nullptr));
}

// Bisection on ascending levels answers as the scan does, on random uneven
// legends with boundaries, gaps and values on and near the bounds.
TEST(ColorLegend, FindLevelBisectionMatchesScan)
{
    // A fixed seed gives the same legends on every run, so a failure can be repeated. Unsigned
    // overflow wraps by definition, and dropping the low 8 of 32 bits leaves 24, so the quotient
    // lies in 0 to just below 1.
    unsigned int seed = 12345u;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24);
    };
    for (int iRound = 0; iRound < 20; ++iRound)
    {
        zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 100.0, 0);
        double v = 0.0;
        const int n = 1 + static_cast<int>(next() * 50);
        for (int i = 0; i < n; ++i)
        {
            // About one level in five starts after a gap of up to 1, so some values between the
            // ends belong to no level. Starting from the previous upper bound keeps the levels
            // ascending, which bisection relies on.
            const double dLow = v + (next() < 0.2 ? next() : 0.0);
            const double dHigh = dLow + next() * 3.0;
            legend->AddLevel(KRByteColor(1, 2, 3), dHigh, KRByteColor(3, 2, 1), dLow);
            v = dHigh;
        }
        legend->SetDirty(true);
        // The reference answer: the first level in index order whose own range test accepts the
        // value. Bisection has to agree with it on shared borders too.
        auto scan = [&](double x) {
            for (int i = 0; i < legend->GetNumLevels(); ++i)
                if (legend->GetLevel(i).GetRange().ValueInRange(x))
                    return i;
            return -1;
        };
        legend->Generate();
        for (int k = 0; k < 300; ++k)
        {
            // Reaches 1 beyond both ends, so misses below the first level and above the last are
            // tried as well.
            double x = next() * (v + 2.0) - 1.0;
            // Every third value lies one part in 1e13 above an upper bound, where a difference in
            // how the two searches compare would show.
            if (k % 3 == 0)
                x = legend->GetLevel(static_cast<int>(next() * n)).GetRange().max * (1.0 + 1e-13);
            int iIndex = -1;
            const bool bFound = legend->FindLevel(x, nullptr, &iIndex);
            EXPECT_EQ(scan(x), bFound ? iIndex : -1) << x;
        }
    }
}

TEST(ColorLegend, UserScalingAndSizes)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 6.0, 3);
    legend->SetUserScaling(1.0, 2.0);
    double c = 0.0;
    double f = 0.0;
    legend->GetUserScaling(&c, &f);
    EXPECT_EQ(1.0, c);
    EXPECT_EQ(2.0, f);
    // The constant comes first and the factor second: 1 + 2 * 3 = 7.
    EXPECT_EQ(7.0, legend->ConvertValueUserScaling(3.0));
    ExpectAssert([&] { legend->GetUserScaling(&c, nullptr); }, "pfConstantTerm && pfFirstDegreeTerm");

    legend->GetLevel(1).SetSize(5.0f);
    // Level 0 has no size of its own and counts with its width 2, while level 1 uses the 5 it was
    // given. Drawing at most two levels gives 2 + 5 = 7, and all three give 9.
    EXPECT_EQ(2.0, legend->GetLevelSize(0));
    EXPECT_EQ(5.0, legend->GetLevelSize(1));
    legend->SetMaxNumLevelsToDraw(2);
    EXPECT_EQ(7.0, legend->GetTotalSize(true));
    EXPECT_EQ(9.0, legend->GetTotalSize(false));
    legend->SetAllLevelsEqualSize();
    EXPECT_EQ(3.0, legend->GetTotalSize(false));
    // Neither the width nor the size is positive here, so the level counts as 1 and does not
    // vanish.
    legend->GetLevel(2).SetRange(KRRealRange(6.0, 6.0), false);
    legend->GetLevel(2).SetSize(0.0f);
    EXPECT_EQ(1.0, legend->GetLevelSize(2));
}

TEST(ColorLegend, SetModeSwitchesBetweenStopsAndTenEvenLevels)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    // Changing the mode discards the current levels and builds the default set for the new one, in
    // both directions.
    legend->SetMode(KR_LEGEND_LEVELS);
    EXPECT_EQ(10, legend->GetNumLevels());
    EXPECT_TRUE(legend->HasEvenSpacedLevels());
    legend->SetMode(KR_LEGEND_INTERPOLATED);
    EXPECT_EQ(6, legend->GetNumLevels());
}

TEST(ColorLegend, LogarithmicEvenSpacingIsEvenInLog)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(1.0, 1000.0, 3);
    // The range spans 3 decades, so three levels take one each and the borders are 10 and 100;
    // linear spacing would give 334 and 667. The second call returns false because nothing
    // changes.
    EXPECT_TRUE(legend->SetLogarithmic(true, true));
    EXPECT_FALSE(legend->SetLogarithmic(true, true));
    EXPECT_NEAR(10.0, legend->GetLevel(0).GetRange().max, 1e-12);
    EXPECT_NEAR(100.0, legend->GetLevel(1).GetRange().max, 1e-10);
}

TEST(ColorLegend, InterpolationStopsOnBoundsAndInside)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetRange(KRRealRange(0.0, 4.0), true);
    // Empties the list but keeps the range 0 to 4, so the next stop has to create the levels on
    // both sides of itself.
    legend->RemoveAllLevels();
    // First stop inside: below colour up to it, above colour after it.
    EXPECT_TRUE(legend->SetInterpolationColor(1.0, KRByteColor(10, 10, 10), 200));
    ASSERT_EQ(2, legend->GetNumLevels());
    EXPECT_EQ(Rgb(legend->GetBelowColor()), Rgb(legend->GetLevel(0).GetBottomColor()));
    EXPECT_EQ(200, legend->GetLevel(0).GetTopAlpha());
    EXPECT_EQ(Rgb(legend->GetAboveColor()), Rgb(legend->GetLevel(1).GetTopColor()));
    // A stop inside a level splits it and returns at once, without a new
    // mapping; the new level keeps the old top.
    legend->SetNewMappingNeeded(false);
    EXPECT_TRUE(legend->SetInterpolationColor(3.0, KRByteColor(30, 30, 30), 255));
    EXPECT_FALSE(legend->GetNewMappingNeeded());
    ASSERT_EQ(3, legend->GetNumLevels());
    EXPECT_EQ((std::vector<double>{0.0, 1.0, 3.0, 4.0}), Boundaries(*legend));
    EXPECT_EQ((std::vector<int>{30, 30, 30}), Rgb(legend->GetLevel(1).GetTopColor()));
    EXPECT_EQ((std::vector<int>{30, 30, 30}), Rgb(legend->GetLevel(2).GetBottomColor()));
    EXPECT_EQ(Rgb(legend->GetAboveColor()), Rgb(legend->GetLevel(2).GetTopColor()));
    // A stop on a shared boundary colours both neighbours; outside values clamp.
    EXPECT_TRUE(legend->SetInterpolationColor(1.0, KRByteColor(5, 6, 7), 255));
    EXPECT_EQ((std::vector<int>{5, 6, 7}), Rgb(legend->GetLevel(0).GetTopColor()));
    EXPECT_EQ((std::vector<int>{5, 6, 7}), Rgb(legend->GetLevel(1).GetBottomColor()));
    // The value -9 is moved to the lower bound 0 and colours the bottom of the first level, unlike
    // SetContourLevel(), which refuses values outside.
    EXPECT_TRUE(legend->SetInterpolationColor(-9.0, KRByteColor(1, 1, 1), 255));
    EXPECT_EQ((std::vector<int>{1, 1, 1}), Rgb(legend->GetLevel(0).GetBottomColor()));
}

TEST(ColorLegend, DefaultColourOfValueOnZeroWidthRangeWritesNothing)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetLegendColoring(KRLegendColoring(2), true);
    legend->SetRange(KRRealRange(0.0, 10.0), true);
    KRByteColor color(1, 2, 3);
    // Level 0 of 20 would be at the black end, so the grey 127 shows that the value decides: 5 in
    // 0 to 10 is position 0.5.
    legend->GetDefaultColor(0, 20, 5.0, &color, true, nullptr);
    EXPECT_EQ((std::vector<int>{127, 127, 127}), Rgb(color));
    legend->SetRange(KRRealRange(4.0, 4.0), true);
    // The earlier call wrote to the colour, so it is reset to make an untouched output visible.
    // With no width there is no position to compute, and a caller has to set a fallback colour
    // beforehand.
    color = KRByteColor(1, 2, 3);
    legend->GetDefaultColor(0, 20, 5.0, &color, true, nullptr);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Rgb(color));
    EXPECT_FALSE(LevelsLegend(0.0, 1.0, 0)->HasEvenSpacedLevels());
}
