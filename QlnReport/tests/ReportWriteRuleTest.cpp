// The report library's writers on the write rule: an HTML report and its
// pictures, a presentation and a word-processor report with the KRFx
// files they name beside them, and a repository file are complete at their
// places or leave them as they were, whatever step fails; a failure is said
// once, with the system's reason, and a report's reason stands in its last
// logged line (what a host such as krfreport shows).

#include "PptReportTestSupport.h"
#include "WordReportTestSupport.h"

#include "qlnRepReportCreatorHtml.h"
#include "qlnRepReportCreatorPowerPoint.h"
#include "qlnRepReportCreatorWord.h"

#include "FileWriteFailureTable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

using qln::PtrRef;
using qln::Str;
using qln::rep::Repository;
using qln::rep::Snapshot;
using ppttest::Kind;
using ppttest::Slide;

namespace {

std::string RuleJoined(const std::vector<std::string>& messages)
{
    std::string joined;
    for (const std::string& message : messages) joined += message + "\n";
    return joined;
}

// A report written at the target by the generation given; the log's lines
// are the outcome's text. A report that fails for a write says so in its
// last line, which names the output: as the template copy does when the
// output cannot be made at all (a target that is no regular file), else as
// the report does.
qlntest::WriteOutcome RuleReport(const std::string& target, const std::function<bool(const std::string&)>& generate)
{
    reptest::ReportLog log;
    qlntest::WriteOutcome outcome;
    outcome.ok = generate(target);
    const std::vector<std::string> messages = log.messages();
    outcome.error = RuleJoined(messages);
    if (!outcome.ok)
    {
        const std::string last = messages.empty() ? std::string() : messages.back();
        const bool bNotMade = last.rfind("Copy failed. Could not create destination file " + target + ": ", 0) == 0;
        EXPECT_TRUE(bNotMade || last.rfind("Could not create report file (" + target + "). ", 0) == 0)
            << "the reason is the last line: " << outcome.error;
    }
    return outcome;
}

PtrRef<Repository> RuleRepository()
{
    // Pictures of some kilobytes: each takes several writes while the seam
    // counts.
    return htmltest::repository({htmltest::imageSnapshot("first", 64, 48), htmltest::imageSnapshot("second", 48, 64),
                                 ppttest::krfxModelSnapshot("model", 32, 24, 1)});
}

// A report creator of the table: its name and a generation at an output.
struct RuleCreator
{
    const char* name;
    std::function<bool(const std::string&)> generate;
};

// The presentation and word-processor creators over the repository and the
// templates given.
std::vector<RuleCreator> RuleOfficeCreators(const PtrRef<Repository>& repository, const std::string& pptTemplate,
                                            const std::string& wordTemplate)
{
    return {
        {"presentation",
         [=](const std::string& output) {
             return qln::rep::ReportCreatorPowerPoint(repository.p(), Str(pptTemplate)).generate(Str(output));
         }},
        {"word-processor",
         [=](const std::string& output) {
             return qln::rep::ReportCreatorWord(repository.p(), Str(wordTemplate)).generate(Str(output));
         }},
    };
}

} // namespace

TEST(ReportWriteRule, HtmlReportsAndTheirPicturesPassTheFailureTable)
{
    htmltest::initializeComponent();
    const std::string dir = htmltest::freshDir("rule-html");
    const std::string templateFile = dir + "/template.html";
    htmltest::writeFile(templateFile, "<html><body>\n<h1><tvxrepsit name=\"SIT1_TITLE\">t</tvxrepsit></h1>\n"
                                      "<tvxrepsit name=\"SIT1_PICTURE\"><img src=\"a.jpg\" width=\"64\" height=\"48\"/></tvxrepsit>\n"
                                      "<tvxrepsit name=\"SIT2_PICTURE\"><img src=\"b.jpg\" width=\"48\" height=\"64\"/></tvxrepsit>\n"
                                      "</body></html>\n");
    PtrRef<Repository> repository = RuleRepository();
    qlntest::WriteFailureTableOptions options;
    options.targetName = "report.html";
    // Pictures of an earlier report beside it: a failed report leaves them.
    options.earlierNeighbours = {"report_SIT1-1.jpg", "report_SIT2-1.jpg"};
    qlntest::RunWriteFailureTable(
        "HTML report",
        [&](const std::string& target) {
            const qlntest::WriteOutcome outcome = RuleReport(target, [&](const std::string& output) {
                qln::rep::ReportCreatorHtml creator(repository.p(), Str(templateFile));
                return creator.generate(Str(output));
            });
            if (outcome.ok)
            {
                const std::string folder = target.substr(0, target.rfind('/'));
                const std::string page = htmltest::readFile(target);
                EXPECT_NE(page.find("src=\"report_SIT2-1.jpg\""), std::string::npos) << page;
                EXPECT_EQ(htmltest::readFile(folder + "/report_SIT1-1.jpg").substr(0, 2), "\xFF\xD8");
            }
            return outcome;
        },
        options);
}

// Mended: a picture that could not be written left a page naming it; now
// the page and its pictures fail together, and the line names the picture
// and why.
TEST(ReportWriteRule, AnHtmlPictureThatCannotBeWrittenFailsTheReport)
{
    htmltest::initializeComponent();
    const std::string dir = htmltest::freshDir("rule-html-picture");
    const std::string templateFile = dir + "/template.html";
    htmltest::writeFile(templateFile, "<tvxrepsit name=\"SIT1_PICTURE\"><img src=\"a.jpg\" width=\"8\" height=\"8\"/></tvxrepsit>"
                                      "<tvxrepsit name=\"SIT2_PICTURE\"><img src=\"b.jpg\" width=\"8\" height=\"8\"/></tvxrepsit>");
    const std::string folder = qlntest::wft::freshFolder("ReportWriteRule", "html picture");
    htmltest::writeFile(folder + "/report.html", "an earlier page");
    ASSERT_EQ(0, ::mkdir((folder + "/report_SIT2-1.jpg").c_str(), 0777));
    const auto before = qlntest::wft::snapshot(folder);
    PtrRef<Repository> repository = RuleRepository();
    qln::rep::ReportCreatorHtml creator(repository.p(), Str(templateFile));
    reptest::ReportLog log;
    EXPECT_FALSE(creator.generate(Str(folder + "/report.html")));
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Could not create report file (" + folder + "/report.html). '" +
                                                       folder + "/report_SIT2-1.jpg' is not a regular file"});
    EXPECT_EQ(qlntest::wft::snapshot(folder), before);
}

// An output where nothing can be made fails each report before anything is
// filled, with the template copy's words and the system's reason as the
// only line; the folder stays as it was.
TEST(ReportWriteRule, AnOutputThatCannotBeMadeIsSaidAsTheTemplateCopySaysIt)
{
    htmltest::initializeComponent();
    const std::string dir = htmltest::freshDir("rule-not-made");
    const std::string htmlTemplate = dir + "/t.html";
    htmltest::writeFile(htmlTemplate, "<h1><tvxrepsit name=\"SIT1_TITLE\">t</tvxrepsit></h1>"
                                      "<tvxrepsit name=\"SIT1_PICTURE\"><img src=\"a.jpg\" width=\"8\" height=\"8\"/></tvxrepsit>");
    const std::string pptTemplate =
        ppttest::writeTemplate(dir + "/t.pptx", {Slide{{Kind::Title, "SIT1_TITLE"}, {Kind::Picture, "SIT1_PICTURE"}}});
    const std::string wordTemplate = dir + "/t.docx";
    wordtest::writeTemplate(wordTemplate, wordtest::textSdt("SIT1_TITLE") + wordtest::pictureSdt("SIT1_PICTURE"));
    PtrRef<Repository> repository = RuleRepository();
    std::vector<RuleCreator> creators = RuleOfficeCreators(repository, pptTemplate, wordTemplate);
    creators.insert(creators.begin(), RuleCreator{"HTML", [&](const std::string& output) {
                                                      return qln::rep::ReportCreatorHtml(repository.p(), Str(htmlTemplate))
                                                          .generate(Str(output));
                                                  }});
    for (const RuleCreator& creator : creators)
    {
        const std::string folder = qlntest::wft::freshFolder("rule-not-made", creator.name);
        // The output, what stands there, and the system's reason.
        const struct
        {
            std::string output;
            bool bFolder;
            std::string reason;
        } cases[] = {
            {folder + "/missing/report.out", false, "No such file or directory"},
            {folder + "/report.out", true, "'" + folder + "/report.out' is not a regular file"},
        };
        for (const auto& c : cases)
        {
            if (c.bFolder)
            {
                ASSERT_EQ(0, ::mkdir(c.output.c_str(), 0777));
            }
            const auto before = qlntest::wft::snapshot(folder);
            reptest::ReportLog log;
            EXPECT_FALSE(creator.generate(c.output)) << creator.name << ": " << c.output;
            EXPECT_EQ(log.messages(),
                      std::vector<std::string>{"Copy failed. Could not create destination file " + c.output + ": " +
                                               c.reason})
                << creator.name;
            EXPECT_EQ(qlntest::wft::snapshot(folder), before) << creator.name << ": " << c.output;
        }
    }
}

// Both office reports, with the models embedded or beside the report
// (where they go with it); the temporary folder is empty after every case.
TEST(ReportWriteRule, OfficeReportsPassTheFailureTable)
{
    htmltest::initializeComponent();
    const std::string dir = htmltest::freshDir("rule-office");
    const std::string pptTemplate =
        ppttest::writeTemplate(dir + "/t.pptx", {Slide{{Kind::Title, "SIT1_TITLE"}, {Kind::Picture, "SIT1_PICTURE"},
                                                       {Kind::Picture, "SIT2_PICTURE"}, {Kind::Control, "SIT3_KRFX"}}});
    const std::string wordTemplate = dir + "/t.docx";
    wordtest::writeTemplate(wordTemplate, wordtest::textSdt("SIT1_TITLE") + wordtest::pictureSdt("SIT1_PICTURE") +
                                              wordtest::pictureSdt("SIT2_PICTURE") + wordtest::control("SIT3_KRFX"));
    PtrRef<Repository> repository = RuleRepository();
    const struct
    {
        const char* name;
        const char* target;
        std::function<bool(const std::string&, bool)> generate;
    } kinds[] = {
        {"presentation report", "report.pptx",
         [&](const std::string& output, bool bEmbed) {
             qln::rep::ReportCreatorPowerPoint creator(repository.p(), Str(pptTemplate));
             creator.setEmbedKRFx(bEmbed);
             return creator.generate(Str(output));
         }},
        {"word-processor report", "report.docx",
         [&](const std::string& output, bool bEmbed) {
             qln::rep::ReportCreatorWord creator(repository.p(), Str(wordTemplate));
             creator.setEmbedKRFx(bEmbed);
             return creator.generate(Str(output));
         }},
    };
    for (const auto& kind : kinds)
    {
        for (const bool bEmbed : {true, false})
        {
            ppttest::TemporaryFolder temporary(std::string("rule-office-") + (bEmbed ? "embedded" : "beside"));
            qlntest::WriteFailureTableOptions options;
            options.targetName = kind.target;
            if (!bEmbed) options.earlierNeighbours = {"report_SIT3-1.krfx"};
            qlntest::RunWriteFailureTable(
                std::string(kind.name) + (bEmbed ? ", embedded" : ", models beside"),
                [&](const std::string& target) {
                    const qlntest::WriteOutcome outcome = RuleReport(
                        target, [&](const std::string& output) { return kind.generate(output, bEmbed); });
                    EXPECT_EQ(temporary.files(), std::vector<std::string>{}) << "temporary files left";
                    if (outcome.ok) officetest::checkPackage(KRString(target.c_str()));
                    return outcome;
                },
                options);
        }
    }
}

// The table fails the first and the last of each step; an office report
// commits its package many times over, in the package editor's own steps
// too. Whichever close or rename fails, the report fails with the reason
// and the output keeps the earlier report.
TEST(ReportWriteRule, EveryFailedCommitOfAnOfficeReportFailsIt)
{
    htmltest::initializeComponent();
    const std::string dir = htmltest::freshDir("rule-commits");
    const std::string pptTemplate =
        ppttest::writeTemplate(dir + "/t.pptx", {Slide{{Kind::Title, "SIT1_TITLE"}, {Kind::Picture, "SIT1_PICTURE"},
                                                       {Kind::Control, "SIT3_KRFX"}},
                                                 Slide{{Kind::Title, "SIT_TITLE"}, {Kind::Text, "SIT_TEXT"}}});
    const std::string wordTemplate = dir + "/t.docx";
    wordtest::writeTemplate(wordTemplate, wordtest::textSdt("SIT1_TITLE") + wordtest::pictureSdt("SIT1_PICTURE") +
                                              wordtest::control("SIT3_KRFX"));
    PtrRef<Repository> repository = RuleRepository();
    for (const RuleCreator& kind : RuleOfficeCreators(repository, pptTemplate, wordTemplate))
    {
        int closes = 0;
        int renames = 0;
        {
            const std::string folder = qlntest::wft::freshFolder("rule-commits", kind.name);
            qlntest::FileWriteFaultScope counting;
            ASSERT_TRUE(kind.generate(folder + "/report.out")) << kind.name;
            closes = zvl::FileWriteFaults::counted(zvl::FileWriteFaults::STEP_CLOSE);
            renames = zvl::FileWriteFaults::counted(zvl::FileWriteFaults::STEP_RENAME);
        }
        ASSERT_GT(renames, 3) << kind.name;
        for (const zvl::FileWriteFaults::Step step : {zvl::FileWriteFaults::STEP_CLOSE, zvl::FileWriteFaults::STEP_RENAME})
        {
            const bool bClose = step == zvl::FileWriteFaults::STEP_CLOSE;
            for (int n = 1; n <= (bClose ? closes : renames); ++n)
            {
                const std::string what = std::string(kind.name) + (bClose ? ", close " : ", rename ") + std::to_string(n);
                const std::string folder = qlntest::wft::freshFolder("rule-commits", what);
                htmltest::writeFile(folder + "/report.out", "an earlier report");
                const auto before = qlntest::wft::snapshot(folder);
                qlntest::WriteOutcome outcome;
                {
                    qlntest::FileWriteFaultScope fault(step, n, bClose ? EIO : EACCES);
                    outcome = RuleReport(folder + "/report.out", kind.generate);
                }
                EXPECT_FALSE(outcome.ok) << what;
                EXPECT_EQ(qlntest::wft::occurrences(outcome.error, bClose ? "Input/output error" : "Permission denied"), 1u)
                    << what << ": " << outcome.error;
                EXPECT_EQ(qlntest::wft::snapshot(folder), before) << what;
            }
        }
    }
}

TEST(ReportWriteRule, RepositoryFilesPassTheFailureTable)
{
    PtrRef<Repository> repository = RuleRepository();
    PtrRef<Snapshot> table = htmltest::tableSnapshot("ranges", {{"a", "b"}, {"1", "2"}});
    repository->addSnapshot(table.p());
    qlntest::WriteFailureTableOptions options;
    options.targetName = "project.rep";
    qlntest::RunWriteFailureTable(
        "repository file",
        [&](const std::string& target) {
            reptest::ReportLog log;
            qlntest::WriteOutcome outcome;
            outcome.ok = repository->saveRepository(Str(target));
            outcome.error = RuleJoined(log.messages());
            if (outcome.ok)
            {
                Repository loaded;
                EXPECT_TRUE(loaded.loadRepository(Str(target)));
                EXPECT_EQ(loaded.snapshotCount(), 4u);
            }
            return outcome;
        },
        options);
}
