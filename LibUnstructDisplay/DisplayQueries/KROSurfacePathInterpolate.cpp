// Scalar values along a surface path. Per path point (or regular sample) the
// items under it (nodes, elements, element nodes or element surfaces of the
// part, by the result's mapping) are gathered with their weights, all items
// are queried at once, and each point's value is the weighted mean of its
// items' defined values. Feature surfaces carry their own scalar and are
// sampled directly.
//
// The query reads every distinct item once: items are de-duplicated through a
// hash on (item, sub-index, part), first occurrence kept, and the values are
// mapped back through the same table, so a 2,049-sample path over element
// nodes costs one pass, not a pairwise comparison.

#include "DisplayQueries/KROSurfacePath.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "Database/KRODataInterface.h"
#include "Database/KRODataResultInfo.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataState.h"
#include "DataModel/KRODataValueCollection.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DataModel/KROFEMGeometryItem.h"
#include "Database/KROFEMQuerySpec.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayQueries/KROIFSTraverser.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KRORealArray.h"
#include "DisplayQueries/KROSP_IFS.h"
#include "DisplayQueries/KROSurfacePathQueryLegacyUtils.h"

#include "zvlAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace
{
constexpr double kInterpolateUndefinedAbove = 1e308;
constexpr double kInterpolateStartFactor = 1e-15;
constexpr double kInterpolateEndFactor = 0.999999999999999;
constexpr double kInterpolateWeightSumTolerance = static_cast<double>(1.e-12f);

struct KRInterpolateSource
{
    const KRDatabase* pDatabase = nullptr;
    const KRDataResultInfo* pResultInfo = nullptr;
    const KRDataInterface* pInterface = nullptr;
};

bool KRInterpolateSourceOf(const KRFrameSet* pFrameSet, const KRResultID& id, KRInterpolateSource* pSource)
{
    pSource->pDatabase = pFrameSet ? pFrameSet->GetDatabase() : nullptr;
    const KRDatabaseMetaData* pMeta = pSource->pDatabase ? pSource->pDatabase->GetMetaData() : nullptr;
    pSource->pResultInfo = pMeta ? pMeta->GetScalars().GetByID(id.iID) : nullptr;
    if (!pSource->pResultInfo)
        return false;
    pSource->pInterface = pSource->pDatabase->GetInterface();
    return true;
}

void KRInterpolateQuerySpec(const KRInterpolateSource& source, const KRResultID& id, int iStateID, const KRPart* pPart,
                            KRFEMQuerySpec* pSpec)
{
    pSpec->SetResultType(KRFEM_RESTYPE_SCALAR);
    KRIntArray aiIDs;
    aiIDs.AddGrow(id.iID);
    pSpec->SetResultIDs(aiIDs);
    pSpec->SetResultSectionID(id.iSectionID);
    pSpec->SetModelID(pPart ? pPart->GetID().iModelID : -1);
    pSpec->SetMappingType(source.pResultInfo->GetMappingType());
    KRIntArray aiStates;
    aiStates.AddGrow(iStateID);
    pSpec->SetStateIDs(aiStates);
    pSpec->SetFEMGeometry(pPart ? const_cast<KRDatabase*>(source.pDatabase)->GetFEMGeometryByID(pPart->GetID().iGeometryID)
                                : nullptr);
}

// Weighted mean of the defined values; 0 when none is defined.
double KRInterpolateWeightedMean(const KRRealArray& afValues, const KRRealArray& afWeights, int iFirst, int iCount)
{
    double fSum = 0.0, fWeight = 0.0;
    for (int k = iFirst; k < iFirst + iCount; ++k)
        if (afValues[k] <= kInterpolateUndefinedAbove)
        {
            fSum += afWeights[k] * afValues[k];
            fWeight += afWeights[k];
        }
    return fWeight > 0.0 ? fSum / fWeight : 0.0;
}

// The first value the feature surface gives at the point for one of the
// polygons around path point p.
double KRInterpolateFeatureValue(const KRIFSTraverser* pTraverser, int p, const KRVector& at)
{
    const KRIFSPathData& path = pTraverser->m_path;
    const KRSP_IFS* pIFS = pTraverser->GetIFS();
    const int iFirst = path.aiFirstAssociated[p];
    for (int k = iFirst; k < iFirst + path.aiNumAssociatedPolygons[p] && k < path.aiAssociatedPolygons.GetNumItems(); ++k)
    {
        double fValue = KR_UNDEFINED_REAL;
        if (k >= 0 && pIFS && pIFS->SampleFeatureExtractionScalarValue(&fValue, at, path.aiAssociatedPolygons[k]))
            return fValue;
    }
    return KR_UNDEFINED_REAL;
}

// Items of path point p by where it lies; -1 for a mapping without items.
int KRInterpolateGatherPoint(const KRIFSTraverser* t, int p, KRFEMResultMappingType eMapping,
                             KRFEMGeometryItemArray& aItems, KRRealArray& afWeights)
{
    const bool bNode = t->IsPointOnMeshNode(p);
    const bool bEdge = !bNode && t->IsPointOnMeshEdge(p);
    switch (eMapping)
    {
    case KRFEM_RESMAPPING_NODES:
        return bNode   ? KRSurfacePathUtil::NodalResultPNN(t, p, aItems, afWeights)
               : bEdge ? KRSurfacePathUtil::NodalResultPNE(t, p, aItems, afWeights)
                       : KRSurfacePathUtil::NodalResultPNP(t, p, aItems, afWeights);
    case KRFEM_RESMAPPING_ELEMENT:
        return KRSurfacePathUtil::ElementResultPNX(t, p, aItems, afWeights);
    case KRFEM_RESMAPPING_ELEMENT_NODES:
        return bNode   ? KRSurfacePathUtil::ElementNodalResultPNN(t, p, aItems, afWeights)
               : bEdge ? KRSurfacePathUtil::ElementNodalResultPNE(t, p, aItems, afWeights)
                       : KRSurfacePathUtil::ElementNodalResultPNP(t, p, aItems, afWeights);
    case KRFEM_RESMAPPING_ELEMENT_SURFACES:
        if (bNode)
            return KRSurfacePathUtil::ElementSurfaceResultPNN(t, p, aItems, afWeights);
        if (bEdge)
            return KRSurfacePathUtil::ElementSurfaceResultPNE(t, p, aItems, afWeights);
        if (t->IsPointOnMeshElementSurface(p))
            return KRSurfacePathUtil::ElementSurfaceResultPNES(t, p, aItems, afWeights);
        return KRSurfacePathUtil::ElementSurfaceResultPNP(t, p, aItems, afWeights);
    default:
        ZVL_FAIL_MSG("Unhandled result mapping");
        return -1;
    }
}

// The associated polygons of path point p, as a range into the flat list.
struct KRInterpolatePolygons
{
    const int* pi = nullptr;
    int n = 0;
    KRInterpolatePolygons(const KRIFSTraverser* t, int p)
    {
        const KRIFSPathData& path = t->m_path;
        const int iFirst = path.aiFirstAssociated[p];
        if (iFirst < 0 || iFirst > path.aiAssociatedPolygons.GetNumItems())
            return;
        pi = path.aiAssociatedPolygons.GetDataPtr() + iFirst;
        n = std::max(0, std::min(path.aiNumAssociatedPolygons[p], path.aiAssociatedPolygons.GetNumItems() - iFirst));
    }
};

void KRInterpolateScaleLast(KRRealArray& afWeights, int n, double fFactor)
{
    for (int k = afWeights.GetNumItems() - n; k < afWeights.GetNumItems(); ++k)
        afWeights[k] *= fFactor;
}

bool KRInterpolateSamePartID(const KRIFSTraverser* a, const KRIFSTraverser* b)
{
    const KRPart* pa = a ? a->GetPart() : nullptr;
    const KRPart* pb = b ? b->GetPart() : nullptr;
    return pa && pb && pa->GetID().iID == pb->GetID().iID;
}

// The last of S's polygons that E has too, or -1.
int KRInterpolateCommonPolygon(const KRIFSTraverser* pS, int s, const KRIFSTraverser* pE, int e)
{
    const KRInterpolatePolygons polysS(pS, s), polysE(pE, e);
    const int iNumAssociatedPolygons_StartPoint = polysS.n;
    const int iNumAssociatedPolygons_EndPoint = polysE.n;
    ZVL_ASSERT(iNumAssociatedPolygons_StartPoint > 0);
    ZVL_ASSERT(iNumAssociatedPolygons_EndPoint > 0);
    if (!KRInterpolateSamePartID(pS, pE))
        return -1;
    for (int a = polysS.n - 1; a >= 0; --a)
        for (int b = 0; b < polysE.n; ++b)
            if (polysS.pi[a] == polysE.pi[b])
                return polysS.pi[a];
    return -1;
}

// Nodes mapping, between a node point and an edge point along that edge: the
// start point's items weigh 1 - r, the end point's r.
bool KRInterpolateAlongEdge(const KRIFSTraverser* pS, int s, const KRIFSTraverser* pE, int e, const KRVector& at,
                            KRFEMGeometryItemArray& aItems, KRRealArray& afWeights)
{
    const bool bNodeToEdge = pS->IsPointOnMeshNode(s) && pE->IsPointOnMeshEdge(e);
    const bool bEdgeToNode = pS->IsPointOnMeshEdge(s) && pE->IsPointOnMeshNode(e);
    if (!(bNodeToEdge || bEdgeToNode) || !pS->GetPart() || !pE->GetPart() ||
        !(pS->GetPart()->GetID() == pE->GetPart()->GetID()))
        return false;
    const KRIFSTraverser* pNode = bNodeToEdge ? pS : pE;
    const KRIFSTraverser* pEdge = bNodeToEdge ? pE : pS;
    const int iNodePoint = bNodeToEdge ? s : e;
    const int iEdgePoint = bNodeToEdge ? e : s;
    const int iNode = pNode->m_path.aiNodeIndices[iNodePoint];
    if (iNode != pEdge->m_path.aiEdgeIndices[2 * iEdgePoint] && iNode != pEdge->m_path.aiEdgeIndices[2 * iEdgePoint + 1])
        return false;
    const KRVector& start = pS->m_path.avPoints[s];
    const double fLength = (pE->m_path.avPoints[e] - start).Length();
    const double r = fLength > 0.0 ? (at - start).Length() / fLength : 0.0;
    const KRIFSTraverser* apT[2] = {pS, pE};
    const int aiP[2] = {s, e};
    const double afFactor[2] = {1.0 - r, r};
    for (int k = 0; k < 2; ++k)
    {
        if (apT[k] == pNode && aiP[k] == iNodePoint)
        {
            const int iAdded = KRSurfacePathUtil::NodalResultPNN(apT[k], aiP[k], aItems, afWeights);
            ZVL_ASSERT(iAdded == 1);
            KRInterpolateScaleLast(afWeights, iAdded, afFactor[k]);
        }
        else
        {
            const int iAdded = KRSurfacePathUtil::NodalResultPNE(apT[k], aiP[k], aItems, afWeights);
            ZVL_ASSERT(iAdded == 2);
            KRInterpolateScaleLast(afWeights, iAdded, afFactor[k]);
        }
    }
    return true;
}

// Elements mapping between two points: one item per pair of equal polygons
// of the two points, each weighing 1 / (number of pairs).
void KRInterpolateCommonElements(const KRIFSTraverser* pTraverser_StartPoint, int s,
                                 const KRIFSTraverser* pTraverser_EndPoint, int e, KRFEMGeometryItemArray& aItems,
                                 KRRealArray& afWeights)
{
    ZVL_ASSERT(KRInterpolateSamePartID(pTraverser_StartPoint, pTraverser_EndPoint));
    if (!KRInterpolateSamePartID(pTraverser_StartPoint, pTraverser_EndPoint))
        return;
    const KRPart* pPart = pTraverser_StartPoint->GetPart();
    const KRDataFEMPart* pDataPart = pPart->GetDataPart();
    const int iNumElements = pDataPart && pDataPart->GetElements() ? pDataPart->GetElements()->GetNumElements() : 0;
    const KRSP_IFS* pIFS = pTraverser_StartPoint->GetIFS();
    const KRInterpolatePolygons polysS(pTraverser_StartPoint, s), polysE(pTraverser_EndPoint, e);
    int n = 0;
    for (int a = 0; a < polysS.n; ++a)
        for (int b = 0; b < polysE.n; ++b)
            if (polysS.pi[a] == polysE.pi[b])
            {
                const int iElement = pIFS ? pIFS->GetElementFromPolygon(polysS.pi[a]) : -1;
                if (iElement < 0 || iElement >= iNumElements)
                    continue;
                aItems.Add(KRFEMGeometryItem(KRIndexID(-1, pPart->GetID().iID),
                                             KRIndexID(iElement, pPart->GetElementID(iElement, false))));
                afWeights.AddGrow(1.0);
                ++n;
            }
    if (n > 0)
        KRInterpolateScaleLast(afWeights, n, 1.0 / n);
}

// Items of one regular sample at factor f between path point s of pT and
// path point e of pE (the next point, possibly of the next traverser).
void KRInterpolateGatherSample(KRFEMResultMappingType eMapping, const KRIFSTraverser* pT, int s,
                               const KRIFSTraverser* pE, int e, double f, const KRVector& at,
                               KRFEMGeometryItemArray& aItems, KRRealArray& afWeights)
{
    const bool bStart = eMapping == KRFEM_RESMAPPING_ELEMENT ? f <= kInterpolateStartFactor : f < kInterpolateStartFactor;
    if (bStart)
    {
        KRInterpolateGatherPoint(pT, s, eMapping, aItems, afWeights);
        return;
    }
    if (!pE)
        return;
    if (f >= kInterpolateEndFactor)
    {
        if (pE->IsPartBased())
            KRInterpolateGatherPoint(pE, e, eMapping, aItems, afWeights);
        return;
    }
    if (eMapping == KRFEM_RESMAPPING_ELEMENT)
    {
        KRInterpolateCommonElements(pT, s, pE, e, aItems, afWeights);
        return;
    }
    if (pT->IsPointOnMeshNode(s) && pE->IsPointOnMeshNode(e))
    {
        using NodeFunction = int (*)(const KRIFSTraverser*, int, KRFEMGeometryItemArray&, KRRealArray&);
        const NodeFunction pfnNode = eMapping == KRFEM_RESMAPPING_NODES           ? KRSurfacePathUtil::NodalResultPNN
                                     : eMapping == KRFEM_RESMAPPING_ELEMENT_NODES ? KRSurfacePathUtil::ElementNodalResultPNN
                                                                                  : KRSurfacePathUtil::ElementSurfaceResultPNN;
        KRInterpolateScaleLast(afWeights, pfnNode(pT, s, aItems, afWeights), 1.0 - f);
        KRInterpolateScaleLast(afWeights, pfnNode(pE, e, aItems, afWeights), f);
        return;
    }
    if (eMapping == KRFEM_RESMAPPING_NODES && KRInterpolateAlongEdge(pT, s, pE, e, at, aItems, afWeights))
        return;
    const int iPolygon = KRInterpolateCommonPolygon(pT, s, pE, e);
    if (iPolygon < 0)
        return;
    if (eMapping == KRFEM_RESMAPPING_NODES)
        KRSurfacePathUtil::NodalResultPartPolygon(pT, iPolygon, at, aItems, afWeights);
    else if (eMapping == KRFEM_RESMAPPING_ELEMENT_NODES)
        KRSurfacePathUtil::ElementNodalResultPartPolygon(pT, iPolygon, at, aItems, afWeights);
    else
        KRSurfacePathUtil::ElementSurfaceResultPartPolygon(pT, iPolygon, aItems, afWeights);
}

struct KRInterpolateItemKey
{
    int iItem, iItemID, iPart, iPartID;
    unsigned char ubSub;
    bool operator==(const KRInterpolateItemKey& o) const
    {
        return iItem == o.iItem && iItemID == o.iItemID && iPart == o.iPart && iPartID == o.iPartID && ubSub == o.ubSub;
    }
};

struct KRInterpolateItemKeyHash
{
    size_t operator()(const KRInterpolateItemKey& k) const
    {
        uint64_t h = static_cast<uint32_t>(k.iItem);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.iItemID);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.iPart);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.iPartID);
        h = h * 0x9E3779B97F4A7C15ull ^ k.ubSub;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};
} // namespace

bool KRSurfacePath::InterpolateScalars(const KRResultID& id, int iStateID, KRRealArray& afX, KRRealArray& afY)
{
    return m_bRegularSampling ? InterpolateScalarsOnSampledPath(id, iStateID, afX, afY)
                              : InterpolateScalarsOnPath(id, iStateID, afX, afY);
}

bool KRSurfacePath::InterpolateScalarsOnPath(const KRResultID& id, int iStateID, KRRealArray& afX, KRRealArray& afY)
{
    ZVL_ASSERT(!m_bRegularSampling);
    KRInterpolateSource source;
    if (!KRInterpolateSourceOf(m_pFrameSet, id, &source))
        return false;
    const KRFEMResultMappingType eMapping = source.pResultInfo->GetMappingType();
    const size_t uiNum = m_apTraversers.size();
    std::vector<KRRealArray> aWeights(uiNum), aValues(uiNum);
    std::vector<KRIntArray> aCounts(uiNum);
    for (size_t k = 0; k < uiNum; ++k)
    {
        const KRIFSTraverser* pTraverser = m_apTraversers[k];
        ZVL_ASSERT(pTraverser);
        if (!pTraverser || pTraverser->m_path.avPoints.GetNumItems() == 0 || !pTraverser->IsPartBased())
            continue;
        const int iNumPathNodes = pTraverser->m_path.avPoints.GetNumItems();
        KRFEMGeometryItemArray aGeoItems;
        for (int p = 0; p < iNumPathNodes; ++p)
        {
            const int n = KRInterpolateGatherPoint(pTraverser, p, eMapping, aGeoItems, aWeights[k]);
            if (n < 0)
                return false;
            aCounts[k].AddGrow(n);
        }
        KRFEMQuerySpec spec;
        KRInterpolateQuerySpec(source, id, iStateID, pTraverser->GetPart(), &spec);
        if (!QueryScalarsHelper(source.pInterface, m_pFrameSet, aGeoItems, spec, aValues[k]))
            return false;
        ZVL_ASSERT(aGeoItems.GetSize() == aValues[k].GetNumItems());
        ZVL_ASSERT(aWeights[k].GetNumItems() == aValues[k].GetNumItems());
        ZVL_ASSERT(aCounts[k].GetNumItems() == iNumPathNodes);
        if (aValues[k].GetNumItems() != aWeights[k].GetNumItems())
            return false;
    }
    if (uiNum == 0 || m_apTraversers[0]->m_path.avPoints.GetNumItems() == 0)
        return true;
    KRVector prev = m_apTraversers[0]->m_path.avPoints[0];
    double fLength = 0.0;
    for (size_t k = 0; k < uiNum; ++k)
    {
        const KRIFSTraverser* pTraverser = m_apTraversers[k];
        const KRIFSPathData& path = pTraverser->m_path;
        int iFirst = 0;
        for (int p = 0; p < path.avPoints.GetNumItems(); ++p)
        {
            const KRVector& point = path.avPoints[p];
            if (pTraverser->IsPartBased())
            {
                const int n = aCounts[k][p];
                afY.AddGrow(KRInterpolateWeightedMean(aValues[k], aWeights[k], iFirst, n));
                iFirst += n;
            }
            else
            {
                const double fValue = KRInterpolateFeatureValue(pTraverser, p, point);
                ZVL_ASSERT_AS(fValue != KR_UNDEFINED_REAL, "afYValues[i + yOffset] != KR_UNDEFINED_REAL");
                afY.AddGrow(fValue);
            }
            fLength += (point - prev).Length();
            afX.AddGrow(fLength);
            prev = point;
        }
    }
    return true;
}

bool KRSurfacePath::InterpolateScalarsOnSampledPath(const KRResultID& id, int iStateID, KRRealArray& afX,
                                                    KRRealArray& afY)
{
    ZVL_ASSERT(m_bRegularSampling);
    KRInterpolateSource source;
    if (!KRInterpolateSourceOf(m_pFrameSet, id, &source))
        return false;
    const int iNumSamples = m_sampledPath.GetNumSamples();
    const int iNumTraversers = static_cast<int>(m_apTraversers.size());
    if (iNumSamples == 0 || iNumTraversers == 0)
        return false;
    const KRFEMResultMappingType eMapping = source.pResultInfo->GetMappingType();
    if (eMapping < KRFEM_RESMAPPING_NODES || eMapping > KRFEM_RESMAPPING_ELEMENT_SURFACES)
    {
        ZVL_FAIL_MSG("Unhandled result mapping");
        return false;
    }
    KRFEMGeometryItemArray aGeoItems;
    KRRealArray afWeightingFactors;
    KRIntArray aiNumItems;
    aiNumItems.ReserveCapacity(iNumSamples);
    std::vector<const KRIFSTraverser*> apStart(static_cast<size_t>(iNumSamples), nullptr);
    std::vector<int> aiStart(static_cast<size_t>(iNumSamples), -1);
    for (int i = 0; i < iNumSamples; ++i)
    {
        const int iBefore = aGeoItems.GetSize();
        const int iT = m_sampledPath.aiTraverser[i];
        const int s = m_sampledPath.aiSegment[i];
        const double f = m_sampledPath.afFactor[i];
        const KRVector& at = m_sampledPath.avPoints[i];
        const KRIFSTraverser* pT = iT >= 0 && iT < iNumTraversers ? m_apTraversers[static_cast<size_t>(iT)] : nullptr;
        if (!pT || s < 0 || s >= pT->m_path.avPoints.GetNumItems())
        {
            aiNumItems.AddGrow(-1);
            continue;
        }
        apStart[static_cast<size_t>(i)] = pT;
        aiStart[static_cast<size_t>(i)] = s;
        // The end point: the next point of T, or the first of the next traverser.
        const KRIFSTraverser* pE = pT;
        int e = s + 1;
        if (e >= pT->m_path.avPoints.GetNumItems())
        {
            pE = iT + 1 < iNumTraversers ? m_apTraversers[static_cast<size_t>(iT + 1)] : nullptr;
            e = 0;
        }
        if (pE && pE->m_path.avPoints.GetNumItems() == 0)
            pE = nullptr;
        if (pT->IsPartBased())
            KRInterpolateGatherSample(eMapping, pT, s, pE, e, f, at, aGeoItems, afWeightingFactors);
        const int n = aGeoItems.GetSize() - iBefore;
        aiNumItems.AddGrow(n > 0 ? n : -1);
    }
    KRRealArray afQueryResults;
    if (aGeoItems.GetSize() > 0)
    {
        KRFEMQuerySpec spec;
        KRInterpolateQuerySpec(source, id, iStateID, m_apTraversers[0]->GetPart(), &spec);
        if (!QueryScalarsHelper(source.pInterface, m_pFrameSet, aGeoItems, spec, afQueryResults))
            return false;
        ZVL_ASSERT(afQueryResults.GetNumItems() == afWeightingFactors.GetNumItems());
        if (afQueryResults.GetNumItems() != afWeightingFactors.GetNumItems())
            return false;
    }
    afX.SetNumItems(0);
    afY.SetNumItems(0);
    afX.ReserveCapacity(iNumSamples);
    afY.ReserveCapacity(iNumSamples);
    int iFirst = 0;
    for (int iSamplingPoint = 0; iSamplingPoint < iNumSamples; ++iSamplingPoint)
    {
        // A path of no length has one sample and no spacing.
        ZVL_ASSERT(m_dSamplingDistance < KR_UNDEFINED_REAL);
        ZVL_ASSERT(m_dSamplingDistance > 0.0 || iNumSamples == 1);
        afX.AddGrow(iSamplingPoint * m_dSamplingDistance);
        const int n = aiNumItems[iSamplingPoint];
        const KRIFSTraverser* pT = apStart[static_cast<size_t>(iSamplingPoint)];
        if (n <= 0)
        {
            double fValue = KR_UNDEFINED_REAL;
            if (pT && !pT->IsPartBased())
            {
                fValue = KRInterpolateFeatureValue(pT, aiStart[static_cast<size_t>(iSamplingPoint)],
                                                   m_sampledPath.avPoints[iSamplingPoint]);
                ZVL_ASSERT_AS(fValue != KR_UNDEFINED_REAL, "afYValues[iSamplingPoint] != KR_UNDEFINED_REAL");
            }
            afY.AddGrow(fValue);
            continue;
        }
        double fAllWeight = 0.0;
        for (int k = iFirst; k < iFirst + n; ++k)
            fAllWeight += afWeightingFactors[k];
        ZVL_ASSERT_AS(std::fabs(fAllWeight - 1.0) < kInterpolateWeightSumTolerance, "fabs(fAllWeight - 1.0f) < 1.e-12f");
        const double fResult = KRInterpolateWeightedMean(afQueryResults, afWeightingFactors, iFirst, n);
        ZVL_ASSERT(fResult < KR_UNDEFINED_REAL);
        afY.AddGrow(fResult);
        iFirst += n;
    }
    return true;
}

bool KRSurfacePath::QueryScalarsHelper(const KRDataInterface* pInterface, const KRFrameSet* pFrameSet,
                                       const KRFEMGeometryItemArray& aGeoItems, KRFEMQuerySpec& querySpec,
                                       KRRealArray& afResults)
{
    ZVL_ASSERT(querySpec.GetNumItems() == 0);
    const int iNumGeoItemsOrig = aGeoItems.GetSize();
    // Unique items in order of first occurrence; each given item's slot.
    KRFEMGeometryItemArray aUnique;
    KRIntArray aiSlot;
    aiSlot.Alloc(iNumGeoItemsOrig, -1, true);
    std::unordered_map<KRInterpolateItemKey, int, KRInterpolateItemKeyHash> slots;
    slots.reserve(static_cast<size_t>(iNumGeoItemsOrig));
    for (int k = 0; k < iNumGeoItemsOrig; ++k)
    {
        const KRFEMGeometryItem& item = aGeoItems[k];
        const KRInterpolateItemKey key{item.GetItem().iIdx, item.GetItem().iID, item.GetPart().iIdx,
                                       item.GetPart().iID, item.GetSubIndex()};
        const auto inserted = slots.emplace(key, aUnique.GetSize());
        if (inserted.second)
            aUnique.Add(item);
        aiSlot[k] = inserted.first->second;
    }
    const int iNumGeoItemsUnique = aUnique.GetSize();
    querySpec.SetItems(aUnique);
    KRDataValueCollection collection;
    const bool bQueried = pInterface
                              ? const_cast<KRDataInterface*>(pInterface)->Query(querySpec, &collection, nullptr, nullptr)
                              : DataSourceQuery(pFrameSet, querySpec, &collection);
    if (!bQueried)
        return false;
    const KRDataValuePtrArray& apDataValues = collection.GetValues();
    ZVL_ASSERT(apDataValues.GetSize() == iNumGeoItemsUnique);
    if (apDataValues.GetSize() != iNumGeoItemsUnique)
        return false;
    afResults.Alloc(iNumGeoItemsOrig, -1, true);
    for (int k = 0; k < iNumGeoItemsOrig; ++k)
    {
        const KRDataValue* pValue = apDataValues[aiSlot[k]];
        afResults[k] = pValue ? pValue->GetValue() : KR_UNDEFINED_REAL;
    }
    ZVL_ASSERT(iNumGeoItemsOrig == afResults.GetNumItems());
    return true;
}

bool KRSurfacePath::DataSourceQuery(const KRFrameSet* pFrameSet, const KRFEMQuerySpec& querySpec,
                                    KRDataValueCollection* pCollection)
{
    const KRFrameSet* frameSet = pFrameSet;
    ZVL_ASSERT(frameSet);
    ZVL_ASSERT(pCollection);
    if (!frameSet || !pCollection)
        return false;
    KRFEMQuerySpec spec(querySpec);
    if (!spec.ComputeIndices())
    {
        ZVL_FAIL_MSG("No FEM geometry in spec");
        return false;
    }
    const KRDatabase* pDatabase = frameSet->GetDatabase();
    const KRDatabaseMetaData* pMeta = pDatabase ? pDatabase->GetMetaData() : nullptr;
    if (!pDatabase || !pMeta)
        return false;
    KRIntArray aiResultIDs = spec.GetResultIDs();
    std::sort(aiResultIDs.GetDataPtr(), aiResultIDs.GetDataPtr() + aiResultIDs.GetNumItems());
    const KRDataFEMGeometry* pGeometry = spec.GetFEMGeometry();
    const KRIntArray& aiStateIDs = spec.GetStateIDs();
    for (int st = 0; st < aiStateIDs.GetNumItems(); ++st)
    {
        const int iStateIndex = pDatabase->GetStateIndex(aiStateIDs[st]);
        if (iStateIndex < 0 || iStateIndex >= pDatabase->GetNumStates())
            continue;
        const KRDataState* state = pDatabase->GetState(iStateIndex);
        ZVL_ASSERT(state);
        const KRDataFEMModel* model = state ? state->GetFEMModelByID(spec.GetModelID()) : nullptr;
        ZVL_ASSERT(model);
        // A state or model that is not there cannot answer: the query fails
        // instead of reading through a null.
        if (!model)
            return false;
        for (int r = 0; r < aiResultIDs.GetNumItems(); ++r)
        {
            const KRDataScalarResult* pScalar = model->GetScalarByID(KRResultID(aiResultIDs[r], -1));
            if (!pScalar)
                continue;
            for (int k = 0; k < spec.GetNumItems(); ++k)
            {
                const KRFEMGeometryItem* pItem = spec.GetItem(k);
                const KRDataResultInfo* resInfo = pMeta->GetScalars().GetByID(aiResultIDs[r]);
                ZVL_ASSERT(resInfo);
                if (!resInfo || !pItem)
                    return false;
                const int iPart = pItem->GetPart().iIdx;
                const int iItem = pItem->GetItem().iIdx;
                KRDataValue value;
                value.SetModelID(spec.GetModelID());
                value.SetStateID(aiStateIDs[st]);
                value.SetResultID(aiResultIDs[r]);
                value.SetPartID(pItem->GetPart().iID);
                value.SetItemID(pItem->GetItem().iID >= 0 ? pItem->GetItem().iID : iItem + 1);
                value.SetSubIndex(pItem->GetSubIndex());
                const KRDataFEMPart* pGeoPart =
                    pGeometry && iPart >= 0 && iPart < pGeometry->GetNumParts() ? pGeometry->GetPart(iPart) : nullptr;
                const KRDataFEMElements* pElements = pGeoPart ? pGeoPart->GetElements() : nullptr;
                const bool bElement = pElements && iItem >= 0 && iItem < pElements->GetNumElements();
                int iValueIndex = -1;
                switch (resInfo->GetMappingType())
                {
                case KRFEM_RESMAPPING_NODES:
                case KRFEM_RESMAPPING_ELEMENT:
                    iValueIndex = iItem;
                    break;
                case KRFEM_RESMAPPING_ELEMENT_NODES:
                    iValueIndex = bElement ? pElements->GetElementStart(iItem) + pItem->GetSubIndex() : -1;
                    break;
                case KRFEM_RESMAPPING_ELEMENT_SURFACES:
                    iValueIndex = bElement ? pElements->GetElementSurfaceStart(iItem) + pItem->GetSubIndex() : -1;
                    break;
                default:
                    return false;
                }
                const KRDataPartScalarResult* pPartResult =
                    iPart >= 0 && iPart < pScalar->GetNumParts() ? pScalar->GetPart(iPart) : nullptr;
                if (!pPartResult || pPartResult->GetNumResults() == 0)
                    return false;
                // Indices from the items or the element tables outside the
                // values give an undefined value, not a read beyond them.
                value.SetValue(iValueIndex >= 0 && iValueIndex < pPartResult->GetNumResults()
                                   ? pPartResult->GetValue(iValueIndex)
                                   : KR_UNDEFINED_REAL);
                pCollection->AddValue(value);
            }
        }
    }
    return true;
}
