#pragma once

// Moves a scalar result's uniform filled-contours colour mapping (number of
// colours, range, scheme or custom level colours, logarithmic mapping,
// range and undefined colours) between a property set of class type
// "color_mapper_filled_contours_uniform" and the result's scalar settings.
// Applying always makes the mapper a uniform filled-contours mapper (10
// colours when the set names no count).

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class PropertySet;
namespace ug {

class ScalarSettings;
class ColorMapperFilledContoursUniformPropertyHandlerPrivate;

class ColorMapperFilledContoursUniformPropertyHandler
{
public:
    enum PropertyKey : int
    {
        CONTEXT_RESULT_ID = 0,
        RANGE_MIN = 1,
        RANGE_MAX = 2,
        COLOR_SCHEME = 3,
        LOGARITHMIC_SCALE = 4,
        NUM_COLORS = 5,
        LEVEL_COLORS = 6,
        ABOVE_RANGE_COLOR = 7,
        BELOW_RANGE_COLOR = 8,
        UNDEFINED_COLOR = 9,
        UNDEFINED_OPACITY = 10
    };

    explicit ColorMapperFilledContoursUniformPropertyHandler(qln::PropertySet* propSet);
    ~ColorMapperFilledContoursUniformPropertyHandler();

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

    qln::internal::PimplPointerHolder<ColorMapperFilledContoursUniformPropertyHandlerPrivate> m_pimpl;

private:
    ColorMapperFilledContoursUniformPropertyHandler(const ColorMapperFilledContoursUniformPropertyHandler&) = delete;
    ColorMapperFilledContoursUniformPropertyHandler& operator=(const ColorMapperFilledContoursUniformPropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
