#pragma once

// KRVizIncrementalParticleTrace: a particle trace's visual that is built once
// and drawn as far as the trace has grown by a time (lines, tubes, ribbons).
// The display particle trace owns it and deletes it through this base.

namespace zvl {
class ModelBasicList;
}

class KRVizIncrementalParticleTrace
{
public:
    KRVizIncrementalParticleTrace() = default;
    virtual ~KRVizIncrementalParticleTrace() = default;
    KRVizIncrementalParticleTrace(const KRVizIncrementalParticleTrace&) = delete;
    KRVizIncrementalParticleTrace& operator=(const KRVizIncrementalParticleTrace&) = delete;

    // Adds the part drawn up to the time to the list, or nothing.
    virtual void GetZvlPartsUpToTime(double fTime, zvl::ModelBasicList* pList) = 0;
};
