// Rubber-band picking. The window rectangle becomes a frustum of six planes
// in model space (four sides through the rectangle's edges, near and far),
// each accepting only the inner side (wholly contained items) or the inner
// side and the plane (items at least partly inside). At element level the
// frame's own extraction classifies the elements of every visible,
// intersectable part; at part level each such part is first tested by its
// box against a touching frustum and only then walked primitive by
// primitive, stopping at the first primitive that decides. Things larger
// than the rectangle (no vertex or edge inside it) are found by rays through
// its corners. Element results are grouped per (geometry id, part id) from
// the sorted set in one pass.
//
// The view's clip planes count as the picture shows them: they join the
// frustum, accepting what does not lie wholly behind them, so that what
// they remove is not found and a partly contained item is found only by
// what is left of it; an item wholly contained is one wholly inside the
// rectangle that they do not wholly remove, the primitives they remove
// left out of the part test. The corner rays meet only what they leave.
//
// Beside the pick this file holds what polygon picking and the queries
// reuse: the part-level record, the element grouping and the corner rays.

#include "Model/qlnUgUnstructGridModel_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgPartHitItems.h"
#include "Model/qlnUgPickPrimitives_p.h"

#include "Algorithms/KROPartitioner.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataSets.h"
#include "DataModel/KRODataState.h"
#include "DataModel/KROSelection.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KRORaySpecification.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROMatrix4.h"

#include "qlnVisCamera.h"
#include "qlnVisView.h"
#include "zvlCamera.h"
#include "zvlClipPlaneSet.h"
#include "zvlRay.h"

#include <memory>

namespace qln {
namespace ug {

namespace {

size_t regionPickWiden(int value) { return static_cast<size_t>(static_cast<ptrdiff_t>(value)); }

// The rectangle's far corner coordinates as signed sums.
double regionPickFar(int origin, unsigned int extent)
{
    return static_cast<double>(static_cast<long long>(origin) + static_cast<long long>(extent));
}

// The four corner rays, in the order (x, y), (x + w, y), (x + w, y + h),
// (x, y + h): through the rectangle's corners, the window positions that the
// frustum's sides pass through (a pixel's own ray goes through its centre),
// limited to what the clip planes leave. A corner the camera cannot turn
// into a ray gets one without direction, which meets nothing.
void regionPickCornerRays(int x, int y, unsigned int width, unsigned int height, const qln::vis::View& view,
                          const zvl::ClipPlaneSet* clipPlanes, zvl::Ray rays[4])
{
    const double x0 = x, y0 = y, x1 = regionPickFar(x, width), y1 = regionPickFar(y, height);
    const double xs[4] = {x0, x1, x1, x0};
    const double ys[4] = {y0, y0, y1, y1};
    const zvl::Camera* camera = view.internal_zvlCamera();
    for (int k = 0; k < 4; ++k)
    {
        if (!camera || !camera->rayFromWindowPoint(xs[k], ys[k], &rays[k]))
            rays[k] = zvl::Ray(zvl::Vec3d(), zvl::Vec3d(0.0, 0.0, 0.0));
        UnstructGridModelPrivate::restrictPickRayToClipPlanes(clipPlanes, &rays[k]);
    }
}

KRPartitionPlane regionPickPlane(const KRVector& a, const KRVector& b, const KRVector& c, unsigned char mask)
{
    KRPlane plane;
    plane.SetFromPoints(a, b, c);
    KRPartitionPlane partitionPlane;
    partitionPlane.SetPlane(plane);
    partitionPlane.SetPositionMask(mask);
    partitionPlane.SetRequireMatch(true);
    return partitionPlane;
}

} // namespace

bool UnstructGridModelPrivate::partitionerFromViewRegion(int x, int y, unsigned int width, unsigned int height,
                                                         const qln::vis::View& view,
                                                         bool acceptPartiallyContainedItems,
                                                         KRPartitionerPlanes* partitioner)
{
    const double x0 = x, y0 = y, x1 = regionPickFar(x, width), y1 = regionPickFar(y, height);
    const qln::Vec3d window[7] = {qln::Vec3d(x0, y0, 0), qln::Vec3d(x1, y0, 0), qln::Vec3d(x1, y1, 0),
                                  qln::Vec3d(x0, y1, 0), qln::Vec3d(x0, y0, 1), qln::Vec3d(x1, y0, 1),
                                  qln::Vec3d(x1, y1, 1)};
    KRVector p[7];
    for (int k = 0; k < 7; ++k)
    {
        qln::Vec3d model;
        if (!view.camera()->unproject(window[k], &model)) return false;
        p[k] = Convert::toKRVector(model);
    }
    const KRVector &n0 = p[0], &n1 = p[1], &n2 = p[2], &n3 = p[3], &f0 = p[4], &f1 = p[5], &f2 = p[6];
    const unsigned char mask = acceptPartiallyContainedItems ? KRPartitionPlane::POSITIVE | KRPartitionPlane::ON
                                                             : KRPartitionPlane::POSITIVE;
    partitioner->AddPlane(regionPickPlane(n3, n0, f0, mask));  // left
    partitioner->AddPlane(regionPickPlane(n1, n2, f2, mask));  // right
    partitioner->AddPlane(regionPickPlane(n2, n3, f2, mask));  // top
    partitioner->AddPlane(regionPickPlane(n0, n1, f0, mask));  // bottom
    partitioner->AddPlane(regionPickPlane(n1, n0, n2, mask));  // near
    partitioner->AddPlane(regionPickPlane(f2, f0, f1, mask));  // far
    return true;
}

bool UnstructGridModelPrivate::partHitByCornersOfRegion(int x, int y, unsigned int width, unsigned int height,
                                                        const qln::vis::View& view, const KRPart* part,
                                                        const zvl::ClipPlaneSet* clipPlanes)
{
    if (!part) return false;
    zvl::Ray rays[4];
    regionPickCornerRays(x, y, width, height, view, clipPlanes, rays);
    for (const zvl::Ray& ray : rays)
    {
        KRPickResult result;
        if (part->Pick(ray, &result, false)) return true;
    }
    return false;
}

bool UnstructGridModelPrivate::addElementsIntersectingCornersOfRegionToSet(int x, int y, unsigned int width,
                                                                           unsigned int height,
                                                                           const qln::vis::View& view,
                                                                           const KRFrame* frame, KRDataSet* elementSet,
                                                                           const zvl::ClipPlaneSet* clipPlanes)
{
    if (!frame || !elementSet) return false;
    zvl::Ray rays[4];
    regionPickCornerRays(x, y, width, height, view, clipPlanes, rays);
    for (const zvl::Ray& ray : rays)
    {
        KRRaySpecification spec;
        spec.m_ray = ray;
        KRPickResult result;
        if (!frame->PickReturnAll(spec, &result)) continue;
        for (int i = 0; i < result.GetNumItems(); ++i)
        {
            const KRPickItem* item = result.GetItem(i);
            // A feature's hit names the element it cuts; a hit without an
            // element adds nothing.
            if (item->element.iIdx >= 0)
                static_cast<void>(elementSet->Add(KRDataSetItem(item->iGeometryID, item->part.iID, item->element.iIdx)));
        }
    }
    return true;
}

void UnstructGridModelPrivate::appendElementSetGroups(const KRFrame& frame, const KRDataSet& elementSet,
                                                      size_t frameIndex, std::vector<PartHitItems>* partHitItems)
{
    const std::vector<KRDataSetItem>& items = elementSet.itemSet();
    if (items.empty()) return;
    const KRDataState* state = frame.GetDataState();
    if (!QLNUG_CHECK_AS(state, "frame->GetDataState()", nullptr)) return;
    // The set is sorted by geometry id, part id and element index: each
    // part's elements form one run, in ascending order.
    std::vector<unsigned int> indices;
    for (size_t begin = 0; begin < items.size();)
    {
        const int geometryId = items[begin].GetGeometryID();
        const int partId = items[begin].GetPartID();
        size_t end = begin;
        indices.clear();
        for (; end < items.size() && items[end].GetGeometryID() == geometryId && items[end].GetPartID() == partId;
             ++end)
            indices.push_back(static_cast<unsigned int>(items[end].GetElementIndex()));
        begin = end;
        const KRDataFEMGeometry* femGeo = state->GetFEMGeometryByID(geometryId);
        if (!QLNUG_CHECK(femGeo, nullptr)) continue;
        // Filled in place: a record copies its element list when copied.
        partHitItems->emplace_back();
        PartHitItems& record = partHitItems->back();
        record.setStateId(frame.GetDataStateID());
        record.setFrameIndex(frameIndex);
        record.setGeometryIndex(regionPickWiden(state->GetFEMModelIndexFromGeometryID(geometryId)));
        record.setPartId(partId);
        record.setPartIndex(regionPickWiden(femGeo->GetPartIndex(partId)));
        record.setElementIndices(indices);
    }
}

PartHitItems UnstructGridModelPrivate::partLevelHitItems(const KRFrame& frame, const KRPart& part, int partIndex,
                                                         size_t frameIndex)
{
    const KRPartInstanceID id = part.GetID();
    PartHitItems record;
    record.setStateId(frame.GetDataStateID());
    record.setFrameIndex(frameIndex);
    record.setGeometryIndex(regionPickWiden(id.iModelID));
    record.setPartId(id.iID);
    record.setPartIndex(regionPickWiden(partIndex));
    return record;
}

bool UnstructGridModelPrivate::partItemsIntersect(const KRPartitionerPlanes& partitioner,
                                                  bool acceptPartiallyContainedItems, const KRPart* part,
                                                  const KRPartitionerPlanes* visible) const
{
    const KRVizDataIFS* ifs = part ? part->GetVizDataIFS() : nullptr;
    const KRVizDataVertices* vertices = part ? part->GetVizDataVertices() : nullptr;
    if (!ifs || !vertices) return false;
    // Into the part's own coordinates, where its render data lies.
    std::unique_ptr<KRPartitioner> local, localVisible;
    KRMatrix4 matrix, inverse;
    if (part->GetCurrentTransformationMatrix(&matrix) && KRMatrixInverse(matrix, &inverse))
    {
        local.reset(partitioner.Clone());
        local->Transform(inverse);
        if (visible)
        {
            localVisible.reset(visible->Clone());
            localVisible->Transform(inverse);
            visible = static_cast<const KRPartitionerPlanes*>(localVisible.get());
        }
    }
    const KRPartitionerPlanes& use = local ? static_cast<const KRPartitionerPlanes&>(*local) : partitioner;
    const auto classify = [&](const KRVectorArray& points, int count) {
        if (visible && !pickPrimitiveMatches(*visible, points, count)) return PickPrimitiveAnswer::GO_ON;
        const bool match = pickPrimitiveMatches(use, points, count);
        if (acceptPartiallyContainedItems) return match ? PickPrimitiveAnswer::SUCCEED : PickPrimitiveAnswer::GO_ON;
        return match ? PickPrimitiveAnswer::COUNT : PickPrimitiveAnswer::FAIL;
    };
    return pickWalkPartPrimitives(*ifs, *vertices, &m_pickPrimitivesClassified, classify);
}

bool UnstructGridModelPrivate::regionIntersect(int x, int y, unsigned int width, unsigned int height,
                                               const qln::vis::View& view, bool acceptPartiallyContainedItems,
                                               bool includeElementIndices,
                                               std::vector<PartHitItems>* partHitItems) const
{
    int frameIndex = -1;
    const KRFrame* frame = pickFrame(&frameIndex);
    if (!frame) return false;
    KRPartitionerPlanes partitioner;
    if (!partitionerFromViewRegion(x, y, width, height, view, acceptPartiallyContainedItems, &partitioner))
        return false;
    const zvl::ClipPlaneSet* clipPlanes = pickClipPlanes(view);
    addClipPlanesToPartitioner(clipPlanes, &partitioner);
    const size_t index = static_cast<size_t>(frameIndex);

    if (includeElementIndices)
    {
        KRDataSet elements;
        elements.SetType(KR_ITEM_ELEMENT);
        if (!frame->ExtractSet(&partitioner, &elements, true)) return false;
        if (acceptPartiallyContainedItems)
            static_cast<void>(
                    addElementsIntersectingCornersOfRegionToSet(x, y, width, height, view, frame, &elements, clipPlanes));
        appendElementSetGroups(*frame, elements, index, partHitItems);
        return true;
    }

    KRPartitionerPlanes touching;
    if (!partitionerFromViewRegion(x, y, width, height, view, true, &touching)) return false;
    addClipPlanesToPartitioner(clipPlanes, &touching);
    KRPartitionerPlanes visible;
    addClipPlanesToPartitioner(clipPlanes, &visible);
    const KRPartitionerPlanes* visibleTest = visible.GetNumPlanes() > 0 ? &visible : nullptr;
    for (int i = 0; i < frame->GetNumParts(); ++i)
    {
        const KRPart* part = frame->GetPart(i);
        if (!pickPartCandidate(part)) continue;
        KRBox box;
        if (!part->GetBoundingBox(&box, false, true) || !touching.EvaluateIntersectWith(box)) continue;
        bool found = partItemsIntersect(partitioner, acceptPartiallyContainedItems, part, visibleTest);
        if (!found && acceptPartiallyContainedItems)
            found = partHitByCornersOfRegion(x, y, width, height, view, part, clipPlanes);
        if (found) partHitItems->push_back(partLevelHitItems(*frame, *part, i, index));
    }
    return true;
}

} // namespace ug
} // namespace qln
