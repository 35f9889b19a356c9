#include "KROIsoVolumeAttributes.h"

KRIsoVolumeAttributes::KRIsoVolumeAttributes()
    : m_bVisible(true), m_bShowVolume(true), m_bHighlight(false), m_color(KRByteColor::WHITE),
      m_drawStyle(KR_FEATURE_DS_SURFACE), m_fSpecularIntensity(0.5f), m_fOpacity(1.0f), m_bEnvironmentMapping(false)
{}

KRIsoVolumeAttributes::~KRIsoVolumeAttributes() = default;
