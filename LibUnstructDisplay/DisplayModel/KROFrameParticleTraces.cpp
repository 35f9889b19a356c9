// The frame's particle traces: the display-trace list kept in step with the
// trace manager, pre-computed traces read from the data interface, and the
// time range the traced paths span.

#include "DisplayModel/KROFrame.h"
#include "DataModel/KRODataFEMPart.h"
#include "Foundation/KROIntArray.h"
#include "Algorithms/KROParticleComputeStatus.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"
#include "Database/KRODataInterface.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "FeatureDisplay/KRODisplayParticleTracePtrArray.h"
#include "DisplayModel/KROFrameSet.h"
#include "Algorithms/KROParticleTraceData.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Algorithms/KROParticleTraceParameters.h"
#include "Foundation/KRORange.h"
#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"

#include <cfloat>

namespace {

// Gives the size the display-trace list must have: one entry for each trace of each group, with a
// null group counting as none. Groups of 3, null and 2 traces give 5.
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

// The logger is looked up on the first call only and kept in a function static. A message costs
// little when info logging is off, as the string is built behind the level check.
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

// Afterwards the list holds one display trace per manager trace, group after group.
// LoadPrecomputedParticleTraces refuses to run unless that size holds, so this sync has to come
// first whenever the manager's traces have changed.
void KRFrame::SyncDisplayParticleTracesWithManager(const KRParticleTraceManager* pManager)
{
    ZVL_ASSERT_RETURN(pManager, );
    ZVL_ASSERT_RETURN(m_papParticleTraces, );
    m_papParticleTraces->SyncWithParameterArray(pManager, this);
    ZVL_ASSERT(m_papParticleTraces->GetSize() == KRFrameTracesCount(*pManager));
}

// Walks manager traces and display traces in parallel and reads the outdated ones from the data
// interface. An empty manager counts as success; a database that is missing or not in pre-computed
// mode counts as failure, and then no display trace is touched.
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
    // iSlot is the trace's place in the flat display list and runs on across the groups. It
    // advances in the inner loop's header, so a continue there still moves it. With groups of 2
    // and 3 traces, trace 1 of the second group is slot 3. A null group takes up no slot, just as
    // in KRFrameTracesCount.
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
            // The version stored with the display trace tells which parameters its data was read
            // for. Equal versions mean there is nothing to read, unless the caller forces it.
            if (!bForce && pDisplay->GetComputedParameters().GetVersion() == pParams->GetVersion())
            {
                ++iUpToDate;
                continue;
            }
            zvl::ref<KRParticleTraceData> data = new KRParticleTraceData;
            // The read goes into a fresh data object and the display trace changes only on
            // success. After a failed read it keeps its old data and old version, so a version
            // that differed still differs and the next call tries again.
            if (pInterface->GetParticleTrace(pGroup->GetID(), t, *pParams, GetDataStateID(), data.p(), pProgress,
                                             nullptr))
            {
                // Parameters and data are set together, so that the version test above speaks for
                // the data actually held. The flag is true here for traces read from the
                // interface; ComputeParticleTrace passes false.
                pDisplay->SetComputedParameters(*pParams, true);
                pDisplay->SetData(data.p());
                ++iLoaded;
            }
        }
    }
    // Both counters are held against the full number of traces. A single slot without parameters
    // or display trace, or with a failed read, keeps either from reaching it.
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

// Merges the time ranges of the traces that hold data. With no such trace the result is still the
// invalid range it started as, so callers must be ready for that.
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

namespace {

// Steps from the position along the last direction of motion and searches
// the parts not in the skip list after each step; on a find, moves the status
// there. iRejectElement (not -1): a find of that element does not count.
// The step length is 2 x the distance to the centroid x the length ratio,
// spread over the iterations.
bool KRFrameTracesExtrapolate(const KRFrame& frame, const KRParticleTraceParameters& params, const KRVector& centroid,
                              const KRVector& lastVelocity, bool bBackward, const KRIntArray& aiSkip,
                              int iRejectElement, bool bUseSearchTree, KRParticleComputeStatus* pStatus,
                              int* piFoundElement)
{
    const int iIterations = params.GetNumExtrapolateIterations();
    // An undefined velocity is treated as speed 0. The negated comparison below then rejects it,
    // and a NaN speed too, before the division by the speed.
    const double fSpeed = lastVelocity.IsUndefined() ? 0.0 : lastVelocity.Length();
    if (iIterations <= 0 || centroid.IsUndefined() || !(fSpeed > 0.0))
        return false;
    const double fLength = 2.0 * (pStatus->m_position - centroid).Length() * params.GetExtrapolateLengthRatio();
    // Dividing by the speed leaves only the direction of the velocity. With a centroid distance of
    // 0.5, a ratio of 1 and 4 iterations, fLength is 1.0; a velocity of length 8 is scaled by
    // 1/32, so each step is 0.25 long.
    KRVector step = lastVelocity * (fLength / (fSpeed * iIterations));
    if (bBackward)
        step = -step;
    // The search moves a local position. After a miss the status still stands where the particle
    // left its part, which the caller's next attempt relies on.
    KRVector position = pStatus->m_position;
    for (int k = 0; k < iIterations; ++k)
    {
        position += step;
        int iPart = -1, iElement = -1, iSurface = -1;
        // A find of the rejected element does not end the search; the loop goes on to the next
        // step. The point-on-surface threshold applies here even though the caller's direct
        // hand-over uses 0 when extrapolation is on.
        if (frame.FindElementFromPoint(position, &iPart, &iElement, &iSurface, &aiSkip,
                                       params.GetPointOnSurfaceThreshold(), bUseSearchTree) &&
            iElement != iRejectElement)
        {
            pStatus->m_position = position;
            pStatus->SetLocation(iPart, iElement, iSurface);
            // The time is carried over unchanged: the jump across the gap takes no time in the
            // trace.
            pStatus->SetStatus(pStatus->m_fTime, KR_PARTICLE_MOVED);
            *piFoundElement = iElement;
            return true;
        }
    }
    return false;
}

} // namespace

// Locates the start point, then traces backward and forward into one data object. The old data is
// dropped first and the new is attached only at the end, so after a failure the display trace has
// the new parameters and no data, never half a trace.
bool KRFrame::ComputeParticleTrace(const KRParticleTraceParameters& params, KRDisplayParticleTrace* pDisplay)
{
    ZVL_ASSERT_RETURN(pDisplay, false);
    pDisplay->SetComputedParameters(params, false);
    pDisplay->SetData(nullptr);
    const KRParticleTraceManager* pManager = m_pParent ? m_pParent->GetParticleTraceManager() : nullptr;
    const bool bUseSearchTree = pManager && pManager->GetUseSearchTree();
    int iPart = -1, iElement = -1, iSurface = -1;
    // A null skip list lets every part of the frame compete for the start point. A start outside
    // all of them ends the computation.
    if (!FindElementFromPoint(params.GetStartPosition(), &iPart, &iElement, &iSurface, nullptr,
                              params.GetPointOnSurfaceThreshold(), bUseSearchTree))
        return false;
    zvl::ref<KRParticleTraceData> data = new KRParticleTraceData;
    data->Configure(true, !(params.GetMapScalarID() == KR_NO_RESULT_ID), true, params.GetMaxNumPoints());
    // Backward must run before forward: its points are stored in reverse, farthest first, so the
    // forward points appended after them carry the line on from the start position.
    if (params.GetBackward() &&
        !ComputeParticleTraceOneDirection(params, data.p(), iPart, iElement, iSurface, true))
        return false;
    if (params.GetForward() &&
        !ComputeParticleTraceOneDirection(params, data.p(), iPart, iElement, iSurface, false))
        return false;
    data->FreeUnusedMemory();
    pDisplay->SetData(data.p());
    return true;
}

// Follows the particle from part to part. Each turn of the loop lets one part integrate until the
// particle leaves it, then looks for the element where it goes on. Points gather in local arrays
// and reach pData only at the end, so a false return adds none. Losing the particle is not a
// failure: the points so far are kept.
bool KRFrame::ComputeParticleTraceOneDirection(const KRParticleTraceParameters& params, KRParticleTraceData* pData,
                                               int iPartIndex, int iElementIndex, int iSurfaceIndex,
                                               bool bBackward) const
{
    ZVL_ASSERT_RETURN(pData, false);
    const KRPart* pPart = iPartIndex >= 0 && iPartIndex < GetNumParts() ? GetPart(iPartIndex) : nullptr;
    if (!pPart)
        return false;
    const bool bMapScalar = !(params.GetMapScalarID() == KR_NO_RESULT_ID);
    ZVL_ASSERT(pData->HasMapScalars() == bMapScalar);
    const KRParticleTraceManager* pManager = m_pParent ? m_pParent->GetParticleTraceManager() : nullptr;
    const bool bUseSearchTree = pManager && pManager->GetUseSearchTree();
    const bool bExtrapolate = params.GetExtrapolateOutOfPart();
    // With extrapolation on, gaps are bridged by stepping, so a direct hand-over gets no
    // tolerance. With it off, the threshold is the only way to reach a neighbour that does not
    // quite touch.
    const double fHandOverTolerance = bExtrapolate ? 0.0 : params.GetPointOnSurfaceThreshold();

    KRParticleComputeStatus status;
    status.SetMembersFromParams(params);
    status.SetLocation(iPartIndex, iElementIndex, iSurfaceIndex);
    const double fFrameTime = GetTime();
    // A frame time of DBL_MAX is not used as a time; the trace then starts at 0.
    status.SetStatus(fFrameTime == DBL_MAX ? 0.0 : fFrameTime, KR_PARTICLE_MOVED);
    status.m_velocity = params.GetStartVelocity();

    // Points already stored count against the limit, so both directions share it: with a maximum
    // of 100 and 60 backward points, the forward trace may add 40.
    int iNumPoints = pData->GetNumPoints();
    const int iMaxNumPoints = params.GetMaxNumPoints();
    const double fMaxTime = params.GetMaxTime();
    KRVectorArray aPositions, aOrientations;
    KRRealArray afTimes, afMapScalars;
    if (iMaxNumPoints > 0)
    {
        aPositions.ReserveCapacity(iMaxNumPoints);
        aOrientations.ReserveCapacity(iMaxNumPoints);
        afTimes.ReserveCapacity(iMaxNumPoints);
        if (bMapScalar)
            afMapScalars.ReserveCapacity(iMaxNumPoints);
    }
    // The element of the last successful search: where extrapolation
    // measures its step from.
    int iFoundElement = iElementIndex;
    while (pPart)
    {
        const int iNumTimes = afTimes.GetNumItems();
        if ((iNumTimes > 0 && afTimes.Get(iNumTimes - 1) > fMaxTime) || iMaxNumPoints - iNumPoints < 1)
            break;
        // The part reads its start state from this copy while it writes the end state into status.
        const KRParticleComputeStatus start = status;
        int iLastElement = -1;
        KRVector lastVelocity = KR_UNDEFINED_VECTOR;
        const int iCount = pPart->ComputeParticleTrace(params.GetMethod(), iMaxNumPoints - iNumPoints, fMaxTime,
                                                       bBackward, start, &status, &aPositions, &afTimes,
                                                       bMapScalar ? &afMapScalars : nullptr, &aOrientations,
                                                       &iLastElement, &lastVelocity);
        if (iCount < 0)
            return false;
        iNumPoints += iCount;
        // Only a particle that left the part is handed over. Any other end state finishes this
        // direction.
        if (status.m_eStatus != KR_PARTICLE_LEFT_PART)
            break;

        // Hand-over: another part, else a step beyond the gap, else back
        // into this part through another element.
        const int iPrevious = pPart->GetPartIndex();
        // The two skip lists are complements: aiSkip leaves out the part just left, aiOthers all
        // parts but that one. Leaving part 1 of parts 0, 1 and 2 gives {1} and {0, 2}. In a frame
        // of one part aiOthers is empty, which skips nothing and so still searches that part.
        KRIntArray aiSkip;
        aiSkip.AddGrow(iPrevious);
        KRIntArray aiOthers;
        for (int i = 0; i < GetNumParts(); ++i)
            if (const KRPart* pOther = GetPart(i))
                if (pOther->GetPartIndex() != iPrevious)
                    aiOthers.AddGrow(pOther->GetPartIndex());
        // Measured in world space, as the positions are.
        const KRDataFEMPart* pDataPart = pPart->GetDataPart();
        const int iNumElements = pDataPart ? pDataPart->GetNumElements() : 0;
        // The element index belongs to the current part, as each hand-over updates both. If the
        // index is out of range or the part has no current nodes, the centroid is undefined and
        // the extrapolation gives up at once.
        const KRVector centroid = iFoundElement >= 0 && iFoundElement < iNumElements && pPart->GetCurrentNodes()
                                      ? pPart->GetElementCentroid(iFoundElement, true, true)
                                      : KR_UNDEFINED_VECTOR;
        int iPart = -1, iElement = -1, iSurface = -1;
        bool bFound = false;
        // The first attempt that succeeds wins, and each one leaves status in the found element
        // with its time unchanged, ready to be the next part's start.
        if (FindElementFromPoint(status.m_position, &iPart, &iElement, &iSurface, &aiSkip, fHandOverTolerance,
                                 bUseSearchTree))
        {
            status.SetLocation(iPart, iElement, iSurface);
            status.SetStatus(status.m_fTime, KR_PARTICLE_MOVED);
            iFoundElement = iElement;
            bFound = true;
        }
        else if (bExtrapolate && KRFrameTracesExtrapolate(*this, params, centroid, lastVelocity, bBackward, aiSkip,
                                                          -1, bUseSearchTree, &status, &iFoundElement))
        {
            bFound = true;
        }
        else if (FindElementFromPoint(status.m_position, &iPart, &iElement, &iSurface, &aiOthers,
                                      fHandOverTolerance, bUseSearchTree) &&
                 iElement != iLastElement)
        {
            status.SetLocation(iPart, iElement, iSurface);
            status.SetStatus(status.m_fTime, KR_PARTICLE_MOVED);
            iFoundElement = iElement;
            bFound = true;
        }
        else if (bExtrapolate && KRFrameTracesExtrapolate(*this, params, centroid, lastVelocity, bBackward, aiOthers,
                                                          iLastElement, bUseSearchTree, &status, &iFoundElement))
        {
            bFound = true;
        }
        // Nothing took the particle over, so the trace ends here with the points it has.
        if (!bFound)
        {
            status.SetStatus(status.m_fTime, KR_PARTICLE_NOT_FOUND);
            break;
        }
        pPart = GetPart(status.m_iPartIndex);
    }

    const int iCount = aPositions.GetNumItems();
    for (int k = 0; k < iCount; ++k)
    {
        // A backward trace was computed from the start into the past, so it is stored from its far
        // end: of 4 points, k = 0 takes index 3. The same index serves times, orientations and
        // scalars, and is checked against each array, since these may be shorter than the
        // positions.
        const int i = bBackward ? iCount - 1 - k : k;
        const int iPoint = pData->AddPoint(aPositions.Get(i));
        if (i < afTimes.GetNumItems())
            pData->SetTimeValue(iPoint, afTimes.Get(i));
        if (i < aOrientations.GetNumItems())
            pData->SetOrientation(iPoint, aOrientations.Get(i));
        if (bMapScalar && i < afMapScalars.GetNumItems())
            pData->SetMapScalarValue(iPoint, afMapScalars.Get(i));
    }
    return true;
}
