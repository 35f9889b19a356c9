#pragma once

// KRVizPointSampleParticleTraceComets: particles drawn as comets: strips that fade from the head back over the comet length.

#include "FeatureDisplay/KROVizPointSampleParticleTraceStrip.h"

class KRVizPointSampleParticleTraceComets : public KRVizPointSampleParticleTraceStrip
{
public:
    // Counts a reference on the trace (asserted given).
    explicit KRVizPointSampleParticleTraceComets(KRParticleTraceData* pTraceData);
    ~KRVizPointSampleParticleTraceComets() override;

    // The range is the time range of all traces of the frame; the legend the
    // fringe legend of the trace's mapped scalar, or null. The frame set
    // must have a shader program factory whose programs are made. True also
    // for traces of fewer than two points, which never draw.
    bool Create(const KRParticleTraceAttributes& attributes, const KRRealRange& timeRange, const KRFrameSet& frameSet,
                const KRColorLegend* pLegend);
    using KRVizPointSampleParticleTraceStrip::ExtractVertexAttributeArraysForComet;
    using KRVizPointSampleParticleTraceStrip::ComputeInterpolatedVertexAttributes;
};
