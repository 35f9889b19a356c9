// The scalar step result block: its options, header record and dump; the
// steps are the step result base's.

#include "KRFBlocks/KROKRFTovrexScalarBlock.h"

#include "KRF/KROKRFCommon.h"
#include "KRF/KROKRFParser.h"

// The scale factor of 1 and offset of 0 hold until a %SCALE_FACTOR or %OFFSET line replaces them.
KRFTovrexScalarBlock::KRFTovrexScalarBlock(KRFParser* pParser, int iBlockID)
    : KRFResultStepBlock(pParser, iBlockID, KRF_TOVREXSCALAR, KRF_RESULTS),
      m_fScaleFactor(1.0f),
      m_fOffset(0.0f)
{
}

bool KRFTovrexScalarBlock::ParseKindOption(const KRString& sWord, KRString& sOption)
{
    // The base gets the word first, and what it takes is done with. Only the rest is compared with
    // the two options of this block, and false is returned if neither fits.
    if (ParseDescriptionOrSection(sWord, sOption))
        return true;
    if (sWord == L"%SCALE_FACTOR")
    {
        // The value is the next word on the same line, taken from what is left in sOption.
        m_fScaleFactor = sOption.GetNextWord().AsFloat(0.0f);
        return true;
    }
    if (sWord == L"%OFFSET")
    {
        m_fOffset = sOption.GetNextWord().AsFloat(0.0f);
        return true;
    }
    return false;
}

bool KRFTovrexScalarBlock::ReadHeaderRecord(int* piNumSteps, int* piDataSize)
{
    return ReadScalarHeader(piNumSteps, piDataSize, false);
}

bool KRFTovrexScalarBlock::WriteASCIIOptions()
{
    return WriteNameWithSection();
}

int KRFTovrexScalarBlock::HeaderRecordSize() const
{
    // Has to stay the size of the record that WriteScalarHeader puts out.
    return static_cast<int>(sizeof(KRFScalarHeader));
}

bool KRFTovrexScalarBlock::WriteHeaderRecordAndSection(int iNumSteps, bool bSectionWritten)
{
    return WriteScalarHeader(iNumSteps, bSectionWritten);
}

KRString KRFTovrexScalarBlock::GetBlockInfo()
{
    return ScalarInfo();
}
