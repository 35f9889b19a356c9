#pragma once

// Moves one isovolume (its bounding result and value range, the results
// mapped onto it, its look and its texture) between a property set of class
// type "isovolume" and an isovolume of the model. A texture travels by name
// beside the set: building registers the image itself in the image
// resources under a name made from its address, applying looks the name up
// there. A handler made without image resources leaves textures out both
// ways. A set describes one whole isovolume, so the handler has no context.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class ImageResources;
class PropertySet;
namespace ug {

class Isovolume;
class IsovolumePropertyHandlerPrivate;

class IsovolumePropertyHandler
{
public:
    enum PropertyKey : int
    {
        VISIBLE = 0,
        MIN_ISO_VALUE = 1,
        MAX_ISO_VALUE = 2,
        ISO_SCALAR_RESULT_ID = 3,
        MAP_SCALAR_RESULT_ID = 4,
        MAP_VECTOR_RESULT_ID = 5,
        VOLUME_VISIBLE = 6,
        VOLUME_COLOR = 7,
        COMPUTE_FROM_VISIBLE_PARTS = 8,
        DRAW_STYLE = 9,
        OPACITY = 10,
        SPECULAR_INTENSITY = 11,
        TEXTURE_IMAGE_NAME = 12,
        TEXTURE_ENVIRONMENT_MAPPING = 13
    };

    IsovolumePropertyHandler(qln::PropertySet* propSet, qln::ImageResources* imageResources);
    ~IsovolumePropertyHandler();

    static qln::Str propertySetClassType();
    static bool isValidPropertySet(const qln::PropertySet& propSet);

    qln::Variant propertyValue(PropertyKey key) const;
    void setPropertyValue(PropertyKey key, const qln::Variant& data);

    void applyToIsovolume(Isovolume* isovolume) const;
    void buildProperties(const Isovolume& isovolume);

    qln::internal::PimplPointerHolder<IsovolumePropertyHandlerPrivate> m_pimpl;

private:
    IsovolumePropertyHandler(const IsovolumePropertyHandler&) = delete;
    IsovolumePropertyHandler& operator=(const IsovolumePropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
