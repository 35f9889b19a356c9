#pragma once

#include "qlnUgParticleTraceData.h"
#include "qlnUgParticleTraceGroup.h"

#include "FeatureDisplay/KROParticleTraceGroup.h"

#include "zvlRef.h"

#include <vector>

class KRFrame;
class KRFrameSet;

namespace qln {
namespace ug {

class ParticleTraceGroupPrivate
{
public:
    ParticleTraceGroupPrivate() : m_krGroup(new KRParticleTraceGroup) {}

    // The frame after the checks that the group is in a model, the index
    // names a frame and the manager holds the group; null when one fails.
    KRFrame* checkedFrame(size_t frameIndex) const;

    zvl::ref<KRFrameSet> m_frameSet;
    zvl::ref<KRParticleTraceGroup> m_krGroup;
};

class ParticleTraceDataPrivate
{
public:
    std::vector<qln::Vec3d> positions;
    std::vector<double> timeStamps;
    std::vector<double> scalarValues;
};

} // namespace ug
} // namespace qln
