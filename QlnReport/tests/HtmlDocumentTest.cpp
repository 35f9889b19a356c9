// The HTML template document's text primitives: element lookup, tag names,
// kinds and numbers, attributes and sizes, and the file round trip. Numbers
// that no int holds are refused instead of converted.

#include "HtmlReportTestSupport.h"

#include "impl/XBHtmlDocument.h"

#include "qlnUgConvert_p.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using htmltest::kr;
using htmltest::utf8;

namespace {

// Runs the static text functions of XBHtmlDocument on literal strings and compares their results,
// out-parameters, edited text and log messages, then uses document objects for saving, loading and
// listing tags. Texts go in through kr and come back through utf8, so expectations are plain byte
// strings. Positions count from zero, but the ends differ: getEntireElement and replaceSubString
// use one past the last character, getElementContent the last character itself. Failure shows as
// -1, an empty string or false, and the log checks pin down which failures also leave a message.
TEST(HtmlDocumentTest, FindsEntireElements)
{
    struct Case
    {
        const char* text;
        int start;
        int elementStart;
        // One past the closing tag. In the first case the element begins at 2 and is 42 characters
        // long, so the end is 44. In the second, the search from 1 has already passed the opening
        // tag at 0 and takes the element at 24 to 48.
        int elementEnd;
        const char* element;
    } cases[] = {
        {"ab<tvxrepsit name=\"SIT1_TITLE\">x</tvxrepsit>", 0, 2, 44, "<tvxrepsit name=\"SIT1_TITLE\">x</tvxrepsit>"},
        {"<tvxrepsit>a</tvxrepsit><tvxrepsit>b</tvxrepsit>", 1, 24, 48, "<tvxrepsit>b</tvxrepsit>"},
        // No closing tag after the opening tag: nothing, and no log line.
        {"<tvxrepsit name=\"SIT1_TITLE\">", 0, -1, -1, ""},
        {"</tvxrepsit><tvxrepsit>", 0, -1, -1, ""},
        // The search is case-sensitive.
        {"<TVXREPSIT>a</TVXREPSIT>", 0, -1, -1, ""},
        // The opening pattern also matches a longer name.
        {"<tvxrepsitx>a</tvxrepsit>", 0, 0, 25, "<tvxrepsitx>a</tvxrepsit>"},
    };
    for (const Case& c : cases)
    {
        reptest::ReportLog log;
        // Both outputs start at a value no case expects, so a lookup that fails without writing -1
        // to them is noticed.
        int s = 7;
        int e = 7;
        const KRString element = XBHtmlDocument::getEntireElement(kr(c.text), KRString(L"tvxrepsit"), c.start, &s, &e);
        EXPECT_EQ(utf8(element), c.element) << c.text;
        EXPECT_EQ(s, c.elementStart) << c.text;
        EXPECT_EQ(e, c.elementEnd) << c.text;
        EXPECT_TRUE(log.empty()) << c.text;
    }
    // Null outputs are skipped.
    EXPECT_EQ(utf8(XBHtmlDocument::getEntireElement(kr("<a>x</a>"), KRString(L"a"), 0, nullptr, nullptr)), "<a>x</a>");
}

// The content lies between the first ">" after the element's start and its closing tag. Both
// reported positions are inside the content, so its length is contentEnd - contentStart + 1.
TEST(HtmlDocumentTest, ReadsElementContent)
{
    int cs = 0;
    int ce = 0;
    EXPECT_EQ(utf8(XBHtmlDocument::getElementContent(kr("<p><a href=\"x\">link</a></p>"), KRString(L"a"), 0, &cs, &ce)),
              "link");
    // The tag "<p>" takes 0 to 2 and the opening "<a>" tag 3 to 14, which puts "link" at 15 to 18.
    EXPECT_EQ(cs, 15);
    EXPECT_EQ(ce, 18);
    // An empty element: contentEnd = contentStart - 1.
    EXPECT_EQ(utf8(XBHtmlDocument::getElementContent(kr("<a></a>"), KRString(L"a"), 0, &cs, &ce)), "");
    // The opening tag ends at 2, so content would start at 3; the end of 2 makes the length 2 - 3
    // + 1 = 0. A caller tells this from a missing element by the start, since the returned string
    // is empty in both cases.
    EXPECT_EQ(cs, 3);
    EXPECT_EQ(ce, 2);

    reptest::ReportLog log;
    EXPECT_EQ(utf8(XBHtmlDocument::getElementContent(kr("<b></b>"), KRString(L"a"), 0, &cs, &ce)), "");
    EXPECT_EQ(cs, -1);
    EXPECT_EQ(ce, -1);
    EXPECT_TRUE(log.has("Element not found when trying to read 'a' in string: <b></b>"));
    // An opening tag whose first ">" is the closing tag's has no content.
    EXPECT_EQ(utf8(XBHtmlDocument::getElementContent(kr("<a x</a>"), KRString(L"a"), 0, &cs, &ce)), "");
    // The first ">" is at 7, behind the start of the closing tag at 4, so no range can be formed
    // and the start is -1, as for an element that is absent.
    EXPECT_EQ(cs, -1);
    EXPECT_TRUE(log.has("Element not found when trying to read 'a' in string: <a x</a>"));
}

// The result is the index of the ">" itself, so content begins one after it. The search does not
// track quotes. A missing tag and a tag without its bracket both give -1 and differ in the
// message.
TEST(HtmlDocumentTest, FindsTheEndOfTheOpeningTag)
{
    reptest::ReportLog log;
    EXPECT_EQ(XBHtmlDocument::findEndBracket(kr("xx<a b=\"1\">"), KRString(L"a"), 0), 10);
    // A ">" inside an attribute value ends it early.
    EXPECT_EQ(XBHtmlDocument::findEndBracket(kr("<a b=\">\">"), KRString(L"a"), 0), 6);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(XBHtmlDocument::findEndBracket(kr("<b>"), KRString(L"a"), 0), -1);
    EXPECT_TRUE(log.has("Start bracket of 'a' not found in string: <b>"));
    EXPECT_EQ(XBHtmlDocument::findEndBracket(kr("<a b"), KRString(L"a"), 0), -1);
    EXPECT_TRUE(log.has("End bracket of 'a' not found in string: <a b"));
}

// The end is exclusive: 1 to 3 removes "bc" and keeps "d". Equal positions remove nothing and
// insert, and at 7, the length of the text, that appends. A caller holding the inclusive end from
// getElementContent has to add one.
TEST(HtmlDocumentTest, ReplacesRanges)
{
    KRString text = kr("abcdef");
    EXPECT_TRUE(XBHtmlDocument::replaceSubString(text, 1, 3, kr("XYZ")));
    EXPECT_EQ(utf8(text), "aXYZdef");
    EXPECT_TRUE(XBHtmlDocument::replaceSubString(text, 7, 7, kr("!")));
    EXPECT_EQ(utf8(text), "aXYZdef!");
    EXPECT_TRUE(XBHtmlDocument::replaceSubString(text, 0, 8, kr("")));
    EXPECT_EQ(utf8(text), "");
}

// The name is what follows name=" up to the next double quote, wherever the attribute stands in
// the tag. Without a closing quote the rest of the text is taken, as the last case shows; without
// the attribute the name is empty.
TEST(HtmlDocumentTest, ReadsTagNames)
{
    struct Case
    {
        const char* element;
        const char* name;
    } cases[] = {
        {"<tvxrepsit name=\"SIT1_TITLE\"></tvxrepsit>", "SIT1_TITLE"},
        {"<tvxrepsit id=\"a\" name=\"REF_SIT2_TEXT\" class=\"b\"></tvxrepsit>", "REF_SIT2_TEXT"},
        // A value in single quotes is not read.
        {"<tvxrepsit name='SIT1_TITLE'></tvxrepsit>", ""},
        {"<tvxrepsit></tvxrepsit>", ""},
        {"<tvxrepsit name=\"SIT1_TITLE", "SIT1_TITLE"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8(XBHtmlDocument::findSitName(kr(c.element))), c.name) << c.element;
}

// The number may stand behind other characters and may have a sign, a fraction, which is cut off
// (2.9 gives 2), or an exponent (1e3 gives 1000).
TEST(HtmlDocumentTest, ReadsNumbersThatFitAnInt)
{
    struct Case
    {
        const char* text;
        // -1 stands for no number, so a text that really holds -1 cannot be told from one without
        // a number. The largest case, 2147483520, is 2^31 - 128, the greatest single-precision
        // value below 2^31, and must still be accepted.
        int number;
    } cases[] = {
        {"w=\"640\"", 640}, {"x-12y", -12}, {"2.9", 2}, {"1e3", 1000}, {"none", -1},
        // Beyond the int range: no number, not an undefined conversion.
        {"1e30", -1}, {"1e40", -1}, {"-3e9", -1}, {"2147483520", 2147483520},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XBHtmlDocument::firstIntIn(kr(c.text), 0, static_cast<int>(std::string(c.text).size())), c.number)
            << c.text;
}

// Sizes may come from the style or from plain attributes. Success needs both height and width.
TEST(HtmlDocumentTest, ReadsAttributesAndSizes)
{
    struct Case
    {
        const char* element;
        bool found;
        int height;
        int width;
    } cases[] = {
        {"<img style=\"width:640px;height:480px;\">", true, 480, 640},
        {"<img width=\"640\" height=\"480\">", true, 480, 640},
        // A style height without a style width leaves the width unread.
        {"<img style=\"height:480px;\" width=\"640\">", false, 480, -1},
        {"<img src=\"a.jpg\">", false, -1, -1},
        // Sizes no int holds are no sizes.
        {"<img width=\"1e40\" height=\"480\">", false, 480, -1},
        {"<img width=\"640\" height=\"1e30\">", false, -1, 640},
    };
    for (const Case& c : cases)
    {
        // Zero is expected in no case, so an output left unwritten fails the comparison. The
        // outputs are set even when the result is false: one may hold a real size while the other
        // is -1.
        int h = 0;
        int w = 0;
        EXPECT_EQ(XBHtmlDocument::getSizeFromTag(kr(c.element), h, w), c.found) << c.element;
        EXPECT_EQ(h, c.height) << c.element;
        EXPECT_EQ(w, c.width) << c.element;
    }
    EXPECT_EQ(XBHtmlDocument::findIntAttribute(kr("<a width=\"12\">"), KRString(L"width")), 12);
    // The same width attribute is refused without a style and read once the tag has one, although
    // the 12 stands outside the style's value.
    EXPECT_EQ(XBHtmlDocument::findIntAttributeStyle(kr("<a width=\"12\">"), KRString(L"width")), -1);
    EXPECT_EQ(XBHtmlDocument::findIntAttributeStyle(kr("<a width=\"12\" style=\"x;\">"), KRString(L"width")), 12);
}

// The text between the attribute's double quotes is exchanged and the rest of the tag kept. An
// absent attribute and a value whose closing quote is missing have messages of their own, and the
// text with the open quote stays as it was.
TEST(HtmlDocumentTest, ReplacesAttributes)
{
    reptest::ReportLog log;
    KRString text = kr("<img src=\"old.jpg\" alt=\"x\">");
    EXPECT_TRUE(XBHtmlDocument::replaceAttribute(text, 0, KRString(L"src"), kr("new.jpg")));
    EXPECT_EQ(utf8(text), "<img src=\"new.jpg\" alt=\"x\">");
    EXPECT_FALSE(XBHtmlDocument::replaceAttribute(text, 0, KRString(L"href"), kr("x")));
    EXPECT_TRUE(log.has("Attribute not found when trying to read 'href' in string: <img src=\"new.jpg\" alt=\"x\">"));
    KRString open = kr("<img src=\"a>");
    EXPECT_FALSE(XBHtmlDocument::replaceAttribute(open, 0, KRString(L"src"), kr("x")));
    EXPECT_TRUE(log.has("Attribute value not found when trying to replace 'src' in string: <img src=\"a>"));
    EXPECT_EQ(utf8(open), "<img src=\"a>");
}

// Changes the number and leaves the unit and the neighbouring width alone: 480px becomes 300px.
TEST(HtmlDocumentTest, ReplacesStyleSizes)
{
    KRString text = kr("<img style=\"width:640px;height:480px;\">");
    EXPECT_TRUE(XBHtmlDocument::replaceAttributeStyleInt(text, 0, KRString(L"height"), 300));
    EXPECT_EQ(utf8(text), "<img style=\"width:640px;height:300px;\">");

    // The cases fail one stage later each time: no style, no height in it, no ";" after it, no
    // number before the ";". A number too large for an int counts as no number.
    struct Case
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"<img width=\"1\">", "'style' not found when trying to set width and height in text: <img width=\"1\">"},
        {"<img style=\"x\">", "height not found when trying to set width and height in text: <img style=\"x\">"},
        {"<img style=\"height:4px\">",
         "Ending ; not found for attribute height when trying to set width and height in text: <img style=\"height:4px\">"},
        {"<img style=\"height:px;\">",
         "Number not found for attribute height when trying to set width and height in text: <img style=\"height:px;\">"},
        {"<img style=\"height:1e40px;\">",
         "Number not found for attribute height when trying to set width and height in text: <img style=\"height:1e40px;\">"},
    };
    for (const Case& c : cases)
    {
        // A new log for each case keeps a message from an earlier case from satisfying the check.
        reptest::ReportLog log;
        KRString edited = kr(c.text);
        EXPECT_FALSE(XBHtmlDocument::replaceAttributeStyleInt(edited, 0, KRString(L"height"), 3)) << c.text;
        EXPECT_TRUE(log.has(c.message)) << c.text;
        // A refused edit must leave the text whole, so a caller can go on using it.
        EXPECT_EQ(utf8(edited), c.text);
    }
}

// The picture's proportions are kept inside the element's box, and the side with room to spare
// shrinks. A picture 600 wide and 300 high in a 400 by 400 box becomes 400 by 200. Small pictures
// are enlarged: 100 by 100 in 640 by 480 becomes 480 by 480.
TEST(HtmlDocumentTest, FitsPicturesIntoTheElementBox)
{
    struct Case
    {
        const char* element;
        // Height comes before width here and in the calls, the reverse of the order in the element
        // texts.
        int pictureHeight;
        int pictureWidth;
        const char* result;
    } cases[] = {
        {"<img width=\"400\" height=\"400\">", 300, 600, "<img width=\"400\" height=\"200\">"},
        {"<img width=\"400\" height=\"400\">", 600, 300, "<img width=\"200\" height=\"400\">"},
        {"<img style=\"width:640px;height:480px;\">", 100, 100, "<img style=\"width:480px;height:480px;\">"},
        // A picture without height or width keeps the element's size
        // (the ratio is infinite or no number).
        {"<img width=\"400\" height=\"300\">", 0, 600, "<img width=\"400\" height=\"300\">"},
        {"<img width=\"400\" height=\"300\">", 0, 0, "<img width=\"400\" height=\"300\">"},
        {"<img width=\"400\" height=\"300\">", 600, 0, "<img width=\"400\" height=\"300\">"},
        {"<img width=\"0\" height=\"0\">", 0, 0, "<img width=\"0\" height=\"0\">"},
    };
    for (const Case& c : cases)
    {
        KRString text = kr(c.element);
        // A picture without a usable size still counts as success; the false result below is for
        // an element that has no size to fit into.
        EXPECT_TRUE(XBHtmlDocument::updateSizeAttributesOfTag(text, c.pictureHeight, c.pictureWidth)) << c.element;
        EXPECT_EQ(utf8(text), c.result) << c.element;
    }
    KRString unsized = kr("<img src=\"a.jpg\">");
    EXPECT_FALSE(XBHtmlDocument::updateSizeAttributesOfTag(unsized, 10, 10));
    EXPECT_EQ(utf8(unsized), "<img src=\"a.jpg\">");
}

TEST(HtmlDocumentTest, CountsOccurrences)
{
    EXPECT_EQ(XBHtmlDocument::findOccurencesInString(kr("<tr><td>a</td><td>b</td></tr>"), kr("<td")), 2);
    // Matches do not overlap: they are found at 0 and 2, where counting overlaps would give 3.
    EXPECT_EQ(XBHtmlDocument::findOccurencesInString(kr("aaaa"), kr("aa")), 2);
    // An empty pattern counts as absent instead of matching at every position.
    EXPECT_EQ(XBHtmlDocument::findOccurencesInString(kr("abc"), kr("")), 0);
}

// Nothing edited: the template's bytes come back unchanged, UTF-8 text with
// characters beyond ASCII and both line ends included.
TEST(HtmlDocumentTest, SavesTheTemplateBytesUnchanged)
{
    const std::string dir = htmltest::freshDir("roundtrip");
    // Holds UTF-8 sequences of two, three and four bytes, one CRLF and one bare LF, so a lossy
    // conversion or an adjusted line end would show in the comparison.
    const std::string bytes = "<html>\r\n<body>Spannung \xC3\xA4\xC3\xB6\xC3\xBC \xE2\x82\xAC \xF0\x9F\x98\x80\n"
                              "<tvxrepsit name=\"SIT1_TITLE\">\xE6\xB8\xA9\xE5\xBA\xA6</tvxrepsit></body></html>";
    htmltest::writeFile(dir + "/in.html", bytes);
    XBHtmlDocument in(qln::Str(dir + "/in.html"));
    ASSERT_TRUE(in.open());
    XBHtmlDocument out(qln::Str(dir + "/out.html"));
    out.setDocumentContent(in.getDocumentContent());
    ASSERT_TRUE(out.save());
    EXPECT_EQ(htmltest::readFile(dir + "/out.html"), bytes);

    // A file that cannot be opened or written is reported by the return value alone, with no log
    // line, so callers have to check it. Saving does not create missing directories.
    XBHtmlDocument missing(qln::Str(dir + "/missing.html"));
    reptest::ReportLog log;
    EXPECT_FALSE(missing.open());
    EXPECT_TRUE(missing.getDocumentContent().IsEmpty());
    XBHtmlDocument unwritable(qln::Str(dir + "/no/such/dir/out.html"));
    EXPECT_FALSE(unwritable.save());
    EXPECT_TRUE(log.empty());
}

// Bytes the engine string does not keep as they are (a stray byte, a zero
// byte, overlong or surrogate forms, a sequence cut off) are read and
// written as through the engine string; so is text set with characters that
// have no UTF-8 form.
TEST(HtmlDocumentTest, ReadsAndWritesOtherBytesAsTheEngineString)
{
    const std::string dir = htmltest::freshDir("engine-bytes");
    const std::string tag = "<tvxrepsit name=\"SIT1_TITLE\">x</tvxrepsit>";
    // The second text gives its length, 8, because the zero byte would otherwise end it. F4 90 80
    // 80 would encode 110000 hex, just above the last Unicode code point, and E2 82 is the start
    // of a three-byte sequence.
    const std::vector<std::string> templates = {
        "a\xFF" + tag + "b",
        std::string("<p>\0</p>", 8) + tag,
        "\xC0\xAF" + tag,
        tag + "\xED\xA0\x80",
        tag + "\xF4\x90\x80\x80",
        tag + "\xE2\x82",
    };
    for (const std::string& bytes : templates)
    {
        // The expectation comes from converting the bytes directly, so the document has to agree
        // with that conversion and not with the original bytes.
        const KRString sEngine = qln::ug::Convert::toKRString(qln::Str(bytes));
        htmltest::writeFile(dir + "/in.html", bytes);
        XBHtmlDocument in(qln::Str(dir + "/in.html"));
        ASSERT_TRUE(in.open());
        EXPECT_EQ(std::wstring(~in.getDocumentContent()), std::wstring(~sEngine));
        XBHtmlDocument out(qln::Str(dir + "/out.html"));
        // Takes the content from the other document itself, where the round trip above passes it
        // as a string.
        out.setDocumentContentOf(in);
        ASSERT_TRUE(out.save());
        EXPECT_EQ(htmltest::readFile(dir + "/out.html"), qln::ug::Convert::toStr(sEngine).toStdString());
    }

    // A lone surrogate and a negative code: the engine's conversion refuses
    // the text, the core string's writes the one and drops the other.
    const wchar_t aChars[] = {L'a', static_cast<wchar_t>(0xD800), L'b', static_cast<wchar_t>(-1), L'c'};
    KRString sText;
    // The length is passed because the array has no terminating zero.
    sText.Assign(aChars, 5);
    XBHtmlDocument document(qln::Str(dir + "/set.html"));
    document.setDocumentContent(sText);
    ASSERT_TRUE(document.save());
    // The surrogate D800 is written as ED A0 80 and the negative code vanishes. The literal is
    // split because the "b" would otherwise be read as another hex digit of the escape before it.
    EXPECT_EQ(htmltest::readFile(dir + "/set.html"), "a\xED\xA0\x80" "bc");
}

// The order is that of text, not of numbers: SIT10 comes before SIT2 because "1" sorts before "2".
// SIT9_TEXT is left out since its element is never closed.
TEST(HtmlDocumentTest, ListsTagNamesSortedWithoutRepeats)
{
    XBHtmlDocument document(qln::Str("x.html"));
    document.setDocumentContent(kr("<tvxrepsit name=\"SIT2_TITLE\"></tvxrepsit><tvxrepsit name=\"SIT10_TITLE\"></tvxrepsit>"
                                   "<tvxrepsit name=\"SIT2_TITLE\"></tvxrepsit><tvxrepsit name=\"SIT9_TEXT\">"));
    KRStringArray names;
    // An entry from before the call must be gone afterwards: the list is replaced, not extended.
    names.AddGrow(kr("old"));
    EXPECT_TRUE(document.getSitTagNames(names));
    ASSERT_EQ(names.GetNumItems(), 2);
    EXPECT_EQ(utf8(names.Get(0)), "SIT10_TITLE");
    EXPECT_EQ(utf8(names.Get(1)), "SIT2_TITLE");
    EXPECT_FALSE(document.hasRefTags());
    // New content in the same document must change the answer, so it may not be kept from the
    // earlier text.
    document.setDocumentContent(kr("<tvxrepsit name=\"REF_SIT1_TITLE\"></tvxrepsit>"));
    EXPECT_TRUE(document.hasRefTags());
}

} // namespace
