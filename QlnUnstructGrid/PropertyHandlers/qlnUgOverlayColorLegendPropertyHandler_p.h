/*
 * Gives the color legend handler its private state: a property handler core constructed from the
 * handler's key table, which is reached through a static accessor because no object exists yet at
 * that point.
 */
#pragma once

#include "qlnUgOverlayColorLegendPropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"
#include "qlnUgScalarSettings.h"

namespace qln {
namespace ug {

class OverlayColorLegendPropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = OverlayColorLegendPropertyHandler::PropertyKey;

    OverlayColorLegendPropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);
};

} // namespace ug
} // namespace qln
