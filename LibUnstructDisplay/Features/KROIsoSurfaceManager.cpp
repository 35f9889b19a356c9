/*
 * Forwards settings and queries to the parameter records held by the base manager. Calls for a
 * single record look it up by index and accept a missing one: the setter does nothing and the
 * getters return a neutral value. The id setter, the search and the id collection instead pass a
 * lambda to the base's loops.
 */
#include "Features/KROIsoSurfaceManager.h"

KRIsoSurfaceManager::KRIsoSurfaceManager() = default;

KRIsoSurfaceManager::~KRIsoSurfaceManager() = default;

void KRIsoSurfaceManager::SetIsoScalarValue(int iIndex, double fValue)
{
    if (KRIsoSurfaceParameters* pParameters = GetParameters(iIndex))
        pParameters->SetIsoScalarValue(fValue);
}

double KRIsoSurfaceManager::GetIsoScalarValue(int iIndex) const
{
    const KRIsoSurfaceParameters* pParameters = GetParameters(iIndex);
    // 0.0 can also be a real iso value, so the result alone does not reveal a missing record.
    return pParameters ? pParameters->GetIsoScalarValue() : 0.0;
}

void KRIsoSurfaceManager::SetIsoScalarID(int iIndex, KRResultID id)
{
    ForEachInRange(iIndex, [id](KRIsoSurfaceParameters& record) { record.SetIsoScalarID(id); });
}

KRResultID KRIsoSurfaceManager::GetIsoScalarID(int iIndex) const
{
    const KRIsoSurfaceParameters* pParameters = GetParameters(iIndex);
    return pParameters ? pParameters->GetIsoScalarID() : KR_NO_RESULT_ID;
}

int KRIsoSurfaceManager::FindComputeID(KRResultID id) const
{
    return FindFirst([id](const KRIsoSurfaceParameters& record) { return record.GetIsoScalarID() == id; });
}

int KRIsoSurfaceManager::GetAllReferencedScalarIDs(KRResultIDArray* paIDs, bool bIncludeIsoScalar) const
{
    return CollectReferencedIDs(paIDs, [bIncludeIsoScalar](const KRIsoSurfaceParameters& record, auto& add) {
        if (bIncludeIsoScalar)
            add(record.GetIsoScalarID());
        add(record.GetMapScalarID());
        add(record.GetContourLinesID());
    });
}
