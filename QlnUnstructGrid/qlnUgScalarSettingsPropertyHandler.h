#pragma once

// Moves the display settings of one scalar result that are neither colour
// mapping nor legend (element filtering by a visible range, node averaging,
// the automatic range mode and the contour lines) between a property set of
// class type "scalar_settings" and the result's scalar settings. The
// auto-range words ("off", "all_items", "visible_items") match exactly; the
// contour-line words ("single", "color_by_scalar") without regard to case.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class PropertySet;
namespace ug {

class ScalarSettings;
class ScalarSettingsPropertyHandlerPrivate;

class ScalarSettingsPropertyHandler
{
public:
    enum PropertyKey : int
    {
        CONTEXT_RESULT_ID = 0,
        FILTER_MIN = 1,
        FILTER_MAX = 2,
        NODE_AVERAGE = 3,
        AUTO_RANGE_MODE = 4,
        NUM_CONTOUR_LEVELS = 5,
        CONTOUR_LINES_WIDTH = 6,
        CONTOUR_LINES_COLOR_MODE = 7,
        CONTOUR_LINES_SINGLE_COLOR = 8
    };

    explicit ScalarSettingsPropertyHandler(qln::PropertySet* propSet);
    ~ScalarSettingsPropertyHandler();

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

    qln::internal::PimplPointerHolder<ScalarSettingsPropertyHandlerPrivate> m_pimpl;

private:
    ScalarSettingsPropertyHandler(const ScalarSettingsPropertyHandler&) = delete;
    ScalarSettingsPropertyHandler& operator=(const ScalarSettingsPropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
