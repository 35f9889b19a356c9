/*
 * Forwards settings and queries to the isovolume parameter records of the base manager. Each bound
 * has its own setter and getter that work on one record and accept a missing one, while the iso
 * scalar id is written, searched and collected through lambdas run by the base's loops.
 */
#include "Features/KROIsoVolumeManager.h"

KRIsoVolumeManager::KRIsoVolumeManager() = default;

KRIsoVolumeManager::~KRIsoVolumeManager() = default;

void KRIsoVolumeManager::SetMinIsoScalarValue(int iIndex, double fValue)
{
    // The bounds are written one at a time and not compared here, so a caller moving both can pass
    // through a state with the minimum above the maximum.
    if (KRIsoVolumeParameters* pParameters = GetParameters(iIndex))
        pParameters->SetMinIsoScalarValue(fValue);
}

double KRIsoVolumeManager::GetMinIsoScalarValue(int iIndex) const
{
    const KRIsoVolumeParameters* pParameters = GetParameters(iIndex);
    return pParameters ? pParameters->GetMinIsoScalarValue() : 0.0;
}

void KRIsoVolumeManager::SetMaxIsoScalarValue(int iIndex, double fValue)
{
    if (KRIsoVolumeParameters* pParameters = GetParameters(iIndex))
        pParameters->SetMaxIsoScalarValue(fValue);
}

double KRIsoVolumeManager::GetMaxIsoScalarValue(int iIndex) const
{
    const KRIsoVolumeParameters* pParameters = GetParameters(iIndex);
    return pParameters ? pParameters->GetMaxIsoScalarValue() : 0.0;
}

void KRIsoVolumeManager::SetIsoScalarID(int iIndex, KRResultID id)
{
    ForEachInRange(iIndex, [id](KRIsoVolumeParameters& record) { record.SetIsoScalarID(id); });
}

KRResultID KRIsoVolumeManager::GetIsoScalarID(int iIndex) const
{
    const KRIsoVolumeParameters* pParameters = GetParameters(iIndex);
    return pParameters ? pParameters->GetIsoScalarID() : KR_NO_RESULT_ID;
}

int KRIsoVolumeManager::FindComputeID(KRResultID id) const
{
    // Only the iso scalar is compared; a volume that merely maps the id is not found.
    return FindFirst([id](const KRIsoVolumeParameters& record) { return record.GetIsoScalarID() == id; });
}

int KRIsoVolumeManager::GetAllReferencedScalarIDs(KRResultIDArray* paIDs, bool bIncludeIsoScalar) const
{
    return CollectReferencedIDs(paIDs, [bIncludeIsoScalar](const KRIsoVolumeParameters& record, auto& add) {
        if (bIncludeIsoScalar)
            add(record.GetIsoScalarID());
        add(record.GetMapScalarID());
    });
}
