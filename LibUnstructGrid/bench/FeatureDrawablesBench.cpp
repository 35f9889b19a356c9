// Drawables of a feature result on a cut of n x n hexahedra (a plane through
// one layer): 2 n^2 triangles, two per element, with a per-element scalar.
// Arguments: n = 224 (about 100k triangles) and 707 (about 1M). Each
// drawable is timed beside the helper it calls, run alone on the same
// arrays:
//   Surface          / SplitAlone            (the full split per corner),
//                      SplitAndNormalsAlone  (and the vertex normals)
//   MeshLines        / TriangleMeshEdgesAlone
//   OutlineLines     / OutlineEdgesAlone
//   CrinkleCut       / FaceTrianglesAlone    (the element table's face
//                                             triangles of the cut elements);
//                      CrinkleCutOutputsAlone (no helper: its outputs'
//                                             sizes written into fresh
//                                             vectors, the floor under it)
//   SampleScalar10k  / PolygonScanOnce       (10,000 samples with a negative
//                                             index against one full scan)
// The "allocs" counter is the heap allocations of one call; it stays the
// same at both sizes when outputs are sized once.

#include "AllocationCounter.h"
#include "BenchHexGrid.h"
#include "Foundation/KROBaseTypes.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataScalarResult.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVector.h"
#include "zvlDrawableGeo.h"
#include "zvlOutlineEdgeExtractor.h"
#include "zvlPrimitiveSet.h"
#include "zvlScalarMapper.h"
#include "zvlTriangleMeshEdgeExtractor.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace {

class FeatureBenchMapper : public zvl::ScalarMapper
{
public:
    zvl::Vec2f mapToTextureCoord(double v) const override
    {
        return zvl::Vec2f(v >= KR_UNDEFINED_REAL ? 0.0f : static_cast<float>(v) * 1e-6f, 0.5f);
    }
};

struct FeatureCut
{
    int n = 0;
    KRDataFEMElements* pBlock = nullptr;
    std::unique_ptr<KRNodes> nodes;
    std::vector<zvl::Vec3f> vertices;
    std::vector<unsigned int> triangles;
    std::vector<unsigned int> sources;
    std::vector<double> values;
};

const FeatureCut& Cut(int n)
{
    static std::map<int, std::unique_ptr<FeatureCut>> cuts;
    std::unique_ptr<FeatureCut>& cut = cuts[n];
    if (cut)
        return *cut;
    cut.reset(new FeatureCut);
    cut->n = n;
    cut->pBlock = krbench::MakeHexBoxBlock(n, n, 1);
    cut->nodes.reset(new KRNodes(false, false));
    for (int k = 0; k <= 1; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                cut->nodes->AddGrow(KRVector(i, j, k));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            cut->vertices.emplace_back(static_cast<float>(i), static_cast<float>(j), 0.5f);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
        {
            const unsigned int a = static_cast<unsigned int>(j * (n + 1) + i);
            const unsigned int e = static_cast<unsigned int>(j * n + i);
            cut->triangles.insert(cut->triangles.end(),
                                  {a, a + 1, a + n + 2, a, a + n + 2, a + static_cast<unsigned int>(n) + 1});
            cut->sources.insert(cut->sources.end(), {e, e});
        }
    for (size_t t = 0; t < cut->sources.size(); ++t)
        cut->values.push_back(static_cast<double>(t));
    return *cut;
}

// A fresh result over copies of the cut's arrays.
std::unique_ptr<KRFeatureExtractionResult> MakeResult(const FeatureCut& cut)
{
    std::unique_ptr<KRFeatureExtractionResult> result(new KRFeatureExtractionResult);
    result->SetVertexArray(new zvl::Array<zvl::Vec3f>(cut.vertices.data(), cut.vertices.size()));
    result->trianglesIndices = new zvl::Array<unsigned int>(cut.triangles.data(), cut.triangles.size());
    result->trianglesSourceElementIndices = new zvl::Array<unsigned int>(cut.sources.data(), cut.sources.size());
    KRDataPartScalarResult* pScalar = new KRDataPartScalarResult;
    pScalar->SetResultMapping(KRFEM_RESMAPPING_ELEMENT);
    KRRealArray* pValues = new KRRealArray;
    pValues->CopyData(cut.values.data(), static_cast<int>(cut.values.size()));
    pScalar->SetResults(pValues);
    result->pDataScl = pScalar;
    return result;
}

// fn(result, cut) is timed; release() runs after it with the timing
// paused, beside the result's own release, and frees what fn kept.
template <typename Fn, typename Release>
void RunOnFreshResults(benchmark::State& state, Fn fn, Release release)
{
    const FeatureCut& cut = Cut(static_cast<int>(state.range(0)));
    long long allocations = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<KRFeatureExtractionResult> result = MakeResult(cut);
        const long long before = qlnbench::Allocations();
        state.ResumeTiming();
        fn(*result, cut);
        state.PauseTiming();
        allocations = qlnbench::Allocations() - before;
        result.reset();
        release();
        state.ResumeTiming();
    }
    state.counters["allocs"] = static_cast<double>(allocations);
    state.counters["triangles"] = static_cast<double>(cut.sources.size());
}

template <typename Fn>
void RunOnFreshResults(benchmark::State& state, Fn fn)
{
    RunOnFreshResults(state, fn, [] {});
}

void BM_Surface(benchmark::State& state)
{
    FeatureBenchMapper mapper;
    RunOnFreshResults(state, [&](KRFeatureExtractionResult& r, const FeatureCut&) {
        benchmark::DoNotOptimize(r.CreateTrianglesDrawableGeo(&mapper, true).p());
    });
}

void BM_SplitAlone(benchmark::State& state)
{
    RunOnFreshResults(state, [](KRFeatureExtractionResult& r, const FeatureCut&) { r.splitNodes(); });
}

// The split and the vertex normals of the split triangles, as the surface
// drawable has them made.
void BM_SplitAndNormalsAlone(benchmark::State& state)
{
    RunOnFreshResults(state, [](KRFeatureExtractionResult& r, const FeatureCut&) {
        r.splitNodes();
        zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
        zvl::ref<zvl::PrimitiveSetIndexedUInt> set = new zvl::PrimitiveSetIndexedUInt(zvl::PT_TRIANGLES);
        set->setIndices(r.trianglesIndices.p());
        geo->addPrimitiveSet(set.p());
        geo->setVertexArray(r.CurrentVertexArray());
        geo->computeNormals();
        benchmark::DoNotOptimize(geo->normalArray().p());
    });
}

void BM_MeshLines(benchmark::State& state)
{
    RunOnFreshResults(state, [](KRFeatureExtractionResult& r, const FeatureCut&) {
        benchmark::DoNotOptimize(r.CreateMeshLinesDrawableGeo().p());
    });
}

void BM_TriangleMeshEdgesAlone(benchmark::State& state)
{
    RunOnFreshResults(state, [](KRFeatureExtractionResult& r, const FeatureCut&) {
        zvl::TriangleMeshEdgeExtractor extractor;
        extractor.setTriangles(*r.trianglesIndices, *r.trianglesSourceElementIndices);
        benchmark::DoNotOptimize(extractor.lineIndices().p());
    });
}

void BM_OutlineLines(benchmark::State& state)
{
    RunOnFreshResults(state, [](KRFeatureExtractionResult& r, const FeatureCut&) {
        benchmark::DoNotOptimize(r.CreateOutlineMeshLinesDrawableGeo().p());
    });
}

void BM_OutlineEdgesAlone(benchmark::State& state)
{
    RunOnFreshResults(state, [](KRFeatureExtractionResult& r, const FeatureCut&) {
        zvl::OutlineEdgeExtractor extractor(60.0 * 3.14159265358979323846 / 180.0, *r.vertexArray);
        extractor.addPrimitives(3, *r.trianglesIndices, nullptr);
        benchmark::DoNotOptimize(extractor.lineIndices().p());
    });
}

// The crinkle cut's outputs; they start empty in every round and are
// freed with the timing paused, as the results are: the helpers alone free
// nothing either.
struct CrinkleOutputs
{
    std::vector<zvl::Vec3f> vertices;
    std::vector<unsigned int> sources;
    std::vector<double> values;
    void Release()
    {
        std::vector<zvl::Vec3f>().swap(vertices);
        std::vector<unsigned int>().swap(sources);
        std::vector<double>().swap(values);
    }
};

void BM_CrinkleCut(benchmark::State& state)
{
    CrinkleOutputs out;
    RunOnFreshResults(
        state,
        [&](KRFeatureExtractionResult& r, const FeatureCut& cut) {
            r.GetCrinkleCutGeometry(cut.pBlock, cut.nodes.get(), nullptr, &out.vertices, &out.sources, &out.values);
            benchmark::DoNotOptimize(out.vertices.data());
        },
        [&] { out.Release(); });
}

// Not a helper but the floor under the crinkle cut: vectors of its outputs'
// sizes (three vertices and three values per triangle, one source element
// per triangle: about 384 MB at 1M triangles) reserved and written once,
// with the same release. Fresh memory's first touch costs most of it.
void BM_CrinkleCutOutputsAlone(benchmark::State& state)
{
    static std::map<int, size_t> s_corners;
    const FeatureCut& cut = Cut(static_cast<int>(state.range(0)));
    size_t& corners = s_corners[cut.n];
    if (corners == 0)
    {
        std::unique_ptr<KRFeatureExtractionResult> result = MakeResult(cut);
        std::vector<zvl::Vec3f> vertices;
        result->GetCrinkleCutGeometry(cut.pBlock, cut.nodes.get(), nullptr, &vertices, nullptr, nullptr);
        corners = vertices.size();
    }
    CrinkleOutputs out;
    RunOnFreshResults(
        state,
        [&](KRFeatureExtractionResult&, const FeatureCut&) {
            out.vertices.reserve(corners);
            out.values.reserve(corners);
            out.sources.reserve(corners / 3);
            for (size_t i = 0; i < corners; ++i)
            {
                out.vertices.emplace_back(static_cast<float>(i), 0.5f, 0.25f);
                out.values.push_back(static_cast<double>(i));
            }
            for (size_t t = 0; t < corners / 3; ++t)
                out.sources.push_back(static_cast<unsigned int>(t));
            benchmark::DoNotOptimize(out.vertices.data());
            benchmark::DoNotOptimize(out.values.data());
            benchmark::DoNotOptimize(out.sources.data());
        },
        [&] { out.Release(); });
}

void BM_FaceTrianglesAlone(benchmark::State& state)
{
    RunOnFreshResults(state, [](KRFeatureExtractionResult&, const FeatureCut& cut) {
        // The element table's triangles of every face of every cut element
        // (each element is cut), into one buffer.
        int buffer[64];
        size_t total = 0;
        const int numElements = cut.pBlock->GetNumElements();
        for (int e = 0; e < numElements; ++e)
            for (int f = 0; f < 6; ++f)
            {
                int count = 0;
                benchmark::DoNotOptimize(
                    cut.pBlock->GetElementSurfaceTriangles(e, static_cast<unsigned char>(f), buffer, 64, &count));
                total += static_cast<size_t>(count);
            }
        benchmark::DoNotOptimize(total);
    });
}

// Points spread over the cut, each inside it.
std::vector<KRVector> SamplePoints(int n)
{
    std::vector<KRVector> points;
    for (int s = 0; s < 10000; ++s)
        points.emplace_back(0.25 + (s * 7919) % n, 0.6 + (s * 104729) % n, 0.5);
    return points;
}

void BM_SampleScalar10k(benchmark::State& state)
{
    const FeatureCut& cut = Cut(static_cast<int>(state.range(0)));
    const std::vector<KRVector> points = SamplePoints(cut.n);
    for (auto _ : state)
    {
        // Each round on a fresh result: the search structure is built in it.
        state.PauseTiming();
        std::unique_ptr<KRFeatureExtractionResult> result = MakeResult(cut);
        state.ResumeTiming();
        double sum = 0.0;
        for (const KRVector& p : points)
            sum += result->SampleScalarValue(p, -1, 1e-6);
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        result.reset();
        state.ResumeTiming();
    }
}

void BM_PolygonScanOnce(benchmark::State& state)
{
    const FeatureCut& cut = Cut(static_cast<int>(state.range(0)));
    std::unique_ptr<KRFeatureExtractionResult> result = MakeResult(cut);
    // A point no triangle holds: the whole scan.
    const KRVector outside(-5.0, -5.0, 0.5);
    for (auto _ : state)
        benchmark::DoNotOptimize(result->polygonFromPoint(outside, 1e-6));
}

} // namespace

BENCHMARK(BM_Surface)->Arg(224)->Arg(707)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitAlone)->Arg(224)->Arg(707)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitAndNormalsAlone)->Arg(224)->Arg(707)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshLines)->Arg(224)->Arg(707)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriangleMeshEdgesAlone)->Arg(224)->Arg(707)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlineLines)->Arg(224)->Arg(707)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlineEdgesAlone)->Arg(224)->Arg(707)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrinkleCut)->Arg(224)->Arg(707)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaceTrianglesAlone)->Arg(224)->Arg(707)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrinkleCutOutputsAlone)->Arg(224)->Arg(707)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleScalar10k)->Arg(224)->Arg(707)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolygonScanOnce)->Arg(224)->Arg(707)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
