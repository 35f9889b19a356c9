// A filled-contours mapping with explicit level values as a
// "color_mapper_filled_contours" set. The set changes the mapper's type
// only when it carries level values (which also fix the legend range to
// the first and last value); it never carries a range of its own. Custom
// level colours beside a built-in scheme are warned about and ignored.

#include "PropertyHandlers/qlnUgColorMapperFilledContoursPropertyHandler_p.h"

#include "PropertyHandlers/qlnUgColorMapperCommon_p.h"
#include "qlnUgCheck_p.h"
#include "qlnUgScalarSettings.h"

namespace qln {
namespace ug {

namespace {

using UgFilled = ColorMapperFilledContoursPropertyHandler;

// The keys a set of this handler can hold. There is no RANGE_MIN or RANGE_MAX among them, which is
// why the table below has -1 in their places.
const KRFxPropDef* const kUgFilledMapperKeys[] = {
        &KRFxPC_ColorMapperFilledContours::CONTEXT_RESULT_ID, &KRFxPC_ColorMapperFilledContours::COLOR_SCHEME,
        &KRFxPC_ColorMapperFilledContours::LOGARITHMIC_SCALE, &KRFxPC_ColorMapperFilledContours::LEVEL_VALUES,
        &KRFxPC_ColorMapperFilledContours::LEVEL_COLORS,      &KRFxPC_ColorMapperFilledContours::ABOVE_RANGE_COLOR,
        &KRFxPC_ColorMapperFilledContours::BELOW_RANGE_COLOR, &KRFxPC_ColorMapperFilledContours::UNDEFINED_COLOR,
        &KRFxPC_ColorMapperFilledContours::UNDEFINED_OPACITY};

// Tells the shared ColorMapperCommonPrivate helpers which of this handler's keys play which role;
// the order is that of the Keys struct. The two leading -1 entries stand where the uniform handler
// names its range keys, so applyRange and buildRange are not called with this table.
const ColorMapperCommonPrivate::Keys kUgFilledCommonKeys = {
        -1, -1, UgFilled::COLOR_SCHEME, UgFilled::LOGARITHMIC_SCALE, UgFilled::ABOVE_RANGE_COLOR,
        UgFilled::BELOW_RANGE_COLOR, UgFilled::UNDEFINED_COLOR, UgFilled::UNDEFINED_OPACITY};

} // namespace

QLNUG_PROPERTY_KEY_TABLE(ColorMapperFilledContoursPropertyHandlerPrivate, KRFxPC_ColorMapperFilledContours,
                         kUgFilledMapperKeys)
QLNUG_PROPERTY_HANDLER_COMMON(ColorMapperFilledContoursPropertyHandler, KRFxPC_ColorMapperFilledContours)
QLNUG_PROPERTY_HANDLER_RESULT_CONTEXT(ColorMapperFilledContoursPropertyHandler)

void ColorMapperFilledContoursPropertyHandler::applyToScalarSettings(ScalarSettings* settings) const
{
    if (!QLNUG_CHECK(settings, nullptr)) return;
    ColorMapper* mapper = settings->colorMapper();
    // Settings without a mapper are left wholly untouched, even by the logarithmic flag, which is
    // applied to the settings and not to the mapper.
    if (!mapper) return;
    const ColorMapperFilledContoursPropertyHandlerPrivate& p = *m_pimpl;
    ColorMapperCommonPrivate::applyLogarithmic(p, kUgFilledCommonKeys, settings);
    const Variant levelValues = p.value(LEVEL_VALUES);
    // Level values of 0.0, 0.5 and 1.0 become three doubles and switch the mapper to filled
    // contours over 0.0 to 1.0. Without the key the scheme and colours below still go to the
    // mapper, whatever type it has.
    if (levelValues.isValid())
    {
        std::vector<double> values;
        values.reserve(levelValues.arrayItems().size());
        for (const Variant& item : levelValues.arrayItems()) values.push_back(item.getDouble());
        mapper->setTypeFilledContours(values);
    }
    // The result decides who supplies the level colours: true holds back those of the set, false
    // lets them through to the mapper.
    const bool builtInScheme = ColorMapperCommonPrivate::applyScheme(p, kUgFilledCommonKeys, mapper);
    const Variant levelColors = p.value(LEVEL_COLORS);
    if (builtInScheme && levelColors.isValid())
        QLNUG_LOG_WARNING(zvl::String("LEVEL_COLORS are specified, but color scheme not set to 'custom'"));
    if (!builtInScheme && levelColors.isValid())
        mapper->setCustomFilledContoursColors(ColorMapperCommonPrivate::colorsOf(levelColors));
    ColorMapperCommonPrivate::applyRangeColorsAndOpacity(p, kUgFilledCommonKeys, mapper);
}

void ColorMapperFilledContoursPropertyHandler::buildProperties(const ScalarSettings& settings)
{
    // Without a mapper nothing is written, so the set keeps the values it had.
    const ColorMapper* mapper = settings.colorMapper();
    if (!mapper) return;
    ColorMapperFilledContoursPropertyHandlerPrivate& p = *m_pimpl;
    const std::vector<double> values = mapper->filledContoursLevelValues();
    // The range constructor makes one Variant of each double, giving the array that
    // applyToScalarSettings takes apart again with arrayItems() and getDouble().
    std::vector<Variant> items(values.begin(), values.end());
    p.setValue(LEVEL_VALUES, Variant(items));
    // True here has the opposite effect of true from applyScheme: it makes the mapper's colours go
    // into the set.
    if (ColorMapperCommonPrivate::buildScheme(p, kUgFilledCommonKeys, *mapper))
        p.setValue(LEVEL_COLORS, ColorMapperCommonPrivate::colorArray(mapper->filledContoursColors()));
    ColorMapperCommonPrivate::buildTail(p, kUgFilledCommonKeys, settings);
}

} // namespace ug
} // namespace qln
