#pragma once

#include "qlnUgIsovolumePropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

#include "qlnImageResources.h"
#include "qlnPtrRef.h"

namespace qln {
namespace ug {

class IsovolumePropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = IsovolumePropertyHandler::PropertyKey;

    IsovolumePropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);

    // May be null: textures are then left out.
    PtrRef<ImageResources> m_imageResources;
};

} // namespace ug
} // namespace qln
