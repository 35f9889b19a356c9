// The public property sets and values, their collection, the conversion
// from and to the framework's sets and the named image resources.

#include "qlnImageResources.h"
#include "qlnPropertyConvert.h"
#include "qlnPropertySetCollection.h"

#include "zvlPropertySet.h"

#include "ScalingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

TEST(QlnPropertySet, KeysKeepTheirFirstPlaceAndTakeTheLastValue)
{
    qln::PtrRef<qln::PropertySet> set = new qln::PropertySet("camera");
    set->setValue("b", qln::Variant(1));
    set->setValue("a", qln::Variant(2.5));
    set->setValue("b", qln::Variant(3));
    EXPECT_EQ("camera", set->classType().toStdString());
    ASSERT_EQ(2u, set->count());
    EXPECT_EQ("b", set->allKeys()[0].toStdString());
    EXPECT_EQ(3, set->value("b").getInt());
    EXPECT_TRUE(set->hasKey("a"));
    EXPECT_FALSE(set->hasKey("c"));
    EXPECT_EQ(qln::Variant::INVALID, set->value("c").type());
    EXPECT_FALSE(set->value("c").isValid());
}

// The stored value is the one value() copies; a list handed over as a
// temporary arrives whole.
TEST(QlnPropertySet, FindValueGivesTheStoredValueOrNull)
{
    qln::PtrRef<qln::PropertySet> set = new qln::PropertySet("particle_trace_group");
    EXPECT_EQ(nullptr, set->findValue("seed_points"));
    std::vector<qln::Variant> points(3, qln::Variant(qln::Vec3d(1, 2, 3)));
    set->setValue("seed_points", qln::Variant(std::move(points)));
    const qln::Variant* stored = set->findValue("seed_points");
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(&set->allValues()[0], stored);
    EXPECT_EQ(set->value("seed_points"), *stored);
    EXPECT_EQ(3u, stored->arrayItems().size());
    EXPECT_EQ(nullptr, set->findValue("Seed_points"));
}

// Room made for the keys holds them without moving the values already set;
// what the set holds is the same as without it.
TEST(QlnPropertySet, RoomForTheKeysKeepsTheValuesInPlace)
{
    qln::PtrRef<qln::PropertySet> set = new qln::PropertySet("part");
    set->reserve(3);
    set->setValue("a", qln::Variant(1));
    const qln::Variant* first = set->findValue("a");
    set->setValue("b", qln::Variant(2));
    set->setValue("a", qln::Variant(4));
    set->setValue("c", qln::Variant(3));
    EXPECT_EQ(first, set->findValue("a"));
    ASSERT_EQ(3u, set->count());
    EXPECT_EQ((std::vector<qln::Str>{"a", "b", "c"}), set->allKeys());
    EXPECT_EQ(4, set->value("a").getInt());
    set->reserve(1);
    EXPECT_EQ(3u, set->count());
}

namespace {

std::string PropKey(size_t i)
{
    return "key" + std::to_string(i);
}

} // namespace

// Both kinds of set, filled with n keys and some set again: sizes on both
// sides of where a set starts to index its keys, and of where the index
// grows, keep the order of first setting, give each key its last value and
// know no other key.
TEST(QlnPropertySet, ManyKeysKeepTheirOrderAndAreFoundEach)
{
    for (size_t n : {1u, 31u, 32u, 33u, 63u, 64u, 65u, 129u, 1000u})
    {
        SCOPED_TRACE(n);
        qln::PtrRef<qln::PropertySet> set = new qln::PropertySet("many");
        for (size_t i = 0; i < n; ++i)
            set->setValue(PropKey(i), qln::Variant(static_cast<int>(i)));
        for (size_t i = 0; i < n; i += 3)
            set->setValue(PropKey(i), qln::Variant(-static_cast<int>(i)));
        ASSERT_EQ(n, set->count());
        for (size_t i = 0; i < n; ++i)
        {
            ASSERT_EQ(PropKey(i), set->allKeys()[i].toStdString());
            ASSERT_EQ(i % 3 == 0 ? -static_cast<int>(i) : static_cast<int>(i), set->value(PropKey(i)).getInt());
            ASSERT_EQ(set->findValue(PropKey(i)), &set->allValues()[i]);
        }
        for (const std::string& other : {PropKey(n), std::string("Key0"), std::string("key0 "), std::string()})
            EXPECT_FALSE(set->hasKey(other)) << other;

        zvl::ref<zvl::PropertySet> framework = new zvl::PropertySet(zvl::String("many"));
        for (size_t i = 0; i < n; ++i)
            framework->setValue(zvl::String(PropKey(i)), zvl::Variant(static_cast<int>(i)));
        for (size_t i = 0; i < n; i += 3)
            framework->setValue(zvl::String(PropKey(i)), zvl::Variant(-static_cast<int>(i)));
        ASSERT_EQ(n, framework->count());
        for (size_t i = 0; i < n; ++i)
        {
            ASSERT_EQ(PropKey(i), framework->allKeys()[i].toStdString());
            ASSERT_EQ(i % 3 == 0 ? -static_cast<int>(i) : static_cast<int>(i),
                      framework->value(zvl::String(PropKey(i))).getInt());
        }
        for (const std::string& other : {PropKey(n), std::string("Key0"), std::string("key0 "), std::string()})
            EXPECT_FALSE(framework->hasKey(zvl::String(other))) << other;
    }
}

namespace {

// The hash the key index used before it was keyed: FNV-1a over the units,
// folded to a word; a key took slot (hash & (slots - 1)).
uint64_t PropUnkeyedHash(const std::wstring& key)
{
    uint64_t hash = 14695981039346656037ull;
    for (wchar_t unit : key)
    {
        hash ^= static_cast<uint32_t>(unit);
        hash *= 1099511628211ull;
    }
    return hash ^ (hash >> 32);
}

// n keys "k" + a, b, c that all end in one state of that hash, so that they
// took one slot of every table: FNV-1a multiplies by P = 2^40 + 435, and a
// unit changes only the low 32 bits of the state. From the state s1 after
// a, the unit b sets the low half L of u = s1 ^ b, and the high half of
// u * P is 256 (L mod 2^24) + 435 H + floor(435 L / 2^32) (H the high half
// of s1), which b brings onto the high half of a chosen W; c then makes the
// low half W's, and the state after c is W * P for every key.
std::vector<std::wstring> PropCollidingKeys(size_t n)
{
    const uint64_t prime = 1099511628211ull;
    const uint64_t target = 0x0123456789abcdefull;
    std::vector<std::wstring> keys;
    const uint64_t start = (14695981039346656037ull ^ static_cast<uint32_t>(L'k')) * prime;
    for (uint32_t a = 0x4e00; keys.size() < n; ++a)
    {
        const uint64_t s1 = (start ^ a) * prime;
        const uint32_t high = static_cast<uint32_t>(s1 >> 32);
        const uint32_t rest = static_cast<uint32_t>(target >> 32) - 435u * high;
        bool found = false;
        uint32_t low = 0;
        for (uint32_t f = rest & 0xff; f < 435 && !found; f += 256)
        {
            const uint32_t below = (rest - f) >> 8;
            for (uint32_t top = 0; top < 256 && !found; ++top)
            {
                low = (top << 24) | below;
                found = ((static_cast<uint64_t>(low) * 435u) >> 32) == f;
            }
        }
        const uint32_t b = low ^ static_cast<uint32_t>(s1);
        const uint64_t s2 = (s1 ^ b) * prime;
        const uint64_t c = s2 ^ target;
        if (!found || b == 0 || c == 0 || (c >> 32) != 0) continue;
        keys.push_back(std::wstring{L'k', static_cast<wchar_t>(a), static_cast<wchar_t>(b), static_cast<wchar_t>(c)});
    }
    return keys;
}

} // namespace

// Keys chosen to share one slot of the unkeyed hash (60,000 took 15 to 23 s
// against 0.2 s for ordinary ones): the keyed hash spreads them, so a set
// of them is filled as fast as one of ordinary keys, and each is found.
TEST(QlnPropertySet, KeysChosenToCollideAreSetAsFastAsOrdinaryOnes)
{
    const size_t n = 5000;
    const std::vector<std::wstring> colliding = PropCollidingKeys(n);
    ASSERT_EQ(n, colliding.size());
    for (const std::wstring& key : colliding)
        ASSERT_EQ(PropUnkeyedHash(colliding[0]), PropUnkeyedHash(key)) << "they collided under the unkeyed hash";
    std::vector<std::wstring> ordinary;
    for (size_t i = 0; i < n; ++i) ordinary.push_back(L"key" + std::to_wstring(i));

    const auto fill = [](const std::vector<std::wstring>& keys) {
        zvl::ref<zvl::PropertySet> set = new zvl::PropertySet(zvl::String("keys"));
        for (size_t i = 0; i < keys.size(); ++i) set->setValue(zvl::String(keys[i]), zvl::Variant(static_cast<int>(i)));
        return set;
    };
    EXPECT_LT(qlntest::costRatio([&] { fill(ordinary); }, [&] { fill(colliding); }), qlntest::kSameCostBound);

    const zvl::ref<zvl::PropertySet> set = fill(colliding);
    ASSERT_EQ(n, set->count());
    for (size_t i = 0; i < n; i += 499)
    {
        EXPECT_EQ(zvl::String(colliding[i]), set->allKeys()[i]);
        EXPECT_EQ(static_cast<int>(i), set->value(zvl::String(colliding[i])).getInt());
    }
    EXPECT_FALSE(set->hasKey(zvl::String(L"k")));
}

TEST(QlnPropertySet, ConvertedFromTheFrameworksSetInOrder)
{
    zvl::ref<zvl::PropertySet> framework = new zvl::PropertySet(zvl::String("part_settings"));
    framework->setValue(zvl::String("visible"), zvl::Variant(true));
    framework->setValue(zvl::String("texture_image_name"), zvl::Variant("Steel"));
    const qln::PtrRef<qln::PropertySet> set = qln::PropertyConvert::toPropertySet(*framework);
    EXPECT_EQ("part_settings", set->classType().toStdString());
    ASSERT_EQ(2u, set->count());
    EXPECT_EQ("visible", set->allKeys()[0].toStdString());
    EXPECT_TRUE(set->value("visible").getBool());
    EXPECT_EQ("Steel", set->value("texture_image_name").getString().toStdString());

    qln::PtrRef<qln::PropertySetCollection> sets = new qln::PropertySetCollection;
    sets->addPropertySet(set.p());
    sets->addPropertySet(nullptr);
    ASSERT_EQ(1u, sets->count());
    EXPECT_EQ(set.p(), sets->propertySet(0)) << "shared, not copied";
    EXPECT_EQ(nullptr, sets->propertySet(1));
}

TEST(QlnVariant, TypedValuesKeepTheirTypeAndGiveZeroForAnother)
{
    const std::vector<qln::Variant> values = {qln::Variant(-3),
                                              qln::Variant(7u),
                                              qln::Variant(0.25),
                                              qln::Variant(1.5f),
                                              qln::Variant(true),
                                              qln::Variant(qln::Vec3d(1, 2, 3)),
                                              qln::Variant(qln::Color3f(0.1f, 0.2f, 0.3f)),
                                              qln::Variant("text"),
                                              qln::Variant(std::vector<qln::Variant>{qln::Variant(1), qln::Variant("x")})};
    for (size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_EQ(static_cast<int>(i + 1), static_cast<int>(values[i].type())) << "numbered as the schema";
        EXPECT_TRUE(values[i].isValid());
    }
    EXPECT_EQ(-3, values[0].getInt());
    EXPECT_EQ(7u, values[1].getUInt());
    EXPECT_EQ(0.25, values[2].getDouble());
    EXPECT_EQ(1.5f, values[3].getFloat());
    EXPECT_TRUE(values[4].getBool());
    EXPECT_EQ(qln::Vec3d(1, 2, 3), values[5].getVec3d());
    EXPECT_EQ(qln::Color3f(0.1f, 0.2f, 0.3f), values[6].getColor3f());
    EXPECT_EQ("text", values[7].getString().toStdString());
    ASSERT_EQ(2u, values[8].getArray().size());
    EXPECT_EQ(qln::Variant("x"), values[8].arrayItems()[1]);

    EXPECT_EQ(0, values[1].getInt()) << "a uint is not read as an int";
    EXPECT_EQ(0u, values[0].getUInt());
    EXPECT_TRUE(values[0].getString().isEmpty());
    EXPECT_TRUE(values[7].getArray().empty());
    EXPECT_NE(qln::Variant(1), qln::Variant(1u));
    EXPECT_EQ(qln::Variant(), qln::Variant());
}

TEST(QlnPropertySetCollection, SetsOfATypeInListOrder)
{
    qln::PtrRef<qln::PropertySetCollection> sets = new qln::PropertySetCollection;
    qln::PtrRef<qln::PropertySet> a0 = new qln::PropertySet("a");
    qln::PtrRef<qln::PropertySet> b0 = new qln::PropertySet("b");
    qln::PtrRef<qln::PropertySet> a1 = new qln::PropertySet("a");
    sets->addPropertySet(a0.p());
    sets->addPropertySet(b0.p());
    sets->addPropertySet(a1.p());
    EXPECT_EQ(2u, sets->countOfType("a"));
    EXPECT_EQ(1u, sets->countOfType("b"));
    EXPECT_EQ(0u, sets->countOfType("A")) << "types compare exactly";
    EXPECT_EQ(a0.p(), sets->propertySetOfType("a", 0));
    EXPECT_EQ(a1.p(), sets->propertySetOfType("a", 1));
    EXPECT_EQ(nullptr, sets->propertySetOfType("a", 2));
    EXPECT_EQ(nullptr, sets->propertySetOfType("c", 0));

    const qln::PropertySetCollection copy(*sets);
    qln::PtrRef<qln::PropertySet> b1 = new qln::PropertySet("b");
    sets->addPropertySet(b1.p());
    EXPECT_EQ(3u, copy.count()) << "the copy keeps its own list";
    EXPECT_EQ(1u, copy.countOfType("b"));
    EXPECT_EQ(a1.p(), copy.propertySetOfType("a", 1)) << "and shares the sets";
    EXPECT_EQ(b1.p(), sets->propertySetOfType("b", 1));
}

TEST(QlnPropertySet, ValuesCrossToTheFrameworkAndBack)
{
    qln::PtrRef<qln::PropertySet> set = new qln::PropertySet("vector_settings");
    const std::vector<qln::Variant> values = {
            qln::Variant(-3), qln::Variant(7u), qln::Variant(0.25), qln::Variant(1.5f), qln::Variant(false),
            qln::Variant(qln::Vec3d(1, 2, 3)), qln::Variant(qln::Color3f(0.1f, 0.2f, 0.3f)), qln::Variant("t"),
            qln::Variant(std::vector<qln::Variant>{qln::Variant(std::vector<qln::Variant>{qln::Variant(2.0)})})};
    for (size_t i = 0; i < values.size(); ++i) set->setValue(qln::Str::number(static_cast<int>(i)), values[i]);
    const zvl::ref<zvl::PropertySet> framework = qln::PropertyConvert::toZvlPropertySet(*set);
    EXPECT_EQ(zvl::String("vector_settings"), framework->classType());
    EXPECT_EQ(zvl::Variant::UINT, framework->value(zvl::String("1")).type());
    const qln::PtrRef<qln::PropertySet> back = qln::PropertyConvert::toPropertySet(*framework);
    EXPECT_EQ(set->allKeys(), back->allKeys());
    EXPECT_EQ(set->allValues(), back->allValues());
    for (int t = 0; t <= 9; ++t)
        EXPECT_EQ(t, static_cast<int>(qln::PropertyConvert::toVariantType(static_cast<zvl::Variant::Type>(t))));
    EXPECT_EQ(qln::Variant::INVALID, qln::PropertyConvert::toVariantType(static_cast<zvl::Variant::Type>(10)));
}

TEST(QlnImageResources, ImagesByNameTheLaterReplacing)
{
    qln::PtrRef<qln::ImageResources> resources = new qln::ImageResources;
    qln::PtrRef<qln::Image> first = new qln::Image(1, 1);
    qln::PtrRef<qln::Image> second = new qln::Image(2, 2);
    resources->addImageResource("a", first.p());
    resources->addImageResource("b", second.p());
    resources->addImageResource("a", second.p());
    resources->addImageResource("c", nullptr);
    ASSERT_EQ(2u, resources->count());
    EXPECT_EQ(second.p(), resources->imageResource("a"));
    EXPECT_EQ("b", resources->name(1).toStdString());
    EXPECT_EQ(nullptr, resources->imageResource("c"));
    EXPECT_EQ(nullptr, resources->image(2));
}
