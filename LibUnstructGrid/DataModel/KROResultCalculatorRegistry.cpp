#include "DataModel/KROResultCalculatorRegistry.h"

#include "zvlAssert.h"

#include <utility>

KRResultCalculatorRegistry::~KRResultCalculatorRegistry() = default;

bool KRResultCalculatorRegistry::registerCalculator(const zvl::String& idString,
                                                    const KRResultCalculatorFactory* factory)
{
    ZVL_ASSERT_RETURN(factory, false);
    for (const RegistryEntry& entry : m_entries)
    {
        if (entry.idString == idString)
            return false;
    }

    m_entries.push_back(RegistryEntry{idString, zvl::cref<KRResultCalculatorFactory>(factory)});

    // Heap push with strict less-than: an equal parent (impossible, ids are
    // unique) would stay above.
    size_t pos = m_entries.size() - 1;
    while (pos > 0)
    {
        const size_t parent = (pos - 1) / 2;
        if (!(m_entries[parent].idString < m_entries[pos].idString))
            break;
        std::swap(m_entries[parent], m_entries[pos]);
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
