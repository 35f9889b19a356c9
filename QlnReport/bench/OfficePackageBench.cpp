// Speed of the office package editor on large packages, each with its
// anchor in the same run:
// - committing a 50 MB package with one changed part (Close, ReOpenFile)
//   against copying the file;
// - a new relationship beside 10,000, a content-type entry beside 10,000,
//   the next part name in a folder of 10,000 parts (figures);
// - the 1,000th picture against the 10th (the free number is found in one
//   pass over the media folder);
// - a chart filled from a 100,000 x 4 table against zlib deflating the
//   bytes written (chart part and workbook parts).

#include "impl/KROOpenXMLPptArchive.h"
#include "impl/XBZipMemFile.h"

#include "qlnRepTable.h"

#include "OfficeFolderZip.h"
#include "QlnBenchTempFiles.h"

#include "ZipMemFile.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

std::string BenchTemp(const std::string& name)
{
    const std::filesystem::path dir = krbench::ProcessTempFolder("office-bench");
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Each call zips the folder again, so a package that several passes or benchmarks share is kept in
// a static by its builder.
std::string BenchFixture(const std::string& name)
{
    const std::string out = BenchTemp(name + ".pptx");
    if (!officezip::zipFolder(std::filesystem::path(QLN_OFFICE_PACKAGES) / "presentation", out)) std::abort();
    return out;
}

// The test presentation with 50 MB of incompressible media.
const std::string& BenchLargePackage()
{
    static const std::string path = [] {
        const std::string out = BenchFixture("large");
        XBZipArchive archive;
        if (!archive.Open(KRString(out.c_str()), XB_ZIP_OPEN)) std::abort();
        // Five files of 10 << 20 = 10,485,760 bytes each give 52,428,800 bytes of media. The
        // archive must be closed before the file is used, as the new parts reach it with the
        // commit.
        if (!officezip::addRandomMedia(archive, "ppt/media/video", 5, 10u << 20) || !archive.Close()) std::abort();
        krbench::SyncFile(out);
        return out;
    }();
    return path;
}

void BM_CopyLargePackage(benchmark::State& state)
{
    // The call before the loop has the package built by then, so the first pass does not time its
    // making.
    const std::string copy = BenchTemp("copy.pptx");
    (void)BenchLargePackage();
    for (auto _ : state)
        std::filesystem::copy_file(BenchLargePackage(), copy, std::filesystem::copy_options::overwrite_existing);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(BenchLargePackage())));
}
BENCHMARK(BM_CopyLargePackage)->Unit(benchmark::kMillisecond);

void BM_CommitLargePackage(benchmark::State& state)
{
    // One package object serves all passes: each adds an entry, closes and reopens, so that the
    // next pass can edit again. The additions go into the shared large package itself, which is
    // not restored afterwards.
    KROpenXMLPresentation package;
    if (!package.Open(KRString(BenchLargePackage().c_str()), XB_ZIP_OPEN)) std::abort();
    int i = 0;
    for (auto _ : state)
    {
        if (!package.AddContentToContentTypesXml(KRString((L"ext" + std::to_wstring(++i)).c_str()), OXML_CONTENT_DEFAULT))
            std::abort();
        package.Close();
        if (!package.ReOpenFile()) std::abort();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(BenchLargePackage())));
}
BENCHMARK(BM_CommitLargePackage)->Unit(benchmark::kMillisecond);

// A package whose slide relationships, content types and charts folder hold
// 10,000 entries each.
const std::string& BenchCrowdedPackage()
{
    static const std::string path = [] {
        const std::string out = BenchFixture("crowded");
        XBZipArchive archive;
        if (!archive.Open(KRString(out.c_str()), XB_ZIP_OPEN)) std::abort();
        std::string rels = "<Relationships>";
        std::string types = "<Types>";
        // Step 7, for example, gives the relationship rId7 to ../media/image7.png, an override for
        // /ppt/charts/chart7.xml and the chart part itself. The picture targets are only named,
        // not written. The numbers have no gap, and BM_NextFileNameIn10000 depends on that when it
        // expects chart10001.xml.
        for (int i = 1; i <= 10000; ++i)
        {
            const std::string n = std::to_string(i);
            rels += "<Relationship Id=\"rId" + n + "\" Type=\"t\" Target=\"../media/image" + n + ".png\"/>";
            types += "<Override PartName=\"/ppt/charts/chart" + n + ".xml\" ContentType=\"c\"/>";
            const std::string chart = "ppt/charts/chart" + n + ".xml";
            // The length 4 is that of the element's text without its terminating zero.
            if (!archive.WriteDataRaw(KRString(chart.c_str()), "<c/>", 4, true)) std::abort();
        }
        rels += "</Relationships>";
        types += "</Types>";
        // Both parts are replaced whole, so the fixture's own relationships and content types are
        // gone and the lists hold exactly the 10,000 entries.
        if (!archive.WriteDataRaw(KRString(L"ppt/slides/_rels/slide1.xml.rels"), rels.data(),
                                  static_cast<unsigned int>(rels.size()), true) ||
            !archive.WriteDataRaw(KRString(L"[Content_Types].xml"), types.data(), static_cast<unsigned int>(types.size()),
                                  true) ||
            !archive.Close())
            std::abort();
        return out;
    }();
    return path;
}

void BM_AddRelationshipBeside10000(benchmark::State& state)
{
    KROpenXMLPresentation package;
    if (!package.Open(KRString(BenchCrowdedPackage().c_str()), XB_ZIP_OPEN)) std::abort();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(package.AddTargetInRelsFile(KRString(L"ppt\\slides\\_rels\\slide1.xml.rels"), KRString(L"t"),
                                                             KRString((L"new" + std::to_wstring(++i)).c_str()), KRString(),
                                                             KRString()));
    package.Close();
}
// Twenty passes add no more than 20 entries to the 10,000; a free count would let the list grow
// and change what is measured.
BENCHMARK(BM_AddRelationshipBeside10000)->Unit(benchmark::kMillisecond)->Iterations(20);

// The parts named here do not exist; only their entries are added. They lie under /ppt/x, away
// from the charts folder, so they leave the next chart number as it is. Close comes after the loop
// and is not timed.
void BM_AddContentTypeBeside10000(benchmark::State& state)
{
    KROpenXMLPresentation package;
    if (!package.Open(KRString(BenchCrowdedPackage().c_str()), XB_ZIP_OPEN)) std::abort();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(package.AddContentToContentTypesXml(
            KRString((L"/ppt/x/part" + std::to_wstring(++i) + L".xml").c_str()), OXML_CONTENT_CHART));
    package.Close();
}
BENCHMARK(BM_AddContentTypeBeside10000)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_NextFileNameIn10000(benchmark::State& state)
{
    KROpenXMLPresentation package;
    if (!package.Open(KRString(BenchCrowdedPackage().c_str()), XB_ZIP_OPEN_READ_ONLY)) std::abort();
    // The argument is a relative path with slashes, and the answer is expected from the package
    // root with backslashes. The comparison is part of the timed pass.
    for (auto _ : state)
        if (package.GetNextFileName(KRString(L"../charts/chart1.xml")) != L"ppt\\charts\\chart10001.xml") std::abort();
}
BENCHMARK(BM_NextFileNameIn10000)->Unit(benchmark::kMillisecond);

// The n-th picture of a package holding n - 1 of them.
void BM_AddNthPicture(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::string path = BenchFixture("pictures" + std::to_string(n));
    {
        XBZipArchive archive;
        if (!archive.Open(KRString(path.c_str()), XB_ZIP_OPEN)) std::abort();
        // For n = 10 this writes image1.png to image9.png, so the first free number is 10; each
        // holds a single byte, which keeps the package small.
        for (int i = 1; i < n; ++i)
            if (!officezip::addBytes(archive, "ppt/media/image" + std::to_string(i) + ".png", "p")) std::abort();
        if (!archive.Close()) std::abort();
    }
    const std::string picture = BenchTemp("picture.png");
    // The temporary stream is destroyed at the end of the statement, so the file is closed before
    // it is read. Its content is three letters of text, not a real image.
    std::ofstream(picture) << "png";
    const std::string expected = "../media/image" + std::to_string(n) + ".png";
    const std::string work = BenchTemp("pictures-work.pptx");
    for (auto _ : state)
    {
        // Without a fresh copy the second pass would find number n taken and get n + 1, and the
        // check below would fail.
        state.PauseTiming();
        std::filesystem::copy_file(path, work, std::filesystem::copy_options::overwrite_existing);
        KROpenXMLPresentation package;
        if (!package.Open(KRString(work.c_str()), XB_ZIP_OPEN)) std::abort();
        state.ResumeTiming();
        KRString sTarget;
        if (!package.AddMediaFileToArchive(KRString(picture.c_str()), sTarget)) std::abort();
        // The check and the commit are not timed, so the figure is that of adding the picture
        // alone.
        state.PauseTiming();
        if (std::string(sTarget.ShortChar()) != expected) std::abort();
        package.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddNthPicture)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

qln::rep::Table& BenchTable()
{
    static qln::rep::Table table = [] {
        qln::rep::Table t(100000, 4);
        const char* const headers[4] = {"x", "a", "b", "c"};
        for (size_t c = 0; c < 4; ++c) (void)t.setValue(0, c, qln::Str(headers[c]));
        // Row 0 holds the headers, so the numbers start in row 1 with 4, 5, 6 and 7 (r * 4 + c)
        // and end in row 99,999 with 399,999.
        for (size_t r = 1; r < 100000; ++r)
            for (size_t c = 0; c < 4; ++c) (void)t.setValue(r, c, qln::Str(std::to_string(r * 4 + c).c_str()));
        return t;
    }();
    return table;
}

void BM_UpdateChart100000x4(benchmark::State& state)
{
    const std::string path = BenchFixture("chart");
    const KRChartData data(BenchTable());
    size_t written = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::filesystem::copy_file(BenchFixture("chart-src"), path, std::filesystem::copy_options::overwrite_existing);
        KROpenXMLPresentation package;
        if (!package.Open(KRString(path.c_str()), XB_ZIP_OPEN)) std::abort();
        state.ResumeTiming();
        if (!package.UpdateChart(KRString(L"ppt/charts/chart1.xml"), data)) std::abort();
        package.Close();
        state.PauseTiming();
        // Reset on each pass, so the counter gives the chart part of the last pass and not a sum.
        written = 0;
        XBZipArchive check;
        if (!check.Open(KRString(path.c_str()), XB_ZIP_OPEN_READ_ONLY)) std::abort();
        unsigned int size = 0;
        bool error = false;
        void* chart = check.ReadDataRaw(KRString(L"ppt/charts/chart1.xml"), &size, &error);
        written += size;
        // The buffer from ReadDataRaw belongs to the caller and is released with free.
        std::free(chart);
        state.ResumeTiming();
    }
    state.counters["chart_bytes"] = static_cast<double>(written);
}
BENCHMARK(BM_UpdateChart100000x4)->Unit(benchmark::kMillisecond)->Iterations(3);

// zlib deflating what UpdateChart writes: the chart part and the three
// workbook parts, at the default level.
void BM_DeflateChartBytes(benchmark::State& state)
{
    const std::string path = BenchFixture("chart-deflate");
    {
        KROpenXMLPresentation package;
        if (!package.Open(KRString(path.c_str()), XB_ZIP_OPEN)) std::abort();
        if (!package.UpdateChart(KRString(L"ppt/charts/chart1.xml"), KRChartData(BenchTable()))) std::abort();
        package.Close();
    }
    std::vector<std::string> parts;
    {
        XBZipArchive archive;
        if (!archive.Open(KRString(path.c_str()), XB_ZIP_OPEN_READ_ONLY)) std::abort();
        const auto read = [](XBZipArchive& a, const wchar_t* name) {
            unsigned int size = 0;
            bool error = false;
            void* p = a.ReadDataRaw(KRString(name), &size, &error);
            std::string s(static_cast<const char*>(p), size);
            std::free(p);
            return s;
        };
        parts.push_back(read(archive, L"ppt/charts/chart1.xml"));
        // The embedded workbook is a zip package inside the package. Its bytes are put into a
        // memory file and opened as an archive of their own to reach the sheet, table and shared
        // strings parts.
        const std::string book = read(archive, L"ppt/embeddings/Microsoft_Office_Excel_Worksheet1.xlsx");
        XBZipMemFile mem;
        mem.GetMemFile()->Write(book.data(), book.size());
        // Writing leaves the position at the end; the archive has to be opened from the start.
        mem.GetMemFile()->Seek(0);
        XBZipArchive workbook;
        if (!workbook.Open(&mem, XB_ZIP_OPEN_READ_ONLY)) std::abort();
        for (const wchar_t* name : {L"xl/worksheets/sheet1.xml", L"xl/tables/table1.xml", L"xl/sharedStrings.xml"})
            parts.push_back(read(workbook, name));
    }
    size_t total = 0;
    for (auto _ : state)
    {
        total = 0;
        for (const std::string& part : parts)
        {
            // compressBound gives the largest size the output can need, so compress2 cannot run
            // out of room. compress2 overwrites size with the real length, hence a new bound for
            // each part.
            uLongf size = compressBound(part.size());
            std::vector<Bytef> out(size);
            if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(part.data()), part.size(),
                          Z_DEFAULT_COMPRESSION) != Z_OK)
                std::abort();
            total += part.size();
        }
    }
    state.counters["bytes"] = static_cast<double>(total);
}
BENCHMARK(BM_DeflateChartBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
