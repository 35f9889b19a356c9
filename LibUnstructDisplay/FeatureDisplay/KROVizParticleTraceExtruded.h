#pragma once

// KRVizIncrementalParticleTraceExtruded: a trace drawn as a tube or ribbon
// that the particle-trace extruder builds once; an animation only moves the
// extruder's index scope to the last point reached.

#include "FeatureDisplay/KROVizIncrementalParticleTrace.h"

#include "zvlRef.h"

class KRColorLegend;
class KRFrameSet;
class KRParticleTraceAttributes;
class KRParticleTraceData;
class KRParticleTraceExtruder;

namespace zvl {
class Part;
}

class KRVizIncrementalParticleTraceExtruded : public KRVizIncrementalParticleTrace
{
public:
    // Counts a reference on the trace (asserted given).
    explicit KRVizIncrementalParticleTraceExtruded(KRParticleTraceData* pTraceData);
    ~KRVizIncrementalParticleTraceExtruded() override;
    KRVizIncrementalParticleTraceExtruded(const KRVizIncrementalParticleTraceExtruded&) = delete;
    KRVizIncrementalParticleTraceExtruded& operator=(const KRVizIncrementalParticleTraceExtruded&) = delete;

    // Tubes for KR_PTDT_CYLINDERS, ribbons for KR_PTDT_RIBBONS. False only
    // when the extruder fails; true also for traces too short to extrude.
    bool Create(const KRParticleTraceAttributes& attributes, const KRFrameSet& frameSet, const KRColorLegend* pLegend);
    void GetZvlPartsUpToTime(double fTime, zvl::ModelBasicList* pModelList) override;

    // Null before Create and for traces of fewer than two points.
    const zvl::Part* GetPart() const { return m_zvlPart.p(); }

private:
    KRParticleTraceData* m_pTraceData;
    zvl::ref<KRParticleTraceExtruder> m_extruder;
    zvl::ref<zvl::Part> m_zvlPart;
};
