// Element sets: a *SET block's entries, one per element block, turned into
// data-set items (geometry id, part id, element index) against geometries
// that are already loaded.
//
// Items go into the set through one bulk add, sorted and merged once when
// the request ends, also when it fails part way (the items before the
// failure stay). Element ids are found through an index per element block,
// built once per request, which keeps the first element of a repeated id;
// the geometry of an element block through a map of the geometry steps.

#include "KRFInterface/KRODataKRFInterface.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataSets.h"
#include "KRFInterface/KROElementIDIndex.h"
#include "Foundation/KROError.h"
#include "Database/KROFEMSetSpec.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFSetBlock.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Element block id -> geometry id of the first geometry step that lists it.
std::unordered_map<int, int> GeometryIDsOfElementBlocks(const KRFTovrexGeometryBlock& geometry)
{
    std::unordered_map<int, int> geometryIDs;
    for (int i = 0; i < geometry.GetNumSteps(); ++i)
    {
        const KRFTovrexGeometryStep* pStep = geometry.GetStep(i);
        if (!pStep)
            continue;
        for (int k = 0; k < pStep->aiElementBlockIDs.GetNumItems(); ++k)
            geometryIDs.emplace(pStep->aiElementBlockIDs[k], pStep->GetGeometryID());
    }
    return geometryIDs;
}

// The id of the first part, in slot order, made from the element block; -1
// when none.
int PartIDOfElementBlock(const KRDataFEMGeometry& geometry, int iElementBlockID)
{
    for (int p = 0; p < geometry.GetNumParts(); ++p)
    {
        const KRDataFEMPart* pPart = geometry.GetPart(p);
        if (pPart && pPart->GetInterfaceInfo().iElementBlockID == iElementBlockID)
            return pPart->GetID();
    }
    return -1;
}

} // namespace

bool KRDataKRFInterface::ReadSet(const KRFEMSetSpec& spec, KRDataSet* pSet, KRProgress* pProgress, KRError* pError)
{
    ZVL_ASSERT_RETURN(pSet && m_pParser, false);
    const auto fail = [&](KRError::ErrorCode code, const zvl::String& sMessage) { return Fail(pError, code, sMessage); };
    const KRFTovrexGeometryBlock* pGeometryBlock = ReadGeometryBlock(pError);
    if (!pGeometryBlock)
        return false;
    KRFSetBlock* pSetBlock = nullptr;
    const int iNumSetBlocks = m_pParser->GetNumBlocks(KRF_SET);
    for (int b = 0; b < iNumSetBlocks && !pSetBlock; ++b)
    {
        auto* pBlock = dynamic_cast<KRFSetBlock*>(m_pParser->GetBlockByIndex(KRF_SET, b));
        if (pBlock && pBlock->GetSetID() == spec.GetSetID())
            pSetBlock = pBlock;
    }
    if (!pSetBlock)
        return fail(KRError::KR_ERR_MISSING_DATA, zvl::String("Could not find the block in the KRF file."));
    if (!pSetBlock->ReadBlock())
        return fail(KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block."));

    pSet->SetID(pSetBlock->GetSetID());
    // A data set cannot hold intersections; such a set fails at its first
    // entry below, as every type but elements does.
    if (pSetBlock->GetItemType() != KR_ITEM_INTERSECTION)
        pSet->SetType(pSetBlock->GetItemType());
    const bool bAsIDs = pSetBlock->GetItemsSpecifiedAsIDs();
    const int iNumEntries = pSetBlock->GetNumBlocks();
    const std::unordered_map<int, int> geometryIDs = GeometryIDsOfElementBlocks(*pGeometryBlock);
    std::unordered_map<int, KRElementIDIndex> idIndexes;
    std::unordered_map<int, int> partIDs;
    // Commits when the request ends, failed or not.
    KRDataSetBulkAdd bulk(*pSet);
    int iNumItems = 0;
    for (int j = 0; j < iNumEntries; ++j)
    {
        KRProgress::SafeUpdate(pProgress, j, iNumEntries);
        const KRFSetBlockItems* pItems = pSetBlock->GetBlockItems(j);
        ZVL_ASSERT_MSG(pItems, "pItems");
        if (!pItems)
            continue;
        const int iElementBlockID = pItems->m_iElementBlockID;
        int iGeometryID = -1;
        int iPartID = -1;
        KRFElementBlock* pElements = nullptr;
        // A *SET block holds element sets only; another type finds no part.
        if (pSetBlock->GetItemType() == KR_ITEM_ELEMENT)
        {
            const auto itGeometry = geometryIDs.find(iElementBlockID);
            iGeometryID = itGeometry == geometryIDs.end() ? -1 : itGeometry->second;
            const KRDataFEMGeometry* pGeometry = spec.GetFEMGeometryByID(iGeometryID);
            if (!pGeometry)
                return fail(KRError::KR_ERR_MISSING_DATA,
                            zvl::String("Cannot find FEM geometry from element block (%1)").arg(iElementBlockID));
            // Entries of one element block (a damaged file may repeat them)
            // look their part up once.
            const auto itPart = partIDs.find(iElementBlockID);
            iPartID = itPart != partIDs.end() ? itPart->second
                                              : partIDs.emplace(iElementBlockID,
                                                                PartIDOfElementBlock(*pGeometry, iElementBlockID))
                                                    .first->second;
            pElements = dynamic_cast<KRFElementBlock*>(m_pParser->GetBlock(KRF_ELEMENTS, iElementBlockID));
            if (!pElements)
                return fail(KRError::KR_ERR_MISSING_DATA,
                            zvl::String("Set %1 refers an Element Block %2 that does not exist.")
                                .arg(pSetBlock->GetSetID())
                                .arg(iElementBlockID));
            if (!pElements->ReadBlock())
                return fail(KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block."));
        }
        if (iPartID == -1 || !pElements)
            return fail(KRError::KR_ERR_MISSING_DATA,
                        zvl::String("The block (%1) specified in the set items block: %2 does not exist in the "
                                    "geometry with ID: %3")
                            .arg(iElementBlockID)
                            .arg(pSetBlock->GetID())
                            .arg(iGeometryID));
        const KRElementIDIndex* pIndex = nullptr;
        if (bAsIDs)
        {
            auto itIndex = idIndexes.find(iElementBlockID);
            if (itIndex == idIndexes.end())
            {
                // Mended fault: a set of ids over a block whose elements
                // carry none reached the id count assertion of the block.
                if (!pElements->AllElementsHaveIDs())
                    return fail(KRError::KR_ERR_MISSING_DATA,
                                zvl::String("The set \"%1\" gives element IDs, but elements of the element block %2 "
                                            "have none.")
                                    .arg(KRZvlConvertApi::toString(pSetBlock->GetName()))
                                    .arg(iElementBlockID));
                KRIntArray aiElementIDs;
                pElements->GetCombinedElementIDArray(&aiElementIDs);
                itIndex = idIndexes.emplace(iElementBlockID, KRElementIDIndex(aiElementIDs)).first;
            }
            pIndex = &itIndex->second;
        }
        const KRIntArray& aiItems = pItems->m_aiItems;
        for (int k = 0; k < aiItems.GetNumItems(); ++k)
        {
            const int iValue = aiItems[k];
            int iElementIndex = iValue;
            if (pIndex)
            {
                iElementIndex = pIndex->Find(iValue);
                if (iElementIndex < 0)
                    return fail(KRError::KR_ERR_MISSING_DATA,
                                zvl::String("The set \"%1\" refers an Element with ID=%2 in part with ID=%3 that "
                                            "does not exist.")
                                    .arg(KRZvlConvertApi::toString(pSetBlock->GetName()))
                                    .arg(iValue)
                                    .arg(iPartID));
            }
            bulk.Add(KRDataSetItem(iGeometryID, iPartID, iElementIndex));
            ++iNumItems;
        }
    }
    KRProgress::SafeUpdate(pProgress, iNumEntries, iNumEntries);
    // The block's total comes from the file and may disagree with its lists:
    // a damaged file, not a misuse, so it is logged and not asserted.
    if (iNumItems != pSetBlock->GetTotalNumItems() && m_logger && m_logger->isWarningEnabled())
        m_logger->warning(zvl::String("Set %1 lists %2 items, its block gives %3.")
                              .arg(pSetBlock->GetSetID())
                              .arg(iNumItems)
                              .arg(pSetBlock->GetTotalNumItems()),
                          ZVL_CODE_LOCATION);
    return true;
}
