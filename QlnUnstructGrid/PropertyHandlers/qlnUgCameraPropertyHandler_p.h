/*
 * Gives the camera handler its private part: the shared handler core, constructed with the
 * camera's key table and using the public handler's key numbers.
 */
#pragma once

#include "qlnUgCameraPropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

namespace qln {
namespace ug {

class CameraPropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = CameraPropertyHandler::PropertyKey;

    CameraPropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);
};

} // namespace ug
} // namespace qln
