#include "KRODisplayCutPlane.h"

#include "KROCutplaneGrid.h"
#include "KROFeatureDrawStyle.h"
#include "KRODataScalarResult.h"
#include "KRODataVectorResult.h"
#include "KROVectorArray.h"
#include "zvlPart.h"
#include "zvlUniformSet.h"

#include <cfloat>
#include <cmath>

KRDisplayCutPlane::KRDisplayCutPlane() : m_pGrid(nullptr), m_iBuildDrawStyle(0), m_iClipPlaneIndex(-1) {}

KRDisplayCutPlane::~KRDisplayCutPlane()
{
    delete m_pGrid;
}

void KRDisplayCutPlane::ClearAll()
{
    // The maps are keyed by the results about to go.
    m_surfaceParts.clear();
    m_linesParts.clear();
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

int KRDisplayCutPlane::FeatureExtractionDrawStyle(const KRFeatureExtractionResult& result) const
{
    if (!result.HasOverrideDrawStyle())
        return m_iBuildDrawStyle;
    switch (result.GetOverrideDrawStyle())
    {
    case KR_DRAWSTYLE_SURFACE:
        return KR_FEATURE_DS_SURFACE;
    case KR_DRAWSTYLE_OUTLINE:
        return KR_FEATURE_DS_OUTLINE;
    default:
        return KR_FEATURE_DS_LINE;
    }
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
