#pragma once

// KRFTovrexStateInfoBlock: the "*TOVREXSTATEINFO" block, the states of a file
// (time steps, frequencies, load cases, groups of states): per state its id,
// the step number the step blocks address it by, a name, a reference value
// with its kind, a group flag and a parent state.
//
// The first pass counts the records; ReadBlock creates and fills them,
// FreeBlock deletes them again.

#include "KRF/KROKRFBlock.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateArray.h"

#include <cfloat>

// One state record; plain value type.
struct KRFTovrexStateInfo
{
    int m_iStateID = -1;
    int m_iStepNumber = -1;
    KRString m_sName;
    // FLT_MAX: undefined.
    float m_fRefValue = FLT_MAX;
    // 0 time, 1 frequency, 2 load case, 3 other.
    int m_iRefType = 0;
    bool m_bGroup = false;
    // -1: none.
    int m_iParentID = -1;
};

// Does not own the records.
class KRFTovrexStateInfoPtrArray : public KROArray<KRFTovrexStateInfo*, KRFTovrexStateInfo*>
{
};

class KRFTovrexStateInfoBlock : public KRFBlock
{
public:
    KRFTovrexStateInfoBlock(KRFParser* pParser, int iBlockID);
    ~KRFTovrexStateInfoBlock() override;

    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // The records held, else the number the first pass counted.
    int GetSize() override;
    void FreeBlock() override;

    int GetNumStateInfos() const { return m_apStateInfo.GetSize(); }
    KRFTovrexStateInfo* GetStateInfo(int iIndex);
    const KRFTovrexStateInfo* GetStateInfo(int iIndex) const;
    // The first record with the state id (or step number); -1 or null.
    int GetStateIndex(int iStateID) const;
    KRFTovrexStateInfo* GetStateInfoByID(int iStateID);
    const KRFTovrexStateInfo* GetStateInfoByID(int iStateID) const;
    KRFTovrexStateInfo* GetStateInfoByStepNumber(int iStepNumber);
    const KRFTovrexStateInfo* GetStateInfoByStepNumber(int iStepNumber) const;
    // The step number of the last record in file order, -1 without records.
    int GetLastStepNumber() const;
    // Appends a record and takes it over.
    bool AddStateInfo(KRFTovrexStateInfo* pStateInfo);

private:
    void DeleteStateInfos();
    [[nodiscard]] bool ReadASCII();
    [[nodiscard]] bool ReadBinary();
    [[nodiscard]] bool WriteASCII();
    [[nodiscard]] bool WriteBinary();

    int m_iNumStateInfos;
    KRFTovrexStateInfoPtrArray m_apStateInfo;
};
