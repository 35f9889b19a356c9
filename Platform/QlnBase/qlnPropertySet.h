#pragma once

// A public property set: a class type and keyed values, in the order the
// keys were first set; setting a key again replaces its value in place. A
// key is found in constant time however many a file gives (zvlKeyIndex.h).

#include "qlnRefCountedObject.h"
#include "qlnStr.h"
#include "qlnVariant.h"
#include "zvlKeyIndex.h"

#include <cstddef>
#include <vector>

namespace qln {

class PropertySet : public RefCountedObject
{
public:
    explicit PropertySet(const Str& classType);

    Str classType() const { return m_classType; }
    size_t count() const { return m_keys.size(); }
    // Keys and values pairwise, in the order the keys were first set.
    const std::vector<Str>& allKeys() const { return m_keys; }
    const std::vector<Variant>& allValues() const { return m_values; }
    bool hasKey(const Str& key) const;
    // An invalid value when the key is not set.
    Variant value(const Str& key) const;
    // The stored value itself, null when the key is not set: a long list is
    // read without a copy. Valid until the set changes.
    const Variant* findValue(const Str& key) const;
    // Taken by value, so that a caller handing over a temporary (a long
    // list) moves it in rather than copying it.
    void setValue(const Str& key, Variant value);
    // Room for that many keys in all, for a reader that knows how many it
    // sets: the key and value lists then do not grow key by key.
    void reserve(size_t keyCount);

private:
    struct KeyHash
    {
        size_t operator()(const Str& key) const { return zvl::hashUnits(key.c_str(), key.size()); }
    };

    size_t indexOfKey(const Str& key) const { return m_keyIndex.find(m_keys, key); }

    Str m_classType;
    std::vector<Str> m_keys;
    std::vector<Variant> m_values;
    zvl::KeyIndex<Str, KeyHash> m_keyIndex;
};

} // namespace qln
