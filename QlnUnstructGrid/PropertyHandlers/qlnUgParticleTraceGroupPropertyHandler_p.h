/*
 * Supplies the trace group's key table to PropertyHandlerCore, whose checked access then does all
 * reading and writing for the handler.
 */
#pragma once

#include "qlnUgParticleTraceGroupPropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

namespace qln {
namespace ug {

class ParticleTraceGroupPropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = ParticleTraceGroupPropertyHandler::PropertyKey;

    // keyTable() is static, so it can be called before the base exists.
    ParticleTraceGroupPropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);
};

} // namespace ug
} // namespace qln
