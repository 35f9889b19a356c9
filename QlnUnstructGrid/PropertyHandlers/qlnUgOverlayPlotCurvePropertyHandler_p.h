/*
 * Gives the plot curve handler its private state: a property handler core over the curve's key
 * table, fetched by a static accessor while the base is being constructed.
 */
#pragma once

#include "qlnUgOverlayPlotCurvePropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

namespace qln {
namespace ug {

class OverlayPlotCurvePropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = OverlayPlotCurvePropertyHandler::PropertyKey;

    OverlayPlotCurvePropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);
};

} // namespace ug
} // namespace qln
