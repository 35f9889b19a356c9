// Speed of editing a presentation report, each figure with its anchor in
// the same run:
// - DuplicateSlide of the slideshow's generic slide (a chart with its
//   workbook, notes and a tags part) in a 20 MB template, the 1st and the
//   100th copy, against one commit (Close, ReOpenFile) of that package;
// - SetTable of 10,000 x 10 cells into a slide's table, against printing
//   the resulting part once (a document's table: OfficeEditBenchWord.cpp).

#include "impl/KROOpenXMLPptArchive.h"

#include "qlnRepTable.h"

#include "OfficeFolderZip.h"
#include "QlnBenchTempFiles.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

std::string EditBenchTemp(const std::string& name)
{
    const std::filesystem::path dir = krbench::ProcessTempFolder("office-edit-bench");
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// The slideshow with 20 MB of incompressible media.
const std::string& EditBenchTemplate()
{
    static const std::string path = [] {
        const std::string out = EditBenchTemp("template.pptx");
        if (!officezip::zipFolder(std::filesystem::path(QLN_OFFICE_PACKAGES) / "slideshow", out)) std::abort();
        XBZipArchive archive;
        if (!archive.Open(KRString(out.c_str()), XB_ZIP_OPEN)) std::abort();
        if (!officezip::addRandomMedia(archive, "ppt/media/video", 2, 10u << 20) || !archive.Close()) std::abort();
        krbench::SyncFile(out);
        return out;
    }();
    return path;
}

void BM_CommitTemplate(benchmark::State& state)
{
    const std::string work = EditBenchTemp("commit.pptx");
    std::filesystem::copy_file(EditBenchTemplate(), work, std::filesystem::copy_options::overwrite_existing);
    KROpenXMLPresentation package;
    if (!package.Open(KRString(work.c_str()), XB_ZIP_OPEN)) std::abort();
    int i = 0;
    for (auto _ : state)
    {
        if (!package.AddContentToContentTypesXml(KRString((L"ext" + std::to_wstring(++i)).c_str()), OXML_CONTENT_DEFAULT))
            std::abort();
        package.Close();
        if (!package.ReOpenFile()) std::abort();
    }
}
BENCHMARK(BM_CommitTemplate)->Unit(benchmark::kMillisecond);

// The copy with the given number (1 or 100): the copies before it are made
// outside the timing, then that one is timed.
void BM_DuplicateSlide(benchmark::State& state)
{
    const int iCopy = static_cast<int>(state.range(0));
    const std::string work = EditBenchTemp("duplicate.pptx");
    for (auto _ : state)
    {
        state.PauseTiming();
        std::filesystem::copy_file(EditBenchTemplate(), work, std::filesystem::copy_options::overwrite_existing);
        KROpenXMLPresentation package;
        if (!package.Open(KRString(work.c_str()), XB_ZIP_OPEN) || !package.CreateSlideContentList()) std::abort();
        KRString sNew;
        for (int i = 1; i < iCopy; ++i)
            if (!package.DuplicateSlide(KRString(L"slide2.xml"), sNew)) std::abort();
        state.ResumeTiming();
        if (!package.DuplicateSlide(KRString(L"slide2.xml"), sNew)) std::abort();
        state.PauseTiming();
        package.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DuplicateSlide)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

const qln::rep::Table& EditBenchTable()
{
    static const qln::rep::Table table = [] {
        qln::rep::Table t(10000, 10);
        for (size_t r = 0; r < 10000; ++r)
            for (size_t c = 0; c < 10; ++c)
                (void)t.setValue(r, c, qln::Str(std::to_string(r * 10 + c).c_str()));
        return t;
    }();
    return table;
}

void BM_SetTableInSlide(benchmark::State& state)
{
    const std::string work = EditBenchTemp("table.pptx");
    for (auto _ : state)
    {
        state.PauseTiming();
        if (!officezip::zipFolder(std::filesystem::path(QLN_OFFICE_PACKAGES) / "slideshow", work)) std::abort();
        KROpenXMLPresentation package;
        if (!package.Open(KRString(work.c_str()), XB_ZIP_OPEN) || !package.CreateSlideContentList()) std::abort();
        state.ResumeTiming();
        if (!package.SetTable(KRString(L"SIT1_TABLE"), EditBenchTable(), KRString(), KRString(L"slide1.xml")))
            std::abort();
        state.PauseTiming();
        package.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetTableInSlide)->Unit(benchmark::kMillisecond);

// The anchor: the filled slide part printed once.
void BM_PrintFilledSlide(benchmark::State& state)
{
    const std::string work = EditBenchTemp("table-print.pptx");
    if (!officezip::zipFolder(std::filesystem::path(QLN_OFFICE_PACKAGES) / "slideshow", work)) std::abort();
    KROpenXMLPresentation package;
    if (!package.Open(KRString(work.c_str()), XB_ZIP_OPEN) || !package.CreateSlideContentList() ||
        !package.SetTable(KRString(L"SIT1_TABLE"), EditBenchTable(), KRString(), KRString(L"slide1.xml")))
        std::abort();
    package.Close();
    if (!package.ReOpenFile()) std::abort();
    KRXmlDocument slide;
    if (!package.ReadXmlFile(KRString(L"ppt/slides/slide1.xml"), &slide)) std::abort();
    size_t uBytes = 0;
    for (auto _ : state)
    {
        const std::string printed = slide.PrintCompact();
        uBytes = printed.size();
        benchmark::DoNotOptimize(printed.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * uBytes));
}
BENCHMARK(BM_PrintFilledSlide)->Unit(benchmark::kMillisecond);

} // namespace
