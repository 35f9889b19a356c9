// The 2D plot series block: first pass, on-demand read and writer. Point
// lines are scanned in place; binary points are copied from the loaded
// section, each series' count checked against it first.

#include "KRFBlocks/KROKRF2DPlotSeriesBlock.h"

#include "KRFBlocks/KROKRFBlockTools.h"
#include "KRF/KROKRFParser.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlNumberParser.h"

#include <cfloat>
#include <climits>
#include <vector>

namespace {

// The order x minimum, x maximum, x unit, y minimum, y maximum, y unit is shared by this table,
// m_afAxisValues, m_abAxisValueNotGiven and the lists in ParseBinary and WriteBinary. Index 3 is
// the y minimum in each of them, so an entry moved here must move there too.
const wchar_t* const s_apszAxisOptions[6] = {L"%XAXIS_MIN", L"%XAXIS_MAX", L"%XAXIS_UNIT",
                                             L"%YAXIS_MIN", L"%YAXIS_MAX", L"%YAXIS_UNIT"};
// Negative components mark a series whose colour was never set. Both writers put the marker out
// like any other colour.
const KRRGBColor NO_COLOR(-1.0f, -1.0f, -1.0f);
// What a binary series record takes before its points: its name, colour and
// point count.
const long long KRF_SERIES_RECORD_SIZE = 96;

// "%f %f" of a point line: a value that does not scan is the largest float.
void ScanPoint(const KRString& sLine, float* pfX, float* pfY)
{
    *pfX = FLT_MAX;
    *pfY = FLT_MAX;
    // Both results are preset to FLT_MAX, so an early return leaves a defined point: "abc 2" gives
    // FLT_MAX for both values, "1.5 abc" gives 1.5 and FLT_MAX.
    const wchar_t* p = ~sLine;
    const wchar_t* pEnd = nullptr;
    const float fX = zvl::NumberParser::parseFloat(p, &pEnd);
    // An end pointer that did not move means that no number was found. The y value is not tried
    // then, as its start is unknown.
    if (pEnd == p)
        return;
    *pfX = fX;
    p = pEnd;
    const float fY = zvl::NumberParser::parseFloat(p, &pEnd);
    if (pEnd != p)
        *pfY = fY;
}

bool EndsRun(const KRString& sLine)
{
    // The blank test comes first so that an empty line is not indexed. Ending a run does not end
    // the block: ReadASCII decides that when it looks at the same line again.
    return sLine.IsBlank() || sLine[0] == L'*' || sLine[0] == L'%';
}

} // namespace

// All six axis values start as 0 and "not given", which lets WriteASCII tell an axis value of 0
// that was set by an option from one that never appeared.
KRF2DPlotSeriesBlock::KRF2DPlotSeriesBlock(KRFParser* pParser, int iBlockID)
    : KRFBlock(pParser, iBlockID), m_iNumSeries(0)
{
    m_blockType = KRF_2DPLOTSERIES;
    for (int i = 0; i < 6; ++i)
    {
        m_afAxisValues[i] = 0.0f;
        m_abAxisValueNotGiven[i] = true;
    }
}

KRF2DPlotSeriesBlock::~KRF2DPlotSeriesBlock() = default;

// The count is available after the first pass, before any point is loaded, and FreeBlock leaves it
// alone.
int KRF2DPlotSeriesBlock::GetSize()
{
    return m_iNumSeries;
}

void KRF2DPlotSeriesBlock::FreeBlock()
{
    // With these arrays empty, GetNumValues answers 0 and GetData false without an assertion, and
    // WriteBlock refuses the block until it is read again.
    m_apafXValues.clear();
    m_apafYValues.clear();
    m_aColors.clear();
    // The flag must fall together with the arrays, or the block would still count as read with no
    // points behind it.
    m_bRead = false;
}

bool KRF2DPlotSeriesBlock::HasSeries(int iSeries) const
{
    // The count alone is not enough: after ParseBlock it may be 3 while the arrays are still
    // empty. The second test makes the index valid for the vectors, and it covers y as well,
    // because MakeSeriesArrays gives both vectors the same length.
    return iSeries >= 0 && iSeries < m_iNumSeries && iSeries < static_cast<int>(m_apafXValues.size());
}

float KRF2DPlotSeriesBlock::GetAxisValue(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < 6, 0.0f);
    return m_afAxisValues[iIndex];
}

KRRGBColor KRF2DPlotSeriesBlock::GetSeriesColor(int iSeries) const
{
    // White stands for "no such entry" only. A series that exists but was given no colour returns
    // NO_COLOR, so callers have to expect negative components.
    if (iSeries < 0 || iSeries >= m_iNumSeries || iSeries >= static_cast<int>(m_aColors.size()))
        return KRRGBColor(1.0f, 1.0f, 1.0f);
    return m_aColors[static_cast<size_t>(iSeries)];
}

int KRF2DPlotSeriesBlock::GetNumValues(int iSeries) const
{
    // A block whose points are not loaded is a normal state and answers 0. The assertion below is
    // for a wrong index in a loaded block.
    if (m_apafXValues.empty())
        return 0;
    ZVL_ASSERT_MSG(HasSeries(iSeries), "(iSeries >= 0) && (iSeries < m_iNumSeries)");
    return HasSeries(iSeries) ? m_apafXValues[static_cast<size_t>(iSeries)]->GetNumItems() : 0;
}

bool KRF2DPlotSeriesBlock::GetData(int iSeries, KRFloatArray* pfXValues, KRFloatArray* pfYValues) const
{
    ZVL_ASSERT_RETURN(pfXValues && pfYValues, false);
    if (m_apafXValues.empty())
        return false;
    ZVL_ASSERT_RETURN(HasSeries(iSeries), false);
    *pfXValues = *m_apafXValues[static_cast<size_t>(iSeries)];
    *pfYValues = *m_apafYValues[static_cast<size_t>(iSeries)];
    return true;
}

// The array stays owned by the block. The pointer is dead after FreeBlock, SetNumSeries or a new
// read, since each of these can destroy the arrays; GetDataY follows the same rule.
KRFloatArray* KRF2DPlotSeriesBlock::GetDataX(int iSeries) const
{
    return HasSeries(iSeries) ? m_apafXValues[static_cast<size_t>(iSeries)].get() : nullptr;
}

KRFloatArray* KRF2DPlotSeriesBlock::GetDataY(int iSeries) const
{
    return HasSeries(iSeries) ? m_apafYValues[static_cast<size_t>(iSeries)].get() : nullptr;
}

// Everything held per series is replaced in one place, so names, units, points and colours agree
// in length afterwards. The names and units are freed first, and a count of zero or less leaves
// all of them empty.
void KRF2DPlotSeriesBlock::MakeSeriesArrays(int iNumSeries)
{
    m_aSeriesNames.Free();
    m_aSeriesUnits.Free();
    if (iNumSeries > 0)
    {
        m_aSeriesNames.Alloc(iNumSeries, -1, true);
        m_aSeriesUnits.Alloc(iNumSeries, -1, true);
    }
    m_apafXValues.clear();
    m_apafYValues.clear();
    for (int i = 0; i < iNumSeries; ++i)
    {
        m_apafXValues.emplace_back(new KRFloatArray);
        m_apafYValues.emplace_back(new KRFloatArray);
    }
    // A negative count must not reach the cast, where it would become a huge size.
    m_aColors.assign(static_cast<size_t>(iNumSeries > 0 ? iNumSeries : 0), NO_COLOR);
}

// This starts the series afresh: names, units, points and colours set earlier are lost. It has to
// come before the setters that take a series index, because they accept only indices that these
// arrays cover.
bool KRF2DPlotSeriesBlock::SetNumSeries(int iNumSeries)
{
    m_iNumSeries = iNumSeries;
    MakeSeriesArrays(iNumSeries);
    return true;
}

void KRF2DPlotSeriesBlock::SetSeriesName(int iSeriesIndex, const KRString& sName)
{
    ZVL_ASSERT_MSG(iSeriesIndex >= 0 && iSeriesIndex < m_aSeriesNames.GetNumItems(),
                   "(iSeriesIndex >= 0) && (iSeriesIndex < m_aSeriesNames.GetNumItems())");
    if (iSeriesIndex >= 0 && iSeriesIndex < m_aSeriesNames.GetNumItems())
        m_aSeriesNames.Set(iSeriesIndex, sName);
}

void KRF2DPlotSeriesBlock::SetSeriesUnit(int iSeriesIndex, const KRString& sUnit)
{
    ZVL_ASSERT_MSG(iSeriesIndex >= 0 && iSeriesIndex < m_aSeriesUnits.GetNumItems(),
                   "(iSeriesIndex >= 0) && (iSeriesIndex < m_aSeriesUnits.GetNumItems())");
    if (iSeriesIndex >= 0 && iSeriesIndex < m_aSeriesUnits.GetNumItems())
        m_aSeriesUnits.Set(iSeriesIndex, sUnit);
}

// Adding x and y together keeps both arrays of a series equally long, which WriteBlock insists on.
void KRF2DPlotSeriesBlock::AddSeriesValue(int iSeriesIndex, float fX, float fY)
{
    ZVL_ASSERT_RETURN(HasSeries(iSeriesIndex), );
    m_apafXValues[static_cast<size_t>(iSeriesIndex)]->AddGrow(fX);
    m_apafYValues[static_cast<size_t>(iSeriesIndex)]->AddGrow(fY);
}

// The two lengths are not compared here; a pair of unequal length is accepted and makes WriteBlock
// fail with "Inconsistent data".
bool KRF2DPlotSeriesBlock::SetSeriesValues(int iSeriesIndex, const KRFloatArray& afX, const KRFloatArray& afY)
{
    ZVL_ASSERT_RETURN(HasSeries(iSeriesIndex), false);
    *m_apafXValues[static_cast<size_t>(iSeriesIndex)] = afX;
    *m_apafYValues[static_cast<size_t>(iSeriesIndex)] = afY;
    return true;
}

// ---------------------------------------------------------------------------
// First pass

bool KRF2DPlotSeriesBlock::ParseBlock()
{
    if (!SetBlockStart())
        return false;
    if (!(m_pParser->IsAsciiFile() ? ParseASCII() : ParseBinary()))
        return false;
    // Set only after the contents passed, so a block that failed its first pass is not marked as
    // parsed.
    m_bParsed = true;
    return true;
}

// Handles the options that belong to the whole block. The return value is true on every path;
// whether the option was recognised is told by pbKnown alone, and ParseASCII then decides about
// the rest.
bool KRF2DPlotSeriesBlock::ParseHeaderOption(KRString& sLine, const KRString& sWord, bool* pbKnown)
{
    *pbKnown = true;
    if (sWord == L"%NAME")
    {
        m_sName = GetString(sLine);
        return true;
    }
    if (sWord == L"%XAXIS_NAME")
    {
        m_sXAxisName = GetString(sLine);
        return true;
    }
    if (sWord == L"%YAXIS_NAME")
    {
        m_sYAxisName = GetString(sLine);
        return true;
    }
    for (int i = 0; i < 6; ++i)
    {
        if (sWord == s_apszAxisOptions[i])
        {
            KRString sWords(sLine);
            // The option word is passed over first, so that the next word is its value. For
            // "%YAXIS_MIN 2.5" the loop stops at i = 3, stores 2.5 there and clears the flag, and
            // WriteASCII will put the option out again.
            sWords.GetFirstWord();
            m_afAxisValues[i] = sWords.GetNextWord().AsFloat(0.0f);
            m_abAxisValueNotGiven[i] = false;
            return true;
        }
    }
    *pbKnown = false;
    return true;
}

bool KRF2DPlotSeriesBlock::ParseASCII()
{
    KRFParser& parser = *m_pParser;
    // The reference stays bound to the parser's current line, so each KRFNextBlockLine call
    // changes what sLine shows. That is why options are taken apart in a copy.
    const KRString& sLine = parser.GetCurrentLine();
    // The count starts at 1 because points may come without a %SERIES line before them.
    m_iNumSeries = 1;
    bool bFirstSeries = true;
    for (;;)
    {
        const int iLine = KRFNextBlockLine(parser);
        // 0 is the regular end of the block and gives true; a failed read is -1 and gives false.
        if (iLine <= 0)
            return iLine == 0;
        if (sLine[0] == L'%')
        {
            KRString sOption(sLine);
            const KRString sWord = KRFFirstWord(sOption);
            bool bKnown = false;
            ParseHeaderOption(sOption, sWord, &bKnown);
            // Series options are only accepted here. Their values are stored by ReadASCII, when
            // the arrays to hold them exist.
            if (bKnown || sWord == L"%SERIES_NAME" || sWord == L"%SERIES_UNIT" || sWord == L"%SERIES_COLOR")
                continue;
            if (sWord != L"%SERIES")
                return Error(KRString(L"Illegal directive found."), ZVL_CODE_LOCATION);
            // A %SERIES before the first point opens the series already counted. From the first
            // point on, each %SERIES adds one: "%SERIES", "1 2", "%SERIES", "3 4" gives 2.
            // ReadASCII must count by the same rule, or its index would not fit the count found
            // here.
            if (!bFirstSeries)
            {
                if (m_iNumSeries == INT_MAX)
                    return Error(KRString(L"Too many series in block"), ZVL_CODE_LOCATION);
                ++m_iNumSeries;
            }
            continue;
        }
        // Only the number of words is tested, not whether they are numbers; ScanPoint deals with
        // that in the second pass.
        if (sLine.GetNumWords() != 2)
            return Error(KRString(L"2 values (x y) must be specified on each line."), ZVL_CODE_LOCATION);
        bFirstSeries = false;
    }
}

bool KRF2DPlotSeriesBlock::ParseBinary()
{
    KRF2DPlotSeriesHeader header;
    if (!ReadRecord(&header))
        return false;
    m_sName = KRFGetRecordText(header.szPlotName);
    m_sName.Trim();
    m_sXAxisName = KRFGetRecordText(header.szXAxisName);
    m_sXAxisName.Trim();
    m_sYAxisName = KRFGetRecordText(header.szYAxisName);
    m_sYAxisName.Trim();
    const float afValues[6] = {header.fXMin, header.fXMax, header.fXUnit, header.fYMin, header.fYMax, header.fYUnit};
    for (int i = 0; i < 6; ++i)
        m_afAxisValues[i] = afValues[i];
    // Tested before the count is used for the size check or stored, so a negative count never
    // reaches m_iNumSeries from a binary header.
    if (header.iNumSeries < 0)
        return Error(KRString(L"Illegal number of series found."), ZVL_CODE_LOCATION);
    // Each series becomes objects of its own (its name, unit and point
    // arrays), and a series of no points is read whole from zeros: in a
    // compressed file it is held to a stored byte of the section, as 621
    // bytes of a stream of zeros stood for 4 million series (1 GB).
    if (!CompressedSectionHolds(header.iDataSize, header.iNumSeries, KRF_SERIES_RECORD_SIZE))
        return false;
    m_iNumSeries = header.iNumSeries;
    // The points stay unread in the first pass; ReadBinary comes back for them.
    return SkipDataSection(header.iDataSize);
}

// ---------------------------------------------------------------------------
// Second pass

bool KRF2DPlotSeriesBlock::ReadBlock()
{
    const int iStart = KRFStartRead(*this);
    // Zero means that there is nothing left to do and counts as success; a negative value is a
    // failure.
    if (iStart <= 0)
        return iStart == 0;
    // Both readers rely on at least one series: ReadASCII uses index 0 before it has seen any
    // %SERIES line.
    if (m_iNumSeries < 1)
        return Error(KRString(L"Error allocating memory"), ZVL_CODE_LOCATION);
    return FinishRead(m_pParser->IsAsciiFile() ? ReadASCII() : ReadBinary());
}

bool KRF2DPlotSeriesBlock::ReadASCII()
{
    KRFParser& parser = *m_pParser;
    // One line at least per series.
    if (!CheckItemCount(m_iNumSeries, 1, 0))
        return false;
    MakeSeriesArrays(m_iNumSeries);
    const KRString& sLine = parser.GetCurrentLine();
    int iSeries = 0;
    bool bFirstSeries = true;
    bool bHaveLine = false;
    for (;;)
    {
        // After a run of points the line that ended it is already the current one. Reading again
        // here would lose a %SERIES or keyword line.
        if (!bHaveLine && !parser.ReadNextLine())
            return false;
        bHaveLine = false;
        if (sLine.IsEmpty())
            return true;
        if (sLine[0] == L'*')
        {
            // The keyword belongs to the next block and is handed back, so that the next read
            // finds it.
            parser.SetPendingLine();
            return true;
        }
        if (sLine[0] == L'%')
        {
            KRString sOption(sLine);
            const KRString sWord = KRFFirstWord(sOption);
            if (sWord == L"%SERIES")
            {
                // The index moves only once a point has been read, as in ParseASCII. The
                // comparison keeps it inside the arrays, which were sized by the first pass: with
                // a count of 2, a third series is an error and not a write past the end.
                if (!bFirstSeries && ++iSeries >= m_iNumSeries)
                    return Error(KRString(L"The block changed since it was parsed"), ZVL_CODE_LOCATION);
            }
            else if (sWord == L"%SERIES_NAME")
            {
                m_aSeriesNames.Set(iSeries, GetString(sOption));
            }
            else if (sWord == L"%SERIES_UNIT")
            {
                m_aSeriesUnits.Set(iSeries, GetString(sOption));
            }
            else if (sWord == L"%SERIES_COLOR")
            {
                sOption.GetFirstWord();
                const float fRed = sOption.GetNextWord().AsFloat(0.0f);
                const float fGreen = sOption.GetNextWord().AsFloat(0.0f);
                const float fBlue = sOption.GetNextWord().AsFloat(0.0f);
                m_aColors[static_cast<size_t>(iSeries)] = KRRGBColor(fRed, fGreen, fBlue);
            }
            continue;
        }
        bFirstSeries = false;
        KRFloatArray& afX = *m_apafXValues[static_cast<size_t>(iSeries)];
        KRFloatArray& afY = *m_apafYValues[static_cast<size_t>(iSeries)];
        // The run of point lines; the line that ends it is examined again.
        do
        {
            float fX = 0.0f;
            float fY = 0.0f;
            ScanPoint(sLine, &fX, &fY);
            afX.AddGrow(fX);
            afY.AddGrow(fY);
            // At the end of the file the current line is empty, which ends the run and then the
            // block. Only a failed read leaves from here.
            if (!parser.ReadNextLine())
                return false;
        } while (!EndsRun(sLine));
        bHaveLine = true;
    }
}

bool KRF2DPlotSeriesBlock::ReadBinary()
{
    if (!SkipHeader() || !StartReadDataSection())
        return false;
    KRFParser& parser = *m_pParser;
    // The fixed parts of all series must fit before any array is made: 3 series need 3 * 96 = 288
    // bytes. The constant is a long long, so the product does not overflow an int.
    bool bRead = KRFSectionHolds(parser, KRF_SERIES_RECORD_SIZE * m_iNumSeries);
    // The result of Error is dropped because bRead is false already. The method runs on instead of
    // returning, so that FinishReadDataBlock is reached.
    if (!bRead)
        Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    if (bRead)
        MakeSeriesArrays(m_iNumSeries);
    // Kept outside the loop so that its memory is reused from series to series.
    std::vector<float> afPoints;
    for (int s = 0; bRead && s < m_iNumSeries; ++s)
    {
        KRString sName;
        float afColor[3];
        int iNumPoints = 0;
        bRead = parser.ReadC80AsString(&sName) && parser.ReadFloats(afColor, 3) && parser.ReadOneInt(&iNumPoints);
        if (!bRead)
            break;
        m_aSeriesNames.Set(s, sName);
        m_aColors[static_cast<size_t>(s)] = KRRGBColor(afColor[0], afColor[1], afColor[2]);
        // A series without points, or with a negative count, keeps the empty arrays that
        // MakeSeriesArrays gave it.
        if (iNumPoints <= 0)
            continue;
        // A point takes two floats, 8 bytes. The count comes from the file, so it is held against
        // the rest of the section before the buffer is sized by it: 1000 points need 8000 bytes.
        if (!KRFSectionHolds(parser, 8LL * iNumPoints))
        {
            bRead = Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
            break;
        }
        afPoints.resize(2 * static_cast<size_t>(iNumPoints));
        bRead = parser.ReadFloats(afPoints.data(), 2 * iNumPoints);
        KRFloatArray& afX = *m_apafXValues[static_cast<size_t>(s)];
        KRFloatArray& afY = *m_apafYValues[static_cast<size_t>(s)];
        afX.Alloc(iNumPoints, -1, true);
        afY.Alloc(iNumPoints, -1, true);
        for (int i = 0; bRead && i < iNumPoints; ++i)
        {
            // Points are stored as x, y, x, y: point 1 takes its x from entry 2 and its y from
            // entry 3.
            afX.Set(i, afPoints[2 * static_cast<size_t>(i)]);
            afY.Set(i, afPoints[2 * static_cast<size_t>(i) + 1]);
        }
    }
    // Reached after success and failure alike, to close what StartReadDataSection opened.
    parser.FinishReadDataBlock();
    return bRead;
}

// ---------------------------------------------------------------------------
// Writing

bool KRF2DPlotSeriesBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (m_iNumSeries <= 0)
        return Error(KRString(L"No series in block"), ZVL_CODE_LOCATION);
    // After the first pass the count is set but no arrays exist. Testing the last series covers
    // all of them, and stops such a block from being written.
    if (!HasSeries(m_iNumSeries - 1))
        return Error(KRString(L"Block not read"), ZVL_CODE_LOCATION);
    for (int s = 0; s < m_iNumSeries; ++s)
    {
        // Both writers take the number of points from the x array and use it for y too. All checks
        // come before StartWriteBlock, so a refused block leaves no output.
        if (m_apafXValues[static_cast<size_t>(s)]->GetNumItems() != m_apafYValues[static_cast<size_t>(s)]->GetNumItems())
            return Error(KRString(L"Inconsistent data"), ZVL_CODE_LOCATION);
    }
    if (!StartWriteBlock())
        return false;
    return m_pParser->IsAsciiFile() ? WriteASCII() : WriteBinary();
}

bool KRF2DPlotSeriesBlock::WriteASCII()
{
    KRFTextWriter text(*m_pParser);
    // Blank text writes no line at all, so an unset name does not come back as an option with an
    // empty string.
    auto quoted = [&](const char* pszOption, const KRString& sText) {
        if (sText.IsBlank())
            return;
        text.Text(pszOption);
        text.Text(" \"");
        text.Text(sText);
        text.Char('"');
        text.EndLine();
    };
    quoted("%NAME", m_sName);
    quoted("%XAXIS_NAME", m_sXAxisName);
    quoted("%YAXIS_NAME", m_sYAxisName);
    for (int i = 0; i < 6; ++i)
    {
        if (m_abAxisValueNotGiven[i])
            continue;
        text.Text(KRString(s_apszAxisOptions[i]));
        text.Char(' ');
        text.Fixed(m_afAxisValues[i]);
        text.EndLine();
    }
    for (int s = 0; s < m_iNumSeries; ++s)
    {
        text.Text("%SERIES ");
        // The number starts at 1 and is for the human reader; ReadASCII goes by the order of the
        // %SERIES lines.
        text.Int(s + 1);
        text.EndLine();
        if (s < m_aSeriesNames.GetNumItems())
            quoted("%SERIES_NAME", m_aSeriesNames.Get(s));
        if (s < m_aSeriesUnits.GetNumItems())
            quoted("%SERIES_UNIT", m_aSeriesUnits.Get(s));
        if (s < static_cast<int>(m_aColors.size()))
        {
            const KRRGBColor& color = m_aColors[static_cast<size_t>(s)];
            text.Text("%SERIES_COLOR ");
            text.Fixed(color.r);
            text.Char(' ');
            text.Fixed(color.g);
            text.Char(' ');
            text.Fixed(color.b);
            text.EndLine();
        }
        const KRFloatArray& afX = *m_apafXValues[static_cast<size_t>(s)];
        const KRFloatArray& afY = *m_apafYValues[static_cast<size_t>(s)];
        for (int i = 0; i < afX.GetNumItems(); ++i)
        {
            text.Fixed(afX.Get(i));
            text.Char(' ');
            text.Fixed(afY.Get(i));
            text.EndLine();
        }
    }
    // The empty line closes the block, as ReadASCII stops at one.
    text.EndLine();
    if (!text.Flush())
        return Error(KRString(L"Error writing data block to file"), ZVL_CODE_LOCATION);
    return true;
}

bool KRF2DPlotSeriesBlock::WriteBinary()
{
    KRFParser& parser = *m_pParser;
    // Summed in 64 bits, as the int that StartWriteDataBlock takes could overflow. Two series of
    // 10 and 5 points make 96 + 80 + 96 + 40 = 312 bytes.
    long long iSectionSize = 0;
    for (int s = 0; s < m_iNumSeries; ++s)
        iSectionSize += 96 + 8LL * m_apafXValues[static_cast<size_t>(s)]->GetNumItems();
    if (iSectionSize > INT_MAX)
        return Error(KRString(L"Too many points for one block"), ZVL_CODE_LOCATION);
    parser.StartWriteDataBlock(static_cast<int>(iSectionSize), static_cast<int>(sizeof(KRF2DPlotSeriesHeader)));
    bool bWritten = true;
    for (int s = 0; bWritten && s < m_iNumSeries; ++s)
    {
        const KRRGBColor color = s < static_cast<int>(m_aColors.size()) ? m_aColors[static_cast<size_t>(s)] : NO_COLOR;
        const KRFloatArray& afX = *m_apafXValues[static_cast<size_t>(s)];
        const KRFloatArray& afY = *m_apafYValues[static_cast<size_t>(s)];
        // Name, three colour floats and count, then the pairs: ReadBinary reads in exactly this
        // order. A missing name is written as an empty one, so that the record keeps its size.
        bWritten = parser.WriteC80(s < m_aSeriesNames.GetNumItems() ? m_aSeriesNames.Get(s) : KRString(L"")) &&
                   parser.Write(color.r) && parser.Write(color.g) && parser.Write(color.b) &&
                   parser.Write(afX.GetNumItems());
        for (int i = 0; bWritten && i < afX.GetNumItems(); ++i)
            bWritten = parser.Write(afX.Get(i)) && parser.Write(afY.Get(i));
    }
    KRF2DPlotSeriesHeader header;
    KRFSetRecordText(header.szPlotName, m_sName);
    KRFSetRecordText(header.szXAxisName, m_sXAxisName);
    KRFSetRecordText(header.szYAxisName, m_sYAxisName);
    header.fXMin = m_afAxisValues[0];
    header.fXMax = m_afAxisValues[1];
    header.fXUnit = m_afAxisValues[2];
    header.fYMin = m_afAxisValues[3];
    header.fYMax = m_afAxisValues[4];
    header.fYUnit = m_afAxisValues[5];
    header.iNumSeries = m_iNumSeries;
    // The outcome of the point writes is passed on in bWritten, and the end-of-block marker
    // follows only when the header and section succeeded.
    return WriteRecordAndDataSection(&header, static_cast<int>(sizeof header), &header.iDataSize, bWritten) &&
           WriteEOB();
}
