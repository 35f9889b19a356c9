#pragma once

// KRFTovrexScalarBlock: the "*TOVREXSCALAR" block, a scalar result over the
// steps: per step the ids of the *RESULTS blocks holding its values.

#include "KRFBlocks/KROKRFResultStepBlock.h"

class KRFTovrexScalarBlock : public KRFResultStepBlock
{
public:
    KRFTovrexScalarBlock(KRFParser* pParser, int iBlockID);

    KRString GetBlockInfo() override;

    // Whether a listed *RESULTS block of the step index (every index with
    // -1) has the mapping type.
    [[nodiscard]] bool IsMappingPresent(int iMapping, int iStepIndex) const
    {
        return IsMappingInSteps(iMapping, iStepIndex);
    }
    int GetSectionID() const { return m_iSectionID; }
    void SetResultSection(int iSectionID) { m_iSectionID = iSectionID; }
    int GetDescriptionID() const { return m_iDescriptionID; }
    float GetScaleFactor() const { return m_fScaleFactor; }
    float GetOffset() const { return m_fOffset; }

protected:
    [[nodiscard]] bool ParseKindOption(const KRString& sWord, KRString& sOption) override;
    [[nodiscard]] bool ReadHeaderRecord(int* piNumSteps, int* piDataSize) override;
    [[nodiscard]] bool WriteASCIIOptions() override;
    [[nodiscard]] bool WriteHeaderRecordAndSection(int iNumSteps, bool bSectionWritten) override;
    int HeaderRecordSize() const override;

private:
    float m_fScaleFactor;
    float m_fOffset;
};
