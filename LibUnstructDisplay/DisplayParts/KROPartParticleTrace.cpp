// Particle tracing through one display part: the part gives the method its
// elements, nodes and node vectors, and walks the particle step by step in
// the part's own space.

#include "DisplayParts/KROPart.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataState.h"
#include "DataModel/KRODataVectorResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "Algorithms/KROParticleComputeStatus.h"
#include "Algorithms/KROParticlePartParams.h"
#include "Algorithms/KROParticleTraceMethod.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"
#include "DisplayModel/KROVectorSettings.h"
#include "zvlAssert.h"

#include <cfloat>

// PopulateParticlePartParams borrows pointers to the state, elements, nodes and node vectors, and
// gives up at the first one that is absent. ComputeParticleTrace calls it first, lets the method
// add its own data, then has the method derive each status from the one before. Accepted points
// gather in a local array, which is moved out of part space and appended to the caller's array
// only after the loop. The result is the number of points, or -1 on failure.
bool KRPart::PopulateParticlePartParams(const KRParticleComputeStatus& status, KRParticlePartParams* pParams) const
{
    ZVL_ASSERT_RETURN(pParams, false);
    ZVL_ASSERT_RETURN(m_pParentFrame, false);
    // Clearing first keeps pointers from an earlier part out of the params. A false return can
    // still leave them partly filled, so they are usable only after true.
    pParams->Clear();
    pParams->m_pPart = this;
    pParams->m_partInstanceID = m_partID;
    const KRDataState* pState = m_pParentFrame->GetDataState();
    if (!pState)
        return false;
    pParams->m_pState = pState;
    if (!m_pDataPart || !m_pDataPart->GetElements())
        return false;
    pParams->m_pElements = m_pDataPart->GetElements();
    const KRNodes* pNodes = GetCurrentNodes();
    if (!pNodes || !pNodes->GetNodePtr())
        return false;
    pParams->m_pNodes = pNodes;
    pParams->m_pNodePositions = pNodes->GetNodePtr();

    // The methods index the node tables by node: a table shorter than the
    // node array (a file may say so) is not used.
    const int iNumNodes = pNodes->GetNumNodes();
    const KRDataPartVectorResult* pVector = pState->GetVectorPart(m_partID, status.m_vectorID);
    const KRVectorArray* paVectors = pVector ? pVector->GetVectors(KRFEM_RESMAPPING_NODES) : nullptr;
    if (!paVectors || paVectors->GetNumItems() < iNumNodes || iNumNodes <= 0)
        return false;
    pParams->m_pNodeVectors = paVectors->GetDataPtr();
    const double fLongest = pVector->GetVectorMinMax().max;
    // The limit is the square of 1/10000 of the longest vector: a longest of 200 gives 40000 / 1e8
    // = 0.0004, a speed of 0.02. A maximum that is not positive or not below DBL_MAX gives 0.
    pParams->m_fMinSquaredSpeed = fLongest > 0.0 && fLongest < DBL_MAX ? fLongest * fLongest / 1e8 : 0.0;

    // The map scalar is optional: a negative ID, or a missing or short table, still lets the
    // function succeed.
    if (status.m_mapScalarID.iID >= 0)
    {
        const KRDataPartScalarResult* pScalar = pState->GetScalarPart(m_partID, status.m_mapScalarID);
        const KRRealArray* pafValues = pScalar ? pScalar->GetResults(KRFEM_RESMAPPING_NODES) : nullptr;
        if (pafValues && pafValues->GetNumItems() >= iNumNodes)
            pParams->m_pfMapScalars = pafValues->GetDataPtr();
    }
    return true;
}

// A failing step returns -1 with paPositions and pOutStatus untouched, but the optional arrays
// keep what was added before it.
int KRPart::ComputeParticleTrace(KRParticleTraceMethod* pMethod, int iMaxNumPoints, double fMaxTime, bool bBackward,
                                 const KRParticleComputeStatus& startStatus, KRParticleComputeStatus* pOutStatus,
                                 KRVectorArray* paPositions, KRRealArray* pafTimes, KRRealArray* pafMapScalars,
                                 KRVectorArray* paOrientations, int* piLastElementIndex,
                                 KRVector* pLastVelocity) const
{
    ZVL_ASSERT_RETURN(pMethod, -1);
    ZVL_ASSERT_RETURN(pOutStatus, -1);
    ZVL_ASSERT_RETURN(paPositions, -1);
    KRParticlePartParams params;
    if (!PopulateParticlePartParams(startStatus, &params) || !pMethod->UpdateAdditionalPartParams(startStatus, &params))
        return -1;

    KRParticleComputeStatus cur(startStatus);
    KRVectorArray aLocal;
    aLocal.ReserveCapacity(iMaxNumPoints > 0 ? iMaxNumPoints : 1);
    // Declared outside the matrix block because params may point into it for the whole loop.
    KRVectorArray aPartVectors;
    const KRMatrix4* pMatrix = m_pTransformationMatrix;
    if (pMatrix)
    {
        const KRMatrix4 inverse = pMatrix->GetInverse();
        cur.m_position.TransformPoint(inverse);
        const KRFrameSet* pFrameSet = m_pParentFrame->GetParent();
        const KRVectorSettings* pSettings = pFrameSet ? pFrameSet->GetVectorSettings(startStatus.m_vectorID) : nullptr;
        if (pSettings && params.m_pNodeVectors && !pSettings->GetLocalCoordinates())
        {
            // The vectors are turned in a private copy, so the state's own result stays as it is.
            aPartVectors.Add(params.m_pNodeVectors, params.m_pNodes->GetNumNodes());
            aPartVectors.TransformVectors(inverse);
            params.m_pNodeVectors = aPartVectors.GetDataPtr();
        }
    }

    // The start point is added whatever iMaxNumPoints says, so a successful trace has at least one
    // point.
    aLocal.AddGrow(cur.m_position);
    if (pafTimes)
        pafTimes->AddGrow(startStatus.m_fTime);
    if (pafMapScalars)
        pafMapScalars->AddGrow(pMethod->ComputeMapScalar(params, startStatus));
    if (paOrientations)
        paOrientations->AddGrow(pMethod->ComputeOrientation(params, startStatus));
    int iCount = 1;
    for (int i = 1; i < iMaxNumPoints; ++i)
    {
        const KRParticleComputeStatus prev(cur);
        if (!pMethod->ComputePoint(params, bBackward, prev, &cur, pLastVelocity))
            return -1;
        // DBL_MAX means no limit. From time 0 in steps of 0.4 with a limit of 1.0, the points at
        // 0, 0.4 and 0.8 are kept; the one at 1.2 is dropped, though pOutStatus still carries it.
        if (fMaxTime != DBL_MAX && cur.m_fTime > fMaxTime)
            break;
        // A step that leaves the position exactly unchanged ends the trace without storing the
        // point twice.
        if (cur.m_position == prev.m_position)
        {
            cur.m_eStatus = KR_PARTICLE_STOPPED;
            break;
        }
        aLocal.AddGrow(cur.m_position);
        if (pafTimes)
            pafTimes->AddGrow(cur.m_fTime);
        if (pafMapScalars)
            pafMapScalars->AddGrow(pMethod->ComputeMapScalar(params, cur));
        if (paOrientations)
            paOrientations->AddGrow(pMethod->ComputeOrientation(params, cur));
        ++iCount;
        // The point of a final step is stored and counted before the loop ends; the element
        // reported is the one that step started from.
        if (cur.m_eStatus != KR_PARTICLE_MOVED)
        {
            if (piLastElementIndex)
                *piLastElementIndex = prev.m_iElementIndex;
            break;
        }
    }

    if (pMatrix)
    {
        aLocal.TransformPoints(*pMatrix);
        cur.m_position.TransformPoint(*pMatrix);
    }
    paPositions->AddGrow(aLocal);
    *pOutStatus = cur;
    return iCount;
}
