#include "FeatureDisplay/KRODisplayParticleTracePtrArray.h"

#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "FeatureDisplay/KRODisplaySlotChains.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "zvlAssert.h"

#include <vector>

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

namespace {

// The match key of a display trace: its group id and seed point index.
unsigned long long ParticleTraceSlotKey(int iGroupID, int iSeedPointIndex)
{
    return (static_cast<unsigned long long>(static_cast<unsigned int>(iGroupID)) << 32) |
           static_cast<unsigned int>(iSeedPointIndex);
}

} // namespace

// Trace k ends up with the first trace of the list as it was (in list order)
// with the group id and seed point index of trace k and not taken by an
// earlier one, when that trace has the group's current seed-points version;
// otherwise with a new trace (a trace of a former version stays untaken and
// is deleted with the others left over). This is what moving matches forward
// one slot at a time gives, found through a key-to-slot map in linear time.
bool KRDisplayParticleTracePtrArray::SyncWithParameterArray(const KRParticleTraceManager* pManager, KRFrame* pFrame)
{
    ZVL_ASSERT_RETURN(pManager, false);
    const int iTotal = pManager->GetTotalNumTraces();
    const int nOld = GetSize();
    KRDisplayParticleTrace* const* apOld = nOld > 0 ? GetData(0) : nullptr;
    // Each old trace is read once (key and seed-points version together),
    // from the last to the first, which matters when the traces no longer
    // fit the caches.
    KRDisplaySlotChains<unsigned long long> chains(nOld);
    std::vector<int> aiVersions(static_cast<size_t>(nOld), 0);
    for (int j = nOld - 1; j >= 0; --j)
    {
        if (const KRDisplayParticleTrace* pTrace = apOld[j])
        {
            chains.AddInFront(j, ParticleTraceSlotKey(pTrace->GetGroupID(), pTrace->GetSeedPointIndex()));
            aiVersions[static_cast<size_t>(j)] = pTrace->GetSeedPointsVersion();
        }
    }

    std::vector<KRDisplayParticleTrace*> apNew;
    apNew.reserve(static_cast<size_t>(iTotal > 0 ? iTotal : 0));
    for (int g = 0; g < pManager->GetNumGroups(); ++g)
    {
        const KRParticleTraceGroup* pGroup = pManager->GetGroup(g);
        ZVL_ASSERT(pGroup);
        if (!pGroup)
            continue;
        const int iGroupID = pGroup->GetID();
        const int iVersion = pGroup->GetSeedPointsVersion();
        for (int s = 0; s < pGroup->GetNumTraces(); ++s)
        {
            const unsigned long long key = ParticleTraceSlotKey(iGroupID, s);
            const int j =
                chains.TakeIf(key, [&](int iSlot) { return aiVersions[static_cast<size_t>(iSlot)] == iVersion; });
            if (j >= 0)
            {
                apNew.push_back(apOld[j]);
                SetAt(j, nullptr);
            }
            else
            {
                apNew.push_back(new KRDisplayParticleTrace(pFrame, iGroupID, s, iVersion));
            }
        }
    }
    // What is still in the old slots is no longer asked for; the storage is
    // reused for the new order.
    for (int j = 0; j < nOld; ++j)
        delete GetAt(j);
    const int n = static_cast<int>(apNew.size());
    SetSize(n, -1);
    for (int k = 0; k < n; ++k)
        SetAt(k, apNew[k]);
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
