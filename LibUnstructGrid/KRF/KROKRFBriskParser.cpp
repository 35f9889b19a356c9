// The Brisk parser: the plain checks first, then the Brisk header.
//
// An appended header is told apart by its third word: 251271 in the plain
// layout, -251271 in the Brisk one (whose fourth word is a magic word, where
// the plain layout has its version). Any other third word is skipped the
// plain way, as the plain parser does, so this parser accepts every file the
// plain one accepts.

#include "KRF/KROKRFBriskParser.h"

#include "Foundation/KROFile.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlCodeLocation.h"
#include "zvlFile.h"
#include "zvlString.h"

#include <cstdint>
#include <cstdio>

namespace {

// The Brisk header words from the first to the fifth; the sixth is passed
// over.
const int32_t g_aiBriskMagic[5] = {KRF_BINARY_MAGIC_1, KRF_BINARY_MAGIC_2, KRF_BRISK_MAGIC_3, KRF_BRISK_MAGIC_4,
                                   KRF_BRISK_MAGIC_5};
const int KRF_BRISK_LEADING_WORDS = 6;

bool IsBriskMagic(const int32_t* piWords)
{
    for (int i = 0; i < 5; ++i)
    {
        if (piWords[i] != g_aiBriskMagic[i])
            return false;
    }
    return true;
}

} // namespace

KRFBriskParser::KRFBriskParser(KRString sInputFile) : KRFParser(sInputFile), m_bBriskFile(false)
{
}

KRFBriskParser::~KRFBriskParser() = default;

bool KRFBriskParser::IsBriskFile() const
{
    return m_bBriskFile;
}

bool KRFBriskParser::WriteEOB()
{
    return Write(KRF_BRISK_END_OF_BLOCK);
}

bool KRFBriskParser::IsKRFFile(KRString sFileName, bool* pbBriskFile)
{
    if (KRFParser::IsKRFFile(sFileName, pbBriskFile))
        return true;
    FILE* pFile = zvl::File::openForReading(KRZvlConvertApi::toString(sFileName));
    if (!pFile)
        return false;
    if (pbBriskFile)
        *pbBriskFile = false;
    bool bBrisk = false;
    if (KRCheckBinary(pFile))
    {
        int32_t aiWords[KRF_BRISK_LEADING_WORDS] = {};
        if (std::fread(aiWords, 4, KRF_BRISK_LEADING_WORDS, pFile) == static_cast<size_t>(KRF_BRISK_LEADING_WORDS))
        {
            if (aiWords[0] != KRF_BINARY_MAGIC_1)
                KRByteSwap(reinterpret_cast<unsigned char*>(aiWords), 4, KRF_BRISK_LEADING_WORDS);
            bBrisk = IsBriskMagic(aiWords);
        }
    }
    std::fclose(pFile);
    if (pbBriskFile)
        *pbBriskFile = bBrisk;
    return bBrisk;
}

bool KRFBriskParser::IsEndOfBlock(int iValue) const
{
    return iValue == KRF_END_OF_BLOCK || iValue == KRF_BRISK_END_OF_BLOCK;
}

bool KRFBriskParser::CheckFileHeader()
{
    m_bBriskFile = false;
    // Without an open file the plain check would only assert; the missing
    // file is reported here instead.
    if (!m_pInFile)
    {
        LogError(zvl::String("Error opening KRF file: '%1'").arg(KRZvlConvertApi::toString(m_sInputFile)),
                 ZVL_CODE_LOCATION);
        return false;
    }
    if (KRFParser::CheckFileHeader())
        return true;

    m_bBinary = KRCheckBinary(m_pInFile);
    if (!m_bBinary)
    {
        LogError(zvl::String("ASCII KRFBr not supported"), ZVL_CODE_LOCATION);
        return false;
    }
    m_bSwapBytes = KRCheckSwap(m_pInFile, KRF_BINARY_MAGIC_1, KRF_BINARY_MAGIC_1);
    // Both tests read the file from its start and go back there; the
    // buffered reader starts there too.
    DropReadBuffer(0);
    // The plain check may have stopped inside a line or a word.
    m_bPendingLine = false;
    int32_t aiWords[KRF_BRISK_LEADING_WORDS] = {};
    for (int32_t& iWord : aiWords)
    {
        if (!ReadOneInt(&iWord))
            return false;
    }
    if (!IsBriskMagic(aiWords))
    {
        LogError(zvl::String("This file is not a properly formatted KRF Brisk file"), ZVL_CODE_LOCATION);
        return false;
    }
    m_bBriskFile = true;
    if (!ReadOneInt(&m_iFileVersion))
        return false;
    if (m_iFileVersion >= 3)
    {
        LogError(zvl::String("Wrong KRF file version"), ZVL_CODE_LOCATION);
        return false;
    }
    return ReadFileInfo();
}

bool KRFBriskParser::SkipMidFileHeader(int iFirstWord)
{
    if (iFirstWord != KRF_BINARY_MAGIC_1)
        return false;
    int iSecond = 0;
    int iThird = 0;
    if (!ReadOneInt(&iSecond) || !ReadOneInt(&iThird))
        return false;
    // Plain: the version word follows; Brisk: two magic words, the
    // passed-over word and the version.
    return SkipWordsAndInfo(iThird == KRF_BRISK_MAGIC_3 ? 4 : 1);
}

bool KRFBriskParser::SkipHeader()
{
    if (!m_bBriskFile)
        return KRFParser::SkipHeader();
    if (GotoFilePos(0) != 0)
        return false;
    m_iLineNumber = 0;
    return SkipWordsAndInfo(KRF_BRISK_LEADING_WORDS + 1);
}
