#include "Features/KROCutPlaneAttributes.h"

// Regular-grid vectors are shown by default while the vectors at the cut's
// vertices are not.
KRCutPlaneAttributes::KRCutPlaneAttributes()
    : m_bVisible(true), m_bHighlight(false), m_bShowSurface(true), m_bCrinkleCutSurface(false),
      m_drawStyle(KR_FEATURE_DS_SURFACE), m_fOpacity(1.0f), m_fSpecularIntensity(0.5f), m_color(KRByteColor::WHITE),
      m_bUseSourcePartColor(false), m_bUseClipping(false), m_bShowVectors(false), m_bShowRegGridVectors(true),
      m_bShowRegGridLines(false), m_bProjectVectorsOnPlane(false)
{}

KRCutPlaneAttributes::~KRCutPlaneAttributes() = default;
