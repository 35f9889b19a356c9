/*
 * Connects the viewer's public property keys to the shared handler core: construction hands the
 * core one static key table, and keys convert to engine property definitions.
 */
#pragma once

#include "qlnUgViewerPropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

namespace qln {
namespace ug {

class ViewerPropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = ViewerPropertyHandler::PropertyKey;

    ViewerPropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);
};

} // namespace ug
} // namespace qln
