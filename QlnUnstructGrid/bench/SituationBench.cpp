// Situations stored and read back, held against their floors: a situation of
// a 1M-item element set (12 MB), 10,000 property sets and a 1920 x 1080
// snapshot written to and read from a folder (floor: fwrite and fread of
// the same bytes plus the PNG codec alone, at the writer's settings) and an
// archive (floor: the archive's own entries deflated as its writer deflates
// them, raw at zlib's default level; reading: inflating those plus the JPEG
// decode of the snapshot entry). Both read floors also run with their
// destinations made in each run ("Fresh"), as a reader's new situation
// is. Each runs once cold (the first run of a fresh process: run one at a
// time) and then warm. A shuffled data file is
// read against std::sort of its triples. The memory file's copy and save of
// 100 MB against memcpy and fwrite; the browser's case names of 1,000 cases
// and the names of 10,000 user entries against 1,000. Floors other than the
// fresh ones reuse their buffers; a floor slower than its operation fails
// the run (QlnBenchFloors.h).

#include "qlnUgDataElementSet.h"
#include "qlnUgKRFxFileBrowser.h"
#include "qlnUgKRFxMemoryFile.h"
#include "qlnUgSituation.h"
#include "qlnUgSituationIo.h"

#include "DataModel/KROImage.h"
#include "Foundation/KROString.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxImageJpeg.h"
#include "KRFx/KROKRFxZipMemFile.h"
#include "KRFx/KROKRFxZipRawData.h"

#include "ZipMemFile.h"
#include "qlnImage.h"
#include "qlnImageIoPng.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "zvlArray.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include "QlnBenchFloors.h"
#include "QlnBenchTempFiles.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace qln::ug;

namespace {

const size_t SIT_BENCH_ITEMS = 1000000;

// The files and folders of the benchmarks in a folder of the process.
std::string SitBenchPath(const std::string& name)
{
    const std::string folder = krbench::ProcessTempFolder("situation-bench");
    std::filesystem::create_directories(folder);
    return folder + "/" + name;
}

std::string SitBenchBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

qln::PtrRef<Situation> SitBenchSituation()
{
    qln::PtrRef<Situation> situation = new Situation;
    for (int s = 0; s < 10000; ++s)
    {
        qln::PtrRef<qln::PropertySet> set = new qln::PropertySet("part_settings");
        set->setValue("part_id", qln::Variant(s));
        set->setValue("opacity", qln::Variant(0.25 * (s % 4)));
        set->setValue("color", qln::Variant(qln::Color3f(0.1f, 0.2f, 0.3f)));
        set->setValue("visible", qln::Variant(s % 2 == 0));
        situation->propertyCollection()->addPropertySet(set.p());
    }
    qln::PtrRef<DataElementSet> set = new DataElementSet(1);
    std::vector<size_t> indices(SIT_BENCH_ITEMS / 4);
    std::iota(indices.begin(), indices.end(), size_t(0));
    for (int part = 0; part < 4; ++part) set->addItems(1, part, indices);
    situation->addElementSet(set.p());
    situation->addElementSetInfo(SetInfo(1, "all", ""));
    qln::PtrRef<qln::Image> snapshot = new qln::Image(1920, 1080);
    for (unsigned int y = 0; y < 1080; ++y)
        for (unsigned int x = 0; x < 1920; ++x)
            snapshot->setPixel(x, y, uint8_t(x / 8), uint8_t(y / 5), uint8_t((x + y) / 16), 255);
    situation->setSnapshot(snapshot.p());
    return situation;
}

const std::string& SitBenchFolder()
{
    static const std::string folder = [] {
        const std::string f = SitBenchPath("folder");
        if (!SituationIo::writeFolder(SitBenchSituation().p(), f.c_str())) std::abort();
        krbench::SyncFolder(f);
        return f;
    }();
    return folder;
}

const std::string& SitBenchArchive()
{
    static const std::string archive = [] {
        const std::string a = SitBenchPath("archive.zip");
        std::remove(a.c_str());
        if (!SituationIo::writeArchiveFile(SitBenchSituation().p(), a.c_str())) std::abort();
        krbench::SyncFile(a);
        return a;
    }();
    return archive;
}

// Every non-picture byte of the folder: the documents and the data file.
std::string SitBenchFolderBytes()
{
    const std::string& folder = SitBenchFolder();
    return SitBenchBytes(folder + "/Situation.xml") + SitBenchBytes(folder + "/ElementSets.xml") +
           SitBenchBytes(folder + "/ElementSetData1.dat");
}

void BM_FolderWrite(benchmark::State& state)
{
    qln::PtrRef<Situation> situation = SitBenchSituation();
    const std::string folder = SitBenchPath("folder-write");
    for (auto _ : state) benchmark::DoNotOptimize(SituationIo::writeFolder(situation.p(), folder.c_str()));
}

void BM_FolderRead(benchmark::State& state)
{
    const std::string& folder = SitBenchFolder();
    for (auto _ : state)
    {
        qln::PtrRef<Situation> situation = new Situation;
        benchmark::DoNotOptimize(SituationIo::readFolder(situation.p(), folder.c_str()));
    }
}

// Floor of both folder directions: the same bytes through fwrite and fread,
// and the snapshot through the PNG codec.
void BM_FloorFolderWrite(benchmark::State& state)
{
    const std::string bytes = SitBenchFolderBytes();
    qln::PtrRef<Situation> situation = SitBenchSituation();
    const std::string path = SitBenchPath("floor.bin");
    const std::string png = SitBenchPath("floor.png");
    for (auto _ : state)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        benchmark::DoNotOptimize(qln::ImageIoPng::saveImage(*situation->snapshot(), png.c_str()));
    }
}

// The folder read's floor; fresh: its destination made in each run, as a
// reader that hands back a new set must, so first touching the set's pages
// is paid, which the buffer made and cleared before the timing never pays.
void SitBenchFloorFolderRead(benchmark::State& state, bool fresh)
{
    const std::string bytes = SitBenchFolderBytes();
    const std::string path = SitBenchPath("floor.bin");
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    krbench::SyncFile(path);
    const std::string png = SitBenchFolder() + "/Snapshot.png";
    std::vector<char> kept(fresh ? 0 : bytes.size());
    for (auto _ : state)
    {
        std::unique_ptr<char[]> made(fresh ? new char[bytes.size()] : nullptr);
        char* buffer = fresh ? made.get() : kept.data();
        FILE* file = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer, 1, bytes.size(), file));
        std::fclose(file);
        benchmark::DoNotOptimize(qln::ImageIoPng::loadImage(png.c_str()));
    }
}

void BM_FloorFolderRead(benchmark::State& state)
{
    SitBenchFloorFolderRead(state, false);
}

void BM_FloorFolderReadFresh(benchmark::State& state)
{
    SitBenchFloorFolderRead(state, true);
}

void BM_ArchiveWrite(benchmark::State& state)
{
    qln::PtrRef<Situation> situation = SitBenchSituation();
    const std::string path = SitBenchPath("archive-write.zip");
    for (auto _ : state)
    {
        std::remove(path.c_str());
        benchmark::DoNotOptimize(SituationIo::writeArchiveFile(situation.p(), path.c_str()));
    }
}

void BM_ArchiveRead(benchmark::State& state)
{
    const std::string& path = SitBenchArchive();
    for (auto _ : state)
    {
        qln::PtrRef<Situation> situation = new Situation;
        benchmark::DoNotOptimize(SituationIo::readArchiveFile(situation.p(), path.c_str()));
    }
}

// The entries of the archive as the writer stores them: the situation and
// element-set documents, the data block and the snapshot's JPEG bytes.
struct SitBenchEntry
{
    std::string name;
    std::vector<unsigned char> bytes;
    // The entry as the archive holds it: raw deflate at the default level.
    std::vector<unsigned char> packed;
};

// The bytes deflated into out, whose room is kept from call to call.
void SitBenchDeflateInto(const std::vector<unsigned char>& bytes, std::vector<unsigned char>* out)
{
    z_stream zs{};
    out->resize(std::max(out->size(), static_cast<size_t>(compressBound(bytes.size())) + 64));
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = out->data();
    zs.avail_out = static_cast<uInt>(out->size());
    if (deflate(&zs, Z_FINISH) != Z_STREAM_END) std::abort();
    out->resize(zs.total_out);
    deflateEnd(&zs);
}

std::vector<unsigned char> SitBenchDeflate(const std::vector<unsigned char>& bytes)
{
    std::vector<unsigned char> out;
    SitBenchDeflateInto(bytes, &out);
    return out;
}

const std::vector<SitBenchEntry>& SitBenchArchiveEntries()
{
    static const std::vector<SitBenchEntry> entries = [] {
        std::vector<SitBenchEntry> read;
        KRFxAccess access;
        if (!access.Open(KRString(SitBenchArchive().c_str()), KR_ZIP_OPEN_READ_ONLY)) std::abort();
        for (const char* name : {"Situation.xml", "ElementSets.xml", "ElementSetData1.dat", "Snapshot.png"})
        {
            KRFxZipRawData data;
            if (!access.ReadDataRaw(KRString(name), &data)) std::abort();
            const unsigned char* begin = static_cast<const unsigned char*>(data.DataPtr());
            SitBenchEntry entry{name, std::vector<unsigned char>(begin, begin + data.NumBytes()), {}};
            entry.packed = SitBenchDeflate(entry.bytes);
            read.push_back(std::move(entry));
        }
        return read;
    }();
    return entries;
}

// Floor of the archive write: the archive's entry bytes deflated as the zip
// writer deflates them (raw, default level), each alone.
void BM_FloorZlibCompress(benchmark::State& state)
{
    const std::vector<SitBenchEntry>& entries = SitBenchArchiveEntries();
    std::vector<unsigned char> out;
    for (auto _ : state)
        for (const SitBenchEntry& entry : entries)
        {
            SitBenchDeflateInto(entry.bytes, &out);
            benchmark::DoNotOptimize(out.data());
        }
}

// Floor of the archive read: those deflated entries inflated, and the
// snapshot's JPEG entry decoded; fresh: the inflated bytes go to arrays
// made in each run (see SitBenchFloorFolderRead).
void SitBenchFloorArchiveRead(benchmark::State& state, bool fresh)
{
    const std::vector<SitBenchEntry>& entries = SitBenchArchiveEntries();
    size_t largest = 0;
    for (const SitBenchEntry& entry : entries) largest = std::max(largest, entry.bytes.size());
    std::vector<unsigned char> kept(fresh ? 0 : largest);
    zvl::Array<unsigned char> jpeg;
    jpeg.assign(entries.back().bytes.data(), entries.back().bytes.size());
    for (auto _ : state)
    {
        for (const SitBenchEntry& entry : entries)
        {
            // Each fresh array holds its entry's bytes alone.
            const size_t room = fresh ? entry.bytes.size() + 1 : largest;
            std::unique_ptr<unsigned char[]> made(fresh ? new unsigned char[room] : nullptr);
            z_stream zs{};
            if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) std::abort();
            zs.next_in = const_cast<Bytef*>(entry.packed.data());
            zs.avail_in = static_cast<uInt>(entry.packed.size());
            zs.next_out = fresh ? made.get() : kept.data();
            zs.avail_out = static_cast<uInt>(room);
            benchmark::DoNotOptimize(inflate(&zs, Z_FINISH));
            inflateEnd(&zs);
        }
        KRRGBImage decoded;
        benchmark::DoNotOptimize(KRFxImageJpeg::loadImageFromMemory(&decoded, jpeg));
    }
}

void BM_FloorInflateAndJpegDecode(benchmark::State& state)
{
    SitBenchFloorArchiveRead(state, false);
}

void BM_FloorInflateAndJpegDecodeFresh(benchmark::State& state)
{
    SitBenchFloorArchiveRead(state, true);
}

// A data file of the million items in a shuffled order.
const std::string& SitBenchShuffledFolder()
{
    static const std::string folder = [] {
        const std::string f = SitBenchPath("shuffled");
        qln::PtrRef<Situation> situation = new Situation;
        situation->addElementSet(new DataElementSet(1));
        situation->addElementSetInfo(SetInfo(1, "", ""));
        if (!SituationIo::writeFolder(situation.p(), f.c_str())) std::abort();
        std::vector<int32_t> items;
        for (size_t i = 0; i < SIT_BENCH_ITEMS; ++i)
        {
            items.push_back(int32_t(i % 4));
            items.push_back(int32_t(i % 7));
            items.push_back(int32_t(i));
        }
        std::vector<size_t> order(SIT_BENCH_ITEMS);
        std::iota(order.begin(), order.end(), size_t(0));
        std::shuffle(order.begin(), order.end(), std::mt19937_64(3));
        std::vector<int32_t> shuffled;
        for (size_t k : order) shuffled.insert(shuffled.end(), items.begin() + 3 * k, items.begin() + 3 * k + 3);
        FILE* file = std::fopen((f + "/ElementSetData1.dat").c_str(), "wb");
        std::fwrite(shuffled.data(), sizeof(int32_t), shuffled.size(), file);
        std::fclose(file);
        std::ofstream(f + "/ElementSets.xml")
            << "<ElementSets><ElementSet id=\"1\"><File itemCount=\"1000000\">ElementSetData1.dat</File>"
               "</ElementSet></ElementSets>";
        krbench::SyncFolder(f);
        return f;
    }();
    return folder;
}

void BM_ReadShuffledSet(benchmark::State& state)
{
    const std::string& folder = SitBenchShuffledFolder();
    for (auto _ : state)
    {
        qln::PtrRef<Situation> situation = new Situation;
        benchmark::DoNotOptimize(SituationIo::readFolder(situation.p(), folder.c_str()));
        if (situation->elementSets().at(0)->itemCount() != SIT_BENCH_ITEMS) state.SkipWithError("items lost");
    }
}

void BM_FloorSortTriples(benchmark::State& state)
{
    std::vector<std::tuple<int, int, int>> triples(SIT_BENCH_ITEMS);
    for (size_t i = 0; i < SIT_BENCH_ITEMS; ++i) triples[i] = {int(i % 4), int(i % 7), int(i)};
    std::shuffle(triples.begin(), triples.end(), std::mt19937_64(3));
    std::vector<std::tuple<int, int, int>> copy = triples;
    for (auto _ : state)
    {
        std::copy(triples.begin(), triples.end(), copy.begin());
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
}

const size_t SIT_BENCH_MEMORY_BYTES = 100u << 20;

qln::PtrRef<KRFxMemoryFile> SitBenchMemoryFile()
{
    qln::PtrRef<KRFxMemoryFile> file = new KRFxMemoryFile;
    std::vector<unsigned char> bytes(SIT_BENCH_MEMORY_BYTES, 7);
    file->internal_krfxZipMemFile()->GetMemFile()->Write(bytes.data(), bytes.size());
    return file;
}

void BM_MemoryFileCopy(benchmark::State& state)
{
    qln::PtrRef<KRFxMemoryFile> file = SitBenchMemoryFile();
    for (auto _ : state)
    {
        qln::PtrRef<KRFxMemoryFile> copy = new KRFxMemoryFile(*file);
        benchmark::DoNotOptimize(copy.p());
    }
}

void BM_FloorMemcpy(benchmark::State& state)
{
    std::vector<unsigned char> bytes(SIT_BENCH_MEMORY_BYTES, 7);
    std::vector<unsigned char> target(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(target.data());
    }
}

void BM_MemoryFileSave(benchmark::State& state)
{
    qln::PtrRef<KRFxMemoryFile> file = SitBenchMemoryFile();
    const std::string path = SitBenchPath("memory.krfx");
    for (auto _ : state) benchmark::DoNotOptimize(file->save(path.c_str()));
}

void BM_FloorFwrite(benchmark::State& state)
{
    std::vector<unsigned char> bytes(SIT_BENCH_MEMORY_BYTES, 7);
    const std::string path = SitBenchPath("memory-floor.bin");
    for (auto _ : state)
    {
        // A new file, as the save's is: rewriting the old one in place
        // waits for its pages still being written back.
        state.PauseTiming();
        std::remove(path.c_str());
        state.ResumeTiming();
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// An archive of the given cases and user entries, built in memory.
qln::PtrRef<KRFxMemoryFile> SitBenchBrowserArchive(int cases, int userEntries)
{
    qln::PtrRef<KRFxMemoryFile> file = new KRFxMemoryFile;
    KRFxAccess access;
    if (!access.Open(file->internal_krfxZipMemFile(), KR_ZIP_CREATE)) std::abort();
    zvl::ref<zvl::XmlDocument> main = KRFxAccess::CreateMainDocument(KRString(L"bench"), nullptr);
    zvl::XmlElement* root = KRFxAccess::GetCaseRoot(main.p());
    for (int i = 0; i < cases; ++i)
    {
        zvl::XmlElement* entry = root->addChildElement(zvl::String("Case"), zvl::String());
        entry->setAttributeInt(zvl::String("ID"), i + 1);
        entry->setAttributeString(zvl::String("Name"), zvl::String("Case %1").arg(i));
        entry->setAttributeString(zvl::String("Folder"), zvl::String("Case%1").arg(i));
    }
    if (!access.WriteMainDocumentFile(*main)) std::abort();
    for (int i = 0; i < userEntries; ++i)
    {
        const std::string name = "UserData/file" + std::to_string(i) + ".txt";
        if (!access.WriteDataRaw(KRString(name.c_str()), "x", 1, true)) std::abort();
    }
    if (!access.Close()) std::abort();
    return file;
}

void BM_BrowserCaseNames(benchmark::State& state)
{
    qln::PtrRef<KRFxMemoryFile> file = SitBenchBrowserArchive(1000, 0);
    for (auto _ : state)
    {
        KRFxFileBrowser browser;
        if (!browser.initialize(file.p())) state.SkipWithError("open");
        const size_t count = browser.caseCount();
        for (size_t i = 0; i < count; ++i) benchmark::DoNotOptimize(browser.caseName(i));
        benchmark::DoNotOptimize(browser.caseIndex(static_cast<int>(count)));
    }
}

void BM_BrowserUserFileNames(benchmark::State& state)
{
    qln::PtrRef<KRFxMemoryFile> file = SitBenchBrowserArchive(1, static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        KRFxFileBrowser browser;
        if (!browser.initialize(file.p())) state.SkipWithError("open");
        for (size_t i = 0; i < browser.userTextFileCount(); ++i) benchmark::DoNotOptimize(browser.userTextFileName(i));
    }
}

} // namespace

BENCHMARK(BM_FolderWrite)->Name("BM_FolderWrite/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorFolderWrite)->Name("BM_FloorFolderWrite/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderRead)->Name("BM_FolderRead/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorFolderRead)->Name("BM_FloorFolderRead/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorFolderReadFresh)->Name("BM_FloorFolderReadFresh/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveWrite)->Name("BM_ArchiveWrite/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorZlibCompress)->Name("BM_FloorZlibCompress/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveRead)->Name("BM_ArchiveRead/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorInflateAndJpegDecode)
    ->Name("BM_FloorInflateAndJpegDecode/cold")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorInflateAndJpegDecodeFresh)
    ->Name("BM_FloorInflateAndJpegDecodeFresh/cold")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorFolderWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorFolderRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorZlibCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorInflateAndJpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorFolderReadFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorInflateAndJpegDecodeFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadShuffledSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorSortTriples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryFileCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryFileSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorFwrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowserCaseNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowserUserFileNames)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
QLN_BENCH_FLOOR("BM_FloorFolderWrite/cold", "BM_FolderWrite/cold");
QLN_BENCH_FLOOR("BM_FloorFolderRead/cold", "BM_FolderRead/cold");
QLN_BENCH_FLOOR("BM_FloorFolderReadFresh/cold", "BM_FolderRead/cold");
QLN_BENCH_FLOOR("BM_FloorZlibCompress/cold", "BM_ArchiveWrite/cold");
QLN_BENCH_FLOOR("BM_FloorInflateAndJpegDecode/cold", "BM_ArchiveRead/cold");
QLN_BENCH_FLOOR("BM_FloorInflateAndJpegDecodeFresh/cold", "BM_ArchiveRead/cold");
QLN_BENCH_FLOOR("BM_FloorFolderWrite", "BM_FolderWrite");
QLN_BENCH_FLOOR("BM_FloorFolderRead", "BM_FolderRead");
QLN_BENCH_FLOOR("BM_FloorFolderReadFresh", "BM_FolderRead");
QLN_BENCH_FLOOR("BM_FloorZlibCompress", "BM_ArchiveWrite");
QLN_BENCH_FLOOR("BM_FloorInflateAndJpegDecode", "BM_ArchiveRead");
QLN_BENCH_FLOOR("BM_FloorInflateAndJpegDecodeFresh", "BM_ArchiveRead");
QLN_BENCH_FLOOR("BM_FloorSortTriples", "BM_ReadShuffledSet");
QLN_BENCH_FLOOR("BM_FloorMemcpy", "BM_MemoryFileCopy");
QLN_BENCH_FLOOR("BM_FloorFwrite", "BM_MemoryFileSave");
QLN_BENCH_FLOORS_MAIN();
