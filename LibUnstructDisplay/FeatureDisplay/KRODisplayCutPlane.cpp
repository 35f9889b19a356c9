#include "KRODisplayCutPlane.h"

#include "KROCutplaneGrid.h"
#include "KRODataScalarResult.h"
#include "KRODataVectorResult.h"
#include "KROVectorArray.h"

#include <cfloat>
#include <cmath>

KRDisplayCutPlane::KRDisplayCutPlane() : m_pGrid(nullptr) {}

KRDisplayCutPlane::~KRDisplayCutPlane()
{
    delete m_pGrid;
}

void KRDisplayCutPlane::ClearAll()
{
    DeleteResults();
    delete m_pGrid;
    m_pGrid = nullptr;
    m_computedParameters.SetVersion(0);
}

void KRDisplayCutPlane::SetGrid(KRCutPlaneGrid* pGrid)
{
    if (pGrid == m_pGrid)
        return;
    delete m_pGrid;
    m_pGrid = pGrid;
}

bool KRDisplayCutPlane::GetVectorMinMax(const KRResultID& id, KRRealMinMax* pMinMax) const
{
    if (KRDisplayFeatureResults<KRCutPlaneParameters>::GetVectorMinMax(id, pMinMax))
        return true;
    ZVL_ASSERT_RETURN(pMinMax, false);
    const KRVectorArray* paVectors = m_pGrid ? m_pGrid->GetVectors() : nullptr;
    if (!paVectors || !(m_computedParameters.GetMapVectorID() == id))
        return false;
    // The range's indices stay as they are.
    double fMin = DBL_MAX, fMax = -DBL_MAX;
    bool bAny = false;
    const int n = paVectors->GetNumItems();
    for (int i = 0; i < n; ++i)
    {
        const KRVector& v = paVectors->Get(i);
        if (v.IsUndefined())
            continue;
        const double f = v.L2Norm();
        fMin = f < fMin ? f : fMin;
        fMax = f > fMax ? f : fMax;
        bAny = true;
    }
    if (!bAny || fMin > fMax || fMin < 0.0)
        return false;
    pMinMax->min = std::sqrt(fMin);
    pMinMax->max = std::sqrt(fMax);
    return pMinMax->IsValid(false);
}
