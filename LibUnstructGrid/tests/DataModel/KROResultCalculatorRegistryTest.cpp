/*
 * Tests a registry that keeps calculator factories ordered by calculator id, and a parameter set
 * that maps names to doubles. The registry tests fill a FakeRegistry from recipes, then read ids,
 * counts and instances back by index. Registering can reshuffle the entries, so an index holds
 * only until the next registration. Reference counts on the fake factories show when the registry
 * takes hold of one and when it lets go.
 */
#include "DataModel/KROResultCalculatorParams.h"
#include "DataModel/KROResultCalculatorRegistry.h"

#include "../Foundation/ExpectAssert.h"
#include "FakeResultCalculators.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

using calctest::CalculatorRecipe;
using calctest::FakeRegistry;
using calctest::Text;

std::vector<std::string> IdsInOrder(const KRResultCalculatorRegistry& registry)
{
    std::vector<std::string> ids;
    for (size_t i = 0; i < registry.calculatorCount(); ++i)
        ids.push_back(Text(registry.calculatorIdString(i)));
    return ids;
}

TEST(KRResultCalculatorRegistry, KeepsIdsAsMaxHeapInRegistrationOrder)
{
    struct Case
    {
        std::vector<std::string> registered;
        std::vector<std::string> order;
    };
    // The order is that of a binary heap, not a sorted list: a new id goes to the end and swaps
    // with its parent while it is greater. Adding e to d, b, c, a puts it at index 4, past b at
    // index 1, then past d at index 0, giving e, d, c, a, b.
    const Case cases[] = {
        {{"a", "b", "c"}, {"c", "a", "b"}},
        {{"c", "b", "a"}, {"c", "b", "a"}},
        // By character code: every upper-case letter sorts before lower case.
        {{"lower", "Upper"}, {"lower", "Upper"}},
        {{"Upper", "lower"}, {"lower", "Upper"}},
        {{"d", "b", "c", "a", "e"}, {"e", "d", "c", "a", "b"}},
    };
    for (const Case& c : cases)
    {
        FakeRegistry fake;
        for (const std::string& id : c.registered)
            fake.Add(CalculatorRecipe{id});
        EXPECT_EQ(IdsInOrder(*fake.registry), c.order) << c.registered.size() << " ids from " << c.registered[0];
    }
}

TEST(KRResultCalculatorRegistry, RefusesDuplicateIdsAndNullFactories)
{
    FakeRegistry fake;
    fake.Add(CalculatorRecipe{"calc"});
    zvl::ref<calctest::FakeFactory> other(new calctest::FakeFactory(fake.recipes[0]));
    EXPECT_FALSE(fake.registry->registerCalculator(zvl::String("calc"), other.p()));
    EXPECT_EQ(fake.registry->calculatorCount(), 1u);
    // A count of 1 is the local reference alone, so the refused call kept none.
    EXPECT_EQ(other->refCount(), 1);

    krtest::ExpectAssert([&] { static_cast<void>(fake.registry->registerCalculator(zvl::String("new"), nullptr)); }, "factory");
    EXPECT_EQ(fake.registry->calculatorCount(), 1u);
}

TEST(KRResultCalculatorRegistry, CreatesInstancesFromTheEntryAtAnIndexAndHoldsItsFactories)
{
    FakeRegistry fake;
    fake.Add(CalculatorRecipe{"first"});
    fake.Add(CalculatorRecipe{"second"});
    zvl::ref<KRResultCalculator> calc = fake.registry->createNewCalculatorInstance(0);
    ASSERT_TRUE(calc.notNull());
    // The greater id sits at index 0, so the calculator registered last comes out here.
    EXPECT_EQ(Text(calc->calculatorIdString()), "second");
    // calc still holds the first instance, so a different address proves a second object.
    EXPECT_NE(calc.p(), fake.registry->createNewCalculatorInstance(0).p());

    krtest::ExpectAssert([&] { fake.registry->createNewCalculatorInstance(2); }, "index < m_entries.size()");

    zvl::ref<calctest::FakeFactory> factory(new calctest::FakeFactory(fake.recipes[0]));
    {
        zvl::ref<KRResultCalculatorRegistry> registry(new KRResultCalculatorRegistry);
        EXPECT_TRUE(registry->registerCalculator(zvl::String("x"), factory.p()));
        EXPECT_EQ(factory->refCount(), 2);
    }
    // Destroying the registry drops its reference and leaves the local one.
    EXPECT_EQ(factory->refCount(), 1);
}

TEST(KRResultCalculatorParams, StoresNamedValuesInNameOrder)
{
    KRResultCalculatorParams params;
    params.setValue(zvl::String("zeta"), 2.5);
    params.setValue(zvl::String("alpha"), -1.0);
    EXPECT_EQ(params.keyCount(), 2u);
    EXPECT_TRUE(params.hasKey(zvl::String("zeta")));
    EXPECT_FALSE(params.hasKey(zvl::String("beta")));
    EXPECT_EQ(params.value(zvl::String("beta")), DBL_MAX);
    EXPECT_EQ(params.value(zvl::String("alpha")), -1.0);

    // Setting a known name again replaces its value, so the count stays at 2.
    params.setValue(zvl::String("zeta"), 7.0);
    EXPECT_EQ(params.keyCount(), 2u);

    // The vector starts with one pair to show that the call appends and keeps earlier contents.
    std::vector<std::pair<zvl::String, double>> pairs{{zvl::String("kept"), 0.0}};
    params.allKeyValuePairs(&pairs);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(Text(pairs[0].first), "kept");
    EXPECT_EQ(Text(pairs[1].first), "alpha");
    EXPECT_EQ(pairs[1].second, -1.0);
    EXPECT_EQ(Text(pairs[2].first), "zeta");
    EXPECT_EQ(pairs[2].second, 7.0);

    // A stored undefined value reads like an absent one; hasKey tells them apart.
    params.setValue(zvl::String("undefined"), DBL_MAX);
    EXPECT_TRUE(params.hasKey(zvl::String("undefined")));
    EXPECT_EQ(params.value(zvl::String("undefined")), DBL_MAX);
}

} // namespace
