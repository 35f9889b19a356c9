// Speed of KRFx data entries against their floors, each timed in the same
// run:
//  - 10 million floats in a deflated binary entry: the database's float read
//    (inflating straight into the array) against the archive's raw read of
//    the same entry;
//  - 10 million floats as a text vector entry (three "%g" per line, the
//    layout of the float-parsing peer): the database's vector read against
//    the C library's strtof over the same text (what reading "%g" into a
//    float costs there), both from the text in memory plus, for the
//    database, the entry's inflation;
//  - the text writer against the binary writer of the same vectors.
// The archive is written once per process into the temporary folder.

#include "BenchFiles.h"

#include "Foundation/KROFloatArray.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFx/KROKRFxZipRawData.h"
#include "Foundation/KROVectorArray.h"

#include "zvlXmlDocument.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int KRFX_DATA_BENCH_FLOATS = 10000000;

// The peer's values: (2u - 1) * 10^e with e uniform in -3..4.
const std::vector<float>& KRFxDataBenchFloats()
{
    static const std::vector<float> s_values = [] {
        std::vector<float> values(KRFX_DATA_BENCH_FLOATS);
        uint64_t uiSeed = 88172645463325252ull;
        static const float afPow[8] = {1e-3f, 1e-2f, 1e-1f, 1.0f, 1e1f, 1e2f, 1e3f, 1e4f};
        for (float& f : values)
        {
            uiSeed ^= uiSeed << 13;
            uiSeed ^= uiSeed >> 7;
            uiSeed ^= uiSeed << 17;
            const double u = static_cast<double>(uiSeed >> 11) / 9007199254740992.0;
            f = static_cast<float>((2.0 * u - 1.0) * afPow[(uiSeed >> 3) & 7]);
        }
        return values;
    }();
    return s_values;
}

// One archive with the floats as a binary entry and as a text vector entry.
std::string KRFxDataBenchArchive()
{
    const std::string path = krbench::ProcessTempFile("krfx-bench-data.krfx");
    if (krbench::FileSize(path) > 1000000) return path;
    KRFxAccess access;
    BENCH_REQUIRE(access.Open(KRString(path.c_str()), KR_ZIP_CREATE));
    BENCH_REQUIRE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"bench"), nullptr)));
    KRFxDatabase db(&access);
    BENCH_REQUIRE(
        db.Create(KRString(L"bench"), 1, KRString(L""), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER, KRString(L"")));
    const std::vector<float>& values = KRFxDataBenchFloats();
    KRFloatArray af;
    af.CopyData(values.data(), static_cast<int>(values.size()));
    BENCH_REQUIRE(db.WriteDataFloat(KRString(L"floats"), af));
    KRVectorFloatArray av;
    av.CopyData(reinterpret_cast<const KRVectorFloat*>(values.data()), static_cast<int>(values.size() / 3));
    db.SetWriteASCIIDataFiles(true);
    BENCH_REQUIRE(db.WriteDataVector(KRString(L"vectors"), av));
    BENCH_REQUIRE(access.Close());
    krbench::SyncFile(path);
    return path;
}

void BM_BinaryFloatsRawRead(benchmark::State& state)
{
    KRFxAccess access;
    BENCH_REQUIRE(access.Open(KRString(KRFxDataBenchArchive().c_str()), KR_ZIP_OPEN_READ_ONLY));
    for (auto _ : state)
    {
        KRFxZipRawData data;
        if (!access.ReadDataRaw(KRString(L"Database001\\floats.dat"), &data)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(data.DataPtr());
    }
    state.SetItemsProcessed(state.iterations() * KRFX_DATA_BENCH_FLOATS);
}
BENCHMARK(BM_BinaryFloatsRawRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BinaryFloatsDatabaseRead(benchmark::State& state)
{
    KRFxAccess access;
    BENCH_REQUIRE(access.Open(KRString(KRFxDataBenchArchive().c_str()), KR_ZIP_OPEN_READ_ONLY));
    KRFxDatabase db(&access);
    BENCH_REQUIRE(db.Parse(KRString(L"Database001\\Database.xml"), nullptr));
    for (auto _ : state)
    {
        KRFloatArray af;
        if (!db.ReadDataFloat(KRString(L"floats.dat"), &af, KRFX_DATA_BENCH_FLOATS)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(af.GetDataPtr());
    }
    state.SetItemsProcessed(state.iterations() * KRFX_DATA_BENCH_FLOATS);
}
BENCHMARK(BM_BinaryFloatsDatabaseRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The text vector entry as bytes (its inflation is timed by the raw read).
const std::string& KRFxDataBenchText()
{
    static const std::string s_text = [] {
        KRFxAccess access;
        BENCH_REQUIRE(access.Open(KRString(KRFxDataBenchArchive().c_str()), KR_ZIP_OPEN_READ_ONLY));
        KRFxZipRawData data;
        BENCH_REQUIRE(access.ReadDataRaw(KRString(L"Database001\\vectors.txt"), &data));
        return std::string(static_cast<const char*>(data.DataPtr()), data.NumBytes());
    }();
    return s_text;
}

void BM_TextVectorsRawRead(benchmark::State& state)
{
    KRFxAccess access;
    BENCH_REQUIRE(access.Open(KRString(KRFxDataBenchArchive().c_str()), KR_ZIP_OPEN_READ_ONLY));
    for (auto _ : state)
    {
        KRFxZipRawData data;
        if (!access.ReadDataRaw(KRString(L"Database001\\vectors.txt"), &data)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(data.DataPtr());
    }
    state.SetItemsProcessed(state.iterations() * (KRFX_DATA_BENCH_FLOATS / 3) * 3);
}
BENCHMARK(BM_TextVectorsRawRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The C library's strtof over the same text, into a float array: the floor
// the text reader is held against.
void BM_TextVectorsStrtof(benchmark::State& state)
{
    const std::string& text = KRFxDataBenchText();
    std::vector<float> values(static_cast<size_t>(KRFX_DATA_BENCH_FLOATS));
    for (auto _ : state)
    {
        const char* p = text.c_str();
        char* pEnd = nullptr;
        size_t n = 0;
        while (n < values.size())
        {
            const float f = strtof(p, &pEnd);
            if (pEnd == p) break;
            values[n++] = f;
            p = pEnd;
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * (KRFX_DATA_BENCH_FLOATS / 3) * 3);
}
BENCHMARK(BM_TextVectorsStrtof)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextVectorsDatabaseRead(benchmark::State& state)
{
    KRFxAccess access;
    BENCH_REQUIRE(access.Open(KRString(KRFxDataBenchArchive().c_str()), KR_ZIP_OPEN_READ_ONLY));
    KRFxDatabase db(&access);
    BENCH_REQUIRE(db.Parse(KRString(L"Database001\\Database.xml"), nullptr));
    for (auto _ : state)
    {
        KRVectorFloatArray av;
        if (!db.ReadDataVector(KRString(L"vectors.txt"), &av, KRFX_DATA_BENCH_FLOATS / 3))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(av.GetDataPtr());
    }
    state.SetItemsProcessed(state.iterations() * (KRFX_DATA_BENCH_FLOATS / 3) * 3);
}
BENCHMARK(BM_TextVectorsDatabaseRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VectorsWrite(benchmark::State& state)
{
    const bool bText = state.range(0) != 0;
    const std::vector<float>& values = KRFxDataBenchFloats();
    KRVectorFloatArray av;
    av.CopyData(reinterpret_cast<const KRVectorFloat*>(values.data()), static_cast<int>(values.size() / 3));
    const std::string path = krbench::ProcessTempFile("krfx-bench-write.krfx");
    for (auto _ : state)
    {
        KRFxAccess access;
        BENCH_REQUIRE(access.Open(KRString(path.c_str()), KR_ZIP_CREATE));
        BENCH_REQUIRE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"bench"), nullptr)));
        KRFxDatabase db(&access);
        BENCH_REQUIRE(db.Create(KRString(L"bench"), 1, KRString(L""), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER,
                                KRString(L"")));
        db.SetWriteASCIIDataFiles(bText);
        if (!db.WriteDataVector(KRString(L"vectors"), av)) state.SkipWithError("write failed");
        BENCH_REQUIRE(access.Close());
    }
    state.SetItemsProcessed(state.iterations() * (KRFX_DATA_BENCH_FLOATS / 3) * 3);
}
BENCHMARK(BM_VectorsWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace


