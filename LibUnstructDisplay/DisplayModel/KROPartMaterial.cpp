/*
 * Starts a part's colours without reporting, then applies the defaults through the setters, with
 * one palette colour for both faces.
 */
#include "DisplayModel/KROPartMaterial.h"

KRPartMaterial::KRPartMaterial()
    : m_color(0.0f, 0.0f, 0.0f), m_backColor(0.0f, 0.0f, 0.0f), m_ubAlpha(0), m_bDifferentFrontAndBack(false),
      m_fSpecularIntensity(0.0f)
{}

void KRPartMaterial::SetDefaults(const KRRGBColor& paletteColor)
{
    SetColor(paletteColor);
    SetBackColor(paletteColor);
    SetAlpha(127);
    SetDifferentFrontAndBack(false);
    SetSpecularIntensity(0.5f);
}
