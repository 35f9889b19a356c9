#pragma once

// Moves a scalar result's filled-contours colour mapping with explicit level
// values (scheme or custom level colours, logarithmic mapping, range and
// undefined colours) between a property set of class type
// "color_mapper_filled_contours" and the result's scalar settings. n level
// values make n - 1 levels; the set makes the mapper of this type only when
// it carries level values.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class PropertySet;
namespace ug {

class ScalarSettings;
class ColorMapperFilledContoursPropertyHandlerPrivate;

class ColorMapperFilledContoursPropertyHandler
{
public:
    enum PropertyKey : int
    {
        CONTEXT_RESULT_ID = 0,
        COLOR_SCHEME = 1,
        LOGARITHMIC_SCALE = 2,
        LEVEL_VALUES = 3,
        LEVEL_COLORS = 4,
        ABOVE_RANGE_COLOR = 5,
        BELOW_RANGE_COLOR = 6,
        UNDEFINED_COLOR = 7,
        UNDEFINED_OPACITY = 8
    };

    explicit ColorMapperFilledContoursPropertyHandler(qln::PropertySet* propSet);
    ~ColorMapperFilledContoursPropertyHandler();

    static qln::Str propertySetClassType();
    static bool isValidPropertySet(const qln::PropertySet& propSet);

    qln::Variant propertyValue(PropertyKey key) const;
    void setPropertyValue(PropertyKey key, const qln::Variant& data);

    // The id of the result the set describes, in "context_result_id":
    // false, leaving *resultId, when the set names none.
    bool decodeContext(int* resultId) const;
    void encodeContext(int resultId);

    void applyToScalarSettings(ScalarSettings* settings) const;
    void buildProperties(const ScalarSettings& settings);

    qln::internal::PimplPointerHolder<ColorMapperFilledContoursPropertyHandlerPrivate> m_pimpl;

private:
    ColorMapperFilledContoursPropertyHandler(const ColorMapperFilledContoursPropertyHandler&) = delete;
    ColorMapperFilledContoursPropertyHandler& operator=(const ColorMapperFilledContoursPropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
