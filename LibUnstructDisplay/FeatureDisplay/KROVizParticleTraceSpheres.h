#pragma once

// KRVizPointSampleParticleTraceSpheres: particles drawn as spheres where the
// trace is at each pulse time, as points that the distance-scaled point
// program widens to spheres.

#include "FeatureDisplay/KROVizPointSampleParticleTrace.h"

#include "zvlRef.h"

class KRColorLegend;
class KRFrameSet;
class KRParticleTraceAttributes;
class KRParticleTraceData;

namespace zvl {
class Part;
}

class KRVizPointSampleParticleTraceSpheres : public KRVizPointSampleParticleTrace
{
public:
    // Counts a reference on the trace (asserted given).
    explicit KRVizPointSampleParticleTraceSpheres(KRParticleTraceData* pTraceData);
    ~KRVizPointSampleParticleTraceSpheres() override;
    KRVizPointSampleParticleTraceSpheres(const KRVizPointSampleParticleTraceSpheres&) = delete;
    KRVizPointSampleParticleTraceSpheres& operator=(const KRVizPointSampleParticleTraceSpheres&) = delete;

    // The legend is the fringe legend of the trace's mapped scalar, or null;
    // the frame set must have a shader program factory whose point programs
    // are made. True also for an empty trace.
    bool Create(const KRParticleTraceAttributes& attributes, const KRFrameSet& frameSet, const KRColorLegend* pLegend);
    void GetZvlPartsPointSample(double fFirstSampleTime, double fSampleInterval, double fLastTime,
                                zvl::ModelBasicList* pModelList) override;

    const zvl::Part* GetPart() const { return m_zvlPart.p(); }

private:
    KRParticleTraceData* m_pTraceData;
    const KRColorLegend* m_pColorLegend;
    zvl::ref<zvl::Part> m_zvlPart;
};
