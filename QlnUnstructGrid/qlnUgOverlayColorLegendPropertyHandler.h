#pragma once

// Moves the look of one scalar result's colour legend (colours, widths,
// visibility, coloured markers with descriptions, tick-mark layout, numeric
// format and a linear user scaling of the tick values) between a property
// set of class type "overlay_color_legend" and the result's scalar
// settings. Every word matches exactly; a word outside the legal values
// takes the setting's fallback without a warning.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class PropertySet;
namespace ug {

class ScalarSettings;
class OverlayColorLegendPropertyHandlerPrivate;

class OverlayColorLegendPropertyHandler
{
public:
    enum PropertyKey : int
    {
        CONTEXT_RESULT_ID = 0,
        TEXT_COLOR = 1,
        LINE_COLOR = 2,
        LINE_WIDTH = 3,
        BAR_WIDTH = 4,
        VISIBILITY_MODE = 5,
        COLOR_MARKER_POSITIONS = 6,
        COLOR_MARKER_COLORS = 7,
        COLOR_MARKER_DESCRIPTIONS = 8,
        CUSTOM_LEGEND_TITLE = 9,
        NUMERIC_FORMAT = 10,
        NUMERIC_PRECISION = 11,
        USER_SCALING_FIRST_DEGREE = 12,
        USER_SCALING_CONSTANT = 13,
        FORCE_UNIFORM_LEVEL_SPACING = 14,
        ABOVE_BELOW_RANGE_MARKER_MODE = 15,
        COLOR_MARKER_BOX_HEIGHT = 16,
        COLOR_MARKER_VERTICAL_MARGIN = 17,
        FORCE_TICKMARKS_OVER_LEGEND = 18,
        TICKMARKS_POSITION = 19,
        DIRECTION = 20,
        TICKMARKS_SKIP_OVERLAPPING_LABELS = 21,
        TICKMARKS_MINIMUM_LABEL_DISTANCE = 22,
        VISIBLE = 23
    };

    explicit OverlayColorLegendPropertyHandler(qln::PropertySet* propSet);
    ~OverlayColorLegendPropertyHandler();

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

    qln::internal::PimplPointerHolder<OverlayColorLegendPropertyHandlerPrivate> m_pimpl;

private:
    OverlayColorLegendPropertyHandler(const OverlayColorLegendPropertyHandler&) = delete;
    OverlayColorLegendPropertyHandler& operator=(const OverlayColorLegendPropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
