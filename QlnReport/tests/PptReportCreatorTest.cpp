// The presentation report creator end to end: the report-slides test
// package (static tags of every kind on both sides, generic slides for
// pictures, a KRFx model, a table and texts alone, a closing slide) filled
// and compared slide by slide, the KRFx files embedded or left beside the
// output, one picture per snapshot, the temporary files (created under
// fresh names, never over a file that is there, and gone after every
// report), and the table of malformed templates. Every finished package
// passes the independent package check.

#include "PptReportTestSupport.h"

#include "impl/KROReportTempFiles.h"

#include "qlnRepReportCreatorPowerPoint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using qln::PtrRef;
using qln::Str;
using qln::rep::ReportCreatorPowerPoint;
using qln::rep::Repository;
using qln::rep::Snapshot;
using ppttest::Kind;
using ppttest::Slide;

namespace {

// The repository of report-slides: an image with field values, a KRFx
// model, a table.
PtrRef<Repository> PptReportRepository()
{
    PtrRef<Snapshot> stress = htmltest::imageSnapshot("Stress at $(TIME)", 8, 4);
    stress->setDescription(Str("Max <b>bold</b> $(TIME)"));
    stress->setFieldValues({{Str("TIME"), Str("1.5 s")}});
    return htmltest::repository({stress, ppttest::krfxModelSnapshot("Model", 6, 3, 1),
                                 htmltest::tableSnapshot("Table", {{"Node", "Stress"}, {"1", "2.5"}})});
}

std::string PptReportTemplate(const std::string& name)
{
    return officetest::text(officetest::zipPackage("report-slides", name));
}

// The slides of the filled report-slides in order, for a reference
// repository of one picture.
const std::vector<std::string> kFilledSlides = {
    "SIT1_TITLE,SIT1_TEXT,Note,SIT1_$TIME,SIT1_PICTURE,SIT3_TABLE,SIT3_CHART,REF_SIT1_TITLE,REF_SIT1_PICTURE,SIT2_KRFX "
    "| Stress at 1.5 s | Max  | bold |  1.5 s | A shape that is no tag | 1.5 s | Node | Stress | 1 | 2.5 | Reference |",
    // The generic picture slide: a copy for the picture only.
    "SIT1_TITLE,SIT1_TEXT,SIT1_$TIME,SIT1_PICTURE,REF_SIT1_PICTURE | Stress at 1.5 s | Max  | bold |  1.5 s | 1.5 s |",
    // The generic model slide: a copy for the model only.
    "SIT2_TITLE,SIT2_KRFX | Model |",
    // The generic table slide: the reference side holds no table tag, so
    // its title stays generic.
    "SIT3_TITLE,SIT3_TABLE,SIT3_CHART,REF_SIT_TITLE | Table | Node | Stress | 1 | 2.5 | Reference table title |",
    // The slide of texts alone: a copy for every snapshot.
    "SIT1_TITLE,SIT1_TEXT,REF_SIT_TEXT | Stress at 1.5 s | Max  | bold |  1.5 s | Reference text |",
    "SIT2_TITLE,SIT2_TEXT,REF_SIT_TEXT | Model | Reference text |",
    "SIT3_TITLE,SIT3_TEXT,REF_SIT_TEXT | Table | Reference text |",
    "Title 1 | Closing |",
};

TEST(PptReportCreatorTest, FillsEveryKindOfTagOfTheTemplate)
{
    htmltest::initializeComponent();
    ppttest::TemporaryFolder temporary("ppt-report");
    PtrRef<Repository> repository = PptReportRepository();
    PtrRef<Repository> reference = htmltest::repository({htmltest::imageSnapshot("Reference", 4, 4)});
    const std::string dir = htmltest::freshDir("ppt-report");
    ReportCreatorPowerPoint creator(repository.p(), Str(PptReportTemplate("report-slides.pptx")));
    creator.setReferenceRepository(reference.p());
    const std::string output = dir + "/report.pptx";
    reptest::ReportLog log;
    ASSERT_TRUE(creator.generate(Str(output)));
    EXPECT_TRUE(log.empty()) << log.messages().front();
    EXPECT_EQ(ppttest::describe(output), kFilledSlides);
    EXPECT_EQ(ppttest::slideOrder(output),
              (std::vector<std::string>{"slide1.xml", "slide14.xml", "slide13.xml", "slide12.xml", "slide9.xml",
                                        "slide10.xml", "slide11.xml", "slide6.xml"}));

    // One picture per snapshot: the main picture of the static and the
    // generic slide is one media part, the reference picture the other.
    EXPECT_EQ(ppttest::entriesBeginningWith(output, "ppt/media/"),
              (std::vector<std::string>{"ppt/media/image1.jpeg", "ppt/media/image2.jpeg"}));
    const std::vector<std::string> staticTargets = ppttest::slideTargets(output, "slide1.xml");
    EXPECT_NE(std::find(staticTargets.begin(), staticTargets.end(), "rIdSIT1_PICTURE=../media/image1.jpeg"),
              staticTargets.end());
    EXPECT_NE(std::find(staticTargets.begin(), staticTargets.end(), "rIdREF_SIT1_PICTURE=../media/image2.jpeg"),
              staticTargets.end());
    EXPECT_EQ(ppttest::slideTargets(output, "slide14.xml"),
              (std::vector<std::string>{"rId1=../slideLayouts/slideLayout1.xml",
                                        "rIdSIT1_PICTURE_GENERIC=../media/image1.jpeg",
                                        "rIdREF_SIT_PICTURE=../media/image2.jpeg"}));
    // The picture's description is its title, expanded.
    EXPECT_TRUE(officetest::contains(ppttest::entry(output, "ppt/slides/slide1.xml"),
                                     "name=\"SIT1_PICTURE\" descr=\"Stress at 1.5 s\""));

    // The model, shown by the static and the generic slide, is written once
    // and embedded; both controls show the embedded copy.
    EXPECT_EQ(ppttest::entriesBeginningWith(output, "ppt/krfxFiles/"),
              (std::vector<std::string>{"ppt/krfxFiles/krfx1.krfx", "ppt/krfxFiles/krfxReferenceIds.xml"}));
    EXPECT_EQ(ppttest::entry(output, "ppt/krfxFiles/krfx1.krfx"), ppttest::modelBytes(*repository->snapshot(1)));
    const std::vector<std::string> controls = ppttest::entriesBeginningWith(output, "ppt/activeX/");
    ASSERT_EQ(controls.size(), 2u);
    for (const std::string& control : controls) EXPECT_EQ(ppttest::fileURL(ppttest::entry(output, control)), "Embedded[krfx1]");

    // The chart's title is the table's title, as it is.
    EXPECT_TRUE(officetest::contains(ppttest::entry(output, "ppt/charts/chart1.xml"), "<a:t>Table</a:t>"));
    EXPECT_EQ(temporary.files(), std::vector<std::string>{});
    officetest::checkPackage(KRString(output.c_str()));
    officetest::keepPackage(KRString(output.c_str()), "report-slides.pptx");
}

TEST(PptReportCreatorTest, WithoutEmbeddingTheModelsLieBesideTheOutput)
{
    htmltest::initializeComponent();
    ppttest::TemporaryFolder temporary("ppt-beside");
    PtrRef<Repository> repository = htmltest::repository(
        {ppttest::krfxModelSnapshot("Main", 6, 3, 1), ppttest::krfxModelSnapshot("Second", 4, 4, 2)});
    PtrRef<Repository> reference = htmltest::repository(
        {ppttest::krfxModelSnapshot("Reference", 6, 3, 3), ppttest::krfxModelSnapshot("Other", 4, 4, 4)});
    const std::string dir = htmltest::freshDir("ppt-beside");
    const std::string templateFile = ppttest::writeTemplate(
        dir + "/t.pptx", {Slide{{Kind::Control, "SIT2_KRFX"}, {Kind::Control, "REF_SIT2_KRFX"}},
                          Slide{{Kind::Title, "SIT_TITLE"}, {Kind::Control, "SIT_KRFX"}, {Kind::Control, "REF_SIT_KRFX"}}});
    // A folder named as the output file: the models go into the output's
    // folder, whatever its path holds.
    const std::string outDir = dir + "/report.pptx";
    std::filesystem::create_directories(outDir);
    const std::string output = outDir + "/report.pptx";
    ReportCreatorPowerPoint creator(repository.p(), Str(templateFile));
    creator.setReferenceRepository(reference.p());
    creator.setEmbedKRFx(false);
    reptest::ReportLog log;
    ASSERT_TRUE(creator.generate(Str(output)));
    EXPECT_TRUE(log.empty()) << log.messages().front();

    std::vector<std::string> beside;
    for (const auto& file : std::filesystem::directory_iterator(outDir)) beside.push_back(file.path().filename().string());
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{"report.pptx", "report_REF_SIT1-1.krfx", "report_REF_SIT2-1.krfx",
                                                "report_SIT1-1.krfx", "report_SIT2-1.krfx"}));
    const struct
    {
        const char* file;
        const Snapshot* snapshot;
    } models[] = {{"report_SIT1-1.krfx", repository->snapshot(0)},
                  {"report_SIT2-1.krfx", repository->snapshot(1)},
                  {"report_REF_SIT1-1.krfx", reference->snapshot(0)},
                  {"report_REF_SIT2-1.krfx", reference->snapshot(1)}};
    for (const auto& model : models)
    {
        EXPECT_EQ(htmltest::readFile(outDir + "/" + model.file), ppttest::modelBytes(*model.snapshot)) << model.file;
        EXPECT_TRUE(KRFxAccess::IsKRFxFile(KRString((outDir + "/" + model.file).c_str()))) << model.file;
    }
    // The controls name the files by their names alone (they lie in the
    // package's folder), and nothing is embedded.
    std::multiset<std::string> urls;
    for (const std::string& control : ppttest::entriesBeginningWith(output, "ppt/activeX/"))
        urls.insert(ppttest::fileURL(ppttest::entry(output, control)));
    EXPECT_EQ(urls, (std::multiset<std::string>{"report_REF_SIT1-1.krfx", "report_REF_SIT2-1.krfx",
                                                "report_REF_SIT2-1.krfx", "report_SIT1-1.krfx",
                                                "report_SIT2-1.krfx", "report_SIT2-1.krfx"}));
    EXPECT_EQ(ppttest::entriesBeginningWith(output, "ppt/krfxFiles/"), std::vector<std::string>{});
    EXPECT_EQ(temporary.files(), std::vector<std::string>{});
    officetest::checkPackage(KRString(output.c_str()));
}

// Earlier reports named their temporary files after a counter and the
// snapshot number, so two reports at once wrote into each other's files;
// now each file is new, under a name no file bears, and files of those old
// names stay as they are.
TEST(PptReportCreatorTest, TemporaryFilesNeverReplaceFilesThatAreThere)
{
    htmltest::initializeComponent();
    ppttest::TemporaryFolder temporary("ppt-exclusive");
    const std::vector<std::string> decoys = {"Quillon_Report_Tmp_1_1.krfx", "Quillon_Report_Tmp_REF_1_1.krfx",
                                             "Quillon_Report_Tmp_00000.jpg", "Quillon_Report_Tmp_16807.jpg"};
    for (const std::string& decoy : decoys) htmltest::writeFile(temporary.path() + "/" + decoy, "another report's file");
    PtrRef<Repository> repository = htmltest::repository({ppttest::krfxModelSnapshot("Main", 6, 3, 1)});
    PtrRef<Repository> reference = htmltest::repository({ppttest::krfxModelSnapshot("Reference", 6, 3, 2)});
    const std::string dir = htmltest::freshDir("ppt-exclusive");
    const std::string templateFile = ppttest::writeTemplate(
        dir + "/t.pptx", {Slide{{Kind::Picture, "SIT1_PICTURE"}, {Kind::Control, "SIT1_KRFX"}, {Kind::Control, "REF_SIT1_KRFX"}}});
    ReportCreatorPowerPoint creator(repository.p(), Str(templateFile));
    creator.setReferenceRepository(reference.p());
    // Twice with one creator: the second report writes its files again.
    for (int round = 0; round < 2; ++round)
    {
        const std::string output = dir + "/out" + std::to_string(round) + ".pptx";
        ASSERT_TRUE(creator.generate(Str(output))) << round;
        EXPECT_EQ(ppttest::entry(output, "ppt/krfxFiles/krfx1.krfx"), ppttest::modelBytes(*repository->snapshot(0))) << round;
        EXPECT_EQ(ppttest::entry(output, "ppt/krfxFiles/krfx2.krfx"), ppttest::modelBytes(*reference->snapshot(0))) << round;
        EXPECT_EQ(temporary.files(), (std::vector<std::string>{"Quillon_Report_Tmp_00000.jpg", "Quillon_Report_Tmp_16807.jpg",
                                                               "Quillon_Report_Tmp_1_1.krfx",
                                                               "Quillon_Report_Tmp_REF_1_1.krfx"}))
            << round;
        for (const std::string& decoy : decoys)
            EXPECT_EQ(htmltest::readFile(temporary.path() + "/" + decoy), "another report's file") << decoy;
        officetest::checkPackage(KRString(output.c_str()));
    }
}

TEST(PptReportCreatorTest, FailedReportsLeaveNoTemporaryFile)
{
    htmltest::initializeComponent();
    ppttest::TemporaryFolder temporary("ppt-failed");
    PtrRef<Repository> repository = htmltest::repository({ppttest::krfxModelSnapshot("Main", 6, 3, 1)});
    const std::string dir = htmltest::freshDir("ppt-failed");
    // The picture and the model are written before the title of the second
    // slide, which has no text body, fails the report.
    const std::string templateFile = ppttest::writeTemplate(
        dir + "/t.pptx", {Slide{{Kind::Picture, "SIT1_PICTURE"}, {Kind::Control, "SIT1_KRFX"}},
                          Slide{{Kind::BodilessTitle, "SIT1_TITLE"}}});
    ReportCreatorPowerPoint creator(repository.p(), Str(templateFile));
    reptest::ReportLog log;
    EXPECT_FALSE(creator.generate(Str(dir + "/out.pptx")));
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Error setting new title."});
    EXPECT_EQ(temporary.files(), std::vector<std::string>{});
}

TEST(ExclusiveTempFilesTest, CreatesNewEmptyFilesUnderFreshNames)
{
    const std::string dir = htmltest::freshDir("exclusive-files");
    std::set<std::string> paths;
    for (int i = 0; i < 50; ++i)
    {
        std::string path;
        ASSERT_TRUE(createExclusiveTempFile(dir, "Quillon_Report_Tmp_", ".jpg", path));
        EXPECT_TRUE(paths.insert(path).second) << path;
        const std::string name = std::filesystem::path(path).filename().string();
        EXPECT_EQ(std::filesystem::path(path).parent_path().string(), dir);
        ASSERT_EQ(name.size(), std::string("Quillon_Report_Tmp_").size() + 6 + 4) << name;
        EXPECT_EQ(name.substr(0, 19), "Quillon_Report_Tmp_");
        EXPECT_EQ(name.substr(25), ".jpg");
        EXPECT_EQ(std::filesystem::file_size(path), 0u);
    }
    // A folder given with its separator gives the same kind of path.
    std::string path;
    ASSERT_TRUE(createExclusiveTempFile(dir + "/", "a", "", path));
    EXPECT_EQ(std::filesystem::path(path).parent_path().string(), dir);
}

TEST(ExclusiveTempFilesTest, RefusesAFolderItCannotWriteIn)
{
    std::string path = "left over";
    EXPECT_FALSE(createExclusiveTempFile(reptest::path("no-such-folder"), "x", ".jpg", path));
    EXPECT_EQ(path, "");
    EXPECT_FALSE(createExclusiveTempFile("", "x", ".jpg", path));
    EXPECT_EQ(path, "");
}

// Malformed templates fail clearly: each row gives generate's result, its
// log lines and the validation text. The repository holds two pictures.
TEST(PptReportCreatorTest, ReportsMalformedTemplates)
{
    htmltest::initializeComponent();
    const std::string sep = "------------------------------------\n";
    const std::string head = "\nVALIDATION OF REPOSITORY\n" + sep;
    const std::string unused2 = "Unused snapshots\n" + sep + "Snapshot 2 not used.\n";
    struct Case
    {
        const char* what;
        std::vector<Slide> slides;
        std::map<std::string, std::string> replaced;
        bool notZip;
        bool generated;
        std::vector<std::string> log;
        bool valid;
        std::string validation;
    } cases[] = {
        {"a slide of mixed KRFx tags",
         {Slide{{Kind::Control, "SIT1_KRFX"}, {Kind::Control, "SIT_KRFX"}}},
         {},
         false,
         false,
         {"One or more slides contains both static and generic KRFx snapshots."},
         false,
         head + "Unmatched tags:\n" + sep + "Slide 1 has both static and generic KRFx snapshots\n\n\n"},
        // Mended: a template that generation refuses validated before,
        // and one without its presentation part gave a package no reader
        // opens.
        {"a slide part that does not read",
         {Slide{{Kind::Title, "SIT1_TITLE"}}, Slide{{Kind::Title, "SIT2_TITLE"}}},
         {{"ppt/slides/slide2.xml", "<p:sld><p:cSld>"}},
         false,
         false,
         {"TinyXML error code 3 for file 'ppt\\slides\\slide2.xml': Error parsing Element.",
          "Could not create report file. Not able to read ppt/slides/slide2.xml of the template."},
         false,
         "Not able to read ppt/slides/slide2.xml of the template file"},
        {"no presentation part",
         {Slide{{Kind::Title, "SIT1_TITLE"}}, Slide{{Kind::Title, "SIT2_TITLE"}}},
         {{"ppt/presentation.xml", ppttest::leftOut()}},
         false,
         false,
         {"Unable to read raw data from 'ppt\\presentation.xml', file not found", "Could not read Xml file",
          "Could not create report file. Not able to read ppt/presentation.xml of the template."},
         false,
         "Not able to read ppt/presentation.xml of the template file"},
        {"a presentation part that does not read",
         {Slide{{Kind::Title, "SIT1_TITLE"}}},
         {{"ppt/presentation.xml", "<p:presentation>"}},
         false,
         false,
         {"TinyXML error code 3 for file 'ppt\\presentation.xml': Error parsing Element.",
          "Could not create report file. Not able to read ppt/presentation.xml of the template."},
         false,
         "Not able to read ppt/presentation.xml of the template file"},
        {"a title shape without body text",
         {Slide{{Kind::BodilessTitle, "SIT1_TITLE"}, {Kind::Title, "SIT2_TITLE"}}},
         {},
         false,
         false,
         {"Error setting new title."},
         true,
         head + "Empty title/text tags:\n" + sep +
             "SIT1_TITLE: No body text for snapshot tag in template. Please enter some body text.\n\n\n"},
        {"a title shape whose body holds no text",
         {Slide{{Kind::EmptyTitle, "SIT1_TITLE"}, {Kind::Title, "SIT2_TITLE"}}},
         {},
         false,
         true,
         {},
         true,
         head + "Empty title/text tags:\n" + sep +
             "SIT1_TITLE: No body text for snapshot tag in template. Please enter some body text.\n\n\n"},
        // A tag numbered 0 names no snapshot: the report leaves it as it is,
        // the validation says so (a title placeholder is listed twice among
        // the title tags, by the text and the title reader).
        {"a tag numbered 0",
         {Slide{{Kind::Title, "SIT0_TITLE"}, {Kind::Picture, "SIT0_PICTURE"}, {Kind::Title, "SIT2_TITLE"}}},
         {},
         false,
         true,
         {},
         false,
         head + "Unmatched tags:\n" + sep + "SIT0_PICTURE: Snapshot 0 does not exist\nSIT0_TITLE: Snapshot 0 does not exist\n" +
             "SIT0_TITLE: Snapshot 0 does not exist\n\n\n" +
             "Unused snapshots\n" + sep + "Snapshot 1 not used.\n"},
        // A generic tag on a static slide makes the slide generic too: it is
        // filled, then copied for each snapshot, and the template goes.
        {"a generic tag outside a generic slide",
         {Slide{{Kind::Title, "SIT1_TITLE"}, {Kind::Text, "SIT_TEXT"}}},
         {},
         false,
         true,
         {},
         true,
         head},
        {"a template that is no zip",
         {},
         {},
         true,
         false,
         {"ZipArchive: Error returned from file access library : Not a zip archive",
          "Could not open output file.\nIt might be open in PowerPoint, have an invalid name/path or be read only."},
         false,
         "Not able to open template file"},
    };
    PtrRef<Repository> repository = htmltest::repository({htmltest::imageSnapshot("one"), htmltest::imageSnapshot("two")});
    for (const Case& c : cases)
    {
        ppttest::TemporaryFolder temporary("ppt-malformed");
        const std::string dir = htmltest::freshDir("ppt-malformed");
        const std::string templateFile = dir + "/t.pptx";
        if (c.notZip)
            htmltest::writeFile(templateFile, "not a package");
        else
            ppttest::writeTemplate(templateFile, c.slides, c.replaced);
        ReportCreatorPowerPoint creator(repository.p(), Str(templateFile));
        reptest::ReportLog log;
        EXPECT_EQ(creator.generate(Str(dir + "/out.pptx")), c.generated) << c.what;
        EXPECT_EQ(log.messages(), c.log) << c.what;
        EXPECT_EQ(temporary.files(), std::vector<std::string>{}) << c.what;
        if (c.generated) officetest::checkPackage(KRString((dir + "/out.pptx").c_str()));

        Str report("old text");
        EXPECT_EQ(creator.validate(&report), c.valid) << c.what;
        EXPECT_EQ(report.toStdString(), c.validation) << c.what;
    }
}

} // namespace
