// A view's camera as a "camera" set. The position is applied only as the
// whole look-at (eye, reference point, up vector): one or two of them alone
// say nothing about where the camera stands. The projection is applied only
// when the set names one; "ortho" selects the orthographic projection
// (compared exactly) and every other text the perspective one. The near and
// far planes are the camera's own and stay as they were.
//
// A field of view outside the open range 0 to 180 degrees (NaN included)
// makes no perspective and is replaced by 40 degrees with a warning; an
// orthographic height that is not positive (NaN included) leaves the
// projection with a warning. A look-at that makes no view (eye on the
// reference point, up along the view) leaves the camera where it was.
// Building writes the three vectors only when the camera's view can be
// inverted; a camera whose view cannot has no position to write.

#include "PropertyHandlers/qlnUgCameraPropertyHandler_p.h"

#include "qlnUgCheck_p.h"

#include "qlnBoundingBox.h"
#include "qlnVisCamera.h"

namespace qln {
namespace ug {

namespace {

const KRFxPropDef* const kUgCameraKeys[] = {&KRFxPC_Camera::EYE,
                                            &KRFxPC_Camera::VRP,
                                            &KRFxPC_Camera::VUP,
                                            &KRFxPC_Camera::PROJECTION_TYPE,
                                            &KRFxPC_Camera::FIELD_OF_VIEW_Y_DEGREES,
                                            &KRFxPC_Camera::ORTHO_HEIGHT};

constexpr double kUgCameraDefaultFieldOfView = 40.0;

} // namespace

QLNUG_PROPERTY_KEY_TABLE(CameraPropertyHandlerPrivate, KRFxPC_Camera, kUgCameraKeys)
QLNUG_PROPERTY_HANDLER_COMMON(CameraPropertyHandler, KRFxPC_Camera)

void CameraPropertyHandler::applyToCamera(vis::Camera* camera, const BoundingBox* boundingBox) const
{
    if (!QLNUG_CHECK(camera, nullptr)) return;
    const CameraPropertyHandlerPrivate& p = *m_pimpl;
    const Variant eye = p.value(EYE);
    const Variant vrp = p.value(VRP);
    const Variant up = p.value(VUP);
    if (eye.isValid() && vrp.isValid() && up.isValid())
    {
        // A look-at that makes no view leaves the camera as it was; the
        // handler reports nothing either way.
        static_cast<void>(camera->setFromLookAt(eye.getVec3d(), vrp.getVec3d(), up.getVec3d()));
    }

    const Variant projection = p.value(PROJECTION_TYPE);
    if (!projection.isValid()) return;
    if (projection.getString() == "ortho")
    {
        double height = camera->frontPlaneFrustumHeight();
        const Variant orthoHeight = p.value(ORTHO_HEIGHT);
        if (orthoHeight.isValid())
            height = orthoHeight.getDouble();
        else if (boundingBox && boundingBox->isValid())
            height = boundingBox->extent().length();
        if (!(height > 0.0))
        {
            QLNUG_LOG_WARNING(zvl::String("Cannot set orthographic projection, front plane frustum height is invalid."));
            return;
        }
        camera->setProjectionAsOrtho(height, camera->nearPlane(), camera->farPlane());
        return;
    }
    double fieldOfView = camera->fieldOfViewYDegrees();
    const Variant fieldOfViewValue = p.value(FIELD_OF_VIEW_Y_DEGREES);
    if (fieldOfViewValue.isValid()) fieldOfView = fieldOfViewValue.getDouble();
    if (!(fieldOfView > 0.0 && fieldOfView < 180.0))
    {
        QLNUG_LOG_WARNING(zvl::String("Invalid field of view for perspective projection (will be set to 40 as default)"));
        fieldOfView = kUgCameraDefaultFieldOfView;
    }
    camera->setProjectionAsPerspective(fieldOfView, camera->nearPlane(), camera->farPlane());
}

void CameraPropertyHandler::buildProperties(const vis::Camera& camera)
{
    CameraPropertyHandlerPrivate& p = *m_pimpl;
    Vec3d eye, vrp, up;
    if (camera.toLookAt(&eye, &vrp, &up))
    {
        p.setValue(EYE, Variant(eye));
        p.setValue(VRP, Variant(vrp));
        p.setValue(VUP, Variant(up));
    }
    if (camera.projection() == vis::Camera::ORTHO)
    {
        p.setValue(PROJECTION_TYPE, Variant("ortho"));
        p.setValue(ORTHO_HEIGHT, Variant(camera.frontPlaneFrustumHeight()));
    }
    else
    {
        p.setValue(PROJECTION_TYPE, Variant("perspective"));
        p.setValue(FIELD_OF_VIEW_Y_DEGREES, Variant(camera.fieldOfViewYDegrees()));
    }
}

} // namespace ug
} // namespace qln
