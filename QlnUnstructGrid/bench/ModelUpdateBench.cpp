// The grid model's updates against the engine steps they run, in one run.
//
// BM_ModelFullUpdate/0 and /1, on a native binary file of one million
// hexahedra (a 100 x 100 x 100 cell grid) with 10 states of a per-node
// scalar and a per-node displacement: /0 the engine alone (open the
// database, PopulateDataModel with the scalar as fringes and the
// displacement, SetupDisplayModelStructures, UpdateVizModel of every frame,
// on a frame set configured as the model configures its own), /1 the model
// (open a native-format data source, set it on a model, the same
// spec, updateVisualization(FULL_UPDATE)). The model should stay
// within 1.05x of the engine. Counters: cold_ms is the first iteration (a
// program's first load when run alone with a filter), best_ms the fastest
// of the rest. BM_ModelSecondFullUpdate: a second full update with nothing
// changed (it loads nothing), in ms.
//
// BM_ModelNodePositions/0 and /1: after a new displacement scale factor,
// /0 the frame set's node-position quick update plus the boxes, /1 the
// model's NODE_POSITIONS update; within 1.1x.
//
// BM_ModelPerFrame/0 and /1: 100 states of a 10 x 10 x 10 cell grid, /0 one
// full update, /1 the per-frame start and 100 frame calls; within 1.2x.
//
// BM_ModelSpecChecks/1000 and /10000: the directory check of the update and
// removeInvalidSpecifications with that many state ids and 100 vector
// results; 10,000 within 15x of 1,000.

#include "../../LibUnstructGrid/bench/BenchFiles.h"
#include "../../LibUnstructGrid/bench/BenchKRFGridModel.h"

#include "Model/qlnUgFrameSet_p.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgDisplacementSettings.h"
#include "qlnUgResultInfo.h"
#include "qlnUgStateInfo.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPart.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "KROZvlEffectFactorySoftware.h"
#include "Foundation/KROStringArray.h"

#include "qlnInstance.h"
#include "qlnPtrRef.h"

#include "zvlOpenGLCapabilities.h"
#include "zvlRef.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace {

using ModelBenchClock = std::chrono::steady_clock;

void ModelBenchInitialize()
{
    static qln::Instance instance;
    static const bool ready = qln::ug::UnstructGridComponent::initialize(&instance);
    static_cast<void>(ready);
}

// One file per (cells, states) for the whole run, written by a child process.
const std::string& ModelBenchFile(int iCells, int iNumStates)
{
    static std::map<std::pair<int, int>, std::string> s_paths;
    std::string& path = s_paths[{iCells, iNumStates}];
    if (!path.empty()) return path;
    path =
        krbench::ProcessTempFile("model-bench-" + std::to_string(iCells) + "-" + std::to_string(iNumStates) + ".krfb");
    const std::string sTarget = path;
    krbench::WriteInChildProcess([&] { krbench::WriteHexGridModelFile(sTarget, iCells, iNumStates); });
    krbench::SyncFile(path);
    return path;
}

// Cold is the first iteration, best the fastest of the others.
struct ModelBenchTimes
{
    int iIterations = 0;
    double dCold = 0.0;
    double dBest = 0.0;
    void Add(double dSeconds)
    {
        if (iIterations++ == 0)
            dCold = dSeconds;
        else
            dBest = dBest == 0.0 ? dSeconds : std::min(dBest, dSeconds);
    }
    void Report(benchmark::State& state) const
    {
        state.counters["cold_ms"] = dCold * 1e3;
        state.counters["best_ms"] = (iIterations > 1 ? dBest : dCold) * 1e3;
    }
};

double ModelBenchSeconds(ModelBenchClock::time_point start)
{
    return std::chrono::duration<double>(ModelBenchClock::now() - start).count();
}

// The engine's own road, on a frame set set up as the model sets up its
// own (id 1, part optimization off, the fixed-function factories of the
// default capabilities).
struct ModelBenchEngine
{
    zvl::ref<KRDatabase> database;
    zvl::ref<KRFrameSet> frameSet;
    int iDisplacementID = -1;

    bool Run(const std::string& path, int iNumStates)
    {
        KRStringArray asFiles;
        asFiles.AddGrow(KRString(path.c_str()));
        database = new KRDatabase(new KRDataKRFInterface);
        database->SetID(1);
        database->SetFilenames(asFiles);
        if (!database->Open(nullptr, nullptr)) return false;
        const KRDatabaseMetaData& meta = *database->GetMetaData();
        frameSet = new KRFrameSet;
        frameSet->SetID(1);
        frameSet->SetOptimizeZvlParts(false);
        zvl::OpenGLCapabilities capabilities;
        capabilities.configureDesktopOpenGLSupport(1, 0, true);
        zvl::ref<KRZvlEffectFactorySoftware> plain = new KRZvlEffectFactorySoftware;
        zvl::ref<KRZvlEffectFactorySoftware> clipping = new KRZvlEffectFactorySoftware;
        frameSet->ConfigureRenderingCapabilities(capabilities, plain.p(), nullptr, clipping.p(), nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
        frameSet->SetDatabase(database.p());
        KRFrameGenerator* gen = frameSet->GetGenerator();
        KRIntArray states;
        for (int s = 1; s <= iNumStates; ++s) states.AddGrow(s);
        gen->SetStateIDs(states);
        KRIntArray models;
        meta.GetAllFEMModelIDs(&models);
        gen->SetFEMModelIDs(models);
        gen->SetFringeResultID(KRResultID(meta.GetScalars().GetAt(0)->GetID(), -1));
        iDisplacementID = meta.GetDisplacements().GetAt(0)->GetID();
        gen->SetDisplacementID(iDisplacementID);
        return gen->PopulateDataModel(nullptr, -1, false, nullptr) &&
               gen->SetupDisplayModelStructures(nullptr, -1, false, nullptr) && gen->UpdateVizModel(-1, nullptr, false) &&
               frameSet->GetNumFrames() == iNumStates;
    }
    void Release()
    {
        if (frameSet.notNull())
        {
            frameSet->SetNumFrames(0);
            frameSet->SetDatabase(nullptr);
        }
        frameSet = nullptr;
        database = nullptr;
    }
};

// The model's road: a native-format source and a model showing every state
// with the first scalar as fringes and the first displacement.
struct ModelBenchModel
{
    qln::PtrRef<qln::ug::DataSourceKRF> source;
    qln::PtrRef<qln::ug::UnstructGridModel> model;
    int iDisplacementID = -1;

    bool Open(const std::string& path, int iNumStates)
    {
        source = new qln::ug::DataSourceKRF(1);
        if (!source->open(path.c_str(), nullptr)) return false;
        model = new qln::ug::UnstructGridModel;
        model->setDataSource(source.p());
        const qln::ug::DataSourceDirectory* dir = source->directory();
        std::vector<int> states;
        for (int s = 1; s <= iNumStates; ++s) states.push_back(s);
        model->modelSpec().setStateIds(states);
        model->modelSpec().setFringesResultId(dir->scalarResultInfos().at(0).id());
        iDisplacementID = dir->displacementResultInfos().at(0).id();
        model->modelSpec().setDisplacementResultId(iDisplacementID);
        return true;
    }
    bool Update(qln::ug::UnstructGridModel::UpdateAction action = qln::ug::UnstructGridModel::FULL_UPDATE)
    {
        return model->updateVisualization(action, nullptr, nullptr);
    }
    void Release()
    {
        model = nullptr;
        source = nullptr;
    }
};

void ModelBenchRecomputeBoxes(KRFrameSet* frameSet)
{
    for (int f = 0; f < frameSet->GetNumFrames(); ++f)
    {
        KRFrame* frame = frameSet->GetFrame(f);
        frame->FlagBoundingBoxDirty();
        for (int p = 0; p < frame->GetNumParts(); ++p) static_cast<void>(frame->GetPart(p)->ComputeBoundingBox(true));
    }
    frameSet->UpdateBoundingBox(true);
}

constexpr int kModelBenchCells = 100;
constexpr int kModelBenchStates = 10;

void BM_ModelFullUpdate(benchmark::State& state)
{
    ModelBenchInitialize();
    const bool bModel = state.range(0) == 1;
    const std::string& path = ModelBenchFile(kModelBenchCells, kModelBenchStates);
    ModelBenchTimes times;
    for (auto _ : state)
    {
        const ModelBenchClock::time_point start = ModelBenchClock::now();
        bool ok = false;
        ModelBenchEngine engine;
        ModelBenchModel model;
        if (bModel)
            ok = model.Open(path, kModelBenchStates) && model.Update() &&
                 model.model->frameCount() == size_t(kModelBenchStates);
        else
            ok = engine.Run(path, kModelBenchStates);
        const double dSeconds = ModelBenchSeconds(start);
        state.SetIterationTime(dSeconds);
        times.Add(dSeconds);
        state.PauseTiming();
        engine.Release();
        model.Release();
        state.ResumeTiming();
        if (!ok)
        {
            state.SkipWithError("update failed");
            return;
        }
    }
    times.Report(state);
    state.counters["cells"] = double(kModelBenchCells) * kModelBenchCells * kModelBenchCells;
}
BENCHMARK(BM_ModelFullUpdate)->Arg(0)->Arg(1)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

void BM_ModelSecondFullUpdate(benchmark::State& state)
{
    ModelBenchInitialize();
    ModelBenchModel model;
    if (!model.Open(ModelBenchFile(kModelBenchCells, kModelBenchStates), kModelBenchStates) || !model.Update())
    {
        state.SkipWithError("first update failed");
        return;
    }
    ModelBenchTimes times;
    for (auto _ : state)
    {
        const ModelBenchClock::time_point start = ModelBenchClock::now();
        if (!model.Update())
        {
            state.SkipWithError("update failed");
            return;
        }
        const double dSeconds = ModelBenchSeconds(start);
        state.SetIterationTime(dSeconds);
        times.Add(dSeconds);
    }
    times.Report(state);
}
BENCHMARK(BM_ModelSecondFullUpdate)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ModelNodePositions(benchmark::State& state)
{
    ModelBenchInitialize();
    const bool bModel = state.range(0) == 1;
    const std::string& path = ModelBenchFile(kModelBenchCells, kModelBenchStates);
    ModelBenchEngine engine;
    ModelBenchModel model;
    const bool ok = bModel ? model.Open(path, kModelBenchStates) && model.Update() : engine.Run(path, kModelBenchStates);
    if (!ok)
    {
        state.SkipWithError("setup failed");
        return;
    }
    qln::ug::DisplacementSettings* settings = bModel ? model.model->displacementSettings(model.iDisplacementID) : nullptr;
    ModelBenchTimes times;
    int i = 0;
    for (auto _ : state)
    {
        // Alternating factors, so each update has nodes to move.
        const double dFactor = (i++ % 2) ? 3.0 : 2.0;
        if (bModel)
            settings->setScaleFactor(dFactor);
        else
            engine.database->ScaleDisplacements(dFactor, engine.iDisplacementID, KR_NO_RESULT_ID);
        const ModelBenchClock::time_point start = ModelBenchClock::now();
        if (bModel)
            static_cast<void>(model.Update(qln::ug::UnstructGridModel::NODE_POSITIONS));
        else
        {
            engine.frameSet->QuickUpdate(KR_QUICK_UPDATE_NODE_POSITIONS);
            ModelBenchRecomputeBoxes(engine.frameSet.p());
        }
        const double dSeconds = ModelBenchSeconds(start);
        state.SetIterationTime(dSeconds);
        times.Add(dSeconds);
    }
    times.Report(state);
    engine.Release();
    model.Release();
}
BENCHMARK(BM_ModelNodePositions)->Arg(0)->Arg(1)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_ModelPerFrame(benchmark::State& state)
{
    ModelBenchInitialize();
    const bool bPerFrame = state.range(0) == 1;
    constexpr int kStates = 100;
    const std::string& path = ModelBenchFile(10, kStates);
    ModelBenchTimes times;
    for (auto _ : state)
    {
        state.PauseTiming();
        ModelBenchModel model;
        const bool opened = model.Open(path, kStates);
        state.ResumeTiming();
        const ModelBenchClock::time_point start = ModelBenchClock::now();
        bool ok = opened;
        if (ok && bPerFrame)
        {
            const size_t count = model.model->startUpdateVisualizationPerFrame(nullptr);
            ok = count == size_t(kStates);
            for (size_t f = 0; ok && f < count; ++f) ok = model.model->updateVisualizationForFrame(f, nullptr);
        }
        else if (ok)
            ok = model.Update();
        const double dSeconds = ModelBenchSeconds(start);
        state.SetIterationTime(dSeconds);
        times.Add(dSeconds);
        ok = ok && model.model->frameCount() == size_t(kStates);
        state.PauseTiming();
        model.Release();
        state.ResumeTiming();
        if (!ok)
        {
            state.SkipWithError("update failed");
            return;
        }
    }
    times.Report(state);
}
BENCHMARK(BM_ModelPerFrame)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ModelSpecChecks(benchmark::State& state)
{
    const int iNumStates = static_cast<int>(state.range(0));
    qln::PtrRef<qln::ug::DataSourceMemory> source = new qln::ug::DataSourceMemory(1, 1);
    qln::ug::DataSourceDirectory* dir = source->directory();
    std::vector<int> states, vectors;
    for (int s = 0; s < iNumStates; ++s)
    {
        dir->setStateInfo(qln::ug::StateInfo(s, "state", double(s)));
        states.push_back(s);
    }
    for (int v = 0; v < 100; ++v)
    {
        dir->setVectorResultInfo(qln::ug::ResultInfo(qln::ug::VECTOR, v, "vector", qln::ug::PER_NODE));
        vectors.push_back(v);
    }
    qln::PtrRef<qln::ug::UnstructGridModel> model = new qln::ug::UnstructGridModel;
    model->setDataSource(source.p());
    qln::ug::ModelSpec& spec = model->modelSpec();
    size_t kept = 0;
    for (auto _ : state)
    {
        spec.setStateIds(states);
        spec.setVectorResultIds(vectors);
        const bool known = model->m_pimpl->verifyModelSpecItemsInDataSourceDirectory();
        spec.removeInvalidSpecifications();
        kept = spec.stateIds().size() + spec.vectorResultIds().size();
        if (!known || kept != states.size() + vectors.size())
        {
            state.SkipWithError("spec refused");
            return;
        }
    }
    state.counters["ids"] = double(kept);
}
BENCHMARK(BM_ModelSpecChecks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

