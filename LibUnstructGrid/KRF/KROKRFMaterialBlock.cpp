/*
 * Takes a surface material from keyword lines and writes it back in a fixed order. ParseBlock
 * matches each line against one table, which gives the expected value count, and stores the
 * numbers in the member with the same position. ReadBlock and FreeBlock touch only the file
 * position and the read flag, so the values survive any number of read and free cycles.
 */
#include "KRF/KROKRFMaterialBlock.h"

#include "KRF/KROKRFParser.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"

namespace {

// The parameter lines: keyword, number of values, and the message when a
// line holds another number of values.
struct MaterialParameter
{
    const wchar_t* pszKeyword;
    int iNumValues;
    const wchar_t* pszCountMessage;
};

// Row order is shared: row i belongs to entry i of apfValues in ParseBlock, and WriteBlock takes
// rows 0 to 3 as colours, 4 as shininess and 5 as alpha. Moving a row means changing both.
const MaterialParameter g_aParameters[] = {
    {L"%AMBIENT", 3, L"Not 3 parameters to %AMBIENT section"},
    {L"%DIFFUSE", 3, L"Not 3 parameters to %DIFFUSE section"},
    {L"%SPECULAR", 3, L"Not 3 parameters to %SPECULAR section"},
    {L"%EMISSIVE", 3, L"Not 3 parameters to %EMISSIVE section"},
    {L"%SHININESS", 1, L"Not 3 parameters to %SHININESS section"},
    {L"%ALPHA", 1, L"Not 3 parameters to %ALPHA section"},
};
const int NUM_PARAMETERS = static_cast<int>(sizeof g_aParameters / sizeof g_aParameters[0]);

} // namespace

// These defaults stay in force for every keyword the block leaves out.
KRFMaterialBlock::KRFMaterialBlock(KRFParser* pParser, int iBlockID)
    : KRFTextBlock(pParser, iBlockID, KRF_MATERIALS),
      m_afAmbient{0.2f, 0.2f, 0.2f},
      m_afDiffuse{0.8f, 0.8f, 0.8f},
      m_afSpecular{0.0f, 0.0f, 0.0f},
      m_afEmissive{0.0f, 0.0f, 0.0f},
      m_fShininess(0.0f),
      m_fAlpha(1.0f)
{
}

bool KRFMaterialBlock::ParseBlock()
{
    if (!StartTextBlock())
        return false;
    KRFParser& parser = *m_pParser;
    float* const apfValues[NUM_PARAMETERS] = {m_afAmbient, m_afDiffuse, m_afSpecular, m_afEmissive, &m_fShininess,
                                              &m_fAlpha};
    if (!parser.ReadNextLine())
        return false;
    // A reference to the parser's own line string, so each ReadNextLine below also renews what the
    // loop condition tests.
    const KRString& sLine = parser.GetCurrentLine();
    while (!sLine.IsEmpty() && sLine[0] != L'*')
    {
        KRString sWords(sLine);
        const KRString sKeyword = sWords.GetFirstWord();
        int iParameter = 0;
        while (iParameter < NUM_PARAMETERS && sKeyword != KRString(g_aParameters[iParameter].pszKeyword))
            ++iParameter;
        if (iParameter == NUM_PARAMETERS)
            return Error(KRString(L"Unknown Identifier found in block."), ZVL_CODE_LOCATION);
        const MaterialParameter& parameter = g_aParameters[iParameter];
        // The word count includes the keyword: "%AMBIENT 0.1 0.2 0.3" has 4 words for 3 values.
        if (sWords.GetNumWords() != parameter.iNumValues + 1)
            return Error(KRString(parameter.pszCountMessage), ZVL_CODE_LOCATION);
        // A repeated keyword overwrites the earlier values, so the last line wins.
        for (int i = 0; i < parameter.iNumValues; ++i)
            apfValues[iParameter][i] = sWords.GetNextWord().AsFloat(0.0f);
        if (!parser.ReadNextLine())
            return false;
    }
    // A non-empty line here is the next block's keyword line; it is handed back so that the block
    // scan reads it again.
    if (!sLine.IsEmpty())
        parser.SetPendingLine();
    m_bParsed = true;
    return true;
}

bool KRFMaterialBlock::ReadBlock()
{
    if (m_bRead)
        return true;
    if (!GotoBlockStart())
        return false;
    // Passes over the parameter lines; at the end of the file there is
    // nothing to hand back, which is no failure.
    static_cast<void>(SkipHeader());
    m_bRead = true;
    return true;
}

bool KRFMaterialBlock::WriteBlock()
{
    if (!CanWriteText())
        return false;
    KRFParser& parser = *m_pParser;
    const float* const apfColours[] = {m_afAmbient, m_afDiffuse, m_afSpecular, m_afEmissive};
    bool bWritten = WriteHeader();
    // %g keeps six significant digits, so 0.1234567 is written as 0.123457.
    for (int i = 0; i < 4 && bWritten; ++i)
    {
        const float* pfColour = apfColours[i];
        bWritten = parser.WriteLineForm(L"%ls %g %g %g", g_aParameters[i].pszKeyword, pfColour[0], pfColour[1],
                                        pfColour[2]);
    }
    return bWritten && parser.WriteLineForm(L"%ls %g", g_aParameters[4].pszKeyword, m_fShininess) &&
           parser.WriteLineForm(L"%ls %g", g_aParameters[5].pszKeyword, m_fAlpha);
}

int KRFMaterialBlock::GetSize()
{
    return 1;
}

void KRFMaterialBlock::FreeBlock()
{
    m_bRead = false;
}
