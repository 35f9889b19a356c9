#pragma once

// KRParticleTraceManager: the particle-trace groups of a frame set, each
// held by one counted reference, and whether point location in the parts
// uses search trees while tracing.

#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROTemplateArray.h"

class KRParticleTraceGroup;
class KRResultIDArray;

class KRParticleTraceManager
{
public:
    KRParticleTraceManager();
    virtual ~KRParticleTraceManager();
    KRParticleTraceManager(const KRParticleTraceManager&) = delete;
    KRParticleTraceManager& operator=(const KRParticleTraceManager&) = delete;

    int GetNumGroups() const { return m_apGroups.GetSize(); }
    KRParticleTraceGroup* GetGroup(int iIndex);
    const KRParticleTraceGroup* GetGroup(int iIndex) const;
    int GetGroupIndex(const KRParticleTraceGroup* pGroup) const;
    // The first group with the id, or -1.
    int GetGroupIndex(int iGroupID) const;
    int AddGroup(KRParticleTraceGroup* pGroup);
    void RemoveGroup(int iIndex);
    void RemoveAllGroups();
    void SetUseSearchTree(bool bUse) { m_bUseSearchTree = bUse; }
    bool GetUseSearchTree() const { return m_bUseSearchTree; }

    // Each id once, in the order of first appearance; bWithMethods also
    // asks the trace methods. The array is emptied first.
    int GetAllReferencedScalarIDs(KRResultIDArray* paIDs, bool bWithMethods) const;
    int GetAllReferencedVectorIDs(KRResultIDArray* paIDs) const;
    bool IsScalarResultReferenced(const KRResultID& id) const;
    // One more than the largest group id (0 for none).
    int GetUnusedGroupID() const;
    int GetTotalNumTraces() const;

private:
    KROArray<KRParticleTraceGroup*, KRParticleTraceGroup*> m_apGroups;
    bool m_bUseSearchTree;
};
