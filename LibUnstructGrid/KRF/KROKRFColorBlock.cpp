/*
 * Loads a text list of RGB colours in two passes and writes it back. ParseBlock checks and counts
 * the colour lines, notes the id and encoding options and leaves the next block's keyword line
 * pending; ReadBlock returns to the block start, allocates by that count, fills the arrays through
 * ReadColors and scales them. The count and the two option flags are shared by both passes, so
 * ParseBlock must have succeeded before ReadBlock, and ReadBlock before WriteBlock, which fails
 * without colours.
 */
#include "KRF/KROKRFColorBlock.h"

#include "Foundation/KROColor.h"
#include "KRF/KROKRFParser.h"
#include "Foundation/KROVector.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"

#include <climits>

KRFColorBlock::KRFColorBlock(KRFParser* pParser, int iBlockID)
    : KRFTextBlock(pParser, iBlockID, KRF_COLORS), m_bWithID(false), m_bByteColors(true), m_iNumColors(0)
{
}

KRFColorBlock::~KRFColorBlock() = default;

bool KRFColorBlock::ParseBlock()
{
    if (!StartTextBlock())
        return false;
    KRFParser& parser = *m_pParser;
    const bool bCheckLines = !parser.FastParsing();
    m_iNumColors = 0;
    if (!parser.ReadNextLine())
        return false;
    // A reference, not a copy: the loop does not fetch the line again and relies on each
    // ReadNextLine showing through it.
    const KRString& sLine = parser.GetCurrentLine();
    while (!sLine.IsEmpty() && sLine[0] != L'*')
    {
        if (sLine[0] == L'%')
        {
            KRString sOption(sLine);
            const KRString sWord = sOption.GetFirstWord();
            if (sWord == L"%NO_ID")
                m_bWithID = false;
            else if (sWord == L"%WITH_ID")
                m_bWithID = true;
            else if (sWord == L"%BYTE_COLORS")
                m_bByteColors = true;
            else if (sWord == L"%FLOAT_COLORS")
                m_bByteColors = false;
            else
                return Error(KRString(L"Unknown Identifier found in block."), ZVL_CODE_LOCATION);
        }
        else
        {
            // The id, when present, is one more word before the three components. Fast parsing
            // leaves this word count out.
            if (bCheckLines && sLine.GetNumWords() != (m_bWithID ? 4 : 3))
            {
                return Error(KRString(m_bWithID ? L"Error in normal values. \nEach line must contain 4 values when "
                                                  L"using %WITH_ID"
                                                : L"Error in normal values. \nEach line must contain 3 values when "
                                                  L"using %NO_ID (default)"),
                             ZVL_CODE_LOCATION);
            }
            // The count is an int and later sizes the arrays, so it stops before the increment
            // could overflow.
            if (m_iNumColors == INT_MAX)
                return Error(KRString(L"Too many colors in block"), ZVL_CODE_LOCATION);
            ++m_iNumColors;
        }
        if (!parser.ReadNextLine())
            return false;
    }
    // A non-empty line here starts with '*' and belongs to the next block; put back, it is the
    // next line the parser hands out. An empty line ends the block with nothing to put back.
    if (!sLine.IsEmpty())
        parser.SetPendingLine();
    m_bParsed = true;
    return true;
}

bool KRFColorBlock::ReadBlock()
{
    if (m_bRead)
        return true;
    if (!GotoBlockStart())
        return false;
    m_pColors.reset(new KRRGBColor[static_cast<size_t>(m_iNumColors)]);
    // Stays null without ids; ReadColors and WriteBlock test the pointer to tell whether an id
    // goes with each colour.
    m_piIDs.reset(m_bWithID ? new int[static_cast<size_t>(m_iNumColors)] : nullptr);
    if (!SkipHeader())
    {
        FreeBlock();
        return Error(KRString(L"Error skipping directives"), ZVL_CODE_LOCATION);
    }
    if (!ReadColors())
    {
        FreeBlock();
        return Error(KRString(L"Error reading normals values"), ZVL_CODE_LOCATION);
    }
    const float fDivisor = m_bByteColors ? 255.0f : 1.0f;
    // Bytes are divided by 255 before the clamp: 51 becomes 0.2, while 300 gives about 1.18 and is
    // held at 1. Float colours are divided by 1 and just clamped.
    for (int i = 0; i < m_iNumColors; ++i)
    {
        KRRGBColor& color = m_pColors[static_cast<size_t>(i)];
        float afComponents[3] = {color.r / fDivisor, color.g / fDivisor, color.b / fDivisor};
        for (float& fComponent : afComponents)
            fComponent = fComponent > 1.0f ? 1.0f : (fComponent < 0.0f ? 0.0f : fComponent);
        color.Set(afComponents[0], afComponents[1], afComponents[2]);
    }
    // Set last, so that a failed attempt is not taken for a finished read by the test at the top.
    m_bRead = true;
    return true;
}

// The colour lines as the first pass counted them: line by line, passing
// over option lines.
bool KRFColorBlock::ReadColors()
{
    KRVector vec;
    // No colour line: the value reader's own report.
    if (m_iNumColors == 0)
        return Read3DData(nullptr, &vec, nullptr, 0);
    KRFParser& parser = *m_pParser;
    for (int i = 0; i < m_iNumColors; ++i)
    {
        // Mended fault: option lines between the colour lines were read as
        // colours, and the last colours were lost.
        do
        {
            if (!parser.ReadNextLine() || parser.GetCurrentLine().IsEmpty())
                return false;
        } while (parser.GetCurrentLine()[0] == L'%');
        // The line was taken to look at its first character; put back, it is the one Read3DData
        // reads next.
        parser.SetPendingLine();
        if (!Read3DData(m_piIDs ? m_piIDs.get() + i : nullptr, &vec, nullptr, 1))
            return false;
        m_pColors[static_cast<size_t>(i)].Set(static_cast<float>(vec.x), static_cast<float>(vec.y),
                                              static_cast<float>(vec.z));
    }
    return true;
}

bool KRFColorBlock::WriteBlock()
{
    bool bWritten = true;
    if (!CanWriteText())
        return false;
    if (!m_pColors)
        return Error(KRString(L"No normals in block"), ZVL_CODE_LOCATION);
    KRFParser& parser = *m_pParser;
    bWritten = bWritten && WriteHeader();
    if (m_bWithID)
        bWritten = bWritten && parser.WriteLine(KRString(L"%WITH_ID"));
    // Mended fault: the colours held scaled to 0 to 1 were written as bytes
    // (or without an encoding, which reads as bytes), so they read back 255
    // times too small.
    bWritten = bWritten && parser.WriteLine(KRString(L"%FLOAT_COLORS"));
    for (int i = 0; i < m_iNumColors; ++i)
    {
        const KRRGBColor& color = m_pColors[static_cast<size_t>(i)];
        if (m_piIDs)
            bWritten = bWritten && parser.WriteLineForm(L"%d %g %g %g", m_piIDs[static_cast<size_t>(i)], color.r, color.g, color.b);
        else
            bWritten = bWritten && parser.WriteLineForm(L"%g %g %g", color.r, color.g, color.b);
    }
    return bWritten;
}

int KRFColorBlock::GetSize()
{
    return m_iNumColors;
}

void KRFColorBlock::FreeBlock()
{
    m_pColors.reset();
    m_piIDs.reset();
    m_bRead = false;
}
