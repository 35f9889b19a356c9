// Plug-in calculators over 10M per-node values in 1,000 parts through
// calculateResultForModel ("sum" of two scalars, "magnitude" of a vector,
// from a real plug-in library), against an in-process engine calculator
// that computes the same with a plain loop over the arrays, in the same run.
// The counter "allocs/value" counts heap allocations per value.
//
// Registration: a static plug-in registers 1,000 or 10,000 calculators with
// the plug-in manager, and the engine registry takes 1,000 or 10,000
// factories; both test each id for a duplicate.
//
//   build/release/LibUnstructGrid/PluginCalculatorBench

#include "../../LibUnstructGrid/bench/AllocationCounter.h"

#include "qlnUgDataSourceInterface.h"
#include "qlnUgPluginResultCalculator_p.h"

#include "kvcalCalculatorInstance.h"
#include "kvcalPluginManager.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KROResultCalculatorRegistry.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabaseMetaData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Together these give 1,000 * 10,000 = 10,000,000 values per result. The model is filled from them
// and RunCalculator divides by them, so a change here keeps data and counters in step.
constexpr int kParts = 1000;
constexpr int kValuesPerPart = 10000;

// Holds the input of the calculator benchmarks in memory: scalars under ids 1 and 2, a vector
// under id 3, and metadata that lists the same three. The ids are repeated as literals in
// InProcessCalculator and must change together with it.
struct BenchModel
{
    zvl::ref<KRDataFEMGeometry> geometry{new KRDataFEMGeometry};
    zvl::ref<KRDataFEMModel> model{new KRDataFEMModel};
    KRDatabaseMetaData meta;

    BenchModel()
    {
        // The parts carry no geometry of their own. Their count still matters: InProcessCalculator
        // loops over GetNumParts() and reads the results at the same index.
        for (int p = 0; p < kParts; ++p) geometry->AddPart(nullptr);
        model->SetGeometry(geometry.p());
        zvl::ref<KRDataScalarResult> a(new KRDataScalarResult), b(new KRDataScalarResult);
        zvl::ref<KRDataVectorResult> c(new KRDataVectorResult);
        a->SetID(KRResultID(1, -1));
        b->SetID(KRResultID(2, -1));
        c->SetID(KRResultID(3, -1));
        for (int p = 0; p < kParts; ++p)
        {
            auto* va = new KRRealArray;
            auto* vb = new KRRealArray;
            auto* vc = new KRVectorArray;
            va->Alloc(kValuesPerPart, -1, true);
            vb->Alloc(kValuesPerPart, -1, true);
            vc->Alloc(kValuesPerPart, -1, true);
            for (int v = 0; v < kValuesPerPart; ++v)
            {
                // The part number cancels in the sum, leaving 2.5 * v. For part 2, node 4: a = 2 +
                // 2 = 4, b = 8 - 2 = 6, sum 10; the vector is (4, 2, 1) with magnitude sqrt(21),
                // about 4.58.
                va->GetDataPtr()[v] = p + 0.5 * v;
                vb->GetDataPtr()[v] = 2.0 * v - p;
                vc->GetDataPtr()[v] = KRVector(v, p, 1.0);
            }
            zvl::ref<KRDataPartScalarResult> pa(new KRDataPartScalarResult), pb(new KRDataPartScalarResult);
            zvl::ref<KRDataPartVectorResult> pc(new KRDataPartVectorResult);
            pa->SetResultMapping(KRFEM_RESMAPPING_NODES);
            pb->SetResultMapping(KRFEM_RESMAPPING_NODES);
            pc->SetResultMapping(KRFEM_RESMAPPING_NODES);
            pa->SetResults(va);
            pb->SetResults(vb);
            pc->SetVectors(vc);
            // Parts are appended in the order of p in all three results, so index p means the same
            // part in each of them.
            a->AddPart(pa.p());
            b->AddPart(pb.p());
            c->AddPart(pc.p());
        }
        model->AddScalar(a.p());
        model->AddScalar(b.p());
        model->AddVector(c.p());
        // A plug-in calculator is initialized from the metadata and not from the model, so these
        // ids, types and the per-node mapping have to agree with the results added above.
        const struct
        {
            int id;
            KRFEMResultType type;
        } infos[] = {{1, KRFEM_RESTYPE_SCALAR}, {2, KRFEM_RESTYPE_SCALAR}, {3, KRFEM_RESTYPE_VECTOR}};
        for (const auto& i : infos)
        {
            auto* info = new KRDataResultInfo;
            info->SetID(i.id);
            info->SetResultType(i.type);
            info->SetMappingType(KRFEM_RESMAPPING_NODES);
            meta.GetResults(i.type)->Add(info);
        }
    }
};

// Built on the first call and then shared by the calculator benchmarks. What one run adds to the
// model is still there when the next one starts.
BenchModel& Model()
{
    static BenchModel s_model;
    return s_model;
}

// Loads the plug-in library only when the manager doesn't know the id yet, then finds the
// calculator's index, since instances are created by index. Returns null when loading, the search
// or the initialization fails; RunCalculator turns that into a benchmark error.
zvl::ref<KRResultCalculator> PluginCalculator(const char* id)
{
    kvcal::PluginManager* manager = kvcal::PluginManager::instance();
    if (!manager->hasCalculatorWithId(id) &&
        !qln::ug::DataSourceInterface::loadResultCalculatorPlugin(std::string(KVCTEST_PLUGIN_DIR) + "/kvctest_ugbench"))
        return nullptr;
    for (size_t i = 0; i < manager->calculatorCount(); ++i)
    {
        if (manager->calculatorId(i) != id) continue;
        zvl::ref<KRResultCalculator> calculator(new PluginResultCalculator(manager->createCalculatorInstance(i)));
        KRString message;
        if (!calculator->initializeCalculator(Model().meta, KRString(""), KRString(""), &message)) return nullptr;
        return calculator;
    }
    return nullptr;
}

// The same two computations written directly over the arrays.
class InProcessCalculator : public KRResultCalculator
{
public:
    // The flag picks the computation: true for the magnitude of vector 3, false for the sum of
    // scalars 1 and 2.
    explicit InProcessCalculator(bool magnitude) : m_magnitude(magnitude) {}
    bool initializeCalculator(const KRDatabaseMetaData&, const KRString&, const KRString&, KRString*) override
    {
        return true;
    }
    KRString calculatorIdString() const override { return KRString("inprocess"); }
    KRString outputResultName() const override { return KRString("out"); }
    KRFEMResultType outputResultType() const override { return KRFEM_RESTYPE_SCALAR; }
    KRString outputResultIdString() const override { return KRString(""); }
    KRFEMResultMappingType resultMapping() const override { return KRFEM_RESMAPPING_NODES; }
    size_t inputResultCount() const override { return m_magnitude ? 1 : 2; }
    InputResultSpec inputResultSpec(size_t) const override { return InputResultSpec{KRFEM_RESTYPE_SCALAR, 1}; }
    void getCalculatorParams(KRResultCalculatorParams*) const override {}
    bool setCalculatorParams(const KRResultCalculatorParams&) override { return true; }
    // Replaces the result under resultId, so repeated iterations don't pile up results in the
    // shared model. The inputs are read by their fixed ids after the deletion, so resultId must
    // not be 1 or 2: the sum would lose its own input.
    bool calculateResultForModel(const KRResultID& resultId, bool, KRDataFEMModel* model) const override
    {
        model->DeleteScalarByID(resultId);
        zvl::ref<KRDataScalarResult> result(new KRDataScalarResult);
        result->SetID(resultId);
        const KRDataScalarResult* a = model->GetScalarByID(KRResultID(1, -1));
        const KRDataScalarResult* b = model->GetScalarByID(KRResultID(2, -1));
        const KRDataVectorResult* c = model->GetVectorByID(KRResultID(3, -1));
        for (int p = 0; p < model->GetGeometry()->GetNumParts(); ++p)
        {
            // The output array gets the length of the part's input, which bounds both loops below.
            const int n = m_magnitude ? c->GetPart(p)->GetNumVectors() : a->GetPart(p)->GetNumResults();
            auto* out = new KRRealArray;
            out->Alloc(n, -1, true);
            double* o = out->GetDataPtr();
            if (m_magnitude)
            {
                const KRVector* v = c->GetPart(p)->GetVectors()->GetDataPtr();
                for (int i = 0; i < n; ++i) o[i] = std::sqrt(v[i].x * v[i].x + v[i].y * v[i].y + v[i].z * v[i].z);
            }
            else
            {
                // The pointers are taken once per part, so the inner loop touches nothing but the
                // three arrays. That makes it the baseline for the plug-in's cost per value.
                const double* x = a->GetPart(p)->GetResults()->GetDataPtr();
                const double* y = b->GetPart(p)->GetResults()->GetDataPtr();
                for (int i = 0; i < n; ++i) o[i] = x[i] + y[i];
            }
            zvl::ref<KRDataPartScalarResult> part(new KRDataPartScalarResult);
            part->SetResultMapping(KRFEM_RESMAPPING_NODES);
            part->SetResults(out);
            result->AddPart(part.p());
        }
        model->AddScalar(result.p());
        return true;
    }

private:
    bool m_magnitude;
};

// Times calculateResultForModel on the shared model, writing to id 9, which none of the inputs
// uses.
void RunCalculator(benchmark::State& state, const KRResultCalculator* calculator)
{
    if (!calculator)
    {
        state.SkipWithError("no calculator");
        return;
    }
    // Fetched ahead of the loop so that building the model on first use isn't timed.
    KRDataFEMModel* model = Model().model.p();
    long long allocations = 0;
    for (auto _ : state)
    {
        // The difference is taken around the call alone and summed over the iterations. One
        // allocation per value would show as 1 in the counter, one per part as 1,000 / 10,000,000
        // = 0.0001.
        const long long before = qlnbench::Allocations();
        benchmark::DoNotOptimize(calculator->calculateResultForModel(KRResultID(9, -1), false, model));
        allocations += qlnbench::Allocations() - before;
    }
    const double values = static_cast<double>(state.iterations()) * kParts * kValuesPerPart;
    state.counters["allocs/value"] = static_cast<double>(allocations) / values;
    state.SetItemsProcessed(static_cast<int64_t>(values));
}

void BM_PluginSum(benchmark::State& state)
{
    // Loading the library and initializing the calculator happen here, before the timed loop.
    const zvl::ref<KRResultCalculator> calculator = PluginCalculator("ugbench.sum");
    RunCalculator(state, calculator.p());
}

void BM_PluginMagnitude(benchmark::State& state)
{
    const zvl::ref<KRResultCalculator> calculator = PluginCalculator("ugbench.magnitude");
    RunCalculator(state, calculator.p());
}

void BM_InProcessSum(benchmark::State& state)
{
    const zvl::ref<KRResultCalculator> calculator(new InProcessCalculator(false));
    RunCalculator(state, calculator.p());
}

void BM_InProcessMagnitude(benchmark::State& state)
{
    const zvl::ref<KRResultCalculator> calculator(new InProcessCalculator(true));
    RunCalculator(state, calculator.p());
}

// A static plug-in that registers g_registrations calculators.
int g_registrations = 0;
// Raised before each registration, so ids differ from one iteration to the next.
int g_registrationRun = 0;
// Fills the create slot of the registration parameters; the registration benchmark creates no
// instances.
KVCResultCalculator* NoBenchCalculator()
{
    return nullptr;
}
void DestroyNoBenchCalculator(KVCResultCalculator*) {}
void BenchShutdown() {}
// Takes its count and run number from the globals, because the entry signature has no room for
// them; both must be set before initializeStaticPlugin runs.
KVC_PluginShutdownFunc ManyCalculatorsEntry(const KVC_FrameworkServices* services)
{
    const KVC_RegisterCalculatorParams params{4, 0, &NoBenchCalculator, &DestroyNoBenchCalculator};
    const std::string prefix = "bench." + std::to_string(g_registrationRun) + ".";
    // In run 3, calculator 7 registers as "bench.3.7". The id string lives only until the end of
    // this statement, and params until the function returns.
    for (int i = 0; i < g_registrations; ++i) services->registerCalculatorFunc((prefix + std::to_string(i)).c_str(), &params);
    return &BenchShutdown;
}

// Formatting the ids is part of the measured time, since it happens inside the plug-in's entry
// function.
void BM_RegisterPluginCalculators(benchmark::State& state)
{
    kvcal::PluginManager* manager = kvcal::PluginManager::instance();
    manager->setLogger(nullptr);
    g_registrations = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        ++g_registrationRun;
        if (!manager->initializeStaticPlugin(&ManyCalculatorsEntry)) state.SkipWithError("refused");
        state.PauseTiming();
        // Undoes the registration with the timer stopped, so only the registering is measured. The
        // manager is the same instance PluginCalculator uses.
        manager->shutdown();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A single instance is registered under every id, so no factory construction enters the timing.
class NoFactory : public KRResultCalculatorFactory
{
public:
    zvl::ref<KRResultCalculator> createNewCalculatorInstance() const override { return nullptr; }
};

void BM_RegisterRegistryFactories(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // The ids are formatted before the loop, unlike in the plug-in benchmark, so the two times per
    // item don't cover the same work.
    std::vector<zvl::String> ids;
    for (int i = 0; i < count; ++i) ids.push_back(zvl::String(("bench.factory." + std::to_string(i)).c_str()));
    const zvl::ref<NoFactory> factory(new NoFactory);
    for (auto _ : state)
    {
        // A new registry for each iteration keeps the ids of the last one from counting as
        // duplicates. Its construction and destruction are timed too.
        zvl::ref<KRResultCalculatorRegistry> registry(new KRResultCalculatorRegistry);
        for (const zvl::String& id : ids) benchmark::DoNotOptimize(registry->registerCalculator(id, factory.p()));
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BM_PluginSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InProcessSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PluginMagnitude)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InProcessMagnitude)->Unit(benchmark::kMillisecond);
// Two sizes a factor of ten apart show how the duplicate test scales: items per second stay level
// if its cost per id is constant, and drop about tenfold if each id is compared with all earlier
// ones.
BENCHMARK(BM_RegisterPluginCalculators)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterRegistryFactories)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
