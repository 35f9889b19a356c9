/*
 * Takes the text between %BEGIN and %END into memory in ParseBlock; ReadBlock later only moves
 * past the same lines, and WriteBlock puts the stored text back between the two words. Both passes
 * see the parser's current line through a reference, so each ReadNextLine call changes what sLine
 * shows. An empty current line counts as the end of the input, since a blank text line still holds
 * its line end.
 */
#include "KRF/KROKRFDescriptionBlock.h"

#include "KRF/KROKRFParser.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"

namespace {

const wchar_t* const MSG_NO_END = L"No end of description block found. Missing %END";

// The first word of a line by the word rules (blanks, tabs and commas
// separate; the line end is not part of it).
KRString DescriptionFirstWord(const KRString& sLine)
{
    // Works on a copy, so the parser's line stays whole for ParseBlock to store.
    KRString sCopy(sLine);
    return sCopy.GetFirstWord();
}

} // namespace

KRFDescriptionBlock::KRFDescriptionBlock(KRFParser* pParser, int iBlockID)
    : KRFTextBlock(pParser, iBlockID, KRF_DESCRIPTION)
{
}

bool KRFDescriptionBlock::ParseBlock()
{
    if (!StartTextBlock())
        return false;
    KRFParser& parser = *m_pParser;
    m_sDescription = L"";
    if (!parser.ReadNextLine())
        return false;
    const KRString& sLine = parser.GetCurrentLine();
    if (DescriptionFirstWord(sLine) != KRString(L"%BEGIN"))
        return Error(KRString(L"%BEGIN not found in *DESCRIPTION block"), ZVL_CODE_LOCATION);
    if (!parser.ReadNextLine())
        return false;
    while (!sLine.IsEmpty() && DescriptionFirstWord(sLine) != KRString(L"%END"))
    {
        // An asterisk in the first column starts another block, so no text line can begin with
        // one.
        if (sLine[0] == L'*')
            return Error(KRString(MSG_NO_END), ZVL_CODE_LOCATION);
        m_sDescription += sLine;
        if (!parser.ReadNextLine())
            return false;
    }
    if (sLine.IsEmpty())
        return Error(KRString(MSG_NO_END), ZVL_CODE_LOCATION);
    m_bParsed = true;
    return true;
}

bool KRFDescriptionBlock::ReadBlock()
{
    if (m_bRead)
        return true;
    if (!GotoBlockStart())
        return false;
    KRFParser& parser = *m_pParser;
    const KRString& sLine = parser.GetCurrentLine();
    do
    {
        if (!parser.ReadNextLine())
            return false;
    } while (!sLine.IsEmpty() && sLine[0] != L'*' && DescriptionFirstWord(sLine) != KRString(L"%END"));
    // The line met here belongs to the next block, so it is handed back to the parser.
    if (!sLine.IsEmpty() && sLine[0] == L'*')
        parser.SetPendingLine();
    m_bRead = true;
    return true;
}

bool KRFDescriptionBlock::WriteBlock()
{
    if (!CanWriteText())
        return false;
    // The stored lines keep their line ends, so an empty line follows the
    // text; readers skip it.
    return WriteHeader() && m_pParser->WriteLine(KRString(L"%BEGIN")) && m_pParser->WriteLine(m_sDescription) &&
           m_pParser->WriteLine(KRString(L"%END"));
}

int KRFDescriptionBlock::GetSize()
{
    return m_sDescription.GetNumLines();
}

void KRFDescriptionBlock::FreeBlock()
{
    // Only the flag is cleared: the next ReadBlock walks over the lines again.
    m_bRead = false;
}
