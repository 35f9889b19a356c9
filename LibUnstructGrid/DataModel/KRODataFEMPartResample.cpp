// Resampling a part's results at the nodes of a user-given cut surface: each
// cut-surface node is located in the part's elements and receives the
// Shepard interpolation of the element's node values (or the element's own
// value). Nodes outside the part keep what earlier parts wrote.
//
// The element search tree is used only while it still describes the block
// and the very node array used here; otherwise it may name elements that no
// longer hold the point, or no longer exist. Node indices and result arrays
// are checked before each read, so a short result array leaves values
// undefined instead of reading past it.

#include "DataModel/KRODataFEMPart.h"

#include "DataModel/KROAABBFEMElementsTree.h"
#include "DataModel/KROCutSurfaceParameters.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROShepard.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"

#include <algorithm>
#include <cfloat>

namespace {

// Shepard interpolation takes no more than the first 16 nodes of an element.
constexpr int kMaxShepardNodes = 16;

// The number of the element's first nodes that the interpolation reads, or
// 0 when one of them lies outside the positions or the per-node values.
int InterpolationNodes(const int* piNodes, int iNumNodes, int iNumPositions, int iNumValues)
{
    const int n = std::min(iNumNodes, kMaxShepardNodes);
    for (int k = 0; k < n; ++k)
        if (piNodes[k] < 0 || piNodes[k] >= iNumPositions || piNodes[k] >= iNumValues)
            return 0;
    return n;
}

} // namespace

bool KRDataFEMPart::ResampleResults(KRCutSurfaceResult* pCutSurface, const KRMatrix4* pMatrix,
                                    const KRDataPartScalarResult* pScalarResult,
                                    const KRDataPartVectorResult* pVectorResult, const KRNodes* pFEMPartNodes) const
{
    ZVL_ASSERT_RETURN(pCutSurface, false);
    ZVL_ASSERT_RETURN(pCutSurface->pNodes, false);
    ZVL_ASSERT_RETURN(pCutSurface->pIFS, false);
    const int n = pCutSurface->pNodes->GetNumNodes();
    if (!m_pElements)
        return false;
    if (pScalarResult)
    {
        ZVL_ASSERT_RETURN(pCutSurface->pFringes, false);
        if (pCutSurface->pFringes->GetNumResults() != n)
            pCutSurface->pFringes->SetNumResults(n);
    }
    if (pVectorResult)
    {
        ZVL_ASSERT_RETURN(pCutSurface->pVectors, false);
        if (pCutSurface->pVectors->GetNumVectors() != n)
            pCutSurface->pVectors->SetNumVectors(n);
    }
    const KRNodes* pEltNodes = pFEMPartNodes ? pFEMPartNodes : m_pNodes;
    const KRDataFEMElements* pElements = m_pElements;
    ZVL_ASSERT_RETURN(pElements && pEltNodes, false);
    const KRVector* pEltNodesVec = pEltNodes->GetNodePtr();
    ZVL_ASSERT_RETURN(pEltNodesVec, false);
    const int iNumPositions = pEltNodes->GetNumNodes();
    const int iNumElements = pElements->GetNumElements();

    const bool bUseTree = pEltNodes == m_pNodes && SearchTreeIsCurrent(pEltNodes);
    KRIntArray aiElements;
    if (!bUseTree && n > 0)
        pElements->FindElementsFromPoints(pCutSurface->pNodes->GetNodeArray(), pMatrix, pEltNodes, &aiElements);

    const KRFEMResultMappingType scalarMapping =
        pScalarResult ? pScalarResult->GetResultMapping() : KRFEM_RESMAPPING_UNKNOWN;
    const KRRealArray* pafScalars = pScalarResult ? pScalarResult->GetResults() : nullptr;
    const int iNumScalars = pafScalars ? pafScalars->GetNumItems() : 0;
    const KRVectorArray* paVectors = pVectorResult ? pVectorResult->GetVectors() : nullptr;
    const int iNumVectors = paVectors ? paVectors->GetNumItems() : 0;
    const KRFEMResultMappingType vectorMapping =
        pVectorResult ? pVectorResult->GetResultMapping() : KRFEM_RESMAPPING_UNKNOWN;

    for (int i = 0; i < n; ++i)
    {
        KRVector p = pCutSurface->pNodes->Get(i);
        if (pMatrix)
            p.TransformPoint(*pMatrix);
        int e = -1;
        // A point in no element keeps e at -1 and is passed over below.
        if (bUseTree)
            static_cast<void>(m_pSearchTree->FindElement(p, &e, KR_REAL_TOLERANCE));
        else if (i < aiElements.GetNumItems())
            e = aiElements.GetDataPtr()[i];
        if (e < 0 || e >= iNumElements)
            continue;
        const int* piNodes = pElements->GetElementNodes(e);
        const int iNumNodes = piNodes ? pElements->GetNumElementNodes(e) : 0;
        if (pScalarResult)
        {
            double fValue = DBL_MAX;
            if (scalarMapping == KRFEM_RESMAPPING_NODES)
            {
                const int k = InterpolationNodes(piNodes, iNumNodes, iNumPositions, iNumScalars);
                if (k > 0)
                    KRShepard3D(pEltNodesVec, piNodes, k, pafScalars->GetDataPtr(), nullptr, 1, &p, &fValue,
                                nullptr);
            }
            else if (scalarMapping == KRFEM_RESMAPPING_ELEMENT)
                fValue = pScalarResult->GetValue(e);
            pCutSurface->pFringes->SetValue(i, fValue);
        }
        if (pVectorResult)
        {
            // Per-node vectors are interpolated like the scalars; per-element
            // vectors give the element's vector; other mappings have no
            // value at a point.
            KRVector vector = KR_UNDEFINED_VECTOR;
            if (vectorMapping == KRFEM_RESMAPPING_NODES)
            {
                const int k = InterpolationNodes(piNodes, iNumNodes, iNumPositions, iNumVectors);
                if (k > 0)
                    KRShepard3D(pEltNodesVec, piNodes, k, nullptr, paVectors->GetDataPtr(), 1, &p, nullptr,
                                &vector);
            }
            else if (vectorMapping == KRFEM_RESMAPPING_ELEMENT)
                vector = pVectorResult->GetVector(e);
            pCutSurface->pVectors->SetVector(i, vector);
        }
    }
    return true;
}
