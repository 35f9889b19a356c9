#pragma once

// KRDisplayParticleTrace: the trace of one seed point of one group in one
// frame: the parameters it was traced with, the traced points (counted),
// their box and the visual made from them. It keeps the group id, seed
// point index and the group's seed-points version it was made for; they
// never change. The visual is either incremental (line, tube, ribbon: drawn
// up to a time) or point-sampled (spheres, comets, arrows: drawn as pulses);
// the trace owns it and makes it again when its group's attributes change.

#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROIdentifiers.h"
#include "Algorithms/KROParticleTraceParameters.h"
#include "Foundation/KRORange.h"

class KRColorLegend;
class KRFrame;
class KRFrameSet;
class KRParticleTraceAttributes;
class KRParticleTraceData;
class KRRealMinMax;
class KRVizIncrementalParticleTrace;
class KRVizPointSampleParticleTrace;
enum KRQuickUpdateTask : int;

namespace zvl {
class ModelBasicList;
}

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

    // Makes the visual again from the data and the attributes (a trace
    // without data or not shown gets none) and records the attributes'
    // version. The time range is the frame's trace time range; comets and
    // arrows size themselves on it and pulses are spread over it.
    void CreateZvlVisualRepresentation(const KRFrameSet& frameSet, const KRParticleTraceAttributes& attributes,
                                       const KRRealRange& timeRange);
    // Adds the visual's parts at the time (undefined: the end of the range).
    void GetZvlVisualRepresentation(double fTime, zvl::ModelBasicList* pList);
    // Marks the visual out of date; for new legend colours the frame set
    // remakes the frame's out-of-date visuals at once.
    void QuickUpdate(KRQuickUpdateTask task, KRFrameSet* pFrameSet, int iFrameIndex);

    KRVizIncrementalParticleTrace* GetIncrementalVisual() { return m_pIncrementalVisual; }
    KRVizPointSampleParticleTrace* GetPointSampleVisual() { return m_pPointSampleVisual; }
    const KRRealRange& GetVisualTimeRange() const { return m_timeRange; }
    double GetVisualNumPulses() const { return m_fNumPulses; }

private:
    // The calls into the visual classes (KRODisplayParticleTraceVisuals.cpp).
    void DeleteVisuals();
    void MakeVisual(const KRFrameSet& frameSet, const KRParticleTraceAttributes& attributes,
                    const KRColorLegend* pLegend, const KRRealRange& timeRange);
    void AddIncrementalParts(double fTime, zvl::ModelBasicList* pList);
    void AddPointSampleParts(double fFirstTime, double fPeriod, double fLastTime, zvl::ModelBasicList* pList);

    KRFrame* m_pFrame;
    KRParticleTraceParameters m_computedParameters;
    KRParticleTraceData* m_pData;
    KRVizIncrementalParticleTrace* m_pIncrementalVisual;
    KRVizPointSampleParticleTrace* m_pPointSampleVisual;
    KRRealRange m_timeRange;
    double m_fNumPulses;
    int m_iAttributesVersion;
    int m_iGroupID;
    int m_iSeedPointIndex;
    int m_iSeedPointsVersion;
    bool m_bUserDefinedData;
    KRBox m_boundingBox;
};
