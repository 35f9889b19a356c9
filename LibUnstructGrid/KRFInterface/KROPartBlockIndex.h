#pragma once

// KRPartBlockIndex: the part slots of a geometry by the node block and the
// element block their parts were built from (the parts' interface info), in
// slot order. Result readers build it once per getter call, so that each
// values block goes straight to its parts instead of walking them all.

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"

#include <unordered_map>
#include <vector>

class KRPartBlockIndex
{
public:
    explicit KRPartBlockIndex(const KRDataFEMGeometry& geometry)
    {
        for (int p = 0; p < geometry.GetNumParts(); ++p)
        {
            const KRDataFEMPart* pPart = geometry.GetPart(p);
            if (!pPart)
                continue;
            const KRPartInterfaceInfo info = pPart->GetInterfaceInfo();
            byNodeBlock[info.iNodeBlockID].push_back(p);
            byElementBlock[info.iElementBlockID].push_back(p);
            all.push_back(p);
        }
    }

    const std::vector<int>& ByNodeBlock(int iBlockID) const { return Find(byNodeBlock, iBlockID); }
    const std::vector<int>& ByElementBlock(int iBlockID) const { return Find(byElementBlock, iBlockID); }
    static const std::vector<int>& None()
    {
        static const std::vector<int> s_none;
        return s_none;
    }

    std::unordered_map<int, std::vector<int>> byNodeBlock;
    std::unordered_map<int, std::vector<int>> byElementBlock;
    std::vector<int> all;

private:
    static const std::vector<int>& Find(const std::unordered_map<int, std::vector<int>>& map, int iBlockID)
    {
        const auto it = map.find(iBlockID);
        return it == map.end() ? None() : it->second;
    }
};
