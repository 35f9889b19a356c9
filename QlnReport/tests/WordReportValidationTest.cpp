// Validation and summary of word-processor templates, texts compared whole,
// and the malformed templates: what generate answers and logs and what
// validate reports for each.

#include "WordReportTestSupport.h"

#include "qlnRepReportCreatorWord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qln::PtrRef;
using qln::Str;
using qln::rep::ReportCreatorWord;
using qln::rep::Repository;
using qln::rep::Snapshot;
using wordtest::chartSdt;
using wordtest::control;
using wordtest::group;
using wordtest::paragraph;
using wordtest::pictureSdt;
using wordtest::sdt;
using wordtest::tableSdt;
using wordtest::textSdt;

namespace {

// Validation reports end their lines in a bare line feed and summaries in carriage return plus
// line feed, so the two kinds of separator cannot stand in for each other when texts are compared
// whole.
const std::string kSep = "------------------------------------\n";
const std::string kNone = "No warnings or errors found";
using reptest::kSumSep;
// Underlines only the field value heading of a summary; the other summary headings take kSumSep.
const std::string kSumFieldSep = "-----------------------------------\r\n";

// The header and each finding bring their own line feed, so the two added here leave two blank
// lines after a section. The section about a missing reference repository ends in one blank line
// only, which is why its expected text is put together by hand.
std::string WordSection(const std::string& header, const std::string& lines)
{
    return header + kSep + lines + "\n\n";
}

// An image with the fields TIME and KIND, a table and a model with TIME.
PtrRef<Repository> WordValRepository()
{
    // KIND is given to the image alone and TIME to all three snapshots. The generic field cases
    // rest on that difference: SIT_$TIME is found everywhere, SIT_$KIND in some snapshots and
    // SIT_$NONE in none.
    PtrRef<Snapshot> image = htmltest::imageSnapshot("image");
    image->setFieldValues({{Str("TIME"), Str("1 s")}, {Str("KIND"), Str("stress")}});
    PtrRef<Snapshot> table = htmltest::tableSnapshot("table", {{"a"}});
    table->setFieldValues({{Str("TIME"), Str("2 s")}});
    PtrRef<Snapshot> model = wordtest::modelSnapshot("model");
    model->setFieldValues({{Str("TIME"), Str("3 s")}});
    // The order here sets the numbers the tags use, counted from 1: the image is 1, the table 2
    // and the model 3. Reordering the list would break the expected texts of almost all cases.
    return htmltest::repository({image, table, model});
}

// Every snapshot of the repository above used once.
const std::string kUsesAll = pictureSdt("SIT1_PICTURE") + tableSdt("SIT2_TABLE") + control("SIT3_KRFX");

struct WordValCase
{
    // Printed when a check fails, as all cases run through the same three expectations.
    const char* what;
    std::string body;
    // Kept apart from the report, because a report with findings can still go with a template that
    // counts as valid.
    bool valid;
    std::string report;
    // Generic indices to set; {99} keeps the creator's own.
    std::vector<unsigned int> indices = {99};
    // When set, the creator also gets the reference repository, which holds a single image and no
    // field values.
    bool withReference = false;
};

// Writes a template with the given body into a folder named after the test and returns its path.
// Callers build further paths from the result, such as one ending in .missing for a file that does
// not exist.
std::string WordTemplate(const std::string& name, const std::string& body)
{
    htmltest::initializeComponent();
    const std::string path = htmltest::freshDir(name) + "/template.docx";
    wordtest::writeTemplate(path, body);
    return path;
}

// Runs validate over one small template per case and compares the whole report, so an extra
// section or a changed order fails as well. Most bodies start with kUsesAll: it uses all three
// snapshots, which keeps the section on unused snapshots out of the expected text and leaves just
// the finding under test.
TEST(WordReportValidationTest, ReportsEachKindOfFinding)
{
    // Unmatched tags, a generic title outside a group and reference tags without their repository
    // make the result false. Unknown tags, unused snapshots and field findings are reported while
    // the result stays true. In the case with the oversized number, 99999999999 is reported as
    // 99999997952, which is the nearest value a single-precision float can hold (12207031 times
    // 8192). The sections come in a fixed order: unknown field values, for example, stand before
    // field value warnings, whatever the order of the tags.
    const WordValCase cases[] = {
        {"every tag sound", kUsesAll, true, kNone},
        {"a number past the repository", kUsesAll + pictureSdt("SIT5_PICTURE"), false,
         WordSection("Unmatched tags:\n", "SIT5_PICTURE: Snapshot 5 does not exist\n")},
        {"the number 0", kUsesAll + pictureSdt("SIT0_PICTURE"), false,
         WordSection("Unmatched tags:\n", "SIT0_PICTURE: Snapshot 0 does not exist\n")},
        {"a number no int holds", kUsesAll + pictureSdt("SIT99999999999_PICTURE"), false,
         WordSection("Unmatched tags:\n", "SIT99999999999_PICTURE: Snapshot 99999997952 does not exist\n")},
        {"a picture tag for a table", kUsesAll + pictureSdt("SIT2_PICTURE"), false,
         WordSection("Unmatched tags:\n", "SIT2_PICTURE: Snapshot does not match tag type\n")},
        {"a table tag for an image and a chart tag for a model",
         kUsesAll + tableSdt("SIT1_TABLE") + chartSdt("SIT3_CHART"), false,
         WordSection("Unmatched tags:\n", "SIT1_TABLE: Snapshot does not match tag type\n"
                                          "SIT3_CHART: Snapshot does not match tag type\n")},
        // As generation fills them.
        {"a KRFx tag for an image, a picture tag for a model", kUsesAll + control("SIT1_KRFX") + pictureSdt("SIT3_PICTURE"),
         true, kNone},
        {"a generic title outside a group", kUsesAll + textSdt("SIT_TITLE"), false,
         WordSection("Generic tags outside group:\n", "SIT_TITLE: Generic tag found outside group\n")},
        {"a generic title in a group", kUsesAll + group("G", textSdt("SIT_TITLE")), true, kNone},
        {"reference tags without a reference repository",
         kUsesAll + pictureSdt("REF_SIT1_PICTURE") + textSdt("REF_SIT1_TITLE"), false,
         WordSection("Unmatched tags:\n", "REF_SIT1_TITLE: Snapshot 1 does not exist\n") + "Reference tags\n" + kSep +
             "Reference tags were found in template, but no reference repository specified\n\n"},
        // Charts and fields are not searched for reference tags.
        {"a reference chart and field without a reference repository",
         kUsesAll + chartSdt("REF_SIT2_CHART") + textSdt("REF_SIT1_$TIME"), true, kNone},
        {"reference tags with a reference repository",
         kUsesAll + pictureSdt("REF_SIT1_PICTURE") + pictureSdt("REF_SIT2_PICTURE") + textSdt("REF_SIT1_$TIME"), false,
         WordSection("Unmatched tags:\n", "REF_SIT2_PICTURE: Snapshot 2 does not exist\n") +
             WordSection("Unknown field values\n", "TIME: Unknown field name\n"),
         {99}, true},
        {"tags of no kind", kUsesAll + sdt("Box", paragraph("x")) + group("Empty", paragraph("y")) + sdt("SIT1_TABLE", paragraph("z")),
         true, WordSection("Unknown tags:\n", "Box: Unknown tag\nSIT1_TABLE: Unknown tag\n")},
        {"a table used by its chart alone", pictureSdt("SIT1_PICTURE") + chartSdt("SIT2_CHART") + control("SIT3_KRFX"),
         true, kNone},
        {"snapshots no tag uses", pictureSdt("SIT1_PICTURE") + textSdt("SIT2_TEXT"), true,
         WordSection("Unused snapshots\n", "Snapshot 3 not used.\n")},
        {"generic tags without generic indices", group("G", pictureSdt("SIT_PICTURE")), true,
         WordSection("Unused snapshots\n", "Snapshot 1 not used.\nSnapshot 2 not used.\nSnapshot 3 not used.\n"), {}},
        {"generic tags with generic indices", group("G", pictureSdt("SIT_PICTURE")), true,
         WordSection("Unused snapshots\n", "Snapshot 2 not used.\n"), {0, 2}},
        {"a generic field every snapshot holds", kUsesAll + group("G", textSdt("SIT_$TIME")), true, kNone},
        {"a generic field some snapshots hold", kUsesAll + group("G", textSdt("SIT_$KIND") + textSdt("SIT_$NONE")), true,
         WordSection("Unknown field values\n", "KIND: Generic field not found for all snapshots\n"
                                               "NONE: Generic field not found in any snapshots\n")},
        {"a generic field outside a group", kUsesAll + textSdt("SIT_$KIND"), true,
         WordSection("Unknown field values\n", "KIND: Generic field not found for all snapshots\n") +
             WordSection("Field value warnings\n", "SIT_$KIND: Generic field found outside group\n")},
        {"numbered fields", kUsesAll + textSdt("SIT1_$GONE") + textSdt("SIT9_$TIME") + textSdt("SITa_$TIME"), true,
         WordSection("Unknown field values\n", "GONE: Unknown field name\nSITa_$TIME: Syntax of field not correct\n") +
             WordSection("Field value warnings\n", "SIT9_$TIME: Snapshot 9 does not exist\n")},
    };
    // One pair of repositories serves all cases, while the template, the creator and the log are
    // made anew for each.
    PtrRef<Repository> repository = WordValRepository();
    // With one image and no fields set, REF_SIT1_PICTURE matches, REF_SIT2_PICTURE names a
    // snapshot that does not exist, and REF_SIT1_$TIME names an unknown field, although snapshot 1
    // of the main repository has TIME.
    PtrRef<Repository> reference = htmltest::repository({htmltest::imageSnapshot("reference")});
    for (const WordValCase& c : cases)
    {
        const std::string path = WordTemplate("word-validation", c.body);
        ReportCreatorWord creator(repository.p(), Str(path));
        // An empty list differs from {99}: it is passed on and leaves the generic picture tag
        // without a snapshot, so all three are reported unused. The indices count from 0 while
        // tags and reports count from 1, so {0, 2} uses snapshots 1 and 3 and only snapshot 2 is
        // reported unused.
        if (c.indices != std::vector<unsigned int>{99}) creator.setGenericSnapshotIndices(c.indices);
        if (c.withReference) creator.setReferenceRepository(reference.p());
        // Starting with text in the string shows that validate replaces the content and does not
        // append to it.
        Str report("previous text");
        reptest::ReportLog log;
        EXPECT_EQ(creator.validate(&report), c.valid) << c.what;
        EXPECT_EQ(report.toStdString(), c.report) << c.what;
        // Findings go into the report alone; validation must not write to the log, even for
        // templates it rejects.
        EXPECT_TRUE(log.empty()) << c.what;
    }
}

// Covers the two answers that consist of one plain sentence, without section headings or
// separators.
TEST(WordReportValidationTest, EmptyRepositoryAndUnreadableTemplate)
{
    const std::string path = WordTemplate("word-validation-empty", kUsesAll);
    PtrRef<Repository> empty(new Repository());
    Str report("previous text");
    // The template names snapshots 1 to 3, yet the report says only that the repository has none
    // and lists no unmatched tags.
    EXPECT_FALSE(ReportCreatorWord(empty.p(), Str(path)).validate(&report));
    EXPECT_EQ(report.toStdString(), "No active snapshots in repository");
    PtrRef<Repository> repository = WordValRepository();
    // The string still holds the message of the call before, so the next check also proves that a
    // failed opening replaces it.
    EXPECT_FALSE(ReportCreatorWord(repository.p(), Str(path + ".missing")).validate(&report));
    EXPECT_EQ(report.toStdString(), "Not able to open template file");
}

// The summary is made from the template alone, with no creator or repository, so the kind shown
// for a snapshot comes from its tag and not from its data.
TEST(WordReportValidationTest, SummaryOfStaticTags)
{
    // Besides kUsesAll, the body holds tags that are treated in special ways. SIT1_$TIME appears
    // only under the field values, REF_SIT1_TITLE is listed like a plain title of snapshot 1, and
    // Box, being no known tag, is left out without a note.
    const std::string path =
        WordTemplate("word-summary", kUsesAll + textSdt("SIT1_$TIME") + textSdt("REF_SIT1_TITLE") + chartSdt("SIT2_CHART") +
                                         textSdt("SIT3_TEXT") + sdt("Box", paragraph("x")));
    Str summary("previous text");
    ASSERT_TRUE(ReportCreatorWord::summarize(Str(path), &summary));
    // The 3D controls come after the content controls.
    EXPECT_EQ(summary.toStdString(), "Generic groups:\r\n" + kSumSep + "No generic groups found\r\n" +
                                         "\r\nStatic snapshots\r\n" + kSumSep +
                                         "The following snapshots are referenced:\r\n"
                                         "Snapshot #1: Image\r\n"
                                         "Snapshot #2: Table data\r\n"
                                         "Snapshot #1: Title\r\n"
                                         "Snapshot #2: Chart data\r\n"
                                         "Snapshot #3: Text\r\n"
                                         "Snapshot #3: KRFx 3D Model\r\n"
                                         "\r\nStatic snapshots: Field values\r\n" +
                                         kSumFieldSep + "Snapshot #1: SIT1_$TIME\r\n");
}

// Groups are numbered from 0. The content of a group is listed in an order of its own: in G0 the
// text tag stands last in the template, but its line, Description, comes second.
TEST(WordReportValidationTest, SummaryOfGroups)
{
    const std::string path = WordTemplate(
        "word-summary-groups",
        group("G0", textSdt("SIT_TITLE") + pictureSdt("SIT_PICTURE") + chartSdt("SIT_CHART") + textSdt("SIT_$X") +
                        textSdt("SIT_TEXT")) +
            group("G1", sdt("Box", paragraph("x"))) + group("G2", control("SIT_KRFX") + tableSdt("SIT_TABLE")));
    Str summary;
    ASSERT_TRUE(ReportCreatorWord::summarize(Str(path), &summary));
    // G1 holds only an unknown control, so it gets the line saying it will not be unrolled. With
    // no static tags, the heading for referenced snapshots is printed with nothing below it, and
    // the section for static field values is missing altogether.
    EXPECT_EQ(summary.toStdString(), "Generic groups:\r\n" + kSumSep +
                                         "Content of generic group 0:\r\nTitle\r\nDescription\r\nImage\r\nTable "
                                         "chart\r\nField values\r\n\r\n"
                                         "Group number 1 contains no generic tags and will not be unrolled\r\n"
                                         "Content of generic group 2:\r\nKRFx 3D Model\r\nTable data\r\n\r\n"
                                         "\r\nStatic snapshots\r\n" +
                                         kSumSep + "The following snapshots are referenced:\r\n");
    Str failed("previous text");
    // A failed opening returns false and puts the reason into the same string that would have
    // taken the summary.
    EXPECT_FALSE(ReportCreatorWord::summarize(Str(path + ".missing"), &failed));
    EXPECT_EQ(failed.toStdString(), "Not able to open template file");
}

// Each malformed template: what generate answers and logs, what validate
// reports.
TEST(WordReportValidationTest, MalformedTemplates)
{
    // Expected both for a template that is no zip and for one whose main document does not parse.
    const std::string cannotOpen =
        "Could not open output file. It might be open in Word, have an invalid name/path or be read only.";
    const struct
    {
        const char* what;
        // The value <w:p> also serves as a marker: the loop recognises it and replaces the main
        // document by a cut-off one. No other case may use exactly this body.
        std::string body;
        // Written over the template instead of a package, when not empty.
        std::string bytes;
        // The answers of generate and validate are independent. A generic tag outside a group is
        // generated but not valid, while a picture control without a picture is valid but cannot
        // be generated.
        bool generated;
        // The complete list of log lines from generate, in order, without those of the zip layer.
        std::vector<std::string> log;
        bool valid;
        std::string report;
    } cases[] = {
        {"a generic tag outside a group", textSdt("SIT_TITLE") + pictureSdt("SIT1_PICTURE"), "", true, {}, false,
         WordSection("Generic tags outside group:\n", "SIT_TITLE: Generic tag found outside group\n")},
        {"a tag numbered 0", pictureSdt("SIT0_PICTURE") + pictureSdt("SIT1_PICTURE"), "", true, {}, false,
         WordSection("Unmatched tags:\n", "SIT0_PICTURE: Snapshot 0 does not exist\n")},
        {"a picture control without a picture", sdt("SIT1_PICTURE", paragraph("no drawing")), "", false,
         {"Error adding image file to archive."}, true, kNone},
        {"a table tag on a control without a table", sdt("SIT1_TABLE", paragraph("no table")), "", true, {}, true,
         WordSection("Unknown tags:\n", "SIT1_TABLE: Unknown tag\n") +
             WordSection("Unused snapshots\n", "Snapshot 1 not used.\n")},
        {"a template that is no zip", "", "not a package", false, {cannotOpen}, false, "Not able to open template file"},
        {"a main document that is no XML", "<w:p>", "", false,
         {"TinyXML error code 3 for file 'word\\document.xml': Error parsing Element.", cannotOpen}, false,
         "Not able to open template file"},
    };
    // A single image, so a body with SIT1_PICTURE uses everything and reports no unused snapshot.
    PtrRef<Repository> repository = htmltest::repository({htmltest::imageSnapshot("image")});
    for (const auto& c : cases)
    {
        std::string path = WordTemplate("word-malformed", c.body);
        // A proper package is written first in each case; here its bytes are replaced as a whole,
        // so the file exists but cannot be opened as a zip.
        if (!c.bytes.empty()) htmltest::writeFile(path, c.bytes);
        if (c.body == "<w:p>")
        {
            // The main document cut off after its first element.
            XBZipArchive archive;
            ASSERT_TRUE(archive.Open(KRString(path.c_str()), XB_ZIP_OPEN));
            // Three elements are opened and none is closed, which the parser reports as an error
            // in parsing an element.
            const std::string broken = "<?xml version=\"1.0\"?><w:document><w:body><w:p>";
            // The overwrite flag must be set, because the package already has a main document and
            // a second entry of that name would be refused.
            ASSERT_TRUE(archive.WriteDataRaw(KRString(L"word/document.xml"), broken.data(),
                                             static_cast<unsigned int>(broken.size()), true));
            // The entry reaches the file only at the close, and the creator below opens that file
            // by its path.
            ASSERT_TRUE(archive.Close());
        }
        ReportCreatorWord creator(repository.p(), Str(path));
        const std::string output = path + ".report.docx";
        // Declared outside the block so that the lines outlive the log that collected them.
        std::vector<std::string> errors;
        {
            // The block ends the log before validate runs, so only messages of generate are
            // compared.
            reptest::ReportLog log;
            EXPECT_EQ(creator.generate(Str(output)), c.generated) << c.what;
            // The zip layer's lines carry the kit's own text.
            for (const std::string& line : log.messages())
                if (line.find("file access library") == std::string::npos) errors.push_back(line);
        }
        EXPECT_EQ(errors, c.log) << c.what;
        // Temporary files must be gone whether generating succeeded or failed.
        EXPECT_EQ(wordtest::reportTempFiles(), std::vector<std::string>()) << c.what;
        Str report;
        // The same creator is used again on purpose: a failed generate must not keep validate from
        // giving its own answer.
        EXPECT_EQ(creator.validate(&report), c.valid) << c.what;
        EXPECT_EQ(report.toStdString(), c.report) << c.what;
    }
}

} // namespace
