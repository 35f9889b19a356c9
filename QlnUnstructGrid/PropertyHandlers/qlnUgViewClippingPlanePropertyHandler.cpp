// One clipping plane of a view as a "view_clipping_plane" set: a point in
// the plane (the one nearest the origin) and the normal. The plane is set
// only from both; a normal of zero length makes no plane and leaves it as
// it was, as do one of the two alone. The handler logs nothing.

#include "PropertyHandlers/qlnUgViewClippingPlanePropertyHandler_p.h"

#include "qlnUgCheck_p.h"

#include "qlnPlane.h"

namespace qln {
namespace ug {

namespace {

const KRFxPropDef* const kUgViewClippingPlaneKeys[] = {&KRFxPC_ViewClippingPlane::POINT,
                                                       &KRFxPC_ViewClippingPlane::NORMAL};

} // namespace

QLNUG_PROPERTY_KEY_TABLE(ViewClippingPlanePropertyHandlerPrivate, KRFxPC_ViewClippingPlane, kUgViewClippingPlaneKeys)
QLNUG_PROPERTY_HANDLER_COMMON(ViewClippingPlanePropertyHandler, KRFxPC_ViewClippingPlane)

void ViewClippingPlanePropertyHandler::applyToClippingPlane(Plane* plane) const
{
    if (!QLNUG_CHECK(plane, nullptr)) return;
    const Variant point = m_pimpl->value(POINT);
    const Variant normal = m_pimpl->value(NORMAL);
    if (!point.isValid() || !normal.isValid()) return;
    // A zero normal leaves the plane as it was; nothing is reported.
    static_cast<void>(plane->setFromPointAndNormal(point.getVec3d(), normal.getVec3d()));
}

void ViewClippingPlanePropertyHandler::buildProperties(const Plane& plane)
{
    m_pimpl->setValue(POINT, Variant(plane.pointInPlane()));
    m_pimpl->setValue(NORMAL, Variant(plane.normal()));
}

} // namespace ug
} // namespace qln
