#pragma once

// KRVizIncrementalParticleTraceLine: a trace drawn as one line strip through
// all its points, built once; an animation only moves the strip's index
// scope to the last point reached.

#include "FeatureDisplay/KROVizIncrementalParticleTrace.h"

#include "zvlRef.h"

class KRColorLegend;
class KRFrameSet;
class KRParticleTraceAttributes;
class KRParticleTraceData;

namespace zvl {
class Part;
}

class KRVizIncrementalParticleTraceLine : public KRVizIncrementalParticleTrace
{
public:
    // Counts a reference on the trace (asserted given).
    explicit KRVizIncrementalParticleTraceLine(KRParticleTraceData* pTraceData);
    ~KRVizIncrementalParticleTraceLine() override;
    KRVizIncrementalParticleTraceLine(const KRVizIncrementalParticleTraceLine&) = delete;
    KRVizIncrementalParticleTraceLine& operator=(const KRVizIncrementalParticleTraceLine&) = delete;

    // The legend is the fringe legend of the trace's mapped scalar, or null.
    // True also when the trace has too few points to draw.
    bool Create(const KRParticleTraceAttributes& attributes, const KRFrameSet& frameSet, const KRColorLegend* pLegend);
    void GetZvlPartsUpToTime(double fTime, zvl::ModelBasicList* pModelList) override;

    // Null before Create and for traces of fewer than two points.
    const zvl::Part* GetPart() const { return m_zvlPart.p(); }

private:
    KRParticleTraceData* m_pTraceData;
    zvl::ref<zvl::Part> m_zvlPart;
};
