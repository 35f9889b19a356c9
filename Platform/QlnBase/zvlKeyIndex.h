#pragma once

// The positions of keys in a list that keeps its keys in the order they were
// added, for the property sets. A set of a few dozen keys is searched in
// order: that needs no memory and beats hashing at that size. A set read
// from a file can hold as many keys as the file names, though, and a search
// per added key would make reading it quadratic; so from kIndexFrom keys on
// an open-addressing table of positions (linear probing, at most half full)
// finds a key in constant time. The table holds positions only: the keys
// stay in the caller's list, whose order is the one callers see.
//
// The keys come from files, so the hash is keyed: a file could otherwise
// choose keys that all fall on one slot (with an unkeyed hash such keys
// are found offline) and make every insertion probe past all the keys
// before it. hashUnits is SipHash-1-3 under a key drawn once per process
// from the system's random source; which slot a key takes changes from
// run to run, what the index answers does not.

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

    // Takes in the key just appended to the list. A key the list held
    // already may be taken in too: find still answers its first position.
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

// The process's key of the hashes: two words drawn from the system's random
// source at the first call (one for the whole process, whichever library
// asks).
const uint64_t* keyedHashKey();

namespace keyindex_detail {

inline uint64_t rotate(uint64_t value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

// The four words of SipHash and its round.
struct SipState
{
    uint64_t v0, v1, v2, v3;

    explicit SipState(const uint64_t* key)
        : v0(key[0] ^ 0x736f6d6570736575ull), v1(key[1] ^ 0x646f72616e646f6dull),
          v2(key[0] ^ 0x6c7967656e657261ull), v3(key[1] ^ 0x7465646279746573ull)
    {
    }
    void round()
    {
        v0 += v1;
        v1 = rotate(v1, 13);
        v1 ^= v0;
        v0 = rotate(v0, 32);
        v2 += v3;
        v3 = rotate(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotate(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotate(v1, 17);
        v1 ^= v2;
        v2 = rotate(v2, 32);
    }
    void take(uint64_t word)
    {
        v3 ^= word;
        round();
        v0 ^= word;
    }
    uint64_t finish(uint64_t lastWord)
    {
        take(lastWord);
        v2 ^= 0xff;
        round();
        round();
        round();
        return v0 ^ v1 ^ v2 ^ v3;
    }
};

} // namespace keyindex_detail

// SipHash-1-3 under the process's key over the code units of a text (or
// any integers), each unit as its unsigned value's bytes, lowest first.
template <typename Unit>
inline size_t hashUnits(const Unit* units, size_t count)
{
    using Unsigned = typename std::make_unsigned<Unit>::type;
    static_assert(sizeof(Unsigned) <= 8, "units of at most 64 bits");
    keyindex_detail::SipState state(keyedHashKey());
    uint64_t word = 0;
    unsigned filled = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const uint64_t value = static_cast<Unsigned>(units[i]);
        for (unsigned byte = 0; byte < sizeof(Unsigned); ++byte)
        {
            word |= ((value >> (8 * byte)) & 0xff) << (8 * filled);
            if (++filled == 8)
            {
                state.take(word);
                word = 0;
                filled = 0;
            }
        }
    }
    const uint64_t length = static_cast<uint64_t>(count) * sizeof(Unsigned);
    return static_cast<size_t>(state.finish(word | (length << 56)));
}

} // namespace zvl
