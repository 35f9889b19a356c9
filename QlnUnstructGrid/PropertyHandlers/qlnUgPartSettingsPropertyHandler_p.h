#pragma once

#include "qlnUgPartSettingsPropertyHandler.h"
#include "qlnUgPartSettings.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

#include "qlnImageResources.h"
#include "qlnPtrRef.h"

namespace qln {
namespace ug {

class PartSettingsPropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = PartSettingsPropertyHandler::PropertyKey;

    PartSettingsPropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);

    // The style a stored value stands for: an INT is an older integer code,
    // a STRING a keyword (exactly); anything unknown gives surface.
    static PartSettings::DrawStyle toDrawStyle(const Variant& variant);
    static Variant toVariant(PartSettings::DrawStyle style);

    // Null only after a failed construction check: textures are then left
    // out.
    PtrRef<ImageResources> m_imageResources;
};

} // namespace ug
} // namespace qln
