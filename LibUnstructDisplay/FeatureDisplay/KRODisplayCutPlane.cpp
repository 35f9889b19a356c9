/*
 * Answers ray picks and vector-range queries for a computed cutting plane, and manages the
 * lifetime of its sampling grid. Both part maps are keyed by result address, so a pick walks the
 * results in order and looks up the parts built from each. A result with no entry there cannot be
 * hit. The grid belongs to this object, and the vector range falls back on it when the results
 * give none.
 */
#include "FeatureDisplay/KRODisplayCutPlane.h"

#include "DataModel/KROCutplaneGrid.h"
#include "Features/KROFeatureDrawStyle.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KROVectorArray.h"
#include "DataModel/KROSelection.h"
#include "zvlDrawableGeo.h"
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
    // Setting the current grid again must do nothing, since the delete below would leave m_pGrid
    // dangling.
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
    // Any override other than surface or outline is treated as lines.
    default:
        return KR_FEATURE_DS_LINE;
    }
}

bool KRDisplayCutPlane::Pick(const zvl::Ray& ray, KRPickResult* pPickResult) const
{
    // Hits are reported as cutting-plane items.
    const unsigned char ubEntityType = 2;
    int iTriangleOffset = 0;
    int iLineOffset = 0;
    bool bHit = false;
    for (int i = 0; i < m_apResults.GetSize(); ++i)
    {
        const KRFeatureExtractionResult* pResult = m_apResults[i];
        if (!pResult)
            continue;
        const auto surface = m_surfaceParts.find(pResult);
        if (surface != m_surfaceParts.end() && surface->second)
        {
            const int iStyle = FeatureExtractionDrawStyle(*pResult);
            // The |= evaluates its right side even after a hit, so later results are still tested
            // against the same pPickResult.
            if (iStyle == KR_FEATURE_DS_LINE || iStyle == KR_FEATURE_DS_OUTLINE)
                bHit |= pResult->PickSourceTriangles(ray, pPickResult, ubEntityType, iTriangleOffset);
            else
                bHit |= pResult->Pick(surface->second->drawable(), ray,
                                      pPickResult, ubEntityType, iTriangleOffset);
        }
        const auto lines = m_linesParts.find(pResult);
        if (lines != m_linesParts.end() && lines->second)
            bHit |= pResult->Pick(lines->second->drawable(), ray, pPickResult,
                                  ubEntityType, iLineOffset);
        // Offsets advance even when a result has no part, so numbering does not depend on which
        // parts exist. With 12 indices in the first result and 30 in the second, their triangles
        // start at 0 and 4, and a third result's at 14.
        if (pResult->trianglesIndices)
            iTriangleOffset += static_cast<int>(pResult->trianglesIndices->size() / 3);
        // The lines' numbering steps by a third of their index count, as the
        // callers have always seen it.
        if (pResult->linesIndices)
            iLineOffset += static_cast<int>(pResult->linesIndices->size() / 3);
    }
    return bHit;
}

bool KRDisplayCutPlane::GetVectorMinMax(const KRResultID& id, KRRealMinMax* pMinMax) const
{
    if (KRDisplayFeatureResults<KRCutPlaneParameters>::GetVectorMinMax(id, pMinMax))
        return true;
    ZVL_ASSERT_RETURN(pMinMax, false);
    const KRVectorArray* paVectors = m_pGrid ? m_pGrid->GetVectors() : nullptr;
    // The grid can answer only for the vector result the plane was computed with; another id gets
    // false.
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
    // If every norm is NaN, both comparisons fail each time and the bounds keep their start
    // values, which fMin > fMax catches although bAny is set.
    if (!bAny || fMin > fMax || fMin < 0.0)
        return false;
    pMinMax->min = std::sqrt(fMin);
    pMinMax->max = std::sqrt(fMax);
    return pMinMax->IsValid(false);
}
