#include "qlnPropertySet.h"

#include <utility>

namespace qln {

PropertySet::PropertySet(const Str& classType) : m_classType(classType) {}

bool PropertySet::hasKey(const Str& key) const { return indexOfKey(key) < m_keys.size(); }

Variant PropertySet::value(const Str& key) const
{
    const size_t index = indexOfKey(key);
    return index < m_values.size() ? m_values[index] : Variant();
}

const Variant* PropertySet::findValue(const Str& key) const
{
    const size_t index = indexOfKey(key);
    return index < m_values.size() ? &m_values[index] : nullptr;
}

void PropertySet::setValue(const Str& key, Variant value)
{
    const size_t index = indexOfKey(key);
    if (index < m_values.size())
    {
        m_values[index] = std::move(value);
        return;
    }
    m_keys.push_back(key);
    m_values.push_back(std::move(value));
    m_keyIndex.added(m_keys);
}

void PropertySet::reserve(size_t keyCount)
{
    m_keys.reserve(keyCount);
    m_values.reserve(keyCount);
}

} // namespace qln
