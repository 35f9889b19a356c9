// Part attribute speed: texture coordinates of 1M vertices (nearest plane
// per vertex) against a plain loop that takes the same box and projects
// every vertex on one plane, in the same run; the slot list of 10,000 and
// 100,000 parts rebuilt after frame 0 reversed its parts (the larger should
// cost about ten times the smaller); displacements switched over all slots
// of 10,000 parts in 3 frames.
//
// allocs/iter counts the heap allocations of one iteration (the projection
// allocates its result array and nothing per vertex).
#include "../../LibUnstructGrid/bench/AllocationCounter.h"

#include "Features/KROCutPlaneManager.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "Features/KROIsoSurfaceManager.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "DisplayParts/KROPart.h"
#include "KROTextureAttributes.h"
#include "zvlArray.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr size_t kNumVertices = 1000000;

struct TextureBenchInput
{
    zvl::Array<zvl::Vector3<float>> vertices;
    zvl::Array<zvl::Vector3<float>> normals;
};

const TextureBenchInput& Input()
{
    static TextureBenchInput input;
    if (input.vertices.empty())
    {
        input.vertices.resize(kNumVertices);
        input.normals.resize(kNumVertices);
        uint32_t seed = 5u;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return float((seed >> 8) / double(1u << 24)) * 2.0f - 1.0f;
        };
        for (size_t i = 0; i < kNumVertices; ++i)
        {
            input.vertices[i].set(10.0f * next(), 5.0f * next(), 2.0f * next());
            input.normals[i].set(next(), next(), next());
        }
    }
    return input;
}

void BM_CreateVertexTextureCoordinates(benchmark::State& state)
{
    const TextureBenchInput& input = Input();
    KRTextureAttributes texture;
    texture.SetDefaults();
    long long allocs = 0;
    for (auto _ : state)
    {
        const long long before = qlnbench::Allocations();
        auto coords = texture.CreateVertexTextureCoordinates(input.vertices, input.normals);
        allocs += qlnbench::Allocations() - before;
        benchmark::DoNotOptimize(coords->ptr());
    }
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
}
BENCHMARK(BM_CreateVertexTextureCoordinates)->Unit(benchmark::kMillisecond);

// The floor: the box, then one plane's projection of every vertex.
void BM_PlainProjectionLoop(benchmark::State& state)
{
    const TextureBenchInput& input = Input();
    zvl::Array<zvl::Vector2<float>> out;
    for (auto _ : state)
    {
        out.resize(kNumVertices);
        float lo[3] = {1e30f, 1e30f, 1e30f};
        float hi[3] = {-1e30f, -1e30f, -1e30f};
        for (size_t i = 0; i < kNumVertices; ++i)
        {
            const zvl::Vector3<float>& v = input.vertices[i];
            for (int k = 0; k < 3; ++k)
            {
                lo[k] = std::min(lo[k], v[k]);
                hi[k] = std::max(hi[k], v[k]);
            }
        }
        const double sx = 4.0 / (hi[0] - lo[0]);
        const double sy = 4.0 / (hi[1] - lo[1]);
        for (size_t i = 0; i < kNumVertices; ++i)
        {
            const zvl::Vector3<float>& v = input.vertices[i];
            out[i].set(float((v.x() - lo[0]) * sx), float((v.y() - lo[1]) * sy));
        }
        benchmark::DoNotOptimize(out.ptr());
    }
}
BENCHMARK(BM_PlainProjectionLoop)->Unit(benchmark::kMillisecond);


// Frame 0 of P parts (FEM model 0, part ids 0..P-1) whose slots hold the
// records of the reversed order: every rebuild finds every record by
// identity.
KRFrame* PartAttributesBenchFrame(const KRFrameSet& frameSet, int nParts, bool bReversed)
{
    KRFrame* pFrame = frameSet.CreateFrame();
    pFrame->SetNumParts(nParts);
    for (int i = 0; i < nParts; ++i)
    {
        KRPart* pPart = frameSet.CreatePart();
        pFrame->SetPart(i, pPart);
        pPart->SetID(KRPartInstanceID(1, 0, 0, bReversed ? nParts - 1 - i : i));
    }
    return pFrame;
}

void BM_UpdatePartAttributesReordered(benchmark::State& state)
{
    const int nParts = int(state.range(0));
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->SetNumFrames(1);
    bool bReversed = false;
    frameSet->SetFrame(0, PartAttributesBenchFrame(*frameSet, nParts, bReversed));
    frameSet->UpdatePartAttributes();
    for (auto _ : state)
    {
        state.PauseTiming();
        bReversed = !bReversed;
        frameSet->SetFrame(0, PartAttributesBenchFrame(*frameSet, nParts, bReversed));
        state.ResumeTiming();
        benchmark::DoNotOptimize(frameSet->UpdatePartAttributes());
    }
    state.counters["per part"] =
        benchmark::Counter(double(state.iterations()) * nParts, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdatePartAttributesReordered)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Displacements switched over all slots of a frame set of 10,000 parts in 3
// frames with features: every slot reports, every report raises the
// feature versions and marks the frames' boxes.
void BM_SetDisplacementsOverAllParts(benchmark::State& state)
{
    const int nParts = 10000;
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->SetNumFrames(3);
    for (int f = 0; f < 3; ++f)
        frameSet->SetFrame(f, PartAttributesBenchFrame(*frameSet, nParts, false));
    frameSet->UpdatePartAttributes();
    for (int k = 0; k < 4; ++k)
    {
        frameSet->GetCutPlaneManager()->Add(-1, false);
        frameSet->GetIsoSurfaceManager()->Add(-1, false);
    }
    bool bOn = true;
    for (auto _ : state)
    {
        bOn = !bOn;
        benchmark::DoNotOptimize(frameSet->SetPartAttributeBool(KR_PB_PA_DISPLACEMENTS, bOn, 0, -1));
    }
}
BENCHMARK(BM_SetDisplacementsOverAllParts)->Unit(benchmark::kMillisecond);

} // namespace
