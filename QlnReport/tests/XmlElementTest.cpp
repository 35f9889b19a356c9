// The XML wrapper: text forms of typed attributes (also under a locale whose
// decimal point is a comma), arrays, matrices, children from tag texts, and
// navigation, the search included on trees too deep and too wide for a
// recursive walk.

#include "impl/KROXmlDocument.h"
#include "impl/KROXmlElement.h"

#include "Foundation/KROColor.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROStringArray.h"

#include "AssertTestSupport.h"
#include "QlnTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The temporary copies live until the return expression ends, by when the std::string has its own
// characters. A null pointer becomes an empty text, since a std::string cannot be built from null.
std::string XmlTestText(const KRString& s)
{
    return std::string(KRString(s).ShortChar() ? KRString(s).ShortChar() : "");
}

// A fresh element of a document, for attribute tests.
struct XmlTestElement
{
    // Must stay declared before e: members are initialized in order of declaration, and e is made
    // by this document, which also owns it.
    KRXmlDocument doc;
    KRXmlElement* e = doc.CreateRootElement(KRString(L"E"));
};

TEST(XmlElementTest, WritesFloatsAndDoublesInTheirFixedForms)
{
    // The texts must not follow the C locale: with its comma, 0.5 would be written as 0,500000.
    qlntest::DecimalCommaLocale locale;
    QLN_NEED_DECIMAL_COMMA_LOCALE(locale);
    XmlTestElement t;
    // Floats near the top of the range count as undefined, not just the largest one: the limit
    // lies above 2.98e38, which is still written as a number below, and no higher than 2.99e38.
    // NaN is undefined too.
    const struct
    {
        float fValue;
        const char* pszText;
    } aFloats[] = {{2.99e38f, "Undefined"},
                   {3.0e38f, "Undefined"},
                   {std::numeric_limits<float>::quiet_NaN(), "Undefined"},
                   {0.5f, "0.500000"},
                   {-12.25f, "-12.250000"}};
    for (const auto& c : aFloats)
    {
        t.e->AddAttributeFloat(KRString(L"f"), c.fValue);
        EXPECT_STREQ(t.e->Attribute("f"), c.pszText);
    }
    // The nearest float to 2.98e38 has a long row of digits, so the check is only that it came out
    // as a number with six decimals.
    t.e->AddAttributeFloat(KRString(L"f"), 2.98e38f);
    EXPECT_NE(std::string(t.e->Attribute("f")).find(".000000"), std::string::npos);
    // Doubles differ from floats: NaN and infinity are written as such, and of these values only
    // the very largest becomes "Undefined".
    const struct
    {
        double dValue;
        const char* pszText;
    } aDoubles[] = {{DBL_MAX, "Undefined"}, {1.5, "1.500000"}, {std::nan(""), "nan"}, {-INFINITY, "-inf"}};
    for (const auto& c : aDoubles)
    {
        t.e->AddAttributeDouble(KRString(L"d"), c.dValue);
        EXPECT_STREQ(t.e->Attribute("d"), c.pszText);
    }
    // The attribute keeps its place when set again.
    EXPECT_STREQ(t.e->FirstAttribute()->Name(), "f");
}

TEST(XmlElementTest, ReadsNumbersWithTheirDefaultsAndFoundFlags)
{
    qlntest::DecimalCommaLocale locale;
    QLN_NEED_DECIMAL_COMMA_LOCALE(locale);
    XmlTestElement t;
    // The flag says that the attribute has some text, not that the text is a number: "1.5x" and
    // "1,5" give the default 7 and still count as found. Outer blanks are ignored, and blanks
    // alone count as not found.
    const struct
    {
        const char* pszText;
        double dValue;
        bool bFound;
    } aCases[] = {{"Undefined", FLT_MAX, true}, {"1.5  ", 1.5, true}, {"  -2.5e1", -25.0, true},
                  {"1.5x", 7.0, true},          {"1,5", 7.0, true},   {"   ", 7.0, false},
                  {"", 7.0, false}};
    for (const auto& c : aCases)
    {
        t.e->SetAttribute("v", c.pszText);
        // Starts as the opposite of what is expected, so a call that leaves the flag alone fails
        // the test.
        bool bFound = !c.bFound;
        EXPECT_EQ(t.e->GetAttributeFloat(KRString(L"v"), 7.0f, &bFound), static_cast<float>(c.dValue)) << c.pszText;
        EXPECT_EQ(bFound, c.bFound) << c.pszText;
        // "Undefined" reads as the largest value of the type asked for, so the float and the
        // double getter differ on the same text.
        const double dExpected = std::string(c.pszText) == "Undefined" ? DBL_MAX : c.dValue;
        EXPECT_EQ(t.e->GetAttributeDouble(KRString(L"v"), 7.0, &bFound), dExpected) << c.pszText;
    }
    bool bFound = true;
    EXPECT_EQ(t.e->GetAttributeFloat(KRString(L"missing"), 3.0f, &bFound), 3.0f);
    EXPECT_FALSE(bFound);
}

TEST(XmlElementTest, ReadsIntegersBooleansAndColours)
{
    XmlTestElement t;
    // Integers are read more loosely than floats: leading digits are enough, so "42abc" is 42. The
    // flag differs as well: "abc" has text but no number, and counts as not found.
    const struct
    {
        const char* pszText;
        int iValue;
        bool bFound;
    } aInts[] = {{"42abc", 42, true}, {"  -7", -7, true}, {"abc", 9, false}, {"", 9, false}, {"+3", 3, true}};
    for (const auto& c : aInts)
    {
        t.e->SetAttribute("i", c.pszText);
        bool bFound = !c.bFound;
        EXPECT_EQ(t.e->GetAttributeInt(KRString(L"i"), 9, &bFound), c.iValue) << c.pszText;
        EXPECT_EQ(bFound, c.bFound) << c.pszText;
    }
    // Without an ID attribute the answer is -1, the same value that makes CreateRootElement leave
    // the attribute out.
    EXPECT_EQ(t.e->GetIDAttribute(), -1);
    t.e->AddIDAttribute(12);
    EXPECT_EQ(t.e->GetIDAttribute(), 12);

    // A first character of 1 or 0 decides whatever follows, so "10" is true and "0x" false, but a
    // blank before it spoils this: " 1" is not true. Words are compared without case and outer
    // blanks. Other text gives the default and counts as found; blanks alone give the default and
    // do not.
    const struct
    {
        const char* pszText;
        bool bDefault;
        bool bValue;
        bool bFound;
    } aBools[] = {{"1", false, true, true},      {"10", false, true, true},   {"0x", true, false, true},
                  {" TRUE ", false, true, true}, {"On", false, true, true},   {"yes", false, true, true},
                  {"off ", true, false, true},   {"No", true, false, true},   {"false", true, false, true},
                  {"maybe", true, true, true},   {" 1", false, false, true},  {" ", true, true, false}};
    for (const auto& c : aBools)
    {
        t.e->SetAttribute("b", c.pszText);
        bool bFound = !c.bFound;
        EXPECT_EQ(t.e->GetAttributeBool(KRString(L"b"), c.bDefault, &bFound), c.bValue) << c.pszText;
        EXPECT_EQ(bFound, c.bFound) << c.pszText;
    }

    // The text is split at every single space, so in "10  20 30" the second part is empty and
    // reads 0, and 30 is left over as a fourth part. Missing parts and parts without a number are
    // 0. Numbers keep their low byte: 300 is 44, 256 is 0 and -1 is 255.
    const struct
    {
        const char* pszText;
        int r, g, b;
    } aColours[] = {{"1 2 3", 1, 2, 3}, {"10  20 30", 10, 0, 20}, {"300", 44, 0, 0}, {"-1 x 256 9", 255, 0, 0}};
    for (const auto& c : aColours)
    {
        t.e->SetAttribute("c", c.pszText);
        // No expected colour has a 9 in it, so a default given back by mistake shows.
        const KRByteColor color = t.e->GetAttributeColor(KRString(L"c"), KRByteColor(9, 9, 9));
        EXPECT_EQ(color.r, c.r) << c.pszText;
        EXPECT_EQ(color.g, c.g) << c.pszText;
        EXPECT_EQ(color.b, c.b) << c.pszText;
    }
    t.e->AddAttributeColor(KRString(L"c"), KRByteColor(255, 0, 7));
    EXPECT_STREQ(t.e->Attribute("c"), "255 0 7");
}

TEST(XmlElementTest, StringAttributesAreUtf8)
{
    XmlTestElement t;
    // The attribute holds the characters as they are; they are not escaped when they are set. The
    // accented letter takes two bytes in UTF-8.
    t.e->AddAttributeString(KRString(L"s"), KRString(L"\u00e9 & <x>"));
    EXPECT_STREQ(t.e->Attribute("s"), "\xC3\xA9 & <x>");
    EXPECT_TRUE(t.e->GetAttributeString(KRString(L"s"), KRString(L"")) == KRString(L"\u00e9 & <x>"));
    t.e->AddAttributeBool(KRString(L"t"), true);
    EXPECT_STREQ(t.e->Attribute("t"), "true");
}

TEST(XmlElementTest, ArraysAreValueChildren)
{
    XmlTestElement t;
    // The empty item in the middle must still get a child of its own, or the items behind it would
    // move down by one.
    KRStringArray asIn;
    asIn.AddGrow(KRString(L"a"));
    asIn.AddGrow(KRString(L""));
    asIn.AddGrow(KRString(L"  c  "));
    ASSERT_TRUE(t.e->AddChildStringArray(KRString(L"S"), asIn));
    KRStringArray asOut;
    ASSERT_TRUE(t.e->GetChildStringArray(KRString(L"S"), &asOut));
    ASSERT_EQ(asOut.GetNumItems(), 3);
    EXPECT_TRUE(asOut.Get(1) == KRString(L""));
    EXPECT_TRUE(asOut.Get(2) == KRString(L"  c  "));

    KRFloatArray afIn;
    afIn.AddGrow(0.1f);
    afIn.AddGrow(2.0f);
    ASSERT_TRUE(t.e->AddChildFloatArray(KRString(L"F"), afIn));
    // The children are numbered from 0, and the numbers are written without the six fixed decimals
    // that float attributes have.
    EXPECT_STREQ(t.e->FirstChildElement("F")->FirstChildElement("Value0")->GetText(), "0.1");
    EXPECT_STREQ(t.e->FirstChildElement("F")->FirstChildElement("Value1")->GetText(), "2");

    // An empty array still makes its element, without children, and so stays distinct from an
    // array that is absent.
    KRIntArray aiEmpty;
    ASSERT_TRUE(t.e->AddChildIntArray(KRString(L"I"), aiEmpty));
    EXPECT_EQ(t.e->FirstChildElement("I")->FirstChild(), nullptr);
    KRIntArray aiIn;
    // Three numbers counting up from 5: 5, 6 and 7.
    aiIn.AssignConsecutive(3, 5);
    ASSERT_TRUE(t.e->AddChildIntArray(KRString(L"J"), aiIn));
    // Appends to what the array holds; the child form empties it first.
    KRIntArray aiOut;
    // With 99 already there, the three numbers read take places 1 to 3, so place 3 holds 7.
    aiOut.AddGrow(99);
    ASSERT_TRUE(t.e->GetFirstChildElement(KRString(L"J"))->GetIntArray(&aiOut));
    ASSERT_EQ(aiOut.GetNumItems(), 4);
    EXPECT_EQ(aiOut.Get(3), 7);
    // The array is emptied even though the child is missing: the four numbers from before are gone
    // after the failure.
    EXPECT_FALSE(t.e->GetChildIntArray(KRString(L"Missing"), &aiOut));
    EXPECT_EQ(aiOut.GetNumItems(), 0);
    // Every child element counts, whatever its name; no number reads 0.
    KRXmlElement* pMixed = t.e->AddChildElement(KRString(L"M"));
    pMixed->AddChildElement(KRString(L"x"), KRString(L"12abc"));
    // Has no text at all and still adds an item, which keeps places in the array in step with the
    // children.
    pMixed->AddChildElement(KRString(L"y"));
    pMixed->AddChildElement(KRString(L"z"), KRString(L"Undefined"));
    KRFloatArray afMixed;
    ASSERT_TRUE(pMixed->GetFloatArray(&afMixed));
    ASSERT_EQ(afMixed.GetNumItems(), 3);
    // As a float, "12abc" is refused whole and gives 0, while the integer array below reads 12
    // from it. "Undefined" is 0 here too, not the largest float as in an attribute.
    EXPECT_EQ(afMixed.Get(0), 0.0f);
    EXPECT_EQ(afMixed.Get(2), 0.0f);
    KRIntArray aiMixed;
    ASSERT_TRUE(pMixed->GetIntArray(&aiMixed));
    EXPECT_EQ(aiMixed.Get(0), 12);
}

TEST(XmlElementTest, MissingOutputArraysAreMisuse)
{
    XmlTestElement t;
    // The text looked for is the name of the parameter, so renaming a parameter of these getters
    // means changing this test with it.
    asserttest::expectAssertRefused([&] { (void)t.e->GetIntArray(nullptr); }, "paiValues", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused([&] { (void)t.e->GetFloatArray(nullptr); }, "pafValues", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused([&] { (void)t.e->GetStringArray(nullptr); }, "pasStrings", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

TEST(XmlElementTest, MatricesAreRowsOfFourNumbers)
{
    qlntest::DecimalCommaLocale locale;
    QLN_NEED_DECIMAL_COMMA_LOCALE(locale);
    XmlTestElement t;
    KRMatrix4 m;
    m.LoadIdentity();
    // The first index is the column, the second the row. These three values are the fourth column,
    // so 10 ends up as the last number of Row1 and Row4 stays 0 0 0 1.
    m[3][0] = 10;
    m[3][1] = 20;
    m[3][2] = 30;
    ASSERT_TRUE(t.e->AddMatrix(m));
    EXPECT_STREQ(t.e->FirstChildElement("Row1")->GetText(), "1.000000 0.000000 0.000000 10.000000");
    EXPECT_STREQ(t.e->FirstChildElement("Row4")->GetText(), "0.000000 0.000000 0.000000 1.000000");
    // Filled with 5, a value that m does not hold, so an element that was not read would show in
    // the comparison. The comparison can be exact, since six decimals lose nothing of 0, 1, 10, 20
    // and 30.
    KRMatrix4 back(5.0);
    ASSERT_TRUE(t.e->GetMatrix(&back));
    for (int g = 0; g < 4; ++g)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(back[g][r], m[g][r]) << g << r;
    // A missing row stays; a short row ends in the largest float.
    t.e->RemoveChild(t.e->FirstChildElement("Row3"));
    // Row2 fills the elements with second index 1: the third number goes to [2][1], and [3][1] has
    // none left to read. Row3, now removed, would have filled those with second index 2, so [0][2]
    // keeps its 5. The read succeeds in spite of both.
    t.e->FirstChildElement("Row2")->FirstChild()->SetValue("1 2 3");
    KRMatrix4 partly(5.0);
    ASSERT_TRUE(t.e->GetMatrix(&partly));
    EXPECT_EQ(partly[0][2], 5.0);
    EXPECT_EQ(partly[2][1], 3.0);
    EXPECT_EQ(partly[3][1], static_cast<double>(FLT_MAX));
}

TEST(XmlElementTest, TextIsTheFirstTextChild)
{
    XmlTestElement t;
    EXPECT_TRUE(t.e->GetValue() == KRString(L""));
    KRXmlElement* pChild = t.e->AddChildElement(KRString(L"c"));
    // There is no text child yet, so one is added at the end, behind the child element.
    ASSERT_TRUE(t.e->SetValue(KRString(L"after")));
    EXPECT_EQ(t.e->LastChild()->ToText()->ValueStr(), "after");
    EXPECT_TRUE(t.e->GetValue() == KRString(L"after"));
    // TinyXML inserts a copy of the node it is given, so a temporary will do. The element now has
    // two texts, and the new one comes first.
    t.e->InsertBeforeChild(pChild, TiXmlText("first"));
    EXPECT_TRUE(t.e->GetValue() == KRString(L"first"));
    // Replaces the first text only, with its blanks and line break kept; the later text "after"
    // stays.
    ASSERT_TRUE(t.e->SetValue(KRString(L"  two  spaces\n")));
    EXPECT_EQ(t.e->FirstChild()->ValueStr(), "  two  spaces\n");
    EXPECT_EQ(t.e->LastChild()->ValueStr(), "after");
}

TEST(XmlElementTest, ChildrenFromTagTexts)
{
    XmlTestElement t;
    // Blanks around the tag are dropped, the prefix stays part of the name, and the closing slash
    // does not end up in an attribute.
    KRXmlElement* pMiter = t.e->AddChildElementCompleteTag(KRString(L"  <a:miter lim=\"800000\" />"));
    ASSERT_NE(pMiter, nullptr);
    EXPECT_EQ(pMiter->ValueStr(), "a:miter");
    EXPECT_STREQ(pMiter->Attribute("lim"), "800000");
    // A tab or several blanks part attributes as well as one blank does. The second argument
    // becomes the text of the new element.
    KRXmlElement* pOff = t.e->AddChildElementCompleteTag(KRString(L"<a:off\tx=\"0\"  y=\"0\"/>"), KRString(L"t"));
    ASSERT_NE(pOff, nullptr);
    EXPECT_STREQ(pOff->Attribute("y"), "0");
    EXPECT_STREQ(pOff->GetText(), "t");
    // In turn: no closing bracket, an attribute without a value, no name, a slash between blanks
    // but no name, and no brackets at all. Each gives null and must leave nothing behind, which
    // the count of two below confirms.
    const wchar_t* aBad[] = {L"<a:x", L"<a x=>", L"<>", L"< / >", L"a x=1"};
    for (const wchar_t* pszBad : aBad) EXPECT_EQ(t.e->AddChildElementCompleteTag(KRString(pszBad)), nullptr);
    int iChildren = 0;
    for (const TiXmlElement* p = t.e->FirstChildElement(); p; p = p->NextSiblingElement()) ++iChildren;
    EXPECT_EQ(iChildren, 2);
    // Slashes inside values go; several "=" make several attributes.
    KRXmlElement* pOdd = t.e->AddChildElementCompleteTag(KRString(L"<o v=\"a/b\" a=b=c=d/>"));
    ASSERT_NE(pOdd, nullptr);
    EXPECT_STREQ(pOdd->Attribute("v"), "ab");
    // The pieces between the equals signs pair up, so c has the value d.
    EXPECT_STREQ(pOdd->Attribute("c"), "d");

    KRXmlDocument other;
    // A new element can only go before a child of this very element: one from another document is
    // refused, and so is null.
    KRXmlElement* pForeign = other.CreateRootElement(KRString(L"F"));
    EXPECT_EQ(t.e->AddChildElementBefore(pForeign, KRString(L"n")), nullptr);
    EXPECT_EQ(t.e->AddChildElementBefore(nullptr, KRString(L"n")), nullptr);
    KRXmlElement* pInserted = t.e->AddChildElementBefore(pOff, KRString(L"n"), KRString(L"x"));
    ASSERT_NE(pInserted, nullptr);
    EXPECT_EQ(pInserted->NextSiblingElement(), pOff);
    EXPECT_STREQ(pInserted->GetText(), "x");
}

TEST(XmlElementTest, PathsAndIndices)
{
    XmlTestElement t;
    KRXmlElement* pA = t.e->AddChildElement(KRString(L"a"));
    KRXmlElement* pB = pA->AddChildElement(KRString(L"b"));
    t.e->AddChildElement(KRString(L"c"));
    // An empty step ends the walk at the element reached so far. So an empty path and "/a" give
    // the starting element, "a//b" stops at a and never looks for b, and "a/b/" gives b. Names are
    // not trimmed: " a" finds nothing.
    const struct
    {
        const wchar_t* pszPath;
        const TiXmlElement* pExpected;
    } aCases[] = {{L"", t.e}, {L"/a", t.e}, {L"a", pA}, {L"a/b", pB}, {L"a//b", pA}, {L"a/b/", pB},
                  {L"a/x", nullptr}, {L" a", nullptr}, {L"x/b", nullptr}};
    for (const auto& c : aCases)
        EXPECT_EQ(t.e->GetFirstChildFromPath(KRString(c.pszPath)), c.pExpected) << XmlTestText(KRString(c.pszPath));
    // Child elements count from 0; an index past the end or below 0 gives null.
    EXPECT_EQ(t.e->GetChildElement(0), pA);
    EXPECT_EQ(t.e->GetChildElement(1)->ValueStr(), "c");
    EXPECT_EQ(t.e->GetChildElement(2), nullptr);
    EXPECT_EQ(t.e->GetChildElement(-1), nullptr);
    // Names are exact, prefix included.
    EXPECT_EQ(t.e->GetFirstChildElement(KRString(L"A")), nullptr);
}

TEST(XmlElementTest, SearchGoesDepthFirstThenToFollowingSiblings)
{
    XmlTestElement t;
    KRXmlElement* pX = t.e->AddChildElement(KRString(L"x"));
    // AddChildElement returns the new child, so the calls chain downwards and pDeep is q. The tree
    // is x with p, q and later r below one another, and beside it y with target.
    KRXmlElement* pDeep = pX->AddChildElement(KRString(L"p"))->AddChildElement(KRString(L"q"));
    KRXmlElement* pY = t.e->AddChildElement(KRString(L"y"));
    KRXmlElement* pTarget = pY->AddChildElement(KRString(L"target"));
    pDeep->AddChildElement(KRString(L"r"));
    // From x: nothing below it, so the next sibling's subtree.
    EXPECT_EQ(pX->GetSubChildElement(pX, KRString(L"target")), pTarget);
    // Direct children by name come before the first child's subtree.
    KRXmlElement* pInner = pX->GetFirstChildElement()->AddChildElement(KRString(L"target"));
    pX->AddChildElement(KRString(L"target"));
    // Two targets are now below x: one inside p, which comes first in the document, and one
    // directly under x. The direct child wins.
    EXPECT_EQ(pX->GetSubChildElement(pX, KRString(L"target"))->Parent(), pX);
    // A null start means the element the call is made on, here p.
    EXPECT_EQ(pX->GetFirstChildElement()->GetSubChildElement(nullptr, KRString(L"target")), pInner);
    // Never above the start's level, and never the start itself.
    EXPECT_EQ(pY->GetSubChildElement(pY, KRString(L"x")), nullptr);
    // The start lies under y, outside x, and has neither children nor following siblings. The call
    // still gives x's own target, not the start.
    EXPECT_EQ(pX->GetSubChildElement(pTarget, KRString(L"target"))->Parent(), pX);
}

// A recursive search would go down once per level and across once per
// sibling: neither may exhaust the stack.
TEST(XmlElementTest, SearchWalksDeepAndWideTreesWithoutRecursing)
{
    XmlTestElement wide;
    // The element looked for lies under the very last sibling, so the search has to pass all
    // 100000 before it.
    for (int i = 0; i < 100000; ++i) wide.e->AddChildElement(KRString(L"s"));
    KRXmlElement* pLast = wide.e->AddChildElement(KRString(L"t"))->AddChildElement(KRString(L"hit"));
    EXPECT_EQ(wide.e->GetFirstChildElement()->GetSubChildElement(nullptr, KRString(L"hit")), pLast);
    XmlTestElement deep;
    KRXmlElement* p = deep.e;
    // Each new element is the child of the one before, which makes a single chain with the element
    // looked for at its foot.
    for (int i = 0; i < 200; ++i) p = p->AddChildElement(KRString(L"d"));
    KRXmlElement* pBottom = p->AddChildElement(KRString(L"hit"));
    EXPECT_EQ(deep.e->GetSubChildElement(deep.e, KRString(L"hit")), pBottom);
    // A name that is not there makes the search go to the bottom, climb all the way back and stop
    // at the start.
    EXPECT_EQ(deep.e->GetSubChildElement(deep.e, KRString(L"none")), nullptr);
}

// Navigation hands out elements of ours only: a plain TinyXML element that a
// caller linked in is passed over.
TEST(XmlElementTest, ForeignElementsAreNotHandedOut)
{
    XmlTestElement t;
    // The parent owns the node from here on. It stays in the tree for TinyXML, but the lookups
    // with and without a name both act as if there were no child.
    t.e->LinkEndChild(new TiXmlElement("plain"));
    EXPECT_EQ(t.e->GetFirstChildElement(KRString(L"plain")), nullptr);
    EXPECT_EQ(t.e->GetFirstChildElement(), nullptr);
    // Copies made by TinyXML are ours.
    KRXmlElement* pOwn = t.e->AddChildElement(KRString(L"own"));
    pOwn->AddChildElement(KRString(L"kid"));
    // Inserts a copy of the element with everything below it and leaves pOwn where it is, so the
    // last child looked at next is the copy. Finding "kid" in it shows that the copied children
    // are of our type as well.
    t.e->InsertEndChild(*pOwn);
    const KRXmlElement* pCopy = KRXmlElement::FromNode(t.e->LastChild());
    ASSERT_NE(pCopy, nullptr);
    EXPECT_NE(pCopy->GetFirstChildElement(KRString(L"kid")), nullptr);
}

} // namespace
