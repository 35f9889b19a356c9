#pragma once

#include "qlnUgPartSettings.h"
#include "qlnUgPartSettingsTexture.h"

#include "qlnPtrRef.h"

#include "zvlRef.h"

class KRFrameSetPartAttributes;

namespace qln {
namespace ug {

class PartSettingsPrivate
{
public:
    // A fresh record of its own (identity (-1, -1), defaults of part -1).
    PartSettingsPrivate();
    ~PartSettingsPrivate();

    KRFrameSetPartAttributes* krPartAttribs() const { return m_krPartAttribs.p(); }
    // Rebinds the settings and their texture settings.
    void setKRPartAttribs(KRFrameSetPartAttributes* record);

    zvl::ref<KRFrameSetPartAttributes> m_krPartAttribs;
    qln::PtrRef<PartSettingsTexture> m_texture;
};

} // namespace ug
} // namespace qln
