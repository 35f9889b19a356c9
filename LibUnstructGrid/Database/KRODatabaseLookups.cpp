// Lookups across the loaded states of KRDatabase, the conversion of a
// displacement result into a vector result, and the bounding box.
//
// The geometry id checks sort the gathered ids once: the free id is the
// first gap in the sorted ids from 0, and a repeated id sits next to its
// twin. Comparing pairs of 10,000 geometries would take 50 million steps.

#include "Database/KRODatabase.h"

#include "Foundation/KROBoundingBox.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "Database/KRODatabaseLog.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRONodes.h"
#include "zvlAssert.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {

// Calls fn(state) for the listed state ids in list order (loaded ones
// only), or for every loaded state when the list is null.
template <class Database, class Fn>
void ForListedStates(Database& database, const KRIntArray* paiStateIDs, Fn fn)
{
    if (paiStateIDs)
    {
        for (int i = 0; i < paiStateIDs->GetNumItems(); ++i)
            if (auto* pState = database.GetStateByID(paiStateIDs->Get(i)))
                fn(pState);
        return;
    }
    for (int i = 0; i < database.GetNumStates(); ++i)
        if (auto* pState = database.GetState(i))
            fn(pState);
}

std::vector<int> SortedGeometryIDs(const KRDataFEMGeometryPtrArray& apGeometries)
{
    std::vector<int> ids;
    ids.reserve(static_cast<size_t>(apGeometries.GetSize()));
    for (int i = 0; i < apGeometries.GetSize(); ++i)
        if (const KRDataFEMGeometry* pGeometry = apGeometries.GetAt(i))
            ids.push_back(pGeometry->GetID());
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

int KRDatabase::GetNumParts(const KRIntArray* paiStateIDs, const KRIntArray* paiModelIDs,
                            KRDataState** ppState) const
{
    int iMax = 0;
    ForListedStates(*this, paiStateIDs, [&](const KRDataState* pState) {
        const int iNumParts = pState->GetNumParts(paiModelIDs);
        if (iNumParts > iMax)
        {
            iMax = iNumParts;
            if (ppState)
                *ppState = const_cast<KRDataState*>(pState);
        }
    });
    return iMax;
}

KRPartInstanceID KRDatabase::GetPartID(int iIndex, const KRIntArray* paiStateIDs,
                                       const KRIntArray* paiModelIDs) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0, KRPartInstanceID());
    KRDataState* pState = nullptr;
    GetNumParts(paiStateIDs, paiModelIDs, &pState);
    return pState ? pState->GetPartInstanceID(iIndex, paiModelIDs) : KRPartInstanceID();
}

int KRDatabase::GetPartItemID(KRItemType eType, const KRPartItem& item) const
{
    const KRDataFEMGeometry* pGeometry = GetFEMGeometryByID(item.iGeometryID);
    const KRDataFEMPart* pPart = pGeometry ? pGeometry->GetPartByID(item.iID) : nullptr;
    if (!pPart)
        return -1;
    if (eType == KR_ITEM_NODE)
    {
        // The item index comes from a pick or a host: checked before use.
        const KRNodes* pNodes = pPart->GetNodes();
        return pNodes && pNodes->IsValidNodeIdx(item.iItemIdx) ? pNodes->GetID(item.iItemIdx) : -1;
    }
    if (eType >= KR_ITEM_ELEMENT && eType <= 7)
    {
        const KRDataFEMElements* pElements = pPart->GetElements();
        return pElements && item.iItemIdx >= 0 && item.iItemIdx < pElements->GetNumElements()
                   ? pElements->GetElementID(item.iItemIdx)
                   : -1;
    }
    return -1;
}

void KRDatabase::GatherFEMModels(int iGeometryID, KRDataFEMModelPtrArray* papFEMModels,
                                 const KRIntArray* paiStateIDs, const KRIntArray* paiModelIDs)
{
    ZVL_ASSERT_RETURN(papFEMModels, );
    // Distinct by address through a hash set seeded with the output.
    std::unordered_set<const KRDataFEMModel*> seen;
    for (int i = 0; i < papFEMModels->GetSize(); ++i)
        seen.insert(papFEMModels->GetAt(i));
    auto take = [&](KRDataFEMModel* pModel) {
        if (!pModel)
            return;
        if (iGeometryID >= 0 && (!pModel->GetGeometry() || pModel->GetGeometry()->GetID() != iGeometryID))
            return;
        if (seen.insert(pModel).second)
            papFEMModels->Add(pModel);
    };
    ForListedStates(*this, paiStateIDs, [&](KRDataState* pState) {
        if (paiModelIDs)
        {
            for (int i = 0; i < paiModelIDs->GetNumItems(); ++i)
                take(pState->GetFEMModelByID(paiModelIDs->Get(i)));
            return;
        }
        for (int m = 0; m < pState->GetNumFEMModels(); ++m)
            take(pState->GetFEMModel(m));
    });
}

KRDataFEMModel* KRDatabase::GetFEMModel(int iStateID, int iModelID)
{
    KRDataState* pState = GetStateByID(iStateID);
    return pState ? pState->GetFEMModelByID(iModelID) : nullptr;
}

const KRDataFEMModel* KRDatabase::GetFEMModel(int iStateID, int iModelID) const
{
    const KRDataState* pState = GetStateByID(iStateID);
    return pState ? pState->GetFEMModelByID(iModelID) : nullptr;
}

int KRDatabase::GetUnusedFEMGeometryID()
{
    KRDataFEMGeometryPtrArray apGeometries;
    GatherFEMGeometries(&apGeometries, nullptr, nullptr);
    const std::vector<int> ids = SortedGeometryIDs(apGeometries);
    int iCandidate = 0;
    for (int iID : ids)
    {
        if (iID > iCandidate)
            break;
        if (iID == iCandidate)
            ++iCandidate;
    }
    return iCandidate;
}

bool KRDatabase::VerifyFEMGeometryIDs()
{
    KRDataFEMGeometryPtrArray apGeometries;
    GatherFEMGeometries(&apGeometries, nullptr, nullptr);
    const std::vector<int> ids = SortedGeometryIDs(apGeometries);
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

bool KRDatabase::CreateVectorResult(int iDisplacementID, bool bKeepDisplacements, bool bReplace)
{
    // Every model is checked before any is converted: a failure part way
    // would leave earlier models converted (their displacements gone) under
    // a directory that still lists the displacement result.
    for (int i = 0; i < m_apStates.GetSize(); ++i)
    {
        const KRDataState* pState = m_apStates[i];
        for (int m = 0; pState && m < pState->GetNumFEMModels(); ++m)
        {
            const KRDataFEMModel* pModel = pState->GetFEMModel(m);
            if (!pModel)
                continue;
            if (!pModel->GetDisplacementsByID(iDisplacementID) || !pModel->GetGeometry())
            {
                KRDBLogError(m_logger, [] { return zvl::String("Error creating vector result."); });
                return false;
            }
        }
    }
    for (int i = 0; i < m_apStates.GetSize(); ++i)
    {
        KRDataState* pState = m_apStates[i];
        for (int m = 0; pState && m < pState->GetNumFEMModels(); ++m)
        {
            KRDataFEMModel* pModel = pState->GetFEMModel(m);
            if (pModel && !pModel->CreateVectorResult(iDisplacementID, bKeepDisplacements, bReplace))
            {
                KRDBLogError(m_logger, [] { return zvl::String("Error creating vector result."); });
                return false;
            }
        }
    }
    if (const KRDataResultInfo* pDispInfo = m_pMetaData->GetDisplacements().GetByID(iDisplacementID))
    {
        auto pVectorInfo = std::make_unique<KRDataResultInfo>(*pDispInfo);
        pVectorInfo->SetResultType(KRFEM_RESTYPE_VECTOR);
        m_pMetaData->GetVectors().Add(pVectorInfo.release());
    }
    if (!bKeepDisplacements)
        m_pMetaData->GetDisplacements().DeleteByID(iDisplacementID);
    return true;
}

bool KRDatabase::GetBoundingBox(KRBox* pBox, int iDisplacementID, int iTransformationID)
{
    ZVL_ASSERT_RETURN(pBox, false);
    pBox->Reset();
    bool bVisited = false;
    for (int i = 0; i < m_apStates.GetSize(); ++i)
    {
        KRDataState* pState = m_apStates[i];
        if (!pState)
            continue;
        KRBox stateBox;
        // A state without a box leaves stateBox reset, which adds nothing.
        static_cast<void>(pState->GetBoundingBox(&stateBox, iDisplacementID, iTransformationID));
        pBox->Add(stateBox);
        bVisited = true;
    }
    return bVisited;
}
