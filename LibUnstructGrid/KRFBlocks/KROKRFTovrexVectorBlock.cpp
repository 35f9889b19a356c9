// The vector step result block: its options; header record, name line and
// dump are those of the scalar kind.

#include "KRFBlocks/KROKRFTovrexVectorBlock.h"

#include "KRF/KROKRFCommon.h"

// Adds the vector kind's own ASCII options to the step result base and passes header record, name
// line and dump on to the base's shared routines. The values set by ParseKindOption are kept in
// members that the getters return.
KRFTovrexVectorBlock::KRFTovrexVectorBlock(KRFParser* pParser, int iBlockID)
    : KRFResultStepBlock(pParser, iBlockID, KRF_TOVREXVECTOR, KRF_RESULTS),
      m_fScaleFactor(1.0f),
      m_bXValues(false),
      m_bYValues(false),
      m_bZValues(false),
      m_bDeformation(false)
{
    m_bKeepRepeatedSteps = true;
}

bool KRFTovrexVectorBlock::ParseKindOption(const KRString& sWord, KRString& sOption)
{
    // The options shared with other kinds are tried first; only words not taken there reach the
    // tests below.
    if (ParseDescriptionOrSection(sWord, sOption))
        return true;
    if (sWord == L"%XVALUES" || sWord == L"%YVALUES" || sWord == L"%ZVALUES")
    {
        // The three flags exclude each other and the last line wins: "%YVALUES" after "%XVALUES"
        // leaves only m_bYValues set.
        m_bXValues = sWord == L"%XVALUES";
        m_bYValues = sWord == L"%YVALUES";
        m_bZValues = sWord == L"%ZVALUES";
        return true;
    }
    if (sWord == L"%DEFORMATION" || sWord == L"%VECTOR_VALUES")
    {
        m_bDeformation = sWord == L"%DEFORMATION";
        return true;
    }
    if (sWord == L"%SCALE_FACTOR")
    {
        m_fScaleFactor = sOption.GetNextWord().AsFloat(0.0f);
        return true;
    }
    if (sWord == L"%OFFSET")
    {
        // The three locals fix the order in which the words are taken. As arguments of one call,
        // the GetNextWord calls could run in any order and mix up the coordinates.
        const float fX = sOption.GetNextWord().AsFloat(0.0f);
        const float fY = sOption.GetNextWord().AsFloat(0.0f);
        const float fZ = sOption.GetNextWord().AsFloat(0.0f);
        m_vOffset.Set(fX, fY, fZ);
        return true;
    }
    return false;
}

bool KRFTovrexVectorBlock::ReadHeaderRecord(int* piNumSteps, int* piDataSize)
{
    return ReadScalarHeader(piNumSteps, piDataSize, true);
}

bool KRFTovrexVectorBlock::WriteASCIIOptions()
{
    return WriteNameWithSection();
}

int KRFTovrexVectorBlock::HeaderRecordSize() const
{
    return static_cast<int>(sizeof(KRFScalarHeader));
}

bool KRFTovrexVectorBlock::WriteHeaderRecordAndSection(int iNumSteps, bool bSectionWritten)
{
    return WriteScalarHeader(iNumSteps, bSectionWritten);
}

KRString KRFTovrexVectorBlock::GetBlockInfo()
{
    return ScalarInfo();
}
