/*
 * Sets up the comet form of the point-sample strips. It checks its inputs, then leaves the strip
 * itself to the base class, which gets the comet length and the comet shader programs.
 */
#include "FeatureDisplay/KROVizParticleTraceComets.h"

#include "DisplayModel/KROFrameSet.h"
#include "FeatureDisplay/KROParticleTraceAttributes.h"
#include "Algorithms/KROParticleTraceData.h"
#include "KROZvlShaderProgramFactory.h"

#include "zvlAssert.h"

KRVizPointSampleParticleTraceComets::KRVizPointSampleParticleTraceComets(KRParticleTraceData* pTraceData)
    : KRVizPointSampleParticleTraceStrip(pTraceData, true, "KRVizPointSampleParticleTraceComets")
{
}

KRVizPointSampleParticleTraceComets::~KRVizPointSampleParticleTraceComets() = default;

bool KRVizPointSampleParticleTraceComets::Create(const KRParticleTraceAttributes& attributes,
                                                 const KRRealRange& timeRange, const KRFrameSet& frameSet,
                                                 const KRColorLegend* pLegend)
{
    ZVL_ASSERT_RETURN(m_pTraceData, false);
    const KRZvlShaderProgramFactory* pPrograms = frameSet.GetShaderProgramFactory();
    ZVL_ASSERT_RETURN(pPrograms, false);
    // The length read below is the comet length, so attributes set for another draw type are
    // refused before CreateStrip can change anything.
    ZVL_ASSERT_RETURN(attributes.GetDrawType() == KR_PTDT_COMETS, false);
    // The plain and the fringe program must both be available, since either may be needed
    // depending on the legend and the trace's scalars.
    return CreateStrip(attributes, attributes.GetCometLength(), timeRange, frameSet, pLegend, pPrograms->comets(),
                       pPrograms->fringesComets());
}
