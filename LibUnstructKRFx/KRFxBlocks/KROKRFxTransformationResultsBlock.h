#pragma once

// KRFxTransformationResultsBlock: one transformation result: its name, its
// result ID and, per state, the IDs of the transformation result values
// blocks of that state (one matrix per part). No data entries.

#include "KRFx/KROKRFxBlock.h"
#include "KRFxBlocks/KROKRFxResultState.h"

class KRFxTransformationResultsBlock : public KRFxBlock
{
public:
    KRFxTransformationResultsBlock(KRFxDatabase* pDatabase, int iID);
    ~KRFxTransformationResultsBlock() override;
    KRFxTransformationResultsBlock(const KRFxTransformationResultsBlock&) = delete;
    KRFxTransformationResultsBlock& operator=(const KRFxTransformationResultsBlock&) = delete;

    using KRFxBlock::WriteBlock;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // Deletes the state entries and clears the read flag; name and result
    // ID stay.
    void FreeBlock() override;
    // Name and result ID.
    [[nodiscard]] bool ReadMetaData() override;

    const KRString& GetName() const { return m_sName; }
    void SetName(const KRString& sName) { m_sName = sName; }
    int GetResultID() const { return m_iResultID; }
    void SetResultID(int iID) { m_iResultID = iID; }

    // Takes the entry over.
    bool AddState(KRFxResultState* pState);
    int GetNumStates() const { return m_apStates.GetSize(); }
    // An index outside the list is a misuse (asserted; null).
    KRFxResultState* GetState(int iIndex);
    const KRFxResultState* GetState(int iIndex) const;
    // The first entry of that state ID, or null; no entry serves every state.
    KRFxResultState* GetStateByID(int iStateID);
    const KRFxResultState* GetStateByID(int iStateID) const;

private:
    void DeleteStates();

    KRString m_sName;
    int m_iResultID;
    KRFxResultStatePtrArray m_apStates;
};
