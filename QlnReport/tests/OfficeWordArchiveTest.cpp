// The word-processor package editor on a copy of the report template (two
// groups, a text control holding a field control, a table, a chart and
// 3D controls): a whole report run checked by the package checker and by
// python-docx, pictures and their relationships, 3D controls and the form
// of their KRFx reference, the selection of groups to expand, and the
// answers of a closed package.

#include "impl/KROOpenXMLWordArchive.h"

#include "OfficeTestSupport.h"

#include "qlnRepTable.h"

#include "AssertTestSupport.h"
#include "zvlXmlDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

using officetest::contains;
using officetest::entryText;
using officetest::text;

namespace {

const char s_wordArchivePng[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00"
    "\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63\x64\x60\xf8\x5f\x0f\x00\x02\x87\x01\x80\xeb\x47"
    "\xba\x92\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

size_t WordArchiveCount(const std::string& haystack, const std::string& needle)
{
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

KRIntArray WordArchiveIndexes(std::initializer_list<int> values)
{
    KRIntArray a;
    for (int v : values) a.AddGrow(v);
    return a;
}

class OfficeWordArchive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // White space kept, as a report's repository sets it.
        zvl::XmlDocument::preserveWhiteSpace(true);
        m_folder = std::filesystem::path(reptest::path("word")) / "out";
        std::filesystem::create_directories(m_folder);
        const KRString sZipped = officetest::zipPackage("report-document", "word-src.docx");
        m_path = KRString((m_folder / "report.docx").string().c_str());
        std::filesystem::copy_file(text(sZipped), text(m_path), std::filesystem::copy_options::overwrite_existing);
        m_png = (m_folder / "picture.png").string();
        std::ofstream(m_png, std::ios::binary).write(s_wordArchivePng, sizeof(s_wordArchivePng) - 1);
        ASSERT_TRUE(m_package.Open(m_path, XB_ZIP_OPEN));
    }
    void TearDown() override { m_package.Close(); }

    // Replaces the main document's body.
    void setBody(const std::string& body)
    {
        const std::string xml =
            "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
            "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><w:body>" +
            body + "</w:body></w:document>";
        ASSERT_TRUE(m_package.WriteDataRaw(KRString(L"word/document.xml"), xml.data(),
                                           static_cast<unsigned int>(xml.size()), true));
    }
    std::string document() { return entryText(m_package, "word/document.xml"); }
    std::string rels() { return entryText(m_package, "word/_rels/document.xml.rels"); }
    KRString png() const { return KRString(m_png.c_str()); }
    void closeAndCheck()
    {
        m_package.Close();
        officetest::checkPackage(m_path);
    }
    // The text of every paragraph as python-docx reads the package.
    std::string docxParagraphs()
    {
        const std::string script = reptest::path("word-read.py");
        std::ofstream(script) << "import sys, docx\n"
                                 "from docx.oxml.ns import qn\n"
                                 "d = docx.Document(sys.argv[1])\n"
                                 "for p in d.element.body.iter(qn('w:p')):\n"
                                 "    t = ''.join(x.text or '' for x in p.iter(qn('w:t')))\n"
                                 "    if t: print(t)\n";
        return officetest::run(std::string(QLN_PYTHON3) + " " + script + " '" + text(m_path) + "'").first;
    }

    std::filesystem::path m_folder;
    KRString m_path;
    std::string m_png;
    KROpenXMLWordArchive m_package;
};

qln::rep::Table WordArchiveTable()
{
    qln::rep::Table table(3, 2);
    const char* cells[3][2] = {{"x", "y"}, {"1", "2"}, {"2", "4"}};
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 2; ++c) EXPECT_TRUE(table.setValue(r, c, qln::Str(cells[r][c])));
    return table;
}

} // namespace

TEST_F(OfficeWordArchive, ReportRunFillsEveryTag)
{
    EXPECT_EQ("word\\document.xml", text(m_package.GetDocumentXmlPath()));
    ASSERT_TRUE(m_package.ExpandGroup(WordArchiveIndexes({0, 2}), KRString(L"SIT_PICTURE")));
    ASSERT_TRUE(m_package.ExpandGroup(WordArchiveIndexes({0, 1, 2}), KRString(L"SIT_CHART")));
    ASSERT_TRUE(m_package.SyncCharts());
    // The first chart keeps its part, the two copies get parts of their own.
    const std::string relations = rels();
    EXPECT_TRUE(contains(relations, "Target=\"charts/chart2.xml\""));
    EXPECT_TRUE(contains(relations, "Target=\"charts/chart3.xml\""));
    const std::string body = document();
    EXPECT_EQ(1u, WordArchiveCount(body, "r:id=\"rId3\""));
    EXPECT_EQ(3u, WordArchiveCount(body, "<c:chart "));

    KRWordDocumentContent content;
    m_package.GetDocumentContent(content);
    for (const wchar_t* pszTag : {L"SIT1_PICTURE", L"SIT3_PICTURE", L"SIT1_TITLE", L"SIT3_TEXT"})
        EXPECT_TRUE(content.GetAllTags()->Exists(KRString(pszTag))) << text(KRString(pszTag));
    EXPECT_TRUE(content.m_aChartTags.Exists(KRString(L"SIT2_CHART")));
    EXPECT_TRUE(content.m_aTableTags.Exists(KRString(L"SIT3_TABLE")));
    // A field control inside a text control is no member of the group's
    // copy: it keeps its generic tag, under the numbered text control.
    EXPECT_FALSE(content.m_aTitleTags.HasGenericTag());
    EXPECT_TRUE(content.m_aMacroTags.HasGenericTag());
    EXPECT_TRUE(content.m_aMacroTags.Exists(KRString(L"SIT3_$(MODEL_NAME)")));
    EXPECT_FLOAT_EQ(4.0f / 3.0f, m_package.GetRatio(SIT_TAG_PICTURE, KRString(L"SIT3_PICTURE"), 0));

    ASSERT_TRUE(m_package.SetTitle(KRString(L"SIT1_TITLE"), KRString(L"First run")));
    KRFormattedTextArray runs;
    KRFormattedText bold(KRString(L"Bold part"), true, false, false);
    runs.Add(bold);
    runs.Add(KRFormattedText(KRString(L" and plain"), false, false, false));
    ASSERT_TRUE(m_package.SetText(KRString(L"SIT3_TEXT"), runs));
    KRStringArray asFields;
    asFields.AddGrow(KRString(L"SIT1_$(MODEL_NAME)"));
    KRFormattedTextArray database;
    database.Add(KRFormattedText(KRString(L"model.db"), false, false, false));
    KRFormattedTextArrayPtrArray values;
    values.Add(&database);
    ASSERT_TRUE(m_package.SetAllMacros(asFields, values));
    ASSERT_TRUE(m_package.SetImage(KRString(L"SIT1_PICTURE"), png(), 2, 1, false, KRString(), KRString(L"https://example.com")));
    ASSERT_TRUE(m_package.SetImage(KRString(L"SIT3_PICTURE"), png(), 1, 1, false, KRString(), KRString()));
    const std::filesystem::path model = m_folder / "model.krfx";
    std::ofstream(model) << "model";
    ASSERT_TRUE(m_package.SetKRFX(KRString(L"SIT3_KRFX"), KRString(model.string().c_str()), png()));
    const qln::rep::Table table = WordArchiveTable();
    ASSERT_TRUE(m_package.SetChart(KRString(L"SIT2_CHART"), KRChartData(table)));
    EXPECT_TRUE(contains(entryText(m_package, "word/charts/chart2.xml"), "Sheet1!$A$2:$A$3"));
    EXPECT_FALSE(contains(entryText(m_package, "word/charts/chart1.xml"), "Sheet1!$A$2:$A$3</c:f><c:numCache><c:formatCode>General</c:formatCode><c:ptCount val=\"2\" /><c:pt idx=\"0\"><c:v>1</c:v>"));

    const std::string filled = rels();
    // One picture file serves both tags and the 3D control's preview.
    EXPECT_EQ(3u, WordArchiveCount(filled, "media/image2.png"));
    EXPECT_EQ("<none>", entryText(m_package, "word/media/image3.png"));
    EXPECT_TRUE(contains(filled, "Id=\"rIdSIT1_PICTURE_C\""));
    EXPECT_TRUE(contains(filled, "Id=\"rIdSIT3_KRFX\""));
    EXPECT_TRUE(contains(entryText(m_package, "word/activeX/activeX2.xml"), "ax:value=\"model.krfx\""));
    closeAndCheck();

    const std::string paragraphs = docxParagraphs();
    for (const char* expected : {"Title: First run", "Bold part and plain", "model.db", "Snapshot of $(SIT3_DATABASE_NAME)",
                                 "Static text", "Head 1\nHead 2"})
        EXPECT_TRUE(contains(paragraphs, expected)) << expected << "\n" << paragraphs;
    officetest::keepPackage(m_path, "report-document.docx");
}

TEST_F(OfficeWordArchive, PictureRelationshipsAreNotRepeated)
{
    const std::string before = rels();
    ASSERT_TRUE(m_package.ExpandGroup(WordArchiveIndexes({0}), KRString()));
    ASSERT_TRUE(m_package.SetImage(KRString(L"SIT1_PICTURE"), png(), 1, 1, false, KRString(), KRString(L"  ")));
    const std::string once = rels();
    EXPECT_EQ(1u, WordArchiveCount(once, "<Relationship ") - WordArchiveCount(before, "<Relationship "));
    EXPECT_FALSE(contains(once, "External"));
    // A second fill of the tag finds its relationship: no file, no id twice.
    ASSERT_TRUE(m_package.SetImage(KRString(L"SIT1_PICTURE"), png(), 1, 1, false, KRString(), KRString(L"https://a.b")));
    EXPECT_EQ(once, rels());
    EXPECT_TRUE(contains(document(), "r:id=\"rIdSIT1_PICTURE_C\""));

    ASSERT_TRUE(m_package.SetImage(KRString(L"SIT1_KRFX"), png(), 4, 3, true, KRString(L"SIT2_PICTURE"),
                                   KRString(L"https://example.com/x")));
    const std::string both = rels();
    EXPECT_TRUE(contains(both, "Id=\"rIdSIT2_PICTURE\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/image\" Target=\"media/image2.png\""));
    EXPECT_TRUE(contains(both, "Id=\"rIdSIT2_PICTURE_C\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/hyperlink\" Target=\"https://example.com/x\" TargetMode=\"External\""));
    EXPECT_TRUE(contains(document(), "<w:tag w:val=\"SIT2_PICTURE\" />"));
    // A picture tag without a control fails without writing relationships.
    asserttest::ContinueOnAssert asserts;
    setBody("<w:sdt><w:sdtPr><w:tag w:val=\"P\"/></w:sdtPr><w:sdtContent><w:p/></w:sdtContent></w:sdt>");
    EXPECT_FALSE(m_package.SetImage(KRString(L"P"), png(), 1, 1, false, KRString(), KRString()));
    EXPECT_EQ(both, rels());
    closeAndCheck();
}

// Found by fuzzing: a template whose main relationship part does not read
// reached an assertion when a picture was added. It is template content:
// logged and refused.
TEST_F(OfficeWordArchive, APictureForADocumentWhoseRelationshipsDoNotReadIsRefused)
{
    const std::string broken = "<Relationships";
    ASSERT_TRUE(m_package.WriteDataRaw(KRString(L"word/_rels/document.xml.rels"), broken.data(),
                                       static_cast<unsigned int>(broken.size()), true));
    asserttest::ContinueOnAssert asserts;
    reptest::ReportLog log;
    EXPECT_FALSE(m_package.SetImage(KRString(L"SIT1_PICTURE"), png(), 1, 1, false, KRString(), KRString()));
    EXPECT_TRUE(log.has("Relationship part 'word\\_rels\\document.xml.rels' has no root element"))
        << (log.messages().empty() ? "" : log.messages().back());
    EXPECT_EQ(0u, asserts.count());
}

TEST_F(OfficeWordArchive, KrfxReferenceAndPreview)
{
    const std::filesystem::path elsewhere = std::filesystem::path(reptest::path("word-models")) / "m.krfx";
    std::filesystem::create_directories(elsewhere.parent_path());
    std::ofstream(elsewhere) << "m";
    ASSERT_TRUE(m_package.SetKRFX(KRString(L"SIT1_KRFX"), KRString(elsewhere.string().c_str()), KRString()));
    std::string expected = elsewhere.string();
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_TRUE(contains(entryText(m_package, "word/activeX/activeX2.xml"), "ax:value=\"" + expected + "\""));
    // Without a preview the picture's relationship stays.
    EXPECT_TRUE(contains(rels(), "Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                                 "image\" Target=\"media/image1.svg\""));
    // A second fill of the same control keeps one relationship of its id.
    const std::string inFolder = (m_folder / "second.krfx").string();
    ASSERT_TRUE(m_package.SetKRFX(KRString(L"SIT1_KRFX"), KRString(inFolder.c_str()), png()));
    const std::string after = rels();
    EXPECT_EQ(1u, WordArchiveCount(after, "Id=\"rIdSIT1_KRFX\""));
    EXPECT_TRUE(contains(after, "Id=\"rIdSIT1_KRFX\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                "relationships/control\" Target=\"activeX/activeX3.xml\""));
    EXPECT_TRUE(contains(entryText(m_package, "word/activeX/activeX3.xml"), "ax:value=\"second.krfx\""));
    EXPECT_TRUE(contains(after, "Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                                "image\" Target=\"media/image2.png\""));
    EXPECT_FALSE(m_package.SetKRFX(KRString(L"NoSuchControl"), KRString(inFolder.c_str()), KRString()));
    closeAndCheck();
}

TEST_F(OfficeWordArchive, GroupsSelectedByTag)
{
    const std::string group1 = "<w:sdt><w:sdtPr><w:tag w:val=\"G1\"/><w:id w:val=\"7\"/><w:group/></w:sdtPr><w:sdtContent>"
                               "<w:sdt><w:sdtPr><w:tag w:val=\"SIT_TABLE\"/><w:id w:val=\"8\"/></w:sdtPr><w:sdtContent>"
                               "<w:p/></w:sdtContent></w:sdt><w:sdt><w:sdtPr><w:tag w:val=\"SIT_TEXT\"/></w:sdtPr>"
                               "<w:sdtContent><w:p/></w:sdtContent></w:sdt></w:sdtContent></w:sdt>";
    const std::string group2 = "<w:sdt><w:sdtPr><w:tag w:val=\"G2\"/><w:group/></w:sdtPr><w:sdtContent><w:p><w:r><w:object>"
                               "<w:control w:name=\"SIT_TABLE\"/></w:object></w:r></w:p></w:sdtContent></w:sdt>";
    const std::string group3 = "<w:sdt><w:sdtPr><w:tag w:val=\"G3\"/><w:group/></w:sdtPr><w:sdtContent><w:p><w:r>"
                               "<c:chart r:id=\"rId3\"/></w:r></w:p><w:sdt><w:sdtPr><w:tag w:val=\"SIT_TEXT\"/></w:sdtPr>"
                               "<w:sdtContent><w:p/></w:sdtContent></w:sdt></w:sdtContent></w:sdt>";
    setBody(group1 + group2 + group3 + "<w:p/>");
    // The table tag selects only the group whose 3D control bears it.
    ASSERT_TRUE(m_package.ExpandGroup(WordArchiveIndexes({0}), KRString(L"SIT_TABLE")));
    std::string body = document();
    EXPECT_TRUE(contains(body, "w:val=\"G1\""));
    EXPECT_FALSE(contains(body, "w:val=\"G2\""));
    EXPECT_TRUE(contains(body, "w:name=\"SIT1_TABLE\""));
    // The text tag selects the first and the third group; a chart outside
    // the group's controls keeps the third unchanged.
    ASSERT_TRUE(m_package.ExpandGroup(WordArchiveIndexes({0, 2}), KRString(L"SIT_TEXT")));
    body = document();
    EXPECT_FALSE(contains(body, "w:val=\"G1\""));
    EXPECT_TRUE(contains(body, "w:val=\"G3\""));
    EXPECT_TRUE(contains(body, "<w:tag w:val=\"SIT1_TEXT\" />"));
    EXPECT_TRUE(contains(body, "<w:tag w:val=\"SIT3_TEXT\" />"));
    EXPECT_TRUE(contains(body, "<w:tag w:val=\"SIT1_TABLE\" /><w:id w:val=\"80\" />"));
    EXPECT_TRUE(contains(body, "<w:tag w:val=\"SIT3_TABLE\" /><w:id w:val=\"82\" />"));
    EXPECT_LT(body.find("SIT1_TEXT"), body.find("SIT3_TEXT"));
    // An empty index list removes a selected group.
    setBody(group1 + group3 + "<w:p/>");
    ASSERT_TRUE(m_package.ExpandGroup(KRIntArray(), KRString()));
    body = document();
    EXPECT_FALSE(contains(body, "w:val=\"G1\""));
    EXPECT_FALSE(contains(body, "SIT_TABLE"));
    EXPECT_TRUE(contains(body, "w:val=\"G3\""));
}

TEST_F(OfficeWordArchive, ClosedPackageAnswers)
{
    m_package.Close();
    KRWordDocumentContent content;
    m_package.GetDocumentContent(content);
    EXPECT_EQ(0, content.GetAllTags()->GetSize());
    EXPECT_EQ(0.0f, m_package.GetRatio(SIT_TAG_PICTURE, KRString(L"SIT1_PICTURE"), 0));
    EXPECT_FALSE(m_package.SetTitle(KRString(L"SIT1_TITLE"), KRString(L"x")));
    EXPECT_FALSE(m_package.SetText(KRString(L"SIT1_TEXT"), KRFormattedTextArray()));
    EXPECT_FALSE(m_package.SetAllMacros(KRStringArray(), KRFormattedTextArrayPtrArray()));
    EXPECT_FALSE(m_package.SetImage(KRString(L"SIT1_PICTURE"), png(), 1, 1, false, KRString(), KRString()));
    EXPECT_FALSE(m_package.SetKRFX(KRString(L"SIT1_KRFX"), KRString(L"m.krfx"), KRString()));
    EXPECT_FALSE(m_package.ExpandGroup(KRIntArray(), KRString()));
    const qln::rep::Table table = WordArchiveTable();
    EXPECT_FALSE(m_package.SetChart(KRString(L"SIT1_CHART"), KRChartData(table)));
    EXPECT_TRUE(m_package.SyncCharts());
}

// In a batch the operations edit one kept document: the part changes only
// when the batch ends or the package closes, and what a failed setter would
// have touched stays as it was.
TEST_F(OfficeWordArchive, DocumentBatchWritesThePartOnce)
{
    const std::string before = document();
    m_package.BeginDocumentBatch();
    ASSERT_TRUE(m_package.SetTitle(KRString(L"SIT1_TITLE"), KRString(L"Batched title")));
    ASSERT_TRUE(m_package.SetText(KRString(L"SIT1_TEXT"), KRFormattedTextArray()));
    // Not yet in the part, but seen by the next operation.
    EXPECT_EQ(before, document());
    KRWordDocumentContent content;
    m_package.GetDocumentContent(content);
    EXPECT_TRUE(content.m_aTitleTags.Exists(KRString(L"SIT1_TITLE")));
    // A body written to the part meanwhile is not seen by the batch.
    setBody("<w:sdt><w:sdtPr><w:tag w:val=\"SIT1_TITLE\"/></w:sdtPr><w:sdtContent><w:p/></w:sdtContent></w:sdt>");
    ASSERT_TRUE(m_package.EndDocumentBatch());
    // The batch wrote its document over the body set meanwhile.
    const std::string batched = document();
    EXPECT_TRUE(contains(batched, "Batched title"));
    EXPECT_FALSE(contains(batched, "Static text"));

    m_package.BeginDocumentBatch();
    const std::string placeholder =
        "<w:sdt><w:sdtPr><w:tag w:val=\"P\"/><w:placeholder><w:docPart w:val=\"D\"/></w:placeholder><w:showingPlcHdr/>"
        "</w:sdtPr><w:sdtContent><w:p/></w:sdtContent></w:sdt>";
    setBody(placeholder);
    // A control without a picture fails the call and changes nothing, also
    // not its placeholder.
    EXPECT_FALSE(m_package.SetImage(KRString(L"P"), png(), 1, 1, false, KRString(), KRString(L"https://a.b")));
    ASSERT_TRUE(m_package.SetTitle(KRString(L"Q"), KRString(L"nothing tagged so")));
    ASSERT_TRUE(m_package.EndDocumentBatch());
    EXPECT_TRUE(contains(document(), "<w:showingPlcHdr />")) << document();
    EXPECT_TRUE(contains(document(), "<w:placeholder>")) << document();

    // Closing writes a batch's document; the batch goes on after reopening.
    m_package.BeginDocumentBatch();
    ASSERT_TRUE(m_package.SetTitle(KRString(L"P"), KRString(L"Closed title")));
    EXPECT_FALSE(contains(document(), "Closed title"));
    EXPECT_TRUE(m_package.Close());
    ASSERT_TRUE(m_package.ReOpenFile());
    EXPECT_TRUE(contains(document(), "Closed title"));
    ASSERT_TRUE(m_package.SetTitle(KRString(L"P"), KRString(L"Second title")));
    EXPECT_FALSE(contains(document(), "Second title"));
    // A 3D control's file is set on the part itself, the batch's changes
    // written first.
    EXPECT_FALSE(m_package.SetKRFX(KRString(L"NoSuchControl"), KRString(L"m.krfx"), KRString()));
    EXPECT_TRUE(contains(document(), "Second title"));
    ASSERT_TRUE(m_package.EndDocumentBatch());
    closeAndCheck();
}
