#pragma once

// What the three colour-mapper handlers share: the colour-scheme word table
// and the steps that read and write the same keys under their own key
// numbers (range pair, scheme, range colours, undefined opacity, logarithmic
// mapping).

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"
#include "qlnUgColorMapper.h"

#include "zvlString.h"

namespace qln {
namespace ug {

class ScalarSettings;

class ColorMapperCommonPrivate
{
public:
    // Where a handler keeps the shared keys; -1 for a key it has not.
    struct Keys
    {
        int rangeMin;
        int rangeMax;
        int colorScheme;
        int logarithmicScale;
        int aboveRangeColor;
        int belowRangeColor;
        int undefinedColor;
        int undefinedOpacity;
    };

    // The scheme of a word by the table (exact); an unknown word is warned
    // about ("Unknown value for COLOR_SCHEME.") and gives normal.
    static ColorMapper::ColorScheme colorSchemeStringToEnum(const zvl::String& word);
    // The word of a scheme; "normal" for a value outside the table.
    static zvl::String colorSchemeEnumToString(ColorMapper::ColorScheme scheme);

    // Both range keys: the automatic range off and the range set; one alone
    // is warned about and changes nothing.
    static void applyRange(const internal::PropertyHandlerCore& p, const Keys& keys, ScalarSettings* settings);
    // The lower-cased scheme word, unless it is "custom": true when a
    // built-in scheme was set (the set's custom colours do not apply then).
    static bool applyScheme(const internal::PropertyHandlerCore& p, const Keys& keys, ColorMapper* mapper);
    // The range and undefined colours, then masking of undefined values for
    // an opacity below 0.001.
    static void applyRangeColorsAndOpacity(const internal::PropertyHandlerCore& p, const Keys& keys,
                                           ColorMapper* mapper);
    static void applyLogarithmic(const internal::PropertyHandlerCore& p, const Keys& keys, ScalarSettings* settings);

    // The range, only while the automatic range is off.
    static void buildRange(internal::PropertyHandlerCore& p, const Keys& keys, const ScalarSettings& settings);
    // The scheme word; true when the mapper holds custom colours.
    static bool buildScheme(internal::PropertyHandlerCore& p, const Keys& keys, const ColorMapper& mapper);
    // Logarithmic mapping, range and undefined colours, opacity 0 or 1.
    static void buildTail(internal::PropertyHandlerCore& p, const Keys& keys, const ScalarSettings& settings);

    // The colours of an array value, in order.
    static std::vector<qln::Color3f> colorsOf(const qln::Variant& value);
    static qln::Variant colorArray(const std::vector<qln::Color3f>& colors);
};

} // namespace ug
} // namespace qln
