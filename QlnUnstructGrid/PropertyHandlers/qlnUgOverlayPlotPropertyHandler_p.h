/*
 * Gives the plot handler its private state: a property handler core over the plot's key table,
 * whose static accessor can be called before the object exists.
 */
#pragma once

#include "qlnUgOverlayPlotPropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

namespace qln {
namespace ug {

class OverlayPlotPropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = OverlayPlotPropertyHandler::PropertyKey;

    OverlayPlotPropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);
};

} // namespace ug
} // namespace qln
