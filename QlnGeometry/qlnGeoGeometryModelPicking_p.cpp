// Picking of the geometry model: rays against the display model, mapped
// back from drawn primitives to model parts and their items.

#include "qlnConstants.h"
#include "qlnConvert.h"
#include "qlnGeoGeometryModelPrivateBoundingBox_p.h"
#include "qlnGeoGeometryModel_p.h"
#include "qlnGeoDataIndexedPolylines.h"
#include "qlnGeoDataIndexedPolylines_p.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoDataIndexedTriangles_p.h"
#include "qlnGeoDataPoints.h"
#include "qlnGeoDataPoints_p.h"
#include "qlnGeoDataTriangleFan.h"
#include "qlnGeoDataTriangleFan_p.h"
#include "qlnGeoDataTriangleStrip.h"
#include "qlnGeoDataTriangleStrip_p.h"
#include "qlnGeoHitItem.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartHitItems.h"
#include "qlnGeoPartHitItems_p.h"
#include "qlnGeoPartSettings.h"
#include "qlnGeoPart_p.h"
#include "qlnGeoZvlPart_p.h"
#include "qlnVisView.h"
#include "zvlAssert.h"
#include "zvlCamera.h"
#include "zvlClipPlaneSet.h"
#include "zvlCollection.h"
#include "zvlCullSettings.h"
#include "zvlPartitioner.h"
#include "zvlHitDetailDrawableGeo.h"
#include "zvlHitItem.h"
#include "zvlHitItemCollection.h"
#include "zvlRay.h"
#include "zvlRayIntersectSpec.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

namespace qln {
namespace geo {

namespace {
// Drawable parts of intersectable render classes carry enable mask 3, the
// others 1: a pick asks for bit 2.
constexpr unsigned int kGeoPickIntersectableMask = 2;
} // namespace

// Finds the part and item nearest along the ray. The display model is brought up to date first,
// then intersected, and the closest drawn primitive is mapped back to a part index and an item
// index. Returns false when nothing is hit or the mapping fails. hitItem is written only on
// success, so a caller's earlier content survives a miss.
bool GeometryModelPrivate::rayIntersect(const vis::View& view, const Ray& ray, HitItem* hitItem)
{
    const zvl::Ray zvlRay = Convert::toZvlRay(ray);
    zvl::HitItemCollection hits;
    zvl::cref<zvl::Camera> camera = view.internal_zvlCamera();
    zvl::ref<zvl::CullSettings> cullSettings = new zvl::CullSettings;

    // The update comes before the intersection because the answer is read from the drawn
    // primitives: a dirty model would be picked in its earlier state.
    if (isDirty()) update(false);

    // The spec receives the addresses of the local ray, camera and cull settings, so it must not
    // be kept beyond this call.
    const zvl::RayIntersectSpec spec(&zvlRay, camera.p(), cullSettings.p(), kGeoPickIntersectableMask);
    bool anyHit = false;
    {
        // The lock covers both the null test and the intersection, so the display model cannot be
        // swapped between the two by code that takes the same mutex. It is released before the
        // hits are evaluated. std::mutex is not recursive, so a caller must not already hold it.
        std::lock_guard<std::mutex> lock(m_displayModelMutex);
        if (m_zvlModel.notNull()) anyHit = m_zvlModel->rayIntersect(spec, &hits);
    }
    if (!anyHit || hits.count() == 0) return false;

    // The first of the equally near hits wins.
    const zvl::HitItem* closest = hits.item(0);
    // The comparison is strict, so with distances 5, 3, 3 the hit at index 1 is kept and the one
    // at index 2 does not replace it.
    for (size_t i = 1; i < hits.count(); ++i)
    {
        const zvl::HitItem* hit = hits.item(i);
        if (hit && closest && hit->distanceAlongRay() < closest->distanceAlongRay()) closest = hit;
    }
    ZVL_ASSERT_RETURN(closest, false);
    ZVL_ASSERT_RETURN(closest->part(), false);
    // Both casts yield null for another part or detail type, and the pick then ends with false,
    // because only these types give the face index and its mapping to a part.
    const ZvlPart* drawablePart = dynamic_cast<const ZvlPart*>(closest->part());
    const zvl::HitDetailDrawableGeo* detail = dynamic_cast<const zvl::HitDetailDrawableGeo*>(closest->detail());
    ZVL_ASSERT_RETURN(drawablePart, false);
    ZVL_ASSERT_RETURN(detail, false);

    unsigned long itemIndex = static_cast<unsigned long>(UNDEFINED_SIZE_T);
    // One drawable can hold the primitives of several parts, so the face index alone does not name
    // a part. partIndex() returns the part's index in the model and writes the item's index
    // through the second argument.
    const size_t nqPartIndex = drawablePart->partIndex(static_cast<unsigned long>(detail->faceIndex()), &itemIndex);
    ZVL_ASSERT_RETURN(nqPartIndex != UNDEFINED_SIZE_T, false);
    Part* hitPart = part(nqPartIndex);
    ZVL_ASSERT_RETURN(hitPart, false);

    // A null hitItem is allowed: the caller then learns only whether something was hit.
    if (hitItem)
    {
        hitItem->setPart(hitPart);
        hitItem->setItemIndex(static_cast<size_t>(itemIndex));
        hitItem->setIntersectionPoint(Convert::toVec3d(closest->intersectionPoint()));
    }
    return true;
}


namespace {

// What one region pick tests a part against, in the part's own coordinates.
struct RegionPickTests
{
    // The pointers are borrowed from the loop that builds this struct and hold only while the
    // visitor runs, so a visitor must not store them.
    const zvl::Partitioner* test;     // front-or-on when partial, else front
    const zvl::Partitioner* frontOn;
    const std::vector<zvl::Plane>* clipPlanes;  // null: the view does not clip
    bool acceptPartial;
};

// A point counts as visible when it lies in front of or on every plane. distanceSquared() is used
// for its sign here: a negative value means behind, and zero still passes.
bool regionPointVisible(const zvl::Vec3d& point, const std::vector<zvl::Plane>* clipPlanes)
{
    // Null means no clipping, which callers pass instead of an empty list.
    if (!clipPlanes) return true;
    for (const zvl::Plane& plane : *clipPlanes)
        if (plane.distanceSquared(point) < 0.0) return false;
    return true;
}

// Vertex `index` when it names one; an index past the array reads nothing.
bool regionVertex(const std::vector<Vec3d>& vertices, size_t index, zvl::Vec3d* point)
{
    // This bounds check lets the callers pass indices straight from the part's data. Such an index
    // makes the vertex count as not inside, which also fails a whole-part test.
    if (index >= vertices.size()) return false;
    const Vec3d& v = vertices[index];
    *point = zvl::Vec3d(v.x(), v.y(), v.z());
    return true;
}

// The basic vertex test of both region and polygon picks. Partitioner and clip planes must be in
// the same coordinates as the stored vertices.
bool regionVertexInside(const std::vector<Vec3d>& vertices, size_t index, const zvl::Partitioner& partitioner,
                        const std::vector<zvl::Plane>* clipPlanes)
{
    zvl::Vec3d p;
    // The order matters: p is filled only when regionVertex() succeeds, and the short circuit
    // keeps the later tests from using it otherwise.
    return regionVertex(vertices, index, &p) && partitioner.evaluate(p) && regionPointVisible(p, clipPlanes);
}

// Whether the segment between two vertices meets the partitioner's volume
// where the view does not clip: one of the two ends of its inside piece
// (both with `bothEnds`) is visible. Indices past the array: no segment.
bool regionSegmentCounts(const std::vector<Vec3d>& vertices, size_t a, size_t b, const zvl::Partitioner& partitioner,
                         const std::vector<zvl::Plane>* clipPlanes, bool bothEnds)
{
    zvl::Vec3d pa, pb;
    if (!regionVertex(vertices, a, &pa) || !regionVertex(vertices, b, &pb)) return false;
    // Without clipping it is enough that the segment meets the volume, so the ends of the inside
    // piece are not asked for.
    if (!clipPlanes) return partitioner.evaluateLine(pa, pb, nullptr, nullptr);
    zvl::Vec3d ia, ib;
    if (!partitioner.evaluateLine(pa, pb, &ia, &ib)) return false;
    // The ends tested are those of the piece inside the volume, not the segment's own vertices. A
    // segment with both vertices outside can therefore count when its middle crosses the region.
    const bool visibleA = regionPointVisible(ia, clipPlanes), visibleB = regionPointVisible(ib, clipPlanes);
    // If ia is visible and ib is clipped, the segment counts for a whole-part answer (bothEnds
    // false) but is not listed as a polyline item (bothEnds true).
    return bothEnds ? (visibleA && visibleB) : (visibleA || visibleB);
}

// The triangles of the three triangle kinds: count and corners.
struct RegionTriangles
{
    int kind;  // Data::INDEXED_TRIANGLES, TRIANGLE_FAN or TRIANGLE_STRIP
    // Read only for INDEXED_TRIANGLES; the callers pass null for a fan or strip, whose corners
    // follow from the triangle number.
    const std::vector<unsigned int>* indices;
    size_t vertexCount;

    size_t count() const
    {
        // Integer division drops an incomplete last triangle: 7 indices give 2 triangles.
        if (kind == Data::INDEXED_TRIANGLES) return indices->size() / 3;
        // A fan or strip of 5 vertices has 3 triangles. The test against 3 also keeps the unsigned
        // subtraction from wrapping for 0 or 1 vertices.
        return vertexCount >= 3 ? vertexCount - 2 : 0;
    }
    // Writes the vertex indices of triangle i, which must be below count(). The same i is reported
    // as the item index, so this numbering must stay the one that users of the items expect.
    void corners(size_t i, size_t c[3]) const
    {
        if (kind == Data::INDEXED_TRIANGLES)
        {
            for (int k = 0; k < 3; ++k) c[k] = (*indices)[3 * i + k];
        }
        else if (kind == Data::TRIANGLE_FAN)
        {
            // Vertex 0 is shared by the whole fan: triangle 2 has the corners 0, 3, 4.
            c[0] = 0, c[1] = i + 1, c[2] = i + 2;
        }
        else
        {
            // Odd triangles swap their first two corners so that the winding stays the same along
            // the strip: triangle 1 is 2, 1, 3 and triangle 2 is 2, 3, 4.
            c[0] = (i % 2) ? i + 1 : i, c[1] = (i % 2) ? i : i + 1, c[2] = i + 2;
        }
    }
};

// Catches triangles that cross the region although none of their corners lies in it. A region
// wholly within a triangle's interior touches no edge, so this returns false for it.
bool regionTrianglesMeetByEdge(const RegionTriangles& triangles, const std::vector<Vec3d>& vertices,
                               const zvl::Partitioner& partitioner, const std::vector<zvl::Plane>* clipPlanes)
{
    const size_t n = triangles.count();
    for (size_t i = 0; i < n; ++i)
    {
        size_t c[3];
        triangles.corners(i, c);
        // The modulo closes the outline: the edges run 0-1, 1-2 and 2-0. An edge shared by two
        // triangles is tested once for each.
        for (int e = 0; e < 3; ++e)
            if (regionSegmentCounts(vertices, c[e], c[(e + 1) % 3], partitioner, clipPlanes, false)) return true;
    }
    return false;
}

// Whole-part answer of the triangle kinds: every vertex inside, or (partial)
// one vertex inside or an edge meeting the region.
bool regionTrianglesAccepted(const std::vector<Vec3d>& vertices, const RegionTriangles& triangles,
                             const RegionPickTests& tests)
{
    // Without this check the whole-part mode would accept a part with no vertices, since its loop
    // would find nothing to reject.
    if (vertices.empty()) return false;
    for (size_t v = 0; v < vertices.size(); ++v)
    {
        // Each mode stops at the first vertex that settles it: one inside accepts in partial mode,
        // one outside rejects in whole mode.
        const bool inside = regionVertexInside(vertices, v, *tests.test, tests.clipPlanes);
        if (inside && tests.acceptPartial) return true;
        if (!inside && !tests.acceptPartial) return false;
    }
    // In whole mode this point is reached only when every vertex was inside and visible. The
    // frustum and the clip half-spaces are convex, so the triangles between those vertices are
    // inside too.
    if (!tests.acceptPartial) return true;
    return regionTrianglesMeetByEdge(triangles, vertices, *tests.frontOn, tests.clipPlanes);
}

// Whole-part answer for polylines, with the same two modes as the triangles. Vertices are reached
// through the line indices, so stored vertices that no line uses have no say, and one used by two
// lines may be tested twice.
bool regionPolylinesAccepted(const std::vector<Vec3d>& vertices, const std::vector<std::vector<unsigned int>>& polylines,
                             const RegionPickTests& tests)
{
    if (vertices.empty() || polylines.empty()) return false;
    for (const std::vector<unsigned int>& line : polylines)
    {
        for (unsigned int index : line)
        {
            const bool inside = regionVertexInside(vertices, index, *tests.test, tests.clipPlanes);
            if (inside && tests.acceptPartial) return true;
            if (!inside && !tests.acceptPartial) return false;
        }
    }
    if (!tests.acceptPartial) return true;
    // In partial mode no vertex was inside, but a long segment may still pass through the region.
    // The bound k + 1 < size() gives no segments for lines of 0 or 1 vertices, without an unsigned
    // subtraction.
    for (const std::vector<unsigned int>& line : polylines)
        for (size_t k = 0; k + 1 < line.size(); ++k)
            if (regionSegmentCounts(vertices, line[k], line[k + 1], *tests.test, tests.clipPlanes, false)) return true;
    return false;
}

// Points have no edges, so the vertices alone decide: any one inside in partial mode, all of them
// in whole mode.
bool regionPointsAccepted(const std::vector<Vec3d>& vertices, const RegionPickTests& tests)
{
    if (vertices.empty()) return false;
    for (size_t v = 0; v < vertices.size(); ++v)
    {
        const bool inside = regionVertexInside(vertices, v, *tests.test, tests.clipPlanes);
        if (inside && tests.acceptPartial) return true;
        if (!inside && !tests.acceptPartial) return false;
    }
    // Reaching the end means that no vertex settled the question earlier: all were inside in whole
    // mode, none in partial mode.
    return !tests.acceptPartial;
}

// Lists the triangles judged by their corners: at least one inside in partial mode, all three in
// whole mode. Partial mode also reports the vertices that were inside; whole mode leaves
// vertexIndices alone.
void regionAddAcceptedTriangles(const std::vector<Vec3d>& vertices, const RegionTriangles& triangles,
                                const RegionPickTests& tests, PartHitItemsPrivate* items)
{
    // Neighbouring triangles share corners, so a set is used: each vertex is reported once and in
    // ascending order.
    std::set<size_t> insideVertices;
    const size_t n = triangles.count();
    for (size_t i = 0; i < n; ++i)
    {
        size_t c[3];
        triangles.corners(i, c);
        int insideCount = 0;
        for (int k = 0; k < 3; ++k)
        {
            if (regionVertexInside(vertices, c[k], *tests.test, tests.clipPlanes))
            {
                ++insideCount;
                if (tests.acceptPartial) insideVertices.insert(c[k]);
            }
            else if (!tests.acceptPartial)
            {
                // One corner outside already rules the triangle out in whole mode. Partial mode
                // carries on, since the remaining corners may still belong in insideVertices.
                break;
            }
        }
        if ((tests.acceptPartial && insideCount > 0) || insideCount == 3) items->itemIndices.push_back(i);
    }
    if (!insideVertices.empty()) items->vertexIndices.assign(insideVertices.begin(), insideVertices.end());
}

// Fills itemIndices and polylineSubIndices in step: entry n of one belongs to entry n of the
// other. A sub-index of UNDEFINED_SIZE_T stands for the whole line, any other value for one
// segment. Code that adds an item here must push to both.
void regionAddAcceptedPolylines(const std::vector<Vec3d>& vertices,
                                const std::vector<std::vector<unsigned int>>& polylines, const RegionPickTests& tests,
                                PartHitItemsPrivate* items)
{
    std::set<size_t> insideVertices;
    // Remembers the lines reported in the first pass so that the second pass does not list them
    // again.
    std::vector<char> whole(polylines.size(), 0);
    size_t wholeCount = 0;
    for (size_t i = 0; i < polylines.size(); ++i)
    {
        size_t insideCount = 0;
        for (unsigned int index : polylines[i])
        {
            if (regionVertexInside(vertices, index, *tests.test, tests.clipPlanes))
            {
                ++insideCount;
                if (tests.acceptPartial) insideVertices.insert(index);
            }
            else if (!tests.acceptPartial)
            {
                break;
            }
        }
        if (insideCount == polylines[i].size())
        {
            items->itemIndices.push_back(i);
            items->polylineSubIndices.push_back(UNDEFINED_SIZE_T);
            whole[i] = 1;
            ++wholeCount;
        }
    }
    if (!insideVertices.empty()) items->vertexIndices.assign(insideVertices.begin(), insideVertices.end());
    // Whole mode has no use for single segments, and with every line already reported there is
    // nothing left to split.
    if (!tests.acceptPartial || wholeCount == polylines.size()) return;

    std::vector<size_t> counting;
    for (size_t j = 0; j < polylines.size(); ++j)
    {
        if (whole[j]) continue;
        const std::vector<unsigned int>& line = polylines[j];
        counting.clear();
        // Segment k joins entries k and k + 1 of the line. Both ends of its inside piece must be
        // visible, a stricter rule than in the whole-part answer.
        for (size_t k = 0; k + 1 < line.size(); ++k)
            if (regionSegmentCounts(vertices, line[k], line[k + 1], *tests.test, tests.clipPlanes, true))
                counting.push_back(k);
        if (counting.empty()) continue;
        // When each segment counts, the line is reported as a whole even though some vertex lies
        // outside, as when both ends stick out of the region. A non-empty counting implies at
        // least two vertices, so size() - 1 cannot wrap.
        if (counting.size() == line.size() - 1)
        {
            items->itemIndices.push_back(j);
            items->polylineSubIndices.push_back(UNDEFINED_SIZE_T);
            continue;
        }
        for (size_t k : counting)
        {
            items->itemIndices.push_back(j);
            items->polylineSubIndices.push_back(k);
        }
    }
}

// The item index of a point is its vertex index. Both modes give the same loop; they differ only
// in whether tests.test accepts points on the region's border.
void regionAddAcceptedPoints(const std::vector<Vec3d>& vertices, const RegionPickTests& tests,
                             PartHitItemsPrivate* items)
{
    for (size_t v = 0; v < vertices.size(); ++v)
        if (regionVertexInside(vertices, v, *tests.test, tests.clipPlanes)) items->itemIndices.push_back(v);
}

// The box against the view's clip planes: some of it (or, `entire`, all of
// it) in front of or on every plane.
bool regionBoxVisible(const std::vector<zvl::Plane>& clipPlanes, const zvl::BoundingBox& box, bool entire)
{
    const zvl::Vec3d lo = box.min(), hi = box.max();
    for (const zvl::Plane& plane : clipPlanes)
    {
        // For each plane one corner is enough: the one farthest along the normal for "some of it",
        // the one farthest against it for `entire`. For a box from 0 to 1 and the normal (1, 0,
        // -2) these are (1, 0, 0) and (0, 1, 1). A zero component may take either side without
        // changing the distance.
        const zvl::Vec3d n = plane.normal();
        const bool far = !entire;
        const zvl::Vec3d corner((n.x() > 0) == far ? hi.x() : lo.x(), (n.y() > 0) == far ? hi.y() : lo.y(),
                                (n.z() > 0) == far ? hi.z() : lo.z());
        // Without `entire` the corner can differ from plane to plane, so passing means only that
        // no single plane hides the box. The vertex tests still have to decide.
        if (plane.distanceSquared(corner) < 0.0) return false;
    }
    return true;
}

// The vertices of the part's data, whatever its kind.
const std::vector<Vec3d>* regionDataVertices(const Data* data)
{
    // The type() value chooses the static_cast, so each case must name the class that reports that
    // type. data must not be null. The pointer refers to the part's own array and is not a copy.
    switch (data->type())
    {
    case Data::INDEXED_TRIANGLES: return &static_cast<const DataIndexedTriangles*>(data)->m_pimpl->vertices();
    case Data::TRIANGLE_FAN: return &static_cast<const DataTriangleFan*>(data)->m_pimpl->vertices();
    case Data::TRIANGLE_STRIP: return &static_cast<const DataTriangleStrip*>(data)->m_pimpl->vertices();
    case Data::INDEXED_POLYLINES: return &static_cast<const DataIndexedPolylines*>(data)->m_pimpl->vertices();
    case Data::POINTS: return &static_cast<const DataPoints*>(data)->m_pimpl->vertices();
    // Callers treat null as a kind that cannot be picked and skip the part.
    default: return nullptr;
    }
}

// The view's clip planes as a list; empty when the view clips nothing.
std::vector<zvl::Plane> geoPickViewClipPlanes(const vis::View& view)
{
    std::vector<zvl::Plane> clipPlanes;
    const zvl::ClipPlaneSet* clipSet = view.clipPlanes();
    if (clipSet)
        for (size_t i = 0; i < clipSet->planeCount(); ++i) clipPlanes.push_back(clipSet->plane(i));
    return clipPlanes;
}

} // namespace

// Returns the cached boxes of the parts that can be picked, rebuilding them only when marked
// stale. The result refers to the member, so nothing that may rebuild the list should run while a
// caller iterates over it.
const std::vector<GeometryModelPrivate::PickBox>& GeometryModelPrivate::pickBoxes()
{
    // A changed part list shows here as a rebuilt accumulated list.
    updatePartsAccumulated();
    if (!m_pickBoxesStale) return m_pickBoxes;
    m_pickBoxes.clear();
    for (const PtrRef<Part>& entry : m_partsAccumulated)
    {
        Part* candidate = entry.p();
        // Non-intersectable parts and parts without data are dropped here, so the picks that loop
        // over the boxes do not repeat these checks.
        if (!candidate || !candidate->settings()->intersectable() || !candidate->data()) continue;
        const BoundingBox box = candidate->boundingBox();
        if (!box.isValid()) continue;
        // The box holds a plain pointer; the part is kept alive by m_partsAccumulated, not by this
        // entry.
        m_pickBoxes.push_back(PickBox{Convert::toZvlBoundingBox(box), candidate});
    }
    // Cleared only once the list is complete, so a rebuild cut short by an exception starts again
    // on the next call.
    m_pickBoxesStale = false;
    return m_pickBoxes;
}

// Runs `visit(part, tests)` for each intersectable part whose box may meet
// the region where the view does not clip; `wholeBox` is true when its box
// lies wholly inside and wholly visible (the tests are then still valid).
template <typename Visit>
void GeometryModelPrivate::forEachRegionCandidate(const vis::View& view, int x, int y, unsigned int width,
                                                  unsigned int height, bool acceptPartial, Visit visit)
{
    ZVL_ASSERT_MSG(width > 0 && height > 0, "Region must have both width and height > 0");
    const zvl::Camera* camera = view.internal_zvlCamera();
    if (!camera) return;
    // Two versions of the same frustum are built: frontOn also accepts what touches or crosses the
    // border, front only what is wholly inside. The first discards parts, the second recognises
    // whole boxes.
    const zvl::ref<zvl::Partitioner> frontOn =
        camera->partitionerFromFrustum(x, y, width, height, zvl::PartitionPlane::FRONT | zvl::PartitionPlane::ON);
    const zvl::ref<zvl::Partitioner> front = camera->partitionerFromFrustum(x, y, width, height, zvl::PartitionPlane::FRONT);
    if (frontOn.isNull() || front.isNull()) return;

    const std::vector<zvl::Plane> clipPlanes = geoPickViewClipPlanes(view);
    const bool clipping = !clipPlanes.empty();

    std::vector<zvl::Plane> partClipPlanes;
    for (const PickBox& entry : pickBoxes())
    {
        Part* candidate = entry.part;
        const zvl::BoundingBox& box = entry.box;
        // The boxes are tested in model coordinates, before any part matrix is applied. This cheap
        // test spares the vertex work for parts that are out of reach.
        if (!frontOn->evaluate(box)) continue;
        if (clipping && !regionBoxVisible(clipPlanes, box, false)) continue;
        const bool wholeBox = front->evaluate(box) && (!clipping || regionBoxVisible(clipPlanes, box, true));

        // Vertices are tested as stored: the region comes into the part's
        // coordinates (the model's own matrix takes no part here).
        const zvl::Partitioner* test = acceptPartial ? frontOn.p() : front.p();
        const zvl::Partitioner* testFrontOn = frontOn.p();
        // These references own the moved copies until the visitor has returned; test and
        // testFrontOn may point into them.
        zvl::ref<zvl::Partitioner> movedTest, movedFrontOn;
        const std::vector<zvl::Plane>* planes = clipping ? &clipPlanes : nullptr;
        if (candidate->m_pimpl->hasTransformations())
        {
            // Moving the region by the inverse matrix replaces moving each vertex. For a part
            // shifted by +10 in x, a region from 10 to 12 becomes 0 to 2 and is compared with the
            // stored vertices directly. A matrix that cannot be inverted skips the part.
            zvl::Mat4d inverse = Convert::toZvlMat4d(candidate->m_pimpl->transformation());
            if (!inverse.invert()) continue;
            movedTest = new zvl::Partitioner(*test);
            movedTest->transform(inverse);
            movedFrontOn = new zvl::Partitioner(*frontOn);
            movedFrontOn->transform(inverse);
            test = movedTest.p();
            testFrontOn = movedFrontOn.p();
            if (clipping)
            {
                // Starts from a fresh copy for each part, because transform() changes the planes
                // in place and the next part needs the model's planes again.
                partClipPlanes = clipPlanes;
                for (zvl::Plane& plane : partClipPlanes) plane.transform(inverse);
                planes = &partClipPlanes;
            }
        }
        visit(candidate, wholeBox, RegionPickTests{test, testFrontOn, planes, acceptPartial});
    }
}

// Collects the parts that the rectangle accepts. They are appended to parts, and the return value
// looks at the complete list, so it speaks for this call alone only if the list came in empty.
bool GeometryModelPrivate::regionIntersect(const vis::View& view, int x, int y, unsigned int width,
                                           unsigned int height, bool acceptPartial, std::vector<PtrRef<Part>>* parts)
{
    ZVL_ASSERT_RETURN(parts, false);
    forEachRegionCandidate(view, x, y, width, height, acceptPartial,
                           [&](Part* candidate, bool wholeBox, const RegionPickTests& tests) {
                               // A box wholly inside and visible settles the part in either mode
                               // without reading a vertex.
                               if (wholeBox)
                               {
                                   parts->push_back(PtrRef<Part>(candidate));
                                   return;
                               }
                               // The test follows the data's kind as it is now.
                               const Data* data = candidate->data();
                               const std::vector<Vec3d>* vertices = regionDataVertices(data);
                               if (!vertices) return;
                               bool accepted = false;
                               const int kind = data->type();
                               if (kind == Data::INDEXED_POLYLINES)
                                   accepted = regionPolylinesAccepted(
                                       *vertices,
                                       static_cast<const DataIndexedPolylines*>(data)->m_pimpl->polylinesIndices(),
                                       tests);
                               else if (kind == Data::POINTS)
                                   accepted = regionPointsAccepted(*vertices, tests);
                               else
                               {
                                   const std::vector<unsigned int>* indices =
                                       kind == Data::INDEXED_TRIANGLES
                                           ? &static_cast<const DataIndexedTriangles*>(data)->m_pimpl->indices()
                                           : nullptr;
                                   accepted = regionTrianglesAccepted(*vertices, RegionTriangles{kind, indices, vertices->size()},
                                                                      tests);
                               }
                               if (accepted) parts->push_back(PtrRef<Part>(candidate));
                           });
    return !parts->empty();
}

// Collects the items within the rectangle, grouped by part. The visitor tests vertices and
// segments; in partial mode four corner rays then add triangles it could not see. The box shortcut
// goes unused because the items must be listed one by one.
bool GeometryModelPrivate::regionIntersectPartItems(const vis::View& view, int x, int y, unsigned int width,
                                                    unsigned int height, bool acceptPartial,
                                                    std::vector<PartHitItems>* partItems)
{
    ZVL_ASSERT_RETURN(partItems, false);
    forEachRegionCandidate(view, x, y, width, height, acceptPartial,
                           [&](Part* candidate, bool, const RegionPickTests& tests) {
                               const Data* data = candidate->data();
                               const std::vector<Vec3d>* vertices = regionDataVertices(data);
                               if (!vertices) return;
                               PartHitItems entry;
                               entry.m_pimpl->part = candidate;
                               const int kind = data->type();
                               if (kind == Data::INDEXED_POLYLINES)
                                   regionAddAcceptedPolylines(
                                       *vertices,
                                       static_cast<const DataIndexedPolylines*>(data)->m_pimpl->polylinesIndices(),
                                       tests, entry.m_pimpl.get());
                               else if (kind == Data::POINTS)
                                   regionAddAcceptedPoints(*vertices, tests, entry.m_pimpl.get());
                               else
                               {
                                   const std::vector<unsigned int>* indices =
                                       kind == Data::INDEXED_TRIANGLES
                                           ? &static_cast<const DataIndexedTriangles*>(data)->m_pimpl->indices()
                                           : nullptr;
                                   regionAddAcceptedTriangles(*vertices, RegionTriangles{kind, indices, vertices->size()},
                                                              tests, entry.m_pimpl.get());
                               }
                               // A part for which no item was accepted leaves no entry, even if
                               // some of its vertices were inside.
                               if (!entry.itemIndexArr().empty()) partItems->push_back(entry);
                           });

    // A region inside one triangle meets none of its vertices or edges: the
    // rays through its corners find such triangles.
    const zvl::Camera* camera = view.internal_zvlCamera();
    // The rays belong to partial mode only: a triangle that surrounds the region is never wholly
    // inside it.
    if (acceptPartial && camera && width > 0 && height > 0)
    {
        // The rectangle's corners, where the frustum's sides pass (a
        // pixel's own ray goes through its centre).
        const double xs[4] = {double(x), double(x) + width, double(x) + width, double(x)};
        // For x 10, y 20, width 5 and height 4 the rays pass through (10, 20), (15, 20), (15, 24)
        // and (10, 24). Converting to double before adding keeps a negative x or y from wrapping
        // in unsigned arithmetic.
        const double ys[4] = {double(y), double(y), double(y) + height, double(y) + height};
        for (int k = 0; k < 4; ++k)
        {
            zvl::Ray zvlRay;
            if (!camera->rayFromWindowPoint(xs[k], ys[k], &zvlRay)) continue;
            HitItem hit;
            // rayIntersect() locks the display model mutex itself, so this loop must run without
            // holding it. It yields the nearest hit, so a triangle behind another one is not added
            // here.
            if (!rayIntersect(view, Ray(Convert::toVec3d(zvlRay.origin()), Convert::toVec3d(zvlRay.direction())), &hit))
                continue;
            Part* hitPart = hit.part();
            // The comparison relies on the triangle kinds having the lowest Data type values.
            // Polylines must stay out in any case: only itemIndices is extended below, which would
            // put polylineSubIndices out of step.
            if (!hitPart || !hitPart->data() || hitPart->data()->type() > Data::TRIANGLE_STRIP) continue;
            auto entry = std::find_if(partItems->begin(), partItems->end(),
                                      [hitPart](const PartHitItems& e) { return e.part() == hitPart; });
            if (entry == partItems->end())
            {
                PartHitItems added;
                added.m_pimpl->part = hitPart;
                added.m_pimpl->itemIndices.push_back(hit.itemIndex());
                partItems->push_back(added);
            }
            else
            {
                std::vector<size_t>& items = entry->m_pimpl->itemIndices;
                // Several corners often hit the same triangle, or one the vertex test has already
                // listed; the search keeps it from appearing twice.
                if (std::find(items.begin(), items.end(), hit.itemIndex()) == items.end())
                    items.push_back(hit.itemIndex());
            }
        }
    }
    return !partItems->empty();
}


namespace {

using PolygonPartitioners = zvl::Collection<zvl::Partitioner>;

// Shares the vertex test of the region picks, so out-of-range indices and clip planes are treated
// alike in both.
bool polygonVertexInside(const std::vector<Vec3d>& vertices, size_t index, const zvl::Partitioner& partitioner,
                         const std::vector<zvl::Plane>* clipPlanes)
{
    return regionVertexInside(vertices, index, partitioner, clipPlanes);
}

// Counts per partitioner the vertices inside it: true at once when (partial)
// one is inside or when one partitioner holds them all; else the total.
bool polygonCountVertices(const std::vector<Vec3d>& vertices, const PolygonPartitioners& partitioners,
                          const std::vector<zvl::Plane>* clipPlanes, bool partial, size_t* total)
{
    *total = 0;
    // The polygon may be split into several partitioners, so vertices can be spread over them.
    // With 6 vertices, 4 in one and 2 in the other, no single one holds all, and the total of 6
    // goes to the caller.
    for (size_t p = 0; p < partitioners.size(); ++p)
    {
        size_t count = 0;
        for (size_t v = 0; v < vertices.size(); ++v)
        {
            if (!polygonVertexInside(vertices, v, *partitioners[p], clipPlanes)) continue;
            if (partial) return true;
            ++count;
        }
        // Callers must rule out an empty vertex list first: 0 == 0 would accept it at once.
        if (count == vertices.size()) return true;
        *total += count;
    }
    return false;
}

// Whole-part answer of the triangle kinds; null edges: partial mode.
bool polygonTrianglesAccepted(const std::vector<Vec3d>& vertices, const RegionTriangles& triangles,
                              const PolygonPartitioners& partitioners, const PolygonPartitioners* edges,
                              const std::vector<zvl::Plane>* clipPlanes)
{
    if (vertices.empty()) return false;
    size_t total = 0;
    // The missing edges double as the partial flag here. In whole mode true means that one
    // partitioner contains all vertices, and the outline need not be checked.
    if (polygonCountVertices(vertices, partitioners, clipPlanes, !edges, &total)) return true;
    if (!edges)
    {
        for (size_t p = 0; p < partitioners.size(); ++p)
            if (regionTrianglesMeetByEdge(triangles, vertices, *partitioners[p], clipPlanes)) return true;
        return false;
    }
    // A total below the vertex count proves that some vertex is in no partitioner. Reaching the
    // count is not yet enough, since a vertex inside two partitioners is counted twice and a
    // triangle may leave the polygon between its vertices.
    if (total < vertices.size()) return false;
    // An edge that meets one of the polygon's outline edges leaves the polygon, so the part is not
    // wholly inside. Clip planes are left out: a crossing counts against the part even where the
    // view clips it.
    for (size_t e = 0; e < edges->size(); ++e)
        if (regionTrianglesMeetByEdge(triangles, vertices, *(*edges)[e], nullptr)) return false;
    return true;
}

// Polyline version of the test above: the same vertex count, then line segments in place of
// triangle edges. In partial mode a segment meeting a partitioner accepts the part; in whole mode
// one meeting an outline edge rejects it.
bool polygonPolylinesAccepted(const std::vector<Vec3d>& vertices,
                              const std::vector<std::vector<unsigned int>>& polylines,
                              const PolygonPartitioners& partitioners, const PolygonPartitioners* edges,
                              const std::vector<zvl::Plane>* clipPlanes)
{
    if (vertices.empty() || polylines.empty()) return false;
    size_t total = 0;
    if (polygonCountVertices(vertices, partitioners, clipPlanes, !edges, &total)) return true;
    // One search serves both uses, so the clip planes are an argument: the partial test passes
    // them, the outline test passes null.
    auto anySegment = [&](const zvl::Partitioner& partitioner, const std::vector<zvl::Plane>* planes) {
        for (const std::vector<unsigned int>& line : polylines)
            for (size_t k = 0; k + 1 < line.size(); ++k)
                if (regionSegmentCounts(vertices, line[k], line[k + 1], partitioner, planes, false)) return true;
        return false;
    };
    if (!edges)
    {
        for (size_t p = 0; p < partitioners.size(); ++p)
            if (anySegment(*partitioners[p], clipPlanes)) return true;
        return false;
    }
    if (total < vertices.size()) return false;
    for (size_t e = 0; e < edges->size(); ++e)
        if (anySegment(*(*edges)[e], nullptr)) return false;
    return true;
}

// Asks for each point whether any partitioner holds it, so no total is needed and a point inside
// two of them does no harm. There is nothing between points that could cross the outline.
bool polygonPointsAccepted(const std::vector<Vec3d>& vertices, const PolygonPartitioners& partitioners,
                           const std::vector<zvl::Plane>* clipPlanes, bool partial)
{
    if (vertices.empty()) return false;
    for (size_t v = 0; v < vertices.size(); ++v)
    {
        bool inside = false;
        for (size_t p = 0; p < partitioners.size() && !inside; ++p)
            inside = polygonVertexInside(vertices, v, *partitioners[p], clipPlanes);
        if (inside && partial) return true;
        if (!inside && !partial) return false;
    }
    return !partial;
}

// Returns transformed copies and leaves the originals as they are, because the same partitioners
// are used again for the next part.
PolygonPartitioners polygonMoved(const PolygonPartitioners& partitioners, const zvl::Mat4d& matrix)
{
    PolygonPartitioners moved;
    for (size_t i = 0; i < partitioners.size(); ++i)
    {
        zvl::ref<zvl::Partitioner> copy = new zvl::Partitioner(*partitioners[i]);
        copy->transform(matrix);
        moved.push_back(copy);
    }
    return moved;
}

} // namespace

// Polygon counterpart of regionIntersect(): the outline is turned into partitioners and outline
// edges, and each part is tested against them by its kind of data. Accepted parts are appended,
// and the result is false only if the list is empty or an early exit is taken.
bool GeometryModelPrivate::polygonIntersect(const vis::View& view, const std::vector<Vec2f>& polygon,
                                            bool acceptPartial, std::vector<PtrRef<Part>>* parts)
{
    ZVL_ASSERT_RETURN(parts, false);
    const zvl::Camera* camera = view.internal_zvlCamera();
    if (!camera) return false;
    std::vector<zvl::Vec2d> outline;
    outline.reserve(polygon.size());
    for (const Vec2f& p : polygon) outline.push_back(zvl::Vec2d(p.x(), p.y()));
    PolygonPartitioners partitioners, edges;
    // If no partitioners can be made from the outline, the pick ends here with parts unchanged.
    if (!camera->partitionersFromViewPolygon(outline, &partitioners, &edges)) return false;

    const std::vector<zvl::Plane> clipPlanes = geoPickViewClipPlanes(view);
    const bool clipping = !clipPlanes.empty();

    std::vector<zvl::Plane> partClipPlanes;
    for (const PickBox& entry : pickBoxes())
    {
        Part* candidate = entry.part;
        const zvl::BoundingBox& box = entry.box;
        bool reached = false;
        // Reaching one partitioner is enough for a closer look; the loop stops at the first that
        // the box meets.
        for (size_t p = 0; p < partitioners.size() && !reached; ++p) reached = partitioners[p]->evaluate(box);
        if (!reached) continue;
        if (clipping && !regionBoxVisible(clipPlanes, box, false)) continue;

        const PolygonPartitioners* pieces = &partitioners;
        const PolygonPartitioners* outlineEdges = &edges;
        const std::vector<zvl::Plane>* planes = clipping ? &clipPlanes : nullptr;
        // Declared inside the loop but outside the branch below, since pieces and outlineEdges may
        // point to them until the part has been tested.
        PolygonPartitioners movedPieces, movedEdges;
        if (candidate->m_pimpl->hasTransformations())
        {
            zvl::Mat4d inverse = Convert::toZvlMat4d(candidate->m_pimpl->transformation());
            if (!inverse.invert()) continue;
            // The outline edges are moved with the partitioners: all are compared with the stored
            // vertices and must share their coordinates.
            movedPieces = polygonMoved(partitioners, inverse);
            movedEdges = polygonMoved(edges, inverse);
            pieces = &movedPieces;
            outlineEdges = &movedEdges;
            if (clipping)
            {
                partClipPlanes = clipPlanes;
                for (zvl::Plane& plane : partClipPlanes) plane.transform(inverse);
                planes = &partClipPlanes;
            }
        }
        // A null edge set tells the tests below to run in partial mode; the point test has no
        // edges and takes the flag itself.
        const PolygonPartitioners* edgeTest = acceptPartial ? nullptr : outlineEdges;

        // The test follows the data's kind as it is now.
        const Data* data = candidate->data();
        const std::vector<Vec3d>* vertices = regionDataVertices(data);
        if (!vertices) continue;
        const int kind = data->type();
        bool accepted = false;
        if (kind == Data::INDEXED_POLYLINES)
            accepted = polygonPolylinesAccepted(
                *vertices, static_cast<const DataIndexedPolylines*>(data)->m_pimpl->polylinesIndices(), *pieces,
                edgeTest, planes);
        else if (kind == Data::POINTS)
            accepted = polygonPointsAccepted(*vertices, *pieces, planes, acceptPartial);
        else
        {
            const std::vector<unsigned int>* indices =
                kind == Data::INDEXED_TRIANGLES ? &static_cast<const DataIndexedTriangles*>(data)->m_pimpl->indices()
                                                : nullptr;
            accepted = polygonTrianglesAccepted(*vertices, RegionTriangles{kind, indices, vertices->size()}, *pieces,
                                                edgeTest, planes);
        }
        if (accepted) parts->push_back(PtrRef<Part>(candidate));
    }
    return !parts->empty();
}

} // namespace geo
} // namespace qln
