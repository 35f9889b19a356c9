#pragma once

// KRDisplaySlotChains: the slots of a display-object list by match key, each
// key's slots in list order, so that a synchronisation finds "the first slot
// not yet taken whose object has this key" in constant time instead of
// scanning the list. Built once per synchronisation from the list as it was;
// one flat open-addressing table and one link per slot, no per-key nodes.
//
// The table is laid out for the usual synchronisation, where the keys come in
// runs of consecutive values (ids 0, 1, 2, ...; a trace group's seed points)
// and are asked for in much the same order: keys that differ only in their
// low bits share a block of neighbouring entries, so a run of lookups walks
// through a few cache lines instead of landing on a new one each time. With
// 100,000 objects the table no longer fits the core's cache and scattered
// entries made the lookups the cost that grew fastest. The blocks themselves
// are scattered by a multiplicative hash, so no run of keys piles up in one
// place beyond a block's length.

#include <cstddef>
#include <cstdint>
#include <vector>

template <class TKey>
class KRDisplaySlotChains
{
public:
    // Room for the slots 0..nSlots-1, none in a chain yet.
    explicit KRDisplaySlotChains(int nSlots) : m_aiNext(nSlots > 0 ? static_cast<size_t>(nSlots) : 0, -1)
    {
        // At least two blocks, so that the block hash keeps a bit.
        size_t capacity = size_t(2) << kBlockBits;
        unsigned int bits = kBlockBits + 1;
        while (capacity < 2 * m_aiNext.size())
        {
            capacity *= 2;
            ++bits;
        }
        m_mask = capacity - 1;
        m_blockShift = 64 - (bits - kBlockBits);
        m_aTable.assign(capacity, Entry{TKey(), kEmpty});
    }

    // Puts the slot in front of its key's chain. Adding the slots from the
    // last to the first leaves every chain in list order.
    void AddInFront(int iSlot, const TKey& key)
    {
        Entry& entry = Locate(key);
        m_aiNext[static_cast<size_t>(iSlot)] = entry.iHead >= 0 ? entry.iHead : -1;
        entry.key = key;
        entry.iHead = iSlot;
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
        const int iNext = m_aiNext[static_cast<size_t>(iSlot)];
        entry.iHead = iNext >= 0 ? iNext : kExhausted;
        return iSlot;
    }

private:
    // Keys differing only in these low bits share a block of entries.
    static constexpr unsigned int kBlockBits = 4;
    static constexpr int kEmpty = -1;
    // An entry whose key has had slots, all taken: it stays in the table so
    // that probing goes past it.
    static constexpr int kExhausted = -2;
    struct Entry
    {
        TKey key;
        int iHead;
    };

    // The key's entry, or the empty entry where it would go.
    Entry& Locate(const TKey& key)
    {
        const uint64_t u = static_cast<uint64_t>(key);
        // Multiplicative hashing of the block number: the product's high
        // bits pick the block, the key's low bits the entry within it.
        const uint64_t block = ((u >> kBlockBits) * 0x9E3779B97F4A7C15ull) >> m_blockShift;
        size_t pos = static_cast<size_t>((block << kBlockBits) | (u & ((1u << kBlockBits) - 1))) & m_mask;
        while (m_aTable[pos].iHead != kEmpty && !(m_aTable[pos].key == key))
            pos = (pos + 1) & m_mask;
        return m_aTable[pos];
    }

    std::vector<Entry> m_aTable;
    std::vector<int> m_aiNext;
    size_t m_mask = 0;
    unsigned int m_blockShift = 63;
};
