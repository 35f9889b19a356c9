// Client result usage, transformation and geometry stale marks, and
// unloading of KRDatabase.

#include "Database/KRODatabase.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "Database/KRODatabaseLog.h"
#include "Foundation/KROIntArray.h"
#include "zvlAssert.h"

// Replaces the client's earlier lists instead of adding to them, so a client must pass its full
// usage each time. The pointer serves only as a map key and is not dereferenced here.
void KRDatabase::RegisterClientResultUsage(void* pClient, const KRResultIDArray& aScalarIDs,
                                           const KRResultIDArray& aVectorIDs)
{
    m_clientScalarUsage[pClient] = aScalarIDs;
    m_clientVectorUsage[pClient] = aVectorIDs;
}

// Frees no results itself; they merely stop counting as referenced at the next
// DeleteUnreferencedItems(). An unknown client is no error.
void KRDatabase::RemoveClient(void* pClient)
{
    m_clientScalarUsage.erase(pClient);
    m_clientVectorUsage.erase(pClient);
}

// Adds to the arrays without clearing them. Clients using {3, 5} and {5, 7} together give 3, 5 and
// 7, with 5 listed once.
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

// Removes whole states where it can and single results otherwise. Without an interface nothing is
// removed, since nothing could be read back.
bool KRDatabase::DeleteUnreferencedItems()
{
    KRResultIDArray aScalarIDs;
    KRResultIDArray aVectorIDs;
    GetResultsReferencedByClients(&aScalarIDs, &aVectorIDs);
    if (!m_pInterface)
        return true;
    // Walks downwards, so that removing entry i cannot shift an entry still to be visited.
    for (int i = m_apStates.GetSize() - 1; i >= 0; --i)
    {
        KRDataState* pState = m_apStates[i];
        if (!pState)
            continue;
        bool bDeleteState = m_bDeleteUnreferencedData;
        const auto itStale = m_staleObjects.find(zvl::ref<KRRefCountClass>(pState));
        if (itStale != m_staleObjects.end())
        {
            // The stale set holds a counted reference of its own. It must be dropped before the
            // refCount() test below, or a stale state would never reach a count of 1.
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

// Marks only what is loaded. The objects stay on their models until the next load of that
// transformation finds the mark in LoadItems() and reads it again.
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

// The filter holds a single model id, so geometries of that model are gathered from the loaded
// states. The mark sits on the geometry object, and LoadGeometry() looks for it there.
void KRDatabase::SetGeometryAsStale(int iModelID)
{
    KRDataFEMGeometryPtrArray apGeometries;
    KRIntArray aiModelIDs;
    aiModelIDs.AddGrow(iModelID);
    GatherFEMGeometries(&apGeometries, nullptr, &aiModelIDs);
    for (int i = 0; i < apGeometries.GetSize(); ++i)
        m_staleObjects.insert(zvl::ref<KRRefCountClass>(apGeometries.GetAt(i)));
}
