#pragma once

// KRFxStateInfoBlock: one record per state of the database, all held in the
// block document. Lookups by state ID answer the first record carrying the
// ID through an index built on first use and dropped by every change.

#include "KRFx/KROKRFxBlock.h"
#include "KRFxBlocks/KROKRFxStateInfo.h"

#include <unordered_map>

class KRFxStateInfoBlock : public KRFxBlock
{
public:
    KRFxStateInfoBlock(KRFxDatabase* pDatabase, int iID);
    ~KRFxStateInfoBlock() override;
    KRFxStateInfoBlock(const KRFxStateInfoBlock&) = delete;
    KRFxStateInfoBlock& operator=(const KRFxStateInfoBlock&) = delete;

    using KRFxBlock::WriteBlock;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    void FreeBlock() override;

    // Takes ownership of the record.
    bool AddStateInfo(KRFxStateInfo* pInfo);
    int GetNumStates() const { return m_apStateInfo.GetSize(); }
    KRFxStateInfo* GetStateInfo(int iIndex);
    const KRFxStateInfo* GetStateInfo(int iIndex) const;
    KRFxStateInfo* GetStateInfoByID(int iID);
    const KRFxStateInfo* GetStateInfoByID(int iID) const;

    KRFEMReferenceType GetRefType(const KRString& sText) const;
    KRString GetRefType(KRFEMReferenceType eType) const;

private:
    int FindStateIndex(int iID) const;

    KRFxStateInfoPtrArray m_apStateInfo;
    // State ID to the position of its first record; empty until first needed.
    mutable std::unordered_map<int, int> m_idIndex;
};
