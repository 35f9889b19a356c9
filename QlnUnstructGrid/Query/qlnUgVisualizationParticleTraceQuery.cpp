// The traces of one frame, read through the trace group itself: the group
// knows which of the frame's display traces are its own and in which seed
// order, so the query only checks its arguments and holds the group while
// the group copies them out. A frame index outside the model's frames is
// refused there, with the output left as it was.

#include "Query/qlnUgVisualizationParticleTraceQuery_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgParticleTraceData.h"
#include "qlnUgParticleTraceGroup.h"

namespace qln {
namespace ug {

VisualizationParticleTraceQuery::VisualizationParticleTraceQuery(const UnstructGridModel* model, size_t frameIndex,
                                                                 size_t geometryIndex)
    : m_pimpl(new VisualizationParticleTraceQueryPrivate)
{
    QLNUG_CHECK(model, "model cannot be NULL");
    m_pimpl->model = model;
    m_pimpl->frameIndex = frameIndex;
    m_pimpl->geometryIndex = geometryIndex;
}

VisualizationParticleTraceQuery::~VisualizationParticleTraceQuery() = default;

size_t VisualizationParticleTraceQuery::groupCount()
{
    return m_pimpl->model.notNull() ? m_pimpl->model->particleTraceGroupCount() : 0;
}

void VisualizationParticleTraceQuery::traceData(size_t groupIndex, std::vector<ParticleTraceData>* traceData)
{
    if (!QLNUG_CHECK(groupIndex < groupCount(), "groupIndex out of bounds")) return;
    if (!QLNUG_CHECK(traceData, "traceData cannot be NULL")) return;
    const qln::PtrRef<const ParticleTraceGroup> group = m_pimpl->model->particleTraceGroup(groupIndex);
    if (!QLNUG_CHECK(group.notNull(), nullptr)) return;
    group->traceData(m_pimpl->frameIndex, traceData);
}

} // namespace ug
} // namespace qln
