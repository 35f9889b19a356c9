// Loading 1,000 states one after the other through a data interface that
// answers at once: what is left is the database's own work per state, which
// must not grow with the states loaded before (geometry sharing asks which
// loaded geometry has an id). The counters give the time of the tenth and of
// the last load. Geometry ids are either one per state (every lookup misses)
// or one shared by all states (every lookup hits).
//
// The geometry id checks over 10,000 loaded geometries sort the ids once.

#include "DataModel/KRODataFEMGeometry.h"
#include "Database/KRODataInterface.h"
#include "DataModel/KRODataScalarResult.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROFEMGeometrySpec.h"
#include "Database/KROFEMResultSpec.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROResultIDArray.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROStringArray.h"
#include "zvlRef.h"
#include "BenchRequire.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// States 1..n on one model; geometry of state i is i (or 0 when shared);
// one scalar result.
class InstantInterface : public KRDataInterface
{
public:
    InstantInterface(int iNumStates, bool bShared) : KRDataInterface(99), m_iNumStates(iNumStates), m_bShared(bShared)
    {
        SetComputeNodeAverage(false);
    }
    KRDataInterfaceInfo GetInfo() const override { return KRDataInterfaceInfo(); }
    bool IsDatabase(const KRStringArray&) const override { return true; }
    KRDataInterface* CreateInterface() const override { return new InstantInterface(m_iNumStates, m_bShared); }
    bool Open(const KRStringArray&, KRProgress*, KRError*) override { return KRDataInterface::Open(); }
    bool GetMetaData(KRDatabaseMetaData* pMeta, KRProgress*, KRError*) override
    {
        auto* pModel = new KRDataFEMModelInfo;
        pModel->SetID(0);
        pModel->SetReadFromInterface(true);
        pMeta->GetModels().Add(pModel);
        auto* pGeometry = new KRDataFEMGeometryInfo;
        pGeometry->SetGeometryID(0);
        pMeta->GetGeometries().Add(pGeometry);
        KRIntArray aiModels;
        aiModels.AddGrow(0);
        for (int i = 1; i <= m_iNumStates; ++i)
        {
            auto* pState = new KRDataStateInfo;
            pState->SetID(i);
            pState->SetModelIDs(aiModels);
            KRIntArray aiGeometry;
            aiGeometry.AddGrow(m_bShared ? 0 : i);
            pState->SetGeometryIDs(aiGeometry);
            pMeta->GetStates().Add(pState);
        }
        auto* pScalar = new KRDataResultInfo;
        pScalar->SetID(7);
        pMeta->GetScalars().Add(pScalar);
        return true;
    }
    bool GetGeometry(const KRFEMGeometrySpec& spec, KRDataFEMGeometry* pGeometry, KRProgress*, KRError*) override
    {
        pGeometry->SetID(spec.GetGeometryID());
        return true;
    }
    bool GetScalar(const KRFEMResultSpec&, KRDataScalarResult*, KRProgress*, KRError*) override { return true; }

private:
    int m_iNumStates;
    bool m_bShared;
};

zvl::ref<KRDatabase> OpenDatabase(int iNumStates, bool bShared)
{
    zvl::ref<KRDatabase> database(new KRDatabase(new InstantInterface(iNumStates, bShared)));
    database->SetID(1);
    BENCH_REQUIRE(database->Open(nullptr, nullptr));
    return database;
}

void BM_LoadStates(benchmark::State& state)
{
    const int iNumStates = static_cast<int>(state.range(0));
    const bool bShared = state.range(1) != 0;
    KRResultIDArray aScalars;
    aScalars.AddGrow(KRResultID(7, -1));
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &aScalars;
    double dTenth = 0.0, dLast = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        zvl::ref<KRDatabase> database = OpenDatabase(iNumStates, bShared);
        state.ResumeTiming();
        for (int i = 1; i <= iNumStates; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            BENCH_REQUIRE(database->AddState(i, spec, false, nullptr, nullptr));
            const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (i == 10)
                dTenth += dSeconds;
            if (i == iNumStates)
                dLast += dSeconds;
        }
        state.PauseTiming();
        database = nullptr;
        state.ResumeTiming();
    }
    const double dIterations = static_cast<double>(state.iterations());
    state.counters["tenth_us"] = 1e6 * dTenth / dIterations;
    state.counters["last_us"] = 1e6 * dLast / dIterations;
}
BENCHMARK(BM_LoadStates)->Args({1000, 0})->Args({1000, 1})->Args({10000, 0})->Unit(benchmark::kMillisecond);

// One state with n models on n geometries whose ids are 0..n-1 shuffled,
// except that the last repeats n-2: one id in the middle is free, and the
// repeat is found only after every id was seen.
zvl::ref<KRDatabase> DatabaseOfGeometries(int iNumGeometries)
{
    zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
    zvl::ref<KRDataState> state(new KRDataState);
    state->SetID(1);
    for (int i = 0; i < iNumGeometries; ++i)
    {
        zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
        geometry->SetID(i == iNumGeometries - 1 ? iNumGeometries - 2 : (i * 7919) % iNumGeometries);
        zvl::ref<KRDataFEMModel> model(new KRDataFEMModel);
        model->SetID(i);
        model->SetGeometry(geometry.p());
        state->AddFEMModel(model.p());
    }
    database->AddState(state.p());
    return database;
}

void BM_VerifyFEMGeometryIDs(benchmark::State& state)
{
    zvl::ref<KRDatabase> database = DatabaseOfGeometries(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(database->VerifyFEMGeometryIDs());
}
BENCHMARK(BM_VerifyFEMGeometryIDs)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_GetUnusedFEMGeometryID(benchmark::State& state)
{
    zvl::ref<KRDatabase> database = DatabaseOfGeometries(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(database->GetUnusedFEMGeometryID());
}
BENCHMARK(BM_GetUnusedFEMGeometryID)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
