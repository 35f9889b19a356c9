// Validation reports and template summaries of the HTML creator, compared
// whole: sections of a header, a 36-hyphen separator and their lines for
// validation ("\n"); "\r\n" lines and 33- and 35-hyphen separators for the
// summary.

#include "HtmlReportTestSupport.h"

#include "qlnRepReportCreatorHtml.h"

#include <gtest/gtest.h>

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

// The name attribute carries everything the tests vary, the snapshot number and the kind, as in
// SIT2_TABLE; the element's text x plays no part in the expected reports.
std::string ValTag(const std::string& name)
{
    return "<tvxrepsit name=\"" + name + "\">x</tvxrepsit>";
}

// The lines bring their own "\n", so a section such as "Snapshot 3 not used.\n" ends with three
// line feeds: its own and the two added here.
std::string Section(const std::string& header, const std::string& lines)
{
    return header + "\n" + kSep + lines + "\n\n";
}

// Image "one" (field STRESS), table "two", image "three" without fields.
PtrRef<Repository> ThreeSnapshots()
{
    // The generic field case depends on this distribution: for the generic indices {0, 1}, STRESS
    // is found in both snapshots, while TIME is missing from the first and gets reported.
    PtrRef<Snapshot> one = htmltest::imageSnapshot("one");
    one->setFieldValues({{Str("STRESS"), Str("1")}});
    PtrRef<Snapshot> two = htmltest::tableSnapshot("two", {{"a"}});
    two->setFieldValues({{Str("STRESS"), Str("2")}, {Str("TIME"), Str("3")}});
    return htmltest::repository({one, two, htmltest::imageSnapshot("three")});
}

// One template with the settings of the creator, the answer expected from validate and the whole
// report text.
struct ValidationCase
{
    const char* what;
    std::string text;
    // These count from 0, while tag numbers count from 1: index 0 is the snapshot of SIT1 tags.
    // For three snapshots {5, 1} passes because 1 is in range; {1, 5} adds a section to the report
    // but leaves the template valid.
    std::vector<unsigned int> genericIndices;
    // Zero would differ from -1: it sets a reference repository that is empty.
    int referenceCount; // -1: no reference repository
    bool valid;
    // Names within a section are sorted by character, not by number: SIT10 comes before SIT4
    // because '1' sorts before '4', and SIT-2 before SIT0 because '-' sorts before '0'.
    std::string report;
};

TEST(HtmlValidationTest, ValidatesTemplates)
{
    // One fitting tag for each of the three snapshots. A case that starts with it gets no section
    // on unused snapshots in the main part, so only its additional tags show.
    const std::string all = ValTag("SIT1_PICTURE") + ValTag("SIT2_TABLE") + ValTag("SIT3_TITLE");
    // In these cases a valid template's report stops after the main part, while each refused one
    // goes on with the reference part, which reads kNone when no reference repository is set. A
    // tag of the wrong kind still counts as a use: the case with SIT1_TABLE, SIT2_PICTURE and
    // SIT3_KRFX reports no unused snapshot, and accepts a KRFX tag on an image. Four references
    // against three snapshots give the message on different counts; one reference gives the
    // message on the generic range instead, because the last index, 2, lies beyond it.
    const ValidationCase cases[] = {
        {"valid, every snapshot used", all, {0, 1, 2}, -1, true, kMain + kNone + "\n\n"},
        {"an unused snapshot", ValTag("SIT1_TITLE") + ValTag("SIT2_TITLE"), {0, 1, 2}, -1, false,
         kMain + Section("Unused snapshots:", "Snapshot 3 not used.\n") + kRef + kNone},
        {"unknown tags in both passes", all + ValTag("SIT1_CHART"), {0, 1, 2}, 3, false,
         kMain + Section("Unknown tags:", "SIT1_CHART\n") + kRef + Section("Unknown tags:", "SIT1_CHART\n") +
             Section("Unused snapshots:", "Snapshot 1 not used.\nSnapshot 2 not used.\nSnapshot 3 not used.\n")},
        {"names in ascending order", all + ValTag("SIT10_TITLE") + ValTag("SIT4_TITLE"), {0, 1, 2}, -1, false,
         kMain + Section("Unmatched tags:", "SIT10_TITLE: Snapshot 10 does not exist\nSIT4_TITLE: Snapshot 4 does not exist\n") +
             kRef + kNone},
        {"kinds the snapshot cannot fill", ValTag("SIT1_TABLE") + ValTag("SIT2_PICTURE") + ValTag("SIT3_KRFX"), {0, 1, 2}, -1, false,
         kMain + Section("Unmatched tags:", "SIT1_TABLE: Snapshot does not match tag type\n"
                                            "SIT2_PICTURE: Snapshot does not match tag type\n") +
             kRef + kNone},
        // Numbers below 1 name no snapshot (they would have read before the list).
        {"numbers below one", all + ValTag("SIT0_TITLE") + ValTag("SIT-2_TITLE"), {0, 1, 2}, -1, false,
         kMain + Section("Unmatched tags:", "SIT-2_TITLE: Snapshot -2 does not exist\nSIT0_TITLE: Snapshot 0 does not exist\n") +
             kRef + kNone},
        {"only the last generic index is compared", all, {5, 1}, -1, true, kMain + kNone + "\n\n"},
        {"the last generic index beyond the repository", all, {1, 5}, -1, true,
         "GENERIC SNAPSHOTS\n" + kSep + "Generic snapshots is out of repository's range\n\n" + kMain + kNone + "\n\n"},
        {"a reference repository larger than the repository", all, {0, 1, 2}, 4, false,
         kMain + kNone + "\n\n" + kRef + "Repository and referred repository do not have same number of snapshots\n\n\n" +
             Section("Unused snapshots:", "Snapshot 1 not used.\nSnapshot 2 not used.\nSnapshot 3 not used.\n"
                                          "Snapshot 4 not used.\n")},
        {"reference tags", all + ValTag("REF_SIT1_TITLE") + ValTag("REF_SIT2_TITLE"), {0, 1, 2}, 1, false,
         kMain + kNone + "\n\n" + kRef + "GENERIC SNAPSHOTS\n" + kSep +
             "Generic snapshots is out of reference repository's range\n\n\n" +
             Section("Unmatched tags:", "REF_SIT2_TITLE: Snapshot 2 does not exist\n")},
        {"field tags", all + ValTag("SIT1_$STRESS") + ValTag("SIT1_$TIME") + ValTag("SIT3_$TIME") + ValTag("SIT7_$A"), {0, 1, 2}, -1,
         false,
         kMain + Section("Unmatched tags:", "SIT7_$A: Snapshot 7 does not exist\n") +
             Section("Unknown field values", "Field name TIME not found for snapshot 1 (one)\n") +
             Section("Field value warnings", "Snapshot index 7 does not exist. Field SIT7_$A will not be replaced\n") + kRef +
             kNone},
        {"generic field tags", all + "<tvxrepgroup>" + ValTag("SIT_$STRESS") + "</tvxrepgroup>" + ValTag("SIT_$TIME") +
                                   ValTag("SITX_$A"),
         {0, 1}, -1, false,
         kMain + Section("Unknown tags:", "SITX_$A\nSIT_$TIME\n") +
             Section("Unknown field values", "Syntax of field name SITX_$A is not correct\n"
                                             "Generic field TIME not found for all snapshots\n") +
             kRef + kNone},
    };
    // Shared by all cases, so a case must not change it; the creator and the references are built
    // anew for each.
    PtrRef<Repository> repository = ThreeSnapshots();
    for (const ValidationCase& c : cases)
    {
        const std::string dir = htmltest::freshDir("html-validation");
        htmltest::writeFile(dir + "/t.html", c.text);
        ReportCreatorHtml creator(repository.p(), Str(dir + "/t.html"));
        creator.setGenericSnapshotIndices(c.genericIndices);
        std::vector<PtrRef<Snapshot>> references;
        for (int i = 0; i < c.referenceCount; ++i) references.push_back(htmltest::imageSnapshot("r"));
        // Built for every case but handed over only when the count is not negative. The holder
        // lives to the end of the iteration, past the validate call that needs the repository.
        PtrRef<Repository> reference = htmltest::repository(references);
        if (c.referenceCount >= 0) creator.setReferenceRepository(reference.p());
        // The text set beforehand shows that validate replaces the string's content instead of
        // appending to it.
        Str report("earlier text");
        EXPECT_EQ(creator.validate(&report), c.valid) << c.what;
        EXPECT_EQ(report.toStdString(), c.report) << c.what;
    }
}

TEST(HtmlValidationTest, RefusesWithoutSnapshotsOrTemplate)
{
    PtrRef<Repository> empty(new Repository());
    // The template path is one that SummarizesTheReportTemplate reads successfully, which leaves
    // the empty repository as the reason for the refusal.
    ReportCreatorHtml noSnapshots(empty.p(), Str(htmltest::templatePath("report.html")));
    Str report("earlier text");
    EXPECT_FALSE(noSnapshots.validate(&report));
    EXPECT_EQ(report.toStdString(), "No active snapshots in repository");

    PtrRef<Repository> repository = ThreeSnapshots();
    ReportCreatorHtml missing(repository.p(), Str(reptest::path("missing-template.html")));
    // The string still holds the message of the first refusal. The empty result therefore shows
    // that validate clears it even when the template cannot be read.
    EXPECT_FALSE(missing.validate(&report));
    EXPECT_EQ(report.toStdString(), "");
}

// Field tags of a snapshot without any field values raise nothing.
TEST(HtmlValidationTest, SkipsFieldsOfSnapshotsWithoutFields)
{
    const std::string dir = htmltest::freshDir("html-validation-fields");
    // Compare SIT1_$TIME in the table of cases above: there the snapshot has fields, but not that
    // one, and a message follows. The field tag also counts as the use of snapshot 1, as no unused
    // snapshot is reported.
    htmltest::writeFile(dir + "/t.html", ValTag("SIT1_$NAME"));
    PtrRef<Repository> repository = htmltest::repository({htmltest::imageSnapshot("plain")});
    ReportCreatorHtml creator(repository.p(), Str(dir + "/t.html"));
    Str report;
    EXPECT_TRUE(creator.validate(&report));
    EXPECT_EQ(report.toStdString(), kMain + kNone + "\n\n");
}

using reptest::kSumSep;

TEST(HtmlValidationTest, SummarizesTemplates)
{
    // Groups are numbered from 0 and snapshots from 1. Numbered tags inside a group are listed
    // with the static ones, in the order of the document: #2 and #1 from the groups precede #3.
    // REF_SIT4_TABLE appears as #4 without its prefix, and SIT6_CHART leaves no line.
    struct Case
    {
        const char* what;
        std::string text;
        // Tells whether the document could be parsed, not whether it had content: a root other
        // than html is read and gives an empty summary.
        bool read;
        std::string summary;
    } cases[] = {
        {"groups and static tags",
         "<html><body><tvxrepgroup>" + ValTag("SIT_TITLE") + ValTag("SIT_PICTURE") + ValTag("SIT2_TEXT") + "</tvxrepgroup>" +
             "<tvxrepgroup><p>" + ValTag("SIT_$F") + "</p></tvxrepgroup><tvxrepgroup>" + ValTag("SIT1_TITLE") + "</tvxrepgroup>" +
             ValTag("SIT3_KRFX") + ValTag("REF_SIT4_TABLE") + ValTag("SIT5_$FIELD") + ValTag("SIT6_CHART") + "</body></html>",
         true,
         "Generic groups:\r\n" + kSumSep + "Content of generic group 0:\r\nTitle\r\nImage\r\n\r\n" +
             "Content of generic group 1:\r\nField Values\r\n\r\n" +
             "Group number 2 contains no generic tags and will not be unrolled\r\n" + "\r\nStatic snapshots\r\n" +
             kSumSep + "The following snapshots are referenced:\r\n" +
             "Snapshot #2: Text\r\nSnapshot #1: Title\r\nSnapshot #3: KRFx 3D Model\r\nSnapshot #4: Table data\r\n" +
             "\r\nField values\r\n-----------------------------------\r\nSnapshot #5: SIT5_$FIELD\r\n"},
        {"no groups", "<html>" + ValTag("SIT1_PICTURE") + "</html>", true,
         "\r\nStatic snapshots\r\n" + kSumSep + "The following snapshots are referenced:\r\nSnapshot #1: Image\r\n"},
        {"a root that is not html", "<body>" + ValTag("SIT1_TITLE") + "</body>", true, ""},
        {"not well-formed", "<html><body>" + ValTag("SIT1_TITLE") + "<p></html>", false,
         "Could not open file. Please check the HTML syntax. Closing tags are required!"},
    };
    for (const Case& c : cases)
    {
        const std::string dir = htmltest::freshDir("html-summary");
        htmltest::writeFile(dir + "/t.html", c.text);
        // Created before the call and once per case, so that it holds the messages of this
        // template only.
        reptest::ReportLog log;
        Str summary("earlier text");
        EXPECT_EQ(ReportCreatorHtml::summarize(Str(dir + "/t.html"), &summary), c.read) << c.what;
        EXPECT_EQ(summary.toStdString(), c.summary) << c.what;
        if (!c.read)
            EXPECT_TRUE(log.has("Could not open file " + dir +
                                "/t.html.Please check the HTML syntax. Closing tags are required for summary!"));
        else EXPECT_TRUE(log.empty()) << c.what;
    }
}

// The summary of the report template of the creator tests, with no
// repository anywhere.
TEST(HtmlValidationTest, SummarizesTheReportTemplate)
{
    Str summary;
    ASSERT_TRUE(ReportCreatorHtml::summarize(Str(htmltest::templatePath("report.html")), &summary));
    // A snapshot gets one line for each kind of tag, which is why #1 appears as title, text and
    // image; its field tag is listed apart, by its full name.
    EXPECT_EQ(summary.toStdString(),
              "Generic groups:\r\n" + kSumSep + "Content of generic group 0:\r\nTitle\r\n\r\n" + "\r\nStatic snapshots\r\n" +
                  kSumSep + "The following snapshots are referenced:\r\n" +
                  "Snapshot #1: Title\r\nSnapshot #1: Text\r\nSnapshot #1: Image\r\nSnapshot #2: KRFx 3D Model\r\n"
                  "Snapshot #3: Table data\r\n" +
                  "\r\nField values\r\n-----------------------------------\r\nSnapshot #1: SIT1_$MODEL\r\n");
}

} // namespace
