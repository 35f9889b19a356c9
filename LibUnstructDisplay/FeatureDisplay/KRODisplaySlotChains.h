#pragma once

// KRDisplaySlotChains: the slots of a display-object list by match key, each
// key's slots in list order, so that a synchronisation finds "the first slot
// not yet taken whose object has this key" in constant time instead of
// scanning the list. Built once per synchronisation from the list as it was;
// one flat open-addressing table and one link per slot, no per-key nodes.

#include <cstddef>
#include <cstdint>
#include <vector>

template <class TKey>
class KRDisplaySlotChains
{
public:
    // aKeys[i] is the key of slot i; slots flagged in abSkip (null objects)
    // belong to no chain.
    KRDisplaySlotChains(const std::vector<TKey>& aKeys, const std::vector<char>& abSkip) : m_aiNext(aKeys.size(), -1)
    {
        size_t capacity = 16;
        m_shift = 60;
        while (capacity < 2 * aKeys.size())
        {
            capacity *= 2;
            --m_shift;
        }
        m_mask = capacity - 1;
        m_aTable.assign(capacity, Entry{TKey(), -1});
        for (size_t i = aKeys.size(); i-- > 0;)
        {
            if (abSkip[i])
                continue;
            Entry& entry = Locate(aKeys[i]);
            if (entry.iHead >= 0)
                m_aiNext[i] = entry.iHead;
            entry.key = aKeys[i];
            entry.iHead = static_cast<int>(i);
        }
    }

    // Takes the first untaken slot with the key; -1 when there is none.
    int Take(const TKey& key)
    {
        return TakeIf(key, [](int) { return true; });
    }
    // Takes the first untaken slot with the key when accept(slot) says so;
    // -1 when there is none or it is not accepted (it then stays first).
    template <class TAccept>
    int TakeIf(const TKey& key, TAccept accept)
    {
        Entry& entry = Locate(key);
        const int iSlot = entry.iHead;
        if (iSlot < 0 || !accept(iSlot))
            return -1;
        entry.iHead = m_aiNext[iSlot] >= 0 ? m_aiNext[iSlot] : kExhausted;
        return iSlot;
    }

private:
    // An entry whose key has had slots, all taken: it stays in the table so
    // that probing goes past it.
    static constexpr int kExhausted = -2;
    struct Entry
    {
        TKey key;
        int iHead; // -1: empty entry
    };

    // The key's entry, or the empty entry where it would go.
    Entry& Locate(const TKey& key)
    {
        // Multiplicative hashing: the product's high bits pick the entry.
        const uint64_t h = static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull;
        size_t pos = static_cast<size_t>(h >> m_shift) & m_mask;
        while (m_aTable[pos].iHead != -1 && !(m_aTable[pos].key == key))
            pos = (pos + 1) & m_mask;
        return m_aTable[pos];
    }

    std::vector<Entry> m_aTable;
    std::vector<int> m_aiNext;
    size_t m_mask = 0;
    unsigned int m_shift = 60;
};
