// Client result usage, stale marks and unloading of KRDatabase.

#include "KRODatabase.h"

#include "KRODataFEMGeometry.h"
#include "KRODatabaseLog.h"
#include "KROIntArray.h"
#include "zvlAssert.h"

void KRDatabase::RegisterClientResultUsage(void* pClient, const KRResultIDArray& aScalarIDs,
                                           const KRResultIDArray& aVectorIDs)
{
    m_clientScalarUsage[pClient] = aScalarIDs;
    m_clientVectorUsage[pClient] = aVectorIDs;
}

void KRDatabase::RemoveClient(void* pClient)
{
    m_clientScalarUsage.erase(pClient);
    m_clientVectorUsage.erase(pClient);
}

void KRDatabase::GetResultsReferencedByClients(KRResultIDArray* pScalars, KRResultIDArray* pVectors) const
{
    ZVL_ASSERT_RETURN(pScalars && pVectors, );
    for (const auto& entry : m_clientScalarUsage)
        for (int i = 0; i < entry.second.GetNumItems(); ++i)
            pScalars->AddUniqueGrow(entry.second.Get(i));
    for (const auto& entry : m_clientVectorUsage)
        for (int i = 0; i < entry.second.GetNumItems(); ++i)
            pVectors->AddUniqueGrow(entry.second.Get(i));
}

bool KRDatabase::DeleteUnreferencedItems()
{
    KRResultIDArray aScalarIDs;
    KRResultIDArray aVectorIDs;
    GetResultsReferencedByClients(&aScalarIDs, &aVectorIDs);
    if (!m_pInterface)
        return true;
    for (int i = m_apStates.GetSize() - 1; i >= 0; --i)
    {
        KRDataState* pState = m_apStates[i];
        if (!pState)
            continue;
        bool bDeleteState = m_bDeleteUnreferencedData;
        const auto itStale = m_staleObjects.find(zvl::ref<KRRefCountClass>(pState));
        if (itStale != m_staleObjects.end())
        {
            m_staleObjects.erase(itStale);
            bDeleteState = true;
        }
        if (bDeleteState && pState->refCount() == 1)
        {
            const int iStateID = pState->GetID();
            KRDBLogInfo(m_logger, [&] { return zvl::String("State %1, ID: %2  deleted").arg(i).arg(iStateID); });
            DeleteState(i);
            continue;
        }
        const int iNumDeleted =
            pState->DeleteUnreferencedItems(aScalarIDs, aVectorIDs, m_bDeleteUnreferencedData, &m_staleObjects);
        if (iNumDeleted > 0)
            KRDBLogInfo(m_logger, [&] {
                return zvl::String("State %1, ID %2:  %3 results deleted").arg(i).arg(pState->GetID()).arg(iNumDeleted);
            });
    }
    return true;
}

void KRDatabase::SetResultAsStale(KRFEMResultType eType, KRResultID id)
{
    for (int i = 0; i < m_apStates.GetSize(); ++i)
    {
        KRDataState* state = m_apStates[i];
        ZVL_ASSERT(state);
        for (int m = 0; state && m < state->GetNumFEMModels(); ++m)
        {
            KRDataFEMModel* model = state->GetFEMModel(m);
            ZVL_ASSERT(model);
            if (!model)
                continue;
            KRRefCountClass* pResult = nullptr;
            switch (eType)
            {
            case KRFEM_RESTYPE_SCALAR: pResult = model->GetScalarByID(id); break;
            case KRFEM_RESTYPE_VECTOR: pResult = model->GetVectorByID(id); break;
            case KRFEM_RESTYPE_TENSOR: pResult = model->GetTensorByID(id); break;
            case KRFEM_RESTYPE_DISPLACEMENT: pResult = model->GetDisplacementsByID(id.iID); break;
            default: ZVL_FAIL_MSG("Result type not handled!"); break;
            }
            if (pResult)
                m_staleObjects.insert(zvl::ref<KRRefCountClass>(pResult));
        }
    }
}

void KRDatabase::SetTransformationResultAsStale(int iTransformationID)
{
    for (int i = 0; i < m_apStates.GetSize(); ++i)
    {
        KRDataState* state = m_apStates[i];
        ZVL_ASSERT(state);
        for (int m = 0; state && m < state->GetNumFEMModels(); ++m)
        {
            KRDataFEMModel* model = state->GetFEMModel(m);
            ZVL_ASSERT(model);
            if (KRRefCountClass* pResult = model ? model->GetTransformationsByID(iTransformationID) : nullptr)
                m_staleObjects.insert(zvl::ref<KRRefCountClass>(pResult));
        }
    }
}

void KRDatabase::SetGeometryAsStale(int iModelID)
{
    KRDataFEMGeometryPtrArray apGeometries;
    KRIntArray aiModelIDs;
    aiModelIDs.AddGrow(iModelID);
    GatherFEMGeometries(&apGeometries, nullptr, &aiModelIDs);
    for (int i = 0; i < apGeometries.GetSize(); ++i)
        m_staleObjects.insert(zvl::ref<KRRefCountClass>(apGeometries.GetAt(i)));
}

bool KRDatabase::IsObjectStale(KRRefCountClass* pObject) const
{
    // The set holds a reference on each member: an object nothing holds is
    // not a member, and a temporary reference on it would destroy it.
    if (KRRefCountClass::SafeGetRefCount(pObject) <= 0)
        return false;
    return m_staleObjects.find(zvl::ref<KRRefCountClass>(pObject)) != m_staleObjects.end();
}
