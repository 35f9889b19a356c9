// Speed of HTML report generation, each held against its floor in the same
// run:
// - a group unrolled for 1,000 image snapshots of 1024 x 768 (title, text,
//   picture) against libjpeg encoding the 1,000 pictures (quality 100, as
//   the report writes them), writing each to its file and writing the page
//   once;
// - a page whose groups unroll to 10,000 tags without pictures against
//   building the same output once by appending the pieces and writing it
//   (the report is checked to hold those very bytes).
// Each runs once cold (a first generation, fresh files) and then warm.

#include "ReportBenchPictures.h"

#include "qlnRepReportCreatorHtml.h"
#include "qlnRepRepository.h"
#include "qlnRepSnapshot.h"

#include "qlnImage.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

const unsigned int HTML_BENCH_WIDTH = 1024;
const unsigned int HTML_BENCH_HEIGHT = 768;
const int HTML_BENCH_PICTURES = 1000;
// Distinct pictures, shared round-robin by the snapshots.
const int HTML_BENCH_DISTINCT = 8;

std::string HtmlBenchFolder(const char* pszName)
{
    return reportbench::folder(pszName);
}

void HtmlBenchWrite(const std::string& path, const void* pData, size_t uSize)
{
    FILE* pFile = std::fopen(path.c_str(), "wb");
    if (!pFile) return;
    std::fwrite(pData, 1, uSize, pFile);
    std::fclose(pFile);
}

std::string HtmlBenchRead(const std::string& path)
{
    std::string bytes;
    FILE* pFile = std::fopen(path.c_str(), "rb");
    if (!pFile) return bytes;
    char buffer[1 << 16];
    for (size_t uRead; (uRead = std::fread(buffer, 1, sizeof(buffer), pFile)) > 0;) bytes.append(buffer, uRead);
    std::fclose(pFile);
    return bytes;
}

void HtmlBenchInitialize()
{
    reportbench::initializeComponent();
}

const std::vector<std::vector<uint8_t>>& HtmlBenchRgb()
{
    static const std::vector<std::vector<uint8_t>> s_pictures =
        reportbench::pictures(HTML_BENCH_WIDTH, HTML_BENCH_HEIGHT, HTML_BENCH_DISTINCT);
    return s_pictures;
}

std::vector<unsigned char> HtmlBenchEncode(const std::vector<uint8_t>& rgb)
{
    return qlnbench::EncodeJpeg(rgb, HTML_BENCH_WIDTH, HTML_BENCH_HEIGHT);
}

const char* const HTML_BENCH_PICTURE_GROUP =
    "<html><body>\n<tvxrepgroup>\n<h2><tvxrepsit name=\"SIT_TITLE\">title</tvxrepsit></h2>\n"
    "<p><tvxrepsit name=\"SIT_TEXT\">text</tvxrepsit></p>\n"
    "<tvxrepsit name=\"SIT_PICTURE\"><img src=\"x.jpg\" width=\"1024\" height=\"768\"/></tvxrepsit>\n"
    "</tvxrepgroup>\n</body></html>\n";

qln::PtrRef<qln::rep::Repository> HtmlBenchPictureRepository()
{
    std::vector<qln::PtrRef<qln::Image>> images;
    for (const std::vector<uint8_t>& rgb : HtmlBenchRgb())
    {
        qln::PtrRef<qln::Image> image(new qln::Image());
        image->setFromRgb(rgb.data(), HTML_BENCH_WIDTH, HTML_BENCH_HEIGHT);
        images.push_back(image);
    }
    qln::PtrRef<qln::rep::Repository> repository(new qln::rep::Repository());
    for (int i = 0; i < HTML_BENCH_PICTURES; ++i)
    {
        qln::PtrRef<qln::rep::Snapshot> snapshot(new qln::rep::Snapshot(qln::rep::Snapshot::IMAGE));
        snapshot->setName(qln::Str("s" + std::to_string(i)));
        snapshot->setTitle(qln::Str("Snapshot " + std::to_string(i)));
        snapshot->setDescription(qln::Str("Stress at step " + std::to_string(i)));
        snapshot->setImage(images[static_cast<size_t>(i % HTML_BENCH_DISTINCT)].p());
        repository->addSnapshot(snapshot.p());
    }
    return repository;
}

void BM_PictureGroupReport(benchmark::State& state)
{
    HtmlBenchInitialize();
    const std::string folder = HtmlBenchFolder("html-bench-pictures");
    HtmlBenchWrite(folder + "/template.html", HTML_BENCH_PICTURE_GROUP, std::char_traits<char>::length(HTML_BENCH_PICTURE_GROUP));
    qln::PtrRef<qln::rep::Repository> repository = HtmlBenchPictureRepository();
    qln::rep::ReportCreatorHtml creator(repository.p(), qln::Str(folder + "/template.html"));
    for (auto _ : state)
    {
        if (!creator.generate(qln::Str(folder + "/report.html"))) state.SkipWithError("generation failed");
    }
    std::filesystem::remove_all(folder);
}

// The floor: the same pictures encoded and written, and a page of the same
// size written once.
void BM_PictureGroupAnchor(benchmark::State& state)
{
    const std::string folder = HtmlBenchFolder("html-bench-anchor");
    const auto& pictures = HtmlBenchRgb();
    const std::string page(static_cast<size_t>(HTML_BENCH_PICTURES) * 200, 'x');
    for (auto _ : state)
    {
        for (int i = 0; i < HTML_BENCH_PICTURES; ++i)
        {
            const std::vector<unsigned char> jpeg = HtmlBenchEncode(pictures[static_cast<size_t>(i % HTML_BENCH_DISTINCT)]);
            HtmlBenchWrite(folder + "/report_SIT" + std::to_string(i + 1) + "-1.jpg", jpeg.data(), jpeg.size());
        }
        HtmlBenchWrite(folder + "/report.html", page.data(), page.size());
    }
    std::filesystem::remove_all(folder);
}

// Ten groups of ten title, text and field tags each, unrolled for 100
// table snapshots: 10,000 tags.
std::string HtmlBenchTagTemplate()
{
    std::string group = "<tvxrepgroup>\n";
    for (int t = 0; t < 3; ++t) group += "<li><tvxrepsit name=\"SIT_TITLE\">a</tvxrepsit></li>\n";
    for (int t = 0; t < 4; ++t) group += "<li><tvxrepsit name=\"SIT_TEXT\">b</tvxrepsit></li>\n";
    for (int t = 0; t < 3; ++t) group += "<li><tvxrepsit name=\"SIT_$STEP\">c</tvxrepsit></li>\n";
    group += "</tvxrepgroup>\n";
    std::string text = "<html><body>\n";
    for (int g = 0; g < 10; ++g) text += group;
    return text + "</body></html>\n";
}

qln::PtrRef<qln::rep::Repository> HtmlBenchTagRepository()
{
    qln::PtrRef<qln::rep::Repository> repository(new qln::rep::Repository());
    for (int i = 0; i < 100; ++i)
    {
        qln::PtrRef<qln::rep::Snapshot> snapshot(new qln::rep::Snapshot(qln::rep::Snapshot::TABLE));
        snapshot->setName(qln::Str("t" + std::to_string(i)));
        snapshot->setTitle(qln::Str("Table " + std::to_string(i)));
        snapshot->setDescription(qln::Str("Values of step " + std::to_string(i)));
        snapshot->setFieldValues({{qln::Str("STEP"), qln::Str(std::to_string(i))}});
        repository->addSnapshot(snapshot.p());
    }
    return repository;
}

// The tags of a group copy in order: how many of each kind, and the text
// from the kind's name to the snapshot's number in the value.
struct HtmlBenchTagKind
{
    int iCount;
    const char* pszBetween;
};
const HtmlBenchTagKind HTML_BENCH_TAG_KINDS[] = {
    {3, "_TITLE\">Table "}, {4, "_TEXT\">Values of step "}, {3, "_$STEP\">"}};

// The report's bytes built once by appending its pieces straight into one
// string: the text between tags, each tag with its value. The template's
// text after each group (a line end) stays after its copies.
void HtmlBenchAppendTagPage(std::string& out)
{
    char szNumber[16];
    char szValue[16];
    out += "<html><body>\n";
    for (int g = 0; g < 10; ++g)
    {
        for (int i = 0; i < 100; ++i)
        {
            const std::string_view n(szNumber, static_cast<size_t>(std::to_chars(szNumber, szNumber + 16, i + 1).ptr - szNumber));
            const std::string_view v(szValue, static_cast<size_t>(std::to_chars(szValue, szValue + 16, i).ptr - szValue));
            out += '\n';
            for (const HtmlBenchTagKind& kind : HTML_BENCH_TAG_KINDS)
                for (int t = 0; t < kind.iCount; ++t)
                {
                    out += "<li><tvxrepsit name=\"SIT";
                    out += n;
                    out += kind.pszBetween;
                    out += v;
                    out += "</tvxrepsit></li>\n";
                }
        }
        out += '\n';
    }
    out += "</body></html>\n";
}

void BM_TagPageReport(benchmark::State& state)
{
    HtmlBenchInitialize();
    const std::string folder = HtmlBenchFolder("html-bench-tags");
    const std::string text = HtmlBenchTagTemplate();
    HtmlBenchWrite(folder + "/template.html", text.data(), text.size());
    qln::PtrRef<qln::rep::Repository> repository = HtmlBenchTagRepository();
    qln::rep::ReportCreatorHtml creator(repository.p(), qln::Str(folder + "/template.html"));
    for (auto _ : state)
    {
        if (!creator.generate(qln::Str(folder + "/report.html"))) state.SkipWithError("generation failed");
    }
    // The floor must build the very bytes of the report.
    std::string expected;
    HtmlBenchAppendTagPage(expected);
    if (HtmlBenchRead(folder + "/report.html") != expected) state.SkipWithError("the report differs from the floor's page");
    std::filesystem::remove_all(folder);
}

// The floor: the same report built once by appending and written.
void BM_TagPageAnchor(benchmark::State& state)
{
    const std::string folder = HtmlBenchFolder("html-bench-tags-anchor");
    for (auto _ : state)
    {
        std::string out;
        HtmlBenchAppendTagPage(out);
        HtmlBenchWrite(folder + "/report.html", out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_PictureGroupReport)->Name("PictureGroupReport/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureGroupAnchor)->Name("PictureGroupAnchor/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureGroupReport)->Name("PictureGroupReport/warm")->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureGroupAnchor)->Name("PictureGroupAnchor/warm")->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagPageReport)->Name("TagPageReport/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagPageAnchor)->Name("TagPageAnchor/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagPageReport)->Name("TagPageReport/warm")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagPageAnchor)->Name("TagPageAnchor/warm")->Unit(benchmark::kMillisecond);
