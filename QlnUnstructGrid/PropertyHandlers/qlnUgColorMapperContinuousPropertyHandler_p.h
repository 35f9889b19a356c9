/*
 * Private half of the continuous colour-mapper handler, running PropertyHandlerCore on this
 * handler's own key table.
 */
#pragma once

#include "qlnUgColorMapperContinuousPropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

namespace qln {
namespace ug {

class ColorMapperContinuousPropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = ColorMapperContinuousPropertyHandler::PropertyKey;

    // keyTable() must stay static, as it runs before the base class is constructed.
    ColorMapperContinuousPropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);
};

} // namespace ug
} // namespace qln
