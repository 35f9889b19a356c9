#pragma once

// KRFTovrexTransformationBlock: the "*TOVREXTRANSFORMATION" block, a
// transformation result over the steps: per step the ids of the
// *TRANSFORMATIONRESULT blocks holding the part transformations.

#include "KRFBlocks/KROKRFResultStepBlock.h"

class KRFTovrexTransformationBlock : public KRFResultStepBlock
{
public:
    KRFTovrexTransformationBlock(KRFParser* pParser, int iBlockID);

    KRString GetBlockInfo() override;

protected:
    [[nodiscard]] bool ParseKindOption(const KRString& sWord, KRString& sOption) override;
    [[nodiscard]] bool ReadHeaderRecord(int* piNumSteps, int* piDataSize) override;
    [[nodiscard]] bool WriteASCIIOptions() override;
    [[nodiscard]] bool WriteHeaderRecordAndSection(int iNumSteps, bool bSectionWritten) override;
    int HeaderRecordSize() const override;
};
