#pragma once

// KRDisplaySlotChains: the slots of a display-object list by match key, each
// key's slots in list order, so that a synchronisation finds "the first slot
// not yet taken whose object has this key" in constant time instead of
// scanning the list. Built once per synchronisation from the list as it was.

#include <cstddef>
#include <unordered_map>
#include <vector>

template <class TKey>
class KRDisplaySlotChains
{
public:
    // aKeys[i] is the key of slot i; slots flagged in abSkip (null objects)
    // belong to no chain.
    KRDisplaySlotChains(const std::vector<TKey>& aKeys, const std::vector<char>& abSkip) : m_aiNext(aKeys.size(), -1)
    {
        m_heads.reserve(aKeys.size());
        for (size_t i = aKeys.size(); i-- > 0;)
        {
            if (abSkip[i])
                continue;
            auto inserted = m_heads.emplace(aKeys[i], static_cast<int>(i));
            if (!inserted.second)
            {
                m_aiNext[i] = inserted.first->second;
                inserted.first->second = static_cast<int>(i);
            }
        }
    }

    // The first untaken slot with the key, or -1.
    int Peek(const TKey& key) const
    {
        const auto it = m_heads.find(key);
        return it == m_heads.end() ? -1 : it->second;
    }
    // Takes the first untaken slot with the key; -1 when there is none.
    int Take(const TKey& key)
    {
        const auto it = m_heads.find(key);
        if (it == m_heads.end() || it->second < 0)
            return -1;
        const int iSlot = it->second;
        it->second = m_aiNext[iSlot];
        return iSlot;
    }

private:
    std::unordered_map<TKey, int> m_heads;
    std::vector<int> m_aiNext;
};
