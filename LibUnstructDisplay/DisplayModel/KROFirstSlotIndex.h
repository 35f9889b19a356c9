#pragma once

// KRFirstSlotIndex: a lookup from an exact key to the first slot holding it,
// for the lists of the display model that are searched by part identity
// (frame parts, frame-set part attributes). Built on first use from the
// list, extended as slots are appended and dropped whenever slots change
// otherwise. Lookups whose key has an unset (-1) field, or lists where some
// slot has one, match as wildcards and keep the linear scan; the owner
// decides that and records it with SetHasWildcardSlots.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

class KRFirstSlotIndex
{
public:
    struct Key
    {
        int a;
        int b;
        int c;
        bool operator==(const Key& other) const { return a == other.a && b == other.b && c == other.c; }
    };

    bool IsBuilt() const { return m_bBuilt; }
    void Drop()
    {
        m_bBuilt = false;
        m_bHasWildcardSlots = false;
        m_slots.clear();
    }
    void StartBuild(size_t iExpectedSlots)
    {
        Drop();
        m_slots.reserve(iExpectedSlots);
        m_bBuilt = true;
    }
    void SetHasWildcardSlots() { m_bHasWildcardSlots = true; }
    bool HasWildcardSlots() const { return m_bHasWildcardSlots; }
    // The first slot wins: a later slot with the same key is not recorded.
    void AddIfAbsent(const Key& key, int iSlot) { m_slots.emplace(key, iSlot); }
    int Find(const Key& key) const
    {
        const auto it = m_slots.find(key);
        return it == m_slots.end() ? -1 : it->second;
    }

private:
    struct KeyHash
    {
        size_t operator()(const Key& k) const
        {
            uint64_t h = static_cast<uint32_t>(k.a);
            h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(k.b);
            h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(k.c);
            return static_cast<size_t>(h ^ (h >> 29));
        }
    };

    bool m_bBuilt = false;
    bool m_bHasWildcardSlots = false;
    std::unordered_map<Key, int, KeyHash> m_slots;
};
