/*
 * Keeps the settings in one ordered map and does each read through find, so asking for a missing
 * name never adds it.
 */
#include "DataModel/KROResultCalculatorParams.h"

#include "zvlAssert.h"

#include <cfloat>

bool KRResultCalculatorParams::hasKey(const zvl::String& key) const
{
    return m_values.find(key) != m_values.end();
}

double KRResultCalculatorParams::value(const zvl::String& key) const
{
    // Indexing with [] would insert a zero for a missing name, which the caller could not tell
    // from a stored 0.
    const auto it = m_values.find(key);
    return it != m_values.end() ? it->second : DBL_MAX;
}

void KRResultCalculatorParams::setValue(const zvl::String& key, double value)
{
    m_values[key] = value;
}

void KRResultCalculatorParams::allKeyValuePairs(std::vector<std::pair<zvl::String, double>>* keyValuePairs) const
{
    ZVL_ASSERT_RETURN(keyValuePairs, );
    keyValuePairs->insert(keyValuePairs->end(), m_values.begin(), m_values.end());
}
