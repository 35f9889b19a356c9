// Transformation results: one matrix per part slot of a loaded geometry at
// one state, from a *TRANSFORMATIONS block (older form: per step position,
// matched to parts by block id or by position) or from a
// *TOVREXTRANSFORMATION block and the *TRANSFORMATIONRESULT blocks of its
// step in force (newer form: matched by element or face-set block id, or to
// every part).
//
// Both forms look parts up by block id through maps built once per request,
// so many parts and many matrices cost linear time; the last matching matrix
// wins, as a scan in file order would give. Parts without a matrix keep the
// identity. A step or matrix that the file does not hold is never read.

#include "KRFInterface/KRODataKRFInterface.h"
#include "KRFInterface/KRODataKRFResultsSupport.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataTransformations.h"
#include "Foundation/KROError.h"
#include "Database/KROFEMResultSpec.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFTovrexTransformationBlock.h"
#include "KRFBlocks/KROKRFTransformationBlock.h"
#include "KRFBlocks/KROKRFTransformationResultBlock.h"
#include "Foundation/KROMatrix4.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <unordered_map>
#include <vector>

namespace {

KRMatrix4 Identity()
{
    KRMatrix4 matrix;
    matrix.LoadIdentity();
    return matrix;
}

// The part slots of a geometry by the element and face-set block ids of
// their parts (ids 0 and up), each list in slot order.
struct SlotsByBlock
{
    explicit SlotsByBlock(const KRDataFEMGeometry& geometry)
    {
        for (int p = 0; p < geometry.GetNumParts(); ++p)
        {
            const KRDataFEMPart* pPart = geometry.GetPart(p);
            if (!pPart)
                continue;
            aiSlots.push_back(p);
            const KRPartInterfaceInfo info = pPart->GetInterfaceInfo();
            if (info.iElementBlockID >= 0)
                byElementBlock[info.iElementBlockID].push_back(p);
            if (info.iIFSBlockID >= 0)
                byFaceSet[info.iIFSBlockID].push_back(p);
        }
    }
    static const std::vector<int>& Of(const std::unordered_map<int, std::vector<int>>& map, int iBlockID)
    {
        static const std::vector<int> s_none;
        const auto it = map.find(iBlockID);
        return it == map.end() ? s_none : it->second;
    }

    std::vector<int> aiSlots; // the slots that hold a part
    std::unordered_map<int, std::vector<int>> byElementBlock;
    std::unordered_map<int, std::vector<int>> byFaceSet;
};

// The last matrix of the list for each block id.
std::unordered_map<int, const KRMatrix4*> LastMatrixByBlock(const KRFTransformationArray& aItems)
{
    std::unordered_map<int, const KRMatrix4*> matrices;
    for (int i = 0; i < aItems.GetSize(); ++i)
        matrices[aItems.GetData(i)->m_iBlockID] = &aItems.GetData(i)->m_matrix;
    return matrices;
}

} // namespace

bool KRDataKRFInterface::ReadTransformations(const KRFEMResultSpec& spec, KRDataTransformations* pTransformations,
                                            KRProgress* pProgress, KRError* pError)
{
    ZVL_ASSERT_RETURN(pTransformations && m_pParser, false);
    const int iResultID = spec.GetResultID();
    const KRDataFEMGeometry* pGeometry = spec.GetFEMGeometry();
    if (auto* pOld = dynamic_cast<KRFTransformationBlock*>(m_pParser->GetBlock(KRF_TRANSFORMATIONS, iResultID)))
        return GetOldTransformations(pOld, spec.GetStateID(), iResultID, pGeometry, pTransformations, pProgress, pError);
    const int iNumBlocks = m_pParser->GetNumBlocks(KRF_TOVREXTRANSFORMATION);
    for (int b = 0; b < iNumBlocks; ++b)
    {
        auto* pBlock =
            dynamic_cast<KRFTovrexTransformationBlock*>(m_pParser->GetBlockByIndex(KRF_TOVREXTRANSFORMATION, b));
        if (pBlock && pBlock->GetResultID() == iResultID)
            return GetTovrexTransformations(pBlock, spec.GetStateID(), iResultID, pGeometry, pTransformations,
                                            pProgress, pError);
    }
    LogError(zvl::String("Could not find the block in the KRF file."), ZVL_CODE_LOCATION);
    return false;
}

bool KRDataKRFInterface::ReadTransformationBlock(KRFBlock* pBlock, const KRDataFEMGeometry* pGeometry,
                                                 KRError* pError)
{
    // The matrices are per part slot: without the state's geometry there is
    // nothing to size them by.
    if (!pGeometry)
        return Fail(pError, KRError::KR_ERR_INVALID_REQUEST,
                    zvl::String("Transformations need the geometry of the state."));
    if (!pBlock->ReadBlock())
        return Fail(pError, KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block."));
    return true;
}

bool KRDataKRFInterface::GetOldTransformations(KRFTransformationBlock* pTransformationBlock, int iStateID,
                                               int iResultID, const KRDataFEMGeometry* pGeometry,
                                               KRDataTransformations* pTransformations, KRProgress* /*pProgress*/,
                                               KRError* pError)
{
    ZVL_ASSERT_RETURN(pTransformationBlock && pTransformations, false);
    if (!ReadTransformationBlock(pTransformationBlock, pGeometry, pError))
        return false;
    // The older form addresses its steps by position state id - 1.
    const int iStep = iStateID - 1;
    const KRFTransformationArray* paElements = pTransformationBlock->GetElementTransformationsArray();
    const KRFTransformationArray* paFaceSets = pTransformationBlock->GetIFSTransformationsArray();
    if (iStep < 0 || iStep >= pTransformationBlock->GetNumSteps() || !paElements || !paFaceSets)
    {
        return Fail(pError, KRError::KR_ERR_INVALID_REQUEST,
                    zvl::String("State %1 is outside the %2 steps of the *TRANSFORMATIONS block with ID #%3")
                        .arg(iStateID)
                        .arg(pTransformationBlock->GetNumSteps())
                        .arg(pTransformationBlock->GetID()));
    }
    const KRFTransformationArray& aElements = paElements[iStep];
    const KRFTransformationArray& aFaceSets = paFaceSets[iStep];
    const int iNumSlots = pGeometry->GetNumParts();
    pTransformations->SetNumMatrices(iNumSlots);
    const KRMatrix4 identity = Identity();
    // Empty slots too hold a defined matrix.
    for (int p = 0; p < iNumSlots; ++p)
        pTransformations->SetMatrix(p, identity);
    const bool bWithIDs = pTransformationBlock->WithID();
    std::unordered_map<int, const KRMatrix4*> elementMatrices;
    std::unordered_map<int, const KRMatrix4*> faceSetMatrices;
    if (bWithIDs)
    {
        elementMatrices = LastMatrixByBlock(aElements);
        faceSetMatrices = LastMatrixByBlock(aFaceSets);
    }
    for (int p = 0; p < iNumSlots; ++p)
    {
        const KRDataFEMPart* pPart = pGeometry->GetPart(p);
        if (!pPart)
            continue;
        const KRMatrix4* pMatrix = nullptr;
        if (bWithIDs)
        {
            const KRPartInterfaceInfo info = pPart->GetInterfaceInfo();
            // Face-set matrices are applied after element matrices.
            const auto itFaceSet = faceSetMatrices.find(info.iIFSBlockID);
            const auto itElements = elementMatrices.find(info.iElementBlockID);
            if (itFaceSet != faceSetMatrices.end())
                pMatrix = itFaceSet->second;
            else if (itElements != elementMatrices.end())
                pMatrix = itElements->second;
        }
        else if (p < aElements.GetSize())
        {
            pMatrix = &aElements.GetData(p)->m_matrix;
        }
        else if (p - aElements.GetSize() < aFaceSets.GetSize())
        {
            pMatrix = &aFaceSets.GetData(p - aElements.GetSize())->m_matrix;
        }
        if (pMatrix)
            pTransformations->SetMatrix(p, *pMatrix);
    }
    pTransformations->SetID(iResultID);
    return true;
}

bool KRDataKRFInterface::GetTovrexTransformations(KRFTovrexTransformationBlock* pTransformationBlock, int iStateID,
                                                  int iResultID, const KRDataFEMGeometry* pGeometry,
                                                  KRDataTransformations* pTransformations, KRProgress* /*pProgress*/,
                                                  KRError* pError)
{
    ZVL_ASSERT_RETURN(pTransformationBlock && pTransformations, false);
    if (!ReadTransformationBlock(pTransformationBlock, pGeometry, pError))
        return false;
    const int iStepIndex = GetStepIndex(iStateID);
    const int iNumSlots = pGeometry->GetNumParts();
    pTransformations->SetNumMatrices(iNumSlots);
    const KRMatrix4 identity = Identity();
    for (int p = 0; p < iNumSlots; ++p)
        pTransformations->SetMatrix(p, identity);
    const SlotsByBlock slots(*pGeometry);
    // -1 when the block has no step in force: every part keeps the identity.
    const int iNumResultBlocks = pTransformationBlock->GetNumResultBlocks(iStepIndex);
    const KRLastListings last(*pTransformationBlock, iStepIndex);
    for (int k = 0; k < iNumResultBlocks; ++k)
    {
        const int iBlockID = pTransformationBlock->GetResultBlockID(iStepIndex, k);
        auto* pResult =
            dynamic_cast<KRFTransformationResultBlock*>(m_pParser->GetBlock(KRF_TRANSFORMATIONRESULT, iBlockID));
        if (!pResult)
            return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                        zvl::String("Could not find *TRANSFORMATIONRESULTS block with ID #%1. Referenced by "
                                    "*TOVREXTRANSFORMATION block with ID #%2")
                            .arg(iBlockID)
                            .arg(pTransformationBlock->GetID()));
        if (!last.IsLast(k))
            continue;
        if (!pResult->ReadBlock())
            return Fail(pError, KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block."));
        if (const KRMatrix4* pMatrix = pResult->GetMatrix())
        {
            const int iElementBlockID = pResult->GetElementBlockID();
            const int iFaceSetID = pResult->GetIFSBlockID();
            if (iElementBlockID == -1 && iFaceSetID == -1)
            {
                for (int p : slots.aiSlots)
                    pTransformations->SetMatrix(p, *pMatrix);
            }
            else
            {
                // A part that both ids name gets the same matrix twice.
                for (int p : SlotsByBlock::Of(slots.byElementBlock, iElementBlockID))
                    pTransformations->SetMatrix(p, *pMatrix);
                for (int p : SlotsByBlock::Of(slots.byFaceSet, iFaceSetID))
                    pTransformations->SetMatrix(p, *pMatrix);
            }
        }
        pResult->FreeBlock();
    }
    pTransformations->SetID(iResultID);
    return true;
}
