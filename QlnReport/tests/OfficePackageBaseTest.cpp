// The office package base on the test presentation: content types,
// relationships and their new ids, part naming, media copied once, obsolete
// parts, the Office version, and the element and shape helpers. Edited
// packages pass the independent package check.

#include "impl/KROOpenXMLPptArchive.h"

#include "OfficeTestSupport.h"

#include "Foundation/KROCoord2D.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>

using officetest::contains;
using officetest::entryText;
using officetest::text;

namespace {

// Each test works on a freshly zipped presentation package that SetUp opens. Some tests close it
// themselves to check the finished file, so TearDown then closes an already closed package.
class OfficeBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = officetest::zipPackage("presentation", "base.pptx");
        // A fatal failure here makes GoogleTest skip the test body, so no test works on a package
        // that did not open.
        ASSERT_TRUE(m_package.Open(m_path, XB_ZIP_OPEN));
    }
    void TearDown() override { m_package.Close(); }

    // Reads through the open package, so a test sees an edit to the content types before the file
    // is closed.
    std::string types() { return entryText(m_package, "[Content_Types].xml"); }

    KRString m_path;
    KROpenXMLPresentation m_package;
};

// Written with backslashes, while entryText gets the same part with forward slashes; the tests
// rely on both spellings reaching one entry.
const KRString s_slideRels(L"ppt\\slides\\_rels\\slide1.xml.rels");

// The stream is a temporary that is destroyed at the end of its statement, so the file is flushed
// and closed before the path is returned. Binary mode keeps the bytes free of newline translation.
std::string OfficeBaseWriteFile(const std::string& name, const std::string& bytes)
{
    const std::string path = reptest::path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

} // namespace

TEST_F(OfficeBase, ReadsTheOfficeVersionOnOpen)
{
    // SetUp made no call but Open, so opening alone has to provide the version.
    EXPECT_EQ(16, m_package.GetOfficeVersion());
}

TEST_F(OfficeBase, ContentTypeEntriesAreWrittenOncePerExactValue)
{
    // Extensions are compared with their letter case: PNG and png give two entries, and the case
    // carries over into image/PNG and image/png.
    ASSERT_TRUE(m_package.AddContentToContentTypesXml(KRString(L"PNG"), OXML_CONTENT_DEFAULT));
    EXPECT_TRUE(contains(types(), "<Default Extension=\"PNG\" ContentType=\"image/PNG\""));
    ASSERT_TRUE(m_package.AddContentToContentTypesXml(KRString(L"png"), OXML_CONTENT_DEFAULT));
    EXPECT_TRUE(contains(types(), "<Default Extension=\"png\" ContentType=\"image/png\""));
    // Comparing the whole part would also reveal a reordering, not just a second png entry.
    const std::string before = types();
    ASSERT_TRUE(m_package.AddContentToContentTypesXml(KRString(L"png"), OXML_CONTENT_DEFAULT));
    EXPECT_EQ(before, types());
    // The part name goes in with backslashes and has to be stored with forward slashes, the form
    // that part names have in a package.
    ASSERT_TRUE(m_package.AddContentToContentTypesXml(KRString(L"\\ppt\\slides\\slide9.xml"), OXML_CONTENT_SLIDE));
    EXPECT_TRUE(contains(types(), "<Override PartName=\"/ppt/slides/slide9.xml\" ContentType=\"application/"
                                  "vnd.openxmlformats-officedocument.presentationml.slide+xml\""));
    EXPECT_TRUE(m_package.DoValueOfTagExistInContentTypes(KRString(L"PartName"), KRString(L"/ppt/slides/slide9.xml")));
    // The part does not exist: settling the package drops its entry.
    m_package.ResetContentDoc();
    EXPECT_FALSE(contains(types(), "slide9.xml"));
    EXPECT_TRUE(contains(types(), "/ppt/slides/slide1.xml"));
    // The check reads the file at m_path, so the package has to be closed first.
    m_package.Close();
    officetest::checkPackage(m_path);
}

TEST_F(OfficeBase, AddsRelationshipsWithTheNextId)
{
    const KRString sType(KROpenXMLArchive::sm_szRelationTypeImage);
    // The stored target differs from the argument: backslashes become slashes and the blank
    // becomes %20. The new id is rId6 because the slide's largest number so far is 5.
    const KRString sId = m_package.AddTargetInRelsFile(s_slideRels, sType, KRString(L"..\\media\\my image.png"),
                                                       KRString(), KRString());
    EXPECT_EQ("rId6", text(sId));
    EXPECT_TRUE(contains(entryText(m_package, "ppt/slides/_rels/slide1.xml.rels"),
                         "<Relationship Id=\"rId6\" Type=\"" + text(sType) + "\" Target=\"../media/my%20image.png\" />"));
    // The same target and type again: the first id, nothing written.
    const std::string before = entryText(m_package, "ppt/slides/_rels/slide1.xml.rels");
    // The target is spelled with slashes and an unescaped blank this time, so it matches the
    // stored ../media/my%20image.png only if both are brought to one form before the comparison.
    EXPECT_EQ("rId6", text(m_package.AddTargetInRelsFile(s_slideRels, sType, KRString(L"../media/my image.png"),
                                                         KRString(), KRString())));
    EXPECT_EQ(before, entryText(m_package, "ppt/slides/_rels/slide1.xml.rels"));
    EXPECT_EQ("rId6", text(m_package.GetIdOfTarget(s_slideRels, KRString(L"../media/my%20image.png"))));
    EXPECT_EQ("../charts/chart1.xml", text(m_package.GetTargetOfId(s_slideRels, KRString(L"rId2"))));
    // An unknown id gives an empty string, which the removal check at the end of this test relies
    // on too.
    EXPECT_EQ("", text(m_package.GetTargetOfId(s_slideRels, KRString(L"rId99"))));

    // An id passed as the last argument is used as it stands instead of a generated one. The mode
    // argument becomes the TargetMode attribute.
    EXPECT_EQ("x9", text(m_package.AddTargetInRelsFile(s_slideRels, KRString(KROpenXMLArchive::sm_szRelationTypeHyperLink),
                                                       KRString(L"http://example.org/a b"), KRString(L"External"),
                                                       KRString(L"x9"))));
    EXPECT_TRUE(contains(entryText(m_package, "ppt/slides/_rels/slide1.xml.rels"),
                         "Target=\"http://example.org/a%20b\" TargetMode=\"External\""));
    // The replacement changes the target but keeps the id, so whatever refers to rId5 now reaches
    // tag7.xml.
    ASSERT_TRUE(m_package.ReplaceTargetInRelsFile(s_slideRels, KRString(L"../tags/tag1.xml"), KRString(L"../tags/tag7.xml")));
    EXPECT_EQ("../tags/tag7.xml", text(m_package.GetTargetOfId(s_slideRels, KRString(L"rId5"))));
    ASSERT_TRUE(m_package.RemoveRelationFromRelsFile(s_slideRels, KRString(L"x9")));
    EXPECT_EQ("", text(m_package.GetTargetOfId(s_slideRels, KRString(L"x9"))));
}

// The largest number counts, not the last one or the number of entries: rId1, rId7, rId3_C gives
// rId8. Ids without a number, such as a and b, let the count start at rId1, and 2147483646 may
// still step to the largest int.
TEST_F(OfficeBase, NewRelationshipIdFollowsTheLargestNumber)
{
    struct Case
    {
        const char* ids;
        const char* expected;
    };
    // The last case: the largest number has no successor in an int.
    const Case cases[] = {{"rId1 rId7 rId3_C", "rId8"}, {"a b", "rId1"}, {"rId2147483646", "rId2147483647"},
                          {"rId2147483647 rId1", ""}};
    // Each case writes this part anew, so the ids of one case do not count in the next.
    const KRString sPart(L"ppt\\x\\_rels\\ids.rels");
    for (const Case& c : cases)
    {
        std::string xml = "<Relationships>";
        std::istringstream ids(c.ids);
        // Every target is a t followed by its id, so none equals the added target "new" and no
        // existing relationship can be reused in place of a new id.
        for (std::string id; ids >> id;) xml += "<Relationship Id=\"" + id + "\" Type=\"t\" Target=\"t" + id + "\"/>";
        xml += "</Relationships>";
        ASSERT_TRUE(m_package.WriteDataRaw(sPart, xml.data(), static_cast<unsigned int>(xml.size()), true));
        EXPECT_EQ(c.expected, text(m_package.AddTargetInRelsFile(sPart, KRString(L"t"), KRString(L"new"), KRString(),
                                                                KRString())))
            << c.ids;
        // An empty expected id stands for a refusal, and a refused call has to leave the part byte
        // for byte as it was.
        if (*c.expected == 0)
        {
            EXPECT_EQ(xml, entryText(m_package, "ppt/x/_rels/ids.rels"));
        }
    }
}

TEST_F(OfficeBase, ListsRelationshipTargetsOfAKind)
{
    KRStringArray asTargets;
    KRStringArray asIds;
    // Targets and ids are parallel arrays: index 0 in one belongs to index 0 in the other.
    ASSERT_TRUE(m_package.GetRelsRelationFiles(s_slideRels, TARGET_CHART, &asTargets, &asIds));
    ASSERT_EQ(1, asTargets.GetNumItems());
    EXPECT_EQ("../charts/chart1.xml", text(asTargets.Get(0)));
    EXPECT_EQ("rId2", text(asIds.Get(0)));
    // The id array may be null. The target array still holds the chart from the call before, so
    // finding the control at index 0 shows that old results are cleared, not appended to.
    ASSERT_TRUE(m_package.GetRelsRelationFiles(s_slideRels, TARGET_ACTIVEX, &asTargets, nullptr));
    EXPECT_EQ("../activeX/activeX1.xml", text(asTargets.Get(0)));
    // Finding nothing returns false and still empties the array, so a caller cannot mistake the
    // earlier control for a result.
    EXPECT_FALSE(m_package.GetRelsRelationFiles(s_slideRels, TARGET_IMAGE, &asTargets, nullptr));
    EXPECT_EQ(0, asTargets.GetNumItems());
    EXPECT_FALSE(m_package.GetRelsRelationFiles(s_slideRels, TARGET_CHART_RELS, &asTargets, nullptr));
    // The target array is required: the slide has a chart, yet the call fails without a place to
    // put it.
    EXPECT_FALSE(m_package.GetRelsRelationFiles(s_slideRels, TARGET_CHART, nullptr, nullptr));
}

TEST_F(OfficeBase, PackageRelationshipsForKrfxFilesAndSlides)
{
    // The id is counted separately from the file name: krfx2.krfx gets krfx1 because it is the
    // first such relationship.
    EXPECT_EQ("krfx1", text(m_package.AddFileToPresentationRels(KRString(L"krfx2.krfx"))));
    const std::string rels = entryText(m_package, "_rels/.rels");
    // The first krfx file also brings a relationship to krfxReferenceIds.xml, which has to stand
    // before the file's own entry.
    const size_t reference = rels.find("Id=\"krfxReference\"");
    ASSERT_NE(std::string::npos, reference);
    EXPECT_LT(reference, rels.find("Id=\"krfx1\""));
    EXPECT_TRUE(contains(rels, "Target=\"ppt/krfxFiles/krfxReferenceIds.xml\""));
    EXPECT_TRUE(contains(rels, "Target=\"ppt/krfxFiles/krfx2.krfx\""));
    // The shorter extension in capitals is accepted as well and takes the next number of the same
    // series.
    EXPECT_EQ("krfx2", text(m_package.AddFileToPresentationRels(KRString(L"krfx5.KRF"))));
    // A file that is already registered gives back its first id, although krfx2 has been handed
    // out since.
    EXPECT_EQ("krfx1", text(m_package.AddFileToPresentationRels(KRString(L"krfx2.krfx"))));
    // Slides are numbered in the rId series, which the two krfx ids before did not advance.
    EXPECT_EQ("rId5", text(m_package.AddFileToPresentationRels(KRString(L"slide3.xml"))));
    const std::string before = entryText(m_package, "_rels/.rels");
    // The last extension decides, so a.krfx.txt is refused in spite of the krfx in its middle.
    for (const wchar_t* pszName : {L"a.png", L"a.krfx.txt", L"noextension"})
        EXPECT_EQ("", text(m_package.AddFileToPresentationRels(KRString(pszName))));
    EXPECT_EQ(before, entryText(m_package, "_rels/.rels"));
}

TEST_F(OfficeBase, NextFileNameTakesTheLargestNumberOfTheFolder)
{
    // Empty entries are enough here, since the next name depends on entry names and not on their
    // content.
    const std::string empty;
    for (const char* name : {"ppt/charts/chart3.xml", "ppt/charts/colors3.xml", "ppt/charts/style3.xml",
                             "ppt/charts/_rels/chart3.xml.rels"})
        ASSERT_TRUE(m_package.WriteDataRaw(KRString(name), empty.data(), 0, true));
    // A relative target is resolved to a package path with backslashes. The number in the argument
    // does not matter: chart1.xml asks for the series, and chart3.xml as its largest member gives
    // chart4.xml.
    EXPECT_EQ("ppt\\charts\\chart4.xml", text(m_package.GetNextFileName(KRString(L"../charts/chart1.xml"))));
    EXPECT_EQ("ppt\\charts\\_rels\\chart4.xml.rels",
              text(m_package.GetNextFileName(KRString(L"ppt\\charts\\_rels\\chart1.xml.rels"))));
    // Without a folder there is no place to look for used numbers, and the result is empty.
    EXPECT_EQ("", text(m_package.GetNextFileName(KRString(L"chart1.xml"))));
    // A number without a successor in an int.
    ASSERT_TRUE(m_package.WriteDataRaw(KRString(L"ppt/charts/chart2147483647.xml"), empty.data(), 0, true));
    EXPECT_EQ("", text(m_package.GetNextFileName(KRString(L"../charts/chart1.xml"))));
}

TEST_F(OfficeBase, SavesDocumentsUnderNewPartNames)
{
    KRXmlDocument doc;
    doc.CreateRootElement(KRString(L"c:chartSpace"));
    TargetType eKind = TARGET_CHART;
    // With true the result is a target relative to a part's folder, ready for a relationship; with
    // false, as in the next case, it is the package path with backslashes.
    EXPECT_EQ("../charts/chart3.xml", text(m_package.RenameAndSaveDocument(doc, eKind, true)));
    EXPECT_EQ("<c:chartSpace />", entryText(m_package, "ppt/charts/chart3.xml"));
    eKind = TARGET_NOTES_SLIDE_RELS;
    EXPECT_EQ("ppt\\notesSlides\\_rels\\notesSlide2.xml.rels", text(m_package.RenameAndSaveDocument(doc, eKind, false)));
    // These kinds yield no name for a saved document. Counting the entries under ppt before and
    // after shows that the refusal leaves no part behind.
    for (TargetType eNone : {TARGET_IMAGE, TARGET_VML_DRAWING})
    {
        KRStringArray asBefore;
        ASSERT_TRUE(m_package.FindFiles(KRString(L"ppt"), true, &asBefore));
        EXPECT_EQ("", text(m_package.RenameAndSaveDocument(doc, eNone, true)));
        KRStringArray asAfter;
        ASSERT_TRUE(m_package.FindFiles(KRString(L"ppt"), true, &asAfter));
        EXPECT_EQ(asBefore.GetNumItems(), asAfter.GetNumItems());
    }
}

TEST_F(OfficeBase, MediaFilesAreCopiedOnce)
{
    // The escape ends after 89 because P is not a hexadecimal digit. The first byte lies outside
    // ASCII, so a copy that passed through a text conversion would show.
    const std::string png = OfficeBaseWriteFile("Picture.PNG", "\x89PNG-bytes");
    const std::string jpg = OfficeBaseWriteFile("photo.jpg", "jpeg-bytes");
    const std::string gif = OfficeBaseWriteFile("anim.gif", "gif-bytes");
    const std::string empty;
    // These names occupy image1 and image10. The expected image2.png shows that the first free
    // number is taken, not the one after the largest, and that video1.avi does not count as an
    // image.
    for (const char* name : {"ppt/media/image1.png", "ppt/media/image10.jpeg", "ppt/media/video1.avi"})
        ASSERT_TRUE(m_package.WriteDataRaw(KRString(name), empty.data(), 0, true));
    KRString sTarget;
    ASSERT_TRUE(m_package.AddMediaFileToArchive(KRString(png.c_str()), sTarget));
    // The source extension PNG is stored in lower case.
    EXPECT_EQ("../media/image2.png", text(sTarget));
    EXPECT_EQ("\x89PNG-bytes", entryText(m_package, "ppt/media/image2.png"));
    // The same source again: the stored copy.
    ASSERT_TRUE(m_package.AddMediaFileToArchive(KRString(png.c_str()), sTarget));
    EXPECT_EQ("../media/image2.png", text(sTarget));
    ASSERT_TRUE(m_package.AddMediaFileToArchive(KRString(jpg.c_str()), sTarget));
    // The extension jpg is stored as jpeg. The number is 3 because image2 is taken, even though
    // that one is a png: images share one numbering across their extensions.
    EXPECT_EQ("../media/image3.jpeg", text(sTarget));
    EXPECT_TRUE(contains(types(), "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\""));
    KRStringArray asBefore;
    ASSERT_TRUE(m_package.FindFiles(KRString(L"ppt\\media"), true, &asBefore));
    // Neither an unsupported kind nor a missing source may leave an entry in the media folder,
    // which the counts around these calls verify.
    EXPECT_FALSE(m_package.AddMediaFileToArchive(KRString(gif.c_str()), sTarget));
    EXPECT_FALSE(m_package.AddMediaFileToArchive(KRString(reptest::path("missing.png").c_str()), sTarget));
    KRStringArray asAfter;
    ASSERT_TRUE(m_package.FindFiles(KRString(L"ppt\\media"), true, &asAfter));
    EXPECT_EQ(asBefore.GetNumItems(), asAfter.GetNumItems());
}

TEST(OfficeEmbeddedFiles, SourcePathsMatchInAnyLetterCase)
{
    KROpenXMLEmbeddedFiles files;
    // Both paths name the same source apart from letter case, and the entry added first wins: the
    // lookup gives image1.png, not image2.png.
    files.AddPath(KRString(L"C:/Pictures/A.png"), KRString(L"../media/image1.png"));
    files.AddPath(KRString(L"c:/pictures/a.PNG"), KRString(L"../media/image2.png"));
    EXPECT_EQ("../media/image1.png", text(files.GetInternalPath(KRString(L"c:/PICTURES/a.png"))));
    EXPECT_EQ("", text(files.GetInternalPath(KRString(L"c:/pictures/b.png"))));
}

TEST_F(OfficeBase, DeletesObsoletePartsAndTheirContentTypes)
{
    // The list gets a duplicate and a part that does not exist; neither may make the deletion
    // fail.
    m_package.AddObsoleteFile(KRString(L"ppt\\tags\\tag1.xml"));
    m_package.AddObsoleteFile(KRString(L"ppt\\tags\\tag1.xml"));
    m_package.AddObsoleteFile(KRString(L"ppt\\tags\\missing.xml"));
    ASSERT_TRUE(m_package.DeleteObsoleteFiles());
    // The list is empty after a successful run, including the entry that had no part to delete.
    EXPECT_EQ(0, m_package.GetObsoleteFiles().GetNumItems());
    EXPECT_EQ(-1, m_package.FindFile(KRString(L"ppt/tags/tag1.xml")));
    EXPECT_FALSE(contains(types(), "tag1.xml"));
}

TEST(OfficeDocument, ShapePositionAndSizeFromTheStyle)
{
    struct Case
    {
        const char* style;
        int flag;
        bool ok;
        int x, y, cx, cy;
    };
    // Results are in EMU, 12700 to a point and 914400 to an inch, so 100pt gives 1270000. With
    // flag 1 a size is enough; with 0 a position is needed too, though the size is still written.
    // A width in px is accepted but leaves cx alone. 3000in would be 2743200000, which is beyond
    // an int.
    const Case cases[] = {
        {"position:absolute;width:100pt;height:1in", 1, true, -1, -1, 1270000, 914400},
        {"position:absolute;width:100pt;height:1in", 0, false, -1, -1, 1270000, 914400},
        {"left:1pt; top : 2in;width:3pt;height:4pt;", 0, true, 12700, 1828800, 38100, 50800},
        {"width:auto;height:50pt", 1, false, -1, -1, -1, -1},
        {"width:10px;height:2pt", 1, true, -1, -1, -1, 25400},
        // No int holds these sizes: they read as sizes without a number.
        {"width:1e30pt;height:1pt", 1, false, -1, -1, -1, -1},
        {"width:3000in;height:1pt", 1, false, -1, -1, -1, -1},
    };
    KROpenXMLDocument doc;
    for (const Case& c : cases)
    {
        KRXmlElement shape("v:shape");
        shape.AddAttributeString(KRString(L"style"), KRString(c.style));
        // The outputs start at -1, so a -1 in the table means that the call did not write that
        // value.
        int x = -1, y = -1, cx = -1, cy = -1;
        EXPECT_EQ(c.ok, doc.GetShapePosAndSize(&shape, x, y, cx, cy, c.flag)) << c.style;
        EXPECT_EQ(c.x, x) << c.style;
        EXPECT_EQ(c.y, y) << c.style;
        EXPECT_EQ(c.cx, cx) << c.style;
        EXPECT_EQ(c.cy, cy) << c.style;
    }
    // The style is complete, so the refusal comes from the element's name: v:rect is not v:shape.
    KRXmlElement other("v:rect");
    other.AddAttributeString(KRString(L"style"), KRString(L"width:1pt;height:1pt"));
    int x = 0, y = 0, cx = 0, cy = 0;
    EXPECT_FALSE(doc.GetShapePosAndSize(&other, x, y, cx, cy, 1));
    EXPECT_FALSE(doc.GetShapePosAndSize(nullptr, x, y, cx, cy, 1));
}

TEST(OfficeDocument, AspectRatioFit)
{
    struct Case
    {
        int w, h;
        float aspect;
        int rw, rh;
    };
    // A ratio that is not a positive number keeps the size.
    const Case cases[] = {{400, 300, 2.0f, 400, 200}, {400, 300, 1.0f, 300, 300}, {400, 300, 0.0f, 400, 300},
                          {0, 0, 0.0f, 0, 0},         {400, 300, -1.0f, 400, 300}, {400, 300, std::nanf(""), 400, 300}};
    KROpenXMLDocument doc;
    for (const Case& c : cases)
    {
        // The result is the largest size of the wanted ratio inside the given one. For 400 x 300,
        // ratio 2 keeps the width and gives a height of 400 / 2 = 200; ratio 1 keeps the height
        // and gives a width of 300.
        const KRIntSize2D size = doc.GetNewSizeFromAspectRatio(KRIntSize2D(c.w, c.h), c.aspect);
        EXPECT_EQ(c.rw, size.width) << c.w << "x" << c.h << " " << c.aspect;
        EXPECT_EQ(c.rh, size.height) << c.w << "x" << c.h << " " << c.aspect;
    }
}

TEST(OfficeDocument, ElementSearchKnowsContentControls)
{
    KROpenXMLDocument doc;
    // Fatal on failure, because the next lines follow the root element's pointers unchecked.
    ASSERT_TRUE(doc.LoadFile(KRString((std::string(QLN_OFFICE_PACKAGES) + "/document/word/document.xml").c_str())));
    KRXmlElement* pBody = doc.GetRootElement()->GetFirstChildElement(KRString(L"w:body"));
    KROArray<KRXmlElement*, KRXmlElement*> aTexts;
    KROpenXMLDocument::FindAllElements(pBody, KRString(L"w:t"), &aTexts, true, false);
    // The group's own text, not the plain control's inside it or beside it.
    ASSERT_EQ(2, aTexts.GetSize());
    EXPECT_EQ("Group title", text(aTexts.GetAt(0)->GetValue()));
    EXPECT_EQ("Body text", text(aTexts.GetAt(1)->GetValue()));
    // Emptied so that the count of 2 below belongs to the second search alone.
    aTexts.RemoveAll();
    // With both flags reversed, the plain control's text that the first search left out becomes
    // the first hit.
    KROpenXMLDocument::FindAllElements(pBody, KRString(L"w:t"), &aTexts, false, true);
    ASSERT_EQ(2, aTexts.GetSize());
    EXPECT_EQ("Plain", text(aTexts.GetAt(0)->GetValue()));
    // Without flags the search for a single element passes over the plain control and finds the
    // group's own text.
    EXPECT_EQ("Group title", text(KROpenXMLDocument::FindFirstElement(pBody, KRString(L"w:t"))->GetValue()));
    KRXmlElement* pGroup = pBody->GetFirstChildElement(KRString(L"w:sdt"));
    EXPECT_TRUE(KROpenXMLDocument::IsSdtGroup(pGroup));
    // The sibling after the group has to be told apart from it, so the test for a group may not
    // accept whatever element follows.
    EXPECT_FALSE(KROpenXMLDocument::IsSdtGroup(pGroup->GetNextSiblingElement()));
    KRXmlElement* pInner = KROpenXMLDocument::FindFirstElement(pGroup, KRString(L"w:p"));
    // The search climbs from the paragraph to the enclosing control and returns that same element;
    // a name that no ancestor bears gives null.
    EXPECT_EQ(pGroup, doc.GetAncestor(pInner, KRString(L"w:sdt")));
    EXPECT_EQ(nullptr, doc.GetAncestor(pInner, KRString(L"w:tbl")));
    EXPECT_FALSE(KROpenXMLDocument::IsStdAroundContent(pGroup, KRString(L"SIT_TABLE")));
    EXPECT_FALSE(KROpenXMLDocument::IsStdAroundContent(pGroup, KRString(L"SIT_TEXT")));
}
