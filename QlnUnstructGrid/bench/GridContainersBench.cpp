// The grid API's containers against the engine calls they wrap, in one run:
//
// - per item over 10M items: DataPartScalar::setValue and value,
//   DataPartVector::setValue and DataNodes::node against the engine's
//   SetValue, GetValue, SetVector and KRNodes::Get (the grid API adds only its
//   index checks and the call into qlnmesh);
// - bulk setValues of 10M scalars, vectors, tensors and displacements against
//   the engine filling the same array and a plain allocation plus memcpy of
//   the bytes;
// - 1M hexahedra through addElements (with and without reserve) and
//   addElement one at a time against the engine's AddElement loop after
//   Reserve; the counter "allocs/element" is the heap allocations per element
//   added.
//
// Compare the BM_Ug... line with the BM_Engine... (or BM_Memcpy...) line of
// the same argument: only ratios from one run mean anything on a shared
// machine.

#include "../../LibUnstructGrid/bench/AllocationCounter.h"

#include "qlnUgDataElements.h"
#include "qlnUgDataElements_p.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataNodes_p.h"
#include "qlnUgDataPartDisplacement.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartScalar_p.h"
#include "qlnUgDataPartSymmetricTensor.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataPartVector_p.h"

#include "qlnPtrRef.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataTensorResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace qln::ug;

namespace {

// Ten million items of one double take 80 MB, and the largest case here, six doubles per item,
// takes 480 MB. Rates are computed as state.iterations() * kUgItems, starting from the 64-bit
// iteration count, so the product does not overflow int.
constexpr int kUgItems = 10000000;
constexpr int kUgHexes = 1000000;

// Fills n doubles with a repeatable pattern, so the two sides of a comparison get identical input.
// For i = 13, 13 * 7919 = 102947, modulo 100003 is 2944, and times 0.25 gives 736.0. The values
// lie in 0 to 25000.5 and are multiples of 0.25, which a double holds exactly.
std::vector<double> ugRamp(size_t n)
{
    std::vector<double> values(n);
    for (size_t i = 0; i < n; ++i) values[i] = static_cast<double>((i * 7919) % 100003) * 0.25;
    return values;
}

// ---- per item ------------------------------------------------------------

void BM_UgPartScalarSetValue(benchmark::State& state)
{
    qln::PtrRef<DataPartScalar> part = new DataPartScalar;
    // Sizing happens before the timed loop, so the indices 0 to kUgItems - 1 are valid and the
    // loop measures the writes alone. The mask i & 1023 makes a changing value cheaply: i = 1025
    // writes 1.0.
    part->resize(kUgItems);
    for (auto _ : state)
        for (size_t i = 0; i < static_cast<size_t>(kUgItems); ++i) part->setValue(i, static_cast<double>(i & 1023));
    state.SetItemsProcessed(state.iterations() * kUgItems);
}

void BM_EnginePartScalarSetValue(benchmark::State& state)
{
    zvl::ref<KRDataPartScalarResult> part(new KRDataPartScalarResult);
    // The engine part is likewise sized once outside the timing; the loop below writes the same
    // values as BM_UgPartScalarSetValue, with an int index instead of size_t.
    part->SetNumResults(kUgItems);
    for (auto _ : state)
        for (int i = 0; i < kUgItems; ++i) part->SetValue(i, static_cast<double>(i & 1023));
    state.SetItemsProcessed(state.iterations() * kUgItems);
}

void BM_UgPartScalarValue(benchmark::State& state)
{
    qln::PtrRef<DataPartScalar> part = new DataPartScalar;
    part->setValues(ugRamp(kUgItems));
    // Reading through a const reference limits the loop to const members of the part.
    const DataPartScalar& reader = *part;
    for (auto _ : state)
    {
        double sum = 0.0;
        for (size_t i = 0; i < static_cast<size_t>(kUgItems); ++i) sum += reader.value(i);
        // The sum has no other use; without this the compiler could drop the whole read loop as
        // dead code.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kUgItems);
}

void BM_EnginePartScalarValue(benchmark::State& state)
{
    qln::PtrRef<DataPartScalar> part = new DataPartScalar;
    part->setValues(ugRamp(kUgItems));
    // The part is filled exactly as in BM_UgPartScalarValue, then the engine object behind it is
    // read directly, so both loops sum the same data. The reference is borrowed from part, which
    // therefore has to stay alive until the loop ends.
    const KRDataPartScalarResult& reader = *part->m_pimpl->krPart();
    for (auto _ : state)
    {
        double sum = 0.0;
        for (int i = 0; i < kUgItems; ++i) sum += reader.GetValue(i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kUgItems);
}

void BM_UgPartVectorSetValue(benchmark::State& state)
{
    qln::PtrRef<DataPartVector> part = new DataPartVector;
    part->resize(kUgItems);
    for (auto _ : state)
        for (size_t i = 0; i < static_cast<size_t>(kUgItems); ++i)
            part->setValue(i, qln::Vec3d(static_cast<double>(i & 1023), 1.0, 2.0));
    state.SetItemsProcessed(state.iterations() * kUgItems);
}

void BM_EnginePartVectorSetValue(benchmark::State& state)
{
    zvl::ref<KRDataPartVectorResult> part(new KRDataPartVectorResult);
    part->SetNumVectors(kUgItems);
    for (auto _ : state)
        for (int i = 0; i < kUgItems; ++i) part->SetVector(i, KRVector(static_cast<double>(i & 1023), 1.0, 2.0));
    state.SetItemsProcessed(state.iterations() * kUgItems);
}

void BM_UgNodesNode(benchmark::State& state)
{
    qln::PtrRef<DataNodes> nodes = new DataNodes(false);
    const std::vector<double> coords = ugRamp(3 * static_cast<size_t>(kUgItems));
    // The second argument counts nodes, not doubles: 30M coordinates make 10M nodes, each an x, y,
    // z triple.
    nodes->setNodes(coords.data(), kUgItems);
    const DataNodes& reader = *nodes;
    for (auto _ : state)
    {
        double sum = 0.0;
        // Only y is summed, so the arithmetic stays at one addition per item, as in the scalar
        // read, and the rest of the time goes to the access itself.
        for (size_t i = 0; i < static_cast<size_t>(kUgItems); ++i) sum += reader.node(i).y();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kUgItems);
}

void BM_EngineNodesGet(benchmark::State& state)
{
    qln::PtrRef<DataNodes> nodes = new DataNodes(false);
    const std::vector<double> coords = ugRamp(3 * static_cast<size_t>(kUgItems));
    nodes->setNodes(coords.data(), kUgItems);
    // Borrowed from the DataNodes object that owns the private part, so nodes must outlive the
    // loop. Filling through setNodes keeps the input equal to that of BM_UgNodesNode.
    const KRNodes& reader = *nodes->m_pimpl->krNodes();
    for (auto _ : state)
    {
        double sum = 0.0;
        for (int i = 0; i < kUgItems; ++i) sum += reader.Get(i).y;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kUgItems);
}

// ---- bulk ------------------------------------------------------------------
// Argument: doubles per item (1 scalar, 3 vector or displacement, 6 tensor).

void BM_MemcpyFreshBuffer(benchmark::State& state)
{
    // The argument scales the buffer: 1, 3 and 6 give 10M, 30M and 60M doubles, that is 80, 240
    // and 480 MB per pass.
    const size_t n = static_cast<size_t>(kUgItems) * static_cast<size_t>(state.range(0));
    const std::vector<double> values = ugRamp(n);
    for (auto _ : state)
    {
        // new double[n] leaves the memory uninitialised, so the memcpy is the first write to it.
        // std::make_unique would zero the buffer first and add a second pass over it. The buffer
        // lives for one iteration, so allocation and release are both timed.
        std::unique_ptr<double[]> buffer(new double[n]);
        std::memcpy(buffer.get(), values.data(), n * sizeof(double));
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n * sizeof(double)));
}

void BM_UgPartScalarSetValues(benchmark::State& state)
{
    const std::vector<double> values = ugRamp(kUgItems);
    qln::PtrRef<DataPartScalar> part = new DataPartScalar;
    for (auto _ : state)
    {
        // The part outlives the iteration, so it is emptied first; otherwise later passes would
        // start from a part that already holds 10M values. The reset is inside the timing here and
        // in the engine fill.
        part->resize(0);
        part->setValues(values.data(), values.size());
    }
    // Bytes per item are 8 for a scalar, 24 for a vector or displacement and 48 for a tensor,
    // which makes the byte rates comparable with BM_MemcpyFreshBuffer for 1, 3 and 6.
    state.SetBytesProcessed(state.iterations() * kUgItems * 8);
}

void BM_EnginePartScalarFill(benchmark::State& state)
{
    const std::vector<double> values = ugRamp(kUgItems);
    zvl::ref<KRDataPartScalarResult> part(new KRDataPartScalarResult);
    for (auto _ : state)
    {
        part->SetNumResults(0);
        KRRealArray* array = new KRRealArray;
        array->Alloc(kUgItems, -1, true);
        std::memcpy(array->GetDataPtr(), values.data(), values.size() * sizeof(double));
        // The array is handed over only after it is filled. This function does not delete it; from
        // here on its lifetime is left to the part.
        part->SetResults(array);
    }
    state.SetBytesProcessed(state.iterations() * kUgItems * 8);
}

void BM_UgPartVectorSetValues(benchmark::State& state)
{
    const std::vector<double> values = ugRamp(3 * static_cast<size_t>(kUgItems));
    qln::PtrRef<DataPartVector> part = new DataPartVector;
    for (auto _ : state)
    {
        part->resize(0);
        // The count is in vectors, so it is kUgItems and not values.size(), which is three times
        // as large. The scalar case can pass values.size() because it has one double per item.
        part->setValues(values.data(), kUgItems);
    }
    state.SetBytesProcessed(state.iterations() * kUgItems * 24);
}

void BM_EnginePartVectorFill(benchmark::State& state)
{
    const std::vector<double> values = ugRamp(3 * static_cast<size_t>(kUgItems));
    zvl::ref<KRDataPartVectorResult> part(new KRDataPartVectorResult);
    for (auto _ : state)
    {
        part->SetNumVectors(0);
        KRVectorArray* array = new KRVectorArray;
        array->Alloc(kUgItems, -1, true);
        // Copies x, y, z triples straight over the vector elements, which relies on a KRVector
        // being three packed doubles: 30M doubles of 8 bytes fill 10M vectors of 24 bytes.
        std::memcpy(array->GetDataPtr()->GetPtr(), values.data(), values.size() * sizeof(double));
        part->SetVectors(array);
    }
    state.SetBytesProcessed(state.iterations() * kUgItems * 24);
}

void BM_UgPartTensorSetValues(benchmark::State& state)
{
    const std::vector<double> values = ugRamp(6 * static_cast<size_t>(kUgItems));
    qln::PtrRef<DataPartSymmetricTensor> part = new DataPartSymmetricTensor;
    for (auto _ : state)
    {
        part->resize(0);
        part->setValues(values.data(), kUgItems);
    }
    state.SetBytesProcessed(state.iterations() * kUgItems * 48);
}

void BM_EnginePartTensorFill(benchmark::State& state)
{
    const std::vector<double> values = ugRamp(6 * static_cast<size_t>(kUgItems));
    zvl::ref<KRDataPartTensorResult> part(new KRDataPartTensorResult);
    for (auto _ : state)
    {
        part->SetNumResults(0);
        KRRealArray* array = new KRRealArray;
        // Tensors go into a plain real array, six doubles in a row for each, so the length is
        // counted in doubles: 60M, still well inside int.
        array->Alloc(6 * kUgItems, -1, true);
        std::memcpy(array->GetDataPtr(), values.data(), values.size() * sizeof(double));
        part->SetResults(array);
    }
    state.SetBytesProcessed(state.iterations() * kUgItems * 48);
}

void BM_UgPartDisplacementSetValues(benchmark::State& state)
{
    const std::vector<double> values = ugRamp(3 * static_cast<size_t>(kUgItems));
    qln::PtrRef<DataPartDisplacement> part = new DataPartDisplacement;
    for (auto _ : state)
    {
        part->resize(0);
        part->setValues(values.data(), kUgItems);
    }
    state.SetBytesProcessed(state.iterations() * kUgItems * 24);
}

void BM_EnginePartDisplacementFill(benchmark::State& state)
{
    const std::vector<double> values = ugRamp(3 * static_cast<size_t>(kUgItems));
    zvl::ref<KRNodes> nodes(new KRNodes(false, false));
    for (auto _ : state)
    {
        // The engine side of the displacement comparison is a KRNodes object whose node array is
        // replaced on each pass. SetNumNodes returns a result that is required to succeed.
        BENCH_REQUIRE(nodes->SetNumNodes(0));
        KRVectorArray* array = new KRVectorArray;
        array->Alloc(kUgItems, -1, true);
        std::memcpy(array->GetDataPtr()->GetPtr(), values.data(), values.size() * sizeof(double));
        nodes->SetNodeArray(array);
    }
    state.SetBytesProcessed(state.iterations() * kUgItems * 24);
}

// ---- elements --------------------------------------------------------------

std::vector<unsigned int> ugHexConnectivity()
{
    std::vector<unsigned int> nodes(8 * static_cast<size_t>(kUgHexes));
    // Scatters the node ids over 0 to 8999999 instead of numbering them in order: i = 1 gives
    // 8435761 and i = 2 gives 7871522. The multiplier shares no factor with 9000000 and there are
    // only 8M entries, so no id repeats. Each id also fits an int, which the engine benchmark
    // needs for its copy.
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i] = static_cast<unsigned int>((i * 2654435761u) % 9000000u);
    return nodes;
}

// Argument 1: reserve first.
void BM_UgAddElements(benchmark::State& state)
{
    const std::vector<unsigned int> nodes = ugHexConnectivity();
    long long allocations = 0;
    for (auto _ : state)
    {
        // A new container per iteration makes each pass start empty, so its construction and
        // destruction are part of the measured time.
        qln::PtrRef<DataElements> elements = new DataElements(false, 0);
        if (state.range(0)) elements->reserve(kUgHexes, nodes.size());
        // Taken after the reserve, so the counter covers addElements alone, while the time
        // includes the reserve as well.
        const long long before = qlnbench::Allocations();
        elements->addElements(Element::HEXAHEDRONS, kUgHexes, nodes.data(), nodes.size());
        allocations += qlnbench::Allocations() - before;
        benchmark::DoNotOptimize(elements->elementCount());
    }
    // Averaged over all passes: 20 allocations in each pass of 1M elements would show as 0.00002.
    state.counters["allocs/element"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations() * kUgHexes);
    state.SetItemsProcessed(state.iterations() * kUgHexes);
}

void BM_UgAddElementOneByOne(benchmark::State& state)
{
    const std::vector<unsigned int> nodes = ugHexConnectivity();
    long long allocations = 0;
    for (auto _ : state)
    {
        qln::PtrRef<DataElements> elements = new DataElements(false, 0);
        elements->reserve(kUgHexes, nodes.size());
        const long long before = qlnbench::Allocations();
        // Element e takes the eight ids starting at 8 * e, so e = 2 reads entries 16 to 23. The
        // connectivity is the same as in the bulk case, only split into 1M calls.
        for (size_t e = 0; e < static_cast<size_t>(kUgHexes); ++e)
            elements->addElement(Element::HEXAHEDRONS, nodes.data() + 8 * e, 8);
        allocations += qlnbench::Allocations() - before;
        benchmark::DoNotOptimize(elements->elementCount());
    }
    state.counters["allocs/element"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations() * kUgHexes);
    state.SetItemsProcessed(state.iterations() * kUgHexes);
}

void BM_EngineAddElementAfterReserve(benchmark::State& state)
{
    const std::vector<unsigned int> unsignedNodes = ugHexConnectivity();
    // AddElement reads int ids, so the conversion is done once, before the timing starts.
    const std::vector<int> nodes(unsignedNodes.begin(), unsignedNodes.end());
    for (auto _ : state)
    {
        zvl::ref<KRDataFEMElements> elements(new KRDataFEMElements(false, false, false, 0));
        elements->Reserve(kUgHexes, static_cast<int>(nodes.size()));
        for (size_t e = 0; e < static_cast<size_t>(kUgHexes); ++e)
            BENCH_REQUIRE(elements->AddElement(KRFEM_HEXAHEDRONS, nodes.data() + 8 * e, 8, -1, -1));
        benchmark::DoNotOptimize(elements->GetNumElements());
    }
    state.SetItemsProcessed(state.iterations() * kUgHexes);
}

} // namespace

// One iteration is a pass over all items, so 25 ms here means 2.5 ns per item.
BENCHMARK(BM_UgPartScalarSetValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePartScalarSetValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UgPartScalarValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePartScalarValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UgPartVectorSetValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePartVectorSetValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UgNodesNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineNodesGet)->Unit(benchmark::kMillisecond);
// The arguments pair with the bulk fills below: 1 with the scalars, 3 with the vectors and
// displacements, 6 with the tensors.
BENCHMARK(BM_MemcpyFreshBuffer)->Arg(1)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UgPartScalarSetValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePartScalarFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UgPartVectorSetValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePartVectorFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UgPartTensorSetValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePartTensorFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UgPartDisplacementSetValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePartDisplacementFill)->Unit(benchmark::kMillisecond);
// Compare argument 1 with the two benchmarks below, since they also reserve first; argument 0
// shows what growing without a reserve costs.
BENCHMARK(BM_UgAddElements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UgAddElementOneByOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineAddElementAfterReserve)->Unit(benchmark::kMillisecond);

