#pragma once

// Moves the display settings of one vector result (scaling, colouring,
// length clamping and filtering, arrow proportions, coordinate system,
// which nodes carry vectors, drawing mode, thinning and glyph type) between
// a property set of class type "vector_settings" and the result's vector
// settings. The words match without regard to case.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class PropertySet;
namespace ug {

class VectorSettings;
class VectorSettingsPropertyHandlerPrivate;

class VectorSettingsPropertyHandler
{
public:
    enum PropertyKey : int
    {
        CONTEXT_RESULT_ID = 0,
        SCALE_MODE = 1,
        SCALE_FACTOR = 2,
        COLOR_MODE = 3,
        SINGLE_COLOR = 4,
        CLAMP_MIN_LENGTH = 5,
        CLAMP_MAX_LENGTH = 6,
        FILTER_MIN_LENGTH = 7,
        FILTER_MAX_LENGTH = 8,
        ARROW_SHAFT_RELATIVE_RADIUS = 9,
        ARROW_HEAD_RELATIVE_RADIUS = 10,
        ARROW_HEAD_RELATIVE_LENGTH = 11,
        LOCAL_COORDINATES = 12,
        SHOW_ON_REFERENCED_NODES_ONLY = 13,
        SIMPLE_VECTOR_LINE_WIDTH = 14,
        DRAW_MODE = 15,
        DRAW_SKIPBY = 16,
        DRAW_MAX_COUNT = 17,
        VECTOR_TYPE = 18
    };

    explicit VectorSettingsPropertyHandler(qln::PropertySet* propSet);
    ~VectorSettingsPropertyHandler();

    static qln::Str propertySetClassType();
    static bool isValidPropertySet(const qln::PropertySet& propSet);

    qln::Variant propertyValue(PropertyKey key) const;
    void setPropertyValue(PropertyKey key, const qln::Variant& data);

    // The id of the result the set describes, in "context_result_id":
    // false, leaving *resultId, when the set names none.
    bool decodeContext(int* resultId) const;
    void encodeContext(int resultId);

    void applyToVectorSettings(VectorSettings* settings) const;
    void buildProperties(const VectorSettings& settings);

    qln::internal::PimplPointerHolder<VectorSettingsPropertyHandlerPrivate> m_pimpl;

private:
    VectorSettingsPropertyHandler(const VectorSettingsPropertyHandler&) = delete;
    VectorSettingsPropertyHandler& operator=(const VectorSettingsPropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
