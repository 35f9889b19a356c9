/*
 * Fixes the observable behaviour of XmlDocument and XmlElement: the exact text printed, how
 * attribute texts turn into values, navigation, parsing, size limits and files. Documents are
 * either built through createRootElement and the element setters or parsed from bytes with
 * setFromRawData or loadFile, then inspected through the root. A parse reports success as a bool,
 * and exceededLimit tells a refusal over a limit from malformed input. Typed attribute reads
 * return a default plus a found flag, and the rules for that flag differ between types, which the
 * tables spell out.
 */
#include "zvlArray.h"
#include "zvlColor3.h"
#include "zvlVector3.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include "QlnTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using zvl::String;
using zvl::XmlDocument;
using zvl::XmlElement;

namespace {

// The size is passed explicitly, so a null byte inside the text reaches the parser; the test of
// raw data endings relies on this.
zvl::Array<unsigned char> XmlBytes(const std::string& text)
{
    return zvl::Array<unsigned char>(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::string XmlText(const XmlDocument& doc)
{
    zvl::Array<unsigned char> data;
    doc.getAsRawData(data);
    return std::string(reinterpret_cast<const char*>(data.ptr()), data.size());
}

// The buffer from toUtf8 is a temporary that lives until the end of the statement, long enough for
// the string to copy it. The copy ends at the first null byte.
std::string XmlUtf8(const String& s)
{
    return std::string(s.toUtf8().ptr());
}

// A document whose root carries one attribute "a" with the given text.
zvl::ref<XmlDocument> XmlWithAttribute(const std::string& value)
{
    zvl::ref<XmlDocument> doc = XmlDocument::create();
    // Setting the attribute through the API rather than parsing it lets a test pass any text
    // without escaping it first.
    doc->createRootElement(String("R"), -1, String())->setAttributeString(String("a"), String::fromUtf8(value.c_str()));
    return doc;
}

std::string XmlTempPath(const std::string& name)
{
    return qlntest::tempDir() + "/" + name;
}

TEST(XmlDocumentTest, NewDocumentPrintsDeclarationAndRootWithNamespaceThenId)
{
    zvl::ref<XmlDocument> doc = XmlDocument::create();
    // The namespace is printed ahead of the ID, although the ID comes first among the arguments.
    XmlElement* root = doc->createRootElement(String("Database"), 7, String("urn:x"));
    root->addChildElement(String("Name"), String("a<b"));
    // An empty text leaves the element without content, so it prints as a self-closing tag.
    root->addChildElement(String("Empty"), String());
    // Children are indented by one tab per level, and the text ends with a line break.
    EXPECT_EQ(XmlText(*doc), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                             "<Database xmlns=\"urn:x\" ID=\"7\">\n"
                             "\t<Name>a&lt;b</Name>\n"
                             "\t<Empty />\n"
                             "</Database>\n");
}

TEST(XmlDocumentTest, RootWithoutIdAndNamespaceHasNoAttributes)
{
    zvl::ref<XmlDocument> doc = XmlDocument::create();
    // -1 stands for "no ID" and an empty string for "no namespace"; neither leaves an empty
    // attribute behind.
    XmlElement* root = doc->createRootElement(String("R"), -1, String());
    std::vector<String> names, values;
    root->getAttributes(names, values);
    EXPECT_TRUE(names.empty());
}

TEST(XmlDocumentTest, GetRootElementComparesNameExactly)
{
    zvl::ref<XmlDocument> doc = XmlDocument::create();
    // The declaration of a new document does not count as a root. An empty name matches whatever
    // root there is, so null here means that there is none.
    EXPECT_EQ(doc->getRootElement(String()), nullptr);
    XmlElement* root = doc->createRootElement(String("Database"), -1, String());
    EXPECT_EQ(doc->getRootElement(String("KRF")), nullptr);
    EXPECT_EQ(doc->getRootElement(String("database")), nullptr);
    EXPECT_EQ(doc->getRootElement(String("Database")), root);
    EXPECT_EQ(doc->getRootElement(String()), root);
    // A second top-level element does not replace the first.
    doc->createRootElement(String("Other"), -1, String());
    EXPECT_EQ(doc->getRootElement(String()), root);
}

TEST(XmlDocumentTest, BoolAttributesReadWordsDigitsAndDefaults)
{
    // In the rows with a recognised text the default is the opposite of the expected value, so a
    // read that merely returned its default would fail.
    struct Case { const char* text; bool defaultValue; bool expected; bool found; };
    // Words match in any case. Otherwise leading digits decide: "1abc" reads as 1 and is true,
    // "0.5" reads as 0 and is false. An unrecognised word such as "maybe" gives the default but
    // still counts as found, while an empty text gives the default and counts as missing.
    const Case cases[] = {
        {"true", false, true, true},   {"TRUE", false, true, true},  {"Yes", false, true, true},
        {"on", false, true, true},     {"ON", false, true, true},    {"false", true, false, true},
        {"False", true, false, true},  {"NO", true, false, true},    {"off", true, false, true},
        {"1abc", false, true, true},   {"0.5", true, false, true},   {"maybe", true, true, true},
        {"maybe", false, false, true}, {"", true, true, false},
    };
    for (const Case& c : cases)
    {
        zvl::ref<XmlDocument> doc = XmlWithAttribute(c.text);
        // Starts as the opposite of the expected flag, so the call has to write it for the check
        // to pass.
        bool found = !c.found;
        EXPECT_EQ(doc->getRootElement(String())->getAttributeBool(String("a"), c.defaultValue, &found), c.expected)
            << c.text;
        EXPECT_EQ(found, c.found) << c.text;
    }
    bool found = true;
    // The temporary document lives until the end of the statement, so the element pointer stays
    // valid during the read; storing that pointer for later would leave it dangling.
    EXPECT_TRUE(XmlWithAttribute("x")->getRootElement(String())->getAttributeBool(String("missing"), true, &found));
    EXPECT_FALSE(found);
}

TEST(XmlDocumentTest, IntAttributesReadLeadingDigitsOnly)
{
    struct Case { const char* text; int expected; bool found; };
    // Unlike a bool, an int without usable digits is reported as not found, and so is a number out
    // of range: 2147483648 is one above the largest int and gives the default -1 rather than a
    // clamped or wrapped value. Both ends of the range itself are accepted.
    const Case cases[] = {
        {"42", 42, true},      {" -17", -17, true}, {"+5", 5, true},         {"12abc", 12, true},
        {"abc", -1, false},    {"", -1, false},     {"2147483647", 2147483647, true},
        {"-2147483648", INT32_MIN, true},           {"2147483648", -1, false},
    };
    for (const Case& c : cases)
    {
        bool found = !c.found;
        EXPECT_EQ(XmlWithAttribute(c.text)->getRootElement(String())->getAttributeInt(String("a"), -1, &found),
                  c.expected)
            << c.text;
        EXPECT_EQ(found, c.found) << c.text;
    }
}

TEST(XmlDocumentTest, Int64AttributesRoundTripTheFullRange)
{
    zvl::ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String("R"), -1, String());
    root->setAttributeInt64(String("big"), INT64_MAX);
    root->setAttributeInt64(String("small"), INT64_MIN);
    bool found = false;
    EXPECT_EQ(root->getAttributeInt64(String("big"), 0, &found), INT64_MAX);
    EXPECT_TRUE(found);
    EXPECT_EQ(root->getAttributeInt64(String("small"), 0, &found), INT64_MIN);
    // One above INT64_MAX: the default 3 comes back and the flag turns false, where a clamping
    // conversion would have returned INT64_MAX.
    EXPECT_EQ(XmlWithAttribute("9223372036854775808")->getRootElement(String())->getAttributeInt64(String("a"), 3, &found),
              3);
    EXPECT_FALSE(found);
}

TEST(XmlDocumentTest, FloatAttributesKnowUndefinedAndKeepDefaultForLetters)
{
    zvl::ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String("R"), -1, String());
    // The largest float and the largest double serve as markers for an undefined value. They are
    // written as the word "Undefined" and read back as the same maximum of their type.
    root->setAttributeFloat(String("f"), FLT_MAX);
    root->setAttributeDouble(String("d"), DBL_MAX);
    // Doubles in attributes keep 6 significant digits, so 0.1234567 is stored as 0.123457 and the
    // exact value is lost on the way back.
    root->setAttributeDouble(String("p"), 0.1234567);
    root->setAttributeString(String("letters"), String("abc"));
    EXPECT_EQ(XmlUtf8(root->getAttributeString(String("f"), String())), "Undefined");
    EXPECT_EQ(XmlUtf8(root->getAttributeString(String("d"), String())), "Undefined");
    EXPECT_EQ(XmlUtf8(root->getAttributeString(String("p"), String())), "0.123457");
    EXPECT_EQ(root->getAttributeFloat(String("f"), 0.0f), FLT_MAX);
    EXPECT_EQ(root->getAttributeDouble(String("d"), 0.0), DBL_MAX);
    EXPECT_EQ(root->getAttributeDouble(String("p"), 0.0), 0.123457);
    bool found = false;
    // Letters give the default yet leave the flag true, because the attribute exists. An int
    // attribute with such a text reports false instead.
    EXPECT_EQ(root->getAttributeFloat(String("letters"), 2.5f, &found), 2.5f);
    EXPECT_TRUE(found);
    EXPECT_EQ(root->getAttributeDouble(String("none"), 2.5, &found), 2.5);
    EXPECT_FALSE(found);
}

TEST(XmlDocumentTest, VectorAndColorAttributesSplitAtBlanks)
{
    zvl::ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String("R"), -1, String());
    // Each component is rounded to 6 significant digits by itself, and large values switch to
    // exponent form: 1e20 becomes "1e+20".
    root->setAttributeVector(String("v"), zvl::Vector3<double>(1.5, -0.1234567, 1e20));
    root->setAttributeColor(String("c"), zvl::Color3f(0.25f, 0.5f, 1.0f));
    EXPECT_EQ(XmlUtf8(root->getAttributeString(String("v"), String())), "1.5 -0.123457 1e+20");
    EXPECT_EQ(XmlUtf8(root->getAttributeString(String("c"), String())), "0.25 0.5 1");

    // No row contains a 9, so a result of nines can only be the default.
    const zvl::Vector3<double> fallback(9, 9, 9);
    struct Case { const char* text; zvl::Vector3<double> expected; bool found; };
    // Runs of blanks separate the fields, and blanks at either end are ignored. The number of
    // fields decides: with three, one that is not a number counts as 0, so "1 abc 3" gives (1, 0,
    // 3). With two or four the default is returned, though the attribute counts as found. An empty
    // text counts as not found.
    const Case cases[] = {
        {"  1   2  3 ", zvl::Vector3<double>(1, 2, 3), true},
        {"1 abc 3", zvl::Vector3<double>(1, 0, 3), true},
        {"1 2", fallback, true},
        {"1 2 3 4", fallback, true},
        {"", fallback, false},
    };
    for (const Case& c : cases)
    {
        bool found = !c.found;
        const zvl::Vector3<double> v =
            XmlWithAttribute(c.text)->getRootElement(String())->getAttributeVector(String("a"), fallback, &found);
        EXPECT_EQ(v.x(), c.expected.x()) << c.text;
        EXPECT_EQ(v.y(), c.expected.y()) << c.text;
        EXPECT_EQ(v.z(), c.expected.z()) << c.text;
        EXPECT_EQ(found, c.found) << c.text;
    }
    const zvl::Color3f color = root->getAttributeColor(String("c"), zvl::Color3f());
    EXPECT_EQ(color.r(), 0.25f);
    EXPECT_EQ(color.b(), 1.0f);
}

// Numbers are written and read with '.' under a locale whose decimal point is
// a comma, as the format's readers run in hosts that set one.
TEST(XmlDocumentTest, NumbersIgnoreDecimalCommaLocale)
{
    qlntest::DecimalCommaLocale locale;
    QLN_NEED_DECIMAL_COMMA_LOCALE(locale);
    zvl::ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String("R"), -1, String());
    root->setAttributeDouble(String("d"), 2.5);
    root->setAttributeFloat(String("f"), 0.75f);
    root->setAttributeVector(String("v"), zvl::Vector3<double>(0.5, 1.25, -3.5));
    EXPECT_EQ(XmlUtf8(root->getAttributeString(String("d"), String())), "2.5");
    EXPECT_EQ(XmlUtf8(root->getAttributeString(String("v"), String())), "0.5 1.25 -3.5");

    zvl::ref<XmlDocument> parsed = XmlDocument::create();
    parsed->clear();
    // The text is given literally instead of being taken from the document above, so a writer and
    // a reader that both used commas could not cancel each other out.
    ASSERT_TRUE(parsed->setFromRawData(XmlBytes("<R d=\"2.5\" f=\"0.75\" v=\"0.5 1.25 -3.5\" c=\"0.5 0.25 1\"/>")));
    const XmlElement* back = parsed->getRootElement(String("R"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getAttributeDouble(String("d"), 0.0), 2.5);
    EXPECT_EQ(back->getAttributeFloat(String("f"), 0.0f), 0.75f);
    // The second component is checked because a reader that stopped at the '.' would already go
    // wrong after the first 0.
    EXPECT_EQ(back->getAttributeVector(String("v"), zvl::Vector3<double>()).y(), 1.25);
    EXPECT_EQ(back->getAttributeColor(String("c"), zvl::Color3f()).g(), 0.25f);
}

TEST(XmlDocumentTest, SetAttributeKeepsPlaceAndGetAttributesAppends)
{
    zvl::ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String("R"), 3, String("ns"));
    root->setAttributeString(String("Name"), String("x"));
    // Overwriting an existing attribute changes its value in place; it does not move behind
    // "Name".
    root->setAttributeString(String("xmlns"), String("other"));
    // The vectors start with one entry to show that getAttributes appends instead of clearing. The
    // expected size is that entry plus xmlns, ID and Name, so callers who reuse vectors must clear
    // them first.
    std::vector<String> names{String("keep")}, values{String("kept")};
    root->getAttributes(names, values);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(XmlUtf8(names[0]), "keep");
    EXPECT_EQ(XmlUtf8(names[1]), "xmlns");
    EXPECT_EQ(XmlUtf8(values[1]), "other");
    EXPECT_EQ(XmlUtf8(names[2]), "ID");
    EXPECT_EQ(XmlUtf8(names[3]), "Name");
}

TEST(XmlDocumentTest, StringAttributesAndTextsRoundTripUtf8)
{
    // A two-byte and a three-byte UTF-8 character, followed by characters that need escaping in
    // XML, the last being the quote that would otherwise end an attribute value.
    const String text = String::fromUtf8("\xC3\xA4\xE2\x82\xAC<&>\"");
    zvl::ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String("R"), -1, String());
    root->setAttributeString(String("s"), text);
    root->addChildElement(String("T"), text);
    zvl::Array<unsigned char> data;
    doc->getAsRawData(data);

    zvl::ref<XmlDocument> back = XmlDocument::create();
    back->clear();
    ASSERT_TRUE(back->setFromRawData(data));
    bool found = false;
    EXPECT_TRUE(back->getRootElement(String())->getAttributeString(String("s"), String(), &found) == text);
    EXPECT_TRUE(found);
    EXPECT_TRUE(back->getRootElement(String())->firstChildElement(String("T"))->valueText() == text);
    // An empty attribute is found and empty.
    EXPECT_TRUE(XmlWithAttribute("")->getRootElement(String())->getAttributeString(String("a"), String("d"), &found) ==
                String());
    // For bool, int and vector reads an empty text clears the flag; for a string it is a valid
    // value, so the flag is true and the default "d" is not used.
    EXPECT_TRUE(found);
}

TEST(XmlDocumentTest, NavigationSkipsTextsAndMatchesNames)
{
    zvl::ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String("R"), -1, String());
    // The text becomes a child node ahead of the elements, so the navigation calls below have
    // something to skip.
    root->setValueText(String("text"));
    XmlElement* a = root->addChildElement(String("A"), String());
    XmlElement* b = root->addChildElement(String("B"), String());
    XmlElement* a2 = root->addChildElement(String("A"), String());
    EXPECT_EQ(root->firstChildElement(), a);
    EXPECT_EQ(root->firstChildElement(String("B")), b);
    EXPECT_EQ(root->firstChildElement(String("b")), nullptr);
    EXPECT_EQ(a->nextSiblingElement(), b);
    EXPECT_EQ(a->nextSiblingElement(String("A")), a2);
    EXPECT_EQ(a2->nextSiblingElement(), nullptr);
    // Reaches the const overload, which has to find the same element as the other one.
    const XmlElement* constRoot = root;
    EXPECT_EQ(constRoot->firstChildElement(String("A")), a);

    EXPECT_FALSE(root->removeChildElement(nullptr));
    // Only a direct child can be removed: b is a sibling of a, so the call is refused and b stays
    // under the root, where the next line removes it.
    EXPECT_FALSE(a->removeChildElement(b));
    EXPECT_TRUE(root->removeChildElement(b));
    // Removing b links its neighbours, so a is now followed directly by a2.
    EXPECT_EQ(a->nextSiblingElement(), a2);
    EXPECT_EQ(XmlUtf8(root->valueText()), "text");
    // Replaces the existing text; had it added a second one, valueText would still return "text".
    EXPECT_TRUE(root->setValueText(String("new")));
    EXPECT_EQ(XmlUtf8(root->valueText()), "new");
}

TEST(XmlDocumentTest, RawDataEndingsAndEmptyInput)
{
    struct Case { std::string bytes; bool ok; };
    // The third row has ten characters of markup and one null byte. Its length of 11 is given
    // explicitly, since a string made from the literal alone would end before the null.
    const Case cases[] = {
        {"<R a=\"1\"/>", true},            // ends in '>' without a line break
        {"<R a=\"1\"/>\n", true},          // the line break is dropped
        {std::string("<R a=\"1\"/>\0", 11), true},
        {"<R a=\"1\">", false},
        {"no xml", false},
    };
    for (const Case& c : cases)
    {
        zvl::ref<XmlDocument> doc = XmlDocument::create();
        doc->clear();
        EXPECT_EQ(doc->setFromRawData(XmlBytes(c.bytes)), c.ok) << c.bytes;
        if (c.ok)
        {
            EXPECT_EQ(doc->getRootElement(String("R"))->getAttributeInt(String("a"), 0), 1);
        }
    }
    // A failed parse leaves the document unchanged.
    zvl::ref<XmlDocument> doc = XmlDocument::create();
    doc->createRootElement(String("Keep"), -1, String());
    // The document holds a root at this point, so the check that follows shows that a failed parse
    // does not clear it first.
    EXPECT_FALSE(doc->setFromRawData(XmlBytes("<broken")));
    EXPECT_NE(doc->getRootElement(String("Keep")), nullptr);
    // An empty array clears the document, declaration included.
    EXPECT_TRUE(doc->setFromRawData(zvl::Array<unsigned char>()));
    // Nothing at all is printed, not even the declaration that a new document starts with.
    EXPECT_EQ(XmlText(*doc), "");
}

TEST(XmlDocumentTest, ParsingAdoptsTextsFirstDropsCommentsAndAddsNamespace)
{
    zvl::ref<XmlDocument> doc = XmlDocument::create();
    // The root's children arrive as comment, E, "first", E, "second". The document is not cleared
    // beforehand, yet a single declaration is printed below, so parsing replaces what was there.
    ASSERT_TRUE(doc->setFromRawData(XmlBytes("<?xml version=\"1.0\"?><R b=\"2\"><!-- c --><E/>first<E>x</E>second</R>\n")));
    XmlElement* root = doc->getRootElement(String("R"));
    ASSERT_NE(root, nullptr);
    std::vector<String> names, values;
    root->getAttributes(names, values);
    ASSERT_EQ(names.size(), 2u);
    // A root without a namespace receives the format's own, placed ahead of the attributes it
    // already had.
    EXPECT_EQ(XmlUtf8(names[0]), "xmlns");
    EXPECT_EQ(XmlUtf8(values[0]), XmlDocument::formatNamespaceUri());
    // With several texts under one element, valueText returns the first of them.
    EXPECT_EQ(XmlUtf8(root->valueText()), "first");
    // The texts move ahead of the elements, while each group keeps its own order. The place of a
    // text between elements is therefore lost when a document is parsed and printed again.
    EXPECT_EQ(XmlText(*doc), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                             "<R xmlns=\"" + std::string(XmlDocument::formatNamespaceUri()) + "\" b=\"2\">\n\tfirst\n"
                             "\tsecond\n\t<E />\n\t<E>x</E>\n</R>\n");

    zvl::ref<XmlDocument> own = XmlDocument::create();
    own->clear();
    // A namespace given by the document is kept instead of being replaced, but it still moves to
    // the front: it follows "c" in the input and comes first in the list.
    ASSERT_TRUE(own->setFromRawData(XmlBytes("<R c=\"1\" xmlns=\"mine\"/>")));
    names.clear();
    values.clear();
    own->getRootElement(String())->getAttributes(names, values);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(XmlUtf8(names[0]), "xmlns");
    EXPECT_EQ(XmlUtf8(values[0]), "mine");
}

// Parsing and adopting recurse per level: deep nesting is refused before
// the parser runs, at a documented limit (100,000 levels crashed it).
TEST(XmlDocumentTest, RefusesNestingBeyondLimit)
{
    // Every start tag has a '>' inside its quoted attribute, so a level count that ended tags at
    // the first '>' would go wrong.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "<a x=\">\">";
        for (int i = 0; i < depth; ++i) text += "</a>";
        return text;
    };
    zvl::ref<XmlDocument> doc = XmlDocument::create();
    doc->clear();
    // The limit itself is still accepted; one level more is refused.
    EXPECT_TRUE(doc->setFromRawData(XmlBytes(nested(XmlDocument::MAX_NESTING_DEPTH))));
    doc->clear();
    EXPECT_FALSE(doc->setFromRawData(XmlBytes(nested(XmlDocument::MAX_NESTING_DEPTH + 1))));
    EXPECT_FALSE(doc->setFromRawData(XmlBytes(nested(100000))));
    // Siblings, empty elements and comments do not add depth.
    std::string wide = "<r>";
    // These 2000 elements lie far above the depth limit if siblings were counted as levels, and
    // the "<c>" inside each comment would add 1000 openings without an end.
    for (int i = 0; i < 1000; ++i) wide += "<a/><b></b><!-- <c> -->";
    wide += "</r>";
    EXPECT_TRUE(doc->setFromRawData(XmlBytes(wide)));

    const std::string path = XmlTempPath("deep.xml");
    // The stream is a temporary that closes at the end of the statement, so the whole text is on
    // disk before loadFile opens it.
    std::ofstream(path) << nested(100000);
    EXPECT_FALSE(XmlDocument::create()->loadFile(String(path)));

    // Mended: a node before the root whose quote TinyXML does not honour
    // ("<!" and "<?" nodes end at the first '>') hid the nesting behind it
    // from the scan that guarded TinyXML, and 60,000 levels overflowed the
    // stack. The parser counts the levels as it reads them.
    for (const char* pszLead : {"<!x \">", "<?x '>", "<!-- \" -->", "<!x '>"})
    {
        const std::string text = pszLead + nested(60000);
        EXPECT_FALSE(doc->setFromRawData(XmlBytes(text))) << pszLead;
        // A refusal alone would prove little, since the odd leading node could be rejected as
        // malformed. The named limit shows that the level count stopped the parse.
        ASSERT_NE(doc->exceededLimit(), nullptr) << pszLead;
        EXPECT_STREQ(doc->exceededLimit(), "nests elements deeper than 256 levels");
    }
}

// Each limit at both ends, and the text that names it; a malformed document
// names none.
TEST(XmlDocumentTest, RefusesDocumentsBeyondTheirLimits)
{
    // Numbered names keep the attributes distinct, so the count is what decides and not a
    // duplicate name.
    const auto attributes = [](int iCount) {
        std::string text = "<R";
        for (int i = 0; i < iCount; ++i) text += " a" + std::to_string(i) + "=\"\"";
        return text + "/>";
    };
    const auto elements = [](int iCount) {
        // The loop starts at 1 because the root counts as an element: for 3 it adds two children
        // to "<R>".
        std::string text = "<R>";
        for (int i = 1; i < iCount; ++i) text += "<a/>";
        return text + "</R>";
    };
    // Builds a document of exactly nCount bytes. The frame takes 9, so 20 bytes need 11 fill
    // characters. nCount must be at least 9, or the unsigned subtraction wraps around to a huge
    // length.
    const auto bytes = [](size_t nCount) {
        const std::string frame = "<R a=\"\"/>";
        return "<R a=\"" + std::string(nCount - frame.size(), 'x') + "\"/>";
    };
    struct Case
    {
        std::string text;
        // Null where no limit is exceeded, which covers both the accepted documents and the
        // malformed one.
        const char* pszLimit;
    };
    const Case cases[] = {
        {attributes(XmlDocument::MAX_ATTRIBUTES_PER_ELEMENT), nullptr},
        {attributes(XmlDocument::MAX_ATTRIBUTES_PER_ELEMENT + 1), "gives an element more than 64 attributes"},
        {elements(XmlDocument::MAX_ELEMENTS_PER_DOCUMENT), nullptr},
        {elements(XmlDocument::MAX_ELEMENTS_PER_DOCUMENT + 1), "holds more than 1048576 elements"},
        {bytes(static_cast<size_t>(XmlDocument::MAX_DOCUMENT_BYTES)), nullptr},
        {bytes(static_cast<size_t>(XmlDocument::MAX_DOCUMENT_BYTES) + 1), "holds more than 33554432 bytes"},
        {"<R><a></R>", nullptr},
    };
    for (const Case& c : cases)
    {
        zvl::ref<XmlDocument> doc = XmlDocument::create();
        doc->clear();
        const bool bParsed = doc->setFromRawData(XmlBytes(c.text));
        const bool bMalformed = c.text == "<R><a></R>";
        // Failures print the size rather than the text, which can be 32 MiB long.
        EXPECT_EQ(bParsed, !c.pszLimit && !bMalformed) << c.text.size();
        if (c.pszLimit)
        {
            ASSERT_NE(doc->exceededLimit(), nullptr) << c.pszLimit;
            EXPECT_STREQ(doc->exceededLimit(), c.pszLimit);
            // The document was cleared before the parse, so a missing root shows that nothing of
            // the refused text was taken over.
            EXPECT_EQ(doc->getRootElement(String()), nullptr);
        }
        else
        {
            EXPECT_EQ(doc->exceededLimit(), nullptr) << c.text.size();
        }
    }
    // A file beyond the size limit is refused without being read whole.
    const std::string path = XmlTempPath("large.xml");
    std::ofstream(path) << bytes(static_cast<size_t>(XmlDocument::MAX_DOCUMENT_BYTES) + 70000);
    zvl::ref<XmlDocument> loaded = XmlDocument::create();
    EXPECT_FALSE(loaded->loadFile(String(path)));
    ASSERT_NE(loaded->exceededLimit(), nullptr);
    EXPECT_STREQ(loaded->exceededLimit(), "holds more than 33554432 bytes");
}

TEST(XmlDocumentTest, FilesSaveIndentedOrCompactAndLoadBack)
{
    zvl::ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String("R"), 1, String());
    root->addChildElement(String("C"), String("t"));
    const std::string path = XmlTempPath("doc.xml");
    ASSERT_TRUE(doc->saveFile(String(path)));
    std::stringstream saved;
    saved << std::ifstream(path).rdbuf();
    // Files are indented by four spaces per level, while getAsRawData uses tabs, so the two
    // outputs are not byte for byte the same.
    EXPECT_EQ(saved.str(), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<R ID=\"1\">\n    <C>t</C>\n</R>\n");

    const std::string compact = XmlTempPath("compact.xml");
    ASSERT_TRUE(doc->saveCompactFile(String(compact)));
    std::stringstream compactText;
    compactText << std::ifstream(compact).rdbuf();
    // The compact form has no line breaks or indentation, not even after the declaration or at the
    // end.
    EXPECT_EQ(compactText.str(), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><R ID=\"1\"><C>t</C></R>");

    zvl::ref<XmlDocument> loaded = XmlDocument::create();
    ASSERT_TRUE(loaded->loadFile(String(compact)));
    EXPECT_EQ(XmlUtf8(loaded->getRootElement(String("R"))->firstChildElement(String("C"))->valueText()), "t");

    // A missing file and a missing directory are reported through the return value; saving does
    // not create the directories in the path.
    EXPECT_FALSE(loaded->loadFile(String(XmlTempPath("missing.xml"))));
    EXPECT_FALSE(doc->saveFile(String(XmlTempPath("no/such/dir.xml"))));
    EXPECT_FALSE(doc->saveCompactFile(String(XmlTempPath("no/such/dir.xml"))));
}

} // namespace
