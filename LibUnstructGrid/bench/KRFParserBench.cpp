// The parser's bulk paths on generated files. Lines: every line of a 200 MB
// ASCII file of node-like lines split out as 8-bit text, and the same lines
// widened into engine strings (MB/s of file). Binary items: 10 million ints
// and 3 million vectors read out of a loaded data section, in this machine's
// byte order and in the other, against one memcpy of the loaded section's
// bytes and one memcpy between two warm buffers.
// Block database: 100,000 blocks added in ascending, descending and random id
// order, then every one looked up by id.

#include "BenchFiles.h"

#include "Foundation/KROIntArray.h"
#include "KRF/KROKRFBlock.h"
#include "KRF/KROKRFBlockDB.h"
#include "KRF/KROKRFParser.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"
#include "BenchRequire.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <time.h>

namespace {

using krbench::FileSize;
using krbench::PutWord;

// The ASCII file is written until its lines reach this many bytes (209,715,200), so it ends with
// the line that crosses the limit. The section sizes derived below, 4 * kNumInts = 40,000,000 and
// 12 * kNumVectors = 36,000,000 bytes, are computed as int, so larger counts must keep them under
// 2^31.
constexpr long long kLineFileBytes = 200LL << 20;
constexpr int kNumInts = 10000000;
constexpr int kNumVectors = 3000000;
constexpr int kNumBlocks = 100000;


// The static initialiser writes the file on the first call, and later calls return the same path.
// Both line benchmarks call this before their timing loop, so the writing is not measured.
const std::string& LineFile()
{
    static const std::string path = [] {
        const std::string p = krbench::ProcessTempFile("krf-parser-bench-lines.krf");
        FILE* pFile = std::fopen(p.c_str(), "w");
        std::fprintf(pFile, "*KRF-1.00\n*NODES 1\n");
        long long iWritten = 0;
        for (int i = 1; iWritten < kLineFileBytes; ++i)
        {
            // The unsigned product wraps, which spreads the values yet gives the same file on
            // every run. For i = 1 the hash is 2654435761: the remainder 35761 gives x of about
            // -5.87, the bits from 7 up give 37779 and y of about 121.27, and those from 13 up
            // give 27 and z = -13.5.
            const unsigned int uiHash = static_cast<unsigned int>(i) * 2654435761u;
            iWritten += std::fprintf(pFile, "%d %g %g %g\n", i, (uiHash % 100000u) * 0.001234f - 50.0f,
                                     ((uiHash >> 7) % 100000u) * 0.00321f, ((uiHash >> 13) % 1000u) * -0.5f);
        }
        std::fclose(pFile);
        krbench::SyncFile(p);
        return p;
    }();
    return path;
}


// A new parser is made in each iteration, so opening the file is part of the time. An empty line
// ends the loop just as a failed read does, so the generated file must have no blank lines or the
// byte rate, which is taken from the whole file size, would be too high.
void BM_ReadLineTexts(benchmark::State& state)
{
    const std::string& path = LineFile();
    long long iLines = 0;
    for (auto _ : state)
    {
        KRFParser parser{KRString(path.c_str())};
        BENCH_REQUIRE(parser.OpenInputFile());
        while (parser.ReadNextLineText() && parser.GetCurrentLineLength() > 0)
            ++iLines;
        benchmark::DoNotOptimize(iLines);
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}
BENCHMARK(BM_ReadLineTexts)->Unit(benchmark::kMillisecond)->UseRealTime();

// Has the same loop and the same end condition as BM_ReadLineTexts, but each line goes into a
// KRString; the difference between the two is the cost of producing the strings. The character sum
// keeps the results in use.
void BM_ReadLineStrings(benchmark::State& state)
{
    const std::string& path = LineFile();
    long long iChars = 0;
    KRString sLine;
    for (auto _ : state)
    {
        KRFParser parser{KRString(path.c_str())};
        BENCH_REQUIRE(parser.OpenInputFile());
        while (parser.ReadLine(&sLine) && !sLine.IsEmpty())
            iChars += sLine.Length();
        benchmark::DoNotOptimize(iChars);
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}
BENCHMARK(BM_ReadLineStrings)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------------------
// Binary items


// A binary file of one block whose section holds iNumWords words.
const std::string& SectionFile(bool bSwap, int iNumWords, const char* pszName)
{
    // Files are found again by name and byte order, not by iNumWords, so a name must always go
    // with the same word count. The returned reference points into this vector and lasts until a
    // call that adds another file; callers pass it straight to a SectionReader, which uses it in
    // its constructor.
    static std::vector<std::pair<std::string, std::string>> s_files;
    const std::string key = std::string(pszName) + (bSwap ? "-swapped" : "");
    for (const auto& file : s_files)
    {
        if (file.first == key)
            return file.second;
    }
    std::string bytes;
    // The last word is the section's length in bytes, 40,000,000 for kNumInts words, and must
    // match what the loop below writes.
    for (int32_t iWord : {231272, -160871, 251271, 1, 1001, 1, 8, iNumWords * 4})
        PutWord(bytes, &iWord, bSwap);
    bytes.reserve(bytes.size() + static_cast<size_t>(iNumWords) * 4 + 4);
    for (int i = 0; i < iNumWords; ++i)
    {
        // The words are floats from 0 to 249.75 in every file, including the one read as ints. The
        // benchmarks check that a read succeeds, not which values arrive.
        const float fValue = static_cast<float>(i % 1000) * 0.25f;
        PutWord(bytes, &fValue, bSwap);
    }
    const int32_t iMarker = -999;
    PutWord(bytes, &iMarker, bSwap);
    const std::string path = krbench::ProcessTempFile("krf-parser-bench-" + key + ".krfb");
    FILE* pFile = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), pFile);
    std::fclose(pFile);
    krbench::SyncFile(path);
    s_files.emplace_back(key, path);
    return s_files.back().second;
}

// A minimal block that gives the benchmarks access to the section reading of KRFBlock without the
// work of a real block type. The block database benchmark also uses it as a cheap entry.
class BenchBlock : public KRFBlock
{
public:
    // BM_BlockDBAdd looks its blocks up under this type, so the two must agree.
    BenchBlock(KRFParser* pParser, int iBlockID) : KRFBlock(pParser, iBlockID) { m_blockType = KRF_RESULTS; }
    bool ParseBlock() override
    {
        // Records where the block starts before stepping over its contents; LoadSection goes back
        // to that start.
        m_bParsed = SetBlockStart() && SkipBlockContents(8, nullptr, nullptr);
        return m_bParsed;
    }
    bool ReadBlock() override { return false; }
    bool WriteBlock() override { return false; }
    int GetSize() override { return 0; }
    void FreeBlock() override {}
    // Can be called again for each iteration because it begins by returning to the block's start.
    // The order matters, and the first step that fails ends the chain.
    bool LoadSection() { return GotoBlockStart() && SkipHeader() && StartReadDataSection(); }
    using KRFBlock::ReadData;
};

// The parser is declared before the block because members are initialised in that order and the
// block is given the parser's address; the block is also destroyed first.
struct SectionReader
{
    explicit SectionReader(const std::string& path) : parser(KRString(path.c_str())), block(&parser, 1)
    {
        KRFBlockType type = KRF_UNKNOWN;
        int iID = 0;
        bool bEOF = false;
        // Each step needs the file position left by the one before it: the header, then the first
        // block, which ParseBlock then takes over.
        bOK = parser.OpenInputFile() && parser.CheckFileHeader() && parser.FindNextBlock(&type, &iID, &bEOF) &&
              block.ParseBlock();
    }
    KRFParser parser;
    BenchBlock block;
    bool bOK;
};

void BM_ReadSectionInts(benchmark::State& state)
{
    SectionReader reader(SectionFile(state.range(0) != 0, kNumInts, "ints"));
    KRIntArray aiValues;
    for (auto _ : state)
    {
        // Only the reader is timed (on this thread's clock, as the machine
        // may be shared); the section is loaded before it.
        reader.parser.FinishReadDataBlock();
        const bool bLoaded = reader.block.LoadSection();
        const double dStart = krbench::ThreadSeconds();
        // If loading failed, the read is skipped, but an iteration time is still set and the error
        // is reported after it.
        const bool bRead = bLoaded && reader.block.ReadData(&aiValues, 1, kNumInts, nullptr);
        state.SetIterationTime(krbench::ThreadSeconds() - dStart);
        if (!bRead)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(aiValues.GetDataPtr());
    }
    state.SetBytesProcessed(state.iterations() * 4LL * kNumInts);
}
BENCHMARK(BM_ReadSectionInts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ReadSectionVectors(benchmark::State& state)
{
    SectionReader reader(SectionFile(state.range(0) != 0, 3 * kNumVectors, "vectors"));
    KRVectorArray aVectors;
    // Allocated before the loop, so this cost stays out of the timed part.
    aVectors.Alloc(kNumVectors, -1, true);
    for (auto _ : state)
    {
        // Only the reader is timed (on this thread's clock, as the machine
        // may be shared); the section is loaded before it.
        reader.parser.FinishReadDataBlock();
        const bool bLoaded = reader.block.LoadSection();
        const double dStart = krbench::ThreadSeconds();
        const bool bRead = bLoaded && reader.block.ReadData(&aVectors, kNumVectors, nullptr);
        state.SetIterationTime(krbench::ThreadSeconds() - dStart);
        if (!bRead)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(aVectors.GetDataPtr());
    }
    state.SetBytesProcessed(state.iterations() * 12LL * kNumVectors);
}
BENCHMARK(BM_ReadSectionVectors)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// The loaded section's bytes copied once (ReadBytes is one memcpy out of the
// section), timed as the readers are: the floor of any section reader.
void BM_CopyLoadedSection(benchmark::State& state)
{
    const bool bVectors = state.range(0) != 0;
    // Uses the same names and counts as the two readers, so their native-order files are shared
    // rather than written again. The argument here selects the contents, not the byte order.
    SectionReader reader(bVectors ? SectionFile(false, 3 * kNumVectors, "vectors") : SectionFile(false, kNumInts, "ints"));
    const int iNumBytes = bVectors ? 12 * kNumVectors : 4 * kNumInts;
    std::vector<unsigned char> dest(static_cast<size_t>(iNumBytes));
    for (auto _ : state)
    {
        // Ends the section that the previous iteration loaded before the same one is loaded again.
        reader.parser.FinishReadDataBlock();
        const bool bLoaded = reader.block.LoadSection();
        const double dStart = krbench::ThreadSeconds();
        const bool bRead = bLoaded && reader.parser.ReadBytes(dest.data(), iNumBytes);
        state.SetIterationTime(krbench::ThreadSeconds() - dStart);
        if (!bRead)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(iNumBytes));
}
BENCHMARK(BM_CopyLoadedSection)->Arg(0)->Arg(1)->ArgNames({"vectors"})->Unit(benchmark::kMillisecond)->UseManualTime();

// The same number of bytes copied between two warm buffers.
void BM_MemcpySection(benchmark::State& state)
{
    const size_t uiBytes = static_cast<size_t>(state.range(0));
    // Filling both buffers here touches their memory before the timing starts, so the first copy
    // does not pay for it.
    std::vector<char> source(uiBytes, 1);
    std::vector<char> dest(uiBytes, 0);
    for (auto _ : state)
    {
        std::memcpy(dest.data(), source.data(), uiBytes);
        benchmark::DoNotOptimize(dest.data());
        // Makes the compiler treat the copied bytes as observed, so that it cannot drop the
        // memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(uiBytes));
}
// The sizes are the 40,000,000 and 36,000,000 bytes of the two sections.
BENCHMARK(BM_MemcpySection)->Arg(4LL * kNumInts)->Arg(12LL * kNumVectors)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------------------
// Block database

void BM_BlockDBAdd(benchmark::State& state)
{
    KRFParser parser(KRString(L""));
    std::vector<int> ids(kNumBlocks);
    std::iota(ids.begin(), ids.end(), 0);
    // Order 0 keeps the ids ascending, 1 adds them from 99,999 down to 0, and 2 shuffles them with
    // a fixed seed so that runs can be compared.
    if (state.range(0) == 1)
        std::reverse(ids.begin(), ids.end());
    else if (state.range(0) == 2)
        std::shuffle(ids.begin(), ids.end(), std::mt19937(5));
    std::vector<BenchBlock*> blocks;
    for (int id : ids)
    {
        blocks.push_back(new BenchBlock(&parser, id));
        // The benchmark's own reference keeps each block alive through db.Reset(), so the same
        // blocks can be added again in the next iteration.
        blocks.back()->AddRef();
    }
    KRFBlockDB db;
    for (auto _ : state)
    {
        for (BenchBlock* pBlock : blocks)
            BENCH_REQUIRE(db.AddBlock(pBlock, nullptr));
        // The lookups are timed together with the adds and go in ascending id order whatever the
        // order of adding. Each hit adds 1, so one missing block makes the count differ from
        // kNumBlocks.
        long long iFound = 0;
        for (int id = 0; id < kNumBlocks; ++id)
            iFound += db.GetBlockByID(KRF_RESULTS, id) != nullptr;
        if (iFound != kNumBlocks)
            state.SkipWithError("lookup failed");
        state.PauseTiming();
        // Empties the database outside the timed part, so each iteration adds to an empty one.
        // After the last iteration it also means the database is cleared before the blocks are
        // released below.
        db.Reset();
        state.ResumeTiming();
    }
    for (BenchBlock* pBlock : blocks)
        pBlock->Release();
    // One item is one block, that is, one add plus one lookup.
    state.SetItemsProcessed(state.iterations() * kNumBlocks);
}
BENCHMARK(BM_BlockDBAdd)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"order"})->Unit(benchmark::kMillisecond);

} // namespace
