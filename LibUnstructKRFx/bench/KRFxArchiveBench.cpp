// Speed of KRFx archive access against its floors, each timed in the same run:
//  - a 100 MB entry read into one buffer: stored, against a memcpy of its
//    bytes into a new buffer; deflated, against zlib inflating the same raw
//    deflate stream into a new buffer;
//  - closing a writable 100 MB archive with and without the digest (one
//    commit either way);
//  - an archive of 100,000 entries: every name looked up, against a
//    std::unordered_map over the same names; listing, digest and file
//    details, one pass each.
// The archives are written once per process into the temporary folder.

#include "BenchFiles.h"

#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxZipRawData.h"
#include "Foundation/KROStringArray.h"

#include "zvlXmlDocument.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>
#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Divides evenly by 4, so the float fill covers it with exactly 25,000,000 values, and it fits the
// 32-bit sizes that WriteDataRaw and zlib's uInt take.
const size_t KRFX_BENCH_ENTRY_BYTES = 100u * 1000u * 1000u;
const int KRFX_BENCH_NUM_ENTRIES = 100000;

// Float data of a smooth field with some noise: compresses like result
// arrays do (roughly 2 to 1), not like zeros.
const std::string& KRFxBenchData()
{
    // Built on the first call and shared by reference from then on. The callers fetch it before
    // their timed loops, so the fill does not count, and the fixed seed gives the same bytes in
    // each run.
    static const std::string s_data = [] {
        std::string bytes(KRFX_BENCH_ENTRY_BYTES, '\0');
        float* pf = reinterpret_cast<float*>(&bytes[0]);
        uint32_t uiSeed = 12345;
        for (size_t i = 0; i < KRFX_BENCH_ENTRY_BYTES / 4; ++i)
        {
            // Unsigned 32-bit arithmetic wraps by definition, which this generator relies on.
            uiSeed = uiSeed * 1664525u + 1013904223u;
            // A ramp from 0 to 499.5 that repeats after 1000 values, plus noise of 0 to 0.875 in
            // steps of 0.125. For i = 1001 and noise bits 5 this gives 0.5 + 0.625 = 1.125. The
            // noise comes from high bits because the low bits of such a generator repeat after
            // short periods.
            pf[i] = static_cast<float>(i % 1000) * 0.5f + static_cast<float>((uiSeed >> 24) & 0x7) * 0.125f;
        }
        return bytes;
    }();
    return s_data;
}

// Returns the path of an archive with the one big entry, writing it at the given level on first
// use. Benchmarks that pass the same name share the file, so they must also pass the same level.
std::string KRFxBenchArchive(const char* pszName, int iLevel)
{
    const std::string path = krbench::ProcessTempFile(pszName);
    // A file above 25,000,000 bytes is reused. The limit lies well below the entry size because
    // the deflated archive is much smaller than its data, at 2 to 1 about 50 MB.
    if (krbench::FileSize(path) > static_cast<long long>(KRFX_BENCH_ENTRY_BYTES) / 4) return path;
    KRFxAccess access;
    access.SetArchiveParameters(iLevel, 7, 65536, 65536);
    BENCH_REQUIRE(access.Open(KRString(path.c_str()), KR_ZIP_CREATE));
    BENCH_REQUIRE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"bench"), nullptr)));
    const std::string& data = KRFxBenchData();
    BENCH_REQUIRE(access.WriteDataRaw(KRString(L"Database001\\big.dat"), data.data(),
                                      static_cast<unsigned int>(data.size()), false));
    BENCH_REQUIRE(access.Close());
    krbench::SyncFile(path);
    return path;
}

void BM_ReadStoredEntry(benchmark::State& state)
{
    KRFxAccess access;
    // Writing the archive, when needed, and opening it happen before the loop, so only the entry
    // reads are timed.
    BENCH_REQUIRE(access.Open(KRString(KRFxBenchArchive("krfx-bench-stored.krfx", 0).c_str()), KR_ZIP_OPEN_READ_ONLY));
    for (auto _ : state)
    {
        // A new object per iteration, so each read has to provide its buffer again, as the memcpy
        // floor does with its copy.
        KRFxZipRawData data;
        if (!access.ReadDataRaw(KRString(L"Database001\\big.dat"), &data)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(data.DataPtr());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(KRFX_BENCH_ENTRY_BYTES));
}
BENCHMARK(BM_ReadStoredEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyEntryBytes(benchmark::State& state)
{
    const std::string& data = KRFxBenchData();
    for (auto _ : state)
    {
        // new char[] leaves the memory uninitialised. A vector or make_unique would zero 100 MB
        // first and make the floor slower than a plain copy.
        std::unique_ptr<char[]> pCopy(new char[data.size()]);
        std::memcpy(pCopy.get(), data.data(), data.size());
        benchmark::DoNotOptimize(pCopy.get());
        // Makes the compiler treat the copied bytes as read, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(KRFX_BENCH_ENTRY_BYTES));
}
BENCHMARK(BM_MemcpyEntryBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadDeflatedEntry(benchmark::State& state)
{
    KRFxAccess access;
    BENCH_REQUIRE(
        access.Open(KRString(KRFxBenchArchive("krfx-bench-deflated.krfx", -1).c_str()), KR_ZIP_OPEN_READ_ONLY));
    for (auto _ : state)
    {
        KRFxZipRawData data;
        if (!access.ReadDataRaw(KRString(L"Database001\\big.dat"), &data)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(data.DataPtr());
    }
    // Counts inflated bytes, not the compressed ones read, so the rate compares directly with the
    // stored read and the zlib floor.
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(KRFX_BENCH_ENTRY_BYTES));
}
BENCHMARK(BM_ReadDeflatedEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

// zlib inflating the entry's own raw deflate stream, taken out of the
// archive unopened.
void BM_ZlibInflateSameStream(benchmark::State& state)
{
    // Same name and level as in BM_ReadDeflatedEntry, so both inflate the same stream whichever of
    // them runs first.
    const std::string path = KRFxBenchArchive("krfx-bench-deflated.krfx", -1);
    int iError = 0;
    zip_t* pZip = zip_open(path.c_str(), ZIP_RDONLY, &iError);
    // The entry was written with a backslash but is found here with a forward slash, the separator
    // zip names use. A failed open yields -1 just as a missing name does, so the test below covers
    // both and never passes a null archive on.
    const zip_int64_t iIndex = pZip ? zip_name_locate(pZip, "Database001/big.dat", 0) : -1;
    zip_stat_t stat;
    if (iIndex < 0 || zip_stat_index(pZip, static_cast<zip_uint64_t>(iIndex), 0, &stat) != 0)
    {
        state.SkipWithError("no entry");
        return;
    }
    std::string stream(stat.comp_size, '\0');
    // ZIP_FL_COMPRESSED hands out the entry's bytes as stored, without inflating them.
    zip_file_t* pFile = zip_fopen_index(pZip, static_cast<zip_uint64_t>(iIndex), ZIP_FL_COMPRESSED);
    zip_fread(pFile, &stream[0], stream.size());
    zip_fclose(pFile);
    // Closes the archive without writing to it. The loop needs only the stream and the sizes
    // already copied into stat.
    zip_discard(pZip);
    for (auto _ : state)
    {
        std::unique_ptr<unsigned char[]> pOut(new unsigned char[stat.size]);
        // The zeroed struct selects zlib's default allocators and must be in place before
        // inflateInit2 reads it.
        z_stream z{};
        // Negative window bits mean raw deflate without zlib header and trailer, which is how zip
        // entries are stored. With a positive value inflate would look for a header and fail.
        inflateInit2(&z, -MAX_WBITS);
        z.next_in = reinterpret_cast<Bytef*>(&stream[0]);
        z.avail_in = static_cast<uInt>(stream.size());
        z.next_out = pOut.get();
        z.avail_out = static_cast<uInt>(stat.size);
        // The output buffer has the full inflated size, so one Z_FINISH call can decode
        // everything. Any result but Z_STREAM_END means the stream did not end within it.
        if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
        inflateEnd(&z);
        benchmark::DoNotOptimize(pOut.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(KRFX_BENCH_ENTRY_BYTES));
}
BENCHMARK(BM_ZlibInflateSameStream)->Unit(benchmark::kMillisecond)->UseRealTime();

// Close of a new 100 MB archive (deflated, the format's default), with the
// digest when the argument is 1; the writing before it is not timed.
void BM_CloseWritable(benchmark::State& state)
{
    const bool bDigest = state.range(0) != 0;
    const std::string path = krbench::ProcessTempFile("krfx-bench-close.krfx");
    const std::string& data = KRFxBenchData();
    for (auto _ : state)
    {
        state.PauseTiming();
        KRFxAccess access;
        BENCH_REQUIRE(access.Open(KRString(path.c_str()), KR_ZIP_CREATE));
        BENCH_REQUIRE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"bench"), nullptr)));
        BENCH_REQUIRE(access.WriteDataRaw(KRString(L"Database001\\big.dat"), data.data(),
                                          static_cast<unsigned int>(data.size()), false));
        access.SetCreateSignatureOnClose(bDigest);
        // Only Close and the destruction of access at the end of the iteration are timed. The
        // digest switch must be set before this, as Close acts on it.
        state.ResumeTiming();
        if (!access.Close()) state.SkipWithError("close failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(KRFX_BENCH_ENTRY_BYTES));
}
// The count is fixed because the library would otherwise choose it from the timed part alone and
// repeat the costly untimed writing too often.
BENCHMARK(BM_CloseWritable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

std::string KRFxBenchEntryName(int i)
{
    char szName[64];
    // 10,000 entries share a database folder: i = 0 gives Database001\Blocks\Block000000.dat and i
    // = 99999 gives Database010\Blocks\Block099999.dat. These 34 characters fit the buffer easily.
    std::snprintf(szName, sizeof(szName), "Database%.3d\\Blocks\\Block%.6d.dat", 1 + i / 10000, i);
    return szName;
}

std::string KRFxBenchManyEntries()
{
    const std::string path = krbench::ProcessTempFile("krfx-bench-many.krfx");
    if (krbench::FileSize(path) > 0) return path;
    KRFxAccess access;
    BENCH_REQUIRE(access.Open(KRString(path.c_str()), KR_ZIP_CREATE));
    BENCH_REQUIRE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"bench"), nullptr)));
    for (int i = 0; i < KRFX_BENCH_NUM_ENTRIES; ++i)
    {
        const std::string name = KRFxBenchEntryName(i);
        const std::string bytes = "entry " + std::to_string(i) + " of the benchmark archive";
        BENCH_REQUIRE(
            access.WriteDataRaw(KRString(name.c_str()), bytes.data(), static_cast<unsigned int>(bytes.size()), false));
    }
    BENCH_REQUIRE(access.Close());
    krbench::SyncFile(path);
    return path;
}

void BM_LookupEveryName(benchmark::State& state)
{
    KRFxAccess access;
    BENCH_REQUIRE(access.Open(KRString(KRFxBenchManyEntries().c_str()), KR_ZIP_OPEN_READ_ONLY));
    std::vector<KRString> asNames;
    // The names are formatted and converted ahead, so the loop times lookups only.
    for (int i = 0; i < KRFX_BENCH_NUM_ENTRIES; ++i) asNames.emplace_back(KRFxBenchEntryName(i).c_str());
    for (auto _ : state)
    {
        long long iSum = 0;
        for (const KRString& sName : asNames) iSum += access.InternalFindFile(sName, KRFxAccess::SILENT);
        benchmark::DoNotOptimize(iSum);
    }
    state.SetItemsProcessed(state.iterations() * KRFX_BENCH_NUM_ENTRIES);
}
BENCHMARK(BM_LookupEveryName)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnorderedMapEveryName(benchmark::State& state)
{
    std::unordered_map<std::string, int> names;
    std::vector<std::string> asNames;
    for (int i = 0; i < KRFX_BENCH_NUM_ENTRIES; ++i)
    {
        asNames.push_back(KRFxBenchEntryName(i));
        // Values run from 1 to 100,000, so a full pass sums to 5,000,050,000. That exceeds 32
        // bits, hence the long long sum.
        names.emplace(asNames.back(), i + 1);
    }
    for (auto _ : state)
    {
        long long iSum = 0;
        for (const std::string& name : asNames)
        {
            const auto it = names.find(name);
            iSum += it == names.end() ? -1 : it->second;
        }
        benchmark::DoNotOptimize(iSum);
    }
    state.SetItemsProcessed(state.iterations() * KRFX_BENCH_NUM_ENTRIES);
}
BENCHMARK(BM_UnorderedMapEveryName)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListEveryFile(benchmark::State& state)
{
    KRFxAccess access;
    BENCH_REQUIRE(access.Open(KRString(KRFxBenchManyEntries().c_str()), KR_ZIP_OPEN_READ_ONLY));
    for (auto _ : state)
    {
        // A new list per pass, so results do not pile up and its growth is part of the measured
        // time.
        KRStringArray asFiles;
        BENCH_REQUIRE(access.FindFiles(KRString(L""), true, &asFiles));
        benchmark::DoNotOptimize(asFiles.GetNumItems());
    }
    state.SetItemsProcessed(state.iterations() * KRFX_BENCH_NUM_ENTRIES);
}
BENCHMARK(BM_ListEveryFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DigestManyEntries(benchmark::State& state)
{
    KRFxAccess access;
    BENCH_REQUIRE(access.Open(KRString(KRFxBenchManyEntries().c_str()), KR_ZIP_OPEN_READ_ONLY));
    for (auto _ : state)
    {
        KRString sDigest;
        if (!access.CreateDigitalSignature(&sDigest)) state.SkipWithError("digest failed");
    }
    // Counts the numbered entries only; the main document in the same archive is left out of the
    // rate.
    state.SetItemsProcessed(state.iterations() * KRFX_BENCH_NUM_ENTRIES);
}
BENCHMARK(BM_DigestManyEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FileDetailsManyEntries(benchmark::State& state)
{
    KRFxAccess access;
    BENCH_REQUIRE(access.Open(KRString(KRFxBenchManyEntries().c_str()), KR_ZIP_OPEN_READ_ONLY));
    for (auto _ : state)
    {
        bool bCompressed = false, bSigned = false, bEncrypted = false, bBinary = false;
        access.GetFileDetails(&bCompressed, &bSigned, &bEncrypted, &bBinary);
        benchmark::DoNotOptimize(bBinary);
    }
    state.SetItemsProcessed(state.iterations() * KRFX_BENCH_NUM_ENTRIES);
}
BENCHMARK(BM_FileDetailsManyEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
