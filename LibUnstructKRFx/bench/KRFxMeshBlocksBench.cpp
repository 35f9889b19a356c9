// Speed of the KRFx mesh and result blocks on a model the size and shape of
// the VTK peer's load test (100^3 hexahedra over 101^3 nodes; 10 states of a
// per-node scalar and vector), written through the blocks into one archive
// stored and one deflated, each timed against its floor in the same run:
//  - ReadBlock of the node block, the element block and a scalar and a vector
//    values block (bytes per second of the entries' content) against the
//    archive's raw read of the same entries (which inflates the deflated
//    ones: zlib's floor);
//  - GetFEMElements of the read element block against the native element
//    block's GetFEMElements of the same hexahedra;
//  - 10,000 state lookups by ID over 10,000 states (state info, geometry and
//    result blocks) and 10,000 element lookups by ID against a
//    std::unordered_map over the same IDs;
//  - UpdateGeometryIDsBasedOnStateInfo over 1,000 and 10,000 states with
//    distinct block-ID lists;
//  - GetNumElements of 10,000 unread element blocks against parsing their
//    documents once with the XML layer.
// The archives are written once per process into the temporary folder.

#include "BenchFiles.h"
#include "BenchKRFGridModel.h"
#include "BenchKRFxHexModel.h"

#include "Database/KRODataFEMGeometryInfo.h"
#include "Database/KRODataStateInfo.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxStateInfoBlock.h"
#include "KRFx/KROKRFxZipRawData.h"

#include "zvlXmlDocument.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Times reading, converting and searching mesh blocks, pairing most measurements with a simpler
// floor that does comparable work. Two helpers write archives on first use and return their paths.
// The reading benchmarks open such a path through KRFxAccess, parse Database.xml into a
// KRFxDatabase and fetch blocks from it, so the access object is declared first and outlives the
// database. The lookup benchmarks instead fill blocks in memory and draw their IDs from one shared
// sequence, which makes their times comparable with the hash map's.
const int KRFX_MESH_BENCH_CELLS = 100;
const int KRFX_MESH_BENCH_STATES = 10;
// Also the modulus of the lookup order and the number of documents in the small-block archive. It
// must share no factor with 7919, or some IDs would be asked repeatedly and others not at all.
const int KRFX_MESH_BENCH_LOOKUPS = 10000;

// Returns the path of the stored or deflated model archive, writing it if needed. The two variants
// have different file names, so both can exist side by side and differ just in compression.
std::string KRFxMeshBenchArchive(bool bDeflated)
{
    const std::string path = krbench::ProcessTempFile(bDeflated ? "krfx-mesh-deflated.krfx" : "krfx-mesh-stored.krfx");
    // A file above this size counts as complete and is reused by later calls. If the model
    // constants were lowered so far that the archive stayed below 1,000,000 bytes, each call would
    // write it again.
    if (krbench::FileSize(path) > 1000000) return path;
    KRFxAccess access;
    BENCH_REQUIRE(access.Open(KRString(path.c_str()), KR_ZIP_CREATE));
    // 0 gives the stored archive and -1 the deflated one. This comes before the first entry is
    // written, so that it applies to the main document and all blocks.
    access.SetArchiveParameters(bDeflated ? -1 : 0, -1, -1, -1);
    BENCH_REQUIRE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"bench"), nullptr)));
    KRFxDatabase db(&access);
    BENCH_REQUIRE(
        db.Create(KRString(L"bench"), 1, KRString(L""), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER, KRString(L"")));
    krbench::WriteKRFxHexModel(db, KRFX_MESH_BENCH_CELLS, KRFX_MESH_BENCH_STATES);
    // Written once the model's blocks are in the database, and before the archive is closed, so
    // that a later Parse can find them.
    BENCH_REQUIRE(db.WriteTOC());
    BENCH_REQUIRE(access.Close());
    krbench::SyncFile(path);
    return path;
}

// One block to read, named in two ways: by type and ID for ReadBlock, and by archive entry for the
// raw read. Both must refer to the same data, because the entry's size is also used as the byte
// count of ReadBlock.
struct KRFxMeshBenchKind
{
    KRFxBlockType eType;
    int iID;
    const char* pszEntry;
};

// The row number is the first benchmark argument. A new row needs its index added to both
// ArgsProduct lists, and an index past the last row would read outside the table.
const KRFxMeshBenchKind sg_krfxMeshBenchKinds[] = {
    {KRFX_BLOCK_NODES, 1, "Database001\\Nodes\\Nodes0001.dat"},
    {KRFX_BLOCK_ELEMENTS, 1, "Database001\\Elements\\Elements0001-0001.dat"},
    {KRFX_BLOCK_RESULT_VALUES, 1, "Database001\\ResultValues\\ResultValues0001.dat"},
    {KRFX_BLOCK_RESULT_VALUES, 2, "Database001\\ResultValues\\ResultValues0002.dat"},
};

// Arguments: kind (index into the table), deflated.
void BM_RawRead(benchmark::State& state)
{
    const KRFxMeshBenchKind& kind = sg_krfxMeshBenchKinds[state.range(0)];
    KRFxAccess access;
    // Creates the archive if it is not there yet, which happens before the timed loop.
    BENCH_REQUIRE(access.Open(KRString(KRFxMeshBenchArchive(state.range(1) != 0).c_str()), KR_ZIP_OPEN_READ_ONLY));
    size_t nBytes = 0;
    for (auto _ : state)
    {
        // Constructed anew in each iteration, so the time includes obtaining and releasing the
        // buffer as well as reading.
        KRFxZipRawData data;
        if (!access.ReadDataRaw(KRString(kind.pszEntry), &data)) state.SkipWithError("read failed");
        nBytes = data.NumBytes();
        benchmark::DoNotOptimize(data.DataPtr());
    }
    // The size from the last iteration stands for all of them, since the same entry is read every
    // time.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * nBytes));
}
// Four kinds times two compressions give eight runs. Wall-clock time is used so that waiting for
// the file counts too.
BENCHMARK(BM_RawRead)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// Fetches the block through the parsed database and times ReadBlock alone. The throughput is based
// on the raw entry's size, so it can be compared directly with BM_RawRead for the same arguments.
void BM_ReadBlock(benchmark::State& state)
{
    const KRFxMeshBenchKind& kind = sg_krfxMeshBenchKinds[state.range(0)];
    KRFxAccess access;
    BENCH_REQUIRE(access.Open(KRString(KRFxMeshBenchArchive(state.range(1) != 0).c_str()), KR_ZIP_OPEN_READ_ONLY));
    KRFxDatabase db(&access);
    BENCH_REQUIRE(db.Parse(KRString(L"Database001\\Database.xml"), nullptr));
    KRFxBlock* pBlock = db.GetBlockByID(kind.eType, kind.iID);
    // SkipWithError does not leave the function, which is why the loop tests pBlock again before
    // using it.
    if (!pBlock) state.SkipWithError("no block");
    KRFxZipRawData data;
    // Read once outside the loop, just to learn the number of content bytes.
    BENCH_REQUIRE(access.ReadDataRaw(KRString(kind.pszEntry), &data));
    const size_t nBytes = data.NumBytes();
    for (auto _ : state)
    {
        if (!pBlock || !pBlock->ReadBlock()) state.SkipWithError("read failed");
        // The block is freed with the timer stopped, so that each timed ReadBlock starts from an
        // unread block and the release is not counted.
        state.PauseTiming();
        if (pBlock) pBlock->FreeBlock();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * nBytes));
}
BENCHMARK(BM_ReadBlock)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads the element block once and then times just the conversion to KRDataFEMElements. The stored
// archive is enough here, because compression plays no part once the block is read.
void BM_GetFEMElements(benchmark::State& state)
{
    KRFxAccess access;
    BENCH_REQUIRE(access.Open(KRString(KRFxMeshBenchArchive(false).c_str()), KR_ZIP_OPEN_READ_ONLY));
    KRFxDatabase db(&access);
    BENCH_REQUIRE(db.Parse(KRString(L"Database001\\Database.xml"), nullptr));
    KRFxElementBlock* pBlock = dynamic_cast<KRFxElementBlock*>(db.GetBlockByID(KRFX_BLOCK_ELEMENTS, 1));
    if (!pBlock || !pBlock->ReadBlock()) state.SkipWithError("read failed");
    for (auto _ : state)
    {
        // The ref gives up its set at the end of the iteration, inside the timed part. The native
        // benchmark below does the same, so the two stay comparable.
        zvl::ref<KRDataFEMElements> set(pBlock ? pBlock->GetFEMElements() : nullptr);
        benchmark::DoNotOptimize(set.p());
    }
    // One iteration counts 100 * 100 * 100 = 1,000,000 hexahedra. The iteration count stands first
    // so that the product is formed in its 64-bit type; as int it would overflow from 2,148
    // iterations on.
    state.SetItemsProcessed(state.iterations() * KRFX_MESH_BENCH_CELLS * KRFX_MESH_BENCH_CELLS *
                            KRFX_MESH_BENCH_CELLS);
}
BENCHMARK(BM_GetFEMElements)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of GetFEMElements: the native format's element block of the same
// hexahedra (with ids, as it is read from the files of the KRF benchmarks).
void BM_KRFElementBlockGetFEMElements(benchmark::State& state)
{
    KRFParser parser{KRString(L"")};
    KRFElementBlock block(&parser, 1);
    // Uses the same number of cells per side as the KRFx archive, so that items per second can be
    // compared.
    krbench::FillHexGridElementBlock(block, KRFX_MESH_BENCH_CELLS);
    for (auto _ : state)
    {
        zvl::ref<KRDataFEMElements> set(block.GetFEMElements());
        if (!set) state.SkipWithError("GetFEMElements failed");
        benchmark::DoNotOptimize(set.p());
    }
    state.SetItemsProcessed(state.iterations() * KRFX_MESH_BENCH_CELLS * KRFX_MESH_BENCH_CELLS *
                            KRFX_MESH_BENCH_CELLS);
}
BENCHMARK(BM_KRFElementBlockGetFEMElements)->Unit(benchmark::kMillisecond)->UseRealTime();

// IDs 3, 10, 17, ... of the lookups, and the order they are asked in.
int KRFxMeshBenchID(int i)
{
    // The gaps of 7 keep an ID from ever equalling its index, so a lookup cannot succeed by taking
    // the ID as a position. The largest ID is 3 + 7 * 9999 = 69996.
    return 3 + 7 * i;
}
// Visits all IDs once per pass in a scattered order, since 7919 is prime and does not divide
// 10000. For i = 0, 1, 2 the indices are 0, 7919 and 5838, giving IDs 3, 55436 and 40869. The
// product stays within int up to i = 271181, which limits how far the lookup count can grow.
int KRFxMeshBenchAsked(int i)
{
    return KRFxMeshBenchID((i * 7919) % KRFX_MESH_BENCH_LOOKUPS);
}

void BM_LookupUnorderedMap(benchmark::State& state)
{
    std::unordered_map<int, int> map;
    for (int i = 0; i < KRFX_MESH_BENCH_LOOKUPS; ++i) map.emplace(KRFxMeshBenchID(i), i);
    for (auto _ : state)
    {
        int iSum = 0;
        // The iterator is used without a test against end(), which holds because the asked IDs are
        // exactly the inserted ones.
        for (int i = 0; i < KRFX_MESH_BENCH_LOOKUPS; ++i) iSum += map.find(KRFxMeshBenchAsked(i))->second;
        benchmark::DoNotOptimize(iSum);
    }
    state.SetItemsProcessed(state.iterations() * KRFX_MESH_BENCH_LOOKUPS);
}
BENCHMARK(BM_LookupUnorderedMap);

// Fills the block in memory, without a database, and then times a full pass of ID lookups. The IDs
// found are summed to keep the calls alive; the sum is 349,995,000, which fits an int.
void BM_LookupStateInfo(benchmark::State& state)
{
    KRFxStateInfoBlock block(nullptr, 1);
    for (int i = 0; i < KRFX_MESH_BENCH_LOOKUPS; ++i)
    {
        KRFxStateInfo* pInfo = new KRFxStateInfo;
        pInfo->id = KRFxMeshBenchID(i);
        block.AddStateInfo(pInfo);
    }
    for (auto _ : state)
    {
        int iSum = 0;
        for (int i = 0; i < KRFX_MESH_BENCH_LOOKUPS; ++i) iSum += block.GetStateInfoByID(KRFxMeshBenchAsked(i))->id;
        benchmark::DoNotOptimize(iSum);
    }
    state.SetItemsProcessed(state.iterations() * KRFX_MESH_BENCH_LOOKUPS);
}
BENCHMARK(BM_LookupStateInfo);

void BM_LookupGeometryState(benchmark::State& state)
{
    KRFxGeometryBlock block(nullptr, 1);
    // Set before the states are added, and equal to the count of 1 that each state is constructed
    // with.
    block.SetGeometryCountPerState(1);
    for (int i = 0; i < KRFX_MESH_BENCH_LOOKUPS; ++i) block.AddState(new KRFxGeometryState(KRFxMeshBenchID(i), 1));
    for (auto _ : state)
    {
        int iSum = 0;
        for (int i = 0; i < KRFX_MESH_BENCH_LOOKUPS; ++i)
            iSum += block.GetStateByID(KRFxMeshBenchAsked(i))->GetStateID();
        benchmark::DoNotOptimize(iSum);
    }
    state.SetItemsProcessed(state.iterations() * KRFX_MESH_BENCH_LOOKUPS);
}
BENCHMARK(BM_LookupGeometryState);

void BM_LookupResultState(benchmark::State& state)
{
    KRFxResultBlock block(nullptr, 1);
    for (int i = 0; i < KRFX_MESH_BENCH_LOOKUPS; ++i)
    {
        KRFxResultState* pState = new KRFxResultState;
        // The ID is set before the state is handed to the block, which is searched by that ID
        // later.
        pState->iStateID = KRFxMeshBenchID(i);
        block.AddState(pState);
    }
    for (auto _ : state)
    {
        int iSum = 0;
        for (int i = 0; i < KRFX_MESH_BENCH_LOOKUPS; ++i) iSum += block.GetStateByID(KRFxMeshBenchAsked(i))->iStateID;
        benchmark::DoNotOptimize(iSum);
    }
    state.SetItemsProcessed(state.iterations() * KRFX_MESH_BENCH_LOOKUPS);
}
BENCHMARK(BM_LookupResultState);

void BM_LookupElementIndex(benchmark::State& state)
{
    KRFxElementBlock block(nullptr, 1);
    KRFxElementBlockGroup* pGroup = new KRFxElementBlockGroup;
    // A point has one node, so one connectivity entry per element matches iNumElements; a
    // hexahedron would need eight. Both arrays are complete before the group is added.
    pGroup->elementType = KRFEM_POINTS;
    pGroup->iNumElements = KRFX_MESH_BENCH_LOOKUPS;
    for (int i = 0; i < KRFX_MESH_BENCH_LOOKUPS; ++i)
    {
        pGroup->aiConnects.AddGrow(i);
        pGroup->aiIDs.AddGrow(KRFxMeshBenchID(i));
    }
    BENCH_REQUIRE(block.AddElementGroup(pGroup));
    for (auto _ : state)
    {
        int iSum = 0;
        for (int i = 0; i < KRFX_MESH_BENCH_LOOKUPS; ++i) iSum += block.GetElementIndex(KRFxMeshBenchAsked(i));
        benchmark::DoNotOptimize(iSum);
    }
    state.SetItemsProcessed(state.iterations() * KRFX_MESH_BENCH_LOOKUPS);
}
BENCHMARK(BM_LookupElementIndex);

// Argument: states, each with its own block-ID list (two blocks).
void BM_UpdateGeometryIDs(benchmark::State& state)
{
    const int iStates = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        // The block and both arrays are rebuilt with the timer stopped, so that each timed call
        // starts from input no earlier call has updated.
        state.PauseTiming();
        KRFxGeometryBlock block(nullptr, 1);
        block.SetGeometryCountPerState(1);
        KRDataFEMGeometryInfoINPArray geometries;
        KRDataFEMGeometryInfo* pGeometry = new KRDataFEMGeometryInfo;
        pGeometry->SetGeometryID(0);
        geometries.Add(pGeometry);
        KRDataStateInfoINPArray states;
        for (int s = 0; s < iStates; ++s)
        {
            KRFxGeometryState* pState = new KRFxGeometryState(s + 1, 1);
            KRFxGeometryPart part;
            // State s + 1 gets blocks s and s + 1: state 1 has {0, 1}, state 2 has {1, 2}.
            // Neighbours share a block, yet no two lists are equal, so no state can reuse
            // another's list.
            part.blockID = s;
            pState->AddGeometryPart(0, part);
            part.blockID = s + 1;
            pState->AddGeometryPart(0, part);
            block.AddState(pState);
            KRDataStateInfo* pInfo = new KRDataStateInfo;
            // Matches the ID of the geometry state made above, so that the update finds a state
            // for each info.
            pInfo->SetID(s + 1);
            states.Add(pInfo);
        }
        // The objects built above are destroyed at the end of the loop body, so their release
        // falls into the measured time.
        state.ResumeTiming();
        block.UpdateGeometryIDsBasedOnStateInfo(&geometries, &states);
        benchmark::DoNotOptimize(geometries.GetAt(0));
    }
    state.SetItemsProcessed(state.iterations() * iStates);
}
BENCHMARK(BM_UpdateGeometryIDs)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10,000 small element block documents in one stored archive.
std::string KRFxMeshBenchDocuments()
{
    const std::string path = krbench::ProcessTempFile("krfx-mesh-documents.krfx");
    if (krbench::FileSize(path) > 100000) return path;
    KRFxAccess access;
    BENCH_REQUIRE(access.Open(KRString(path.c_str()), KR_ZIP_CREATE));
    BENCH_REQUIRE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"bench"), nullptr)));
    KRFxDatabase db(&access);
    BENCH_REQUIRE(
        db.Create(KRString(L"bench"), 1, KRString(L""), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER, KRString(L"")));
    // Block IDs run from 1 to 10,000, each block holding a single point element. Node block 1 is
    // referred to by ID but not written to this archive.
    for (int b = 1; b <= KRFX_MESH_BENCH_LOOKUPS; ++b)
    {
        zvl::ref<KRFxElementBlock> block = new KRFxElementBlock(&db, b);
        block->SetNodeBlockID(1);
        KRFxElementBlockGroup* pGroup = new KRFxElementBlockGroup;
        pGroup->elementType = KRFEM_POINTS;
        pGroup->iNumElements = 1;
        pGroup->aiConnects.AddGrow(b);
        BENCH_REQUIRE(block->AddElementGroup(pGroup));
        BENCH_REQUIRE(block->WriteBlock());
    }
    BENCH_REQUIRE(db.WriteTOC());
    BENCH_REQUIRE(access.Close());
    krbench::SyncFile(path);
    return path;
}

void BM_UnreadElementCounts(benchmark::State& state)
{
    KRFxAccess access;
    BENCH_REQUIRE(access.Open(KRString(KRFxMeshBenchDocuments().c_str()), KR_ZIP_OPEN_READ_ONLY));
    for (auto _ : state)
    {
        state.PauseTiming();
        // A freshly parsed database per iteration keeps the element blocks unread, so that the
        // counts cannot come from data loaded by an earlier iteration.
        KRFxDatabase db(&access);
        BENCH_REQUIRE(db.Parse(KRString(L"Database001\\Database.xml"), nullptr));
        state.ResumeTiming();
        long long llSum = 0;
        for (int i = 0; i < db.GetNumBlocks(KRFX_BLOCK_ELEMENTS); ++i)
        {
            KRFxElementBlock* pBlock = static_cast<KRFxElementBlock*>(db.GetBlockByIndex(KRFX_BLOCK_ELEMENTS, i));
            // Asks three questions per block, the count twice, so that parsing the document again
            // for each call would show as a multiple of the floor below. Each answer is 1, so the
            // sum is 30,000.
            llSum += pBlock->GetNumElements() + pBlock->GetOrParseNodeBlockID() + pBlock->GetNumElements();
        }
        benchmark::DoNotOptimize(llSum);
    }
    state.SetItemsProcessed(state.iterations() * KRFX_MESH_BENCH_LOOKUPS);
}
BENCHMARK(BM_UnreadElementCounts)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor for BM_UnreadElementCounts: parses each block's document once into a new XmlDocument.
// One database serves all iterations, because it supplies just the file names and the access to
// the archive.
void BM_UnreadElementDocumentsParsedOnce(benchmark::State& state)
{
    KRFxAccess access;
    BENCH_REQUIRE(access.Open(KRString(KRFxMeshBenchDocuments().c_str()), KR_ZIP_OPEN_READ_ONLY));
    KRFxDatabase db(&access);
    BENCH_REQUIRE(db.Parse(KRString(L"Database001\\Database.xml"), nullptr));
    for (auto _ : state)
    {
        for (int i = 0; i < db.GetNumBlocks(KRFX_BLOCK_ELEMENTS); ++i)
        {
            zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
            BENCH_REQUIRE(db.ReadXmlFile(db.GetBlockByIndex(KRFX_BLOCK_ELEMENTS, i)->GetXmlFilename(), doc.p()));
            benchmark::DoNotOptimize(doc.p());
        }
    }
    state.SetItemsProcessed(state.iterations() * KRFX_MESH_BENCH_LOOKUPS);
}
BENCHMARK(BM_UnreadElementDocumentsParsedOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Expands to main(), of which a program can have just one, so benchmark sources linked with this
// one must register their benchmarks without defining it again.
BENCHMARK_MAIN();
