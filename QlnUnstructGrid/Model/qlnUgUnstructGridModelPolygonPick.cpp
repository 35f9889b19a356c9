// Lasso picking. The window polygon (concave allowed) is triangulated, and
// every triangle becomes a five-plane frustum accepting what touches it:
// together they cover the polygon's region exactly. Whether a part lies
// wholly inside cannot be asked of the triangles alone (a primitive across
// an inner diagonal lies in none of them wholly), so every polygon edge also
// becomes a thin partitioner (the plane through the edge along the view,
// capped at the edge's ends) that matches what touches or crosses the
// outline there: a primitive is inside when some triangle accepts it and no
// edge does. Elements picked one by one come from the frame's extraction
// per triangle; the triangles' sorted sets are merged pairwise, so the merge
// costs the items times the logarithm of the triangle count.
//
// The view's clip planes count as in a region pick: they join every
// triangle's frustum (not the edges, which judge the outline of what lies
// wholly inside), and the primitives and elements they wholly remove are
// left out.
//
// The partitioners are plain allocations held in arrays that do not own
// them: one guard deletes all of them on every path out of the pick.

#include "Model/qlnUgPartitionerArraysOwner_p.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgPartHitItems.h"
#include "Model/qlnUgPickPrimitives_p.h"

#include "Algorithms/KROPartitioner.h"
#include "DataModel/KRODataSets.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROMatrix4.h"

#include "qlnVisCamera.h"
#include "qlnVisView.h"
#include "zvlClipPlaneSet.h"

#include "zvlArray.h"
#include "zvlTriangulator.h"

#include <cstddef>
#include <memory>

namespace qln {
namespace ug {

namespace {

KRPartitionPlane polygonPickPlane(const KRVector& a, const KRVector& b, const KRVector& c, unsigned char mask)
{
    KRPlane plane;
    plane.SetFromPoints(a, b, c);
    KRPartitionPlane partitionPlane;
    partitionPlane.SetPlane(plane);
    partitionPlane.SetPositionMask(mask);
    partitionPlane.SetRequireMatch(true);
    return partitionPlane;
}

bool polygonPickUnproject(const qln::vis::View& view, const zvl::Vec2d& point, double depth, KRVector* out)
{
    qln::Vec3d model;
    if (!view.camera()->unproject(qln::Vec3d(point.x(), point.y(), depth), &model)) return false;
    *out = Convert::toKRVector(model);
    return true;
}

const unsigned char kPolygonPickTouching = KRPartitionPlane::POSITIVE | KRPartitionPlane::ON;

// Clones of the partitioners moved by the matrix (owned by `owned`).
void polygonPickTransformed(const KRPartitionerPlanesArray& source, const KRMatrix4& matrix,
                            std::vector<std::unique_ptr<KRPartitioner>>* owned, KRPartitionerPlanesArray* out)
{
    for (int i = 0; i < source.GetSize(); ++i)
    {
        owned->emplace_back(source[i]->Clone());
        owned->back()->Transform(matrix);
        out->Add(static_cast<KRPartitionerPlanes*>(owned->back().get()));
    }
}

} // namespace

bool UnstructGridModelPrivate::partitionersFromViewPolygon(const std::vector<qln::Vec2f>& polygon,
                                                           const qln::vis::View& view,
                                                           KRPartitionerPlanesArray* partiallyContainedPartitioners,
                                                           KRPartitionerPlanesArray* polygonEdgePartitioners)
{
    if (!partiallyContainedPartitioners) return false;
    zvl::Array<zvl::Vec2d> points(polygon.size());
    for (size_t i = 0; i < polygon.size(); ++i) points.set(i, zvl::Vec2d(polygon[i].x(), polygon[i].y()));
    std::vector<zvl::Vec2d> triangles;
    if (!zvl::Triangulator(points).triangulate(&triangles)) return false;

    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        KRVector n[3], f[3];
        for (int k = 0; k < 3; ++k)
            if (!polygonPickUnproject(view, triangles[t + static_cast<size_t>(k)], 0.0, &n[k])) return false;
        for (int k = 0; k < 3; ++k)
            if (!polygonPickUnproject(view, triangles[t + static_cast<size_t>(k)], 1.0, &f[k])) return false;
        KRPartitionerPlanes* piece = new KRPartitionerPlanes;
        piece->AddPlane(polygonPickPlane(n[0], n[1], f[1], kPolygonPickTouching));
        piece->AddPlane(polygonPickPlane(n[1], n[2], f[2], kPolygonPickTouching));
        piece->AddPlane(polygonPickPlane(n[2], n[0], f[0], kPolygonPickTouching));
        piece->AddPlane(polygonPickPlane(n[1], n[0], n[2], kPolygonPickTouching));
        piece->AddPlane(polygonPickPlane(f[2], f[0], f[1], kPolygonPickTouching));
        partiallyContainedPartitioners->Add(piece);
    }
    if (!polygonEdgePartitioners) return true;

    const size_t count = polygon.size();
    for (size_t i = 0; i < count; ++i)
    {
        const zvl::Vec2d& from = points[i];
        const zvl::Vec2d& to = points[(i + 1) % count];
        // A repeated point makes no edge: its planes would have no normal
        // and match everything, rejecting every part as crossing the
        // outline.
        if (from == to) continue;
        KRVector m, o, t, u;
        if (!polygonPickUnproject(view, from, 0.0, &m) || !polygonPickUnproject(view, to, 0.0, &o) ||
            !polygonPickUnproject(view, from, 1.0, &t) || !polygonPickUnproject(view, to, 1.0, &u))
            return false;
        KRPartitionerPlanes* edge = new KRPartitionerPlanes;
        edge->AddPlane(polygonPickPlane(o, m, t, KRPartitionPlane::ON));
        edge->AddPlane(polygonPickPlane(m, t, m + ((m - t) ^ (o - m)), kPolygonPickTouching));
        edge->AddPlane(polygonPickPlane(o, u, o + ((o - u) ^ (m - o)), kPolygonPickTouching));
        polygonEdgePartitioners->Add(edge);
    }
    return true;
}

bool UnstructGridModelPrivate::partItemsIntersect(const KRPartitionerPlanesArray& partiallyContainedPartitioners,
                                                  const KRPartitionerPlanesArray* polygonEdgePartitioners,
                                                  const KRPart* part, const KRPartitionerPlanes* visible) const
{
    const bool accept = polygonEdgePartitioners == nullptr;
    const KRVizDataIFS* ifs = part ? part->GetVizDataIFS() : nullptr;
    const KRVizDataVertices* vertices = part ? part->GetVizDataVertices() : nullptr;
    if (!ifs || !vertices) return false;
    const KRPartitionerPlanesArray* pieces = &partiallyContainedPartitioners;
    const KRPartitionerPlanesArray* edges = polygonEdgePartitioners;
    // Into the part's own coordinates, where its render data lies.
    std::vector<std::unique_ptr<KRPartitioner>> owned;
    KRPartitionerPlanesArray localPieces, localEdges;
    KRMatrix4 matrix, inverse;
    if (part->GetCurrentTransformationMatrix(&matrix) && KRMatrixInverse(matrix, &inverse))
    {
        polygonPickTransformed(partiallyContainedPartitioners, inverse, &owned, &localPieces);
        pieces = &localPieces;
        if (edges)
        {
            polygonPickTransformed(*edges, inverse, &owned, &localEdges);
            edges = &localEdges;
        }
        if (visible)
        {
            owned.emplace_back(visible->Clone());
            owned.back()->Transform(inverse);
            visible = static_cast<const KRPartitionerPlanes*>(owned.back().get());
        }
    }
    const auto classify = [&](const KRVectorArray& points, int count) {
        if (visible && !pickPrimitiveMatches(*visible, points, count)) return PickPrimitiveAnswer::GO_ON;
        bool inPiece = false;
        for (int i = 0; i < pieces->GetSize() && !inPiece; ++i)
            inPiece = pickPrimitiveMatches(*(*pieces)[i], points, count);
        if (accept) return inPiece ? PickPrimitiveAnswer::SUCCEED : PickPrimitiveAnswer::GO_ON;
        if (!inPiece) return PickPrimitiveAnswer::FAIL;
        for (int i = 0; i < edges->GetSize(); ++i)
            if (pickPrimitiveMatches(*(*edges)[i], points, count)) return PickPrimitiveAnswer::FAIL;
        return PickPrimitiveAnswer::COUNT;
    };
    return pickWalkPartPrimitives(*ifs, *vertices, &m_pickPrimitivesClassified, classify);
}

bool UnstructGridModelPrivate::polygonIntersect(const std::vector<qln::Vec2f>& polygon, const qln::vis::View& view,
                                                bool acceptPartiallyContainedItems, bool includeElementIndices,
                                                std::vector<PartHitItems>* partHitItems) const
{
    int frameIndex = -1;
    const KRFrame* frame = pickFrame(&frameIndex);
    if (!frame) return false;
    KRPartitionerPlanesArray pieces, edges;
    PartitionerArraysOwner owner({&pieces, &edges});
    if (!partitionersFromViewPolygon(polygon, view, &pieces, &edges)) return false;
    const zvl::ClipPlaneSet* clipPlanes = pickClipPlanes(view);
    for (int i = 0; i < pieces.GetSize(); ++i) addClipPlanesToPartitioner(clipPlanes, pieces[i]);
    KRPartitionerPlanes visible;
    addClipPlanesToPartitioner(clipPlanes, &visible);
    const KRPartitionerPlanes* visibleTest = visible.GetNumPlanes() > 0 ? &visible : nullptr;
    const size_t index = static_cast<size_t>(frameIndex);

    if (includeElementIndices && acceptPartiallyContainedItems)
    {
        std::vector<std::unique_ptr<KRDataSet>> sets;
        for (int i = 0; i < pieces.GetSize(); ++i)
        {
            sets.emplace_back(new KRDataSet);
            sets.back()->SetType(KR_ITEM_ELEMENT);
            if (!frame->ExtractSet(pieces[i], sets.back().get(), true)) return false;
        }
        // Pairwise, so every item takes part in a logarithmic number of
        // merges however many triangles there are.
        for (size_t step = 1; step < sets.size(); step *= 2)
            for (size_t i = 0; i + step < sets.size(); i += 2 * step) sets[i]->Union(*sets[i + step]);
        if (!sets.empty()) appendElementSetGroups(*frame, *sets[0], index, partHitItems);
        return true;
    }

    // A failed extraction appends nothing.
    const size_t before = partHitItems->size();
    for (int i = 0; i < frame->GetNumParts(); ++i)
    {
        const KRPart* part = frame->GetPart(i);
        if (!pickPartCandidate(part)) continue;
        KRBox box;
        if (!part->GetBoundingBox(&box, false, true)) continue;
        bool near = false;
        for (int p = 0; p < pieces.GetSize() && !near; ++p) near = pieces[p]->EvaluateIntersectWith(box);
        if (!near) continue;
        if (!partItemsIntersect(pieces, acceptPartiallyContainedItems ? nullptr : &edges, part, visibleTest)) continue;
        PartHitItems record = partLevelHitItems(*frame, *part, i, index);
        if (includeElementIndices && QLNUG_CHECK(!acceptPartiallyContainedItems, nullptr))
        {
            std::vector<unsigned int> all;
            if (visibleTest)
            {
                // The part's elements that the clip planes leave.
                KRDataSet left;
                left.SetType(KR_ITEM_ELEMENT);
                if (!part->ExtractSet(visibleTest, &left, false))
                {
                    partHitItems->erase(partHitItems->begin() + static_cast<std::ptrdiff_t>(before),
                                        partHitItems->end());
                    return false;
                }
                left.Sort();
                all.reserve(left.itemSet().size());
                for (const KRDataSetItem& item : left.itemSet())
                    all.push_back(static_cast<unsigned int>(item.GetElementIndex()));
            }
            else
            {
                const int count = part->GetNumElements();
                all.resize(count > 0 ? static_cast<size_t>(count) : 0);
                for (size_t e = 0; e < all.size(); ++e) all[e] = static_cast<unsigned int>(e);
            }
            record.setElementIndices(all);
        }
        partHitItems->push_back(record);
    }
    return true;
}

} // namespace ug
} // namespace qln
