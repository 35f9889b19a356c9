/*
 * Supplies the clipping plane handler's private part, which adds no state of its own: point and
 * normal are kept by the base class.
 */
#pragma once

#include "qlnUgViewClippingPlanePropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

namespace qln {
namespace ug {

class ViewClippingPlanePropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = ViewClippingPlanePropertyHandler::PropertyKey;

    ViewClippingPlanePropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);
};

} // namespace ug
} // namespace qln
