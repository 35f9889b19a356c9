// The grid model's visual features against the engine work they run.
//
// The scene: BenchSphereField.h's 100^3 hexahedra over the unit cube written
// as a native file (one state, one node scalar), opened through a native
// data source and shown by a model; after its first update the frame's node
// scalar is refilled with the sphere field s = |p - (0.5, 0.5, 0.5)| (the
// scene of LibUnstructDisplay/bench/FeatureUpdateBench.cpp and of the VTK
// peer script).
//
// BM_ModelCut: a CuttingPlane through the centre with normal (1, 2, 3)
// mapping the field, recomputed by the CUTTING_PLANES update (the surface
// flag steps its version each iteration): within 1.05x of FeatureUpdateBench's
// BM_FeatureUpdate/1 in the same run. BM_ModelCutAppearance: a colour and an
// opacity change followed by the same update (no cut is computed), in µs.
// BM_ModelIso: an Isosurface at s = 0.3 mapping the field, recomputed by the
// ISOSURFACES update (its value alternates between 0.3 and 0.3 + 1e-9):
// against IntersectionBench's BM_IsoSurface on the same grid.
// BM_ModelCutData/0 and /1: /0 `data` of the cut, /1 copying the arrays it
// holds (vertices to double, indices, values, and for the cut its source
// and unsplit lists) into lists reserved once;
// within 2x. BM_ModelIsoData/0 and /1 likewise for the isosurface.
// BM_ModelAnimation: generateAnimation of 30 frames of the plane: within
// 1.1x of 29 of BM_CutOblique/100, which BM_ModelAnimationCuts runs in the
// same program: the data part's cut through the centre with normal (1, 2, 3)
// mapping the field, as FeatureUpdateBench's BM_CutOblique cuts it, 29
// times.
// The two animation benchmarks report their first iteration (first_ms):
// cold when each runs alone in a fresh program.
// BM_ModelTraceData/0 and /1: /0 setTraceData of 1,000 traces of 1,000
// points with times and values, /1 copying their positions once; within 2x.

#include "../../LibUnstructGrid/bench/BenchFiles.h"
#include "../../LibUnstructGrid/bench/BenchKRFGridModel.h"
#include "../../LibUnstructGrid/bench/BenchSphereField.h"

#include "qlnUgCuttingPlane.h"
#include "qlnUgCuttingPlaneAnimation.h"
#include "qlnUgCuttingPlaneData.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgIsosurface.h"
#include "qlnUgIsosurfaceData.h"
#include "qlnUgParticleTraceData.h"
#include "qlnUgParticleTraceGroup.h"
#include "qlnUgResultInfo.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "Algorithms/KROFeatureExtractionResult.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataState.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayParts/KROPart.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"

#include "qlnInstance.h"
#include "qlnPtrRef.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kFeatModelCells = 100;

class FeatModelScene
{
public:
    FeatModelScene()
    {
        static qln::Instance instance;
        static const bool initialized = qln::ug::UnstructGridComponent::initialize(&instance);
        if (!initialized) return;
        const std::string path =
            krbench::ProcessTempFile("model-feature-bench-" + std::to_string(kFeatModelCells) + ".krfb");
        if (krbench::FileSize(path) <= 0)
        {
            krbench::WriteInChildProcess([&] { krbench::WriteHexGridModelFile(path, kFeatModelCells, 1); });
            krbench::SyncFile(path);
        }
        source = new qln::ug::DataSourceKRF(1);
        if (!source->open(path.c_str(), nullptr)) return;
        model = new qln::ug::UnstructGridModel;
        model->setDataSource(source.p());
        model->modelSpec().setStateId(1);
        scalarId = source->directory()->scalarResultInfos().at(0).id();
        plane = new qln::ug::CuttingPlane;
        plane->setPoint(qln::Vec3d(0.5, 0.5, 0.5));
        plane->setNormal(qln::Vec3d(1, 2, 3));
        plane->setMapScalarResultId(scalarId);
        model->addCuttingPlane(plane.p());
        iso = new qln::ug::Isosurface;
        iso->setIsoScalarResultId(scalarId);
        iso->setMapScalarResultId(scalarId);
        iso->setIsoValue(0.3);
        iso->setVisible(false);
        model->addIsosurface(iso.p());
        if (!model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, nullptr)) return;
        if (!RefillField()) return;
        // The features again, now over the field.
        plane->setPlaneSurfaceVisible(true);
        iso->setIsoValue(0.3 + 1e-9);
        ready = Update(qln::ug::UnstructGridModel::CUTTING_PLANES) && Update(qln::ug::UnstructGridModel::ISOSURFACES);
    }

    bool Update(qln::ug::UnstructGridModel::UpdateAction action)
    {
        return model->updateVisualization(action, nullptr, nullptr);
    }
    KRFrame* Frame() { return model->m_pimpl->krFrameSet()->GetFrame(0); }
    // The part of the grid in frame 0 (null when the scene is not set up).
    KRPart* GridPart()
    {
        KRFrame* frame = Frame();
        for (int p = 0; frame && p < frame->GetNumParts(); ++p)
            if (KRPart* part = frame->GetPart(p); part && part->GetDataPart() && part->GetNodes() &&
                                                   part->GetNodes()->GetNumNodes() == field.GetNumItems())
                return part;
        return nullptr;
    }

    qln::PtrRef<qln::ug::DataSourceKRF> source;
    qln::PtrRef<qln::ug::UnstructGridModel> model;
    qln::PtrRef<qln::ug::CuttingPlane> plane;
    qln::PtrRef<qln::ug::Isosurface> iso;
    int scalarId = -1;
    bool ready = false;
    // The sphere field over the grid's nodes.
    KRRealArray field;

private:
    bool RefillField()
    {
        KRFrame* frame = Frame();
        zvl::ref<KRNodes> nodes(krbench::MakeSphereFieldNodes(kFeatModelCells, &field));
        for (int p = 0; frame && p < frame->GetNumParts(); ++p)
        {
            KRPart* part = frame->GetPart(p);
            if (!part || !part->GetNodes() || part->GetNodes()->GetNumNodes() != nodes->GetNumNodes()) continue;
            KRDataPartScalarResult* scalar = frame->GetDataState()->GetScalarPart(part->GetID(), KRResultID(scalarId, -1));
            if (!scalar) continue;
            scalar->CopyResults(field);
            scalar->RecomputeMinMax();
            return true;
        }
        return false;
    }
};

FeatModelScene& FeatModelSceneOf()
{
    static std::unique_ptr<FeatModelScene> scene(new FeatModelScene);
    return *scene;
}

size_t FeatModelTriangles(const KRDisplayFeatureResults<KRCutPlaneParameters>* cut)
{
    size_t n = 0;
    for (int i = 0; cut && i < cut->GetNumFeatureExtractionResults(); ++i)
        if (const KRFeatureExtractionResult* r = cut->GetFeatureExtractionResults(i); r && r->trianglesIndices)
            n += r->trianglesIndices->size() / 3;
    return n;
}

#define FEAT_MODEL_SCENE_OR_SKIP(scene)                                                                                \
    FeatModelScene& scene = FeatModelSceneOf();                                                                        \
    if (!scene.ready)                                                                                                  \
    {                                                                                                                  \
        state.SkipWithError("scene not set up");                                                                       \
        return;                                                                                                        \
    }

void BM_ModelCut(benchmark::State& state)
{
    FEAT_MODEL_SCENE_OR_SKIP(scene)
    for (auto _ : state)
    {
        scene.plane->setPlaneSurfaceVisible(true);
        if (!scene.Update(qln::ug::UnstructGridModel::CUTTING_PLANES)) state.SkipWithError("update failed");
    }
    state.counters["triangles"] = static_cast<double>(FeatModelTriangles(scene.Frame()->GetCutPlane(0)));
}

void BM_ModelCutAppearance(benchmark::State& state)
{
    FEAT_MODEL_SCENE_OR_SKIP(scene)
    int step = 0;
    for (auto _ : state)
    {
        const float level = (++step % 2) ? 0.5f : 1.0f;
        scene.plane->setSurfaceColor(qln::Color3f(level, 0, 0));
        scene.plane->setOpacity(level);
        if (!scene.Update(qln::ug::UnstructGridModel::CUTTING_PLANES)) state.SkipWithError("update failed");
    }
}

void BM_ModelIso(benchmark::State& state)
{
    FEAT_MODEL_SCENE_OR_SKIP(scene)
    int step = 0;
    for (auto _ : state)
    {
        scene.iso->setIsoValue((++step % 2) ? 0.3 : 0.3 + 1e-9);
        if (!scene.Update(qln::ug::UnstructGridModel::ISOSURFACES)) state.SkipWithError("update failed");
    }
}

// The arrays of the pieces copied as data copies them, into lists reserved
// once: the baseline of the data queries. With cutLists also the lists only
// a cut hands out (source elements and pieces, the unsplit triangles and
// vertices).
template <class TDisplay>
size_t FeatModelCopyPieces(const TDisplay* display, bool cutLists)
{
    size_t nIdx = 0, nVert = 0, nOrig = 0, nScl = 0;
    for (int i = 0; i < display->GetNumFeatureExtractionResults(); ++i)
        if (const KRFeatureExtractionResult* r = display->GetFeatureExtractionResults(i); r && r->trianglesIndices)
        {
            nIdx += r->trianglesIndices->size();
            nVert += r->CurrentVertexArray()->size();
            nOrig += r->vertexArray ? r->vertexArray->size() : 0;
            nScl += r->pDataScl ? static_cast<size_t>(r->pDataScl->GetNumResults()) : 0;
        }
    std::vector<unsigned int> idx, orig;
    std::vector<qln::Vec3d> vert, origVert;
    std::vector<double> scl;
    std::vector<size_t> elements, pieces;
    idx.reserve(nIdx);
    vert.reserve(nVert);
    scl.reserve(nScl);
    if (cutLists)
    {
        orig.reserve(nIdx);
        origVert.reserve(nOrig);
        elements.reserve(nIdx / 3);
        pieces.reserve(nIdx / 3);
    }
    for (int i = 0; i < display->GetNumFeatureExtractionResults(); ++i)
        if (const KRFeatureExtractionResult* r = display->GetFeatureExtractionResults(i); r && r->trianglesIndices)
        {
            const unsigned int offset = static_cast<unsigned int>(vert.size());
            for (unsigned int t : *r->trianglesIndices) idx.push_back(t + offset);
            for (const zvl::Vec3f& v : *r->CurrentVertexArray()) vert.emplace_back(v.x(), v.y(), v.z());
            for (int k = 0; r->pDataScl && k < r->pDataScl->GetNumResults(); ++k) scl.push_back(r->pDataScl->GetValue(k));
            if (!cutLists) continue;
            const unsigned int origOffset = static_cast<unsigned int>(origVert.size());
            const zvl::Array<unsigned int>* map = r->perVertexOriginalIndices.p();
            for (unsigned int t : *r->trianglesIndices) orig.push_back((map ? (*map)[t] : t) + origOffset);
            for (const zvl::Vec3f& v : *r->vertexArray) origVert.emplace_back(v.x(), v.y(), v.z());
            if (r->trianglesSourceElementIndices)
            {
                for (unsigned int e : *r->trianglesSourceElementIndices) elements.push_back(e);
                pieces.insert(pieces.end(), r->trianglesSourceElementIndices->size(), static_cast<size_t>(i));
            }
        }
    benchmark::DoNotOptimize(idx.data());
    benchmark::DoNotOptimize(vert.data());
    benchmark::DoNotOptimize(orig.data());
    return idx.size();
}

// /0 the feature's data query, /1 the baseline copy of the same arrays.
template <class TData, class FQuery, class FDisplay>
void FeatModelDataBench(benchmark::State& state, bool cutLists, FQuery query, FDisplay display)
{
    FEAT_MODEL_SCENE_OR_SKIP(scene)
    for (auto _ : state)
    {
        if (state.range(0) == 1)
        {
            benchmark::DoNotOptimize(FeatModelCopyPieces(display(scene), cutLists));
            continue;
        }
        TData data;
        query(scene, &data);
        benchmark::DoNotOptimize(&data);
    }
}

void BM_ModelCutData(benchmark::State& state)
{
    FeatModelDataBench<qln::ug::CuttingPlaneData>(
        state, true, [](FeatModelScene& s, qln::ug::CuttingPlaneData* d) { s.plane->data(1, d); },
        [](FeatModelScene& s) { return s.Frame()->GetCutPlane(0); });
}

void BM_ModelIsoData(benchmark::State& state)
{
    FeatModelDataBench<qln::ug::IsosurfaceData>(
        state, false, [](FeatModelScene& s, qln::ug::IsosurfaceData* d) { s.iso->data(1, d); },
        [](FeatModelScene& s) { return s.Frame()->GetIsoSurface(0); });
}

// The first of a benchmark's iterations, in ms: its cold run in a fresh
// program.
class FeatFirstIteration
{
public:
    void Start()
    {
        if (m_count == 0) m_start = std::chrono::steady_clock::now();
    }
    void Stop()
    {
        if (m_count++ == 0) m_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    }
    void Report(benchmark::State& state) const { state.counters["first_ms"] = m_ms; }

private:
    std::chrono::steady_clock::time_point m_start;
    double m_ms = 0.0;
    int m_count = 0;
};

void BM_ModelAnimation(benchmark::State& state)
{
    FEAT_MODEL_SCENE_OR_SKIP(scene)
    FeatFirstIteration first;
    for (auto _ : state)
    {
        first.Start();
        qln::ug::CuttingPlaneAnimation animation(scene.model.p(), 0);
        animation.setPerFrameDistance(0.0);
        animation.generateAnimation();
        first.Stop();
    }
    first.Report(state);
    state.counters["frames"] = static_cast<double>(scene.model->frameCount());
    // Back to the one frame of the other benchmarks.
    qln::ug::CuttingPlaneAnimation single(scene.model.p(), 0);
    single.setFrameCount(1);
    single.generateAnimation();
}

void BM_ModelAnimationCuts(benchmark::State& state)
{
    FEAT_MODEL_SCENE_OR_SKIP(scene)
    const KRPart* part = scene.GridPart();
    if (!part) return state.SkipWithError("no grid part");
    KRCutPlaneParameters params;
    params.SetPos(KRVector(0.5, 0.5, 0.5));
    params.SetNormal(KRVector(1, 2, 3));
    size_t triangles = 0;
    FeatFirstIteration first;
    for (auto _ : state)
    {
        first.Start();
        for (int i = 1; i < 30; ++i)
        {
            std::unique_ptr<KRFeatureExtractionResult> result(part->GetDataPart()->ComputeCutPlane(
                params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES, *part->GetNodes(), nullptr, &scene.field,
                nullptr, KRFEM_RESMAPPING_NODES, nullptr));
            triangles = result && result->trianglesIndices.notNull() ? result->trianglesIndices->size() / 3 : 0;
            benchmark::DoNotOptimize(triangles);
        }
        first.Stop();
    }
    first.Report(state);
    state.counters["triangles"] = static_cast<double>(triangles);
}

void BM_ModelTraceData(benchmark::State& state)
{
    FEAT_MODEL_SCENE_OR_SKIP(scene)
    std::vector<qln::ug::ParticleTraceData> traces(1000);
    for (size_t t = 0; t < traces.size(); ++t)
    {
        std::vector<qln::Vec3d> positions(1000);
        std::vector<double> values(1000);
        for (size_t i = 0; i < positions.size(); ++i)
        {
            positions[i] = qln::Vec3d(i * 1e-3, t * 1e-3, 0.5);
            values[i] = static_cast<double>(i);
        }
        traces[t].setPositions(positions);
        traces[t].setTimeStamps(values);
        traces[t].setScalarValues(values);
    }
    qln::PtrRef<qln::ug::ParticleTraceGroup> group = new qln::ug::ParticleTraceGroup;
    group->setVisualizationStyle(qln::ug::ParticleTraceGroup::LINES);
    scene.model->addParticleTraceGroup(group.p());
    FeatFirstIteration first;
    for (auto _ : state)
    {
        first.Start();
        if (state.range(0) == 1)
        {
            std::vector<qln::Vec3d> copy;
            copy.reserve(1000 * 1000);
            for (const qln::ug::ParticleTraceData& trace : traces)
            {
                const std::vector<qln::Vec3d> p = trace.positions();
                copy.insert(copy.end(), p.begin(), p.end());
            }
            benchmark::DoNotOptimize(copy.data());
            first.Stop();
            continue;
        }
        group->setTraceData(0, traces);
        first.Stop();
    }
    first.Report(state);
    scene.model->removeParticleTraceGroup(group.p());
}

} // namespace

BENCHMARK(BM_ModelCut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelCutAppearance)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelIso)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelCutData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelIsoData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelAnimation)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ModelAnimationCuts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ModelTraceData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
