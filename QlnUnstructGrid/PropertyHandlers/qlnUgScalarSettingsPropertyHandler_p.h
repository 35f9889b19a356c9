#pragma once

#include "qlnUgScalarSettingsPropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"
#include "qlnUgScalarSettings.h"

namespace qln {
namespace ug {

class ScalarSettingsPropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = ScalarSettingsPropertyHandler::PropertyKey;

    ScalarSettingsPropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);

    // The words match exactly; an unknown one is warned about and gives
    // off, as does a value outside the enumeration on writing.
    static ScalarSettings::AutoRangeMode autoRangeModeStringToEnum(const qln::Str& word);
    static qln::Str autoRangeModeEnumToString(ScalarSettings::AutoRangeMode mode);
};

} // namespace ug
} // namespace qln
