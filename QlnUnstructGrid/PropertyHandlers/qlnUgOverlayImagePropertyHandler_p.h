#pragma once

#include "qlnUgOverlayImagePropertyHandler.h"

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

#include "qlnImageResources.h"
#include "qlnPtrRef.h"

namespace qln {
namespace ug {

class OverlayImagePropertyHandlerPrivate : public internal::PropertyHandlerCore
{
public:
    using PropertyKey = OverlayImagePropertyHandler::PropertyKey;

    OverlayImagePropertyHandlerPrivate() : PropertyHandlerCore(keyTable()) {}

    static const internal::PropertyKeyTable& keyTable();
    static KRFxPropDef keyEnumToPropDef(PropertyKey key);

    // May be null: the image is then left out.
    PtrRef<ImageResources> m_imageResources;
};

} // namespace ug
} // namespace qln
