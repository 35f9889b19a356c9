// Field references that cannot be expanded fail the report. Mended: an
// expansion whose text could not grow (chained values multiply each
// other's length, and memory ran out) left the placeholders and then made
// them "N/A", so a report that had lost its texts was made, and said
// nothing. Now each creator stops with the expansion's reason as its
// first line (what a host such as krfreport shows): for a title, a
// description, and a picture's title in a presentation.

#include "PptReportTestSupport.h"
#include "WordReportTestSupport.h"

#include "impl/qlnRepUtils.h"

#include "qlnRepReportCreatorHtml.h"
#include "qlnRepReportCreatorPowerPoint.h"
#include "qlnRepReportCreatorWord.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

using qln::PtrRef;
using qln::Str;
using qln::rep::Repository;
using qln::rep::Snapshot;
using ppttest::Kind;
using ppttest::Slide;

namespace {

// More than an expansion may make: 64 x 64 x 4097 characters.
const size_t kExpansionLetters = 4097;

} // namespace

TEST(ReportExpansion, ATextThatCannotBeExpandedFailsTheReport)
{
    htmltest::initializeComponent();
    const std::string dir = htmltest::freshDir("expansion");
    const std::string tooLong = ": it would be longer than 16777216 characters";
    const struct
    {
        const char* creator;
        const char* tag;
        bool bTitle;
    } cases[] = {
        {"html", "SIT1_TITLE", true},     {"html", "SIT1_TEXT", false},    {"pptx", "SIT1_TITLE", true},
        {"pptx", "SIT1_TEXT", false},     {"pptx", "SIT1_PICTURE", true},  {"pptx", "SIT_TITLE", true},
        {"pptx", "SIT_TEXT", false},      {"docx", "SIT1_TITLE", true},    {"docx", "SIT1_TEXT", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.creator) + " " + c.tag);
        PtrRef<Snapshot> snapshot = htmltest::imageSnapshot("fine");
        snapshot->setName(Str("s"));
        if (c.bTitle) snapshot->setTitle(Str("t $(a)"));
        else snapshot->setDescription(Str("d $(a)"));
        snapshot->setFieldValues(reptest::chainedFields(kExpansionLetters));
        PtrRef<Repository> repository = htmltest::repository({snapshot});
        const std::string output = dir + "/" + c.tag + "." + c.creator;
        const std::string tag = c.tag;
        bool bGenerated = true;
        reptest::ReportLog log;
        if (std::string(c.creator) == "html")
        {
            const std::string templateFile = dir + "/t.html";
            htmltest::writeFile(templateFile, "<h1><tvxrepsit name=\"" + tag + "\">x</tvxrepsit></h1>");
            bGenerated = qln::rep::ReportCreatorHtml(repository.p(), Str(templateFile)).generate(Str(output));
        }
        else if (std::string(c.creator) == "pptx")
        {
            const Kind kind = tag.find("TITLE") != std::string::npos  ? Kind::Title
                              : tag.find("TEXT") != std::string::npos ? Kind::Text
                                                                      : Kind::Picture;
            const std::string templateFile = ppttest::writeTemplate(dir + "/t" + tag + ".pptx", {Slide{{kind, tag}}});
            bGenerated = qln::rep::ReportCreatorPowerPoint(repository.p(), Str(templateFile)).generate(Str(output));
        }
        else
        {
            const std::string templateFile = dir + "/t" + tag + ".docx";
            wordtest::writeTemplate(templateFile, wordtest::textSdt(tag));
            bGenerated = qln::rep::ReportCreatorWord(repository.p(), Str(templateFile)).generate(Str(output));
        }
        EXPECT_FALSE(bGenerated);
        ASSERT_FALSE(log.messages().empty());
        EXPECT_EQ(log.messages().front(),
                  std::string(c.bTitle ? "The title" : "The description") + " of snapshot 's' cannot be expanded" +
                      tooLong);
        EXPECT_FALSE(htmltest::fileExists(output));
    }
}

// A description that cannot be expanded reads as empty, after the message.
TEST(ReportExpansion, AnExpandedDescriptionThatCannotBeMadeIsEmpty)
{
    PtrRef<Snapshot> snapshot(new Snapshot(Snapshot::TABLE));
    snapshot->setName(Str("s"));
    snapshot->setDescription(Str("d $(a)"));
    snapshot->setFieldValues(reptest::chainedFields(kExpansionLetters));
    reptest::ReportLog log;
    EXPECT_EQ(snapshot->expandedDescription().toStdString(), "");
    EXPECT_EQ(log.messages(), std::vector<std::string>{"The description of snapshot 's' cannot be expanded: it would be "
                                                       "longer than 16777216 characters"});
    snapshot->setFieldValues({{Str("a"), Str("<A>")}});
    EXPECT_EQ(snapshot->expandedDescription().toStdString(), "d &lt;A&gt;");
}
