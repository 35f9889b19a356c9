// Report template tags, the slide content list and the slide document: the
// number rules on a table of tags, the generic/static/mixed questions, the
// readers on the test presentation's slides, and the text setter.

#include "impl/KROFormattedText.h"
#include "impl/KROOpenXMLPptArchive.h"

#include "OfficeTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>

using officetest::text;

namespace {

// Pins how report tags are read, how a slide's tag lists answer questions, and how tags are pulled
// out of slide XML and text written back. The first test fixes the number rules on plain strings;
// the content tests fill lists by hand and check answers that rest on numbered and unnumbered
// tags. The document tests then run real slide XML through the readers and the text setter. Lists
// are compared as one joined string, so order and duplicates count as well as membership.
KRStringArray SlideTestList(std::initializer_list<const char*> items)
{
    KRStringArray as;
    for (const char* psz : items) as.AddGrow(KRString(psz));
    return as;
}

// Joins with single spaces and gives an empty string for an empty list. A tag may hold a space
// itself, so "Title 1" looks the same as two tags; check the item count where that matters.
std::string SlideTestJoin(const KRStringArray& as)
{
    std::string out;
    for (int i = 0; i < as.GetNumItems(); ++i) out += (i ? " " : "") + text(as.Get(i));
    return out;
}

} // namespace

TEST(ReportTags, NumberRules)
{
    struct Case
    {
        const char* tag;
        int firstIndex;   // first-number rule, as an index
        int prefix;       // prefix rule
        int record;       // word-processor record rule
        bool generic;     // by prefix
    };
    // The rules part on odd tags. SIT123_TEXT has index 122 and prefix 123, but the record rule
    // takes two digits and gives 12. The field tag's only digit stands after its first underscore,
    // so the first-number rule finds 1 (index 0) and the prefix rule nothing. An e after the
    // digits leaves the first-number rule without a number, but not the prefix rule. The long run
    // of nines has prefix -1 and still isn't generic, nor is Title 1: a missing prefix number
    // alone doesn't make a tag generic.
    const Case cases[] = {
        {"SIT_TEXT", -1, -1, -1, true},
        {"REF_SIT_PICTURE", -1, -1, -1, true},
        {"SIT7_TEXT", 6, 7, 7, false},
        {"REF_SIT7_TEXT", 6, 7, 7, false},
        {"SIT12_CHART", 11, 12, 12, false},
        {"SIT123_TEXT", 122, 123, 12, false},
        {"SIT_$CUTPLANE1_POSITION", 0, -1, -1, true},
        {"SIT0_TITLE", -1, 0, 0, false},
        {"SIT1e_TEXT", -1, 1, 1, false},
        {"SIT99999999999_TEXT", -1, -1, 99, false},
        {"Title 1", 0, -1, -1, false},
    };
    for (const Case& c : cases)
    {
        const KRString sTag(c.tag);
        EXPECT_EQ(c.firstIndex, KRReportTag::FirstNumberIndex(sTag)) << c.tag;
        EXPECT_EQ(c.prefix, KRReportTag::PrefixNumber(sTag)) << c.tag;
        EXPECT_EQ(c.record, KRReportTag::RecordNumber(sTag)) << c.tag;
        EXPECT_EQ(c.generic, KRReportTag::IsGenericByPrefix(sTag)) << c.tag;
    }
    // An index of -1 has two causes, told apart here: SIT0_TITLE does have a number, 0, and 0 - 1
    // gives -1, while SIT_TITLE has none and returns false.
    float fNumber = 0.0f;
    EXPECT_TRUE(KRReportTag::FirstNumber(KRString(L"SIT0_TITLE"), &fNumber));
    EXPECT_EQ(0.0f, fNumber);
    EXPECT_FALSE(KRReportTag::FirstNumber(KRString(L"SIT_TITLE"), &fNumber));
    // Head ends at the first underscore and Tail starts after the last, so MY is in neither.
    // Without an underscore Tail gives back the whole tag.
    EXPECT_EQ("SIT1", text(KRReportTag::Head(KRString(L"SIT1_MY_TEXT"))));
    EXPECT_EQ("TEXT", text(KRReportTag::Tail(KRString(L"SIT1_MY_TEXT"))));
    EXPECT_EQ("Title 1", text(KRReportTag::Tail(KRString(L"Title 1"))));
}

TEST(SlideContent, GenericStaticAndMixedTags)
{
    KRSlideContent slide;
    slide.SetTitleTags(SlideTestList({"SIT1_TITLE"}));
    slide.SetPictureTags(SlideTestList({"SIT1_PICTURE"}));
    slide.SetKRFxRefTags(SlideTestList({"REF_SIT2_KRFX"}));
    EXPECT_EQ("SIT1_TITLE SIT1_PICTURE", SlideTestJoin(slide.GetSitTags()));
    EXPECT_EQ("REF_SIT2_KRFX", SlideTestJoin(slide.GetRefTags()));
    EXPECT_TRUE(slide.ContainsStaticTags());
    EXPECT_FALSE(slide.IsGeneric(false));
    EXPECT_FALSE(slide.IsGeneric(true));

    // Generic and static are not opposites: one unnumbered and one numbered tag make both answers
    // true.
    KRSlideContent mixed;
    mixed.SetTitleTags(SlideTestList({"SIT_TITLE"}));
    mixed.SetTextTags(SlideTestList({"SIT2_TEXT"}));
    EXPECT_TRUE(mixed.IsGeneric(false));
    EXPECT_TRUE(mixed.ContainsStaticTags());
    // Indexes count from zero, so SIT2 gives 1. The second query finds no numbered title and must
    // also empty the array, which still holds that 1.
    KRIntArray aiIndexes;
    EXPECT_TRUE(mixed.GetStaticSituationIndexes(SIT_TAG_TEXT, aiIndexes));
    ASSERT_EQ(1, aiIndexes.GetNumItems());
    EXPECT_EQ(1, aiIndexes.Get(0));
    EXPECT_FALSE(mixed.GetStaticSituationIndexes(SIT_TAG_TITLE, aiIndexes));
    EXPECT_EQ(0, aiIndexes.GetNumItems());

    // The tags give 2, 0, 2 in list order; the result is sorted and free of duplicates, hence 0,
    // 2.
    KRSlideContent pictures;
    pictures.SetPictureTags(SlideTestList({"SIT3_PICTURE", "SIT1_PICTURE", "SIT3_PICTURE"}));
    ASSERT_TRUE(pictures.GetStaticSituationIndexes(SIT_TAG_PICTURE, aiIndexes));
    ASSERT_EQ(2, aiIndexes.GetNumItems());
    EXPECT_EQ(0, aiIndexes.Get(0));
    EXPECT_EQ(2, aiIndexes.Get(1));
    EXPECT_FALSE(pictures.GetStaticSituationIndexes(static_cast<SitTypeTag>(13), aiIndexes));

    // Mixing is judged within one list: a numbered tag among the KRFx tags and an unnumbered one
    // among the references don't count as mixed.
    KRSlideContent krfx;
    krfx.SetKRFxTags(SlideTestList({"SIT1_KRFX", "SIT_KRFX"}));
    EXPECT_TRUE(krfx.HasMixedKRFxTags());
    KRSlideContent separate;
    separate.SetKRFxTags(SlideTestList({"SIT1_KRFX"}));
    separate.SetKRFxRefTags(SlideTestList({"REF_SIT_KRFX"}));
    EXPECT_FALSE(separate.HasMixedKRFxTags());

    // One tag can be both: its prefix has no number, which makes it generic, and the 1 in
    // CUTPLANE1 makes it static.
    KRSlideContent field;
    field.SetMacroTags(SlideTestList({"SIT_$CUTPLANE1_POSITION"}));
    EXPECT_TRUE(field.IsGeneric(false));
    EXPECT_TRUE(field.ContainsStaticTags());
    EXPECT_TRUE(field.HasGenericTextualTags());

    // Zero is neither: the prefix has a number, so the tag isn't generic, but its index is -1, so
    // it isn't static.
    KRSlideContent zero;
    zero.SetTitleTags(SlideTestList({"SIT0_TITLE"}));
    EXPECT_FALSE(zero.ContainsStaticTags());
    EXPECT_FALSE(zero.IsGeneric(false));

    const KRSlideContent copy(slide);
    EXPECT_EQ("REF_SIT2_KRFX", SlideTestJoin(copy.GetSitTags(SIT_TAG_KRFX_REF)));
    EXPECT_EQ(0, copy.GetSitTags(SIT_TAG_UNKNOWN).GetNumItems());
}

TEST(SlideContent, ListQueries)
{
    KRSlideContentPtrArray list;
    const char* names[] = {"slide1.xml", "slide2.xml", "slide3.xml", "slide4.xml"};
    for (const char* name : names)
    {
        auto* pSlide = new KRSlideContent;
        pSlide->SetSlideFilename(KRString(name));
        list.Add(pSlide);
    }
    list.GetAt(0)->SetTableTags(SlideTestList({"SIT1_TABLE"}));
    list.GetAt(0)->SetMacroTags(SlideTestList({"SIT1_$DATABASE_NAME"}));
    list.GetAt(1)->SetKRFxTags(SlideTestList({"SIT1_KRFX", "SIT_KRFX"}));
    list.GetAt(2)->SetUnknownTags(SlideTestList({"Title 1"}));
    list.GetAt(2)->SetTextTags(SlideTestList({"SIT_TEXT"}));
    list.GetAt(3)->SetKRFxRefTags(SlideTestList({"REF_SIT_KRFX", "REF_SIT3_KRFX"}));
    // The lookup by tag passes over table and macro tags, though the first slide holds both of
    // these; unknown tags and KRFx references are found.
    EXPECT_EQ(nullptr, list.GetSlideByTag(KRString(L"SIT1_TABLE")));
    EXPECT_EQ(nullptr, list.GetSlideByTag(KRString(L"SIT1_$DATABASE_NAME")));
    EXPECT_EQ(list.GetAt(2), list.GetSlideByTag(KRString(L"Title 1")));
    EXPECT_EQ(list.GetAt(3), list.GetSlideByTag(KRString(L"REF_SIT3_KRFX")));
    EXPECT_EQ(nullptr, list.GetSlideByTag(KRString(L"sit_text")));
    EXPECT_EQ(list.GetAt(1), list.GetSlideByName(KRString(L"slide2.xml")));
    // File names are compared with case.
    EXPECT_EQ(nullptr, list.GetSlideByName(KRString(L"Slide2.xml")));
    // The old entry shows that the output array is emptied even when the type yields nothing.
    KRStringArray asTags(SlideTestList({"stale"}));
    EXPECT_EQ(0, list.GetTags(static_cast<SitTypeTag>(13), asTags));
    EXPECT_EQ(0, asTags.GetNumItems());
    // Both calls write to the same array in an unspecified order, so only the counts are used: 2
    // KRFx tags and 1 unknown. Each call must count its own tags, not what the other left behind.
    EXPECT_EQ(3, list.GetTags(SIT_TAG_KRFX, asTags) + list.GetTags(SIT_TAG_UNKNOWN, asTags));
    // These are slide numbers counted from 1, unlike the situation indexes: positions 1 and 3 give
    // 2 and 4. The fourth slide is mixed through its reference list alone.
    const KRIntArray aiMixed = list.HasMixedKRFxTags();
    ASSERT_EQ(2, aiMixed.GetNumItems());
    EXPECT_EQ(2, aiMixed.Get(0));
    EXPECT_EQ(4, aiMixed.Get(1));
    // The third slide is left out: SIT_TEXT has no number, and the digit in the unknown tag Title
    // 1 doesn't make a slide static. The others keep their list order.
    KRSlideContentRefArray* pStatic = list.GetStaticSlides();
    ASSERT_EQ(3, pStatic->GetSize());
    EXPECT_EQ(list.GetAt(0), pStatic->GetAt(0));
    EXPECT_EQ(list.GetAt(3), pStatic->GetAt(2));
    // The caller frees the returned array. Its entries are the list's own slides, which must
    // outlive it, as the next check reads one.
    delete pStatic;
    EXPECT_EQ("slide1.xml", text(list.GetAt(0)->GetSlideFilename()));
}

TEST(SlideDocument, ReadsTheTagsOfTheTestSlides)
{
    const KRString sPath = officetest::zipPackage("presentation", "slides.pptx");
    KROpenXMLPresentation package;
    ASSERT_TRUE(package.Open(sPath, XB_ZIP_OPEN_READ_ONLY));
    KROpenXMLSlideDocument doc(false, &package);
    ASSERT_TRUE(package.ReadXmlFile(KRString(L"ppt\\slides\\slide1.xml"), &doc));
    KRSlideContent content;
    content.SetSlideFilename(KRString(L"slide1.xml"));
    ASSERT_TRUE(doc.GetSlideTags(&content));
    EXPECT_EQ("SIT_TEXT", SlideTestJoin(*content.GetTextTags()));
    // The title placeholder is listed by the text step and its own reader.
    EXPECT_EQ("SIT1_TITLE SIT1_TITLE", SlideTestJoin(*content.GetTitleTags()));
    EXPECT_EQ("SIT1_$DATABASE_NAME", SlideTestJoin(*content.GetMacroTags()));
    EXPECT_EQ("SIT1_PICTURE", SlideTestJoin(*content.GetPictureTags()));
    EXPECT_EQ("SIT1_TABLE", SlideTestJoin(*content.GetTableTags()));
    EXPECT_EQ("SIT1_CHART", SlideTestJoin(*content.GetChartTags()));
    EXPECT_EQ("SIT1_KRFX", SlideTestJoin(*content.GetKRFxTags()));
    EXPECT_EQ("Title 1", SlideTestJoin(*content.GetUnknownTags()));
    EXPECT_NE(nullptr, doc.GetKRFxElementByName(KRString(L"SIT1_KRFX")));
    EXPECT_EQ(nullptr, doc.GetKRFxElementByName(KRString(L"SIT2_KRFX")));

    // The second slide: a chart frame inside a group, a reference title.
    KROpenXMLSlideDocument second(false, &package);
    ASSERT_TRUE(package.ReadXmlFile(KRString(L"ppt\\slides\\slide2.xml"), &second));
    KRSlideContent content2;
    content2.SetSlideFilename(KRString(L"slide2.xml"));
    ASSERT_TRUE(second.GetSlideTags(&content2));
    EXPECT_EQ("SIT_CHART", SlideTestJoin(*content2.GetChartTags()));
    EXPECT_EQ("REF_SIT_TITLE REF_SIT_TITLE", SlideTestJoin(*content2.GetTitleRefTags()));
    EXPECT_EQ(0, content2.GetKRFxTags()->GetNumItems());

    // Without a presentation there is no KRFx reader; null lists refuse.
    KROpenXMLSlideDocument alone(false, nullptr);
    ASSERT_TRUE(package.ReadXmlFile(KRString(L"ppt\\slides\\slide1.xml"), &alone));
    KRStringArray a, b, c;
    EXPECT_FALSE(alone.GetKRFXTags(KRString(L"slide1.xml"), &a, &b, &c));
    EXPECT_FALSE(alone.GetTextTags(&a, nullptr, &c));
    EXPECT_FALSE(doc.GetSlideTags(nullptr));
    // The result doesn't say whether tags were found: the name missing.xml gives true, while
    // slide2.xml, whose KRFx list was empty above, gives false.
    EXPECT_TRUE(package.GetKRFxTagsFromSlide(KRString(L"missing.xml"), &a, &b, &c));
    EXPECT_FALSE(package.GetKRFxTagsFromSlide(KRString(L"slide2.xml"), &a, &b, &c));
}

TEST(SlideDocument, EditTextReplacesParagraphsWithRuns)
{
    KROpenXMLSlideDocument doc(false, nullptr);
    ASSERT_TRUE(doc.LoadFile(KRString((std::string(QLN_OFFICE_PACKAGES) + "/presentation/ppt/slides/slide1.xml").c_str())));
    KROArray<KRXmlElement*, KRXmlElement*> aBodies;
    // The array receives pointers into the document's tree, so they are good only while doc lives
    // and the elements stay in it.
    KROpenXMLSlideDocument::FindAllElements(doc.GetRootElement(), KRString(L"p:txBody"), &aBodies);
    ASSERT_GE(aBodies.GetSize(), 1);
    KRXmlElement* pBody = aBodies.GetAt(0);
    // Three entries make two paragraphs: the line break entry ends the first and leaves no element
    // of its own.
    KRFormattedTextArray runs;
    runs.Add(KRFormattedText(KRString(L"One"), false, false, false));
    KRFormattedText lineBreak;
    lineBreak.m_bLineBreak = true;
    runs.Add(lineBreak);
    runs.Add(KRFormattedText(KRString(L"Two"), true, false, false));
    ASSERT_TRUE(doc.EditTextElement(pBody, runs));
    TiXmlPrinter printer;
    // Stream printing leaves out indentation and line breaks, which lets the whole element be
    // compared as one string.
    printer.SetStreamPrinting();
    pBody->Accept(&printer);
    // The body and list properties stay in front, and both paragraphs get the same paragraph and
    // run properties. Only b differs, set by the first flag of the second text.
    EXPECT_EQ("<p:txBody><a:bodyPr /><a:lstStyle />"
              "<a:p><a:pPr algn=\"l\" /><a:r><a:rPr lang=\"en-US\" sz=\"2400\" b=\"0\" i=\"0\" u=\"none\" dirty=\"0\" "
              "smtClean=\"0\" /><a:t>One</a:t></a:r></a:p>"
              "<a:p><a:pPr algn=\"l\" /><a:r><a:rPr lang=\"en-US\" sz=\"2400\" b=\"1\" i=\"0\" u=\"none\" dirty=\"0\" "
              "smtClean=\"0\" /><a:t>Two</a:t></a:r></a:p></p:txBody>",
              std::string(printer.CStr()));
    // This edit works on the result of the first. No runs still leave one paragraph with its
    // properties, since a text body must hold at least one.
    ASSERT_TRUE(doc.EditTextElement(pBody, KRFormattedTextArray()));
    // A new printer is needed because TiXmlPrinter appends to its buffer, and the first one still
    // holds the earlier print.
    TiXmlPrinter empty;
    empty.SetStreamPrinting();
    pBody->Accept(&empty);
    EXPECT_EQ("<p:txBody><a:bodyPr /><a:lstStyle /><a:p><a:pPr algn=\"l\" /></a:p></p:txBody>", std::string(empty.CStr()));
}
