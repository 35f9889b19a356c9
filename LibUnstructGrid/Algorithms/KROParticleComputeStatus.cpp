/*
 * Seeds a particle's state from its trace parameters.
 */
#include "Algorithms/KROParticleComputeStatus.h"

#include "Algorithms/KROParticleTraceParameters.h"

// Time, status, location and recorded values stay unchanged, so a reused object keeps its old
// ones.
void KRParticleComputeStatus::SetMembersFromParams(const KRParticleTraceParameters& params)
{
    m_position = params.GetStartPosition();
    m_vectorID = params.GetVectorID();
    m_mapScalarID = params.GetMapScalarID();
}
