// Resolving query items in bulk. Part ids first: one lookup per distinct id
// (queries usually name a handful of parts for many items). Then the items
// that need an item index are ordered by part through one sort of packed
// (part index, position) keys, and each part converts all its ids in one
// call (the node set sorts or tables its ids once instead of scanning per id).
// The results are scattered back to the items' positions, so item order and
// the first-match rule stay those of a one-by-one search.

#include "Database/KROFEMItemIndexResolver.h"

#include "DataModel/KROFEMGeometryItem.h"

#include "zvlAssert.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// Gives every item with a part id its part's index.
void ResolvePartIndices(const KRFEMItemIndexResolver::PartLookup& parts, KRFEMGeometryItem* pItems, int iNumItems)
{
    std::unordered_map<int, int> partIndexOfID;
    bool bHaveLast = false;
    int iLastID = -1;
    int iLastIndex = -1;
    for (int i = 0; i < iNumItems; ++i)
    {
        KRIndexID part = pItems[i].GetPart();
        if (part.iID < 0)
            continue;
        if (!bHaveLast || part.iID != iLastID)
        {
            const auto inserted = partIndexOfID.try_emplace(part.iID, -1);
            if (inserted.second)
                inserted.first->second = parts.GetPartIndex(part.iID);
            bHaveLast = true;
            iLastID = part.iID;
            iLastIndex = inserted.first->second;
        }
        part.iIdx = iLastIndex;
        pItems[i].SetPart(part);
    }
}

bool NeedsItemIndex(const KRFEMGeometryItem& item)
{
    return item.GetPart().iIdx >= 0 && item.GetItem().iID >= 0;
}

} // namespace

void KRFEMItemIndexResolver::Resolve(KRFEMResultMappingType eMapping, const PartLookup& parts,
                                     KRFEMGeometryItemArray* paItems)
{
    ZVL_ASSERT_RETURN(paItems, );
    const int iNumItems = paItems->GetSize();
    if (iNumItems == 0)
        return;
    KRFEMGeometryItem* pItems = paItems->GetData(0);
    ResolvePartIndices(parts, pItems, iNumItems);

    PartLookup::ItemKind eKind = PartLookup::NODES;
    switch (eMapping)
    {
    case KRFEM_RESMAPPING_NODES:
        eKind = PartLookup::NODES;
        break;
    case KRFEM_RESMAPPING_ELEMENT:
    case KRFEM_RESMAPPING_ELEMENT_NODES:
    case KRFEM_RESMAPPING_ELEMENT_SURFACES:
        eKind = PartLookup::ELEMENTS;
        break;
    case KRFEM_RESMAPPING_UNKNOWN:
        for (int i = 0; i < iNumItems; ++i)
            if (NeedsItemIndex(pItems[i]))
                ZVL_FAIL_MSG("Unhandled result mapping type");
        return;
    default:
        return;
    }

    // (part index << 32 | position): sorting orders the items by part and,
    // within a part, by position.
    std::vector<uint64_t> aKeys;
    for (int i = 0; i < iNumItems; ++i)
        if (NeedsItemIndex(pItems[i]))
            aKeys.push_back((static_cast<uint64_t>(pItems[i].GetPart().iIdx) << 32) | static_cast<uint32_t>(i));
    if (aKeys.empty())
        return;
    if (!std::is_sorted(aKeys.begin(), aKeys.end()))
        std::sort(aKeys.begin(), aKeys.end());

    std::vector<int> aiIDs;
    std::vector<int> aiIndices;
    aiIDs.reserve(aKeys.size());
    aiIndices.reserve(aKeys.size());
    size_t iRunStart = 0;
    while (iRunStart < aKeys.size())
    {
        const uint64_t uPart = aKeys[iRunStart] >> 32;
        size_t iRunEnd = iRunStart;
        aiIDs.clear();
        for (; iRunEnd < aKeys.size() && (aKeys[iRunEnd] >> 32) == uPart; ++iRunEnd)
            aiIDs.push_back(pItems[static_cast<uint32_t>(aKeys[iRunEnd])].GetItem().iID);
        const int iNumRun = static_cast<int>(aiIDs.size());
        aiIndices.assign(aiIDs.size(), -1);

        const PartLookup::Status eStatus =
            parts.FindItemIndices(static_cast<int>(uPart), eKind, aiIDs.data(), iNumRun, aiIndices.data());
        for (size_t k = iRunStart; k < iRunEnd; ++k)
        {
            KRFEMGeometryItem& item = pItems[static_cast<uint32_t>(aKeys[k])];
            if (eStatus == PartLookup::NO_PART)
                ::zvl::Assert::handleFailedAssert(__FILE__, __LINE__, "pPart", nullptr);
            else if (eStatus == PartLookup::FOUND)
                item.SetItem(KRIndexID(aiIndices[k - iRunStart], item.GetItem().iID));
        }
        iRunStart = iRunEnd;
    }
}
