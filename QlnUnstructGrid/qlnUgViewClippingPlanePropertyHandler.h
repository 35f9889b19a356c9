#pragma once

// Moves one clipping plane of a view (a point in it and its normal) between
// a property set of class type "view_clipping_plane" and a plane. A view
// with several planes has one set for each; the handler has no context.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class Plane;
class PropertySet;
namespace ug {

class ViewClippingPlanePropertyHandlerPrivate;

class ViewClippingPlanePropertyHandler
{
public:
    enum PropertyKey : int
    {
        POINT = 0,
        NORMAL = 1
    };

    explicit ViewClippingPlanePropertyHandler(qln::PropertySet* propSet);
    ~ViewClippingPlanePropertyHandler();

    static qln::Str propertySetClassType();
    static bool isValidPropertySet(const qln::PropertySet& propSet);

    qln::Variant propertyValue(PropertyKey key) const;
    void setPropertyValue(PropertyKey key, const qln::Variant& data);

    void applyToClippingPlane(qln::Plane* plane) const;
    void buildProperties(const qln::Plane& plane);

    qln::internal::PimplPointerHolder<ViewClippingPlanePropertyHandlerPrivate> m_pimpl;

private:
    ViewClippingPlanePropertyHandler(const ViewClippingPlanePropertyHandler&) = delete;
    ViewClippingPlanePropertyHandler& operator=(const ViewClippingPlanePropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
