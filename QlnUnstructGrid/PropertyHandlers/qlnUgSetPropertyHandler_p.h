/*
 * Gives the set selection handler its storage: the base class holds the values, and the static key
 * table passed to it names the keys.
 */
#pragma once

#include "qlnUgSetPropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

namespace qln {
namespace ug {

class SetPropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = SetPropertyHandler::PropertyKey;

    SetPropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);
};

} // namespace ug
} // namespace qln
