// Speed of the feature blocks' reads against their floors, each timed in the
// same run, in a stored (argument 0) and a deflated (argument 1) archive:
//  - a position result values block of 1 million scalar positions (element
//    indices, positions, values) against the archive's raw read of its three
//    entries and, deflated, zlib inflating their raw streams;
//  - a 2D plot of 4 variables of 1 million values each, against the same
//    floors over its four entries;
//  - a cross-sections block of 100,000 records against the XML layer parsing
//    its document.
// The whole database: the mesh model of the mesh blocks' benchmark with its
// states, the three blocks above and one small block of each other
// transformation and precomputed-feature kind, written, then opened and
// parsed, then read block by block, stored and deflated; seconds and MB/s of
// the archive file.
// The archives are written once per process into the temporary folder.

#include "BenchFiles.h"
#include "BenchKRFxHexModel.h"
#include "KRFxFeatureBlockSeeds.h"

#include "KRFxBlocks/KROKRFx2DPlotDataBlock.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFxBlocks/KROKRFxCrossSectionsBlock.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxPositionResultValuesBlock.h"
#include "KRFx/KROKRFxZipRawData.h"

#include "zvlRef.h"
#include "zvlXmlDocument.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>
#include <zip.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Synthetic blocks with repeating values go into zip archives once, and the timed loops then read
// them back through the block classes, through the raw archive read and through plain zlib.
// KRFxFeatureBenchArchive hands out the feature archive and writes it on demand;
// KRFxFeatureBenchDb opens and parses it before a loop starts, so the feature loops time just the
// reads. The block benchmark and its floors name the same entries and report the same item counts,
// which makes their rates comparable. The whole-database part writes its own pair of files, which
// its write and load benchmarks share by path, and there opening and parsing are timed too.
const int KRFX_FEATURE_BENCH_POSITIONS = 1000000;
const int KRFX_FEATURE_BENCH_PLOT_VALUES = 1000000;
const int KRFX_FEATURE_BENCH_PLOT_VARIABLES = 4;
const int KRFX_FEATURE_BENCH_SECTIONS = 100000;
// Cells per side, not in total: 100 gives 1,000,000 hexahedra on 101^3 = 1,030,301 nodes.
const int KRFX_WHOLE_DATABASE_CELLS = 100;
const int KRFX_WHOLE_DATABASE_STATES = 10;

// The three feature blocks of the benchmark, written into the database.
bool KRFxFeatureBenchWriteBlocks(KRFxDatabase& db)
{
    zvl::ref<KRFxPositionResultValuesBlock> position = new KRFxPositionResultValuesBlock(&db, 1);
    position->SetMapToBlockID(1);
    position->Allocate(KRFX_FEATURE_BENCH_POSITIONS);
    for (int i = 0; i < KRFX_FEATURE_BENCH_POSITIONS; ++i)
    {
        // The values cycle every 1000 positions. For i = 1234, f is 234 * 0.5 = 117, the position
        // is (117, 118, 1), the element index 1234 / 8 = 154 and the scalar 117 * 0.25 + 2 =
        // 31.25.
        const float f = static_cast<float>(i % 1000) * 0.5f;
        position->SetPosition(i, KRVectorFloat(f, f + 1.0f, static_cast<float>(i / 1000)), i / 8);
        position->Set1DResult(i, f * 0.25f + static_cast<float>(i & 7), i / 8);
    }

    zvl::ref<KRFx2DPlotDataBlock> plot = new KRFx2DPlotDataBlock(&db, 1);
    plot->SetName(KRString(L"bench"));
    for (int v = 0; v < KRFX_FEATURE_BENCH_PLOT_VARIABLES; ++v)
    {
        KRFx2DPlotVariable* pVariable = new KRFx2DPlotVariable();
        pVariable->m_iID = v;
        pVariable->m_afValues.Alloc(KRFX_FEATURE_BENCH_PLOT_VALUES, -1, true);
        // Each variable is the same ramp of 1000 steps scaled by v + 1: value 250 of variable 3 is
        // 250 * 0.01 * 4 = 10.
        for (int i = 0; i < KRFX_FEATURE_BENCH_PLOT_VALUES; ++i)
            pVariable->m_afValues.Set(i, static_cast<float>(i % 1000) * 0.01f * static_cast<float>(v + 1));
        plot->AddVariable(pVariable);
    }

    zvl::ref<KRFxCrossSectionsBlock> sections = new KRFxCrossSectionsBlock(&db, 1);
    for (int i = 0; i < KRFX_FEATURE_BENCH_SECTIONS; ++i)
    {
        KRFxCrossSectionData* pData = new KRFxCrossSectionData();
        pData->m_eType = KR_CROSSECTION_PIPE;
        const char* const apszNames[] = {"OffsetY", "OffsetZ", "OuterDiameter", "Thickness"};
        for (int p = 0; p < 4; ++p)
        {
            pData->m_asParameterNames.AddGrow(KRString(apszNames[p]));
            // Record 1000 gets 0.003, 1.003, 2.003 and 3.003, since 1000 % 997 is 3; the parameter
            // sets repeat after 997 records.
            pData->m_afParameterValues.AddGrow(0.001f * static_cast<float>(i % 997) + static_cast<float>(p));
        }
        sections->Add(pData);
    }
    // The first failing write ends the chain and the result is false. Both callers write the table
    // of contents after this call, when the blocks are in the database.
    return position->WriteBlock() && plot->WriteBlock() && sections->WriteBlock();
}

std::string KRFxFeatureBenchArchive(bool bDeflated)
{
    const std::string path =
        krbench::ProcessTempFile(bDeflated ? "krfx-bench-features-deflated.krfx" : "krfx-bench-features-stored.krfx");
    // The file itself is the record that the archive was made: above 1,000,000 bytes it is reused
    // by later benchmarks of the process, otherwise it is written anew. A model shrunk below that
    // size would be rewritten on every call.
    if (krbench::FileSize(path) > 1000000) return path;
    KRFxAccess access;
    // Only the first argument differs between the two forms, so a difference in read time comes
    // from the compression and not from another archive setting.
    access.SetArchiveParameters(bDeflated ? -1 : 0, 7, 65536, 65536);
    BENCH_REQUIRE(access.Open(KRString(path.c_str()), KR_ZIP_CREATE));
    BENCH_REQUIRE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"bench"), nullptr)));
    // The database works on a pointer to the access object, so the access object is declared first
    // and outlives it.
    KRFxDatabase db(&access);
    BENCH_REQUIRE(
        db.Create(KRString(L"bench"), 1, KRString(L""), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER, KRString(L"")));
    KRFxFeatureBenchWriteBlocks(db);
    BENCH_REQUIRE(db.WriteTOC());
    BENCH_REQUIRE(access.Close());
    // Synced after closing, so that the write-back of the new archive does not run beside the
    // timed reads.
    krbench::SyncFile(path);
    return path;
}

// An open, parsed feature archive for one benchmark run. The constructor writes the archive first
// if needed, and opening comes before parsing because the database reads through the access
// object.
struct KRFxFeatureBenchDb
{
    explicit KRFxFeatureBenchDb(bool bDeflated) : db(&access)
    {
        BENCH_REQUIRE(access.Open(KRString(KRFxFeatureBenchArchive(bDeflated).c_str()), KR_ZIP_OPEN_READ_ONLY));
        BENCH_REQUIRE(db.Parse(KRString(L"Database001\\Database.xml"), nullptr));
    }
    // Members are built in declaration order and destroyed in reverse: access has to stay above
    // db, which holds its address.
    KRFxAccess access;
    KRFxDatabase db;
};

// The names are spelled out and fit block 1 of database 1 only. They have to follow the IDs given
// in KRFxFeatureBenchWriteBlocks, or the floors report an error in place of a time.
std::vector<std::string> KRFxFeatureBenchPositionEntries()
{
    return {"Database001\\PositionResultValues\\PositionResultValues0001-PositionIDs.dat",
            "Database001\\PositionResultValues\\PositionResultValues0001-Positions.dat",
            "Database001\\PositionResultValues\\PositionResultValues0001-ScalarResult.dat"};
}

std::vector<std::string> KRFxFeatureBenchPlotEntries()
{
    std::vector<std::string> names;
    // Entries count from 1 although the variable IDs start at 0: four variables give
    // Plot2D0001-0001.dat to Plot2D0001-0004.dat. The fixed 000 prefix holds for one-digit
    // numbers, so up to nine variables.
    for (int v = 1; v <= KRFX_FEATURE_BENCH_PLOT_VARIABLES; ++v)
        names.push_back("Database001\\Plot2D\\Plot2D0001-000" + std::to_string(v) + ".dat");
    return names;
}

// The floor for a block read: the same entries brought into memory, with no block made from them.
// The argument picks the stored or the deflated archive.
void KRFxFeatureBenchRawRead(benchmark::State& state, const std::vector<std::string>& names)
{
    KRFxFeatureBenchDb bench(state.range(0) != 0);
    for (auto _ : state)
    {
        for (const std::string& name : names)
        {
            // A new holder for each entry, so no buffer is carried from one read to the next and
            // its set-up counts in the time.
            KRFxZipRawData data;
            if (!bench.access.ReadDataRaw(KRString(name.c_str()), &data)) state.SkipWithError("read failed");
            benchmark::DoNotOptimize(data.DataPtr());
        }
    }
}

// zlib inflating the entries' own raw deflate streams, taken out of the
// archive unopened.
void KRFxFeatureBenchZlib(benchmark::State& state, const std::vector<std::string>& names)
{
    // Taken from the deflated archive in every case, since the stored one has no deflate streams
    // to inflate. The benchmarks on this helper therefore have no argument.
    const std::string path = KRFxFeatureBenchArchive(true);
    int iError = 0;
    zip_t* pZip = zip_open(path.c_str(), ZIP_RDONLY, &iError);
    std::vector<std::string> streams;
    std::vector<size_t> sizes;
    // Copied by value because the separators are rewritten below.
    for (std::string name : names)
    {
        // The KRFx calls take backslashes, while the zip directory holds forward slashes;
        // zip_name_locate compares whole names and would not find the backslash form.
        for (char& c : name)
            if (c == '\\') c = '/';
        // An archive that did not open gives index -1 and so takes the same error path as an
        // absent entry, where the null handle is not discarded.
        const zip_int64_t iIndex = pZip ? zip_name_locate(pZip, name.c_str(), 0) : -1;
        zip_stat_t stat;
        if (iIndex < 0 || zip_stat_index(pZip, static_cast<zip_uint64_t>(iIndex), 0, &stat) != 0)
        {
            state.SkipWithError("no entry");
            if (pZip) zip_discard(pZip);
            return;
        }
        std::string stream(stat.comp_size, '\0');
        // ZIP_FL_COMPRESSED makes libzip return the bytes as they lie in the archive. The buffer
        // is therefore sized by comp_size, and the inflated size is kept apart for the output.
        zip_file_t* pFile = zip_fopen_index(pZip, static_cast<zip_uint64_t>(iIndex), ZIP_FL_COMPRESSED);
        zip_fread(pFile, &stream[0], stream.size());
        zip_fclose(pFile);
        streams.push_back(stream);
        sizes.push_back(stat.size);
    }
    // All streams are in memory by now, so the loop below times no file access.
    zip_discard(pZip);
    for (auto _ : state)
    {
        for (size_t i = 0; i < streams.size(); ++i)
        {
            // Allocated per entry inside the timing and left uninitialized, so the floor includes
            // the allocation but no clearing of the buffer.
            std::unique_ptr<unsigned char[]> pOut(new unsigned char[sizes[i]]);
            z_stream z{};
            // Negative window bits select raw deflate, as zip entries hold it; with positive bits
            // zlib would look for its own header and fail.
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef*>(&streams[i][0]);
            z.avail_in = static_cast<uInt>(streams[i].size());
            z.next_out = pOut.get();
            z.avail_out = static_cast<uInt>(sizes[i]);
            // Input and output are given whole, so one call has to reach Z_STREAM_END; any other
            // result means the stream and the recorded size do not agree.
            if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
            inflateEnd(&z);
            benchmark::DoNotOptimize(pOut.get());
        }
    }
}

// Each pass makes a new block, so nothing read by the pass before can shorten it. The block does
// not come from the table of contents, so its file name is set by hand, without the Database001
// folder that the raw entry names carry.
void BM_PositionBlockRead(benchmark::State& state)
{
    KRFxFeatureBenchDb bench(state.range(0) != 0);
    for (auto _ : state)
    {
        zvl::ref<KRFxPositionResultValuesBlock> block = new KRFxPositionResultValuesBlock(&bench.db, 1);
        block->SetFilename(KRString(L"PositionResultValues\\PositionResultValues0001.xml"));
        if (!block->ReadBlock()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(block->Get1DResults().GetDataPtr());
    }
    state.SetItemsProcessed(state.iterations() * KRFX_FEATURE_BENCH_POSITIONS);
}
// Rates follow the wall clock, so waiting for the file and work on other threads count as well.
BENCHMARK(BM_PositionBlockRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PositionEntriesRawRead(benchmark::State& state)
{
    KRFxFeatureBenchRawRead(state, KRFxFeatureBenchPositionEntries());
    state.SetItemsProcessed(state.iterations() * KRFX_FEATURE_BENCH_POSITIONS);
}
BENCHMARK(BM_PositionEntriesRawRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PositionEntriesZlibInflate(benchmark::State& state)
{
    KRFxFeatureBenchZlib(state, KRFxFeatureBenchPositionEntries());
    state.SetItemsProcessed(state.iterations() * KRFX_FEATURE_BENCH_POSITIONS);
}
BENCHMARK(BM_PositionEntriesZlibInflate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlotBlockRead(benchmark::State& state)
{
    KRFxFeatureBenchDb bench(state.range(0) != 0);
    for (auto _ : state)
    {
        zvl::ref<KRFx2DPlotDataBlock> block = new KRFx2DPlotDataBlock(&bench.db, 1);
        block->SetFilename(KRString(L"Plot2D\\Plot2D0001.xml"));
        if (!block->ReadBlock()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(block->GetVariable(0));
    }
    // Multiplied from the left, starting with the 64-bit iteration count, so the product does not
    // pass through int. One iteration counts 4,000,000 values.
    state.SetItemsProcessed(state.iterations() * KRFX_FEATURE_BENCH_PLOT_VALUES * KRFX_FEATURE_BENCH_PLOT_VARIABLES);
}
BENCHMARK(BM_PlotBlockRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlotEntriesRawRead(benchmark::State& state)
{
    KRFxFeatureBenchRawRead(state, KRFxFeatureBenchPlotEntries());
    state.SetItemsProcessed(state.iterations() * KRFX_FEATURE_BENCH_PLOT_VALUES * KRFX_FEATURE_BENCH_PLOT_VARIABLES);
}
BENCHMARK(BM_PlotEntriesRawRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlotEntriesZlibInflate(benchmark::State& state)
{
    KRFxFeatureBenchZlib(state, KRFxFeatureBenchPlotEntries());
    state.SetItemsProcessed(state.iterations() * KRFX_FEATURE_BENCH_PLOT_VALUES * KRFX_FEATURE_BENCH_PLOT_VARIABLES);
}
BENCHMARK(BM_PlotEntriesZlibInflate)->Unit(benchmark::kMillisecond)->UseRealTime();

// Its time over BM_CrossSectionsXmlParse is what turning the parsed document into records costs.
void BM_CrossSectionsBlockRead(benchmark::State& state)
{
    KRFxFeatureBenchDb bench(state.range(0) != 0);
    for (auto _ : state)
    {
        zvl::ref<KRFxCrossSectionsBlock> block = new KRFxCrossSectionsBlock(&bench.db, 1);
        block->SetFilename(KRString(L"CrossSections\\CrossSections0001.xml"));
        if (!block->ReadBlock()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(block->GetNumCrossSections());
    }
    state.SetItemsProcessed(state.iterations() * KRFX_FEATURE_BENCH_SECTIONS);
}
BENCHMARK(BM_CrossSectionsBlockRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The XML layer reading and parsing the same document: the floor.
void BM_CrossSectionsXmlParse(benchmark::State& state)
{
    KRFxFeatureBenchDb bench(state.range(0) != 0);
    for (auto _ : state)
    {
        // A new document for each pass, as the block read above also starts from nothing.
        zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
        if (!bench.db.ReadXmlFile(KRString(L"CrossSections\\CrossSections0001.xml"), doc.p()))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.p());
    }
    state.SetItemsProcessed(state.iterations() * KRFX_FEATURE_BENCH_SECTIONS);
}
BENCHMARK(BM_CrossSectionsXmlParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole database: the mesh model of the mesh blocks' benchmark (100^3
// hexahedra, 10 states of a per-node scalar and vector), the three feature
// blocks above and one small block of each other transformation and
// precomputed-feature kind.
bool KRFxWholeDatabaseWrite(const std::string& path, bool bDeflated)
{
    KRFxAccess access;
    access.SetArchiveParameters(bDeflated ? -1 : 0, 7, 65536, 65536);
    bool bOk = access.Open(KRString(path.c_str()), KR_ZIP_CREATE) &&
               access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"bench"), nullptr));
    KRFxDatabase db(&access);
    // Each step runs only if all before it succeeded. Create comes first because the blocks need a
    // database to go into, and the table of contents last, once the blocks are there.
    bOk = bOk &&
          db.Create(KRString(L"bench"), 1, KRString(L""), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER,
                    KRString(L"")) &&
          krbench::WriteKRFxHexModel(db, KRFX_WHOLE_DATABASE_CELLS, KRFX_WHOLE_DATABASE_STATES) &&
          KRFxFeatureBenchWriteBlocks(db) && KRFxWriteTransformationAndPrecomputedBlocks(db) && db.WriteTOC();
    // Close stands on the left so that it runs even after a failed step; with bOk first, the &&
    // would skip it.
    return access.Close() && bOk;
}

// Gives the path only and writes nothing, unlike KRFxFeatureBenchArchive; the callers decide
// whether the file has to be made.
std::string KRFxWholeDatabasePath(bool bDeflated)
{
    return krbench::ProcessTempFile(bDeflated ? "krfx-bench-whole-deflated.krfx" : "krfx-bench-whole-stored.krfx");
}

// bytes_per_second counts the archive file; content_bytes_per_second the
// entries' content (what the deflated archive holds inflated).
void KRFxWholeDatabaseCounters(benchmark::State& state, const std::string& path)
{
    const long long llSize = krbench::FileSize(path);
    long long llContent = 0;
    int iError = 0;
    // If the archive does not open, the content counters stay 0 and the file counters are still
    // set.
    if (zip_t* pZip = zip_open(path.c_str(), ZIP_RDONLY, &iError))
    {
        zip_stat_t stat;
        for (zip_int64_t i = 0; i < zip_get_num_entries(pZip, 0); ++i)
            if (zip_stat_index(pZip, static_cast<zip_uint64_t>(i), 0, &stat) == 0)
                llContent += static_cast<long long>(stat.size);
        zip_discard(pZip);
    }
    state.SetBytesProcessed(state.iterations() * llSize);
    state.counters["file_MB"] = static_cast<double>(llSize) / 1e6;
    state.counters["content_MB"] = static_cast<double>(llContent) / 1e6;
    // kIsRate divides by the elapsed time, so the total over all iterations is passed: 5
    // iterations of 100 MB in 2 s show as 250 MB/s.
    state.counters["content_bytes_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * llContent), benchmark::Counter::kIsRate);
}

// Argument: deflated. Writing the whole database (building the model's
// arrays, a small part, included).
void BM_WholeDatabaseWrite(benchmark::State& state)
{
    const std::string path = KRFxWholeDatabasePath(state.range(0) != 0);
    // Every iteration creates the archive again under the same path. The last one stays on disk,
    // where BM_WholeDatabaseLoad finds it.
    for (auto _ : state)
        if (!KRFxWholeDatabaseWrite(path, state.range(0) != 0)) state.SkipWithError("write failed");
    KRFxWholeDatabaseCounters(state, path);
}
BENCHMARK(BM_WholeDatabaseWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arguments: deflated, read the blocks. Opening the archive and parsing the
// database (its table of contents makes every block), then, when asked,
// reading every block of every kind one by one.
void BM_WholeDatabaseLoad(benchmark::State& state)
{
    const bool bDeflated = state.range(0) != 0;
    const std::string path = KRFxWholeDatabasePath(bDeflated);
    // Writes the archive only when no earlier benchmark of this process left one, as when a filter
    // selects the load alone. This happens before the timing.
    if (krbench::FileSize(path) < 1000000 && !KRFxWholeDatabaseWrite(path, bDeflated))
    {
        state.SkipWithError("write failed");
        return;
    }
    krbench::SyncFile(path);
    int iBlocks = 0;
    for (auto _ : state)
    {
        // Both objects are new in each iteration, so every block starts unread; building and
        // destroying them is part of the time.
        KRFxAccess access;
        KRFxDatabase db(&access);
        if (!access.Open(KRString(path.c_str()), KR_ZIP_OPEN_READ_ONLY) ||
            !db.Parse(KRString(L"Database001\\Database.xml"), nullptr))
        {
            state.SkipWithError("parse failed");
            // SkipWithError does not end a range-based benchmark loop by itself; the return does.
            return;
        }
        // Reset in each pass, so the counter reports the blocks of one load and not a sum over the
        // iterations.
        iBlocks = 0;
        // With the second argument 0 the condition fails at once: no block is read, the blocks
        // counter shows 0 and the time is that of opening and parsing. The cast relies on block
        // types numbered from 0 without gaps.
        for (int t = 0; t < KRFX_NUM_BLOCK_TYPES && state.range(1) != 0; ++t)
            for (int i = 0; i < db.GetNumBlocks(static_cast<KRFxBlockType>(t)); ++i, ++iBlocks)
                if (!db.GetBlockByIndex(static_cast<KRFxBlockType>(t), i)->ReadBlock())
                {
                    state.SkipWithError("ReadBlock failed");
                    return;
                }
        benchmark::DoNotOptimize(iBlocks);
    }
    state.counters["blocks"] = iBlocks;
    KRFxWholeDatabaseCounters(state, path);
}
// Four runs. For one archive form, the run with second argument 1 less the one with 0 gives the
// cost of reading the blocks.
BENCHMARK(BM_WholeDatabaseLoad)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
