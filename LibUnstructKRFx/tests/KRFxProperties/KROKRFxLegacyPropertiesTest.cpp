/*
 * Feeds short legacy XML texts to the reader and checks the tree of property groups it builds. The
 * text is wrapped in the collection element, parsed into a document and read into a root group,
 * which the tests then inspect by index, in document order. Groups the reader cannot use are
 * expected to be left out while the read as a whole still succeeds. Reading through the helper
 * uses a new reader and a new root, so the tests share no state.
 */
#include "../KRFx/KRFxDatabaseTestSupport.h"

#include "Foundation/KROColor.h"
#include "KRFxProperties/KROKRFxLegacyProperties.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "LegacyProperties/KROPropertyValue.h"

#include "zvlArray.h"

#include <gtest/gtest.h>

#include <string>

using namespace krfxtest;

namespace {

// A parse failure is recorded with its text but does not stop the test; the caller still gets the
// document object.
zvl::ref<zvl::XmlDocument> LegacyDoc(const std::string& text)
{
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::Array<unsigned char> bytes;
    for (char c : text) bytes.add(static_cast<unsigned char>(c));
    EXPECT_TRUE(doc->setFromRawData(bytes)) << text;
    return doc;
}

std::string LegacyCollection(const std::string& groups)
{
    return "<KRPropertyGroupAPICollection>" + groups + "</KRPropertyGroupAPICollection>";
}

// The checks in here are not fatal, so a failed read still returns the root. That is why the tests
// assert the number of groups before they ask for one. The document is released once the read is
// done, so the groups must not depend on it.
zvl::ref<KRLegacyPropertyGroupAPI> ReadLegacy(const std::string& text)
{
    zvl::ref<KRLegacyPropertyGroupAPI> root(new KRLegacyPropertyGroupAPI);
    KRKRFxLegacyProperties reader;
    EXPECT_TRUE(reader.CreateProperties(*LegacyDoc(text), root.p()));
    return root;
}

} // namespace

TEST(KRFxLegacyProperties, ClassTypeNamesAndNumbers)
{
    struct Case
    {
        const char* text;
        int iClassType;
    };
    // Names count in their exact case: the lower-case name gives 0. Other texts give their leading
    // integer, so " -7x" skips the blank, yields -7 and stops at the x, and an empty text yields
    // 0.
    const Case cases[] = {
        {"KR_CT_VIEW_CASE", 100},     {"KR_CT_SCALAR_SETTINGS", 108}, {"KR_CT_ISO_VOLUME", 129},
        {"KR_CT_MIRROR_SETTINGS", 120}, {"kr_ct_scalar_settings", 0}, {"501", 501},
        {" -7x", -7},                 {"", 0},
    };
    // The function does not judge the number: -7 comes back as it is. Refusing unusable class
    // types is left to the reading of groups.
    for (const Case& c : cases)
        EXPECT_EQ(KRKRFxLegacyProperties::GetClassTypeFromString(zvl::String(c.text)), c.iClassType) << c.text;
}

// In the first text a group is present but under another element, so it is not read. In both cases
// the read reports success and the root becomes a view case with id 1.
TEST(KRFxLegacyProperties, DocumentWithoutCollectionGivesAnEmptyCaseGroup)
{
    for (const char* text : {"<Other><KRPropertyGroupAPI KRClassType=\"KR_CT_BACKGROUND\" ID=\"1\"/></Other>",
                             "<KRPropertyGroupAPICollection/>"})
    {
        zvl::ref<KRLegacyPropertyGroupAPI> root = ReadLegacy(text);
        EXPECT_EQ(root->GetID(), 1);
        EXPECT_EQ(root->GetClassType(), KR_CT_VIEW_CASE);
        EXPECT_EQ(root->GetNumContextItems(), 1);
        EXPECT_EQ(root->GetNumGroups(), 0);
    }
    KRKRFxLegacyProperties reader;
    // Without a group to fill, the read reports failure.
    EXPECT_FALSE(reader.CreateProperties(*LegacyDoc(LegacyCollection("")), nullptr));
}

TEST(KRFxLegacyProperties, ReadsGroupsContextsAndValues)
{
    const std::string text = LegacyCollection(
        "<KRPropertyGroupAPI KRClassType=\"KR_CT_SCALAR_SETTINGS\" ID=\"3\">"
        "<Property ID=\"KR_PS_VS_VIEW_TITLE\" Value=\"First\"/>"
        "<Property ID=\"KR_PS_VS_VIEW_TITLE\" Value=\"Second\"/>"
        "<Property ID=\"KR_PB_VS_SHOW_TITLE\" Value=\"yes\"/>"
        "<Property ID=\"1001\" Value=\"by number\"/>"
        "<Property ID=\"NO_SUCH_TOKEN\" Value=\"x\"/>"
        "<Property ID=\"50001\" Value=\"7:255 0 0\"/>"
        "<Property ID=\"50002\" Value=\"word\"/>"
        "<Property ID=\"15950\" Value=\"1:42\"/>"
        "<KRPropertyGroupAPI KRClassType=\"KR_CT_BACKGROUND\" ID=\"9\"/>"
        "</KRPropertyGroupAPI>"
        "<Other/>"
        "<KRPropertyGroupAPI KRClassType=\"KR_CT_COLOR_LEGEND_SETTINGS\" ID=\"3\">"
        "<Contextlist><a>1</a><b>2</b><c>x</c><d>4</d></Contextlist></KRPropertyGroupAPI>"
        "<KRPropertyGroupAPI KRClassType=\"501\" ID=\"0\"/>");
    zvl::ref<KRLegacyPropertyGroupAPI> root = ReadLegacy(text);
    // Four child elements give three groups: the element of another name is passed over.
    ASSERT_EQ(root->GetNumGroups(), 3);

    const KRLegacyPropertyGroupAPI* pScalar = root->GetGroup(0);
    EXPECT_EQ(pScalar->GetClassType(), KR_CT_SCALAR_SETTINGS);
    EXPECT_EQ(pScalar->GetID(), 3);
    ASSERT_EQ(pScalar->GetNumContextItems(), 3);
    // The group has no context list, so the class still decides the number of entries and each one
    // stays unset.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pScalar->GetContext(i), KR_CONTEXT_UNSET);
    // Eight elements give six values. The unknown token and the plain number 1001 are dropped,
    // while the numbers 50001, 50002 and 15950 are taken. The same id may occur twice, and both
    // values are kept in order.
    ASSERT_EQ(pScalar->GetNumProperties(), 6);
    EXPECT_EQ(pScalar->GetNumProperties(KR_PS_VS_VIEW_TITLE), 2);
    EXPECT_EQ(U(pScalar->GetProperty(0)->GetString()), "First");
    EXPECT_EQ(U(pScalar->GetProperty(1)->GetString()), "Second");
    EXPECT_TRUE(pScalar->GetBoolByID(KR_PB_VS_SHOW_TITLE, false));
    // For these numbered ids the number before the colon picks the type: "7:255 0 0" becomes a
    // byte colour and "1:42" an int. The defaults passed to the getters differ from the expected
    // values, so a missing value cannot pass.
    const KRByteColor red = pScalar->GetByteColorByID(50001, KRByteColor(1, 1, 1));
    EXPECT_EQ(red, KRByteColor(255, 0, 0));
    EXPECT_EQ(pScalar->GetProperty(4)->GetPropertyType(), KR_PT_STRING);
    // A text without a type prefix is kept as a string value, but an empty one: the default "?"
    // would show if the value were absent.
    EXPECT_EQ(U(pScalar->GetStringByID(50002, K("?"))), "");
    EXPECT_EQ(pScalar->GetIntByID(15950, 0), 42);

    const KRLegacyPropertyGroupAPI* pLegend = root->GetGroup(1);
    EXPECT_EQ(pLegend->GetID(), 3);
    ASSERT_EQ(pLegend->GetNumContextItems(), 4);
    EXPECT_EQ(pLegend->GetContext(0), 1);
    // The entries are taken by position, whatever their element names, and one that is no number
    // reads as 0.
    EXPECT_EQ(pLegend->GetContext(2), 0);
    EXPECT_EQ(pLegend->GetContext(3), 4);

    // 501 is accepted as a class number of its own, without context items, and 0 is a usable id.
    const KRLegacyPropertyGroupAPI* pUser = root->GetGroup(2);
    EXPECT_EQ(pUser->GetClassType(), 501);
    EXPECT_EQ(pUser->GetNumContextItems(), 0);

    // Reading again replaces what was read.
    KRKRFxLegacyProperties reader;
    // Appending would give six groups here.
    EXPECT_TRUE(reader.CreateProperties(*LegacyDoc(text), root.p()));
    EXPECT_EQ(root->GetNumGroups(), 3);
}

// Mended fault: a group without a usable ID or class type, and a context list
// of another length, used to reach the legacy group's assertions. The group is
// skipped; the list is ignored.
TEST(KRFxLegacyProperties, SkipsGroupsWithoutIDOrClassTypeAndIgnoresMisfitContexts)
{
    // The first eight groups are skipped: the id is missing, not a number or negative, or the
    // class is missing, in the wrong case or a number that is not accepted, such as 106. An id of
    // "x" is not taken as 0, unlike a context entry. The last three are kept with their lists
    // ignored.
    const std::string text = LegacyCollection(
        "<KRPropertyGroupAPI KRClassType=\"KR_CT_BACKGROUND\"/>"
        "<KRPropertyGroupAPI KRClassType=\"KR_CT_BACKGROUND\" ID=\"x\"/>"
        "<KRPropertyGroupAPI KRClassType=\"KR_CT_BACKGROUND\" ID=\"-4\"/>"
        "<KRPropertyGroupAPI KRClassType=\"kr_ct_background\" ID=\"1\"/>"
        "<KRPropertyGroupAPI KRClassType=\"106\" ID=\"1\"/>"
        "<KRPropertyGroupAPI KRClassType=\"130\" ID=\"1\"/>"
        "<KRPropertyGroupAPI KRClassType=\"499\" ID=\"1\"/>"
        "<KRPropertyGroupAPI ID=\"1\"/>"
        "<KRPropertyGroupAPI KRClassType=\"KR_CT_ANIMATION_FRAME\" ID=\"5\">"
        "<Contextlist><a>1</a><b>2</b><c>3</c></Contextlist></KRPropertyGroupAPI>"
        "<KRPropertyGroupAPI KRClassType=\"600\" ID=\"6\"><Contextlist><a>1</a></Contextlist></KRPropertyGroupAPI>"
        "<KRPropertyGroupAPI KRClassType=\"KR_CT_VIEW_SETTINGS\" ID=\"7\"><Contextlist/></KRPropertyGroupAPI>");
    zvl::ref<KRLegacyPropertyGroupAPI> root = ReadLegacy(text);
    ASSERT_EQ(root->GetNumGroups(), 3);
    EXPECT_EQ(root->GetGroup(0)->GetID(), 5);
    // The class has two entries and the list three. The list is dropped as a whole and not cut to
    // length, or the first entry would be 1.
    ASSERT_EQ(root->GetGroup(0)->GetNumContextItems(), 2);
    EXPECT_EQ(root->GetGroup(0)->GetContext(0), KR_CONTEXT_UNSET);
    EXPECT_EQ(root->GetGroup(1)->GetID(), 6);
    EXPECT_EQ(root->GetGroup(1)->GetNumContextItems(), 0);
    EXPECT_EQ(root->GetGroup(2)->GetID(), 7);
    EXPECT_EQ(root->GetGroup(2)->GetContext(0), KR_CONTEXT_UNSET);
}

TEST(KRFxLegacyProperties, SameIDsStayApartAndPropertyGroupNeedsItsArguments)
{
    zvl::ref<KRLegacyPropertyGroupAPI> root =
        ReadLegacy(LegacyCollection("<KRPropertyGroupAPI KRClassType=\"KR_CT_BACKGROUND\" ID=\"2\"/>"
                                    "<KRPropertyGroupAPI KRClassType=\"KR_CT_LIGHTING\" ID=\"2\"/>"));
    ASSERT_EQ(root->GetNumGroups(), 2);
    EXPECT_EQ(root->GetGroup(0)->GetClassType(), KR_CT_BACKGROUND);
    EXPECT_EQ(root->GetGroup(1)->GetClassType(), KR_CT_LIGHTING);
    EXPECT_EQ(root->GetGroup(1)->GetID(), 2);

    // Lets the call with a null element go on past an assertion, so that its return value can be
    // checked.
    ContinueOnAssert keepGoing;
    KRKRFxLegacyProperties reader;
    EXPECT_FALSE(reader.GetPropertyGroup(nullptr, root.p()));
}
