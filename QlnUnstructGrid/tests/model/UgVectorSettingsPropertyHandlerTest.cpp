// One vector result's settings as a "vector_settings" set: the keys against
// the schema, a build from settings with every value changed applied to a
// fresh result, the word tables (matched without regard to case) with their
// warnings, the scaling pair, one-sided clamping and filtering ranges, and
// a set without ranges leaving them as they were.

#include "UgModelTestSupport.h"
#include "UgPropertyHandlerTestSupport.h"

#include "PropertyHandlers/qlnUgVectorSettingsPropertyHandler_p.h"
#include "qlnUgUnstructGridModel.h"
#include "qlnUgVectorSettings.h"
#include "qlnUgVectorSettingsPropertyHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace qln::ug;
using ugprop::ugSet;
using ugtest::UgReaderModel;

namespace {

void ugApplyVector(const qln::PtrRef<qln::PropertySet>& set, VectorSettings* settings)
{
    VectorSettingsPropertyHandler(set.p()).applyToVectorSettings(settings);
}

// Every setting away from its default.
void ugFillVector(VectorSettings* built)
{
    built->setScaleFactor(VectorSettings::ABSOLUTE, 3.5);
    built->setColorMode(VectorSettings::COLOR_BY_FRINGES);
    built->setSingleVectorColor(qln::Color3f(0.0f, 0.4f, 1.0f));
    built->setClampingRange(0.5, 4.0);
    built->setLengthFilteringRange(1.0, 3.0);
    built->setArrowShaftRelativeRadius(0.03);
    built->setArrowHeadRelativeRadius(0.07);
    built->setArrowHeadRelativeLength(0.3);
    built->setResultInLocalCoordinates(false);
    built->setShowInteriorVectors(true);
    built->setSimpleVectorLineWidth(3);
    built->setDrawMode(VectorSettings::SIMPLE);
    built->setDrawSkipBy(4);
    built->setDrawMaximumCount(5000);
    built->setVectorType(VectorSettings::REVERSE_SYMMETRIC_ARROW);
}

qln::PtrRef<qln::PropertySet> ugBuildVector(const VectorSettings& settings)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("vector_settings");
    VectorSettingsPropertyHandler(set.p()).buildProperties(settings);
    return set;
}

} // namespace

TEST(UgVectorSettingsPropertyHandler, KeysStandForTheSchemaDefinitions)
{
    std::vector<std::string> keywords;
    for (int k = 0; k < 19; ++k)
        keywords.push_back(VectorSettingsPropertyHandlerPrivate::keyEnumToPropDef(
                                   static_cast<VectorSettingsPropertyHandler::PropertyKey>(k))
                                   .keyword());
    EXPECT_EQ((std::vector<std::string>{"context_result_id", "scale_mode", "scale_factor", "color_mode",
                                        "single_color", "clamp_min_length", "clamp_max_length", "filter_min_length",
                                        "filter_max_length", "arrow_shaft_relative_radius",
                                        "arrow_head_relative_radius", "arrow_head_relative_length",
                                        "local_coordinates", "show_on_referenced_nodes_only",
                                        "simple_vector_line_width", "draw_mode", "draw_skipby", "draw_max_count",
                                        "vector_type"}),
              keywords);
    EXPECT_EQ("vector_settings", VectorSettingsPropertyHandler::propertySetClassType().toStdString());
}

TEST(UgVectorSettingsPropertyHandler, BuiltSetRestoresEverySettingOnAFreshResult)
{
    UgReaderModel m;
    VectorSettings* built = m.model->vectorSettings(2);
    ASSERT_NE(nullptr, built);
    ugFillVector(built);
    qln::PtrRef<qln::PropertySet> set = ugSet("vector_settings");
    VectorSettingsPropertyHandler handler(set.p());
    handler.encodeContext(2);
    handler.buildProperties(*built);
    EXPECT_EQ(19u, set->count());
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set));

    // A second model's settings of the same result are fresh ones.
    UgReaderModel other;
    VectorSettings* fresh = other.model->vectorSettings(2);
    ugApplyVector(set, fresh);
    EXPECT_EQ(VectorSettings::ABSOLUTE, fresh->scaleMode());
    EXPECT_DOUBLE_EQ(3.5, fresh->scaleFactor());
    EXPECT_EQ(VectorSettings::COLOR_BY_FRINGES, fresh->colorMode());
    EXPECT_EQ(qln::Color3f(0.0f, 0.4f, 1.0f), fresh->singleVectorColor());
    EXPECT_TRUE(fresh->isClampingEnabled());
    EXPECT_EQ(0.5, fresh->clampingRangeMinimum());
    EXPECT_EQ(4.0, fresh->clampingRangeMaximum());
    EXPECT_TRUE(fresh->isLengthFilteringEnabled());
    EXPECT_EQ(1.0, fresh->lengthFilteringMinimum());
    EXPECT_EQ(3.0, fresh->lengthFilteringMaximum());
    EXPECT_DOUBLE_EQ(0.03, fresh->arrowShaftRelativeRadius());
    EXPECT_DOUBLE_EQ(0.07, fresh->arrowHeadRelativeRadius());
    EXPECT_DOUBLE_EQ(0.3, fresh->arrowHeadRelativeLength());
    EXPECT_FALSE(fresh->resultInLocalCoordinates());
    EXPECT_TRUE(fresh->showInteriorVectors());
    EXPECT_EQ(3, fresh->simpleVectorLineWidth());
    EXPECT_EQ(VectorSettings::SIMPLE, fresh->drawMode());
    EXPECT_EQ(4u, fresh->drawSkipBy());
    EXPECT_EQ(5000u, fresh->drawMaximumCount());
    EXPECT_EQ(VectorSettings::REVERSE_SYMMETRIC_ARROW, fresh->vectorType());
}

TEST(UgVectorSettingsPropertyHandler, WordsIgnoreCaseAndUnknownOnesWarn)
{
    struct Case
    {
        const char* keyword;
        const char* word;
        int expected;
        const char* warning;
        std::function<int(const VectorSettings&)> read;
    };
    const auto color = [](const VectorSettings& v) { return static_cast<int>(v.colorMode()); };
    const auto draw = [](const VectorSettings& v) { return static_cast<int>(v.drawMode()); };
    const auto type = [](const VectorSettings& v) { return static_cast<int>(v.vectorType()); };
    const std::vector<Case> cases = {
            {"color_mode", "single", 0, nullptr, color},
            {"color_mode", "Color_By_Fringes", 1, nullptr, color},
            {"color_mode", "fringes", 1, "Unknown value for COLOR_MODE.", color},
            {"draw_mode", "NORMAL", 0, nullptr, draw},
            {"draw_mode", "simple", 1, nullptr, draw},
            {"draw_mode", "fast", 1, "Unknown value for DRAW_MODE.", draw},
            {"vector_type", "arrow", 0, nullptr, type},
            {"vector_type", "Symmetric_Arrow", 1, nullptr, type},
            {"vector_type", "reverse_symmetric_arrow", 2, nullptr, type},
            {"vector_type", "cone", 1, "Unknown value for VECTOR_TYPE.", type}};
    for (const Case& c : cases)
    {
        UgReaderModel m;
        VectorSettings* v = m.model->vectorSettings(2);
        // Each setting starts elsewhere than where the word takes it, or,
        // for an unknown word, where it must stay.
        v->setColorMode(c.warning ? VectorSettings::COLOR_BY_FRINGES
                                  : static_cast<VectorSettings::ColorMode>(1 - std::min(c.expected, 1)));
        v->setDrawMode(c.warning ? VectorSettings::SIMPLE : static_cast<VectorSettings::DrawMode>(1 - std::min(c.expected, 1)));
        v->setVectorType(c.warning ? VectorSettings::SYMMETRIC_ARROW
                                   : static_cast<VectorSettings::VectorType>((c.expected + 1) % 3));
        qln::PtrRef<qln::PropertySet> set = ugSet("vector_settings");
        set->setValue(c.keyword, qln::Variant(c.word));
        ugprop::UgWarnings warnings;
        ugApplyVector(set, v);
        EXPECT_EQ(c.expected, c.read(*v)) << c.word;
        EXPECT_EQ(c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>(), warnings.messages())
                << c.word;
        warnings.expectWarningsFrom("qlnUgVectorSettingsPropertyHandler.cpp");
        qln::PtrRef<qln::PropertySet> built = ugSet("vector_settings");
        VectorSettingsPropertyHandler(built.p()).buildProperties(*v);
        if (!c.warning)
        {
            EXPECT_EQ(qln::Str(c.word).toLower().toStdString(), built->value(c.keyword).getString().toStdString());
        }
    }
}

TEST(UgVectorSettingsPropertyHandler, ScalingComesAsAPair)
{
    struct Case
    {
        const char* mode; // null: absent
        bool withFactor;
        VectorSettings::ScaleMode expectedMode;
        double expectedFactor;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
            {"RELATIVE", true, VectorSettings::RELATIVE, 0.2, {}},
            {"absolute", true, VectorSettings::ABSOLUTE, 0.2, {}},
            {nullptr, true, VectorSettings::ABSOLUTE, 7.0, {"Both SCALE_MODE and SCALE_FACTOR must be set"}},
            {"relative", false, VectorSettings::ABSOLUTE, 7.0, {"Both SCALE_MODE and SCALE_FACTOR must be set"}},
            {"log", true, VectorSettings::ABSOLUTE, 7.0, {"Unknown value for SCALE_MODE."}}};
    for (const Case& c : cases)
    {
        UgReaderModel m;
        VectorSettings* v = m.model->vectorSettings(2);
        v->setScaleFactor(VectorSettings::ABSOLUTE, 7.0);
        qln::PtrRef<qln::PropertySet> set = ugSet("vector_settings");
        if (c.mode) set->setValue("scale_mode", qln::Variant(c.mode));
        if (c.withFactor) set->setValue("scale_factor", qln::Variant(0.2));
        ugprop::UgWarnings warnings;
        ugApplyVector(set, v);
        EXPECT_EQ(c.expectedMode, v->scaleMode()) << (c.mode ? c.mode : "none");
        EXPECT_DOUBLE_EQ(c.expectedFactor, v->scaleFactor()) << (c.mode ? c.mode : "none");
        EXPECT_EQ(c.warnings, warnings.messages());
        ugprop::UgWarningsOff off;
        ugApplyVector(set, v);
        EXPECT_EQ(0u, off.count());
    }
}

TEST(UgVectorSettingsPropertyHandler, OneSidedRangesTakeTheirDefaultsAndSwitchOn)
{
    UgReaderModel m;
    VectorSettings* v = m.model->vectorSettings(2);
    qln::PtrRef<qln::PropertySet> set = ugSet("vector_settings");
    set->setValue("clamp_max_length", qln::Variant(2.0));
    set->setValue("filter_min_length", qln::Variant(0.5));
    set->setValue("show_on_referenced_nodes_only", qln::Variant(false));
    ugApplyVector(set, v);
    EXPECT_TRUE(v->isClampingEnabled());
    EXPECT_EQ(0.0, v->clampingRangeMinimum());
    EXPECT_EQ(2.0, v->clampingRangeMaximum());
    EXPECT_TRUE(v->isLengthFilteringEnabled());
    EXPECT_EQ(0.5, v->lengthFilteringMinimum());
    EXPECT_EQ(1e300, v->lengthFilteringMaximum());
    EXPECT_TRUE(v->showInteriorVectors());
}

TEST(UgVectorSettingsPropertyHandler, WithoutRangesBuiltTheyStayAsTheyWere)
{
    UgReaderModel m;
    VectorSettings* off = m.model->vectorSettings(2);
    off->disableClamping();
    off->disableLengthFiltering();
    qln::PtrRef<qln::PropertySet> set = ugSet("vector_settings");
    VectorSettingsPropertyHandler(set.p()).buildProperties(*off);
    for (const char* keyword : {"clamp_min_length", "clamp_max_length", "filter_min_length", "filter_max_length"})
        EXPECT_FALSE(set->hasKey(keyword)) << keyword;
    UgReaderModel other;
    VectorSettings* on = other.model->vectorSettings(2);
    on->setClampingRange(1.0, 2.0);
    on->setLengthFilteringRange(3.0, 4.0);
    ugApplyVector(set, on);
    EXPECT_TRUE(on->isClampingEnabled());
    EXPECT_EQ(2.0, on->clampingRangeMaximum());
    EXPECT_TRUE(on->isLengthFilteringEnabled());
    EXPECT_EQ(3.0, on->lengthFilteringMinimum());
    asserttest::expectAssertRefused([&] { ugApplyVector(set, nullptr); }, "settings", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

TEST(UgVectorSettingsPropertyHandler, EachKeyAppliedAloneChangesOnlyItsSetting)
{
    UgReaderModel m;
    VectorSettings* built = m.model->vectorSettings(2);
    ugFillVector(built);
    const qln::PtrRef<qln::PropertySet> full = ugBuildVector(*built);
    std::vector<ugprop::UgKeyGroup> groups = {{{"scale_mode", "scale_factor"}, {}},
                                              {{"clamp_min_length", "clamp_max_length"}, {}},
                                              {{"filter_min_length", "filter_max_length"}, {}}};
    for (const char* key : {"color_mode", "single_color", "arrow_shaft_relative_radius", "arrow_head_relative_radius",
                            "arrow_head_relative_length", "local_coordinates", "show_on_referenced_nodes_only",
                            "simple_vector_line_width", "draw_mode", "draw_skipby", "draw_max_count", "vector_type"})
        groups.push_back({{key}, {}});
    ugprop::ugExpectEachKeyAlone(*full, groups, [] {
        auto model = std::make_shared<UgReaderModel>();
        VectorSettings* v = model->model->vectorSettings(2);
        return ugprop::UgTarget{[model, v](qln::PropertySet* set) {
                                    VectorSettingsPropertyHandler(set).applyToVectorSettings(v);
                                },
                                [model, v] { return ugBuildVector(*v); }};
    });
}
