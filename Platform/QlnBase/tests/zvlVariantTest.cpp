/*
 * Checks the tagged value type Variant and the two containers built on it: a property set that
 * maps keys to variants under a class type, and a collection that holds such sets by counted
 * reference. Lookups that find nothing answer with an invalid variant or null instead of failing.
 * Reference counts show who owns a set, above all after a collection is copied.
 */
#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"
#include "zvlVariant.h"

#include <gtest/gtest.h>

#include <string>

using zvl::PropertySet;
using zvl::PropertySetCollection;
using zvl::String;
using zvl::Variant;

TEST(VariantTest, TypedGettersGiveZeroForOtherTypes)
{
    // Getters don't convert: an int of 5 read as unsigned or double gives 0, not 5. Callers have
    // to look at type() to tell a real zero from a mismatch.
    const Variant i(5);
    EXPECT_EQ(i.type(), Variant::INT);
    EXPECT_EQ(i.getInt(), 5);
    EXPECT_EQ(i.getUInt(), 0u);
    EXPECT_EQ(i.getDouble(), 0.0);
    EXPECT_EQ(i.getString(), String());
    EXPECT_TRUE(i.getArray().empty());
    EXPECT_FALSE(Variant().isValid());
    EXPECT_EQ(Variant(String("s")).type(), Variant::STRING);
    EXPECT_EQ(Variant("s").type(), Variant::STRING);
    EXPECT_EQ(Variant(true).type(), Variant::BOOL);
    EXPECT_EQ(Variant(1.0f).type(), Variant::FLOAT);
    EXPECT_EQ(Variant(std::vector<Variant>{Variant(1)}).getArray().size(), 1u);
    // Equality needs the same type: an int is not the unsigned of the same value.
    EXPECT_NE(Variant(1), Variant(1u));
    EXPECT_EQ(Variant(), Variant());
}

TEST(VariantTest, TypeNamesCoverEveryNumber)
{
    // The position in this list is the number of the type, so reordering the enumerators breaks
    // the test. Numbers outside 0 to 9 give "Unknown".
    const char* const names[] = {"Invalid", "Int", "UInt", "Double", "Float",
                                 "Bool", "Vec3d", "Color3f", "String", "Array"};
    for (int t = 0; t <= 9; ++t) EXPECT_STREQ(Variant::typeName(static_cast<Variant::Type>(t)), names[t]);
    EXPECT_STREQ(Variant::typeName(static_cast<Variant::Type>(10)), "Unknown");
    EXPECT_STREQ(Variant::typeName(static_cast<Variant::Type>(-1)), "Unknown");
}

TEST(PropertySetTest, SetValueReplacesInPlaceAndKeepsKeyOrder)
{
    PropertySet set(String("c"));
    set.setValue(String("b"), Variant(1));
    set.setValue(String("a"), Variant(2));
    set.setValue(String("b"), Variant(3));
    ASSERT_EQ(set.count(), 2u);
    // Keys stay in the order of their first insertion, b before a, and setting b again changes its
    // value without moving it.
    EXPECT_EQ(set.allKeys()[0], String("b"));
    EXPECT_EQ(set.allValues()[0], Variant(3));
    EXPECT_EQ(set.value(String("a")), Variant(2));
    EXPECT_FALSE(set.value(String("missing")).isValid());
}

TEST(PropertySetCollectionTest, KeepsOrderAndFindsFirstOfType)
{
    zvl::ref<PropertySetCollection> collection = new PropertySetCollection();
    zvl::ref<PropertySet> a = new PropertySet(String("x"));
    zvl::ref<PropertySet> b = new PropertySet(String("y"));
    zvl::ref<PropertySet> c = new PropertySet(String("x"));
    collection->addPropertySet(a.p());
    collection->addPropertySet(b.p());
    collection->addPropertySet(c.p());
    ASSERT_EQ(collection->count(), 3u);
    EXPECT_EQ(collection->propertySet(1), b.p());
    EXPECT_EQ(collection->firstPropertySetOfType(String("x")), a.p());
    EXPECT_EQ(collection->firstPropertySetOfType(String("z")), nullptr);
    // One reference is held by `a`, the other by the collection.
    EXPECT_EQ(a->refCount(), 2);
}

TEST(PropertySetCollectionTest, CopiesOwnTheirSets)
{
    zvl::ref<PropertySetCollection> original = new PropertySetCollection();
    zvl::ref<PropertySet> a = new PropertySet(String("x"));
    a->setValue(String("k"), Variant(1));
    original->addPropertySet(a.p());

    // Construction and assignment: changing the copy's set leaves the
    // original's alone, and the copy keeps class type, keys and values.
    zvl::ref<PropertySetCollection> constructed = new PropertySetCollection(*original);
    zvl::ref<PropertySetCollection> assigned = new PropertySetCollection();
    // The collection holds the only reference to this set, and the assignment below has to replace
    // it, not append to it.
    assigned->addPropertySet(new PropertySet(String("dropped")));
    *assigned = *original;
    for (PropertySetCollection* pCopy : {constructed.p(), assigned.p()})
    {
        ASSERT_EQ(pCopy->count(), 1u);
        PropertySet* pSet = pCopy->propertySet(0);
        // A different address shows that the set itself was copied, not just the pointer to it.
        EXPECT_NE(pSet, a.p());
        EXPECT_EQ(pSet->classType(), String("x"));
        EXPECT_EQ(pSet->value(String("k")), Variant(1));
        pSet->setValue(String("k"), Variant(2));
        // Only the copied collection holds the new set; a higher count here would mean a leaked
        // reference.
        EXPECT_EQ(pSet->refCount(), 1);
    }
    // Both copies have set their k to 2 by now, and the original still reads 1.
    EXPECT_EQ(a->value(String("k")), Variant(1));
    EXPECT_EQ(a->refCount(), 2);
    *assigned = *assigned;
    // Self-assignment must not empty the collection before copying from it.
    EXPECT_EQ(assigned->count(), 1u);
}

TEST(PropertySetCollectionTest, FindsSetsOfOneTypeByIndex)
{
    // The collection lives on the stack, so it must not be handed to a ref, whose last release
    // would delete it.
    PropertySetCollection collection;
    zvl::ref<PropertySet> a = new PropertySet(String("x"));
    zvl::ref<PropertySet> c = new PropertySet(String("x"));
    collection.addPropertySet(a.p());
    collection.addPropertySet(new PropertySet(String("y")));
    collection.addPropertySet(c.p());
    EXPECT_EQ(collection.propertySetCountOfType(String("x")), 2u);
    EXPECT_EQ(collection.propertySetCountOfType(String("z")), 0u);
    EXPECT_EQ(collection.propertySetOfType(String("x"), 0), a.p());
    // The index counts sets of the given type only: c is third in the collection but second among
    // the x sets, hence 1. An index past the last match gives null.
    EXPECT_EQ(collection.propertySetOfType(String("x"), 1), c.p());
    EXPECT_EQ(collection.propertySetOfType(String("x"), 2), nullptr);
}
