// Colour mappers: the type read off the legend (uniform within 1e-12), the
// scheme table both ways, custom filled and continuous colours with the
// range they widen, masking as alpha 0 or 255, and the refusals with the
// check that refused.

#include "UgModelTestSupport.h"

#include "Model/qlnUgScalarSettings_p.h"
#include "qlnUgColorMapper.h"
#include "qlnUgConvert_p.h"
#include "qlnUgScalarSettings.h"

#include "DisplayModel/KROScalarSettings.h"
#include "KROColorLegend.h"

#include <vector>

using namespace qln::ug;
using ugtest::UgReaderModel;

namespace {

// Drives a colour mapper through its public setters and checks the outcome in what the mapper then
// reports and, in many tests, on the KRColorLegend behind it. The fixture reaches the mapper
// through the scalar settings of result 1, and legend() returns those same settings' legend, so a
// test can also change the legend directly and see the mapper follow. Where a call must be
// refused, a ContinueAndRecord stands ready before it, and the test looks up the failed check by
// its condition text.
struct UgMapperModel
{
    UgMapperModel() : settings(m.model->scalarSettings(1)), mapper(settings->colorMapper()) {}
    KRColorLegend& legend() { return *settings->m_pimpl->krColorLegend(); }
    // Declared first because members are built in declaration order: settings is taken from this
    // model, and mapper from settings. Moving it down would have the constructor use a model that
    // is not built yet.
    UgReaderModel m;
    ScalarSettings* settings;
    ColorMapper* mapper;
};

// Shades start at black and stay below white: n = 10 gives 0, 0.1 and so on up to 0.9.
// Neighbouring entries differ, so a colour stored at the wrong index shows.
std::vector<qln::Color3f> ugGreys(size_t n)
{
    std::vector<qln::Color3f> colors;
    for (size_t i = 0; i < n; ++i)
    {
        const float v = static_cast<float>(i) / static_cast<float>(n);
        colors.push_back(qln::Color3f(v, v, v));
    }
    return colors;
}

} // namespace

TEST(UgColorMapper, TypeFollowsTheLevelWidths)
{
    UgMapperModel x;
    x.mapper->setTypeFilledContours({0, 1, 2, 3});
    EXPECT_EQ(ColorMapper::FILLED_CONTOURS_UNIFORM, x.mapper->type());
    x.mapper->setTypeFilledContours({0, 1, 5});
    EXPECT_EQ(ColorMapper::FILLED_CONTOURS, x.mapper->type());
    EXPECT_EQ((std::vector<double>{0, 1, 5}), x.mapper->filledContoursLevelValues());
    EXPECT_EQ(ScalarSettings::OFF, x.settings->autoRangeMode());
    // Widths equal within the relative tolerance 1e-12 still count as uniform.
    x.mapper->setTypeFilledContours({0, 1, 2 + 1e-13});
    EXPECT_EQ(ColorMapper::FILLED_CONTOURS_UNIFORM, x.mapper->type());
    // The widths now differ by about 1e-9, a thousand times the tolerance, while the 1e-13 above
    // is a tenth of it.
    x.mapper->setTypeFilledContours({0, 1, 2 + 1e-9});
    EXPECT_EQ(ColorMapper::FILLED_CONTOURS, x.mapper->type());
    x.mapper->setTypeContinuous();
    EXPECT_EQ(ColorMapper::CONTINUOUS, x.mapper->type());
    EXPECT_EQ(0u, x.mapper->numberOfFilledContoursColors());
    EXPECT_TRUE(x.mapper->filledContoursColors().empty());
    EXPECT_TRUE(x.mapper->filledContoursLevelValues().empty());
    EXPECT_EQ(512, x.legend().GetNumInterpolationContourLevels());
    x.mapper->setTypeFilledContoursUniform(6);
    EXPECT_EQ(ColorMapper::FILLED_CONTOURS_UNIFORM, x.mapper->type());
    EXPECT_EQ(6u, x.mapper->numberOfFilledContoursColors());
    // The levels are removed on the legend, not through the mapper. The type changes with them, so
    // it is worked out from the current levels and not remembered from the last setter.
    x.legend().RemoveAllLevels();
    EXPECT_EQ(ColorMapper::FILLED_CONTOURS, x.mapper->type()) << "no levels";
}

TEST(UgColorMapper, SchemesSelectTheEngineColorings)
{
    UgMapperModel x;
    // Indexed by scheme number. The two numberings agree from 0 to 3 and then part: scheme 4
    // selects colouring 15 and scheme 6 selects colouring 8, so a plain cast cannot replace the
    // table.
    const int colorings[11] = {0, 1, 2, 3, 15, 16, 8, 17, 11, 12, 13};
    for (int scheme = 0; scheme <= 10; ++scheme)
    {
        x.mapper->setColorScheme(ColorMapper::ColorScheme(scheme));
        EXPECT_EQ(colorings[scheme], static_cast<int>(x.legend().GetLegendColoring())) << scheme;
        EXPECT_EQ(scheme, static_cast<int>(x.mapper->colorScheme())) << scheme;
    }
    // Together with the table above these cover 0 to 17. No scheme leads to them, so they are set
    // on the legend directly and must read back as NORMAL.
    for (int unselectable : {4, 5, 6, 7, 9, 10, 14})
    {
        x.legend().SetLegendColoring(KRLegendColoring(unselectable), true);
        EXPECT_EQ(ColorMapper::NORMAL, x.mapper->colorScheme()) << unselectable;
    }
    for (int outside : {11, 12, -1})
    {
        // Starting from THERMAL_1 shows that the out-of-range call itself resets the colouring; 11
        // is one past the last scheme in the table.
        x.mapper->setColorScheme(ColorMapper::THERMAL_1);
        x.mapper->setColorScheme(ColorMapper::ColorScheme(outside));
        EXPECT_EQ(0, static_cast<int>(x.legend().GetLegendColoring())) << outside;
        EXPECT_EQ(ColorMapper::NORMAL, x.mapper->colorScheme()) << outside;
    }
}

TEST(UgColorMapper, CustomFilledColorsSetTheLevelsAndTheEnds)
{
    UgMapperModel x;
    // Both maskings are switched on first so that the EXPECT_FALSE checks below show the call
    // clearing them.
    x.mapper->enableAboveRangeMasking(true);
    x.mapper->enableBelowRangeMasking(true);
    const std::vector<qln::Color3f> colors = ugGreys(10);
    x.mapper->setCustomFilledContoursColors(colors);
    EXPECT_EQ(ColorMapper::CUSTOM, x.mapper->colorScheme());
    EXPECT_EQ(colors.front(), x.mapper->belowRangeColor());
    // The last grey is 0.9, which times 255 is 229.5 and so has no exact byte. The expected value
    // therefore takes the same trip through bytes; black, the first colour, survives it unchanged
    // and is compared directly.
    EXPECT_EQ(Convert::toColor3f(Convert::toKRByteColor(colors.back())), x.mapper->aboveRangeColor());
    EXPECT_FALSE(x.mapper->isAboveRangeMaskingEnabled());
    EXPECT_FALSE(x.mapper->isBelowRangeMaskingEnabled());
    const std::vector<qln::Color3f> read = x.mapper->filledContoursColors();
    ASSERT_EQ(10u, read.size());
    EXPECT_EQ(Convert::toColor3f(Convert::toKRByteColor(colors[3])), read[3]);
    x.mapper->setColorScheme(ColorMapper::THERMAL_1);
    EXPECT_EQ(ColorMapper::THERMAL_1, x.mapper->colorScheme());
    EXPECT_TRUE(x.mapper->customContinuousValues().empty());
}

TEST(UgColorMapper, CustomFilledColorsRefuseAMismatch)
{
    UgMapperModel x;
    ugtest::ContinueAndRecord record;
    x.mapper->setCustomFilledContoursColors(ugGreys(3));
    EXPECT_TRUE(record.has("numberOfFilledContoursColors() == (unsigned int)levelColors.size()",
                           "The levelColors array must match the number of filled contours (numberOfFilledContoursColors)."))
            << record.all();
    record.clear();
    x.mapper->setTypeContinuous();
    // A continuous mapper reports 0 filled contours, so the count would not match either; the
    // check on the type is the one expected here.
    x.mapper->setCustomFilledContoursColors(ugGreys(3));
    EXPECT_TRUE(record.has("type() == FILLED_CONTOURS_UNIFORM || type() == FILLED_CONTOURS",
                           "A FILLED_CONTOURS_UNIFORM color mapper must be configured before using this method."))
            << record.all();
}

TEST(UgColorMapper, CustomContinuousColorsWidenButNeverNarrowTheRange)
{
    struct Case
    {
        std::vector<double> values;
        double min;
        double max;
    };
    // Each end moves only outwards from the range 0 to 10: {3, 12} leaves the minimum at 0 and
    // lifts the maximum to 12. The single value -1 is both smallest and largest, yet only the
    // minimum moves.
    const Case cases[] = {{{-5, 20}, -5, 20}, {{2, 8}, 0, 10}, {{3, 12}, 0, 12}, {{-1}, -1, 10}};
    for (const Case& c : cases)
    {
        UgMapperModel x;
        x.settings->setRange(0, 10);
        x.mapper->setTypeContinuous();
        x.mapper->setCustomContinuousColorsAtValues(c.values, ugGreys(c.values.size()));
        EXPECT_EQ(c.min, x.settings->rangeMinimum());
        EXPECT_EQ(c.max, x.settings->rangeMaximum());
        EXPECT_EQ(c.values, x.mapper->customContinuousValues());
        EXPECT_EQ(ColorMapper::CUSTOM, x.mapper->colorScheme());
    }
}

// The mended fault: two empty lists have no smallest or largest value; the
// call is refused and changes nothing.
TEST(UgColorMapper, EmptyContinuousStopsAreRefused)
{
    UgMapperModel x;
    x.mapper->setTypeContinuous();
    const int levels = x.legend().GetNumLevels();
    ugtest::ContinueAndRecord record;
    // Both lists have size 0, so comparing the sizes alone would let them through; the check for
    // emptiness has to catch this.
    x.mapper->setCustomContinuousColorsAtValues({}, {});
    EXPECT_TRUE(record.has("!values.empty()")) << record.all();
    EXPECT_EQ(ColorMapper::NORMAL, x.mapper->colorScheme());
    EXPECT_EQ(levels, x.legend().GetNumLevels());
    record.clear();
    x.mapper->setCustomContinuousColorsAtValues({1, 2}, ugGreys(1));
    EXPECT_TRUE(record.has("values.size() == colors.size()")) << record.all();
    EXPECT_EQ(ColorMapper::NORMAL, x.mapper->colorScheme());
}

TEST(UgColorMapper, TickMarksOnContinuousMappers)
{
    UgMapperModel x;
    ugtest::ContinueAndRecord record;
    x.mapper->setCustomContinuousTickMarks({0.5});
    EXPECT_TRUE(record.has("m_krColorLegend->GetMode() == KR_LEGEND_INTERPOLATED")) << record.all();
    x.mapper->setTypeContinuous();
    x.mapper->setCustomContinuousTickMarks({0.25, 0.75});
    EXPECT_EQ((std::vector<double>{0.25, 0.75}), x.mapper->customContinuousTickMarks());
    EXPECT_EQ((std::vector<double>{0.25, 0.75}), x.legend().GetCustomInterpolatedTickMarks());
}

TEST(UgColorMapper, MaskingIsTheAlphaBesideEachColor)
{
    UgMapperModel x;
    const qln::Color3f green(0, 1, 0);
    x.mapper->enableAboveRangeMasking(true);
    EXPECT_EQ(0, x.legend().GetAboveAlpha());
    // The above-range colour is replaced while its alpha stays 0. The undefined colour further
    // down behaves otherwise: setting it puts the alpha back to 255 and so ends the masking.
    x.mapper->setAboveRangeColor(green);
    EXPECT_TRUE(x.mapper->isAboveRangeMaskingEnabled()) << "the colour keeps the masking";
    EXPECT_EQ(green, x.mapper->aboveRangeColor());
    x.mapper->enableBelowRangeMasking(true);
    x.mapper->enableBelowRangeMasking(false);
    EXPECT_EQ(255, x.legend().GetBelowAlpha());
    x.mapper->setBelowRangeColor(green);
    EXPECT_EQ(KRByteColor(0, 255, 0), x.legend().GetBelowColor());
    x.mapper->enableUndefinedMasking(true);
    EXPECT_TRUE(x.mapper->isUndefinedMaskingEnabled());
    x.mapper->setUndefinedColor(green);
    EXPECT_FALSE(x.mapper->isUndefinedMaskingEnabled()) << "the undefined colour is stored opaque";
    EXPECT_EQ(255, x.legend().GetUndefinedAlpha());
    x.mapper->setTextureSize(256);
    EXPECT_EQ(256, x.legend().GetMaxTextureSize());
}

TEST(UgColorMapper, TooFewColorsOrValuesAreRefused)
{
    UgMapperModel x;
    ugtest::ContinueAndRecord record;
    x.mapper->setTypeFilledContoursUniform(0);
    EXPECT_TRUE(record.has("numColors > 0", "Number of colors must be at least 1")) << record.all();
    record.clear();
    // Values are the bounds of the levels, so n of them make n - 1 levels: {0, 1, 5} makes two,
    // and a lone value none.
    x.mapper->setTypeFilledContours({1});
    EXPECT_TRUE(record.has("values.size() > 1", "Number of values must be at least 2")) << record.all();
}
