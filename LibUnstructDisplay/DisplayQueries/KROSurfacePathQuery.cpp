// Surface-path query. Part paths are walked by the surface path; a
// cutting-plane path is straight between the picked points, s samples per
// segment (the path's sample count over the segment count): at least two are
// needed for a step between the segment's ends, so fewer make the path and
// its values fail rather than divide by zero.

#include "DisplayQueries/KROSurfacePathQuery.h"

#include "Foundation/KROBoundingBox.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "FeatureDisplay/KRODisplayIsoVolume.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROPlane.h"
#include "Foundation/KRORealArray.h"
#include "DataModel/KROSelection.h"
#include "DisplayQueries/KROSurfacePath.h"
#include "DisplayQueries/KROSurfacePathQueryLegacyUtils.h"
#include "Foundation/KROVectorArray.h"
#include "KROZvlPartSourceInfo.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace
{
// Feature indices come from picked items of the host: checked against the
// frame's lists before the frame's accessors are asked.
template <class FeatureT>
KRFeatureExtractionResult* KRSurfacePathFeatureResult(const FeatureT* pFeature, int iResultIndex)
{
    // A null feature or an index outside 0 to count - 1 gives null, so callers test one pointer
    // instead of repeating the range check.
    if (!pFeature || iResultIndex < 0 || iResultIndex >= pFeature->GetNumFeatureExtractionResults())
        return nullptr;
    // The accessor used here hands out a pointer to const, while featureExtractionResult returns a
    // mutable one. The caller in this file, populateSelectItemFromExtractedFeatureHitItem, stores
    // it as pointer to const again and only reads.
    return const_cast<KRFeatureExtractionResult*>(pFeature->GetFeatureExtractionResults(iResultIndex));
}

// A null feature counts as having zero results, so a loop bounded by this count does not run for
// it.
template <class FeatureT>
int KRSurfacePathFeatureResultCount(const FeatureT* pFeature)
{
    return pFeature ? pFeature->GetNumFeatureExtractionResults() : 0;
}

// An absolute distance of about 1.19e-7 in model units, not scaled by the size of the model. The
// same value serves three tests: distance to the triangle's plane, position inside the triangle,
// and closeness to a corner.
constexpr double kSurfacePathQueryPickEps = static_cast<double>(FLT_EPSILON);

void KRSurfacePathQueryWarn(const char* pszText)
{
    // The logger may come back null, so it is tested before its level is asked for.
    zvl::ref<zvl::Logger> logger = zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"));
    if (logger && logger->isWarningEnabled())
        logger->warning(zvl::String(pszText), ZVL_CODE_LOCATION);
}

// Whether the point lies on triangle t of the result (within the single-
// precision epsilon of its plane and inside it); q the point in the plane.
bool KRSurfacePathQueryOnTriangle(const KRFeatureExtractionResult& result, int t, const KRVector& point, KRVector* pQ,
                                  unsigned int* puiCorners)
{
    // The original triangle list is preferred where the result has one, otherwise the current list
    // is used. Either way the corner numbers index vertexArray, and these are the numbers handed
    // back in puiCorners.
    const zvl::Array<zvl::Vec3f>* pVertices = result.vertexArray.p();
    const zvl::Array<unsigned int>* pIndices =
        result.originalTrianglesIndices.p() ? result.originalTrianglesIndices.p() : result.trianglesIndices.p();
    // Triangle t occupies indices 3t to 3t + 2, so t = 4 needs a list of at least 15 entries. The
    // cast to size_t comes before the multiplication so that a large t does not overflow int.
    if (!pVertices || !pIndices || 3 * static_cast<size_t>(t) + 2 >= pIndices->size())
        return false;
    KRVectorArray aCorners;
    for (int k = 0; k < 3; ++k)
    {
        const unsigned int ui = (*pIndices)[3 * static_cast<size_t>(t) + static_cast<size_t>(k)];
        // A corner number beyond the vertex array rejects the triangle. puiCorners may already be
        // partly filled by then, so callers may use it only after a true return.
        if (ui >= pVertices->size())
            return false;
        puiCorners[k] = ui;
        const zvl::Vec3f& v = (*pVertices)[ui];
        aCorners.AddGrow(KRVector(v.x(), v.y(), v.z()));
    }
    KRPlane plane;
    // Corners that do not yield a plane, as when they coincide, make the triangle count as not
    // hit.
    if (!plane.SetFromPolygon(aCorners))
        return false;
    // Moving the point back along the normal by its plane distance gives its foot in the plane.
    // *pQ is written even if the tests below then fail, so it too has meaning for the caller only
    // after a true return.
    const double fDistance = plane.GetDistance(point);
    KRVector normal;
    plane.GetNormal(&normal);
    *pQ = point - fDistance * normal;
    return std::fabs(fDistance) < kSurfacePathQueryPickEps &&
           KRSurfacePathUtil::PointInTriangle(aCorners[0], aCorners[1], aCorners[2], *pQ, kSurfacePathQueryPickEps);
}

// Walks the straight path of a cutting plane through the items' points, s
// samples per segment (both ends included, s >= 2): each sample with its
// distance along the path.
template <class Visit>
void KRSurfacePathQueryWalkStraight(const std::vector<KRSurfacePathItem>& items, int s, Visit visit)
{
    // Length of the segments already finished, which offsets the distances of the current one.
    // With s = 5 and a first segment of length 10, the samples lie at 0, 2.5, 5, 7.5 and 10, and
    // the second segment starts again at 10. An inner picked point is therefore visited twice with
    // the same distance, and n items give (n - 1) * s visits.
    double fRun = 0.0;
    for (size_t i = 0; i + 1 < items.size(); ++i)
    {
        const KRVector& a = items[i].intersectionPoint;
        const KRVector d = items[i + 1].intersectionPoint - a;
        // s samples leave s - 1 gaps, so s = 2 makes the step the whole segment and s = 1 would
        // divide by zero. Both callers reject s below 2 first.
        const KRVector step = d / (s - 1);
        for (int j = 0; j < s; ++j)
            visit(a + j * step, fRun + j * step.Length());
        fRun += d.Length();
    }
}
} // namespace

// Translates the picked items into the selection form the surface path takes. The path object is
// created here and owned by the query through a raw pointer until the destructor.
KRSurfacePathQuery::KRSurfacePathQuery(KRFrameSet* pFrameSet, int iFrameIndex, KRSurfacePathPointType ePointType,
                                       const std::vector<KRSurfacePathItem>& items)
    : m_frameSet(pFrameSet), m_iFrameIndex(iFrameIndex), m_items(items), m_surfacePath(new KRSurfacePath)
{
    m_surfacePath->SetSampling(true);
    const KRFrame* frame = Frame();
    ZVL_ASSERT(frame);
    KRSurfacePath::KRSelectItemArray aSelection;
    for (const KRSurfacePathItem& item : m_items)
    {
        KRSelectItem select;
        if (item.entityType == KR_NORMAL_PART)
        {
            // A bad frame or part index leaves part null, and the IDs below then become -1 instead
            // of being read through a null pointer.
            const KRPart* part = frame && item.itemIndex >= 0 && item.itemIndex < frame->GetNumParts()
                                     ? frame->GetPart(item.itemIndex)
                                     : nullptr;
            ZVL_ASSERT(part);
            select.ubPartType = 0;
            select.frame.Set(m_iFrameIndex, frame ? frame->GetDataStateID() : -1);
            select.node.Set(item.nodeIndex, -1);
            select.element.Set(item.elementIndex, -1);
            select.intersectionPoint = item.intersectionPoint;
            select.iGeometryID = part ? part->GetID().iGeometryID : -1;
            select.iFEMModelID = part ? part->GetID().iModelID : -1;
            select.part.Set(item.itemIndex, part ? part->GetID().iID : -1);
        }
        else if (item.entityType == KR_ISO_SURFACE || item.entityType == KR_CUTPLANE ||
                 item.entityType == KR_ISO_VOLUME)
            populateSelectItemFromExtractedFeatureHitItem(m_iFrameIndex, item, &select);
        else
            ZVL_FAIL_MSG("Unhandled entity type");
        // One entry is pushed per picked item, whatever its type, so the selection keeps the order
        // and count of m_items.
        aSelection.push_back(select);
    }
    // Point type 0 selects by node, 1 by element and 2 by 3D coordinate. Node is the starting
    // value, so type 0 needs no branch of its own.
    KRItemType eItemType = KR_ITEM_NODE;
    if (ePointType == 1)
        eItemType = KR_ITEM_ELEMENT;
    else if (ePointType == 2)
        eItemType = KR_ITEM_3D_COORDINATE;
    else if (ePointType != 0)
        ZVL_FAIL_MSG("Not impl.");
    m_surfacePath->SetupFromSelection(m_frameSet.p(), eItemType, aSelection, false);
}

KRSurfacePathQuery::~KRSurfacePathQuery()
{
    delete m_surfacePath;
}

// Looks the frame up anew on each call and gives null when the set is gone or the index is out of
// range, so callers must test the result.
const KRFrame* KRSurfacePathQuery::Frame() const
{
    const KRFrameSet* pFrameSet = m_frameSet.p();
    if (!pFrameSet || m_iFrameIndex < 0 || m_iFrameIndex >= pFrameSet->GetNumFrames())
        return nullptr;
    return pFrameSet->GetFrame(m_iFrameIndex);
}

bool KRSurfacePathQuery::enableSampling(int iNumSamples)
{
    ZVL_ASSERT(m_surfacePath);
    // Zero switches sampling off and leaves the stored sample count untouched. Any other number
    // switches sampling on first, and the return value is then that of setting the count.
    if (iNumSamples == 0)
        return m_surfacePath->SetSampling(false);
    m_surfacePath->SetSampling(true);
    return m_surfacePath->SetNumSamples(iNumSamples);
}

// Integer division drops the remainder: three items make two segments, so 100 or 101 samples both
// give 50 per segment. Fewer than two items leave no segment and give 0, which callers treat as
// failure. The count is used whether or not sampling is switched on.
int KRSurfacePathQuery::CutPlaneSamplesPerSegment() const
{
    const int iNumSegments = static_cast<int>(m_items.size()) - 1;
    return iNumSegments > 0 ? m_surfacePath->GetNumSamples() / iNumSegments : 0;
}

// Points are appended to *pPoints without clearing it, so a caller wanting only this path passes
// an empty vector. Needs at least two items, all on parts or all on cutting planes; iso-surfaces
// and iso-volumes fail the type check with a warning.
bool KRSurfacePathQuery::generatePath(std::vector<KRVector>* pPoints)
{
    if (m_items.size() < 2 || !pPoints)
        return false;
    bool bAllParts = true, bAllCutPlanes = true;
    for (const KRSurfacePathItem& item : m_items)
    {
        bAllParts = bAllParts && item.entityType == KR_NORMAL_PART;
        bAllCutPlanes = bAllCutPlanes && item.entityType == KR_CUTPLANE;
    }
    if (!bAllParts && !bAllCutPlanes)
    {
        KRSurfacePathQueryWarn(
            "All items need to be on a part or a cutting plane. Both types cannot be mixed in the same query");
        return false;
    }
    if (bAllCutPlanes)
    {
        // Cutting-plane paths bypass m_surfacePath except for its sample count.
        const int s = CutPlaneSamplesPerSegment();
        if (s < 2)
            return false;
        KRSurfacePathQueryWalkStraight(m_items, s,
                                       [pPoints](const KRVector& point, double) { pPoints->push_back(point); });
        return true;
    }
    // A part path has to be computed before its points are read.
    if (!m_surfacePath->ComputePath())
        return false;
    // With sampling on the evenly requested sample points are returned, otherwise the points of
    // the computed path itself.
    const KRVectorArray& av = m_surfacePath->GetSampling() ? m_surfacePath->GetSamplePoints()
                                                           : m_surfacePath->GetPathPoints();
    for (int i = 0; i < av.GetNumItems(); ++i)
        pPoints->push_back(av[i]);
    return true;
}

// Fills two parallel lists, distance along the path and value there. The cutting-plane branch
// appends to them, while the part branch resizes and overwrites them. The first item alone decides
// the branch.
bool KRSurfacePathQuery::getScalarResultValues(int iResultID, std::vector<double>* pLength,
                                               std::vector<double>* pValues)
{
    std::vector<double>* length = pLength;
    std::vector<double>* results = pValues;
    ZVL_ASSERT(length);
    ZVL_ASSERT(results);
    const KRFrame* frame = Frame();
    ZVL_ASSERT(frame);
    if (!length || !results || !frame || m_items.empty())
        return false;
    if (m_items[0].entityType == KR_CUTPLANE)
    {
        // Same sample count and same walk as in generatePath, so with unchanged settings and empty
        // vectors entry i here belongs to point i there.
        const int s = CutPlaneSamplesPerSegment();
        const int iPlane = m_items[0].itemIndex;
        if (s < 2 || iPlane < 0 || iPlane >= frame->GetNumCutPlanes())
            return false;
        // All samples are read from the plane of the first item. iResultID plays no part in this
        // branch: the values are the scalars held by the plane's own extraction results.
        const KRDisplayCutPlane* pPlane = frame->GetCutPlane(iPlane);
        KRSurfacePathQueryWalkStraight(m_items, s, [&](const KRVector& point, double fLength) {
            length->push_back(fLength);
            // A sample where no value is found still gets an entry, DBL_MAX, which keeps both
            // lists the same length.
            results->push_back(sampleCutplaneResult(pPlane, point));
        });
        return true;
    }
    KRRealArray afXValues, afYValues;
    // This branch does not call ComputePath itself; in this class only generatePath does.
    if (!m_surfacePath->InterpolateScalars(KRResultID(iResultID, -1), frame->GetDataStateID(), afXValues, afYValues))
        return false;
    ZVL_ASSERT(afXValues.GetNumItems() == afYValues.GetNumItems());
    // Taking the shorter length keeps the copy within both arrays should their sizes differ.
    const int n = std::min(afXValues.GetNumItems(), afYValues.GetNumItems());
    length->resize(static_cast<size_t>(n));
    results->resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        (*length)[static_cast<size_t>(i)] = afXValues[i];
        (*results)[static_cast<size_t>(i)] = afYValues[i];
    }
    return true;
}

// Turns a pick on an extracted feature into a select item by finding the triangle under the picked
// point. For such items part holds the index of the extraction result, element the triangle index
// in it, and node the vertex index when the pick falls on a corner.
void KRSurfacePathQuery::populateSelectItemFromExtractedFeatureHitItem(int iFrameIndex, KRSurfacePathItem hitItem,
                                                                       KRSelectItem* pSelectItem)
{
    ZVL_ASSERT(hitItem.entityType != KR_NORMAL_PART);
    const KRFrameSet* pFrameSet = m_frameSet.p();
    const KRFrame* pFrame = pFrameSet && iFrameIndex >= 0 && iFrameIndex < pFrameSet->GetNumFrames()
                                ? pFrameSet->GetFrame(iFrameIndex)
                                : nullptr;
    ZVL_ASSERT(pFrame);
    if (!pSelectItem)
        return;
    // Every field is given a defined value before the frame is tested, so an early return leaves a
    // usable item with -1 for whatever was not found.
    pSelectItem->frame.Set(iFrameIndex, pFrame ? pFrame->GetDataStateID() : -1);
    pSelectItem->ubPartType = static_cast<unsigned char>(hitItem.entityType);
    pSelectItem->partTypeItem.Set(hitItem.itemIndex, -1);
    pSelectItem->element.Set(-1, -1);
    pSelectItem->node.Set(-1, -1);
    pSelectItem->part.Set(-1, -1);
    pSelectItem->iGeometryID = -1;
    pSelectItem->iFEMModelID = -1;
    pSelectItem->intersectionPoint = hitItem.intersectionPoint;
    if (!pFrame)
        return;
    const unsigned char ubType = static_cast<unsigned char>(hitItem.entityType);
    // The count is -1 for an unhandled type, which is raised to 0 so that the search is simply
    // skipped.
    const int iNumResults = std::max(0, featureExtractionResultCount(pFrame, ubType, hitItem.itemIndex));
    // First the triangles of the picked element, then all of them.
    int iFirstR = -1, iFirstT = -1;
    for (int iPass = 0; iPass < 2; ++iPass)
        for (int r = 0; r < iNumResults; ++r)
        {
            const KRFeatureExtractionResult* pResult = featureExtractionResult(pFrame, ubType, hitItem.itemIndex, r);
            const zvl::Array<unsigned int>* pSources = pResult ? pResult->trianglesSourceElementIndices.p() : nullptr;
            if (!pSources)
                continue;
            // The triangle index is stored as int, so the array size is capped before the cast.
            const int iNumTriangles = static_cast<int>(std::min<size_t>(pSources->size(), INT_MAX));
            for (int t = 0; t < iNumTriangles; ++t)
            {
                // The first pass only accepts triangles cut from the picked element. This matters
                // on a shared edge, where triangles of several elements contain the point and the
                // picked element's one should win.
                if (iPass == 0 && static_cast<int>((*pSources)[static_cast<size_t>(t)]) != hitItem.elementIndex)
                    continue;
                // Remembers the first triangle there is, as a fallback when no triangle contains
                // the point. If result 0 has no triangles and result 1 does, this is result 1,
                // triangle 0. The second pass visits all triangles, so recording it there is
                // enough.
                if (iPass == 1 && iFirstR < 0)
                {
                    iFirstR = r;
                    iFirstT = t;
                }
                KRVector q;
                unsigned int auiCorners[3];
                if (!KRSurfacePathQueryOnTriangle(*pResult, t, hitItem.intersectionPoint, &q, auiCorners))
                    continue;
                pSelectItem->part.Set(r, -1);
                pSelectItem->element.Set(t, -1);
                // Stays -1 for a hit inside the triangle and becomes the triangle index only when
                // a corner is matched below.
                pSelectItem->iPolygonIdx = -1;
                // Dereferencing the array and indexing it by the corners is valid here because the
                // triangle test returned true, which requires a vertex array and corner numbers
                // within it.
                const zvl::Array<zvl::Vec3f>& vertices = *pResult->vertexArray;
                for (int k = 0; k < 3; ++k)
                {
                    const zvl::Vec3f& v = vertices[auiCorners[k]];
                    // The distance is measured from q, the point moved into the plane, and not
                    // from the raw pick.
                    if ((KRVector(v.x(), v.y(), v.z()) - q).Length() < kSurfacePathQueryPickEps)
                    {
                        pSelectItem->node.Set(static_cast<int>(auiCorners[k]), -1);
                        pSelectItem->iPolygonIdx = t;
                        break;
                    }
                }
                // The first matching triangle ends the search in both passes.
                return;
            }
        }
    KRSurfacePathQueryWarn("Could not find item inside cut, iso or isovol");
    // A feature without any triangle leaves part and element -1.
    pSelectItem->part.Set(iFirstR, -1);
    pSelectItem->element.Set(iFirstT, -1);
}

// Asks the plane's extraction results in order and returns the first value found. DBL_MAX stands
// for no value, also when the plane is null.
double KRSurfacePathQuery::sampleCutplaneResult(const KRDisplayCutPlane* pPlane, const KRVector& point)
{
    if (!pPlane)
        return DBL_MAX;
    // A plane whose drawables are not built yet has no box: its results'
    // vertices give the extent instead.
    KRBox box = pPlane->GetBoundingBox();
    if (!box.IsValid())
    {
        box.Reset();
        for (int i = 0; i < pPlane->GetNumFeatureExtractionResults(); ++i)
        {
            const KRFeatureExtractionResult* pResult = pPlane->GetFeatureExtractionResults(i);
            const zvl::Array<zvl::Vec3f>* pVertices = pResult ? pResult->vertexArray.p() : nullptr;
            for (size_t k = 0; pVertices && k < pVertices->size(); ++k)
                box.Add(KRVector((*pVertices)[k].x(), (*pVertices)[k].y(), (*pVertices)[k].z()));
        }
    }
    // The tolerance follows the size of the plane: an extent of length 100 gives 1e-5. Without a
    // valid box it is 0.
    const double fTolerance = box.IsValid() ? box.Extent().Length() / 1e7 : 0.0;
    for (int i = 0; i < pPlane->GetNumFeatureExtractionResults(); ++i)
    {
        const KRFeatureExtractionResult* pResult = pPlane->GetFeatureExtractionResults(i);
        if (!pResult)
            continue;
        const double v = pResult->SampleScalarValue(point, -1, fTolerance);
        // DBL_MAX is about 1.8e308, so the no-value marker fails this test and the next result is
        // tried. A NaN fails it as well.
        if (v < 1e308)
            return v;
    }
    return DBL_MAX;
}

// Gives 0 for a null frame or a feature index out of range, but -1 for an unhandled type, so
// callers must allow for a negative count.
int KRSurfacePathQuery::featureExtractionResultCount(const KRFrame* pFrame, unsigned char ubPartType,
                                                     int iFeatureIndex) const
{
    if (!pFrame)
        return 0;
    switch (ubPartType)
    {
    case KR_ISO_SURFACE:
        ZVL_ASSERT(iFeatureIndex >= 0 && iFeatureIndex < pFrame->GetNumIsoSurfaces());
        if (iFeatureIndex < 0 || iFeatureIndex >= pFrame->GetNumIsoSurfaces())
            return 0;
        return KRSurfacePathFeatureResultCount(pFrame->GetIsoSurface(iFeatureIndex));
    case KR_CUTPLANE:
        ZVL_ASSERT(iFeatureIndex >= 0 && iFeatureIndex < pFrame->GetNumCutPlanes());
        if (iFeatureIndex < 0 || iFeatureIndex >= pFrame->GetNumCutPlanes())
            return 0;
        return KRSurfacePathFeatureResultCount(pFrame->GetCutPlane(iFeatureIndex));
    case KR_ISO_VOLUME:
        ZVL_ASSERT(iFeatureIndex >= 0 && iFeatureIndex < pFrame->GetNumIsoVolumes());
        if (iFeatureIndex < 0 || iFeatureIndex >= pFrame->GetNumIsoVolumes())
            return 0;
        return KRSurfacePathFeatureResultCount(pFrame->GetIsoVolume(iFeatureIndex));
    default:
        ZVL_FAIL_MSG("Unhandled entity type");
        return -1;
    }
}

// Uses the same type cases and feature range checks as featureExtractionResultCount, so the two
// must be changed together. The result index is checked in KRSurfacePathFeatureResult, and every
// failure gives null.
KRFeatureExtractionResult* KRSurfacePathQuery::featureExtractionResult(const KRFrame* pFrame, unsigned char ubPartType,
                                                                       int iFeatureIndex, int iResultIndex)
{
    if (!pFrame)
        return nullptr;
    switch (ubPartType)
    {
    case KR_ISO_SURFACE:
        ZVL_ASSERT(iFeatureIndex >= 0 && iFeatureIndex < pFrame->GetNumIsoSurfaces());
        if (iFeatureIndex < 0 || iFeatureIndex >= pFrame->GetNumIsoSurfaces())
            return nullptr;
        return KRSurfacePathFeatureResult(pFrame->GetIsoSurface(iFeatureIndex), iResultIndex);
    case KR_CUTPLANE:
        ZVL_ASSERT(iFeatureIndex >= 0 && iFeatureIndex < pFrame->GetNumCutPlanes());
        if (iFeatureIndex < 0 || iFeatureIndex >= pFrame->GetNumCutPlanes())
            return nullptr;
        return KRSurfacePathFeatureResult(pFrame->GetCutPlane(iFeatureIndex), iResultIndex);
    case KR_ISO_VOLUME:
        ZVL_ASSERT(iFeatureIndex >= 0 && iFeatureIndex < pFrame->GetNumIsoVolumes());
        if (iFeatureIndex < 0 || iFeatureIndex >= pFrame->GetNumIsoVolumes())
            return nullptr;
        return KRSurfacePathFeatureResult(pFrame->GetIsoVolume(iFeatureIndex), iResultIndex);
    default:
        ZVL_FAIL_MSG("Unhandled entity type");
        return nullptr;
    }
}
