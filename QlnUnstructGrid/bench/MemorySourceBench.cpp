// The memory source's derived results and directory rebuild.
//
// BM_UgAllDerived/{0,1} against BM_DirectDerive/{0,1}: updateAllDerivedResults
// for the X, Y, Z components and the length of one 10M-vector result (0), and
// for von Mises and the three principal values of 1M symmetric tensors (1),
// against the same derive operations of the results called directly (as
// GridDeriveBench calls them). The source should cost within 1.1x.
//
// BM_UgDirectoryFromStates/{100,1000}: updateDirectoryFromStates over states
// of one small geometry holding 20 scalar results each; time per state,
// which should be within 1.5x at 1,000 of that at 100 (the ids described are
// kept in sets, the directory's lists are not searched per result).
//
//   build/release/LibUnstructGrid/MemorySourceBench

#include "qlnUgDataGeometry.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartSymmetricTensor.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultSymmetricTensor.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgDataState.h"

#include "qlnPtrRef.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace qln::ug;

namespace {

constexpr size_t kUgMemVectors = 10000000;
constexpr size_t kUgMemTensors = 1000000;

std::vector<double> ugMemValues(size_t count)
{
    std::vector<double> values(count);
    uint32_t x = 12345u;
    for (double& v : values)
    {
        x = x * 1664525u + 1013904223u;
        v = static_cast<double>(x >> 8) / 16777216.0 - 0.5;
    }
    return values;
}

// A memory source of one state whose one part holds the vector (kind 0) or
// tensor (kind 1) result 1 and whose directory describes the derived
// scalars of the case.
qln::PtrRef<DataSourceMemory> ugMemDerivingSource(int kind)
{
    qln::PtrRef<DataSourceMemory> source = new DataSourceMemory(1, 1);
    qln::PtrRef<DataState> state = new DataState(1, 1);
    qln::PtrRef<DataGeometry> geometry = new DataGeometry;
    geometry->addPart(new DataPart(1));
    state->setGeometry(0, geometry.p());
    DataResultGroup* group = state->results(geometry.p());
    if (kind == 0)
    {
        qln::PtrRef<DataResultVector> vector = new DataResultVector(1, PER_NODE);
        qln::PtrRef<DataPartVector> part = new DataPartVector;
        const std::vector<double> values = ugMemValues(3 * kUgMemVectors);
        part->setValues(values.data(), kUgMemVectors);
        vector->addPart(part.p());
        group->addVector(vector.p());
    }
    else
    {
        qln::PtrRef<DataResultSymmetricTensor> tensor = new DataResultSymmetricTensor(1, PER_NODE);
        qln::PtrRef<DataPartSymmetricTensor> part = new DataPartSymmetricTensor;
        const std::vector<double> values = ugMemValues(6 * kUgMemTensors);
        part->setValues(values.data(), kUgMemTensors);
        tensor->addPart(part.p());
        group->addSymmetricTensor(tensor.p());
    }
    BENCH_REQUIRE(source->addState(state.p()));
    source->updateDirectoryFromStates();
    DataSourceDirectory* dir = source->directory();
    if (kind == 1) dir->setSymmetricTensorResultInfo(ResultInfo(SYMMETRIC_TENSOR, 1, "S", PER_NODE));
    const std::vector<DeriveOperation> ops = kind == 0 ? std::vector<DeriveOperation>{X_COMPONENT, Y_COMPONENT,
                                                                                       Z_COMPONENT, MAGNITUDE}
                                                       : std::vector<DeriveOperation>{VON_MISES, PRINCIPAL_1,
                                                                                      PRINCIPAL_2, PRINCIPAL_3};
    int id = 10;
    for (DeriveOperation op : ops)
        dir->setScalarResultInfo(ResultInfo(SCALAR, id++, "D", PER_NODE, kind == 0 ? VECTOR : SYMMETRIC_TENSOR, 1, op));
    return source;
}

void BM_UgAllDerived(benchmark::State& state)
{
    qln::PtrRef<DataSourceMemory> source = ugMemDerivingSource(static_cast<int>(state.range(0)));
    BENCH_REQUIRE(source->updateAllDerivedResults()); // the targets exist from here on, as for the direct calls
    for (auto _ : state)
    {
        BENCH_REQUIRE(source->updateAllDerivedResults());
        benchmark::ClobberMemory();
    }
}

void BM_DirectDerive(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    qln::PtrRef<DataSourceMemory> source = ugMemDerivingSource(kind);
    DataResultGroup* group = source->state(0)->results(source->state(0)->geometry(0));
    std::vector<qln::PtrRef<DataResultScalar>> targets;
    for (int i = 0; i < 4; ++i) targets.push_back(new DataResultScalar(10 + i, PER_NODE));
    const std::vector<DeriveOperation> ops = kind == 0 ? std::vector<DeriveOperation>{X_COMPONENT, Y_COMPONENT,
                                                                                       Z_COMPONENT, MAGNITUDE}
                                                       : std::vector<DeriveOperation>{VON_MISES, PRINCIPAL_1,
                                                                                      PRINCIPAL_2, PRINCIPAL_3};
    auto derive = [&]() {
        for (size_t i = 0; i < ops.size(); ++i)
        {
            if (kind == 0)
                BENCH_REQUIRE(group->vector(0)->deriveScalar(ops[i], targets[i].p()));
            else
                BENCH_REQUIRE(group->symmetricTensor(0)->deriveScalar(ops[i], targets[i].p()));
        }
    };
    derive();
    for (auto _ : state)
    {
        derive();
        benchmark::ClobberMemory();
    }
}

void BM_UgDirectoryFromStates(benchmark::State& state)
{
    const int states = static_cast<int>(state.range(0));
    qln::PtrRef<DataSourceMemory> source = new DataSourceMemory(1, 1);
    qln::PtrRef<DataGeometry> geometry = new DataGeometry;
    for (int p = 0; p < 4; ++p) geometry->addPart(new DataPart(p + 1));
    for (int s = 1; s <= states; ++s)
    {
        qln::PtrRef<DataState> dataState = new DataState(s, 1);
        dataState->setGeometry(0, geometry.p());
        DataResultGroup* group = dataState->results(geometry.p());
        for (int r = 1; r <= 20; ++r) group->addScalar(new DataResultScalar(r, PER_NODE));
        BENCH_REQUIRE(source->addState(dataState.p()));
    }
    for (auto _ : state)
    {
        source->updateDirectoryFromStates();
        benchmark::ClobberMemory();
    }
    state.counters["s_per_state"] =
        benchmark::Counter(states, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_UgAllDerived)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectDerive)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UgDirectoryFromStates)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
