// The frame set's particle traces: tracing where the parameters changed,
// frame by frame, and remaking the visuals whose attributes changed.
//
// A trace's index is its position in the flat list of all groups' traces
// (group after group, seed point after seed point), the same index under
// which every frame keeps its display trace. A transient trace follows a
// time-varying field: it is traced in every frame, each frame starting where
// the previous frame's trace ended (in the same call) and stopping at the
// next frame's time; the last frame's trace is open-ended.

#include "DisplayModel/KROFrameSet.h"

#include "KROColorLegend.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayParts/KROPart.h"
#include "Algorithms/KROParticleTraceData.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Algorithms/KROParticleTraceMethod.h"
#include "Algorithms/KROParticleTraceParameters.h"
#include "FeatureDisplay/KROUpdateParticleTraceVisualRepresentationFunctor.h"
#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlFunctorRange.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlShaderProgram.h"
#include "zvlTimer.h"

#include <cfloat>
#include <memory>
#include <vector>

namespace {

void KRFrameSetTracesLogInfo(const zvl::String& message)
{
    static zvl::ref<zvl::Logger> s_logger = zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"));
    if (s_logger.p() && s_logger->isInfoEnabled())
        s_logger->info(message, ZVL_CODE_LOCATION);
}

// Search trees (when asked) and element neighbours of every data part of the
// frame; both are cached in the data part and rebuilt only when stale.
void KRFrameSetPrepareTracingParts(KRFrame* pFrame, bool bUseSearchTree)
{
    // Has to run before the frame's traces are computed. Slots without a display part or without a
    // data part have nothing to search and are passed over.
    for (int i = 0; i < pFrame->GetNumParts(); ++i)
    {
        KRPart* pPart = pFrame->GetPart(i);
        KRDataFEMPart* pDataPart = pPart ? pPart->GetDataPart() : nullptr;
        if (!pDataPart)
            continue;
        if (bUseSearchTree)
            pDataPart->CreateSearchTree(pPart->GetCurrentNodes());
        if (KRDataFEMElements* pElements = pDataPart->GetElements())
            pElements->ComputeNeighbourInformation();
    }
}

} // namespace

// Goes through all frames in order, even when one frame is asked for, because transient traces
// hand their end position from frame to frame. Per frame it collects the stale traces, computes
// them, stores the results and refreshes the visuals. The answer is whether anything was traced
// here; loaded precomputed traces do not count.
bool KRFrameSet::UpdateParticleTraces(int iFrameIndex, bool bForce, KRProgress* pProgress)
{
    KRParticleTraceManager* pManager = GetParticleTraceManager();
    ZVL_ASSERT_RETURN(pManager, false);
    const int nFrames = GetNumFrames();
    if (nFrames == 0)
        return false;

    zvl::Timer timer;
    std::vector<KRParticleTraceParameters*> apTraces;
    for (int g = 0; g < pManager->GetNumGroups(); ++g)
    {
        KRParticleTraceGroup* pGroup = pManager->GetGroup(g);
        ZVL_ASSERT(pGroup);
        if (!pGroup)
            continue;
        // The order of this list defines the flat trace index.
        // UpdateParticleTracesVisualRepresentation counts through the groups in the same order, so
        // both loops have to change together.
        for (int i = 0; i < pGroup->GetNumTraces(); ++i) apTraces.push_back(pGroup->internal_GetParticleTraceParameters(i));
    }
    const int n = static_cast<int>(apTraces.size());
    // Undefined means that the trace has not been computed in an earlier frame of this call, in
    // which case it starts at its own seed position.
    std::vector<KRVector> aLastPositions(static_cast<size_t>(n), KR_UNDEFINED_VECTOR);
    const int iComputeFrame = iFrameIndex < 0 ? -1 : iFrameIndex;
    bool bAnyComputed = false;

    std::vector<int> aiRecompute;
    std::vector<std::unique_ptr<KRParticleTraceParameters>> apComputing;
    for (int j = 0; j < nFrames; ++j)
    {
        KRFrame* pFrame = GetFrame(j);
        if (!pFrame)
            continue;
        if (n == 0)
        {
            // The manager has no traces left, so display traces from earlier calls are removed
            // from every frame.
            pFrame->DeleteAllParticleTraces();
            continue;
        }
        const KRFrame* pNext = j + 1 < nFrames ? GetFrame(j + 1) : nullptr;
        // With frames at times 0, 1 and 2, a transient trace ends at 1 in the first frame and at 2
        // in the second. In the last one DBL_MAX sets no limit.
        const double fEndTime = pNext ? pNext->GetTime() : DBL_MAX;

        // Brings the frame's display traces in line with the manager first, because everything
        // below looks them up by the flat index.
        pFrame->SyncDisplayParticleTracesWithManager(pManager);
        // A frame whose traces could be loaded needs no tracing, only its visuals. It also leaves
        // the last positions as they are.
        if (pFrame->LoadPrecomputedParticleTraces(pManager, bForce, pProgress))
        {
            UpdateParticleTracesVisualRepresentation(j, bForce);
            continue;
        }
        KRFrameSetPrepareTracingParts(pFrame, pManager->GetUseSearchTree());

        aiRecompute.clear();
        apComputing.clear();
        for (int t = 0; t < n; ++t)
        {
            const KRParticleTraceParameters* pParams = apTraces[static_cast<size_t>(t)];
            ZVL_ASSERT(pParams);
            if (!pParams)
                continue;
            const bool bTransient = pParams->IsTransientTrace();
            // The requested frame restricts only the steady traces. With iFrameIndex 3 a steady
            // trace is considered in frame 3 alone, a transient one in every frame.
            if (!bTransient && iComputeFrame != -1 && j != iComputeFrame)
                continue;
            const KRDisplayParticleTrace* pDisplay = pFrame->GetParticleTrace(t);
            // Traces with user-defined data are never recomputed, not even with bForce, so that
            // data is not overwritten.
            if (!pDisplay || pDisplay->GetUserDefinedData())
                continue;
            // The display trace keeps a copy of the parameters it was computed from. Equal
            // versions mean that the result is still current.
            if (!bForce && pDisplay->GetComputedParameters().GetVersion() == pParams->GetVersion())
                continue;
            // The start position and time limit below hold for this frame only. Setting them on a
            // clone keeps the manager's record and its version unchanged.
            std::unique_ptr<KRParticleTraceParameters> pClone(pParams->Clone(false));
            if (bTransient)
            {
                const KRVector& last = aLastPositions[static_cast<size_t>(t)];
                if (!last.IsUndefined())
                    pClone->SetStartPosition(last);
                // With one frame there is nothing to continue into: the trace
                // keeps its own backward setting and time limit.
                if (nFrames > 1)
                {
                    // Continuing from frame to frame only works forward in time, so the backward
                    // setting is overridden here.
                    pClone->SetBackward(false);
                    pClone->SetMaxTime(fEndTime);
                }
            }
            if (j == 0 && pClone->GetMethod())
                pClone->GetMethod()->OnPreTraceCompute();
            // The two lists run in parallel: entry c of one is the flat index of the trace that
            // entry c of the other computes.
            aiRecompute.push_back(t);
            apComputing.push_back(std::move(pClone));
        }
        ZVL_ASSERT(aiRecompute.size() == apComputing.size());
        // Even with no trace to compute, the visuals are updated, because the attributes of a
        // group can change without its parameters.
        if (aiRecompute.empty())
        {
            UpdateParticleTracesVisualRepresentation(j, bForce);
            continue;
        }

        for (size_t c = 0; c < aiRecompute.size(); ++c)
            pFrame->ComputeParticleTrace(*apComputing[c], pFrame->GetParticleTrace(aiRecompute[c]));
        bAnyComputed = true;
        apComputing.clear();

        for (const int t : aiRecompute)
        {
            KRDisplayParticleTrace* pDisplay = pFrame->GetParticleTrace(t);
            // The manager's record, not the clone: the next call compares
            // against its version.
            pDisplay->SetComputedParameters(*apTraces[static_cast<size_t>(t)], false);
            const KRParticleTraceData* pData = pDisplay->GetData();
            // A trace without points keeps its earlier end position. If frame 0 ends at P and
            // frame 1 yields nothing, frame 2 starts at P again.
            if (pData && pData->GetNumPoints() > 0)
                aLastPositions[static_cast<size_t>(t)] = pData->GetPositionArray().Get(pData->GetNumPoints() - 1);
        }
        UpdateParticleTracesVisualRepresentation(j, bForce);
    }

    if (bAnyComputed)
    {
        OnNewParticleTracesComputed();
        KRFrameSetTracesLogInfo(
            zvl::String("Computed %1 particle traces. Time: %2").arg(n).arg(timer.elapsedTime()));
    }
    return bAnyComputed;
}

// Collects the display traces whose attribute version is out of date, prepares the legends and
// shader programs they need, and then lets the functor remake the visuals. It does no tracing
// itself.
void KRFrameSet::UpdateParticleTracesVisualRepresentation(int iFrameIndex, bool bForce)
{
    if (GetNumFrames() == 0)
        return;
    ZVL_ASSERT_RETURN(iFrameIndex >= 0 && iFrameIndex < GetNumFrames(), );
    KRFrame* pFrame = GetFrame(iFrameIndex);
    if (!pFrame)
        return;
    const KRParticleTraceManager* pManager = GetParticleTraceManager();
    ZVL_ASSERT_RETURN(pManager, );
    if (pManager->GetNumGroups() == 0)
        return;

    const KRRealRange timeRange = pFrame->GetParticleTraceTimeRange();
    const bool bFixedFunction = GetOpenGLCapabilities().supportsFixedFunction();
    std::vector<UpdateParticleTraceVisualRepresentationFunctor::Pair> aWork;
    int t = 0;
    for (int g = 0; g < pManager->GetNumGroups(); ++g)
    {
        const KRParticleTraceGroup* pGroup = pManager->GetGroup(g);
        ZVL_ASSERT_RETURN(pGroup, );
        const KRParticleTraceAttributes& attributes = pGroup->GetAttributes();
        // t advances with every trace, including the skipped ones, since it has to stay equal to
        // the flat index.
        for (int i = 0; i < pGroup->GetNumTraces(); ++i, ++t)
        {
            KRDisplayParticleTrace* pDisplay = t < pFrame->GetNumParticleTraces() ? pFrame->GetParticleTrace(t) : nullptr;
            if (!pDisplay ||
                (!bForce && attributes.GetVersion() == pDisplay->GetParticleTraceAttributesVersion()))
                continue;
            // Only the address of the attributes is stored. They belong to the group, which must
            // stay unchanged until the functor has run.
            aWork.emplace_back(pDisplay, &attributes);
            if (!attributes.GetFringes())
                continue;
            KRColorLegend* pLegend =
                GetColorLegend(KRLegendType(0), pDisplay->GetComputedParameters().GetMapScalarID());
            if (!pLegend)
                continue;
            // A changed legend is regenerated before its texture objects are requested, so that
            // fringes are drawn with the current colours.
            if (pLegend->GetDirty())
                pLegend->Generate();
            pLegend->gocLegendTextureBindings();
            if (bFixedFunction)
                pLegend->gocLegendTextureMappingFF();
        }
    }
    if (aWork.empty())
        return;
    // The visuals create no program themselves.
    if (KRZvlShaderProgramFactory* pPrograms = GetShaderProgramFactory())
    {
        // Requested only when there is work, and before the functor runs, so that its visuals find
        // the programs they may need for points, lines, triangles, comets and arrows, with or
        // without fringes.
        pPrograms->gocScalarFringesTriangles();
        pPrograms->gocScalarFringesTrianglesUnlit();
        pPrograms->gocScalarFringesLines();
        pPrograms->gocNormalTriangles();
        pPrograms->gocNormalTrianglesUnlit();
        pPrograms->gocNormalLines();
        pPrograms->gocDistanceScaledPoints();
        pPrograms->gocFringesDistanceScaledPoints();
        pPrograms->gocComets();
        pPrograms->gocFringesComets();
        pPrograms->gocArrows();
        pPrograms->gocFringesArrows();
    }
    const UpdateParticleTraceVisualRepresentationFunctor functor(*this, aWork, timeRange);
    functor(zvl::FunctorRange<int>(0, functor.GetNumPairs()));
}
