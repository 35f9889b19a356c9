#pragma once

// KRFxPrecomputedParticleTraceGroupTrace: one trace of a precomputed
// particle trace group: the IDs of the blocks of the same database that hold
// its points (a node block), its time stamps and, optionally, its mapped
// scalars (result values blocks, one value per point).

#include "Foundation/KROTemplateArray.h"

struct KRFxPrecomputedParticleTraceGroupTrace
{
    int m_iPositionsBlockID = -1;
    int m_iTimeStampsBlockID = -1;
    // -1: the trace has no mapped scalars.
    int m_iMapScalarsBlockID = -1;
};

// The block deletes what it holds; the array itself releases nothing.
class KRFxPrecomputedParticleTraceGroupTracePtrArray
    : public KROArray<KRFxPrecomputedParticleTraceGroupTrace*, KRFxPrecomputedParticleTraceGroupTrace*>
{
};
