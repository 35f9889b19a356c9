// The 2D plot data block: first pass, on-demand read and writer.
//
// An ASCII data line is split into items at the separator (outside double
// quotes) on the parser's line itself and each item converted where it
// stands, so a table of millions of values makes no string per value. Binary
// rows are read a piece at a time and spread over the variables; writing does
// the reverse. A row line can hold at most 8191 characters, which the line
// reader takes as one line: a table with longer rows is refused by the ASCII
// writer rather than written in a form that does not read back.

#include "KRFBlocks/KROKRF2DPlotDataBlock.h"

#include "KRFBlocks/KROKRFBlockTools.h"
#include "KRF/KROKRFParser.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlNumberParser.h"
#include "zvlString.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cwctype>
#include <string>

namespace {

const int KRF_MAX_LINE_LENGTH = 8191;
// Rows of binary tables are moved in pieces of this many values.
const int KRF_PIECE_VALUES = 1 << 16;
// What a binary variable takes before the rows: its name and type.
const long long KRF_VARIABLE_RECORD_SIZE = 84;

enum Section
{
    SECTION_NONE,
    SECTION_NAMES,
    SECTION_TYPES,
    SECTION_UNITS,
    SECTION_DATA
};

Section SectionOf(const KRString& sWord)
{
    if (sWord == L"%VARIABLE_NAMES")
        return SECTION_NAMES;
    if (sWord == L"%VARIABLE_TYPES")
        return SECTION_TYPES;
    if (sWord == L"%VARIABLE_UNITS")
        return SECTION_UNITS;
    if (sWord == L"%DATA")
        return SECTION_DATA;
    return SECTION_NONE;
}

bool IsTrimmed(wchar_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) || std::iswcntrl(static_cast<wint_t>(c));
}

// The next item of a line from p: up to the separator outside double quotes
// (or the line end); [*ppBegin, *ppEnd) is the item without surrounding white
// space and control characters. Returns where the next item starts, or null
// after the last one.
const wchar_t* NextItem(const wchar_t* p, wchar_t cSeparator, const wchar_t** ppBegin, const wchar_t** ppEnd)
{
    const wchar_t* pItemEnd = p;
    bool bQuoted = false;
    while (*pItemEnd && (bQuoted || *pItemEnd != cSeparator))
    {
        if (*pItemEnd == L'"')
            bQuoted = !bQuoted;
        ++pItemEnd;
    }
    const wchar_t* pBegin = p;
    const wchar_t* pEnd = pItemEnd;
    while (pBegin < pEnd && IsTrimmed(*pBegin))
        ++pBegin;
    while (pEnd > pBegin && IsTrimmed(pEnd[-1]))
        --pEnd;
    *ppBegin = pBegin;
    *ppEnd = pEnd;
    return *pItemEnd ? pItemEnd + 1 : nullptr;
}

// The item without its double quotes.
KRString ItemText(const wchar_t* pBegin, const wchar_t* pEnd)
{
    std::wstring text;
    for (const wchar_t* p = pBegin; p < pEnd; ++p)
    {
        if (*p != L'"')
            text.push_back(*p);
    }
    return KRString(text.c_str());
}

// An item read as a number (quotes ignored); 0 when it is none.
float ItemValue(const wchar_t* pBegin, const wchar_t* pEnd)
{
    while (pBegin < pEnd && *pBegin == L'"')
        ++pBegin;
    while (pEnd > pBegin && pEnd[-1] == L'"')
        --pEnd;
    const wchar_t* pNumberEnd = nullptr;
    const float fValue = zvl::NumberParser::parseFloat(pBegin, &pNumberEnd);
    return pNumberEnd == pEnd && pEnd > pBegin ? fValue : 0.0f;
}

} // namespace

KRF2DPlotDataBlock::KRF2DPlotDataBlock(KRFParser* pParser, int iBlockID)
    : KRFBlock(pParser, iBlockID), m_iSeparator(' '), m_iNumVariables(0), m_iNumRows(0)
{
    m_blockType = KRF_2DPLOTDATA;
}

KRF2DPlotDataBlock::~KRF2DPlotDataBlock() = default;

int KRF2DPlotDataBlock::GetSize()
{
    return m_iNumVariables;
}

void KRF2DPlotDataBlock::FreeBlock()
{
    m_apValues.clear();
    m_bRead = false;
}

bool KRF2DPlotDataBlock::IsVariable(int iVariableIndex) const
{
    return iVariableIndex >= 0 && iVariableIndex < m_iNumVariables &&
           iVariableIndex < static_cast<int>(m_apValues.size());
}

KRFloatArray* KRF2DPlotDataBlock::GetValues(int iVariableIndex) const
{
    ZVL_ASSERT_MSG(IsVariable(iVariableIndex), "(iVariableIndex >= 0) && (iVariableIndex < m_iNumVariables)");
    return IsVariable(iVariableIndex) ? m_apValues[static_cast<size_t>(iVariableIndex)].get() : nullptr;
}

void KRF2DPlotDataBlock::GetValues(int iVariableIndex, KRFloatArray* pafValues) const
{
    ZVL_ASSERT_MSG(pafValues, "pafValues");
    const KRFloatArray* pValues = GetValues(iVariableIndex);
    if (pafValues && pValues)
        *pafValues = *pValues;
}

int KRF2DPlotDataBlock::GetNumRows() const
{
    return m_apValues.empty() ? 0 : m_apValues[0]->GetNumItems();
}

void KRF2DPlotDataBlock::MakeValueArrays(int iReserve)
{
    m_apValues.clear();
    for (int i = 0; i < m_iNumVariables; ++i)
    {
        m_apValues.emplace_back(new KRFloatArray);
        if (iReserve > 0)
            m_apValues.back()->Alloc(iReserve);
    }
}

bool KRF2DPlotDataBlock::SetNumVariables(int iNumVariables)
{
    m_iNumVariables = iNumVariables > 0 ? iNumVariables : 0;
    m_asNames.Free();
    m_asUnits.Free();
    m_aiTypes.Free();
    MakeValueArrays(0);
    if (m_iNumVariables > 0)
    {
        m_asNames.Alloc(m_iNumVariables, -1, true);
        m_asUnits.Alloc(m_iNumVariables, -1, true);
        m_aiTypes.Alloc(m_iNumVariables, -1, true);
        m_aiTypes.SetAllItems(0);
    }
    return true;
}

bool KRF2DPlotDataBlock::SetVariableName(int iVariableIndex, const KRString& sName)
{
    ZVL_ASSERT_RETURN(iVariableIndex >= 0 && iVariableIndex < m_asNames.GetNumItems(), false);
    m_asNames.Set(iVariableIndex, sName);
    return true;
}

bool KRF2DPlotDataBlock::SetVariableUnit(int iVariableIndex, const KRString& sUnit)
{
    ZVL_ASSERT_RETURN(iVariableIndex >= 0 && iVariableIndex < m_asUnits.GetNumItems(), false);
    m_asUnits.Set(iVariableIndex, sUnit);
    return true;
}

bool KRF2DPlotDataBlock::SetVariableType(int iVariableIndex, int iType)
{
    ZVL_ASSERT_RETURN(iVariableIndex >= 0 && iVariableIndex < m_aiTypes.GetNumItems(), false);
    m_aiTypes.Set(iVariableIndex, iType);
    return true;
}

bool KRF2DPlotDataBlock::AddRow()
{
    for (const std::unique_ptr<KRFloatArray>& pValues : m_apValues)
        pValues->AddGrow(FLT_MAX);
    return true;
}

bool KRF2DPlotDataBlock::SetVariableValue(int iVariableIndex, float fValue)
{
    ZVL_ASSERT_RETURN(IsVariable(iVariableIndex), false);
    KRFloatArray& afValues = *m_apValues[static_cast<size_t>(iVariableIndex)];
    if (afValues.GetNumItems() == 0)
        return KRFLogError(m_logger, "Inconsistent data");
    afValues.Set(afValues.GetNumItems() - 1, fValue);
    return true;
}

bool KRF2DPlotDataBlock::SetNumRows(int iNumRows)
{
    for (const std::unique_ptr<KRFloatArray>& pValues : m_apValues)
    {
        if (iNumRows < 1)
            pValues->Free();
        else
            pValues->Alloc(iNumRows, -1, true);
    }
    return true;
}

bool KRF2DPlotDataBlock::SetAllVariableValues(int iVariableIndex, const KRFloatArray& afValues)
{
    ZVL_ASSERT_RETURN(IsVariable(iVariableIndex), false);
    KRFloatArray& afOwn = *m_apValues[static_cast<size_t>(iVariableIndex)];
    if (afValues.GetNumItems() != afOwn.GetNumItems())
        return KRFLogError(m_logger, "Inconsistent data");
    afOwn = afValues;
    return true;
}

// ---------------------------------------------------------------------------
// First pass

bool KRF2DPlotDataBlock::ParseBlock()
{
    if (!SetBlockStart())
        return false;
    m_iNumVariables = 0;
    m_iNumRows = 0;
    if (!(m_pParser->IsAsciiFile() ? ParseASCII() : ParseBinary()))
        return false;
    m_bParsed = true;
    return true;
}

bool KRF2DPlotDataBlock::ParseASCII()
{
    KRFParser& parser = *m_pParser;
    const KRString& sLine = parser.GetCurrentLine();
    Section section = SECTION_NONE;
    long long iNumVariables = 0;
    long long iNumValues = 0;
    for (;;)
    {
        const int iLine = KRFNextBlockLine(parser);
        if (iLine < 0)
            return false;
        if (iLine == 0)
            break;
        if (sLine[0] == L'%')
        {
            KRString sOption(sLine);
            const KRString sWord = KRFFirstWord(sOption);
            const Section newSection = SectionOf(sWord);
            if (newSection != SECTION_NONE)
            {
                section = newSection;
            }
            else if (sWord == L"%NAME")
            {
                m_sName = GetString(sOption);
            }
            else if (sWord == L"%SEPARATOR")
            {
                // The text after the keyword and one blank, without the line
                // end: a word, or the separator character itself.
                KRString sRest = sOption.Mid(sWord.Length() + 1);
                while (sRest.Length() > 0 && (sRest[sRest.Length() - 1] == L'\n' || sRest[sRest.Length() - 1] == L'\r'))
                    sRest = sRest.Left(sRest.Length() - 1);
                if (sRest.Length() != 1)
                    sRest.Trim();
                if (sRest == L"TAB")
                    m_iSeparator = '\t';
                else if (sRest == L"SPACE")
                    m_iSeparator = ' ';
                else if (sRest.Length() == 1)
                    m_iSeparator = sRest[0];
                else
                    return Error(KRString(L"Illegal separator specified"), ZVL_CODE_LOCATION);
            }
            else
            {
                KRFLogWarning(m_logger, "Unknown directive found.");
            }
            continue;
        }
        const wchar_t cSeparator = static_cast<wchar_t>(m_iSeparator);
        if (section == SECTION_NAMES)
        {
            iNumVariables += sLine.GetNumTokens(cSeparator, L'"', L'"');
        }
        else if (section == SECTION_DATA)
        {
            long long iCount = 1;
            for (const wchar_t* p = ~sLine; *p; ++p)
                iCount += *p == cSeparator;
            iNumValues += iCount;
        }
        if (iNumVariables > INT_MAX || iNumValues > LLONG_MAX / 2)
            return Error(KRString(L"Too many values in block"), ZVL_CODE_LOCATION);
    }
    m_iNumVariables = static_cast<int>(iNumVariables);
    const long long iNumRows = iNumVariables > 0 ? iNumValues / iNumVariables : 0;
    m_iNumRows = iNumRows > INT_MAX ? INT_MAX : static_cast<int>(iNumRows);
    return true;
}

bool KRF2DPlotDataBlock::ParseBinary()
{
    KRF2DPlotDataHeader header;
    if (!ReadRecord(&header))
        return false;
    m_sName = KRFGetRecordText(header.szName);
    if (header.iNumVariables < 0 || header.iNumRows < 0)
        return Error(KRString(L"Illegal number of variables or rows found."), ZVL_CODE_LOCATION);
    // Each variable becomes a name, a type and a value array of its own, a
    // table of no rows read whole from zeros: in a compressed file it is
    // held to a stored byte of the section, as 407 bytes of a stream of
    // zeros stood for 4 million variables (657 MB).
    if (!CompressedSectionHolds(header.iDataSize, header.iNumVariables, KRF_VARIABLE_RECORD_SIZE))
        return false;
    m_iNumVariables = header.iNumVariables;
    m_iNumRows = header.iNumRows;
    return SkipDataSection(header.iDataSize);
}

// ---------------------------------------------------------------------------
// Second pass

bool KRF2DPlotDataBlock::ReadBlock()
{
    if (m_bRead)
        return true;
    if (!m_bParsed)
        return Error(KRString(L"Block not parsed"), ZVL_CODE_LOCATION);
    if (!GotoBlockStart())
        return KRFLogError(m_logger, "Error finding block start");
    if (m_iNumVariables <= 0)
        return KRFLogError(m_logger, "No data");
    m_asNames.Free();
    m_asUnits.Free();
    m_aiTypes.Free();
    if (!(m_pParser->IsAsciiFile() ? ReadASCII() : ReadBinary()))
    {
        m_apValues.clear();
        return false;
    }
    m_bRead = true;
    return true;
}

void KRF2DPlotDataBlock::ReadTextItems(const KRString& sLine, int iSection)
{
    const wchar_t cSeparator = static_cast<wchar_t>(m_iSeparator);
    const wchar_t* p = ~sLine;
    while (p)
    {
        const wchar_t* pBegin = nullptr;
        const wchar_t* pEnd = nullptr;
        p = NextItem(p, cSeparator, &pBegin, &pEnd);
        if (pBegin == pEnd)
            return;
        KRString sItem = ItemText(pBegin, pEnd);
        if (iSection == SECTION_NAMES && m_asNames.GetNumItems() < m_iNumVariables)
        {
            m_asNames.AddGrow(sItem);
        }
        else if (iSection == SECTION_UNITS && m_asUnits.GetNumItems() < m_iNumVariables)
        {
            m_asUnits.AddGrow(sItem);
        }
        else if (iSection == SECTION_TYPES && m_aiTypes.GetNumItems() < m_iNumVariables)
        {
            sItem.ToUpper();
            m_aiTypes.AddGrow(sItem == L"TIME" ? 1 : (sItem == L"STEP" ? 2 : 0));
        }
    }
}

bool KRF2DPlotDataBlock::ReadDataLine(const KRString& sLine, int* piVariable)
{
    const wchar_t cSeparator = static_cast<wchar_t>(m_iSeparator);
    const wchar_t* p = ~sLine;
    int iVariable = *piVariable;
    while (p)
    {
        const wchar_t* pBegin = nullptr;
        const wchar_t* pEnd = nullptr;
        p = NextItem(p, cSeparator, &pBegin, &pEnd);
        if (pBegin == pEnd)
            break;
        m_apValues[static_cast<size_t>(iVariable)]->AddGrow(ItemValue(pBegin, pEnd));
        if (++iVariable == m_iNumVariables)
            iVariable = 0;
    }
    *piVariable = iVariable;
    return iVariable == 0;
}

bool KRF2DPlotDataBlock::ReadASCII()
{
    // The parsed row count is an upper bound of the rows: room for them.
    MakeValueArrays(m_iNumRows);
    KRFParser& parser = *m_pParser;
    const KRString& sLine = parser.GetCurrentLine();
    Section section = SECTION_NONE;
    int iVariable = 0;
    for (;;)
    {
        const int iLine = KRFNextBlockLine(parser);
        if (iLine <= 0)
            return iLine == 0;
        if (sLine[0] == L'%')
        {
            const Section newSection = SectionOf(KRFFirstWord(sLine));
            if (newSection != SECTION_NONE)
                section = newSection;
            continue;
        }
        if (section == SECTION_DATA)
        {
            // Every line holds whole rows: all variables have as many values
            // as the first one afterwards.
            if (!ReadDataLine(sLine, &iVariable))
            {
                if (m_logger && m_logger->isErrorEnabled())
                {
                    KRString sShown(sLine);
                    sShown.TrimRight(true);
                    m_logger->error(zvl::String("Illegal 2D plot line:\n'%1'%").arg(KRZvlConvertApi::toString(sShown)),
                                    ZVL_CODE_LOCATION);
                }
                return false;
            }
        }
        else if (section != SECTION_NONE)
        {
            ReadTextItems(sLine, section);
        }
    }
}

bool KRF2DPlotDataBlock::ReadBinary()
{
    if (!SkipHeader() || !StartReadDataSection())
        return false;
    KRFParser& parser = *m_pParser;
    const long long iNumVariables = m_iNumVariables;
    const long long iNumValues = iNumVariables * m_iNumRows;
    // Both counts are at most the largest int, so their product fits in 64
    // bits; a section holds at most that many bytes.
    bool bRead = iNumValues <= INT_MAX && KRFSectionHolds(parser, KRF_VARIABLE_RECORD_SIZE * iNumVariables + 4 * iNumValues);
    if (!bRead)
        Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    if (bRead)
    {
        m_asNames.Alloc(m_iNumVariables, -1, true);
        m_aiTypes.Alloc(m_iNumVariables, -1, true);
        for (int i = 0; bRead && i < m_iNumVariables; ++i)
        {
            KRString sName;
            bRead = parser.ReadC80AsString(&sName);
            m_asNames.Set(i, sName);
        }
        bRead = bRead && parser.ReadInts(m_aiTypes.GetDataPtr(), m_iNumVariables);
    }
    if (bRead)
    {
        MakeValueArrays(0);
        // Mended fault: a table of no rows sized its value arrays by the
        // count of 0, which is asserted; it is read with empty arrays.
        for (const std::unique_ptr<KRFloatArray>& pValues : m_apValues)
        {
            if (m_iNumRows > 0)
                pValues->Alloc(m_iNumRows, -1, true);
        }
        // Whole rows a piece, spread over the variables.
        const int iRowsPerPiece = std::max(1, KRF_PIECE_VALUES / m_iNumVariables);
        std::vector<float> afPiece;
        for (int iRow = 0; bRead && iRow < m_iNumRows; iRow += iRowsPerPiece)
        {
            const int iNumRows = std::min(iRowsPerPiece, m_iNumRows - iRow);
            afPiece.resize(static_cast<size_t>(iNumRows) * m_iNumVariables);
            bRead = parser.ReadFloats(afPiece.data(), static_cast<int>(afPiece.size()));
            for (int v = 0; bRead && v < m_iNumVariables; ++v)
            {
                float* pfColumn = m_apValues[static_cast<size_t>(v)]->GetDataPtr() + iRow;
                const float* pfSource = afPiece.data() + v;
                for (int r = 0; r < iNumRows; ++r)
                    pfColumn[r] = pfSource[static_cast<size_t>(r) * m_iNumVariables];
            }
        }
    }
    parser.FinishReadDataBlock();
    return bRead;
}

// ---------------------------------------------------------------------------
// Writing

bool KRF2DPlotDataBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (m_iNumVariables <= 0 || static_cast<int>(m_apValues.size()) != m_iNumVariables)
        return Error(KRString(L"No series in block"), ZVL_CODE_LOCATION);
    const int iNumRows = GetNumRows();
    for (const std::unique_ptr<KRFloatArray>& pValues : m_apValues)
    {
        if (pValues->GetNumItems() != iNumRows)
            return Error(KRString(L"Inconsistent data"), ZVL_CODE_LOCATION);
    }
    if (m_pParser->IsAsciiFile())
    {
        // Mended fault: rows longer than a line were split over two lines,
        // which the reader refuses, and the write reported success. "%f" of a
        // float takes at most 48 characters with its separator, so only wide
        // tables need their rows measured.
        if (48LL * m_iNumVariables > KRF_MAX_LINE_LENGTH)
        {
            KRFTextWriter measure(*m_pParser);
            for (int r = 0; r < iNumRows; ++r)
            {
                for (int v = 0; v < m_iNumVariables; ++v)
                {
                    measure.Fixed(m_apValues[static_cast<size_t>(v)]->Get(r));
                    measure.Char(' ');
                    if (measure.LineLength() > KRF_MAX_LINE_LENGTH + 1)
                        return Error(KRString(L"A row of the table is longer than a line of 8191 characters"),
                                     ZVL_CODE_LOCATION);
                }
                measure.Discard();
            }
        }
    }
    if (!StartWriteBlock())
        return false;
    return m_pParser->IsAsciiFile() ? WriteASCII() : WriteBinary();
}

bool KRF2DPlotDataBlock::WriteASCII()
{
    KRFTextWriter text(*m_pParser);
    const char cSeparator = static_cast<char>(m_iSeparator);
    if (!m_sName.IsBlank())
    {
        text.Text("%NAME \"");
        text.Text(m_sName);
        text.Char('"');
        text.EndLine();
    }
    text.Text("%SEPARATOR ");
    if (m_iSeparator == '\t')
        text.Text("TAB");
    else if (m_iSeparator == ' ')
        text.Text("SPACE");
    else
        text.Char(cSeparator);
    text.EndLine();

    // Names and types are items of their own on any line: a line that would
    // grow too long is ended before the next item.
    auto item = [&](const std::string& sItem, bool bFirst) {
        if (!bFirst && text.LineLength() + 1 + sItem.size() > static_cast<size_t>(KRF_MAX_LINE_LENGTH))
            text.EndLine();
        else if (!bFirst)
            text.Char(cSeparator);
        text.Text(sItem.c_str());
    };
    text.Text("%VARIABLE_NAMES");
    text.EndLine();
    for (int v = 0; v < m_iNumVariables; ++v)
        item(v < m_asNames.GetNumItems() ? KRFToNarrowText(m_asNames.Get(v)) : std::string(), v == 0);
    text.EndLine();
    text.Text("%VARIABLE_TYPES");
    text.EndLine();
    for (int v = 0; v < m_iNumVariables; ++v)
    {
        const int iType = v < m_aiTypes.GetNumItems() ? m_aiTypes.Get(v) : 0;
        item(iType == 1 ? "TIME" : (iType == 2 ? "STEP" : "NONE"), v == 0);
    }
    text.EndLine();
    text.Text("%DATA");
    text.EndLine();
    const int iNumRows = GetNumRows();
    for (int r = 0; r < iNumRows; ++r)
    {
        for (int v = 0; v < m_iNumVariables; ++v)
        {
            if (v > 0)
                text.Char(cSeparator);
            text.Fixed(m_apValues[static_cast<size_t>(v)]->Get(r));
        }
        text.EndLine();
    }
    text.EndLine();
    if (!text.Flush())
        return Error(KRString(L"Error writing data block to file"), ZVL_CODE_LOCATION);
    return true;
}

bool KRF2DPlotDataBlock::WriteBinary()
{
    KRFParser& parser = *m_pParser;
    const int iNumRows = GetNumRows();
    const long long iSectionSize = 84LL * m_iNumVariables + 4LL * iNumRows * m_iNumVariables;
    if (iSectionSize > INT_MAX)
        return Error(KRString(L"Too many values for one block"), ZVL_CODE_LOCATION);
    parser.StartWriteDataBlock(static_cast<int>(iSectionSize), static_cast<int>(sizeof(KRF2DPlotDataHeader)));
    bool bWritten = true;
    for (int v = 0; bWritten && v < m_iNumVariables; ++v)
        bWritten = parser.WriteC80(v < m_asNames.GetNumItems() ? m_asNames.Get(v) : KRString(L""));
    for (int v = 0; bWritten && v < m_iNumVariables; ++v)
        bWritten = parser.Write(v < m_aiTypes.GetNumItems() ? m_aiTypes.Get(v) : 0);
    const int iRowsPerPiece = std::max(1, KRF_PIECE_VALUES / m_iNumVariables);
    std::vector<float> afPiece;
    for (int iRow = 0; bWritten && iRow < iNumRows; iRow += iRowsPerPiece)
    {
        const int iPieceRows = std::min(iRowsPerPiece, iNumRows - iRow);
        afPiece.resize(static_cast<size_t>(iPieceRows) * m_iNumVariables);
        for (int v = 0; v < m_iNumVariables; ++v)
        {
            const float* pfColumn = m_apValues[static_cast<size_t>(v)]->GetDataPtr() + iRow;
            float* pfTarget = afPiece.data() + v;
            for (int r = 0; r < iPieceRows; ++r)
                pfTarget[static_cast<size_t>(r) * m_iNumVariables] = pfColumn[r];
        }
        bWritten = parser.Write(reinterpret_cast<const unsigned char*>(afPiece.data()),
                                static_cast<int>(4 * afPiece.size()));
    }
    KRF2DPlotDataHeader header;
    KRFSetRecordText(header.szName, m_sName);
    header.iNumVariables = m_iNumVariables;
    header.iNumRows = iNumRows;
    return WriteRecordAndDataSection(&header, static_cast<int>(sizeof header), &header.iDataSize, bWritten) &&
           WriteEOB();
}
