/*
 * Sets an isovolume's starting look and turns its optional image into texture settings.
 */
#include "Features/KROIsoVolumeAttributes.h"

#include "KROTextureAttributes.h"
#include "zvlAssert.h"

KRIsoVolumeAttributes::KRIsoVolumeAttributes()
    : m_bVisible(true), m_bShowVolume(true), m_bHighlight(false), m_color(KRByteColor::WHITE),
      m_drawStyle(KR_FEATURE_DS_SURFACE), m_fSpecularIntensity(0.5f), m_fOpacity(1.0f), m_bEnvironmentMapping(false)
{}

KRIsoVolumeAttributes::~KRIsoVolumeAttributes() = default;

void KRIsoVolumeAttributes::GetTextureAttributes(KRTextureAttributes* pTexture) const
{
    // The method returns void, so the macro's second argument, the value to return, is left empty.
    ZVL_ASSERT_RETURN(pTexture, );
    if (!m_textureImage)
    {
        pTexture->Enable(false);
        return;
    }
    pTexture->SetProjectedImage(m_textureImage.p(), m_bEnvironmentMapping);
}
