// A continuous mapping as a "color_mapper_continuous" set. Applying always
// makes the mapper continuous. Custom colours travel as pairs [colour,
// value]: an element that is not a pair fails an assertion, and one with
// fewer than two entries, which a file may hold, is left out of both lists
// rather than read past its end.

#include "PropertyHandlers/qlnUgColorMapperContinuousPropertyHandler_p.h"

#include "PropertyHandlers/qlnUgColorMapperCommon_p.h"
#include "qlnUgCheck_p.h"
#include "qlnUgScalarSettings.h"

#include <algorithm>

namespace qln {
namespace ug {

namespace {

using UgContinuous = ColorMapperContinuousPropertyHandler;

const KRFxPropDef* const kUgContinuousMapperKeys[] = {
        &KRFxPC_ColorMapperContinuous::CONTEXT_RESULT_ID, &KRFxPC_ColorMapperContinuous::RANGE_MIN,
        &KRFxPC_ColorMapperContinuous::RANGE_MAX,         &KRFxPC_ColorMapperContinuous::COLOR_SCHEME,
        &KRFxPC_ColorMapperContinuous::LOGARITHMIC_SCALE, &KRFxPC_ColorMapperContinuous::COLORS_AT_VALUES,
        &KRFxPC_ColorMapperContinuous::ABOVE_RANGE_COLOR, &KRFxPC_ColorMapperContinuous::BELOW_RANGE_COLOR,
        &KRFxPC_ColorMapperContinuous::UNDEFINED_COLOR,   &KRFxPC_ColorMapperContinuous::UNDEFINED_OPACITY};

// Filled by position, so the order must follow the fields of Keys. All of them are plain ints: two
// swapped entries would still compile, and values would be read and written under the wrong keys.
// The result id and the colour pairs are not among the shared keys and are handled apart.
const ColorMapperCommonPrivate::Keys kUgContinuousCommonKeys = {
        UgContinuous::RANGE_MIN,         UgContinuous::RANGE_MAX,         UgContinuous::COLOR_SCHEME,
        UgContinuous::LOGARITHMIC_SCALE, UgContinuous::ABOVE_RANGE_COLOR, UgContinuous::BELOW_RANGE_COLOR,
        UgContinuous::UNDEFINED_COLOR,   UgContinuous::UNDEFINED_OPACITY};

} // namespace

QLNUG_PROPERTY_KEY_TABLE(ColorMapperContinuousPropertyHandlerPrivate, KRFxPC_ColorMapperContinuous,
                         kUgContinuousMapperKeys)
QLNUG_PROPERTY_HANDLER_COMMON(ColorMapperContinuousPropertyHandler, KRFxPC_ColorMapperContinuous)
QLNUG_PROPERTY_HANDLER_RESULT_CONTEXT(ColorMapperContinuousPropertyHandler)

void ColorMapperContinuousPropertyHandler::applyToScalarSettings(ScalarSettings* settings) const
{
    if (!QLNUG_CHECK(settings, nullptr)) return;
    // Without a mapper nothing is applied, not even the range and the logarithmic mapping, which
    // live on the settings.
    ColorMapper* mapper = settings->colorMapper();
    if (!mapper) return;
    const ColorMapperContinuousPropertyHandlerPrivate& p = *m_pimpl;
    mapper->setTypeContinuous();
    ColorMapperCommonPrivate::applyRange(p, kUgContinuousCommonKeys, settings);
    const bool builtInScheme = ColorMapperCommonPrivate::applyScheme(p, kUgContinuousCommonKeys, mapper);
    const Variant colorsAtValues = p.value(COLORS_AT_VALUES);
    // A set that names no scheme counts as not built-in, so colour pairs alone are enough to give
    // custom colours. With a built-in scheme, or an unknown word taken as normal, the pairs are
    // ignored.
    if (!builtInScheme && colorsAtValues.isValid())
    {
        // Two parallel lists: entry i of one belongs to entry i of the other, so both must grow
        // together.
        std::vector<double> values;
        std::vector<Color3f> colors;
        values.reserve(colorsAtValues.arrayItems().size());
        colors.reserve(colorsAtValues.arrayItems().size());
        for (const Variant& element : colorsAtValues.arrayItems())
        {
            const std::vector<Variant>& varValueColor = element.arrayItems();
            (void)QLNUG_CHECK(varValueColor.size() == 2, nullptr);
            // Skipped before either push to keep the lists in step: [red, 0], [blue], [green, 10]
            // gives red and green at 0 and 10. An element with more than two entries is used by
            // its first two.
            if (varValueColor.size() < 2) continue;
            colors.push_back(varValueColor[0].getColor3f());
            values.push_back(varValueColor[1].getDouble());
        }
        mapper->setCustomContinuousColorsAtValues(values, colors);
    }
    ColorMapperCommonPrivate::applyLogarithmic(p, kUgContinuousCommonKeys, settings);
    ColorMapperCommonPrivate::applyRangeColorsAndOpacity(p, kUgContinuousCommonKeys, mapper);
}

void ColorMapperContinuousPropertyHandler::buildProperties(const ScalarSettings& settings)
{
    const ColorMapper* mapper = settings.colorMapper();
    // Without a mapper the set gets nothing from here, the settings' own range included.
    if (!mapper) return;
    ColorMapperContinuousPropertyHandlerPrivate& p = *m_pimpl;
    ColorMapperCommonPrivate::buildRange(p, kUgContinuousCommonKeys, settings);
    // The pairs are written only for the custom scheme; for a built-in one the word alone is
    // enough to restore the colours.
    if (ColorMapperCommonPrivate::buildScheme(p, kUgContinuousCommonKeys, *mapper))
    {
        const std::vector<Color3f> colors = mapper->customContinuousColors();
        const std::vector<double> values = mapper->customContinuousValues();
        (void)QLNUG_CHECK(colors.size() == values.size(), nullptr);
        std::vector<Variant> pairs;
        // Bounds the loop by the shorter list, so lists of unequal length are not read past their
        // end: three colours with two values give two pairs.
        const size_t count = std::min(colors.size(), values.size());
        pairs.reserve(count);
        for (size_t i = 0; i < count; ++i)
            pairs.emplace_back(std::vector<Variant>{Variant(colors[i]), Variant(values[i])});
        // Each pair holds the colour first and the value second, the order in which
        // applyToScalarSettings reads them.
        p.setValue(COLORS_AT_VALUES, Variant(pairs));
    }
    ColorMapperCommonPrivate::buildTail(p, kUgContinuousCommonKeys, settings);
}

} // namespace ug
} // namespace qln
