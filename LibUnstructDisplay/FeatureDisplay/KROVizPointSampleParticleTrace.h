#pragma once

// KRVizPointSampleParticleTrace: a particle trace's visual drawn as particles
// at the positions the trace reaches at a series of pulse times (spheres,
// comets, arrows). The display particle trace owns it and deletes it
// through this base.

namespace zvl {
class ModelBasicList;
}

class KRVizPointSampleParticleTrace
{
public:
    KRVizPointSampleParticleTrace() = default;
    virtual ~KRVizPointSampleParticleTrace() = default;
    KRVizPointSampleParticleTrace(const KRVizPointSampleParticleTrace&) = delete;
    KRVizPointSampleParticleTrace& operator=(const KRVizPointSampleParticleTrace&) = delete;

    // Adds the part of the samples at fFirstTime, fFirstTime + fInterval, ...
    // up to fLastTime to the list, or nothing.
    virtual void GetZvlPartsPointSample(double fFirstTime, double fInterval, double fLastTime,
                                        zvl::ModelBasicList* pList) = 0;
};
