// A uniform filled-contours mapping as a "color_mapper_filled_contours_
// uniform" set. Applying always makes the mapper uniform: with the set's
// number of colours, or 10 when it names none. Custom level colours apply
// only without a built-in scheme, silently ignored otherwise. A negative
// colour count from a file is no count: skipped with a warning (the mapper
// then takes the 10 colours of an absent key) rather than widened to
// 4,294,967,295 colours.

#include "PropertyHandlers/qlnUgColorMapperFilledContoursUniformPropertyHandler_p.h"

#include "PropertyHandlers/qlnUgColorMapperCommon_p.h"
#include "qlnUgCheck_p.h"
#include "qlnUgScalarSettings.h"

#include <climits>

namespace qln {
namespace ug {

namespace {

using UgUniform = ColorMapperFilledContoursUniformPropertyHandler;

// Unlike the set with explicit levels, this one holds a range and a number of colours, from which
// the mapper gets its levels.
const KRFxPropDef* const kUgUniformMapperKeys[] = {
        &KRFxPC_ColorMapperFilledContoursUniform::CONTEXT_RESULT_ID,
        &KRFxPC_ColorMapperFilledContoursUniform::RANGE_MIN,
        &KRFxPC_ColorMapperFilledContoursUniform::RANGE_MAX,
        &KRFxPC_ColorMapperFilledContoursUniform::COLOR_SCHEME,
        &KRFxPC_ColorMapperFilledContoursUniform::LOGARITHMIC_SCALE,
        &KRFxPC_ColorMapperFilledContoursUniform::NUM_COLORS,
        &KRFxPC_ColorMapperFilledContoursUniform::LEVEL_COLORS,
        &KRFxPC_ColorMapperFilledContoursUniform::ABOVE_RANGE_COLOR,
        &KRFxPC_ColorMapperFilledContoursUniform::BELOW_RANGE_COLOR,
        &KRFxPC_ColorMapperFilledContoursUniform::UNDEFINED_COLOR,
        &KRFxPC_ColorMapperFilledContoursUniform::UNDEFINED_OPACITY};

// Role table for the shared ColorMapperCommonPrivate helpers, in the order of the Keys struct.
// NUM_COLORS and LEVEL_COLORS have no place in it and are handled by the methods below.
const ColorMapperCommonPrivate::Keys kUgUniformCommonKeys = {
        UgUniform::RANGE_MIN,         UgUniform::RANGE_MAX,         UgUniform::COLOR_SCHEME,
        UgUniform::LOGARITHMIC_SCALE, UgUniform::ABOVE_RANGE_COLOR, UgUniform::BELOW_RANGE_COLOR,
        UgUniform::UNDEFINED_COLOR,   UgUniform::UNDEFINED_OPACITY};

// Starting value of the count in applyToScalarSettings; it stands unless the set holds a count of
// zero or more.
const unsigned int kUgDefaultUniformColors = 10;

} // namespace

QLNUG_PROPERTY_KEY_TABLE(ColorMapperFilledContoursUniformPropertyHandlerPrivate,
                         KRFxPC_ColorMapperFilledContoursUniform, kUgUniformMapperKeys)
QLNUG_PROPERTY_HANDLER_COMMON(ColorMapperFilledContoursUniformPropertyHandler, KRFxPC_ColorMapperFilledContoursUniform)
QLNUG_PROPERTY_HANDLER_RESULT_CONTEXT(ColorMapperFilledContoursUniformPropertyHandler)

void ColorMapperFilledContoursUniformPropertyHandler::applyToScalarSettings(ScalarSettings* settings) const
{
    if (!QLNUG_CHECK(settings, nullptr)) return;
    ColorMapper* mapper = settings->colorMapper();
    // No mapper means no change at all: the range and the logarithmic flag, which go to the
    // settings, are skipped too.
    if (!mapper) return;
    const ColorMapperFilledContoursUniformPropertyHandlerPrivate& p = *m_pimpl;
    unsigned int numColors = kUgDefaultUniformColors;
    const Variant count = p.value(NUM_COLORS);
    if (count.isValid())
    {
        // The sign is tested before the cast, as a negative int would wrap to a huge unsigned
        // count. A stored 5 gives 5 colours and 0 is passed on as 0, while -1 is warned about and
        // leaves the 10.
        if (count.getInt() >= 0)
            numColors = static_cast<unsigned int>(count.getInt());
        else
            QLNUG_LOG_WARNING(zvl::String("Negative value for NUM_COLORS ignored."));
    }
    // Runs even for an empty set, so applying one turns a mapper of another type into a uniform
    // one with 10 colours. The range, scheme and colours follow once the type is in place.
    mapper->setTypeFilledContoursUniform(numColors);
    ColorMapperCommonPrivate::applyRange(p, kUgUniformCommonKeys, settings);
    // When true, the level colours of the set are passed over below.
    const bool builtInScheme = ColorMapperCommonPrivate::applyScheme(p, kUgUniformCommonKeys, mapper);
    const Variant levelColors = p.value(LEVEL_COLORS);
    if (!builtInScheme && levelColors.isValid())
        mapper->setCustomFilledContoursColors(ColorMapperCommonPrivate::colorsOf(levelColors));
    ColorMapperCommonPrivate::applyLogarithmic(p, kUgUniformCommonKeys, settings);
    ColorMapperCommonPrivate::applyRangeColorsAndOpacity(p, kUgUniformCommonKeys, mapper);
}

void ColorMapperFilledContoursUniformPropertyHandler::buildProperties(const ScalarSettings& settings)
{
    const ColorMapper* mapper = settings.colorMapper();
    // With no mapper to read, the set is left as it was.
    if (!mapper) return;
    ColorMapperFilledContoursUniformPropertyHandlerPrivate& p = *m_pimpl;
    const unsigned int numColors = mapper->numberOfFilledContoursColors();
    // The set stores the count as an int, so larger counts are cut to INT_MAX. A plain cast would
    // turn 4,294,967,295 into -1 on common platforms, which applyToScalarSettings would then
    // reject in favour of 10 colours; cut, it is stored as 2,147,483,647.
    p.setValue(NUM_COLORS, Variant(static_cast<int>(numColors > INT_MAX ? INT_MAX : numColors)));
    ColorMapperCommonPrivate::buildRange(p, kUgUniformCommonKeys, settings);
    // The level colours are written only when buildScheme asks for them by returning true.
    if (ColorMapperCommonPrivate::buildScheme(p, kUgUniformCommonKeys, *mapper))
        p.setValue(LEVEL_COLORS, ColorMapperCommonPrivate::colorArray(mapper->filledContoursColors()));
    ColorMapperCommonPrivate::buildTail(p, kUgUniformCommonKeys, settings);
}

} // namespace ug
} // namespace qln
