#pragma once

// KRZvlPartSourceInfo: the record a render part carries in its source-info
// slot to say which model entity it shows. Code that only sees render parts
// (the web export, hosts) traces them back to the model through it; only
// KRZvlPartSourceInfoWriter fills it.

#include "zvlObject.h"

// The kind of model entity a render part shows.
enum KREntityType : int
{
    KR_NORMAL_PART = 0,
    KR_ISO_SURFACE = 1,
    KR_CUTPLANE = 2,
    KR_CUT_SURFACE = 3,
    KR_ISO_VOLUME = 4
};

class KRZvlPartSourceInfo : public zvl::Object
{
public:
    KRZvlPartSourceInfo();
    ~KRZvlPartSourceInfo() override;

    KREntityType entityType() const { return m_entityType; }
    int entityId() const { return m_entityId; }
    int femModelId() const { return m_femModelId; }
    int masterPartFrameSetIndex() const { return m_masterPartFrameSetIndex; }
    int disableClippingAgainstPlaneIndex() const { return m_disableClippingAgainstPlaneIndex; }
    bool isPartOptimizerSplittingArtifact() const { return m_isPartOptimizerSplittingArtifact; }

private:
    friend class KRZvlPartSourceInfoWriter;

    KREntityType m_entityType;
    int m_entityId;
    int m_femModelId;
    int m_masterPartFrameSetIndex;
    int m_disableClippingAgainstPlaneIndex;
    bool m_isPartOptimizerSplittingArtifact;
};
