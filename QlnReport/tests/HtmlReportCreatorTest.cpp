// The HTML report creator end to end: a template filled from a repository
// and compared whole, checked by an independent reader (Python's HTML
// parser and Pillow), the generation's refusals, the settings, the output
// that is the template file, and the table of malformed templates.

#include "HtmlReportTestSupport.h"
#include "OfficeTestSupport.h"

#include "qlnRepReportCreatorHtml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using htmltest::kMain;
using htmltest::kNone;
using htmltest::kRef;
using htmltest::kSep;
using qln::PtrRef;
using qln::Str;
using qln::rep::ReportCreatorHtml;
using qln::rep::Repository;
using qln::rep::Snapshot;

namespace {

// Image, KRFx model, table: the repository of report.html.
PtrRef<Repository> ReportRepository()
{
    // TIME is among the fields set below, so the title comes out as "Stress at 1.5 s" wherever a
    // title tag of this snapshot is filled, in the h1 and again in the h2 of the group.
    PtrRef<Snapshot> stress = htmltest::imageSnapshot("Stress at $(TIME)", 8, 4);
    // STRESS is deliberately absent from the field values: a placeholder without a field turns
    // into "N/A", so the expected text is "Max N/A".
    stress->setDescription(Str("Max $(STRESS)"));
    // The MODEL value carries the characters that HTML must escape and a line break: the less-than
    // sign, ampersand and quotes become entities and the newline a br element. Dropping one of
    // them here would leave its escaping untested by the whole-report comparison.
    stress->setFieldValues({{Str("TIME"), Str("1.5 s")}, {Str("MODEL"), Str("a<b & \"c\"\nd")}});
    // The order fixes the tag numbers, which count from one: the image is SIT1, the model SIT2 and
    // the table SIT3. Reordering the list breaks kFilledReport.
    return htmltest::repository({stress, htmltest::krfxSnapshot("Model", "https://viewer.example/m2"),
                                 htmltest::tableSnapshot("Table", {{"Node", "Stress"}, {"1", "2.5"}})});
}

// The report is compared byte for byte, so the blank lines and indentation of the unrolled group
// and the table belong to the expectation. The picture's 400 by 200 keeps the 8 by 4 ratio of the
// snapshot, and its file name joins the stem of the output path with the snapshot number. The
// title's dash is written as its three UTF-8 bytes; the space after the last one matters, since a
// hex escape runs on through any hex digits that follow it.
const char* const kFilledReport =
    "<!DOCTYPE html>\n"
    "<html>\n"
    "<head><meta charset=\"utf-8\"/><title>Bericht \xE2\x80\x93 Spannungen</title></head>\n"
    "<body>\n"
    "<h1><tvxrepsit name=\"SIT1_TITLE\">Stress at 1.5 s</tvxrepsit></h1>\n"
    "<p><tvxrepsit name=\"SIT1_TEXT\">Max N/A</tvxrepsit></p>\n"
    "<p>Modell: <tvxrepsit name=\"SIT1_$MODEL\">a&lt;b &amp; &quot;c&quot;<br>d</tvxrepsit></p>\n"
    "<tvxrepsit name=\"SIT1_PICTURE\"><img src=\"report_SIT1-1.jpg\" width=\"400\" height=\"200\"/></tvxrepsit>\n"
    "<tvxrepsit name=\"SIT2_KRFX\"><iframe src=\"https://viewer.example/m2?embed=1\" width=\"640\" "
    "height=\"480\"></iframe></tvxrepsit>\n"
    "<tvxrepsit name=\"SIT3_TABLE\"><table border=\"1\">  <tr>\n"
    "    <th>Node</th><th>Stress</th>\n"
    "  </tr>\n"
    "  <tr>\n"
    "    <td>1</td><td>2.5</td>\n"
    "  </tr>\n"
    "</table>\n"
    "</tvxrepsit>\n"
    "\n<h2><tvxrepsit name=\"SIT1_TITLE\">Stress at 1.5 s</tvxrepsit></h2>\n"
    "\n<h2><tvxrepsit name=\"SIT2_TITLE\">Model</tvxrepsit></h2>\n"
    "\n<h2><tvxrepsit name=\"SIT3_TITLE\">Table</tvxrepsit></h2>\n"
    "\n</body>\n"
    "</html>\n";

// Runs the Python checker as a separate process, so that a mistake shared by the creator and these
// tests' own expectations can still show. The copies argument is the number of group copies the
// caller expects: 3 for the three h2 headings of report.html, 2 for the two image snapshots of
// pictures.html. Paths are put between single quotes for the shell, so they may hold spaces but no
// single quote.
void CheckIndependently(const std::string& templateFile, const std::string& report, int copies)
{
    const auto result = officetest::run(std::string(QLN_PYTHON3) + " " + QLN_HTML_CHECK + " '" + templateFile + "' '" +
                                        report + "' " + std::to_string(copies));
    // The checker's output is attached to the exit status check, so a failing run shows what it
    // objected to.
    EXPECT_EQ(result.second, 0) << result.first;
    EXPECT_EQ(result.first, "OK\n");
}

// A copy with its pictures for scripts/html-report-check.sh.
void KeepReport(const std::string& dir, const std::string& name)
{
    // The filesystem calls report through this error code, which is not read: keeping a copy is a
    // convenience, and a directory that cannot be made or a file that cannot be copied does not
    // fail the test.
    std::error_code error;
    std::filesystem::create_directories(QLN_HTML_KEEP_DIR, error);
    // The name goes in front of the file name, as in "report-report_SIT1-1.jpg", because more than
    // one test keeps its files in the same directory. Overwriting lets a later run replace the
    // copies of an earlier one.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        std::filesystem::copy_file(entry.path(), std::string(QLN_HTML_KEEP_DIR) + "/" + name + "-" +
                                                     entry.path().filename().string(),
                                   std::filesystem::copy_options::overwrite_existing, error);
}

// Fills the same template twice with one creator and expects identical bytes both times, so
// nothing remembered from the first run, such as a picture count, may leak into the second.
TEST(HtmlReportCreatorTest, FillsATemplate)
{
    // Each test makes this call itself and does not lean on an earlier test having made it, since
    // gtest can run a single test or shuffle them.
    htmltest::initializeComponent();
    const std::string dir = htmltest::freshDir("html-report");
    const std::string report = dir + "/report.html";
    // The creator is handed the raw pointer. Declared before it, this reference is destroyed after
    // it, so the repository outlives the creator.
    PtrRef<Repository> repository = ReportRepository();
    ReportCreatorHtml creator(repository.p(), Str(htmltest::templatePath("report.html")));
    reptest::ReportLog log;
    ASSERT_TRUE(creator.generate(Str(report)));
    EXPECT_EQ(htmltest::readFile(report), kFilledReport);
    // One picture beside the report, 8 x 4 as the snapshot's.
    EXPECT_TRUE(htmltest::fileExists(dir + "/report_SIT1-1.jpg"));
    CheckIndependently(htmltest::templatePath("report.html"), report, 3);
    // The copy is taken while the picture still lies beside the report; the next step deletes it.
    KeepReport(dir, "report");

    // Again to the same path: the same report, the picture written again.
    std::filesystem::remove(dir + "/report_SIT1-1.jpg");
    // With the picture deleted first, its presence after this run shows that it was written anew;
    // otherwise the file of the first run would satisfy the check.
    ASSERT_TRUE(creator.generate(Str(report)));
    EXPECT_EQ(htmltest::readFile(report), kFilledReport);
    EXPECT_TRUE(htmltest::fileExists(dir + "/report_SIT1-1.jpg"));
}

// A thousand-snapshot group as the benchmark unrolls it, small: every copy
// names its own picture, and each picture decodes.
TEST(HtmlReportCreatorTest, UnrollsPictureGroups)
{
    htmltest::initializeComponent();
    const std::string dir = htmltest::freshDir("html-pictures");
    // The table sits between the two images on purpose. A picture group gives it no copy, yet the
    // numbering does not close up: "C" stays snapshot 3.
    PtrRef<Repository> repository = htmltest::repository(
        {htmltest::imageSnapshot("A", 64, 32), htmltest::tableSnapshot("T", {{"x"}}), htmltest::imageSnapshot("C", 16, 16)});
    ReportCreatorHtml creator(repository.p(), Str(htmltest::templatePath("pictures.html")));
    ASSERT_TRUE(creator.generate(Str(dir + "/pictures.html")));
    const std::string text = htmltest::readFile(dir + "/pictures.html");
    // Both pictures come out 512 wide, with the height following the snapshot: 64 by 32 gives 512
    // * 32 / 64 = 256, and the square 16 by 16 gives 512.
    EXPECT_NE(text.find("<img src=\"pictures_SIT1-1.jpg\" width=\"512\" height=\"256\"/>"), std::string::npos);
    EXPECT_NE(text.find("<img src=\"pictures_SIT3-1.jpg\" width=\"512\" height=\"512\"/>"), std::string::npos);
    // No trace of the table snapshot may remain, neither a copy of the group nor a picture name.
    EXPECT_EQ(text.find("SIT2"), std::string::npos);
    CheckIndependently(htmltest::templatePath("pictures.html"), dir + "/pictures.html", 2);
    KeepReport(dir, "pictures");
}

// Runs small templates one at a time against one repository. A tag that cannot be filled is no
// error: generate still succeeds and the element comes out exactly as it stood in the template,
// which is what the cases ending in "stays" check.
TEST(HtmlReportCreatorTest, FillsEachKindOfTag)
{
    htmltest::initializeComponent();
    struct Case
    {
        const char* what;
        std::string text;
        // False in one case only. There the whole report tag is replaced by a bare img, and the
        // title tag right behind it shows that the scan goes on at the correct place after text of
        // another length was put in.
        bool use3dPlugin;
        // Sizes follow the 8 by 4 image: the width stays and the height becomes width * 4 / 8, so
        // 10 by 10 turns into 10 by 5 and 400 by 400 into 400 by 200. An img without a size gets
        // none. File names start with "out" because the loop writes out.html.
        std::string result;
    } cases[] = {
        {"a number past the repository stays", "<tvxrepsit name=\"SIT9_TITLE\">x</tvxrepsit>", true,
         "<tvxrepsit name=\"SIT9_TITLE\">x</tvxrepsit>"},
        {"REF tags stay without a reference repository", "<tvxrepsit name=\"REF_SIT1_TITLE\">x</tvxrepsit>", true,
         "<tvxrepsit name=\"REF_SIT1_TITLE\">x</tvxrepsit>"},
        {"two elements of one picture share its file",
         "<tvxrepsit name=\"SIT2_PICTURE\"><img src=\"a\" width=\"10\" height=\"10\"/></tvxrepsit>"
         "<tvxrepsit name=\"SIT2_PICTURE\"><img src=\"b\"/></tvxrepsit>",
         true,
         "<tvxrepsit name=\"SIT2_PICTURE\"><img src=\"out_SIT2-1.jpg\" width=\"10\" height=\"5\"/></tvxrepsit>"
         "<tvxrepsit name=\"SIT2_PICTURE\"><img src=\"out_SIT2-1.jpg\"/></tvxrepsit>"},
        {"a picture tag of a table snapshot stays", "<tvxrepsit name=\"SIT3_PICTURE\"><img src=\"a\"/></tvxrepsit>", true,
         "<tvxrepsit name=\"SIT3_PICTURE\"><img src=\"a\"/></tvxrepsit>"},
        {"a picture element without src stays", "<tvxrepsit name=\"SIT2_PICTURE\"><img/></tvxrepsit>", true,
         "<tvxrepsit name=\"SIT2_PICTURE\"><img/></tvxrepsit>"},
        {"an image in a 3D viewer frame becomes a picture inside it",
         "<tvxrepsit name=\"SIT2_KRFX\"><iframe src=\"x\" width=\"400\" height=\"400\"></iframe></tvxrepsit>", true,
         "<tvxrepsit name=\"SIT2_PICTURE\"><img src=\"out_SIT2-1.jpg\" width=\"400\" height=\"200\" /></tvxrepsit>"},
        {"without the plug-in a 3D model element becomes a picture, the next tag is filled",
         "<tvxrepsit name=\"SIT2_KRFX\"><iframe width=\"400\" height=\"400\"></iframe></tvxrepsit>"
         "<tvxrepsit name=\"SIT1_TITLE\">t</tvxrepsit>",
         false,
         "<img src=\"out_SIT2-1.jpg\" width=\"400\" height=\"200\" />"
         "<tvxrepsit name=\"SIT1_TITLE\">First</tvxrepsit>"},
        {"a KRFx model keeps its tag name in the viewer",
         "<tvxrepsit name=\"SIT1_KRFX\"><iframe src=\"x\"></iframe></tvxrepsit>", true,
         "<tvxrepsit name=\"SIT1_KRFX\"><iframe src=\"https://v/1?embed=1\"></iframe></tvxrepsit>"},
        {"a 3D model element without a frame stays",
         "<tvxrepsit name=\"SIT1_KRFX\"><div src=\"x\"></div></tvxrepsit>", true,
         "<tvxrepsit name=\"SIT1_KRFX\"><div src=\"x\"></div></tvxrepsit>"},
        {"a table without a template row stays",
         "<tvxrepsit name=\"SIT3_TABLE\"><table></table></tvxrepsit>", true,
         "<tvxrepsit name=\"SIT3_TABLE\"><table></table></tvxrepsit>"},
        {"a table without its own opening tag gets one",
         "<tvxrepsit name=\"SIT3_TABLE\"><tr><th>h</th></tr></tvxrepsit>", true,
         "<tvxrepsit name=\"SIT3_TABLE\">\n<table border=\"1\"\n>  <tr>\n    <th>k</th>\n  </tr>\n  <tr>\n"
         "    <td>v</td>\n  </tr>\n</table>\n</tvxrepsit>"},
        {"an unknown field stays", "<tvxrepsit name=\"SIT1_$NOPE\">x</tvxrepsit>", true,
         "<tvxrepsit name=\"SIT1_$NOPE\">x</tvxrepsit>"},
        {"a kind outside the table stays", "<tvxrepsit name=\"SIT1_CHART\">x</tvxrepsit>", true,
         "<tvxrepsit name=\"SIT1_CHART\">x</tvxrepsit>"},
        // Mended: a field key holding "REF_" made the tag a reference tag,
        // which stayed without a reference repository.
        {"a field whose key holds REF_ is the repository's",
         "<tvxrepsit name=\"SIT1_$FRAME_TIMESTEP_REF_VALUE\">x</tvxrepsit>", true,
         "<tvxrepsit name=\"SIT1_$FRAME_TIMESTEP_REF_VALUE\">0.75</tvxrepsit>"},
    };
    PtrRef<Snapshot> first = htmltest::krfxSnapshot("First", "https://v/1");
    // NOPE is missing from these fields, and a field tag with an unknown key keeps its old text.
    // That differs from an unknown $(...) placeholder inside a description, which becomes "N/A".
    first->setFieldValues({{Str("KNOWN"), Str("k")}, {Str("FRAME_TIMESTEP_REF_VALUE"), Str("0.75")}});
    // One snapshot of each kind, so a tag can be aimed at the wrong kind: SIT1 is the KRFx model,
    // SIT2 the image, SIT3 a table whose first row "k" is the header and whose second row "v" is
    // data. SIT9 lies past the end.
    PtrRef<Repository> repository =
        htmltest::repository({first, htmltest::imageSnapshot("Second", 8, 4), htmltest::tableSnapshot("Third", {{"k"}, {"v"}})});
    for (const Case& c : cases)
    {
        const std::string dir = htmltest::freshDir("html-kinds");
        htmltest::writeFile(dir + "/t.html", c.text);
        ReportCreatorHtml creator(repository.p(), Str(dir + "/t.html"));
        creator.setUse3dPlugin(c.use3dPlugin);
        // A refused generation ends the whole test here, while a wrong result below lets the
        // remaining cases run. The case's description identifies it in both messages.
        ASSERT_TRUE(creator.generate(Str(dir + "/out.html"))) << c.what;
        EXPECT_EQ(htmltest::readFile(dir + "/out.html"), c.result) << c.what;
    }
}

// Reference tags and plain tags are numbered separately, each against its own repository, and the
// reference repository can be taken away again between two runs of the same creator.
TEST(HtmlReportCreatorTest, ServesReferenceTagsFromTheReferenceRepository)
{
    htmltest::initializeComponent();
    const std::string dir = htmltest::freshDir("html-ref");
    // Three situations in one template: a reference tag with a snapshot, one whose number is past
    // the single reference snapshot, and a plain tag that must not be served from the reference.
    htmltest::writeFile(dir + "/t.html", "<tvxrepsit name=\"REF_SIT1_TITLE\">a</tvxrepsit>"
                                         "<tvxrepsit name=\"REF_SIT2_TITLE\">b</tvxrepsit>"
                                         "<tvxrepsit name=\"SIT1_TITLE\">c</tvxrepsit>");
    PtrRef<Repository> repository = htmltest::repository({htmltest::imageSnapshot("main")});
    // The titles differ, so the filled text tells which repository it came from.
    PtrRef<Repository> reference = htmltest::repository({htmltest::imageSnapshot("reference")});
    ReportCreatorHtml creator(repository.p(), Str(dir + "/t.html"));
    creator.setReferenceRepository(reference.p());
    ASSERT_TRUE(creator.generate(Str(dir + "/out.html")));
    EXPECT_EQ(htmltest::readFile(dir + "/out.html"), "<tvxrepsit name=\"REF_SIT1_TITLE\">reference</tvxrepsit>"
                                                     "<tvxrepsit name=\"REF_SIT2_TITLE\">b</tvxrepsit>"
                                                     "<tvxrepsit name=\"SIT1_TITLE\">main</tvxrepsit>");
    // Without the reference the first tag shows "a" again and not "reference": the second run
    // starts from the template and not from the output already there.
    creator.setReferenceRepository(nullptr);
    ASSERT_TRUE(creator.generate(Str(dir + "/out.html")));
    EXPECT_EQ(htmltest::readFile(dir + "/out.html"), "<tvxrepsit name=\"REF_SIT1_TITLE\">a</tvxrepsit>"
                                                     "<tvxrepsit name=\"REF_SIT2_TITLE\">b</tvxrepsit>"
                                                     "<tvxrepsit name=\"SIT1_TITLE\">main</tvxrepsit>");
}

// The snapshots that groups unroll over are settled when the creator is made. Later additions to
// the repository join only through setGenericSnapshotIndices.
TEST(HtmlReportCreatorTest, KeepsTheGenericSnapshotsItWasMadeWith)
{
    htmltest::initializeComponent();
    const std::string dir = htmltest::freshDir("html-generic");
    // The brackets mark the edges of the group, so any leftover group tag or stray text around the
    // copies would show in the comparison.
    htmltest::writeFile(dir + "/t.html", "[<tvxrepgroup><tvxrepsit name=\"SIT_TITLE\">x</tvxrepsit></tvxrepgroup>]");
    PtrRef<Repository> repository = htmltest::repository({htmltest::imageSnapshot("a")});
    ReportCreatorHtml creator(repository.p(), Str(dir + "/t.html"));
    // Added after the creator exists, so the next report still holds "a" alone. The temporary
    // reference ends with this statement; from then on the repository is what keeps the snapshot
    // for the later run that prints "b".
    repository->addSnapshot(htmltest::imageSnapshot("b").p());
    ASSERT_TRUE(creator.generate(Str(dir + "/out.html")));
    EXPECT_EQ(htmltest::readFile(dir + "/out.html"), "[<tvxrepsit name=\"SIT1_TITLE\">a</tvxrepsit>]");
    // Indices count from zero while tag names count from one: 1, 0, 1 yields SIT2, SIT1, SIT2. The
    // given order is kept and a repeated index gives a repeated copy.
    creator.setGenericSnapshotIndices({1, 0, 1});
    ASSERT_TRUE(creator.generate(Str(dir + "/out.html")));
    EXPECT_EQ(htmltest::readFile(dir + "/out.html"), "[<tvxrepsit name=\"SIT2_TITLE\">b</tvxrepsit>"
                                                     "<tvxrepsit name=\"SIT1_TITLE\">a</tvxrepsit>"
                                                     "<tvxrepsit name=\"SIT2_TITLE\">b</tvxrepsit>]");
    // An empty list is a valid choice, unlike an empty repository: generation succeeds and the
    // group disappears, leaving the brackets.
    creator.setGenericSnapshotIndices({});
    ASSERT_TRUE(creator.generate(Str(dir + "/out.html")));
    EXPECT_EQ(htmltest::readFile(dir + "/out.html"), "[]");
}

TEST(HtmlReportCreatorTest, RefusesWithoutSnapshotsOrTemplate)
{
    htmltest::initializeComponent();
    const std::string dir = htmltest::freshDir("html-refused");
    PtrRef<Repository> empty(new Repository());
    // The template used here is the one filled successfully elsewhere, so the empty repository is
    // the sole reason for the refusal.
    ReportCreatorHtml creator(empty.p(), Str(htmltest::templatePath("report.html")));
    // One log spans both refusals. The two expected messages differ, so the first cannot stand in
    // for the second.
    reptest::ReportLog log;
    EXPECT_FALSE(creator.generate(Str(dir + "/out.html")));
    EXPECT_TRUE(log.has("Could not create report file (" + dir + "/out.html). No active snapshots in repository"));
    EXPECT_FALSE(htmltest::fileExists(dir + "/out.html"));

    // Now the repository has a snapshot and the template is what is missing, which separates the
    // second refusal from the first.
    PtrRef<Repository> repository = htmltest::repository({htmltest::imageSnapshot("a")});
    ReportCreatorHtml missing(repository.p(), Str(dir + "/missing.html"));
    EXPECT_FALSE(missing.generate(Str(dir + "/out.html")));
    EXPECT_TRUE(log.has("Copy failed. Source file " + dir + "/missing.html did not exist"));
    EXPECT_FALSE(htmltest::fileExists(dir + "/out.html"));
}

// The output path names the template file: the copy would read and replace
// the template, and a failed filling would leave it edited. It is refused,
// by any spelling, before anything is written.
TEST(HtmlReportCreatorTest, RefusesToWriteOverTheTemplate)
{
    htmltest::initializeComponent();
    const std::string dir = htmltest::freshDir("html-same");
    const std::string original = "<tvxrepsit name=\"SIT1_TITLE\">keep</tvxrepsit>";
    htmltest::writeFile(dir + "/t.html", original);
    ASSERT_EQ(symlink((dir + "/t.html").c_str(), (dir + "/link.html").c_str()), 0);
    // A hard link is a second name of equal rank for the same file. Resolving symbolic links or
    // tidying up the path does not reveal it; only comparing the identity of the files does.
    ASSERT_EQ(link((dir + "/t.html").c_str(), (dir + "/hard.html").c_str()), 0);
    PtrRef<Repository> repository = htmltest::repository({htmltest::imageSnapshot("a")});
    // The plain path, a dot segment, a detour through the parent directory, the symbolic link and
    // the hard link all reach t.html. The detour spells out the directory name passed to freshDir,
    // so the two must change together.
    const std::string outputs[] = {dir + "/t.html", dir + "/./t.html", dir + "/../html-same/t.html", dir + "/link.html",
                                   dir + "/hard.html"};
    for (const std::string& output : outputs)
    {
        // A new log for each output keeps a message about an earlier spelling from counting. The
        // message quotes the path as the caller wrote it, not a resolved form.
        reptest::ReportLog log;
        ReportCreatorHtml creator(repository.p(), Str(dir + "/t.html"));
        EXPECT_FALSE(creator.generate(Str(output))) << output;
        EXPECT_TRUE(log.has("Could not create report file (" + output + "). It is the template file")) << output;
        EXPECT_EQ(htmltest::readFile(dir + "/t.html"), original) << output;
    }
    // The template named through the link writes elsewhere as usual.
    ReportCreatorHtml throughLink(repository.p(), Str(dir + "/link.html"));
    ASSERT_TRUE(throughLink.generate(Str(dir + "/out.html")));
    EXPECT_EQ(htmltest::readFile(dir + "/out.html"), "<tvxrepsit name=\"SIT1_TITLE\">a</tvxrepsit>");
    EXPECT_EQ(htmltest::readFile(dir + "/t.html"), original);
}

// Builds the expected page from the malformed template itself, so the tests need no second copy of
// each file. A pair of SIT1_TITLE and "one" turns name="SIT1_TITLE">t< into
// name="SIT1_TITLE">one<.
std::string Filled(std::string text, const std::vector<std::pair<std::string, std::string>>& titles)
{
    for (const auto& t : titles)
    {
        // The closing "<" is part of the pattern, so only an element whose whole text is the
        // letter t matches.
        const std::string from = "name=\"" + t.first + "\">t<";
        const size_t at = text.find(from);
        // Replaces the first match only. Where there is none, the text stays, and the comparison
        // then expects the template's own wording at that place.
        if (at != std::string::npos) text.replace(at, from.size(), "name=\"" + t.first + "\">" + t.second + "<");
    }
    return text;
}

// Malformed templates fail clearly: each gives its result, its log line and
// its validation text. The repository holds two image snapshots; the empty
// reference pass admits no snapshot to a group, so a nameless tag there
// does not fail it.
TEST(HtmlReportCreatorTest, ReportsMalformedTemplates)
{
    htmltest::initializeComponent();
    // The validation text is built from sections: a heading, a separator, one line per finding,
    // then two blank lines. The cases join such sections after kMain and kRef, one part for the
    // main repository and one for the reference; kNone stands where a part has no findings.
    const std::string unknownChart = "Unknown tags:\n" + kSep + "SIT1_CHART\n\n\n";
    const std::string unrollError = "Generic groups:\n" + kSep + "Error unrolling generic tags: a tag of a group has no name\n\n\n";
    // The finding line here is empty: a tag with its name in single quotes is reported as unknown,
    // with no name to show.
    const std::string unknownQuoted = "Unknown tags:\n" + kSep + "\n\n\n";
    struct Case
    {
        const char* file;
        // The expected return value of generate. Only the nameless tag inside a group makes it
        // fail; the other malformations still give a page, filled as far as possible.
        bool generated;
        std::vector<std::pair<std::string, std::string>> filled;
        // The one message expected from generate; an empty text demands that nothing is logged.
        const char* logLine;
        std::string validation;
    } cases[] = {
        {"malformed-nameless-group-tag.html", false, {}, "Error unrolling generic tags",
         kMain + unrollError + kRef + kNone},
        {"malformed-unclosed-group.html", true, {{"SIT1_TITLE", "one"}},
         "Generic group element without closing tag: it is left as it is",
         kMain + "Unknown tags:\n" + kSep + "SIT_TITLE\n\n\n" + "Unused snapshots:\n" + kSep + "Snapshot 2 not used.\n\n\n" +
             kRef + kNone},
        {"malformed-single-quotes.html", true, {{"SIT2_TITLE", "two"}}, "",
         kMain + unknownQuoted + "Unused snapshots:\n" + kSep + "Snapshot 1 not used.\n\n\n" + kRef + unknownQuoted},
        {"malformed-chart.html", true, {{"SIT2_TITLE", "two"}}, "",
         kMain + unknownChart + "Unused snapshots:\n" + kSep + "Snapshot 1 not used.\n\n\n" + kRef + unknownChart},
        {"malformed-generic-outside-group.html", true, {{"SIT1_TITLE", "one"}, {"SIT2_TITLE", "two"}}, "",
         kMain + "Unknown tags:\n" + kSep + "SIT_TITLE\n\n\n" + kRef + kNone},
        {"malformed-number-past-repository.html", true, {{"SIT1_TITLE", "one"}, {"SIT2_TITLE", "two"}}, "",
         kMain + "Unmatched tags:\n" + kSep + "SIT9_TITLE: Snapshot 9 does not exist\n\n\n" + kRef + kNone},
        {"malformed-unclosed-tag.html", true, {{"SIT1_TITLE", "one"}},
         "Report tag element without closing tag: the text from it on is not filled",
         kMain + "Unused snapshots:\n" + kSep + "Snapshot 1 not used.\nSnapshot 2 not used.\n\n\n" + kRef + kNone},
    };
    // These titles are the replacement texts in the filled lists above; the two must agree.
    PtrRef<Repository> repository = htmltest::repository({htmltest::imageSnapshot("one"), htmltest::imageSnapshot("two")});
    for (const Case& c : cases)
    {
        const std::string dir = htmltest::freshDir("html-malformed");
        const std::string templateFile = htmltest::templatePath(c.file);
        ReportCreatorHtml creator(repository.p(), Str(templateFile));
        reptest::ReportLog log;
        EXPECT_EQ(creator.generate(Str(dir + "/out.html")), c.generated) << c.file;
        // A report that fails leaves no page behind.
        if (c.generated)
            EXPECT_EQ(htmltest::readFile(dir + "/out.html"), Filled(htmltest::readFile(templateFile), c.filled)) << c.file;
        else
            EXPECT_FALSE(htmltest::fileExists(dir + "/out.html")) << c.file;
        // The whole list is compared, so a second message fails the case too. The check stands
        // before validate is called and therefore covers generate alone.
        if (*c.logLine) EXPECT_EQ(log.messages(), std::vector<std::string>{c.logLine}) << c.file;
        else EXPECT_TRUE(log.empty()) << c.file;

        // Starting with text in the string shows that validate replaces its content: if it
        // appended, "old text" would remain in front and the comparison would fail.
        Str report("old text");
        // Validation is stricter than generation: it returns false for every case here, including
        // those whose page was written.
        EXPECT_FALSE(creator.validate(&report)) << c.file;
        EXPECT_EQ(report.toStdString(), c.validation) << c.file;
    }
}

} // namespace
