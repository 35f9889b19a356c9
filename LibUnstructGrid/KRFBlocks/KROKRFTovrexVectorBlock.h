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

    bool IsMappingPresent(int iMapping, int iStepIndex) const { return IsMappingInSteps(iMapping, iStepIndex); }
    int GetSectionID() const { return m_iSectionID; }
    void SetResultSection(int iSectionID) { m_iSectionID = iSectionID; }
    int GetDescriptionID() const { return m_iDescriptionID; }
    float GetScaleFactor() const { return m_fScaleFactor; }
    const KRVector& GetOffset() const { return m_vOffset; }
    bool GetXValues() const { return m_bXValues; }
    bool GetYValues() const { return m_bYValues; }
    bool GetZValues() const { return m_bZValues; }
    bool GetDeformation() const { return m_bDeformation; }

protected:
    bool ParseKindOption(const KRString& sWord, KRString& sOption) override;
    bool ReadHeaderRecord(int* piNumSteps, int* piDataSize) override;
    void WriteASCIIOptions() override;
    bool WriteHeaderRecordAndSection(int iNumSteps, bool bSectionWritten) override;

private:
    float m_fScaleFactor;
    KRVector m_vOffset;
    bool m_bXValues;
    bool m_bYValues;
    bool m_bZValues;
    bool m_bDeformation;
};
