// The frame's particle traces: the display-trace list kept in step with the
// trace manager, pre-computed traces read from the data interface, and the
// time range the traced paths span.

#include "KROFrame.h"
#include "KRODataInterface.h"
#include "KRODatabase.h"
#include "KRODatabaseMetaData.h"
#include "KRODisplayParticleTrace.h"
#include "KRODisplayParticleTracePtrArray.h"
#include "KROFrameSet.h"
#include "KROParticleTraceData.h"
#include "KROParticleTraceGroup.h"
#include "KROParticleTraceManager.h"
#include "KROParticleTraceParameters.h"
#include "KRORange.h"
#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"

namespace {

int KRFrameTracesCount(const KRParticleTraceManager& manager)
{
    int n = 0;
    for (int g = 0; g < manager.GetNumGroups(); ++g)
    {
        const KRParticleTraceGroup* pGroup = manager.GetGroup(g);
        n += pGroup ? pGroup->GetNumTraces() : 0;
    }
    return n;
}

void KRFrameTracesLogInfo(const char* pszMessage)
{
    static zvl::ref<zvl::Logger> s_logger = zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"));
    if (s_logger.p() && s_logger->isInfoEnabled())
        s_logger->info(zvl::String(pszMessage), ZVL_CODE_LOCATION);
}

} // namespace

void KRFrame::DeleteAllParticleTraces()
{
    ZVL_ASSERT_RETURN(m_papParticleTraces, );
    m_papParticleTraces->DeleteFrom(0);
}

void KRFrame::SyncDisplayParticleTracesWithManager(const KRParticleTraceManager* pManager)
{
    ZVL_ASSERT_RETURN(pManager, );
    ZVL_ASSERT_RETURN(m_papParticleTraces, );
    m_papParticleTraces->SyncWithParameterArray(pManager, this);
    ZVL_ASSERT(m_papParticleTraces->GetSize() == KRFrameTracesCount(*pManager));
}

bool KRFrame::LoadPrecomputedParticleTraces(const KRParticleTraceManager* pManager, bool bForce,
                                            KRProgress* pProgress)
{
    ZVL_ASSERT_RETURN(pManager && m_papParticleTraces, false);
    const int iNumTraces = KRFrameTracesCount(*pManager);
    ZVL_ASSERT_RETURN(m_papParticleTraces->GetSize() == iNumTraces, false);
    if (iNumTraces == 0)
        return true;
    KRDatabase* pDatabase = m_pParent ? m_pParent->GetDatabase() : nullptr;
    KRDataInterface* pInterface = pDatabase ? pDatabase->GetInterface() : nullptr;
    const KRDatabaseMetaData* pMeta = pDatabase ? pDatabase->GetMetaData() : nullptr;
    if (!pInterface || !pMeta || pMeta->GetFeatureExtractionMode() != KR_FEATURES_PRECOMPUTED)
        return false;

    int iUpToDate = 0;
    int iLoaded = 0;
    int iSlot = 0;
    for (int g = 0; g < pManager->GetNumGroups(); ++g)
    {
        const KRParticleTraceGroup* pGroup = pManager->GetGroup(g);
        ZVL_ASSERT(pGroup);
        if (!pGroup)
            continue;
        for (int t = 0; t < pGroup->GetNumTraces(); ++t, ++iSlot)
        {
            const KRParticleTraceParameters* pParams = pGroup->internal_GetParticleTraceParameters(t);
            KRDisplayParticleTrace* pDisplay = iSlot < m_papParticleTraces->GetSize() ? m_papParticleTraces->GetAt(iSlot) : nullptr;
            if (!pParams || !pDisplay)
                continue;
            if (!bForce && pDisplay->GetComputedParameters().GetVersion() == pParams->GetVersion())
            {
                ++iUpToDate;
                continue;
            }
            zvl::ref<KRParticleTraceData> data = new KRParticleTraceData;
            if (pInterface->GetParticleTrace(pGroup->GetID(), t, *pParams, GetDataStateID(), data.p(), pProgress,
                                             nullptr))
            {
                pDisplay->SetComputedParameters(*pParams, true);
                pDisplay->SetData(data.p());
                ++iLoaded;
            }
        }
    }
    if (iUpToDate == iNumTraces)
        return true;
    if (iLoaded == iNumTraces)
    {
        KRFrameTracesLogInfo("All pre-computed particle trace(s) read from interface.");
        return true;
    }
    KRFrameTracesLogInfo("Some pre-computed particle trace(s) read from interface.");
    return false;
}

KRRealRange KRFrame::GetParticleTraceTimeRange() const
{
    KRRealRange range;
    range.SetInvalid();
    ZVL_ASSERT_RETURN(m_papParticleTraces, range);
    for (int i = 0; i < m_papParticleTraces->GetSize(); ++i)
    {
        const KRDisplayParticleTrace* pDisplay = m_papParticleTraces->GetAt(i);
        const KRParticleTraceData* pData = pDisplay ? pDisplay->GetData() : nullptr;
        if (pData)
            range.Update(pData->GetTimeRange(), true);
    }
    return range;
}
