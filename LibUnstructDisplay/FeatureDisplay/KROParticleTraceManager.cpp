/*
 * Keeps an ordered list of trace groups and answers questions about the whole list by walking it
 * from the front. Groups enter through AddGroup, which takes a counted reference; removal or the
 * destructor gives that reference back. The two ID queries share one template that merges what the
 * groups and their trace methods refer to. An index stays good only until that group, or one
 * before it, is removed.
 */
#include "FeatureDisplay/KROParticleTraceManager.h"

#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "Algorithms/KROParticleTraceMethod.h"
#include "Foundation/KROResultIDArray.h"
#include "zvlAssert.h"

KRParticleTraceManager::KRParticleTraceManager() : m_bUseSearchTree(true) {}

KRParticleTraceManager::~KRParticleTraceManager()
{
    RemoveAllGroups();
}

KRParticleTraceGroup* KRParticleTraceManager::GetGroup(int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apGroups.GetSize(), nullptr);
    KRParticleTraceGroup* pGroup = m_apGroups[iIndex];
    ZVL_ASSERT(pGroup);
    return pGroup;
}

const KRParticleTraceGroup* KRParticleTraceManager::GetGroup(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apGroups.GetSize(), nullptr);
    const KRParticleTraceGroup* pGroup = m_apGroups[iIndex];
    ZVL_ASSERT(pGroup);
    return pGroup;
}

int KRParticleTraceManager::GetGroupIndex(const KRParticleTraceGroup* pGroup) const
{
    for (int i = 0; i < m_apGroups.GetSize(); ++i)
    {
        if (m_apGroups[i] == pGroup)
            return i;
    }
    return -1;
}

int KRParticleTraceManager::GetGroupIndex(int iGroupID) const
{
    for (int i = 0; i < m_apGroups.GetSize(); ++i)
    {
        // Empty slots are skipped, and the walk stops at the first match, so with duplicate ids
        // the later groups can't be reached by id.
        if (m_apGroups[i] && m_apGroups[i]->GetID() == iGroupID)
            return i;
    }
    return -1;
}

int KRParticleTraceManager::AddGroup(KRParticleTraceGroup* pGroup)
{
    ZVL_ASSERT_RETURN(pGroup, -1);
    // The list takes its own reference here, so the caller still has to release the one it holds.
    KRRefCountClass::SafeAddRef(pGroup);
    return m_apGroups.Add(pGroup);
}

void KRParticleTraceManager::RemoveGroup(int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apGroups.GetSize(), );
    ZVL_ASSERT(m_apGroups[iIndex]);
    // The release must come first, while the slot still holds the pointer. RemoveAt then moves
    // later groups down by one, so a loop that removes several groups should run from the end.
    KRRefCountClass::SafeRelease(m_apGroups[iIndex]);
    m_apGroups.RemoveAt(iIndex, 1);
}

void KRParticleTraceManager::RemoveAllGroups()
{
    for (int i = 0; i < m_apGroups.GetSize(); ++i)
    {
        KRRefCountClass::SafeRelease(m_apGroups[i]);
        // Clearing the slot keeps the list from holding a pointer to a group that the release may
        // just have deleted.
        m_apGroups[i] = nullptr;
    }
    m_apGroups.SetSize(0, -1);
}

namespace {

// Empties the array, then adds per group the id it names and, when asked,
// the ids its method references, each once.
template <class GroupID, class MethodIDs>
int KRParticleTraceCollectIDs(const KROArray<KRParticleTraceGroup*, KRParticleTraceGroup*>& apGroups,
                              KRResultIDArray* paIDs, GroupID groupID, MethodIDs methodIDs)
{
    ZVL_ASSERT_RETURN(paIDs, 0);
    paIDs->Free();
    KRResultIDArray aMethodIDs;
    for (int i = 0; i < apGroups.GetSize(); ++i)
    {
        const KRParticleTraceGroup* pGroup = apGroups[i];
        ZVL_ASSERT(pGroup);
        if (!pGroup)
            continue;
        const KRResultID id = groupID(*pGroup);
        // A negative id means the group names no result. Groups with ids 4, -1 and 4 leave just
        // one entry, 4.
        if (id.iID >= 0)
            paIDs->AddUniqueGrow(id);
        if (pGroup->GetMethod() && methodIDs(*pGroup->GetMethod(), &aMethodIDs))
            paIDs->AddUniqueGrow(aMethodIDs);
    }
    return paIDs->GetNumItems();
}

} // namespace

int KRParticleTraceManager::GetAllReferencedScalarIDs(KRResultIDArray* paIDs, bool bWithMethods) const
{
    return KRParticleTraceCollectIDs(
        m_apGroups, paIDs, [](const KRParticleTraceGroup& g) { return g.GetMapScalarID(); },
        [bWithMethods](const KRParticleTraceMethod& m, KRResultIDArray* pa) {
            // Without bWithMethods the test stops before the method is asked, so only the groups'
            // own scalars are collected.
            return bWithMethods && m.GetAllReferencedScalarIDs(pa) > 0;
        });
}

int KRParticleTraceManager::GetAllReferencedVectorIDs(KRResultIDArray* paIDs) const
{
    return KRParticleTraceCollectIDs(
        m_apGroups, paIDs, [](const KRParticleTraceGroup& g) { return g.GetVectorID(); },
        [](const KRParticleTraceMethod& m, KRResultIDArray* pa) { return m.GetAllReferencedVectorIDs(pa) > 0; });
}

bool KRParticleTraceManager::IsScalarResultReferenced(const KRResultID& id) const
{
    for (int i = 0; i < m_apGroups.GetSize(); ++i)
    {
        // Only the groups' mapped scalars are compared; ids that the trace methods refer to don't
        // count here.
        if (m_apGroups[i] && m_apGroups[i]->GetMapScalarID() == id)
            return true;
    }
    return false;
}

int KRParticleTraceManager::GetUnusedGroupID() const
{
    // Starting at -1 makes an empty list give 0. Ids 0, 3 and 7 give 8: gaps are not filled.
    int iLargest = -1;
    for (int i = 0; i < m_apGroups.GetSize(); ++i)
    {
        if (m_apGroups[i] && m_apGroups[i]->GetID() > iLargest)
            iLargest = m_apGroups[i]->GetID();
    }
    return iLargest + 1;
}

int KRParticleTraceManager::GetTotalNumTraces() const
{
    int iTotal = 0;
    for (int i = 0; i < m_apGroups.GetSize(); ++i)
    {
        ZVL_ASSERT(m_apGroups[i]);
        if (m_apGroups[i])
            iTotal += m_apGroups[i]->GetNumTraces();
    }
    return iTotal;
}
