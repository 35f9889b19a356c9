// The word-processor document in memory: reading a template's markers into
// typed tag lists (groups, nested controls, tables around and inside
// controls, 3D controls), and filling them: runs of formatted text,
// pictures fitted into their frames, a picture in place of a 3D control,
// a 3D control pointed at another part, and a group's copy renumbered for
// one snapshot.

#include "impl/KROOpenXMLWordArchive.h"

#include "OfficeTestSupport.h"

#include "AssertTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using officetest::contains;
using officetest::text;

namespace {

// Builds small documents from string fragments, parses them into a fresh KROpenXMLWordDocument,
// calls one operation and compares either the collected tag entries or the printed body. The
// builders nest freely, because each one returns plain XML text that another can take as its
// content. Expected strings hold what the printer writes, not what the builders wrote: an empty
// element goes in as "<w:p/>" and comes out as "<w:p />". The prefixes declared here are the ones
// the builders use, so a builder with a new prefix needs it added.
const char* const s_wordDocNamespaces =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\"";

// A document of the body's text.
void WordDocParse(KROpenXMLWordDocument& doc, const std::string& body)
{
    // The body is pasted in unescaped, so callers pass well-formed XML, with entities already
    // written out.
    const std::string xml = std::string("<w:document ") + s_wordDocNamespaces + "><w:body>" + body + "</w:body></w:document>";
    // A fatal assertion in a helper leaves only the helper. After a parse error the calling test
    // still goes on, with a document that holds no usable body.
    ASSERT_TRUE(doc.ParseBytes(xml.data(), xml.size())) << doc.ErrorText();
}

// The body printed compactly.
std::string WordDocBody(const KROpenXMLWordDocument& doc)
{
    // The compact print puts no white space between elements, which lets the tests search for
    // whole runs of neighbouring tags.
    const std::string all = doc.PrintCompact();
    const size_t begin = all.find("<w:body>");
    const size_t end = all.rfind("</w:body>");
    // The 8 is the length of "<w:body>". If either tag is not found, the whole print is returned,
    // so a failing comparison still shows what the document held.
    return begin == std::string::npos || end == std::string::npos ? all : all.substr(begin + 8, end - begin - 8);
}

// The tag comes first in the properties and the extra ones follow it. Expected strings such as a
// w:tag directly followed by a w:id depend on that order.
std::string WordDocSdt(const std::string& tag, const std::string& content, const std::string& props = "")
{
    return "<w:sdt><w:sdtPr><w:tag w:val=\"" + tag + "\"/>" + props + "</w:sdtPr><w:sdtContent>" + content +
           "</w:sdtContent></w:sdt>";
}

// What makes a control a group is the w:group element among its properties, not its tag or its
// content.
std::string WordDocGroup(const std::string& tag, const std::string& content)
{
    return WordDocSdt(tag, content, "<w:group/>");
}

// A 3D control in a run, with its VML shape of the given style.
std::string WordDocControl(const std::string& name, const std::string& style, const std::string& image = "rId7")
{
    // The shape stands before the control inside the same w:object, the order SetKRFX looks for.
    // The control's own id is fixed at rId1 and the image's id defaults to rId7, the two values
    // the SetKRFX test reads back. An empty image leaves the v:imagedata element out.
    return "<w:r><w:object><v:shape style=\"" + style + "\">" +
           (image.empty() ? std::string() : "<v:imagedata r:id=\"" + image + "\"/>") +
           "</v:shape><w:control r:id=\"rId1\" w:name=\"" + name + "\"/></w:object></w:r>";
}

std::string WordDocPicture(int cx, int cy)
{
    // The size is written twice, as wp:extent and as a:ext, as DrawingML keeps it for the frame
    // and for the picture. A resize must change both, which is why some tests count two hits.
    const std::string extent = "cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"";
    return "<w:p><w:r><w:drawing><wp:inline><wp:extent " + extent +
           "/><wp:docPr id=\"1\" name=\"P\"/><a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed=\"rId2\"/>"
           "</pic:blipFill><pic:spPr><a:xfrm><a:ext " +
           extent + "/></a:xfrm></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
}

size_t WordDocCount(const std::string& haystack, const std::string& needle)
{
    size_t n = 0;
    // The search goes on one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

// One expected row of a tag list. The kind is the number behind m_eType, with -1 for a tag of no
// known kind. The group is -1 outside groups, and sit is the number written in the tag, -1 when
// there is none.
struct WordDocEntry
{
    const char* tag;
    const char* parent;
    int group;
    bool isGroup;
    int kind;
    int sit;
};

void WordDocExpectEntries(const KRWordDocumentTagArray& tags, const std::vector<WordDocEntry>& expected)
{
    // The sizes must agree before the loop, because it indexes the expected rows by the position
    // in the actual list.
    ASSERT_EQ(static_cast<int>(expected.size()), tags.GetSize());
    for (int i = 0; i < tags.GetSize(); ++i)
    {
        const KRWordDocumentTag* p = tags.GetData(i);
        const WordDocEntry& e = expected[static_cast<size_t>(i)];
        // The index streamed after each check tells which row differed, since several rows may
        // share a tag.
        EXPECT_EQ(e.tag, text(p->m_sTag)) << i;
        EXPECT_EQ(e.parent, text(p->m_sParentTag)) << i;
        EXPECT_EQ(e.group, p->m_iGroupIndex) << i;
        EXPECT_EQ(e.isGroup, p->m_bIsGroup) << i;
        EXPECT_EQ(e.kind, static_cast<int>(p->m_eType)) << i;
        EXPECT_EQ(e.sit, p->m_iSitIndex) << i;
    }
}

KRFormattedText WordDocRun(const char* psz, bool bBold = false)
{
    // Flags other than bold keep the defaults of KRFormattedText; tests that need them set them on
    // the returned run.
    KRFormattedText run;
    run.m_sText = KRString(psz);
    run.m_bBold = bBold;
    return run;
}

} // namespace

TEST(WordDocumentContent, TemplateMarkersInDocumentOrder)
{
    KROpenXMLWordDocument doc;
    const std::string xml =
        officetest::readFileText(std::string(QLN_OFFICE_PACKAGES) + "/report-document/word/document.xml");
    ASSERT_TRUE(doc.ParseBytes(xml.data(), xml.size()));
    KRWordDocumentContent content;
    doc.GetDocumentContent(content);
    // Group members first (with the group's tag and number), the group's 3D
    // controls outside its controls, then the group's own entry; a control
    // inside a non-group control under that control; 3D controls of the
    // body outside every control last.
    WordDocExpectEntries(content.m_aAllTags, {{"SIT1_TITLE", "", -1, false, 3, 1},
                                              {"SIT_TITLE", "SnapshotGroup", 0, false, 3, -1},
                                              {"SIT_PICTURE", "SnapshotGroup", 0, false, 1, -1},
                                              {"SIT_TEXT", "SnapshotGroup", 0, false, 5, -1},
                                              {"SIT_$(DATABASE_NAME)", "SIT_TEXT", -1, false, 9, -1},
                                              {"SIT_$(MODEL_NAME)", "SnapshotGroup", 0, false, 9, -1},
                                              {"SIT_KRFX", "SnapshotGroup", 0, false, 7, -1},
                                              {"<group>", "", -1, true, -1, -1},
                                              {"SIT_TABLE", "ResultGroup", 1, false, 11, -1},
                                              {"SIT_CHART", "ResultGroup", 1, false, 15, -1},
                                              {"<group>", "", -1, true, -1, -1},
                                              {"SIT1_TEXT", "", -1, false, 5, 1},
                                              {"SIT1_TABLE", "", -1, false, 11, 1},
                                              {"SIT1_KRFX", "", -1, false, 7, 1}});
    // The list of a kind takes members of groups as well as tags outside them: SIT1_TITLE from the
    // body and SIT_TITLE from the first group make two.
    EXPECT_EQ(2, content.m_aTitleTags.GetSize());
    EXPECT_EQ(2, content.m_aKRFxTags.GetSize());
    EXPECT_EQ(2, content.m_aUnknownTags.GetSize());
    EXPECT_TRUE(content.m_aTextTags.Exists(KRString(L"SIT1_TEXT")));
    // SIT_TEXT occurs here only as a member of group 0. Exists does not report it, while
    // HasGenericTag below does see a tag without a number.
    EXPECT_FALSE(content.m_aTextTags.Exists(KRString(L"SIT_TEXT")));
    EXPECT_TRUE(content.m_aTextTags.HasGenericTag());
    // A second reading appends a second copy.
    doc.GetDocumentContent(content);
    // The 14 entries of the first reading are kept and 14 more are added. GetDocumentContent
    // doesn't clear its argument, so a caller who wants one reading passes a new object.
    EXPECT_EQ(28, content.m_aAllTags.GetSize());
}

TEST(WordDocumentContent, KindsAndSnapshotNumbersOfTags)
{
    struct Case
    {
        const char* tag;
        int kind;
        int sit;
    };
    // The marker may stand anywhere in the tag, so REF_ and X before it change nothing, but the
    // match is case-sensitive. Number and kind are found separately: SIT1PICTURE has the number 1
    // but, without the underscore, no kind. At most two digits are read, so SIT123_TEXT gives 12.
    // SIT2_TABLE around a bare paragraph gets no kind.
    const Case cases[] = {{"SIT1_PICTURE", 1, 1},       {"REF_SIT1_PICTURE", 1, 1}, {"XSIT1_PICTURE", 1, 1},
                          {"sit1_picture", -1, -1},     {"SIT1PICTURE", -1, 1},     {"SIT2_TABLE", -1, 2},
                          {"SIT_$(DATABASE_NAME)", 9, -1}, {"SIT1_$(DATABASE_NAME)", 9, 1}, {"SIT12_TEXT", 5, 12},
                          {"SIT123_TEXT", 5, 12},       {"SIT7_CHART", 15, 7},      {"REF_SIT2_TITLE", 3, 2},
                          {"SIT_OTHER", -1, -1}};
    std::string body;
    for (const Case& c : cases) body += WordDocSdt(c.tag, "<w:p/>");
    // A control without properties and a table control inside a cell.
    body += "<w:sdt><w:sdtContent><w:p/></w:sdtContent></w:sdt>";
    // The same sort of tag as SIT2_TABLE above, but around a cell in a table row; here it gets the
    // table kind, 11.
    body += "<w:tbl><w:tr>" + WordDocSdt("SIT3_TABLE", "<w:tc><w:p/></w:tc>") + "</w:tr></w:tbl>";
    // Two 3D controls, one with a known ending and one without, to show that an unknown name is
    // still listed.
    body += "<w:p>" + WordDocControl("SIT3_KRFX", "") + WordDocControl("SIT3_MODEL", "") + "</w:p>";
    body += "<w:p><w:r><w:object><w:control/></w:object></w:r></w:p>";
    KROpenXMLWordDocument doc;
    WordDocParse(doc, body);
    KRWordDocumentContent content;
    doc.GetDocumentContent(content);
    const KRWordDocumentTagArray& all = content.m_aAllTags;
    // The five extra entries are the control without properties, the table control, the two named
    // 3D controls and the 3D control without a name.
    ASSERT_EQ(static_cast<int>(std::size(cases)) + 5, all.GetSize());
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(cases[i].kind, static_cast<int>(all.GetData(static_cast<int>(i))->m_eType)) << cases[i].tag;
        EXPECT_EQ(cases[i].sit, all.GetData(static_cast<int>(i))->m_iSitIndex) << cases[i].tag;
    }
    const int n = static_cast<int>(std::size(cases));
    // A control without properties is listed with an empty tag instead of being left out, so code
    // that walks the list must expect empty tags.
    EXPECT_EQ("", text(all.GetData(n)->m_sTag));
    EXPECT_EQ(-1, static_cast<int>(all.GetData(n)->m_eType));
    EXPECT_EQ(11, static_cast<int>(all.GetData(n + 1)->m_eType));
    // The 3D controls follow the content controls, in document order among themselves.
    EXPECT_EQ(7, static_cast<int>(all.GetData(n + 2)->m_eType));
    EXPECT_EQ(3, all.GetData(n + 2)->m_iSitIndex);
    EXPECT_EQ(-1, static_cast<int>(all.GetData(n + 3)->m_eType));
    EXPECT_EQ("", text(all.GetData(n + 4)->m_sTag));

    KRWordDocumentContent empty;
    KROpenXMLWordDocument plain;
    WordDocParse(plain, "<w:p><w:r><w:t>x</w:t></w:r></w:p>");
    plain.GetDocumentContent(empty);
    EXPECT_EQ(0, empty.m_aAllTags.GetSize());
    // A part that is no document holds no markers.
    KROpenXMLWordDocument other;
    // Only the root's name differs from a real document: the body and the tagged control inside it
    // would otherwise be read.
    const std::string xml = "<w:other><w:body>" + WordDocSdt("SIT1_TEXT", "<w:p/>") + "</w:body></w:other>";
    ASSERT_TRUE(other.ParseBytes(xml.data(), xml.size()));
    other.GetDocumentContent(empty);
    // The same content object served both readings, so the zero covers the plain document and this
    // one together.
    EXPECT_EQ(0, empty.m_aAllTags.GetSize());
}

TEST(WordDocumentContent, NestedControlsOncePerEnclosingControl)
{
    // T holds A holds B holds C: C is collected under T, A and B, once each.
    KROpenXMLWordDocument doc;
    WordDocParse(doc, WordDocSdt("T", WordDocSdt("A", WordDocSdt("B", WordDocSdt("C", "<w:p/>")))));
    KRWordDocumentContent content;
    doc.GetDocumentContent(content);
    // T's walk lists A and at once what A encloses, B and C. Then it comes to B directly under T,
    // and only there is C listed under B. Finally C is listed under T. That gives one entry for T,
    // one for A, two for B and three for C, seven in all.
    WordDocExpectEntries(content.m_aAllTags, {{"T", "", -1, false, -1, -1},
                                              {"A", "T", -1, false, -1, -1},
                                              {"B", "A", -1, false, -1, -1},
                                              {"C", "A", -1, false, -1, -1},
                                              {"B", "T", -1, false, -1, -1},
                                              {"C", "B", -1, false, -1, -1},
                                              {"C", "T", -1, false, -1, -1}});

    // Forty levels: the innermost control is collected forty times, not
    // once per path of enclosing controls (2^39).
    std::string nested = "<w:p/>";
    // Built from the inside out: L40 is wrapped first and L0 last, which makes 41 controls with L0
    // outermost.
    for (int i = 40; i >= 0; --i) nested = WordDocSdt("L" + std::to_string(i), nested);
    KROpenXMLWordDocument deep;
    WordDocParse(deep, nested);
    KRWordDocumentContent deepContent;
    deep.GetDocumentContent(deepContent);
    int iInnermost = 0;
    for (int i = 0; i < deepContent.m_aAllTags.GetSize(); ++i)
        if (deepContent.m_aAllTags.GetData(i)->m_sTag == L"L40") ++iInnermost;
    // L40 has the forty enclosing controls L0 to L39 and gets one entry for each of them.
    EXPECT_EQ(40, iInnermost);
    // L0 is listed once without a parent, and the control at level k is listed k times: 1 + (1 + 2
    // + ... + 40) = 1 + 820 = 821.
    EXPECT_EQ(1 + 40 * 41 / 2, deepContent.m_aAllTags.GetSize());
}

TEST(WordDocumentContent, TwoGroupsAndANestedGroup)
{
    KROpenXMLWordDocument doc;
    // Inner is a group within G1, to show whose tag and number its members get.
    WordDocParse(doc, WordDocGroup("G1", WordDocSdt("SIT_TEXT", "<w:p/>") +
                                              WordDocGroup("Inner", WordDocSdt("SIT_TITLE", "<w:p/>"))) +
                          WordDocGroup("G2", WordDocSdt("SIT_PICTURE", "<w:p/>") + "<w:p>" +
                                                 WordDocControl("SIT_KRFX", "") + "</w:p>"));
    KRWordDocumentContent content;
    doc.GetDocumentContent(content);
    // Members of the nested group carry G1 and number 0, so a nested group uses up no number and
    // G2 is number 1. The nested group's own entry comes before its member SIT_TITLE, whereas an
    // outer group's entry comes after its members.
    WordDocExpectEntries(content.m_aAllTags, {{"SIT_TEXT", "G1", 0, false, 5, -1},
                                              {"<group>", "G1", 0, true, -1, -1},
                                              {"SIT_TITLE", "G1", 0, false, 3, -1},
                                              {"<group>", "", -1, true, -1, -1},
                                              {"SIT_PICTURE", "G2", 1, false, 1, -1},
                                              {"SIT_KRFX", "G2", 1, false, 7, -1},
                                              {"<group>", "", -1, true, -1, -1}});
    EXPECT_FALSE(content.m_aTextTags.Exists(KRString(L"SIT_TEXT")));
    KROArray<KRXmlElement*, KRXmlElement*> aTitle;
    // The search by tag goes down through nested groups, unlike a look at the body's direct
    // children.
    doc.FindTaggedSdts(KRString(L"SIT_TITLE"), aTitle);
    ASSERT_EQ(1, aTitle.GetSize());
    EXPECT_TRUE(doc.IsInSdtGroup(aTitle.GetAt(0)));
    // Null is a permitted argument and counts as outside any group.
    EXPECT_FALSE(doc.IsInSdtGroup(nullptr));
}

TEST(WordDocumentContent, TagListQueries)
{
    KRWordDocumentContent content;
    // AddTag reads the snapshot number from the tag's text; the caller passes only kind, tag,
    // parent tag, group number and whether the entry is itself a group.
    content.AddTag(SIT_TAG_TEXT, KRString(L"SIT_TEXT"), KRString(), -1, false);
    content.AddTag(SIT_TAG_TEXT, KRString(L"SIT4_TEXT"), KRString(), -1, false);
    content.AddTag(SIT_TAG_TITLE_REF, KRString(L"REF_SIT4_TITLE"), KRString(L"G"), 0, false);
    const KRIntArray aiIndexes = content.GetAllTags()->GetSitIndexes();
    ASSERT_EQ(2, aiIndexes.GetNumItems());
    // These indexes count from zero while the tags count from one, so SIT4 gives 3. The generic
    // SIT_TEXT adds nothing, and duplicates stay: SIT4_TEXT and REF_SIT4_TITLE each give a 3.
    EXPECT_EQ(3, aiIndexes.Get(0));
    EXPECT_EQ(3, aiIndexes.Get(1));
    // The addresses are compared: a kind and its REF_ variant share one list, so a change through
    // either is seen through both.
    EXPECT_EQ(content.GetTags(SIT_TAG_TITLE), content.GetTags(SIT_TAG_TITLE_REF));
    EXPECT_EQ(1, content.GetTags(SIT_TAG_TITLE_REF)->GetSize());
    // The list holds this tag, as the size above shows, but the entry was added with group number
    // 0.
    EXPECT_FALSE(content.GetTags(SIT_TAG_TITLE)->Exists(KRString(L"REF_SIT4_TITLE")));
    EXPECT_EQ(&content.m_aPictureTags, content.GetTags(SIT_TAG_PICTURE_REF));
    EXPECT_FALSE(content.m_aPictureTags.HasGenericTag());
    // A REF_ tag without a number counts as generic too. Until this line the picture list was
    // empty, hence the false before it.
    content.AddTag(SIT_TAG_PICTURE, KRString(L"REF_SIT_PICTURE"), KRString(), -1, false);
    EXPECT_TRUE(content.m_aPictureTags.HasGenericTag());

    asserttest::ContinueOnAssert asserts;
    // A value with no list of its own raises the assertion and yields null, so the caller has to
    // check the result.
    EXPECT_EQ(nullptr, content.GetTags(static_cast<SitTypeTag>(13)));
    content.AddTag(static_cast<SitTypeTag>(0), KRString(L"SIT9_X"), KRString(), -1, false);
    // One assertion comes from GetTags with 13 and one from AddTag with 0.
    EXPECT_EQ(2u, asserts.countOf("Unhandled situation type tag"));
    // The entry of an unhandled kind still reaches the list of all tags: three added at first, the
    // generic picture, and this one. Its number is read from the text as usual.
    EXPECT_EQ(5, content.m_aAllTags.GetSize());
    EXPECT_EQ(9, content.m_aAllTags.GetData(4)->m_iSitIndex);
}

TEST(WordDocumentEditing, RunsWrittenIntoControls)
{
    struct Case
    {
        const char* name;
        std::string body;
        std::vector<KRFormattedText> runs;
        std::string expected;
    };
    // A run marked as a line break gives only a w:br. Its text and the kept run properties are
    // both left out, as the expected string of the third case shows.
    KRFormattedText lineBreak = WordDocRun("ignored");
    lineBreak.m_bLineBreak = true;
    KRFormattedText styled = WordDocRun("u");
    styled.m_bUnderline = true;
    styled.m_bItalic = true;
    styled.m_bTab = true;
    // Writing text removes the placeholder marks from the properties. In a block control the first
    // paragraph and its first run's properties are kept and the second paragraph goes; a run's own
    // flags are added after the kept ones, and its tab precedes its text. A run that is only a
    // blank is appended to the one before, so "a", " " and "b" become two runs, "a " and "b". A
    // run without any properties gets no w:rPr.
    const Case cases[] = {
        {"inline control with placeholder, first run bold",
         "<w:p>" + WordDocSdt("T", "<w:r><w:t>Click</w:t></w:r>", "<w:placeholder/><w:showingPlcHdr/>") + "</w:p>",
         {WordDocRun("Bold", true), WordDocRun("plain")},
         "<w:p><w:sdt><w:sdtPr><w:tag w:val=\"T\" /></w:sdtPr><w:sdtContent><w:r><w:rPr><w:b /></w:rPr>"
         "<w:t xml:space=\"preserve\">Bold</w:t></w:r><w:r><w:t xml:space=\"preserve\">plain</w:t></w:r>"
         "</w:sdtContent></w:sdt></w:p>"},
        {"a blank run joins the one before",
         "<w:p>" + WordDocSdt("T", "<w:r><w:t>x</w:t></w:r>") + "</w:p>",
         {WordDocRun("a"), WordDocRun(" "), WordDocRun("b")},
         "<w:p><w:sdt><w:sdtPr><w:tag w:val=\"T\" /></w:sdtPr><w:sdtContent><w:r><w:t xml:space=\"preserve\">a "
         "</w:t></w:r><w:r><w:t xml:space=\"preserve\">b</w:t></w:r></w:sdtContent></w:sdt></w:p>"},
        {"block control keeps paragraph and run properties",
         WordDocSdt("T", "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:sz w:val=\"32\"/></w:rPr>"
                         "<w:t>x</w:t></w:r></w:p><w:p/>"),
         {WordDocRun("Bold", true), lineBreak, styled},
         "<w:sdt><w:sdtPr><w:tag w:val=\"T\" /></w:sdtPr><w:sdtContent><w:p><w:pPr><w:jc w:val=\"center\" /></w:pPr>"
         "<w:r><w:rPr><w:sz w:val=\"32\" /><w:b /></w:rPr><w:t xml:space=\"preserve\">Bold</w:t></w:r><w:r><w:br />"
         "</w:r><w:r><w:rPr><w:sz w:val=\"32\" /><w:i /><w:u w:val=\"single\" /></w:rPr><w:tab />"
         "<w:t xml:space=\"preserve\">u</w:t></w:r></w:p></w:sdtContent></w:sdt>"},
        {"cell control keeps the cell properties",
         "<w:tbl><w:tr>" +
             WordDocSdt("T", "<w:tc><w:tcPr><w:tcW w:w=\"10\"/></w:tcPr><w:p><w:r><w:t>x</w:t></w:r></w:p></w:tc>") +
             "</w:tr></w:tbl>",
         {WordDocRun("v")},
         "<w:tbl><w:tr><w:sdt><w:sdtPr><w:tag w:val=\"T\" /></w:sdtPr><w:sdtContent><w:tc><w:tcPr><w:tcW w:w=\"10\" />"
         "</w:tcPr><w:p><w:r><w:t xml:space=\"preserve\">v</w:t></w:r></w:p></w:tc></w:sdtContent></w:sdt></w:tr>"
         "</w:tbl>"},
    };
    for (const Case& c : cases)
    {
        // SetText changes the document in place, so the cases can't share one.
        KROpenXMLWordDocument doc;
        WordDocParse(doc, c.body);
        KRFormattedTextArray runs;
        for (const KRFormattedText& run : c.runs) runs.Add(run);
        EXPECT_TRUE(doc.SetText(KRString(L"T"), runs));
        EXPECT_EQ(c.expected, WordDocBody(doc)) << c.name;
    }
}

TEST(WordDocumentEditing, TitlesTextsAndFieldValues)
{
    KROpenXMLWordDocument doc;
    // SIT1_TITLE occurs three times: in the body, inside a group, and in a control without content
    // at the end. The last has nowhere to put the text, yet SetTitle still returns true.
    WordDocParse(doc, WordDocSdt("SIT1_TITLE", "<w:p/>", "<w:showingPlcHdr/>") +
                          WordDocSdt("SIT1_PICTURE", "<w:p/>", "<w:picture/>") +
                          WordDocSdt("REF_SIT1_$(DB)", "<w:p/>") + WordDocSdt("SIT1_$(DB)", "<w:p/>") +
                          WordDocGroup("G", WordDocSdt("SIT1_TITLE", "<w:p/>")) + "<w:sdt><w:sdtPr><w:tag w:val=\"SIT1_TITLE\"/>"
                          "</w:sdtPr></w:sdt>");
    EXPECT_TRUE(doc.SetTitle(KRString(L"SIT1_TITLE"), KRString(L"Run 1")));
    const std::string body = WordDocBody(doc);
    EXPECT_TRUE(contains(body, "<w:sdtPr><w:tag w:val=\"SIT1_TITLE\" /></w:sdtPr><w:sdtContent><w:p><w:r><w:t "
                               "xml:space=\"preserve\">Run 1</w:t></w:r></w:p></w:sdtContent>"));
    // The control inside the group is filled as well.
    EXPECT_EQ(std::string::npos, body.find("<w:sdtContent><w:p /></w:sdtContent></w:sdt></w:sdtContent>"));

    KRFormattedTextArray runs;
    runs.Add(WordDocRun("text"));
    EXPECT_TRUE(doc.SetText(KRString(L"SIT1_PICTURE"), runs));
    // The w:picture property marks a control as holding a picture, so it has to go once text is
    // written there.
    EXPECT_FALSE(contains(WordDocBody(doc), "w:picture"));

    KRStringArray asTags;
    // One tag is the end of the other, so a match on part of the tag would put a value into the
    // wrong control. Tags and values are paired by position, and the tags are listed here in the
    // opposite order to the document.
    asTags.AddGrow(KRString(L"SIT1_$(DB)"));
    asTags.AddGrow(KRString(L"REF_SIT1_$(DB)"));
    KRFormattedTextArray first, second;
    first.Add(WordDocRun("plain db"));
    second.Add(WordDocRun("ref db"));
    KRFormattedTextArrayPtrArray values;
    // The array holds pointers, so both run arrays must live until SetAllMacros has returned.
    values.Add(&first);
    const std::string before = WordDocBody(doc);
    // Two tags with one value are refused before anything is written, which the unchanged body on
    // the next line confirms.
    EXPECT_FALSE(doc.SetAllMacros(asTags, values));
    EXPECT_EQ(before, WordDocBody(doc));
    values.Add(&second);
    EXPECT_TRUE(doc.SetAllMacros(asTags, values));
    const std::string filled = WordDocBody(doc);
    EXPECT_TRUE(contains(filled, "\"REF_SIT1_$(DB)\" /></w:sdtPr><w:sdtContent><w:p><w:r><w:t xml:space=\"preserve\">ref db"));
    EXPECT_TRUE(contains(filled, "\"SIT1_$(DB)\" /></w:sdtPr><w:sdtContent><w:p><w:r><w:t xml:space=\"preserve\">plain db"));
}

TEST(WordDocumentEditing, PicturesFittedIntoTheirFrames)
{
    KROpenXMLWordDocument doc;
    WordDocParse(doc, WordDocSdt("SIT1_PICTURE", WordDocPicture(4000, 3000), "<w:showingPlcHdr/>") +
                          WordDocGroup("G", WordDocSdt("SIT1_PICTURE", WordDocPicture(4000, 3000))));
    // The last argument picks among the controls with this tag, counted from zero. Index 1 is the
    // one inside the group: 4000 / 3000 = 1.333.
    EXPECT_FLOAT_EQ(1.3333334f, doc.GetRatio(SIT_TAG_PICTURE, KRString(L"SIT1_PICTURE"), 1));
    // There are two such controls, so index 2 finds none. The largest float stands for "no ratio",
    // and callers have to test for it before they calculate with it.
    EXPECT_FLOAT_EQ(3.4028235e38f, doc.GetRatio(SIT_TAG_PICTURE, KRString(L"SIT1_PICTURE"), 2));
    // A picture twice as wide as high fits the frame's width.
    EXPECT_TRUE(doc.SetImage(KRString(L"SIT1_PICTURE"), 200, 100, KRString(L"https://example.com/a")));
    const std::string body = WordDocBody(doc);
    // The picture's ratio of 2 is above the frame's 1.333, so the width 4000 stays and the height
    // becomes 4000 / 2 = 2000. The two hits are the two controls, the one in the group included.
    EXPECT_EQ(2u, WordDocCount(body, "<wp:extent cx=\"4000\" cy=\"2000\" />"));
    EXPECT_TRUE(contains(body, "<a:ext cx=\"4000\" cy=\"2000\" />"));
    // The relationship id is "rId" plus the tag, and the link's id has "_C" after it. Both
    // controls therefore refer to the same picture.
    EXPECT_TRUE(contains(body, "<a:blip r:embed=\"rIdSIT1_PICTURE\" />"));
    EXPECT_TRUE(contains(body, "<wp:docPr id=\"1\" name=\"P\"><a:hlinkClick xmlns:a=\"http://schemas.openxmlformats.org/"
                               "drawingml/2006/main\" r:id=\"rIdSIT1_PICTURE_C\" /></wp:docPr>"));
    EXPECT_FALSE(contains(body, "showingPlcHdr"));

    // Ratios of no use, and fits that no int holds, keep the frame.
    struct Case
    {
        int frameCx, frameCy, width, height;
        const char* extent;
    };
    // A zero or negative side gives no usable ratio. In the fourth case the picture's ratio, about
    // 4.7e-10, is above the frame's -200, so the height would be -1000 * 2147483647, beyond an
    // int, and the frame stays. In the last, 4000 / 2147483647 comes to less than one and is
    // written as 0, since that does fit an int.
    const Case cases[] = {{2000000000, 2000000000, 100, 0, "cx=\"2000000000\" cy=\"2000000000\""},
                          {2000000000, 2000000000, 0, 100, "cx=\"2000000000\" cy=\"2000000000\""},
                          {2000000000, 2000000000, -5, 10, "cx=\"2000000000\" cy=\"2000000000\""},
                          {-1000, 5, 1, INT_MAX, "cx=\"-1000\" cy=\"5\""},
                          {4000, 3000, INT_MAX, 1, "cx=\"4000\" cy=\"0\""}};
    for (const Case& c : cases)
    {
        KROpenXMLWordDocument frame;
        WordDocParse(frame, WordDocSdt("P", WordDocPicture(c.frameCx, c.frameCy)));
        // The result is true even when the frame keeps its size; the picture itself has been set.
        EXPECT_TRUE(frame.SetImage(KRString(L"P"), c.width, c.height, KRString()));
        EXPECT_EQ(2u, WordDocCount(WordDocBody(frame), c.extent)) << c.width << " " << c.height;
    }

    KROpenXMLWordDocument bare;
    WordDocParse(bare, WordDocSdt("P", "<w:p/>"));
    // With no drawing in the control there is nothing to point at the picture, so the call reports
    // failure.
    EXPECT_FALSE(bare.SetImage(KRString(L"P"), 1, 1, KRString()));
}

TEST(WordDocumentEditing, PictureInPlaceOfA3DControl)
{
    KROpenXMLWordDocument doc;
    // The first control has another name and must survive. The last one's run stands directly in
    // the body, outside any paragraph.
    WordDocParse(doc, "<w:p>" + WordDocControl("Other", "width:10pt;height:10pt") +
                          WordDocControl("SIT2_KRFX", "width:200pt;height:100pt") + "</w:p>" +
                          WordDocControl("SIT2_KRFX", "width:100pt;height:100pt"));
    // The index counts only controls of the given name, so 0 skips "Other" and gives 200 / 100.
    EXPECT_FLOAT_EQ(2.0f, doc.GetRatio(SIT_TAG_KRFX, KRString(L"SIT2_KRFX"), 0));
    EXPECT_TRUE(doc.SetImageInKRFx(KRString(L"SIT2_KRFX"), KRString(L"SIT2_PICTURE"), 100, 100,
                                   KRString(L"https://example.com")));
    // The frames are 200 by 100 and 100 by 100 points. The square picture keeps the height of the
    // first and both sides of the second, so both extents are 100 * 12700 = 1270000, at 12700 EMU
    // to the point.
    const std::string body = WordDocBody(doc);
    // Inside a paragraph the run goes straight into the control; the second
    // control's run stood in the body, so it gets a paragraph of its own.
    EXPECT_TRUE(contains(body, "<w:sdt><w:sdtPr><w:tag w:val=\"SIT2_PICTURE\" /><w:id w:val=\"422\" /><w:picture />"
                               "</w:sdtPr><w:sdtContent><w:r><w:rPr><w:noProof /><w:lang w:eastAsia=\"nb-NO\" />"
                               "</w:rPr><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
                               "<wp:extent cx=\"1270000\" cy=\"1270000\" /><wp:effectExtent l=\"19050\" t=\"0\" r=\"0\" "
                               "b=\"0\" /><wp:docPr id=\"13\" name=\"SIT2_KRFX\"><a:hlinkClick"));
    // The second new control's id is one above the first's, because ids of content controls must
    // differ within a document.
    EXPECT_TRUE(contains(body, "<w:id w:val=\"423\" /><w:picture /></w:sdtPr><w:sdtContent><w:p><w:r>"));
    // The picture's ids are built from the new tag, not from the name of the control it replaced.
    EXPECT_TRUE(contains(body, "<a:blip r:embed=\"rIdSIT2_PICTURE\" cstate=\"print\" />"));
    EXPECT_TRUE(contains(body, "r:id=\"rIdSIT2_PICTURE_C\""));
    EXPECT_FALSE(contains(body, "w:name=\"SIT2_KRFX\""));
    EXPECT_TRUE(contains(body, "w:name=\"Other\""));
    // Both controls of that name have been replaced, so the lookup now finds none.
    EXPECT_FLOAT_EQ(3.4028235e38f, doc.GetRatio(SIT_TAG_KRFX, KRString(L"SIT2_KRFX"), 0));

    // Two matching controls in one run: the run is replaced once.
    KROpenXMLWordDocument shared;
    WordDocParse(shared, "<w:p><w:r><w:object><v:shape style=\"width:1pt;height:1pt\"/><w:control w:name=\"K\"/>"
                         "<w:control w:name=\"K\"/></w:object></w:r></w:p>");
    EXPECT_TRUE(shared.SetImageInKRFx(KRString(L"K"), KRString(L"P"), 1, 1, KRString()));
    const std::string sharedBody = WordDocBody(shared);
    // The unit replaced is the enclosing run, and both controls sit in the same one. Once it has
    // been replaced for the first control, there is no run left for the second.
    EXPECT_EQ(1u, WordDocCount(sharedBody, "<w:sdt>"));
    EXPECT_FALSE(contains(sharedBody, "w:control"));

    // A shape without a height gives no ratio.
    KROpenXMLWordDocument flat;
    WordDocParse(flat, "<w:p>" + WordDocControl("K", "width:10pt") + "</w:p>");
    EXPECT_FLOAT_EQ(3.4028235e38f, flat.GetRatio(SIT_TAG_PICTURE_REF, KRString(L"K"), 0));
}

TEST(WordDocumentEditing, A3DControlPointedAtANewPart)
{
    KROpenXMLWordDocument doc;
    WordDocParse(doc, "<w:p>" + WordDocControl("SIT1_KRFX", "width:1pt;height:1pt") +
                          WordDocControl("NoImage", "width:1pt;height:1pt", "") + "</w:p>");
    KRString sOld, sNew, sImage;
    // The three strings are results: the control's former relationship id, the new one, "rId" plus
    // the name, and the id of the shape's image. The first has to be read before the control is
    // changed.
    EXPECT_TRUE(doc.SetKRFX(KRString(L"SIT1_KRFX"), sOld, sNew, sImage));
    EXPECT_EQ("rId1", text(sOld));
    EXPECT_EQ("rIdSIT1_KRFX", text(sNew));
    EXPECT_EQ("rId7", text(sImage));
    EXPECT_TRUE(contains(WordDocBody(doc), "<w:control r:id=\"rIdSIT1_KRFX\" w:name=\"SIT1_KRFX\" />"));

    KRString sOld2, sNew2, sImage2;
    // Without a v:imagedata the call fails, yet the old id has already been filled in. Only the
    // return value tells whether the results can be used.
    EXPECT_FALSE(doc.SetKRFX(KRString(L"NoImage"), sOld2, sNew2, sImage2));
    EXPECT_EQ("rId1", text(sOld2));
    EXPECT_EQ("", text(sNew2));
    EXPECT_FALSE(doc.SetKRFX(KRString(L"Missing"), sOld2, sNew2, sImage2));

    // A control without its shape is the template's fault: logged and
    // refused, never asserted.
    KROpenXMLWordDocument noShape;
    // Here the control stands straight in the run, with neither a w:object nor a shape around it.
    WordDocParse(noShape, "<w:p><w:r><w:control w:name=\"K\"/></w:r></w:p>");
    asserttest::ContinueOnAssert asserts;
    reptest::ReportLog log;
    EXPECT_FALSE(noShape.SetKRFX(KRString(L"K"), sOld2, sNew2, sImage2));
    EXPECT_TRUE(log.has("3D viewer control 'K' has no v:shape before it"));
    EXPECT_EQ(0u, asserts.count());
}

TEST(WordDocumentEditing, GroupCopyRenumberedForOneSnapshot)
{
    KROpenXMLWordDocument doc;
    WordDocParse(doc, WordDocGroup("G", "<w:p><w:r><w:t>On $(SIT_DATABASE_NAME) and $(SIT_DATABASE_NAME), $(X)</w:t></w:r>"
                                        "</w:p>" +
                                            WordDocSdt("SIT_PICTURE", "<w:p/>", "<w:id w:val=\"55\"/>") +
                                            WordDocSdt("REF_SIT_TEXT", "<w:p/>") + "<w:p>" +
                                            WordDocControl("SIT_KRFX", "") + "</w:p>") +
                          "<w:p><w:r><w:t>after</w:t></w:r></w:p>");
    KROArray<KRXmlElement*, KRXmlElement*> aGroups;
    KROpenXMLDocument::FindAllElements(doc.Body(), KRString(L"w:sdt"), &aGroups, false, false);
    // One hit, although two more controls stand inside the group: the search does not go into an
    // element that it has found.
    ASSERT_EQ(1, aGroups.GetSize());
    KRXmlElement* pGroup = aGroups.GetAt(0);
    KRXmlElement* pCopy = KRXmlElement::FromNode(pGroup->Clone());
    // The index counts from zero, so 2 makes SIT3. The result is the last element inserted, here
    // the paragraph with the 3D control; it is the place after which a next copy would go.
    KRXmlElement* pLast = doc.UpdateGroupedElement(pCopy, pGroup, 2);
    // The copy stays the caller's, and the document is still printed afterwards, so nothing
    // inserted may depend on it.
    delete pCopy;
    ASSERT_NE(nullptr, pLast);
    EXPECT_EQ("w:p", std::string(pLast->Value()));
    const std::string body = WordDocBody(doc);
    const std::string copy = body.substr(body.find("</w:sdt><w:p>") + 8);
    // Both markers in the one text are renumbered, and $(X), which has no SIT_, is left alone.
    EXPECT_TRUE(contains(copy, "On $(SIT3_DATABASE_NAME) and $(SIT3_DATABASE_NAME), $(X)")) << copy;
    // The index is appended to the id's digits, so 55 with index 2 becomes 552. This keeps a
    // copy's id apart from the group's own.
    EXPECT_TRUE(contains(copy, "<w:tag w:val=\"SIT3_PICTURE\" /><w:id w:val=\"552\" />"));
    EXPECT_TRUE(contains(copy, "<w:tag w:val=\"REF_SIT3_TEXT\" />"));
    EXPECT_TRUE(contains(copy, "w:name=\"SIT3_KRFX\""));
    // The group itself is unchanged, and the copy stands before what
    // followed it.
    EXPECT_TRUE(contains(body, "<w:tag w:val=\"G\" /><w:group /></w:sdtPr>"));
    EXPECT_TRUE(contains(copy, "w:name=\"SIT3_KRFX\" /></w:object></w:r></w:p><w:p><w:r><w:t>after"));

    // The last snapshot index names a number beyond an int.
    KRXmlElement* pLastCopy = KRXmlElement::FromNode(pGroup->Clone());
    (void)doc.UpdateGroupedElement(pLastCopy, pGroup, INT_MAX);
    delete pLastCopy;
    // The number is the index plus one: 2147483647 + 1 needs a type wider than int, or it would
    // overflow.
    EXPECT_TRUE(contains(WordDocBody(doc), "SIT2147483648_PICTURE"));
}

TEST(WordDocumentEditing, GroupCopyInsertedDirectlyAsFromACopy)
{
    // Inside a control that is no group nothing is renumbered; inside a
    // nested group everything is.
    const std::string body =
        WordDocGroup("G", "<w:p><w:r><w:t>$(SIT_A)</w:t></w:r></w:p>" +
                              WordDocSdt("SIT_TEXT", "<w:p><w:r><w:t>$(SIT_B)</w:t></w:r>" +
                                                         WordDocControl("SIT_KRFX", "") + "</w:p>" +
                                                         WordDocSdt("SIT_INNER", "<w:p/>", "<w:id w:val=\"9\"/>"),
                                         "<w:id w:val=\"5\"/>") +
                              WordDocGroup("SIT_NESTED", WordDocSdt("SIT_TITLE", "<w:p><w:r><w:t>$(SIT_C)</w:t></w:r></w:p>",
                                                                    "<w:id w:val=\"6\"/>") +
                                                             "<w:p>" + WordDocControl("SIT_KRFX", "") + "</w:p>") +
                              "<w:p>" + WordDocControl("SIT_KRFX", "") + "</w:p>") +
        "<w:p/>";
    // One document gets its copies from a cloned group, the other straight from the group in the
    // document; the two ways have to give the same body.
    KROpenXMLWordDocument viaCopy, direct;
    WordDocParse(viaCopy, body);
    WordDocParse(direct, body);
    KRXmlElement* pGroup = viaCopy.Body()->GetFirstChildElement();
    KRXmlElement* pAnchor = pGroup;
    KRXmlElement* pDirectAnchor = direct.Body()->GetFirstChildElement();
    // After each round the anchor moves to the last element inserted, so the copy for index 0
    // lands behind the one for index 4. The order of the calls, not the index, decides the order
    // in the document.
    for (int i : {4, 0})
    {
        KRXmlElement* pCopy = KRXmlElement::FromNode(pGroup->Clone());
        pAnchor = viaCopy.UpdateGroupedElement(pCopy, pAnchor, i);
        delete pCopy;
        // The group remains the body's first child, since copies go in after the anchor; that is
        // why it can be fetched again in each round.
        pDirectAnchor = direct.InsertGroupCopy(direct.Body()->GetFirstChildElement(), pDirectAnchor, i);
    }
    const std::string expanded = WordDocBody(viaCopy);
    EXPECT_EQ(expanded, WordDocBody(direct));
    // The two elements belong to different documents, so their names are compared and not their
    // addresses.
    EXPECT_EQ(std::string(pAnchor->Value()), std::string(pDirectAnchor->Value()));
    // With index 4, SIT becomes SIT5 and the ids 5 and 6 become 54 and 64; with index 0, id 5
    // becomes 50. $(SIT_B), SIT_INNER and $(SIT_C) stand inside controls that are no groups and
    // keep their text. SIT_TITLE itself stands directly in the nested group and is renumbered.
    for (const char* expected : {"$(SIT5_A)", "$(SIT_B)", "w:val=\"SIT5_TEXT\" /><w:id w:val=\"54\"",
                                 "w:val=\"SIT_INNER\" /><w:id w:val=\"9\"", "w:val=\"SIT5_NESTED\"",
                                 "w:val=\"SIT5_TITLE\" /><w:id w:val=\"64\"", "$(SIT_C)", "w:name=\"SIT5_KRFX\"",
                                 "w:name=\"SIT_KRFX\"", "$(SIT1_A)", "w:val=\"SIT1_TEXT\" /><w:id w:val=\"50\""})
        EXPECT_TRUE(contains(expanded, expected)) << expected;
}

// What a template's content control or 3D control lacks is file content:
// each operation logs what is missing and goes on (or refuses) as it did,
// and no assertion is raised (a host may stop on those).
TEST(WordDocumentEditing, TemplateContentThatLacksAnElementIsLoggedNotAsserted)
{
    std::string picture = WordDocPicture(4000, 3000);
    // The literals must match the output of WordDocPicture to the letter, because erase throws
    // std::out_of_range when find gives npos.
    for (const char* element : {"<wp:extent cx=\"4000\" cy=\"3000\"/>", "<a:ext cx=\"4000\" cy=\"3000\"/>"})
        picture.erase(picture.find(element), std::strlen(element));
    const std::string noShape = "<w:p><w:r><w:object><w:control w:name=\"K\"/></w:object></w:r></w:p>";
    // Each case carries its own check of the return value in the call, and the exact messages
    // expected from it, in order.
    const struct
    {
        const char* what;
        std::string body;
        std::function<void(KROpenXMLWordDocument&)> call;
        std::vector<std::string> messages;
    } cases[] = {
        {"a picture without its extents", WordDocSdt("P", picture),
         [](KROpenXMLWordDocument& doc) { EXPECT_TRUE(doc.SetImage(KRString(L"P"), 2, 1, KRString())); },
         {"Picture content control 'P' has no wp:inline/wp:extent",
          "Picture content control 'P' has no pic:spPr/a:xfrm/a:ext"}},
        {"the ratio of a picture without its extent", WordDocSdt("P", picture),
         [](KROpenXMLWordDocument& doc) {
             EXPECT_FLOAT_EQ(3.4028235e38f, doc.GetRatio(SIT_TAG_PICTURE, KRString(L"P"), 0));
         },
         {"Picture content control 'P' has no wp:extent"}},
        {"a picture for a control without its shape", noShape,
         [](KROpenXMLWordDocument& doc) {
             // The missing shape leaves no size to fit the picture to, but the call goes on and
             // returns true.
             EXPECT_TRUE(doc.SetImageInKRFx(KRString(L"K"), KRString(L"P"), 1, 1, KRString()));
         },
         {"3D viewer control 'K' has no v:shape"}},
        {"the ratio of a control without its shape", noShape,
         [](KROpenXMLWordDocument& doc) {
             EXPECT_FLOAT_EQ(3.4028235e38f, doc.GetRatio(SIT_TAG_KRFX, KRString(L"K"), 0));
         },
         {"3D viewer control 'K' has no v:shape"}},
        {"a control outside a run", "<w:p><w:control w:name=\"K\"/></w:p>",
         [](KROpenXMLWordDocument& doc) {
             // This call also returns true: what is missing is seen in the log, not in the result.
             EXPECT_TRUE(doc.SetImageInKRFx(KRString(L"K"), KRString(L"P"), 1, 1, KRString()));
         },
         {"3D viewer control 'K' has no enclosing w:r"}},
        {"a group without content", "<w:sdt><w:sdtPr><w:tag w:val=\"G\"/><w:group/></w:sdtPr></w:sdt><w:p/>",
         [](KROpenXMLWordDocument& doc) {
             KRXmlElement* pGroup = doc.Body()->GetFirstChildElement();
             // With nothing to copy, the anchor itself comes back, so a loop that passes the
             // result on as the next anchor keeps working.
             EXPECT_EQ(pGroup, doc.InsertGroupCopy(pGroup, pGroup, 1));
         },
         {"Content control group has no w:sdtContent"}},
        {"a control of a group without properties and one without an id",
         WordDocGroup("G", "<w:sdt><w:sdtContent><w:p/></w:sdtContent></w:sdt>" +
                               WordDocSdt("SIT_TEXT", "<w:p/>", "<w:id w:val=\" \"/>")) +
             "<w:p/>",
         [](KROpenXMLWordDocument& doc) {
             KRXmlElement* pGroup = doc.Body()->GetFirstChildElement();
             // A result other than the group shows that the copy was inserted despite both gaps.
             // An id of only a blank counts as no value.
             EXPECT_NE(pGroup, doc.InsertGroupCopy(pGroup, pGroup, 1));
         },
         {"Content control of a group has no w:sdtPr", "Content control of a group has no w:id value"}},
    };
    for (const auto& c : cases)
    {
        KROpenXMLWordDocument doc;
        WordDocParse(doc, c.body);
        // The counter and the log are made anew for each case, after the parse, so they hold only
        // what this call caused.
        asserttest::ContinueOnAssert asserts;
        reptest::ReportLog log;
        c.call(doc);
        // The whole lists are compared, so an extra message, a repeated one or a different order
        // fails as well.
        EXPECT_EQ(c.messages, log.messages()) << c.what;
        EXPECT_EQ(0u, asserts.count()) << c.what;
    }
}
