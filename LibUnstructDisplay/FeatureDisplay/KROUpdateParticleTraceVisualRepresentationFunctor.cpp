/*
 * Runs CreateZvlVisualRepresentation for a slice of the pair list. The pair list and time range
 * are copied, but the frame set and the objects the pairs point to are not, so they must outlive
 * the functor.
 */
#include "FeatureDisplay/KROUpdateParticleTraceVisualRepresentationFunctor.h"

#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "zvlAssert.h"
#include "zvlFunctorRange.h"

UpdateParticleTraceVisualRepresentationFunctor::UpdateParticleTraceVisualRepresentationFunctor(
    const KRFrameSet& frameSet, const std::vector<Pair>& aPairs, const KRRealRange& timeRange)
    : m_frameSet(frameSet), m_aPairs(aPairs), m_timeRange(timeRange)
{
}

void UpdateParticleTraceVisualRepresentationFunctor::operator()(const zvl::FunctorRange<int>& range) const
{
    for (int i = range.begin(); i < range.end(); ++i)
    {
        ZVL_ASSERT_RETURN(i >= 0 && i < GetNumPairs(), );
        const Pair& pair = m_aPairs[static_cast<size_t>(i)];
        ZVL_ASSERT(pair.first && pair.second);
        // A pair with a null half is skipped and the rest still run, whereas an index out of range
        // ends the call.
        if (!pair.first || !pair.second)
            continue;
        pair.first->CreateZvlVisualRepresentation(m_frameSet, *pair.second, m_timeRange);
    }
}
