// Listing the part ids of a directory with 100,000 part records, and the
// result ids of thousands of sectioned results. The listings keep list order
// and report each id once; the baseline walks the same records and appends
// every id without the uniqueness test, the per-id search is the linear
// "already in the output?" test they replaced.

#include "Database/KRODataFEMGeometryInfo.h"
#include "Database/KRODataFEMPartInfo.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROResultIDArray.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kNumParts = 100000;

// iNumGeometries records; record g holds the ids ids[g * per .. (g + 1) * per)
// of a shuffled id list, or (bShared) every record holds the same ids.
std::unique_ptr<KRDatabaseMetaData> MakeDirectory(int iNumParts, int iNumGeometries, bool bShared)
{
    auto pMeta = std::make_unique<KRDatabaseMetaData>();
    std::vector<int> aiIDs(static_cast<size_t>(iNumParts));
    for (int i = 0; i < iNumParts; ++i)
        aiIDs[static_cast<size_t>(i)] = 7 * i + 3;
    std::shuffle(aiIDs.begin(), aiIDs.end(), std::mt19937(1));
    const int iPerGeometry = iNumParts / iNumGeometries;
    for (int g = 0; g < iNumGeometries; ++g)
    {
        auto* pGeo = new KRDataFEMGeometryInfo();
        pGeo->SetGeometryID(g);
        const int iFirst = bShared ? 0 : g * iPerGeometry;
        for (int i = 0; i < iPerGeometry; ++i)
        {
            auto* pPart = new KRDataFEMPartInfo();
            pPart->SetID(aiIDs[static_cast<size_t>(iFirst + i)]);
            pGeo->GetParts().Add(pPart);
        }
        pMeta->GetGeometries().Add(pGeo);
    }
    return pMeta;
}

void BM_GetAllPartIDs(benchmark::State& state)
{
    const auto pMeta = MakeDirectory(kNumParts, static_cast<int>(state.range(0)), state.range(1) != 0);
    KRIntArray aiIDs;
    for (auto _ : state)
    {
        pMeta->GetAllPartIDs(&aiIDs);
        benchmark::DoNotOptimize(aiIDs.GetDataPtr());
    }
    state.counters["ids"] = aiIDs.GetNumItems();
    state.SetItemsProcessed(state.iterations() * kNumParts);
}

// Walks the part records of the first geometry, handing each id to append.
template <class Append>
void BM_WalkPartIDs(benchmark::State& state, Append append)
{
    const auto pMeta = MakeDirectory(kNumParts, 1, false);
    KRIntArray aiIDs;
    for (auto _ : state)
    {
        aiIDs.SetNumItems(0);
        const KRDataFEMPartInfoINPArray& aParts = pMeta->GetGeometries()[0]->GetParts();
        for (int k = 0; k < aParts.GetSize(); ++k)
            append(&aiIDs, aParts[k]->GetID());
        benchmark::DoNotOptimize(aiIDs.GetDataPtr());
    }
    state.SetItemsProcessed(state.iterations() * kNumParts);
}

// Every id appended: the floor of any listing.
void BM_CopyAllPartIDs(benchmark::State& state)
{
    BM_WalkPartIDs(state, [](KRIntArray* paiIDs, int iID) { paiIDs->AddGrow(iID); });
}

// The replaced form: each id searched in the output before it is appended.
void BM_PerIDSearchPartIDs(benchmark::State& state)
{
    BM_WalkPartIDs(state, [](KRIntArray* paiIDs, int iID) { paiIDs->AddUniqueGrow(iID, nullptr); });
}

// Thousands of scalar results with four sections each.
void BM_GetAllScalarResultIDs(benchmark::State& state)
{
    const int iNumResults = static_cast<int>(state.range(0));
    KRDatabaseMetaData meta;
    KRIntArray aiSections;
    for (int s = 0; s < 4; ++s)
        aiSections.AddGrow(s);
    for (int i = 0; i < iNumResults; ++i)
    {
        auto* pResult = new KRDataResultInfo();
        pResult->SetID(i);
        pResult->SetResultSectionIDs(aiSections);
        meta.GetScalars().Add(pResult);
    }
    KRResultIDArray aIDs;
    for (auto _ : state)
    {
        meta.GetAllScalarResultIDs(&aIDs);
        benchmark::DoNotOptimize(&aIDs);
    }
    state.SetItemsProcessed(state.iterations() * iNumResults * 4);
}

} // namespace

BENCHMARK(BM_GetAllPartIDs)->Args({1, 0})->Args({10, 0})->Args({10, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyAllPartIDs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerIDSearchPartIDs)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetAllScalarResultIDs)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
