#pragma once

// The particle traces the model computed for one frame: per trace group of
// the model, one record of positions, time stamps and mapped scalar values
// per seed point whose trace has points. It reads the frames as the model's
// last update left them; make it after an update. The query keeps the model
// alive.

#include "qlnPimplPointerHolder.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class ParticleTraceData;
class UnstructGridModel;
class VisualizationParticleTraceQueryPrivate;

class VisualizationParticleTraceQuery
{
public:
    // The third index is kept for symmetry with the part query; nothing
    // reads it.
    VisualizationParticleTraceQuery(const UnstructGridModel* model, size_t frameIndex, size_t geometryIndex);
    ~VisualizationParticleTraceQuery();

    // The model's number of particle trace groups.
    size_t groupCount();
    // Replaces the output with the group's traces in the query's frame, in
    // seed order; seeds whose trace has no point add no record.
    void traceData(size_t groupIndex, std::vector<ParticleTraceData>* traceData);

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<VisualizationParticleTraceQueryPrivate> m_pimpl;

private:
    VisualizationParticleTraceQuery(const VisualizationParticleTraceQuery&) = delete;
    VisualizationParticleTraceQuery& operator=(const VisualizationParticleTraceQuery&) = delete;
};

} // namespace ug
} // namespace qln
