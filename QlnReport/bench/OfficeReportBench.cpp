// Speed of presentation reports, held against their floor in the same run:
// a report of N image snapshots of 1280 x 720 through one generic slide
// (title, text, picture; the report-generic test package) against libjpeg
// encoding the N pictures (quality 100, as the report writes them) and
// writing the final package once (the template's parts, N slides and their
// relationships, N pictures). N is 100 and 400. Each runs once cold (a first
// report in the process) and then warm.
//
// The share of the commits: a report commits its package (the zip kit
// rewrites it whole) when it removes the template slide, when it closes
// and, only when something changed, after embedding; every 3D control and
// chart it places commits as well, which this report has none of. The
// commit figure is one commit of the finished report (a small part
// rewritten, then the close), so the share is the number of commits times
// it over the report's time.

#include "OfficeFolderZip.h"
#include "ReportBenchPictures.h"

#include "qlnRepReportCreatorPowerPoint.h"
#include "qlnRepRepository.h"
#include "qlnRepSnapshot.h"

#include "impl/XBZipArchive.h"

#include "qlnImage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const unsigned int PPT_BENCH_WIDTH = 1280;
const unsigned int PPT_BENCH_HEIGHT = 720;
// Distinct pictures, shared round-robin by the snapshots (each snapshot is
// still encoded on its own).
const int PPT_BENCH_DISTINCT = 8;

const std::vector<std::vector<uint8_t>>& PptBenchRgb()
{
    static const std::vector<std::vector<uint8_t>> s_pictures =
        reportbench::pictures(PPT_BENCH_WIDTH, PPT_BENCH_HEIGHT, PPT_BENCH_DISTINCT);
    return s_pictures;
}

qln::PtrRef<qln::rep::Repository> PptBenchRepository(int count)
{
    std::vector<qln::PtrRef<qln::Image>> images;
    for (const std::vector<uint8_t>& rgb : PptBenchRgb())
    {
        qln::PtrRef<qln::Image> image(new qln::Image());
        image->setFromRgb(rgb.data(), PPT_BENCH_WIDTH, PPT_BENCH_HEIGHT);
        images.push_back(image);
    }
    qln::PtrRef<qln::rep::Repository> repository(new qln::rep::Repository());
    for (int i = 0; i < count; ++i)
    {
        qln::PtrRef<qln::rep::Snapshot> snapshot(new qln::rep::Snapshot(qln::rep::Snapshot::IMAGE));
        snapshot->setName(qln::Str("s" + std::to_string(i)));
        snapshot->setTitle(qln::Str("Snapshot " + std::to_string(i)));
        snapshot->setDescription(qln::Str("Stress at <b>step</b> " + std::to_string(i)));
        snapshot->setImage(images[static_cast<size_t>(i % PPT_BENCH_DISTINCT)].p());
        repository->addSnapshot(snapshot.p());
    }
    return repository;
}

std::string PptBenchTemplate(const std::string& folder)
{
    const std::string path = folder + "/template.pptx";
    if (!officezip::zipFolder(std::filesystem::path(QLN_OFFICE_PACKAGES) / "report-generic", path)) return std::string();
    return path;
}

void BM_GenericSlideReport(benchmark::State& state)
{
    reportbench::initializeComponent();
    const int count = static_cast<int>(state.range(0));
    const std::string folder = reportbench::folder("ppt-bench-report");
    const std::string templatePath = PptBenchTemplate(folder);
    qln::PtrRef<qln::rep::Repository> repository = PptBenchRepository(count);
    qln::rep::ReportCreatorPowerPoint creator(repository.p(), qln::Str(templatePath));
    for (auto _ : state)
    {
        if (!creator.generate(qln::Str(folder + "/report.pptx"))) state.SkipWithError("generation failed");
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(folder + "/report.pptx")) / 1e6;
    std::filesystem::remove_all(folder);
}

// The floor: the pictures encoded, then the final package (the template's
// parts, a slide and its relationships per snapshot, the pictures) written
// once.
void BM_GenericSlideAnchor(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string folder = reportbench::folder("ppt-bench-anchor");
    const auto& pictures = PptBenchRgb();
    const std::filesystem::path source = std::filesystem::path(QLN_OFFICE_PACKAGES) / "report-generic";
    const std::string slide = officezip::readFileBytes(source / "ppt/slides/slide1.xml");
    const std::string rels = officezip::readFileBytes(source / "ppt/slides/_rels/slide1.xml.rels");
    for (auto _ : state)
    {
        std::vector<std::vector<unsigned char>> jpegs;
        for (int i = 0; i < count; ++i) jpegs.push_back(qlnbench::EncodeJpeg(pictures[static_cast<size_t>(i % PPT_BENCH_DISTINCT)], PPT_BENCH_WIDTH, PPT_BENCH_HEIGHT));
        const std::string path = folder + "/package.pptx";
        std::filesystem::remove(path);
        XBZipArchive archive;
        bool bWritten = archive.Open(KRString(path.c_str()), XB_ZIP_CREATE) && officezip::addFolder(archive, source);
        for (int i = 0; i < count && bWritten; ++i)
        {
            const std::string n = std::to_string(i + 2);
            bWritten = officezip::addBytes(archive, "ppt/slides/slide" + n + ".xml", slide) &&
                       officezip::addBytes(archive, "ppt/slides/_rels/slide" + n + ".xml.rels", rels) &&
                       archive.WriteDataRaw(KRString(("ppt/media/image" + std::to_string(i + 1) + ".jpeg").c_str()),
                                            jpegs[static_cast<size_t>(i)].data(),
                                            static_cast<unsigned int>(jpegs[static_cast<size_t>(i)].size()), false);
        }
        if (!archive.Close() || !bWritten) state.SkipWithError("writing failed");
    }
    std::filesystem::remove_all(folder);
}

// One commit of a finished report: a small part rewritten, then the close.
void BM_ReportCommit(benchmark::State& state)
{
    reportbench::initializeComponent();
    const int count = static_cast<int>(state.range(0));
    const std::string folder = reportbench::folder("ppt-bench-commit");
    const std::string templatePath = PptBenchTemplate(folder);
    qln::PtrRef<qln::rep::Repository> repository = PptBenchRepository(count);
    qln::rep::ReportCreatorPowerPoint creator(repository.p(), qln::Str(templatePath));
    const std::string report = folder + "/report.pptx";
    if (!creator.generate(qln::Str(report))) state.SkipWithError("generation failed");
    const std::string app = officezip::readFileBytes(std::filesystem::path(QLN_OFFICE_PACKAGES) / "report-generic/docProps/app.xml");
    for (auto _ : state)
    {
        XBZipArchive archive;
        if (!archive.Open(KRString(report.c_str()), XB_ZIP_OPEN) ||
            !archive.WriteDataRaw(KRString(L"docProps/app.xml"), app.data(), static_cast<unsigned int>(app.size()), true) ||
            !archive.Close())
            state.SkipWithError("commit failed");
    }
    std::filesystem::remove_all(folder);
}

} // namespace

// Cold: the first run of a process (run each alone for a cold figure).
BENCHMARK(BM_GenericSlideReport)->Name("GenericSlideReport/cold")->Arg(100)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenericSlideAnchor)->Name("GenericSlideAnchor/cold")->Arg(100)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenericSlideReport)->Name("GenericSlideReport/warm")->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenericSlideAnchor)->Name("GenericSlideAnchor/warm")->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportCommit)->Name("ReportCommit")->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
