// The reader source's state loading.
//
// BM_UgReaderLoadState / BM_ReaderOwnFill: a reader fills a geometry of 1M
// hexahedra (a 100 x 100 x 100 block, shared by every state) and three
// per-node scalars per state through raw pointers. Measured: loading a new
// state (three scalars, the geometry shared) against the reader filling the
// same three results itself, in the same run. The source adds work per part
// and per result, not per item.
//
// BM_UgReaderLoadStateAmong/N: N - 1 states of a small mesh stay loaded and
// the N-th is loaded (and dropped again outside the timing), N = 10 and
// 10,000; the state lookups go through the id index, so both cost the same.
//
//   build/release/LibUnstructGrid/DataSourceReaderBench

#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataReader.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceReader.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"

#include "qlnPtrRef.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace qln::ug;

namespace {

// Serves one block of m_cells hexahedra per axis from arithmetic alone: open accepts any name, and
// values follow from the state and result ids, so any state id can be read.
class UgBenchBlockReader : public DataReader
{
public:
    // One more node than cells along each axis: 100 cells give 101 * 101 * 101 = 1,030,301 nodes.
    // The product is formed in unsigned int before it is widened, so cells must not exceed 1624.
    explicit UgBenchBlockReader(unsigned int cells) : m_cells(cells), m_nodes((cells + 1) * (cells + 1) * (cells + 1)) {}
    bool open(const qln::Str&, Error*) override { return true; }
    void close() override {}
    size_t geometryCount() override { return 1; }
    bool initializeDirectory(DataSourceDirectory* directory, Error*) override
    {
        // Part id 1 must match the DataPart built in readGeometry.
        directory->setPartInfo(0, PartInfo(1, "Block"));
        // The three results share a name and differ by id; the ids are the ones
        // ugBenchThreeScalars asks for.
        for (int id = 1; id <= 3; ++id) directory->setScalarResultInfo(ResultInfo(SCALAR, id, "S", PER_NODE));
        return true;
    }
    bool readGeometry(int, size_t, DataGeometry* geometry, Error*) override
    {
        const unsigned int n = m_cells + 1;
        qln::PtrRef<DataNodes> nodes = new DataNodes(false);
        std::vector<double> xyz(3 * m_nodes);
        // The node index i grows fastest along l, then j, then k. The connectivity below relies on
        // this order.
        for (unsigned int k = 0, i = 0; k < n; ++k)
            for (unsigned int j = 0; j < n; ++j)
                for (unsigned int l = 0; l < n; ++l, ++i)
                {
                    xyz[3 * i] = l;
                    xyz[3 * i + 1] = j;
                    xyz[3 * i + 2] = k;
                }
        nodes->setNodes(xyz.data(), m_nodes);
        // Widening the first factor makes the whole product size_t.
        const size_t cells = static_cast<size_t>(m_cells) * m_cells * m_cells;
        std::vector<unsigned int> conn;
        conn.reserve(8 * cells);
        // Gives the index the node loop assigned to a lattice position: with n = 101, at(1, 2, 3)
        // is (3 * 101 + 2) * 101 + 1 = 30806.
        auto at = [n](unsigned int l, unsigned int j, unsigned int k) { return (k * n + j) * n + l; };
        // Runs over cells, not nodes, so the + 1 corners stay inside the lattice. Each cell lists
        // its lower face around, then the upper face in the same order: with n = 3 the first cell
        // is 0, 1, 4, 3, 9, 10, 13, 12.
        for (unsigned int k = 0; k < m_cells; ++k)
            for (unsigned int j = 0; j < m_cells; ++j)
                for (unsigned int l = 0; l < m_cells; ++l)
                    for (unsigned int v : {at(l, j, k), at(l + 1, j, k), at(l + 1, j + 1, k), at(l, j + 1, k),
                                           at(l, j, k + 1), at(l + 1, j, k + 1), at(l + 1, j + 1, k + 1),
                                           at(l, j + 1, k + 1)})
                        conn.push_back(v);
        qln::PtrRef<DataElements> elements = new DataElements(false, 0);
        elements->addElements(Element::HEXAHEDRONS, cells, conn.data(), conn.size());
        qln::PtrRef<DataPart> part = new DataPart(1);
        part->setNodes(nodes.p());
        part->setElements(elements.p());
        geometry->addPart(part.p());
        return true;
    }
    bool readScalarResult(int stateId, size_t, int resultId, DataResultScalar* result, Error*) override
    {
        qln::PtrRef<DataPartScalar> part = new DataPartScalar;
        part->resize(m_nodes);
        // Taken after resize, so that it points at storage for one value per node.
        double* values = part->rawValuePointer();
        // Separates states and results: state 2, result 3 starts at 23, and its values run from 23
        // to 1046, repeating every 1024 nodes.
        const double base = stateId * 10.0 + resultId;
        for (size_t i = 0; i < m_nodes; ++i) values[i] = base + static_cast<double>(i & 1023);
        // Must follow the fill, since the values were written through the raw pointer and the
        // range depends on them.
        part->updateMinMax();
        result->addPart(part.p());
        return true;
    }

private:
    unsigned int m_cells;
    size_t m_nodes;
};

DataStateSpec& ugBenchThreeScalars()
{
    // One spec serves all calls; each call sets the same ids again, also inside the timed loops.
    static DataStateSpec spec;
    spec.setScalarResultIds({1, 2, 3});
    return spec;
}

void BM_UgReaderLoadState(benchmark::State& state)
{
    qln::PtrRef<UgBenchBlockReader> reader = new UgBenchBlockReader(100);
    qln::PtrRef<DataSourceReader> source = new DataSourceReader(1, reader.p());
    BENCH_REQUIRE(source->open("block", nullptr));
    BENCH_REQUIRE(source->loadState(1, ugBenchThreeScalars(), nullptr)); // reads the shared geometry
    for (auto _ : state)
    {
        const bool ok = source->loadState(2, ugBenchThreeScalars(), nullptr);
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        // Without this the next pass would ask for a state that is already loaded. State 1 stays
        // loaded and keeps the shared geometry in use.
        source->discardState(2);
        state.ResumeTiming();
    }
}

void BM_ReaderOwnFill(benchmark::State& state)
{
    qln::PtrRef<UgBenchBlockReader> reader = new UgBenchBlockReader(100);
    for (auto _ : state)
    {
        std::vector<qln::PtrRef<DataResultScalar>> results;
        for (int id = 1; id <= 3; ++id)
        {
            qln::PtrRef<DataResultScalar> result = new DataResultScalar(id, PER_NODE);
            // Uses state id 2, as BM_UgReaderLoadState does, so both fill identical values.
            reader->readScalarResult(2, 0, id, result.p(), nullptr);
            results.push_back(result);
        }
        benchmark::DoNotOptimize(results.data());
        state.PauseTiming();
        // Releases about 25 MB of values (3 * 1,030,301 doubles) while the clock is stopped;
        // otherwise the vector's destructor would do it inside the timing.
        results.clear();
        state.ResumeTiming();
    }
}

void BM_UgReaderLoadStateAmong(benchmark::State& state)
{
    // For N = 10, states 1 to 9 are loaded up front and state 10 is the timed one.
    const int loaded = static_cast<int>(state.range(0)) - 1;
    // Two cells per axis make only 27 nodes, so filling values hides little of the per-state cost.
    qln::PtrRef<UgBenchBlockReader> reader = new UgBenchBlockReader(2);
    qln::PtrRef<DataSourceReader> source = new DataSourceReader(1, reader.p());
    BENCH_REQUIRE(source->open("small", nullptr));
    for (int id = 1; id <= loaded; ++id)
        BENCH_REQUIRE(source->loadState(id, ugBenchThreeScalars(), nullptr));
    const int last = loaded + 1;
    for (auto _ : state)
    {
        const bool ok = source->loadState(last, ugBenchThreeScalars(), nullptr);
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        source->discardState(last);
        state.ResumeTiming();
    }
}

} // namespace

// Same unit and minimum time as the benchmark below, so the two figures compare directly.
BENCHMARK(BM_UgReaderLoadState)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReaderOwnFill)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_UgReaderLoadStateAmong)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);
