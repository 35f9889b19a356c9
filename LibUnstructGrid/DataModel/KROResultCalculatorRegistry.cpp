/*
 * Registers calculator factories under unique ids and makes new calculators by index. A
 * registration first claims the id in the sorted set, then appends the entry and moves it up the
 * heap in the vector; the index lookups read the vector alone. Both containers have to hold the
 * same ids.
 */
#include "DataModel/KROResultCalculatorRegistry.h"

#include "zvlAssert.h"

#include <utility>

namespace {

// Swaps two heap entries without copying their ids.
void SwapRegistryEntries(KRResultCalculatorRegistry::RegistryEntry& a, KRResultCalculatorRegistry::RegistryEntry& b)
{
    a.idString.swap(b.idString);
    std::swap(a.factory, b.factory);
}

} // namespace

KRResultCalculatorRegistry::~KRResultCalculatorRegistry() = default;

bool KRResultCalculatorRegistry::registerCalculator(const zvl::String& idString,
                                                    const KRResultCalculatorFactory* factory)
{
    ZVL_ASSERT_RETURN(factory, false);
    if (!m_idIndex.insert(idString).second)
        return false;

    m_entries.push_back(RegistryEntry{idString, zvl::cref<KRResultCalculatorFactory>(factory)});

    // Heap push with strict less-than: an equal parent (impossible, ids are
    // unique) would stay above.
    size_t pos = m_entries.size() - 1;
    while (pos > 0)
    {
        // Registering a, b, c in that order: b swaps with a; c at position 2 has parent (2 - 1) /
        // 2 = 0, swaps with b, and the order becomes c, a, b.
        const size_t parent = (pos - 1) / 2;
        if (!(m_entries[parent].idString < m_entries[pos].idString))
            break;
        SwapRegistryEntries(m_entries[parent], m_entries[pos]);
        pos = parent;
    }
    return true;
}

zvl::String KRResultCalculatorRegistry::calculatorIdString(size_t index) const
{
    ZVL_ASSERT_RETURN(index < m_entries.size(), zvl::String());
    return m_entries[index].idString;
}

zvl::ref<KRResultCalculator> KRResultCalculatorRegistry::createNewCalculatorInstance(size_t index) const
{
    ZVL_ASSERT_RETURN(index < m_entries.size(), nullptr);
    const RegistryEntry& entry = m_entries[index];
    ZVL_ASSERT_RETURN(entry.factory.notNull(), nullptr);
    return entry.factory->createNewCalculatorInstance();
}
