#pragma once

// KRParticlePartParams: the view of one part that a particle trace runs on:
// the part's element block and nodes with their positions, and per node the
// vectors the particle follows and the values recorded along its path, all
// in the part's own coordinates. The display part fills it; the tracing
// methods only read it (and may fill the additional tables through
// UpdateAdditionalPartParams). Nothing is owned.

#include "Foundation/KROIdentifiers.h"

class KRDataFEMElements;
class KRDataState;
class KRNodes;
class KRPart;
class KRVector;

class KRParticlePartParams
{
public:
    static constexpr int NUM_ADDITIONAL = 10;

    KRParticlePartParams() { Clear(); }

    // Every pointer null, the minimum squared speed 0.
    void Clear();
    // Part, state, elements, nodes, node positions and node vectors set.
    [[nodiscard]] bool IsValid() const
    {
        return m_pPart && m_pState && m_pElements && m_pNodes && m_pNodePositions && m_pNodeVectors;
    }

    const KRPart* m_pPart;
    KRPartInstanceID m_partInstanceID;
    const KRDataState* m_pState;
    const KRDataFEMElements* m_pElements;
    const KRNodes* m_pNodes;
    // One per node of m_pNodes.
    const KRVector* m_pNodePositions;
    const KRVector* m_pNodeVectors;
    // A particle whose interpolated vector is no longer than this (squared)
    // stops.
    double m_fMinSquaredSpeed;
    // Null when the trace records no mapped scalar.
    const double* m_pfMapScalars;
    const KRVector* m_pMapVectors;
    const double* m_apfAdditionalScalars[NUM_ADDITIONAL];
    const KRVector* m_apAdditionalVectors[NUM_ADDITIONAL];
};
