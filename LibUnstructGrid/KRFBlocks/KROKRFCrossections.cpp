// The cross-section block: first pass, on-demand read and writer, in both
// forms. Sections are few, so their lines are taken word by word; binary
// sub-records are read by their own size, every count checked against the
// loaded data section first.

#include "KRFBlocks/KROKRFCrossections.h"

#include "DataModel/KROElementExpansion.h"
#include "KRFBlocks/KROKRFBlockTools.h"
#include "KRF/KROKRFParser.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"

#include <climits>
#include <cmath>
#include <vector>

namespace {

// The least a binary section takes of the data section: its sub-record's
// own size, type id and parameter count.
const long long KRF_MIN_CROSSECTION_RECORD_SIZE = 12;

// One row of the section table, tying a section type to its name in the text form and to the
// length of its parameter line. The parser and both lookups below rest on these rows alone.
struct SectionKind
{
    KRCrossectionType eType;
    // Compared letter for letter by KindOfName and written as it stands after %TYPE, so it has to
    // stay in upper case: the parser upper-cases the file's word before the lookup.
    const wchar_t* pszName;
    int iNumValues; // values a parameter line holds; -1 any
};

// The lookups walk the rows from the top, so their order carries no meaning, but each type and
// name may stand only once. A type without a row is refused by the text parser and trips the
// assertion in the text writer.
const SectionKind s_aKinds[] = {
    {KR_CROSSECTION_IORH, L"IORH", 7},  {KR_CROSSECTION_PIPE, L"PIPE", 2},
    {KR_CROSSECTION_BOX, L"BOX", 6},   {KR_CROSSECTION_CYLINDER, L"CYLINDER", 5},
    {KR_CROSSECTION_L, L"L", 6},     {KR_CROSSECTION_CHANNEL, L"CHANNEL", 6},
    {KR_CROSSECTION_BAR, L"BAR", 4},   {KR_CROSSECTION_UNSYMMETRIC_I, L"UNSYMMETRIC_I", 9},
    {KR_CROSSECTION_CONE, L"CONE", 2},  {KR_CROSSECTION_NONE, L"NONE", -1},
};

// Gives a pointer into the static table, so the caller never frees it, or null for a type that has
// no row. Callers test for null before using the name or count.
const SectionKind* KindOfType(KRCrossectionType eType)
{
    for (const SectionKind& kind : s_aKinds)
    {
        if (kind.eType == eType)
            return &kind;
    }
    return nullptr;
}

// The comparison heeds case: "BOX" is found and "box" is not, so the caller converts the name
// first. Null stands for an unknown name, while "NONE" is a known one with a row of its own.
const SectionKind* KindOfName(const KRString& sName)
{
    for (const SectionKind& kind : s_aKinds)
    {
        if (sName == kind.pszName)
            return &kind;
    }
    return nullptr;
}

// An exact test without tolerance: a component of 1e-20 makes the vector count as set, while
// negative zero still equals 0.0. It decides how many eccentricities are reported and whether the
// writers store them.
bool IsZero(const KRVector& v)
{
    return v.x == 0.0 && v.y == 0.0 && v.z == 0.0;
}

// Serves both as the type of a fresh section and as the answer to a bad index. It equals the type
// of a section named NONE, so a caller can't tell the two apart by the value alone.
const KRCrossectionType NO_SECTION = KR_CROSSECTION_NONE;

} // namespace

// Zero vectors and zero offsets mean "not given" here. The binary read relies on this, since it
// builds new sections and sets only the parts that a record stores.
KRFCrossectionData::KRFCrossectionData()
    : m_eSectionType(NO_SECTION),
      m_vEccentricity1(0.0, 0.0, 0.0),
      m_vEccentricity2(0.0, 0.0, 0.0),
      m_vEccentricity3(0.0, 0.0, 0.0),
      m_fOffsetY(0.0f),
      m_fOffsetZ(0.0f)
{
}

bool KRFCrossectionData::HasEccentricities() const
{
    return GetNumEccentricities() > 0;
}

// Looks from the last vector down, because a vector's position has meaning and leading zero
// vectors must be kept. With the first vector zero and the second (0, 0, 5) the result is 2, and
// the text writer puts out six values, "0 0 0 0 0 5".
int KRFCrossectionData::GetNumEccentricities() const
{
    if (!IsZero(m_vEccentricity3))
        return 3;
    if (!IsZero(m_vEccentricity2))
        return 2;
    return IsZero(m_vEccentricity1) ? 0 : 1;
}

// The writers ask this before storing the offset pair. The pair is stored whole, so one offset
// that counts is enough to write both.
bool KRFCrossectionData::HasYZOffsets() const
{
    return std::fabs(m_fOffsetY) > 1e-30f || std::fabs(m_fOffsetZ) > 1e-30f;
}

KRFCrossections::KRFCrossections(KRFParser* pParser, int iBlockID) : KRFBlock(pParser, iBlockID), m_iNumSections(0)
{
    m_blockType = KRF_CROSSECTIONS;
}

KRFCrossections::~KRFCrossections() = default;

// Returns the counter and not the length of the vector. After the first pass over a binary block
// the counter is already set while the vector is still empty, so a section can be counted before
// it can be asked for.
int KRFCrossections::GetSize()
{
    return m_iNumSections;
}

// Eccentricities, offsets and the section count stay as well. Clearing m_bRead lets a later
// ReadBlock fetch the parameters again; the text read finds its sections by position, so the list
// itself must not be shortened here.
void KRFCrossections::FreeBlock()
{
    for (KRFCrossectionData& section : m_aCrossections)
        section.m_afParameters.Free();
    m_bRead = false;
}

// Tests against the sections really held and not against m_iNumSections, which runs ahead of them
// between the first pass and the read of a binary block.
bool KRFCrossections::IsSection(int iSection) const
{
    return iSection >= 0 && iSection < static_cast<int>(m_aCrossections.size());
}

// For a text block the type is known after the first pass. For a binary block no section exists
// until ReadBlock has run, so an earlier call trips the assertion.
KRCrossectionType KRFCrossections::GetSectionType(int iSection) const
{
    ZVL_ASSERT_RETURN(IsSection(iSection), NO_SECTION);
    return m_aCrossections[static_cast<size_t>(iSection)].m_eSectionType;
}

KRFloatArray KRFCrossections::GetParameters(int iSection) const
{
    ZVL_ASSERT_RETURN(IsSection(iSection), KRFloatArray());
    return m_aCrossections[static_cast<size_t>(iSection)].m_afParameters;
}

// The vector index comes first and the section index second; both are int, so swapped arguments
// still compile. Index 0 selects m_vEccentricity1 and index 2 selects m_vEccentricity3.
KRVector KRFCrossections::GetEccentricity(int iVector, int iSection) const
{
    ZVL_ASSERT_RETURN(IsSection(iSection) && iVector >= 0 && iVector <= 2, KRVector(0.0, 0.0, 0.0));
    const KRFCrossectionData& section = m_aCrossections[static_cast<size_t>(iSection)];
    return iVector == 0 ? section.m_vEccentricity1 : (iVector == 1 ? section.m_vEccentricity2 : section.m_vEccentricity3);
}

float KRFCrossections::GetOffsetY(int iSection) const
{
    ZVL_ASSERT_RETURN(IsSection(iSection), 0.0f);
    return m_aCrossections[static_cast<size_t>(iSection)].m_fOffsetY;
}

float KRFCrossections::GetOffsetZ(int iSection) const
{
    ZVL_ASSERT_RETURN(IsSection(iSection), 0.0f);
    return m_aCrossections[static_cast<size_t>(iSection)].m_fOffsetZ;
}

// Sections below the new count keep their contents and added ones start empty, with type NONE. A
// negative count is taken as zero. The setters below accept only indices under this count, so call
// this first when building a block.
void KRFCrossections::SetNumSections(int iNumSections)
{
    m_aCrossections.resize(iNumSections > 0 ? static_cast<size_t>(iNumSections) : 0);
    m_iNumSections = static_cast<int>(m_aCrossections.size());
}

void KRFCrossections::SetSectionType(KRCrossectionType eType, int iSection)
{
    ZVL_ASSERT_RETURN(IsSection(iSection), );
    m_aCrossections[static_cast<size_t>(iSection)].m_eSectionType = eType;
}

void KRFCrossections::SetParameters(const KRFloatArray& afParameters, int iSection)
{
    ZVL_ASSERT_RETURN(IsSection(iSection), );
    m_aCrossections[static_cast<size_t>(iSection)].m_afParameters = afParameters;
}

// All three vectors are replaced together. A vector that is not wanted is passed as zero, since
// the number of eccentricities is worked out from the values and stored nowhere.
void KRFCrossections::SetEccentricities(const KRVector& v1, const KRVector& v2, const KRVector& v3, int iSection)
{
    ZVL_ASSERT_RETURN(IsSection(iSection), );
    KRFCrossectionData& section = m_aCrossections[static_cast<size_t>(iSection)];
    section.m_vEccentricity1 = v1;
    section.m_vEccentricity2 = v2;
    section.m_vEccentricity3 = v3;
}

void KRFCrossections::SetYZOffsets(float fOffsetY, float fOffsetZ, int iSection)
{
    ZVL_ASSERT_RETURN(IsSection(iSection), );
    m_aCrossections[static_cast<size_t>(iSection)].m_fOffsetY = fOffsetY;
    m_aCrossections[static_cast<size_t>(iSection)].m_fOffsetZ = fOffsetZ;
}

// ---------------------------------------------------------------------------
// First pass

bool KRFCrossections::ParseBlock()
{
    // Comes before anything else is read, as the later read has to find its way back to this
    // block.
    if (!SetBlockStart())
        return false;
    // Counter and list start afresh, because the text parser appends a section for each %TYPE and
    // a second parse would otherwise add to the first.
    m_iNumSections = 0;
    m_aCrossections.clear();
    if (m_pParser->IsAsciiFile())
    {
        if (!ParseASCII())
            return false;
    }
    else
    {
        KRFCrossectionsHeader header;
        if (!ReadRecord(&header))
            return false;
        // Must come before the count is used: a negative value would later be turned into a huge
        // size_t when the section list is built.
        if (header.iNumCrossections < 0)
            return Error(KRString(L"Illegal number of cross sections found."), ZVL_CODE_LOCATION);
        // Each section becomes an object of its own, with its parameters:
        // in a compressed file it is held to a stored byte of the section,
        // as 165 bytes of a stream of zeros stood for 10 million sections
        // (1.3 GB before the first record was refused). A plain file's
        // sections are held to the bytes it stores as the read takes them.
        if (!CompressedSectionHolds(header.iDataSize, header.iNumCrossections, KRF_MIN_CROSSECTION_RECORD_SIZE))
            return false;
        // Only the count is taken here. The section objects are built in ReadBinary, after the
        // count has been compared with the loaded data.
        m_iNumSections = header.iNumCrossections;
        if (!SkipDataSection(header.iDataSize))
            return false;
    }
    m_bParsed = true;
    return true;
}

// On success the data line is the parser's current line, so callers go on with the sLine reference
// they already hold. The option is passed as a separate string because the line it came from is
// replaced by this read. An empty line counts as missing data and fails too.
bool KRFCrossections::ReadDataLineOf(const KRString& sOption)
{
    KRFParser& parser = *m_pParser;
    if (!parser.ReadNextLine())
        return false;
    const KRString& sLine = parser.GetCurrentLine();
    if (!sLine.IsEmpty() && sLine[0] != L'*' && sLine[0] != L'%')
        return true;
    // Mended fault: a block end here was taken as the data line, and the
    // block behind it was lost.
    if (!sLine.IsEmpty())
        parser.SetPendingLine();
    return Error(KRString::MakeFormWide(L"No data line after %ls", ~sOption), ZVL_CODE_LOCATION);
}

// Builds the list of sections with their types and checks the shape of the lines, but stores no
// values. ReadASCII later walks the same lines and fills the sections by position, so both must
// agree on what starts a section and which options own a data line.
bool KRFCrossections::ParseASCII()
{
    KRFParser& parser = *m_pParser;
    const bool bCheckLines = !parser.FastParsing();
    // A reference to the parser's line buffer, so it shows the new line after every
    // KRFNextBlockLine call without being fetched again.
    const KRString& sLine = parser.GetCurrentLine();
    for (;;)
    {
        const int iLine = KRFNextBlockLine(parser);
        // Zero is the regular end of the block and counts as success; a negative result is a
        // failure.
        if (iLine <= 0)
            return iLine == 0;
        if (sLine[0] == L'%')
        {
            // The words are taken from a copy, which leaves the parser's current line whole.
            KRString sWords(sLine);
            const KRString sWord = sWords.GetFirstWord();
            if (sWord == L"%TYPE")
            {
                KRString sName = sWords.GetNextWord();
                sName.Trim(true);
                // Lets a file spell the name in any case: "%TYPE box" becomes "BOX" and matches
                // the table.
                sName.ToUpper();
                const SectionKind* pKind = KindOfName(sName);
                // Mended fault: a name the table does not know reached an
                // assertion (fatal for a host that stops on them) and was read
                // as no section.
                if (!pKind)
                    return Error(KRString(L"Unhandled cross section"), ZVL_CODE_LOCATION);
                m_aCrossections.emplace_back();
                m_aCrossections.back().m_eSectionType = pKind->eType;
                m_iNumSections = static_cast<int>(m_aCrossections.size());
            }
            else if (sWord == L"%ECCENTRICITIES" || sWord == L"%CENTER_YZ" || sWord == L"%OFFSETS_YZ")
            {
                // The data line has to be consumed here. Left to the loop, the two numbers after
                // %CENTER_YZ would be taken for a parameter line and refused for, say, a BOX,
                // which needs six.
                if (!ReadDataLineOf(sWord))
                    return false;
            }
            else
            {
                KRFLogWarning(m_logger, "Unknown identifier found in cross section result block.");
            }
            continue;
        }
        if (m_aCrossections.empty())
            return Error(KRString(L"No %TYPE identifier in block"), ZVL_CODE_LOCATION);
        const SectionKind* pKind = KindOfType(m_aCrossections.back().m_eSectionType);
        // Applies to every parameter line of the section, unless fast parsing is on. A PIPE line
        // with three words is refused because its row says 2, while NONE with its -1 takes any
        // number.
        if (bCheckLines && pKind && pKind->iNumValues >= 0 && sLine.GetNumWords() != pKind->iNumValues)
        {
            return Error(KRString::MakeFormWide(L"Error in %ls cross section. \n%d values must be provided on the "
                                                L"first line.",
                                                pKind->pszName, pKind->iNumValues),
                         ZVL_CODE_LOCATION);
        }
    }
}

// ---------------------------------------------------------------------------
// Second pass

bool KRFCrossections::ReadBlock()
{
    const int iStart = KRFStartRead(*this);
    // Zero means there is nothing left to do and is reported as success; a negative value is a
    // failure. Only a positive value goes on to the read.
    if (iStart <= 0)
        return iStart == 0;
    return FinishRead(m_pParser->IsAsciiFile() ? ReadASCII() : ReadBinary());
}

// Fills the sections made by ParseASCII and adds none. Types are not looked at again; the running
// index alone links a %TYPE line to its section.
bool KRFCrossections::ReadASCII()
{
    // Parameter lines are appended below, so values left from an earlier read would be doubled
    // without this.
    for (KRFCrossectionData& section : m_aCrossections)
        section.m_afParameters.Free();
    KRFParser& parser = *m_pParser;
    const KRString& sLine = parser.GetCurrentLine();
    // Stays at -1 until the first %TYPE, which moves it to section 0.
    int iSection = -1;
    float afValues[9];
    std::vector<float> aLineValues;
    for (;;)
    {
        const int iLine = KRFNextBlockLine(parser);
        if (iLine <= 0)
            return iLine == 0;
        if (sLine[0] == L'%')
        {
            const KRString sWord = KRFFirstWord(sLine);
            if (sWord == L"%TYPE")
            {
                // More %TYPE lines than the first pass counted means that the file is no longer
                // the one parsed. Going on would index past the end of the list.
                if (++iSection >= static_cast<int>(m_aCrossections.size()))
                    return Error(KRString(L"The block changed since it was parsed"), ZVL_CODE_LOCATION);
                continue;
            }
            const bool bEccentricities = sWord == L"%ECCENTRICITIES";
            // Unknown identifiers were already warned about in the first pass and are passed over
            // in silence here.
            if (!bEccentricities && sWord != L"%CENTER_YZ" && sWord != L"%OFFSETS_YZ")
                continue;
            if (!ReadDataLineOf(sWord))
                return false;
            // An option ahead of the first %TYPE has no section to go to. Its data line has been
            // read by now, so it is dropped along with the option and can't pass for parameters.
            if (iSection < 0)
                continue;
            KRFCrossectionData& section = m_aCrossections[static_cast<size_t>(iSection)];
            // The buffer is shared by all options of the block. Without clearing, a line of three
            // eccentricity values would take its second and third vectors from an earlier line.
            for (float& fValue : afValues)
                fValue = 0.0f;
            // The result is the number of words on the line, not the number stored, so a line of
            // ten values gives 10 and is refused below although the buffer holds nine.
            const int iNumWords = KRFScanWordFloats(sLine, afValues, 9);
            // Mended fault: the word counts were asserted, which file data
            // must not reach; a line of another count is refused.
            if (bEccentricities && iNumWords != 3 && iNumWords != 6 && iNumWords != 9)
                return Error(KRString(L"Eccentricities need 3, 6 or 9 values."), ZVL_CODE_LOCATION);
            if (!bEccentricities && iNumWords != 2)
                return Error(KRString::MakeFormWide(L"%ls needs 2 values.", ~sWord), ZVL_CODE_LOCATION);
            if (bEccentricities)
            {
                section.m_vEccentricity1.Set(afValues[0], afValues[1], afValues[2]);
                section.m_vEccentricity2.Set(afValues[3], afValues[4], afValues[5]);
                section.m_vEccentricity3.Set(afValues[6], afValues[7], afValues[8]);
            }
            else
            {
                section.m_fOffsetY = afValues[0];
                section.m_fOffsetZ = afValues[1];
            }
            continue;
        }
        if (iSection < 0)
            return Error(KRString(L"No %TYPE identifier in block"), ZVL_CODE_LOCATION);
        KRFloatArray& afParameters = m_aCrossections[static_cast<size_t>(iSection)].m_afParameters;
        // The first scan has room for no values and only counts the words; the second fills a
        // buffer of just that size. This way a NONE section can have a line of any length.
        aLineValues.resize(static_cast<size_t>(KRFScanWordFloats(sLine, afValues, 0)));
        KRFScanWordFloats(sLine, aLineValues.data(), static_cast<int>(aLineValues.size()));
        // Appending rather than replacing lets the parameters of one section run over several
        // lines.
        for (float fValue : aLineValues)
            afParameters.AddGrow(fValue);
    }
}

// Takes one section in its stored order: sub-record, parameters, eccentricities, offsets. The next
// section starts where this one ends, so a wrong length here would shift all that follow.
bool KRFCrossections::ReadBinarySection(KRFCrossectionData& section)
{
    KRFParser& parser = *m_pParser;
    KRFCrossectionSubHeader sub;
    // Mended fault: sub-records of other own sizes than 12 and 20 were
    // misread; the fields their own size holds are taken and the rest is
    // skipped.
    if (!ReadRecord(&sub))
        return false;
    if (sub.iHeaderSize < 12 || sub.iHeaderSize > KRF_MAX_HEADER_SIZE)
        return Error(KRString(L"Illegal header size found."), ZVL_CODE_LOCATION);
    // Mended fault: the eccentricity count, the offsets flag and the type id
    // were asserted (the id through its conversion), which file data must
    // not reach; values outside their tables are refused.
    if (sub.iNumEccentricities < 0 || sub.iNumEccentricities > 3)
        return Error(KRString(L"Illegal number of eccentricities found."), ZVL_CODE_LOCATION);
    if (sub.iWithYZOffsets > 1)
        return Error(KRString(L"Illegal offsets flag found."), ZVL_CODE_LOCATION);
    if (!KRFIsCrossSectionBinaryID(sub.iCrossectionID))
        return Error(KRString(L"Unhandled cross section binary id"), ZVL_CODE_LOCATION);
    section.m_eSectionType = KRFGetCrossSectionTypeFromBinaryID(sub.iCrossectionID);
    // The bytes that must follow the sub-record. Eccentricities take 36 bytes, three vectors of
    // three floats, whether the count is 1, 2 or 3. Two parameters with eccentricities and offsets
    // make 8 + 36 + 8 = 52. The 4LL keeps the product from overflowing int.
    const long long iNumBytes = 4LL * sub.iNumParameters + (sub.iNumEccentricities > 0 ? 36 : 0) +
                                (sub.iWithYZOffsets > 0 ? 8 : 0);
    // Has to precede the allocation, so that a false count in the file can't ask for more memory
    // than the loaded data could fill.
    if (sub.iNumParameters < 0 || !KRFSectionHolds(parser, iNumBytes))
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    section.m_afParameters.Free();
    if (sub.iNumParameters > 0)
    {
        section.m_afParameters.Alloc(sub.iNumParameters, -1, true);
        if (!parser.ReadFloats(section.m_afParameters.GetDataPtr(), sub.iNumParameters))
            return false;
    }
    // Any count above zero reads all three vectors, in line with the 36 bytes reckoned above; the
    // unused ones are stored too.
    if (sub.iNumEccentricities > 0 &&
        (!parser.ReadOneVector(&section.m_vEccentricity1) || !parser.ReadOneVector(&section.m_vEccentricity2) ||
         !parser.ReadOneVector(&section.m_vEccentricity3)))
        return false;
    if (sub.iWithYZOffsets > 0 &&
        (!parser.ReadOneFloat(&section.m_fOffsetY) || !parser.ReadOneFloat(&section.m_fOffsetZ)))
        return false;
    return true;
}

bool KRFCrossections::ReadBinary()
{
    if (!SkipHeader() || !StartReadDataSection())
        return false;
    KRFParser& parser = *m_pParser;
    // Every section needs at least 12 bytes, so a count of 1000 needs 12000 bytes in the loaded
    // section before any object is made. Each record then checks its own longer parts.
    bool bRead = KRFSectionHolds(parser, KRF_MIN_CROSSECTION_RECORD_SIZE * m_iNumSections);
    // Records the error without returning, since the data section is open by now and
    // FinishReadDataBlock below must still run.
    if (!bRead)
        Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    // Replaces all sections with fresh ones, so eccentricities or offsets that a record leaves out
    // come out as zero and not as values from before.
    if (bRead)
        m_aCrossections.assign(static_cast<size_t>(m_iNumSections), KRFCrossectionData());
    for (size_t i = 0; bRead && i < m_aCrossections.size(); ++i)
        bRead = ReadBinarySection(m_aCrossections[i]);
    parser.FinishReadDataBlock();
    return bRead;
}

// ---------------------------------------------------------------------------
// Writing

bool KRFCrossections::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (!StartWriteBlock())
        return false;
    return m_pParser->IsAsciiFile() ? WriteASCII() : WriteBinary();
}

// Each section is written in the order that the text parser expects: %TYPE first, then the
// parameter line, then the options, each with its data line directly below.
bool KRFCrossections::WriteASCII()
{
    KRFTextWriter text(*m_pParser);
    for (const KRFCrossectionData& section : m_aCrossections)
    {
        const SectionKind* pKind = KindOfType(section.m_eSectionType);
        ZVL_ASSERT_MSG(pKind, "Unhandled cross section type");
        text.Text("%TYPE ");
        // Where the host goes on after the assertion, a type without a row is written as NONE, a
        // name the parser knows and whose parameter count is free.
        text.Text(KRString(pKind ? pKind->pszName : L"NONE"));
        text.EndLine();
        const int iNumParameters = section.m_afParameters.GetNumItems();
        if (iNumParameters > 0)
        {
            for (int i = 0; i < iNumParameters; ++i)
            {
                text.Fixed(section.m_afParameters.Get(i));
                text.Char(' ');
            }
            text.EndLine();
        }
        const int iNumEccentricities = section.GetNumEccentricities();
        if (iNumEccentricities > 0)
        {
            text.Text("%ECCENTRICITIES");
            text.EndLine();
            const KRVector* apVectors[3] = {&section.m_vEccentricity1, &section.m_vEccentricity2,
                                            &section.m_vEccentricity3};
            // Stops at the last vector that is not zero, so the line holds 3, 6 or 9 values, the
            // only counts that ReadASCII takes.
            for (int k = 0; k < iNumEccentricities; ++k)
            {
                for (double dValue : {apVectors[k]->x, apVectors[k]->y, apVectors[k]->z})
                {
                    // Puts a blank between values but none ahead of the first one on the line.
                    if (text.LineLength() > 0)
                        text.Char(' ');
                    text.General(static_cast<float>(dValue));
                }
            }
            text.EndLine();
        }
        if (section.HasYZOffsets())
        {
            text.Text("%CENTER_YZ");
            text.EndLine();
            text.General(section.m_fOffsetY);
            text.Char(' ');
            text.General(section.m_fOffsetZ);
            text.EndLine();
        }
    }
    text.EndLine();
    if (!text.Flush())
        return Error(KRString(L"Error writing data block to file"), ZVL_CODE_LOCATION);
    return true;
}

// The size is needed before the first byte goes out, so the sections are walked twice. Both walks
// must count and write the same parts, or the announced size won't fit the data.
bool KRFCrossections::WriteBinary()
{
    KRFParser& parser = *m_pParser;
    long long iSectionSize = 0;
    for (const KRFCrossectionData& section : m_aCrossections)
    {
        // The 20 bytes are the five integers of the sub-record. A section with six parameters, one
        // eccentricity and no offsets takes 20 + 24 + 36 = 80 bytes.
        iSectionSize += 20 + 4LL * section.m_afParameters.GetNumItems() + (section.HasEccentricities() ? 36 : 0) +
                        (section.HasYZOffsets() ? 8 : 0);
    }
    // The sum is kept in 64 bits so that it can be tested here, before the cast to int for the
    // data block.
    if (iSectionSize > INT_MAX)
        return Error(KRString(L"Too many cross sections for one block"), ZVL_CODE_LOCATION);
    parser.StartWriteDataBlock(static_cast<int>(iSectionSize), static_cast<int>(sizeof(KRFCrossectionsHeader)));
    bool bWritten = true;
    for (const KRFCrossectionData& section : m_aCrossections)
    {
        const int iNumParameters = section.m_afParameters.GetNumItems();
        const int iNumEccentricities = section.GetNumEccentricities();
        // Own size, type id, parameter count, eccentricity count and offsets flag, in the order of
        // the sub-record. The leading 20 is the size of these five integers together, not of the
        // whole section.
        bWritten = bWritten && parser.Write(20) &&
                   parser.Write(KRFGetBinaryIDFromCrossSectionType(section.m_eSectionType)) &&
                   parser.Write(iNumParameters) && parser.Write(iNumEccentricities) &&
                   parser.Write(section.HasYZOffsets() ? 1 : 0);
        for (int i = 0; bWritten && i < iNumParameters; ++i)
            bWritten = parser.Write(section.m_afParameters.Get(i));
        if (iNumEccentricities > 0)
        {
            // All three vectors go out even when the count is 1 or 2, as the reader expects 36
            // bytes for any count above zero.
            bWritten = bWritten && parser.Write(section.m_vEccentricity1) && parser.Write(section.m_vEccentricity2) &&
                       parser.Write(section.m_vEccentricity3);
        }
        if (section.HasYZOffsets())
            bWritten = bWritten && parser.Write(section.m_fOffsetY) && parser.Write(section.m_fOffsetZ);
    }
    KRFCrossectionsHeader header;
    header.iNumCrossections = static_cast<int>(m_aCrossections.size());
    // A failed write is handed on in bWritten instead of returning early from the open data block.
    // The end of the block is written only if everything before it succeeded.
    return WriteRecordAndDataSection(&header, static_cast<int>(sizeof header), &header.iDataSize, bWritten) &&
           WriteEOB();
}
