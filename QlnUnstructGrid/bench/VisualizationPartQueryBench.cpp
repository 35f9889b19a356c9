// The visualization part query on the 1M-triangle wavy surface
// (UgWavySurfaceBench.h).
//
// BM_UgVisibleNodes, BM_UgVisibleElements, BM_UgVisibleElementSurfaces
// against BM_SortUnique: the distinct nodes, elements and (element, surface)
// pairs of the part against std::sort + std::unique of a copy of the
// triangles' vertex node indices. Each within 2x.
//
// BM_UgOutlineEdges: the outline edges of the part, which has no outline
// mesh, computed with the model's crease angle (60 degrees); no slower than
// vtkFeatureEdges (boundary and feature edges at the same angle) on the same
// triangles: /usr/bin/python3 QlnUnstructGrid/bench/vtk_feature_edges.py in
// the same minute.
//
//   build/release/LibUnstructGrid/VisualizationPartQueryBench

#include "UgWavySurfaceBench.h"

#include "qlnUgVisualizationPartQuery.h"

#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROVizDataIFS.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace qln::ug;

namespace {

UnstructGridModel* ugVisBenchModel() { return ugbench::WavySurfaceModel(); }

void BM_UgVisibleNodes(benchmark::State& state)
{
    UnstructGridModel* model = ugVisBenchModel();
    if (!model) return state.SkipWithError("model failed");
    VisualizationPartQuery query(model, 0, 0, 1);
    std::vector<size_t> out;
    for (auto _ : state)
    {
        query.visibleNodes(&out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["nodes"] = static_cast<double>(out.size());
}

void BM_UgVisibleElements(benchmark::State& state)
{
    UnstructGridModel* model = ugVisBenchModel();
    if (!model) return state.SkipWithError("model failed");
    VisualizationPartQuery query(model, 0, 0, 1);
    std::vector<size_t> out;
    for (auto _ : state)
    {
        query.visibleElements(&out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["elements"] = static_cast<double>(out.size());
}

void BM_UgVisibleElementSurfaces(benchmark::State& state)
{
    UnstructGridModel* model = ugVisBenchModel();
    if (!model) return state.SkipWithError("model failed");
    VisualizationPartQuery query(model, 0, 0, 1);
    std::vector<size_t> elements;
    std::vector<unsigned char> surfaces;
    for (auto _ : state)
    {
        elements.clear();
        surfaces.clear();
        query.visibleElementSurfaces(&elements, &surfaces);
        benchmark::DoNotOptimize(elements.data());
    }
    state.counters["pairs"] = static_cast<double>(elements.size());
}

void BM_SortUnique(benchmark::State& state)
{
    UnstructGridModel* model = ugVisBenchModel();
    if (!model) return state.SkipWithError("model failed");
    const KRPart* part =
        model->internal_krFrameSet()->GetFrame(0)->GetPartByID(KRPartInstanceID(-1, 0, -1, 1));
    const zvl::Array<unsigned int>& source = *part->GetVizDataIFS()->trianglesVertexOrigIndices;
    std::vector<unsigned int> copy;
    for (auto _ : state)
    {
        copy.assign(source.begin(), source.end());
        std::sort(copy.begin(), copy.end());
        copy.erase(std::unique(copy.begin(), copy.end()), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
}

void BM_UgOutlineEdges(benchmark::State& state)
{
    UnstructGridModel* model = ugVisBenchModel();
    if (!model) return state.SkipWithError("model failed");
    VisualizationPartQuery query(model, 0, 0, 1);
    std::vector<unsigned int> edges;
    for (auto _ : state)
    {
        query.outlineEdges(&edges);
        benchmark::DoNotOptimize(edges.data());
    }
    state.counters["edges"] = static_cast<double>(edges.size() / 2);
}

} // namespace

BENCHMARK(BM_UgVisibleNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UgVisibleElements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UgVisibleElementSurfaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortUnique)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UgOutlineEdges)->Unit(benchmark::kMillisecond);
