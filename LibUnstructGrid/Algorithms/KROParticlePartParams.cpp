/*
 * Resets a parameter object to its freshly constructed state, in which IsValid returns false.
 */
#include "Algorithms/KROParticlePartParams.h"

// The constructor relies on this, as the pointers have no initializers; a new one left out here
// would start indeterminate.
void KRParticlePartParams::Clear()
{
    m_pPart = nullptr;
    m_partInstanceID = KRPartInstanceID();
    m_pState = nullptr;
    m_pElements = nullptr;
    m_pNodes = nullptr;
    m_pNodePositions = nullptr;
    m_pNodeVectors = nullptr;
    m_fMinSquaredSpeed = 0.0;
    m_pfMapScalars = nullptr;
    m_pMapVectors = nullptr;
    for (int i = 0; i < NUM_ADDITIONAL; ++i)
    {
        m_apfAdditionalScalars[i] = nullptr;
        m_apAdditionalVectors[i] = nullptr;
    }
}
