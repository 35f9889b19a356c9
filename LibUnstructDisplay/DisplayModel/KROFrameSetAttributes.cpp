/*
 * Gives a new frame set its starting display settings; the initializer list is the one place in
 * the class where these defaults are written.
 */
#include "DisplayModel/KROFrameSetAttributes.h"

#include <cfloat>

// DBL_MAX lies above every real angle, so no upper limit applies by default.
KRFrameSetAttributes::KRFrameSetAttributes()
    : m_fOutlineCreaseAngleDegrees(60.0),
      m_fMaximumOutlineCreaseAngleDegrees(DBL_MAX),
      m_fNormalEdgeThresholdDegrees(60.0),
      m_bUndeformedModel(false),
      m_undeformedColor(KRByteColor::BLUE),
      m_undeformedDrawStyle(KR_DRAWSTYLE_LINES),
      m_bUndeformedColorFollowPartColor(false),
      m_iPartHighlightMode(1),
      m_partHighlightColor(KRByteColor::WHITE),
      m_fAmbientIntensity(0.2f),
      m_meshColor(KRByteColor::BLACK),
      m_simpleTransparencyCullMode(KR_SIMPLE_TRANSPARENCY_CULL_NONE)
{
}
