#pragma once

#include "qlnUgStateSelectionPropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"
#include "qlnUgModeShapeAnimation.h"

namespace qln {
namespace ug {

class StateSelectionPropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = StateSelectionPropertyHandler::PropertyKey;

    StateSelectionPropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);

    // The words match exactly; an unknown one is warned about and gives
    // full (sine); a value outside the enumeration writes "full" ("sine").
    static ModeShapeAnimation::AnimationType animationTypeStringToEnum(const qln::Str& word);
    static qln::Str animationTypeEnumToString(ModeShapeAnimation::AnimationType type);
    static ModeShapeAnimation::InterpolationType interpolationTypeStringToEnum(const qln::Str& word);
    static qln::Str interpolationTypeEnumToString(ModeShapeAnimation::InterpolationType type);
};

} // namespace ug
} // namespace qln
