// A frame's quick update and its small lookups. A quick update hands one
// task to every display part after summing the frame's visible vectors once
// (the glyph thinning needs the frame's total); the batches are cleared
// before and rebuilt after. A part that became visible without render data
// for its draw style cannot be patched: then the whole frame is built again
// instead. Cutting planes, isosurfaces, isovolumes and particle traces get
// the task after the parts; features drawn on visible parts only are brought
// up to date first when visibility changed. Cut surfaces take no quick
// update. The lookups find the part of an item by its instance id and ask
// the part; an item the frame has no part for answers false.

#include "DisplayModel/KROFrame.h"

#include "Features/KROCutPlaneManager.h"
#include "DataModel/KRODataState.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "FeatureDisplay/KRODisplayIsoVolume.h"
#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "zvlAssert.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"

namespace {

zvl::Logger* KRFrameQuickUpdateLogger()
{
    static zvl::ref<zvl::Logger> s_logger = zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"));
    return s_logger.p();
}

// Whether the part's render data holds what its draw style and mesh flags
// draw; a part lacking it needs a full build.
bool KRFrameQuickUpdatePartIsUpToDate(const KRPart& part, const KRPartAttributes& attributes)
{
    const KRVizDataIFS* pIFS = part.GetVizDataIFS();
    if (!pIFS || !part.GetVizDataVertices())
        return false;
    const KRDrawStyle style = attributes.GetDrawStyle();
    if (style == KR_DRAWSTYLE_OUTLINE && !pIFS->outlineMeshIndices())
        return false;
    if (style == KR_DRAWSTYLE_LINES && pIFS->linesIndices.isNull())
        return false;
    if (style == KR_DRAWSTYLE_POINTS && pIFS->pointsIndices.isNull())
        return false;
    if (attributes.GetMesh() && !pIFS->elementMeshIndices())
        return false;
    if (attributes.GetOutlineMesh() && !pIFS->outlineMeshIndices())
        return false;
    return true;
}

// Sum of one count over the present parts.
template <class CountT>
int KRFrameQuickUpdateSumParts(const KRPartPtrArray& apParts, CountT count)
{
    int iSum = 0;
    for (int i = 0; i < apParts.GetSize(); ++i)
        if (const KRPart* pPart = apParts[i])
            iSum += count(*pPart);
    return iSum;
}

// Hands the task to every display isosurface or isovolume of the frame; with
// visibility changed, features drawn on visible parts only are first brought
// up to date through the frame set (once per such feature, as the kind's
// update recomputes only what its versions select).
template <class TManager, class TDisplay, class TGetDisplay, class TUpdateKind>
void KRFrameQuickUpdateIsoKind(KRQuickUpdateTask task, KRFrameSet* pFrameSet, TManager* pManager, int nDisplays,
                               TGetDisplay getDisplay, TUpdateKind updateKind)
{
    ZVL_ASSERT_RETURN(pManager || nDisplays == 0, );
    for (int i = 0; i < nDisplays; ++i)
    {
        TDisplay* pDisplay = getDisplay(i);
        const auto* pAttributes = pManager->GetAttributes(i);
        const auto* pParameters = pManager->GetParameters(i);
        ZVL_ASSERT_MSG(pDisplay && pAttributes && pParameters,
                       "A display feature or its manager records are missing in a quick update");
        if (!pDisplay || !pAttributes || !pParameters)
            continue;
        if (task == KR_QUICK_UPDATE_VISIBILITY && pParameters->GetVisiblePartsOnly())
            updateKind();
        pDisplay->QuickUpdate(task, pFrameSet, *pAttributes);
    }
}

} // namespace

void KRFrame::QuickUpdate(KRQuickUpdateTask task, int iFrameIndex)
{
    KRFrameSet* pFrameSet = m_pParent;
    ZVL_ASSERT_RETURN(pFrameSet, );
    const bool bOptimize = pFrameSet->GetOptimizeZvlParts();
    if (bOptimize)
        m_partOptimizer.Clear();

    const int iNumParts = m_apParts.GetSize();
    if (task == KR_QUICK_UPDATE_VISIBILITY)
    {
        for (int i = 0; i < iNumParts; ++i)
        {
            const KRFrameSetPartAttributes* pAttributes = pFrameSet->GetPartAttributes(i);
            ZVL_ASSERT(pAttributes);
            const KRPart* pPart = m_apParts[i];
            if (!pAttributes || !pPart)
                continue;
            const KRPartAttributes& attributes = pAttributes->GetPartAttributes();
            if (!attributes.GetVisible() || pPart->GetNumElements() <= 0 || pPart->GetNumNodes() <= 0)
                continue;
            if (KRFrameQuickUpdatePartIsUpToDate(*pPart, attributes))
                continue;
            zvl::Logger* pLogger = KRFrameQuickUpdateLogger();
            if (pLogger)
                pLogger->info(zvl::String("KRFrame::QuickUpdate() - Quick Update causing a normal update due to part "
                                          "becoming visible and is not up-to-date."),
                              ZVL_CODE_LOCATION);
            KRFrameGenerator* pGenerator = pFrameSet->GetGenerator();
            ZVL_ASSERT_RETURN(pGenerator, );
            if (!pGenerator->UpdateVizModel(iFrameIndex, nullptr, false) && pLogger)
                pLogger->error(zvl::String("KRFrame::QuickUpdate() - Error updating full viz model caused by initial "
                                           "visible part."),
                               ZVL_CODE_LOCATION);
            return;
        }
    }

    const int iNumVisibleVectors = GetNumVisibleVectors();
    for (int i = 0; i < iNumParts; ++i)
        if (KRPart* pPart = m_apParts[i])
            pPart->QuickUpdate(task, iNumVisibleVectors);

    if (bOptimize)
        m_partOptimizer.OptimizeParts(nullptr);

    QuickUpdateFeatures(task);
}

void KRFrame::QuickUpdateFeatures(KRQuickUpdateTask task)
{
    KRFrameSet* pFrameSet = m_pParent;
    if (GetNumCutPlanes() + GetNumIsoSurfaces() + GetNumIsoVolumes() + GetNumParticleTraces() == 0)
        return;
    const int iThisFrame = GetFrameIndex();

    KRCutPlaneManager* pPlanes = pFrameSet->GetCutPlaneManager();
    const int nPlanes = GetNumCutPlanes();
    ZVL_ASSERT_RETURN(pPlanes || nPlanes == 0, );
    for (int i = 0; i < nPlanes; ++i)
    {
        KRDisplayCutPlane* pDisplay = GetCutPlane(i);
        const KRCutPlaneAttributes* pAttributes = pPlanes->GetAttributes(i);
        const KRCutPlaneParameters* pParameters = pPlanes->GetParameters(i);
        ZVL_ASSERT_MSG(pDisplay && pAttributes && pParameters,
                       "A display feature or its manager records are missing in a quick update");
        if (!pDisplay || !pAttributes || !pParameters)
            continue;
        if (task == KR_QUICK_UPDATE_VISIBILITY && pParameters->GetVisiblePartsOnly())
            pFrameSet->UpdateCutPlanes(iThisFrame, false, nullptr);
        pDisplay->QuickUpdate(task, pFrameSet, *pAttributes, iThisFrame);
    }

    KRFrameQuickUpdateIsoKind<KRIsoSurfaceManager, KRDisplayIsoSurface>(
        task, pFrameSet, pFrameSet->GetIsoSurfaceManager(), GetNumIsoSurfaces(),
        [this](int i) { return GetIsoSurface(i); },
        [pFrameSet, iThisFrame] { pFrameSet->UpdateIsoSurfaces(iThisFrame, false, nullptr); });
    KRFrameQuickUpdateIsoKind<KRIsoVolumeManager, KRDisplayIsoVolume>(
        task, pFrameSet, pFrameSet->GetIsoVolumeManager(), GetNumIsoVolumes(),
        [this](int i) { return GetIsoVolume(i); },
        [pFrameSet, iThisFrame] { pFrameSet->UpdateIsoVolumes(iThisFrame, false, nullptr); });

    for (int i = 0; i < GetNumParticleTraces(); ++i)
    {
        KRDisplayParticleTrace* pTrace = GetParticleTrace(i);
        ZVL_ASSERT_MSG(pTrace, "A display particle trace is missing in a quick update");
        if (pTrace)
            pTrace->QuickUpdate(task, pFrameSet, iThisFrame);
    }
}

int KRFrame::GetNumVisibleVectors() const
{
    const KRFrameGenerator* pGenerator = m_pParent ? m_pParent->GetGenerator() : nullptr;
    if (!pGenerator)
        return 0;
    const KRResultIDArray& aIDs = pGenerator->GetVectorResultIDs();
    int iSum = 0;
    for (int v = 0; v < aIDs.GetNumItems(); ++v)
    {
        const KRResultID id = aIDs.Get(v);
        iSum += KRFrameQuickUpdateSumParts(m_apParts, [&](const KRPart& part) { return part.GetNumVisibleVectors(id); });
    }
    return iSum;
}

bool KRFrame::GetPartItemPosition(KRItemType eType, const KRPartItem& item, const KRVector* pOffset,
                                  KRVector* pPosition) const
{
    ZVL_ASSERT_RETURN(pPosition, false);
    if (!item.IsValid(eType))
        return false;
    const KRPart* pPart = GetPartByID(item);
    return pPart && pPart->GetItemPosition(eType, item, pOffset, pPosition);
}

bool KRFrame::GetPartItemBoundaryPosition(KRItemType eType, const KRPartItem& item, const KRVector& boundaryPoint,
                                          const KRVector* pOffset, KRVector* pPosition) const
{
    ZVL_ASSERT_RETURN(pPosition, false);
    if (!item.IsValid(eType) || !static_cast<const KRPartInstanceID&>(item).IsValid(false, true))
        return false;
    const KRPart* pPart = GetPartByID(item);
    return pPart && pPart->GetItemBoundaryPosition(eType, item, boundaryPoint, pOffset, pPosition);
}

bool KRFrame::GetPartItemScalarValue(KRItemType eType, const KRPartItem& item, double* pfValue, bool* pbDerived) const
{
    ZVL_ASSERT_RETURN(pfValue, false);
    if (!item.IsValid(eType))
        return false;
    const KRPart* pPart = GetPartByID(item);
    return pPart && pPart->GetItemScalarValue(eType, item, pfValue, pbDerived);
}

KRDataPartScalarResult* KRFrame::GetDataPartScalar(const KRPartInstanceID& id, const KRResultID& resultID) const
{
    return m_pDataState ? m_pDataState->GetScalarPart(id, resultID) : nullptr;
}

KRDataPartVectorResult* KRFrame::GetDataPartVector(const KRPartInstanceID& id, const KRResultID& resultID) const
{
    return m_pDataState ? m_pDataState->GetVectorPart(id, resultID) : nullptr;
}

int KRFrame::GetNumPolygons() const
{
    return KRFrameQuickUpdateSumParts(m_apParts, [](const KRPart& part) { return part.GetNumPolygons(); });
}

int KRFrame::GetNumNodes() const
{
    return KRFrameQuickUpdateSumParts(m_apParts, [](const KRPart& part) { return part.GetNumNodes(); });
}

int KRFrame::GetNumConnects() const
{
    return KRFrameQuickUpdateSumParts(m_apParts, [](const KRPart& part) { return part.GetNumConnects(); });
}

int KRFrame::GetNumElements() const
{
    return KRFrameQuickUpdateSumParts(m_apParts, [](const KRPart& part) { return part.GetNumElements(); });
}
