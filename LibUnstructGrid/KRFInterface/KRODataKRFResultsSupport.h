#pragma once

// What the result readers of the native interface share: the geometry's
// parts indexed by the blocks they were built from, and the emptying of a
// result whose getter failed.

#include "KRODataKRFInterface.h"
#include "KRODataFEMGeometry.h"
#include "KRODataFEMPart.h"
#include "KROKRFResultBlock.h"

#include <unordered_map>
#include <vector>

// The slots of a geometry by the node block and the element block their
// parts were built from, in slot order.
struct KRDataKRFInterface::PartBlockIndex
{
    explicit PartBlockIndex(const KRDataFEMGeometry& geometry)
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

    // The slots whose part's block for the mapping code is iMapTo; a part
    // counts its block as 0 for an unknown code.
    const std::vector<int>& Parts(int iMapping, int iMapTo) const
    {
        static const std::vector<int> s_none;
        const std::unordered_map<int, std::vector<int>>* pMap = nullptr;
        switch (iMapping)
        {
        case KRF_RESULT_PER_NODE:
            pMap = &byNodeBlock;
            break;
        case KRF_RESULT_PER_ELEMENT:
        case KRF_RESULT_PER_ELEMENT_NODE:
        case KRF_RESULT_PER_ELEMENT_FACE:
            pMap = &byElementBlock;
            break;
        default:
            return iMapTo == 0 ? all : s_none;
        }
        const auto it = pMap->find(iMapTo);
        return it == pMap->end() ? s_none : it->second;
    }

    std::unordered_map<int, std::vector<int>> byNodeBlock;
    std::unordered_map<int, std::vector<int>> byElementBlock;
    std::vector<int> all;
};

// Empties a result whose getter failed: the caller holds the reference that
// frees it, so the object itself must stay alive.
template <class Result>
bool KRDiscardResult(Result* pResult)
{
    if (pResult)
        pResult->SetNumParts(0);
    return false;
}
