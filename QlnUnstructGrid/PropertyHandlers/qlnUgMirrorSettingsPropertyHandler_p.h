/*
 * Gives the mirror handler its private state: a property handler core built over the handler's key
 * table, whose accessor must be static because the base is constructed from it.
 */
#pragma once

#include "qlnUgMirrorSettingsPropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

namespace qln {
namespace ug {

class MirrorSettingsPropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = MirrorSettingsPropertyHandler::PropertyKey;

    MirrorSettingsPropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);
};

} // namespace ug
} // namespace qln
