/*
 * Private half of the filled-contours handler, running PropertyHandlerCore on the key table of
 * that set.
 */
#pragma once

#include "qlnUgColorMapperFilledContoursPropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

namespace qln {
namespace ug {

class ColorMapperFilledContoursPropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = ColorMapperFilledContoursPropertyHandler::PropertyKey;

    // The table comes from a static function because no member may be used before the base exists.
    ColorMapperFilledContoursPropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);
};

} // namespace ug
} // namespace qln
