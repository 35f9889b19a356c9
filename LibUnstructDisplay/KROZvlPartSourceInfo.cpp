/*
 * Starts source records as normal parts, with ids and indices at -1 until the writer sets them.
 */
#include "KROZvlPartSourceInfo.h"

KRZvlPartSourceInfo::KRZvlPartSourceInfo()
    : m_entityType(KR_NORMAL_PART), m_entityId(-1), m_femModelId(-1), m_masterPartFrameSetIndex(-1),
      m_disableClippingAgainstPlaneIndex(-1), m_isPartOptimizerSplittingArtifact(false)
{}

KRZvlPartSourceInfo::~KRZvlPartSourceInfo() = default;
