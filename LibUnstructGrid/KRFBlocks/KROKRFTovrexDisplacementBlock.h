#pragma once

// KRFTovrexDisplacementBlock: the "*TOVREXDISPLACEMENT" block, a displacement
// result over the steps (relative displacements or absolute positions, with
// a default display scale factor): per step the ids of the *RESULTS blocks
// holding its values. It keeps steps with repeated numbers.

#include "KRFBlocks/KROKRFResultStepBlock.h"

class KRFTovrexDisplacementBlock : public KRFResultStepBlock
{
public:
    KRFTovrexDisplacementBlock(KRFParser* pParser, int iBlockID);

    KRString GetBlockInfo() override;

    float GetDefaultScaleFactor() const { return m_fDefaultScaleFactor; }
    void SetDefaultScaleFactor(float fScaleFactor) { m_fDefaultScaleFactor = fScaleFactor; }
    [[nodiscard]] bool GetRelativeDisplacementResults() const { return m_bRelativeDisplacementResults; }
    void SetRelativeDisplacementResults(bool bRelative) { m_bRelativeDisplacementResults = bRelative; }

protected:
    [[nodiscard]] bool ParseKindOption(const KRString& sWord, KRString& sOption) override;
    [[nodiscard]] bool ReadHeaderRecord(int* piNumSteps, int* piDataSize) override;
    [[nodiscard]] bool WriteASCIIOptions() override;
    [[nodiscard]] bool WriteHeaderRecordAndSection(int iNumSteps, bool bSectionWritten) override;
    int HeaderRecordSize() const override;

private:
    float m_fDefaultScaleFactor;
    bool m_bRelativeDisplacementResults;
};
