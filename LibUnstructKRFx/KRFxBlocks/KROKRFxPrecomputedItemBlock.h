#pragma once

// KRFxPrecomputedItemBlock: one display feature of one case computed before
// the archive was written (cutting plane, iso surface, iso volume, cut
// surface or particle trace), in the general form that covers all five: per
// state the blocks holding each part's polygons, vertices and results, and
// the grid or trace blocks where they apply. No numbers, no data entries.

#include "KRFx/KROKRFxBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedItemState.h"
#include "KRFxBlocks/KROKRFxPrecomputedStateList.h"

enum KRFxPrecomputedType : int
{
    KRFX_PRECOMPUTED_CUTPLANE = 0,
    KRFX_PRECOMPUTED_ISOSURFACE = 1,
    KRFX_PRECOMPUTED_ISOVOLUME = 2,
    KRFX_PRECOMPUTED_CUTSURFACE = 3,
    KRFX_PRECOMPUTED_PARTICLETRACE = 4,
    KRFX_PRECOMPUTED_UNKNOWN = 5
};

class KRFxPrecomputedItemBlock : public KRFxBlock
{
public:
    KRFxPrecomputedItemBlock(KRFxDatabase* pDatabase, int iID);
    ~KRFxPrecomputedItemBlock() override;

    using KRFxBlock::WriteBlock;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // Deletes the states and clears the read flag; the item's IDs stay.
    void FreeBlock() override;

    KRFxPrecomputedType GetItemType() const { return m_eItemType; }
    void SetItemType(KRFxPrecomputedType eType) { m_eItemType = eType; }
    int GetItemID() const { return m_iItemID; }
    void SetItemID(int iID) { m_iItemID = iID; }
    int GetCaseID() const { return m_iCaseID; }
    void SetCaseID(int iID) { m_iCaseID = iID; }

    int GetNumStates() const { return m_states.GetSize(); }
    KRFxPrecomputedItemState* GetState(int iIndex) { return m_states.Get(iIndex); }
    const KRFxPrecomputedItemState* GetState(int iIndex) const { return m_states.Get(iIndex); }
    // The state of that ID; a block whose only state has ID -1 answers it
    // for every ID.
    KRFxPrecomputedItemState* GetStateByID(int iStateID) const { return m_states.FindByID(iStateID, true); }
    // Takes the state over.
    bool AddState(KRFxPrecomputedItemState* pState) { return m_states.Add(pState); }

    // Upper-cased text; anything unknown gives KRFX_PRECOMPUTED_UNKNOWN.
    static KRFxPrecomputedType GetItemType(const KRString& sText);
    static KRString GetItemType(KRFxPrecomputedType eType);

private:
    KRFxPrecomputedType m_eItemType;
    int m_iItemID;
    int m_iCaseID;
    KRFxPrecomputedStateList<KRFxPrecomputedItemState, KRFxPrecomputedItemStatePtrArray> m_states;
};
