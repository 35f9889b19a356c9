// GetSet of a KRFx case on a large element set: element block 1 of n
// hexahedra with IDs 2, 4, ..., 2n in reverse order; set 1 lists every
// element by ID in shuffled order, set 2 by index. The IDs are found through
// one index per element block built once per request and the items merged
// into the set once, as KRFInterfaceSetsBench's native sets (1M shuffled IDs
// there and here within 1.5x, same run). The geometry (a part of n
// hexahedra, whose element count bounds the indices) is loaded once, and a
// first request reads the set and element blocks, outside the timing.

#include "BenchKRFxInterfaceArchive.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "DataModel/KRODataSets.h"
#include "Database/KROFEMSetSpec.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxBlocks/KROKRFxSetBlock.h"
#include "KRFxBlocks/KROKRFxStateInfoBlock.h"

#include "zvlRef.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

void KRFxSetsBenchFill(KRFxDatabase& db, int iNumItems)
{
    const float afCoords[24] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    zvl::ref<KRFxNodeBlock> nodes = new KRFxNodeBlock(&db, 1);
    BENCH_REQUIRE(nodes->SetNodes(afCoords, 8, nullptr));
    BENCH_REQUIRE(nodes->WriteBlock());
    zvl::ref<KRFxElementBlock> elements = new KRFxElementBlock(&db, 1);
    elements->SetNodeBlockID(1);
    KRFxElementBlockGroup* pGroup = new KRFxElementBlockGroup;
    pGroup->elementType = KRFEM_HEXAHEDRONS;
    pGroup->iNumElements = iNumItems;
    std::vector<int> aiConnects(static_cast<size_t>(iNumItems) * 8);
    for (size_t i = 0; i < aiConnects.size(); ++i) aiConnects[i] = static_cast<int>(i % 8);
    pGroup->aiConnects.CopyData(aiConnects.data(), static_cast<int>(aiConnects.size()), 0);
    std::vector<int> aiIDs(static_cast<size_t>(iNumItems));
    for (int i = 0; i < iNumItems; ++i) aiIDs[static_cast<size_t>(i)] = 2 * (iNumItems - i);
    pGroup->aiIDs.CopyData(aiIDs.data(), iNumItems, 0);
    BENCH_REQUIRE(elements->AddElementGroup(pGroup));
    BENCH_REQUIRE(elements->WriteBlock());
    krbench::WriteKRFxOnePartGeometry(db);
    zvl::ref<KRFxStateInfoBlock> states = new KRFxStateInfoBlock(&db, 1);
    KRFxStateInfo* pInfo = new KRFxStateInfo;
    pInfo->id = 1;
    pInfo->name = KRString(L"State");
    states->AddStateInfo(pInfo);
    BENCH_REQUIRE(states->WriteBlock());
    std::mt19937 random(7);
    std::shuffle(aiIDs.begin(), aiIDs.end(), random);
    for (bool bAsIDs : {true, false})
    {
        zvl::ref<KRFxSetBlock> set = new KRFxSetBlock(&db, bAsIDs ? 1 : 2);
        set->SetSetID(bAsIDs ? 1 : 2);
        set->SetName(KRString(L"Set"));
        set->SetItemsSpecifiedAsIDs(bAsIDs);
        BENCH_REQUIRE(set->SetItemType(KR_ITEM_ELEMENT));
        if (!bAsIDs)
            for (int i = 0; i < iNumItems; ++i)
                aiIDs[static_cast<size_t>(i)] = static_cast<int>((7919LL * i) % iNumItems);
        set->AddItems(aiIDs.data(), iNumItems, 1);
        BENCH_REQUIRE(set->WriteBlock());
    }
}

void KRFxSetsBenchGetSet(benchmark::State& state, int iSetID)
{
    const int iNumItems = static_cast<int>(state.range(0));
    KRDataKRFxInterface krfx;
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    const std::string path = krbench::KRFxInterfaceBenchArchive(
        "krfx-sets-bench-" + std::to_string(iNumItems),
        [iNumItems](KRFxDatabase& db) { KRFxSetsBenchFill(db, iNumItems); });
    if (!krbench::OpenKRFxWithGeometry(krfx, path, geometry.p()))
    {
        state.SkipWithError("open, meta data or geometry failed");
        return;
    }
    KRDataFEMGeometryPtrArray apGeometries;
    apGeometries.Add(geometry.p());
    KRFEMSetSpec spec;
    spec.SetSetID(iSetID);
    spec.SetFEMGeometries(apGeometries);
    zvl::ref<KRDataSet> warm(new KRDataSet);
    BENCH_REQUIRE(krfx.GetSet(spec, warm.p(), nullptr, nullptr));
    for (auto _ : state)
    {
        zvl::ref<KRDataSet> set(new KRDataSet);
        if (!krfx.GetSet(spec, set.p(), nullptr, nullptr) || set->GetNumItems() != iNumItems)
            state.SkipWithError("set not read");
        benchmark::DoNotOptimize(set->GetNumItems());
    }
    state.SetItemsProcessed(state.iterations() * iNumItems);
}

void BM_KRFxGetSetOfElementIDs(benchmark::State& state)
{
    KRFxSetsBenchGetSet(state, 1);
}
BENCHMARK(BM_KRFxGetSetOfElementIDs)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_KRFxGetSetOfElementIndices(benchmark::State& state)
{
    KRFxSetsBenchGetSet(state, 2);
}
BENCHMARK(BM_KRFxGetSetOfElementIndices)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
