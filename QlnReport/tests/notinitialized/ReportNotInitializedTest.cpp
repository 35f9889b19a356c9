// The report component is never initialized in this process: every creator
// refuses to generate, with an assertion and an error, and touches no file.

#include "HtmlReportTestSupport.h"

#include "qlnRepReportCreatorHtml.h"
#include "qlnRepReportCreatorPowerPoint.h"
#include "qlnRepReportCreatorWord.h"

#include <gtest/gtest.h>

using qln::PtrRef;
using qln::Str;

// Hands the same template and a repository with one image snapshot to all three creators, then
// checks each refusal by its return value, the assertions counted, the log and the disk. The
// assertion count is read inside the block, while the object that counts still lives. The last two
// calls show that validating and summarizing the same template succeed in this uninitialized
// process.
TEST(ReportNotInitialized, CreatorsRefuseToGenerate)
{
    // A fatal check: with the component initialized, the refusals expected below would have no
    // cause.
    ASSERT_FALSE(qln::rep::ReportComponent::isInitialized());
    const char* const message = "ReportComponent component has not been properly initialized.";
    const std::string dir = htmltest::freshDir("not-initialized");
    htmltest::writeFile(dir + "/t.html", "<tvxrepsit name=\"SIT1_TITLE\">x</tvxrepsit>");
    PtrRef<qln::rep::Repository> repository = htmltest::repository({htmltest::imageSnapshot("a")});
    qln::rep::ReportCreatorHtml html(repository.p(), Str(dir + "/t.html"));
    qln::rep::ReportCreatorPowerPoint presentation(repository.p(), Str(dir + "/t.html"));
    qln::rep::ReportCreatorWord word(repository.p(), Str(dir + "/t.html"));
    reptest::ReportLog log;
    {
        asserttest::ContinueOnAssert asserts;
        EXPECT_FALSE(html.generate(Str(dir + "/out.html")));
        EXPECT_FALSE(presentation.generate(Str(dir + "/out.pptx")));
        EXPECT_FALSE(word.generate(Str(dir + "/out.docx")));
        EXPECT_EQ(asserts.countOf(message), 3u);
    }
    // The whole log is compared, so any message beyond one per creator fails the test too.
    EXPECT_EQ(log.messages(), std::vector<std::string>(3, message));
    EXPECT_FALSE(htmltest::fileExists(dir + "/out.html"));
    EXPECT_FALSE(htmltest::fileExists(dir + "/out.pptx"));
    EXPECT_FALSE(htmltest::fileExists(dir + "/out.docx"));
    // Validation and summaries need no initialized component.
    Str report;
    EXPECT_TRUE(html.validate(&report));
    Str summary;
    EXPECT_TRUE(qln::rep::ReportCreatorHtml::summarize(Str(dir + "/t.html"), &summary));
}
