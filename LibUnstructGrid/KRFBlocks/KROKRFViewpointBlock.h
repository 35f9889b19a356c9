#pragma once

// KRFViewpointBlock: the "*VIEWPOINTS" block, one camera viewpoint per step
// (eye position, view reference point, view-up vector) with the step's
// number, name and time. Read only: writing fails. Steps are addressed by
// their position in the block.

#include "KRF/KROKRFBlock.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVector.h"

#include <array>
#include <vector>

class KRFViewpointBlock : public KRFBlock
{
public:
    KRFViewpointBlock(KRFParser* pParser, int iBlockID);
    ~KRFViewpointBlock() override;

    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    // Fails: "KRFViewpointBlock::WriteBlock, not implemented yet".
    [[nodiscard]] bool WriteBlock() override;
    // The number of steps.
    int GetSize() override;
    void FreeBlock() override;

    // The viewpoint of the step at a position; reads the block on demand.
    [[nodiscard]] bool GetViewpoint(int iStep, KRVector* pEye, KRVector* pVRP, KRVector* pVUP);
    const KRString& GetName() const { return m_sName; }
    // Of a read block: the step's number, name and time (the largest float:
    // none).
    int GetStepNumber(int iStep) const;
    KRString GetStepName(int iStep) const;
    float GetStepTime(int iStep) const;

private:
    [[nodiscard]] bool ParseASCII();
    [[nodiscard]] bool ParseBinary();
    [[nodiscard]] bool ReadASCII();
    [[nodiscard]] bool ReadBinary();
    [[nodiscard]] bool IsReadStep(int iStep) const;

    KRString m_sName;
    int m_iNumSteps;
    std::vector<std::array<KRVector, 3>> m_aViewpoints;
    std::vector<KRString> m_asStepNames;
    std::vector<float> m_afStepTimes;
    std::vector<int> m_aiStepNumbers;
};
