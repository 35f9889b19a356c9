// One scalar result's legend look as an "overlay_color_legend" set: the
// keys against the schema (in the handler's own order, without the
// schema's internal tick count), a build from settings with every value
// changed applied to a fresh result, the word tables with their
// fallbacks, the visible flag over the visibility mode, the marker arrays,
// the numeric format, the user scaling, and the negative marker sizes a
// file may hold.

#include "UgModelTestSupport.h"
#include "UgPropertyHandlerTestSupport.h"

#include "PropertyHandlers/qlnUgOverlayColorLegendPropertyHandler_p.h"
#include "qlnUgOverlayColorLegendPropertyHandler.h"
#include "qlnUgScalarSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace qln::ug;
using ugprop::ugSet;
using ugtest::UgReaderModel;

namespace {

// The handler is a temporary around the raw pointer of the set, so the caller's reference must
// keep the set alive for the whole call. Only the settings are changed through it.
void ugApplyLegend(const qln::PtrRef<qln::PropertySet>& set, ScalarSettings* settings)
{
    OverlayColorLegendPropertyHandler(set.p()).applyToScalarSettings(settings);
}

qln::Variant ugList(const std::vector<qln::Variant>& items) { return qln::Variant(items); }

// Text and line take different colours, as do the two markers, so a handler that swapped two
// colour keys would be caught by the comparisons.
const qln::Color3f kLegendRed(1, 0, 0);
const qln::Color3f kLegendBlue(0, 0, 1);

// Every setting of the set away from its default.
void ugFillLegend(ScalarSettings* built)
{
    // The target of a round trip starts at its defaults, so a key that is not carried shows up
    // only if the value here differs from the default. A new setting needs a line here as well, or
    // its loss would go unseen.
    built->setLegendTextColor(kLegendRed);
    built->setLegendLineColor(kLegendBlue);
    built->setLegendLineWidth(3);
    built->setLegendBarWidth(31);
    built->setLegendVisibilityMode(ScalarSettings::ALWAYS);
    // Two markers that differ in position, colour and text make the order of the three parallel
    // arrays visible. With one marker, or two equal ones, a mix-up would pass.
    built->addColorMarker(ScalarSettings::ABOVE, kLegendRed, "hot");
    built->addColorMarker(ScalarSettings::BELOW, kLegendBlue, "cold");
    // Box height and margin reach a set only when there are markers, so the two calls above are
    // needed for these values to be written at all.
    built->setColorMarkerBoxHeight(14);
    built->setColorMarkerMargin(6);
    built->setCustomLegendTitle("Temperature [K]");
    built->setNumericFormat('e');
    built->setNumericPrecision(4);
    // The constant comes first and the first-degree factor second: 273.15 is read back as the
    // constant and 2.0 as the factor.
    built->setNumericScaling(273.15, 2.0);
    built->setForceUniformTickMarkSpacing(false);
    built->setAboveBelowRangeColorMarkerVisibilityMode(ScalarSettings::ALWAYS);
    built->setForceTickMarkLinesToCoverLegend(true);
    built->setSkipOverlappingTickMarkLabels(false);
    built->setTickMarkLabelsMinimumDistance(9);
    built->setTickMarksPosition(ScalarSettings::BOTTOM);
    built->setLegendDirection(ScalarSettings::HORIZONTAL);
}

// Returns a new set that holds the given settings. The reference is taken before the handler sees
// the raw pointer, so the set outlives the temporary handler.
qln::PtrRef<qln::PropertySet> ugBuildLegend(const ScalarSettings& settings)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("overlay_color_legend");
    OverlayColorLegendPropertyHandler(set.p()).buildProperties(settings);
    return set;
}

} // namespace

// Walks the enum by number, so this pins both the numbering of the keys and the schema keyword
// each one stands for. A key inserted in the middle shifts all later entries of the expected list.
TEST(UgLegendPropertyHandler, KeysStandForTheSchemaDefinitionsInTheirOwnOrder)
{
    std::vector<std::string> keywords;
    // The cast relies on the enum values running from 0 to 23 without a gap. A key added at the
    // end is seen only once this bound is raised with the list.
    for (int k = 0; k < 24; ++k)
        keywords.push_back(OverlayColorLegendPropertyHandlerPrivate::keyEnumToPropDef(
                                   static_cast<OverlayColorLegendPropertyHandler::PropertyKey>(k))
                                   .keyword());
    EXPECT_EQ((std::vector<std::string>{
                      "context_result_id", "text_color", "line_color", "line_width", "bar_width", "visibility_mode",
                      "marker_position", "marker_colors", "marker_descriptions", "custom_legend_title",
                      "numeric_format", "numeric_precision", "user_scaling_first_degree", "user_scaling_constant",
                      "force_uniform_level_spacing", "above_below_range_marker_mode", "marker_box_height",
                      "marker_vertical_margin", "force_tickmarks_over_legend", "tickmarks_position", "direction",
                      "tickmarks_skip_overlapping", "tickmarks_minimum_distance", "visible"}),
              keywords);
    EXPECT_EQ("overlay_color_legend", OverlayColorLegendPropertyHandler::propertySetClassType().toStdString());
}

TEST(UgLegendPropertyHandler, BuiltSetRestoresEverySettingOnAFreshResult)
{
    UgReaderModel m;
    // Results 1 and 5 of one model have separate settings objects. What is filled in for the first
    // can therefore reach the second only through the set, and a set built for one result can be
    // applied to another.
    ScalarSettings* built = m.model->scalarSettings(1);
    ugFillLegend(built);
    qln::PtrRef<qln::PropertySet> set = ugSet("overlay_color_legend");
    OverlayColorLegendPropertyHandler(set.p()).buildProperties(*built);
    // The enum has 24 keys, and leaving out "context_result_id" and "visible" gives 22. The
    // legend's visibility travels as "visibility_mode" alone.
    EXPECT_EQ(22u, set->count()) << "all but the context and \"visible\"";
    EXPECT_FALSE(set->hasKey("visible"));
    // An empty list of problems means that the built set agrees with the schema, which the count
    // of keys alone would not show.
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set));

    ScalarSettings* fresh = m.model->scalarSettings(5);
    ugApplyLegend(set, fresh);
    EXPECT_EQ(kLegendRed, fresh->legendTextColor());
    EXPECT_EQ(kLegendBlue, fresh->legendLineColor());
    EXPECT_EQ(3u, fresh->legendLineWidth());
    EXPECT_EQ(31u, fresh->legendBarWidth());
    EXPECT_EQ(ScalarSettings::ALWAYS, fresh->legendVisibilityMode());
    // This has to be an assertion that stops the test, because the lines below read markers 0 and
    // 1 by index.
    ASSERT_EQ(2u, fresh->colorMarkerCount());
    EXPECT_EQ(ScalarSettings::ABOVE, fresh->colorMarkerPosition(0));
    EXPECT_EQ(ScalarSettings::BELOW, fresh->colorMarkerPosition(1));
    EXPECT_EQ(kLegendBlue, fresh->colorMarkerColor(1));
    EXPECT_EQ("cold", fresh->colorMarkerDescription(1).toStdString());
    EXPECT_EQ(14u, fresh->colorMarkerBoxHeight());
    EXPECT_EQ(6u, fresh->colorMarkerMargin());
    EXPECT_EQ("Temperature [K]", fresh->customLegendTitle().toStdString());
    EXPECT_EQ('e', fresh->numericFormat());
    EXPECT_EQ(4, fresh->numericPrecision());
    // Exact comparison is intended: nothing is computed on the way, and a set that carried 273.15
    // in single precision would no longer compare equal.
    EXPECT_EQ(273.15, fresh->numericScalingConstant());
    EXPECT_EQ(2.0, fresh->numericScalingFirstDegreeFactor());
    EXPECT_FALSE(fresh->forceUniformTickMarkSpacing());
    EXPECT_EQ(ScalarSettings::ALWAYS, fresh->aboveBelowRangeColorMarkerVisibilityMode());
    EXPECT_TRUE(fresh->forceTickMarkLinesToCoverLegend());
    EXPECT_FALSE(fresh->skipOverlappingTickMarkLabels());
    EXPECT_EQ(9u, fresh->tickMarkLabelsMinimumDistance());
    EXPECT_EQ(ScalarSettings::BOTTOM, fresh->tickMarksPosition());
    EXPECT_EQ(ScalarSettings::HORIZONTAL, fresh->legendDirection());
}

// Builds from untouched settings, which have no markers and no custom title. Absent keys let a
// later apply leave those settings alone instead of overwriting them with empty values.
TEST(UgLegendPropertyHandler, WithoutMarkersOrTitleTheirKeysAreNotWritten)
{
    UgReaderModel m;
    qln::PtrRef<qln::PropertySet> set = ugSet("overlay_color_legend");
    OverlayColorLegendPropertyHandler(set.p()).buildProperties(*m.model->scalarSettings(1));
    // The marker sizes are in this list although they have values of their own, since they are
    // written only together with markers.
    for (const char* keyword : {"marker_position", "marker_colors", "marker_descriptions", "marker_box_height",
                                "marker_vertical_margin", "custom_legend_title", "visible"})
        EXPECT_FALSE(set->hasKey(keyword)) << keyword;
    // The full set has 22 keys. Without the five marker keys and the title, 16 remain, and these
    // are written even at their default values.
    EXPECT_EQ(16u, set->count());
}

// Each case applies one word and reads the resulting enum value, then builds a set from that value
// and compares the word written. Matching is case sensitive, and an unknown word gives the
// fallback of its key instead of keeping the old value.
TEST(UgLegendPropertyHandler, WordTablesBothWaysWithTheirFallbacks)
{
    struct Case
    {
        const char* keyword;
        const char* word;
        int expected;
        // Reads the one setting that the case is about. The readers return int so that settings of
        // different enum types fit into one table.
        std::function<int(const ScalarSettings&)> read;
    };
    const auto visibility = [](const ScalarSettings& s) { return static_cast<int>(s.legendVisibilityMode()); };
    const auto markers = [](const ScalarSettings& s) {
        return static_cast<int>(s.aboveBelowRangeColorMarkerVisibilityMode());
    };
    const auto ticks = [](const ScalarSettings& s) { return static_cast<int>(s.tickMarksPosition()); };
    const auto direction = [](const ScalarSettings& s) { return static_cast<int>(s.legendDirection()); };
    // The position of a word in these three lists is the number of its enum value, as the expected
    // number is used as the index below. Reordering an enum means reordering its list.
    const std::vector<std::string> visibilityWords = {"never", "auto", "always"};
    const std::vector<std::string> tickWords = {"left", "right", "top", "bottom", "follow_layout"};
    const std::vector<std::string> directionWords = {"horizontal", "vertical"};
    // The misspelt or capitalised words show the fallbacks: 1 (auto) for both visibility keys, 4
    // (follow_layout) for the tick marks and 0 (horizontal) for the direction.
    const std::vector<Case> cases = {
            {"visibility_mode", "never", 0, visibility},      {"visibility_mode", "auto", 1, visibility},
            {"visibility_mode", "always", 2, visibility},     {"visibility_mode", "Always", 1, visibility},
            {"visibility_mode", "sometimes", 1, visibility},  {"above_below_range_marker_mode", "never", 0, markers},
            {"above_below_range_marker_mode", "always", 2, markers},
            {"above_below_range_marker_mode", "NEVER", 1, markers},
            {"tickmarks_position", "left", 0, ticks},         {"tickmarks_position", "right", 1, ticks},
            {"tickmarks_position", "top", 2, ticks},          {"tickmarks_position", "bottom", 3, ticks},
            {"tickmarks_position", "follow_layout", 4, ticks}, {"tickmarks_position", "Left", 4, ticks},
            {"direction", "vertical", 1, direction},          {"direction", "horizontal", 0, direction},
            {"direction", "Vertical", 0, direction}};
    for (const Case& c : cases)
    {
        UgReaderModel m;
        ScalarSettings* s = m.model->scalarSettings(1);
        // The starting values all differ from the fallbacks, so a fallback is seen as a change.
        // "Always" with a capital, for example, starts at NEVER (0) and must end at 1; a handler
        // that ignored the word would leave 0.
        s->setLegendVisibilityMode(ScalarSettings::NEVER);
        s->setAboveBelowRangeColorMarkerVisibilityMode(ScalarSettings::ALWAYS);
        s->setTickMarksPosition(ScalarSettings::TOP);
        s->setLegendDirection(ScalarSettings::VERTICAL);
        qln::PtrRef<qln::PropertySet> set = ugSet("overlay_color_legend");
        set->setValue(c.keyword, qln::Variant(c.word));
        // The recorder has to exist before the apply, or a message from it would be missed.
        ugprop::UgWarnings warnings;
        ugApplyLegend(set, s);
        EXPECT_EQ(c.expected, c.read(*s)) << c.keyword << " " << c.word;
        EXPECT_TRUE(warnings.messages().empty()) << "no warning for words of the legend";
        // Building writes the table's own word of the value reached.
        qln::PtrRef<qln::PropertySet> built = ugSet("overlay_color_legend");
        OverlayColorLegendPropertyHandler(built.p()).buildProperties(*s);
        // As a std::string the key is compared by its characters; comparing the const char
        // pointers with == would compare addresses.
        const std::string key = c.keyword;
        const std::vector<std::string>& words = key == "tickmarks_position" ? tickWords
                                                : key == "direction"        ? directionWords
                                                                            : visibilityWords;
        // For a fallback the word written differs from the word read: "Left" is applied, 4 is
        // reached and "follow_layout" is written. An unknown word therefore does not survive
        // loading and saving.
        EXPECT_EQ(words.at(static_cast<size_t>(c.expected)), built->value(c.keyword).getString().toStdString())
                << c.keyword << " " << c.word;
    }
}

// The set holds both keys, and "visible" wins whichever way it points. False gives NEVER although
// the mode says "always".
TEST(UgLegendPropertyHandler, VisibleDecidesOverTheVisibilityMode)
{
    UgReaderModel m;
    ScalarSettings* s = m.model->scalarSettings(1);
    qln::PtrRef<qln::PropertySet> set = ugSet("overlay_color_legend");
    set->setValue("visibility_mode", qln::Variant("always"));
    set->setValue("visible", qln::Variant(false));
    ugApplyLegend(set, s);
    EXPECT_EQ(ScalarSettings::NEVER, s->legendVisibilityMode());
    // True gives AUTO and not ALWAYS, so the mode in the set is overridden here too, not merely
    // confirmed.
    set->setValue("visible", qln::Variant(true));
    ugApplyLegend(set, s);
    EXPECT_EQ(ScalarSettings::AUTO, s->legendVisibilityMode());
}

// Two levels of failure are told apart: arrays of different length reject all the markers, while a
// bad element costs only the marker at its own index. Each gives one warning with its own text.
TEST(UgLegendPropertyHandler, MarkerArraysMustMatchAndInvalidElementsAreSkipped)
{
    const char* const mismatch = "Arrays defining color markers (COLOR_MARKER_POSITIONS, COLOR_MARKER_COLORS and "
                                 "COLOR_MARKER_DESCRIPTIONS) do not match.";
    const char* const invalid = "COLOR_MARKER_POSITIONS, COLOR_MARKER_COLORS or COLOR_MARKER_DESCRIPTIONS has an "
                                "invalid value.";
    const qln::Variant red(kLegendRed);
    struct Case
    {
        const char* name;
        qln::Variant positions, colors, descriptions;
        // Descriptions of the markers expected afterwards, in order. They also identify which
        // elements of the arrays were kept.
        std::vector<std::string> descriptionsAdded;
        std::vector<std::string> warnings;
    };
    // In the first case nothing is added, not even the two markers for which all three arrays have
    // an element. In the second, "b" has an invalid colour and is dropped while "a" and "c" stay.
    // In the third, the missing array means no markers, without a warning.
    const std::vector<Case> cases = {
            {"2, 2 and 3", ugList({"above", "below"}), ugList({red, red}), ugList({"a", "b", "c"}), {}, {mismatch}},
            {"second colour invalid", ugList({"above", "below", "x"}), ugList({red, qln::Variant(), red}),
             ugList({"a", "b", "c"}), {"a", "c"}, {invalid}},
            {"descriptions absent", ugList({"above"}), ugList({red}), qln::Variant(), {}, {}}};
    for (const Case& c : cases)
    {
        // Applying a set appends markers, so each case needs a new model; otherwise the markers of
        // the case before would be counted too.
        UgReaderModel m;
        ScalarSettings* s = m.model->scalarSettings(1);
        qln::PtrRef<qln::PropertySet> set = ugSet("overlay_color_legend");
        set->setValue("marker_position", c.positions);
        set->setValue("marker_colors", c.colors);
        // An invalid variant in the table stands for a key that is absent, so it must not be
        // stored. A key present with an invalid value would be another case.
        if (c.descriptions.isValid()) set->setValue("marker_descriptions", c.descriptions);
        ugprop::UgWarnings warnings;
        ugApplyLegend(set, s);
        std::vector<std::string> added;
        for (size_t i = 0; i < s->colorMarkerCount(); ++i) added.push_back(s->colorMarkerDescription(i).toStdString());
        EXPECT_EQ(c.descriptionsAdded, added) << c.name;
        EXPECT_EQ(c.warnings, warnings.messages()) << c.name;
        warnings.expectWarningsFrom("qlnUgOverlayColorLegendPropertyHandler.cpp");
        // Only the second case leaves two markers. Index 1 is then the third element, whose
        // position is "x", because the second was skipped; the BELOW checked here comes from that
        // unknown word.
        if (c.descriptionsAdded.size() == 2)
        {
            EXPECT_EQ(ScalarSettings::BELOW, s->colorMarkerPosition(1)) << "any word but above is below";
        }
    }
}

// Applying is not repeatable for markers as it is for the plain settings: two markers applied
// twice give four, since the handler adds to what the result already has.
TEST(UgLegendPropertyHandler, MarkersAreAppendedOnEveryApply)
{
    UgReaderModel m;
    ScalarSettings* s = m.model->scalarSettings(1);
    qln::PtrRef<qln::PropertySet> set = ugSet("overlay_color_legend");
    set->setValue("marker_position", ugList({"above", "below"}));
    set->setValue("marker_colors", ugList({qln::Variant(kLegendRed), qln::Variant(kLegendBlue)}));
    set->setValue("marker_descriptions", ugList({"a", "b"}));
    ugApplyLegend(set, s);
    ugApplyLegend(set, s);
    EXPECT_EQ(4u, s->colorMarkerCount());
}

// The length alone is checked. "x" is taken without a warning, while "ff" and the empty string
// leave the old format in place and give one.
TEST(UgLegendPropertyHandler, NumericFormatMustBeOneCharacter)
{
    struct Case
    {
        const char* format;
        char expected;
        bool warns;
    };
    const std::vector<Case> cases = {{"E", 'E', false}, {"x", 'x', false}, {"ff", 'g', true}, {"", 'g', true}};
    for (const Case& c : cases)
    {
        UgReaderModel m;
        ScalarSettings* s = m.model->scalarSettings(1);
        // The old format is 'g', which none of the cases asks for, so reading 'g' afterwards
        // proves that the bad string was ignored.
        s->setNumericFormat('g');
        qln::PtrRef<qln::PropertySet> set = ugSet("overlay_color_legend");
        set->setValue("numeric_format", qln::Variant(c.format));
        ugprop::UgWarnings warnings;
        ugApplyLegend(set, s);
        EXPECT_EQ(c.expected, s->numericFormat()) << c.format;
        EXPECT_EQ(c.warns ? std::vector<std::string>{"TICK_MARK_NUMERIC_FORMAT: Illegal string. Should be a single "
                                                     "character."}
                          : std::vector<std::string>(),
                  warnings.messages())
                << c.format;
    }
}

// The setter takes both terms at once, so for a set with one key the other term has to come from
// the current settings. Starting at (1, 3), a constant of 5 gives (5, 3), and a factor of 0.5 then
// gives (5, 0.5).
TEST(UgLegendPropertyHandler, UserScalingKeepsTheTermThatIsAbsent)
{
    UgReaderModel m;
    ScalarSettings* s = m.model->scalarSettings(1);
    s->setNumericScaling(1.0, 3.0);
    qln::PtrRef<qln::PropertySet> set = ugSet("overlay_color_legend");
    set->setValue("user_scaling_constant", qln::Variant(5.0));
    ugApplyLegend(set, s);
    EXPECT_EQ(5.0, s->numericScalingConstant());
    EXPECT_EQ(3.0, s->numericScalingFirstDegreeFactor());
    // A second set is used because the first still holds the constant, which would be applied
    // again and hide whether the current one is kept.
    qln::PtrRef<qln::PropertySet> factor = ugSet("overlay_color_legend");
    factor->setValue("user_scaling_first_degree", qln::Variant(0.5));
    ugApplyLegend(factor, s);
    EXPECT_EQ(5.0, s->numericScalingConstant());
    EXPECT_EQ(0.5, s->numericScalingFirstDegreeFactor());
}

// Box height and margin are truncated toward zero; a negative or NaN one,
// whose conversion to unsigned has no defined value, is skipped.
TEST(UgLegendPropertyHandler, MarkerSizesTruncateAndNegativeOnesAreSkipped)
{
    struct Case
    {
        float stored;
        unsigned int expected;
    };
    // 7.9 becomes 7 and 0.5 becomes 0, so nothing is rounded up. The value -0.5 keeps the old 11
    // although its truncation would be 0: the sign is judged on the stored number, before it is
    // converted.
    const std::vector<Case> cases = {{7.9f, 7}, {0.0f, 0}, {0.5f, 0}, {-0.5f, 11}, {-1.0f, 11}, {-1e30f, 11}, {NAN, 11}};
    for (const Case& c : cases)
    {
        UgReaderModel m;
        ScalarSettings* s = m.model->scalarSettings(1);
        // 11 is none of the converted results, which are 7 and 0, so it marks a value that was
        // skipped.
        s->setColorMarkerBoxHeight(11);
        s->setColorMarkerMargin(11);
        qln::PtrRef<qln::PropertySet> set = ugSet("overlay_color_legend");
        set->setValue("marker_box_height", qln::Variant(c.stored));
        set->setValue("marker_vertical_margin", qln::Variant(c.stored));
        ugApplyLegend(set, s);
        EXPECT_EQ(c.expected, s->colorMarkerBoxHeight()) << c.stored;
        EXPECT_EQ(c.expected, s->colorMarkerMargin()) << c.stored;
    }
}

// Marker box height and margin are written only beside markers, so they are
// seen with the markers (and alone in the truncation test below).
TEST(UgLegendPropertyHandler, EachKeyAppliedAloneChangesOnlyItsSetting)
{
    UgReaderModel m;
    ScalarSettings* built = m.model->scalarSettings(1);
    ugFillLegend(built);
    // The source set comes from a model of its own, and the targets below each get a new one, so a
    // target can show a changed value only if a key brought it.
    const qln::PtrRef<qln::PropertySet> full = ugBuildLegend(*built);
    // The three marker arrays are applied as one group because they add nothing unless all are
    // there with equal lengths. Once the target has markers, a build from it also writes their box
    // height and margin, hence the longer second list.
    std::vector<ugprop::UgKeyGroup> groups = {
            {{"marker_position", "marker_colors", "marker_descriptions"},
             {"marker_position", "marker_colors", "marker_descriptions", "marker_box_height", "marker_vertical_margin"}},
            {{"user_scaling_constant", "user_scaling_first_degree"}, {}}};
    // These 15 keys, the two scaling terms and the five marker keys make up the 22 keys of the
    // full set. A key added to the handler belongs here or in a group above.
    for (const char* key : {"text_color", "line_color", "line_width", "bar_width", "visibility_mode",
                            "custom_legend_title", "numeric_format", "numeric_precision", "force_uniform_level_spacing",
                            "above_below_range_marker_mode", "force_tickmarks_over_legend", "tickmarks_position",
                            "direction", "tickmarks_skip_overlapping", "tickmarks_minimum_distance"})
        groups.push_back({{key}, {}});
    ugprop::ugExpectEachKeyAlone(*full, groups, [] {
        // Both functions hold the shared pointer, so the model lives as long as either of them.
        // Without it the raw settings pointer would dangle as soon as this factory returned.
        auto model = std::make_shared<UgReaderModel>();
        ScalarSettings* s = model->model->scalarSettings(1);
        return ugprop::UgTarget{[model, s](qln::PropertySet* set) {
                                    OverlayColorLegendPropertyHandler(set).applyToScalarSettings(s);
                                },
                                [model, s] { return ugBuildLegend(*s); }};
    });
}
