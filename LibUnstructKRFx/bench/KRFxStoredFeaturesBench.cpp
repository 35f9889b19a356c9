// Speed of the stored display features of a KRFx case.
//
// BM_StoredCutPlaneRead: GetCutPlane of one stored part of 1M triangles
// (node block of ~0.5M nodes, face set, per-node fringes and vectors) on a
// fresh interface per iteration (opened outside the timing; the results
// are freed outside it too, as the blocks are in the rounds below).
// BM_StoredCutPlaneBlocksAlone: reading those four blocks alone (plus the
// plane block) through a freshly parsed database. The first must stay within
// 1.5x of the second. BM_StoredCutPlaneBlocksAndOutputsAlone adds to the
// blocks the writing of fresh arrays of the result's sizes: the floor.
//
// BM_StoredPlanesOfOneState: 1,000 stored planes over 100 states (each plane
// a block of its own, each state one part on the plane's own face set and
// node block); the 1,000 GetCutPlane calls of one state on a fresh interface.
// BM_StoredPlanesBlocksAlone reads the blocks those calls use (the 1,000
// plane blocks and their 2,000 data blocks). The feature lookup is one map
// per kind built on first use, so the first must stay within 2x of the
// second.
//
// The archives (stored) are written once per process into TMPDIR.

#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROCutplaneGrid.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxIndexedFaceSetBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedCuttingPlaneBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROVectorArray.h"
#include "Foundation/KRORealArray.h"

#include "zvlArray.h"
#include "zvlRef.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"
#include "QlnBenchTempFiles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const int KRFX_STORED_BENCH_GRID = 708; // 708 x 708 nodes: 1,000,000 triangles
const int KRFX_STORED_BENCH_PLANES = 1000;
const int KRFX_STORED_BENCH_STATES = 100;

void KRFxStoredBenchCase(KRFxAccess& access)
{
    zvl::ref<zvl::XmlDocument> caseDoc = zvl::XmlDocument::create();
    zvl::XmlElement* pCase = caseDoc->createRootElement(zvl::String("Case"), 1, zvl::String("ns"));
    pCase->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
    pCase->setAttributeInt(zvl::String("DatabaseID"), 1);
    pCase->setAttributeString(zvl::String("FullDatabase"), zvl::String("True"));
    BENCH_REQUIRE(access.AddCase(caseDoc.p(), false));
}

KRFxPrecomputedItemPart* KRFxStoredBenchPart(int iIFS, int iNodes, int iFringes, int iVectors)
{
    auto* pPart = new KRFxPrecomputedItemPart;
    pPart->m_iIFSBlockID = iIFS;
    pPart->m_iNodeBlockID = iNodes;
    pPart->m_iFringesResultBlockID = iFringes;
    pPart->m_iVectorResultBlockID = iVectors;
    return pPart;
}

// Writes the archive through pfnFill once; later calls find it.
std::string KRFxStoredBenchArchive(const char* pszName, void (*pfnFill)(KRFxDatabase&))
{
    const std::string path = krbench::ProcessTempFile(pszName);
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && info.st_size > 0) return path;
    const std::string partial = path + ".part";
    {
        KRFxAccess access;
        access.SetArchiveParameters(0, 7, 65536, 65536);
        BENCH_REQUIRE(access.Open(KRString(partial.c_str()), KR_ZIP_CREATE));
        BENCH_REQUIRE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"bench"), nullptr)));
        {
            KRFxDatabase db(&access);
            BENCH_REQUIRE(db.Create(KRString(L"bench"), 1, KRString(L""), KRFEM_SIMULATION_STRUCTURAL,
                                    KRFEM_SOLUTION_TRANSIENT, KRString(L"")));
            pfnFill(db);
            BENCH_REQUIRE(db.WriteTOC());
        }
        KRFxStoredBenchCase(access);
        BENCH_REQUIRE(access.Close());
    }
    std::rename(partial.c_str(), path.c_str());
    krbench::SyncFile(path);
    return path;
}

// Node block 1, face set 2 (two triangles per grid cell), fringes 3,
// vectors 4, plane block 10 (plane 1, state 1).
void KRFxStoredBenchFillLarge(KRFxDatabase& db)
{
    const int n = KRFX_STORED_BENCH_GRID;
    std::vector<float> afCoords;
    afCoords.reserve(static_cast<size_t>(n) * n * 3);
    std::vector<float> afScalars;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
        {
            afCoords.insert(afCoords.end(), {static_cast<float>(i), static_cast<float>(j), 0.0f});
            afScalars.push_back(static_cast<float>(i + j));
        }
    zvl::ref<KRFxNodeBlock> nodes = new KRFxNodeBlock(&db, 1);
    BENCH_REQUIRE(nodes->SetNodes(afCoords.data(), n * n, nullptr));
    BENCH_REQUIRE(nodes->WriteBlock());
    zvl::ref<KRFxIndexedFaceSetBlock> faces = new KRFxIndexedFaceSetBlock(&db, 2);
    faces->SetNodeBlockID(1);
    std::vector<int> aiConnects;
    std::vector<int> aiStarts;
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i)
        {
            const int a = j * n + i;
            aiStarts.push_back(static_cast<int>(aiConnects.size()));
            aiConnects.insert(aiConnects.end(), {a, a + 1, a + n + 1});
            aiStarts.push_back(static_cast<int>(aiConnects.size()));
            aiConnects.insert(aiConnects.end(), {a, a + n + 1, a + n});
        }
    faces->SetConnects(aiConnects.data(), static_cast<int>(aiConnects.size()));
    faces->SetPolygonStart(aiStarts.data(), static_cast<int>(aiStarts.size()));
    BENCH_REQUIRE(faces->WriteBlock());
    zvl::ref<KRFxResultValuesBlock> scalars = new KRFxResultValuesBlock(&db, 3);
    scalars->SetDimension(1);
    BENCH_REQUIRE(scalars->SetResults(afScalars.data(), n * n, nullptr));
    BENCH_REQUIRE(scalars->WriteBlock());
    zvl::ref<KRFxResultValuesBlock> vectors = new KRFxResultValuesBlock(&db, 4);
    vectors->SetDimension(3);
    BENCH_REQUIRE(vectors->SetResults(afCoords.data(), n * n * 3, nullptr));
    BENCH_REQUIRE(vectors->WriteBlock());
    zvl::ref<KRFxPrecomputedCuttingPlaneBlock> plane = new KRFxPrecomputedCuttingPlaneBlock(&db, 10);
    plane->SetCaseID(1);
    plane->SetCuttingPlaneID(1);
    auto* pState = new KRFxPrecomputedCuttingPlaneState;
    pState->iStateID = 1;
    pState->apParts.Add(KRFxStoredBenchPart(2, 1, 3, 4));
    plane->AddState(pState);
    BENCH_REQUIRE(plane->WriteBlock());
}

// Plane p (block p + 1, plane ID p) uses face set 10000 + p and node block
// 20000 + p (a triangle) in each of its states.
void KRFxStoredBenchFillMany(KRFxDatabase& db)
{
    const float afCoords[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const int aiConnects[] = {0, 1, 2};
    const int iStart = 0;
    for (int p = 0; p < KRFX_STORED_BENCH_PLANES; ++p)
    {
        zvl::ref<KRFxNodeBlock> nodes = new KRFxNodeBlock(&db, 20000 + p);
        BENCH_REQUIRE(nodes->SetNodes(afCoords, 3, nullptr));
        BENCH_REQUIRE(nodes->WriteBlock());
        zvl::ref<KRFxIndexedFaceSetBlock> faces = new KRFxIndexedFaceSetBlock(&db, 10000 + p);
        faces->SetNodeBlockID(20000 + p);
        faces->SetConnects(aiConnects, 3);
        faces->SetPolygonStart(&iStart, 1);
        BENCH_REQUIRE(faces->WriteBlock());
        zvl::ref<KRFxPrecomputedCuttingPlaneBlock> plane = new KRFxPrecomputedCuttingPlaneBlock(&db, p + 1);
        plane->SetCaseID(1);
        plane->SetCuttingPlaneID(p);
        for (int s = 1; s <= KRFX_STORED_BENCH_STATES; ++s)
        {
            auto* pState = new KRFxPrecomputedCuttingPlaneState;
            pState->iStateID = s;
            pState->apParts.Add(KRFxStoredBenchPart(10000 + p, 20000 + p, -1, -1));
            plane->AddState(pState);
        }
        BENCH_REQUIRE(plane->WriteBlock());
    }
}

bool KRFxStoredBenchOpen(KRDataKRFxInterface& krfx, const std::string& path)
{
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(path.c_str()));
    return krfx.Open(asFiles, nullptr, nullptr);
}

// What the GetCutPlane calls of one timed round made; freed after the
// timing stops, as the blocks-alone rounds free their blocks.
struct KRFxStoredBenchMade
{
    std::vector<std::unique_ptr<KRFeatureExtractionResult>> results;
    std::vector<std::unique_ptr<KRCutPlaneGrid>> grids;
};

int KRFxStoredBenchCutPlanes(KRDataKRFxInterface& krfx, int iFirst, int iCount, int iStateID, KRFxStoredBenchMade* pMade)
{
    int iNumResults = 0;
    for (int p = iFirst; p < iFirst + iCount; ++p)
    {
        KRCutPlaneParameters params;
        params.SetID(p);
        KRFeatureExtractionResultPtrArray results;
        KRCutPlaneGrid* pGrid = nullptr;
        BENCH_REQUIRE(krfx.GetCutPlane(params, iStateID, &results, &pGrid, nullptr, nullptr));
        iNumResults += results.GetSize();
        for (int i = 0; i < results.GetSize(); ++i) pMade->results.emplace_back(results[i]);
        pMade->grids.emplace_back(pGrid);
    }
    return iNumResults;
}

// Reads the blocks of those kinds and IDs through a freshly parsed database;
// then, still timed, fMore (if any). fRelease (if any) runs with the timing
// paused, where the database is freed.
void KRFxStoredBenchReadBlocks(benchmark::State& state, const std::string& path,
                               const std::vector<std::pair<KRFxBlockType, int>>& blocks,
                               const std::function<void()>& fMore = nullptr,
                               const std::function<void()>& fRelease = nullptr)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto pAccess = std::make_unique<KRFxAccess>();
        BENCH_REQUIRE(pAccess->Open(KRString(path.c_str()), KR_ZIP_OPEN_READ_ONLY));
        auto pDb = std::make_unique<KRFxDatabase>(pAccess.get());
        BENCH_REQUIRE(pDb->Parse(KRString(L"Database001\\Database.xml"), nullptr));
        state.ResumeTiming();
        int iRead = 0;
        for (const auto& b : blocks)
        {
            KRFxBlock* pBlock = pDb->GetBlockByID(b.first, b.second);
            iRead += pBlock && pBlock->ReadBlock() ? 1 : 0;
        }
        if (fMore) fMore();
        benchmark::DoNotOptimize(iRead);
        state.PauseTiming();
        pDb.reset();
        pAccess.reset();
        if (fRelease) fRelease();
        state.ResumeTiming();
    }
}

void BM_StoredCutPlaneRead(benchmark::State& state)
{
    const std::string path = KRFxStoredBenchArchive("krfx-stored-plane-1m.krfx", KRFxStoredBenchFillLarge);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto pKrfx = std::make_unique<KRDataKRFxInterface>();
        if (!KRFxStoredBenchOpen(*pKrfx, path)) state.SkipWithError("open failed");
        KRFxStoredBenchMade made;
        state.ResumeTiming();
        benchmark::DoNotOptimize(KRFxStoredBenchCutPlanes(*pKrfx, 1, 1, 1, &made));
        state.PauseTiming();
        made = KRFxStoredBenchMade();
        pKrfx.reset();
        state.ResumeTiming();
    }
}

void BM_StoredCutPlaneBlocksAlone(benchmark::State& state)
{
    const std::string path = KRFxStoredBenchArchive("krfx-stored-plane-1m.krfx", KRFxStoredBenchFillLarge);
    KRFxStoredBenchReadBlocks(state, path,
                              {{KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 10},
                               {KRFX_BLOCK_INDEXED_FACE_SET, 2},
                               {KRFX_BLOCK_NODES, 1},
                               {KRFX_BLOCK_RESULT_VALUES, 3},
                               {KRFX_BLOCK_RESULT_VALUES, 4}});
}

// Not a target but the floor under BM_StoredCutPlaneRead: the blocks
// alone, then arrays of the result's kinds and sizes (vertices, triangle
// corners, widened scalars and vectors: about 34 MB) made and written once,
// freed with the timing paused. Fresh memory's first touch is most of it.
void BM_StoredCutPlaneBlocksAndOutputsAlone(benchmark::State& state)
{
    const std::string path = KRFxStoredBenchArchive("krfx-stored-plane-1m.krfx", KRFxStoredBenchFillLarge);
    const size_t uiNodes = static_cast<size_t>(KRFX_STORED_BENCH_GRID) * KRFX_STORED_BENCH_GRID;
    const size_t uiCorners = 6 * static_cast<size_t>(KRFX_STORED_BENCH_GRID - 1) * (KRFX_STORED_BENCH_GRID - 1);
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices;
    zvl::ref<zvl::Array<unsigned int>> corners;
    std::unique_ptr<KRRealArray> pScalars;
    std::unique_ptr<KRVectorArray> pVectors;
    KRFxStoredBenchReadBlocks(
        state, path,
        {{KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 10},
         {KRFX_BLOCK_INDEXED_FACE_SET, 2},
         {KRFX_BLOCK_NODES, 1},
         {KRFX_BLOCK_RESULT_VALUES, 3},
         {KRFX_BLOCK_RESULT_VALUES, 4}},
        [&] {
            vertices = new zvl::Array<zvl::Vec3f>(uiNodes);
            corners = new zvl::Array<unsigned int>(uiCorners);
            pScalars.reset(new KRRealArray);
            pVectors.reset(new KRVectorArray);
            BENCH_REQUIRE(pScalars->SizeUnfilled(static_cast<int>(uiNodes)));
            BENCH_REQUIRE(pVectors->SizeUnfilled(static_cast<int>(uiNodes)));
            zvl::Vec3f* pv = vertices->ptr();
            double* pd = pScalars->GetDataPtr();
            KRVector* pw = pVectors->GetDataPtr();
            for (size_t i = 0; i < uiNodes; ++i)
            {
                pv[i].set(static_cast<float>(i), 0.0f, 0.0f);
                pd[i] = static_cast<double>(i);
                pw[i] = KRVector(static_cast<double>(i), 0.0, 0.0);
            }
            unsigned int* pc = corners->ptr();
            for (size_t i = 0; i < uiCorners; ++i) pc[i] = static_cast<unsigned int>(i);
            benchmark::DoNotOptimize(pv);
            benchmark::DoNotOptimize(pc);
        },
        [&] {
            vertices = nullptr;
            corners = nullptr;
            pScalars.reset();
            pVectors.reset();
        });
}

void BM_StoredPlanesOfOneState(benchmark::State& state)
{
    const std::string path = KRFxStoredBenchArchive("krfx-stored-planes-1000.krfx", KRFxStoredBenchFillMany);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto pKrfx = std::make_unique<KRDataKRFxInterface>();
        if (!KRFxStoredBenchOpen(*pKrfx, path)) state.SkipWithError("open failed");
        KRFxStoredBenchMade made;
        made.results.reserve(KRFX_STORED_BENCH_PLANES);
        made.grids.reserve(KRFX_STORED_BENCH_PLANES);
        state.ResumeTiming();
        const int iNumResults = KRFxStoredBenchCutPlanes(*pKrfx, 0, KRFX_STORED_BENCH_PLANES, 50, &made);
        if (iNumResults != KRFX_STORED_BENCH_PLANES) state.SkipWithError("planes missing");
        state.PauseTiming();
        made = KRFxStoredBenchMade();
        pKrfx.reset();
        state.ResumeTiming();
    }
}

void BM_StoredPlanesBlocksAlone(benchmark::State& state)
{
    const std::string path = KRFxStoredBenchArchive("krfx-stored-planes-1000.krfx", KRFxStoredBenchFillMany);
    std::vector<std::pair<KRFxBlockType, int>> blocks;
    for (int p = 0; p < KRFX_STORED_BENCH_PLANES; ++p)
    {
        blocks.push_back({KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, p + 1});
        blocks.push_back({KRFX_BLOCK_INDEXED_FACE_SET, 10000 + p});
        blocks.push_back({KRFX_BLOCK_NODES, 20000 + p});
    }
    KRFxStoredBenchReadBlocks(state, path, blocks);
}

} // namespace

BENCHMARK(BM_StoredCutPlaneRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_StoredCutPlaneBlocksAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_StoredCutPlaneBlocksAndOutputsAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_StoredPlanesOfOneState)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_StoredPlanesBlocksAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
