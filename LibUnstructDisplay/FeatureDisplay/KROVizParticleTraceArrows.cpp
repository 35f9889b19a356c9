/*
 * Sets up the arrow form of the point-sample strips by handing the base class the arrow length and
 * the arrow shader programs. The strip geometry comes from the base class, which comets use too,
 * so a change there affects both forms.
 */
#include "FeatureDisplay/KROVizParticleTraceArrows.h"

#include "DisplayModel/KROFrameSet.h"
#include "FeatureDisplay/KROParticleTraceAttributes.h"
#include "Algorithms/KROParticleTraceData.h"
#include "KROZvlShaderProgramFactory.h"

#include "zvlAssert.h"

KRVizPointSampleParticleTraceArrows::KRVizPointSampleParticleTraceArrows(KRParticleTraceData* pTraceData)
    : KRVizPointSampleParticleTraceStrip(pTraceData, false, "KRVizPointSampleParticleTraceArrows")
{
}

KRVizPointSampleParticleTraceArrows::~KRVizPointSampleParticleTraceArrows() = default;

bool KRVizPointSampleParticleTraceArrows::Create(const KRParticleTraceAttributes& attributes,
                                                 const KRRealRange& timeRange, const KRFrameSet& frameSet,
                                                 const KRColorLegend* pLegend)
{
    ZVL_ASSERT_RETURN(m_pTraceData, false);
    const KRZvlShaderProgramFactory* pPrograms = frameSet.GetShaderProgramFactory();
    ZVL_ASSERT_RETURN(pPrograms, false);
    // A wrong draw type returns before CreateStrip is reached, so this call leaves an earlier
    // strip as it was.
    ZVL_ASSERT_RETURN(attributes.GetDrawType() == KR_PTDT_ARROWS, false);
    // Both programs are passed on because the choice between plain and fringe drawing is not made
    // here.
    return CreateStrip(attributes, attributes.GetArrowLength(), timeRange, frameSet, pLegend, pPrograms->arrows(),
                       pPrograms->fringesArrows());
}

bool KRVizPointSampleParticleTraceArrows::ExtractVertexAttributeArraysForArrow(
        double fTime, zvl::Array<zvl::Vec3f>* vertices, zvl::Array<zvl::Vec3f>* fwdVectors,
        zvl::Array<zvl::Vec2f>* textureCoords) const
{
    // The null argument takes the place of the comet's alpha array.
    return ExtractVertexAttributeArraysForComet(fTime, vertices, fwdVectors, nullptr, textureCoords);
}
