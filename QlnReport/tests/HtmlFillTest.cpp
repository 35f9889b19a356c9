// The filling and the unrolling read a page in place; what they give is
// held against a reading by the document's string primitives (the element,
// its name, number, kind and content as those find them, titles through
// the field expansion, values escaped by replacing) and, for the copies of a
// group, against replacing each tag name in turn in every copy.

#include "HtmlReportTestSupport.h"

#include "impl/XBHtmlDocument.h"
#include "impl/qlnRepUtils.h"

#include "qlnUgConvert_p.h"

#include "Foundation/KROIntArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using htmltest::kr;
using htmltest::utf8;
using qln::PtrRef;
using qln::Str;
using qln::rep::Snapshot;

namespace {

// Snapshots 1 and 2 with texts and fields of every kind of character.
XBSnapshotCollection FillSnapshots()
{
    PtrRef<Snapshot> first = htmltest::imageSnapshot("Plain title");
    first->setDescription(Str("Has $(KEY), $(K\xC3\xA4Y) and $(MISSING)"));
    first->setFieldValues({{Str("KEY"), Str("v<&>\"\nw")}, {Str("K\xC3\xA4Y"), Str("\xC3\xA9&")}, {Str("E"), Str("")}});
    PtrRef<Snapshot> second = htmltest::imageSnapshot("T\xC3\xA4tel \xE2\x82\xAC <b>");
    second->setDescription(Str("tab\there"));
    second->setFieldValues({{Str("KEY"), Str("plain")}});
    XBSnapshotCollection snapshots;
    snapshots.push_back(first.p());
    snapshots.push_back(second.p());
    return snapshots;
}

// An element as the string primitives fill a title, text or field (every
// other kind stays here), or as it stands.
std::string FillByPrimitives(const std::string& element, const XBSnapshotCollection& snapshots,
                             const XBSnapshotCollection& refSnapshots)
{
    const KRString sElement = kr(element);
    const KRString sName = XBHtmlDocument::findSitName(sElement);
    const int n = XBHtmlDocument::findSituationIndexFromName(sName);
    const XBSnapshotCollection& collection = sName.StartsWith(KRString(L"REF_")) ? refSnapshots : snapshots;
    if (n < 1 || static_cast<size_t>(n - 1) >= collection.size()) return element;
    const Snapshot& snapshot = *collection.at(static_cast<size_t>(n - 1));
    const XBHtmlTagType iKind = XBHtmlDocument::findSitTypeFromName(sName);
    KRString sContent;
    if (iKind == XB_HTML_TAG_TITLE || iKind == XB_HTML_TAG_TEXT)
    {
        sContent = qln::ug::Convert::toKRString(iKind == XB_HTML_TAG_TITLE ? snapshot.title() : snapshot.description());
        EXPECT_TRUE(qln::rep::Utils::expandString(snapshot.fieldValues(), &sContent));
    }
    else if (iKind == XB_HTML_TAG_FIELD)
    {
        KRString sValue;
        if (!qln::rep::Utils::getFieldValue(snapshot.fieldValues(), sName.Mid(sName.Find(L'$') + 1), &sValue))
            return element;
        sValue.Replace(KRString(L"&"), KRString(L"&amp;"));
        sValue.Replace(KRString(L"<"), KRString(L"&lt;"));
        sValue.Replace(KRString(L">"), KRString(L"&gt;"));
        sValue.Replace(KRString(L"\""), KRString(L"&quot;"));
        sValue.Replace(KRString(L"\n"), KRString(L"<br>"));
        sContent = sValue;
    }
    else
    {
        return element;
    }
    int cs = -1;
    int ce = -1;
    (void)XBHtmlDocument::getElementContent(sElement, KRString(HTML_SIT_TAG_NAME), 0, &cs, &ce);
    if (cs < 0) return element;
    return utf8(sElement.Left(cs)) + utf8(sContent) + utf8(sElement.Mid(ce + 1));
}

TEST(HtmlFillTest, FillsAsTheStringPrimitivesRead)
{
    htmltest::initializeComponent();
    const std::vector<std::string> names = {
        "SIT1_TITLE", "SIT2_TITLE", "SIT1_TEXT", "SIT2_TEXT", "SIT01_TITLE", "SIT0000002_TEXT",
        // Eight digits, signs, points and exponents: the reader of numbers.
        "SIT00000001_TITLE", "SIT+1_TITLE", "SIT-1_TITLE", "SIT1e0_TITLE", "SIT1.9_TITLE", "SIT2E0_TEXT",
        // Digits after other characters, or none before the '_'.
        "SITx1_TITLE", "SIT_1_TITLE", "SIT1", "SIT", "SIT9_TITLE", "SIT0_TITLE", "SIT1x_TITLE",
        // The least int, whose number before it is none.
        "SIT-2147483648_TITLE",
        // Kinds and references.
        "SIT1_TITLE_X", "SIT1_title", "REF_SIT1_TITLE", "REF_SIT2_TEXT", "REF_SIT1_$KEY", "REF_SIT3_TITLE",
        "SIT1_REF_TITLE", "SIT1_PICTUR", "SIT1_",
        // Fields: known, missing, empty, an empty key and a key that is no ASCII.
        "SIT1_$KEY", "SIT2_$KEY", "SIT1_$NONE", "SIT1_$E", "SIT1_$", "SIT1_$K\xC3\xA4Y", "SIT1_$KEY$X",
    };
    std::vector<std::string> elements;
    for (const std::string& name : names) elements.push_back("<tvxrepsit name=\"" + name + "\">old</tvxrepsit>");
    // Names and contents in odd places.
    elements.push_back("<tvxrepsit class=\"a\" name=\"SIT1_TITLE\" id=\"x\"><b>old</b></tvxrepsit>");
    elements.push_back("<tvxrepsit name=\"SIT1_TITLE>x</tvxrepsit>");
    elements.push_back("<tvxrepsit>SIT1_TITLE</tvxrepsit>");
    elements.push_back("<tvxrepsit name=SIT1_TITLE>x</tvxrepsit>");
    elements.push_back("<tvxrepsit name=\"SIT1_TITLE\"></tvxrepsit>");
    elements.push_back("<tvxrepsitx name=\"SIT2_TITLE\">y</tvxrepsit>");

    const XBSnapshotCollection snapshots = FillSnapshots();
    // The reference snapshots are the same two the other way round.
    XBSnapshotCollection refSnapshots;
    refSnapshots.push_back(snapshots.at(1));
    refSnapshots.push_back(snapshots.at(0));
    const std::string dir = htmltest::freshDir("html-fill");
    std::string page;
    std::string filled;
    for (const std::string& element : elements)
    {
        XBHtmlDocument document(Str(dir + "/page.html"));
        document.setDocumentContent(kr("<p>" + element + "</p>\n"));
        ASSERT_TRUE(document.updateDocumentContent(snapshots, refSnapshots, KRIntArray(), false)) << element;
        const std::string expected = FillByPrimitives(element, snapshots, refSnapshots);
        EXPECT_EQ(utf8(document.getDocumentContent()), "<p>" + expected + "</p>\n") << element;
        EXPECT_EQ(htmltest::readFile(dir + "/page.html"), utf8(document.getDocumentContent())) << element;
        page += element + "\n";
        filled += expected + "\n";
    }
    // All on one page, twice: each element receives what it receives alone,
    // whatever was filled before it.
    XBHtmlDocument document(Str(dir + "/page.html"));
    document.setDocumentContent(kr(page + page));
    ASSERT_TRUE(document.updateDocumentContent(snapshots, refSnapshots, KRIntArray(), false));
    EXPECT_EQ(htmltest::readFile(dir + "/page.html"), filled + filled);
}

// An element whose opening tag has no '>' before its closing tag has no
// content: it stays, and the reader of element contents says so.
TEST(HtmlFillTest, AnElementWithoutContentStaysAndIsLogged)
{
    htmltest::initializeComponent();
    reptest::ReportLog log;
    const std::string element = "<tvxrepsit name=\"SIT1_TITLE\"</tvxrepsit>";
    XBHtmlDocument document(Str(htmltest::freshDir("html-fill-bracket") + "/page.html"));
    document.setDocumentContent(kr("a" + element + "b"));
    ASSERT_TRUE(document.updateDocumentContent(FillSnapshots(), XBSnapshotCollection(), KRIntArray(), false));
    EXPECT_EQ(utf8(document.getDocumentContent()), "a" + element + "b");
    EXPECT_TRUE(log.has("Element not found when trying to read 'tvxrepsit' in string: " + element))
        << testing::PrintToString(log.messages());
}

// Each copy of a group replaces the tag names in tag order, all their
// places, as KRString::Replace does.
std::string CopiesByReplacing(const std::string& content, const std::vector<int>& numbers)
{
    const KRString sContent = kr(content);
    std::vector<KRString> tags;
    int iEnd = 0;
    for (;;)
    {
        int iStart = -1;
        const KRString sElement = XBHtmlDocument::getEntireElement(sContent, KRString(HTML_SIT_TAG_NAME), iEnd, &iStart, &iEnd);
        if (iStart < 0) break;
        tags.push_back(XBHtmlDocument::findSitName(sElement));
    }
    std::string copies;
    for (int number : numbers)
    {
        KRString sCopy = sContent;
        for (const KRString& sTag : tags)
        {
            KRString sNumbered = sTag;
            sNumbered.Replace(KRString(L"SIT"), KRString(L"SIT") + KRString::Make(number));
            sCopy.Replace(sTag, sNumbered);
        }
        copies += utf8(sCopy);
    }
    return copies;
}

TEST(HtmlFillTest, CopiesGroupsAsReplacingTheNamesInTurn)
{
    const auto tag = [](const std::string& name) { return "<tvxrepsit name=\"" + name + "\">v</tvxrepsit>"; };
    const std::vector<std::string> contents = {
        tag("SIT_TITLE") + " SIT_TITLE in the text, SIT_TITLE2, xSIT_TITLEx " + tag("SIT_TEXT"),
        tag("SIT_T") + tag("SIT_TT") + tag("SIT_T") + " SIT_TT SIT_T",
        tag("SIT_SIT_X") + tag("REF_SIT_TEXT") + " REF_SIT_SIT_X",
        tag("SIT_xSITy") + tag("SITSIT_A"),
        // Names with digits, and a page holding the mark: copy by copy.
        tag("SIT2_TITLE") + tag("SIT_TITLE") + " SIT_TITLE SIT2_TITLE",
        tag("SIT_A1") + tag("SIT_A") + " SIT_A1",
        tag("SIT_TITLE") + " \xEE\x80\x80 SIT_TITLE",
        "no tags at all",
    };
    XBSnapshotCollection snapshots;
    std::vector<PtrRef<Snapshot>> kept;
    KRIntArray indices;
    std::vector<int> numbers;
    for (int i = 0; i < 12; ++i)
    {
        kept.push_back(htmltest::imageSnapshot("s"));
        snapshots.push_back(kept.back().p());
        // One- and two-digit numbers, repeats, out of order.
        indices.AddGrow((i * 7) % 12);
        numbers.push_back((i * 7) % 12 + 1);
    }
    indices.AddGrow(3);
    numbers.push_back(4);
    for (const std::string& content : contents)
    {
        XBHtmlDocument document(Str("x.html"));
        KRString sContent = kr(content);
        ASSERT_TRUE(document.unrollGenericTagsInGroup(sContent, snapshots, indices, 1)) << content;
        EXPECT_EQ(utf8(sContent), CopiesByReplacing(content, numbers)) << content;
    }
}

} // namespace
