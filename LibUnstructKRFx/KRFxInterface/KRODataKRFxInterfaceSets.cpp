// Element sets of a KRFx case: a Set block's item lists, one per element
// block, turned into data-set items (geometry ID, part ID, element index)
// against the geometries the database has loaded.
//
// The geometry and part of each element block come from a map of the
// loaded geometries' parts built once per request; element IDs are found
// through an ID index per element block, also built once. Items go into the
// set through one bulk add, sorted and merged once when the request ends,
// also when it fails part way (the items before the failure stay). Every
// element index, given directly or found from an ID, must name an element
// of its part.

#include "KRFxInterface/KRODataKRFxInterface.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataSets.h"
#include "KRFInterface/KROElementIDIndex.h"
#include "Foundation/KROError.h"
#include "Database/KROFEMSetSpec.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxSetBlock.h"
#include "Foundation/KROProgress.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <unordered_map>

namespace {

// Where the items of one element block go: the last listed geometry that
// has a part of the block, and the first such part in slot order.
struct KRFxSetTarget
{
    int iGeometryID = -1;
    const KRDataFEMPart* pPart = nullptr;
};

std::unordered_map<int, KRFxSetTarget> KRFxSetTargetsByElementBlock(const KRFEMSetSpec& spec)
{
    std::unordered_map<int, KRFxSetTarget> targets;
    const KRDataFEMGeometryPtrArray& apGeometries = spec.GetFEMGeometries();
    for (int g = 0; g < apGeometries.GetSize(); ++g)
    {
        const KRDataFEMGeometry* pGeometry = apGeometries.GetAt(g);
        if (!pGeometry)
            continue;
        // The first part of each block within this geometry; a later
        // geometry replaces what earlier ones gave.
        std::unordered_map<int, const KRDataFEMPart*> firstParts;
        for (int p = 0; p < pGeometry->GetNumParts(); ++p)
        {
            const KRDataFEMPart* pPart = pGeometry->GetPart(p);
            if (pPart)
                firstParts.emplace(pPart->GetInterfaceInfo().iElementBlockID, pPart);
        }
        for (const auto& entry : firstParts)
        {
            KRFxSetTarget& target = targets[entry.first];
            target.iGeometryID = pGeometry->GetID();
            target.pPart = entry.second;
        }
    }
    return targets;
}

} // namespace

bool KRDataKRFxInterface::GetSet(const KRFEMSetSpec& spec, KRDataSet* pSet, KRProgress* pProgress, KRError* pError)
{
    ZVL_ASSERT_RETURN(pSet && m_pDatabase, false);
    const int iDatabaseID = m_pDatabase->GetID();
    const auto fail = [&](const zvl::String& sMessage, const zvl::CodeLocation& location) {
        return Fail(pError, KRError::KR_ERR_INVALID_REQUEST, sMessage, location);
    };
    KRFxBlock* pGeometryBlock = m_pDatabase->GetGeometryBlock();
    if (!pGeometryBlock)
        return fail(zvl::String("No geometry block found (DB ID %1)").arg(iDatabaseID), ZVL_CODE_LOCATION);
    if (!pGeometryBlock->ReadBlock())
        return fail(zvl::String("GeometryBlock->ReadBlock failed. DB ID %1").arg(iDatabaseID), ZVL_CODE_LOCATION);

    KRFxSetBlock* pSetBlock = nullptr;
    const int iNumSetBlocks = m_pDatabase->GetNumBlocks(KRFX_BLOCK_SET);
    for (int b = 0; b < iNumSetBlocks && !pSetBlock; ++b)
    {
        auto* pBlock = dynamic_cast<KRFxSetBlock*>(m_pDatabase->GetBlockByIndex(KRFX_BLOCK_SET, b));
        if (pBlock && pBlock->GetSetID() == spec.GetSetID())
            pSetBlock = pBlock;
    }
    if (!pSetBlock)
        return fail(zvl::String("Cannot find set block. DB ID %1").arg(iDatabaseID), ZVL_CODE_LOCATION);
    // With the flag set, a block not read before reads nothing and offers
    // no item lists: the set comes out empty.
    pSetBlock->SetShellsOnlyFlag(m_bReadShellsOnly);
    if (!pSetBlock->ReadBlock())
        return fail(zvl::String("Cannot read set block. DB ID %1").arg(iDatabaseID), ZVL_CODE_LOCATION);

    pSet->SetID(pSetBlock->GetSetID());
    // A data set cannot hold intersections; such a set fails at its first
    // item list below, as every type but elements does.
    if (pSetBlock->GetItemType() != KR_ITEM_INTERSECTION)
        pSet->SetType(pSetBlock->GetItemType());
    const bool bAsIDs = pSetBlock->GetItemsSpecifiedAsIDs();
    const bool bElementSet = pSetBlock->GetItemType() == KR_ITEM_ELEMENT;
    ZVL_ASSERT_MSG(bElementSet, "Only element sets implemented.");
    const int iNumLists = pSetBlock->GetNumBlocks();
    const std::unordered_map<int, KRFxSetTarget> targets =
        bElementSet ? KRFxSetTargetsByElementBlock(spec) : std::unordered_map<int, KRFxSetTarget>();
    std::unordered_map<int, KRElementIDIndex> idIndexes;
    // Commits when the request ends, failed or not.
    KRDataSetBulkAdd bulk(*pSet);
    for (int j = 0; j < iNumLists; ++j)
    {
        KRProgress::SafeUpdate(pProgress, j, iNumLists);
        const KRFxSetBlockItems* pItems = pSetBlock->GetBlockItems(j);
        if (!pItems)
            continue;
        const int iElementBlockID = pItems->blockID;
        int iGeometryID = -1;
        const KRDataFEMPart* pPart = nullptr;
        KRFxElementBlock* pElements = nullptr;
        if (bElementSet)
        {
            const auto itTarget = targets.find(iElementBlockID);
            if (itTarget == targets.end())
                return fail(zvl::String("Cannot find FEM geometry from element block (block ID %1) (DB ID %2)")
                                .arg(iElementBlockID)
                                .arg(iDatabaseID),
                            ZVL_CODE_LOCATION);
            iGeometryID = itTarget->second.iGeometryID;
            pPart = itTarget->second.pPart;
            pElements =
                dynamic_cast<KRFxElementBlock*>(m_pDatabase->GetBlockByID(KRFX_BLOCK_ELEMENTS, iElementBlockID));
            if (!pElements)
                return fail(zvl::String("Element set (ID %1) references an element block (block ID %2) that does "
                                        "not exist. (DB ID %3)")
                                .arg(pSetBlock->GetSetID())
                                .arg(iElementBlockID)
                                .arg(iDatabaseID),
                            ZVL_CODE_LOCATION);
            if (!pElements->ReadBlock())
                return fail(zvl::String("Cannot read element block. DB ID %1").arg(iDatabaseID), ZVL_CODE_LOCATION);
        }
        if (!pPart || pPart->GetID() < 0)
            return fail(zvl::String("Could not find part for item group at Idx %1 specified in the set block "
                                    "(block ID %2) (Geometry ID %3) (DB ID %4)")
                            .arg(j)
                            .arg(pSetBlock->GetID())
                            .arg(iGeometryID)
                            .arg(iDatabaseID),
                        ZVL_CODE_LOCATION);
        const int iPartID = pPart->GetID();
        const int iNumElements = pPart->GetNumElements();
        const KRElementIDIndex* pIndex = nullptr;
        if (bAsIDs)
        {
            auto itIndex = idIndexes.find(iElementBlockID);
            if (itIndex == idIndexes.end())
            {
                // A block without IDs holds none of the listed IDs.
                KRIntArray aiElementIDs;
                if (pElements->WithID())
                    pElements->GetCombinedElementIDArray(&aiElementIDs);
                itIndex = idIndexes.emplace(iElementBlockID, KRElementIDIndex(aiElementIDs)).first;
            }
            pIndex = &itIndex->second;
        }
        const int* piValues = pItems->items.GetDataPtr();
        const int iNumValues = pItems->items.GetNumItems();
        for (int k = 0; k < iNumValues; ++k)
        {
            const int iValue = piValues[k];
            const int iElementIndex = pIndex ? pIndex->Find(iValue) : iValue;
            if (pIndex && iElementIndex < 0)
                return fail(zvl::String("Element ID %1 listed in the set block (block ID %2) is not an element of "
                                        "part ID %3 (DB ID %4)")
                                .arg(iValue)
                                .arg(pSetBlock->GetID())
                                .arg(iPartID)
                                .arg(iDatabaseID),
                            ZVL_CODE_LOCATION);
            // An index past the part's elements would select nothing that
            // exists, and later per-element flags would be written beside
            // their array.
            if (iElementIndex < 0 || iElementIndex >= iNumElements)
                return fail(zvl::String("Element index %1 listed in the set block (block ID %2) is outside the %3 "
                                        "elements of part ID %4 (DB ID %5)")
                                .arg(iElementIndex)
                                .arg(pSetBlock->GetID())
                                .arg(iNumElements)
                                .arg(iPartID)
                                .arg(iDatabaseID),
                            ZVL_CODE_LOCATION);
            bulk.Add(KRDataSetItem(iGeometryID, iPartID, iElementIndex));
        }
    }
    KRProgress::SafeUpdate(pProgress, iNumLists, iNumLists);
    return true;
}
