/*
 * Runs colour legends through overlay configuration, tick mark calculation, number formatting and
 * the legend handler, and checks the results. The overlay keeps a log of the calls made on it, and
 * the tests read that log by name, arguments, text and mapper, so the order in which a legend sets
 * up its overlay is part of what is checked. Legends are built with their setters first and then
 * handed over. The handler tests watch reference counts and stored indices to pin down ownership.
 * Enumerators are written as numbers because the log and the getters are compared as numbers.
 */
#include "LegendTestSupport.h"

#include "KROColorLegendHandler.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlOverlayColorLegendContinuousDomain.h"

using namespace legendtest;
using Call = zvl::OverlayColorLegendContinuousDomain::Call;

namespace {

// One expected log entry. The mapper is a flag and not a pointer because a call carries either the
// legend under test or null, and ExpectCalls turns the flag into the pointer to compare.
struct ExpectedCall
{
    std::string name;
    std::vector<double> numbers;
    std::string text;
    bool bMapper;
};

// Compares the whole log position by position, so an extra, missing or swapped call fails. The
// size check is an ASSERT because the loop indexes both vectors with one counter. It leaves this
// helper on failure, but not the test that called it.
void ExpectCalls(const zvl::OverlayColorLegendContinuousDomain& overlay, const KRColorLegend* pLegend,
                 const std::vector<ExpectedCall>& expected)
{
    const std::vector<Call>& calls = overlay.calls();
    ASSERT_EQ(expected.size(), calls.size());
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ(expected[i].name, calls[i].name) << i;
        // Exact comparison of doubles, so expected numbers have to be written such that they round
        // as the legend's own arithmetic does.
        EXPECT_EQ(expected[i].numbers, calls[i].numbers) << expected[i].name;
        EXPECT_EQ(expected[i].text, calls[i].text.toStdString()) << expected[i].name;
        // The cast to the base class gives the pointer the type the log stores, and nullptr then
        // converts to that same type in the other branch.
        EXPECT_EQ(expected[i].bMapper ? static_cast<const zvl::ScalarMapper*>(pLegend) : nullptr, calls[i].mapper)
            << expected[i].name;
    }
}

// Uses the conversion from the library to get the expected floats, so that the exact comparison in
// ExpectCalls does not depend on how a byte is scaled to a float.
std::vector<double> Color3f(const KRByteColor& c)
{
    const zvl::Color3f f = KRZvlConvertApi::toColor3f(c);
    return {f.r(), f.g(), f.b()};
}

} // namespace

// The eleven steps in order, for an interpolated legend with custom markers,
// user scaling, tick marks with the range ends and above/below boxes.
TEST(LegendOverlay, InterpolatedLegendConfiguresOverlayInOrder)
{
    // The values set here differ from one another where they can, so that a call given the wrong
    // setting shows up in the log.
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetRange(KRRealRange(0.0, 10.0), true);
    legend->SetTypeID(KRResultID(17, 2));
    legend->SetDescription("Stress");
    legend->SetTextColor(KRByteColor(10, 20, 30));
    legend->SetLinesColor(KRByteColor(40, 50, 60));
    legend->SetLineWidth(3);
    legend->SetLegendBarWidth(31);
    legend->SetNumericFormat('e', 4);
    legend->SetAllTickMarksOverrideText("ovr");
    legend->SetDrawTextUsingContrastingColor(true);
    legend->SetDrawLegendWithMinimumValueOnTop(true);
    legend->SetSkipOverlappingTickMarkLabels(false);
    legend->SetMarkerBoxHeight(20.5f);
    legend->SetMarkerVerticalMargin(6.25f);
    legend->SetMinTickMarkTextDistance(1.5f);
    legend->SetTickMarksPosition(KRColorLegend::TickMarksPosition(2));
    legend->SetDirection(KRColorLegend::Direction(0));
    legend->AddCustomMarker(KRColorLegend::MarkerPosition(0), KRByteColor(1, 2, 3), "first");
    // Position 5 reaches the overlay as 1.0 in the expected list, just as position 0 reaches it as
    // 0.0. The colour goes along as plain byte values, here 4, 5 and 6, and not as the 0 to 1
    // floats of the text colour.
    legend->AddCustomMarker(KRColorLegend::MarkerPosition(5), KRByteColor(4, 5, 6), "second");
    // Offset first, then factor: a domain value v is shown as 2 + 3 * v, so the range 0 to 10
    // reads 2 to 32 in user units.
    legend->SetUserScaling(2.0, 3.0);
    legend->SetMaxNumTickMarks(7);
    legend->SetDrawTickMarksInterpolatedLegendOverLegend(true);
    legend->SetDrawAboveBelowColors(KR_ON);
    // The below colour is left at its default, which is why the expected "Below" marker is blue,
    // 0, 0, 255.
    legend->SetAboveColor(KRByteColor(200, 0, 0), 255);
    // The legend must be dirty at this point, or the check after the configure call could not tell
    // that generation took place there.
    ASSERT_TRUE(legend->GetDirty());

    zvl::ref<zvl::OverlayColorLegendContinuousDomain> overlay = new zvl::OverlayColorLegendContinuousDomain;
    legend->configureOverlayColorLegend(overlay.p());
    EXPECT_FALSE(legend->GetDirty());  // step 1 generated it
    // Custom markers follow clearCustomMarkers, and the above and below boxes come last as two
    // more markers at positions 0 and 1. The tick at 5 user units, for example, is expected at (5
    // - 2) / 3 = 1 in the domain. The quotients are left unevaluated so that they round like the
    // conversion they are compared with.
    ExpectCalls(*overlay, legend.p(),
                {
                    {"setupFromScalarMapper", {}, "", true},
                    {"setResultId", {17.0}, "", false},
                    {"setTitle", {}, "Stress", false},
                    {"setTextColor", Color3f(KRByteColor(10, 20, 30)), "", false},
                    {"setLineColor", Color3f(KRByteColor(40, 50, 60)), "", false},
                    {"setLineWidth", {3.0}, "", false},
                    {"setLegendBarWidth", {31.0}, "", false},
                    {"setNumericFormat", {double('e')}, "", false},
                    {"setNumericPrecision", {4.0}, "", false},
                    {"setOverrideTickMarksText", {}, "ovr", false},
                    {"setUseTextColorBasedOnBackgroundBrightness", {1.0}, "", false},
                    {"setDrawLegendWithMinimumValueOnTop", {1.0}, "", false},
                    {"setSkipOverlappingTickMarkLabels", {0.0}, "", false},
                    {"setMarkerBoxHeight", {20.5}, "", false},
                    {"setMarkerVerticalMargin", {6.25}, "", false},
                    {"setMinimumTickMarksDistance", {1.5}, "", false},
                    {"setTickMarksPosition", {2.0}, "", false},
                    {"setDirection", {0.0}, "", false},
                    {"disableSingleColorZeroRangeMode", {}, "", false},
                    {"clearCustomMarkers", {}, "", false},
                    {"addCustomMarker", {0.0, 1.0, 2.0, 3.0}, "first", false},
                    {"addCustomMarker", {1.0, 4.0, 5.0, 6.0}, "second", false},
                    {"setWidthToFitText", {}, "", false},
                    {"setNumericScaling", {2.0, 3.0}, "", false},
                    {"setForceUniformTickMarkSpacing", {0.0}, "", false},
                    {"setTickMarksThroughLegendBar", {1.0}, "", false},
                    // User units 2 to 32 in steps of 5, and both ends, as
                    // domain values: (v - 2) / 3.
                    {"setTickValues",
                     {(2.0 - 2.0) / 3.0, (5.0 - 2.0) / 3.0, (10.0 - 2.0) / 3.0, (15.0 - 2.0) / 3.0,
                      (20.0 - 2.0) / 3.0, (25.0 - 2.0) / 3.0, (30.0 - 2.0) / 3.0, (32.0 - 2.0) / 3.0},
                     "",
                     true},
                    {"addCustomMarker", {0.0, 200.0, 0.0, 0.0}, "Above", false},
                    {"addCustomMarker", {1.0, 0.0, 0.0, 255.0}, "Below", false},
                });
    // A second call sets everything again and replaces the markers.
    overlay->clearCalls();
    legend->configureOverlayColorLegend(overlay.p());
    // Four is the two custom markers plus "Above" and "Below"; markers left over from the first
    // pass would raise the count.
    EXPECT_EQ(4u, overlay->customMarkers().size());
}

// A continuous legend that marks its range ends gives the overlay its own
// tick values, the ends among them; without the ends, or where the legend
// has no tick values, the overlay makes its nice numbers.
TEST(LegendOverlay, RangeEndsReachTheOverlayAsTickValues)
{
    // For "setTickValues" the numbers are the ticks themselves; for the nice number calls they
    // hold one entry, the maximum tick count passed on.
    struct Case
    {
        double dMin, dMax;
        bool bLogarithmic;
        int iMaxTicks;
        bool bEnds;
        std::string call;
        std::vector<double> numbers;
    };
    // The first row expects 0 twice, once as the range end and once as a round value, and has no
    // 140 between 120 and the upper end 147.24. The logarithmic row lists its ends once.
    const Case aCases[] = {
        {0.0, 147.24, false, 10, true, "setTickValues", {0, 0, 20, 40, 60, 80, 100, 120, 147.24}},
        {0.0, 147.24, false, 10, false, "setupNiceNumbersTickmarks", {10.0}},
        {1.0, 1000.0, true, 3, true, "setTickValues", {1, 10, 100, 1000}},
        {1.0, 1000.0, true, 3, false, "setupNiceNumbersTickmarksLogarithmic", {3.0}},
        // A range of no width has no tick values of its own.
        {5.0, 5.0, false, 10, true, "setupNiceNumbersTickmarks", {10.0}},
    };
    for (const Case& c : aCases)
    {
        zvl::ref<KRColorLegend> legend = new KRColorLegend;
        legend->SetRange(KRRealRange(c.dMin, c.dMax), true);
        legend->SetLogarithmic(c.bLogarithmic, true);
        legend->SetMaxNumTickMarks(c.iMaxTicks);
        legend->SetDrawTopAndBottomTickMarks(c.bEnds);
        // With the boxes off no marker calls follow the tick call, so the tick call is the last
        // entry of the log and can be read with back().
        legend->SetDrawAboveBelowColors(KR_OFF);
        zvl::ref<zvl::OverlayColorLegendContinuousDomain> overlay = new zvl::OverlayColorLegendContinuousDomain;
        legend->configureOverlayColorLegend(overlay.p());
        const Call& last = overlay->calls().back();
        EXPECT_EQ(c.call, last.name) << c.dMax << " " << c.bEnds;
        // Stops the test before the loop below can index past the shorter list.
        ASSERT_EQ(c.numbers.size(), last.numbers.size()) << c.dMax << " " << c.bEnds;
        for (size_t i = 0; i < c.numbers.size(); ++i)
            EXPECT_NEAR(c.numbers[i], last.numbers[i], 1e-9 * c.dMax) << i;
        // The mapper goes along with both the explicit values and the nice number calls, since the
        // overlay needs it to place a value on the bar.
        EXPECT_EQ(legend.p(), last.mapper);
    }
}

// Reads the log from its end, as the part that differs by legend kind comes after the plain
// settings. A levels legend ends without a tick value call, while interpolated legends end
// differently for custom ticks and for a logarithmic scale.
TEST(LegendOverlay, LevelsLegendAndCustomTicksAndOutOfRangeEnums)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 10.0, 5);
    // The numbers 9 and 2 are outside the enums. The expected tail goes straight from
    // setMinimumTickMarksDistance to the zero range call, so setTickMarksPosition and setDirection
    // are left out for such values and the overlay keeps what it had.
    legend->SetTickMarksPosition(KRColorLegend::TickMarksPosition(9));
    legend->SetDirection(KRColorLegend::Direction(2));
    // Replaces disableSingleColorZeroRangeMode of the first test by setSingleColorZeroRangeMode at
    // the same place in the order.
    legend->SetSingleColorZeroRangeMode(KRByteColor(0, 255, 0));
    legend->SetForceUniformTickMarkSpacing(false);
    zvl::ref<zvl::OverlayColorLegendContinuousDomain> overlay = new zvl::OverlayColorLegendContinuousDomain;
    legend->configureOverlayColorLegend(overlay.p());
    std::vector<std::string> names;
    for (const Call& c : overlay->calls())
        names.push_back(c.name);
    const std::vector<std::string> expectedTail = {"setMinimumTickMarksDistance", "setSingleColorZeroRangeMode",
                                                   "clearCustomMarkers",          "setWidthToFitText",
                                                   "setNumericScaling",           "setForceUniformTickMarkSpacing",
                                                   "setTickMarksThroughLegendBar"};
    ASSERT_GE(names.size(), expectedTail.size());
    EXPECT_EQ(expectedTail, std::vector<std::string>(names.end() - expectedTail.size(), names.end()));
    // Second from the end is setForceUniformTickMarkSpacing, so 0.0 is the false set above. The
    // colour read further down at six from the end belongs to setSingleColorZeroRangeMode.
    EXPECT_EQ((std::vector<double>{0.0}), overlay->calls()[overlay->calls().size() - 2].numbers);
    EXPECT_EQ((std::vector<double>{1.0}), overlay->calls().back().numbers);
    EXPECT_EQ(Color3f(KRByteColor(0, 255, 0)), overlay->calls()[overlay->calls().size() - 6].numbers);

    // Interpolated with custom ticks: those in the range go, in their order.
    zvl::ref<KRColorLegend> interpolated = new KRColorLegend;
    interpolated->SetRange(KRRealRange(0.0, 10.0), true);
    // 12 lies outside 0 to 10 and is dropped, 10 lies on the upper bound and stays, and 5 stays
    // ahead of 1 because the list is not sorted.
    interpolated->SetCustomInterpolatedTickMarks({5.0, 12.0, 1.0, 10.0});
    interpolated->SetDrawAboveBelowColors(KR_OFF);
    // The overlay is used again, so its log is emptied first; otherwise the entries of the levels
    // legend would still stand in front.
    overlay->clearCalls();
    interpolated->configureOverlayColorLegend(overlay.p());
    const std::vector<Call>& calls = overlay->calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ("setTickValues", calls[calls.size() - 2].name);
    EXPECT_EQ((std::vector<double>{5.0, 1.0, 10.0}), calls[calls.size() - 2].numbers);
    EXPECT_EQ(interpolated.p(), calls[calls.size() - 2].mapper);
    // With custom ticks the spacing call comes after setTickValues, whereas the calculated ticks
    // of the first test are sent after the spacing call.
    EXPECT_EQ("setForceUniformTickMarkSpacing", calls.back().name);

    zvl::ref<KRColorLegend> log = new KRColorLegend;
    log->SetRange(KRRealRange(1.0, 100.0), true);
    log->SetLogarithmic(true, true);
    log->SetDrawTopAndBottomTickMarks(false);
    log->SetDrawAboveBelowColors(KR_OFF);
    overlay->clearCalls();
    log->configureOverlayColorLegend(overlay.p());
    EXPECT_EQ("setupNiceNumbersTickmarksLogarithmic", overlay->calls().back().name);
    // No maximum was set, so the default of 10 is passed on.
    EXPECT_EQ((std::vector<double>{10.0}), overlay->calls().back().numbers);
}

// The hint is the lower bound of the lowest level followed by the upper bound of each level, so
// three levels give four values. An interpolated legend gives an empty array, but a levels legend
// without levels is a misuse and asserts.
TEST(LegendOverlay, TickValuesHint)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 6.0, 0);
    // The upper colour and bound come before the lower ones. The levels are added from the bottom
    // up, each starting where the one before ended.
    legend->AddLevel(KRByteColor(0, 0, 0), 1.0, KRByteColor(0, 0, 0), 0.0);
    legend->AddLevel(KRByteColor(0, 0, 0), 3.0, KRByteColor(0, 0, 0), 1.0);
    legend->AddLevel(KRByteColor(0, 0, 0), 6.0, KRByteColor(0, 0, 0), 3.0);
    const zvl::Array<double> hint = legend->tickValuesHint();
    EXPECT_EQ((std::vector<double>{0.0, 1.0, 3.0, 6.0}), std::vector<double>(hint.ptr(), hint.ptr() + hint.size()));
    zvl::ref<KRColorLegend> interpolated = new KRColorLegend;
    EXPECT_EQ(0u, interpolated->tickValuesHint().size());
    zvl::ref<KRColorLegend> empty = LevelsLegend(0.0, 6.0, 0);
    ExpectAssert([&] { empty->tickValuesHint(); }, "m_aLevels.GetSize() > 0");
    EXPECT_EQ(0, legend->version());
}

// Checks the linear ticks in ranges above, below and across zero. Values and normalized positions
// are parallel lists, the positions running from exactly 0 to exactly 1.
TEST(LegendOverlay, CurrentInterpolatedTickMarks)
{
    struct Case
    {
        double dMin, dMax;
        std::vector<double> values;
    };
    // A range starting at 0 lists 0 twice, as range end and as round value, while 2 to 8 and -3 to
    // 4 list their ends once. A range without width gives two empty lists, which is why front()
    // and back() are guarded below.
    const Case aCases[] = {
        {0.0, 10.0, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {2.0, 8.0, {2, 3, 4, 5, 6, 7, 8}},
        {-8.0, -2.0, {-8, -7, -6, -5, -4, -3, -2}},
        {-3.0, 4.0, {-3, -2, -1, 0, 1, 2, 3, 4}},
        {5.0, 5.0, {}},
    };
    for (const Case& c : aCases)
    {
        zvl::ref<KRColorLegend> legend = new KRColorLegend;
        legend->SetRange(KRRealRange(c.dMin, c.dMax), true);
        std::vector<double> values;
        std::vector<double> normalized;
        legend->GetCurrentInterpolatedTickMarks(&values, &normalized);
        EXPECT_EQ(c.values, values) << c.dMin << " to " << c.dMax;
        ASSERT_EQ(values.size(), normalized.size());
        if (!normalized.empty())
        {
            EXPECT_EQ(0.0, normalized.front());
            EXPECT_EQ(1.0, normalized.back());
        }
    }
}

TEST(LegendOverlay, LogarithmicAndScaledTickMarks)
{
    zvl::ref<KRColorLegend> log = new KRColorLegend;
    log->SetRange(KRRealRange(1.0, 1000.0), true);
    log->SetLogarithmic(true, true);
    log->SetMaxNumTickMarks(3);
    std::vector<double> values;
    std::vector<double> normalized;
    log->GetCurrentInterpolatedTickMarks(&values, &normalized);
    // The maximum of 3 does not count the ends strictly: 1, 10, 100 and 1000 are four values. The
    // ends are compared exactly, the two between them within rounding.
    ASSERT_EQ(4u, values.size());
    EXPECT_EQ(1.0, values[0]);
    EXPECT_DOUBLE_EQ(10.0, values[1]);
    EXPECT_DOUBLE_EQ(100.0, values[2]);
    EXPECT_EQ(1000.0, values[3]);
    // Positions are taken on the logarithmic scale: log10(10) / log10(1000) = 1 / 3.
    EXPECT_DOUBLE_EQ(1.0 / 3.0, normalized[1]);

    // User-scaled units; positions from the values converted back.
    zvl::ref<KRColorLegend> scaled = new KRColorLegend;
    scaled->SetRange(KRRealRange(0.0, 5.0), true);
    scaled->SetUserScaling(0.0, 2.0);
    // The vectors still hold the logarithmic result, so this also shows that the call replaces
    // their contents and does not append.
    scaled->GetCurrentInterpolatedTickMarks(&values, &normalized);
    EXPECT_EQ(10.0, values.back());
    EXPECT_EQ(1.0, normalized.back());
    // The list starts 0, 0, 1, so index 2 is the user value 1. It converts back to 1 / 2 = 0.5 in
    // the domain, and 0.5 / 5 = 0.1.
    EXPECT_EQ(0.1, normalized[2]);
}

// Setting custom ticks switches the top and bottom marks off, and setting an empty list switches
// them on again, so a caller who wants another combination has to set the flag after the ticks.
// The positions equal the values here because the default range is 0 to 1.
TEST(LegendOverlay, CustomTickMarksToggleTopAndBottomFlag)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetCustomInterpolatedTickMarks({0.25, 0.75});
    EXPECT_FALSE(legend->GetDrawTopAndBottomTickMarks());
    std::vector<double> values;
    std::vector<double> normalized;
    legend->GetCurrentInterpolatedTickMarks(&values, &normalized);
    EXPECT_EQ((std::vector<double>{0.25, 0.75}), values);
    EXPECT_EQ((std::vector<double>{0.25, 0.75}), normalized);
    EXPECT_EQ((std::vector<double>{0.25, 0.75}), legend->GetCustomInterpolatedTickMarks());
    legend->SetCustomInterpolatedTickMarks({});
    EXPECT_TRUE(legend->GetDrawTopAndBottomTickMarks());
}

// The number is scaled first, then formatted, then joined to the unit by a space.
TEST(LegendOverlay, FormatNumber)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    EXPECT_EQ(KRString("1.5 MPa"), legend->FormatNumber(1.5, "MPa"));
    // The space stays even when the unit is empty.
    EXPECT_EQ(KRString("2.5 "), legend->FormatNumber(2.5, ""));
    legend->SetUserScaling(0.0, 1e-80);
    // 1e10 * 1e-80 = 1e-70, a value so small that it is printed as plain 0 and not with an
    // exponent.
    EXPECT_EQ(KRString("0 x"), legend->FormatNumber(1e10, "x"));
    legend->SetUserScaling(1.0, 2.0);
    legend->SetNumericFormat('f', 2);
    // 1 + 2 * 3 = 7, with two decimals from the 'f' format.
    EXPECT_EQ(KRString("7.00 a"), legend->FormatNumber(3.0, "a"));
}

// Covers the automatic choice made from the colours, the forced settings and the legend type.
TEST(LegendOverlay, AboveBelowBoxesByMode)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 1.0, 5);
    legend->Generate();
    EXPECT_FALSE(legend->NeedToDrawLegendAboveAndBelow());
    // A green of 4 brings up the boxes and a green of 3 does not, so the automatic choice
    // tolerates a small difference in colour. Generate runs after each change of colour before the
    // question is asked.
    legend->SetAboveColor(KRByteColor(255, 4, 0), 255);
    legend->Generate();
    EXPECT_TRUE(legend->NeedToDrawLegendAboveAndBelow());
    legend->SetAboveColor(KRByteColor(255, 3, 0), 255);
    legend->Generate();
    EXPECT_FALSE(legend->NeedToDrawLegendAboveAndBelow());
    // KR_ON and KR_OFF overrule the colours: on with the nearly equal colour, off with one that
    // clearly differs.
    legend->SetDrawAboveBelowColors(KR_ON);
    EXPECT_TRUE(legend->NeedToDrawLegendAboveAndBelow());
    legend->SetDrawAboveBelowColors(KR_OFF);
    legend->SetAboveColor(KRByteColor(1, 1, 1), 255);
    EXPECT_FALSE(legend->NeedToDrawLegendAboveAndBelow());
    legend->SetDrawAboveBelowColors(KR_ON);
    // A legend of type 1 has no such boxes, even with KR_ON.
    legend->SetType(KRLegendType(1));
    EXPECT_FALSE(legend->NeedToDrawLegendAboveAndBelow());
}

TEST(LegendOverlay, CustomMarkersAndSettingsDefaults)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->AddCustomMarker(KRColorLegend::MarkerPosition(1), KRByteColor(1, 2, 3), "m");
    ASSERT_EQ(1, legend->CustomMarkerCount());
    KRColorLegend::MarkerPosition position = KRColorLegend::MarkerPosition(0);
    KRByteColor color;
    KRString text;
    legend->GetCustomMarker(0, &position, &color, &text);
    EXPECT_EQ(1, static_cast<int>(position));
    EXPECT_EQ(KRString("m"), text);
    legend->ClearCustomMarkers();
    EXPECT_EQ(0, legend->CustomMarkerCount());
    EXPECT_EQ(10, legend->GetMaxNumTickMarks());
    // Zero is not taken as a count; the getter still gives 10.
    legend->SetMaxNumTickMarks(0);
    EXPECT_EQ(10, legend->GetMaxNumTickMarks());
    EXPECT_EQ(4, static_cast<int>(legend->GetTickMarksPosition()));
    EXPECT_EQ(1, static_cast<int>(legend->GetDirection()));
    EXPECT_EQ(25, legend->GetLegendBarWidth());
    EXPECT_EQ(100.0f, legend->GetDrawSize().width);
    EXPECT_EQ(300.0f, legend->GetDrawSize().height);
    legend->SetDescription("d");
    // The description is no part of the colours or the texture, so changing it asks for no new
    // generation.
    EXPECT_FALSE(legend->GetDirty());
}

// The handler finds legends by type and result together and holds a reference to each one stored.
// The counts below are one for the test's own pointer plus one while the handler has the legend.
TEST(LegendHandler, HoldsLegendsByTypeAndResult)
{
    KRColorLegendHandler handler;
    zvl::ref<KRColorLegend> a = new KRColorLegend;
    zvl::ref<KRColorLegend> b = new KRColorLegend;
    zvl::ref<KRColorLegend> c = new KRColorLegend;
    a->SetTypeID(KRResultID(1, -1));
    b->SetTypeID(KRResultID(2, -1));
    c->SetType(KRLegendType(1));
    // The same result as the first legend, but of another type, so it is accepted as a separate
    // entry.
    c->SetTypeID(KRResultID(1, -1));
    EXPECT_EQ(0, handler.AddLegend(a.p()));
    EXPECT_EQ(1, handler.AddLegend(b.p()));
    EXPECT_EQ(2, handler.AddLegend(c.p()));
    EXPECT_EQ(2, a->refCount());
    EXPECT_EQ(b.p(), handler.Find(KRLegendType(0), KRResultID(2, -1)));
    EXPECT_EQ(c.p(), handler.Find(KRLegendType(1), KRResultID(1, -1)));
    EXPECT_EQ(nullptr, handler.Find(KRLegendType(2), KRResultID(1, -1)));

    zvl::ref<KRColorLegend> twin = new KRColorLegend;
    twin->SetTypeID(KRResultID(1, -1));
    // A second legend with the same type and result is refused by an assertion, and the one
    // already stored can still be found.
    ExpectAssert([&] { handler.AddLegend(twin.p()); }, "!Find(pLegend->GetType(), pLegend->GetTypeID())");
    EXPECT_EQ(a.p(), handler.Find(KRLegendType(0), KRResultID(1, -1)));

    handler.DeleteLegend(0);
    ASSERT_EQ(2, handler.GetNumLegends());
    // Legends behind the deleted one move down, and the index stored in each of them is updated
    // along with its slot.
    EXPECT_EQ(0, b->GetIndex());
    EXPECT_EQ(1, c->GetIndex());
    EXPECT_EQ(1, a->refCount());
    ExpectAssert([&] { handler.DeleteLegend(5); }, "iIndex >= 0 && iIndex < m_apLegends.GetSize()");
    ExpectAssert([&] { handler.AddLegend(nullptr); }, "pLegend");

    zvl::ref<KRColorLegend> d = new KRColorLegend;
    d->SetTypeID(KRResultID(9, 9));
    handler.SetLegend(0, d.p());
    // Replacing a slot lets go of the legend that was in it and gives the new one its index.
    EXPECT_EQ(1, b->refCount());
    EXPECT_EQ(0, d->GetIndex());
    handler.SetLegend(0, d.p());
    // Setting the legend that is already in the slot leaves the count at two, one for the test and
    // one for the handler.
    EXPECT_EQ(2, d->refCount());

    // Growing adds empty slots, so GetLegend can return null for a valid index. Shrinking releases
    // the legends cut off, here the one in slot 1.
    EXPECT_TRUE(handler.SetNumLegends(4));
    EXPECT_EQ(nullptr, handler.GetLegend(3));
    EXPECT_TRUE(handler.SetNumLegends(1));
    EXPECT_EQ(1, c->refCount());
    handler.DeleteAllLegends();
    EXPECT_EQ(0, handler.GetNumLegends());
    EXPECT_EQ(1, d->refCount());
}

TEST(LegendHandler, GeneratesDirtyLegendsButNotFreedOnes)
{
    KRColorLegendHandler handler;
    zvl::ref<KRColorLegend> a = new KRColorLegend;
    zvl::ref<KRColorLegend> b = new KRColorLegend;
    // Both legends would otherwise have the same type and result, which AddLegend refuses.
    b->SetTypeID(KRResultID(3, 0));
    handler.AddLegend(a.p());
    handler.AddLegend(b.p());
    // New legends are not dirty, so there is nothing to generate and the result is false.
    EXPECT_FALSE(handler.GenerateAllDirtyLegends());
    a->SetAboveColor(KRByteColor(1, 1, 1), 255);
    // A freed legend stays dirty and freed through the handler's pass; the true result comes from
    // the other legend, whose colour was changed.
    b->Free();
    EXPECT_TRUE(handler.GenerateAllDirtyLegends());
    EXPECT_FALSE(a->GetDirty());
    EXPECT_TRUE(b->GetDirty());
    EXPECT_TRUE(b->IsFreed());
}
