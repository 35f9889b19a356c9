// The presentation package editor on the slideshow test package (a static
// slide with texts, pictures, a table, a chart and a 3D viewer control with
// its VML drawing and WMF picture; a generic slide with a chart, notes, a
// tags part and a control; a closing static slide): the slide list,
// duplication and removal, the clean-up, and every setter. Each package the
// tests finish passes the independent package check.

#include "impl/KROFormattedText.h"
#include "impl/KROOpenXMLPptArchive.h"

#include "qlnRepTable.h"

#include "AssertTestSupport.h"
#include "OfficeEditTestSupport.h"
#include "OfficeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

using officetest::contains;
using officetest::text;

namespace {

// Each test edits its own zipped copy of the slideshow. The helpers entry() and has() close and
// reopen the package, while finish() leaves it closed, so a test that goes on after finish() has
// to open a package again.
class OfficePresentation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = officetest::zipPackage("slideshow", "show.pptx");
        ASSERT_TRUE(m_ppt.Open(m_path, XB_ZIP_OPEN));
        // The slide list is built as a separate step after opening; the tests read it through
        // GetSlideContentArray().
        ASSERT_TRUE(m_ppt.CreateSlideContentList());
    }

    // The text of an entry, after what was written is settled, with empty
    // elements printed as the test packages write them.
    std::string entry(const char* pszName)
    {
        // Closing writes out the pending edits and reopening lets the test continue, so the text
        // returned is what the saved file holds. The package has to be open on entry and is open
        // again on return.
        EXPECT_TRUE(m_ppt.Close());
        EXPECT_TRUE(m_ppt.ReOpenFile());
        return officeedit::squeezed(officetest::entryText(m_ppt, pszName));
    }

    bool has(const char* pszName) { return entry(pszName) != "<none>"; }

    void put(const char* pszName, const std::string& content)
    {
        // A fatal assertion in a helper leaves the helper only; the test is marked as failed but
        // its body runs on.
        ASSERT_TRUE(m_ppt.WriteDataRaw(KRString(pszName), content.data(), static_cast<unsigned int>(content.size()), true));
    }

    // Closes the package and runs the package check on it.
    void finish(const std::string& keepName)
    {
        // The check needs the closed file. An empty name means that the package is checked but no
        // copy of it is kept.
        ASSERT_TRUE(m_ppt.Close());
        officetest::checkPackage(m_path);
        if (!keepName.empty()) officetest::keepPackage(m_path, keepName);
    }

    // Follows the slide ids in presentation.xml through its relationships to file names, so it
    // shows the order of the presentation and not that of the slide list in memory.
    std::string slideOrder()
    {
        KRStringArray asIds;
        (void)m_ppt.GetPresentationSlideIdList(&asIds);
        std::string out;
        for (int i = 0; i < asIds.GetNumItems(); ++i)
        {
            const KRString sTarget = m_ppt.GetTargetOfId(KRString(L"ppt\\_rels\\presentation.xml.rels"), asIds.Get(i));
            // Targets look like slides/slide1.xml; dropping the 7 characters of slides/ leaves
            // slide1.xml.
            out += (i ? " " : "") + text(sTarget.Mid(7));
        }
        return out;
    }

    // A picture file for the setters: a PNG of 2 x 1 pixels.
    static KRString pictureFile()
    {
        static const char s_acPng[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x02\x00\x00\x00\x7b\x40\xe8\xdd\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\x00\x04\xff\x01\x07\x00\x01\xff\xe2\x23\x9e\x59\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
        const std::string path = reptest::path("picture.png");
        // The array contains zero bytes, so its length has to come from sizeof; the 1 taken off is
        // the terminating zero of the literal. The temporary stream is closed before the path is
        // returned.
        std::ofstream(path, std::ios::binary).write(s_acPng, sizeof(s_acPng) - 1);
        return KRString(path.c_str());
    }

    KRString m_path;
    KROpenXMLPresentation m_ppt;
};

} // namespace

TEST_F(OfficePresentation, ListsTaggedSlidesInNumberOrder)
{
    const KRSlideContentPtrArray& list = *m_ppt.GetSlideContentArray();
    ASSERT_EQ(3, list.GetSize());
    const char* const apszFiles[3] = {"slide1.xml", "slide2.xml", "slide3.xml"};
    // The third slide has rId5, so an id cannot be worked out from the slide's number; each list
    // entry has to carry its own.
    const char* const apszIds[3] = {"rId2", "rId3", "rId5"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(apszFiles[i], text(list.GetAt(i)->GetSlideFilename()));
        EXPECT_EQ(apszIds[i], text(list.GetAt(i)->GetSlideRelId()));
        EXPECT_EQ(std::string("ppt\\slides\\_rels\\") + apszFiles[i] + ".rels", text(list.GetAt(i)->GetSlideRelsPath()));
    }
    EXPECT_EQ("SIT_KRFX", text(list.GetAt(1)->GetKRFxTags()->Get(0)));
    EXPECT_EQ(3, m_ppt.SlideCount());
    EXPECT_EQ("slide1.xml slide2.xml slide3.xml", slideOrder());
}

TEST_F(OfficePresentation, AddsSlideListEntriesAboveEveryIdentifier)
{
    struct Case
    {
        const char* before;
        const char* expected;
    };
    // The new identifier is the largest one plus one, 258 + 1 = 259, and the relationship follows
    // rId5 as rId6. Before rId3 the entry lands in front of identifier 257; with an empty or
    // unknown id it goes to the end of the list.
    const Case cases[] = {
        {"rId3", "<p:sldId id=\"256\" r:id=\"rId2\"/><p:sldId id=\"259\" r:id=\"rId6\"/><p:sldId id=\"257\""},
        {"", "<p:sldId id=\"258\" r:id=\"rId5\"/><p:sldId id=\"259\" r:id=\"rId6\"/></p:sldIdLst>"},
        {"rId99", "<p:sldId id=\"258\" r:id=\"rId5\"/><p:sldId id=\"259\" r:id=\"rId6\"/></p:sldIdLst>"},
    };
    for (const Case& c : cases)
    {
        // A fresh editor each time: the identifiers it gave stay with it.
        const KRString sPath = officetest::zipPackage("slideshow", "add.pptx");
        KROpenXMLPresentation fresh;
        ASSERT_TRUE(fresh.Open(sPath, XB_ZIP_OPEN));
        ASSERT_TRUE(fresh.AddSlideToPresentationXml(KRString(L"slide9.xml"), KRString(c.before)));
        // The entry is read from the saved file, so this local editor is closed and reopened just
        // as entry() does for the fixture's one.
        ASSERT_TRUE(fresh.Close());
        ASSERT_TRUE(fresh.ReOpenFile());
        const std::string presentation = officeedit::squeezed(officetest::entryText(fresh, "ppt/presentation.xml"));
        EXPECT_TRUE(contains(presentation, c.expected)) << c.before << "\n" << presentation;
    }
}

TEST_F(OfficePresentation, SlideIdentifierAtTheIntLimitIsRefused)
{
    std::string presentation = entry("ppt/presentation.xml");
    // The 8 characters replaced are id="258", the largest identifier, so the next one would have
    // to be 2147483648.
    presentation.replace(presentation.find("id=\"258\""), 8, "id=\"2147483647\"");
    put("ppt/presentation.xml", presentation);
    EXPECT_FALSE(m_ppt.AddSlideToPresentationXml(KRString(L"slide9.xml"), KRString()));
    // The refusal has to come before anything is stored: after settling, the presentation does not
    // mention the slide.
    EXPECT_FALSE(contains(entry("ppt/presentation.xml"), "slide9"));
}

TEST_F(OfficePresentation, DuplicatesAGenericSlideWithItsOwnParts)
{
    KRString sFirst;
    KRString sSecond;
    // Slides 1 to 3 exist, yet the first copy is slide6.xml: its number goes with its new
    // relationship id, rId6 after rId5. The second copy then gets 7.
    ASSERT_TRUE(m_ppt.DuplicateSlide(KRString(L"slide2.xml"), sFirst));
    ASSERT_TRUE(m_ppt.DuplicateSlide(KRString(L"slide2.xml"), sSecond));
    EXPECT_EQ("slide6.xml", text(sFirst));
    EXPECT_EQ("slide7.xml", text(sSecond));
    // Titles that show the order in a converted copy.
    EXPECT_TRUE(m_ppt.SetText(KRString(L"SIT_TITLE"), KRString(L"Copy one"), KRString(L"SIT1_TITLE"), sFirst));
    // The copies still share the source's generic tag, so the file name is what directs each title
    // to its own slide.
    EXPECT_TRUE(m_ppt.SetText(KRString(L"SIT_TITLE"), KRString(L"Copy two"), KRString(L"SIT2_TITLE"), sSecond));
    // Each copy goes directly before its source. The second therefore stands behind the first, and
    // the copies keep the order in which they were made.
    EXPECT_EQ("slide1.xml slide6.xml slide7.xml slide2.xml slide3.xml", slideOrder());
    EXPECT_EQ(5, m_ppt.GetSlideContentArray()->GetSize());

    const std::string rels = entry("ppt/slides/_rels/slide6.xml.rels");
    // The tags, chart and notes parts are copied under new numbers, so an edit to the copy does
    // not reach the source slide. The control target is activeX2.xml, a part the package already
    // has.
    EXPECT_TRUE(contains(rels, "Target=\"../tags/tag2.xml\"")) << rels;
    EXPECT_TRUE(contains(rels, "Target=\"../charts/chart3.xml\"")) << rels;
    EXPECT_TRUE(contains(rels, "Target=\"../notesSlides/notesSlide2.xml\"")) << rels;
    EXPECT_TRUE(contains(rels, "Target=\"../activeX/activeX2.xml\"")) << rels;
    // Notes point back at their slide. The copied notes have to name slide6.xml, while the
    // original ones still name slide2.xml.
    EXPECT_TRUE(contains(entry("ppt/notesSlides/_rels/notesSlide2.xml.rels"), "../slides/slide6.xml"));
    EXPECT_TRUE(contains(entry("ppt/notesSlides/_rels/notesSlide1.xml.rels"), "../slides/slide2.xml"));
    // A chart brings its embedded workbook, which is copied as well, so the two charts do not
    // share their data.
    EXPECT_TRUE(contains(entry("ppt/charts/_rels/chart3.xml.rels"), "Microsoft_Office_Excel_Worksheet3.xlsx"));
    const std::string types = entry("[Content_Types].xml");
    for (const char* pszPart : {"/ppt/slides/slide6.xml", "/ppt/tags/tag2.xml", "/ppt/notesSlides/notesSlide2.xml",
                                "/ppt/charts/chart3.xml", "/ppt/slides/slide7.xml"})
        EXPECT_TRUE(contains(types, std::string("PartName=\"") + pszPart + "\"")) << pszPart;

    // The report flow: the source goes, then the clean-up.
    KRString sSource(L"rId3");
    // RemoveSlide takes the relationship id, not the file name; rId3 is slide2.xml, the source of
    // both copies.
    ASSERT_TRUE(m_ppt.RemoveSlide(sSource));
    EXPECT_EQ("slide1.xml slide6.xml slide7.xml slide3.xml", slideOrder());
    // The slide part and its relationship part go with the removal itself. The chart is checked
    // after the clean-up, which takes the parts that nothing uses any more.
    EXPECT_FALSE(has("ppt/slides/slide2.xml"));
    EXPECT_FALSE(has("ppt/slides/_rels/slide2.xml.rels"));
    ASSERT_TRUE(m_ppt.RemoveUnusedFiles());
    EXPECT_FALSE(has("ppt/charts/chart2.xml"));
    finish("duplicated.pptx");
}

// Without the rebuild the list gains the copy alone, read from its part;
// the other entries stay as they were read until a rebuild.
TEST_F(OfficePresentation, DuplicateWithoutRebuildAddsTheCopyAlone)
{
    // Changes a tag in the slide's part after the list was read. The list still shows SIT2_TEXT
    // below, which is how the test tells an untouched entry from one that was read again.
    ASSERT_TRUE(m_ppt.SetTextTag(KRString(L"SIT2_TEXT"), KRString(L"SIT9_TEXT"), KRString(L"slide3.xml")));
    KRString sCopy;
    ASSERT_TRUE(m_ppt.DuplicateSlide(KRString(L"slide2.xml"), sCopy, false));
    EXPECT_EQ("slide6.xml", text(sCopy));
    const KRSlideContentPtrArray& list = *m_ppt.GetSlideContentArray();
    ASSERT_EQ(4, list.GetSize());
    // The copy is appended at the end of the list, at index 3, although in the presentation it
    // stands before its source.
    const KRSlideContent& copy = *list.GetAt(3);
    EXPECT_EQ("slide6.xml", text(copy.GetSlideFilename()));
    EXPECT_EQ("rId6", text(copy.GetSlideRelId()));
    EXPECT_EQ("ppt\\slides\\_rels\\slide6.xml.rels", text(copy.GetSlideRelsPath()));
    EXPECT_EQ("SIT_TITLE", text(copy.GetTitleTags()->Get(0)));
    EXPECT_EQ("SIT_KRFX", text(copy.GetKRFxTags()->Get(0)));
    EXPECT_EQ("SIT2_TEXT", text(list.GetAt(2)->GetTextTags()->Get(0)));

    // The default third argument rebuilds the list: three original slides and two copies make 5,
    // and the tag changed at the start is now found under its new name.
    ASSERT_TRUE(m_ppt.DuplicateSlide(KRString(L"slide2.xml"), sCopy));
    ASSERT_EQ(5, m_ppt.GetSlideContentArray()->GetSize());
    EXPECT_NE(nullptr, m_ppt.GetSlideContentArray()->GetSlideByTag(KRString(L"SIT9_TEXT")));
    EXPECT_EQ(nullptr, m_ppt.GetSlideContentArray()->GetSlideByTag(KRString(L"SIT2_TEXT")));
    finish("");
}

// A package whose slides hold no tag any more (every tagged slide removed)
// is cleaned up as well: the removed slides lose their content types. A
// slide part that cannot be read stops the clean-up before anything goes.
TEST_F(OfficePresentation, CleanUpWithoutTaggedSlides)
{
    // These are the ids of all three tagged slides, so the list runs empty while the package still
    // holds their control parts.
    for (const char* pszId : {"rId2", "rId3", "rId5"})
    {
        KRString sId(pszId);
        ASSERT_TRUE(m_ppt.RemoveSlide(sId)) << pszId;
    }
    EXPECT_EQ(0, m_ppt.GetSlideContentArray()->GetSize());
    ASSERT_TRUE(m_ppt.RemoveUnusedFiles());
    EXPECT_FALSE(contains(entry("[Content_Types].xml"), "/ppt/slides/slide1.xml"));
    EXPECT_FALSE(has("ppt/activeX/activeX1.xml"));
    finish("");

    // finish() closed the first package, so the set-up is run again by hand to get a fresh one
    // with its slide list.
    OfficePresentation::SetUp();
    // The two elements are not closed, so the part cannot be parsed and nobody can tell which
    // parts this slide still uses.
    put("ppt/slides/slide3.xml", "<p:sld><p:cSld>");
    ASSERT_FALSE(m_ppt.RemoveUnusedFiles());
    // Control and drawing parts both have to survive the refusal, since deleting on incomplete
    // knowledge could remove something the unreadable slide needs.
    EXPECT_TRUE(has("ppt/activeX/activeX1.xml"));
    EXPECT_TRUE(has("ppt/drawings/vmlDrawing2.vml"));
}

// The copy took its name from the relationship ids and replaced a slide of
// that name; it takes the next name no part bears.
TEST_F(OfficePresentation, DuplicateTakesTheNextFreeSlideName)
{
    const std::string stray = entry("ppt/slides/slide3.xml");
    // The part exists without an entry in the presentation, so looking at the relationships alone
    // would suggest that slide6.xml is free.
    put("ppt/slides/slide6.xml", stray);
    KRString sNew;
    ASSERT_TRUE(m_ppt.DuplicateSlide(KRString(L"slide1.xml"), sNew));
    EXPECT_EQ("slide7.xml", text(sNew));
    // Compares the whole text, so an overwritten stray slide would show even though a part of that
    // name would still exist.
    EXPECT_EQ(stray, entry("ppt/slides/slide6.xml"));
    finish("");
}

TEST_F(OfficePresentation, DuplicateRefusals)
{
    // The starting value shows that a refused call leaves the output name alone.
    KRString sNew(L"unchanged");
    EXPECT_FALSE(m_ppt.DuplicateSlide(KRString(), sNew));
    // Gives the package a slide part without the relationship part that a copy has to be made
    // from.
    put("ppt/slides/slide8.xml", entry("ppt/slides/slide3.xml"));
    EXPECT_FALSE(m_ppt.DuplicateSlide(KRString(L"slide8.xml"), sNew)) << "no relationship part";
    EXPECT_EQ("unchanged", text(sNew));
    // A slide relationship number at the int limit has no successor.
    std::string presentation = entry("ppt/presentation.xml");
    // The 11 characters replaced are r:id="rId5". The id now carries the largest int, so even a
    // copy of the intact slide1.xml cannot get a new relationship id.
    presentation.replace(presentation.find("r:id=\"rId5\""), 11, "r:id=\"rId2147483647\"");
    put("ppt/presentation.xml", presentation);
    EXPECT_FALSE(m_ppt.DuplicateSlide(KRString(L"slide1.xml"), sNew));
    EXPECT_EQ("unchanged", text(sNew));
    // None of the three refusals may have added a slide to the list.
    EXPECT_EQ(3, m_ppt.SlideCount());
}

TEST_F(OfficePresentation, RemovingAnUnknownSlideRemovesNothing)
{
    KRString sId(L"rId77");
    EXPECT_FALSE(m_ppt.RemoveSlide(sId));
    EXPECT_EQ(3, m_ppt.SlideCount());
    EXPECT_TRUE(has("ppt/slides/slide1.xml"));
    KRString sEmpty;
    // An empty id is refused in the step that edits the presentation part as well, so it does not
    // count as a match for some entry.
    EXPECT_FALSE(m_ppt.RemoveSlideFromPresentationDoc(sEmpty));
}

TEST_F(OfficePresentation, TextSettersMatchTagsInAnyLetterCase)
{
    // With a slide file given, sit1_text finds SIT1_TEXT. The call fills the shapes and gives them
    // the new tag in one go.
    EXPECT_TRUE(m_ppt.SetText(KRString(L"sit1_text"), KRString(L"filled"), KRString(L"SIT1_DONE"), KRString(L"slide1.xml")));
    EXPECT_FALSE(m_ppt.SetText(KRString(L"sit1_text"), KRString(L"x"), KRString(), KRString())) << "exact by tag";
    std::string slide = entry("ppt/slides/slide1.xml");
    // Two shapes carry the tag, and both have to be filled and renamed, not just the first.
    EXPECT_EQ(2, officeedit::count(slide, "<a:t>filled</a:t>"));
    EXPECT_EQ(2, officeedit::count(slide, "name=\"SIT1_DONE\""));
    EXPECT_TRUE(m_ppt.SetTextTag(KRString(L"sit1_title"), KRString(L"SIT1_TITLE_X"), KRString(L"slide1.xml")));
    // An empty new tag is refused, as it would leave the shape without a name to find it by.
    EXPECT_FALSE(m_ppt.SetTextTag(KRString(L"SIT1_TITLE"), KRString(), KRString(L"slide1.xml")));
    // A tag that is not on the slide counts as success here, unlike an empty new tag. A caller
    // cannot tell from the result whether something was renamed.
    EXPECT_TRUE(m_ppt.SetTextTag(KRString(L"NOTHERE"), KRString(L"X"), KRString(L"slide1.xml")));
    EXPECT_TRUE(contains(entry("ppt/slides/slide1.xml"), "name=\"SIT1_TITLE_X\""));
    // A tagged shape without a text body fails and leaves the slide as it was.
    slide = entry("ppt/slides/slide1.xml");
    std::string broken = slide;
    // Renames the text body of the first shape tagged SIT1_DONE, opening and closing tag alike, so
    // the part stays well formed but the shape has no body. The counts 10 and 11 are the lengths
    // of the two tags.
    broken.replace(broken.find("<p:txBody>", broken.find("SIT1_DONE")), 10, "<p:txBodyX>");
    broken.replace(broken.find("</p:txBody>", broken.find("<p:txBodyX>")), 11, "</p:txBodyX>");
    put("ppt/slides/slide1.xml", broken);
    EXPECT_FALSE(m_ppt.SetText(KRString(L"SIT1_DONE"), KRString(L"again"), KRString(), KRString(L"slide1.xml")));
    // The second shape with this tag still has a body, yet nothing of it may be changed: the slide
    // is stored when every tagged shape succeeded or not at all.
    EXPECT_EQ(broken, entry("ppt/slides/slide1.xml"));
    // Puts the intact slide back, so that the picture checks and the final package check do not
    // run on the broken one.
    put("ppt/slides/slide1.xml", slide);

    EXPECT_TRUE(m_ppt.RenamePicture(KRString(L"SIT1_PICTURE"), KRString(L"slide1.xml"), KRString(L"SIT9_PICTURE")));
    // One picture is still named SIT1_PICTURE at this point, so the refusal is due to letter case:
    // picture tags are matched exactly.
    EXPECT_FALSE(m_ppt.RenamePicture(KRString(L"sit1_picture"), KRString(L"slide1.xml"), KRString(L"X")));
    slide = entry("ppt/slides/slide1.xml");
    // Two pictures had the tag, and a single call renames just one of them.
    EXPECT_EQ(1, officeedit::count(slide, "name=\"SIT9_PICTURE\""));
    EXPECT_EQ(1, officeedit::count(slide, "name=\"SIT1_PICTURE\""));
    finish("texts.pptx");
}

TEST(OfficeFrames, FitsPicturesAndKeepsFramesThatWouldNotFit)
{
    struct Case
    {
        int cx, cy, w, h;
        int expectedCx, expectedCy;
    };
    // The frame shrinks along one side until it has the image's ratio. For 800 x 600 the height
    // stays and the width is 2000000 * 800 / 600 = 2666666, cut down to an integer. In the last
    // case the fitted width would be 1 / 2000000000, less than one unit, so the frame is kept.
    const Case cases[] = {
        {3000000, 2000000, 800, 600, 2666666, 2000000},
        {3000000, 2000000, 600, 800, 1500000, 2000000},
        {3000000, 2000000, 300, 200, 3000000, 2000000},
        {3000000, 2000000, 800, 0, 3000000, 2000000},      // no height: the frame stays
        {3000000, 2000000, 0, 600, 3000000, 2000000},      // no width
        {2000000000, 1, 1, 2000000000, 2000000000, 1},     // far beyond an int
    };
    for (const Case& c : cases)
    {
        int cx = c.cx;
        int cy = c.cy;
        oxml::FitFrameToImage(cx, cy, c.w, c.h);
        EXPECT_EQ(c.expectedCx, cx) << c.w << "x" << c.h;
        EXPECT_EQ(c.expectedCy, cy) << c.w << "x" << c.h;
    }
    struct RatioCase
    {
        float ratio;
        int expectedCx, expectedCy;
    };
    // The frame's own ratio is about 1.94. A smaller one narrows it, 1700000 * 1.5 = 2550000, and
    // a larger one lowers it, 3300000 / 2.5 = 1320000. Ratios such as 1e-30 and 1e30 would leave a
    // side of less than one unit, so the frame stays as it is.
    const RatioCase ratios[] = {
        {1.5f, 2550000, 1700000}, {2.5f, 3300000, 1320000}, {0.0f, 3300000, 1700000},
        {1e-30f, 3300000, 1700000}, {1e30f, 3300000, 1700000}, {std::nanf(""), 3300000, 1700000},
    };
    for (const RatioCase& c : ratios)
    {
        int cx = 3300000;
        int cy = 1700000;
        oxml::FitFrameToRatio(cx, cy, c.ratio);
        EXPECT_EQ(c.expectedCx, cx) << c.ratio;
        EXPECT_EQ(c.expectedCy, cy) << c.ratio;
    }
}

TEST_F(OfficePresentation, SetsPicturesUnderOneRelationshipPerTag)
{
    const KRString sPicture = pictureFile();
    EXPECT_FALSE(m_ppt.SetImage(KRString(L"d"), KRString(L"SIT1_PICTURE"), KRString(L"/nonexistent/x.png"), 800, 600,
                                KRString(), KRString(L"slide1.xml"), KRString()));
    // Picture tags are compared with their letter case, so the lower-case tag finds nothing
    // although the picture file and slide are fine.
    EXPECT_FALSE(m_ppt.SetImage(KRString(L"d"), KRString(L"sit1_picture"), sPicture, 800, 600, KRString(),
                                KRString(L"slide1.xml"), KRString()));
    // The same call runs twice, so the counts after the loop show whether a second setting
    // replaces the relationships or adds more.
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(m_ppt.SetImage(KRString(L"the picture"), KRString(L"SIT1_PICTURE"), sPicture, 800, 600, KRString(),
                                   KRString(L"slide1.xml"), KRString(L"https://example.com/a b")));
        if (i == 0)
        {
            // An image of 800 x 600 in a frame of 3000000 x 2000000, as in the frame test. Fitting
            // again starts from the rounded width, and 2666666 * 600 / 800 is 1999999.5, so the
            // size is read after the first pass.
            EXPECT_EQ(2, officeedit::count(entry("ppt/slides/slide1.xml"), "<a:ext cx=\"2666666\" cy=\"2000000\"/>"));
        }
    }
    const std::string slide = entry("ppt/slides/slide1.xml");
    // The relationship id is rId followed by the tag, so both pictures with this tag share one
    // relationship.
    EXPECT_EQ(2, officeedit::count(slide, "r:embed=\"rIdSIT1_PICTURE\""));
    EXPECT_EQ(2, officeedit::count(slide, "descr=\"the picture\""));
    // The link needs a relationship of its own and gets the picture's id with _C added.
    EXPECT_EQ(2, officeedit::count(slide, "<a:hlinkClick r:id=\"rIdSIT1_PICTURE_C\"/>"));
    const std::string rels = entry("ppt/slides/_rels/slide1.xml.rels");
    EXPECT_EQ(1, officeedit::count(rels, "Id=\"rIdSIT1_PICTURE\"")) << "setting a tag again replaces its relationship";
    EXPECT_EQ(1, officeedit::count(rels, "Id=\"rIdSIT1_PICTURE_C\""));
    EXPECT_TRUE(contains(rels, "Target=\"https://example.com/a%20b\" TargetMode=\"External\""));
    // The generic tag's picture is named anew and takes the id of the new name.
    ASSERT_TRUE(m_ppt.SetImage(KRString(L"g"), KRString(L"SIT_PICTURE"), sPicture, 0, 600, KRString(L"SIT3_PICTURE"),
                               KRString(L"slide2.xml"), KRString(L"  \t")));
    const std::string generic = entry("ppt/slides/slide2.xml");
    EXPECT_TRUE(contains(generic, "name=\"SIT3_PICTURE\""));
    // The id is built from the new name and also ends in _GENERIC, since the picture was found by
    // the generic tag.
    EXPECT_TRUE(contains(generic, "r:embed=\"rIdSIT3_PICTURE_GENERIC\""));
    EXPECT_TRUE(contains(generic, "<a:ext cx=\"3000000\" cy=\"2000000\"/>")) << "an image of no width keeps the frame";
    // A link of blanks and a tab counts as no link, so neither the element nor a relationship for
    // it is wanted.
    EXPECT_FALSE(contains(generic, "hlinkClick"));
    finish("pictures.pptx");
}

TEST_F(OfficePresentation, PointsControlsAtKrfxFilesUnderFreshIds)
{
    // The first id the generator would give is taken already: it is drawn again.
    std::srand(7);
    // Takes the first number of the seeded sequence to foresee the id. Seeding with the same value
    // afterwards restarts the sequence, so the first draw in SetKRFX gives this id again; any
    // other use of rand() in between would shift it.
    const KRString sTaken = KRString::MakeForm("sRid%04d", std::rand());
    std::srand(7);
    std::string rels = entry("ppt/slides/_rels/slide1.xml.rels");
    // Occupies the foreseen id with a relationship that has nothing to do with controls.
    rels.insert(rels.find("</Relationships>"), "<Relationship Id=\"" + text(sTaken) +
                                                    "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                                    "relationships/slideLayout\" Target=\"../slideLayouts/slideLayout1.xml\"/>");
    put("ppt/slides/_rels/slide1.xml.rels", rels);
    // The folder of the package itself. A krfx file in there is stored by its bare name, so the
    // pair can be moved together.
    const std::string folder = std::filesystem::path(text(m_path)).parent_path().string();
    ASSERT_TRUE(m_ppt.SetKRFX(KRString(L"SIT1_KRFX"), KRString((folder + "/model.krfx").c_str()), KRString(),
                              KRString(L"SIT1_KRFX_X"), KRString(L"slide1.xml")));
    const std::string slide = entry("ppt/slides/slide1.xml");
    std::smatch match;
    // The format pads to at least 4 digits, and a number from rand() has at most 10 digits when it
    // fits an int of 32 bits, hence the range in the pattern.
    ASSERT_TRUE(std::regex_search(slide, match, std::regex("r:id=\"(sRid[0-9]{4,10})\"")));
    const std::string sNewId = match[1];
    EXPECT_NE(text(sTaken), sNewId);
    // The control is referred to in two places on the slide, and both have to get the same new id,
    // or one of them would point at the old control.
    EXPECT_EQ(2, officeedit::count(slide, "r:id=\"" + sNewId + "\""));
    EXPECT_EQ(3, officeedit::count(slide, "name=\"SIT1_KRFX_X\""));
    rels = entry("ppt/slides/_rels/slide1.xml.rels");
    EXPECT_EQ(1, officeedit::count(rels, "Id=\"" + sNewId + "\""));
    EXPECT_FALSE(contains(rels, "vmlDrawing1.vml")) << "the control's drawing is detached";
    EXPECT_TRUE(contains(entry("ppt/activeX/activeX3.xml"), "ax:value=\"model.krfx\"")) << "in the package's folder";

    // Elsewhere: the path, with backslashes.
    ASSERT_TRUE(m_ppt.SetKRFX(KRString(L"SIT1_KRFX_X"), KRString(L"/reports/out/model.krfx"), KRString(), KRString(),
                              KRString(L"slide1.xml")));
    // Each setting writes a new control part, activeX3.xml first and activeX4.xml now, instead of
    // changing the one in use.
    EXPECT_TRUE(contains(entry("ppt/activeX/activeX4.xml"), "ax:value=\"\\reports\\out\\model.krfx\""));
    EXPECT_FALSE(m_ppt.SetKRFX(KRString(L"NONE_KRFX"), KRString(L"m.krfx"), KRString(), KRString(), KRString(L"slide1.xml")));

    ASSERT_TRUE(m_ppt.RemoveUnusedFiles());
    // SetKRFX detached this drawing from the slide but left the part in the package; the clean-up
    // removes it together with the picture it used.
    EXPECT_FALSE(has("ppt/drawings/vmlDrawing1.vml"));
    EXPECT_FALSE(has("ppt/media/image1.wmf"));
    // Its id rId3 is what the generic slide's control uses: kept, as every
    // slide is asked for an id.
    EXPECT_TRUE(has("ppt/activeX/activeX1.xml"));
    EXPECT_FALSE(has("ppt/activeX/activeX3.xml")) << "replaced by the second setting";
    // The relationship has to go with the part, since a relationship to a missing part would make
    // the package invalid.
    EXPECT_FALSE(contains(entry("ppt/slides/_rels/slide1.xml.rels"), "activeX3.xml"));
    EXPECT_TRUE(has("ppt/drawings/vmlDrawing2.vml"));
    EXPECT_TRUE(has("ppt/media/image2.wmf")) << "the picture of a kept control's shape";
    EXPECT_TRUE(has("ppt/activeX/activeX2.xml"));
    finish("controls.pptx");
}

TEST_F(OfficePresentation, ReplacesAControlByAPicture)
{
    const KRString sPicture = pictureFile();
    // A tag ending in KRFX yields a picture name ending in PICTURE, here SIT1_PICTURE, because no
    // new name is given. The ratio 1.5 turns the control's frame into 2550000 x 1700000.
    ASSERT_TRUE(m_ppt.ConvertKrfxInSlide(KRString(L"SIT1_KRFX"), KRString(), sPicture, 1.5f, KRString(),
                                         KRString(L"slide1.xml"), KRString(L"https://example.com")));
    const std::string slide = entry("ppt/slides/slide1.xml");
    // The control sits in an mc:AlternateContent element, which has to go as a whole; a part of it
    // left behind would still refer to the removed control.
    EXPECT_FALSE(contains(slide, "mc:AlternateContent"));
    EXPECT_FALSE(contains(slide, "Tovrex Plugin")) << "the plug-in warning goes";
    EXPECT_TRUE(contains(slide, "<p:cNvPr id=\"10042\" name=\"SIT1_PICTURE\">"));
    EXPECT_TRUE(contains(slide, "<a:ext cx=\"2550000\" cy=\"1700000\"/>"));
    const std::string rels = entry("ppt/slides/_rels/slide1.xml.rels");
    EXPECT_FALSE(contains(rels, "activeX1.xml"));
    EXPECT_FALSE(contains(rels, "vmlDrawing1.vml")) << "the drawing held only the control's shape";
    // The package already has image1.wmf and image2.wmf, so the png gets number 3: the numbering
    // runs across extensions.
    EXPECT_TRUE(contains(rels, "Target=\"../media/image3.png\""));
    const KRStringArray& obsolete = m_ppt.GetObsoleteFiles();
    // The drawing is noted as obsolete at this point; RemoveUnusedFiles() at the end of the test
    // is what has to make the part disappear. The noted path is found with forward slashes.
    EXPECT_GE(obsolete.Find(KRString(L"ppt/drawings/vmlDrawing1.vml")), 0);

    // A second picture on a slide whose shapes already hold high ids.
    std::string generic = entry("ppt/slides/slide2.xml");
    // Raises the id of an existing shape to 20000. The inserted picture then has to get 20001, as
    // shape ids on a slide must not repeat.
    generic.replace(generic.find("id=\"3\""), 6, "id=\"20000\"");
    put("ppt/slides/slide2.xml", generic);
    ASSERT_TRUE(m_ppt.ConvertKrfxInSlide(KRString(L"SIT_KRFX"), KRString(), sPicture, 2.5f, KRString(L"SIT7_KRFX"),
                                         KRString(L"slide2.xml"), KRString()));
    generic = entry("ppt/slides/slide2.xml");
    EXPECT_TRUE(contains(generic, "<p:cNvPr id=\"20001\" name=\"SIT7_PICTURE\"")) << generic;
    EXPECT_TRUE(contains(generic, "<a:ext cx=\"3300000\" cy=\"1320000\"/>"));
    // The control was replaced a moment ago, so its tag is no longer on the slide and there is
    // nothing left to convert.
    EXPECT_FALSE(m_ppt.ConvertKrfxInSlide(KRString(L"SIT_KRFX"), KRString(), sPicture, 2.5f, KRString(),
                                          KRString(L"slide2.xml"), KRString()));
    // A bare p:pic lacks the child elements that a picture is written into, so InsertImage has to
    // refuse it.
    KRXmlElement picture("p:pic");
    EXPECT_FALSE(m_ppt.InsertImage(sPicture, KRString(L"P"), KRString(), &picture, KRString()));
    ASSERT_TRUE(m_ppt.RemoveUnusedFiles());
    EXPECT_FALSE(has("ppt/drawings/vmlDrawing1.vml"));
    // The controls on both slides are pictures now, so no slide uses the relationship id that
    // keeps this part in the test for setting controls.
    EXPECT_FALSE(has("ppt/activeX/activeX1.xml"));
    finish("converted.pptx");
}

TEST_F(OfficePresentation, RemovesOnlyTheExactPluginWarning)
{
    std::string slide = entry("ppt/slides/slide2.xml");
    // Inserts, by a replacement of length 0, a shape whose text resembles the plug-in warning but
    // is not the same.
    slide.replace(slide.find("<p:sp>"), 0,
                  "<p:sp><p:nvSpPr><p:cNvPr id=\"30\" name=\"Near\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr/>"
                  "<p:txBody><a:bodyPr/><a:p><a:r><a:t>Tovrex Plugin not installed. Press here to install plugin!</a:t>"
                  "</a:r></a:p></p:txBody></p:sp>");
    put("ppt/slides/slide2.xml", slide);
    m_ppt.RemovePluginWarningLinksFromSlide(KRString(L"slide2.xml"));
    slide = entry("ppt/slides/slide2.xml");
    // The shape with the similar text has to stay while the slide's real warning goes, so the text
    // is compared as a whole and not by its beginning or a keyword.
    EXPECT_TRUE(contains(slide, "name=\"Near\""));
    EXPECT_FALSE(contains(slide, "name=\"Warning\""));
    finish("");
}

TEST_F(OfficePresentation, FillsSlideTablesOfTheSameShape)
{
    ASSERT_TRUE(m_ppt.SetTable(KRString(L"SIT1_TABLE"), officeedit::numberedTable(3, 2), KRString(), KRString(L"slide1.xml")));
    const std::string slide = entry("ppt/slides/slide1.xml");
    // The data has as many columns as the template, two, so the grid keeps its widths.
    EXPECT_TRUE(contains(slide, "<a:gridCol w=\"2000000\"/><a:gridCol w=\"2000000\"/>"));
    EXPECT_TRUE(contains(slide, "<a:tr h=\"370840\"><a:tc><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang=\"en-US\" "
                                "sz=\"1200\"/><a:t>r0c0</a:t>"));
    // The first data row takes the header row's format and height. The other two both come from
    // the template's body row with height 300000, so a template grows to the number of data rows.
    EXPECT_EQ(2, officeedit::count(slide, "<a:tr h=\"300000\">"));
    // The run-less template cell gets a run with the body row's first-cell properties.
    EXPECT_TRUE(contains(slide, "<a:r><a:rPr lang=\"de-DE\" smtClean=\"0\" sz=\"1400\"/><a:t>r2c1</a:t></a:r>"));
    // No text of the template may remain next to the new values.
    EXPECT_FALSE(contains(slide, ">Name<"));
    EXPECT_FALSE(contains(slide, ">a<"));
    // A table without rows, an unknown tag and a missing slide are each refused.
    EXPECT_FALSE(m_ppt.SetTable(KRString(L"SIT1_TABLE"), officeedit::numberedTable(0, 2), KRString(), KRString(L"slide1.xml")));
    EXPECT_FALSE(m_ppt.SetTable(KRString(L"SIT9_TABLE"), officeedit::numberedTable(2, 2), KRString(), KRString(L"slide1.xml")));
    EXPECT_FALSE(m_ppt.SetTable(KRString(L"SIT1_TABLE"), officeedit::numberedTable(2, 2), KRString(), KRString(L"slide9.xml")));
    // A frame of a chart carries the tag: it is named anew and nothing else changes.
    ASSERT_TRUE(m_ppt.SetTable(KRString(L"SIT1_CHART"), officeedit::numberedTable(2, 2), KRString(L"SIT2_CHART"), KRString(L"slide1.xml")));
    EXPECT_TRUE(contains(entry("ppt/slides/slide1.xml"), "name=\"SIT2_CHART\""));
    finish("table-same.pptx");
}

TEST_F(OfficePresentation, ReshapesSlideTablesOfAnotherColumnCount)
{
    struct Case
    {
        size_t columns;
        const char* width;
    };
    // The column counts differ from the template's two, so the grid is built anew. Both widths
    // agree with a total of 900 split by integer division: 900 / 7 = 128 and 900 / 4 = 225.
    for (const Case& c : {Case{7, "128"}, Case{4, "225"}})
    {
        // In the second pass finish() has already closed the package, so closing it once more has
        // to succeed too. Each pass then starts from an unedited template.
        ASSERT_TRUE(m_ppt.Close());
        m_path = officetest::zipPackage("slideshow", "reshape.pptx");
        ASSERT_TRUE(m_ppt.Open(m_path, XB_ZIP_OPEN));
        ASSERT_TRUE(m_ppt.CreateSlideContentList());
        ASSERT_TRUE(m_ppt.SetTable(KRString(L"SIT_TABLE"), officeedit::numberedTable(1, c.columns), KRString(L"SIT2_TABLE"),
                                   KRString(L"slide2.xml")));
        const std::string slide = entry("ppt/slides/slide2.xml");
        EXPECT_EQ(static_cast<int>(c.columns), officeedit::count(slide, std::string("<a:gridCol w=\"") + c.width + "\"/>"));
        // One data row gives one table row; the template's remaining rows may not survive.
        EXPECT_EQ(1, officeedit::count(slide, "<a:tr "));
        EXPECT_TRUE(contains(slide, "name=\"SIT2_TABLE\""));
        // The table's properties are carried over although its grid and rows are replaced, so
        // banding and header style stay.
        EXPECT_TRUE(contains(slide, "<a:tblPr firstRow=\"1\" bandRow=\"1\"/>"));
        EXPECT_TRUE(contains(slide, "<a:r><a:rPr lang=\"de-DE\" smtClean=\"0\" sz=\"1400\"/><a:t>r0c0</a:t></a:r>"
                                    "<a:endParaRPr lang=\"de-DE\" sz=\"1400\"/>"));
        // Both results are checked, but just the one with seven columns is kept.
        finish(c.columns == 7 ? "table-reshaped.pptx" : "");
    }
}

TEST_F(OfficePresentation, TemplateRowsShorterThanTheGridReadNoCellBeyondTheirLast)
{
    std::string slide = entry("ppt/slides/slide1.xml");
    // The body row loses its second cell, the header row its first.
    const size_t uBody = slide.find("<a:tr h=\"300000\">");
    // Skips the first cell by searching from its closing tag, so uSecond is the start of the row's
    // second cell.
    const size_t uSecond = slide.find("<a:tc>", slide.find("</a:tc>", uBody));
    // The 7 is the length of the closing tag </a:tc>, which has to be erased as well to keep the
    // slide well formed.
    slide.erase(uSecond, slide.find("</a:tc>", uSecond) + 7 - uSecond);
    // The 17 is the length of the opening row tag, so uHeader points at the row's first cell.
    const size_t uHeader = slide.find("<a:tr h=\"370840\">") + 17;
    slide.erase(uHeader, slide.find("</a:tc>", uHeader) + 7 - uHeader);
    put("ppt/slides/slide1.xml", slide);
    ASSERT_TRUE(m_ppt.SetTable(KRString(L"SIT1_TABLE"), officeedit::numberedTable(2, 2), KRString(), KRString(L"slide1.xml")));
    slide = entry("ppt/slides/slide1.xml");
    for (const char* pszCell : {"r0c0", "r0c1", "r1c0", "r1c1"}) EXPECT_TRUE(contains(slide, pszCell)) << pszCell;
    // The data is 2 x 2, so four cells are expected although each template row offers just one:
    // the missing ones have to be filled in from what the row has.
    EXPECT_EQ(4, officeedit::count(slide, "<a:tc>"));
    finish("");
}

// The template's table is file content: one without its grid, properties
// or first row is logged and left as it was, never asserted.
TEST_F(OfficePresentation, TablesWithoutGridAreReportedAndLeftAsTheyWere)
{
    const std::string original = entry("ppt/slides/slide1.xml");
    // Each pass starts from the original slide and takes away one of the three elements that
    // SetTable needs.
    for (const char* element : {"a:tblGrid", "a:tblPr", "a:tr"})
    {
        std::string slide = original;
        // The element is renamed by adding an X to its opening and closing tags, which makes it
        // unfindable while the part stays well formed.
        const std::string open = std::string("<") + element;
        const std::string close = std::string("</") + element + ">";
        // Opening tags are searched with a following > and then with a blank, so that a longer
        // element name starting with the same letters is not changed by mistake.
        for (size_t at = slide.find(open + ">"); at != std::string::npos; at = slide.find(open + ">", at + 1))
            slide.replace(at, open.size(), open + "X");
        for (size_t at = slide.find(open + " "); at != std::string::npos; at = slide.find(open + " ", at + 1))
            slide.replace(at, open.size(), open + "X");
        for (size_t at = slide.find(close); at != std::string::npos; at = slide.find(close, at + 1))
            slide.replace(at, close.size(), std::string("</") + element + "X>");
        // Makes sure that the renaming hit something; otherwise the refusal below would be tested
        // on an intact table.
        ASSERT_NE(slide, original) << element;
        put("ppt/slides/slide1.xml", slide);
        // Created anew in each pass, as is the log, so the count and the messages belong to one
        // element alone.
        asserttest::ContinueOnAssert asserts;
        reptest::ReportLog log;
        EXPECT_FALSE(m_ppt.SetTable(KRString(L"SIT1_TABLE"), officeedit::numberedTable(2, 2), KRString(),
                                    KRString(L"slide1.xml")))
            << element;
        EXPECT_TRUE(log.has(std::string("Slide table has no ") + element)) << element;
        EXPECT_EQ(0u, asserts.count()) << element;
        EXPECT_EQ(slide, entry("ppt/slides/slide1.xml")) << element;
    }
}

TEST_F(OfficePresentation, NamesGraphicFramesAnew)
{
    // Empty and blank names are refused, and so is an unknown tag. The frame keeps its name
    // through all three, which the successful call afterwards depends on.
    EXPECT_FALSE(m_ppt.SetGraphicFrameTag(KRString(L"SIT_CHART"), KRString(), KRString(L"slide2.xml")));
    EXPECT_FALSE(m_ppt.SetGraphicFrameTag(KRString(L"SIT_CHART"), KRString(L"  "), KRString(L"slide2.xml")));
    EXPECT_FALSE(m_ppt.SetGraphicFrameTag(KRString(L"SIT8_CHART"), KRString(L"X"), KRString(L"slide2.xml")));
    EXPECT_TRUE(m_ppt.SetGraphicFrameTag(KRString(L"SIT_CHART"), KRString(L"SIT4_CHART"), KRString(L"slide2.xml")));
    EXPECT_TRUE(contains(entry("ppt/slides/slide2.xml"), "name=\"SIT4_CHART\""));
    finish("");
}
