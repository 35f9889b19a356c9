// Derived results on one part: von Mises values, principal values and
// principal vectors of 1M symmetric tensors, and magnitudes of 10M vectors,
// through the results' derive operations (one pass per part, each target
// part sized once).
//
// Peer: grid_derive_numpy.py in this folder computes numpy.linalg.eigvalsh on
// the same 1M x 3 x 3 tensors and numpy.linalg.norm(axis=1) on the same 10M x 3
// vectors; run it in the same minute (see the script) and compare
// BM_DerivePrincipalValues/BM_DeriveMagnitude with its figures.

#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartSymmetricTensor.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultSymmetricTensor.h"
#include "qlnUgDataResultVector.h"

#include "qlnPtrRef.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace qln::ug;

namespace {

constexpr size_t kUgTensors = 1000000;
constexpr size_t kUgVectors = 10000000;

// The values the peer script makes: a linear congruential sequence scaled to
// [-100, 100).
std::vector<double> ugPeerValues(size_t n)
{
    std::vector<double> values(n);
    uint64_t state = 12345;
    for (size_t i = 0; i < n; ++i)
    {
        state = (state * 6364136223846793005ull + 1442695040888963407ull);
        values[i] = static_cast<double>(state >> 11) / 9007199254740992.0 * 200.0 - 100.0;
    }
    return values;
}

qln::PtrRef<DataResultSymmetricTensor> ugTensorResult()
{
    qln::PtrRef<DataResultSymmetricTensor> result = new DataResultSymmetricTensor(1, PER_ELEMENT);
    qln::PtrRef<DataPartSymmetricTensor> part = new DataPartSymmetricTensor;
    const std::vector<double> values = ugPeerValues(6 * kUgTensors);
    part->setValues(values.data(), kUgTensors);
    result->addPart(part.p());
    return result;
}

void ugDeriveTensorScalar(benchmark::State& state, DeriveOperation operation)
{
    qln::PtrRef<DataResultSymmetricTensor> source = ugTensorResult();
    qln::PtrRef<DataResultScalar> target = new DataResultScalar(2, PER_ELEMENT);
    for (auto _ : state)
    {
        BENCH_REQUIRE(source->deriveScalar(operation, target.p()));
        benchmark::DoNotOptimize(target->part(0)->rawValuePointer());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kUgTensors));
}

void BM_DeriveVonMises(benchmark::State& state)
{
    ugDeriveTensorScalar(state, VON_MISES);
}

void BM_DerivePrincipalValues(benchmark::State& state)
{
    ugDeriveTensorScalar(state, static_cast<DeriveOperation>(PRINCIPAL_1 + state.range(0)));
}

void BM_DerivePrincipalVector(benchmark::State& state)
{
    qln::PtrRef<DataResultSymmetricTensor> source = ugTensorResult();
    qln::PtrRef<DataResultVector> target = new DataResultVector(2, PER_ELEMENT);
    for (auto _ : state)
    {
        BENCH_REQUIRE(source->deriveVector(PRINCIPAL_VECTOR_1, target.p()));
        benchmark::DoNotOptimize(target->part(0)->rawValuePointer());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kUgTensors));
}

// All three principal values of every tensor, as eigvalsh gives them.
void BM_AllPrincipalValues(benchmark::State& state)
{
    const std::vector<double> values = ugPeerValues(6 * kUgTensors);
    std::vector<double> out(3 * kUgTensors);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kUgTensors; ++i)
            qln::SharedMemorySymmetricTensor(const_cast<double*>(values.data() + 6 * i))
                .principalValues(&out[3 * i], &out[3 * i + 1], &out[3 * i + 2]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kUgTensors));
}

void BM_DeriveMagnitude(benchmark::State& state)
{
    qln::PtrRef<DataResultVector> source = new DataResultVector(1, PER_NODE);
    qln::PtrRef<DataPartVector> part = new DataPartVector;
    const std::vector<double> values = ugPeerValues(3 * kUgVectors);
    part->setValues(values.data(), kUgVectors);
    source->addPart(part.p());
    qln::PtrRef<DataResultScalar> target = new DataResultScalar(2, PER_NODE);
    for (auto _ : state)
    {
        BENCH_REQUIRE(source->deriveScalar(MAGNITUDE, target.p()));
        benchmark::DoNotOptimize(target->part(0)->rawValuePointer());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kUgVectors));
}

} // namespace

BENCHMARK(BM_DeriveVonMises)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DerivePrincipalValues)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllPrincipalValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DerivePrincipalVector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeriveMagnitude)->Unit(benchmark::kMillisecond);
