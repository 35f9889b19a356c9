// Colour legend speed: fringe mapping of a large value array against a plain
// conversion loop over the same array, single-value lookups in an uneven
// legend against the same lookups in an even one (which go through the colour
// table), contour levels from a step at two level counts, and generation at
// two level counts.
//
// allocs/iter counts the heap allocations of one iteration (mapping must not
// allocate).
#include "../../LibUnstructGrid/bench/AllocationCounter.h"

#include "KROColorLegend.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kNumValues = 10000000;
constexpr int kNumLookups = 1000000;

const std::vector<double>& Values()
{
    static std::vector<double> values;
    if (values.empty())
    {
        values.resize(kNumValues);
        uint32_t seed = 7u;
        for (double& v : values)
        {
            seed = seed * 1664525u + 1013904223u;
            v = 1.0 + 999.0 * ((seed >> 8) / double(1u << 24));
        }
    }
    return values;
}

const std::vector<int>& Indices()
{
    static std::vector<int> indices;
    if (indices.empty())
    {
        indices.resize(kNumValues);
        uint32_t seed = 11u;
        for (int& i : indices)
        {
            seed = seed * 1664525u + 1013904223u;
            i = static_cast<int>(seed % kNumValues);
        }
    }
    return indices;
}

zvl::ref<KRColorLegend> ResultLegend(bool bLogarithmic)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetRange(KRRealRange(1.0, 1000.0), true);
    if (bLogarithmic)
        legend->SetLogarithmic(true, true);
    legend->Generate();
    return legend;
}

// Arguments: logarithmic (1) or linear (0), with an index list (1) or not.
void BM_MapFringeColors(benchmark::State& state)
{
    const bool bLog = state.range(0) != 0;
    const bool bIndexed = state.range(1) != 0;
    zvl::ref<KRColorLegend> legend = ResultLegend(bLog);
    const std::vector<double>& values = Values();
    const int* piIndices = bIndexed ? Indices().data() : nullptr;
    std::vector<unsigned short> out(kNumValues);
    long long allocs = 0;
    for (auto _ : state)
    {
        const long long before = qlnbench::Allocations();
        legend->MapFringeColors(values.data(), kNumValues, piIndices, kNumValues, out.data());
        allocs += qlnbench::Allocations() - before;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
    state.SetItemsProcessed(state.iterations() * kNumValues);
}
BENCHMARK(BM_MapFringeColors)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

// The floor of the linear mapping: the same array through the bare
// conversion.
void BM_PlainConversionLoop(benchmark::State& state)
{
    const std::vector<double>& values = Values();
    std::vector<unsigned short> out(kNumValues);
    const double dMin = 1.0;
    const double dScale = 19999.0 / 999.0;
    for (auto _ : state)
    {
        for (int i = 0; i < kNumValues; ++i)
            out[i] = static_cast<uint16_t>((values[i] - dMin) * dScale + 0.5);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNumValues);
}
BENCHMARK(BM_PlainConversionLoop)->Unit(benchmark::kMillisecond);

// A levels legend of 1,000 levels over 0 to 1,000: uneven (widths varying)
// or even.
zvl::ref<KRColorLegend> LookupLegend(bool bEven)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetRange(KRRealRange(0.0, 1000.0), true);
    legend->SetMode(KR_LEGEND_LEVELS);
    legend->SetNumLevels(1000, true);
    if (!bEven)
    {
        double v = 0.0;
        for (int i = 0; i < 1000; ++i)
        {
            const double dHigh = i == 999 ? 1000.0 : v + 0.5 + (i % 3) * 0.5;
            legend->GetLevel(i).SetRange(KRRealRange(v, dHigh), false);
            v = dHigh;
        }
        legend->SetDirty(true);
    }
    legend->Generate();
    return legend;
}

const std::vector<double>& LookupValues()
{
    static std::vector<double> values;
    if (values.empty())
    {
        values.resize(kNumLookups);
        uint32_t seed = 5u;
        for (double& v : values)
        {
            seed = seed * 1664525u + 1013904223u;
            v = 1000.0 * ((seed >> 8) / double(1u << 24));
        }
    }
    return values;
}

// Arguments: even (1) or uneven (0); 0 texture coordinates, 1 FindLevel,
// 2 interpolated colour.
void BM_Lookups(benchmark::State& state)
{
    zvl::ref<KRColorLegend> legend = LookupLegend(state.range(0) != 0);
    const int iKind = static_cast<int>(state.range(1));
    const std::vector<double>& values = LookupValues();
    for (auto _ : state)
    {
        float fSum = 0.0f;
        int iSum = 0;
        for (double v : values)
        {
            if (iKind == 0)
            {
                float s = 0.0f;
                float t = 0.0f;
                legend->GetTextureCoordinates(v, &s, &t);
                fSum += s;
            }
            else if (iKind == 1)
            {
                int iIndex = -1;
                legend->FindLevel(v, nullptr, &iIndex);
                iSum += iIndex;
            }
            else
            {
                KRByteColor color;
                legend->GetInterpolatedColor(v, &color);
                iSum += color.r;
            }
        }
        benchmark::DoNotOptimize(fSum);
        benchmark::DoNotOptimize(iSum);
    }
    state.SetItemsProcessed(state.iterations() * kNumLookups);
}
BENCHMARK(BM_Lookups)
    ->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Args({0, 2})->Args({1, 2})
    ->Unit(benchmark::kMillisecond);

// Argument: the number of levels the step gives. Each iteration starts from
// an empty levels legend; emptying it is left out of the time.
void BM_SetStepSize(benchmark::State& state)
{
    const int nLevels = static_cast<int>(state.range(0));
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetRange(KRRealRange(0.0, static_cast<double>(nLevels)), true);
    legend->SetMode(KR_LEGEND_LEVELS);
    for (auto _ : state)
    {
        state.PauseTiming();
        legend->SetNumLevels(0, true);
        state.ResumeTiming();
        legend->SetStepSize(1.0);
        benchmark::DoNotOptimize(legend->GetNumLevels());
    }
    state.counters["levels"] = legend->GetNumLevels();
}
BENCHMARK(BM_SetStepSize)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Argument: the level count of a result legend in levels mode (20,000 colour
// samples, the default and the only sample count a result legend has).
void BM_Generate(benchmark::State& state)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetRange(KRRealRange(0.0, 1.0), true);
    legend->SetMode(KR_LEGEND_LEVELS);
    legend->SetNumLevels(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
    {
        legend->SetDirty(true);
        benchmark::DoNotOptimize(legend->Generate());
    }
}
BENCHMARK(BM_Generate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
