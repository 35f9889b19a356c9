#pragma once

// KRIsoVolumeAttributes: how one isovolume is drawn; the isosurface's fields
// (show volume in place of show surface) plus a texture image projected onto
// the volume's surface. Shared by counted reference, stored without checks
// and without a version. The image is shared, never copied: a copy takes its
// own reference.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROColor.h"
#include "Features/KROFeatureDrawStyle.h"
#include "DataModel/KROImage.h"
#include "Database/KROStoredFeatureRegistry.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateArray.h"
#include "zvlRef.h"

class KRTextureAttributes;

class KRIsoVolumeAttributes final : public KRRefCountClass, public KRStoredIsoVolumeLook
{
public:
    using DrawStyle = KRFeatureDrawStyle;

    KRIsoVolumeAttributes();
    KRIsoVolumeAttributes(const KRIsoVolumeAttributes& other) = default;
    KRIsoVolumeAttributes& operator=(const KRIsoVolumeAttributes& other) = default;
    ~KRIsoVolumeAttributes() override;

    bool GetVisible() const { return m_bVisible; }
    void SetVisible(bool bVisible) { m_bVisible = bVisible; }
    bool GetShowVolume() const { return m_bShowVolume; }
    void SetShowVolume(bool bShow) override { m_bShowVolume = bShow; }
    bool GetHighlight() const { return m_bHighlight; }
    void SetHighlight(bool bHighlight) { m_bHighlight = bHighlight; }
    const KRByteColor& GetColor() const { return m_color; }
    void SetColor(const KRByteColor& color) override { m_color = color; }
    DrawStyle GetDrawStyle() const { return m_drawStyle; }
    void SetDrawStyle(DrawStyle drawStyle) { m_drawStyle = drawStyle; }
    void SetDrawStyleFromString(KRString sDrawStyle) override { m_drawStyle = KRFeatureDrawStyleFromString(sDrawStyle); }
    KRString GetDrawStyleAsString() const { return KRFeatureDrawStyleToString(m_drawStyle); }
    float GetSpecularIntensity() const { return m_fSpecularIntensity; }
    void SetSpecularIntensity(float fIntensity) override { m_fSpecularIntensity = fIntensity; }
    float GetOpacity() const { return m_fOpacity; }
    void SetOpacity(float fOpacity) override { m_fOpacity = fOpacity; }
    zvl::ref<KRRGBImage> GetTextureImage() { return m_textureImage; }
    zvl::ref<const KRRGBImage> GetTextureImage() const { return m_textureImage.get(); }
    void SetTextureImage(KRRGBImage* pImage) override { m_textureImage = pImage; }
    bool UseTextureMapping() const { return m_textureImage.notNull(); }
    bool GetEnvironmentMapping() const { return m_bEnvironmentMapping; }
    // Without an image only disables the texture; with one, the image
    // projected per vertex (KRTextureAttributes::SetProjectedImage).
    void GetTextureAttributes(KRTextureAttributes* pTexture) const;
    void SetEnvironmentMapping(bool bEnvironmentMapping) override { m_bEnvironmentMapping = bEnvironmentMapping; }

private:
    bool m_bVisible;
    bool m_bShowVolume;
    bool m_bHighlight;
    KRByteColor m_color;
    DrawStyle m_drawStyle;
    float m_fSpecularIntensity;
    float m_fOpacity;
    zvl::ref<KRRGBImage> m_textureImage;
    bool m_bEnvironmentMapping;
};

class KRIsoVolumeAttributesPtrArray : public KROArray<KRIsoVolumeAttributes*, KRIsoVolumeAttributes*>
{
};
