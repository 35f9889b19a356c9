#pragma once

// KRPartMaterial: the colours of one part slot of a frame set. Setters
// follow the rule of KROPartAttributeRecord.h.

#include "Foundation/KROColor.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "KROPartAttributeRecord.h"

class KRPartMaterial : public KRPartAttributeRecord
{
public:
    // Black, alpha 0; the container sets the defaults.
    KRPartMaterial();
    KRPartMaterial(const KRPartMaterial&) = default;
    KRPartMaterial& operator=(const KRPartMaterial&) = default;
    void Copy(const KRPartMaterial& other) { *this = other; }
    // The palette colour as front and back colour, alpha 127, specular 0.5.
    void SetDefaults(const KRRGBColor& paletteColor);

    const KRRGBColor& GetColor() const { return m_color; }
    bool SetColor(const KRRGBColor& c) { return Store(m_color, c, KR_PC_PA_PART_COLOR); }
    const KRRGBColor& GetBackColor() const { return m_backColor; }
    bool SetBackColor(const KRRGBColor& c) { return Store(m_backColor, c, KR_PC_PA_PART_COLOR_BACK); }
    // Blending factor of a transparent part, 255 opaque.
    unsigned char GetAlpha() const { return m_ubAlpha; }
    bool SetAlpha(unsigned char a) { return Store(m_ubAlpha, a, KR_PI_PA_ALPHA_FRONT); }
    bool GetDifferentFrontAndBack() const { return m_bDifferentFrontAndBack; }
    bool SetDifferentFrontAndBack(bool b) { return Store(m_bDifferentFrontAndBack, b, KR_PB_PA_DIFFERENT_FRONT_AND_BACK); }
    float GetSpecularIntensity() const { return m_fSpecularIntensity; }
    bool SetSpecularIntensity(float f) { return Store(m_fSpecularIntensity, f, -1); }

private:
    KRRGBColor m_color;
    KRRGBColor m_backColor;
    unsigned char m_ubAlpha;
    bool m_bDifferentFrontAndBack;
    float m_fSpecularIntensity;
};
