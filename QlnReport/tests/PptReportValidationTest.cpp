// Validation and summaries of presentation templates, their texts compared
// whole: one table of templates and repositories with the report and the
// result, and the summary of the report-slides test package. Neither writes
// a file.

#include "PptReportTestSupport.h"

#include "qlnRepReportCreatorPowerPoint.h"

#include <gtest/gtest.h>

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

// Checks the text and the result that template validation gives for small presentations written on
// the spot, then the text of template summaries. Each validation row pairs a list of tagged slides
// with a main repository, an optional reference repository and the generic snapshot indices, and a
// single loop runs them all through a new creator. The repositories are built once and shared by
// the rows, so their snapshot order fixes what a tag number means. Summaries need no repository:
// they are read from a packaged fixture, from a file that is no package and from a template of
// field tags.
const std::string kValSep = "------------------------------------\n";
// Built from kValSep, which must stay defined above it: strings at namespace scope are initialized
// in order of definition.
const std::string kValMain = "\nVALIDATION OF REPOSITORY\n" + kValSep;
// Expected directly after the main pass's text, and only in rows with a reference repository that
// holds snapshots.
const std::string kValRef = "\n\nVALIDATION OF REFERENCE REPOSITORY\n" + kValSep;
using reptest::kSumSep;

// Joins one block of findings. The header and each body line bring their own newline, so the two
// added here leave two empty lines before whatever follows. The "Unused snapshots" block ends
// without them and is therefore spelled out in the rows.
std::string PptValSection(const std::string& header, const std::string& body)
{
    return header + kValSep + body + "\n\n";
}

// Tags count snapshots from 1, the generic indices from 0. In the row "unused snapshots" the index
// list {1} means snapshot 2, so the generic title uses that one and the report names 1 and 3.
TEST(PptReportValidationTest, ReportsWhatTheTemplateAndTheRepositoriesDoNotMatch)
{
    PtrRef<Snapshot> timed = htmltest::imageSnapshot("timed");
    // Only this snapshot of the pair in "fields" has TIME. SIT1_$TIME therefore passes without a
    // line, while the generic SIT_$TIME is reported as not found for all snapshots.
    timed->setFieldValues({{Str("TIME"), Str("1 s")}});
    PtrRef<Repository> imageAndTable =
        htmltest::repository({htmltest::imageSnapshot("picture"), htmltest::tableSnapshot("table", {{"a"}})});
    // The model comes first, so SIT1_PICTURE is accepted and SIT2_PICTURE meets the table. A
    // mismatched tag does not count as use: snapshot 2 is reported as unmatched and again as
    // unused.
    PtrRef<Repository> modelAndTable = htmltest::repository(
        {ppttest::krfxModelSnapshot("model", 4, 4, 1), htmltest::tableSnapshot("table", {{"a"}})});
    PtrRef<Repository> model = htmltest::repository({ppttest::krfxModelSnapshot("model", 4, 4, 1)});
    PtrRef<Repository> picture = htmltest::repository({htmltest::imageSnapshot("picture")});
    PtrRef<Repository> fields = htmltest::repository({timed, htmltest::imageSnapshot("plain")});
    PtrRef<Repository> threePictures = htmltest::repository(
        {htmltest::imageSnapshot("one"), htmltest::imageSnapshot("two"), htmltest::imageSnapshot("three")});
    // Serves as a reference repository that ends validation before any heading is written,
    // although the main repository of that row has a snapshot.
    PtrRef<Repository> empty(new Repository());
    const struct
    {
        const char* what;
        std::vector<Slide> slides;
        // Plain pointers: the PtrRef variables above keep the repositories alive until the loop is
        // done. A null reference means that no reference pass is expected.
        Repository* repository;
        Repository* reference;
        std::vector<unsigned int> generic;
        // Compared apart from the report because neither follows from the other: the field row
        // lists findings and is valid, the generic picture of a model is invalid with nothing
        // under the heading.
        bool valid;
        // The whole text, so the order of the blocks counts too: unmatched tags come before
        // unknown field values or unused snapshots, and unknown field values before field
        // warnings.
        std::string report;
    } cases[] = {
        {"every tag valid, every snapshot used",
         {Slide{{Kind::Title, "SIT1_TITLE"}, {Kind::Picture, "SIT1_PICTURE"}}, Slide{{Kind::Table, "SIT2_TABLE"}}},
         imageAndTable.p(), nullptr, {0, 1}, true, kValMain},
        {"a reference repository without snapshots",
         {Slide{{Kind::Title, "SIT1_TITLE"}}}, picture.p(), empty.p(), {0}, false, "No active snapshots in repository"},
        {"pictures of a model and of a table",
         {Slide{{Kind::Picture, "SIT1_PICTURE"}, {Kind::Picture, "SIT2_PICTURE"}}}, modelAndTable.p(), nullptr, {0, 1},
         false,
         kValMain + PptValSection("Unmatched tags:\n", "SIT2_PICTURE: Snapshot 2 does not match tag type\n") +
             "Unused snapshots\n" + kValSep + "Snapshot 2 not used.\n"},
        {"a generic picture for a model", {Slide{{Kind::Picture, "SIT_PICTURE"}}}, model.p(), nullptr, {0}, false, kValMain},
        // The picture list loses its repeats, the title list does not.
        {"tags on two slides naming a snapshot past the repository",
         {Slide{{Kind::Text, "SIT5_TITLE"}, {Kind::Picture, "SIT5_PICTURE"}},
          Slide{{Kind::Text, "SIT5_TITLE"}, {Kind::Picture, "SIT5_PICTURE"}, {Kind::Text, "SIT1_TITLE"}}},
         picture.p(), nullptr, {0}, false,
         kValMain + PptValSection("Unmatched tags:\n", "SIT5_PICTURE: Snapshot 5 does not exist\n"
                                                       "SIT5_TITLE: Snapshot 5 does not exist\n"
                                                       "SIT5_TITLE: Snapshot 5 does not exist\n")},
        {"a table named only by a chart",
         {Slide{{Kind::Chart, "SIT2_CHART"}, {Kind::Text, "SIT1_TITLE"}}}, imageAndTable.p(), nullptr, {0, 1}, true,
         kValMain},
        {"a KRFx tag and a table tag of pictures",
         {Slide{{Kind::Control, "SIT1_KRFX"}, {Kind::Table, "SIT1_TABLE"}, {Kind::Chart, "SIT1_CHART"}}},
         picture.p(), nullptr, {0}, false,
         kValMain + PptValSection("Unmatched tags:\n", "SIT1_TABLE: Snapshot 1 does not match tag type\n"
                                                       "SIT1_CHART: Snapshot 1 does not match tag type\n")},
        // Field findings are warnings.
        {"field tags",
         {Slide{{Kind::Text, "SIT_$TIME"}, {Kind::Text, "SIT_$NONE"}, {Kind::Text, "SIT1_$TIME"}, {Kind::Text, "SIT1_$CASE"},
                {Kind::Text, "SIT3_$TIME"}, {Kind::Text, "SITX_$TIME"}, {Kind::Text, "SIT1_TITLE"},
                {Kind::Text, "SIT2_TITLE"}}},
         fields.p(), nullptr, {0, 1}, true,
         kValMain +
             PptValSection("Unknown field values\n", "TIME: Generic field not found for all snapshots\n"
                                                     "NONE: Generic field not found in any snapshots\n"
                                                     "CASE: Unknown field name\n"
                                                     "SITX_$TIME: Syntax of field not correct\n") +
             PptValSection("Field value warnings\n", "SIT3_$TIME: Snapshot 3 does not exist\n")},
        {"the reference pass",
         {Slide{{Kind::Text, "SIT1_TITLE"}, {Kind::Text, "REF_SIT1_TEXT"}, {Kind::Picture, "REF_SIT2_PICTURE"},
                {Kind::Text, "REF_SIT_$X"}}},
         picture.p(), picture.p(), {0}, false,
         kValMain + kValRef + PptValSection("Unmatched tags:\n", "REF_SIT2_PICTURE: Snapshot 2 does not exist\n") +
             PptValSection("Unknown field values\n", "X: Generic field not found in any snapshots\n")},
        // A generic tag uses the generic snapshots only.
        {"unused snapshots", {Slide{{Kind::Text, "SIT_TITLE"}}}, threePictures.p(), nullptr, {1}, true,
         kValMain + "Unused snapshots\n" + kValSep + "Snapshot 1 not used.\nSnapshot 3 not used.\n"},
        {"a slide of mixed reference KRFx tags",
         {Slide{{Kind::Control, "REF_SIT1_KRFX"}, {Kind::Control, "REF_SIT_KRFX"}, {Kind::Text, "SIT1_TITLE"}}},
         picture.p(), picture.p(), {0}, false,
         kValMain + PptValSection("Unmatched tags:\n", "Slide 1 has both static and generic KRFx snapshots\n") + kValRef +
             PptValSection("Unmatched tags:\n", "Slide 1 has both static and generic KRFx snapshots\n")},
    };
    for (const auto& c : cases)
    {
        const std::string dir = htmltest::freshDir("ppt-validation");
        const std::string templateFile = ppttest::writeTemplate(dir + "/t.pptx", c.slides);
        // Taken before the creator exists, so the last check of the loop covers everything the
        // creator does to the template.
        const std::string before = htmltest::readFile(templateFile);
        // A new creator for each row keeps the reference repository and generic indices of one row
        // out of the next.
        ReportCreatorPowerPoint creator(c.repository, Str(templateFile));
        creator.setReferenceRepository(c.reference);
        creator.setGenericSnapshotIndices(c.generic);
        // Starts filled to show that validate replaces the text instead of appending to it.
        Str report("old text");
        EXPECT_EQ(creator.validate(&report), c.valid) << c.what;
        EXPECT_EQ(report.toStdString(), c.report) << c.what;
        EXPECT_EQ(htmltest::readFile(templateFile), before) << c.what;
    }
}

TEST(PptReportValidationTest, SummarizesTheTemplateSlideBySlide)
{
    const std::string templateFile = officetest::text(officetest::zipPackage("report-slides", "summary.pptx"));
    Str summary("old text");
    // Stops the test on failure, as the long comparison below would then only add noise.
    ASSERT_TRUE(ReportCreatorPowerPoint::summarize(Str(templateFile), &summary));
    // Lines end in \r\n here, unlike the bare \n of the validation report. A field block appears
    // only for slides with field tags, here 1 and 2, and closes with two empty lines where a plain
    // block has one.
    EXPECT_EQ(summary.toStdString(),
              "Slide 1:\r\n" + kSumSep +
                  "Snapshot #1: Image\r\nSnapshot #1: Image\r\n"
                  // The title placeholder is listed by two readers, the
                  // reference title on a text box by one.
                  "Snapshot #1: Title\r\nSnapshot #1: Title\r\nSnapshot #1: Title\r\n"
                  "Snapshot #1: Text\r\nSnapshot #2: KRFx 3D Model\r\nSnapshot #3: Table data\r\nSnapshot #3: Chart data\r\n"
                  "\r\n"
                  "\r\nSlide 1 - Field values:\r\n" + kSumSep + "Snapshot #1: SIT1_$TIME\r\n\r\n\r\n" +
                  "Slide 2:\r\n" + kSumSep + "Generic: Title\r\nGeneric: Description\r\nGeneric: Image\r\n\r\n" +
                  "\r\nSlide 2 - Field values:\r\n" + kSumSep + "Generic: SIT_$TIME\r\n\r\n\r\n" +
                  "Slide 3:\r\n" + kSumSep + "Generic: Title\r\nGeneric: KRFx 3D model\r\n\r\n" +
                  "Slide 4:\r\n" + kSumSep + "Generic: Title\r\nGeneric: Table data\r\nGeneric: Table chart\r\n\r\n" +
                  "Slide 5:\r\n" + kSumSep + "Generic: Title\r\nGeneric: Description\r\n\r\n");

    const std::string dir = htmltest::freshDir("ppt-summary");
    // Plain text under the right extension, so the refusal comes from the content and not from the
    // name.
    htmltest::writeFile(dir + "/bad.pptx", "not a package");
    Str refused("old text");
    EXPECT_FALSE(ReportCreatorPowerPoint::summarize(Str(dir + "/bad.pptx"), &refused));
    // The message takes the place of the old text, so a caller can show the string whether the
    // call succeeded or not.
    EXPECT_EQ(refused.toStdString(), "Not able to open template file");
    // Reference fields and both kinds of field lines.
    const std::string fields = ppttest::writeTemplate(
        dir + "/fields.pptx", {Slide{{Kind::Text, "REF_SIT_$A"}, {Kind::Text, "SIT2_$B"}, {Kind::Text, "REF_SIT3_TEXT"}}});
    Str fieldSummary;
    ASSERT_TRUE(ReportCreatorPowerPoint::summarize(Str(fields), &fieldSummary));
    // REF_SIT3_TEXT is listed like a tag of the main repository, while field lines keep the full
    // tag and so still show REF_. The numbered field comes before the generic one, though the
    // slide holds them the other way round.
    EXPECT_EQ(fieldSummary.toStdString(), "Slide 1:\r\n" + kSumSep + "Snapshot #3: Text\r\n\r\n" +
                                              "\r\nSlide 1 - Field values:\r\n" + kSumSep +
                                              "Snapshot #2: SIT2_$B\r\nGeneric: REF_SIT_$A\r\n\r\n\r\n");
}

} // namespace
