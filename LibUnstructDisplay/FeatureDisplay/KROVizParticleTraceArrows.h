#pragma once

// KRVizPointSampleParticleTraceArrows: particles drawn as arrows: strips whose leading pair the program draws as an arrow head.

#include "FeatureDisplay/KROVizPointSampleParticleTraceStrip.h"

class KRVizPointSampleParticleTraceArrows : public KRVizPointSampleParticleTraceStrip
{
public:
    // Counts a reference on the trace (asserted given).
    explicit KRVizPointSampleParticleTraceArrows(KRParticleTraceData* pTraceData);
    ~KRVizPointSampleParticleTraceArrows() override;

    // The range is the time range of all traces of the frame; the legend the
    // fringe legend of the trace's mapped scalar, or null. The frame set
    // must have a shader program factory whose programs are made. True also
    // for traces of fewer than two points, which never draw.
    bool Create(const KRParticleTraceAttributes& attributes, const KRRealRange& timeRange, const KRFrameSet& frameSet,
                const KRColorLegend* pLegend);
    // The strip of the arrow at the time: as a comet's, without alpha.
    bool ExtractVertexAttributeArraysForArrow(double fTime, zvl::Array<zvl::Vec3f>* vertices,
                                              zvl::Array<zvl::Vec3f>* fwdVectors,
                                              zvl::Array<zvl::Vec2f>* textureCoords) const;
    using KRVizPointSampleParticleTraceStrip::ComputeInterpolatedVertexAttributes;
};
