// One scalar result's filtering, averaging, range mode and contour lines
// as a "scalar_settings" set: the keys against the schema, a build from
// settings with every value changed applied to a fresh result, each key
// applied alone, the word tables with their case rules, the filter pair,
// the two stored types of the level count and a negative one.

#include "UgModelTestSupport.h"
#include "UgPropertyHandlerTestSupport.h"

#include "PropertyHandlers/qlnUgScalarSettingsPropertyHandler_p.h"
#include "qlnUgContourLines.h"
#include "qlnUgScalarSettings.h"
#include "qlnUgScalarSettingsPropertyHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace qln::ug;
using ugprop::ugSet;
using ugtest::UgReaderModel;

namespace {

// The handler is a temporary that lives for this one statement; the set belongs to the caller. The
// settings pointer is passed on unchecked, which the null test in AnEmptySetChangesNothing relies
// on.
void ugApplyScalar(const qln::PtrRef<qln::PropertySet>& set, ScalarSettings* settings)
{
    ScalarSettingsPropertyHandler(set.p()).applyToScalarSettings(settings);
}

// Every setting of the set away from its default.
void ugFillScalar(ScalarSettings* built)
{
    // Giving a range also switches the filtering on. There is no key for the switch itself: the
    // set expresses it by having filter_min and filter_max.
    built->setFringesElementFilteringVisibleRange(-1.5, 2.5);
    built->setNodeAveragedValues(true);
    built->setAutoRangeMode(ScalarSettings::VISIBLE_ITEMS);
    built->contourLines()->setLevelCount(7);
    built->contourLines()->setLineWidth(3);
    built->contourLines()->setColorMode(ContourLines::COLOR_BY_SCALAR);
    // The components fall on whole 8-bit steps: 0.2, 0.4 and 1.0 times 255 are 51, 102 and 255.
    // The colour therefore survives 8-bit storage and can be compared exactly after a round trip.
    built->contourLines()->setSingleColor(qln::Color3f(0.2f, 0.4f, 1.0f));
}

// The result id is not encoded here, so the set holds the settings only, without
// context_result_id.
qln::PtrRef<qln::PropertySet> ugBuildScalar(const ScalarSettings& settings)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("scalar_settings");
    ScalarSettingsPropertyHandler(set.p()).buildProperties(settings);
    return set;
}

} // namespace

TEST(UgScalarSettingsPropertyHandler, KeysStandForTheSchemaDefinitions)
{
    std::vector<std::string> keywords;
    // The keys are walked as the numbers 0 to 8, so the enumerators have to stay contiguous and in
    // this order. A new key needs a higher bound here and its keyword in the list below.
    for (int k = 0; k < 9; ++k)
        keywords.push_back(ScalarSettingsPropertyHandlerPrivate::keyEnumToPropDef(
                                   static_cast<ScalarSettingsPropertyHandler::PropertyKey>(k))
                                   .keyword());
    EXPECT_EQ((std::vector<std::string>{"context_result_id", "filter_min", "filter_max", "node_average",
                                        "auto_range_mode", "num_contour_levels", "contour_lines_width",
                                        "contour_lines_mode", "contour_lines_single_color"}),
              keywords);
    EXPECT_EQ("scalar_settings", ScalarSettingsPropertyHandler::propertySetClassType().toStdString());
}

TEST(UgScalarSettingsPropertyHandler, BuiltSetRestoresEverySettingOnAFreshResult)
{
    UgReaderModel m;
    ScalarSettings* built = m.model->scalarSettings(1);
    ASSERT_NE(nullptr, built);
    ugFillScalar(built);
    qln::PtrRef<qln::PropertySet> set = ugSet("scalar_settings");
    ScalarSettingsPropertyHandler handler(set.p());
    // buildProperties does not write the context, so the result id has to be encoded separately.
    // It is the ninth key beside the eight that the filled settings give.
    handler.encodeContext(1);
    handler.buildProperties(*built);
    EXPECT_EQ(9u, set->count());
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set));

    // The set carries context 1 but is applied to result 5. Applying works on the settings object
    // it is handed and does not look up the one the context names.
    ScalarSettings* fresh = m.model->scalarSettings(5);
    ASSERT_NE(nullptr, fresh);
    ugApplyScalar(set, fresh);
    EXPECT_TRUE(fresh->isFringesElementFilteringEnabled());
    // Exact comparison is fine for the bounds, since -1.5 and 2.5 have exact binary forms and are
    // stored as doubles.
    EXPECT_EQ(-1.5, fresh->fringesElementFilteringVisibleRangeMinimum());
    EXPECT_EQ(2.5, fresh->fringesElementFilteringVisibleRangeMaximum());
    EXPECT_TRUE(fresh->nodeAveragedValues());
    EXPECT_EQ(ScalarSettings::VISIBLE_ITEMS, fresh->autoRangeMode());
    EXPECT_EQ(7u, fresh->contourLines()->levelCount());
    EXPECT_EQ(3u, fresh->contourLines()->lineWidth());
    EXPECT_EQ(ContourLines::COLOR_BY_SCALAR, fresh->contourLines()->colorMode());
    EXPECT_EQ(qln::Color3f(0.2f, 0.4f, 1.0f), fresh->contourLines()->singleColor());
}

TEST(UgScalarSettingsPropertyHandler, WithoutFilteringNoFilterKeysAndNoSwitchingOff)
{
    UgReaderModel m;
    // Filtering is off on this untouched result, so the builder leaves both bounds out instead of
    // writing some placeholder range.
    ScalarSettings* settings = m.model->scalarSettings(1);
    qln::PtrRef<qln::PropertySet> set = ugSet("scalar_settings");
    ScalarSettingsPropertyHandler(set.p()).buildProperties(*settings);
    EXPECT_FALSE(set->hasKey("filter_min"));
    EXPECT_FALSE(set->hasKey("filter_max"));
    ScalarSettings* filtered = m.model->scalarSettings(5);
    filtered->setFringesElementFilteringVisibleRange(0.0, 1.0);
    ugApplyScalar(set, filtered);
    // Absent bounds mean "leave as it is" and not "off". A set built from unfiltered settings
    // therefore cannot end the filtering of the settings it is applied to.
    EXPECT_TRUE(filtered->isFringesElementFilteringEnabled());
}

TEST(UgScalarSettingsPropertyHandler, WordTablesWithTheirCaseRules)
{
    struct Case
    {
        const char* keyword;
        const char* word;
        // A plain int holds values of either enumeration; the keyword decides below which one it
        // is cast to.
        int preset; // auto range mode or contour colour mode before
        int expected; // and afterwards
        const char* warning;
    };
    // In all rows but the last the preset differs from the expected value, so a handler that did
    // nothing would fail; in the last the warning tells. Range mode words depend on case:
    // "Visible_items" is unknown and turns ALL_ITEMS into OFF. Contour mode words do not: "Single"
    // and "COLOR_BY_SCALAR" are both understood.
    const std::vector<Case> cases = {
            {"auto_range_mode", "off", ScalarSettings::ALL_ITEMS, ScalarSettings::OFF, nullptr},
            {"auto_range_mode", "all_items", ScalarSettings::OFF, ScalarSettings::ALL_ITEMS, nullptr},
            {"auto_range_mode", "visible_items", ScalarSettings::OFF, ScalarSettings::VISIBLE_ITEMS, nullptr},
            {"auto_range_mode", "Visible_items", ScalarSettings::ALL_ITEMS, ScalarSettings::OFF,
             "Unknown value for AUTO_RANGE_MODE."},
            {"contour_lines_mode", "single", ContourLines::COLOR_BY_SCALAR, ContourLines::SINGLE, nullptr},
            {"contour_lines_mode", "Single", ContourLines::COLOR_BY_SCALAR, ContourLines::SINGLE, nullptr},
            {"contour_lines_mode", "COLOR_BY_SCALAR", ContourLines::SINGLE, ContourLines::COLOR_BY_SCALAR, nullptr},
            {"contour_lines_mode", "by_scalar", ContourLines::SINGLE, ContourLines::SINGLE,
             "Unknown value for CONTOUR_LINES_COLOR_MODE."}};
    for (const Case& c : cases)
    {
        // A new model for each row keeps a mode set by one row from reaching the next.
        UgReaderModel m;
        ScalarSettings* settings = m.model->scalarSettings(1);
        const bool autoRange = std::string(c.keyword) == "auto_range_mode";
        if (autoRange)
            settings->setAutoRangeMode(static_cast<ScalarSettings::AutoRangeMode>(c.preset));
        else
            settings->contourLines()->setColorMode(static_cast<ContourLines::ColorMode>(c.preset));
        qln::PtrRef<qln::PropertySet> set = ugSet("scalar_settings");
        set->setValue(c.keyword, qln::Variant(c.word));
        // The capture starts after the preset and the set are in place, so only what applying logs
        // is compared.
        ugprop::UgWarnings warnings;
        ugApplyScalar(set, settings);
        const int actual = autoRange ? static_cast<int>(settings->autoRangeMode())
                                     : static_cast<int>(settings->contourLines()->colorMode());
        EXPECT_EQ(c.expected, actual) << c.word;
        EXPECT_EQ(c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>(), warnings.messages())
                << c.word;
        // For rows without a warning the list of events is empty and this checks nothing; the
        // comparison above has already covered them.
        warnings.expectWarningsFrom("qlnUgScalarSettingsPropertyHandler.cpp");
    }
    EXPECT_EQ("visible_items",
              ScalarSettingsPropertyHandlerPrivate::autoRangeModeEnumToString(ScalarSettings::VISIBLE_ITEMS).toStdString());
    EXPECT_EQ("all_items",
              ScalarSettingsPropertyHandlerPrivate::autoRangeModeEnumToString(ScalarSettings::ALL_ITEMS).toStdString());
    // The number 9 has no enumerator. Writing falls back to "off", in line with reading, where an
    // unknown word gives OFF.
    EXPECT_EQ("off", ScalarSettingsPropertyHandlerPrivate::autoRangeModeEnumToString(
                             static_cast<ScalarSettings::AutoRangeMode>(9))
                             .toStdString());
}

TEST(UgScalarSettingsPropertyHandler, OneFilterBoundAloneWarnsAndChangesNothing)
{
    for (const char* keyword : {"filter_min", "filter_max"})
    {
        UgReaderModel m;
        ScalarSettings* settings = m.model->scalarSettings(1);
        // A valid range is in place first. If the single bound were used, the 5.0 would replace
        // 1.0 or 2.0 and one of the two range checks below would fail.
        settings->setFringesElementFilteringVisibleRange(1.0, 2.0);
        qln::PtrRef<qln::PropertySet> set = ugSet("scalar_settings");
        set->setValue(keyword, qln::Variant(5.0));
        ugprop::UgWarnings warnings;
        ugApplyScalar(set, settings);
        EXPECT_EQ(std::vector<std::string>{"Both FILTER_MIN and FILTER_MAX must be set"}, warnings.messages());
        EXPECT_EQ(1.0, settings->fringesElementFilteringVisibleRangeMinimum());
        EXPECT_EQ(2.0, settings->fringesElementFilteringVisibleRangeMaximum());
        // This second object raises the logger's level to error, and the same set is applied
        // again. The earlier messages were compared before this point. Its destructor puts the
        // level back at the end of the pass, without which the next keyword's warning would not be
        // logged.
        ugprop::UgWarningsOff off;
        ugApplyScalar(set, settings);
        EXPECT_EQ(0u, off.count());
    }
}

// The level count is read as INT or UINT; a negative INT one is no count
// and is skipped with a warning, not widened to a huge unsigned one.
TEST(UgScalarSettingsPropertyHandler, LevelCountInEitherStoredTypeAndNegativeSkipped)
{
    struct Case
    {
        qln::Variant stored;
        size_t levels;
        std::vector<std::string> warnings;
    };
    // Zero is a proper count and gives no warning. The value -1 leaves the preset 4 in place;
    // converted to a 64-bit size_t it would have become 18446744073709551615 levels.
    const std::vector<Case> cases = {{qln::Variant(7), 7, {}},
                                     {qln::Variant(7u), 7, {}},
                                     {qln::Variant(0), 0, {}},
                                     {qln::Variant(-1), 4, {"Negative value for NUM_CONTOUR_LEVELS ignored."}}};
    for (const Case& c : cases)
    {
        UgReaderModel m;
        ScalarSettings* settings = m.model->scalarSettings(1);
        settings->contourLines()->setLevelCount(4);
        qln::PtrRef<qln::PropertySet> set = ugSet("scalar_settings");
        // The value is written straight into the set because the handler's own setPropertyValue
        // refuses an INT for this key, so the INT rows could not be made through it.
        set->setValue("num_contour_levels", c.stored);
        // A second, valid key shows that skipping a negative count does not end the applying: the
        // averaging has to be on in every row.
        set->setValue("node_average", qln::Variant(true));
        ugprop::UgWarnings warnings;
        ugApplyScalar(set, settings);
        EXPECT_EQ(c.levels, settings->contourLines()->levelCount()) << c.stored.type();
        EXPECT_EQ(c.warnings, warnings.messages());
        EXPECT_TRUE(settings->nodeAveragedValues());
    }
}

TEST(UgScalarSettingsPropertyHandler, AnEmptySetChangesNothing)
{
    UgReaderModel m;
    ScalarSettings* settings = m.model->scalarSettings(1);
    // Both values are moved off their defaults first. If an absent key meant a reset to the
    // default, the two builds would differ.
    settings->setAutoRangeMode(ScalarSettings::VISIBLE_ITEMS);
    settings->contourLines()->setLevelCount(6);
    qln::PtrRef<qln::PropertySet> before = ugSet("scalar_settings");
    ScalarSettingsPropertyHandler(before.p()).buildProperties(*settings);
    ugApplyScalar(ugSet("scalar_settings"), settings);
    qln::PtrRef<qln::PropertySet> after = ugSet("scalar_settings");
    ScalarSettingsPropertyHandler(after.p()).buildProperties(*settings);
    // Only the values are compared, in stored order. That is enough here because both sets come
    // from the same builder and the same settings object.
    EXPECT_EQ(before->allValues(), after->allValues());
    // Settings are required even though the set is valid, so a null pointer is refused by its own
    // assertion.
    asserttest::expectAssertRefused([&] { ugApplyScalar(before, nullptr); }, "settings", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

TEST(UgScalarSettingsPropertyHandler, EachKeyAppliedAloneChangesOnlyItsSetting)
{
    UgReaderModel m;
    ScalarSettings* built = m.model->scalarSettings(1);
    ugFillScalar(built);
    const qln::PtrRef<qln::PropertySet> full = ugBuildScalar(*built);
    // The two bounds form one group because a single one is ignored with a warning. The empty
    // second member means that the keys expected to differ are the group's own.
    std::vector<ugprop::UgKeyGroup> groups = {{{"filter_min", "filter_max"}, {}}};
    // The context key is not in the list: ugBuildScalar does not write it, and
    // ugExpectEachKeyAlone demands that the full set holds each key it is given.
    for (const char* key : {"node_average", "auto_range_mode", "num_contour_levels", "contour_lines_width",
                            "contour_lines_mode", "contour_lines_single_color"})
        groups.push_back({{key}, {}});
    ugprop::ugExpectEachKeyAlone(*full, groups, [] {
        // Both lambdas hold the shared pointer because s is a raw pointer into the model. Without
        // that the model would be destroyed on return and the calls to apply and build would use a
        // dangling pointer. A new model for each group also keeps one group's changes away from
        // the next.
        auto model = std::make_shared<UgReaderModel>();
        ScalarSettings* s = model->model->scalarSettings(1);
        return ugprop::UgTarget{[model, s](qln::PropertySet* set) {
                                    ScalarSettingsPropertyHandler(set).applyToScalarSettings(s);
                                },
                                [model, s] { return ugBuildScalar(*s); }};
    });
}
