// The frame generator's visualization model update (step 3 of the display
// pipeline): every visible part of the frames asked for gets its index and
// vertex data from the per-part functor, frame after frame, then boxes,
// vector scaling, part optimization with split batches recorded at frame 0
// and replayed later, fringe ranges and feature versions follow. Equal
// parts of later frames share the data of the first frame holding them; the
// lookup of that first part goes through one (geometry id, part id) table
// built per update instead of a scan over all earlier frames for every part,
// which would be quadratic in the frame count.

#include "DisplayModel/KROFrameGenerator.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROBesideThread.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROCutSurfaceManager.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrameSetAttributes.h"
#include "DisplayModel/KROFrameSetDisplayModelUpdateHelper.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KROResultIDArray.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayModel/KROUpdateFrameVizPartsFunctor.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "DisplayModel/KROZvlPartOptimizerSplitBatches.h"
#include "zvlAssert.h"
#include "zvlFunctorRange.h"
#include "zvlLogger.h"
#include "zvlTimer.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

// The first part, in frame order and then part order, of every (geometry
// id, part id) over the frames of one update. The frames and their parts
// do not change while the update runs; only the parts' render data does.
class KRFrameGeneratorEqualParts
{
public:
    struct Entry
    {
        int iFrame;
        KRPart* pPart;
    };

    explicit KRFrameGeneratorEqualParts(KRFrameSet& frameSet)
    {
        const int iNumFrames = frameSet.GetNumFrames();
        for (int iFrame = 0; iFrame < iNumFrames; ++iFrame)
        {
            KRFrame* pFrame = frameSet.GetFrame(iFrame);
            if (!pFrame) continue;
            const int iNumParts = pFrame->GetNumParts();
            if (iFrame == 0) m_first.reserve(static_cast<size_t>(iNumParts > 0 ? iNumParts : 0));
            for (int iPart = 0; iPart < iNumParts; ++iPart)
                if (KRPart* pPart = pFrame->GetPart(iPart)) m_first.emplace(Key(pPart->GetID()), Entry{iFrame, pPart});
        }
    }

    const Entry* Find(const KRPartID& id) const
    {
        const auto it = m_first.find(Key(id));
        return it == m_first.end() ? nullptr : &it->second;
    }

private:
    static uint64_t Key(const KRPartID& id)
    {
        return (uint64_t(uint32_t(id.iGeometryID)) << 32) | uint64_t(uint32_t(id.iID));
    }

    // emplace keeps the first entry of a key.
    std::unordered_map<uint64_t, Entry> m_first;
};

namespace {

// Installs the update's equal-part table for the scope of the update, on
// every way out.
class KRVizModelEqualPartsScope
{
public:
    KRVizModelEqualPartsScope(const KRFrameGeneratorEqualParts** ppSlot, const KRFrameGeneratorEqualParts* pTable)
        : m_ppSlot(ppSlot), m_pPrevious(*ppSlot)
    {
        *m_ppSlot = pTable;
    }
    ~KRVizModelEqualPartsScope() { *m_ppSlot = m_pPrevious; }
    KRVizModelEqualPartsScope(const KRVizModelEqualPartsScope&) = delete;
    KRVizModelEqualPartsScope& operator=(const KRVizModelEqualPartsScope&) = delete;

private:
    const KRFrameGeneratorEqualParts** m_ppSlot;
    const KRFrameGeneratorEqualParts* m_pPrevious;
};

// Keeps the frame set's count of frame 0's expanded parts for the render
// part loop: each part asks whether shader-based mode-shape animation is on,
// and walking frame 0's parts on each request made the build quadratic.
class KRVizModelExpandedPartsScope
{
public:
    explicit KRVizModelExpandedPartsScope(KRFrameSet* pFrameSet) : m_pFrameSet(pFrameSet)
    {
        m_pFrameSet->BeginExpandedPartsCount();
    }
    ~KRVizModelExpandedPartsScope() { m_pFrameSet->EndExpandedPartsCount(); }
    KRVizModelExpandedPartsScope(const KRVizModelExpandedPartsScope&) = delete;
    KRVizModelExpandedPartsScope& operator=(const KRVizModelExpandedPartsScope&) = delete;

private:
    KRFrameSet* m_pFrameSet;
};

void KRVizModelLogInfo(const zvl::ref<zvl::Logger>& logger, const zvl::String& sMessage)
{
    if (logger && logger->isInfoEnabled()) logger->info(sMessage, ZVL_CODE_LOCATION);
}

bool KRVizModelBuildsFrame(int iRequested, int iFrame)
{
    return iRequested == -1 || iRequested == iFrame;
}

// Features are computed from the parts' render data unless the file brings
// them: then memory that rebuilding needs must stay.
bool KRVizModelFeaturesNeedRebuildData(KRFrameSet& frameSet)
{
    const KRDatabase* pDatabase = frameSet.GetDatabase();
    const KRDatabaseMetaData* pMeta = pDatabase ? pDatabase->GetMetaData() : nullptr;
    const bool bPrecomputed = pMeta && pMeta->GetFeatureExtractionMode() == KR_FEATURES_PRECOMPUTED;
    if (!bPrecomputed && frameSet.GetCutPlaneManager()->GetNumPlanes() > 0) return true;
    return frameSet.GetIsoSurfaceManager()->GetNumSurfaces() > 0 ||
           frameSet.GetIsoVolumeManager()->GetNumVolumes() > 0 || frameSet.GetNumParticleTraceGroups() > 0;
}

} // namespace

KRPart* KRFrameGenerator::FindEqualPart(const KRPartInstanceID& id, int iFrameIndex) const
{
    if (!m_bReuseEqualPartsBetweenFrames) return nullptr;
    ZVL_ASSERT_RETURN(m_pFrameSet, nullptr);
    const int iNumFrames = m_pFrameSet->GetNumFrames();
    ZVL_ASSERT(iFrameIndex < iNumFrames);
    const int iEnd = iFrameIndex < iNumFrames ? iFrameIndex : iNumFrames;
    if (m_pEqualParts)
    {
        // The first part of the id overall: when it lies below the frame
        // index it is the answer, else no earlier frame holds the id.
        const KRFrameGeneratorEqualParts::Entry* pEntry = m_pEqualParts->Find(id);
        return pEntry && pEntry->iFrame < iEnd ? pEntry->pPart : nullptr;
    }
    for (int iFrame = 0; iFrame < iEnd; ++iFrame)
    {
        KRFrame* pFrame = m_pFrameSet->GetFrame(iFrame);
        if (!pFrame) continue;
        const int iNumParts = pFrame->GetNumParts();
        for (int iPart = 0; iPart < iNumParts; ++iPart)
        {
            KRPart* pPart = pFrame->GetPart(iPart);
            if (pPart && pPart->GetID().IsEqual(id, false, false, false)) return pPart;
        }
    }
    return nullptr;
}

bool KRFrameGenerator::canReuseTriangleData(const KRPart* pPart, const KRNodes* pNodes, bool bSplitPerElementFace,
                                            bool bFlatShading, bool bTextured, bool bRemoveInnerSurfaces,
                                            bool bUseFirstOrderSurfaces, double dDisplacementScaleFactor,
                                            double dOutlineCreaseAngle) const
{
    if (!pPart) return false;
    const KRVizDataIFS* pIFS = pPart->GetVizDataIFS();
    const KRDataFEMPart* pDataPart = pPart->GetDataPart();
    if (!pIFS || !pDataPart) return false;
    const KRDataFEMElements* pElements = pDataPart->GetElements();
    if (!pElements) return false;

    const KRVizDataPartContext& ctx = pIFS->partContext;
    if (ctx.elements != pElements) return false;
    if (static_cast<unsigned int>(ctx.elementsVersion) != pElements->GetVersion()) return false;
    if (ctx.elementFilterApplied) return false;
    if (!pNodes || ctx.nodes != pNodes || ctx.nodesVersion != pNodes->GetVersion()) return false;
    // Exact comparisons on purpose: any change rebuilds, and NaN never matches.
    if (!(ctx.displacementScaleFactor == dDisplacementScaleFactor)) return false;
    if (!(ctx.outlineCreaseAngle == dOutlineCreaseAngle)) return false;
    return ctx.splitPerElementFace == bSplitPerElementFace && ctx.flatShading == bFlatShading &&
           ctx.textured == bTextured && ctx.removeInnerSurfaces == bRemoveInnerSurfaces &&
           ctx.useFirstOrderSurfaces == bUseFirstOrderSurfaces;
}

bool KRFrameGenerator::UpdateVizModel(int iFrameIndex, KRProgress* pProgress, bool bFreeMemory)
{
    ZVL_ASSERT_RETURN(m_pFrameSet, false);
    KRFrameSet* pFrameSet = m_pFrameSet;
    KRVizModelLogInfo(m_logger, "KRFrameGenerator::UpdateVizModel() called");
    zvl::Timer timer;
    KRIntRange range = KRProgress::SafeStartSubRange(pProgress, 0, 85);
    KRProgress::SafeSetMessage(pProgress, L"Updating QlnViz model...");
    KRFrameSetDisplayModelUpdateHelper updating(pFrameSet);

    // 2. Features computed from the parts need what freeing would drop.
    if (bFreeMemory && KRVizModelFeaturesNeedRebuildData(*pFrameSet)) bFreeMemory = false;

    // 3. The parts' render data, frame after frame.
    const int iNumFrames = pFrameSet->GetNumFrames();
    KRFrameGeneratorEqualParts equalParts(*pFrameSet);
    KRVizModelEqualPartsScope equalPartsScope(&m_pEqualParts, &equalParts);
    // Building render data leaves the parts' elements and expansions alone;
    // only step 5's memory release takes data parts away (and reports it).
    KRVizModelExpandedPartsScope expandedParts(pFrameSet);
    KRUpdateFrameVizPartsFunctorTiming timing;
    for (int i = 0; i < iNumFrames; ++i)
    {
        if (KRProgress::SafeCheckAbort(pProgress))
        {
            KRProgress::SafeSetMessage(pProgress, L"Aborted by user..");
            KRProgress::SafeEndSubRange(pProgress, range);
            return false;
        }
        if (!KRVizModelBuildsFrame(iFrameIndex, i)) continue;
        KRProgress::SafeUpdate(pProgress, i, iNumFrames);
        KRFrame* pFrame = pFrameSet->GetFrame(i);
        if (!pFrame) continue;
        const int iNumParts = pFrame->GetNumParts();
        KRUpdateFrameVizPartsFunctor functor(this, pFrame, i, &timing);
        // The inner-surface removal needs the neighbours of visible blocks.
        // The displaced positions that the builds from elements start from
        // are computed beside that walk, which neither reads nor writes
        // them: a pass over every node of a state, into fresh memory, that
        // the builds would otherwise wait for after the walk.
        std::vector<KRDataFEMElements*> aToWalk;
        std::vector<const KRPart*> aDisplaced;
        for (int p = 0; p < iNumParts; ++p)
        {
            KRPart* pPart = pFrame->GetPart(p);
            ZVL_ASSERT(pPart && pPart->GetDataPart());
            if (!pPart || !pPart->GetDataPart()) continue;
            KRDataFEMElements* pElements = pPart->GetDataPart()->GetElements();
            const KRFrameSetPartAttributes* pAttributes = pPart->GetPartAttributes();
            if (pElements && pAttributes && pAttributes->GetPartAttributes().GetVisible())
                aToWalk.push_back(pElements);
            if (pPart->GetDisplacements() && functor.BuildsFromDisplacedElements(pPart)) aDisplaced.push_back(pPart);
        }
        const bool bWalks = std::any_of(aToWalk.begin(), aToWalk.end(), [](const KRDataFEMElements* pElements) {
            return !pElements->IsNeighbourInformationComputed();
        });
        KRBesideThread displacing(bWalks && !aDisplaced.empty() ? std::function<void()>([&aDisplaced] {
            for (const KRPart* pPart : aDisplaced) static_cast<void>(pPart->GetDisplacedNodes());
        })
                                                                 : std::function<void()>());
        for (KRDataFEMElements* pElements : aToWalk)
            pElements->ComputeNeighbourInformation();
        displacing.Join();
        functor(zvl::FunctorRange<int>(0, iNumParts));
    }
    KRProgress::SafeEndSubRange(pProgress, range);

    // 4. Boxes and vector scaling.
    for (int i = 0; i < iNumFrames; ++i)
        if (KRVizModelBuildsFrame(iFrameIndex, i))
            if (KRFrame* pFrame = pFrameSet->GetFrame(i)) pFrame->UpdateBoundingBox(true);
    KRProgress::SafeUpdate(pProgress, 88);
    pFrameSet->UpdateBoundingBox(true);
    pFrameSet->UpdateVectorAutoScaling(KR_NO_RESULT_ID);

    // 5. Per frame: part optimization (split batches recorded at frame 0,
    // replayed by the others) and memory release.
    range = KRProgress::SafeStartSubRange(pProgress, 90, 100);
    for (int i = 0; i < iNumFrames; ++i)
    {
        if (!KRVizModelBuildsFrame(iFrameIndex, i)) continue;
        KRProgress::SafeUpdate(pProgress, i, iNumFrames);
        KRFrame* pFrame = pFrameSet->GetFrame(i);
        if (!pFrame) continue;
        KRZvlPartOptimizer& optimizer = pFrame->GetPartOptimizer();
        if (pFrameSet->GetOptimizeZvlParts())
        {
            optimizer.Clear();
            const int iBatchSize = pFrameSet->GetOptimizeZvlPartsBatchSize();
            optimizer.SetPrimitivesPerOutputGeo(static_cast<unsigned long>(iBatchSize > 0 ? iBatchSize : 0));
            if (i == 0 && optimizer.GetPrimitivesPerOutputGeo() != 0 && !IsScalarFilteringEnabledForAnyPart())
                m_partOptimizerSplitBatches = new KRZvlPartOptimizerSplitBatches;
        }
        // The glyph thinning needs the frame's total of visible vectors.
        const int iNumVisibleVectors = pFrame->GetNumVisibleVectors();
        // An equal part of an earlier frame lends what every frame can share
        // only under shader-based animation or with the undeformed overlay.
        const bool bReuse =
            pFrameSet->GetShaderBasedModeShapeAnimationActive() || pFrameSet->GetAttributes().GetUndeformedModel();
        const int iNumParts = pFrame->GetNumParts();
        for (int p = 0; p < iNumParts; ++p)
        {
            KRPart* pPart = pFrame->GetPart(p);
            ZVL_ASSERT(pPart);
            KRFrameSetPartAttributes* pAttributes = pPart ? pPart->GetPartAttributes() : nullptr;
            if (pAttributes && pAttributes->GetPartAttributes().GetVisible())
            {
                const KRPart* pEqual = bReuse ? FindEqualPart(pPart->GetID(), i) : nullptr;
                pPart->UpdateZvlParts(pFrameSet, pAttributes, pEqual, iNumVisibleVectors);
                if (bFreeMemory)
                {
                    if (i == 0)
                        pFrameSet->OnFrameZeroPartReleasingData(*pPart);
                    pPart->FreeAllMemoryNotNeededForVisualization();
                }
            }
            if (m_logger && m_logger->isDebugEnabled())
                m_logger->debug(zvl::String("Part updated (%1): Time used: %2").arg(p).arg(timer.lapTime(), 0, 'g'),
                                ZVL_CODE_LOCATION);
        }
        if (pFrameSet->GetOptimizeZvlParts())
            optimizer.OptimizeParts(m_iVisibilityResultID < 0 ? m_partOptimizerSplitBatches.p() : nullptr);
        if (bFreeMemory)
        {
            if (KRDatabase* pDatabase = pFrameSet->GetDatabase()) pDatabase->DeleteStateByID(pFrame->GetDataStateID());
            pFrame->SetDataState(nullptr);
        }
    }
    KRProgress::SafeEndSubRange(pProgress, range);
    KRProgress::SafeUpdate(pProgress, 100);

    // 7. Fringe ranges taken from the items now visible.
    KRResultIDArray aScalarIDs;
    GetScalarIDs(&aScalarIDs, true, true, true);
    bool bRangeSet = false;
    for (int s = 0; s < aScalarIDs.GetNumItems(); ++s)
    {
        const KRResultID id = aScalarIDs.Get(s);
        const KRScalarSettings* pSettings = pFrameSet->GetScalarSettings(id);
        ZVL_ASSERT(pSettings);
        if (pSettings && pSettings->GetAutoFullRange() && pSettings->GetComputeMinMaxFromVisibleItems())
            bRangeSet = pFrameSet->SetFullFringeRange(id) || bRangeSet;
    }
    // The new ranges change the legends' colours on every frame.
    if (bRangeSet)
        for (int i = 0; i < iNumFrames; ++i)
            if (KRFrame* pFrame = pFrameSet->GetFrame(i)) pFrame->QuickUpdate(KR_QUICK_UPDATE_LEGEND, i);

    // 8. Every feature is computed again from the new render data.
    pFrameSet->GetCutPlaneManager()->ForceRecompute(-1);
    pFrameSet->GetIsoSurfaceManager()->ForceRecompute(-1);
    pFrameSet->GetIsoVolumeManager()->ForceRecompute(-1);
    pFrameSet->GetCutSurfaceManager()->ForceRecompute(-1);
    if (KRParticleTraceManager* pTraces = pFrameSet->GetParticleTraceManager())
    {
        for (int g = 0; g < pTraces->GetNumGroups(); ++g)
        {
            KRParticleTraceGroup* pGroup = pTraces->GetGroup(g);
            if (!pGroup) continue;
            if (m_iDisplacementID >= 0) pGroup->IncreaseVersion();
            pGroup->GetAttributes().IncreaseVersion();
        }
    }

    // 9. Where the time went, and what was reused.
    if (m_logger && m_logger->isInfoEnabled())
    {
        const auto seconds = [](const zvl::AtomicCounter& ms) { return static_cast<int>(ms) / 1000.0; };
        m_logger->info(zvl::String(".. KRFrameGenerator::UpdateVizModel(): Time used: %1 (Mesh: %2, OutlineMesh: %3, "
                                   "splitEltNode: %4, splitNodes: %5, triSplitter: %6, eltExp: %7)")
                               .arg(timer.elapsedTime(), 0, 'g')
                               .arg(seconds(timing.elementMeshTime), 0, 'g')
                               .arg(seconds(timing.outlineMeshTime), 0, 'g')
                               .arg(seconds(timing.elementFaceSplitTime), 0, 'g')
                               .arg(seconds(timing.flatShadingSplitTime), 0, 'g')
                               .arg(seconds(timing.triangleVertexTime), 0, 'g')
                               .arg(seconds(timing.expandedElementsTime), 0, 'g'),
                       ZVL_CODE_LOCATION);
        m_logger->info(zvl::String("..                   Reuse: TriangleData: %1, MeshData: %2, OutlineData: %3 "
                                   "(Num parts: %4)")
                               .arg(static_cast<int>(timing.triangleDataReused))
                               .arg(static_cast<int>(timing.elementMeshReused))
                               .arg(static_cast<int>(timing.outlineMeshReused))
                               .arg(static_cast<int>(timing.parts)),
                       ZVL_CODE_LOCATION);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Debug checks

template <typename T>
static bool KRVizModelArraysEqual(const zvl::Array<T>* pA, const zvl::Array<T>* pB)
{
    if (!pA || !pB) return !pA && !pB;
    if (pA->size() != pB->size()) return false;
    for (size_t i = 0; i < pA->size(); ++i)
        if (!((*pA)[i] == (*pB)[i])) return false;
    return true;
}

bool KRFrameGenerator::DbgArrayEqual(const zvl::Array<unsigned short>* pA, const zvl::Array<unsigned short>* pB)
{
    return KRVizModelArraysEqual(pA, pB);
}

bool KRFrameGenerator::DbgArrayEqual(const zvl::Array<unsigned int>* pA, const zvl::Array<unsigned int>* pB)
{
    return KRVizModelArraysEqual(pA, pB);
}

bool KRFrameGenerator::DbgArrayEqual(const zvl::Array<zvl::Vector3<float>>* pA,
                                     const zvl::Array<zvl::Vector3<float>>* pB)
{
    return KRVizModelArraysEqual(pA, pB);
}

bool KRFrameGenerator::DbgCheckIfReuseWasIndeedPossible(const KRPart* pPart, const KRVizDataIFS* pIFS,
                                                        const KRVizDataVertices* pVertices)
{
    const KRVizDataIFS* pOwnIFS = pPart ? pPart->GetVizDataIFS() : nullptr;
    const KRVizDataVertices* pOwnVertices = pPart ? pPart->GetVizDataVertices() : nullptr;
    if (!pOwnIFS || !pOwnVertices || !pIFS || !pVertices) return false;
    if (pOwnIFS->trianglesIndicesUShort() && pIFS->trianglesIndicesUShort())
    {
        if (!DbgArrayEqual(pOwnIFS->trianglesIndicesUShort(), pIFS->trianglesIndicesUShort())) return false;
    }
    else if (pOwnIFS->trianglesIndices() && pIFS->trianglesIndices())
    {
        if (!DbgArrayEqual(pOwnIFS->trianglesIndices(), pIFS->trianglesIndices())) return false;
    }
    else
    {
        return false;
    }
    return DbgArrayEqual(pOwnIFS->trianglesSourceElementIndices.p(), pIFS->trianglesSourceElementIndices.p()) &&
           DbgArrayEqual(pOwnVertices->trianglesVertexArray(), pVertices->trianglesVertexArray()) &&
           DbgArrayEqual(pOwnVertices->trianglesVertexNormals.p(), pVertices->trianglesVertexNormals.p()) &&
           DbgArrayEqual(pOwnVertices->undisplacedTrianglesVertexArray.p(),
                         pVertices->undisplacedTrianglesVertexArray.p()) &&
           DbgArrayEqual(pOwnVertices->undisplacedTrianglesNormalArray.p(),
                         pVertices->undisplacedTrianglesNormalArray.p());
}
