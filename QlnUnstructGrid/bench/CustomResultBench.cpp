// A custom scalar result a + b over 10M items through the default generation
// (one virtual computeItem per item) against a plain loop over the two raw
// arrays into a third, in the same run. The counter "allocs/item" counts the
// heap allocations of a generation that reuses its output (the usual case of
// a state shown again); the first generation sizes its output part once.
// BM_UgOutputRangePass is the range pass of a whole scalar part
// (updateMinMax), which the generation no longer makes: it measures each
// block of items as it computes them.
//
//   build/release/LibUnstructGrid/CustomResultBench

#include "../../LibUnstructGrid/bench/AllocationCounter.h"

#include "qlnUgCustomResultFunction.h"
#include "qlnUgCustomResultGenerator.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataState.h"

#include "Database/KRODatabase.h"

#include "qlnPtrRef.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace qln::ug;

namespace {

constexpr size_t kUgItems = 10000000;

class UgBenchSource : public DataSource
{
public:
    UgBenchSource() : DataSource(1)
    {
        zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
        internal_setDatabase(database.p());
        internal_setGeometryCount(1);
    }
    bool loadCustomResultBaseDependencies(int, const DataStateSpec&) override { return true; }
};

class UgBenchSum : public CustomResultFunction
{
public:
    bool computeItem(const std::vector<const double*>& in, double* out) override
    {
        out[0] = in[0][0] + in[1][0];
        return true;
    }
};

struct UgBenchState
{
    UgBenchState() : source(new UgBenchSource), state(new DataState(1, 1)), geometry(new DataGeometry)
    {
        geometry->addPart(qln::PtrRef<DataPart>(new DataPart(1)).p());
        state->setGeometry(0, geometry.p());
        for (int id : {1, 2})
        {
            qln::PtrRef<DataResultScalar> result = new DataResultScalar(id, PER_NODE);
            qln::PtrRef<DataPartScalar> part = new DataPartScalar;
            part->resize(kUgItems);
            double* values = part->rawValuePointer();
            for (size_t i = 0; i < kUgItems; ++i) values[i] = static_cast<double>(i % 1000) * id;
            result->addPart(part.p());
            state->results(geometry.p())->addScalar(result.p());
        }
        generator = new CustomResultGenerator(2);
        generator->setFunction(qln::PtrRef<CustomResultFunction>(new UgBenchSum).p());
        arguments = {ResultInfo(SCALAR, 1, "a", PER_NODE), ResultInfo(SCALAR, 2, "b", PER_NODE)};
        info = ResultInfo(SCALAR, 3, "a + b", PER_NODE, arguments, generator.p());
    }
    qln::PtrRef<UgBenchSource> source;
    qln::PtrRef<DataState> state;
    qln::PtrRef<DataGeometry> geometry;
    qln::PtrRef<CustomResultGenerator> generator;
    std::vector<ResultInfo> arguments;
    ResultInfo info;
};

void BM_UgCustomResultGenerate(benchmark::State& state)
{
    UgBenchState s;
    BENCH_REQUIRE(s.generator->generate(s.source.p(), s.info, s.arguments, s.state.p())); // sizes the output once
    long long allocations = 0;
    for (auto _ : state)
    {
        const long long before = qlnbench::Allocations();
        const bool ok = s.generator->generate(s.source.p(), s.info, s.arguments, s.state.p());
        allocations += qlnbench::Allocations() - before;
        benchmark::DoNotOptimize(ok);
    }
    state.counters["allocs/item"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations() * kUgItems);
    state.counters["allocs/generation"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// The engine's recompute of a scalar part's minimum and maximum over the
// whole part, alone: what a generation would pay for a second pass.
void BM_UgOutputRangePass(benchmark::State& state)
{
    UgBenchState s;
    BENCH_REQUIRE(s.generator->generate(s.source.p(), s.info, s.arguments, s.state.p()));
    DataResultGroup* group = s.state->results(s.geometry.p());
    DataPartScalar* part = group->scalar(group->scalarIndex(3))->part(0);
    for (auto _ : state)
    {
        part->updateMinMax();
        benchmark::ClobberMemory();
    }
}

void BM_PlainLoopSum(benchmark::State& state)
{
    std::vector<double> a(kUgItems);
    std::vector<double> b(kUgItems);
    std::vector<double> out(kUgItems);
    for (size_t i = 0; i < kUgItems; ++i)
    {
        a[i] = static_cast<double>(i % 1000);
        b[i] = 2.0 * a[i];
    }
    for (auto _ : state)
    {
        const double* pa = a.data();
        const double* pb = b.data();
        double* po = out.data();
        for (size_t i = 0; i < kUgItems; ++i) po[i] = pa[i] + pb[i];
        benchmark::DoNotOptimize(po);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_UgCustomResultGenerate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UgOutputRangePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopSum)->Unit(benchmark::kMillisecond);
