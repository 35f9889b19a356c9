#pragma once

// KRDisplayParticleTrace: the trace of one seed point of one group in one
// frame: the parameters it was traced with, the traced points (counted) and
// their box. It keeps the group id, seed point index and the group's
// seed-points version it was made for; they never change.

#include "KROBoundingBox.h"
#include "KROIdentifiers.h"
#include "KROParticleTraceParameters.h"

class KRFrame;
class KRParticleTraceData;
class KRRealMinMax;

class KRDisplayParticleTrace
{
public:
    // Asserts the frame.
    KRDisplayParticleTrace(KRFrame* pFrame, int iGroupID, int iSeedPointIndex, int iSeedPointsVersion);
    virtual ~KRDisplayParticleTrace();
    KRDisplayParticleTrace(const KRDisplayParticleTrace&) = delete;
    KRDisplayParticleTrace& operator=(const KRDisplayParticleTrace&) = delete;

    int GetGroupID() const { return m_iGroupID; }
    int GetSeedPointIndex() const { return m_iSeedPointIndex; }
    int GetSeedPointsVersion() const { return m_iSeedPointsVersion; }
    KRFrame* GetParentFrame() const { return m_pFrame; }

    // bCloneMethod: the copy gets its own method object, else shares it.
    void SetComputedParameters(const KRParticleTraceParameters& parameters, bool bCloneMethod);
    const KRParticleTraceParameters& GetComputedParameters() const { return m_computedParameters; }
    // Counted; the visual is out of date afterwards.
    void SetData(KRParticleTraceData* pData);
    KRParticleTraceData* GetData() { return m_pData; }
    const KRParticleTraceData* GetData() const { return m_pData; }
    void SetUserDefinedData(bool bUserDefined) { m_bUserDefinedData = bUserDefined; }
    bool GetUserDefinedData() const { return m_bUserDefinedData; }
    // -1: the visual must be made again.
    int GetParticleTraceAttributesVersion() const { return m_iAttributesVersion; }

    // The range of the mapped scalar along the trace; false when the trace
    // maps another result or has no values.
    bool GetScalarMinMax(const KRResultID& id, KRRealMinMax* pMinMax) const;
    // The box of the traced positions.
    void UpdateBoundingBox();
    const KRBox* GetBoundingBox() const { return &m_boundingBox; }

private:
    KRFrame* m_pFrame;
    KRParticleTraceParameters m_computedParameters;
    KRParticleTraceData* m_pData;
    int m_iAttributesVersion;
    int m_iGroupID;
    int m_iSeedPointIndex;
    int m_iSeedPointsVersion;
    bool m_bUserDefinedData;
    KRBox m_boundingBox;
};
