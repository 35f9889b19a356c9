#pragma once

// KRVizIncrementalParticleTrace: a particle-trace visual that builds its
// geometry once and, per animation time, only narrows what is drawn to the
// part of the trace reached by that time.

namespace zvl {
class ModelBasicList;
}

class KRVizIncrementalParticleTrace
{
public:
    virtual ~KRVizIncrementalParticleTrace() = default;
    // Adds the visual's part, drawn up to the time, to the list, or nothing.
    virtual void GetZvlPartsUpToTime(double fTime, zvl::ModelBasicList* pModelList) = 0;
};
