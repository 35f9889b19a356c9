#pragma once

// KRFTovrexVisibilityBlock: the "*TOVREXVISIBILITY" block, a visibility
// result over the steps: one default (elements visible or invisible) and per
// step the ids of the *RESULTS blocks whose per-element values say which
// elements are not in their default state. Steps stand in file order in plain
// per-step arrays (KRFStepIDListBlock). Read only: writing it is not
// implemented.

#include "KROKRFBlock.h"
#include "KROKRFStepIDListBlock.h"

class KRFElementBlock;

class KRFTovrexVisibilityBlock : public KRFStepIDListBlock<KRFBlock>
{
public:
    KRFTovrexVisibilityBlock(KRFParser* pParser, int iBlockID);
    ~KRFTovrexVisibilityBlock() override;

    // Once read, every listed id names a *RESULTS block.
    bool VerifyBlock() override;
    bool ParseBlock() override;
    // True at once when already read.
    bool ReadBlock() override;
    // Fails: "KRFTovrexVisibilityBlock::WriteBlock, not implemented yet".
    bool WriteBlock() override;
    // The number of steps.
    int GetSize() override;
    // Drops the per-step names, times, numbers and ids; an ASCII block keeps
    // the id counts of its first pass.
    void FreeBlock() override;

    bool GetDefaultVisible() const { return m_bDefaultVisible; }
    int GetNumSteps() const { return m_iNumSteps; }
    // Not supported: always false.
    bool GetGlobalElementVisibility(KRFElementBlock* pElementBlock, int* piNumElements, unsigned char** ppubVisible);

protected:
    bool ParseListOption(const KRString& sWord, KRString& sOption) override;
    bool RefuseOption(const KRString& sWord) override;

private:
    bool m_bDefaultVisible;
};
