#pragma once

// KRResultCalculatorRegistry: the result-calculator factories available to
// databases, each under a unique id string. The entries form a max-heap on
// the id string (by character code) kept in the sequence itself: entry 0
// holds the greatest id and the parent of entry p is entry (p - 1) / 2. An
// index into the registry is an index into this heap order, the order in
// which databases try the calculators; registering only ever pushes onto the
// heap, so existing indices keep their meaning until the next registration.
// A sorted set of the ids beside the heap answers the duplicate test of a
// registration without a search of the heap: plug-ins may bring thousands.

#include "DataModel/KROResultCalculator.h"
#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlString.h"

#include <cstddef>
#include <set>
#include <vector>

class KRResultCalculatorRegistry : public zvl::Object
{
public:
    struct RegistryEntry
    {
        zvl::String idString;
        zvl::cref<KRResultCalculatorFactory> factory;
    };

    KRResultCalculatorRegistry() = default;
    ~KRResultCalculatorRegistry() override;

    // False (and nothing registered) for a null factory or an id already
    // registered.
    [[nodiscard]] bool registerCalculator(const zvl::String& idString, const KRResultCalculatorFactory* factory);
    size_t calculatorCount() const { return m_entries.size(); }
    // Indices must be below calculatorCount(); outside, an empty string.
    zvl::String calculatorIdString(size_t index) const;
    // A new calculator from the entry's factory; null outside the range.
    zvl::ref<KRResultCalculator> createNewCalculatorInstance(size_t index) const;

private:
    std::vector<RegistryEntry> m_entries;
    std::set<zvl::String> m_idIndex;
};
