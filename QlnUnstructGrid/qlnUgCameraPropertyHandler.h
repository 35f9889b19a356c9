#pragma once

// Moves a view's camera (eye, reference point and up vector, perspective or
// orthographic projection) between a property set of class type "camera"
// and the camera. The near and far planes are the view's own and do not
// travel. A set describes the one camera, so the handler has no context.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class BoundingBox;
class PropertySet;
namespace vis {
class Camera;
}
namespace ug {

class CameraPropertyHandlerPrivate;

class CameraPropertyHandler
{
public:
    enum PropertyKey : int
    {
        EYE = 0,
        VRP = 1,
        VUP = 2,
        PROJECTION_TYPE = 3,
        FIELD_OF_VIEW_Y_DEGREES = 4,
        ORTHO_HEIGHT = 5
    };

    explicit CameraPropertyHandler(qln::PropertySet* propSet);
    ~CameraPropertyHandler();

    static qln::Str propertySetClassType();
    static bool isValidPropertySet(const qln::PropertySet& propSet);

    qln::Variant propertyValue(PropertyKey key) const;
    void setPropertyValue(PropertyKey key, const qln::Variant& data);

    // An orthographic set without its height takes the length of the
    // box's diagonal (the box may be null).
    void applyToCamera(qln::vis::Camera* camera, const qln::BoundingBox* boundingBox) const;
    void buildProperties(const qln::vis::Camera& camera);

    qln::internal::PimplPointerHolder<CameraPropertyHandlerPrivate> m_pimpl;

private:
    CameraPropertyHandler(const CameraPropertyHandler&) = delete;
    CameraPropertyHandler& operator=(const CameraPropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
