// Speed of a database's block store: parsing a table of contents of 100,000
// blocks whose IDs come in ascending, descending or random order (the
// ascending one is the floor the others are held against), and looking
// every block up by ID in a kind whose IDs have gaps (so every lookup takes
// the binary search). The archives are written once per process into the
// temporary folder.

#include "BenchFiles.h"

#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxBlock.h"
#include "KRFx/KROKRFxDatabase.h"

#include "zvlXmlDocument.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

const int KRFX_STORE_BENCH_BLOCKS = 100000;

// IDs 5, 7, 9, ...: gaps, so no direct hit.
int KRFxStoreBenchID(int i)
{
    return 5 + 2 * i;
}

std::string KRFxStoreBenchArchive(int iOrder)
{
    static const char* const aszNames[3] = {"krfx-bench-toc-asc.krfx", "krfx-bench-toc-desc.krfx",
                                            "krfx-bench-toc-random.krfx"};
    const std::string path = krbench::ProcessTempFile(aszNames[iOrder]);
    if (krbench::FileSize(path) > 100000) return path;
    std::vector<int> aiIndex(KRFX_STORE_BENCH_BLOCKS);
    std::iota(aiIndex.begin(), aiIndex.end(), 0);
    if (iOrder == 1) std::reverse(aiIndex.begin(), aiIndex.end());
    if (iOrder == 2) std::shuffle(aiIndex.begin(), aiIndex.end(), std::mt19937(42));
    std::string toc = "<?xml version=\"1.0\"?>\n<DatabaseTOC DatabaseID=\"1\">\n";
    for (int i : aiIndex)
    {
        const std::string id = std::to_string(KRFxStoreBenchID(i));
        toc += "<Nodes ID=\"" + id + "\" File=\"Nodes\\Nodes" + id + ".xml\" />\n";
    }
    toc += "</DatabaseTOC>\n";
    KRFxAccess access;
    BENCH_REQUIRE(access.Open(KRString(path.c_str()), KR_ZIP_CREATE));
    BENCH_REQUIRE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"bench"), nullptr)));
    KRFxDatabase db(&access);
    BENCH_REQUIRE(
        db.Create(KRString(L"bench"), 1, KRString(L""), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER, KRString(L"")));
    BENCH_REQUIRE(access.WriteDataRaw(KRString(L"Database001\\Database-TOC.xml"), toc.data(),
                                      static_cast<unsigned int>(toc.size()), true));
    BENCH_REQUIRE(access.Close());
    krbench::SyncFile(path);
    return path;
}

void BM_ParseTOC(benchmark::State& state)
{
    KRFxAccess access;
    BENCH_REQUIRE(
        access.Open(KRString(KRFxStoreBenchArchive(static_cast<int>(state.range(0))).c_str()), KR_ZIP_OPEN_READ_ONLY));
    for (auto _ : state)
    {
        KRFxDatabase db(&access);
        if (!db.Parse(KRString(L"Database001\\Database.xml"), nullptr)) state.SkipWithError("parse failed");
        // The first lookup puts the parsed list in order: part of the parse.
        if (!db.GetBlockByID(KRFX_BLOCK_NODES, KRFxStoreBenchID(0))) state.SkipWithError("lookup failed");
    }
    state.SetItemsProcessed(state.iterations() * KRFX_STORE_BENCH_BLOCKS);
}
// 0 ascending, 1 descending, 2 random.
BENCHMARK(BM_ParseTOC)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LookUpEveryBlock(benchmark::State& state)
{
    KRFxAccess access;
    BENCH_REQUIRE(access.Open(KRString(KRFxStoreBenchArchive(2).c_str()), KR_ZIP_OPEN_READ_ONLY));
    KRFxDatabase db(&access);
    BENCH_REQUIRE(db.Parse(KRString(L"Database001\\Database.xml"), nullptr));
    for (auto _ : state)
    {
        long long llSum = 0;
        for (int i = 0; i < KRFX_STORE_BENCH_BLOCKS; ++i)
        {
            const KRFxBlock* pBlock = db.GetBlockByID(KRFX_BLOCK_NODES, KRFxStoreBenchID(i));
            llSum += pBlock ? pBlock->GetID() : 0;
        }
        benchmark::DoNotOptimize(llSum);
    }
    state.SetItemsProcessed(state.iterations() * KRFX_STORE_BENCH_BLOCKS);
}
BENCHMARK(BM_LookUpEveryBlock)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
