// The three colour-mapper sets of a scalar result: their keys against the
// schema, the colour-scheme table both ways, builds from mappers with every
// value changed applied to a fresh result, what an empty set does, the range
// pair, the custom colours beside a built-in scheme, the undefined opacity
// limit, and the negative colour count and short colour pairs a file may
// hold.

#include "UgModelTestSupport.h"
#include "UgPropertyHandlerTestSupport.h"

#include "PropertyHandlers/qlnUgColorMapperCommon_p.h"
#include "PropertyHandlers/qlnUgColorMapperContinuousPropertyHandler_p.h"
#include "PropertyHandlers/qlnUgColorMapperFilledContoursPropertyHandler_p.h"
#include "PropertyHandlers/qlnUgColorMapperFilledContoursUniformPropertyHandler_p.h"
#include "qlnUgColorMapper.h"
#include "qlnUgColorMapperContinuousPropertyHandler.h"
#include "qlnUgColorMapperFilledContoursPropertyHandler.h"
#include "qlnUgColorMapperFilledContoursUniformPropertyHandler.h"
#include "qlnUgScalarSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace qln::ug;
using ugprop::ugSet;
using ugtest::UgReaderModel;

namespace {

// Lists the keywords of keys 0 to count - 1, so an entry's position is its enum value. The cast
// needs keys numbered from 0 without gaps, and the caller must pass a count that fits P.
template <class P>
std::vector<std::string> ugMapperKeywords(int count)
{
    std::vector<std::string> keywords;
    for (int k = 0; k < count; ++k)
        keywords.push_back(P::keyEnumToPropDef(static_cast<typename P::PropertyKey>(k)).keyword());
    return keywords;
}

// The settings are changed in place. The target is whatever settings are passed in, not the result
// named by the set's context id: sets built here for context 1 are applied to result 5.
template <class H>
void ugApplyMapper(const qln::PtrRef<qln::PropertySet>& set, ScalarSettings* settings)
{
    H(set.p()).applyToScalarSettings(settings);
}

// The set is created with H's own class type, so set and handler always match. The context id is
// fixed at 1, the result the tests build from.
template <class H>
qln::PtrRef<qln::PropertySet> ugBuildMapper(const ScalarSettings& settings)
{
    qln::PtrRef<qln::PropertySet> set = ugSet(H::propertySetClassType().c_str());
    H handler(set.p());
    handler.encodeContext(1);
    handler.buildProperties(settings);
    return set;
}

// An array property holds variants, so each colour is wrapped on its own before the list is
// wrapped as a whole.
qln::Variant ugColors(const std::vector<qln::Color3f>& colors)
{
    std::vector<qln::Variant> items;
    for (const qln::Color3f& c : colors) items.emplace_back(c);
    return qln::Variant(items);
}

const qln::Color3f kRed(1, 0, 0);
const qln::Color3f kGreen(0, 1, 0);
const qln::Color3f kBlue(0, 0, 1);
// Colours stored with 8 bits per component: these read back exactly.
const qln::Color3f kGrey(0.2f, 0.2f, 0.2f);

// Range, logarithmic mapping, range colours and masking, changed from the
// defaults. (A logarithmic mapping spaces uniform levels unevenly, which the
// mapper then reports as explicit levels: the uniform case leaves it off.)
void ugSetMapperCommon(ScalarSettings* s, bool logarithmic)
{
    // An explicit range is what makes a build write range_min and range_max. With the automatic
    // range neither key is written, and the round trip would have no range to restore.
    s->setRange(1.0, 8.0);
    s->setLogarithmicMapping(logarithmic);
    s->colorMapper()->setAboveRangeColor(kRed);
    s->colorMapper()->setBelowRangeColor(kBlue);
    // A component of 0.2 is 51/255, an exact 8-bit step, so the grey can be compared for equality
    // after the round trip.
    s->colorMapper()->setUndefinedColor(kGrey);
    s->colorMapper()->enableUndefinedMasking(true);
}

// Counterpart of ugSetMapperCommon: a value changed in one must be changed in the other. It does
// not suit the filled contours class, where the level values decide the range.
void ugExpectMapperCommon(const ScalarSettings& s, bool logarithmic)
{
    // The uniform test puts its target on ALL_ITEMS first, so OFF here shows that applying the
    // range pair ended the automatic range.
    EXPECT_EQ(ScalarSettings::OFF, s.autoRangeMode());
    EXPECT_EQ(1.0, s.rangeMinimum());
    EXPECT_EQ(8.0, s.rangeMaximum());
    EXPECT_EQ(logarithmic, s.logarithmicMapping());
    EXPECT_EQ(kRed, s.colorMapper()->aboveRangeColor());
    EXPECT_EQ(kBlue, s.colorMapper()->belowRangeColor());
    EXPECT_EQ(kGrey, s.colorMapper()->undefinedColor());
    // Masking has no key of its own. It travels as undefined_opacity, where a value below 0.001
    // stands for masked.
    EXPECT_TRUE(s.colorMapper()->isUndefinedMaskingEnabled());
}

} // namespace

TEST(UgColorMapperPropertyHandlers, KeysStandForTheSchemaDefinitionsInTheirOwnOrder)
{
    // The expected lists are in enum order: here logarithmic_scale is key 4 and num_colors key 5.
    // A key added to a class needs both its word in the list and a higher count in the call, or
    // the new key goes untested.
    EXPECT_EQ((std::vector<std::string>{"context_result_id", "range_min", "range_max", "color_scheme",
                                        "logarithmic_scale", "num_colors", "level_colors", "above_range_color",
                                        "below_range_color", "undefined_color", "undefined_opacity"}),
              ugMapperKeywords<ColorMapperFilledContoursUniformPropertyHandlerPrivate>(11))
            << "logarithmic_scale and num_colors swap places against the schema";
    // No range keys in this class, because its level_values fix the range.
    EXPECT_EQ((std::vector<std::string>{"context_result_id", "color_scheme", "logarithmic_scale", "level_values",
                                        "level_colors", "above_range_color", "below_range_color", "undefined_color",
                                        "undefined_opacity"}),
              ugMapperKeywords<ColorMapperFilledContoursPropertyHandlerPrivate>(9));
    // Continuous mapping has no colour count and no level colours. The single key colors_at_values
    // carries the colours together with their values.
    EXPECT_EQ((std::vector<std::string>{"context_result_id", "range_min", "range_max", "color_scheme",
                                        "logarithmic_scale", "colors_at_values", "above_range_color",
                                        "below_range_color", "undefined_color", "undefined_opacity"}),
              ugMapperKeywords<ColorMapperContinuousPropertyHandlerPrivate>(10));
    // Other tests pass these names to ugSet as literals, so a renamed class type has to be
    // followed there too.
    EXPECT_EQ("color_mapper_filled_contours_uniform",
              ColorMapperFilledContoursUniformPropertyHandler::propertySetClassType().toStdString());
    EXPECT_EQ("color_mapper_filled_contours",
              ColorMapperFilledContoursPropertyHandler::propertySetClassType().toStdString());
    EXPECT_EQ("color_mapper_continuous", ColorMapperContinuousPropertyHandler::propertySetClassType().toStdString());
}

TEST(UgColorMapperPropertyHandlers, SchemeWordsBothWaysAndAnUnknownOne)
{
    // The order is that of the ColorScheme enum, since the loop casts the index: thermal_2 at
    // index 9 must be THERMAL_2. A new scheme needs its word at the matching position.
    const std::vector<std::string> words = {"normal",        "normal_inverted",      "black_to_white", "white_to_black",
                                            "green_to_brown", "white_to_brown",      "metal_casting",
                                            "blue_to_white_to_red", "thermal_1",     "thermal_2",      "thermal_3",
                                            "custom"};
    ugprop::UgWarnings warnings;
    for (size_t i = 0; i < words.size(); ++i)
    {
        const auto scheme = static_cast<ColorMapper::ColorScheme>(i);
        EXPECT_EQ(scheme, ColorMapperCommonPrivate::colorSchemeStringToEnum(zvl::String(words[i].c_str())));
        EXPECT_EQ(words[i], ColorMapperCommonPrivate::colorSchemeEnumToString(scheme).toStdString());
    }
    // Checked before the lookups that fail, so the one warning expected at the end can only come
    // from those.
    EXPECT_TRUE(warnings.messages().empty());
    // With twelve words, 12 is the first value past the table. It gives "normal" without a
    // warning: the list at the end holds only the message from the word lookup.
    EXPECT_EQ("normal",
              ColorMapperCommonPrivate::colorSchemeEnumToString(static_cast<ColorMapper::ColorScheme>(12)).toStdString());
    EXPECT_EQ(ColorMapper::NORMAL, ColorMapperCommonPrivate::colorSchemeStringToEnum(zvl::String("Thermal_2")))
            << "the table itself matches exactly";
    EXPECT_EQ(std::vector<std::string>{"Unknown value for COLOR_SCHEME."}, warnings.messages());
}

// The set's word is lower-cased before the table, so case does not matter
// when applying; "custom" in any case keeps the scheme.
TEST(UgColorMapperPropertyHandlers, AppliedSchemeWordsIgnoreCase)
{
    struct Case
    {
        const char* word;
        ColorMapper::ColorScheme expected;
        bool warns;
    };
    // The mapper starts at GREEN_TO_BROWN in each case. Seeing that scheme after "CUSTOM"
    // therefore means it was kept, while "rainbow" has to replace it with NORMAL and warn.
    const std::vector<Case> cases = {{"Thermal_2", ColorMapper::THERMAL_2, false},
                                     {"BLUE_TO_WHITE_TO_RED", ColorMapper::BLUE_TO_WHITE_TO_RED, false},
                                     {"CUSTOM", ColorMapper::GREEN_TO_BROWN, false},
                                     {"rainbow", ColorMapper::NORMAL, true}};
    for (const Case& c : cases)
    {
        // A model per case, so that the scheme one case applied cannot reach the next.
        UgReaderModel m;
        ScalarSettings* s = m.model->scalarSettings(1);
        s->colorMapper()->setColorScheme(ColorMapper::GREEN_TO_BROWN);
        qln::PtrRef<qln::PropertySet> set = ugSet("color_mapper_continuous");
        set->setValue("color_scheme", qln::Variant(c.word));
        ugprop::UgWarnings warnings;
        ugApplyMapper<ColorMapperContinuousPropertyHandler>(set, s);
        EXPECT_EQ(c.expected, s->colorMapper()->colorScheme()) << c.word;
        EXPECT_EQ(c.warns ? std::vector<std::string>{"Unknown value for COLOR_SCHEME."} : std::vector<std::string>(),
                  warnings.messages())
                << c.word;
        warnings.expectWarningsFrom("qlnUgColorMapperCommon.cpp");
    }
}

TEST(UgColorMapperPropertyHandlers, UniformBuiltWithCustomColoursRestoresOnAFreshResult)
{
    UgReaderModel m;
    ScalarSettings* built = m.model->scalarSettings(1);
    // Three bands and three colours, one each. Giving custom colours also turns the scheme to
    // custom, which is the word the build writes.
    built->colorMapper()->setTypeFilledContoursUniform(3);
    built->colorMapper()->setCustomFilledContoursColors({kRed, kGreen, kBlue});
    ugSetMapperCommon(built, false);
    const qln::PtrRef<qln::PropertySet> set = ugBuildMapper<ColorMapperFilledContoursUniformPropertyHandler>(*built);
    EXPECT_EQ("custom", set->value("color_scheme").getString().toStdString());
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set, {"custom"}));

    // Result 5 of the same model has not been touched by the setters above, so what it shows
    // afterwards came through the set.
    ScalarSettings* fresh = m.model->scalarSettings(5);
    // Starts from an automatic range, so the range pair in the set has something to switch off.
    fresh->setAutoRangeMode(ScalarSettings::ALL_ITEMS);
    ugApplyMapper<ColorMapperFilledContoursUniformPropertyHandler>(set, fresh);
    EXPECT_EQ(ColorMapper::FILLED_CONTOURS_UNIFORM, fresh->colorMapper()->type());
    EXPECT_EQ(3u, fresh->colorMapper()->numberOfFilledContoursColors());
    EXPECT_EQ(ColorMapper::CUSTOM, fresh->colorMapper()->colorScheme());
    EXPECT_EQ((std::vector<qln::Color3f>{kRed, kGreen, kBlue}), fresh->colorMapper()->filledContoursColors());
    ugExpectMapperCommon(*fresh, false);
}

TEST(UgColorMapperPropertyHandlers, UniformWithABuiltInSchemeWritesNoColoursAndIgnoresThemSilently)
{
    UgReaderModel m;
    ScalarSettings* s = m.model->scalarSettings(1);
    s->colorMapper()->setTypeFilledContoursUniform(4);
    s->colorMapper()->setColorScheme(ColorMapper::BLUE_TO_WHITE_TO_RED);
    qln::PtrRef<qln::PropertySet> set = ugBuildMapper<ColorMapperFilledContoursUniformPropertyHandler>(*s);
    EXPECT_FALSE(set->hasKey("level_colors"));
    EXPECT_FALSE(set->hasKey("range_min")) << "the automatic range writes no range";
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set, {"blue_to_white_to_red"}));
    // Put in by hand, as a file could hold it. The number of colours fits num_colors, so only the
    // built-in scheme is a reason to pass over them. This class does so without a word, whereas
    // the filled contours class warns.
    set->setValue("level_colors", ugColors({kRed, kGreen, kBlue, kGrey}));
    ScalarSettings* fresh = m.model->scalarSettings(5);
    ugprop::UgWarnings warnings;
    ugApplyMapper<ColorMapperFilledContoursUniformPropertyHandler>(set, fresh);
    EXPECT_TRUE(warnings.messages().empty());
    EXPECT_EQ(ColorMapper::BLUE_TO_WHITE_TO_RED, fresh->colorMapper()->colorScheme());
    EXPECT_EQ(4u, fresh->colorMapper()->numberOfFilledContoursColors());
}

// A negative colour count is skipped with a warning: the mapper takes the
// 10 colours of an absent key rather than 4,294,967,295.
TEST(UgColorMapperPropertyHandlers, UniformEmptyOrNegativeCountGivesTenColours)
{
    // withCount tells an absent key from a stored number; the count of the "empty" case is never
    // used.
    struct Case
    {
        const char* name;
        bool withCount;
        int count;
        std::vector<std::string> warnings;
    };
    // The lowest int is written as a difference because 2147483648 does not fit an int before the
    // minus sign is applied.
    const std::vector<Case> cases = {{"empty", false, 0, {}},
                                     {"negative", true, -1, {"Negative value for NUM_COLORS ignored."}},
                                     {"lowest int", true, -2147483647 - 1, {"Negative value for NUM_COLORS ignored."}}};
    for (const Case& c : cases)
    {
        UgReaderModel m;
        ScalarSettings* s = m.model->scalarSettings(1);
        // Type, scheme and node averaging all start away from what a new mapper might hold. The
        // type and the colour count must change even for an empty set, while the scheme and the
        // averaging must survive, as no key speaks for them.
        s->colorMapper()->setTypeContinuous();
        s->colorMapper()->setColorScheme(ColorMapper::THERMAL_1);
        s->setNodeAveragedValues(true);
        qln::PtrRef<qln::PropertySet> set = ugSet("color_mapper_filled_contours_uniform");
        if (c.withCount) set->setValue("num_colors", qln::Variant(c.count));
        ugprop::UgWarnings warnings;
        ugApplyMapper<ColorMapperFilledContoursUniformPropertyHandler>(set, s);
        EXPECT_EQ(ColorMapper::FILLED_CONTOURS_UNIFORM, s->colorMapper()->type()) << c.name;
        EXPECT_EQ(10u, s->colorMapper()->numberOfFilledContoursColors()) << c.name;
        EXPECT_EQ(ColorMapper::THERMAL_1, s->colorMapper()->colorScheme()) << c.name;
        EXPECT_TRUE(s->nodeAveragedValues()) << c.name;
        EXPECT_EQ(c.warnings, warnings.messages()) << c.name;
    }
}

TEST(UgColorMapperPropertyHandlers, FilledContoursBuiltWithLevelsRestoresOnAFreshResult)
{
    UgReaderModel m;
    ScalarSettings* built = m.model->scalarSettings(1);
    // Four levels bound three bands (0 to 1, 1 to 2, 2 to 4), so there is one colour fewer than
    // there are levels.
    built->colorMapper()->setTypeFilledContours({0.0, 1.0, 2.0, 4.0});
    built->colorMapper()->setCustomFilledContoursColors({kRed, kGreen, kBlue});
    built->colorMapper()->setAboveRangeColor(kGrey);
    qln::PtrRef<qln::PropertySet> set = ugBuildMapper<ColorMapperFilledContoursPropertyHandler>(*built);
    EXPECT_FALSE(set->hasKey("range_min")) << "this class never writes a range";
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set, {"custom"}));

    ScalarSettings* fresh = m.model->scalarSettings(5);
    // Set to the opposite of the built result: the set must carry logarithmic_scale as false and
    // the handler must apply it, or the check below would still find true.
    fresh->setLogarithmicMapping(true);
    ugApplyMapper<ColorMapperFilledContoursPropertyHandler>(set, fresh);
    EXPECT_EQ(ColorMapper::FILLED_CONTOURS, fresh->colorMapper()->type());
    EXPECT_EQ((std::vector<double>{0.0, 1.0, 2.0, 4.0}), fresh->colorMapper()->filledContoursLevelValues());
    EXPECT_EQ((std::vector<qln::Color3f>{kRed, kGreen, kBlue}), fresh->colorMapper()->filledContoursColors());
    EXPECT_FALSE(fresh->logarithmicMapping());
    EXPECT_EQ(kGrey, fresh->colorMapper()->aboveRangeColor());
    // This set has no range keys, so 0 and 4 can only come from the first and last level.
    EXPECT_EQ(0.0, fresh->rangeMinimum()) << "the level values fix the range";
    EXPECT_EQ(4.0, fresh->rangeMaximum());
}

TEST(UgColorMapperPropertyHandlers, FilledContoursEmptySetChangesNothingAndColoursBesideASchemeWarn)
{
    UgReaderModel m;
    ScalarSettings* s = m.model->scalarSettings(1);
    // Without level_values there are no bands to set up and the type stays CONTINUOUS. The uniform
    // and continuous classes differ: even an empty set switches their type.
    s->colorMapper()->setTypeContinuous();
    ugApplyMapper<ColorMapperFilledContoursPropertyHandler>(ugSet("color_mapper_filled_contours"), s);
    EXPECT_EQ(ColorMapper::CONTINUOUS, s->colorMapper()->type());

    qln::PtrRef<qln::PropertySet> set = ugSet("color_mapper_filled_contours");
    // Three levels make two bands, which is the colour count checked at the end. The two
    // level_colors below match it, so the warning is about the scheme and not about the number of
    // colours.
    set->setValue("level_values", qln::Variant(std::vector<qln::Variant>{qln::Variant(0.0), qln::Variant(1.0),
                                                                         qln::Variant(3.0)}));
    set->setValue("color_scheme", qln::Variant("metal_casting"));
    set->setValue("level_colors", ugColors({kRed, kGreen}));
    ugprop::UgWarnings warnings;
    ugApplyMapper<ColorMapperFilledContoursPropertyHandler>(set, s);
    EXPECT_EQ(std::vector<std::string>{"LEVEL_COLORS are specified, but color scheme not set to 'custom'"},
              warnings.messages());
    warnings.expectWarningsFrom("qlnUgColorMapperFilledContoursPropertyHandler.cpp");
    // The named scheme wins over the colours beside it, which are dropped with the warning.
    EXPECT_EQ(ColorMapper::METAL_CASTING, s->colorMapper()->colorScheme());
    EXPECT_EQ(2u, s->colorMapper()->numberOfFilledContoursColors());
}

TEST(UgColorMapperPropertyHandlers, ContinuousBuiltWithColoursAtValuesRestoresOnAFreshResult)
{
    UgReaderModel m;
    ScalarSettings* built = m.model->scalarSettings(1);
    built->colorMapper()->setTypeContinuous();
    // Two parallel lists, matched by index: 1.0 is blue, 3.0 green and 8.0 red.
    built->colorMapper()->setCustomContinuousColorsAtValues({1.0, 3.0, 8.0}, {kBlue, kGreen, kRed});
    ugSetMapperCommon(built, true);
    const qln::PtrRef<qln::PropertySet> set = ugBuildMapper<ColorMapperContinuousPropertyHandler>(*built);
    // In the set the two lists become one array of pairs with the colour first, so the first entry
    // is [blue, 1.0]. Swapping the two would break reading as well as writing.
    const qln::Variant first = set->value("colors_at_values").arrayItems().at(0);
    EXPECT_EQ(qln::Variant(std::vector<qln::Variant>{qln::Variant(kBlue), qln::Variant(1.0)}), first)
            << "[colour, value]";
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set, {"custom"}));

    ScalarSettings* fresh = m.model->scalarSettings(5);
    // Starts as another mapper type, so that CONTINUOUS below must come from applying the set.
    fresh->colorMapper()->setTypeFilledContoursUniform(5);
    ugApplyMapper<ColorMapperContinuousPropertyHandler>(set, fresh);
    EXPECT_EQ(ColorMapper::CONTINUOUS, fresh->colorMapper()->type());
    EXPECT_EQ((std::vector<double>{1.0, 3.0, 8.0}), fresh->colorMapper()->customContinuousValues());
    EXPECT_EQ((std::vector<qln::Color3f>{kBlue, kGreen, kRed}), fresh->colorMapper()->customContinuousColors());
    // Logarithmic mapping can take part in this round trip, as a continuous mapper has no uniform
    // levels for it to space unevenly.
    ugExpectMapperCommon(*fresh, true);
}

TEST(UgColorMapperPropertyHandlers, ContinuousEmptySetOnlyChangesTheType)
{
    UgReaderModel m;
    ScalarSettings* s = m.model->scalarSettings(1);
    // Type, scheme and range mode all start at values the test can recognise. Only the type
    // follows from the class of the set; the other two need keys that an empty set lacks.
    s->colorMapper()->setTypeFilledContoursUniform(4);
    s->colorMapper()->setColorScheme(ColorMapper::THERMAL_3);
    s->setAutoRangeMode(ScalarSettings::VISIBLE_ITEMS);
    ugApplyMapper<ColorMapperContinuousPropertyHandler>(ugSet("color_mapper_continuous"), s);
    EXPECT_EQ(ColorMapper::CONTINUOUS, s->colorMapper()->type());
    EXPECT_EQ(ColorMapper::THERMAL_3, s->colorMapper()->colorScheme());
    EXPECT_EQ(ScalarSettings::VISIBLE_ITEMS, s->autoRangeMode());
}

// An element with fewer than two entries fails the pair check and is left
// out of both lists rather than read past its end.
TEST(UgColorMapperPropertyHandlers, ContinuousShortPairsAreLeftOut)
{
    UgReaderModel m;
    ScalarSettings* s = m.model->scalarSettings(1);
    qln::PtrRef<qln::PropertySet> set = ugSet("color_mapper_continuous");
    // Four elements, of which two are proper pairs. The array holding only green has one entry and
    // the bare 2.0 is not an array at all, so both fail the size check, hence the count of 2
    // below.
    set->setValue("colors_at_values",
                  qln::Variant(std::vector<qln::Variant>{
                          qln::Variant(std::vector<qln::Variant>{qln::Variant(kRed), qln::Variant(1.0)}),
                          qln::Variant(std::vector<qln::Variant>{qln::Variant(kGreen)}), qln::Variant(2.0),
                          qln::Variant(std::vector<qln::Variant>{qln::Variant(kBlue), qln::Variant(3.0)})}));
    // The set is applied twice: first to show that the check fires, then with failed checks passed
    // over, to see what reaches the mapper.
    asserttest::expectAssertRefused([&] { ugApplyMapper<ColorMapperContinuousPropertyHandler>(set, s); },
                                    "varValueColor.size() == 2", nullptr, asserttest::MessagePlace::Anywhere);
    asserttest::ContinueOnAssert going;
    ugApplyMapper<ColorMapperContinuousPropertyHandler>(set, s);
    EXPECT_EQ(2u, going.countOf("varValueColor.size() == 2"));
    // A bad element is dropped from both lists at once, so the rest stay matched: 1.0 with red and
    // 3.0 with blue. Dropping only its colour or only its value would shift all later pairs. The
    // set names no scheme, and the colours are still taken.
    EXPECT_EQ((std::vector<double>{1.0, 3.0}), s->colorMapper()->customContinuousValues());
    EXPECT_EQ((std::vector<qln::Color3f>{kRed, kBlue}), s->colorMapper()->customContinuousColors());
}

TEST(UgColorMapperPropertyHandlers, AnUnknownSchemeIgnoresTheCustomColours)
{
    UgReaderModel m;
    ScalarSettings* s = m.model->scalarSettings(1);
    qln::PtrRef<qln::PropertySet> set = ugSet("color_mapper_continuous");
    // An unknown word falls back to NORMAL, a built-in scheme, and custom colours do not apply
    // beside one. Had the key been absent, the same pair would have been used.
    set->setValue("color_scheme", qln::Variant("rainbow"));
    set->setValue("colors_at_values", qln::Variant(std::vector<qln::Variant>{qln::Variant(
                                              std::vector<qln::Variant>{qln::Variant(kRed), qln::Variant(1.0)})}));
    ugApplyMapper<ColorMapperContinuousPropertyHandler>(set, s);
    EXPECT_EQ(ColorMapper::NORMAL, s->colorMapper()->colorScheme());
    EXPECT_TRUE(s->colorMapper()->customContinuousValues().empty());
}

TEST(UgColorMapperPropertyHandlers, OneRangeBoundAloneWarnsAndChangesNothing)
{
    UgReaderModel m;
    // Both passes of the loop share these settings. That works because a lone bound must change
    // nothing, so the second class also starts from ALL_ITEMS.
    ScalarSettings* s = m.model->scalarSettings(1);
    s->setAutoRangeMode(ScalarSettings::ALL_ITEMS);
    // Just the two classes that have range keys; the filled contours class has none.
    for (const char* classType : {"color_mapper_filled_contours_uniform", "color_mapper_continuous"})
    {
        qln::PtrRef<qln::PropertySet> set = ugSet(classType);
        set->setValue("range_max", qln::Variant(5.0));
        ugprop::UgWarnings warnings;
        // The handler is a template argument and cannot be picked from a string at run time, so
        // the name is matched by hand. Any name other than the continuous one goes to the uniform
        // handler, so a class added to the loop needs its own branch here and in the repeat below.
        if (std::string(classType) == "color_mapper_continuous")
            ugApplyMapper<ColorMapperContinuousPropertyHandler>(set, s);
        else
            ugApplyMapper<ColorMapperFilledContoursUniformPropertyHandler>(set, s);
        EXPECT_EQ(std::vector<std::string>{"Both RANGE_MIN and RANGE_MAX must be set"}, warnings.messages());
        EXPECT_EQ(ScalarSettings::ALL_ITEMS, s->autoRangeMode()) << classType;
        // The same set applied with warnings off must report nothing. The object lives inside the
        // loop body, so the next class can warn again.
        ugprop::UgWarningsOff off;
        if (std::string(classType) == "color_mapper_continuous")
            ugApplyMapper<ColorMapperContinuousPropertyHandler>(set, s);
        else
            ugApplyMapper<ColorMapperFilledContoursUniformPropertyHandler>(set, s);
        EXPECT_EQ(0u, off.count());
    }
}

TEST(UgColorMapperPropertyHandlers, UndefinedOpacityBelowOneThousandthMasks)
{
    struct Case
    {
        float opacity;
        bool masked;
    };
    // The limit itself does not mask: 0.0009 is below 0.001 and masks, 0.001 does not. NAN
    // compares false with every number, so it is not below the limit and leaves the values
    // unmasked.
    const std::vector<Case> cases = {{0.0009f, true}, {0.0f, true}, {0.001f, false}, {0.5f, false}, {NAN, false}};
    for (const Case& c : cases)
    {
        UgReaderModel m;
        ScalarSettings* s = m.model->scalarSettings(1);
        // Starts at the opposite of the expected state, so that each case, NAN included, passes
        // only if applying the set really writes the flag.
        s->colorMapper()->enableUndefinedMasking(!c.masked);
        qln::PtrRef<qln::PropertySet> set = ugSet("color_mapper_filled_contours");
        // The only key in the set. It takes effect although level_values is absent, so a missing
        // level list does not stop the other keys of this class from being applied.
        set->setValue("undefined_opacity", qln::Variant(c.opacity));
        ugApplyMapper<ColorMapperFilledContoursPropertyHandler>(set, s);
        EXPECT_EQ(c.masked, s->colorMapper()->isUndefinedMaskingEnabled()) << c.opacity;
    }
}
