// A part's share of an isovolume: the boundary of the region where the iso
// scalar lies between two bounds, made of the isosurfaces at the bounds and
// the hull triangles between them (faces or clipped outer faces in range).
// Values per element are constant per element, so their boundary is made of
// hull faces only.
// Members of KRDataFEMPart, defined here beside the intersectors that they
// drive (as KRODataFEMPartIntersect.cpp).

#include "DataModel/KRODataFEMPart.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "Foundation/KROGeometryMath.h"
#include "Foundation/KROIntArray.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Algorithms/KROSurfaceIntersector.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlTimer.h"

#include <cfloat>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Null unless debug output is enabled, so callers test one pointer and skip building the message
// otherwise.
zvl::Logger* DebugLogger()
{
    zvl::Logger* pLogger = zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"));
    return pLogger && pLogger->isDebugEnabled() ? pLogger : nullptr;
}

// The line is a parameter because __LINE__ written here would name this helper instead of the
// place that logs.
zvl::CodeLocation IsoVolumeLocation(int iLine)
{
    return zvl::CodeLocation("QlnViz/LibUnstructGrid/KRODataFEMGeometry", "ComputeIsoVolume", "ComputeIsoVolume",
                             iLine);
}

// The caller evaluates the lap time even when nothing is logged, so laps are taken alike with
// logging on or off.
void LogLap(const char* pszMessage, double fSeconds, int iLine)
{
    if (zvl::Logger* pLogger = DebugLogger())
        pLogger->debug(zvl::String(pszMessage).arg(fSeconds), IsoVolumeLocation(iLine));
}

// The number of values that the triangles of a result carry under a mapping,
// or -1 when the values do not follow the polygons (one per vertex).
int TriangleValueCount(KRFEMResultMappingType mapping, int iNumTriangles)
{
    // For 4 triangles: 4 values per element or element surface, 12 per element node.
    switch (mapping)
    {
    case KRFEM_RESMAPPING_ELEMENT:
    case KRFEM_RESMAPPING_ELEMENT_SURFACES:
        return iNumTriangles;
    case KRFEM_RESMAPPING_ELEMENT_NODES:
        return 3 * iNumTriangles;
    default:
        return -1;
    }
}

// An isovolume has no line segments. Their values follow the triangle
// values in the mapped results, so they go with them; otherwise the
// triangles appended later would be matched with line values.
void DropLines(KRFeatureExtractionResult* pSurface)
{
    // Only indices, sources and values go. The vertices stay, so values stored per vertex still
    // match them and need no trimming.
    pSurface->linesIndices = nullptr;
    pSurface->linesSourceElementIndices = nullptr;
    const int iNumTriangles =
        pSurface->trianglesIndices.notNull() ? static_cast<int>(pSurface->trianglesIndices->size() / 3) : 0;
    for (KRDataPartScalarResult* pScalars : {pSurface->pDataScl, pSurface->pDataContour})
    {
        if (!pScalars)
            continue;
        const int iKeep = TriangleValueCount(pScalars->GetResultMapping(), iNumTriangles);
        // Cuts the tail only: with 10 triangles, 14 values per element become 10. A shorter array
        // is left as it is, and so is a mapping that gives -1.
        if (iKeep >= 0 && pScalars->GetNumResults() > iKeep)
            pScalars->SetNumResults(iKeep);
    }
    if (pSurface->pDataVec)
    {
        const int iKeep = TriangleValueCount(pSurface->pDataVec->GetResultMapping(), iNumTriangles);
        if (iKeep >= 0 && pSurface->pDataVec->GetNumVectors() > iKeep)
            pSurface->pDataVec->SetNumVectors(iKeep);
    }
}

// The smallest and largest value (a NaN is neither), from DBL_MAX and
// -DBL_MAX. Four lanes in registers, so the loop does not wait on one
// comparison chain.
void IsoFieldRange(const double* pfValues, int iNumValues, double* pfMin, double* pfMax)
{
    double afMin[4] = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
    double afMax[4] = {-DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
    int i = 0;
    // Ten values take two rounds of four here, and the last two go to lane 0 below. The
    // comparisons are written so that a NaN is false and keeps the old bound.
    for (; i + 4 <= iNumValues; i += 4)
        for (int l = 0; l < 4; ++l)
        {
            afMin[l] = pfValues[i + l] < afMin[l] ? pfValues[i + l] : afMin[l];
            afMax[l] = pfValues[i + l] > afMax[l] ? pfValues[i + l] : afMax[l];
        }
    for (; i < iNumValues; ++i)
    {
        afMin[0] = pfValues[i] < afMin[0] ? pfValues[i] : afMin[0];
        afMax[0] = pfValues[i] > afMax[0] ? pfValues[i] : afMax[0];
    }
    // The lanes are merged into what the caller passed in, so *pfMin and *pfMax must be set to
    // DBL_MAX and -DBL_MAX beforehand.
    for (int l = 0; l < 4; ++l)
    {
        *pfMin = afMin[l] < *pfMin ? afMin[l] : *pfMin;
        *pfMax = afMax[l] > *pfMax ? afMax[l] : *pfMax;
    }
}

// Takes the member by reference, so a new array is stored in the result itself; the returned
// reference shares that array, and resizing through it changes the result.
template <typename T>
zvl::ref<zvl::Array<T>> EnsureArray(zvl::ref<zvl::Array<T>>& array)
{
    if (array.isNull())
        array = new zvl::Array<T>;
    return array;
}

} // namespace

// Joins the surface at the lower bound, the one at the upper bound and the hull triangles, in that
// order, in one result. Vertices, triangles, sources and mapped values are all appended in this
// order and would no longer match if one of them were not. The caller owns the result; it is null
// when no piece has a vertex.
KRFeatureExtractionResult* KRDataFEMPart::ComputeIsoVolume(
    const KRIsoVolumeParameters& params, KRFEMResultMappingType computeScalarMapping,
    KRFEMResultMappingType mapScalarMapping, KRFEMResultMappingType vectorMapping, const KRNodes& nodes,
    const KRRealArray* pafIsoSclField, const unsigned char* pubElementFlags, const KRRealArray* pafScalars,
    const KRVectorArray* paVectors) const
{
    zvl::Timer timer;
    ZVL_ASSERT_RETURN(pafIsoSclField, nullptr);
    if (!m_pNodes || pafIsoSclField->GetNumItems() == 0 || !nodes.GetNodeArray())
        return nullptr;
    unsigned char ubMask = 0;
    unsigned char ubCriterion = 0;
    params.GetElementVisibleMask(&ubMask, &ubCriterion);
    const double fLower = params.GetMinIsoScalarValue();
    const double fUpper = params.GetMaxIsoScalarValue();

    // Both stay null for values per element, which leaves the hull triangles as the only piece.
    std::unique_ptr<KRFeatureExtractionResult> pBounds[2];
    if (computeScalarMapping != KRFEM_RESMAPPING_ELEMENT)
    {
        // One parameter object serves both bounds; only its iso value changes between the two
        // rounds.
        KRIsoSurfaceParameters surfaceParams;
        surfaceParams.SetID(params.GetID());
        surfaceParams.SetIsoScalarID(params.GetIsoScalarID());
        surfaceParams.SetMapScalarID(params.GetMapScalarID());
        surfaceParams.SetMapVectorID(params.GetMapVectorID());
        surfaceParams.SetElementVisibleMask(ubMask, ubCriterion);
        timer.lapTime();
        const double afBounds[2] = {fLower, fUpper};
        const char* apszMessages[2] = {"  - min: time used: %2", "  - max: time used: %2"};
        // A bound that no value reaches or passes cuts no element: its
        // intersection would scan the whole part to report nothing.
        double fMin = DBL_MAX;
        double fMax = -DBL_MAX;
        // An undefined value (DBL_MAX) raises fMax to DBL_MAX, and then no bound is skipped for
        // being too high. If all values are NaN, fMin stays above fMax and both bounds are
        // skipped.
        IsoFieldRange(pafIsoSclField->GetDataPtr(), pafIsoSclField->GetNumItems(), &fMin, &fMax);
        for (int b = 0; b < 2; ++b)
        {
            // With values from 2 to 8, a bound of 5 is cut and a bound of 10 is skipped. The
            // negated form also skips a NaN bound.
            if (!(afBounds[b] >= fMin && afBounds[b] <= fMax))
            {
                LogLap(apszMessages[b], timer.lapTime(), __LINE__);
                continue;
            }
            surfaceParams.SetIsoScalarValue(afBounds[b]);
            // Here pafScalars has no fallback to the iso field, unlike in ComputeIsoSurface.
            KRIsoSurfaceIntersector intersector(surfaceParams, pafIsoSclField, pafScalars, computeScalarMapping,
                                                mapScalarMapping, paVectors, vectorMapping, nullptr,
                                                KRFEM_RESMAPPING_UNKNOWN, nodes.GetNodeArray(),
                                                nodes.GetBoundingBox());
            pBounds[b].reset(new KRFeatureExtractionResult);
            if (ComputeIntersectionSurface(pBounds[b].get(), &intersector, pubElementFlags, ubMask, ubCriterion))
                DropLines(pBounds[b].get());
            else
                pBounds[b].reset();
            LogLap(apszMessages[b], timer.lapTime(), __LINE__);
        }
    }

    std::unique_ptr<KRFeatureExtractionResult> pAnswer(new KRFeatureExtractionResult);
    // A bound that was skipped or failed is null here and adds nothing.
    for (std::unique_ptr<KRFeatureExtractionResult>& pBound : pBounds)
    {
        // The pieces come from one part with one mapping; Append refuses (and
        // reports) only pieces that could not be joined.
        if (pBound && pBound->vertexArray.notNull() && !pBound->vertexArray->empty())
            static_cast<void>(pAnswer->Append(*pBound));
        // Frees each piece once it has been joined, before the hull triangles are generated.
        pBound.reset();
    }

    KRVectorArray hullPositions;
    KRRealArray hullScalars;
    KRVectorArray hullVectors;
    KRIntArray hullSources;
    // The hull comes as loose triangles: each position is one corner, while hullSources has a
    // length of its own.
    if (GenerateHullTriangles(nodes, fLower, fUpper, computeScalarMapping, pafIsoSclField, mapScalarMapping,
                              pafScalars, vectorMapping, paVectors, pubElementFlags, ubMask, ubCriterion,
                              &hullPositions, &hullScalars, &hullVectors, &hullSources))
    {
        const int n = hullPositions.GetNumItems();
        std::vector<int> indices(static_cast<size_t>(n));
        std::iota(indices.begin(), indices.end(), 0);
        // Joins corners among the hull triangles only. Where the hull meets a surface at a bound,
        // each side keeps its own vertices.
        KRRemoveDuplicatedNodes(indices.data(), n, hullPositions.GetDataPtr(), n);

        zvl::ref<zvl::Array<zvl::Vec3f>> vertices = EnsureArray(pAnswer->vertexArray);
        // Read before the resize, as it is the number of vertices from the bounds. Hull indices
        // count from zero and are shifted by it: after 100 such vertices, hull index 5 becomes
        // 105.
        const size_t uiOffset = vertices->size();
        vertices->resize(uiOffset + static_cast<size_t>(n));
        // Taken after the resize, which may move the storage.
        zvl::Vec3f* pVertex = vertices->ptr() + uiOffset;
        for (int i = 0; i < n; ++i)
        {
            const KRVector& p = hullPositions.GetDataPtr()[i];
            // Narrowed to float only now; the duplicates above were looked for in the double
            // positions.
            pVertex[i] = zvl::Vec3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
        }
        zvl::ref<zvl::Array<unsigned int>> triangles = EnsureArray(pAnswer->trianglesIndices);
        const size_t uiNumIndices = triangles->size();
        triangles->resize(uiNumIndices + static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            triangles->ptr()[uiNumIndices + static_cast<size_t>(i)] =
                static_cast<unsigned int>(indices[static_cast<size_t>(i)]) + static_cast<unsigned int>(uiOffset);
        zvl::ref<zvl::Array<unsigned int>> sources = EnsureArray(pAnswer->trianglesSourceElementIndices);
        const size_t uiNumSources = sources->size();
        const int iNumHullSources = hullSources.GetNumItems();
        sources->resize(uiNumSources + static_cast<size_t>(iNumHullSources));
        for (int i = 0; i < iNumHullSources; ++i)
            sources->ptr()[uiNumSources + static_cast<size_t>(i)] =
                static_cast<unsigned int>(hullSources.GetDataPtr()[i]);

        if (pafScalars && hullScalars.GetNumItems() > 0)
        {
            if (!pAnswer->pDataScl)
            {
                // Reached when neither bound left scalars in the answer, for example with values
                // per element.
                pAnswer->pDataScl = new KRDataPartScalarResult;
                pAnswer->pDataScl->SetResultMapping(mapScalarMapping);
            }
            if (!pAnswer->pDataScl->GetResults())
                pAnswer->pDataScl->SetResults(new KRRealArray);
            // The hull values land behind those of the bounds, as the hull triangles and vertices
            // do. This is why line values had to be dropped before.
            pAnswer->pDataScl->GetResults()->AddGrow(hullScalars);
            // The range known so far may cover the values from the bounds only.
            pAnswer->pDataScl->RecomputeMinMax();
        }
        if (params.GetMapVectorID().iID >= 0 && hullVectors.GetNumItems() > 0)
        {
            if (!pAnswer->pDataVec)
            {
                pAnswer->pDataVec = new KRDataPartVectorResult;
                pAnswer->pDataVec->SetResultMapping(vectorMapping);
            }
            if (!pAnswer->pDataVec->GetVectors())
                pAnswer->pDataVec->SetVectors(new KRVectorArray);
            pAnswer->pDataVec->GetVectors()->AddGrow(hullVectors);
            pAnswer->pDataVec->RecomputeMinMax();
        }
    }
    LogLap("  - hull: time used: %2", timer.lapTime(), __LINE__);

    // The averages are computed last, so that they take in the hull triangles as well as the
    // bounds.
    if (pAnswer->vertexArray.isNull() || pAnswer->vertexArray->empty())
        pAnswer.reset();
    else
        pAnswer->ComputeNodeAverageValues();
    // Logged for an empty part too; the time covers the whole call.
    if (zvl::Logger* pLogger = DebugLogger())
        pLogger->debug(zvl::String("IsoVol - Part %1, time used: %2").arg(m_iID).arg(timer.elapsedTime()),
                       IsoVolumeLocation(__LINE__));
    return pAnswer.release();
}
