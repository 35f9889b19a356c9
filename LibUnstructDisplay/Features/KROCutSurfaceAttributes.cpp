/*
 * Starts every cut surface record as a visible, opaque white surface without highlight or vectors.
 */
#include "Features/KROCutSurfaceAttributes.h"

KRCutSurfaceAttributes::KRCutSurfaceAttributes()
    : m_bVisible(true), m_bHighlight(false), m_bShowSurface(true), m_color(KRByteColor::WHITE), m_bShowVectors(false),
      m_iDrawStyle(KR_FEATURE_DS_SURFACE), m_fOpacity(1.0f)
{}

KRCutSurfaceAttributes::~KRCutSurfaceAttributes() = default;
