#pragma once

// KRFTovrexVisibilityBlock: the "*TOVREXVISIBILITY" block, a visibility
// result over the steps: one default (elements visible or invisible) and per
// step the ids of the *RESULTS blocks whose per-element values say which
// elements are not in their default state. Steps stand in file order in plain
// per-step arrays. Read only: writing it is not implemented.

#include "KROKRFBlock.h"
#include "KROIntArray.h"
#include "KROString.h"

#include <vector>

class KRFElementBlock;

class KRFTovrexVisibilityBlock : public KRFBlock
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

    // By global step index (step number index + 1, see KRGetStepIndex); -1
    // when no step applies (also before the block is read).
    int GetNumResultBlocks(int iStepIndex) const;
    int GetResultBlockID(int iStepIndex, int i) const;

    bool GetDefaultVisible() const { return m_bDefaultVisible; }
    // The name, or the description when the name is empty.
    KRString GetName() const;
    int GetDescriptionID() const { return m_iDescriptionID; }
    int GetNumSteps() const { return m_iNumSteps; }
    // The number of the last step in file order; 0 before reading.
    int GetLastStepNumber() const;
    // Per step, empty before reading.
    const std::vector<KRString>& GetStepNames() const { return m_asStepNames; }
    const std::vector<float>& GetStepTimes() const { return m_afStepTimes; }
    // Not supported: always false.
    bool GetGlobalElementVisibility(KRFElementBlock* pElementBlock, int* piNumElements, unsigned char** ppubVisible);

private:
    bool ParseASCII();
    bool ParseBinary();
    bool ReadASCII();
    bool ReadBinary();
    // The step position in force at a step index, -1 when none.
    int GetStepPosition(int iStepIndex) const;

    KRString m_sName;
    KRString m_sDescription;
    int m_iDescriptionID;
    int m_iNumSteps;
    bool m_bDefaultVisible;
    std::vector<KRIntArray> m_aaiResultBlockIDs;
    std::vector<int> m_aiNumResultBlocks;
    std::vector<KRString> m_asStepNames;
    std::vector<float> m_afStepTimes;
    std::vector<int> m_aiStepNumbers;
    bool m_bStepNumbersAscend;
};
