#pragma once

// Moves an image shown over the 3D view (a logo) between a property set of
// class type "overlay_image" and an overlay image, with the corner of the
// view it sits in and the direction it is laid out in, which the caller
// places the overlay by: applying hands them back through out-parameters,
// building takes them. The image travels by name beside the set: building
// registers a copy of it in the image resources, applying looks the name up
// there. A handler made without image resources leaves the image out both
// ways. The handler has no context.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"
#include "qlnVisOverlayItem.h"

namespace qln {
class ImageResources;
class PropertySet;
namespace vis {
class OverlayImage;
}
namespace ug {

class OverlayImagePropertyHandlerPrivate;

class OverlayImagePropertyHandler
{
public:
    enum PropertyKey : int
    {
        IMAGE_NAME = 0,
        IMAGE_SCALE_WIDTH = 1,
        IMAGE_SCALE_HEIGHT = 2,
        LAYOUT_CORNER = 3,
        LAYOUT_DIRECTION = 4,
        BLENDING_MODE = 5,
        GLOBAL_ALPHA = 6
    };

    OverlayImagePropertyHandler(qln::PropertySet* propSet, qln::ImageResources* imageResources);
    ~OverlayImagePropertyHandler();

    static qln::Str propertySetClassType();
    static bool isValidPropertySet(const qln::PropertySet& propSet);

    qln::Variant propertyValue(PropertyKey key) const;
    void setPropertyValue(PropertyKey key, const qln::Variant& data);

    // Either out-parameter may be null; each is written only for a word of
    // its table, so the caller gives it its starting value.
    void applyToOverlayImage(qln::vis::OverlayImage* overlayImage, qln::vis::OverlayItem::LayoutCorner* layoutCorner,
                             qln::vis::OverlayItem::LayoutDirection* layoutDirection) const;
    void buildProperties(const qln::vis::OverlayImage& overlayImage, qln::vis::OverlayItem::LayoutCorner layoutCorner,
                         qln::vis::OverlayItem::LayoutDirection layoutDirection);

    qln::internal::PimplPointerHolder<OverlayImagePropertyHandlerPrivate> m_pimpl;

private:
    OverlayImagePropertyHandler(const OverlayImagePropertyHandler&) = delete;
    OverlayImagePropertyHandler& operator=(const OverlayImagePropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
