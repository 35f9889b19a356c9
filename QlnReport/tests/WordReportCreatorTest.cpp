// Word-processor reports generated whole: groups of each kind unrolled for
// the snapshots of their kind, static tags, a tag nested in another tagged
// control, field values, pictures, KRFx models (embedded, beside the
// report, or as pictures), tables and charts; each report is read back by
// python-docx and openpyxl, passes the package checker, leaves no temporary
// file behind and holds one JPEG per snapshot that shows a picture.

#include "WordReportTestSupport.h"

#include "qlnRepReportCreatorWord.h"

#include "impl/KROReportTempFiles.h"

#include "ZipMemFile.h"

#include "FileWriteFailureTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using qln::PtrRef;
using qln::Str;
using qln::rep::ReportCreatorWord;
using qln::rep::Repository;
using qln::rep::Snapshot;
using officetest::contains;
using wordtest::chartSdt;
using wordtest::control;
using wordtest::group;
using wordtest::paragraph;
using wordtest::pictureSdt;
using wordtest::sdt;
using wordtest::tableSdt;
using wordtest::textSdt;

namespace {

size_t WordCount(const std::string& haystack, const std::string& needle)
{
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

size_t WordJpegCount(const std::string& package)
{
    size_t n = 0;
    for (const std::string& name : wordtest::entries(package, ""))
        if (name.rfind("word/media/", 0) == 0 && name.size() > 5 && name.compare(name.size() - 5, 5, ".jpeg") == 0) ++n;
    return n;
}

std::string WordModelBytes(const Snapshot& snapshot)
{
    const CZipMemFile* mem = snapshot.modelKRFx()->internal_krfxZipMemFile()->GetMemFile();
    return std::string(reinterpret_cast<const char*>(mem->GetData()), mem->GetLength());
}

// An image with fields and a description, a table, a model with a preview
// and an image without fields.
PtrRef<Repository> WordRepository()
{
    PtrRef<Snapshot> first = htmltest::imageSnapshot("Stress at $(TIME)", 8, 4);
    first->setDescription(Str("Peak <b>stress</b> at $(TIME), $(GONE)"));
    first->setFieldValues({{Str("TIME"), Str("1 s")}, {Str("NOTE"), Str("a<b & \"c\"\nnext")}});
    first->setCloudViewerUrl(Str("https://viewer.example/first"));
    PtrRef<Snapshot> table = htmltest::tableSnapshot("Forces $(TIME)", {{"x", "y"}, {"1", "2"}, {"2", "4"}});
    return htmltest::repository({first, table, wordtest::modelSnapshot("Model"), htmltest::imageSnapshot("Last", 4, 4)});
}

std::string WordTemplateBody()
{
    return paragraph("Report") + textSdt("SIT1_TITLE") +
           group("Pictures", textSdt("SIT_TITLE") + pictureSdt("SIT_PICTURE") + textSdt("SIT_TEXT") +
                                 textSdt("SIT_$TIME")) +
           group("Tables", textSdt("SIT_TITLE") + tableSdt("SIT_TABLE")) + group("Charts", chartSdt("SIT_CHART")) +
           group("Models", control("SIT_KRFX") + textSdt("SIT_TITLE")) + group("Texts", textSdt("SIT_TITLE")) +
           // Nested in another tagged control: left as it is.
           sdt("Box", textSdt("SIT1_TEXT", "inner"), 7) + textSdt("SIT1_TEXT") + textSdt("SIT1_$NOTE") +
           control("SIT1_KRFX") + textSdt("SIT9_TITLE") + pictureSdt("SIT2_PICTURE");
}

struct WordReport
{
    std::string dir;
    std::string templateFile;
    std::string output;
};

WordReport WordPrepare(const std::string& name, const std::string& body)
{
    htmltest::initializeComponent();
    WordReport report;
    report.dir = htmltest::freshDir(name);
    report.templateFile = report.dir + "/template.docx";
    report.output = report.dir + "/report.docx";
    wordtest::writeTemplate(report.templateFile, body);
    return report;
}

TEST(WordReportCreatorTest, FillsGroupsOfEveryKindAndStaticTags)
{
    const WordReport report = WordPrepare("word-report", WordTemplateBody());
    PtrRef<Repository> repository = WordRepository();
    ReportCreatorWord creator(repository.p(), Str(report.templateFile));
    reptest::ReportLog log;
    ASSERT_TRUE(creator.generate(Str(report.output)));
    EXPECT_TRUE(log.empty()) << (log.messages().empty() ? "" : log.messages()[0]);

    // Groups in template order, each unrolled for the snapshots of its kind
    // (pictures for 1 and 4, tables and charts for 2, models for 3, titles
    // alone for all four); a value's markup stays text, its line feed a
    // break; numbers without a snapshot of the kind stay as they are.
    EXPECT_EQ(wordtest::docxTags(report.output), "SIT1_TITLE: Stress at 1 s\n"
                                                 "SIT1_TITLE: Stress at 1 s\n"
                                                 "SIT1_PICTURE: \n"
                                                 "SIT1_TEXT: Peak stress at 1 s, N/A\n"
                                                 "SIT1_$TIME: 1 s\n"
                                                 "SIT4_TITLE: Last\n"
                                                 "SIT4_PICTURE: \n"
                                                 "SIT4_TEXT: \n"
                                                 "SIT4_$TIME: placeholder\n"
                                                 "SIT2_TITLE: Forces $(TIME)\n"
                                                 "SIT2_TABLE: [x|y] [1|2] [2|4]\n"
                                                 "SIT2_CHART: \n"
                                                 "SIT3_TITLE: Model\n"
                                                 "SIT1_TITLE: Stress at 1 s\n"
                                                 "SIT2_TITLE: Forces $(TIME)\n"
                                                 "SIT3_TITLE: Model\n"
                                                 "SIT4_TITLE: Last\n"
                                                 "Box: inner\n"
                                                 "SIT1_TEXT: inner\n"
                                                 "SIT1_TEXT: Peak stress at 1 s, N/A\n"
                                                 "SIT1_$NOTE: a<b & \"c\"next\n"
                                                 "SIT1_PICTURE: \n"
                                                 "SIT9_TITLE: placeholder\n"
                                                 "SIT2_PICTURE: \n");
    const std::string document = wordtest::entry(report.output, "word/document.xml");
    EXPECT_EQ(WordCount(document, "<w:t xml:space=\"preserve\">a&lt;b &amp; &quot;c&quot;</w:t></w:r><w:r><w:br />"), 1u);
    // The chart's workbook holds the table; its title is the snapshot's, as
    // it is.
    EXPECT_EQ(wordtest::workbooks(report.output), "word/embeddings/Microsoft_Office_Excel_Worksheet1.xlsx\nx|y\n1|2\n2|4\n");
    EXPECT_TRUE(contains(wordtest::entry(report.output, "word/charts/chart1.xml"), "<a:t>Forces $(TIME)</a:t>"));
    // The static 3D control of the image became its picture; the model's
    // control shows the embedded model and its preview.
    EXPECT_EQ(WordCount(document, "<w:tag w:val=\"SIT1_PICTURE\" />"), 2u);
    EXPECT_FALSE(contains(document, "w:name=\"SIT1_KRFX\""));
    EXPECT_TRUE(contains(wordtest::entry(report.output, "word/activeX/activeX2.xml"), "ax:value=\"Embedded[krfx1]\""));
    EXPECT_EQ(wordtest::entry(report.output, "word/krfxFiles/krfx1.krfx"), WordModelBytes(*repository->snapshot(2)));
    // One JPEG per snapshot that shows a picture (1, 3 and 4), none left in
    // the temporary folder.
    EXPECT_EQ(WordJpegCount(report.output), 3u);
    EXPECT_EQ(wordtest::reportTempFiles(), std::vector<std::string>());
    officetest::checkPackage(KRString(report.output.c_str()));
    officetest::keepPackage(KRString(report.output.c_str()), "word-report.docx");
    // The template is a seed of the office template harness.
    officetest::keepPackage(KRString(report.templateFile.c_str()), "word-report-template.docx");
}

TEST(WordReportCreatorTest, ModelsBesideTheReportWithoutEmbedding)
{
    const std::string body = group("Models", control("SIT_KRFX")) + control("REF_SIT1_KRFX");
    WordReport report = WordPrepare("word-beside", body);
    // A folder named like the report: the models go into the report's own
    // folder all the same.
    std::filesystem::create_directories(report.dir + "/report.docx");
    report.output = report.dir + "/report.docx/report.docx";
    PtrRef<Repository> repository =
        htmltest::repository({htmltest::imageSnapshot("Picture"), wordtest::modelSnapshot("Main")});
    PtrRef<Repository> reference = htmltest::repository({wordtest::modelSnapshot("Reference", 3, 3)});
    ReportCreatorWord creator(repository.p(), Str(report.templateFile));
    creator.setReferenceRepository(reference.p());
    creator.setEmbedKRFx(false);
    reptest::ReportLog log;
    ASSERT_TRUE(creator.generate(Str(report.output)));
    EXPECT_TRUE(log.empty());
    const std::string folder = report.dir + "/report.docx/";
    EXPECT_EQ(htmltest::readFile(folder + "report_SIT2-1.krfx"), WordModelBytes(*repository->snapshot(1)));
    EXPECT_EQ(htmltest::readFile(folder + "report_REF_SIT1-1.krfx"), WordModelBytes(*reference->snapshot(0)));
    // The controls name the files by name alone; nothing is embedded.
    const std::string controls =
        wordtest::entry(report.output, "word/activeX/activeX2.xml") + wordtest::entry(report.output, "word/activeX/activeX3.xml");
    EXPECT_TRUE(contains(controls, "ax:value=\"report_SIT2-1.krfx\"")) << controls;
    EXPECT_TRUE(contains(controls, "ax:value=\"report_REF_SIT1-1.krfx\"")) << controls;
    EXPECT_EQ(wordtest::entry(report.output, "word/krfxFiles/krfx1.krfx"), "<none>");
    // Two previews, no temporary file left.
    EXPECT_EQ(WordJpegCount(report.output), 2u);
    EXPECT_EQ(wordtest::reportTempFiles(), std::vector<std::string>());
    officetest::checkPackage(KRString(report.output.c_str()));
}

TEST(WordReportCreatorTest, ModelsAsPicturesWithoutThePlugin)
{
    const std::string body = control("SIT1_KRFX") + pictureSdt("SIT1_PICTURE") + control("SIT2_KRFX");
    const WordReport report = WordPrepare("word-no-plugin", body);
    PtrRef<Repository> repository =
        htmltest::repository({wordtest::modelSnapshot("Shown", 8, 6), wordtest::modelSnapshot("No preview", 0, 0)});
    ReportCreatorWord creator(repository.p(), Str(report.templateFile));
    creator.setUse3dPlugin(false);
    ASSERT_TRUE(creator.generate(Str(report.output)));
    const std::string document = wordtest::entry(report.output, "word/document.xml");
    // The first control became the preview, named as the picture tag; a model
    // without a preview leaves its control as it was.
    EXPECT_FALSE(contains(document, "w:name=\"SIT1_KRFX\""));
    EXPECT_EQ(WordCount(document, "<w:tag w:val=\"SIT1_PICTURE\" />"), 2u);
    EXPECT_TRUE(contains(document, "w:name=\"SIT2_KRFX\""));
    EXPECT_EQ(wordtest::entries(report.output, "word/krfxFiles"), std::vector<std::string>{});
    EXPECT_FALSE(contains(wordtest::entry(report.output, "_rels/.rels"), "krfx1"));
    EXPECT_EQ(WordJpegCount(report.output), 1u);
    std::vector<std::string> besides;
    for (const auto& file : std::filesystem::directory_iterator(report.dir))
        if (file.path().extension() == ".krfx") besides.push_back(file.path().filename().string());
    EXPECT_EQ(besides, std::vector<std::string>());
    EXPECT_EQ(wordtest::reportTempFiles(), std::vector<std::string>());
    officetest::checkPackage(KRString(report.output.c_str()));
}

TEST(WordReportCreatorTest, GenericIndicesChooseTheCopies)
{
    const std::string body = group("All", textSdt("SIT_TITLE"));
    std::vector<PtrRef<Snapshot>> snapshots;
    for (const char* title : {"one", "two", "three", "four", "five"}) snapshots.push_back(htmltest::imageSnapshot(title));
    PtrRef<Repository> repository = htmltest::repository(snapshots);
    const struct
    {
        std::vector<unsigned int> indices;
        const char* tags;
    } cases[] = {
        // Ascending, each once, indices past the list ignored.
        {{4, 1, 1, 9}, "SIT2_TITLE: two\nSIT5_TITLE: five\n"},
        {{}, "SIT1_TITLE: one\nSIT2_TITLE: two\nSIT3_TITLE: three\nSIT4_TITLE: four\nSIT5_TITLE: five\n"},
        // None of the list: the group goes, with no copy.
        {{7}, ""},
    };
    for (const auto& c : cases)
    {
        const WordReport report = WordPrepare("word-indices", body);
        ReportCreatorWord creator(repository.p(), Str(report.templateFile));
        creator.setGenericSnapshotIndices(c.indices);
        ASSERT_TRUE(creator.generate(Str(report.output)));
        EXPECT_EQ(wordtest::docxTags(report.output), c.tags) << c.indices.size();
    }
}

// A title shows its own text as written, character references too, with
// field values and without; the values come out as they are (mended: "P
// &amp; Q" read "P & Q" in the document's title, while the body showed it
// as written). The texts as python-docx reads them.
TEST(WordReportCreatorTest, TitlesShowCharacterReferencesAsWritten)
{
    PtrRef<Snapshot> valued = htmltest::imageSnapshot("P &amp; Q at $(TIME) &");
    valued->setFieldValues({{Str("TIME"), Str("1 &lt; 2 <s>")}});
    PtrRef<Repository> repository =
        htmltest::repository({valued, htmltest::imageSnapshot("R &amp; S"), htmltest::imageSnapshot("a&lt;b")});
    const WordReport report =
        WordPrepare("word-references", textSdt("SIT1_TITLE") + group("All", textSdt("SIT_TITLE")));
    ReportCreatorWord creator(repository.p(), Str(report.templateFile));
    ASSERT_TRUE(creator.generate(Str(report.output)));
    EXPECT_EQ(wordtest::docxTags(report.output), "SIT1_TITLE: P &amp; Q at 1 &lt; 2 <s> &\n"
                                                 "SIT1_TITLE: P &amp; Q at 1 &lt; 2 <s> &\n"
                                                 "SIT2_TITLE: R &amp; S\n"
                                                 "SIT3_TITLE: a&lt;b\n");
}

TEST(WordReportCreatorTest, ReferenceTagsFromTheReferenceRepository)
{
    const std::string body = textSdt("SIT1_TITLE") + textSdt("REF_SIT1_TITLE") + textSdt("REF_SIT2_$KIND") +
                             group("Reference pictures", textSdt("REF_SIT_TITLE") + pictureSdt("REF_SIT_PICTURE")) +
                             group("Main pictures", pictureSdt("SIT_PICTURE"));
    PtrRef<Repository> repository = htmltest::repository({htmltest::imageSnapshot("main")});
    PtrRef<Snapshot> second = htmltest::imageSnapshot("second reference");
    second->setFieldValues({{Str("KIND"), Str("stress")}});
    PtrRef<Repository> reference =
        htmltest::repository({htmltest::tableSnapshot("table reference", {{"a"}}), second});
    const struct
    {
        std::vector<unsigned int> indices;
        const char* tags;
        size_t jpegs;
    } cases[] = {
        // The reference picture group is unrolled for the reference image
        // (position 2) only.
        {{0, 1},
         "SIT1_TITLE: main\nREF_SIT1_TITLE: table reference\nREF_SIT2_$KIND: stress\nREF_SIT2_TITLE: second "
         "reference\nREF_SIT2_PICTURE: \nSIT1_PICTURE: \n",
         2},
        // The creator's indices are the main repository's positions: position
        // 2 is none of them, and the group goes without a copy.
        {{}, "SIT1_TITLE: main\nREF_SIT1_TITLE: table reference\nREF_SIT2_$KIND: stress\nSIT1_PICTURE: \n", 1},
    };
    for (const auto& c : cases)
    {
        const WordReport report = WordPrepare("word-reference", body);
        ReportCreatorWord creator(repository.p(), Str(report.templateFile));
        creator.setReferenceRepository(reference.p());
        if (!c.indices.empty()) creator.setGenericSnapshotIndices(c.indices);
        ASSERT_TRUE(creator.generate(Str(report.output)));
        EXPECT_EQ(wordtest::docxTags(report.output), c.tags);
        EXPECT_EQ(WordJpegCount(report.output), c.jpegs);
    }
    // A reference repository without snapshots is none: reference tags stay,
    // and the reference group is unrolled for every main snapshot, its tags
    // numbered but unfilled.
    PtrRef<Repository> empty(new Repository());
    for (Repository* pReference : {empty.p(), static_cast<Repository*>(nullptr)})
    {
        const WordReport report = WordPrepare("word-no-reference", body);
        ReportCreatorWord creator(repository.p(), Str(report.templateFile));
        creator.setReferenceRepository(pReference);
        ASSERT_TRUE(creator.generate(Str(report.output)));
        EXPECT_EQ(wordtest::docxTags(report.output), "SIT1_TITLE: main\n"
                                                     "REF_SIT1_TITLE: placeholder\n"
                                                     "REF_SIT2_$KIND: placeholder\n"
                                                     "REF_SIT1_TITLE: placeholder\n"
                                                     "REF_SIT1_PICTURE: \n"
                                                     "SIT1_PICTURE: \n");
        EXPECT_EQ(WordJpegCount(report.output), 1u);
    }
}

// A snapshot that cannot be filled ends its pass, the report is closed and
// cleaned up, and generate answers false: the report does not take the
// output's place (an earlier one stays as it was) and nothing of it is left
// beside it.
TEST(WordReportCreatorTest, FailedPassIsReportedAfterTheCleanUp)
{
    const std::string body = textSdt("SIT1_TITLE") + pictureSdt("SIT1_PICTURE") + tableSdt("SIT2_TABLE") +
                             chartSdt("SIT2_CHART") + textSdt("SIT3_TITLE") + textSdt("REF_SIT1_TITLE");
    PtrRef<Snapshot> tableless(new Snapshot(Snapshot::TABLE));
    tableless->setTitle(Str("no table"));
    PtrRef<Snapshot> pictureless(new Snapshot(Snapshot::IMAGE));
    pictureless->setTitle(Str("no picture"));
    const struct
    {
        const char* what;
        std::vector<PtrRef<Snapshot>> snapshots;
        std::vector<std::string> log;
    } cases[] = {
        {"a table snapshot without a table",
         {htmltest::imageSnapshot("first"), tableless, htmltest::imageSnapshot("third")},
         {"Error adding table to archive."}},
        {"an image snapshot without an image",
         {pictureless, htmltest::imageSnapshot("second"), htmltest::imageSnapshot("third")},
         {"Image object empty. No JPEG image created.", "Error creating temporary file."}},
    };
    PtrRef<Repository> reference = htmltest::repository({htmltest::imageSnapshot("reference")});
    for (const auto& c : cases)
    {
        const WordReport report = WordPrepare("word-failed", body);
        htmltest::writeFile(report.output, "an earlier report");
        const auto before = qlntest::wft::snapshot(report.dir);
        PtrRef<Repository> repository = htmltest::repository(c.snapshots);
        ReportCreatorWord creator(repository.p(), Str(report.templateFile));
        creator.setReferenceRepository(reference.p());
        reptest::ReportLog log;
        EXPECT_FALSE(creator.generate(Str(report.output))) << c.what;
        EXPECT_EQ(log.messages(), c.log) << c.what;
        EXPECT_EQ(qlntest::wft::snapshot(report.dir), before) << c.what;
        EXPECT_EQ(wordtest::reportTempFiles(), std::vector<std::string>()) << c.what;
    }
}

// Temporary files are never taken over: files of another report under the
// names a never-seeded generator gives first stay as they were.
TEST(WordReportCreatorTest, OtherReportsTemporaryFilesStay)
{
    std::srand(1);
    std::vector<std::string> planted;
    for (int i = 0; i < 8; ++i)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "Quillon_Report_Tmp_%05d", std::rand());
        for (const char* suffix : {".jpg", ".krfx"})
        {
            planted.push_back(qlntest::tempDir() + "/" + name + suffix);
            htmltest::writeFile(planted.back(), "another report's file");
        }
    }
    const WordReport report = WordPrepare("word-planted", pictureSdt("SIT1_PICTURE") + control("SIT2_KRFX"));
    PtrRef<Repository> repository = htmltest::repository({htmltest::imageSnapshot("a"), wordtest::modelSnapshot("m")});
    ReportCreatorWord creator(repository.p(), Str(report.templateFile));
    ASSERT_TRUE(creator.generate(Str(report.output)));
    for (const std::string& path : planted) EXPECT_EQ(htmltest::readFile(path), "another report's file") << path;
    EXPECT_EQ(wordtest::reportTempFiles().size(), planted.size());
    for (const std::string& path : planted) std::filesystem::remove(path);
    EXPECT_EQ(wordtest::entry(report.output, "word/krfxFiles/krfx1.krfx"), WordModelBytes(*repository->snapshot(1)));
}

TEST(WordReportCreatorTest, ExclusiveTemporaryFiles)
{
    const std::string dir = htmltest::freshDir("word-temp-files");
    std::string first = "unset", second = "unset";
    ASSERT_TRUE(createExclusiveTempFile(dir, "Quillon_Report_Tmp_", ".jpg", first));
    ASSERT_TRUE(createExclusiveTempFile(dir + "/", "Quillon_Report_Tmp_", ".jpg", second));
    EXPECT_NE(first, second);
    for (const std::string& path : {first, second})
    {
        EXPECT_EQ(path.rfind(dir + "/Quillon_Report_Tmp_", 0), 0u) << path;
        EXPECT_EQ(path.substr(path.size() - 4), ".jpg");
        EXPECT_TRUE(htmltest::fileExists(path));
        EXPECT_EQ(htmltest::readFile(path), "");
    }
    std::string failed = "unset";
    EXPECT_FALSE(createExclusiveTempFile(dir + "/missing", "Quillon_Report_Tmp_", ".jpg", failed));
    EXPECT_EQ(failed, "");
}

} // namespace
