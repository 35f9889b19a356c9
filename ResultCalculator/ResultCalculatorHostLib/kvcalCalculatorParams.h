#pragma once

// Named numeric parameters exchanged with a calculator, ordered by the
// byte order of their UTF-8 names. A missing name reads as +infinity;
// hasKey tells it from a stored infinity.

#include "KVCResultCalculatorPlugin.h"

#include <cstddef>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace kvcal {

class CalculatorParams : public KVCCalculatorParams
{
public:
    CalculatorParams() = default;

    bool hasKey(const KVCString& key) const override { return m_values.find(key) != m_values.end(); }
    double value(const KVCString& key) const override
    {
        const auto it = m_values.find(key);
        return it != m_values.end() ? it->second : std::numeric_limits<double>::infinity();
    }
    void setValue(const KVCString& key, double value) override { m_values[key] = value; }

    size_t keyCount() const { return m_values.size(); }
    // Appends every pair in key order after what the list holds.
    void allKeyValuePairs(std::vector<std::pair<KVCString, double>>* keyValuePairs) const
    {
        if (!keyValuePairs) return;
        for (const auto& pair : m_values) keyValuePairs->push_back(pair);
    }

private:
    std::map<KVCString, double> m_values;
};

} // namespace kvcal
