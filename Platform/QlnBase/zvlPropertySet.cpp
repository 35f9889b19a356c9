#include "zvlPropertySet.h"

namespace zvl {

PropertySet::PropertySet(const String& classType) : m_classType(classType) {}

void PropertySet::setValue(const String& key, const Variant& value)
{
    const size_t index = indexOfKey(key);
    if (index < m_keys.size())
    {
        m_values[index] = value;
        return;
    }
    m_keys.push_back(key);
    m_values.push_back(value);
    m_keyIndex.added(m_keys);
}

Variant PropertySet::value(const String& key) const
{
    const size_t index = indexOfKey(key);
    return index < m_keys.size() ? m_values[index] : Variant();
}

bool PropertySet::hasKey(const String& key) const
{
    return indexOfKey(key) < m_keys.size();
}

} // namespace zvl
