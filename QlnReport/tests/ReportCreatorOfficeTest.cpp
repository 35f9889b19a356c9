// The presentation and word-processor creators' shared generation steps:
// the repository's snapshots, the template copied to a working package
// beside the output (never over the template itself) and the copy opened as
// a package for update.

#include "HtmlReportTestSupport.h"
#include "OfficeTestSupport.h"

#include "FileWriteFailureTable.h"

#include "qlnRepReportCreatorPowerPoint.h"
#include "qlnRepReportCreatorWord.h"

#include "Foundation/KROStringArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using qln::PtrRef;
using qln::Str;
using qln::rep::Repository;

namespace {

struct OfficeKind
{
    const char* fixture;
    const char* extension;
    const char* cannotOpen;
    // How the filled output is checked: the presentation fixture is a valid
    // package, so the package checker reads the output; the document
    // fixture's KRFx relationship of the older viewer names a missing part
    // on purpose (the checker would refuse the template already), so its
    // output is checked for the template's parts.
    bool packageChecks;
    std::function<bool(Repository*, const std::string&, const std::string&)> generate;
};

std::vector<std::string> OfficeEntries(const std::string& package)
{
    XBZipArchive archive;
    KRStringArray names;
    std::vector<std::string> out;
    if (!archive.Open(KRString(package.c_str()), XB_ZIP_OPEN_READ_ONLY) || !archive.FindFiles(KRString(L""), true, &names))
        return out;
    for (int i = 0; i < names.GetNumItems(); ++i) out.push_back(officetest::text(names.Get(i)));
    std::sort(out.begin(), out.end());
    return out;
}

const OfficeKind kKinds[] = {
    {"presentation", ".pptx",
     "Could not open output file.\nIt might be open in PowerPoint, have an invalid name/path or be read only.", true,
     [](Repository* repository, const std::string& templateFile, const std::string& output) {
         qln::rep::ReportCreatorPowerPoint creator(repository, Str(templateFile));
         creator.setEmbedKRFx(false);
         return creator.generate(Str(output));
     }},
    {"document", ".docx",
     "Could not open output file. It might be open in Word, have an invalid name/path or be read only.", false,
     [](Repository* repository, const std::string& templateFile, const std::string& output) {
         qln::rep::ReportCreatorWord creator(repository, Str(templateFile));
         creator.setEmbedKRFx(false);
         return creator.generate(Str(output));
     }},
};

TEST(ReportCreatorOfficeTest, CopiesAndOpensTheTemplatePackage)
{
    htmltest::initializeComponent();
    PtrRef<Repository> repository = htmltest::repository({htmltest::imageSnapshot("a")});
    for (const OfficeKind& kind : kKinds)
    {
        const std::string dir = htmltest::freshDir(std::string("office-creator-") + kind.fixture);
        const std::string templateFile = officetest::text(officetest::zipPackage(kind.fixture, std::string("t") + kind.extension));
        const std::string output = dir + "/out" + kind.extension;
        reptest::ReportLog log;
        ASSERT_TRUE(kind.generate(repository.p(), templateFile, output)) << kind.fixture;
        // The package layer may note what the template lacks (the document
        // fixture has no docProps/app.xml); the creator itself reports
        // nothing.
        for (const std::string& message : log.messages())
            EXPECT_EQ(message.find("report file"), std::string::npos) << kind.fixture << ": " << message;
        if (kind.packageChecks)
        {
            EXPECT_NE(htmltest::readFile(output), htmltest::readFile(templateFile)) << kind.fixture;
            officetest::checkPackage(KRString(output.c_str()));
        }
        else
        {
            // Filled in place: the same parts.
            EXPECT_NE(htmltest::readFile(output), htmltest::readFile(templateFile)) << kind.fixture;
            EXPECT_EQ(OfficeEntries(output), OfficeEntries(templateFile)) << kind.fixture;
        }
    }
}

TEST(ReportCreatorOfficeTest, RefusesWhatCannotBeAReport)
{
    htmltest::initializeComponent();
    PtrRef<Repository> empty(new Repository());
    PtrRef<Repository> repository = htmltest::repository({htmltest::imageSnapshot("a")});
    for (const OfficeKind& kind : kKinds)
    {
        const std::string dir = htmltest::freshDir(std::string("office-refused-") + kind.fixture);
        const std::string templateFile = dir + "/t" + kind.extension;
        htmltest::writeFile(templateFile, "not a package");
        const std::string output = dir + "/out" + kind.extension;

        reptest::ReportLog log;
        EXPECT_FALSE(kind.generate(empty.p(), templateFile, output)) << kind.fixture;
        EXPECT_EQ(log.messages(), std::vector<std::string>{"Could not create report file. No active snapshots in repository."});
        EXPECT_FALSE(htmltest::fileExists(output));

        reptest::ReportLog sameLog;
        EXPECT_FALSE(kind.generate(repository.p(), templateFile, dir + "/./t" + kind.extension)) << kind.fixture;
        EXPECT_TRUE(sameLog.has("Could not create report file (" + dir + "/./t" + kind.extension + "). It is the template file"));
        EXPECT_EQ(htmltest::readFile(templateFile), "not a package");

        // The copy is made, then cannot be opened: it goes, and an earlier
        // report at the output stays as it was.
        htmltest::writeFile(output, "an earlier report");
        reptest::ReportLog openLog;
        EXPECT_FALSE(kind.generate(repository.p(), templateFile, output)) << kind.fixture;
        EXPECT_TRUE(openLog.has(kind.cannotOpen)) << kind.fixture;
        EXPECT_EQ(htmltest::readFile(output), "an earlier report");
        EXPECT_EQ(qlntest::wft::leftovers(dir), std::vector<std::string>{}) << kind.fixture;
    }
}

} // namespace
