#pragma once

// KRFTovrexVectorBlock: the "*TOVREXVECTOR" block, a vector result over the
// steps: per step the ids of the *RESULTS blocks holding its values. Unlike
// the scalar block it keeps steps with repeated numbers.

#include "KRFBlocks/KROKRFResultStepBlock.h"
#include "Foundation/KROVector.h"

class KRFTovrexVectorBlock : public KRFResultStepBlock
{
public:
    KRFTovrexVectorBlock(KRFParser* pParser, int iBlockID);

    KRString GetBlockInfo() override;

    [[nodiscard]] bool IsMappingPresent(int iMapping, int iStepIndex) const
    {
        return IsMappingInSteps(iMapping, iStepIndex);
    }
    int GetSectionID() const { return m_iSectionID; }
    void SetResultSection(int iSectionID) { m_iSectionID = iSectionID; }
    int GetDescriptionID() const { return m_iDescriptionID; }
    float GetScaleFactor() const { return m_fScaleFactor; }
    const KRVector& GetOffset() const { return m_vOffset; }
    [[nodiscard]] bool GetXValues() const { return m_bXValues; }
    [[nodiscard]] bool GetYValues() const { return m_bYValues; }
    [[nodiscard]] bool GetZValues() const { return m_bZValues; }
    [[nodiscard]] bool GetDeformation() const { return m_bDeformation; }

protected:
    [[nodiscard]] bool ParseKindOption(const KRString& sWord, KRString& sOption) override;
    [[nodiscard]] bool ReadHeaderRecord(int* piNumSteps, int* piDataSize) override;
    [[nodiscard]] bool WriteASCIIOptions() override;
    [[nodiscard]] bool WriteHeaderRecordAndSection(int iNumSteps, bool bSectionWritten) override;
    int HeaderRecordSize() const override;

private:
    float m_fScaleFactor;
    KRVector m_vOffset;
    bool m_bXValues;
    bool m_bYValues;
    bool m_bZValues;
    bool m_bDeformation;
};
