// The public front of the display model's surface-path query: hit items
// become the display query's way points (a part item is found among the
// display model's part attributes), and the display query's vectors come
// back as the core library's. A part item that the display model does not
// have cannot take part in a path: the display query reports it while it is
// built, and the front then answers false instead of handing the display
// query a way point without a part.

#include "Query/qlnUgSurfacePathQuery_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgUnstructGridModel.h"

#include "DisplayModel/KROFrameSet.h"
#include "DisplayQueries/KROSurfacePathQuery.h"

#include <climits>

namespace qln {
namespace ug {

namespace {

const int kUgPathSamples = 100;

// Narrowed to the engine's int; an undefined or too large index becomes -1.
int ugPathIndex(size_t index)
{
    return index > static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(index);
}

} // namespace

SurfacePathQueryPrivate::SurfacePathQueryPrivate() = default;
SurfacePathQueryPrivate::~SurfacePathQueryPrivate() = default;

bool SurfacePathQueryPrivate::toPathItem(const KRFrameSet* frameSet, const HitItem& hitItem, KRSurfacePathItem* item)
{
    item->intersectionPoint = Convert::toKRVector(hitItem.intersectionPoint());
    item->elementIndex = ugPathIndex(hitItem.elementIndex());
    item->nodeIndex = ugPathIndex(hitItem.nodeIndex());
    switch (hitItem.itemType())
    {
        case HitItem::PART:
        {
            item->entityType = 0;
            const KRPartInstanceID id(-1, ugPathIndex(hitItem.geometryIndex()), -1, hitItem.partId());
            item->itemIndex = frameSet ? frameSet->FindPartAttributes(id) : -1;
            return item->itemIndex >= 0;
        }
        case HitItem::CUTTING_PLANE: item->entityType = 2; break;
        case HitItem::ISOSURFACE: item->entityType = 1; break;
        case HitItem::ISOVOLUME: item->entityType = 4; break;
        default:
            QLNUG_CHECK_AS(false, "Unhandled item type", nullptr);
            item->entityType = 0;
            break;
    }
    item->itemIndex = ugPathIndex(hitItem.itemIndex());
    return true;
}

SurfacePathQuery::SurfacePathQuery(UnstructGridModel* model, size_t frameIndex, PointType pointType,
                                   std::vector<HitItem> hitItems)
    : m_pimpl(new SurfacePathQueryPrivate)
{
    QLNUG_CHECK(model, nullptr);
    KRFrameSet* frameSet = model ? model->internal_krFrameSet() : nullptr;
    std::vector<KRSurfacePathItem> items(hitItems.size());
    for (size_t i = 0; i < hitItems.size(); ++i)
        if (!SurfacePathQueryPrivate::toPathItem(frameSet, hitItems[i], &items[i])) m_pimpl->m_unknownPart = true;
    const int type = pointType == ELEMENT || pointType == INTERSECTION_POINT ? static_cast<int>(pointType) : 0;
    m_pimpl->m_surfacePathQuery.reset(new KRSurfacePathQuery(frameSet, ugPathIndex(frameIndex), type, items));
    m_pimpl->m_surfacePathQuery->enableSampling(kUgPathSamples);
}

SurfacePathQuery::~SurfacePathQuery() = default;

void SurfacePathQuery::enableSampling(bool enable)
{
    KRSurfacePathQuery* query = m_pimpl->m_surfacePathQuery.get();
    if (!QLNUG_CHECK_AS(query, "m_surfacePathQuery", nullptr)) return;
    // Both counts are ones the display query accepts.
    query->enableSampling(enable ? kUgPathSamples : 0);
}

bool SurfacePathQuery::generatePath(std::vector<qln::Vec3d>* pathPoints)
{
    KRSurfacePathQuery* query = m_pimpl->m_surfacePathQuery.get();
    if (!QLNUG_CHECK_AS(query, "m_surfacePathQuery", nullptr)) return false;
    if (!QLNUG_CHECK(pathPoints, "pathPoints cannot be NULL") || m_pimpl->m_unknownPart) return false;
    std::vector<KRVector> points;
    if (!query->generatePath(&points)) return false;
    pathPoints->reserve(pathPoints->size() + points.size());
    for (const KRVector& p : points) pathPoints->push_back(Convert::toVec3d(p));
    return true;
}

bool SurfacePathQuery::getScalarResultValues(int scalarResultId, std::vector<double>* length,
                                             std::vector<double>* results)
{
    KRSurfacePathQuery* query = m_pimpl->m_surfacePathQuery.get();
    if (!QLNUG_CHECK_AS(query, "m_surfacePathQuery", nullptr)) return false;
    const bool lengthGiven = QLNUG_CHECK(length, nullptr);
    const bool resultsGiven = QLNUG_CHECK(results, nullptr);
    if (!lengthGiven || !resultsGiven || m_pimpl->m_unknownPart) return false;
    return query->getScalarResultValues(scalarResultId, length, results);
}

} // namespace ug
} // namespace qln
