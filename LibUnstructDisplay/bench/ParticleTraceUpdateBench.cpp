// The frame set's particle-trace update over ten frames of one million
// hexahedra: the 100^3 unit cubes and the field of ParticleTraceStepBench
// (rotation about the grid's vertical axis with a slow upward drift, the
// same in every state), read from a native file of ten states whose nodes
// are moved to integer coordinates and whose states share one node vector
// result built here (the file has none). One group of forward traces of at
// most 2,000 points drawn as lines; search trees and neighbours are built
// before timing (prepare_ms reports their cost once).
//
// BM_BasicParticleSteps (included from ParticleTraceStepBench) is the bare
// stepping of the same seeds; BM_TraceUpdateFirst/0 traces them through
// UpdateCutIsoParticle(i), frame i only (the group's method is renewed each
// iteration, so its version steps), visuals made: steps/s should stay
// within 1.2x of BM_BasicParticleSteps. BM_TraceUpdateFirst/1 traces the
// seeds of the VTK peer (vtk_streamtracer.py 100: a 10 x 10 x 10 lattice)
// for the points-per-second ratio. BM_TraceUpdateRepeated: the same call
// with nothing changed. BM_TraceUpdateTransient: 100 transient seeds
// through all ten frames. BM_TraceViewClippingSwitch: SetViewClippingActive
// toggled with 1,000 traces in each of the ten frames; after one more
// switch retraced must be 0 and remade (visuals with clipping) equal shown.
//
// BM_FrameTraceParts/B/X: KRFrame::ComputeParticleTrace for the 1,000 seeds
// of the step benchmark (forward, at most 2,000 points, mapped scalar none)
// on one frame holding the same grid and field as B^3 parts of
// (100/B)^3 elements each (own nodes and node vectors), search trees and
// neighbours built before timing, the search-tree option on; X: whether
// the traces extrapolate out of a part (the parameters' default, on, makes
// the hand-over search exact, so a particle leaving through a face is found
// again by stepping on; off, the search takes the on-surface threshold).
// B = 1 is the one-part figure (no hand-over); B = 4 the 64-part one, whose
// every hand-over search goes through each part's box test before its
// tree. Items are steps (points - 1 per trace, as BM_TraceUpdateFirst
// counts them); handovers/seed counts repeated points (each part's segment
// repeats its start point), so it is 0 when extrapolating.

#include "../../LibUnstructGrid/bench/ParticleTraceStepBench.cpp"

#include "../../LibUnstructGrid/bench/BenchFiles.h"
#include "../../LibUnstructGrid/bench/BenchKRFGridModel.h"

#include "Algorithms/KROBasicParticle.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "DataModel/KRODataState.h"
#include "DataModel/KRODataVectorResult.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPart.h"
#include "Algorithms/KROParticleTraceData.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Algorithms/KROParticleTraceParameters.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROVectorArray.h"
#include "zvlEffect.h"
#include "zvlModelBasicList.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlPart.h"
#include "zvlUniformSet.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPtUpdFrames = 10;
constexpr int kPtUpdTransientSeeds = 100;
const KRResultID kPtUpdVectorID(900, -1);

// The peer's seeds for a grid of n cells: x, y = 5 + (n - 10)(a + 0.5)/10,
// z = 0.025 n + 0.45 n (b + 0.5)/10, x fastest.
KRVectorArray PtUpdLatticeSeeds(int n)
{
    KRVectorArray aSeeds;
    for (int k = 0; k < 10; ++k)
        for (int j = 0; j < 10; ++j)
            for (int i = 0; i < 10; ++i)
                aSeeds.AddGrow(KRVector(5.0 + (n - 10) * (i + 0.5) / 10.0, 5.0 + (n - 10) * (j + 0.5) / 10.0,
                                        0.025 * n + 0.45 * n * (k + 0.5) / 10.0));
    return aSeeds;
}

KRVectorArray PtUpdStepBenchSeeds(int iCount)
{
    KRVectorArray aSeeds;
    const std::vector<KRParticleComputeStatus>& seeds = TheField().seeds;
    for (int s = 0; s < iCount && s < static_cast<int>(seeds.size()); ++s)
        aSeeds.AddGrow(seeds[static_cast<size_t>(s)].m_position);
    return aSeeds;
}

class PtUpdModel
{
public:
    PtUpdModel()
    {
        const std::string path = krbench::ProcessTempFile("trace-update-bench-" + std::to_string(kCells) + "-" +
                                                          std::to_string(kPtUpdFrames) + ".krfb");
        if (krbench::FileSize(path) <= 0)
        {
            krbench::WriteInChildProcess([&] { krbench::WriteHexGridModelFile(path, kCells, kPtUpdFrames); });
            krbench::SyncFile(path);
        }
        zvl::OpenGLCapabilities capabilities;
        capabilities.setSupportsShaderBasedPipeline(true);
        m_frameSet->ConfigureRenderingCapabilities(capabilities);

        KRStringArray asFiles;
        asFiles.AddGrow(KRString(path.c_str()));
        m_database = new KRDatabase(new KRDataKRFInterface);
        m_database->SetID(1);
        m_database->SetFilenames(asFiles);
        if (!m_database->Open(nullptr, nullptr))
            return;
        m_frameSet->SetDatabase(m_database.p());
        const KRDatabaseMetaData& metaData = *m_database->GetMetaData();
        KRFrameGenerator* pGenerator = m_frameSet->GetGenerator();
        KRIntArray aiStates;
        for (int s = 1; s <= kPtUpdFrames; ++s) aiStates.AddGrow(s);
        pGenerator->SetStateIDs(aiStates);
        pGenerator->SetFEMModelIDs(metaData.GetStates().GetByID(1)->GetModelIDs());
        if (!pGenerator->PopulateDataModel(nullptr, -1, false, nullptr) ||
            !pGenerator->SetupDisplayModelStructures(nullptr, -1, false, nullptr) ||
            m_frameSet->GetNumFrames() != kPtUpdFrames)
            return;

        // The step benchmark's nodes (integer coordinates, same numbering as
        // the file's) and its field, one array shared by every state.
        Field& field = TheField();
        KRVectorArray* paPositions = new KRVectorArray;
        paPositions->Alloc(field.nodes.GetNumNodes(), -1, true);
        std::copy(field.nodes.GetNodePtr(), field.nodes.GetNodePtr() + field.nodes.GetNumNodes(),
                  paPositions->GetDataPtr());
        m_nodes = new KRNodes(paPositions, nullptr, nullptr);
        m_nodes->ComputeBoundingBox();
        m_vectors = new KRDataPartVectorResult;
        m_vectors->SetResultMapping(KRFEM_RESMAPPING_NODES);
        KRVectorArray* paVectors = new KRVectorArray;
        paVectors->Alloc(static_cast<int>(field.vectors.size()), -1, true);
        std::copy(field.vectors.begin(), field.vectors.end(), paVectors->GetDataPtr());
        m_vectors->SetVectors(paVectors);
        m_vectors->RecomputeMinMax();

        for (int f = 0; f < kPtUpdFrames; ++f)
        {
            KRFrame* pFrame = m_frameSet->GetFrame(f);
            KRDataState* pState = pFrame ? pFrame->GetDataState() : nullptr;
            if (!pState)
                return;
            for (int m = 0; m < pState->GetNumFEMModels(); ++m)
            {
                KRDataFEMModel* pModel = pState->GetFEMModel(m);
                const KRDataFEMGeometry* pGeometry = pModel ? pModel->GetGeometry() : nullptr;
                if (!pGeometry || pModel->GetVectorByID(kPtUpdVectorID))
                    continue;
                zvl::ref<KRDataVectorResult> result = new KRDataVectorResult;
                result->SetID(kPtUpdVectorID);
                result->SetNumParts(pGeometry->GetNumParts());
                for (int p = 0; p < pGeometry->GetNumParts(); ++p)
                {
                    KRDataFEMPart* pDataPart = const_cast<KRDataFEMGeometry*>(pGeometry)->GetPart(p);
                    if (pDataPart && pDataPart->GetNumElements() == kCells * kCells * kCells)
                    {
                        pDataPart->SetNodes(m_nodes.p());
                        result->SetPart(p, m_vectors.p());
                    }
                }
                pModel->AddVector(result.p());
            }
            for (int p = 0; p < pFrame->GetNumParts(); ++p)
            {
                KRPart* pPart = pFrame->GetPart(p);
                if (pPart && pPart->GetDataPart() && pPart->GetDataPart()->GetNumElements() > 0)
                {
                    pPart->SetNodes(m_nodes.p());
                    m_bReady = true;
                }
            }
        }
        if (!m_bReady)
            return;

        KRParticleTraceManager* pManager = m_frameSet->GetParticleTraceManager();
        pManager->SetUseSearchTree(true);
        m_group = new KRParticleTraceGroup;
        m_group->SetID(pManager->GetUnusedGroupID());
        m_group->SetVectorID(kPtUpdVectorID);
        m_group->SetMaxNumPoints(kMaxSteps);
        m_group->SetBackward(false);
        m_group->GetAttributes().SetDrawType(KR_PTDT_LINES);
        m_group->GetAttributes().SetFringes(false);
        pManager->AddGroup(m_group.p());

        // Search trees and neighbours, as the update builds them.
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kPtUpdFrames; ++f)
        {
            KRFrame* pFrame = m_frameSet->GetFrame(f);
            for (int p = 0; p < pFrame->GetNumParts(); ++p)
            {
                KRPart* pPart = pFrame->GetPart(p);
                KRDataFEMPart* pDataPart = pPart ? pPart->GetDataPart() : nullptr;
                if (!pDataPart || pDataPart->GetNumElements() == 0)
                    continue;
                pDataPart->CreateSearchTree(pPart->GetCurrentNodes());
                if (KRDataFEMElements* pElements = pDataPart->GetElements())
                    pElements->ComputeNeighbourInformation();
            }
        }
        m_fPrepareMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    ~PtUpdModel()
    {
        m_frameSet->GetParticleTraceManager()->RemoveAllGroups();
        m_frameSet->SetNumFrames(0);
        m_frameSet->SetDatabase(nullptr);
    }

    bool Ready() const { return m_bReady; }
    KRFrameSet& FrameSet() { return *m_frameSet; }
    KRParticleTraceGroup& Group() { return *m_group; }
    double PrepareMs() const { return m_fPrepareMs; }

    // New seeds (fresh parameter sets), forward only, transient or not.
    void UseSeeds(const KRVectorArray& aSeeds, bool bTransient)
    {
        m_group->SetSeedPoints(aSeeds);
        m_group->SetBackward(false);
        for (int i = 0; i < m_group->GetNumTraces(); ++i)
            m_group->internal_GetParticleTraceParameters(i)->SetTransientTrace(bTransient);
    }
    // A new method object: every trace's version steps.
    void RenewMethod()
    {
        zvl::ref<KRBasicParticle> method = new KRBasicParticle;
        m_group->SetMethod(method.p());
    }
    long long NumSteps(int iFrame) const
    {
        long long n = 0;
        const KRFrame* pFrame = m_frameSet->GetFrame(iFrame);
        for (int t = 0; pFrame && t < pFrame->GetNumParticleTraces(); ++t)
        {
            const KRParticleTraceData* pData = pFrame->GetParticleTrace(t)->GetData();
            if (pData && pData->GetNumPoints() > 1)
                n += pData->GetNumPoints() - 1;
        }
        return n;
    }
    long long NumPoints(int iFrame) const
    {
        long long n = 0;
        const KRFrame* pFrame = m_frameSet->GetFrame(iFrame);
        for (int t = 0; pFrame && t < pFrame->GetNumParticleTraces(); ++t)
        {
            const KRParticleTraceData* pData = pFrame->GetParticleTrace(t)->GetData();
            n += pData ? pData->GetNumPoints() : 0;
        }
        return n;
    }

private:
    zvl::ref<KRDatabase> m_database;
    zvl::ref<KRFrameSet> m_frameSet = new KRFrameSet;
    zvl::ref<KRNodes> m_nodes;
    zvl::ref<KRDataPartVectorResult> m_vectors;
    zvl::ref<KRParticleTraceGroup> m_group;
    double m_fPrepareMs = 0.0;
    bool m_bReady = false;
};

PtUpdModel& ThePtUpdModel()
{
    static PtUpdModel model;
    return model;
}

// Argument: the step benchmark's seeds (0) or the VTK peer's lattice (1).
void BM_TraceUpdateFirst(benchmark::State& state)
{
    PtUpdModel& model = ThePtUpdModel();
    if (!model.Ready())
    {
        state.SkipWithError("model not set up");
        return;
    }
    model.UseSeeds(state.range(0) ? PtUpdLatticeSeeds(kCells) : PtUpdStepBenchSeeds(kNumSeeds), false);
    long long iSteps = 0;
    long long iPoints = 0;
    long long iOtherFrames = 0;
    int iFrame = 0;
    for (auto _ : state)
    {
        model.RenewMethod();
        model.FrameSet().UpdateCutIsoParticle(iFrame);
        state.PauseTiming();
        iSteps += model.NumSteps(iFrame);
        iPoints += model.NumPoints(iFrame);
        // Only frame i was traced: the next frame still holds the old method's traces.
        const int iOther = (iFrame + 1) % kPtUpdFrames;
        const KRFrame* pOther = model.FrameSet().GetFrame(iOther);
        for (int t = 0; t < pOther->GetNumParticleTraces(); ++t)
            if (pOther->GetParticleTrace(t)->GetComputedParameters().GetVersion() ==
                model.Group().internal_GetParticleTraceParameters(t)->GetVersion())
                ++iOtherFrames;
        iFrame = (iFrame + 1) % kPtUpdFrames;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(iSteps);
    state.counters["steps/seed"] = static_cast<double>(iSteps) / (state.iterations() * model.Group().GetNumTraces());
    state.counters["points/s"] = benchmark::Counter(static_cast<double>(iPoints), benchmark::Counter::kIsRate);
    state.counters["other_frames_traced"] = static_cast<double>(iOtherFrames);
    state.counters["prepare_ms"] = model.PrepareMs();
}

void BM_TraceUpdateRepeated(benchmark::State& state)
{
    PtUpdModel& model = ThePtUpdModel();
    if (!model.Ready())
    {
        state.SkipWithError("model not set up");
        return;
    }
    model.UseSeeds(PtUpdStepBenchSeeds(kNumSeeds), false);
    model.FrameSet().UpdateCutIsoParticle(0);
    const KRParticleTraceData* pBefore = model.FrameSet().GetFrame(0)->GetParticleTrace(0)->GetData();
    for (auto _ : state)
        model.FrameSet().UpdateCutIsoParticle(0);
    state.counters["retraced"] = pBefore != model.FrameSet().GetFrame(0)->GetParticleTrace(0)->GetData() ? 1 : 0;
}

void BM_TraceUpdateTransient(benchmark::State& state)
{
    PtUpdModel& model = ThePtUpdModel();
    if (!model.Ready())
    {
        state.SkipWithError("model not set up");
        return;
    }
    model.UseSeeds(PtUpdStepBenchSeeds(kPtUpdTransientSeeds), true);
    long long iPoints = 0;
    for (auto _ : state)
    {
        model.RenewMethod();
        model.FrameSet().UpdateParticleTraces(-1, false, nullptr);
        state.PauseTiming();
        for (int f = 0; f < kPtUpdFrames; ++f) iPoints += model.NumPoints(f);
        state.ResumeTiming();
    }
    state.counters["points/call"] = static_cast<double>(iPoints) / state.iterations();
    state.counters["points/s"] = benchmark::Counter(static_cast<double>(iPoints), benchmark::Counter::kIsRate);
}

void BM_TraceViewClippingSwitch(benchmark::State& state)
{
    PtUpdModel& model = ThePtUpdModel();
    if (!model.Ready())
    {
        state.SkipWithError("model not set up");
        return;
    }
    model.UseSeeds(PtUpdStepBenchSeeds(kNumSeeds), false);
    KRFrameSet& frameSet = model.FrameSet();
    frameSet.UpdateParticleTraces(-1, false, nullptr);
    bool bOn = false;
    for (auto _ : state)
    {
        bOn = !bOn;
        frameSet.SetViewClippingActive(bOn, false);
    }
    // One more switch, on, watched: nothing traced, every shown visual made
    // again with the clipping programs (its effect carries the clip planes).
    if (bOn)
        frameSet.SetViewClippingActive(false, false);
    std::vector<const void*> apData;
    for (int f = 0; f < kPtUpdFrames; ++f)
        for (int t = 0; t < frameSet.GetFrame(f)->GetNumParticleTraces(); ++t)
            apData.push_back(frameSet.GetFrame(f)->GetParticleTrace(t)->GetData());
    frameSet.SetViewClippingActive(true, false);
    size_t uiRetraced = 0;
    size_t uiRemade = 0;
    size_t uiShown = 0;
    size_t i = 0;
    for (int f = 0; f < kPtUpdFrames; ++f)
        for (int t = 0; t < frameSet.GetFrame(f)->GetNumParticleTraces(); ++t, ++i)
        {
            KRDisplayParticleTrace* pTrace = frameSet.GetFrame(f)->GetParticleTrace(t);
            uiRetraced += apData[i] != pTrace->GetData() ? 1 : 0;
            zvl::ref<zvl::ModelBasicList> list = new zvl::ModelBasicList;
            pTrace->GetZvlVisualRepresentation(DBL_MAX, list.p());
            if (list->partCount() == 0)
                continue;
            ++uiShown;
            const zvl::Effect* pEffect = list->part(0)->effect();
            uiRemade += pEffect && pEffect->uniformSet().uniformByName("u_clipPlaneCount") ? 1 : 0;
        }
    state.counters["shown"] = static_cast<double>(uiShown);
    state.counters["retraced"] = static_cast<double>(uiRetraced);
    state.counters["remade"] = static_cast<double>(uiRemade);
}

// One frame holding the step benchmark's grid and field as B^3 parts: part
// p = bx + B (by + B bz) holds the elements of block (bx, by, bz) over its
// own (100/B + 1)^3 nodes and their field vectors, data part id p + 1.
class PtPartsScene
{
public:
    explicit PtPartsScene(int iBlocks)
    {
        const Field& field = TheField();
        const int s = kCells / iBlocks;
        const int iNumParts = iBlocks * iBlocks * iBlocks;
        m_state->SetID(1);
        m_state->SetParent(m_database.p());
        zvl::ref<KRDataFEMModel> model = new KRDataFEMModel;
        model->SetID(0);
        zvl::ref<KRDataFEMGeometry> geometry = new KRDataFEMGeometry;
        geometry->SetID(0);
        zvl::ref<KRDataVectorResult> vectors = new KRDataVectorResult;
        vectors->SetID(kPtUpdVectorID);
        m_frameSet->SetNumParts(iNumParts);
        m_frameSet->SetNumFrames(1);
        m_pFrame = m_frameSet->CreateFrame();
        m_frameSet->SetFrame(0, m_pFrame);
        m_pFrame->SetDataState(m_state.p());
        m_pFrame->SetNumParts(iNumParts);
        const int iNumNodes = (s + 1) * (s + 1) * (s + 1);
        for (int p = 0; p < iNumParts; ++p)
        {
            const int bx = p % iBlocks, by = p / iBlocks % iBlocks, bz = p / (iBlocks * iBlocks);
            zvl::ref<KRNodes> nodes = new KRNodes(false, false);
            BENCH_REQUIRE(nodes->SetNumNodes(iNumNodes));
            KRVectorArray* paVectors = new KRVectorArray;
            paVectors->Alloc(iNumNodes, -1, true);
            for (int k = 0; k <= s; ++k)
                for (int j = 0; j <= s; ++j)
                    for (int i = 0; i <= s; ++i)
                    {
                        const int iGlobal = krbench::HexGridNode(kCells, bx * s + i, by * s + j, bz * s + k);
                        const int iLocal = krbench::HexGridNode(s, i, j, k);
                        nodes->Set(iLocal, field.nodes.Get(iGlobal));
                        paVectors->Set(static_cast<size_t>(iLocal), field.vectors[static_cast<size_t>(iGlobal)]);
                    }
            nodes->ComputeBoundingBox();
            KRDataFEMElements* pBlock = krbench::MakeHexBoxBlock(s, s, s);
            zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
            dataPart->SetID(p + 1);
            dataPart->SetElements(pBlock);
            dataPart->SetNodes(nodes.p());
            pBlock->release();
            geometry->AddPart(dataPart.p());
            zvl::ref<KRDataPartVectorResult> partVectors = new KRDataPartVectorResult;
            partVectors->SetResultMapping(KRFEM_RESMAPPING_NODES);
            partVectors->SetVectors(paVectors);
            partVectors->RecomputeMinMax();
            vectors->AddPart(partVectors.p());

            KRPart* pPart = m_frameSet->CreatePart();
            m_pFrame->SetPart(p, pPart);
            pPart->SetPartIndex(p);
            pPart->SetDataPart(dataPart.p());
            pPart->SetID(KRPartInstanceID(1, 0, 0, p + 1));
            pPart->SetNodes(nodes.p());
        }
        model->SetGeometry(geometry.p());
        model->AddVector(vectors.p());
        m_state->AddFEMModel(model.p());
        m_frameSet->GetParticleTraceManager()->SetUseSearchTree(true);

        const auto start = std::chrono::steady_clock::now();
        for (int p = 0; p < iNumParts; ++p)
        {
            KRPart* pPart = m_pFrame->GetPart(p);
            KRDataFEMPart* pDataPart = pPart->GetDataPart();
            pDataPart->CreateSearchTree(pPart->GetCurrentNodes());
            pDataPart->GetElements()->ComputeNeighbourInformation();
        }
        m_fPrepareMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    ~PtPartsScene() { m_frameSet->SetNumFrames(0); }

    KRFrame& Frame() { return *m_pFrame; }
    double PrepareMs() const { return m_fPrepareMs; }

private:
    zvl::ref<KRFrameSet> m_frameSet = new KRFrameSet;
    // The state's database: the frame asks it for the state's time.
    zvl::ref<KRDatabase> m_database = new KRDatabase(nullptr);
    zvl::ref<KRDataState> m_state = new KRDataState;
    KRFrame* m_pFrame = nullptr;
    double m_fPrepareMs = 0.0;
};

void BM_FrameTraceParts(benchmark::State& state)
{
    const int iBlocks = static_cast<int>(state.range(0));
    // One scene alive at a time: the grid is large.
    static std::unique_ptr<PtPartsScene> s_scene;
    static int s_iBlocks = 0;
    if (!s_scene || s_iBlocks != iBlocks)
    {
        s_scene.reset();
        s_scene.reset(new PtPartsScene(iBlocks));
        s_iBlocks = iBlocks;
    }
    KRFrame& frame = s_scene->Frame();
    zvl::ref<KRBasicParticle> method = new KRBasicParticle;
    const KRVectorArray aSeeds = PtUpdStepBenchSeeds(kNumSeeds);
    std::vector<KRParticleTraceParameters> aParams(static_cast<size_t>(aSeeds.GetNumItems()));
    std::vector<std::unique_ptr<KRDisplayParticleTrace>> aDisplays;
    for (int t = 0; t < aSeeds.GetNumItems(); ++t)
    {
        KRParticleTraceParameters& params = aParams[static_cast<size_t>(t)];
        params.SetDefault(method.p());
        params.SetVectorID(kPtUpdVectorID);
        params.SetStartPosition(aSeeds.Get(t));
        params.SetBackward(false);
        params.SetForward(true);
        params.SetMaxNumPoints(kMaxSteps);
        params.SetExtrapolateOutOfPart(state.range(1) != 0);
        aDisplays.emplace_back(new KRDisplayParticleTrace(&frame, 0, t, 0));
    }
    long long iTraced = 0;
    for (auto _ : state)
        for (size_t t = 0; t < aParams.size(); ++t)
            iTraced += frame.ComputeParticleTrace(aParams[t], aDisplays[t].get()) ? 1 : 0;
    long long iSteps = 0;
    long long iHandOvers = 0;
    for (const std::unique_ptr<KRDisplayParticleTrace>& display : aDisplays)
    {
        const KRParticleTraceData* pData = display->GetData();
        const int n = pData ? pData->GetNumPoints() : 0;
        iSteps += n > 1 ? n - 1 : 0;
        for (int i = 1; i < n; ++i)
            iHandOvers += pData->GetPosition(i) == pData->GetPosition(i - 1) ? 1 : 0;
    }
    const double fSeeds = static_cast<double>(aDisplays.size());
    state.SetItemsProcessed(iSteps * static_cast<int64_t>(state.iterations()));
    state.counters["steps/seed"] = static_cast<double>(iSteps) / fSeeds;
    state.counters["handovers/seed"] = static_cast<double>(iHandOvers) / fSeeds;
    state.counters["traced"] = static_cast<double>(iTraced) / static_cast<double>(state.iterations());
    state.counters["prepare_ms"] = s_scene->PrepareMs();
}

} // namespace

BENCHMARK(BM_TraceUpdateFirst)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceUpdateRepeated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraceUpdateTransient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceViewClippingSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameTraceParts)
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({4, 1})
    ->Args({4, 0})
    ->Unit(benchmark::kMillisecond);
