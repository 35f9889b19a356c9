#pragma once

// KRIntMultiMap: from int keys to the ascending list of the values that hold
// them, built at once and then only read. The element block keeps two of
// them as caches: element ids to element indices, and node indices to the
// elements that list them; the node container keeps one from node ids to
// node indices.
//
// Value v holds a run of keys (its element's node indices), or without runs
// the single key v (its element's id). Everything sits in flat arrays: keys
// that fill a range not much wider than their count (node indices, the ids
// of almost every model) are found by their offset in the range; scattered
// keys by binary search among the distinct keys.

#include <vector>

class KRIntMultiMap
{
public:
    // Value v holds the keys piKeys[piStarts[v]] up to piStarts[v + 1] (the
    // last value up to iNumKeys); a value whose run does not lie inside the
    // keys, ascending, holds none. Without starts value v holds key v alone
    // (iNumValues at most iNumKeys). Values keep one entry per key they hold,
    // in ascending order. False when overlapping runs hold more entries
    // than there are keys (forged starts): the map then answers nothing and
    // the caller searches without it.
    bool Build(const int* piKeys, int iNumKeys, const int* piStarts, int iNumValues);
    // Drops the map and its memory.
    void Clear();
    [[nodiscard]] bool IsBuilt() const { return m_bBuilt; }
    // Built, and holding every entry.
    [[nodiscard]] bool IsComplete() const { return m_bComplete; }

    // The values holding the key, ascending; their count (0 when none).
    int Find(int iKey, const int** ppValues) const;
    // The smallest value holding the key, -1 when none.
    int FindFirst(int iKey) const;

private:
    bool m_bBuilt = false;
    bool m_bComplete = false;
    bool m_bDense = false;
    int m_iMinKey = 0;
    // Dense: key k's values are m_values[m_offsets[k - min] .. m_offsets[k - min + 1]).
    // Sparse: the same over the position of k among m_keys.
    std::vector<int> m_keys;
    std::vector<int> m_offsets;
    std::vector<int> m_values;
};
