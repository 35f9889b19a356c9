/*
 * Gives the background handler its private part: the shared handler core, constructed with this
 * handler's own key table and using the public handler's key numbers.
 */
#pragma once

#include "qlnUgBackgroundPropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

namespace qln {
namespace ug {

class BackgroundPropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = BackgroundPropertyHandler::PropertyKey;

    BackgroundPropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);
};

} // namespace ug
} // namespace qln
