#pragma once

// KRVizPointSampleParticleTrace: a particle-trace visual that draws
// particles where the trace is at a series of pulse times, rebuilt on every
// call.

namespace zvl {
class ModelBasicList;
}

class KRVizPointSampleParticleTrace
{
public:
    virtual ~KRVizPointSampleParticleTrace() = default;
    // Adds the visual's part for the pulses first, first + interval, ... up
    // to the last time, or nothing.
    virtual void GetZvlPartsPointSample(double fFirstSampleTime, double fSampleInterval, double fLastTime,
                                        zvl::ModelBasicList* pModelList) = 0;
};
