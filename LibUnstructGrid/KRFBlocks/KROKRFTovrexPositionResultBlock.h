#pragma once

// KRFTovrexPositionResultBlock: the "*TOVREXPOSITIONRESULT" block, a position
// result over the steps: per step the ids of the *POSITIONRESULTS blocks
// holding its items. Steps read from a file are kept in file order in
// per-step arrays (KRFStepIDListBlock); the step records of the step list
// exist only as added with AddStep, and they are what the block writes. So a
// block read from a file has GetSize() steps but GetNumSteps() 0.

#include "KRFBlocks/KROKRFResultStepBlock.h"
#include "KRFBlocks/KROKRFStepIDListBlock.h"
#include "KRF/KROKRFStepListBlock.h"

class KRFTovrexPositionResultBlock : public KRFStepIDListBlock<KRFStepListBlock<KRFResultStepInfo>>
{
public:
    KRFTovrexPositionResultBlock(KRFParser* pParser, int iBlockID);
    ~KRFTovrexPositionResultBlock() override;

    // Writes the added step records.
    [[nodiscard]] bool WriteBlock() override;

    // The step records (GetNumSteps, GetStep) are the added ones.
    // Inserts a record by step number and takes it over; a repeated number
    // logs "Step already defined" and is refused.
    [[nodiscard]] bool AddStep(KRFResultStepInfo* pStep);

    // As stored: -1 when none is set.
    int GetResultID() const { return m_iResultID; }
    void SetResultID(int iResultID) { m_iResultID = iResultID; }
    void SetName(const KRString& sName) { m_sName = sName; }
    void SetDescription(const KRString& sDescription) { m_sDescription = sDescription; }

protected:
    [[nodiscard]] bool ParseListOption(const KRString& sWord, KRString& sOption) override;
    [[nodiscard]] bool RefuseOption(const KRString& sWord) override;
    [[nodiscard]] bool ReadHeaderRecord(int* piNumSteps, int* piDataSize) override;
    KRFBlockType ListedType() const override { return KRF_POSITIONRESULTS; }
    const wchar_t* ListedName() const override { return L"Position results block (*POSITIONRESULTS)"; }
    [[nodiscard]] bool TrimsStepNames() const override { return false; }

private:
    [[nodiscard]] bool WriteASCII();
    [[nodiscard]] bool WriteBinary();

    int m_iResultID;
};
