#pragma once

// KRFTovrexVisibilityBlock: the "*TOVREXVISIBILITY" block, a visibility
// result over the steps: one default (elements visible or invisible) and per
// step the ids of the *RESULTS blocks whose per-element values say which
// elements are not in their default state. Steps stand in file order in plain
// per-step arrays (KRFStepIDListBlock). Read only: writing it is not
// implemented.

#include "KRF/KROKRFBlock.h"
#include "KRFBlocks/KROKRFStepIDListBlock.h"

class KRFElementBlock;

class KRFTovrexVisibilityBlock : public KRFStepIDListBlock<KRFBlock>
{
public:
    KRFTovrexVisibilityBlock(KRFParser* pParser, int iBlockID);
    ~KRFTovrexVisibilityBlock() override;

    // Fails: "KRFTovrexVisibilityBlock::WriteBlock, not implemented yet".
    [[nodiscard]] bool WriteBlock() override;

    [[nodiscard]] bool GetDefaultVisible() const { return m_bDefaultVisible; }
    int GetNumSteps() const { return m_iNumSteps; }
    // Not supported: always false.
    [[nodiscard]] bool GetGlobalElementVisibility(KRFElementBlock* pElementBlock, int* piNumElements,
                                                  unsigned char** ppubVisible);

protected:
    [[nodiscard]] bool ParseListOption(const KRString& sWord, KRString& sOption) override;
    [[nodiscard]] bool RefuseOption(const KRString& sWord) override;
    [[nodiscard]] bool ReadHeaderRecord(int* piNumSteps, int* piDataSize) override;
    KRFBlockType ListedType() const override { return KRF_RESULTS; }
    const wchar_t* ListedName() const override { return L"Results block (*RESULTS)"; }
    [[nodiscard]] bool TrimsStepNames() const override { return true; }

private:
    bool m_bDefaultVisible;
};
