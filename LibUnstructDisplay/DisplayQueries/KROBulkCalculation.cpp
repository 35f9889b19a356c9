// Bulk calculation. A part's surface is walked triangle by triangle; the
// triangles are grouped by element surface through flat sorted keys
// ((face << 32) + element) instead of ordered maps, and the nodes and element
// nodes on the surface are counted once by sorting and de-duplicating flat
// lists, so each item is summed once and in ascending key order.
//
// Regions of a cut are found in one pass over the
// triangles: the corners of each triangle are joined in a union-find over the
// shared vertices (path halving, union by lower root), then each triangle
// takes the region of its first corner's root, regions numbered in the order
// of their lowest triangle. Repeated passes that grow one region per pass
// would make a long strip quadratic.

#include "DisplayQueries/KROBulkCalculation.h"

#include "Foundation/KROBoundingBox.h"
#include "Features/KROCutPlaneManager.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "DisplayQueries/KROBulkValues.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayQueries/KROSP_PartIFS.h"
#include "Foundation/KROString.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataState.h"
#include "DataModel/KRODataVectorResult.h"
#include "Database/KRODatabase.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROResultIDArray.h"
#include "Database/KROStateSpec.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <climits>
#include <cmath>
#include <limits>

KRBulkCalculation::KRBulkCalculation(KRFrameSet* pFrameSet, int iFrameIndex)
    : m_frameSet(pFrameSet), m_iFrameIndex(iFrameIndex)
{
    // The logger is fetched once and kept; the code tests it for null before use, so the
    // calculation also works without one.
    m_logger = zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"));
}

KRBulkCalculation::~KRBulkCalculation() = default;

namespace
{
// Values from here upwards count as undefined and are left out of sums, minima and maxima.
constexpr double kBulkUndefinedFrom = 1e308;

// Running minimum, maximum, sum and count of defined values.
struct KRBulkStatistics
{
    // The start values are the wrong way round on purpose: the first ordinary value replaces both,
    // and fMin > fMax tells that nothing has been added.
    double fMin = 1e300;
    double fMax = -1e300;
    double fSum = 0.0;
    int iCount = 0;

    bool Add(double f)
    {
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // refused together with the undefined values. The return value tells callers whether the
        // item may also enter their integral.
        if (!(f < kBulkUndefinedFrom))
            return false;
        fMin = std::min(fMin, f);
        fMax = std::max(fMax, f);
        fSum += f;
        ++iCount;
        return true;
    }
};

// Sorts the list and drops repeats. A list spanning no more than 64 values
// per entry (a surface's or a volume's nodes, each listed several times) is
// marked in a bit table and read back in ascending order, which costs one pass
// and a table no larger than the list; a sparse list is sorted.
void KRBulkSortUnique(std::vector<int>* pList)
{
    std::vector<int>& aList = *pList;
    if (aList.empty())
        return;
    const auto range = std::minmax_element(aList.begin(), aList.end());
    // Computed in 64 bits, since the span of two ints can exceed the int range. {5, 6, 70, 70}
    // spans 66 values, within 64 * 4 = 256, and takes the bit table; {0, 1000} spans 1001, above
    // 128, and is sorted.
    const long long llMin = *range.first;
    const long long llSpan = static_cast<long long>(*range.second) - llMin + 1;
    if (llSpan > 64LL * static_cast<long long>(aList.size()))
    {
        std::sort(aList.begin(), aList.end());
        aList.erase(std::unique(aList.begin(), aList.end()), aList.end());
        return;
    }
    std::vector<uint64_t> auiMarks(static_cast<size_t>((llSpan + 63) / 64), 0);
    for (int i : aList)
    {
        // Offsets count from the smallest entry, so negative entries work too. With minimum 5, the
        // value 70 has offset 65 and sets bit 1 of word 1; a repeat sets the same bit again and so
        // disappears.
        const uint64_t uiOffset = static_cast<uint64_t>(i - llMin);
        auiMarks[uiOffset >> 6] |= uint64_t(1) << (uiOffset & 63);
    }
    aList.clear();
    // Clearing the lowest set bit in each step yields the bits in ascending order, and the loop
    // ends before __builtin_ctzll could see 0, for which its result is undefined. Word 1, bit 1
    // with minimum 5 gives back 5 + 64 + 1 = 70.
    for (size_t w = 0; w < auiMarks.size(); ++w)
        for (uint64_t uiBits = auiMarks[w]; uiBits != 0; uiBits &= uiBits - 1)
            aList.push_back(static_cast<int>(llMin + static_cast<long long>(64 * w) + __builtin_ctzll(uiBits)));
}

// Nodal statistics of the values at the listed indices (sorted, unique).
void KRBulkAddValuesAt(const KRDataPartScalarResult* pScalar, const std::vector<int>& aiIndices,
                       KRBulkStatistics* pStats)
{
    // The order of the list is the order of summation, so a sorted list gives the same rounding
    // however the nodes were collected. Negative indices are passed over; undefined values are
    // refused by Add.
    for (int i : aiIndices)
        if (i >= 0)
            pStats->Add(pScalar->GetValue(i));
}
} // namespace

// Gives null without a frame set or for an index outside it, so callers have to test the result
// before use.
const KRFrame* KRBulkCalculation::Frame() const
{
    const KRFrameSet* pFrameSet = m_frameSet.p();
    if (!pFrameSet || m_iFrameIndex < 0 || m_iFrameIndex >= pFrameSet->GetNumFrames())
        return nullptr;
    return pFrameSet->GetFrame(m_iFrameIndex);
}

// Returns false in all cases, so that a caller can report and leave in one statement. The message
// goes to the caller's string if there is one and to the error log if that is enabled.
bool KRBulkCalculation::Fail(const zvl::String& message, KRString* psMessage) const
{
    if (psMessage)
        *psMessage = KRString(message);
    if (m_logger && m_logger->isErrorEnabled())
        m_logger->error(message, ZVL_CODE_LOCATION);
    return false;
}

bool KRBulkCalculation::CheckFrameIndex(KRString* psMessage) const
{
    // Without a frame set the count is 0, so index 0 is refused as well.
    const int iNumFrames = m_frameSet.p() ? m_frameSet->GetNumFrames() : 0;
    if (m_iFrameIndex < iNumFrames)
        return true;
    return Fail(zvl::String("Illegal frame index specified: %1. Num frames: %2").arg(m_iFrameIndex).arg(iNumFrames),
                psMessage);
}

bool KRBulkCalculation::LoadResult(KRFEMResultType eType, KRResultID resultID, KRString* psMessage)
{
    if (makeSureResultIsLoaded(eType, resultID))
        return true;
    return Fail(zvl::String("Error loading result. Does the result with id: %1 exist?").arg(resultID.iID), psMessage);
}

// Checks run from the frame to the part to the result, so the message names the first thing that
// is missing, and pValues is untouched on failure. The result is loaded before the two compute
// steps because they look it up in the frame's data state and load nothing themselves.
bool KRBulkCalculation::getPartValues(KRPartInstanceID partID, KRFEMResultType eType, KRResultID resultID,
                                      KRBulkValues* pValues, KRString* psMessage)
{
    if (!CheckFrameIndex(psMessage))
        return false;
    const KRFrame* frame = Frame();
    ZVL_ASSERT(frame);
    const KRPart* pPart = frame ? frame->GetPartByID(partID) : nullptr;
    if (!pPart)
        return Fail(zvl::String("Part not found."), psMessage);
    if (!pPart->GetVizDataIFS() || !pPart->GetVizDataVertices())
        return Fail(zvl::String("Part empty."), psMessage);
    if (!LoadResult(eType, resultID, psMessage))
        return false;
    ZVL_ASSERT_RETURN(pValues, false);
    // Both steps write a group of statistics only when they found defined values. Fields without
    // data keep what the caller passed in, so pass a fresh KRBulkValues.
    computePartSurfaceData(pPart, eType, resultID, pValues);
    computePartVolumeData(pPart, eType, resultID, pValues);
    pValues->iGeometryIndex = partID.iModelID;
    pValues->iPartID = partID.iID;
    pValues->iNumNodes = pPart->GetNodes() ? pPart->GetNodes()->GetNumNodes() : 0;
    pValues->iNumElements = pPart->GetNumElements();
    KRBox box;
    if (KRSP_PartIFS::PartBoundingBox(pPart, &box))
    {
        pValues->vBoxCenter = box.Center();
        pValues->vBoxMin = box.m_min;
        pValues->vBoxMax = box.m_max;
    }
    return true;
}

// Appends one KRBulkValues per connected region of the cut, for each extraction result whose part
// has the requested result. Existing entries of pValues are kept, and failures return before
// anything is appended. A plane whose parts lack the result still returns true, with nothing
// added.
bool KRBulkCalculation::getCutplaneValues(int iCutPlaneID, KRFEMResultType eType, KRResultID resultID,
                                          bool bTriangleVertices, std::vector<KRBulkValues>* pValues,
                                          KRString* psMessage)
{
    if (!CheckFrameIndex(psMessage))
        return false;
    const KRFrame* frame = Frame();
    ZVL_ASSERT(frame);
    const KRCutPlaneManager* cpm = m_frameSet->GetCutPlaneManager();
    ZVL_ASSERT(cpm);
    // The plane is found by ID in the manager, and its position there is used as the index into
    // the frame's cut planes. The range check is needed because the frame may have fewer planes
    // than the manager. A plane that is found also implies that cpm is not null, which the code
    // below relies on.
    const int iPlane = cpm ? cpm->Find(iCutPlaneID) : -1;
    const KRDisplayCutPlane* pPlane =
        frame && iPlane >= 0 && iPlane < frame->GetNumCutPlanes() ? frame->GetCutPlane(iPlane) : nullptr;
    if (!pPlane)
        return Fail(zvl::String("Cutting plane not found."), psMessage);
    if (!LoadResult(eType, resultID, psMessage))
        return false;
    ZVL_ASSERT_RETURN(pValues, false);
    bool bClip = false;
    // Looks for another plane that clips, leaving out the requested one. Without any, the point
    // test per triangle can be skipped altogether.
    for (int i = 0; i < cpm->GetNumPlanes(); ++i)
        bClip = bClip || (cpm->GetID(i) != iCutPlaneID && cpm->GetAttributes(i) && cpm->GetAttributes(i)->GetUseClipping());
    KRVector normal = pPlane->GetComputedParameters().GetNormal();
    // With unit length, the product of a vector and the normal is the component through the plane,
    // in the unit of the result.
    normal.Normalize();
    // The values stored with the cut belong to the scalar mapped on it. They can serve for the
    // nodal figures only if that is the scalar asked for; otherwise the nodal fields stay unset.
    const bool bSameScalar = pPlane->GetComputedParameters().GetMapScalarID() == resultID;
    const KRDataState* pState = frame->GetDataState();
    std::vector<size_t> regions, order, start;
    for (int r = 0; r < pPlane->GetNumFeatureExtractionResults(); ++r)
    {
        const KRFeatureExtractionResult* pResult = pPlane->GetFeatureExtractionResults(r);
        const zvl::Array<unsigned int>* pSources = pResult ? pResult->trianglesSourceElementIndices.p() : nullptr;
        if (!pSources)
            continue;
        const KRDataPartScalarResult* partScalarResult =
            pState && eType == KRFEM_RESTYPE_SCALAR ? pState->GetScalarPart(pResult->partInstanceID, resultID) : nullptr;
        const KRDataPartVectorResult* partVectorResult =
            pState && eType == KRFEM_RESTYPE_VECTOR ? pState->GetVectorPart(pResult->partInstanceID, resultID) : nullptr;
        const KRPart* pPart = pResult->partIndex >= 0 && pResult->partIndex < frame->GetNumParts()
                                  ? frame->GetPart(pResult->partIndex)
                                  : nullptr;
        const KRDataFEMElements* pElements =
            pPart && pPart->GetDataPart() ? pPart->GetDataPart()->GetElements() : nullptr;
        const KRNodes* pNodes = pPart ? pPart->GetCurrentNodes() : nullptr;
        // An extraction result is passed over when its part has no such result or no elements, so
        // the code below can use pElements and the result of the requested type without testing
        // again.
        if (!(partScalarResult || partVectorResult) || !pElements)
            continue;
        const size_t numRegions = detectRegions(*pResult, &regions);
        const zvl::Array<zvl::Vec3f>* pVertices = pResult->CurrentVertexArray();
        const zvl::Array<unsigned int>* pTriangles = pResult->trianglesIndices.p();
        // The original corner indices are preferred for counting nodes, as detectRegions prefers
        // them for joining triangles. Positions and areas use trianglesIndices, which match the
        // current vertex array.
        const zvl::Array<unsigned int>* pNodeCorners =
            pResult->originalTrianglesIndices.p() ? pResult->originalTrianglesIndices.p() : pTriangles;
        const KRDataPartScalarResult* pCutScalar = pResult->pDataScl;
        const KRRealArray* pafCutValues = pCutScalar ? pCutScalar->GetResults() : nullptr;
        const KRFEMResultMappingType eCutMapping =
            pCutScalar ? pCutScalar->GetResultMapping() : KRFEM_RESMAPPING_UNKNOWN;
        const bool bNodal = bSameScalar && pafCutValues &&
                            (eCutMapping == KRFEM_RESMAPPING_NODES || eCutMapping == KRFEM_RESMAPPING_ELEMENT_NODES);
        // Triangles by region, each region in index order (counting sort).
        const size_t numTriangles = std::min(regions.size(), pSources->size());
        start.assign(numRegions + 1, 0);
        // Counts go one slot up, so that the running sum turns them into start positions. Regions
        // {0, 1, 0} give the counts {0, 2, 1}, then the starts {0, 2, 3}; region 0 takes the
        // places 0 and 1 of the order, region 1 takes place 2.
        for (size_t t = 0; t < numTriangles; ++t)
            ++start[regions[t] + 1];
        for (size_t i = 0; i < numRegions; ++i)
            start[i + 1] += start[i];
        order.assign(numTriangles, 0);
        {
            // A copy of the starts is advanced while filling, because start itself is still needed
            // as the bounds of each region below. For regions {0, 1, 0} the order becomes {0, 2,
            // 1}.
            std::vector<size_t> fill(start.begin(), start.end() - 1);
            for (size_t t = 0; t < numTriangles; ++t)
                order[fill[regions[t]]++] = t;
        }
        for (size_t i = 0; i < numRegions; ++i)
        {
            KRBulkValues values;
            std::vector<std::pair<unsigned int, double>> elementAreas;
            std::vector<int> aiNodes;
            KRBox box;
            box.Reset();
            KRBulkStatistics nodeStats;
            for (size_t o = start[i]; o < start[i + 1]; ++o)
            {
                const size_t t = order[o];
                KRVector corners[3];
                // bCorners turns false at the first corner index outside its array. Such a
                // triangle has area 0 and adds nothing to the box, but its element is still
                // counted.
                bool bCorners = pVertices && pTriangles && 3 * t + 2 < pTriangles->size();
                for (int k = 0; k < 3 && bCorners; ++k)
                {
                    const unsigned int v = (*pTriangles)[3 * t + static_cast<size_t>(k)];
                    bCorners = v < pVertices->size();
                    if (bCorners)
                        corners[k] = KRVector((*pVertices)[v].x(), (*pVertices)[v].y(), (*pVertices)[v].z());
                }
                // The first corner decides for the whole triangle. The test comes before anything
                // is collected, so a clipped triangle adds no area, element, node or value.
                if (bClip && bCorners && cpm->IsPointClipped(m_iFrameIndex, corners[0], iCutPlaneID))
                    continue;
                elementAreas.emplace_back((*pSources)[t], bCorners ? triangleArea(*pTriangles, *pVertices, t) : 0.0);
                for (int k = 0; k < 3 && bCorners; ++k)
                {
                    box.Add(corners[k]);
                    if (bTriangleVertices)
                        values.avTriangleVertices.AddGrow(corners[k]);
                }
                for (int k = 0; k < 3 && pNodeCorners && 3 * t + 2 < pNodeCorners->size(); ++k)
                    aiNodes.push_back(static_cast<int>((*pNodeCorners)[3 * t + static_cast<size_t>(k)]));
                for (int k = 0; k < 3 && bNodal; ++k)
                {
                    const size_t c = 3 * t + static_cast<size_t>(k);
                    // Node results are indexed by vertex, so the index is read from the triangle
                    // list. Element-node results have one value per triangle corner, so the
                    // corner's position is the index: corner 2 of triangle 4 reads value 14. An
                    // index that cannot be found becomes -1 and is dropped below.
                    const long long idx = eCutMapping == KRFEM_RESMAPPING_NODES
                                              ? (pTriangles && c < pTriangles->size() ? (*pTriangles)[c] : -1LL)
                                              : static_cast<long long>(c);
                    if (idx >= 0 && idx < pafCutValues->GetNumItems())
                        nodeStats.Add((*pafCutValues)[static_cast<int>(idx)]);
                }
            }
            // Elements ascending, each element's triangle areas summed in triangle order.
            std::stable_sort(elementAreas.begin(), elementAreas.end(),
                             [](const std::pair<unsigned int, double>& a, const std::pair<unsigned int, double>& b) {
                                 return a.first < b.first;
                             });
            KRBulkStatistics stats;
            double fArea = 0.0, fIntegral = 0.0, fVolume = 0.0;
            int iNumElements = 0;
            // After sorting, the triangles of an element are neighbours, so one run of equal
            // indices is one element. The inner loop advances k past the run, which is why the
            // outer loop has no step of its own.
            for (size_t k = 0; k < elementAreas.size();)
            {
                const unsigned int uiElement = elementAreas[k].first;
                double fElementArea = 0.0;
                for (; k < elementAreas.size() && elementAreas[k].first == uiElement; ++k)
                    fElementArea += elementAreas[k].second;
                ++iNumElements;
                const int e = static_cast<int>(uiElement);
                // Compared as unsigned before e is used, so an index too large for an int cannot
                // pass as a negative element. An element outside the range still adds its area,
                // but has no value and no volume.
                const bool bElement = uiElement < static_cast<unsigned int>(pElements->GetNumElements());
                double fValue = KR_UNDEFINED_REAL;
                if (eType == KRFEM_RESTYPE_SCALAR)
                {
                    ZVL_ASSERT(partScalarResult);
                    if (bElement)
                        fValue = partScalarResult->GetElementValue(e, pElements, nullptr, KR_INTERPOLATION_AVERAGE,
                                                                   nullptr);
                }
                else
                {
                    ZVL_ASSERT(partVectorResult);
                    const KRVector v = bElement ? partVectorResult->GetElementValue(e, pElements, nullptr,
                                                                                   KR_INTERPOLATION_AVERAGE, nullptr)
                                                : KR_UNDEFINED_VECTOR;
                    // One undefined component makes the whole vector undefined; multiplying it by
                    // the normal first could produce an ordinary looking number.
                    if (v.x < kBulkUndefinedFrom && v.y < kBulkUndefinedFrom && v.z < kBulkUndefinedFrom)
                        fValue = v * normal;
                }
                fArea += fElementArea;
                // The area total includes elements without a value, the integral does not. Values
                // 10 and 20 on areas 1 and 3 give the integral 70, while the average further down
                // is 15, because it weighs elements equally and not by area.
                if (stats.Add(fValue))
                    fIntegral += fElementArea * fValue;
                // Adds the full volume of each element the region cuts, not a part of it. An
                // element that lies in two regions counts in both.
                if (bElement && pNodes)
                    fVolume += pElements->GetElementVolume(e, pNodes);
            }
            KRBulkSortUnique(&aiNodes);
            values.iGeometryIndex = pResult->partInstanceID.iModelID;
            values.iPartID = pResult->partInstanceID.iID;
            // A region clipped away has an empty box: its box stays undefined.
            if (box.IsValid())
            {
                values.vBoxCenter = box.Center();
                values.vBoxMin = box.m_min;
                values.vBoxMax = box.m_max;
            }
            if (stats.iCount > 0)
            {
                values.fSurfaceMin = stats.fMin;
                values.fSurfaceMax = stats.fMax;
                values.fSurfaceAverage = stats.fSum / stats.iCount;
                values.fSurfaceIntegral = fIntegral;
            }
            // The indices were sorted and made unique above, so a corner shared by several
            // triangles counts as one node.
            values.iNumNodes = static_cast<int>(aiNodes.size());
            values.iNumSurfaceItems = values.iNumElements = iNumElements;
            values.fSurfaceArea = fArea;
            if (nodeStats.iCount > 0)
            {
                values.fSurfaceNodeMin = nodeStats.fMin;
                values.fSurfaceNodeMax = nodeStats.fMax;
                values.fSurfaceNodeAverage = nodeStats.fSum / nodeStats.iCount;
            }
            values.fVolume = fVolume;
            pValues->push_back(values);
        }
    }
    return true;
}

// Groups the part's triangles by element surface and takes one value per surface: the surface
// value of a scalar, or for a vector the element average multiplied by the surface normal. Nodal
// figures are made separately from the nodes, or element nodes, that lie on the surface, and for
// scalars only.
void KRBulkCalculation::computePartSurfaceData(const KRPart* pPart, KRFEMResultType eType, KRResultID resultID,
                                               KRBulkValues* pValues)
{
    const KRFrame* frame = Frame();
    ZVL_ASSERT(frame);
    const KRVizDataIFS* pIFS = pPart ? pPart->GetVizDataIFS() : nullptr;
    const zvl::Array<unsigned int>* pSources = pIFS ? pIFS->trianglesSourceElementIndices.p() : nullptr;
    const KRVizDataVertices* pVizVertices = pPart ? pPart->GetVizDataVertices() : nullptr;
    if (!frame || !pSources || !pValues)
        return;
    const KRDataState* pState = frame->GetDataState();
    const KRDataPartScalarResult* partScalarResult =
        pState && eType == KRFEM_RESTYPE_SCALAR ? pState->GetScalarPart(pPart->GetID(), resultID) : nullptr;
    const KRDataPartVectorResult* partVectorResult =
        pState && eType == KRFEM_RESTYPE_VECTOR ? pState->GetVectorPart(pPart->GetID(), resultID) : nullptr;
    const KRDataFEMElements* pElements = pPart->GetDataPart() ? pPart->GetDataPart()->GetElements() : nullptr;
    const zvl::Array<unsigned char>* pFaces = pIFS->trianglesSourceElementSurfaceLocalIndices.p();
    const zvl::Array<unsigned int>* pTriangles = pIFS->trianglesIndices();
    const KRVizDataVertices::VertexArray* pVertices = pVizVertices ? pVizVertices->trianglesVertexArray() : nullptr;

    // One display triangle with the element surface it belongs to. Face 2 of element 7 has the key
    // 2 * 4294967296 + 7 = 8589934599, so sorting goes by face first and by element within a face.
    struct SurfaceTriangle
    {
        uint64_t key;
        size_t t;
    };
    std::vector<SurfaceTriangle> triangles;
    std::vector<int> aiSurfaceNodes, aiSurfaceElementNodes;
    const KRFEMResultMappingType eMapping =
        partScalarResult ? partScalarResult->GetResultMapping() : KRFEM_RESMAPPING_UNKNOWN;
    if (partScalarResult || partVectorResult)
    {
        if (pElements)
        {
            const size_t uiNumTriangles = pSources->size();
            triangles.reserve(uiNumTriangles);
            KRIntArray aiFace;
            for (size_t t = 0; t < uiNumTriangles; ++t)
            {
                const unsigned int uiElement = (*pSources)[t];
                // Without a face entry the triangle counts as face 0, so the triangles of such an
                // element fall into one group.
                const unsigned char ubFace = pFaces && t < pFaces->size() ? (*pFaces)[t] : 0;
                triangles.push_back({(static_cast<uint64_t>(ubFace) << 32) + uiElement, t});
                // Only the list that fits the result's mapping is filled. The triangles of one
                // surface list the same nodes repeatedly; KRBulkSortUnique removes the repeats
                // before anything is summed.
                if (eMapping == KRFEM_RESMAPPING_NODES)
                    for (int k = 0; k < 3; ++k)
                        aiSurfaceNodes.push_back(pPart->GetPolygonNode(static_cast<int>(t), k));
                else if (eMapping == KRFEM_RESMAPPING_ELEMENT_NODES &&
                         uiElement < static_cast<unsigned int>(pElements->GetNumElements()))
                {
                    aiFace.SetNumItems(0);
                    if (pElements->GetElementSurface(static_cast<int>(uiElement), ubFace, &aiFace))
                        for (int k = 0; k < aiFace.GetNumItems() && k < 255; ++k)
                            aiSurfaceElementNodes.push_back(
                                pElements->GetElementNodeFromElementAndNodeIndex(static_cast<int>(uiElement), aiFace[k]));
                }
            }
        }
    }
    // Ascending keys; within a key the triangles keep their order, so the
    // area sums as the triangles come and the last triangle's normal counts.
    std::stable_sort(triangles.begin(), triangles.end(),
                     [](const SurfaceTriangle& a, const SurfaceTriangle& b) { return a.key < b.key; });
    KRBulkStatistics stats;
    double fIntegral = 0.0;
    double fTotalArea = 0.0;
    int iNumSurfaces = 0;
    for (size_t i = 0; i < triangles.size();)
    {
        const uint64_t key = triangles[i].key;
        double fArea = 0.0;
        size_t tLast = triangles[i].t;
        for (; i < triangles.size() && triangles[i].key == key; ++i)
        {
            // Without indices or vertices the area stays 0, but the surface is still counted and
            // its value still enters the minimum, maximum and average.
            if (pTriangles && pVertices)
                fArea += triangleArea(*pTriangles, *pVertices, triangles[i].t);
            tLast = triangles[i].t;
        }
        ++iNumSurfaces;
        // Takes the key apart again: the low 32 bits are the element, the bits above are the face.
        // An element index too large for an int comes out negative and is refused by the range
        // check.
        const int iElement = static_cast<int>(key & 0xFFFFFFFFu);
        const unsigned char ubFace = static_cast<unsigned char>(key >> 32);
        double fValue = KR_UNDEFINED_REAL;
        // pElements needs no null test here, since triangles are collected only when it is set.
        const bool bElement = iElement >= 0 && iElement < pElements->GetNumElements();
        if (eType == KRFEM_RESTYPE_SCALAR)
        {
            ZVL_ASSERT(partScalarResult);
            if (bElement)
                fValue = partScalarResult->GetElementSurfaceValue(iElement, ubFace, pElements, nullptr);
        }
        else
        {
            ZVL_ASSERT(partVectorResult);
            if (bElement)
            {
                const KRVector v =
                    partVectorResult->GetElementValue(iElement, pElements, nullptr, KR_INTERPOLATION_AVERAGE, nullptr);
                // The normal comes from the last triangle of the surface and stands for the whole
                // of it, so a surface with several triangles still gives one value.
                if (v.x < kBulkUndefinedFrom && v.y < kBulkUndefinedFrom && v.z < kBulkUndefinedFrom)
                    fValue = v * pPart->GetPolygonNormal(static_cast<int>(tLast));
            }
        }
        fTotalArea += fArea;
        // A surface without a value adds to the total area but not to the integral. The integral
        // therefore covers only the surfaces that have a value.
        if (stats.Add(fValue))
            fIntegral += fArea * fValue;
    }
    KRBulkStatistics nodeStats;
    if (partScalarResult)
    {
        KRBulkSortUnique(&aiSurfaceNodes);
        KRBulkSortUnique(&aiSurfaceElementNodes);
        // At most one of the two lists has entries. For any other mapping both are empty, no value
        // is added and the nodal fields below stay as they were.
        KRBulkAddValuesAt(partScalarResult, eMapping == KRFEM_RESMAPPING_NODES ? aiSurfaceNodes : aiSurfaceElementNodes,
                          &nodeStats);
    }
    // Written even when the part has no such result, and then both are 0. The statistics below are
    // written only if there is a defined value.
    pValues->iNumSurfaceItems = iNumSurfaces;
    pValues->fSurfaceArea = fTotalArea;
    if (stats.iCount > 0)
    {
        pValues->fSurfaceMin = stats.fMin;
        pValues->fSurfaceMax = stats.fMax;
        pValues->fSurfaceIntegral = fIntegral;
        pValues->fSurfaceAverage = stats.fSum / stats.iCount;
    }
    if (nodeStats.iCount > 0)
    {
        pValues->fSurfaceNodeMin = nodeStats.fMin;
        pValues->fSurfaceNodeMax = nodeStats.fMax;
        pValues->fSurfaceNodeAverage = nodeStats.fSum / nodeStats.iCount;
    }
}

// Walks the volume elements of the part directly instead of its display triangles, so elements
// inside the part count as well. A vector enters by its length here, as there is no surface normal
// to multiply with.
void KRBulkCalculation::computePartVolumeData(const KRPart* pPart, KRFEMResultType eType, KRResultID resultID,
                                              KRBulkValues* pValues)
{
    const KRDataFEMElements* pElements =
        pPart && pPart->GetDataPart() ? pPart->GetDataPart()->GetElements() : nullptr;
    const KRNodes* pNodes = pPart ? pPart->GetCurrentNodes() : nullptr;
    if (!pElements || !pNodes || !pValues)
        return;
    const KRFrame* frame = Frame();
    ZVL_ASSERT(frame);
    const KRDataState* pState = frame ? frame->GetDataState() : nullptr;
    const KRDataPartScalarResult* partScalarResult =
        pState && eType == KRFEM_RESTYPE_SCALAR ? pState->GetScalarPart(pPart->GetID(), resultID) : nullptr;
    const KRDataPartVectorResult* partVectorResult =
        pState && eType == KRFEM_RESTYPE_VECTOR ? pState->GetVectorPart(pPart->GetID(), resultID) : nullptr;
    const KRFEMResultMappingType eMapping =
        partScalarResult ? partScalarResult->GetResultMapping() : KRFEM_RESMAPPING_UNKNOWN;
    KRBulkStatistics stats, nodeStats;
    double fIntegral = 0.0, fTotalVolume = 0.0;
    bool bVolume = false;
    std::vector<int> aiVolumeNodes;
    const int iNumNodes = pNodes->GetNumNodes();
    for (int e = 0; e < pElements->GetNumElements(); ++e)
    {
        if (!KRFEMIsVolumeElement(pElements->GetElementType(e)))
            continue;
        const double fVolume = pElements->GetElementVolume(e, pNodes);
        fTotalVolume += fVolume;
        // Kept apart from the total, so that a part whose volume elements sum to 0 still reports
        // its volume, while one without volume elements leaves the fields alone.
        bVolume = true;
        double fValue = KR_UNDEFINED_REAL;
        if (eType == KRFEM_RESTYPE_SCALAR)
        {
            ZVL_ASSERT(partScalarResult);
            if (partScalarResult)
                fValue = partScalarResult->GetElementValue(e, pElements, nullptr, KR_INTERPOLATION_AVERAGE, nullptr);
        }
        else if (eType == KRFEM_RESTYPE_VECTOR)
        {
            ZVL_ASSERT(partVectorResult);
            if (partVectorResult)
            {
                const KRVector v =
                    partVectorResult->GetElementValue(e, pElements, nullptr, KR_INTERPOLATION_AVERAGE, nullptr);
                if (v.x < kBulkUndefinedFrom && v.y < kBulkUndefinedFrom && v.z < kBulkUndefinedFrom)
                    fValue = v.Length();
            }
        }
        // Elements without a value count in the total volume but not in the integral or the
        // average. The average weighs elements equally, whatever their volume.
        if (stats.Add(fValue))
            fIntegral += fVolume * fValue;
        const int* piNodes = pElements->GetElementNodes(e);
        const int iCount = pElements->GetNumElementNodes(e);
        // Neighbouring elements list their shared nodes again, so the values are not added here
        // but after the repeats have been removed.
        for (int k = 0; k < iCount && piNodes; ++k)
            if (piNodes[k] >= 0 && piNodes[k] < iNumNodes)
                aiVolumeNodes.push_back(piNodes[k]);
        // Here an element has values of its own at its nodes, and each element is visited once, so
        // they can be added at once. Without a scalar result eMapping is KRFEM_RESMAPPING_UNKNOWN,
        // so partScalarResult is set inside this branch.
        if (eMapping == KRFEM_RESMAPPING_ELEMENT_NODES)
            for (int k = 0; k < iCount; ++k)
                nodeStats.Add(partScalarResult->GetValue(pElements->GetElementStart(e) + k));
    }
    if (!bVolume)
        return;
    pValues->fVolume = fTotalVolume;
    // True as soon as one value was added, which also keeps the division by iCount away from 0.
    if (stats.fMin <= stats.fMax)
    {
        pValues->fVolumeMin = stats.fMin;
        pValues->fVolumeMax = stats.fMax;
        pValues->fVolumeAverage = stats.fSum / stats.iCount;
        pValues->fVolumeIntegral = fIntegral;
    }
    if (eMapping == KRFEM_RESMAPPING_NODES)
    {
        KRBulkSortUnique(&aiVolumeNodes);
        KRBulkAddValuesAt(partScalarResult, aiVolumeNodes, &nodeStats);
    }
    if (nodeStats.iCount > 0)
    {
        pValues->fVolumeNodeMin = nodeStats.fMin;
        pValues->fVolumeNodeMax = nodeStats.fMax;
        pValues->fVolumeNodeAverage = nodeStats.fSum / nodeStats.iCount;
    }
}

// Half the length of the cross product of two edges: for (0,0,0), (3,0,0), (0,4,0) it is 12 / 2 =
// 6. A triangle or a corner outside the arrays gives 0, so callers can add the result without a
// check of their own.
double KRBulkCalculation::triangleArea(const zvl::Array<unsigned int>& indices,
                                       const zvl::Array<zvl::Vector3<float>>& vertices, size_t t)
{
    if (3 * t + 2 >= indices.size())
        return 0.0;
    const unsigned int ia = indices[3 * t], ib = indices[3 * t + 1], ic = indices[3 * t + 2];
    if (ia >= vertices.size() || ib >= vertices.size() || ic >= vertices.size())
        return 0.0;
    const zvl::Vector3<float> ab = vertices[ib] - vertices[ia];
    const zvl::Vector3<float> ac = vertices[ic] - vertices[ia];
    const float cx = ab.y() * ac.z() - ab.z() * ac.y();
    const float cy = ab.z() * ac.x() - ab.x() * ac.z();
    const float cz = ab.x() * ac.y() - ab.y() * ac.x();
    return static_cast<double>(0.5f * std::sqrt(cx * cx + cy * cy + cz * cz));
}

// Gives each triangle the number of its region and returns the number of regions. Triangles
// (0,1,2), (3,4,5), (2,6,7) become the regions 0, 1, 0, because the first and the third share
// vertex 2. Without usable input the list is empty and the count 0, so the caller's loops over
// triangles and regions do nothing.
size_t KRBulkCalculation::detectRegions(const KRFeatureExtractionResult& result, std::vector<size_t>* pRegions)
{
    ZVL_ASSERT_RETURN(pRegions, 0);
    pRegions->clear();
    const zvl::Array<zvl::Vec3f>* pVertices = result.vertexArray.p();
    const zvl::Array<unsigned int>* pTriangles =
        result.originalTrianglesIndices.p() ? result.originalTrianglesIndices.p() : result.trianglesIndices.p();
    if (!pVertices || !pTriangles || pTriangles->empty())
        return 0;
    const auto start = std::chrono::steady_clock::now();
    const size_t nodeCount = pVertices->size();
    // One or two indices left over at the end form no triangle and are dropped.
    const size_t triangleCount = pTriangles->size() / 3;
    const unsigned int* triIndexArr = &(*pTriangles)[0];
    // Corners come from files: one beyond the vertices makes the cut
    // unusable, so it has no regions.
    for (size_t t = 0; t < triangleCount; ++t)
    {
        const size_t v1 = triIndexArr[3 * t], v2 = triIndexArr[3 * t + 1], v3 = triIndexArr[3 * t + 2];
        ZVL_ASSERT(v1 < nodeCount);
        ZVL_ASSERT(v2 < nodeCount);
        ZVL_ASSERT(v3 < nodeCount);
        if (v1 >= nodeCount || v2 >= nodeCount || v3 >= nodeCount)
            return 0;
    }
    std::vector<unsigned int> parent(nodeCount);
    for (size_t n = 0; n < nodeCount; ++n)
        parent[n] = static_cast<unsigned int>(n);
    // parent[n] is at most n, because join hangs the higher root under the lower one; so the walk
    // only goes down and must end. It also shortens the path on the way: with 5 -> 3 -> 1, find(5)
    // sets parent[5] to 1 and stops there.
    auto find = [&parent](unsigned int n) {
        while (parent[n] != n)
        {
            parent[n] = parent[parent[n]];
            n = parent[n];
        }
        return n;
    };
    auto join = [&](unsigned int a, unsigned int b) {
        a = find(a);
        b = find(b);
        if (a < b)
            parent[b] = a;
        else if (b < a)
            parent[a] = b;
    };
    for (size_t t = 0; t < triangleCount; ++t)
    {
        // Two joins are enough, since the second and third corners are then connected through the
        // first.
        join(triIndexArr[3 * t], triIndexArr[3 * t + 1]);
        join(triIndexArr[3 * t], triIndexArr[3 * t + 2]);
    }
    const size_t unset = std::numeric_limits<size_t>::max();
    std::vector<size_t> rootRegion(nodeCount, unset);
    pRegions->resize(triangleCount);
    size_t numRegions = 0;
    for (size_t t = 0; t < triangleCount; ++t)
    {
        // All corners of a triangle have the same root by now, so looking up the first is enough.
        // The entry is taken by reference, so that a new number is stored for the later triangles
        // of the region.
        size_t& region = rootRegion[find(triIndexArr[3 * t])];
        if (region == unset)
            region = numRegions++;
        (*pRegions)[t] = region;
    }
    if (m_logger && m_logger->isInfoEnabled())
    {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        m_logger->info(zvl::String("%1 regions detected in %2 ms")
                           .arg(static_cast<int>(std::min<size_t>(numRegions, INT_MAX)))
                           .arg(ms),
                       ZVL_CODE_LOCATION);
    }
    return numRegions;
}

// Answers true without loading if any of the state's models already has the result. Otherwise the
// database is asked to add just this one result to the same state, which is why lookups in the
// frame's data state must come after this call.
bool KRBulkCalculation::makeSureResultIsLoaded(KRFEMResultType eType, KRResultID resultID)
{
    const KRFrame* pFrame = Frame();
    const KRDataState* state = pFrame ? pFrame->GetDataState() : nullptr;
    ZVL_ASSERT(state);
    if (!state)
        return false;
    for (int m = 0; m < state->GetNumFEMModels(); ++m)
    {
        const KRDataFEMModel* pModel = state->GetFEMModel(m);
        if (!pModel)
            continue;
        if ((eType == KRFEM_RESTYPE_SCALAR && pModel->GetScalarByID(resultID)) ||
            (eType == KRFEM_RESTYPE_VECTOR && pModel->GetVectorByID(resultID)) ||
            (eType == KRFEM_RESTYPE_DISPLACEMENT && pModel->GetDisplacementsByID(resultID.iID)))
            return true;
    }
    // The spec holds pointers to these two local arrays, so they have to live until AddState has
    // returned. Displacements are asked for by plain number, hence the second array.
    KRResultIDArray aIDs;
    aIDs.AddGrow(resultID);
    KRIntArray aiDisplacementIDs;
    aiDisplacementIDs.AddGrow(resultID.iID);
    KRStateSpec spec;
    if (eType == KRFEM_RESTYPE_SCALAR)
        spec.m_paScalarResultIDs = &aIDs;
    else if (eType == KRFEM_RESTYPE_VECTOR)
        spec.m_paVectorResultIDs = &aIDs;
    else if (eType == KRFEM_RESTYPE_DISPLACEMENT)
        spec.m_paiDisplacementIDs = &aiDisplacementIDs;
    // m_frameSet needs no test here: a state was found, so Frame() had a frame set to take it
    // from.
    KRDatabase* database = m_frameSet->GetDatabase();
    ZVL_ASSERT(database);
    if (database && database->AddState(state->GetID(), spec, false, nullptr, nullptr))
    {
        if (m_logger && m_logger->isDebugEnabled())
            m_logger->debug(zvl::String("KRBulkCalculator: Result loaded by Query."), ZVL_CODE_LOCATION);
        return true;
    }
    if (m_logger && m_logger->isErrorEnabled())
        m_logger->error(zvl::String("Could not load state."), ZVL_CODE_LOCATION);
    return false;
}
