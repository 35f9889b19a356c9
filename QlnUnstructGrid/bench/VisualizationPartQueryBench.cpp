// The visualization part query on a 1M-triangle part: a wavy surface of
// 708 x 708 quads (1,002,528 triangles) in a memory source, shown by a
// model updated headlessly.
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

#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgDataState.h"
#include "qlnUgElement.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"
#include "qlnUgVisualizationPartQuery.h"

#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROVizDataIFS.h"

#include "qlnInstance.h"
#include "qlnPtrRef.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace qln::ug;

namespace {

constexpr unsigned int kUgVisCells = 708;

// The surface's vertex (i, j) of (cells + 1)^2, also written by
// vtk_feature_edges.py.
qln::Vec3d ugVisBenchPoint(unsigned int i, unsigned int j)
{
    const double x = i * 0.05, y = j * 0.05;
    return qln::Vec3d(x, y, 0.3 * std::sin(x) * std::cos(y));
}

UnstructGridModel* ugVisBenchModel()
{
    static qln::PtrRef<UnstructGridModel> model;
    if (model.notNull()) return model.p();
    static qln::Instance instance;
    if (!UnstructGridComponent::initialize(&instance)) return nullptr;
    const unsigned int n = kUgVisCells + 1;
    qln::PtrRef<DataState> state = new DataState(1, 1);
    qln::PtrRef<DataGeometry> geometry = new DataGeometry;
    qln::PtrRef<DataPart> part = new DataPart(1);
    qln::PtrRef<DataNodes> nodes = new DataNodes(false);
    std::vector<qln::Vec3d> positions;
    positions.reserve(static_cast<size_t>(n) * n);
    for (unsigned int j = 0; j < n; ++j)
        for (unsigned int i = 0; i < n; ++i) positions.push_back(ugVisBenchPoint(i, j));
    nodes->setNodes(positions);
    qln::PtrRef<DataElements> elements = new DataElements(false, 0);
    for (unsigned int j = 0; j < kUgVisCells; ++j)
        for (unsigned int i = 0; i < kUgVisCells; ++i)
        {
            const unsigned int a = j * n + i;
            elements->addElement(Element::QUADS, {a, a + 1, a + n + 1, a + n});
        }
    part->setNodes(nodes.p());
    part->setElements(elements.p());
    geometry->addPart(part.p());
    state->setGeometry(0, geometry.p());
    qln::PtrRef<DataSourceMemory> source = new DataSourceMemory(1, 1);
    if (!source->addState(state.p())) return nullptr;
    source->updateDirectoryFromStates();
    model = new UnstructGridModel;
    model->setDataSource(source.p());
    model->modelSpec().setStateId(1);
    if (!model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr)) return nullptr;
    return model.p();
}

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
