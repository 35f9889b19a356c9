// Speed of a KRFx case's directory as the number of results grows: 100 and
// 1,000 Results blocks over 10,000 states (each block with values in 20
// states; of every eight results five scalars, a vector, a tensor and a
// displacement, so that a single full-database case also registers the
// derived results). The per-state lists, the Results block lookups and the
// ordering by root must stay linear in the results: 1,000 results within 12x
// the time of 100.
//
// BM_KRFxResultsMetaDataCold opens a fresh interface per iteration (outside
// the timing) and times GetMetaData, which reads every block document;
// BM_KRFxResultsMetaDataWarm times further runs on one interface, whose
// blocks stay read, so only the directory's own work is timed. The archives
// (stored) are written once per process into the temporary folder.
//
// BM_KRFxResultsPartValues times GetScalar of one state whose entry lists a
// values block per part: 1,000 and 10,000 parts (one triangle each, on an
// element block of its own over one shared node block), each block mapped
// to its part's element block. The blocks find their parts through the
// part index built once per call, so 10,000 parts must apply within 12x
// the time of 1,000. The geometry is loaded once, outside the timing.
//
// BM_KRFxQueryOneNodeOverStates queries one node of one result over 1,000
// and 10,000 states, each state's values in a block of their own.

#include "BenchKRFxInterfaceArchive.h"

#include "KRFxInterface/KRODataKRFxInterface.h"
#include "Database/KRODatabaseMetaData.h"
#include "KRFx/KROKRFxAccess.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataValueCollection.h"
#include "DataModel/KROFEMGeometryItem.h"
#include "Database/KROFEMQuerySpec.h"
#include "Database/KROFEMGeometrySpec.h"
#include "Database/KROFEMResultSpec.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxGeometryInfoBlock.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxStateInfoBlock.h"
#include "Foundation/KROStringArray.h"

#include "zvlRef.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// Builds synthetic KRFx archives on demand and times the interface's metadata, scalar and query
// calls on them. The builders tie block, part, state and result IDs together by simple arithmetic,
// and the part and query benchmarks check a returned value against the formula used for writing. A
// change to what a builder stores therefore needs the same change in the check. Where values are
// read, the archive is opened and its metadata and geometry are loaded before the loop, because
// the specs refer to that geometry.
const int KRFX_RESULTS_BENCH_STATES = 10000;
const int KRFX_RESULTS_BENCH_STATES_PER_RESULT = 20;

// Returns the path of an archive with the given number of results, writing it if no non-empty file
// has that name yet. The content goes to a ".part" file that is renamed after closing, so a run
// that stops halfway leaves nothing under the final name that a later call would take as complete.
// The archive serves the metadata benchmarks: it lists values block IDs but holds no values, node
// or element blocks.
std::string KRFxResultsBenchArchive(int iNumResults)
{
    const std::string path = krbench::ProcessTempFile("krfx-results-bench-" + std::to_string(iNumResults) + ".krfx");
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && info.st_size > 0) return path;
    // The inner scope that follows destroys the database and the access object before the rename,
    // so neither still refers to the file when it changes its name.
    const std::string partial = path + ".part";
    {
        KRFxAccess access;
        access.SetArchiveParameters(0, 7, 65536, 65536);
        BENCH_REQUIRE(access.Open(KRString(partial.c_str()), KR_ZIP_CREATE));
        BENCH_REQUIRE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"bench"), nullptr)));
        KRFxDatabase db(&access);
        BENCH_REQUIRE(db.Create(KRString(L"bench"), 1, KRString(L""), KRFEM_SIMULATION_STRUCTURAL,
                                KRFEM_SOLUTION_TRANSIENT, KRString(L"")));
        zvl::ref<KRFxGeometryBlock> geometry = new KRFxGeometryBlock(&db, 1);
        geometry->SetGeometryCountPerState(1);
        KRFxGeometryState* pState = new KRFxGeometryState(1, 1);
        KRFxGeometryPart part;
        part.partID = 1;
        part.blockID = 1;
        pState->AddGeometryPart(0, part);
        geometry->AddState(pState);
        BENCH_REQUIRE(geometry->WriteBlock());
        zvl::ref<KRFxGeometryInfoBlock> geometryInfo = new KRFxGeometryInfoBlock(&db, 1);
        geometryInfo->SetGeometryCountPerState(1);
        KRFxGeometryInfo partInfos;
        partInfos.AddPartInfo(1, -1, KRString(L"Part"), false);
        geometryInfo->SetGeometryInfo(0, partInfos);
        BENCH_REQUIRE(geometryInfo->WriteBlock());
        zvl::ref<KRFxStateInfoBlock> states = new KRFxStateInfoBlock(&db, 1);
        // State IDs run from 1 to 10,000 without gaps; the result entries below must stay within
        // that range.
        for (int s = 1; s <= KRFX_RESULTS_BENCH_STATES; ++s)
        {
            KRFxStateInfo* pInfo = new KRFxStateInfo;
            pInfo->id = s;
            pInfo->name = KRString::MakeForm("Time %d", s);
            pInfo->refValue = static_cast<float>(s);
            states->AddStateInfo(pInfo);
        }
        BENCH_REQUIRE(states->WriteBlock());
        // Indexed by r % 8. For 100 results this gives 12 full rounds and 4 more scalars: 64
        // scalars and 12 each of vectors, tensors and displacements. For 1,000 results it gives
        // 625 scalars and 125 of each other kind.
        static const KRFEMResultType s_aeKinds[] = {KRFEM_RESTYPE_SCALAR, KRFEM_RESTYPE_SCALAR, KRFEM_RESTYPE_SCALAR,
                                                    KRFEM_RESTYPE_SCALAR, KRFEM_RESTYPE_SCALAR, KRFEM_RESTYPE_VECTOR,
                                                    KRFEM_RESTYPE_TENSOR, KRFEM_RESTYPE_DISPLACEMENT};
        for (int r = 0; r < iNumResults; ++r)
        {
            // Block IDs start at 1 while the result IDs set below start at 0, so result r lives in
            // Results block r + 1.
            zvl::ref<KRFxResultBlock> result = new KRFxResultBlock(&db, r + 1);
            result->SetName(KRString::MakeForm("Result %d", r));
            result->SetResultType(s_aeKinds[r % 8]);
            result->SetResultMapping(KRFEM_RESMAPPING_NODES);
            result->SetResultID(KRResultID(r, -1));
            const int iStride = KRFX_RESULTS_BENCH_STATES / KRFX_RESULTS_BENCH_STATES_PER_RESULT;
            for (int k = 0; k < KRFX_RESULTS_BENCH_STATES_PER_RESULT; ++k)
            {
                KRFxResultState* pEntry = new KRFxResultState;
                // The stride is 10,000 / 20 = 500, so the 20 states of a result are distinct and
                // spread over the whole range, and the factor 37 shifts them from result to
                // result. For r = 3 the states are 112, 612, up to 9612. From r = 14 on the modulo
                // wraps, so the entries are no longer in ascending order: for r = 999, state 9964
                // is followed by 464.
                pEntry->iStateID = (r * 37 + k * iStride) % KRFX_RESULTS_BENCH_STATES + 1;
                // Gives every entry an ID of its own: result 0 takes 1 to 20, result 1 takes 21 to
                // 40, and result 999 ends at 20,000.
                pEntry->aiValuesBlockIDs.AddGrow(r * KRFX_RESULTS_BENCH_STATES_PER_RESULT + k + 1);
                result->AddState(pEntry);
            }
            BENCH_REQUIRE(result->WriteBlock());
        }
        // Comes after the last WriteBlock of this database, when all its blocks are known, and
        // before the archive is closed.
        BENCH_REQUIRE(db.WriteTOC());
        zvl::ref<zvl::XmlDocument> caseDoc = zvl::XmlDocument::create();
        zvl::XmlElement* pCase = caseDoc->createRootElement(zvl::String("Case"), 1, zvl::String("ns"));
        pCase->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
        // Must equal the database ID passed to db.Create above, as this number links the case to
        // its database.
        pCase->setAttributeInt(zvl::String("DatabaseID"), 1);
        pCase->setAttributeString(zvl::String("FullDatabase"), zvl::String("True"));
        BENCH_REQUIRE(access.AddCase(caseDoc.p(), false));
        // Closed explicitly instead of leaving it to the destructor, so that a failure while
        // finishing the archive is noticed before the file gets its final name.
        BENCH_REQUIRE(access.Close());
    }
    std::rename(partial.c_str(), path.c_str());
    krbench::SyncFile(path);
    return path;
}

// Writes the archive first if it does not exist yet, so a caller that must keep the writing out of
// its measurement has to have it built beforehand.
bool KRFxResultsBenchOpen(KRDataKRFxInterface& krfx, int iNumResults)
{
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(KRFxResultsBenchArchive(iNumResults).c_str()));
    return krfx.Open(asFiles, nullptr, nullptr);
}

// The result count comes from the benchmark argument, the other two from the metadata the
// interface filled. They can be compared with the stored kinds, such as 64 scalars and 12 vectors
// for 100 results, to see what the directory registered.
void KRFxResultsBenchCounters(benchmark::State& state, const KRDatabaseMetaData& meta)
{
    state.counters["results"] = static_cast<double>(state.range(0));
    state.counters["scalars"] = meta.GetScalars().GetSize();
    state.counters["vectors"] = meta.GetVectors().GetSize();
}

void BM_KRFxResultsMetaDataCold(benchmark::State& state)
{
    const int iNumResults = static_cast<int>(state.range(0));
    // Builds the archive ahead of the loop, so the first iteration finds the file in place just as
    // the later ones do.
    KRFxResultsBenchArchive(iNumResults);
    zvl::ref<KRDatabaseMetaData> last;
    for (auto _ : state)
    {
        state.PauseTiming();
        KRDataKRFxInterface krfx;
        if (!KRFxResultsBenchOpen(krfx, iNumResults)) state.SkipWithError("open failed");
        zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
        state.ResumeTiming();
        if (!krfx.GetMetaData(meta.p(), nullptr, nullptr)) state.SkipWithError("meta data failed");
        state.PauseTiming();
        // Keeps the newest metadata alive beyond the iteration. The object of the previous
        // iteration loses its last reference here, while the timer is paused, so its release is
        // not measured.
        last = meta;
        state.ResumeTiming();
    }
    // Null if the loop body never ran; then there is nothing to count.
    if (last) KRFxResultsBenchCounters(state, *last);
}
BENCHMARK(BM_KRFxResultsMetaDataCold)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_KRFxResultsMetaDataWarm(benchmark::State& state)
{
    const int iNumResults = static_cast<int>(state.range(0));
    KRDataKRFxInterface krfx;
    if (!KRFxResultsBenchOpen(krfx, iNumResults)) state.SkipWithError("open failed");
    zvl::ref<KRDatabaseMetaData> first(new KRDatabaseMetaData);
    // This first run reads the block documents, so the loop starts with them in memory. Without it
    // the first timed iteration would pay for the reading. Its metadata also supplies the counters
    // after the loop.
    BENCH_REQUIRE(krfx.GetMetaData(first.p(), nullptr, nullptr));
    for (auto _ : state)
    {
        zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
        if (!krfx.GetMetaData(meta.p(), nullptr, nullptr)) state.SkipWithError("meta data failed");
        benchmark::DoNotOptimize(meta->GetScalars().GetSize());
    }
    KRFxResultsBenchCounters(state, *first);
}
BENCHMARK(BM_KRFxResultsMetaDataWarm)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Parts 1 .. n on element blocks 1 .. n (a triangle over nodes 0, 1, 2 of
// node block 1), state 1, and scalar result 1 per element whose entry lists
// values blocks 1 .. n, block i mapped to element block i.
std::string KRFxPartValuesBenchArchive(int iNumParts)
{
    const std::string path = krbench::ProcessTempFile("krfx-part-values-bench-" + std::to_string(iNumParts) + ".krfx");
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && info.st_size > 0) return path;
    const std::string partial = path + ".part";
    {
        KRFxAccess access;
        access.SetArchiveParameters(0, 7, 65536, 65536);
        BENCH_REQUIRE(access.Open(KRString(partial.c_str()), KR_ZIP_CREATE));
        BENCH_REQUIRE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"bench"), nullptr)));
        KRFxDatabase db(&access);
        BENCH_REQUIRE(db.Create(KRString(L"bench"), 1, KRString(L""), KRFEM_SIMULATION_STRUCTURAL,
                                KRFEM_SOLUTION_STATIC, KRString(L"")));
        const float afCoords[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        zvl::ref<KRFxNodeBlock> nodes = new KRFxNodeBlock(&db, 1);
        // No node IDs are passed here, so the nodes are addressed by index; the query archive
        // further down does give IDs.
        BENCH_REQUIRE(nodes->SetNodes(afCoords, 3, nullptr));
        BENCH_REQUIRE(nodes->WriteBlock());
        zvl::ref<KRFxGeometryBlock> geometry = new KRFxGeometryBlock(&db, 1);
        geometry->SetGeometryCountPerState(1);
        KRFxGeometryState* pState = new KRFxGeometryState(1, 1);
        KRFxGeometryInfo partInfos;
        zvl::ref<KRFxResultBlock> result = new KRFxResultBlock(&db, 1);
        result->SetName(KRString(L"Per part"));
        result->SetResultType(KRFEM_RESTYPE_SCALAR);
        result->SetResultMapping(KRFEM_RESMAPPING_ELEMENT);
        result->SetResultID(KRResultID(1, -1));
        KRFxResultState* pEntry = new KRFxResultState;
        pEntry->iStateID = 1;
        // Element and values blocks are written one by one in this loop, while the geometry state,
        // the part infos and the result entry collect one item per part and are written after it.
        // For i = 7, part 7 uses element block 7, and values block 7 holds the single value 7.
        for (int i = 1; i <= iNumParts; ++i)
        {
            zvl::ref<KRFxElementBlock> elements = new KRFxElementBlock(&db, i);
            elements->SetNodeBlockID(1);
            KRFxElementBlockGroup* pGroup = new KRFxElementBlockGroup;
            pGroup->elementType = KRFEM_TRIANGLES;
            pGroup->iNumElements = 1;
            for (int n = 0; n < 3; ++n) pGroup->aiConnects.AddGrow(n);
            BENCH_REQUIRE(elements->AddElementGroup(pGroup));
            BENCH_REQUIRE(elements->WriteBlock());
            KRFxGeometryPart part;
            part.partID = i;
            part.blockID = i;
            part.blockType = KRFX_BLOCK_ELEMENTS;
            pState->AddGeometryPart(0, part);
            partInfos.AddPartInfo(i, -1, KRString(L"Part"), false);
            zvl::ref<KRFxResultValuesBlock> values = new KRFxResultValuesBlock(&db, i);
            // Ties the values to one element block, and thereby to one part. This is the link that
            // GetScalar must resolve for every listed block.
            values->SetMapToBlockID(i);
            // Whole numbers up to 2^24 are exact in a float, so the benchmark can compare the
            // value with the part count for equality.
            const float fValue = static_cast<float>(i);
            BENCH_REQUIRE(values->SetResults(&fValue, 1, nullptr));
            BENCH_REQUIRE(values->WriteBlock());
            pEntry->aiValuesBlockIDs.AddGrow(i);
        }
        geometry->AddState(pState);
        BENCH_REQUIRE(geometry->WriteBlock());
        zvl::ref<KRFxGeometryInfoBlock> geometryInfo = new KRFxGeometryInfoBlock(&db, 1);
        geometryInfo->SetGeometryCountPerState(1);
        geometryInfo->SetGeometryInfo(0, partInfos);
        BENCH_REQUIRE(geometryInfo->WriteBlock());
        zvl::ref<KRFxStateInfoBlock> states = new KRFxStateInfoBlock(&db, 1);
        KRFxStateInfo* pInfo = new KRFxStateInfo;
        // The same state ID appears in the geometry state, in the result entry and in the specs of
        // the benchmark; they have to agree.
        pInfo->id = 1;
        pInfo->name = KRString(L"State");
        states->AddStateInfo(pInfo);
        BENCH_REQUIRE(states->WriteBlock());
        result->AddState(pEntry);
        BENCH_REQUIRE(result->WriteBlock());
        BENCH_REQUIRE(db.WriteTOC());
        zvl::ref<zvl::XmlDocument> caseDoc = zvl::XmlDocument::create();
        zvl::XmlElement* pCase = caseDoc->createRootElement(zvl::String("Case"), 1, zvl::String("ns"));
        pCase->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
        pCase->setAttributeInt(zvl::String("DatabaseID"), 1);
        BENCH_REQUIRE(access.AddCase(caseDoc.p(), false));
        BENCH_REQUIRE(access.Close());
    }
    std::rename(partial.c_str(), path.c_str());
    krbench::SyncFile(path);
    return path;
}

void BM_KRFxResultsPartValues(benchmark::State& state)
{
    const int iNumParts = static_cast<int>(state.range(0));
    KRDataKRFxInterface krfx;
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(KRFxPartValuesBenchArchive(iNumParts).c_str()));
    zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    KRFEMGeometrySpec geometrySpec;
    // State 1 and geometry 0 match the builder, which adds its parts to state 1 under geometry
    // index 0.
    geometrySpec.SetStateID(1);
    geometrySpec.SetModelID(0);
    geometrySpec.SetGeometryID(0);
    // The short circuit keeps the order open, metadata, geometry and stops at the first failure.
    // The part count is checked too, since a geometry with fewer parts would make the measured
    // call look faster than it is.
    if (!krfx.Open(asFiles, nullptr, nullptr) || !krfx.GetMetaData(meta.p(), nullptr, nullptr) ||
        !krfx.GetGeometry(geometrySpec, geometry.p(), nullptr, nullptr) || geometry->GetNumParts() != iNumParts)
    {
        state.SkipWithError("open, meta data or geometry failed");
        return;
    }
    KRFEMResultSpec spec;
    spec.SetStateID(1);
    spec.SetResultID(1);
    // The values are applied to the parts of this geometry, so it must stay alive for the whole
    // loop; the local reference sees to that.
    spec.SetFEMGeometry(geometry.p());
    for (auto _ : state)
    {
        zvl::ref<KRDataScalarResult> result(new KRDataScalarResult);
        // Checks the last part, the one whose block is listed last. Its index is the count minus
        // one and its value equals its ID: with 1,000 parts, index 999 must hold 1000. The null
        // test has to come before GetValue.
        if (!krfx.GetScalar(spec, result.p(), nullptr, nullptr) || !result->GetPart(iNumParts - 1) ||
            result->GetPart(iNumParts - 1)->GetValue(0) != iNumParts)
        {
            state.SkipWithError("GetScalar failed");
            return;
        }
    }
    state.counters["parts"] = iNumParts;
    // An inverted rate yields time per iteration divided by the value given here, and the factor
    // 1e-6 turns seconds into microseconds. With 1,000 parts and 2 ms per iteration the rate is
    // 0.001 / 0.002 = 0.5, and its inverse is 2 us per part.
    state.counters["us_per_part"] =
        benchmark::Counter(static_cast<double>(iNumParts) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
}
// Ten times the parts within 12 times the time means that us_per_part may grow by a factor of at
// most 1.2 between the two sizes.
BENCHMARK(BM_KRFxResultsPartValues)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One quad part over node block 1 (node IDs 101 .. 104) in every state, and
// scalar result 1 per node with one values block per state (block s of
// state s, the four values s .. s + 3): n states.
void KRFxQueryBenchFill(KRFxDatabase& db, int iNumStates)
{
    const float afCoords[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    // The IDs differ from the node indices on purpose of the lookup: node 102 has index 1. The
    // element connectivity below uses the indices 0 to 3, not these IDs.
    const int aiNodeIDs[4] = {101, 102, 103, 104};
    zvl::ref<KRFxNodeBlock> nodes = new KRFxNodeBlock(&db, 1);
    BENCH_REQUIRE(nodes->SetNodes(afCoords, 4, aiNodeIDs));
    BENCH_REQUIRE(nodes->WriteBlock());
    zvl::ref<KRFxElementBlock> elements = new KRFxElementBlock(&db, 1);
    elements->SetNodeBlockID(1);
    KRFxElementBlockGroup* pGroup = new KRFxElementBlockGroup;
    pGroup->elementType = KRFEM_QUADS;
    pGroup->iNumElements = 1;
    for (int n = 0; n < 4; ++n) pGroup->aiConnects.AddGrow(n);
    BENCH_REQUIRE(elements->AddElementGroup(pGroup));
    BENCH_REQUIRE(elements->WriteBlock());
    krbench::WriteKRFxOnePartGeometry(db);
    zvl::ref<KRFxStateInfoBlock> states = new KRFxStateInfoBlock(&db, 1);
    zvl::ref<KRFxResultBlock> result = new KRFxResultBlock(&db, 1);
    result->SetName(KRString(L"Pressure"));
    result->SetResultType(KRFEM_RESTYPE_SCALAR);
    result->SetResultMapping(KRFEM_RESMAPPING_NODES);
    result->SetResultID(KRResultID(1, -1));
    for (int s = 1; s <= iNumStates; ++s)
    {
        KRFxStateInfo* pInfo = new KRFxStateInfo;
        pInfo->id = s;
        pInfo->name = KRString::MakeForm("Time %d", s);
        pInfo->refValue = static_cast<float>(s);
        states->AddStateInfo(pInfo);
        zvl::ref<KRFxResultValuesBlock> values = new KRFxResultValuesBlock(&db, s);
        // The result is mapped to nodes, so the target is node block 1, shared by all states. The
        // per-part archive maps its element values to element blocks instead.
        values->SetMapToBlockID(1);
        // For state 5 the nodes 101 to 104 get 5, 6, 7 and 8, so node 102 holds the state ID plus
        // one. The benchmark's check rests on this.
        const float afValues[4] = {static_cast<float>(s), s + 1.0f, s + 2.0f, s + 3.0f};
        BENCH_REQUIRE(values->SetResults(afValues, 4, nullptr));
        BENCH_REQUIRE(values->WriteBlock());
        KRFxResultState* pEntry = new KRFxResultState;
        pEntry->iStateID = s;
        pEntry->aiValuesBlockIDs.AddGrow(s);
        result->AddState(pEntry);
    }
    // State infos and the result are written after the loop, once they hold an entry for every
    // state.
    BENCH_REQUIRE(states->WriteBlock());
    BENCH_REQUIRE(result->WriteBlock());
}

// Query of node 102 over every state: one Results block, one values block
// read and released per state, the part's node found once. 10,000 states
// must take within 12x the time of 1,000.
void BM_KRFxQueryOneNodeOverStates(benchmark::State& state)
{
    const int iNumStates = static_cast<int>(state.range(0));
    KRDataKRFxInterface krfx;
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    // The state count is part of the name, so the two sizes do not share an archive. The lambda
    // supplies the database content and takes the count by value.
    const std::string path = krbench::KRFxInterfaceBenchArchive(
        "krfx-query-bench-" + std::to_string(iNumStates),
        [iNumStates](KRFxDatabase& db) { KRFxQueryBenchFill(db, iNumStates); });
    if (!krbench::OpenKRFxWithGeometry(krfx, path, geometry.p()))
    {
        state.SkipWithError("open, meta data or geometry failed");
        return;
    }
    KRFEMQuerySpec spec;
    spec.SetModelID(0);
    spec.SetResultType(KRFEM_RESTYPE_SCALAR);
    spec.SetMappingType(KRFEM_RESMAPPING_NODES);
    spec.SetFEMGeometry(geometry.p());
    KRIntArray aiStates;
    // States are requested in ascending order, so the last value returned is expected to belong to
    // state iNumStates.
    for (int s = 1; s <= iNumStates; ++s) aiStates.AddGrow(s);
    spec.SetStateIDs(aiStates);
    KRIntArray aiResults;
    aiResults.AddGrow(1);
    spec.SetResultIDs(aiResults);
    // Part 1 and node 102 are given by ID, with -1 in the index position, so the query has to find
    // the node through the IDs stored in the node block.
    spec.SetItem(KRFEMGeometryItem(KRIndexID(-1, 1), KRIndexID(-1, 102)));
    for (auto _ : state)
    {
        KRDataValueCollection values;
        // The number of values is tested before the last one is accessed. With 10,000 states the
        // value at index 9999 must be 10001, which is node 102 in the last state.
        if (!krfx.Query(spec, &values, nullptr, nullptr) || values.GetNumValues() != iNumStates ||
            values.GetValues().GetAt(iNumStates - 1)->GetValue() != iNumStates + 1.0)
        {
            state.SkipWithError("query failed");
            return;
        }
    }
    state.counters["states"] = iNumStates;
    // Same inverted rate as for the parts: time per iteration divided by the number of states, in
    // microseconds. It stays about level between 1,000 and 10,000 states if the query is linear.
    state.counters["us_per_state"] =
        benchmark::Counter(static_cast<double>(iNumStates) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_KRFxQueryOneNodeOverStates)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
