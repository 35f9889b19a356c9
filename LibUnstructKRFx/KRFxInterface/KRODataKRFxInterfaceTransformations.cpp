// Transformation results of a KRFx case: one 4x4 matrix per part slot of a
// loaded geometry at one state, from a TransformationResults block and the
// values blocks its entry for the state lists. A values block names the
// element block or indexed face set block of the parts it moves; parts are
// looked up by those block IDs through maps built once per request, so many
// parts and many values blocks cost linear time. When two values blocks
// name the same block the later one wins; a part that none names keeps the
// identity.

#include "KRFxInterface/KRODataKRFxInterface.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataTransformations.h"
#include "Foundation/KROError.h"
#include "Database/KROFEMResultSpec.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxTransformationResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultsBlock.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROProgress.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <unordered_map>
#include <vector>

namespace {

// The part slots of a geometry by the element and face-set block IDs of
// their parts, each list in slot order.
struct KRFxTransformSlots
{
    explicit KRFxTransformSlots(const KRDataFEMGeometry& geometry)
    {
        for (int p = 0; p < geometry.GetNumParts(); ++p)
        {
            const KRDataFEMPart* pPart = geometry.GetPart(p);
            ZVL_ASSERT_MSG(pPart, "pPart");
            if (!pPart)
                continue;
            const KRPartInterfaceInfo info = pPart->GetInterfaceInfo();
            // An unset record (-1) names no block.
            if (info.iElementBlockID >= 0)
                byElementBlock[info.iElementBlockID].push_back(p);
            if (info.iIFSBlockID >= 0)
                byFaceSet[info.iIFSBlockID].push_back(p);
        }
    }
    const std::vector<int>* Of(KRFxBlockType eType, int iBlockID) const
    {
        const std::unordered_map<int, std::vector<int>>* pMap = nullptr;
        if (eType == KRFX_BLOCK_ELEMENTS)
            pMap = &byElementBlock;
        else if (eType == KRFX_BLOCK_INDEXED_FACE_SET)
            pMap = &byFaceSet;
        if (!pMap)
            return nullptr;
        const auto it = pMap->find(iBlockID);
        return it == pMap->end() ? nullptr : &it->second;
    }

    std::unordered_map<int, std::vector<int>> byElementBlock;
    std::unordered_map<int, std::vector<int>> byFaceSet;
};

} // namespace

bool KRDataKRFxInterface::GetTransformations(const KRFEMResultSpec& spec, KRDataTransformations* pTransformations,
                                             KRProgress* pProgress, KRError* pError)
{
    const KRDataFEMGeometry* pGeometry = spec.GetFEMGeometry();
    ZVL_ASSERT_RETURN(pTransformations && pGeometry && m_pDatabase, false);
    const int iDatabaseID = m_pDatabase->GetID();
    const int iResultID = spec.GetResultID();
    KRFxTransformationResultsBlock* pResults = nullptr;
    const int iNumBlocks = m_pDatabase->GetNumBlocks(KRFX_BLOCK_TRANSFORMATION_RESULTS);
    for (int b = 0; b < iNumBlocks && !pResults; ++b)
    {
        auto* pBlock = dynamic_cast<KRFxTransformationResultsBlock*>(
            m_pDatabase->GetBlockByIndex(KRFX_BLOCK_TRANSFORMATION_RESULTS, b));
        if (pBlock && pBlock->GetResultID() == iResultID)
            pResults = pBlock;
    }
    if (!pResults)
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Transformation result block (block ID %1) not found. (DB ID %2)")
                        .arg(iResultID)
                        .arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    if (!pResults->ReadBlock())
        return Fail(pError, KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID),
                    ZVL_CODE_LOCATION);

    const int iNumSlots = pGeometry->GetNumParts();
    pTransformations->SetNumMatrices(iNumSlots);
    KRMatrix4 identity;
    identity.LoadIdentity();
    for (int p = 0; p < iNumSlots; ++p)
        pTransformations->SetMatrix(p, identity);
    KRProgress::SafeSetMessage(pProgress, KRString(L"Getting Transformation Result..."));
    pTransformations->SetID(iResultID);

    const KRFxResultState* pState = pResults->GetStateByID(spec.GetStateID());
    if (!pState)
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Cannot find transformation result definition (result ID %1) for state ID %2 (DB ID %3)")
                        .arg(iResultID)
                        .arg(spec.GetStateID())
                        .arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    const KRFxTransformSlots slots(*pGeometry);
    const int iNumValues = pState->aiValuesBlockIDs.GetNumItems();
    for (int k = 0; k < iNumValues; ++k)
    {
        KRProgress::SafeUpdate(pProgress, static_cast<int>(k * 100LL / iNumValues));
        const int iValuesID = pState->aiValuesBlockIDs[k];
        auto* pValues = dynamic_cast<KRFxTransformationResultValuesBlock*>(
            m_pDatabase->GetBlockByID(KRFX_BLOCK_TRANSFORMATION_RESULT_VALUES, iValuesID));
        if (!pValues)
            return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                        zvl::String("Could not find transformation result values block (block ID %1) referenced by "
                                    "transformation result (result ID %2) (DB ID %3)")
                            .arg(iValuesID)
                            .arg(iResultID)
                            .arg(iDatabaseID),
                        ZVL_CODE_LOCATION);
        if (!pValues->ReadBlock())
            return Fail(pError, KRError::KR_ERR_READ_FAILED,
                        zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID), ZVL_CODE_LOCATION);
        if (const std::vector<int>* paiSlots = slots.Of(pValues->GetMapToBlockType(), pValues->GetMapToBlockID()))
        {
            for (const int p : *paiSlots)
                pTransformations->SetMatrix(p, pValues->GetMatrix());
        }
        pValues->FreeBlock();
    }
    KRProgress::SafeUpdate(pProgress, 100);
    return true;
}
