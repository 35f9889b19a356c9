/*
 * Checks how property sets are written to XML and read back, by comparing both the printed text
 * and the resulting values. Some tests go through PropRoundTrip, which writes, prints, parses and
 * reads in one pass. Others hand XML text straight to the reader through PropFromText or
 * PropValueOf, which reaches input the writer does not produce, such as odd casing or surplus
 * numbers. The helpers report problems with non-fatal expectations and still return a collection,
 * so tests check the count before they index into it.
 */
#include "zvlArray.h"
#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"
#include "zvlPropertyXmlSerializer.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include "QlnTestSupport.h"
#include "ScalingTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zvl::PropertySet;
using zvl::PropertySetCollection;
using zvl::PropertyXmlSerializer;
using zvl::String;
using zvl::Variant;
using zvl::XmlDocument;
using zvl::XmlElement;

namespace {

// The length comes from the array, so the result does not depend on a terminating null in the raw
// data.
std::string PropXmlText(const XmlDocument& doc)
{
    zvl::Array<unsigned char> data;
    doc.getAsRawData(data);
    return std::string(reinterpret_cast<const char*>(data.ptr()), data.size());
}

// Writes the collection under a root "R" and parses the printed text again,
// so the round trip goes through the bytes a file would hold.
zvl::ref<PropertySetCollection> PropRoundTrip(const PropertySetCollection& collection, std::string* text = nullptr)
{
    zvl::ref<XmlDocument> doc = XmlDocument::create();
    // An ID of -1 and an empty namespace give a root without attributes, so text searches in the
    // tests see only what the serializer added.
    XmlElement* root = doc->createRootElement(String("R"), -1, String());
    PropertyXmlSerializer::toXml(collection, root);
    const std::string printed = PropXmlText(*doc);
    if (text) *text = printed;
    zvl::ref<XmlDocument> parsed = XmlDocument::create();
    zvl::Array<unsigned char> bytes(reinterpret_cast<const unsigned char*>(printed.data()), printed.size());
    EXPECT_TRUE(parsed->setFromRawData(bytes));
    zvl::ref<PropertySetCollection> back = new PropertySetCollection();
    // toXml puts its own PropertySetCollection element below the element it is given, so the
    // reader has to start one level under "R".
    const XmlElement* element = parsed->getRootElement(String("R"))->firstChildElement(String("PropertySetCollection"));
    EXPECT_NE(element, nullptr);
    // A failed EXPECT does not leave the function, and ASSERT cannot be used in a function that
    // returns a value, hence the separate null test before the dereference.
    if (element) PropertyXmlSerializer::toPropertySetCollection(*element, back.p());
    return back;
}

// Reads a "PropertySetCollection" element given as text into a new collection.
zvl::ref<PropertySetCollection> PropFromText(const std::string& collectionXml)
{
    zvl::ref<XmlDocument> parsed = XmlDocument::create();
    zvl::Array<unsigned char> bytes(reinterpret_cast<const unsigned char*>(collectionXml.data()), collectionXml.size());
    EXPECT_TRUE(parsed->setFromRawData(bytes));
    zvl::ref<PropertySetCollection> back = new PropertySetCollection();
    // Here the collection is the root itself, unlike in PropRoundTrip, where it sits under "R".
    const XmlElement* element = parsed->getRootElement(String("PropertySetCollection"));
    EXPECT_NE(element, nullptr);
    if (element) PropertyXmlSerializer::toPropertySetCollection(*element, back.p());
    return back;
}

// Wraps one value element in a set and looks up key "k". A value the reader refused leaves no such
// key, so the lookup yields an invalid Variant, which the tables write as Variant().
Variant PropValueOf(const std::string& valueXml)
{
    zvl::ref<PropertySetCollection> back =
        PropFromText("<PropertySetCollection><PropertySet classType=\"c\">" + valueXml + "</PropertySet></PropertySetCollection>");
    // The text "no set" differs from every expected value in the table, so a lost set cannot pass
    // for a refused value.
    if (back->count() != 1) return Variant(String("no set"));
    return back->propertySet(0)->value(String("k"));
}

} // namespace

TEST(PropertyXmlSerializerTest, EveryValueTypeRoundTripsInKeyOrder)
{
    zvl::ref<PropertySet> set = new PropertySet(String("camera"));
    set->setValue(String("i"), Variant(-42));
    // The largest 32-bit unsigned value; it would not survive a detour through a signed int.
    set->setValue(String("u"), Variant(4294967295u));
    // 0.1 has no exact binary form but survives being written with 15 significant digits, so an
    // equality check is valid here. One third would come back as a different double.
    set->setValue(String("d"), Variant(0.1));
    set->setValue(String("f"), Variant(2.5f));
    set->setValue(String("b"), Variant(true));
    // 1e-300 is far below the range of float, so storing a component in single precision would
    // turn it into 0.
    set->setValue(String("v"), Variant(zvl::Vec3d(1.5, -2.0, 1e-300)));
    set->setValue(String("c"), Variant(zvl::Color3f(0.25f, 0.5f, 1.0f)));
    // Combines characters that need escaping in XML with a two-byte UTF-8 character.
    set->setValue(String("s"), Variant(String::fromUtf8("a < b & \xC3\xA9")));
    set->setValue(String("empty"), Variant(String()));
    // An invalid value is not written, which is why this key is absent from the expected list
    // below.
    set->setValue(String("skipped"), Variant());
    PropertySetCollection collection;
    collection.addPropertySet(set.p());

    zvl::ref<PropertySetCollection> back = PropRoundTrip(collection);
    ASSERT_EQ(back->count(), 1u);
    const PropertySet* read = back->propertySet(0);
    EXPECT_EQ(read->classType(), String("camera"));
    std::vector<String> expectedKeys;
    // The order is that of the setValue calls, not alphabetical: "i" comes first and "empty" last.
    for (const char* key : {"i", "u", "d", "f", "b", "v", "c", "s", "empty"}) expectedKeys.push_back(String(key));
    EXPECT_EQ(read->allKeys(), expectedKeys);
    for (size_t i = 0; i < expectedKeys.size(); ++i)
    {
        // Reads by position on one side and by key on the other, so it also proves that allKeys
        // and allValues run in parallel.
        EXPECT_EQ(read->allValues()[i], set->value(expectedKeys[i])) << i;
    }
}

TEST(PropertyXmlSerializerTest, WritesTypeNamedElementsWithKeyAsOnlyAttribute)
{
    zvl::ref<PropertySet> set = new PropertySet(String("k"));
    // Doubles are printed with 15 significant digits and floats with 6: one third ends after
    // fifteen 3s, and 0.1234567 is rounded to 0.123457.
    set->setValue(String("third"), Variant(1.0 / 3.0));
    set->setValue(String("f"), Variant(0.1234567f));
    set->setValue(String("arr"), Variant(std::vector<Variant>{Variant(1), Variant(), Variant(String("x"))}));
    PropertySetCollection collection;
    collection.addPropertySet(set.p());
    std::string text;
    PropRoundTrip(collection, &text);
    EXPECT_NE(text.find("<PropertySet classType=\"k\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<Double key=\"third\">0.333333333333333</Double>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Float key=\"f\">0.123457</Float>"), std::string::npos) << text;
    // The invalid item of the array is left out; items carry no key.
    EXPECT_NE(text.find("<Array key=\"arr\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<Int>1</Int>"), std::string::npos) << text;
    EXPECT_NE(text.find("<String>x</String>"), std::string::npos) << text;
    EXPECT_EQ(text.find("Invalid"), std::string::npos) << text;
}

TEST(PropertyXmlSerializerTest, EmptyCollectionAndEmptySetRoundTrip)
{
    PropertySetCollection empty;
    std::string text;
    EXPECT_EQ(PropRoundTrip(empty, &text)->count(), 0u);
    // The element is written even with nothing in it; without it the reader would have no place to
    // start.
    EXPECT_NE(text.find("<PropertySetCollection />"), std::string::npos) << text;

    PropertySetCollection oneEmptySet;
    zvl::ref<PropertySet> set = new PropertySet(String("bare"));
    // The set's one value is invalid and gets dropped, yet the set itself is kept along with its
    // class type.
    set->setValue(String("x"), Variant());
    oneEmptySet.addPropertySet(set.p());
    zvl::ref<PropertySetCollection> back = PropRoundTrip(oneEmptySet);
    ASSERT_EQ(back->count(), 1u);
    EXPECT_EQ(back->propertySet(0)->classType(), String("bare"));
    EXPECT_TRUE(back->propertySet(0)->isEmpty());
}

TEST(PropertyXmlSerializerTest, ReadsValueTextsLeniently)
{
    struct Case
    {
        const char* xml;
        Variant expected;
    };
    // Type names match in any case. Integers skip leading blanks and stop at the first non-digit,
    // so "12abc" gives 12, but a text without digits or one past the range gives no value:
    // 2147483648 is one more than an int holds, 4294967296 one more than an unsigned int. A Bool
    // is true for the word "true" in any case and false for the other texts here, even "1".
    // Vectors and colors need exactly their three numbers. Unknown array items are dropped while
    // their neighbours stay, and a missing or empty key discards the value.
    const Case cases[] = {
        {"<INT key=\"k\">7</INT>", Variant(7)},
        {"<Int key=\"k\">12abc</Int>", Variant(12)},
        {"<Int key=\"k\">  -3</Int>", Variant(-3)},
        {"<Int key=\"k\">x</Int>", Variant()},
        {"<Int key=\"k\">2147483648</Int>", Variant()},
        {"<UInt key=\"k\">-1</UInt>", Variant()},
        {"<UInt key=\"k\">4294967295</UInt>", Variant(4294967295u)},
        {"<UInt key=\"k\">4294967296</UInt>", Variant()},
        {"<Double key=\"k\">0.1</Double>", Variant(0.1)},
        {"<Float key=\"k\">0.1234567</Float>", Variant(0.1234567f)},
        {"<Bool key=\"k\">True</Bool>", Variant(true)},
        {"<Bool key=\"k\">1</Bool>", Variant(false)},
        {"<Bool key=\"k\">yes</Bool>", Variant(false)},
        {"<Bool key=\"k\"></Bool>", Variant(false)},
        {"<VeC3D key=\"k\">1  2   3</VeC3D>", Variant(zvl::Vec3d(1, 2, 3))},
        {"<Vec3d key=\"k\">1 2</Vec3d>", Variant()},
        {"<Vec3d key=\"k\">1 2 x</Vec3d>", Variant()},
        {"<Vec3d key=\"k\">1 2 3 4</Vec3d>", Variant()},
        {"<color3F key=\"k\">0.5 0.25 1</color3F>", Variant(zvl::Color3f(0.5f, 0.25f, 1.0f))},
        {"<Color3f key=\"k\">0.5 0.25</Color3f>", Variant()},
        {"<String key=\"k\"></String>", Variant(String())},
        {"<String key=\"k\">text</String>", Variant(String("text"))},
        {"<Array key=\"k\"/>", Variant(std::vector<Variant>())},
        {"<Array key=\"k\"><Int>1</Int><Nope>2</Nope><Array><Bool>true</Bool></Array></Array>",
         Variant(std::vector<Variant>{Variant(1), Variant(std::vector<Variant>{Variant(true)})})},
        {"<Unknown key=\"k\">1</Unknown>", Variant()},
        {"<Int>1</Int>", Variant()},
        {"<Int key=\"\">1</Int>", Variant()},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PropValueOf(c.xml), c.expected) << c.xml;
    }
}

TEST(PropertyXmlSerializerTest, AppendsSetsAfterExistingOnesAndIgnoresOtherElements)
{
    zvl::ref<XmlDocument> parsed = XmlDocument::create();
    const std::string xml =
        "<PropertySetCollection><PropertySet classType=\"a\"/><Other/><PropertySet><Int key=\"n\">1</Int>"
        "</PropertySet><propertyset classType=\"lower\"/></PropertySetCollection>";
    zvl::ref<PropertySetCollection> collection = new PropertySetCollection();
    // The temporary reference ends with this statement, so the set checked at index 0 below is
    // kept by the collection alone.
    collection->addPropertySet(zvl::ref<PropertySet>(new PropertySet(String("held"))).p());
    ASSERT_TRUE(parsed->setFromRawData(zvl::Array<unsigned char>(reinterpret_cast<const unsigned char*>(xml.data()), xml.size())));
    PropertyXmlSerializer::toPropertySetCollection(*parsed->getRootElement(String("PropertySetCollection")),
                                                   collection.p());
    // One held set plus two read ones. "Other" is skipped, and so is "propertyset": the set's
    // element name is case-sensitive, although the names of value elements are not.
    ASSERT_EQ(collection->count(), 3u);
    EXPECT_EQ(collection->propertySet(0)->classType(), String("held"));
    EXPECT_EQ(collection->propertySet(1)->classType(), String("a"));
    // A set without a classType attribute is still read and gets an empty class type.
    EXPECT_EQ(collection->propertySet(2)->classType(), String());
    EXPECT_EQ(collection->propertySet(2)->value(String("n")), Variant(1));
}

TEST(PropertyXmlSerializerTest, NumbersIgnoreDecimalCommaLocale)
{
    // Declared before any number is written, so that both printing and parsing run while it is in
    // scope.
    qlntest::DecimalCommaLocale locale;
    QLN_NEED_DECIMAL_COMMA_LOCALE(locale);
    zvl::ref<PropertySet> set = new PropertySet(String("l"));
    set->setValue(String("d"), Variant(2.5));
    set->setValue(String("v"), Variant(zvl::Vec3d(0.5, 1.25, -3.5)));
    PropertySetCollection collection;
    collection.addPropertySet(set.p());
    std::string text;
    zvl::ref<PropertySetCollection> back = PropRoundTrip(collection, &text);
    // The components are separated by blanks and keep their points; a locale-dependent print would
    // give "0,5 1,25 -3,5".
    EXPECT_NE(text.find(">0.5 1.25 -3.5<"), std::string::npos) << text;
    ASSERT_EQ(back->count(), 1u);
    EXPECT_EQ(back->propertySet(0)->value(String("d")), Variant(2.5));
    EXPECT_EQ(back->propertySet(0)->value(String("v")), Variant(zvl::Vec3d(0.5, 1.25, -3.5)));
}

// A case's property set of n keys against one of 10n: the time grows with
// the keys (a search of the keys per key read took their square: 100,000
// keys took 42 s). The keys come back in file order.
TEST(PropertyXmlSerializerTest, ReadsASetInTimeLinearInItsKeys)
{
    const auto collectionText = [](int keys) {
        std::string text = "<PropertySetCollection><PropertySet classType=\"c\">";
        for (int k = 0; k < keys; ++k)
            text += "<Int key=\"key" + std::to_string(k) + "\">" + std::to_string(k) + "</Int>";
        return text + "</PropertySet></PropertySetCollection>";
    };
    // Both texts are built beforehand, so the timed calls cover parsing and reading but not string
    // building.
    const std::string small = collectionText(1000);
    const std::string large = collectionText(10000);
    const double ratio = qlntest::growthRatio([&] { PropFromText(small); }, [&] { PropFromText(large); });
    // Ten times the keys should cost about ten times as long; quadratic work would cost about a
    // hundred times.
    EXPECT_LT(ratio, qlntest::kLinearGrowthBound);

    zvl::ref<PropertySetCollection> back = PropFromText(large);
    ASSERT_EQ(back->count(), 1u);
    const PropertySet* set = back->propertySet(0);
    // Speed alone would not reveal lost or reordered keys, so the count, both ends of the order
    // and one lookup in the middle are checked as well.
    ASSERT_EQ(set->count(), 10000u);
    EXPECT_EQ(set->allKeys()[0], String("key0"));
    EXPECT_EQ(set->allKeys()[9999], String("key9999"));
    EXPECT_EQ(set->value(String("key1234")).getInt(), 1234);
}
