/*
 * Gives a new isosurface its starting look: visible, white, fully opaque and drawn as a plain
 * surface.
 */
#include "Features/KROIsoSurfaceAttributes.h"

KRIsoSurfaceAttributes::KRIsoSurfaceAttributes()
    : m_bVisible(true), m_bShowSurface(true), m_bHighlight(false), m_color(KRByteColor::WHITE),
      m_drawStyle(KR_FEATURE_DS_SURFACE), m_fOpacity(1.0f), m_fSpecularIntensity(0.5f)
{}

KRIsoSurfaceAttributes::~KRIsoSurfaceAttributes() = default;
