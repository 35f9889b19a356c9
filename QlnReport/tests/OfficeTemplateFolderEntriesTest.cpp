// The demonstration templates (tools/krfreport/templates) zipped the way
// the demo zips them, a file an entry, and the way zip -r zips a user's
// template, with an entry of its own for every folder. Both must validate
// alike and fill to the same report: a template with folder entries once
// validated without a word and then failed to generate, its reader taking
// ppt/slides/_rels/ for a slide.

#include "HtmlReportTestSupport.h"
#include "OfficeTestSupport.h"

#include "qlnRepReportCreatorPowerPoint.h"
#include "qlnRepReportCreatorWord.h"

#include "Foundation/KROStringArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using qln::PtrRef;
using qln::Str;
using qln::rep::Repository;

namespace {

struct DemoTemplate
{
    const char* folder;
    const char* extension;
    // Folder entries the zip -r form holds, and the parts that the
    // template's tags are filled into.
    std::vector<std::string> folderEntries;
    std::vector<std::string> filledParts;
    std::function<bool(Repository*, const std::string&, Str*)> validate;
    std::function<bool(Repository*, const std::string&, const std::string&)> generate;
};

const DemoTemplate kDemoTemplates[] = {
    {"presentation", ".pptx", {"ppt/", "ppt/slides/", "ppt/slides/_rels/", "ppt/embeddings/"},
     {"ppt/slides/slide1.xml", "ppt/slides/slide2.xml"},
     [](Repository* repository, const std::string& templateFile, Str* report) {
         qln::rep::ReportCreatorPowerPoint creator(repository, Str(templateFile));
         return creator.validate(report);
     },
     [](Repository* repository, const std::string& templateFile, const std::string& output) {
         qln::rep::ReportCreatorPowerPoint creator(repository, Str(templateFile));
         creator.setEmbedKRFx(false);
         return creator.generate(Str(output));
     }},
    {"document", ".docx", {"word/", "word/_rels/", "word/media/", "word/embeddings/"}, {"word/document.xml"},
     [](Repository* repository, const std::string& templateFile, Str* report) {
         qln::rep::ReportCreatorWord creator(repository, Str(templateFile));
         return creator.validate(report);
     },
     [](Repository* repository, const std::string& templateFile, const std::string& output) {
         qln::rep::ReportCreatorWord creator(repository, Str(templateFile));
         creator.setEmbedKRFx(false);
         return creator.generate(Str(output));
     }},
};

// The demo's repository: the model picture (SIT1), the range table (SIT2,
// shown as table and chart) and the chart picture (SIT3, whose caption the
// office templates show under their chart), with the field values its tags
// name.
PtrRef<Repository> DemoRepository()
{
    PtrRef<qln::rep::Snapshot> picture = htmltest::imageSnapshot("Model picture");
    PtrRef<qln::rep::Snapshot> table =
        htmltest::tableSnapshot("Scalar ranges", {{"State", "Min", "Max"}, {"1", "-2.5", "4"}, {"2", "-3", "7.25"}});
    PtrRef<qln::rep::Snapshot> chart = htmltest::imageSnapshot("Chart picture");
    for (qln::rep::Snapshot* snapshot : {picture.p(), table.p(), chart.p()})
    {
        snapshot->setDescription(Str("Described"));
        snapshot->setFieldValues({{Str("DATABASE_FILENAME"), Str("plate.krf")},
                                  {Str("FRAME_TIMESTEP"), Str("State 2")},
                                  {Str("FRAME_TIMESTEP_REF_VALUE"), Str("0.5")}});
    }
    chart->setDescription(Str("Chart caption"));
    return htmltest::repository({picture, table, chart});
}

struct DemoReport
{
    bool valid = false;
    std::string validation;
    bool generated = false;
    // What validation and generation logged: a folder entry read as a part
    // logs why it cannot be read, also where the report is still made.
    std::vector<std::string> log;
    std::vector<std::string> parts;
    std::string filled;
};

DemoReport DemoFill(const DemoTemplate& demo, Repository* repository, bool folderEntries)
{
    const std::string dir =
        htmltest::freshDir(std::string("office-demo-") + demo.folder + (folderEntries ? "-folders" : "-files"));
    const std::string templateFile = dir + "/template" + demo.extension;
    const std::filesystem::path source = std::filesystem::path(QLN_REPORT_DEMO_TEMPLATES) / demo.folder;
    EXPECT_TRUE(officezip::zipFolder(source, templateFile, folderEntries)) << source;
    {
        // The zip -r form holds its folder entries; the demo's form none.
        XBZipArchive archive;
        EXPECT_TRUE(archive.Open(KRString(templateFile.c_str()), XB_ZIP_OPEN_READ_ONLY));
        for (const std::string& folder : demo.folderEntries)
            EXPECT_EQ(folderEntries, archive.FindFile(KRString(folder.c_str())) >= 0) << folder;
    }
    DemoReport report;
    const std::string output = dir + "/report" + demo.extension;
    {
        reptest::ReportLog log;
        Str validation;
        report.valid = demo.validate(repository, templateFile, &validation);
        report.validation = validation.toStdString();
        report.generated = demo.generate(repository, templateFile, output);
        report.log = log.messages();
    }
    if (!report.generated) return report;
    officetest::checkPackage(KRString(output.c_str()));
    XBZipArchive archive;
    EXPECT_TRUE(archive.Open(KRString(output.c_str()), XB_ZIP_OPEN_READ_ONLY));
    KRStringArray names;
    EXPECT_TRUE(archive.FindFiles(KRString(L""), true, &names));
    for (int i = 0; i < names.GetNumItems(); ++i) report.parts.push_back(officetest::text(names.Get(i)));
    std::sort(report.parts.begin(), report.parts.end());
    for (const std::string& part : demo.filledParts) report.filled += officetest::entryText(archive, part);
    return report;
}

TEST(OfficeTemplateFolderEntriesTest, DemoTemplatesZippedWithAndWithoutFolderEntriesFillAlike)
{
    htmltest::initializeComponent();
    PtrRef<Repository> repository = DemoRepository();
    for (const DemoTemplate& demo : kDemoTemplates)
    {
        SCOPED_TRACE(demo.folder);
        const DemoReport files = DemoFill(demo, repository.p(), false);
        const DemoReport folders = DemoFill(demo, repository.p(), true);
        EXPECT_TRUE(files.valid) << files.validation;
        ASSERT_TRUE(files.generated);
        EXPECT_TRUE(officetest::contains(files.filled, "Model picture")) << "the template's tags are filled";
        EXPECT_TRUE(officetest::contains(files.filled, "Scalar ranges"));
        EXPECT_TRUE(officetest::contains(files.filled, "Chart caption")) << "every snapshot is used";

        EXPECT_EQ(files.valid, folders.valid);
        EXPECT_EQ(files.validation, folders.validation);
        EXPECT_TRUE(folders.generated) << "a template zipped with folder entries generates";
        EXPECT_EQ(files.log, folders.log) << "nothing more to say about folder entries";
        EXPECT_EQ(files.parts, folders.parts) << "the same files; folder entries are no parts";
        EXPECT_TRUE(files.filled == folders.filled) << "the same filled parts";
    }
}

} // namespace
