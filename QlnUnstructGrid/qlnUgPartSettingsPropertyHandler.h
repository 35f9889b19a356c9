#pragma once

// Moves the visual settings of one model part (visibility, draw style,
// colour and material, line width and point size, the result features it
// shows, element-set filtering, eye lift and a texture) between a property
// set of class type "part_settings" and the part's settings. The context is
// the pair of geometry index and part id. A texture travels by name beside
// the set: building registers the image itself in the image resources under
// a name made from its address, applying looks the name up there.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

#include <cstddef>

namespace qln {
class ImageResources;
class PropertySet;
namespace ug {

class PartSettings;
class PartSettingsPropertyHandlerPrivate;

class PartSettingsPropertyHandler
{
public:
    enum PropertyKey : int
    {
        CONTEXT_GEOMETRY_INDEX = 0,
        CONTEXT_PART_ID = 1,
        VISIBLE = 2,
        DRAW_STYLE = 3,
        COLOR = 4,
        OPACITY = 5,
        SPECULAR_INTENSITY = 6,
        LIGHTING = 7,
        SMOOTH_SHADING = 8,
        LINE_WIDTH = 9,
        POINT_SIZE = 10,
        FRINGES_VISIBLE = 11,
        CONTOUR_LINES_VISIBLE = 12,
        VECTORS_VISIBLE = 13,
        DISPLACEMENT_VISIBLE = 14,
        ELEMENTSET_FILTERING_ENABLED = 15,
        EYE_LIFT_FACTOR = 16,
        TEXTURE_IMAGE_NAME = 17,
        TEXTURE_ENVIRONMENT_MAPPING = 18,
        TEXTURE_REPEAT_FACTOR = 19,
        TEXTURE_AUTO_IMAGE_SCALE = 20,
        TEXTURE_MODULATE = 21,
        TEXTURE_FILTER_NEAREST = 22
    };

    // Asserts that image resources are given; without them textures are
    // left out both ways.
    PartSettingsPropertyHandler(qln::PropertySet* propSet, qln::ImageResources* imageResources);
    ~PartSettingsPropertyHandler();

    static qln::Str propertySetClassType();
    static bool isValidPropertySet(const qln::PropertySet& propSet);

    qln::Variant propertyValue(PropertyKey key) const;
    void setPropertyValue(PropertyKey key, const qln::Variant& data);

    // False, leaving both outputs, unless the set holds a UINT geometry
    // index and an INT part id (under "context_part_id" or the older
    // "contextpart_id").
    [[nodiscard]] bool decodeContext(size_t* geoIdx, int* partId) const;
    // The geometry index is stored cut to 32 bits.
    void encodeContext(size_t geoIdx, int partId);

    void applyToPartSettings(PartSettings* settings) const;
    void buildProperties(const PartSettings& settings);

    qln::internal::PimplPointerHolder<PartSettingsPropertyHandlerPrivate> m_pimpl;

private:
    PartSettingsPropertyHandler(const PartSettingsPropertyHandler&) = delete;
    PartSettingsPropertyHandler& operator=(const PartSettingsPropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
