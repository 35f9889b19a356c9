#pragma once

// KRCutSurfaceAttributes: how one cut surface is drawn. Nothing in the kit
// adds cut surfaces with other settings, so apart from the texture image the
// record is read-only: every cut surface draws with these defaults. Shared
// by counted reference; the image is shared, never copied.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROColor.h"
#include "Features/KROFeatureDrawStyle.h"
#include "DataModel/KROImage.h"
#include "Foundation/KROTemplateArray.h"
#include "zvlRef.h"

class KRCutSurfaceAttributes : public KRRefCountClass
{
public:
    KRCutSurfaceAttributes();
    KRCutSurfaceAttributes(const KRCutSurfaceAttributes& other) = default;
    KRCutSurfaceAttributes& operator=(const KRCutSurfaceAttributes& other) = default;
    ~KRCutSurfaceAttributes() override;

    bool GetVisible() const { return m_bVisible; }
    bool GetHighlight() const { return m_bHighlight; }
    bool GetShowSurface() const { return m_bShowSurface; }
    const KRByteColor& GetColor() const { return m_color; }
    bool GetShowVectors() const { return m_bShowVectors; }
    int GetDrawStyle() const { return m_iDrawStyle; }
    float GetOpacity() const { return m_fOpacity; }
    KRRGBImage* GetTextureImage() const { return m_textureImage.get(); }
    // The image already held changes nothing; null drops the image.
    void SetTextureImage(KRRGBImage* pImage)
    {
        if (pImage != m_textureImage.get())
            m_textureImage = pImage;
    }

private:
    // Tests draw with other settings than the defaults.
    friend class KRCutSurfaceAttributesTestAccess;

    bool m_bVisible;
    bool m_bHighlight;
    bool m_bShowSurface;
    KRByteColor m_color;
    bool m_bShowVectors;
    int m_iDrawStyle;
    float m_fOpacity;
    zvl::ref<KRRGBImage> m_textureImage;
};

class KRCutSurfaceAttributesPtrArray : public KROArray<KRCutSurfaceAttributes*, KRCutSurfaceAttributes*>
{
};
