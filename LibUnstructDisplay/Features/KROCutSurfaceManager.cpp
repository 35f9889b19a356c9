/*
 * Gives new cut surfaces the manager's default records and collects the scalar results they map.
 */
#include "Features/KROCutSurfaceManager.h"

KRCutSurfaceManager::KRCutSurfaceManager()
{
    m_defaultParameters.SetDescription(KRString("Cut surface"));
}

KRCutSurfaceManager::~KRCutSurfaceManager()
{
    // The lists go before the defaults that new records were copied from.
    RemoveAll();
}

int KRCutSurfaceManager::GetAllReferencedScalarIDs(KRResultIDArray* paIDs) const
{
    return CollectReferencedIDs(paIDs,
                                [](const KRCutSurfaceParameters& record, auto& add) { add(record.GetMapScalarID()); });
}

// Add calls this before it copies the active feature and sets the id, so a copy replaces these
// defaults and the default id never stays.
void KRCutSurfaceManager::InitNewRecords(KRCutSurfaceParameters* pParameters, KRCutSurfaceAttributes* pAttributes)
{
    *pParameters = m_defaultParameters;
    *pAttributes = m_defaultAttributes;
}
