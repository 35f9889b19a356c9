// The display particle trace's calls into its visuals, kept apart so the
// visual classes meet the display trace in one place.

#include "KRODisplayParticleTrace.h"
#include "KROVizIncrementalParticleTrace.h"
#include "KROVizPointSampleParticleTrace.h"

void KRDisplayParticleTrace::DeleteVisuals()
{
    delete m_pIncrementalVisual;
    m_pIncrementalVisual = nullptr;
    delete m_pPointSampleVisual;
    m_pPointSampleVisual = nullptr;
}

void KRDisplayParticleTrace::AddIncrementalParts(double fTime, zvl::ModelBasicList* pList)
{
    m_pIncrementalVisual->GetZvlPartsUpToTime(fTime, pList);
}

void KRDisplayParticleTrace::AddPointSampleParts(double fFirstTime, double fPeriod, double fLastTime,
                                                 zvl::ModelBasicList* pList)
{
    m_pPointSampleVisual->GetZvlPartsPointSample(fFirstTime, fPeriod, fLastTime, pList);
}
