// Element sets from screen and plane selections: each selection becomes a
// plane partitioner that the display model's set extraction
// (KRFrame::ExtractSet) applies to the frame's shown parts, at their shown
// positions; the extraction writes straight into the new set's engine set.
//
// A polygon is covered by the triangles of its triangulation: each
// triangle's sets are merged pairwise (every item takes part in a
// logarithmic number of linear merges, however many triangles a polygon
// has), and without partial containment the elements that the polygon's
// edges cut are merged the same way and taken out in one subtraction. The
// frame is looked up at every call, since the model may have dropped it in
// an update since the generator was made.

#include "Query/qlnUgDataElementSetGenerator_p.h"

#include "Model/qlnUgFrameSet_p.h"
#include "Model/qlnUgPartitionerArraysOwner_p.h"
#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgDataElementSet_p.h"
#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataState.h"
#include "qlnUgUnstructGridModel.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "Algorithms/KROPartitioner.h"
#include "DataModel/KRODataSets.h"
#include "DisplayModel/KROFrame.h"

#include <memory>
#include <numeric>

namespace qln {
namespace ug {

namespace {

// One plane partitioner of the planes, each with the mask and requiring a
// match.
void ugElementSetPlanes(const std::vector<qln::Plane>& planes, int positionMask, KRPartitionerPlanes* partitioner)
{
    for (size_t i = 0; i < planes.size(); ++i)
    {
        KRPartitionPlane plane;
        plane.SetPlane(Convert::toKRPlane(planes[i]));
        plane.SetID(static_cast<int>(i) + 1);
        plane.SetRequireMatch(true);
        plane.SetPositionMask(static_cast<unsigned char>(positionMask & 0xff));
        partitioner->AddPlane(plane);
    }
}

// The union of the frame's extractions by every partitioner of the array,
// merged pairwise; false when an extraction fails.
bool ugElementSetUnion(const KRFrame& frame, const KRPartitionerPlanesArray& partitioners, KRDataSet* result)
{
    std::vector<std::unique_ptr<KRDataSet>> sets;
    sets.reserve(static_cast<size_t>(partitioners.GetSize()));
    for (int i = 0; i < partitioners.GetSize(); ++i)
    {
        sets.emplace_back(new KRDataSet);
        sets.back()->SetType(KR_ITEM_ELEMENT);
        sets.back()->SetID(1);
        if (!frame.ExtractSet(partitioners[i], sets.back().get(), false)) return false;
    }
    for (size_t step = 1; step < sets.size(); step *= 2)
        for (size_t i = 0; i + step < sets.size(); i += 2 * step) sets[i]->Union(*sets[i + step]);
    if (!sets.empty()) result->Union(*sets[0]);
    return true;
}

} // namespace

const KRFrame* DataElementSetGeneratorPrivate::frame() const
{
    if (!QLNUG_CHECK_AS(model && frameIndex < model->frameCount(), "frameIndex < model.frameCount()",
                        "Illegal frameIndex"))
        return nullptr;
    const KRFrameSet* frameSet = model->m_pimpl->krFrameSet();
    return frameSet ? frameSet->GetFrame(static_cast<int>(frameIndex)) : nullptr;
}

qln::PtrRef<DataElementSet> DataElementSetGeneratorPrivate::extract(int setId, const KRPartitioner& partitioner) const
{
    const KRFrame* shown = frame();
    if (!shown) return nullptr;
    qln::PtrRef<DataElementSet> set = new DataElementSet(setId);
    if (!shown->ExtractSet(&partitioner, set->m_pimpl->krSet(), false)) return nullptr;
    return set;
}

DataElementSetGenerator::DataElementSetGenerator(const UnstructGridModel& model, size_t frameIndex)
    : m_pimpl(new DataElementSetGeneratorPrivate)
{
    m_pimpl->model = &model;
    m_pimpl->frameIndex = frameIndex;
    QLNUG_CHECK_AS(frameIndex < model.frameCount(), "frameIndex < model.frameCount()", "Illegal frameIndex");
}

DataElementSetGenerator::~DataElementSetGenerator() = default;

qln::PtrRef<DataElementSet> DataElementSetGenerator::createFromRegion(int setId, int x, int y, unsigned int width,
                                                                      unsigned int height, const qln::vis::View& view,
                                                                      bool includePartiallyContained) const
{
    KRPartitionerPlanes partitioner;
    if (!UnstructGridModelPrivate::partitionerFromViewRegion(x, y, width, height, view, includePartiallyContained,
                                                             &partitioner))
        return nullptr;
    qln::PtrRef<DataElementSet> set = m_pimpl->extract(setId, partitioner);
    if (set && includePartiallyContained)
        static_cast<void>(UnstructGridModelPrivate::addElementsIntersectingCornersOfRegionToSet(
            x, y, width, height, view, m_pimpl->frame(), set->m_pimpl->krSet()));
    return set;
}

qln::PtrRef<DataElementSet> DataElementSetGenerator::createFromPolygon(int setId,
                                                                       const std::vector<qln::Vec2f>& polygon,
                                                                       const qln::vis::View& view,
                                                                       bool includePartiallyContained) const
{
    KRPartitionerPlanesArray pieces, edges;
    PartitionerArraysOwner owner({&pieces, &edges});
    if (!UnstructGridModelPrivate::partitionersFromViewPolygon(polygon, view, &pieces,
                                                               includePartiallyContained ? nullptr : &edges))
        return nullptr;
    const KRFrame* shown = m_pimpl->frame();
    if (!shown) return nullptr;
    qln::PtrRef<DataElementSet> set = new DataElementSet(setId);
    if (!ugElementSetUnion(*shown, pieces, set->m_pimpl->krSet())) return nullptr;
    if (edges.GetSize() > 0)
    {
        KRDataSet crossing;
        crossing.SetType(KR_ITEM_ELEMENT);
        if (!ugElementSetUnion(*shown, edges, &crossing)) return nullptr;
        set->m_pimpl->krSet()->Remove(crossing);
    }
    return set;
}

qln::PtrRef<DataElementSet> DataElementSetGenerator::createFromPlane(int setId, const qln::Plane& plane,
                                                                     int positionMask) const
{
    return createFromPlanes(setId, std::vector<qln::Plane>(1, plane), positionMask);
}

qln::PtrRef<DataElementSet> DataElementSetGenerator::createFromPlanes(int setId, const std::vector<qln::Plane>& planes,
                                                                      int positionMask) const
{
    KRPartitionerPlanes partitioner;
    ugElementSetPlanes(planes, positionMask, &partitioner);
    return m_pimpl->extract(setId, partitioner);
}

qln::PtrRef<DataElementSet> DataElementSetGenerator::createAllVisibleElements(int setId) const
{
    KRPartitionPlane plane;
    plane.SetPlane(KRPlane(1, 0, 0, 0));
    plane.SetID(1);
    plane.SetRequireMatch(false);
    plane.SetPositionMask(KRPartitionPlane::POSITIVE | KRPartitionPlane::ON | KRPartitionPlane::NEGATIVE);
    KRPartitionerPlanes partitioner;
    partitioner.AddPlane(plane);
    return m_pimpl->extract(setId, partitioner);
}

qln::PtrRef<DataElementSet> DataElementSetGenerator::createAllElementsInPart(int setId, size_t geometryIndex,
                                                                             int partId) const
{
    const UnstructGridModel* model = m_pimpl->model;
    const DataSource* source = model ? model->dataSource() : nullptr;
    const DataState* state = source ? source->currentState(model) : nullptr;
    if (!state || geometryIndex >= state->geometryCount()) return nullptr;
    const DataPart* part = state->findPart(geometryIndex, partId);
    const DataElements* elements = part ? part->elements() : nullptr;
    const DataGeometry* geometry = state->geometry(geometryIndex);
    if (!elements || !geometry) return nullptr;
    std::vector<size_t> indices(elements->elementCount());
    std::iota(indices.begin(), indices.end(), size_t(0));
    qln::PtrRef<DataElementSet> set = new DataElementSet(setId);
    set->addItems(geometry->id(), partId, indices);
    return set;
}

} // namespace ug
} // namespace qln
