// The result operators' custom results computed by the grid API, each
// paired in every iteration with its anchor (counters app_ms, anchor_ms,
// ratio; the first iteration of the process gives app_cold_ms and
// anchor_cold_ms):
//
// BM_AppSumThroughLoadState: a + b of two node scalars on 10M nodes (a
// native file of 10M point elements), computed by the data source's
// loadState of the registered custom result, against a plain loop adding
// the two arrays into a third (within 3x). Counters gen_ms (the generation
// alone), floor_ms (the same generation with a one-line sum that tests
// nothing: the grid API's per-item loop and its range measure), range_ms
// (a range pass over the whole output part, which the generation spares by
// measuring each block of items as it computes them) and allocs/item (heap
// allocations per item of a loadState).
// BM_AppToElements: toElementsArithmetic of the node scalar of 1M
// hexahedra (a native file), generated, against a plain loop averaging the
// 8 node values of each element over a copy of the connectivity (within
// 2x).
// BM_AppMaxValue: whole-state maxValue (two passes) of the 10M node scalar,
// generated, against one std::minmax_element pass plus a sum (within 3x).
// BM_AppVonMises: vonMises of 1M tensors, generated, against the grid
// API's derived von Mises (deriveScalar, within 1.5x).
// BM_AppDisplacementZ: extractComponent(D, 2) of a displacement of 1M nodes
// (the z of each displacement, displaced position - node position),
// generated, against the grid API's derived z component (deriveScalar,
// which takes the same differences); the generation pays a call per item.
//
//   build/release/QlnApp/AppResultsBench

#include "../../LibUnstructGrid/bench/AllocationCounter.h"

#include "BenchFiles.h"
#include "BenchKRFGridModel.h"

#include "qlnAppModels.h"
#include "qlnAppResultOperators.h"
#include "qlnAppResults.h"

#include "qlnUgCustomResultFunction.h"
#include "qlnUgCustomResultGenerator.h"
#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartDisplacement.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartSymmetricTensor.h"
#include "qlnUgDataResultDisplacement.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultSymmetricTensor.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceInterface.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgDataState.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnInstance.h"
#include "qlnPtrRef.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using AppBenchClock = std::chrono::steady_clock;

constexpr int kAppBenchPoints = 10000000;
// Cells along each edge of the cube: 100 * 100 * 100 = 1,000,000.
constexpr int kAppBenchCells = 100; // 1M hexahedra
// Also the node count of BM_AppDisplacementZ.
constexpr size_t kAppBenchTensors = 1000000;

// The steady clock does not jump back when the system time is set, so a difference cannot come out
// negative.
double appBenchSeconds(AppBenchClock::time_point start)
{
    return std::chrono::duration<double>(AppBenchClock::now() - start).count();
}

// Function-local statics make this run once however many benchmarks call it. The instance is
// declared first because initialize takes its address, and statics are destroyed in reverse order.
void appBenchInitialize()
{
    static qln::Instance instance;
    static const bool initialized = qln::ug::UnstructGridComponent::initialize(&instance);
    static_cast<void>(initialized);
}

// An empty file counts as missing, so that a leftover of zero length is written again.
bool appBenchExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

// Node block 1 of n nodes, element block 2 (part 2) of one point element
// per node, one geometry step, state 1 with the node scalars "a" (i % 1000)
// and "b" (i % 7 - 3).
void appBenchWritePointsFile(const std::string& path, int n)
{
    KRFParser writer{KRString(L"")};
    writer.SetOutputFile(KRString(path.c_str()));
    BENCH_REQUIRE(writer.CreateOutputFile(true, false));
    {
        // The braces end the life of the block and its positions before the connectivity is
        // allocated, so the 10M-entry arrays of the stages are not all held at once.
        KRFNodeBlock nodes(&writer, 1);
        KRVectorArray positions;
        positions.Alloc(n);
        // Lays the nodes on a lattice of spacing 0.01, 1000 by 1000 per layer and 10 layers for
        // 10M nodes. Node 1,234,567 has the remainders 567 and 234 and the layer 1, so it sits at
        // (5.67, 2.34, 0.01).
        for (int i = 0; i < n; ++i)
            positions.Add(KRVector(0.01 * (i % 1000), 0.01 * ((i / 1000) % 1000), 0.01 * (i / 1000000)));
        nodes.SetNodes(positions, nullptr);
        BENCH_REQUIRE(nodes.WriteBlock());
    }
    {
        // Element i consists of node i alone, so the connectivity is simply 0, 1, 2 up to n - 1.
        std::vector<int> connects(static_cast<size_t>(n));
        std::iota(connects.begin(), connects.end(), 0);
        KRFElementBlock block(&writer, 2);
        // Ties the elements to node block 1 written above; the two ids must agree or the
        // connectivity has no nodes to refer to.
        block.SetNodeBlockID(1);
        block.SetPartID(2);
        BENCH_REQUIRE(block.AddElements(KRFEM_POINTS, connects.data(), n, nullptr, -1, -1));
        BENCH_REQUIRE(block.WriteBlock());
    }
    {
        KRFTovrexGeometryBlock geometry(&writer, 1);
        // Handed to AddStep and not deleted here; the state info and the result step info below
        // are passed on in the same way.
        auto* step = new KRFTovrexGeometryStep;
        step->iStepNumber = 1;
        step->iStateID = 1;
        step->iGeometryID = 1;
        // Refers to the element block by its id, 2.
        step->aiElementBlockIDs.AddGrow(2);
        BENCH_REQUIRE(geometry.AddStep(step));
        BENCH_REQUIRE(geometry.WriteBlock());
    }
    // Step 1 and state 1 must match the numbers in the geometry step and in the result steps,
    // since these numbers are what join geometry, state and results.
    KRFTovrexStateInfoBlock states(&writer, 1);
    auto* info = new KRFTovrexStateInfo;
    info->m_iStateID = 1;
    info->m_iStepNumber = 1;
    states.AddStateInfo(info);
    BENCH_REQUIRE(states.WriteBlock());
    const wchar_t* names[] = {L"a", L"b"};
    // Pass 0 writes value block 101 and scalar 1, pass 1 writes value block 102 and scalar 2. The
    // values go first, then the scalar that names them by block id.
    for (int r = 0; r < 2; ++r)
    {
        KRFResultBlock values(&writer, 101 + r);
        // Maps the values to node block 1: one value for each node, in node order.
        values.SetMapToBlockID(1);
        values.Allocate(n, false, false);
        // Both formulas give small whole numbers, 0 to 999 and -3 to 3, which a float holds
        // exactly. The exact comparisons after the timed loops depend on that.
        for (int i = 0; i < n; ++i)
            BENCH_REQUIRE(values.AddResult(r == 0 ? static_cast<float>(i % 1000) : static_cast<float>(i % 7 - 3), -1));
        BENCH_REQUIRE(values.WriteBlock());
        KRFTovrexScalarBlock scalar(&writer, 1 + r);
        scalar.SetName(KRString(names[r]));
        auto* stepInfo = new KRFResultStepInfo;
        stepInfo->iStepNumber = 1;
        stepInfo->iStateID = 1;
        stepInfo->aiResultBlockIDs.AddGrow(101 + r);
        BENCH_REQUIRE(scalar.AddStep(stepInfo));
        scalar.SetResultID(1 + r);
        BENCH_REQUIRE(scalar.WriteBlock());
    }
    BENCH_REQUIRE(writer.CloseOutputFile());
}

// The path is worked out once per process and the file is written only if it does not yet exist. A
// change to the file's content therefore needs a new file name, or an existing file would go on
// being used.
const std::string& appBenchPointsFile()
{
    static std::string path;
    if (path.empty())
    {
        path = krbench::ProcessTempFile("app-results-bench-points-v1.krf");
        if (!appBenchExists(path))
            krbench::WriteInChildProcess([&] { appBenchWritePointsFile(path, kAppBenchPoints); });
        krbench::SyncFile(path);
    }
    return path;
}

// Works like appBenchPointsFile, with a single state of the hexahedra grid.
const std::string& appBenchHexFile()
{
    static std::string path;
    if (path.empty())
    {
        path = krbench::ProcessTempFile("app-results-bench-hex-v1.krf");
        if (!appBenchExists(path))
            krbench::WriteInChildProcess([&] { krbench::WriteHexGridModelFile(path, kAppBenchCells, 1, true, false); });
        krbench::SyncFile(path);
    }
    return path;
}

// The file opened as the current model (the models emptied first), state 1
// loaded with the named scalars; the source.
qln::ug::DataSourceInterface* appBenchOpen(const std::string& path, const std::vector<qln::Str>& scalars,
                                           std::vector<qln::ug::ResultInfo>* infos)
{
    // The component is initialized before any model is opened, and closing the models first keeps
    // an earlier benchmark's data out of this one.
    appBenchInitialize();
    qln::app::Models::instance()->closeAll();
    qln::ug::UnstructGridModel* model = qln::app::Models::instance()->open(qln::Str(path), nullptr);
    BENCH_REQUIRE(model);
    // The model hands out the general source type, while loadState with a spec is called on the
    // interface type; a source of another kind stops the run here.
    auto* source = dynamic_cast<qln::ug::DataSourceInterface*>(model->dataSource());
    BENCH_REQUIRE(source);
    // The requested names form the outer loop, so infos follows the order of the request and not
    // that of the directory. Callers rely on operands[0] being the first name they asked for.
    for (const qln::Str& name : scalars)
        for (const qln::ug::ResultInfo& info : source->directory()->scalarResultInfos())
            if (info.name() == name) infos->push_back(info);
    // The vector must come in empty. A name the directory lacks leaves it too short, a name found
    // twice makes it too long.
    BENCH_REQUIRE(infos->size() == scalars.size());
    qln::ug::DataStateSpec spec;
    spec.setResultIds(*infos);
    qln::ug::Error error;
    BENCH_REQUIRE(source->loadState(1, spec, &error));
    // Borrowed: the source belongs to the opened model, so the pointer is of use only until the
    // next closeAll.
    return source;
}

// A loaded scalar's values in part 0 of geometry 0 of state 1.
const qln::ug::DataPartScalar* appBenchScalarPart(qln::ug::DataSource* source, int resultId)
{
    // Tests nothing on the way down: state 1 must be loaded and the result present in it. Part 0
    // is a position, not an id; in the points file it is the part with id 2.
    qln::ug::DataState* state = source->state(source->stateIndex(1));
    qln::ug::DataResultGroup* group = state->results(state->geometry(0));
    return group->scalar(group->scalarIndex(resultId))->part(0);
}

// The generation of a registered custom result into state 1.
bool appBenchGenerate(qln::ug::DataSource* source, const qln::ug::ResultInfo& info)
{
    // Calls the generator directly with the operands kept in the info, so the work loadState does
    // around the generation is left out of the figure.
    return info.customResultGenerator()->generate(source, info, info.customResultArguments(),
                                                  source->state(source->stateIndex(1)));
}

// The cheapest per-item formula: the floor of the grid API's generation.
class AppBenchPlainSum : public qln::ug::CustomResultFunction
{
public:
    // Each entry of in points to one operand's components for the current item. A scalar has one
    // component, hence index 0 on both operands and on the output.
    bool computeItem(const std::vector<const double*>& in, double* out) override
    {
        out[0] = in[0][0] + in[1][0];
        return true;
    }
};

// Collects the paired timings and writes the counters.
struct AppBenchPair
{
    // The cold times start negative, which no measured time can be, so the sign tells whether the
    // first iteration has been recorded.
    double app = 0.0, anchor = 0.0, appCold = -1.0, anchorCold = -1.0;

    // To be called exactly once per iteration. The benchmarks run on manual time, and the time set
    // here is the application's alone; the anchor appears only in the counters.
    void add(benchmark::State& state, double appSeconds, double anchorSeconds)
    {
        if (appCold < 0.0)
        {
            appCold = appSeconds;
            anchorCold = anchorSeconds;
        }
        app += appSeconds;
        anchor += anchorSeconds;
        state.SetIterationTime(appSeconds);
    }

    // For use after the loop, when the iteration count is final. The ratio is taken from the
    // totals, so long iterations weigh more: 600 ms against 300 ms over ten iterations gives
    // app_ms 60, anchor_ms 30 and ratio 2.
    void report(benchmark::State& state) const
    {
        const double n = static_cast<double>(state.iterations());
        state.counters["app_ms"] = 1e3 * app / n;
        state.counters["anchor_ms"] = 1e3 * anchor / n;
        state.counters["ratio"] = app / anchor;
        state.counters["app_cold_ms"] = 1e3 * appCold;
        state.counters["anchor_cold_ms"] = 1e3 * anchorCold;
        state.counters["cold_ratio"] = appCold / anchorCold;
    }
};

void BM_AppSumThroughLoadState(benchmark::State& state)
{
    std::vector<qln::ug::ResultInfo> operands;
    qln::ug::DataSourceInterface* source =
        appBenchOpen(appBenchPointsFile(), {qln::Str("a"), qln::Str("b")}, &operands);
    // Adding two infos describes a custom result and computes no values; these come with loadState
    // or a direct generation.
    const qln::ug::ResultInfo sum = operands[0] + operands[1];
    // Registers the sum with the current model's results, which must happen before loadState is
    // asked for it by its info.
    qln::app::Results::instance()->add(sum);
    qln::ug::DataStateSpec spec;
    // Asks for the sum alone; its operands were already loaded by appBenchOpen.
    spec.setResultIds({sum});

    const qln::ug::DataPartScalar* a = appBenchScalarPart(source, operands[0].id());
    const qln::ug::DataPartScalar* b = appBenchScalarPart(source, operands[1].id());
    const size_t n = a->count();
    // The anchor works on copies of its own, so that its loop does not depend on what repeated
    // loads do to the source's arrays.
    const std::vector<double> av(a->rawValuePointer(), a->rawValuePointer() + n);
    const std::vector<double> bv(b->rawValuePointer(), b->rawValuePointer() + n);
    // Not touched before the first iteration, as the app's first output.
    std::unique_ptr<double[]> out(new double[n]);

    // Built for two operands like the sum, and run through the same generation, so the difference
    // between gen_ms and floor_ms comes from the formula.
    qln::PtrRef<qln::ug::CustomResultGenerator> floorGenerator = new qln::ug::CustomResultGenerator(2);
    floorGenerator->setFunction(qln::PtrRef<qln::ug::CustomResultFunction>(new AppBenchPlainSum).p());
    std::vector<qln::ug::ResultInfo> floorArguments = operands;
    // Not registered with the results: it is only ever generated directly, never loaded.
    const qln::ug::ResultInfo floorInfo(qln::ug::SCALAR, qln::Str("floor"), qln::ug::PER_NODE, floorArguments,
                                        floorGenerator.p());

    AppBenchPair pair;
    double generation = 0.0, floor = 0.0, range = 0.0;
    long long allocations = 0;
    for (auto _ : state)
    {
        qln::ug::Error error;
        // Read before the clock starts, and read again after the time is taken, so the counting
        // stays outside the timed span.
        const long long before = qlnbench::Allocations();
        AppBenchClock::time_point start = AppBenchClock::now();
        BENCH_REQUIRE(source->loadState(1, spec, &error));
        const double appSeconds = appBenchSeconds(start);
        allocations += qlnbench::Allocations() - before;

        start = AppBenchClock::now();
        const double* pa = av.data();
        const double* pb = bv.data();
        double* po = out.get();
        for (size_t i = 0; i < n; ++i) po[i] = pa[i] + pb[i];
        // Makes the stored sums count as used. Without these two calls the compiler may drop the
        // loop, as nothing in the iteration reads its output.
        benchmark::DoNotOptimize(po);
        benchmark::ClobberMemory();
        // The anchor's time is an argument, so it is fixed before add() does any work of its own.
        pair.add(state, appSeconds, appBenchSeconds(start));

        // Comes after the pair is recorded; this and the two measurements below it feed their own
        // counters and leave app_ms and ratio alone.
        start = AppBenchClock::now();
        BENCH_REQUIRE(appBenchGenerate(source, sum));
        generation += appBenchSeconds(start);

        start = AppBenchClock::now();
        BENCH_REQUIRE(appBenchGenerate(source, floorInfo));
        floor += appBenchSeconds(start);

        // The output part is looked up afresh in each iteration, after the generations, and
        // outside the timed span.
        qln::ug::DataState* loaded = source->state(source->stateIndex(1));
        qln::ug::DataResultGroup* group = loaded->results(loaded->geometry(0));
        qln::ug::DataPartScalar* output = group->scalar(group->scalarIndex(sum.id()))->part(0);
        start = AppBenchClock::now();
        output->updateMinMax();
        range += appBenchSeconds(start);
    }
    pair.report(state);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["gen_ms"] = 1e3 * generation / iterations;
    state.counters["floor_ms"] = 1e3 * floor / iterations;
    state.counters["range_ms"] = 1e3 * range / iterations;
    // With 500 allocations counted over 10 iterations this gives 50 per load and, for 10M nodes,
    // 0.000005 per item. A figure near 1 would mean an allocation for each item.
    state.counters["allocs/item"] = static_cast<double>(allocations) / (iterations * static_cast<double>(n));
    state.counters["allocs/load"] = static_cast<double>(allocations) / iterations;
    const qln::ug::DataPartScalar* result = appBenchScalarPart(source, sum.id());
    // Checks the last node as proof that the whole range was computed. Node 9,999,999 has a = 999
    // and b = 2 - 3 = -1, so the sum is 998, exact in double.
    BENCH_REQUIRE(result->count() == n && result->value(n - 1) == av[n - 1] + bv[n - 1]);
    state.counters["nodes"] = static_cast<double>(n);
}

void BM_AppToElements(benchmark::State& state)
{
    std::vector<qln::ug::ResultInfo> operands;
    qln::ug::DataSourceInterface* source = appBenchOpen(appBenchHexFile(), {qln::Str("Temperature")}, &operands);
    const qln::ug::ResultInfo elements = toElementsArithmetic(operands[0]);
    qln::app::Results::instance()->add(elements);

    const qln::ug::DataPartScalar* nodes = appBenchScalarPart(source, operands[0].id());
    // Copied in node order, so the node numbers in the connectivity index this array directly.
    const std::vector<double> values(nodes->rawValuePointer(), nodes->rawValuePointer() + nodes->count());
    qln::ug::DataState* loaded = source->state(source->stateIndex(1));
    const qln::ug::DataElements* cells = loaded->geometry(0)->part(0)->elements();
    const size_t cellCount = cells->elementCount();
    std::vector<int> connectivity;
    connectivity.reserve(8 * cellCount);
    // Flattens the node lists into one array, eight entries per element, before any timing; the
    // anchor then pays for the averaging and not for the lookups.
    for (size_t e = 0; e < cellCount; ++e)
        for (unsigned int node : cells->elementNodes(e)) connectivity.push_back(static_cast<int>(node));
    // The anchor steps through the array eight at a time, so a total other than eight per element
    // would set it reading the wrong nodes.
    BENCH_REQUIRE(connectivity.size() == 8 * cellCount);
    std::unique_ptr<double[]> out(new double[cellCount]);

    AppBenchPair pair;
    for (auto _ : state)
    {
        AppBenchClock::time_point start = AppBenchClock::now();
        BENCH_REQUIRE(appBenchGenerate(source, elements));
        const double appSeconds = appBenchSeconds(start);

        start = AppBenchClock::now();
        const int* c = connectivity.data();
        const double* v = values.data();
        double* o = out.get();
        // Entries 8e to 8e + 7 belong to element e; c moves along with e instead of being computed
        // from it.
        for (size_t e = 0; e < cellCount; ++e, c += 8)
        {
            double s = 0.0;
            for (int k = 0; k < 8; ++k) s += v[c[k]];
            o[e] = s / 8.0;
        }
        benchmark::DoNotOptimize(o);
        benchmark::ClobberMemory();
        pair.add(state, appSeconds, appBenchSeconds(start));
    }
    pair.report(state);
    const qln::ug::DataPartScalar* result = appBenchScalarPart(source, elements.id());
    // Compares bit for bit. Floating-point sums depend on the order of addition, so reordering the
    // anchor's inner loop could fail this check without either side being wrong.
    BENCH_REQUIRE(result->count() == cellCount && result->value(cellCount - 1) == out[cellCount - 1]);
    state.counters["elements"] = static_cast<double>(cellCount);
}

void BM_AppMaxValue(benchmark::State& state)
{
    std::vector<qln::ug::ResultInfo> operands;
    qln::ug::DataSourceInterface* source = appBenchOpen(appBenchPointsFile(), {qln::Str("a")}, &operands);
    const qln::ug::ResultInfo maximum = maxValue(operands[0], false);
    qln::app::Results::instance()->add(maximum);
    const qln::ug::DataPartScalar* a = appBenchScalarPart(source, operands[0].id());
    const std::vector<double> values(a->rawValuePointer(), a->rawValuePointer() + a->count());

    AppBenchPair pair;
    double anchorMax = 0.0;
    for (auto _ : state)
    {
        AppBenchClock::time_point start = AppBenchClock::now();
        BENCH_REQUIRE(appBenchGenerate(source, maximum));
        const double appSeconds = appBenchSeconds(start);

        start = AppBenchClock::now();
        // Gives iterators into the array, not values; they stay good because values is not changed
        // after this.
        const auto range = std::minmax_element(values.begin(), values.end());
        const double sum = std::accumulate(values.begin(), values.end(), 0.0);
        anchorMax = *range.second;
        // The sum has no other reader, and without this the compiler could leave its pass out of
        // the anchor.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(range);
        pair.add(state, appSeconds, appBenchSeconds(start));
    }
    pair.report(state);
    // The maximum is one number for the whole state, so item 0 is enough to check. For the values
    // i % 1000 it is 999.
    BENCH_REQUIRE(appBenchScalarPart(source, maximum.id())->value(0) == anchorMax);
    state.counters["values"] = static_cast<double>(values.size());
}

// A memory model made current (the operators need one); the values of the
// benchmarks that use it lie in a state of their own.
struct AppBenchMemoryModel
{
    // These references keep source and model alive for as long as the struct exists, independently
    // of the list of open models.
    qln::PtrRef<qln::ug::DataSourceMemory> source;
    qln::PtrRef<qln::ug::UnstructGridModel> model;

    AppBenchMemoryModel()
    {
        appBenchInitialize();
        // Leaves the new model as the only one open once it is added below.
        qln::app::Models::instance()->closeAll();
        source = new qln::ug::DataSourceMemory(1, 1);
        model = new qln::ug::UnstructGridModel;
        model->setDataSource(source.p());
        qln::app::Models::instance()->add(model.p());
    }
};

// Each iteration: the operator's result generated into the state, then its
// anchor, the grid API's own derivation.
template <class Anchor>
void appBenchGeneratedAgainst(benchmark::State& state, const AppBenchMemoryModel& memory,
                              const qln::ug::ResultInfo& info, qln::ug::DataState* values, Anchor anchor)
{
    // The values state is handed straight to generate and need not be among the source's states;
    // the memory source only fills the source argument.
    AppBenchPair pair;
    for (auto _ : state)
    {
        AppBenchClock::time_point start = AppBenchClock::now();
        BENCH_REQUIRE(info.customResultGenerator()->generate(memory.source.p(), info, info.customResultArguments(),
                                                             values));
        const double appSeconds = appBenchSeconds(start);
        start = AppBenchClock::now();
        anchor();
        pair.add(state, appSeconds, appBenchSeconds(start));
    }
    pair.report(state);
}

void BM_AppVonMises(benchmark::State& state)
{
    // Must come before vonMises() is called, since the operator needs a current model, and must
    // live until the last generation.
    const AppBenchMemoryModel memory;
    qln::PtrRef<qln::ug::DataState> tensors = new qln::ug::DataState(1, 1);
    qln::PtrRef<qln::ug::DataGeometry> geometry = new qln::ug::DataGeometry;
    // The part stays empty: the tensors are per element, and the formula reads their components
    // and no geometry.
    geometry->addPart(qln::PtrRef<qln::ug::DataPart>(new qln::ug::DataPart(1)).p());
    tensors->setGeometry(0, geometry.p());
    qln::PtrRef<qln::ug::DataResultSymmetricTensor> stress =
        new qln::ug::DataResultSymmetricTensor(1, qln::ug::PER_ELEMENT);
    qln::PtrRef<qln::ug::DataPartSymmetricTensor> part = new qln::ug::DataPartSymmetricTensor;
    // A symmetric tensor has six independent components, so this holds 6,000,000 numbers, one
    // tensor after another.
    std::vector<double> components(6 * kAppBenchTensors);
    // A fixed start gives the same tensors in every run, which keeps figures comparable.
    uint64_t seed = 12345;
    for (double& c : components)
    {
        // Unsigned arithmetic wraps at 2^64 by definition, so the overflow here is well defined
        // and part of the sequence.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The shift leaves 53 bits, as many as a double holds exactly, and the divisor is 2^53.
        // The quotient lies in [0, 1) and the component in [-100, 100); a quotient of 0.5 gives 0.
        c = static_cast<double>(seed >> 11) / 9007199254740992.0 * 200.0 - 100.0;
    }
    part->setValues(components.data(), kAppBenchTensors);
    stress->addPart(part.p());
    tensors->results(geometry.p())->addSymmetricTensor(stress.p());

    // Id 1 and the per-element binding repeat those of the stress result above; this is how the
    // operator's operand is found in the state.
    const qln::ug::ResultInfo stressInfo(qln::ug::SYMMETRIC_TENSOR, 1, "S", qln::ug::PER_ELEMENT);
    const qln::ug::ResultInfo equivalent = vonMises(stressInfo);
    BENCH_REQUIRE(equivalent.isValid());
    qln::PtrRef<qln::ug::DataResultScalar> derived = new qln::ug::DataResultScalar(2, qln::ug::PER_ELEMENT);

    // Both sides start from the same stress values. The anchor writes into a result of its own, so
    // neither overwrites the other's output.
    appBenchGeneratedAgainst(state, memory, equivalent, tensors.p(), [&] {
        BENCH_REQUIRE(stress->deriveScalar(qln::ug::VON_MISES, derived.p()));
        benchmark::DoNotOptimize(derived->part(0)->rawValuePointer());
    });
    qln::ug::DataResultGroup* group = tensors->results(geometry.p());
    const qln::ug::DataPartScalar* computed = group->scalar(group->scalarIndex(equivalent.id()))->part(0);
    BENCH_REQUIRE(computed->value(kAppBenchTensors - 1) == derived->part(0)->value(kAppBenchTensors - 1));
    state.counters["tensors"] = static_cast<double>(kAppBenchTensors);
}

void BM_AppDisplacementZ(benchmark::State& state)
{
    const AppBenchMemoryModel memory;
    const size_t count = kAppBenchTensors;
    std::vector<double> positions(3 * count), displaced(3 * count);
    // Runs over single coordinates, not nodes: index 3k + 2 is the z of node k. For node 0 that is
    // index 2, position 0.02 and displaced 0.022, a z displacement of 0.002.
    for (size_t i = 0; i < 3 * count; ++i)
    {
        positions[i] = static_cast<double>(i % 1000) * 0.01;
        displaced[i] = positions[i] + static_cast<double>(i % 7) * 0.001;
    }
    qln::PtrRef<qln::ug::DataState> moved = new qln::ug::DataState(1, 1);
    qln::PtrRef<qln::ug::DataGeometry> geometry = new qln::ug::DataGeometry;
    qln::PtrRef<qln::ug::DataPart> geoPart = new qln::ug::DataPart(1);
    qln::PtrRef<qln::ug::DataNodes> nodes = new qln::ug::DataNodes(false);
    nodes->setNodes(positions.data(), count);
    // The nodes are needed here, unlike in the tensor benchmark: a displacement is formed by
    // subtracting their positions.
    geoPart->setNodes(nodes.p());
    geometry->addPart(geoPart.p());
    moved->setGeometry(0, geometry.p());
    qln::PtrRef<qln::ug::DataResultDisplacement> displacement = new qln::ug::DataResultDisplacement(1);
    qln::PtrRef<qln::ug::DataPartDisplacement> part = new qln::ug::DataPartDisplacement;
    // Passes the displaced positions themselves, not the differences.
    part->setValues(displaced.data(), count);
    displacement->addPart(part.p());
    moved->results(geometry.p())->addDisplacement(displacement.p());

    const qln::ug::ResultInfo displacementInfo(qln::ug::DISPLACEMENT, 1, "D", qln::ug::PER_NODE);
    // Components count from 0, so 2 is z.
    const qln::ug::ResultInfo z = extractComponent(displacementInfo, 2);
    BENCH_REQUIRE(z.isValid());
    qln::PtrRef<qln::ug::DataResultScalar> derived = new qln::ug::DataResultScalar(2, qln::ug::PER_NODE);

    appBenchGeneratedAgainst(state, memory, z, moved.p(), [&] {
        // Takes the geometry as well, because the undisplaced positions are stored there and not
        // in the result.
        BENCH_REQUIRE(displacement->deriveScalar(qln::ug::Z_COMPONENT, derived.p(), geometry.p()));
        benchmark::DoNotOptimize(derived->part(0)->rawValuePointer());
    });
    qln::ug::DataResultGroup* group = moved->results(geometry.p());
    const qln::ug::DataPartScalar* computed = group->scalar(group->scalarIndex(z.id()))->part(0);
    BENCH_REQUIRE(computed->value(count - 1) == derived->part(0)->value(count - 1));
    // Repeats the subtraction instead of comparing with the offset put in. For index 2,999,999 the
    // offset was 0.002, but 9.992 - 9.99 in double need not give exactly that number.
    BENCH_REQUIRE(computed->value(count - 1) == displaced[3 * count - 1] - positions[3 * count - 1]);
    state.counters["nodes"] = static_cast<double>(count);
}

} // namespace

// Manual time makes the reported figure the one passed to SetIterationTime. The count is fixed and
// lower than for the others, as each iteration also runs two further generations and a range pass
// over 10M values.
BENCHMARK(BM_AppSumThroughLoadState)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AppToElements)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_AppMaxValue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_AppVonMises)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_AppDisplacementZ)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
