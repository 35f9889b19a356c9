#pragma once

// KRElementIDIndex: element ID -> position in an element block's ID list,
// the first position of a repeated ID. The set readers build one per
// element block and request, then look every listed ID up in it. IDs of a
// block are usually dense, so they index a table directly when their range
// is not much larger than their count; otherwise a sorted list of
// (ID, position) pairs is searched.

#include "Foundation/KROIntArray.h"

#include <algorithm>
#include <utility>
#include <vector>

class KRElementIDIndex
{
public:
    explicit KRElementIDIndex(const KRIntArray& aiIDs)
    {
        const int iNumIDs = aiIDs.GetNumItems();
        if (iNumIDs <= 0)
            return;
        const int* piIDs = aiIDs.GetDataPtr();
        const auto range = std::minmax_element(piIDs, piIDs + iNumIDs);
        m_iMinID = *range.first;
        const long long iSpan = static_cast<long long>(*range.second) - m_iMinID + 1;
        if (iSpan <= 4LL * iNumIDs + 1024)
        {
            m_aiPositionByID.assign(static_cast<size_t>(iSpan), -1);
            // Backwards, so that the first position of a repeated ID stays.
            for (int i = iNumIDs - 1; i >= 0; --i)
                m_aiPositionByID[static_cast<size_t>(static_cast<long long>(piIDs[i]) - m_iMinID)] = i;
            return;
        }
        m_entries.reserve(static_cast<size_t>(iNumIDs));
        for (int i = 0; i < iNumIDs; ++i)
            m_entries.emplace_back(piIDs[i], i);
        // Pairs order by ID, then position: the first of equal IDs is the
        // first position.
        std::sort(m_entries.begin(), m_entries.end());
    }
    // The position of the ID, -1 when the list does not hold it.
    int Find(int iID) const
    {
        if (!m_aiPositionByID.empty())
        {
            const long long iOffset = static_cast<long long>(iID) - m_iMinID;
            return iOffset >= 0 && iOffset < static_cast<long long>(m_aiPositionByID.size())
                       ? m_aiPositionByID[static_cast<size_t>(iOffset)]
                       : -1;
        }
        const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), std::make_pair(iID, -1));
        return it != m_entries.end() && it->first == iID ? it->second : -1;
    }

private:
    int m_iMinID = 0;
    std::vector<int> m_aiPositionByID;
    std::vector<std::pair<int, int>> m_entries;
};
