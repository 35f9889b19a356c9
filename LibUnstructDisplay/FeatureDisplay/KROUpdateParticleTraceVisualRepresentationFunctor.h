#pragma once

// UpdateParticleTraceVisualRepresentationFunctor: remakes, pair after pair,
// the visuals of display particle traces from their group's attributes.
// The frame set creates the shader programs and regenerates the legends
// before it runs, so no visual sees a dirty legend or creates a program.

#include "Foundation/KRORange.h"

#include <utility>
#include <vector>

class KRDisplayParticleTrace;
class KRFrameSet;
class KRParticleTraceAttributes;

namespace zvl {
template <typename T>
class FunctorRange;
}

class UpdateParticleTraceVisualRepresentationFunctor
{
public:
    using Pair = std::pair<KRDisplayParticleTrace*, const KRParticleTraceAttributes*>;

    UpdateParticleTraceVisualRepresentationFunctor(const KRFrameSet& frameSet, const std::vector<Pair>& aPairs,
                                                   const KRRealRange& timeRange);

    int GetNumPairs() const { return static_cast<int>(m_aPairs.size()); }
    // Remakes the visuals of the pairs with indices in [begin, end), in order.
    void operator()(const zvl::FunctorRange<int>& range) const;

private:
    const KRFrameSet& m_frameSet;
    std::vector<Pair> m_aPairs;
    KRRealRange m_timeRange;
};
