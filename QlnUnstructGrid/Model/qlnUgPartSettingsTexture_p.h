#pragma once

#include "qlnUgPartSettingsTexture.h"

#include "qlnImage.h"
#include "qlnPtrRef.h"

#include "zvlRef.h"

class KRFrameSetPartAttributes;

namespace qln {
namespace ug {

class PartSettingsTexturePrivate
{
public:
    void setKRPartAttribs(KRFrameSetPartAttributes* record) { m_krPartAttribs = record; }

    zvl::ref<KRFrameSetPartAttributes> m_krPartAttribs;
    // The host's image, or one made from the record's image on request.
    qln::PtrRef<qln::Image> m_image;
};

} // namespace ug
} // namespace qln
