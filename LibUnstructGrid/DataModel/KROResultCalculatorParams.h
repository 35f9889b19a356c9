#pragma once

// KRResultCalculatorParams: the named numeric settings passed to and read
// from a result calculator, an ordered map from name to value. A missing name
// reads as the engine's undefined value (DBL_MAX), like a stored DBL_MAX;
// hasKey tells the two apart.

#include "zvlString.h"

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

class KRResultCalculatorParams
{
public:
    KRResultCalculatorParams() = default;

    [[nodiscard]] bool hasKey(const zvl::String& key) const;
    // The stored value, or DBL_MAX when the name is absent.
    double value(const zvl::String& key) const;
    // Inserts the name or overwrites its value.
    void setValue(const zvl::String& key, double value);
    size_t keyCount() const { return m_values.size(); }
    // Appends every pair in ascending name order after what the vector holds.
    void allKeyValuePairs(std::vector<std::pair<zvl::String, double>>* keyValuePairs) const;

private:
    std::map<zvl::String, double> m_values;
};
