// The display particle trace's calls into its visuals, kept apart so the
// visual classes meet the display trace in one place.

#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "DisplayModel/KROFrameSet.h"
#include "FeatureDisplay/KROParticleTraceAttributes.h"
#include "FeatureDisplay/KROVizIncrementalParticleTrace.h"
#include "FeatureDisplay/KROVizParticleTraceArrows.h"
#include "FeatureDisplay/KROVizParticleTraceComets.h"
#include "FeatureDisplay/KROVizParticleTraceExtruded.h"
#include "FeatureDisplay/KROVizParticleTraceLine.h"
#include "FeatureDisplay/KROVizParticleTraceSpheres.h"
#include "FeatureDisplay/KROVizPointSampleParticleTrace.h"

#include <memory>
#include <utility>

// Clears each pointer after the delete, so a second call does nothing and a remake that returns
// early leaves no dangling visual behind.
void KRDisplayParticleTrace::DeleteVisuals()
{
    delete m_pIncrementalVisual;
    m_pIncrementalVisual = nullptr;
    delete m_pPointSampleVisual;
    m_pPointSampleVisual = nullptr;
}

namespace {

// A visual kept only when its creation succeeded.
template <class Visual, class... Args>
Visual* KRDisplayParticleTraceCreated(KRParticleTraceData* pData, Args&&... args)
{
    // The unique_ptr owns the visual until Create succeeds. On failure the visual is deleted and
    // the caller stores null, so the trace draws nothing.
    std::unique_ptr<Visual> pVisual(new Visual(pData));
    return pVisual->Create(std::forward<Args>(args)...) ? pVisual.release() : nullptr;
}

} // namespace

// Expects both visual pointers to be null, since it assigns without deleting;
// CreateZvlVisualRepresentation calls DeleteVisuals first. It sets only one of the two.
void KRDisplayParticleTrace::MakeVisual(const KRFrameSet& frameSet, const KRParticleTraceAttributes& attributes,
                                        const KRColorLegend* pLegend, const KRRealRange& timeRange)
{
    // Spheres, comets and arrows are drawn by shader programs; without a
    // program factory their traces are drawn as lines.
    const bool bPrograms = frameSet.GetShaderProgramFactory() != nullptr;
    // A case that returns keeps its result even when that is null: a failed creation does not fall
    // back to a line. Only the cases that break go on to the line visual below the switch.
    switch (attributes.GetDrawType())
    {
    case KR_PTDT_CYLINDERS:
    case KR_PTDT_RIBBONS:
        // Cylinders and ribbons share one class, which is handed the attributes. They need no
        // shader programs, so the factory is not checked.
        m_pIncrementalVisual = KRDisplayParticleTraceCreated<KRVizIncrementalParticleTraceExtruded>(
            m_pData, attributes, frameSet, pLegend);
        return;
    case KR_PTDT_SPHERES:
        if (bPrograms)
        {
            m_pPointSampleVisual = KRDisplayParticleTraceCreated<KRVizPointSampleParticleTraceSpheres>(
                m_pData, attributes, frameSet, pLegend);
            return;
        }
        break;
    case KR_PTDT_COMETS:
        if (bPrograms)
        {
            // Comets, like arrows, also take the time range, which spheres do without.
            m_pPointSampleVisual = KRDisplayParticleTraceCreated<KRVizPointSampleParticleTraceComets>(
                m_pData, attributes, timeRange, frameSet, pLegend);
            return;
        }
        break;
    case KR_PTDT_ARROWS:
        if (bPrograms)
        {
            m_pPointSampleVisual = KRDisplayParticleTraceCreated<KRVizPointSampleParticleTraceArrows>(
                m_pData, attributes, timeRange, frameSet, pLegend);
            return;
        }
        break;
    default:
        break;
    }
    // Reached for lines, for an unknown draw type, and for spheres, comets and arrows when there
    // is no program factory.
    m_pIncrementalVisual =
        KRDisplayParticleTraceCreated<KRVizIncrementalParticleTraceLine>(m_pData, attributes, frameSet, pLegend);
}

void KRDisplayParticleTrace::AddIncrementalParts(double fTime, zvl::ModelBasicList* pList)
{
    // Not checked for null here: GetZvlVisualRepresentation calls this only when the incremental
    // visual exists.
    m_pIncrementalVisual->GetZvlPartsUpToTime(fTime, pList);
}

void KRDisplayParticleTrace::AddPointSampleParts(double fFirstTime, double fPeriod, double fLastTime,
                                                 zvl::ModelBasicList* pList)
{
    // The caller has already checked that the visual exists and that the period is positive and
    // finite, so stepping from the first time reaches the last.
    m_pPointSampleVisual->GetZvlPartsPointSample(fFirstTime, fPeriod, fLastTime, pList);
}
