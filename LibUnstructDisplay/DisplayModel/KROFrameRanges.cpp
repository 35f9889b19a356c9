// The frame's box and value ranges: unions over its display parts, which
// answer from their stored boxes and the model-side ranges, so a frame of
// many parts costs one pass over the part list. The data state and the
// features are asked only when the parts give no valid range.

#include "DisplayModel/KROFrame.h"

#include "Database/KRODataResultInfo.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "FeatureDisplay/KRODisplayIsoVolume.h"
#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KROMatrix4.h"
#include "DisplayModel/KROMirrorHandler.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KRORange.h"
#include "DisplayModel/KROScalarSettings.h"
#include "zvlAssert.h"

namespace {

// Adds a box to the output, resetting the output at the first one.
void FrameRangesAddBox(KRBox* pBox, const KRBox& box, bool* pbFound)
{
    if (!*pbFound)
        pBox->Reset();
    pBox->Add(box);
    *pbFound = true;
}

} // namespace

// The answer is false when no part or feature has a box, and then the caller's box is left as it
// was. With bMirror the plain box is computed first and its mirrored copies are added to it.
bool KRFrame::GetBoundingBox(KRBox* pBox, bool bExcludeTransformations, bool bUseCached, bool bMirror) const
{
    ZVL_ASSERT_RETURN(pBox, false);
    if (bMirror)
    {
        // The recursive call passes bMirror as false, so it goes one level deep. The result lands
        // in a local box, which keeps the untransformed base at hand for every copy below.
        KRBox base;
        if (!GetBoundingBox(&base, bExcludeTransformations, bUseCached, false))
            return false;
        *pBox = base;
        const KRMirrorHandler* pMirror = m_pParent ? m_pParent->GetMirrorHandler() : nullptr;
        // Without a mirror handler the plain box still stands as the answer, hence true.
        ZVL_ASSERT_RETURN(pMirror, true);
        // Pass 0 is the unmirrored model, so the count is one above the handler's. With three
        // passes it is 4: the first loop adds copies for matrices 0 to 2, and a master plane adds
        // four more, making a union of eight boxes.
        const int iNumPasses = pMirror->IsEnabled() ? pMirror->GetNumPasses() + 1 : 1;
        KRMatrix4 master;
        const bool bMaster = pMirror->IsEnabled() && pMirror->GetMasterPlaneMatrix(&master);
        KRMatrix4 pass;
        for (int j = 1; j < iNumPasses; ++j)
        {
            // Each copy starts from the base box, not from the previous copy, so passes do not
            // pile up. If a pass has no matrix, the copy equals the base and adds nothing.
            KRBox copy = base;
            if (pMirror->GetTransformationMatrix(j - 1, &pass))
                copy.Transform(pass);
            pBox->Add(copy);
        }
        // The master mirror comes first and the pass second. At j = 0 the copy is mirrored by the
        // master plane alone, which the loop above does not cover.
        for (int j = 0; bMaster && j < iNumPasses; ++j)
        {
            KRBox copy = base;
            copy.Transform(master);
            if (j > 0 && pMirror->GetTransformationMatrix(j - 1, &pass))
                copy.Transform(pass);
            pBox->Add(copy);
        }
        return true;
    }
    // UpdateBoundingBox stores the box with transformations included, so the stored box cannot
    // answer a request that excludes them.
    if (!bExcludeTransformations && bUseCached && !m_boundingBox.IsDirty())
    {
        *pBox = m_boundingBox;
        return true;
    }
    bool bFound = false;
    KRBox box;
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        const KRPart* pPart = m_apParts.GetAt(i);
        if (pPart && pPart->GetBoundingBox(&box, bExcludeTransformations, bUseCached))
            FrameRangesAddBox(pBox, box, &bFound);
    }
    // Features give one box whatever the two flags say, so bExcludeTransformations and bUseCached
    // affect the parts only.
    for (int i = 0; i < GetNumCutPlanes(); ++i)
        if (const KRDisplayCutPlane* pFeature = GetCutPlane(i); pFeature && (box = pFeature->GetBoundingBox()).IsValid())
            FrameRangesAddBox(pBox, box, &bFound);
    for (int i = 0; i < GetNumIsoSurfaces(); ++i)
        if (const KRDisplayIsoSurface* pFeature = GetIsoSurface(i); pFeature && (box = pFeature->GetBoundingBox()).IsValid())
            FrameRangesAddBox(pBox, box, &bFound);
    for (int i = 0; i < GetNumIsoVolumes(); ++i)
        if (const KRDisplayIsoVolume* pFeature = GetIsoVolume(i); pFeature && (box = pFeature->GetBoundingBox()).IsValid())
            FrameRangesAddBox(pBox, box, &bFound);
    for (int i = 0; i < GetNumParticleTraces(); ++i)
    {
        const KRDisplayParticleTrace* pFeature = GetParticleTrace(i);
        if (pFeature && pFeature->GetBoundingBox()->IsValid())
            FrameRangesAddBox(pBox, *pFeature->GetBoundingBox(), &bFound);
    }
    return bFound;
}

// Refreshes the stored box from the parts and features. Without bForce a box that is still current
// is kept.
void KRFrame::UpdateBoundingBox(bool bForce)
{
    if (!bForce && !m_boundingBox.IsDirty())
        return;
    // Marked dirty before the union is taken: GetBoundingBox is called with bUseCached below and
    // would otherwise hand the old stored box straight back on a forced update.
    m_boundingBox.SetDirty(true);
    // The parts compute their boxes first, because the union below reads the ones they have
    // stored.
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        if (KRPart* pPart = m_apParts.GetAt(i))
            pPart->ComputeBoundingBox(false);
    }
    KRBox box;
    // If nothing has a box, the stored one stays dirty and the next call tries again. Mirrored
    // copies are left out, as GetBoundingBox adds them on request.
    if (GetBoundingBox(&box, false, true, false))
    {
        m_boundingBox = box;
        m_boundingBox.SetDirty(false);
    }
}

// Unites the scalar range into the output without resetting it. A range the caller passes in stays
// part of the result, and if it is already valid, neither the data state nor the features are
// asked.
bool KRFrame::GetScalarMinMax(const KRResultID& id, KRRealMinMax* pMinMax) const
{
    ZVL_ASSERT_RETURN(pMinMax, false);
    ZVL_ASSERT_RETURN(m_pParent, false);
    // With no settings for this result both flags are false, and hidden parts count as well.
    const KRScalarSettings* pSettings = m_pParent->GetScalarSettings(id);
    const bool bVisibleItems = pSettings && pSettings->GetComputeMinMaxFromVisibleItems();
    const bool bCurrentMapping = pSettings && pSettings->GetComputeMinMaxFromCurrentResultMapping();
    KRRealMinMax range;
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        const KRPart* pPart = m_apParts.GetAt(i);
        if (!pPart || !pPart->GetScalarResult())
            continue;
        // When the range follows visible items, a part must be both visible and drawn with fringes
        // to count.
        if (bVisibleItems)
        {
            const KRFrameSetPartAttributes* pAttributes = pPart->GetPartAttributes();
            if (!pAttributes || !pAttributes->GetPartAttributes().GetVisible() ||
                !pAttributes->GetScalarAttributes().GetFringes())
                continue;
        }
        if (pPart->GetScalarMinMax(id, &range, bVisibleItems, bCurrentMapping))
            pMinMax->Update(range, true);
    }
    if (!pMinMax->IsValid(false) && m_pDataState)
    {
        // Node mapping is assumed unless the metadata knows the result and names its own mapping.
        KRFEMResultMappingType mapping = KRFEM_RESMAPPING_NODES;
        const KRDatabase* pDatabase = m_pParent->GetDatabase();
        const KRDatabaseMetaData* pMetaData = pDatabase ? pDatabase->GetMetaData() : nullptr;
        if (const KRDataResultInfo* pInfo = pMetaData ? pMetaData->GetScalars().GetByID(id.iID) : nullptr)
            mapping = pInfo->GetMappingType();
        if (m_pDataState->GetScalarMinMax(-1, id, &range, mapping))
            pMinMax->Update(range, true);
    }
    // Features come last, when neither the parts nor the data state gave a valid range.
    if (!pMinMax->IsValid(false))
    {
        for (int i = 0; i < GetNumCutPlanes(); ++i)
            if (GetCutPlane(i) && GetCutPlane(i)->GetScalarMinMax(id, &range))
                pMinMax->Update(range, true);
        for (int i = 0; i < GetNumIsoSurfaces(); ++i)
            if (GetIsoSurface(i) && GetIsoSurface(i)->GetScalarMinMax(id, &range))
                pMinMax->Update(range, true);
        for (int i = 0; i < GetNumIsoVolumes(); ++i)
            if (GetIsoVolume(i) && GetIsoVolume(i)->GetScalarMinMax(id, &range))
                pMinMax->Update(range, true);
        for (int i = 0; i < GetNumParticleTraces(); ++i)
            if (GetParticleTrace(i) && GetParticleTrace(i)->GetScalarMinMax(id, &range))
                pMinMax->Update(range, true);
    }
    return pMinMax->IsValid(false);
}

// Unlike the scalar range, the output is reset first, so only values found in this call count.
bool KRFrame::GetVectorMinMax(KRRealMinMax* pMinMax, const KRResultID& id) const
{
    ZVL_ASSERT_RETURN(pMinMax, false);
    pMinMax->Reset();
    bool bResult = false;
    KRRealMinMax range;
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        const KRPart* pPart = m_apParts.GetAt(i);
        if (pPart && pPart->GetVectorMinMax(&range, id))
        {
            pMinMax->Update(range, true);
            // A part may answer true with a range that leaves the union invalid; that is not yet a
            // result, and the fallbacks below still run.
            bResult = bResult || pMinMax->IsValid(false);
        }
    }
    // The data state writes straight into the output. Its own answer or a valid output is enough
    // to skip the features.
    if (!bResult && m_pDataState)
        bResult = m_pDataState->GetVectorMinMax(-1, id, pMinMax) || pMinMax->IsValid(false);
    if (!bResult)
    {
        for (int i = 0; i < GetNumCutPlanes(); ++i)
            if (GetCutPlane(i) && GetCutPlane(i)->GetVectorMinMax(id, &range))
                pMinMax->Update(range, true);
        for (int i = 0; i < GetNumIsoSurfaces(); ++i)
            if (GetIsoSurface(i) && GetIsoSurface(i)->GetVectorMinMax(id, &range))
                pMinMax->Update(range, true);
        for (int i = 0; i < GetNumIsoVolumes(); ++i)
            if (GetIsoVolume(i) && GetIsoVolume(i)->GetVectorMinMax(id, &range))
                pMinMax->Update(range, true);
        bResult = pMinMax->IsValid(false);
    }
    return bResult;
}

// Only the parts are asked here. With no displacement on them the answer is false and the output
// stays reset.
bool KRFrame::GetDisplacementMinMax(KRRealMinMax* pMinMax) const
{
    ZVL_ASSERT_RETURN(pMinMax, false);
    pMinMax->Reset();
    bool bResult = false;
    KRRealMinMax range;
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        const KRPart* pPart = m_apParts.GetAt(i);
        if (pPart && pPart->GetDisplacementMinMax(&range))
        {
            pMinMax->Update(range, true);
            bResult = bResult || pMinMax->IsValid(false);
        }
    }
    return bResult;
}
