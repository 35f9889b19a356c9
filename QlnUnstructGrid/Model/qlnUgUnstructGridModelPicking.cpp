// Ray picking of the frame shown, and the model's settings objects. The
// geometric work is the engine frame set's (parts, features, mirror passes,
// the world transform); this side only turns the engine's pick items into
// public hit items: engine part types 0, 1, 2, 4 become item types 0
// (element of a part), 2 (isosurface), 1 (cutting plane), 3 (isovolume), a
// part hit gets the part's index within its geometry and the geometry's
// index in the state, and engine -1 widens to the undefined size. The
// window forms turn the pixel into the ray through its centre with the
// view's camera and, as the picture leaves out what the view's clip planes
// remove, give the ray a distance filter of the stretches the planes leave
// visible (none when the model ignores view clipping). A ray given in
// model coordinates belongs to no view and is not clipped.
//
// Null outputs are misuse: reported, then answered false with nothing
// written.

#include "Model/qlnUgUnstructGridModel_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgHitItem.h"
#include "qlnUgHitItemCollection.h"
#include "Model/qlnUgMirrorSettings_p.h"
#include "Model/qlnUgModelSettings_p.h"

#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataState.h"
#include "DataModel/KROSelection.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KRORaySpecification.h"
#include "DisplayParts/KROPart.h"
#include "Algorithms/KROPartitioner.h"

#include "qlnVisCamera.h"
#include "qlnVisView.h"
#include "zvlClipPlaneSet.h"
#include "zvlRay.h"
#include "zvlRayClipping.h"

#include <vector>

namespace qln {
namespace ug {

namespace {

// The engine's signed index widened: -1 becomes UNDEFINED_SIZE_T.
size_t pickingWiden(int value) { return static_cast<size_t>(static_cast<ptrdiff_t>(value)); }

} // namespace

ModelSettings& UnstructGridModel::modelSettings()
{
    // The settings object keeps a raw pointer back to the private model, and this compares it by
    // address. The check only reports: its result is not used, so the reference is returned even
    // on a mismatch.
    QLNUG_CHECK_AS(m_pimpl->m_modelSettings.m_pimpl->m_unstructModelPrivate == m_pimpl.get(),
                   "m_modelSettings.m_pimpl->m_unstructModelPrivate == this", nullptr);
    return m_pimpl->m_modelSettings;
}

const ModelSettings& UnstructGridModel::modelSettings() const
{
    // Going through the non-const overload keeps the check in one place. The cast is harmless as
    // long as that overload changes nothing in the model.
    return const_cast<UnstructGridModel*>(this)->modelSettings();
}

MirrorSettings& UnstructGridModel::mirrorSettings()
{
    QLNUG_CHECK_AS(m_pimpl->m_krFrameSet.notNull(), "m_krFrameSet.notNull()", nullptr);
    // The mirror settings work on a frame set pointer of their own, so code that replaces
    // m_krFrameSet must rebind them too, or their changes would go to another frame set than the
    // one shown.
    QLNUG_CHECK_AS(m_pimpl->m_mirrorSettings.m_pimpl->m_krFrameSet == m_pimpl->m_krFrameSet.p(),
                   "m_mirrorSettings.m_pimpl->m_krFrameSet == m_krFrameSet.p()", nullptr);
    return m_pimpl->m_mirrorSettings;
}

const MirrorSettings& UnstructGridModel::mirrorSettings() const
{
    return const_cast<UnstructGridModel*>(this)->mirrorSettings();
}

bool UnstructGridModel::rayIntersect(int x, int y, const qln::vis::View& view, HitItem* hitItem) const
{
    if (!QLNUG_CHECK(hitItem, "hitItem must not be null")) return false;
    return m_pimpl->rayIntersect(m_pimpl->viewPickRay(x, y, view), hitItem);
}

bool UnstructGridModel::rayIntersect(const qln::Ray& ray, HitItem* hitItem) const
{
    if (!QLNUG_CHECK(hitItem, "hitItem must not be null")) return false;
    return m_pimpl->rayIntersect(ray.internal_zvlRay(), hitItem);
}

bool UnstructGridModel::rayIntersectAllHits(int x, int y, const qln::vis::View& view,
                                            HitItemCollection* hitItems) const
{
    if (!QLNUG_CHECK(hitItems, "hitItems must not be null")) return false;
    return m_pimpl->rayIntersectAllHits(m_pimpl->viewPickRay(x, y, view), hitItems);
}

bool UnstructGridModel::rayIntersectAllHits(const qln::Ray& ray, HitItemCollection* hitItems) const
{
    if (!QLNUG_CHECK(hitItems, "hitItems must not be null")) return false;
    return m_pimpl->rayIntersectAllHits(ray.internal_zvlRay(), hitItems);
}

bool UnstructGridModel::regionIntersect(int x, int y, unsigned int width, unsigned int height,
                                        const qln::vis::View& view, bool acceptPartiallyContainedItems,
                                        bool includeElementIndices, std::vector<PartHitItems>* partHitItems) const
{
    if (!QLNUG_CHECK(partHitItems, "partHitItems must not be null")) return false;
    return m_pimpl->regionIntersect(x, y, width, height, view, acceptPartiallyContainedItems, includeElementIndices,
                                    partHitItems);
}

// Records are appended to whatever the vector already holds. True means the pick was carried out,
// not that it found something, so a caller must look at the vector's size. False comes from a null
// output, no frame shown, a polygon that cannot be triangulated or unprojected, or a failed
// extraction.
bool UnstructGridModel::polygonIntersect(const std::vector<qln::Vec2f>& polygon, const qln::vis::View& view,
                                         bool acceptPartiallyContainedItems, bool includeElementIndices,
                                         std::vector<PartHitItems>* partHitItems) const
{
    if (!QLNUG_CHECK(partHitItems, "partHitItems must not be null")) return false;
    return m_pimpl->polygonIntersect(polygon, view, acceptPartiallyContainedItems, includeElementIndices,
                                     partHitItems);
}

// The index comes from the display model and is tested against the frame set, since the two are
// separate objects: with 3 frames, index 3 or -1 gives null. The output index is written only on
// success, so callers may rely on it only after a non-null answer.
const KRFrame* UnstructGridModelPrivate::pickFrame(int* frameIndex) const
{
    const FrameSet* fs = krFrameSet();
    const KRZvlFrameSetModel* shown = zvlModel();
    if (!fs || !shown) return nullptr;
    const int index = shown->frameIndex();
    if (index < 0 || index >= fs->GetNumFrames()) return nullptr;
    *frameIndex = index;
    return fs->GetFrame(index);
}

zvl::Ray UnstructGridModelPrivate::viewPickRay(int x, int y, const qln::vis::View& view) const
{
    zvl::Ray ray = view.camera()->rayFromWindowCoordinates(x, y).internal_zvlRay();
    // A null plane set leaves the ray as the camera made it, so views without clipping need no
    // branch here.
    restrictPickRayToClipPlanes(pickClipPlanes(view), &ray);
    return ray;
}

// Null stands for no clipping at all, whether the view has no plane set, an empty one, or the
// model ignores view clipping. The ray, region and polygon helpers that take the planes accept
// that null. The pointer is the view's own, not a copy to keep.
const zvl::ClipPlaneSet* UnstructGridModelPrivate::pickClipPlanes(const qln::vis::View& view) const
{
    const zvl::ClipPlaneSet* planes = view.clipPlanes();
    if (!planes || planes->planeCount() == 0) return nullptr;
    const FrameSet* fs = krFrameSet();
    // The condition covers both operands of the and: planes are dropped only when a frame set
    // exists and ignores clipping.
    return fs && fs->IsExplicitViewClippingIgnored() ? nullptr : planes;
}

void UnstructGridModelPrivate::restrictPickRayToClipPlanes(const zvl::ClipPlaneSet* planes, zvl::Ray* ray)
{
    if (!planes || !ray) return;
    std::vector<zvl::Plane> list;
    list.reserve(planes->planeCount());
    for (size_t i = 0; i < planes->planeCount(); ++i) list.push_back(planes->plane(i));
    // The flag decides how the planes combine: when set, only what lies behind every plane is
    // removed, otherwise being behind one plane is enough.
    zvl::RayClipping::restrictRayToVisibleRanges(list, planes->mustBeBehindAllPlanesToClip(), ray);
}

// Turns clipping, which says what to remove, into partitioner planes, which say what to keep. If
// one plane is enough to clip, an object must match every plane, so each is marked as required.
// Otherwise the planes are optional and the minimum match count asks for one of them. Null planes
// leave the partitioner untouched, which lets polygonIntersect skip its visibility test when no
// planes were added.
void UnstructGridModelPrivate::addClipPlanesToPartitioner(const zvl::ClipPlaneSet* planes,
                                                          KRPartitionerPlanes* partitioner)
{
    if (!planes || !partitioner) return;
    // Behind every plane to be clipped: a match of any one plane keeps the
    // object, beside every plane the partitioner requires already.
    const bool behindAll = planes->mustBeBehindAllPlanesToClip();
    // Must be read before the loop adds planes, or the clip planes would count as required too. A
    // negative minimum is taken as all planes: a five-plane frustum gives 5, an empty partitioner
    // 0.
    const int required = partitioner->GetMinNumMatches() >= 0 ? partitioner->GetMinNumMatches()
                                                               : partitioner->GetNumPlanes();
    int added = 0;
    for (size_t i = 0; i < planes->planeCount(); ++i)
    {
        const zvl::Plane plane = planes->plane(i);
        // A plane without a normal clips nothing.
        if (!plane.isValid()) continue;
        KRPartitionPlane partitionPlane;
        partitionPlane.SetPlane(KRPlane(plane.A(), plane.B(), plane.C(), plane.D()));
        // Accepting ON beside POSITIVE keeps objects that touch or straddle the plane, so only
        // those wholly behind it are dropped.
        partitionPlane.SetPositionMask(KRPartitionPlane::POSITIVE | KRPartitionPlane::ON);
        partitionPlane.SetRequireMatch(!behindAll);
        static_cast<void>(partitioner->AddPlane(partitionPlane));
        ++added;
    }
    // With a five-plane frustum and two clip planes the minimum becomes 6 of 7: the five frustum
    // planes plus either clip plane. Counting only the planes really added matters, because
    // raising the minimum with none added would ask for 6 matches out of 5 and reject everything.
    if (behindAll && added > 0) partitioner->SetMinNumMatches(required + 1);
}

bool UnstructGridModelPrivate::rayIntersect(const zvl::Ray& ray, HitItem* hitItem) const
{
    int frameIndex = -1;
    // Only the index is needed here; the frame pointer just tells whether there is something to
    // pick. Until an item is found, hitItem stays untouched.
    if (!pickFrame(&frameIndex)) return false;
    KRRaySpecification spec;
    spec.m_ray = ray;
    KRPickResult result;
    if (!krFrameSet()->Pick(spec, frameIndex, &result)) return false;
    const KRPickItem* item = result.GetFirstItem();
    if (!item) return false;
    fillHitItem(*item, hitItem);
    return true;
}

bool UnstructGridModelPrivate::rayIntersectAllHits(const zvl::Ray& ray, HitItemCollection* hitItems) const
{
    int frameIndex = -1;
    if (!pickFrame(&frameIndex)) return false;
    KRRaySpecification spec;
    spec.m_ray = ray;
    KRPickResult result;
    if (krFrameSet()->PickReturnAll(spec, frameIndex, &result))
    {
        for (int i = 0; i < result.GetNumItems(); ++i)
        {
            // A fresh item for each hit, because fillHitItem sets some fields only for certain
            // hits. A reused one would carry, say, the edge nodes of a part hit into the
            // isosurface hit after it.
            HitItem hit;
            fillHitItem(*result.GetItem(i), &hit);
            hitItems->add(hit);
        }
    }
    // The answer comes from the collection's total, and hits are added without clearing it first,
    // so it speaks of this ray alone only when the collection was passed in empty.
    return hitItems->count() > 0;
}

// The switch fills what depends on the kind of hit, and the lines after it fill what all kinds
// share. A break on a missing frame, part or geometry therefore still yields an item with state,
// position and distance, but leaves the remaining part fields as they were.
void UnstructGridModelPrivate::fillHitItem(const KRPickItem& item, HitItem* hitItem) const
{
    switch (item.ubPartType)
    {
    case 0:
    {
        hitItem->setItemType(HitItem::PART);
        const FrameSet* fs = krFrameSet();
        const KRFrame* frame = item.frame.iIdx >= 0 && item.frame.iIdx < fs->GetNumFrames()
                                       ? fs->GetFrame(item.frame.iIdx)
                                       : nullptr;
        const KRDataState* state = frame ? frame->GetDataState() : nullptr;
        // Reports only; the lookups below repeat the tests that decide how far the item is filled.
        QLNUG_CHECK_AS(state && state->GetFEMModelIndex(item.iFEMModelID) >= 0,
                       "state->GetFEMModelIndex(item->iFEMModelID) >= 0", nullptr);
        hitItem->setItemId(item.part.iID);
        if (!QLNUG_CHECK_AS(frame, "m_pimpl->krFrameSet()->GetFrame(item->frame.iIdx)", nullptr)) break;
        const KRPart* part =
                item.part.iIdx >= 0 && item.part.iIdx < frame->GetNumParts() ? frame->GetPart(item.part.iIdx) : nullptr;
        if (!QLNUG_CHECK(part, nullptr)) break;
        // A negative edge index means there is no edge to resolve, and the edge node fields are
        // then not written.
        if (item.iPolygonEdgeIdx >= 0)
        {
            int node0 = -1, node1 = -1;
            part->GetNodesFromEdgeIndex(item.iPolygonEdgeIdx, &node0, &node1);
            hitItem->setEdgeNodeStartIndex(pickingWiden(node0));
            hitItem->setEdgeNodeEndIndex(pickingWiden(node1));
        }
        // A null state gives a null model, so passing the next check also proves that state may be
        // dereferenced for the geometry index.
        const KRDataFEMModel* femModel = state ? state->GetFEMModelByID(item.iFEMModelID) : nullptr;
        if (!QLNUG_CHECK(femModel, nullptr)) break;
        // The index in the pick item counts the frame's parts, as the GetPart call above shows, so
        // the index within the geometry is looked up by part id instead.
        hitItem->setItemIndex(pickingWiden(femModel->GetPartIndex(item.part.iID)));
        hitItem->setGeometryIndex(pickingWiden(state->GetFEMModelIndex(item.iFEMModelID)));
        break;
    }
    case 1:
    case 2:
    case 4:
        hitItem->setItemType(item.ubPartType == 1   ? HitItem::ISOSURFACE
                             : item.ubPartType == 2 ? HitItem::CUTTING_PLANE
                                                    : HitItem::ISOVOLUME);
        // For surfaces and volumes the index is that of the isosurface, cutting plane or isovolume
        // itself. Item id and geometry index are not set for them.
        hitItem->setItemIndex(pickingWiden(item.partTypeItem.iIdx));
        break;
    default:
        // The model shows no cut surfaces.
        QLNUG_CHECK_AS(false, "0", nullptr);
        break;
    }
    hitItem->setStateId(item.frame.iID);
    // Taken from the model's current frame, while the state id above comes from the pick item.
    hitItem->setFrameIndex(currentFrameIndex());
    hitItem->setPartId(item.part.iID);
    hitItem->setElementIndex(pickingWiden(item.element.iIdx));
    hitItem->setNodeIndex(pickingWiden(item.node.iIdx));
    // Face and local node numbers are passed on as they are, without the widening that turns -1
    // into the undefined size.
    hitItem->setElementLocalSurfaceIndex(item.ubElementFace);
    hitItem->setElementLocalNodeIndex(item.ubElementNode);
    hitItem->setIntersectionPoint(Convert::toVec3d(item.intersectionPoint));
    hitItem->setIntersectionPointNormal(Convert::toVec3d(item.intersectionNormal));
    hitItem->setTriangleIndex(pickingWiden(item.iPolygonIdx));
    hitItem->setDistanceAlongRay(item.fDistance);
}

} // namespace ug
} // namespace qln
