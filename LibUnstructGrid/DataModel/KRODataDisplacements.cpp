#include "KRODataDisplacements.h"

#include "KROBoundingBox.h"
#include "KRODataFEMGeometry.h"
#include "KRODataFEMPart.h"
#include "KRODataVectorResult.h"
#include "KROMath.h"
#include "KRONodes.h"
#include "KROVectorArray.h"
#include "zvlAssert.h"

#include <cmath>
#include <new>

namespace {

// The vectors rebuild the positions only when there is one per node.
const KRVector* NodeVectors(const KRDataPartVectorResult* pVectors, int iNumNodes)
{
    if (!pVectors || pVectors->GetResultMapping() != KRFEM_RESMAPPING_NODES || !pVectors->GetVectors() ||
        pVectors->GetNumVectors() != iNumNodes)
        return nullptr;
    return pVectors->GetVectors()->GetDataPtr();
}

} // namespace

KRDataPartDisplacements::KRDataPartDisplacements()
    : m_fCurrentScaleFactor(1.0), m_pDisplacedNodes(nullptr), m_paKeptPositions(nullptr), m_fKeptScaleFactor(0.0)
{
}

KRDataPartDisplacements::~KRDataPartDisplacements()
{
    KRRefCountClass::SafeRelease(m_pDisplacedNodes);
    delete m_paKeptPositions;
}

void KRDataPartDisplacements::SetNodes(KRNodes* pNodes, bool bKnownDefined)
{
    m_bPositionsKnownDefined = bKnownDefined && pNodes;
    if (pNodes == m_pDisplacedNodes)
        return;
    KRRefCountClass::SafeAddRef(pNodes);
    KRRefCountClass::SafeRelease(m_pDisplacedNodes);
    m_pDisplacedNodes = pNodes;
    ForgetKeptPositions();
}

void KRDataPartDisplacements::SetCurrentScaleFactor(double fFactor)
{
    m_fCurrentScaleFactor = fFactor;
    ForgetKeptPositions();
}

void KRDataPartDisplacements::KeepPositions(double fFactor)
{
    const KRVectorArray* paPositions = m_pDisplacedNodes->GetNodeArray();
    if (!paPositions)
        return;
    if (!m_paKeptPositions)
        m_paKeptPositions = new KRVectorArray;
    *m_paKeptPositions = *paPositions;
    m_fKeptScaleFactor = fFactor;
}

void KRDataPartDisplacements::ForgetKeptPositions()
{
    delete m_paKeptPositions;
    m_paKeptPositions = nullptr;
    m_fKeptScaleFactor = 0.0;
}

void KRDataPartDisplacements::ComputeMinMax(const KRNodes* pUndisplacedNodes)
{
    if (!m_pDisplacedNodes || !pUndisplacedNodes)
        return;
    const int iNumNodes = pUndisplacedNodes->GetNumNodes();
    ZVL_ASSERT_RETURN(pUndisplacedNodes->GetNumNodes() == m_pDisplacedNodes->GetNumNodes(), );
    m_minMax.Reset();
    const KRVector* pUndisplaced = pUndisplacedNodes->GetNodePtr();
    const KRVector* pDisplaced = m_pDisplacedNodes->GetNodePtr();
    for (int i = 0; i < iNumNodes; ++i)
    {
        const bool bDefined = !pDisplaced[i].IsUndefined();
        ZVL_ASSERT_AS(bDefined, "!m_pDisplacedNodes->Get(i).IsUndefined()");
        if (bDefined)
            m_minMax.Update(KRPointL2Dist(pDisplaced[i], pUndisplaced[i]), i, false);
    }
    if (m_minMax.min > m_minMax.max || m_minMax.min < 0.0)
    {
        m_minMax.min = 0.0;
        m_minMax.max = 0.0;
    }
    m_minMax.min = std::sqrt(m_minMax.min);
    m_minMax.max = std::sqrt(m_minMax.max);
}

bool KRDataPartDisplacements::Copy(const KRDataPartDisplacements& other)
{
    if (&other == this)
        return true;
    m_fCurrentScaleFactor = other.m_fCurrentScaleFactor;
    m_minMax = other.m_minMax;
    m_bPositionsKnownDefined = false;
    KRRefCountClass::SafeRelease(m_pDisplacedNodes);
    m_pDisplacedNodes = nullptr;
    ForgetKeptPositions();
    try
    {
        if (other.m_pDisplacedNodes)
        {
            KRNodes* pCopy = new KRNodes(false, false);
            pCopy->Copy(*other.m_pDisplacedNodes);
            KRRefCountClass::SafeAddRef(pCopy);
            m_pDisplacedNodes = pCopy;
        }
        if (other.m_paKeptPositions)
        {
            m_paKeptPositions = new KRVectorArray(*other.m_paKeptPositions);
            m_fKeptScaleFactor = other.m_fKeptScaleFactor;
        }
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

void KRDataPartDisplacements::ScaleDisplacementPart(KRDataPartDisplacements* pPart, double fFactor,
                                                    const KRNodes* pNodes, const KRDataPartVectorResult* pVectors)
{
    if (!pPart || !pPart->m_pDisplacedNodes || !pNodes)
        return;
    KRNodes* pDisplacedNodes = pPart->m_pDisplacedNodes;
    pPart->m_bPositionsKnownDefined = false;
    ZVL_ASSERT_RETURN(pNodes->GetNumNodes() == pDisplacedNodes->GetNumNodes(), );
    const int iNumNodes = pNodes->GetNumNodes();
    const KRVector* pUndeformed = pNodes->GetNodePtr();
    KRVector* pPositions = pDisplacedNodes->GetNodePtr();
    const double fCurrent = pPart->m_fCurrentScaleFactor;
    const bool bToZero = KRFeqZero(fFactor);

    if (const KRVector* pNodeVectors = NodeVectors(pVectors, iNumNodes))
    {
        if (bToZero && !KRFeqZero(fCurrent))
            pPart->KeepPositions(fCurrent);
        for (int i = 0; i < iNumNodes; ++i)
            pPositions[i] = pUndeformed[i] + pNodeVectors[i] * fFactor;
    }
    else
    {
        if (KRFeq(fFactor, fCurrent, KR_DOUBLE_TOLERANCE))
            return;
        // The offsets to scale: the stored ones, or at factor 0 those kept
        // from the last non-zero factor.
        const KRVector* pFrom = pPositions;
        double fFrom = fCurrent;
        if (KRFeqZero(fCurrent))
        {
            if (!pPart->m_paKeptPositions || pPart->m_paKeptPositions->GetNumItems() != iNumNodes)
                return;
            pFrom = pPart->m_paKeptPositions->GetDataPtr();
            fFrom = pPart->m_fKeptScaleFactor;
        }
        else if (bToZero)
        {
            pPart->KeepPositions(fCurrent);
        }
        const double fRatio = fFactor / fFrom;
        for (int i = 0; i < iNumNodes; ++i)
            pPositions[i] = pUndeformed[i] + (pFrom[i] - pUndeformed[i]) * fRatio;
    }
    if (!bToZero)
        pPart->ForgetKeptPositions();
    pPart->m_fCurrentScaleFactor = fFactor;
    // The positions moved in place: their box and version follow.
    pDisplacedNodes->FlagBoundingBoxDirty();
    pDisplacedNodes->ComputeBoundingBox();
}

// ---------------------------------------------------------------------------
// KRDataDisplacements

void KRDataDisplacements::ComputeMinMax(const KRDataFEMGeometry* pGeometry, bool bRecomputeParts)
{
    ZVL_ASSERT_RETURN(pGeometry, );
    ZVL_ASSERT_RETURN(GetNumParts() == pGeometry->GetNumParts(), );
    m_totalMinMax.Reset();
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        KRDataPartDisplacements* pPart = m_apParts.GetAt(i);
        const KRDataFEMPart* pGeometryPart = pPart ? pGeometry->GetPart(i) : nullptr;
        if (!pGeometryPart || !pGeometryPart->GetNodes())
            continue;
        if (bRecomputeParts)
            pPart->ComputeMinMax(pGeometryPart->GetNodes());
        m_totalMinMax.Update(pPart->GetMinMax(), false);
    }
}

bool KRDataDisplacements::GetBoundingBox(KRBox* pBox)
{
    ZVL_ASSERT_RETURN(pBox, false);
    bool bAny = false;
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        KRDataPartDisplacements* pPart = m_apParts.GetAt(i);
        KRNodes* pNodes = pPart ? pPart->GetNodes() : nullptr;
        KRBox partBox;
        if (!pNodes || !pNodes->GetBoundingBox(&partBox))
            continue;
        if (!bAny)
            pBox->Reset();
        pBox->Add(partBox);
        bAny = true;
    }
    return bAny;
}

void KRDataDisplacements::ScaleDisplacements(double fFactor, const KRDataFEMGeometry* pGeometry,
                                             const KRDataVectorResult* pVectors)
{
    ZVL_ASSERT_RETURN(pGeometry, );
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        KRDataPartDisplacements* pPart = m_apParts.GetAt(i);
        const KRDataFEMPart* pGeometryPart = pPart ? pGeometry->GetPart(i) : nullptr;
        if (!pGeometryPart)
            continue;
        // A vector result with fewer slots has no vectors for this part.
        const KRDataPartVectorResult* pPartVectors =
                (pVectors && i < pVectors->GetNumParts()) ? pVectors->GetPart(i) : nullptr;
        KRDataPartDisplacements::ScaleDisplacementPart(pPart, fFactor, pGeometryPart->GetNodes(), pPartVectors);
    }
}
