// A part's share of a cutting plane or any other intersector surface.
//
// Strategy: the intersector classifies every node (or iso value) once into a
// side byte; the element loop rejects an element from its corners' bytes
// without a virtual call, so only the few elements the surface crosses reach
// EvaluateElement and the polygon builder. Elements go through a buffer in
// ranges of c + 1 (c = min(n, 1000)); each range's polygons are merged into
// the output through buckets keyed by the cut edges' nodes, so a vertex is
// compared only with the few earlier vertices of the same edge ends. The
// polygon builder works in fixed stack buffers (an element has at most 255
// crossings) and orders polygons of more than three corners by GrahamScan in
// place.

#include "KRODataFEMPart.h"

#include "KROCutPlaneParameters.h"
#include "KRODataFEMElements.h"
#include "KRODataScalarResult.h"
#include "KRODataVectorResult.h"
#include "KROElementEdgeHardTab.h"
#include "KROFeatureExtractionResult.h"
#include "KROGeometryMath.h"
#include "KROGrahamScan.h"
#include "KROIsecSurfBuffer.h"
#include "KROMath.h"
#include "KRONodes.h"
#include "KROSort.h"
#include "KROSurfaceIntersector.h"
#include "KROZvlConvertApi.h"
#include "zvlAssert.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr int kMaxCrossings = 256;

// Drops the last m vertices of a buffer with everything parallel to them.
void DropLastVertices(KRIsecSurfBuffer* pBuffer, int m)
{
    const int n = pBuffer->m_aNodes.GetNumItems() - m;
    pBuffer->m_aNodes.SetNumItems(n);
    pBuffer->m_aiKeys.SetNumItems(n);
    pBuffer->m_aiFarKeys.SetNumItems(n);
    pBuffer->m_aiConn.SetNumItems(pBuffer->m_aiConn.GetNumItems() - m);
    if (pBuffer->m_pafScalars)
        pBuffer->m_pafScalars->SetNumItems(n);
    if (pBuffer->m_paVectors)
        pBuffer->m_paVectors->SetNumItems(n);
    if (pBuffer->m_pafContours)
        pBuffer->m_pafContours->SetNumItems(n);
}

// A normal of the polygon's own points, for intersectors that give none: the
// axis from the first point to the farthest one, crossed with the vector to
// the farthest other point that is not on that axis. False when all points
// lie on one line.
bool NormalFromPoints(const KRVector* pPoints, int m, KRVector* pNormal)
{
    double adDist[kMaxCrossings];
    int aiOrder[kMaxCrossings];
    const KRVector& p0 = pPoints[0];
    bool bSorted = true;
    for (int i = 0; i < m; ++i)
    {
        adDist[i] = KRPointL2Dist(pPoints[i], p0);
        aiOrder[i] = i;
        bSorted = bSorted && (i == 0 || adDist[i - 1] <= adDist[i]);
    }
    if (!bSorted)
        KRIndexQSort(adDist, aiOrder, m);
    const KRVector axis = pPoints[aiOrder[m - 1]] - p0;
    for (int i = m - 2; i >= 0; --i)
    {
        KRVector n = (pPoints[aiOrder[i]] - p0) ^ axis;
        n.Normalize();
        if (KRFeq(n.Length(), 1.0, KR_DOUBLE_TOLERANCE))
        {
            *pNormal = n;
            return true;
        }
    }
    return false;
}

// Puts the last m vertices of the buffer in convex order about the normal:
// the hull points are appended again in hull order and the others dropped.
// The new vertex count (0 when there is no hull).
int OrderConvex(KRIsecSurfBuffer* pBuffer, int m, const KRVector& normal)
{
    const int f = pBuffer->m_aNodes.GetNumItems() - m;
    int aiHull[kMaxCrossings];
    const KRVector* pPoints = static_cast<const KRVectorArray&>(pBuffer->m_aNodes).GetDataPtr() + f;
    const int h = krgraham::GrahamScan(pPoints, m, normal, aiHull);

    KRVector aPos[kMaxCrossings];
    int aiKeys[kMaxCrossings];
    int aiFar[kMaxCrossings];
    double adScalars[kMaxCrossings];
    double adContours[kMaxCrossings];
    KRVector aVectors[kMaxCrossings];
    for (int i = 0; i < h; ++i)
    {
        const int v = f + aiHull[i];
        aPos[i] = pPoints[aiHull[i]];
        aiKeys[i] = pBuffer->m_aiKeys.GetDataPtr()[v];
        aiFar[i] = pBuffer->m_aiFarKeys.GetDataPtr()[v];
        if (pBuffer->m_pafScalars)
            adScalars[i] = static_cast<const KRRealArray*>(pBuffer->m_pafScalars)->GetDataPtr()[v];
        if (pBuffer->m_pafContours)
            adContours[i] = static_cast<const KRRealArray*>(pBuffer->m_pafContours)->GetDataPtr()[v];
        if (pBuffer->m_paVectors)
            aVectors[i] = static_cast<const KRVectorArray*>(pBuffer->m_paVectors)->GetDataPtr()[v];
    }
    // The hull points take the places of the first h of the m vertices, in
    // hull order; each connectivity entry of a fresh polygon is its own
    // vertex index, so the entries f .. f + h - 1 stay as they are.
    KRVector* pPos = pBuffer->m_aNodes.GetDataPtr();
    int* piKeys = pBuffer->m_aiKeys.GetDataPtr();
    int* piFar = pBuffer->m_aiFarKeys.GetDataPtr();
    double* pScalars = pBuffer->m_pafScalars ? pBuffer->m_pafScalars->GetDataPtr() : nullptr;
    double* pContours = pBuffer->m_pafContours ? pBuffer->m_pafContours->GetDataPtr() : nullptr;
    KRVector* pVectors = pBuffer->m_paVectors ? pBuffer->m_paVectors->GetDataPtr() : nullptr;
    for (int i = 0; i < h; ++i)
    {
        pPos[f + i] = aPos[i];
        piKeys[f + i] = aiKeys[i];
        piFar[f + i] = aiFar[i];
        if (pScalars)
            pScalars[f + i] = adScalars[i];
        if (pContours)
            pContours[f + i] = adContours[i];
        if (pVectors)
            pVectors[f + i] = aVectors[i];
    }
    DropLastVertices(pBuffer, m - h);
    return h;
}

// The fast rejection of uncut elements: a scan over the raw arrays of a
// block of one table type with P corners, sides per node or per element
// node. It stops at the next element that the flags let through and that
// may be cut, or whose arrays it cannot vouch for (the general path then
// checks that element in full).
struct SideScan
{
    const unsigned char* pubFlags;
    unsigned char ubMask;
    unsigned char ubValue;
    const int* piStarts;
    const int* piConn;
    int iNumConn;
    int iNumElements;
    const unsigned char* pubSides;
    size_t uiNumSides;
    int iNumCorners;
};

// The sides of P corners folded by OR and AND, unrolled. Node indices are
// clamped to the side count, where the guard byte lies, so the fold has no
// branch.
template <size_t... K>
inline void FoldNodeSides(const int* piCorners, const unsigned char* pSides, size_t n, unsigned int* puOr,
                          unsigned int* puAnd, std::index_sequence<K...>)
{
    const size_t aj[] = {static_cast<unsigned int>(piCorners[K])...};
    const unsigned int au[] = {pSides[aj[K] < n ? aj[K] : n]...};
    *puOr = (0u | ... | au[K]);
    *puAnd = (0xffu & ... & au[K]);
}

template <size_t... K>
inline void FoldElementNodeSides(const unsigned char* pSides, unsigned int* puOr, unsigned int* puAnd,
                                 std::index_sequence<K...>)
{
    *puOr = (0u | ... | static_cast<unsigned int>(pSides[K]));
    *puAnd = (0xffu & ... & static_cast<unsigned int>(pSides[K]));
}

// Per element: the flag test, the start checks and the corners' sides
// folded. An element with a clamped corner stops the scan like any element
// the scan cannot vouch for.
template <int P, bool bPerNode, bool bFlags>
int NextCandidate(int i, int iLast, const SideScan& scan)
{
    const int p = P > 0 ? P : scan.iNumCorners;
    const unsigned char* pSides = scan.pubSides;
    const size_t n = scan.uiNumSides;
    for (; i <= iLast; ++i)
    {
        if (bFlags && (scan.pubFlags[i] & scan.ubMask) != scan.ubValue)
            continue;
        const int s = scan.piStarts[i];
        const int e = i + 1 < scan.iNumElements ? scan.piStarts[i + 1] : scan.iNumConn;
        if (s < 0 || e > scan.iNumConn || e - s < p)
            return i;
        unsigned int uOr = 0;
        unsigned int uAnd = 0xff;
        if (bPerNode)
        {
            const int* piCorners = scan.piConn + s;
            if constexpr (P > 0)
            {
                FoldNodeSides(piCorners, pSides, n, &uOr, &uAnd, std::make_index_sequence<static_cast<size_t>(P)>());
            }
            else
            {
                for (int k = 0; k < p; ++k)
                {
                    const size_t j = static_cast<unsigned int>(piCorners[k]);
                    const unsigned int uSide = pSides[j < n ? j : n];
                    uOr |= uSide;
                    uAnd &= uSide;
                }
            }
        }
        else
        {
            if (static_cast<size_t>(s) + static_cast<size_t>(p) > n)
                return i;
            if constexpr (P > 0)
            {
                FoldElementNodeSides(pSides + s, &uOr, &uAnd, std::make_index_sequence<static_cast<size_t>(P)>());
            }
            else
            {
                for (int k = 0; k < p; ++k)
                {
                    const unsigned int uSide = pSides[static_cast<size_t>(s) + k];
                    uOr |= uSide;
                    uAnd &= uSide;
                }
            }
        }
        // Cut: both sides and nothing else (no undefined corner, bit 1).
        if ((uOr == 1u && uAnd == 0u) || (uOr & KRSurfaceIntersector::kGuardSide))
            return i;
    }
    return i;
}

using NextCandidateFn = int (*)(int, int, const SideScan&);

template <int P>
NextCandidateFn PickNextCandidateOf(bool bPerNode, bool bFlags)
{
    if (bPerNode)
        return bFlags ? NextCandidate<P, true, true> : NextCandidate<P, true, false>;
    return bFlags ? NextCandidate<P, false, true> : NextCandidate<P, false, false>;
}

NextCandidateFn PickNextCandidate(int iNumCorners, bool bPerNode, bool bFlags)
{
    switch (iNumCorners)
    {
        case 4: return PickNextCandidateOf<4>(bPerNode, bFlags);
        case 6: return PickNextCandidateOf<6>(bPerNode, bFlags);
        case 8: return PickNextCandidateOf<8>(bPerNode, bFlags);
        default: return PickNextCandidateOf<0>(bPerNode, bFlags);
    }
}

// A new framework array of the int values, taken as unsigned.
zvl::ref<zvl::Array<unsigned int>> ToUIntArray(const KRIntArray& values)
{
    zvl::ref<zvl::Array<unsigned int>> result = new zvl::Array<unsigned int>(static_cast<size_t>(values.GetNumItems()));
    const int* pIn = values.GetDataPtr();
    unsigned int* pOut = result->ptr();
    for (int i = 0; i < values.GetNumItems(); ++i)
        pOut[i] = static_cast<unsigned int>(pIn[i]);
    return result;
}

} // namespace

// ---------------------------------------------------------------------------
// Cutting plane

KRFeatureExtractionResult* KRDataFEMPart::ComputeCutPlane(const KRCutPlaneParameters& params,
                                                          KRFEMResultMappingType scalarMapping,
                                                          KRFEMResultMappingType vectorMapping, const KRNodes& nodes,
                                                          const unsigned char* pubElementFlags,
                                                          const KRRealArray* pafScalars, const KRVectorArray* paVectors,
                                                          KRFEMResultMappingType contourMapping,
                                                          const KRRealArray* pafContours) const
{
    if (!m_pNodes || !nodes.GetNodeArray())
        return nullptr;
    KRPlaneIntersector intersector(params, pafScalars, scalarMapping, pafContours, contourMapping, paVectors,
                                   vectorMapping, nodes.GetNodeArray(), nodes.GetBoundingBox());
    intersector.SetTolerance(1e-7);
    unsigned char ubMask = 0;
    unsigned char ubValue = 0;
    params.GetElementVisibleMask(&ubMask, &ubValue);
    std::unique_ptr<KRFeatureExtractionResult> pResult(new KRFeatureExtractionResult);
    if (!ComputeIntersectionSurface(pResult.get(), &intersector, pubElementFlags, ubMask, ubValue))
        return nullptr;
    pResult->ComputeNodeAverageValues();
    return pResult.release();
}

// ---------------------------------------------------------------------------
// Polygon lists into a feature result

namespace {

// The values of the polygons as the result lays them out: element values
// once per triangle and then once per line; element-node values per triangle
// corner (the value at the corner's first occurrence in its polygon) and per
// line end. Node values stay as they are, one per vertex.
template <class Array, class T>
class PolygonValueLayout
{
public:
    PolygonValueLayout(const Array* paValues, KRFEMResultMappingType mapping, bool bLines)
        : m_paValues(paValues), m_mapping(mapping), m_bLines(bLines)
    {
    }
    bool Remaps() const
    {
        return m_paValues &&
               (m_mapping == KRFEM_RESMAPPING_ELEMENT || m_mapping == KRFEM_RESMAPPING_ELEMENT_NODES);
    }
    void Triangle(int iPolygon, int o, const int* piConn, int iNumConn, const int* piCorners)
    {
        if (!Remaps())
            return;
        if (m_mapping == KRFEM_RESMAPPING_ELEMENT)
        {
            m_aTriangles.AddGrow(At(iPolygon));
            return;
        }
        for (int k = 0; k < 3; ++k)
        {
            const int j = KRFindInt(piConn + o, iNumConn, piCorners[k], 1);
            m_aTriangles.AddGrow(At(o + (j < 0 ? 0 : j)));
        }
    }
    void Line(int iPolygon, int o)
    {
        if (!Remaps() || !m_bLines)
            return;
        if (m_mapping == KRFEM_RESMAPPING_ELEMENT)
        {
            m_aLines.AddGrow(At(iPolygon));
            return;
        }
        m_aLines.AddGrow(At(o));
        m_aLines.AddGrow(At(o + 1));
    }
    // The laid-out values as a new array (the caller owns it), or the
    // values as they stood.
    Array* Finish(Array* paOriginal)
    {
        if (!Remaps())
            return paOriginal;
        Array* paOut = new Array;
        KRAppendValues(paOut, m_aTriangles.GetDataPtr(), m_aTriangles.GetNumItems());
        KRAppendValues(paOut, m_aLines.GetDataPtr(), m_aLines.GetNumItems());
        delete paOriginal;
        return paOut;
    }

private:
    T At(int i) const
    {
        return (i >= 0 && i < m_paValues->GetNumItems()) ? m_paValues->GetDataPtr()[i] : Undefined();
    }
    static T Undefined();

    const Array* m_paValues;
    KRFEMResultMappingType m_mapping;
    bool m_bLines;
    Array m_aTriangles;
    Array m_aLines;
};

template <>
double PolygonValueLayout<KRRealArray, double>::Undefined()
{
    return KR_UNDEFINED_REAL;
}
template <>
KRVector PolygonValueLayout<KRVectorArray, KRVector>::Undefined()
{
    return KR_UNDEFINED_VECTOR;
}

KRDataPartScalarResult* MakeScalarResult(KRFEMResultMappingType mapping, KRRealArray* pafValues)
{
    KRDataPartScalarResult* pResult = new KRDataPartScalarResult;
    pResult->SetResultMapping(mapping);
    pResult->SetResults(pafValues);
    return pResult;
}

} // namespace

bool KRDataFEMPart::ComputeIntersectionSurface(KRFeatureExtractionResult* pExtRes,
                                               const KRSurfaceIntersector* pIntersector,
                                               const unsigned char* pubElementFlags, unsigned char ubMask,
                                               unsigned char ubValue) const
{
    ZVL_ASSERT_RETURN(pExtRes && pIntersector, false);
    if (pIntersector->HasContours())
        ZVL_ASSERT_RETURN(pIntersector->GetContourMapping() == KRFEM_RESMAPPING_NODES ||
                              pIntersector->GetContourMapping() == KRFEM_RESMAPPING_ELEMENT_NODES,
                          false);
    std::unique_ptr<KRRealArray> pafScalars(pIntersector->HasScalars() ? new KRRealArray : nullptr);
    std::unique_ptr<KRRealArray> pafContours(pIntersector->HasContours() ? new KRRealArray : nullptr);
    std::unique_ptr<KRVectorArray> paVectors(pIntersector->HasVectors() ? new KRVectorArray : nullptr);
    KRVectorArray aNodes;
    KRIntArray aiConn;
    KRUbyteArray aubNumVerts;
    KRIntArray aiSources;
    if (!FindIntersectionsAndGenSurf(*pIntersector, pubElementFlags, ubMask, ubValue, &aNodes, &aiConn, &aubNumVerts,
                                     &aiSources, pafScalars.get(), paVectors.get(), pafContours.get()) ||
        aubNumVerts.GetNumItems() == 0)
        return false;

    pExtRes->partInstanceID = KRPartInstanceID(GetPartID(), -1, -1);
    pExtRes->SetVertexArray(KRZvlConvertApi::toVec3fArray(aNodes).p());

    PolygonValueLayout<KRRealArray, double> scalars(pafScalars.get(), pIntersector->GetScalarMapping(), true);
    PolygonValueLayout<KRVectorArray, KRVector> vectors(paVectors.get(), pIntersector->GetVectorMapping(), true);
    PolygonValueLayout<KRRealArray, double> contours(pafContours.get(), pIntersector->GetContourMapping(), false);
    KRIntArray aiTriangles;
    KRIntArray aiTriangleSources;
    KRIntArray aiLines;
    KRIntArray aiLineSources;
    // Read-only pointers: the writable ones would first value every
    // reserved slot.
    const int* piConn = static_cast<const KRIntArray&>(aiConn).GetDataPtr();
    const unsigned char* pubNumVerts = static_cast<const KRUbyteArray&>(aubNumVerts).GetDataPtr();
    const int* piSources = static_cast<const KRIntArray&>(aiSources).GetDataPtr();
    const int iNumConn = aiConn.GetNumItems();
    int o = 0;
    for (int p = 0; p < aubNumVerts.GetNumItems(); ++p)
    {
        const int c = pubNumVerts[p];
        if (o + c > iNumConn)
            break;
        const int iSource = piSources[p];
        if (c == 2)
        {
            aiLines.AddGrow(piConn[o]);
            aiLines.AddGrow(piConn[o + 1]);
            aiLineSources.AddGrow(iSource);
            scalars.Line(p, o);
            vectors.Line(p, o);
        }
        else if (c > 2)
        {
            int aiClean[256];
            const int iClean = KRCleanCollapsedPolygon(piConn + o, c, true, aiClean);
            for (int k = 0; k + 2 < iClean; ++k)
            {
                const int aiTri[3] = {aiClean[0], aiClean[k + 1], aiClean[k + 2]};
                KRAppendValues(&aiTriangles, aiTri, 3);
                aiTriangleSources.AddGrow(iSource);
                scalars.Triangle(p, o, piConn, c, aiTri);
                vectors.Triangle(p, o, piConn, c, aiTri);
                contours.Triangle(p, o, piConn, c, aiTri);
            }
        }
        o += c;
    }

    if (aiTriangles.GetNumItems() > 0)
    {
        pExtRes->trianglesIndices = ToUIntArray(aiTriangles);
        pExtRes->trianglesSourceElementIndices = ToUIntArray(aiTriangleSources);
    }
    if (aiLines.GetNumItems() > 0)
    {
        pExtRes->linesIndices = ToUIntArray(aiLines);
        pExtRes->linesSourceElementIndices = ToUIntArray(aiLineSources);
    }
    if (pafScalars)
        pExtRes->pDataScl = MakeScalarResult(pIntersector->GetScalarMapping(), scalars.Finish(pafScalars.release()));
    if (pafContours)
        pExtRes->pDataContour =
            MakeScalarResult(pIntersector->GetContourMapping(), contours.Finish(pafContours.release()));
    if (paVectors)
    {
        pExtRes->pDataVec = new KRDataPartVectorResult;
        pExtRes->pDataVec->SetResultMapping(pIntersector->GetVectorMapping());
        pExtRes->pDataVec->SetVectors(vectors.Finish(paVectors.release()));
    }
    return true;
}

// ---------------------------------------------------------------------------
// All elements

bool KRDataFEMPart::FindIntersectionsAndGenSurf(const KRSurfaceIntersector& intersector,
                                                const unsigned char* pubElementFlags, unsigned char ubMask,
                                                unsigned char ubValue, KRVectorArray* paRetNodes,
                                                KRIntArray* paiRetConn, KRUbyteArray* paubRetNumVertsInPoly,
                                                KRIntArray* paiRetSourcElIndices, KRRealArray* pafRetScalars,
                                                KRVectorArray* paRetVectors, KRRealArray* pafRetContours) const
{
    ZVL_ASSERT_RETURN(paRetNodes, false);
    ZVL_ASSERT_RETURN(paiRetConn, false);
    ZVL_ASSERT_RETURN(paubRetNumVertsInPoly, false);
    ZVL_ASSERT_RETURN(paiRetSourcElIndices, false);
    const int n = m_pElements ? m_pElements->GetNumElements() : 0;
    if (n == 0)
        return true;

    const int g = std::max(n / 10, 10);
    paRetNodes->Alloc(4 * g, 4 * g);
    paiRetConn->Alloc(4 * g, 4 * g);
    if (pafRetScalars)
        pafRetScalars->Alloc(4 * g, 4 * g);
    if (paRetVectors)
        paRetVectors->Alloc(4 * g, 4 * g);
    if (pafRetContours)
        pafRetContours->Alloc(4 * g, 4 * g);
    paubRetNumVertsInPoly->Alloc(g, g);
    paiRetSourcElIndices->Alloc(g, g);

    KRBox box;
    intersector.GetNodesBoundingBox(&box);
    const double d = box.LargestExtent() * intersector.GetRemoveDuplicateNodeDistThreshold();
    const double d2 = d * d;
    KRIsecVertexBuckets buckets;
    buckets.Init(intersector.GetNumNodes());
    intersector.ClassifyNodes();

    const int c = std::min(n, 1000);
    KRIsecSurfBuffer buffer;
    buffer.Configure(pafRetScalars != nullptr, paRetVectors != nullptr, pafRetContours != nullptr);
    buffer.Alloc(c / 2, 2 * c);
    for (int s = 0; s < n;)
    {
        const int e = std::min(s + c, n - 1);
        buffer.SetNumItemsZero();
        int iMaxEdges = 0;
        if (!FindIntersectionsAndGenSurfElementRange(intersector, s, e, pubElementFlags, ubMask, ubValue, &buffer,
                                                     &iMaxEdges))
            return false;
        buffer.ExtractPolygonsNoDups(&buckets, d2, paRetNodes, paiRetConn, paubRetNumVertsInPoly,
                                     paiRetSourcElIndices, intersector.GetScalarMapping(), pafRetScalars,
                                     intersector.GetVectorMapping(), paRetVectors, intersector.GetContourMapping(),
                                     pafRetContours);
        s = e + 1;
    }
    return true;
}

bool KRDataFEMPart::FindIntersectionsAndGenSurfElementRange(const KRSurfaceIntersector& intersector, int iFirstElIdx,
                                                            int iLastElIdx, const unsigned char* pubElementFlags,
                                                            unsigned char ubMask, unsigned char ubValue,
                                                            KRIsecSurfBuffer* pBuffer,
                                                            int* piMaxNumEdgesIntersected) const
{
    ZVL_ASSERT_RETURN(pBuffer, false);
    ZVL_ASSERT_RETURN(piMaxNumEdgesIntersected, false);
    ZVL_ASSERT_RETURN(m_pElements, false);
    const int iNumElements = m_pElements->GetNumElements();
    ZVL_ASSERT_RETURN(iFirstElIdx >= 0 && iFirstElIdx < iNumElements, false);
    ZVL_ASSERT_RETURN(iLastElIdx >= 0 && iLastElIdx < iNumElements, false);
    ZVL_ASSERT_RETURN(iFirstElIdx <= iLastElIdx, false);
    *piMaxNumEdgesIntersected = 0;

    // Most elements lie wholly on one side. For a block of one table type
    // and sides per node or element node they are rejected here from the
    // raw arrays, without a call per element; the others take the general
    // path below, which repeats every check.
    size_t uiNumSides = 0;
    KRFEMResultMappingType sideMapping = KRFEM_RESMAPPING_NODES;
    const unsigned char* pubSides = intersector.GetSides(&uiNumSides, &sideMapping);
    const KRFEMElementType singleType = m_pElements->GetSingleElementType();
    const bool bFastReject = pubSides && !m_pElements->GetElementTypes() && KRFEMIsValidElementType(singleType) &&
                             singleType != KRFEM_POLYHEDRONS &&
                             (sideMapping == KRFEM_RESMAPPING_NODES || sideMapping == KRFEM_RESMAPPING_ELEMENT_NODES);
    const int p = bFastReject ? KRFEM_ELEMENT_DESCRIPTIONS[singleType].ubNumPrimaryNodes : 0;
    const int* piStarts = m_pElements->GetElementStartsPtr();
    const KRDataFEMElements& elements = *m_pElements;
    const int* piConn = elements.GetElementNodes().GetDataPtr();
    const int iNumConn = m_pElements->GetNumElementNodes();
    const bool bPerNode = sideMapping == KRFEM_RESMAPPING_NODES;

    const SideScan scan{pubElementFlags, ubMask,  ubValue,  piStarts, piConn,
                        iNumConn,        iNumElements, pubSides, uiNumSides, p};
    const NextCandidateFn nextCandidate =
        bFastReject ? PickNextCandidate(p, bPerNode, pubElementFlags != nullptr) : nullptr;

    KRUbyteArray aubCutEdges;
    auto processElement = [&](int i) {
        if (pubElementFlags && (pubElementFlags[i] & ubMask) != ubValue)
            return true;
        KRFEMElementType type = KRFEM_NULL_ELEMENT;
        int iStart = 0;
        const int* piCorners = nullptr;
        int iNumCorners = 0;
        const bool bCorners = m_pElements->GetElementCorners(i, &type, &iStart, &piCorners, &iNumCorners);
        if (bCorners && !intersector.MayCutElement(i, iStart, piCorners, iNumCorners))
            return true;
        const int iMin = bCorners && KRFEM_ELEMENT_DESCRIPTIONS[type].bVolume ? 3 : 2;
        int iMask = -1;
        const int k = intersector.EvaluateElement(*m_pElements, i, &iMask, &aubCutEdges);
        *piMaxNumEdgesIntersected = std::max(*piMaxNumEdgesIntersected, k);
        if (k < iMin)
            return true;
        const int m = CreateIntersectionPolyOneElement(iMin, intersector, i, &aubCutEdges, iMask, pBuffer);
        if (m == -1)
            return false;
        if (m >= iMin)
        {
            pBuffer->m_aubNumVertsInPoly.AddGrow(static_cast<unsigned char>(m));
            pBuffer->m_aiSourceElements.AddGrow(i);
        }
        return true;
    };

    if (!nextCandidate)
    {
        for (int i = iFirstElIdx; i <= iLastElIdx; ++i)
            if (!processElement(i))
                return false;
        return true;
    }
    // The scan gathers a batch of candidates and asks for their corners'
    // positions and values ahead; by the time the batch is cut they are in
    // the cache instead of each cut edge waiting for memory. Candidates are
    // cut in element order, as one by one.
    constexpr int kBatch = 64;
    int aiBatch[kBatch];
    for (int i = iFirstElIdx; i <= iLastElIdx;)
    {
        int iNumBatch = 0;
        for (; iNumBatch < kBatch; ++i)
        {
            i = nextCandidate(i, iLastElIdx, scan);
            if (i > iLastElIdx)
                break;
            aiBatch[iNumBatch++] = i;
            const int s = piStarts[i];
            if (bPerNode && s >= 0 && s <= iNumConn - p)
                intersector.PrefetchNodes(piConn + s, p);
        }
        for (int b = 0; b < iNumBatch; ++b)
            if (!processElement(aiBatch[b]))
                return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// One element

int KRDataFEMPart::CreateIntersectionPolyOneElement(int iMinNumVertices, const KRSurfaceIntersector& intersector,
                                                    int iElementIdx, const KRUbyteArray* paubEdgesIntersected,
                                                    int iHardTabIndex, KRIsecSurfBuffer* pBuffer) const
{
    ZVL_ASSERT_RETURN(m_pElements, 0);
    ZVL_ASSERT_RETURN(iElementIdx < m_pElements->GetNumElements(), 0);
    ZVL_ASSERT_RETURN(pBuffer, 0);
    ZVL_ASSERT_RETURN(paubEdgesIntersected, 0);
    const int iNumEdgesIntersected = paubEdgesIntersected->GetNumItems();
    ZVL_ASSERT_RETURN(iNumEdgesIntersected >= 2, 0);
    KRFEMElementType type = KRFEM_NULL_ELEMENT;
    int iStart = 0;
    const int* piNodes = nullptr;
    int iNumCorners = 0;
    if (!m_pElements->GetElementCorners(iElementIdx, &type, &iStart, &piNodes, &iNumCorners))
        return 0;
    const bool bPolyhedron = type == KRFEM_POLYHEDRONS;
    if (!bPolyhedron)
        ZVL_ASSERT_RETURN(iHardTabIndex >= 0 && iHardTabIndex < KR_ELEMENTEDGE_HARDTAB_NUMENTRIES, 0);

    const bool bScalars = intersector.HasScalars() && pBuffer->m_pafScalars;
    const bool bVectors = intersector.HasVectors() && pBuffer->m_paVectors;
    const bool bContours = intersector.HasContours() && pBuffer->m_pafContours;
    KRVector normalSum(0.0, 0.0, 0.0);
    int m = 0;
    int aiNodeHits[kMaxCrossings];
    int iNumHits = 0;
    const unsigned char* pubEdges = paubEdgesIntersected->GetDataPtr();
    const KRFEMElementEdge* pTableEdges = bPolyhedron ? nullptr : KRFEM_ELEMENT_DESCRIPTIONS[type].pEdges;
    const int iNumTableEdges = bPolyhedron ? 0 : KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumEdges;
    for (int i = 0; i < iNumEdgesIntersected && m < kMaxCrossings - 1; ++i)
    {
        const int iEdge = bPolyhedron ? pubEdges[i]
                                      : (i < KR_ELEMENTEDGE_HARDTAB_NUMEDGES ? KRLookupElementEdgeHardTab(iHardTabIndex, i)
                                                                             : -1);
        ZVL_ASSERT_RETURN(iEdge != -1, 0);
        unsigned char a = 0;
        unsigned char b = 0;
        if (pTableEdges && iEdge < iNumTableEdges)
        {
            a = pTableEdges[iEdge].aubNodes[0];
            b = pTableEdges[iEdge].aubNodes[1];
        }
        else if (!m_pElements->GetElementEdge(iElementIdx, static_cast<unsigned char>(iEdge), &a, &b))
        {
            continue;
        }
        if (a >= iNumCorners || b >= iNumCorners)
            continue;
        const int iNodeA = piNodes[a];
        const int iNodeB = piNodes[b];
        KRVector pos;
        KRVector normal;
        KRVector vector;
        double fScalar = KR_UNDEFINED_REAL;
        double fContour = KR_UNDEFINED_REAL;
        double t = 0.0;
        intersector.IntersectEdge(iNodeA, iNodeB, iElementIdx, iStart + a, iStart + b, &pos,
                                  bScalars ? &fScalar : nullptr, bVectors ? &vector : nullptr,
                                  bContours ? &fContour : nullptr, &normal, &t);
        int iHitNode = -1;
        if (std::fabs(t) < 1e-10)
            iHitNode = iNodeA;
        else if (std::fabs(t - 1.0) < 1e-10)
            iHitNode = iNodeB;
        if (iHitNode >= 0)
        {
            if (std::find(aiNodeHits, aiNodeHits + iNumHits, iHitNode) != aiNodeHits + iNumHits)
                continue;
            aiNodeHits[iNumHits++] = iHitNode;
        }
        ++m;
        pBuffer->m_aiConn.AddGrow(pBuffer->m_aNodes.GetNumItems());
        pBuffer->m_aNodes.AddGrow(pos);
        pBuffer->m_aiKeys.AddGrow(t < 0.5 ? iNodeA : iNodeB);
        pBuffer->m_aiFarKeys.AddGrow(t < 0.5 ? iNodeB : iNodeA);
        if (pBuffer->m_pafScalars)
            pBuffer->m_pafScalars->AddGrow(fScalar);
        if (pBuffer->m_pafContours)
            pBuffer->m_pafContours->AddGrow(fContour);
        if (pBuffer->m_paVectors)
            pBuffer->m_paVectors->AddGrow(bVectors ? vector : KR_UNDEFINED_VECTOR);
        normalSum += normal;
    }

    if (m > 3)
    {
        KRVector n = intersector.GetNormalContribution();
        n.Normalize();
        const int f = pBuffer->m_aNodes.GetNumItems() - m;
        const KRVector* pPoints = static_cast<const KRVectorArray&>(pBuffer->m_aNodes).GetDataPtr() + f;
        if ((!intersector.ReturnsNormalContribution() || n.Length() != 1.0) && !NormalFromPoints(pPoints, m, &n))
        {
            DropLastVertices(pBuffer, m);
            return 0;
        }
        m = OrderConvex(pBuffer, m, n);
    }
    if (m < iMinNumVertices)
    {
        DropLastVertices(pBuffer, m);
        return 0;
    }
    if (intersector.ReturnsNormalContribution())
    {
        int* piConn = pBuffer->m_aiConn.GetDataPtr() + (pBuffer->m_aiConn.GetNumItems() - m);
        KRVector polygonNormal;
        KRComputePolygonNormal(piConn, m, static_cast<const KRVectorArray&>(pBuffer->m_aNodes).GetDataPtr(),
                               &polygonNormal);
        if (polygonNormal * normalSum < 0.0)
            std::reverse(piConn, piConn + m);
    }
    return m;
}
