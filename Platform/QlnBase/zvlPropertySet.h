#pragma once

// A keyed set of typed values with a class type text: the unit in which
// view properties are stored and applied. Keys keep the order in which they
// were first set; setting a key again replaces its value in place. Sets are
// counted and shared by their collection (zvlPropertySetCollection.h). A key
// is found in constant time however many a file gives (zvlKeyIndex.h).

#include "zvlKeyIndex.h"
#include "zvlObject.h"
#include "zvlString.h"
#include "zvlVariant.h"

#include <vector>

namespace zvl {

class PropertySet : public Object
{
public:
    explicit PropertySet(const String& classType);

    const String& classType() const { return m_classType; }
    // Keys and values are two lists of equal length, pairwise.
    const std::vector<String>& allKeys() const { return m_keys; }
    const std::vector<Variant>& allValues() const { return m_values; }
    size_t count() const { return m_keys.size(); }
    bool isEmpty() const { return m_keys.empty(); }

    void setValue(const String& key, const Variant& value);
    // The value under the key; an invalid value when the key is not set.
    Variant value(const String& key) const;
    bool hasKey(const String& key) const;

private:
    struct KeyHash
    {
        size_t operator()(const String& key) const { return hashUnits(key.c_str(), key.size()); }
    };

    size_t indexOfKey(const String& key) const { return m_keyIndex.find(m_keys, key); }

    String m_classType;
    std::vector<String> m_keys;
    std::vector<Variant> m_values;
    KeyIndex<String, KeyHash> m_keyIndex;
};

} // namespace zvl
