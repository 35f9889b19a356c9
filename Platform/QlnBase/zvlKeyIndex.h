#pragma once

// The positions of keys in a list that keeps its keys in the order they were
// added, for the property sets. A set of a few dozen keys is searched in
// order: that needs no memory and beats hashing at that size. A set read
// from a file can hold as many keys as the file names, though, and a search
// per added key would make reading it quadratic; so from kIndexFrom keys on
// an open-addressing table of positions (linear probing, at most half full)
// finds a key in constant time. The table holds positions only: the keys
// stay in the caller's list, whose order is the one callers see.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace zvl {

template <typename Key, typename Hash>
class KeyIndex
{
public:
    // The position of the key in the list, or the list's size when it is not
    // there.
    size_t find(const std::vector<Key>& keys, const Key& key) const
    {
        if (m_slots.empty())
        {
            for (size_t i = 0; i < keys.size(); ++i)
                if (keys[i] == key)
                    return i;
            return keys.size();
        }
        const size_t mask = m_slots.size() - 1;
        for (size_t slot = Hash()(key) & mask;; slot = (slot + 1) & mask)
        {
            const size_t entry = m_slots[slot];
            if (entry == 0)
                return keys.size();
            if (keys[entry - 1] == key)
                return entry - 1;
        }
    }

    // Takes in the key just appended to the list (one that find missed).
    void added(const std::vector<Key>& keys)
    {
        if (keys.size() < kIndexFrom)
            return;
        if (2 * keys.size() > m_slots.size())
        {
            rebuild(keys);
            return;
        }
        insert(keys.back(), keys.size() - 1);
    }

private:
    static constexpr size_t kIndexFrom = 32;

    void rebuild(const std::vector<Key>& keys)
    {
        size_t capacity = 2 * kIndexFrom;
        while (capacity < 4 * keys.size())
            capacity *= 2;
        m_slots.assign(capacity, 0);
        for (size_t i = 0; i < keys.size(); ++i)
            insert(keys[i], i);
    }

    void insert(const Key& key, size_t position)
    {
        const size_t mask = m_slots.size() - 1;
        size_t slot = Hash()(key) & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = position + 1;
    }

    // Position + 1 per slot; 0 for a free slot.
    std::vector<size_t> m_slots;
};

// FNV-1a over the code units of a text, for the key hashes.
template <typename Unit>
inline size_t hashUnits(const Unit* units, size_t count)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < count; ++i)
    {
        hash ^= static_cast<uint64_t>(static_cast<typename std::make_unsigned<Unit>::type>(units[i]));
        hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash ^ (hash >> 32));
}

} // namespace zvl
