/*
 * Ties the shared property handler core to the key table of the result selection set, so that
 * values are kept and looked up through the common base.
 */
#pragma once

#include "qlnUgResultSelectionPropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

namespace qln {
namespace ug {

class ResultSelectionPropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = ResultSelectionPropertyHandler::PropertyKey;

    ResultSelectionPropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);
};

} // namespace ug
} // namespace qln
