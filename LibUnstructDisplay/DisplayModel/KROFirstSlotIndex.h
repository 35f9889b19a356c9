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
#include <vector>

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
        m_entries.clear();
        m_iCount = 0;
    }
    void StartBuild(size_t iExpectedSlots)
    {
        Drop();
        Resize(iExpectedSlots);
        m_bBuilt = true;
    }
    void SetHasWildcardSlots() { m_bHasWildcardSlots = true; }
    bool HasWildcardSlots() const { return m_bHasWildcardSlots; }
    // The first slot wins: a later slot with the same key is not recorded.
    void AddIfAbsent(const Key& key, int iSlot)
    {
        if (2 * (m_iCount + 1) > m_entries.size())
            Resize(m_iCount + 1);
        if (Insert(key, iSlot))
            ++m_iCount;
    }
    int Find(const Key& key) const
    {
        if (m_entries.empty())
            return -1;
        const size_t mask = m_entries.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask)
        {
            const Entry& e = m_entries[i];
            if (e.iSlot < 0)
                return -1;
            if (e.key == key)
                return e.iSlot;
        }
    }

private:
    // Open addressing with linear probing in one contiguous block: a lookup
    // touches one or two cache lines, where node-based maps touch several.
    struct Entry
    {
        Key key;
        int iSlot;
    };

    // The low 8 bits of the middle field (the part id) enter unmixed, so
    // parts numbered one after the other land in runs of neighbouring
    // entries (a frame is filled in id order: the probes then walk memory in
    // order instead of at random); everything else is mixed, so ids with a
    // common stride (multiples of 4096, say) still spread over the table.
    static size_t Hash(const Key& k)
    {
        uint64_t h = static_cast<uint32_t>(k.a);
        h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(k.c);
        h = h * 0x9E3779B97F4A7C15ull + (static_cast<uint32_t>(k.b) >> 8);
        h *= 0xC2B2AE3D27D4EB4Full;
        return static_cast<size_t>(((h ^ (h >> 29)) << 8) + (static_cast<uint32_t>(k.b) & 0xFFu));
    }

    bool Insert(const Key& key, int iSlot)
    {
        const size_t mask = m_entries.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask)
        {
            Entry& e = m_entries[i];
            if (e.iSlot < 0)
            {
                e.key = key;
                e.iSlot = iSlot;
                return true;
            }
            if (e.key == key)
                return false;
        }
    }

    // Room for at least twice the count, a power of two.
    void Resize(size_t iCount)
    {
        size_t iSize = 16;
        while (iSize < 2 * iCount) iSize *= 2;
        if (iSize <= m_entries.size())
            return;
        std::vector<Entry> old;
        old.swap(m_entries);
        m_entries.assign(iSize, Entry{Key{0, 0, 0}, -1});
        for (const Entry& e : old)
        {
            if (e.iSlot >= 0)
                Insert(e.key, e.iSlot);
        }
    }

    bool m_bBuilt = false;
    bool m_bHasWildcardSlots = false;
    size_t m_iCount = 0;
    std::vector<Entry> m_entries;
};
