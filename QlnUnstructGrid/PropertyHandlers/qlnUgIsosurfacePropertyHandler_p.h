/*
 * Private half of the isosurface handler, joining PropertyHandlerCore to the isosurface keys.
 */
#pragma once

#include "qlnUgIsosurfacePropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

namespace qln {
namespace ug {

class IsosurfacePropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = IsosurfacePropertyHandler::PropertyKey;

    // keyTable() is static since it supplies the base before this object exists.
    IsosurfacePropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);
};

} // namespace ug
} // namespace qln
