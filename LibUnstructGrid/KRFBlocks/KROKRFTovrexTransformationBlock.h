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
    bool ParseKindOption(const KRString& sWord, KRString& sOption) override;
    bool ReadHeaderRecord(int* piNumSteps, int* piDataSize) override;
    void WriteASCIIOptions() override;
    bool WriteHeaderRecordAndSection(int iNumSteps, bool bSectionWritten) override;
};
