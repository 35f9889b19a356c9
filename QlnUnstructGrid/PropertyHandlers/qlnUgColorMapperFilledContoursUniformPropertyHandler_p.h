/*
 * Private half of the uniform filled-contours handler, a PropertyHandlerCore set up with that
 * handler's keys.
 */
#pragma once

#include "qlnUgColorMapperFilledContoursUniformPropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

namespace qln {
namespace ug {

class ColorMapperFilledContoursUniformPropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = ColorMapperFilledContoursUniformPropertyHandler::PropertyKey;

    // The base needs the table while it is being constructed, so keyTable() has to be static.
    ColorMapperFilledContoursUniformPropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);
};

} // namespace ug
} // namespace qln
