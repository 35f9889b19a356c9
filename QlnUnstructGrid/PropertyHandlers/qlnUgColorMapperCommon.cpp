// The colour-mapper handlers' shared steps. The range and the logarithmic
// mapping live on the scalar settings, the rest on their mapper. The mapper
// knows no opacity of undefined values, only masking on or off, so an
// opacity below 0.001 masks and writing gives 0 or 1.

#include "PropertyHandlers/qlnUgColorMapperCommon_p.h"

#include "qlnUgScalarSettings.h"

#include "qlnConvert.h"

namespace qln {
namespace ug {

namespace {

// Read in both directions: word to scheme when a set is applied, scheme to word when one is built.
// A scheme without a row here would be written as "normal", and its word would be warned about
// when read.
const internal::PropertyWord kUgColorSchemeWords[] = {
        {"normal", ColorMapper::NORMAL},
        {"normal_inverted", ColorMapper::NORMAL_INVERTED},
        {"black_to_white", ColorMapper::BLACK_TO_WHITE},
        {"white_to_black", ColorMapper::WHITE_TO_BLACK},
        {"green_to_brown", ColorMapper::GREEN_TO_BROWN},
        {"white_to_brown", ColorMapper::WHITE_TO_BROWN},
        {"metal_casting", ColorMapper::METAL_CASTING},
        {"blue_to_white_to_red", ColorMapper::BLUE_TO_WHITE_TO_RED},
        {"thermal_1", ColorMapper::THERMAL_1},
        {"thermal_2", ColorMapper::THERMAL_2},
        {"thermal_3", ColorMapper::THERMAL_3},
        {"custom", ColorMapper::CUSTOM}};

// Turns the -1 of a key the handler has not into an invalid Variant, so the apply steps treat a
// key that does not exist just like one that is not set, and the core is never asked for a
// negative key.
Variant ugMapperValue(const internal::PropertyHandlerCore& p, int key)
{
    return key >= 0 ? p.value(key) : Variant();
}

} // namespace

ColorMapper::ColorScheme ColorMapperCommonPrivate::colorSchemeStringToEnum(const zvl::String& word)
{
    // Preset because a failed lookup only warns: an unknown word then returns the normal scheme.
    int scheme = ColorMapper::NORMAL;
    if (!internal::propertyWordToValue(kUgColorSchemeWords, Convert::toStr(word), &scheme))
        QLNUG_WARN_UNKNOWN_VALUE("COLOR_SCHEME");
    return static_cast<ColorMapper::ColorScheme>(scheme);
}

zvl::String ColorMapperCommonPrivate::colorSchemeEnumToString(ColorMapper::ColorScheme scheme)
{
    return zvl::String(internal::propertyValueToWord(kUgColorSchemeWords, scheme, "normal"));
}

void ColorMapperCommonPrivate::applyRange(const internal::PropertyHandlerCore& p, const Keys& keys,
                                          ScalarSettings* settings)
{
    const Variant min = ugMapperValue(p, keys.rangeMin);
    const Variant max = ugMapperValue(p, keys.rangeMax);
    // Three outcomes: with 0 and 10 both set, the range becomes 0 to 10; with only one of them, a
    // warning and no change; with neither, no change and no warning.
    if (min.isValid() && max.isValid())
    {
        // The mode matters for writing back too: buildRange stores the pair only while the
        // automatic range is off.
        settings->setAutoRangeMode(ScalarSettings::OFF);
        settings->setRange(min.getDouble(), max.getDouble());
    }
    else if (min.isValid() || max.isValid())
    {
        QLNUG_LOG_WARNING(zvl::String("Both RANGE_MIN and RANGE_MAX must be set"));
    }
}

bool ColorMapperCommonPrivate::applyScheme(const internal::PropertyHandlerCore& p, const Keys& keys,
                                           ColorMapper* mapper)
{
    const Variant value = ugMapperValue(p, keys.colorScheme);
    // False means that no scheme was set here, either because the set names none or because it
    // says "custom". In both cases the mapper keeps its scheme and the caller may go on to the
    // set's own colours.
    if (!value.isValid()) return false;
    // Lower-cased first because the table compares exactly: "Thermal_1" becomes "thermal_1" and is
    // found. An unknown word such as "rainbow" is not "custom", so it sets the normal scheme and
    // still returns true, which keeps the caller from applying custom colours.
    const Str word = internal::propertyWordOf(value, true);
    if (word == "custom") return false;
    mapper->setColorScheme(colorSchemeStringToEnum(Convert::toZvlString(word)));
    return true;
}

void ColorMapperCommonPrivate::applyRangeColorsAndOpacity(const internal::PropertyHandlerCore& p, const Keys& keys,
                                                          ColorMapper* mapper)
{
    // Each key is applied on its own; one that is not set leaves the mapper's present value alone.
    Variant value = ugMapperValue(p, keys.aboveRangeColor);
    if (value.isValid()) mapper->setAboveRangeColor(value.getColor3f());
    value = ugMapperValue(p, keys.belowRangeColor);
    if (value.isValid()) mapper->setBelowRangeColor(value.getColor3f());
    value = ugMapperValue(p, keys.undefinedColor);
    if (value.isValid()) mapper->setUndefinedColor(value.getColor3f());
    // An opacity of 0 turns masking on, while 0.5 turns it off and is written back by buildTail as
    // 1.
    value = ugMapperValue(p, keys.undefinedOpacity);
    // A NaN is not below the limit: no masking.
    if (value.isValid()) mapper->enableUndefinedMasking(value.getFloat() < 0.001f);
}

void ColorMapperCommonPrivate::applyLogarithmic(const internal::PropertyHandlerCore& p, const Keys& keys,
                                                ScalarSettings* settings)
{
    const Variant value = ugMapperValue(p, keys.logarithmicScale);
    if (value.isValid()) settings->setLogarithmicMapping(value.getBool());
}

void ColorMapperCommonPrivate::buildRange(internal::PropertyHandlerCore& p, const Keys& keys,
                                          const ScalarSettings& settings)
{
    // An automatic range leaves both keys unwritten, so applying the resulting set does not switch
    // another mapper's automatic range off.
    if (settings.autoRangeMode() != ScalarSettings::OFF) return;
    p.setValue(keys.rangeMin, Variant(settings.rangeMinimum()));
    p.setValue(keys.rangeMax, Variant(settings.rangeMaximum()));
}

bool ColorMapperCommonPrivate::buildScheme(internal::PropertyHandlerCore& p, const Keys& keys,
                                           const ColorMapper& mapper)
{
    const ColorMapper::ColorScheme scheme = mapper.colorScheme();
    // The word is written for custom colours too. Reading "custom" back makes applyScheme return
    // false, which lets the colours stored beside it take effect.
    p.setValue(keys.colorScheme, Variant(Convert::toStr(colorSchemeEnumToString(scheme))));
    return scheme == ColorMapper::CUSTOM;
}

void ColorMapperCommonPrivate::buildTail(internal::PropertyHandlerCore& p, const Keys& keys,
                                         const ScalarSettings& settings)
{
    // Comes before the mapper check because this value lives on the settings: it is written even
    // when there is no mapper to supply the rest.
    p.setValue(keys.logarithmicScale, Variant(settings.logarithmicMapping()));
    const ColorMapper* mapper = settings.colorMapper();
    if (!mapper) return;
    p.setValue(keys.aboveRangeColor, Variant(mapper->aboveRangeColor()));
    p.setValue(keys.belowRangeColor, Variant(mapper->belowRangeColor()));
    p.setValue(keys.undefinedColor, Variant(mapper->undefinedColor()));
    p.setValue(keys.undefinedOpacity, Variant(mapper->isUndefinedMaskingEnabled() ? 0.0f : 1.0f));
}

std::vector<Color3f> ColorMapperCommonPrivate::colorsOf(const Variant& value)
{
    std::vector<Color3f> colors;
    colors.reserve(value.arrayItems().size());
    for (const Variant& item : value.arrayItems()) colors.push_back(item.getColor3f());
    return colors;
}

// The reverse of colorsOf: one item for each colour, in the same order.
Variant ColorMapperCommonPrivate::colorArray(const std::vector<Color3f>& colors)
{
    std::vector<Variant> items;
    items.reserve(colors.size());
    for (const Color3f& color : colors) items.emplace_back(color);
    return Variant(items);
}

} // namespace ug
} // namespace qln
