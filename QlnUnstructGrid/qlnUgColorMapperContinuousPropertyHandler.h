#pragma once

// Moves a scalar result's continuous colour mapping (range, scheme or custom
// colours at values, logarithmic mapping, range and undefined colours)
// between a property set of class type "color_mapper_continuous" and the
// result's scalar settings. Applying always makes the mapper continuous.
// Each custom colour travels as a pair [colour, value].

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class PropertySet;
namespace ug {

class ScalarSettings;
class ColorMapperContinuousPropertyHandlerPrivate;

class ColorMapperContinuousPropertyHandler
{
public:
    enum PropertyKey : int
    {
        CONTEXT_RESULT_ID = 0,
        RANGE_MIN = 1,
        RANGE_MAX = 2,
        COLOR_SCHEME = 3,
        LOGARITHMIC_SCALE = 4,
        COLORS_AT_VALUES = 5,
        ABOVE_RANGE_COLOR = 6,
        BELOW_RANGE_COLOR = 7,
        UNDEFINED_COLOR = 8,
        UNDEFINED_OPACITY = 9
    };

    explicit ColorMapperContinuousPropertyHandler(qln::PropertySet* propSet);
    ~ColorMapperContinuousPropertyHandler();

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

    qln::internal::PimplPointerHolder<ColorMapperContinuousPropertyHandlerPrivate> m_pimpl;

private:
    ColorMapperContinuousPropertyHandler(const ColorMapperContinuousPropertyHandler&) = delete;
    ColorMapperContinuousPropertyHandler& operator=(const ColorMapperContinuousPropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
