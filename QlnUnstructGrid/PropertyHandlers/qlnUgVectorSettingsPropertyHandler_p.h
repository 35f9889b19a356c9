/*
 * Backs the vector settings handler with a property core built on its own key table; the word
 * tables and range helpers are in the source file.
 */
#pragma once

#include "qlnUgVectorSettingsPropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"
#include "qlnUgVectorSettings.h"

namespace qln {
namespace ug {

class VectorSettingsPropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = VectorSettingsPropertyHandler::PropertyKey;

    VectorSettingsPropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);
};

} // namespace ug
} // namespace qln
