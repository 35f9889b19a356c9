// Strategy: one pass finds the key range and the number of entries. Keys
// that fill their range densely are bucketed by a counting sort (a pass to
// count, a pass to place), which keeps the values of a key in visiting order,
// that is ascending; scattered keys are sorted as (key, value) pairs. Either
// way the map is three flat int arrays and a lookup is an offset or a binary
// search, so a caller asking once per node or id of a large model pays a
// linear build once instead of a scan per question.

#include "Foundation/KROIntMultiMap.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// Calls visit(key, value) for every key that every value holds, in ascending
// value order.
template <class Visit>
void ForEachEntry(const int* piKeys, int iNumKeys, const int* piStarts, int iNumValues, Visit visit)
{
    if (!piStarts)
    {
        const int iNum = std::min(iNumKeys, iNumValues);
        for (int v = 0; v < iNum; ++v)
            visit(piKeys[v], v);
        return;
    }
    for (int v = 0; v < iNumValues; ++v)
    {
        const int iStart = piStarts[v];
        const int iEnd = v + 1 < iNumValues ? piStarts[v + 1] : iNumKeys;
        if (iStart < 0 || iEnd < iStart || iEnd > iNumKeys)
            continue;
        for (int i = iStart; i < iEnd; ++i)
            visit(piKeys[i], v);
    }
}

} // namespace

void KRIntMultiMap::Clear()
{
    m_bBuilt = false;
    m_bComplete = false;
    m_bDense = false;
    m_iMinKey = 0;
    std::vector<int>().swap(m_keys);
    std::vector<int>().swap(m_offsets);
    std::vector<int>().swap(m_values);
}

bool KRIntMultiMap::Build(const int* piKeys, int iNumKeys, const int* piStarts, int iNumValues)
{
    Clear();
    m_bBuilt = true;
    if (!piKeys || iNumKeys <= 0 || iNumValues <= 0)
    {
        m_bComplete = true;
        return true;
    }
    long long llNumEntries = 0;
    int iMinKey = INT_MAX;
    int iMaxKey = INT_MIN;
    ForEachEntry(piKeys, iNumKeys, piStarts, iNumValues, [&](int iKey, int) {
        ++llNumEntries;
        iMinKey = std::min(iMinKey, iKey);
        iMaxKey = std::max(iMaxKey, iKey);
    });
    // Runs that overlap (only forged starts make them) could hold far more
    // entries than there are keys: such a map is not built.
    if (llNumEntries > iNumKeys)
        return false;
    m_bComplete = true;
    if (llNumEntries == 0)
        return true;
    const size_t uiNumEntries = static_cast<size_t>(llNumEntries);
    m_values.resize(uiNumEntries);

    const long long llRange = static_cast<long long>(iMaxKey) - iMinKey + 1;
    if (llRange <= 2 * llNumEntries + 1024)
    {
        // Counting sort: counts at key + 1, summed into starts, then each
        // placed value moves its key's start on to its end.
        m_bDense = true;
        m_iMinKey = iMinKey;
        const size_t uiRange = static_cast<size_t>(llRange);
        m_offsets.assign(uiRange + 1, 0);
        ForEachEntry(piKeys, iNumKeys, piStarts, iNumValues,
                     [&](int iKey, int) { ++m_offsets[static_cast<size_t>(iKey - iMinKey) + 1]; });
        for (size_t k = 1; k <= uiRange; ++k)
            m_offsets[k] += m_offsets[k - 1];
        ForEachEntry(piKeys, iNumKeys, piStarts, iNumValues, [&](int iKey, int iValue) {
            m_values[static_cast<size_t>(m_offsets[static_cast<size_t>(iKey - iMinKey)]++)] = iValue;
        });
        for (size_t k = uiRange; k > 0; --k)
            m_offsets[k] = m_offsets[k - 1];
        m_offsets[0] = 0;
        return true;
    }

    // Equal pairs are indistinguishable, so sorting the pairs keeps each
    // key's values ascending with their repeats.
    std::vector<std::pair<int, int>> entries;
    entries.reserve(uiNumEntries);
    ForEachEntry(piKeys, iNumKeys, piStarts, iNumValues,
                 [&](int iKey, int iValue) { entries.emplace_back(iKey, iValue); });
    std::sort(entries.begin(), entries.end());
    for (size_t i = 0; i < uiNumEntries; ++i)
    {
        if (i == 0 || entries[i].first != entries[i - 1].first)
        {
            m_keys.push_back(entries[i].first);
            m_offsets.push_back(static_cast<int>(i));
        }
        m_values[i] = entries[i].second;
    }
    m_offsets.push_back(static_cast<int>(uiNumEntries));
    return true;
}

int KRIntMultiMap::Find(int iKey, const int** ppValues) const
{
    *ppValues = nullptr;
    if (m_offsets.empty())
        return 0;
    size_t uiSlot = 0;
    if (m_bDense)
    {
        const long long llSlot = static_cast<long long>(iKey) - m_iMinKey;
        if (llSlot < 0 || llSlot + 1 >= static_cast<long long>(m_offsets.size()))
            return 0;
        uiSlot = static_cast<size_t>(llSlot);
    }
    else
    {
        const auto it = std::lower_bound(m_keys.begin(), m_keys.end(), iKey);
        if (it == m_keys.end() || *it != iKey)
            return 0;
        uiSlot = static_cast<size_t>(it - m_keys.begin());
    }
    const int iBegin = m_offsets[uiSlot];
    const int iCount = m_offsets[uiSlot + 1] - iBegin;
    if (iCount > 0)
        *ppValues = m_values.data() + iBegin;
    return iCount;
}

int KRIntMultiMap::FindFirst(int iKey) const
{
    const int* piValues = nullptr;
    return Find(iKey, &piValues) > 0 ? piValues[0] : -1;
}
