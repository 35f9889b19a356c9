// The native interface on large sets and many states: an element set of up
// to a million items given as element ids in shuffled order (ids found
// through one sorted index, items merged into the set once), the same set
// given as indices, and the directory of a file of up to 10,000 states.
// Two sizes of each show that the time grows linearly (n log n for the
// sorts).

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "DataModel/KRODataSets.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROFEMSetSpec.h"
#include "Foundation/KROIntArray.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFSetBlock.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROVectorArray.h"

#include "BenchFiles.h"

#include "zvlRef.h"
#include "BenchRequire.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

void WriteGeometryAndNodes(KRFParser& writer)
{
    KRFNodeBlock nodes(&writer, 1);
    KRVectorArray aNodes;
    for (int i = 0; i < 8; ++i)
        aNodes.AddGrow(KRVector(i & 1, (i >> 1) & 1, (i >> 2) & 1));
    nodes.SetNodes(aNodes, nullptr);
    BENCH_REQUIRE(nodes.WriteBlock());
    KRFTovrexGeometryBlock geometry(&writer, 1);
    auto* pStep = new KRFTovrexGeometryStep;
    pStep->iStepNumber = 1;
    pStep->iGeometryID = 1;
    pStep->aiElementBlockIDs.AddGrow(10);
    BENCH_REQUIRE(geometry.AddStep(pStep));
    BENCH_REQUIRE(geometry.WriteBlock());
}

// Element block 10 of n elements with ids 2, 4, ..., 2n in reverse order;
// set 1 lists every element by id in shuffled order, set 2 by index.
std::string SetFile(int iNumItems)
{
    static std::map<int, std::string> s_files;
    std::string& path = s_files[iNumItems];
    if (!path.empty())
        return path;
    path = krbench::ProcessTempFile("krf-interface-sets-" + std::to_string(iNumItems) + ".krf");
    KRFParser writer(KRString(L""));
    writer.SetOutputFile(KRString(path.c_str()));
    BENCH_REQUIRE(writer.CreateOutputFile(true, false));
    WriteGeometryAndNodes(writer);
    KRFElementBlock elements(&writer, 10);
    elements.SetNodeBlockID(1);
    std::vector<int> aiConnects(static_cast<size_t>(iNumItems) * 8);
    std::vector<int> aiIDs(static_cast<size_t>(iNumItems));
    for (size_t i = 0; i < aiConnects.size(); ++i)
        aiConnects[i] = static_cast<int>(i % 8) + 1;
    for (int i = 0; i < iNumItems; ++i)
        aiIDs[static_cast<size_t>(i)] = 2 * (iNumItems - i);
    BENCH_REQUIRE(elements.AddElements(KRFEM_HEXAHEDRONS, aiConnects.data(), iNumItems, aiIDs.data(), -1, -1));
    BENCH_REQUIRE(elements.WriteBlock());
    std::mt19937 random(7);
    std::shuffle(aiIDs.begin(), aiIDs.end(), random);
    for (bool bAsIDs : {true, false})
    {
        KRFSetBlock set(&writer, bAsIDs ? 1 : 2);
        set.SetSetID(bAsIDs ? 1 : 2);
        set.SetItemsSpecifiedAsIDs(bAsIDs);
        if (!bAsIDs)
            for (int i = 0; i < iNumItems; ++i)
                aiIDs[static_cast<size_t>(i)] = static_cast<int>((7919LL * i) % iNumItems);
        BENCH_REQUIRE(set.AddItems(aiIDs.data(), iNumItems, 10));
        BENCH_REQUIRE(set.WriteBlock());
    }
    BENCH_REQUIRE(writer.CloseOutputFile());
    krbench::SyncFile(path);
    return path;
}

void GetSet(benchmark::State& state, int iSetID)
{
    const int iNumItems = static_cast<int>(state.range(0));
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(SetFile(iNumItems).c_str()));
    KRDataKRFInterface interface;
    if (!interface.Open(asFiles, nullptr, nullptr))
    {
        state.SkipWithError("open failed");
        return;
    }
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    geometry->SetID(1);
    zvl::ref<KRDataFEMPart> part(new KRDataFEMPart);
    part->SetID(1);
    KRPartInterfaceInfo info;
    info.iElementBlockID = 10;
    part->SetInterfaceInfo(info);
    geometry->AddPart(part.p());
    KRDataFEMGeometryPtrArray apGeometries;
    apGeometries.Add(geometry.p());
    KRFEMSetSpec spec;
    spec.SetSetID(iSetID);
    spec.SetFEMGeometries(apGeometries);
    // The first request reads the set and element blocks from the file;
    // the iterations measure the lookups and the merge.
    zvl::ref<KRDataSet> warm(new KRDataSet);
    BENCH_REQUIRE(interface.GetSet(spec, warm.p(), nullptr, nullptr));
    for (auto _ : state)
    {
        zvl::ref<KRDataSet> set(new KRDataSet);
        if (!interface.GetSet(spec, set.p(), nullptr, nullptr) || set->GetNumItems() != iNumItems)
            state.SkipWithError("set not read");
        benchmark::DoNotOptimize(set->GetNumItems());
    }
    state.SetItemsProcessed(state.iterations() * iNumItems);
}

void BM_GetSetOfElementIDs(benchmark::State& state)
{
    GetSet(state, 1);
}
BENCHMARK(BM_GetSetOfElementIDs)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_GetSetOfElementIndices(benchmark::State& state)
{
    GetSet(state, 2);
}
BENCHMARK(BM_GetSetOfElementIndices)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A scalar block of n steps, so n states, each named by its step.
std::string StatesFile(int iNumStates)
{
    static std::map<int, std::string> s_files;
    std::string& path = s_files[iNumStates];
    if (!path.empty())
        return path;
    path = krbench::ProcessTempFile("krf-interface-states-" + std::to_string(iNumStates) + ".krf");
    KRFParser writer(KRString(L""));
    writer.SetOutputFile(KRString(path.c_str()));
    BENCH_REQUIRE(writer.CreateOutputFile(true, false));
    WriteGeometryAndNodes(writer);
    KRFTovrexScalarBlock scalar(&writer, 1);
    for (int i = 1; i <= iNumStates; ++i)
    {
        auto* pStep = new KRFResultStepInfo;
        pStep->iStepNumber = i;
        pStep->iStateID = i;
        pStep->fTime = 0.1f * static_cast<float>(i);
        pStep->aiResultBlockIDs.AddGrow(100);
        BENCH_REQUIRE(scalar.AddStep(pStep));
    }
    BENCH_REQUIRE(scalar.WriteBlock());
    BENCH_REQUIRE(writer.CloseOutputFile());
    krbench::SyncFile(path);
    return path;
}

// Open and the whole directory, as the database does it.
void BM_OpenAndMetaDataOfManyStates(benchmark::State& state)
{
    const int iNumStates = static_cast<int>(state.range(0));
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(StatesFile(iNumStates).c_str()));
    for (auto _ : state)
    {
        KRDataKRFInterface interface;
        zvl::ref<KRDatabaseMetaData> pMeta(new KRDatabaseMetaData);
        if (!interface.Open(asFiles, nullptr, nullptr) || !interface.GetMetaData(pMeta.p(), nullptr, nullptr) ||
            pMeta->GetStates().GetSize() != iNumStates)
            state.SkipWithError("directory not read");
    }
    state.SetItemsProcessed(state.iterations() * iNumStates);
}
BENCHMARK(BM_OpenAndMetaDataOfManyStates)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
