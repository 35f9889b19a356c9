#include "KRODisplayParticleTracePtrArray.h"

#include "KRODisplayParticleTrace.h"
#include "KROParticleTraceGroup.h"
#include "KROParticleTraceManager.h"
#include "zvlAssert.h"

int KRDisplayParticleTracePtrArray::Find(int iGroupID, int iSeedPointIndex, int iStart) const
{
    ZVL_ASSERT_RETURN(iStart >= 0, -1);
    for (int i = iStart; i < GetSize(); ++i)
    {
        const KRDisplayParticleTrace* pTrace = GetAt(i);
        if (pTrace && pTrace->GetGroupID() == iGroupID && pTrace->GetSeedPointIndex() == iSeedPointIndex)
            return i;
    }
    return -1;
}

bool KRDisplayParticleTracePtrArray::SyncWithParameterArray(const KRParticleTraceManager* pManager, KRFrame* pFrame)
{
    ZVL_ASSERT_RETURN(pManager, false);
    const int iTotal = pManager->GetTotalNumTraces();
    if (GetSize() < iTotal)
        SetSize(iTotal, -1);
    int k = 0;
    for (int g = 0; g < pManager->GetNumGroups(); ++g)
    {
        const KRParticleTraceGroup* pGroup = pManager->GetGroup(g);
        if (!pGroup)
            continue;
        const int iGroupID = pGroup->GetID();
        const int iVersion = pGroup->GetSeedPointsVersion();
        for (int s = 0; s < pGroup->GetNumTraces(); ++s, ++k)
        {
            KRDisplayParticleTrace* pHere = GetAt(k);
            if (pHere && pHere->GetGroupID() == iGroupID && pHere->GetSeedPointIndex() == s &&
                pHere->GetSeedPointsVersion() == iVersion)
                continue;
            if (pHere)
                InsertAt(k, nullptr, 1);
            const int j = Find(iGroupID, s, k + 1);
            if (j >= 0 && GetAt(j)->GetSeedPointsVersion() == iVersion)
            {
                SetAt(k, GetAt(j));
                SetAt(j, nullptr);
            }
            else
            {
                // A trace of an older seed-points version stays where it
                // stands and goes with the surplus below.
                SetAt(k, new KRDisplayParticleTrace(pFrame, iGroupID, s, iVersion));
            }
        }
    }
    DeleteFrom(iTotal);
    ZVL_ASSERT(GetSize() == iTotal);
    return true;
}

void KRDisplayParticleTracePtrArray::DeleteFrom(int iIndex)
{
    for (int i = iIndex; i < GetSize(); ++i)
    {
        delete GetAt(i);
        SetAt(i, nullptr);
    }
    if (iIndex < GetSize())
        SetSize(iIndex, -1);
}
