// Speed of editing a word-processor report, each figure with its anchor in
// the same run:
// - ExpandGroup of one group for 1,000 snapshot positions, against parsing
//   and printing the resulting document part once: the whole operation
//   (the part inflated and parsed, expanded, printed, deflated and the
//   package committed), and the document's part of it (the template part
//   parsed, expanded and printed);
// - SetTable of 10,000 x 10 cells into a document's table, against
//   printing the resulting document part once.

#include "impl/KROOpenXMLWordArchive.h"

#include "qlnRepTable.h"

#include "OfficeFolderZip.h"
#include "QlnBenchTempFiles.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The folder is made on each call; create_directories accepts one that already exists, so callers
// may ask for names in any order. A file system error leaves as an exception, since no error_code
// is passed.
std::string WordBenchTemp(const std::string& name)
{
    const std::filesystem::path dir = krbench::ProcessTempFolder("office-edit-bench-word");
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// The report document with the given body.
std::string WordBenchPackage(const std::string& name, const std::string& body)
{
    // The folder is zipped first and its word/document.xml is then replaced, so the other parts
    // keep what the folder holds. The body goes in unescaped and stands before the closing sectPr,
    // so it must be well-formed block content that uses just the w and r prefixes.
    const std::string out = WordBenchTemp(name);
    if (!officezip::zipFolder(std::filesystem::path(QLN_OFFICE_PACKAGES) / "report-document", out)) std::abort();
    const std::string xml =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>" +
        body + "<w:sectPr/></w:body></w:document>";
    XBZipArchive archive;
    if (!archive.Open(KRString(out.c_str()), XB_ZIP_OPEN) ||
        !archive.WriteDataRaw(KRString(L"word/document.xml"), xml.data(), static_cast<unsigned int>(xml.size()), true) ||
        !archive.Close())
        std::abort();
    return out;
}

// Tag and content are pasted in as they are, so both must already be valid XML. The ids passed in
// run on from the group's own 1: 2, 3 and 4 inside the group, 5 for the table.
std::string WordBenchSdt(const std::string& tag, int id, const std::string& content)
{
    return "<w:sdt><w:sdtPr><w:tag w:val=\"" + tag + "\"/><w:id w:val=\"" + std::to_string(id) +
           "\"/></w:sdtPr><w:sdtContent>" + content + "</w:sdtContent></w:sdt>";
}

// One group of a heading, a title, a text and a field control.
const std::string& WordBenchGroupTemplate()
{
    // Built on the first call and shared afterwards, so users must copy the file or open it
    // read-only; an edit in place would hand the next benchmark a template that is already
    // expanded.
    static const std::string path = WordBenchPackage(
        "group.docx", "<w:sdt><w:sdtPr><w:tag w:val=\"G\"/><w:id w:val=\"1\"/><w:group/></w:sdtPr><w:sdtContent>"
                      "<w:p><w:r><w:t>Snapshot of $(SIT_DATABASE_NAME)</w:t></w:r></w:p>" +
                          WordBenchSdt("SIT_TITLE", 2, "<w:p><w:r><w:t>Title</w:t></w:r></w:p>") +
                          WordBenchSdt("SIT_TEXT", 3, "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Text</w:t></w:r></w:p>") +
                          WordBenchSdt("SIT_$(DATABASE_NAME)", 4, "<w:p><w:r><w:t>Field</w:t></w:r></w:p>") +
                          "</w:sdtContent></w:sdt>");
    return path;
}

KRIntArray WordBenchIndexes()
{
    KRIntArray a;
    for (int i = 0; i < 1000; ++i) a.AddGrow(i);
    return a;
}

void BM_ExpandGroup1000(benchmark::State& state)
{
    const std::string work = WordBenchTemp("expand.docx");
    const KRIntArray aiIndexes = WordBenchIndexes();
    for (auto _ : state)
    {
        // Expanding changes the package, so each pass starts from a fresh copy of the template;
        // the copy and the opening stay outside the measured time.
        state.PauseTiming();
        std::filesystem::copy_file(WordBenchGroupTemplate(), work, std::filesystem::copy_options::overwrite_existing);
        KROpenXMLWordArchive package;
        if (!package.Open(KRString(work.c_str()), XB_ZIP_OPEN)) std::abort();
        state.ResumeTiming();
        // Close belongs to the timed part because the commit happens there; it runs only if the
        // expansion succeeded.
        if (!package.ExpandGroup(aiIndexes, KRString()) || !package.Close()) std::abort();
    }
}
BENCHMARK(BM_ExpandGroup1000)->Unit(benchmark::kMillisecond);

// The template part as text.
std::string WordBenchTemplatePart()
{
    XBZipArchive archive;
    KRXmlDocument doc;
    if (!archive.Open(KRString(WordBenchGroupTemplate().c_str()), XB_ZIP_OPEN_READ_ONLY) ||
        !archive.ReadXmlFile(KRString(L"word/document.xml"), &doc))
        std::abort();
    return doc.PrintCompact();
}

void BM_ExpandGroup1000InDocument(benchmark::State& state)
{
    const std::string text = WordBenchTemplatePart();
    const KRIntArray aiIndexes = WordBenchIndexes();
    for (auto _ : state)
    {
        // A new document is needed on each pass, since the expansion alters the parsed tree. No
        // package is open here, so zip work has no share in the figure.
        KROpenXMLWordDocument doc;
        if (!doc.ParseBytes(text.data(), text.size())) std::abort();
        doc.ExpandGroups(aiIndexes, KRString());
        const std::string printed = doc.PrintCompact();
        benchmark::DoNotOptimize(printed.data());
    }
}
BENCHMARK(BM_ExpandGroup1000InDocument)->Unit(benchmark::kMillisecond);

// The part the expansion (or the table) writes, as text.
std::string WordBenchPartText(const std::string& package, bool bTable = false);

// The anchor: the expanded part parsed and printed once.
void BM_ParsePrintExpandedDocument(benchmark::State& state)
{
    // The expansion is run and read back once before the loop, under a file name of its own so
    // that it does not disturb expand.docx.
    const std::string text = WordBenchPartText("expand-anchor.docx");
    for (auto _ : state)
    {
        KRXmlDocument doc;
        if (!doc.ParseBytes(text.data(), text.size())) std::abort();
        const std::string printed = doc.PrintCompact();
        benchmark::DoNotOptimize(printed.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParsePrintExpandedDocument)->Unit(benchmark::kMillisecond);

const qln::rep::Table& WordBenchTable()
{
    static const qln::rep::Table table = [] {
        qln::rep::Table t(10000, 10);
        // Each cell holds its running number as text: row 12, column 3 gives 12 * 10 + 3 = 123,
        // and the last cell gives 99999.
        for (size_t r = 0; r < 10000; ++r)
            for (size_t c = 0; c < 10; ++c) (void)t.setValue(r, c, qln::Str(std::to_string(r * 10 + c).c_str()));
        return t;
    }();
    return table;
}

const std::string& WordBenchTableTemplate()
{
    // One column and two rows (h above v) stand in the template, while the table set into it has
    // 10 columns and 10,000 rows; nearly all the cells of the result are therefore new.
    static const std::string path = WordBenchPackage(
        "table.docx", WordBenchSdt("SIT1_TABLE", 5,
                                   "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"900\"/></w:tblGrid><w:tr><w:tc>"
                                   "<w:tcPr><w:tcW w:w=\"900\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>h</w:t></w:r>"
                                   "</w:p></w:tc></w:tr><w:tr><w:tc><w:p><w:r><w:t>v</w:t></w:r></w:p></w:tc></w:tr>"
                                   "</w:tbl>"));
    return path;
}

void BM_SetTableInDocument(benchmark::State& state)
{
    const std::string work = WordBenchTemp("table-work.docx");
    for (auto _ : state)
    {
        state.PauseTiming();
        std::filesystem::copy_file(WordBenchTableTemplate(), work, std::filesystem::copy_options::overwrite_existing);
        KROpenXMLWordArchive package;
        if (!package.Open(KRString(work.c_str()), XB_ZIP_OPEN)) std::abort();
        state.ResumeTiming();
        if (!package.SetTable(KRString(L"SIT1_TABLE"), WordBenchTable())) std::abort();
        // The commit is kept out of the figure, because the anchor prints the document and writes
        // no package.
        state.PauseTiming();
        package.Close();
        // The timer must be running again here: the benchmark loop stops it itself when the last
        // pass is over.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetTableInDocument)->Unit(benchmark::kMillisecond);

// The anchor: the filled document part printed once.
void BM_PrintFilledDocument(benchmark::State& state)
{
    const std::string text = WordBenchPartText("table-anchor.docx", true);
    KRXmlDocument doc;
    if (!doc.ParseBytes(text.data(), text.size())) std::abort();
    for (auto _ : state)
    {
        const std::string printed = doc.PrintCompact();
        benchmark::DoNotOptimize(printed.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PrintFilledDocument)->Unit(benchmark::kMillisecond);

// Runs the chosen edit on a separate copy of the template and returns the document part as text.
// The default of bTable stands on the declaration above and may not be repeated here.
std::string WordBenchPartText(const std::string& name, bool bTable)
{
    const std::string work = WordBenchTemp(name);
    std::filesystem::copy_file(bTable ? WordBenchTableTemplate() : WordBenchGroupTemplate(), work,
                               std::filesystem::copy_options::overwrite_existing);
    KROpenXMLWordArchive package;
    if (!package.Open(KRString(work.c_str()), XB_ZIP_OPEN)) std::abort();
    if (bTable ? !package.SetTable(KRString(L"SIT1_TABLE"), WordBenchTable())
               : !package.ExpandGroup(WordBenchIndexes(), KRString()))
        std::abort();
    package.Close();
    // Close commits the edit and the package is opened again, so the part read next is the one in
    // the file.
    if (!package.ReOpenFile()) std::abort();
    KRXmlDocument doc;
    if (!package.ReadXmlFile(package.GetDocumentXmlPath(), &doc)) std::abort();
    return doc.PrintCompact();
}

} // namespace
