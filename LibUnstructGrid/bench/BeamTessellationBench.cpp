// Beam tessellation: one million segments of one profile per run, in varied
// directions, appended to the three lists of the frame generator.
//
// Fresh: new lists per run, as the frame generator makes them per part, so
// their geometric growth is included. Reused: the lists are cleared between
// runs and keep their storage, which leaves the tessellation alone; its
// allocation counter should read 0 per segment after the first run.
//
// A million segments fill up to 2 GB of lists. Where first touches of fresh
// memory are expensive (some virtual machines) they dominate the fresh runs;
// run with GLIBC_TUNABLES=glibc.malloc.mmap_max=0:glibc.malloc.trim_threshold=40000000000
// to keep freed memory in the heap and time the tessellation and the growth.
#include "AllocationCounter.h"

#include "Algorithms/KROBeamCrossSection.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROVector.h"

#include "zvlVector3.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kNumSegments = 1000000;

KRFloatArray Floats(std::initializer_list<float> values)
{
    KRFloatArray a;
    for (float f : values)
        a.AddGrow(f);
    return a;
}

template <class T>
std::unique_ptr<KRBeamCrossSection> Make(std::initializer_list<float> values)
{
    std::unique_ptr<KRBeamCrossSection> p(new T);
    p->SetParameterValues(Floats(values));
    return p;
}

std::unique_ptr<KRBeamCrossSection> Section(int iKind)
{
    switch (iKind)
    {
    case KR_CROSSECTION_IORH: return Make<KRBeamCrossSectionIORH>({0.1f, 0.0f, 2.0f, 1.2f, 0.2f, 0.1f, 1.6f, 0.3f});
    case KR_CROSSECTION_PIPE: return Make<KRBeamCrossSectionPipe>({0.0f, 0.0f, 2.0f, 0.4f});
    case KR_CROSSECTION_BOX: return Make<KRBeamCrossSectionBox>({0.0f, 0.1f, 2.0f, 1.0f, 0.2f, 0.1f, 0.3f});
    case KR_CROSSECTION_CYLINDER: return Make<KRBeamCrossSectionCylinder>({0.0f, 0.0f, 2.0f});
    case KR_CROSSECTION_L: return Make<KRBeamCrossSectionL>({0.0f, 0.0f, 2.0f, 1.0f, 0.1f, 0.2f, 1.0f});
    case KR_CROSSECTION_CHANNEL: return Make<KRBeamCrossSectionChannel>({0.0f, 0.0f, 2.0f, 1.0f, 0.1f, 0.2f, 0.0f});
    case KR_CROSSECTION_BAR: return Make<KRBeamCrossSectionBar>({0.0f, 0.0f, 2.0f, 1.0f, 3.0f});
    case KR_CROSSECTION_UNSYMMETRIC_I:
        return Make<KRBeamCrossSectionUnsymmetricI>({0.0f, 0.0f, 2.0f, 0.1f, 1.0f, 0.7f, 0.2f, 2.0f, 0.5f, 0.3f});
    default: return Make<KRBeamCrossSectionCone>({0.0f, 0.0f, 2.0f, 1.0f});
    }
}

// Segment i of a grid-like frame: directions cycle through the axes and
// diagonals, so every rotation path of the round profiles is taken.
void SegmentEnds(int i, KRVector* pStart, KRVector* pEnd)
{
    static const KRVector kDirections[] = {KRVector(1, 0, 0), KRVector(0, 1, 0), KRVector(0, 0, 1),
                                           KRVector(0, 0, -1), KRVector(1, 1, 0), KRVector(0.3, -0.5, 0.8)};
    const double x = i % 100, y = (i / 100) % 100, z = i / 10000;
    pStart->Set(x, y, z);
    *pEnd = *pStart + kDirections[i % 6];
}

struct Lists
{
    std::vector<unsigned int> triangles;
    std::vector<zvl::Vec3f> vertices;
    std::vector<unsigned int> nodes;

    void Clear()
    {
        triangles.clear();
        vertices.clear();
        nodes.clear();
    }
};

void Tessellate(const KRBeamCrossSection& section, bool bFlat, Lists* pLists)
{
    const KRVector direction(0.2, 0.3, 1.0);
    const KRVector eccentricity(0.0, 0.0, 0.0);
    KRVector start, end;
    for (int i = 0; i < kNumSegments; ++i)
    {
        SegmentEnds(i, &start, &end);
        section.AddTessellation(start, end, direction, eccentricity, eccentricity, 1.0f, i, i + 1,
                                &pLists->triangles, &pLists->vertices, &pLists->nodes, bFlat);
    }
}

// Runs the benchmark; bFresh gives every run new lists, else the lists are
// grown once beforehand and cleared between runs.
void RunTessellation(benchmark::State& state, bool bFresh)
{
    const std::unique_ptr<KRBeamCrossSection> section = Section(static_cast<int>(state.range(0)));
    const bool bFlat = state.range(1) != 0;
    Lists lists;
    if (!bFresh)
        Tessellate(*section, bFlat, &lists);
    long long allocations = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (bFresh)
            lists = Lists();   // frees the last run's lists outside the timing
        else
            lists.Clear();
        state.ResumeTiming();
        const long long before = qlnbench::Allocations();
        Tessellate(*section, bFlat, &lists);
        allocations += qlnbench::Allocations() - before;
        benchmark::DoNotOptimize(lists.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kNumSegments);
    state.counters["vertices/segment"] = static_cast<double>(lists.vertices.size()) / kNumSegments;
    state.counters["allocs/segment"] =
            static_cast<double>(allocations) / static_cast<double>(state.iterations() * kNumSegments);
}

// Arguments: profile kind, flat shading.
void BM_TessellateFreshLists(benchmark::State& state)
{
    RunTessellation(state, true);
}

void BM_TessellateReusedLists(benchmark::State& state)
{
    RunTessellation(state, false);
}

void Kinds(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"kind", "flat"});
    for (int kind = 0; kind <= 8; ++kind)
    {
        b->Args({kind, 0});
        if (kind == KR_CROSSECTION_PIPE || kind == KR_CROSSECTION_CYLINDER)
            b->Args({kind, 1});
    }
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_TessellateFreshLists)->Apply(Kinds);
BENCHMARK(BM_TessellateReusedLists)->Apply(Kinds);
