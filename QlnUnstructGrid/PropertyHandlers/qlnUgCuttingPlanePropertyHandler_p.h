/*
 * Private half of the cutting-plane handler, a PropertyHandlerCore working on the plane's keys.
 */
#pragma once

#include "qlnUgCuttingPlanePropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

namespace qln {
namespace ug {

class CuttingPlanePropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = CuttingPlanePropertyHandler::PropertyKey;

    // A static keyTable() can be called here although the object is not yet constructed.
    CuttingPlanePropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);
};

} // namespace ug
} // namespace qln
