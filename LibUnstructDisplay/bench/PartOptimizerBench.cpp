// Part optimizer speed: OptimizeParts of 10,000 registered parts of 100
// triangles (66 vertices with normals) in 10 looks, against the floor of one
// memcpy of the merged bytes (vertices, normals and indices of the ten
// merged drawables) in the same run.
//
// Arguments: limit (primitives per output drawable), mode (0 no batch
// store, 1 a fresh store each time: the first frame's capture split, 2 a
// filled store: a later frame's replay, 3 the memcpy floor).
// ratio_to_memcpy is each row's time over the floor's, measured once per
// process before the rows run; every row is warm (one untimed run first).

#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayModel/KROPartMaterial.h"
#include "DisplayModel/KROZvlPartOptimizer.h"
#include "DisplayModel/KROZvlPartOptimizerSplitBatches.h"
#include "zvlArray.h"
#include "zvlTimer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kNumParts = 10000;
constexpr int kNumLooks = 10;
constexpr int kQuadsX = 10;
constexpr int kQuadsY = 5;

struct PartOptimizerBenchMesh
{
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>;
    zvl::ref<zvl::Array<zvl::Vec3f>> normals = new zvl::Array<zvl::Vec3f>;
    zvl::ref<zvl::Array<unsigned int>> triangles = new zvl::Array<unsigned int>;

    explicit PartOptimizerBenchMesh(int iPart)
    {
        const float x0 = float(iPart % 100) * float(kQuadsX + 1);
        const float y0 = float(iPart / 100) * float(kQuadsY + 1);
        for (int j = 0; j <= kQuadsY; ++j)
            for (int i = 0; i <= kQuadsX; ++i)
            {
                vertices->add(zvl::Vec3f(x0 + float(i), y0 + float(j), 0));
                normals->add(zvl::Vec3f(0, 0, 1));
            }
        const unsigned int row = kQuadsX + 1;
        for (int j = 0; j < kQuadsY; ++j)
            for (int i = 0; i < kQuadsX; ++i)
            {
                const unsigned int a = unsigned(j) * row + unsigned(i);
                for (unsigned int v : {a, a + 1, a + row + 1, a, a + row + 1, a + row}) triangles->add(v);
            }
    }
};

struct PartOptimizerBenchSetup
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    std::vector<PartOptimizerBenchMesh> meshes;
    size_t mergedBytes = 0;

    PartOptimizerBenchSetup()
    {
        zvl::OpenGLCapabilities caps;
        caps.setSupportsFixedFunction(true);
        frameSet->ConfigureRenderingCapabilities(caps);
        frameSet->SetNumFrames(1);
        KRFrame* pFrame = frameSet->CreateFrame();
        pFrame->SetNumParts(kNumLooks);
        for (int i = 0; i < kNumLooks; ++i)
        {
            KRPart* pPart = frameSet->CreatePart();
            pFrame->SetPart(i, pPart);
            pPart->SetID(KRPartInstanceID(1, 0, 0, i + 1));
        }
        frameSet->SetFrame(0, pFrame);
        frameSet->UpdatePartAttributes();
        for (int i = 0; i < kNumLooks; ++i)
            frameSet->GetPartAttributes(i)->GetMaterial().SetColor(KRRGBColor(float(i) / kNumLooks, 0.5f, 0.5f));
        meshes.reserve(kNumParts);
        for (int p = 0; p < kNumParts; ++p)
        {
            meshes.emplace_back(p);
            const PartOptimizerBenchMesh& m = meshes.back();
            mergedBytes += m.vertices->size() * 2 * sizeof(zvl::Vec3f) + m.triangles->size() * sizeof(unsigned int);
        }
    }

    void Register(KRZvlPartOptimizer& optimizer)
    {
        optimizer.Clear();
        for (int p = 0; p < kNumParts; ++p)
        {
            const PartOptimizerBenchMesh& m = meshes[size_t(p)];
            const int look = p % kNumLooks;
            optimizer.AddTrianglesPart(false, look, KRPartID(0, p + 1), m.vertices.p(), m.triangles.p(),
                                       m.normals.p(), nullptr, nullptr, frameSet->GetPartAttributes(look), false,
                                       false);
        }
    }
};

PartOptimizerBenchSetup& PartOptimizerBenchData()
{
    static PartOptimizerBenchSetup s_setup;
    return s_setup;
}

// Seconds of one memcpy of the merged bytes, best of 5 after a warm-up.
double PartOptimizerBenchMemcpySeconds()
{
    static double s_seconds = [] {
        const size_t n = PartOptimizerBenchData().mergedBytes;
        std::vector<char> src(n, 1);
        std::vector<char> dst(n, 0);
        double best = 1e9;
        for (int i = 0; i < 6; ++i)
        {
            zvl::Timer timer;
            std::memcpy(dst.data(), src.data(), n);
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
            if (i > 0) best = std::min(best, timer.elapsedTime());
        }
        return best;
    }();
    return s_seconds;
}

void BM_OptimizeParts(benchmark::State& state)
{
    const unsigned long limit = static_cast<unsigned long>(state.range(0));
    const int mode = static_cast<int>(state.range(1));
    PartOptimizerBenchSetup& setup = PartOptimizerBenchData();
    const double floorSeconds = PartOptimizerBenchMemcpySeconds();
    if (mode == 3)
    {
        const size_t n = setup.mergedBytes;
        std::vector<char> src(n, 1);
        std::vector<char> dst(n, 0);
        for (auto _ : state)
        {
            std::memcpy(dst.data(), src.data(), n);
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
        return;
    }
    KRZvlPartOptimizer optimizer;
    optimizer.SetFrameSet(setup.frameSet.p());
    optimizer.SetPrimitivesPerOutputGeo(limit);
    setup.Register(optimizer);
    zvl::ref<KRZvlPartOptimizerSplitBatches> filled = new KRZvlPartOptimizerSplitBatches;
    // One untimed run first (for replay, the capture that fills the store):
    // the rows compare warm runs.
    optimizer.OptimizeParts(mode == 2 ? filled.p() : nullptr);
    double seconds = 0.0;
    for (auto _ : state)
    {
        zvl::ref<KRZvlPartOptimizerSplitBatches> store =
            mode == 1 ? zvl::ref<KRZvlPartOptimizerSplitBatches>(new KRZvlPartOptimizerSplitBatches) : filled;
        zvl::Timer timer;
        optimizer.OptimizeParts(mode == 0 ? nullptr : store.p());
        seconds += timer.elapsedTime();
        benchmark::DoNotOptimize(optimizer.GetNumOutputParts());
    }
    state.counters["parts_out"] = double(optimizer.GetNumOutputParts());
    state.counters["ratio_to_memcpy"] = seconds / double(state.iterations()) / floorSeconds;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(setup.mergedBytes));
}
BENCHMARK(BM_OptimizeParts)
    ->Args({0, 3})
    ->Args({0, 0})
    ->Args({65000, 0})
    ->Args({65000, 1})
    ->Args({65000, 2})
    ->Unit(benchmark::kMillisecond);

} // namespace
