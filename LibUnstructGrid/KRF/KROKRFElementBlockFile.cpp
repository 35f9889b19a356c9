// The element block in files: first pass, on-demand read and writer.
//
// The first pass stores no values. In ASCII it counts the element lines of
// every group and notes the runs of element lines between the other lines of
// the data section (element-type lines and the group references
// "%CROSSECTIONS" and "%DIRECTIONS"); the second pass walks the same lines
// and reads run by run with the block base's item readers, so both passes
// take the same lines as elements wherever the other lines stand. In binary
// files the first pass takes the header record and checks its group count
// against the data section; the second pass checks every group's element
// count against the rest of the section before it sizes anything, then
// copies the values in bulk: a group without ids is one run of words, a
// group with ids is split chunk by chunk.
//
// The writer formats ASCII lines into one buffer and builds binary sections
// in chunks, so it neither allocates nor writes per number.

#include "KRF/KROKRFElementBlock.h"

#include "Foundation/KROColor.h"
#include "Foundation/KROLargeBuffer.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFNumberLineWriter.h"
#include "KRF/KROKRFParser.h"
#include "KRF/KROKRFValueLines.h"
#include "Foundation/KROUtils.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

enum ElementOption
{
    OPT_NODES,
    OPT_NAME,
    OPT_DESCRIPTION,
    OPT_COLORS,
    OPT_PART_ID,
    OPT_WITH_ID,
    OPT_NO_ID,
    OPT_MAP_NODE_IDS,
    OPT_MAP_NODE_INDICES,
    OPT_NONE
};

const wchar_t* const s_apszOptions[OPT_NONE] = {L"%NODES",   L"%NAME",         L"%DESCRIPTION",
                                                L"%COLORS",  L"%PART_ID",      L"%WITH_ID",
                                                L"%NO_ID",   L"%MAP_NODE_IDS", L"%MAP_NODE_INDICES"};

const wchar_t* const WORD_CROSSECTIONS = L"%CROSSECTIONS";
const wchar_t* const WORD_DIRECTIONS = L"%DIRECTIONS";

const wchar_t* const MSG_CHANGED = L"Internal error. The element lines differ from those of the first pass.";
const wchar_t* const MSG_TOO_SHORT = L"Block data too short for its item count";

// Elements split per step of a binary read with ids: small enough for the
// cache, large enough for long copies.
const int ELEMENTS_PER_CHUNK = 4096;
// Words per step of a binary write.
const int WORDS_PER_CHUNK = 1 << 15;
// The widest element line scanned in place: an id and 20 node references.
const int KRFEM_MAX_PLAIN_VALUES = 21;

// The common element line (KROKRFValueLines.h): exactly iCount decimal
// integers of at most nine digits, blanks or tabs around them, then the end
// of the zero-terminated line. False for any other line, which the item
// readers then take by their rules.
bool ScanPlainInts(const char* p, int* piValues, int iCount)
{
    p = krfvalues::ScanValues(p, static_cast<int*>(nullptr), piValues, iCount);
    return p && (*p == 0 || *p == '\n' || (*p == '\r' && (p[1] == 0 || (p[1] == '\n' && p[2] == 0))));
}

KRString FirstWord(const KRString& sLine)
{
    KRString sCopy(sLine);
    return sCopy.GetFirstWord();
}

ElementOption OptionOf(const KRString& sWord)
{
    int i = 0;
    while (i < OPT_NONE && sWord != KRString(s_apszOptions[i]))
        ++i;
    return static_cast<ElementOption>(i);
}

// Whether the parser's current line is an option line; only lines that
// start with '%' are widened to find out.
bool IsOptionLine(const KRFParser& parser)
{
    return parser.GetCurrentLineText()[0] == '%' && OptionOf(FirstWord(parser.GetCurrentLine())) != OPT_NONE;
}

// The word in a message that is formatted again: every '%' doubled.
KRString DoublePercents(const KRString& sWord)
{
    KRString sDoubled;
    for (int i = 0; i < sWord.Length(); ++i)
        sDoubled += sWord[i] == L'%' ? KRString(L"%%") : KRString(sWord.Mid(i, 1));
    return sDoubled;
}

} // namespace

// ---------------------------------------------------------------------------
// First pass

bool KRFElementBlock::ParseBlock()
{
    if (!SetBlockStart())
        return false;
    m_tsElementNodeIDMapping = zvl::TS_UNDEFINED;
    m_tsReadMapping = zvl::TS_UNDEFINED;
    // A block parsed again starts from nothing.
    FreeBlock();
    DeleteGroups();
    m_aiLineRuns.Free();
    m_bElementExpansions = false;
    m_bParsed = false;
    const bool bParsed = m_pParser->IsAsciiFile() ? ParseASCII() : ParseBinary();
    if (!bParsed)
        return false;
    if (m_iNodeBlockID < 0)
        return Error(KRString(L"No valid node block is referenced in the header of *ELEMENTS."), ZVL_CODE_LOCATION);
    m_bParsed = true;
    return true;
}

bool KRFElementBlock::ApplyOption(const KRString& sWord, KRString& sLine)
{
    KRString sWords(sLine);
    sWords.GetFirstWord();
    switch (OptionOf(sWord))
    {
    case OPT_NODES:
        if (sLine.Find(L'#') < 0)
            return Error(KRString(L"No node block ID specified in %NODES. Missing #"), ZVL_CODE_LOCATION);
        m_iNodeBlockID = GetID(sLine);
        break;
    case OPT_NAME:
        m_sName = GetString(sLine);
        break;
    case OPT_DESCRIPTION:
        if (sLine.Find(L'#') >= 0)
            m_iDescriptionBlockID = GetID(sLine);
        else
            m_sDescription = GetString(sLine);
        break;
    case OPT_COLORS:
    {
        const float fRed = sWords.GetNextWord().AsFloat(0.0f);
        const float fGreen = sWords.GetNextWord().AsFloat(0.0f);
        const float fBlue = sWords.GetNextWord().AsFloat(0.0f);
        m_pColor.reset(new KRRGBColor(fRed, fGreen, fBlue));
        break;
    }
    case OPT_PART_ID:
        m_iPartID = sLine.Mid(sWord.Length()).AsInt(0);
        break;
    case OPT_WITH_ID:
        m_bWithID = true;
        break;
    case OPT_NO_ID:
        m_bWithID = false;
        break;
    case OPT_MAP_NODE_IDS:
        m_tsElementNodeIDMapping = zvl::TS_TRUE;
        break;
    case OPT_MAP_NODE_INDICES:
        m_tsElementNodeIDMapping = zvl::TS_FALSE;
        break;
    case OPT_NONE:
        break;
    }
    return true;
}

bool KRFElementBlock::ParseASCII()
{
    KRFParser& parser = *m_pParser;
    m_bWithID = false;
    // Element lines are only counted: their 8-bit text serves, and only lines
    // that start with '%' are widened.
    if (!parser.ReadNextLineText())
        return false;
    while (IsOptionLine(parser))
    {
        KRString sOption(parser.GetCurrentLine());
        if (!ApplyOption(FirstWord(sOption), sOption) || !parser.ReadNextLineText())
            return false;
    }
    char cFirst = parser.GetCurrentLineText()[0];
    if (cFirst == '*')
    {
        parser.SetPendingLine();
        return Error(KRString(L"No data in element block"), ZVL_CODE_LOCATION);
    }

    KRFElementBlockGroup* pGroup = new KRFElementBlockGroup;
    pGroup->elementType = KRFEM_HEXAHEDRONS;
    m_apElementGroups.Add(pGroup);
    int n = KRFEMGetNumElementNodes(KRFEM_HEXAHEDRONS);
    const bool bCountWords = !parser.FastParsing();
    const int iIDWords = m_bWithID ? 1 : 0;
    bool bFirstLine = true;
    int iRun = 0;
    long long iTotal = 0;
    while (cFirst != '\0' && cFirst != '*')
    {
        if (cFirst == '%')
        {
            if (iRun > 0)
                m_aiLineRuns.AddGrow(iRun);
            iRun = 0;
            const KRString sWord = FirstWord(parser.GetCurrentLine());
            const KRFEMElementType type = KRFEMGetElementTypeFromKRFToken(sWord);
            if (type == KRFEM_NULL_ELEMENT)
            {
                if (sWord != KRString(WORD_CROSSECTIONS) && sWord != KRString(WORD_DIRECTIONS))
                {
                    return Error(KRString(L"Unknown element type identifier found in block: ") +
                                     DoublePercents(sWord),
                                 ZVL_CODE_LOCATION);
                }
                m_bElementExpansions = true;
            }
            else if (type == KRFEM_POLYHEDRONS)
            {
                // Mended fault: polyhedra have no fixed node count, which
                // failed an assertion in the type table.
                return Error(KRString(L"Polyhedron elements (%POLYHEDRONS) cannot be held in an element block"),
                             ZVL_CODE_LOCATION);
            }
            else
            {
                if (!bFirstLine)
                {
                    pGroup = new KRFElementBlockGroup;
                    m_apElementGroups.Add(pGroup);
                }
                pGroup->elementType = type;
                n = KRFEMGetNumElementNodes(type);
            }
        }
        else
        {
            const int iNumNodes = bCountWords ? CountLineWords(parser.GetCurrentLineText()) - iIDWords : n;
            if (iNumNodes != n)
            {
                return Error(KRString::MakeFormWide(L"Wrong number of nodes for element: %d found, %d required",
                                                    iNumNodes, n),
                             ZVL_CODE_LOCATION);
            }
            if (++iTotal > INT_MAX)
                return Error(KRString(L"Too many elements in block"), ZVL_CODE_LOCATION);
            ++pGroup->iNumElements;
            ++iRun;
        }
        bFirstLine = false;
        // The plain element lines that follow, counted in bulk.
        const int iPassed = bCountWords ? 0 : parser.PassValueLines();
        iTotal += iPassed;
        if (iTotal > INT_MAX)
            return Error(KRString(L"Too many elements in block"), ZVL_CODE_LOCATION);
        pGroup->iNumElements += iPassed;
        iRun += iPassed;
        if (!parser.ReadNextLineText())
            return false;
        cFirst = parser.GetCurrentLineText()[0];
    }
    if (iRun > 0)
        m_aiLineRuns.AddGrow(iRun);
    if (cFirst != '\0')
        parser.SetPendingLine();
    return true;
}

bool KRFElementBlock::ParseBinary()
{
    KRFElementHeader header;
    if (!ReadRecord(&header))
        return false;
    m_iNodeBlockID = header.iNodeBlockID;
    m_sDescription = KRFGetRecordText(header.szName);
    m_iPartID = header.iPartID;
    m_tsElementNodeIDMapping = zvlTriStateFromFileTriValue(header.iNodeRefMapping);
    m_bGroupHeaders = header.iWithGroupHeaders != 0;
    if (header.afColor[0] >= 0.0f)
        m_pColor.reset(new KRRGBColor(header.afColor[0], header.afColor[1], header.afColor[2]));
    m_bWithID = header.iWithID == 1;
    if (header.iDataSize < 0)
        return Error(KRString(L"Illegal data size found."), ZVL_CODE_LOCATION);
    if (!CheckBinaryGroupCount(header.iNumGroups, header.iDataSize))
        return false;
    for (int i = 0; i < header.iNumGroups; ++i)
        m_apElementGroups.Add(new KRFElementBlockGroup);
    return SkipDataSection(header.iDataSize);
}

// Mended fault: the header's group count created that many groups
// unchecked. Every group takes at least its type and count words (its
// group header record with group headers) in the data section, and in a
// compressed file a stored byte of it: 308 bytes of a stream of zeros made
// 20 million groups (2.7 GB) once the unpacked section was found to hold
// them.
bool KRFElementBlock::CheckBinaryGroupCount(long long iNumGroups, int iDataSize)
{
    if (iNumGroups < 0)
        return Error(KRString(L"Illegal number of element groups found."), ZVL_CODE_LOCATION);
    bool bHolds = false;
    if (!DataSectionHolds(iDataSize, iNumGroups, m_bGroupHeaders ? 20 : 8, &bHolds))
        return false;
    if (!bHolds)
        return Error(KRString(L"Block data too short for its element groups"), ZVL_CODE_LOCATION);
    return true;
}

// ---------------------------------------------------------------------------
// Second pass

bool KRFElementBlock::ReadBlock()
{
    m_iEveryNodeUsed = 0;
    const int iNodesToMark = m_iNodesToMark;
    m_iNodesToMark = 0;
    if (m_bRead)
        return true;
    if (!m_bParsed)
        return Error(KRString(L"Block not parsed"), ZVL_CODE_LOCATION);
    if (!GotoBlockStart())
        return false;
    DropIndex();
    if (m_apElementGroups.GetSize() == 0)
    {
        m_bRead = true;
        return m_pParser->IsAsciiFile() || SkipHeader();
    }
    m_tsReadMapping = RefersToIndices() ? zvl::TS_FALSE : zvl::TS_TRUE;
    // One byte per node of the node block, whose count was checked against
    // the bytes that hold the nodes (12 or more per node) before the node
    // block gave it (GetNumParsedNodes).
    m_bMarkingWhole = iNodesToMark > 0 && !m_pParser->IsAsciiFile() && m_tsReadMapping == zvl::TS_FALSE;
    if (m_bMarkingWhole)
        m_auNodeMarks.assign(static_cast<size_t>(iNodesToMark), 0);
    const bool bRead = m_pParser->IsAsciiFile() ? ReadASCII() : ReadBinary();
    if (bRead && m_bMarkingWhole &&
        std::count(m_auNodeMarks.begin(), m_auNodeMarks.end(), static_cast<unsigned char>(1)) == iNodesToMark)
        m_iEveryNodeUsed = iNodesToMark;
    m_bMarkingWhole = false;
    std::vector<unsigned char>().swap(m_auNodeMarks);
    if (!bRead)
    {
        // Groups half filled hold values never read: dropped.
        FreeBlock();
        return false;
    }
    m_bRead = true;
    return true;
}

bool KRFElementBlock::ReadASCII()
{
    KRFParser& parser = *m_pParser;
    const int iNumGroups = m_apElementGroups.GetSize();
    std::vector<int> aiFilled(static_cast<size_t>(iNumGroups), 0);
    for (int g = 0; g < iNumGroups; ++g)
    {
        if (!SizeGroup(m_apElementGroups[g]))
            return false;
    }
    if (!parser.ReadNextLineText())
        return false;
    while (IsOptionLine(parser))
    {
        if (!parser.ReadNextLineText())
            return false;
    }
    int g = 0;
    int iRun = 0;
    bool bFirstLine = true;
    char cFirst = parser.GetCurrentLineText()[0];
    while (cFirst != '\0' && cFirst != '*')
    {
        KRFElementBlockGroup* pGroup = m_apElementGroups[g];
        if (cFirst == '%')
        {
            KRString sReference(parser.GetCurrentLine());
            const KRString sWord = FirstWord(sReference);
            const KRFEMElementType type = KRFEMGetElementTypeFromKRFToken(sWord);
            if (sWord == KRString(WORD_CROSSECTIONS))
                pGroup->iCrossectionsBlockID = GetID(sReference);
            else if (sWord == KRString(WORD_DIRECTIONS))
                pGroup->iDirectionsBlockID = GetID(sReference);
            else if (NodesPerElement(type) < 0)
                return Error(KRString(MSG_CHANGED), ZVL_CODE_LOCATION);
            else if (!bFirstLine && ++g >= iNumGroups)
                return Error(KRString(MSG_CHANGED), ZVL_CODE_LOCATION);
        }
        else
        {
            // The run of element lines that the first pass counted here.
            const int iNumLines = iRun < m_aiLineRuns.GetNumItems() ? m_aiLineRuns[iRun++] : 0;
            if (iNumLines <= 0 || iNumLines > pGroup->iNumElements - aiFilled[static_cast<size_t>(g)])
                return Error(KRString(MSG_CHANGED), ZVL_CODE_LOCATION);
            parser.SetPendingLine();
            if (!ReadGroupValues(pGroup, aiFilled[static_cast<size_t>(g)], iNumLines))
                return false;
            aiFilled[static_cast<size_t>(g)] += iNumLines;
        }
        bFirstLine = false;
        if (!parser.ReadNextLineText())
            return false;
        cFirst = parser.GetCurrentLineText()[0];
    }
    if (cFirst != '\0')
        parser.SetPendingLine();
    const bool bIndices = m_tsReadMapping == zvl::TS_FALSE;
    for (g = 0; g < iNumGroups; ++g)
    {
        KRFElementBlockGroup* pGroup = m_apElementGroups[g];
        if (aiFilled[static_cast<size_t>(g)] != pGroup->iNumElements)
            return Error(KRString(MSG_CHANGED), ZVL_CODE_LOCATION);
        if (!CheckElementIDs(pGroup) || !ResolveNodeReferences(pGroup, bIndices))
            return false;
    }
    return true;
}

bool KRFElementBlock::ReadBinary()
{
    KRFParser& parser = *m_pParser;
    if (!SkipHeader())
        return false;
    // A stored section is read straight from the file into the groups, its
    // bytes counted here; a compressed one is unpacked first.
    const bool bUnpack = parser.IsCompressedFile();
    if (bUnpack && !StartReadDataSection())
        return false;
    if (bUnpack && !parser.InDataBlock())
        return Error(KRString(MSG_TOO_SHORT), ZVL_CODE_LOCATION);
    long long iSectionLeft = bUnpack ? parser.GetRemainingInputSize() : m_iDataSize;
    // Elements that hold no value (an unknown type without ids) take no
    // byte of the section, and a compressed one unpacks to as many as it
    // likes: 753 bytes of a stream of zeros made 400 million of them (2.5
    // GB) when the geometry was loaded. All of them together are held to the
    // section's stored bytes (its size word aside), so the element set made
    // of them stays within the file's measure.
    long long iValuelessLeft = m_iDataSize - (bUnpack ? 4 : 0);
    long long iTotal = 0;
    bool bRead = true;
    for (int g = 0; g < m_apElementGroups.GetSize() && bRead; ++g)
    {
        bRead = ReadBinaryGroup(m_apElementGroups[g], &iSectionLeft, &iValuelessLeft);
        iTotal += m_apElementGroups[g]->iNumElements;
        if (bRead && iTotal > INT_MAX)
            bRead = Error(KRString(L"Too many elements in block"), ZVL_CODE_LOCATION);
    }
    parser.FinishReadDataBlock();
    return bRead;
}

bool KRFElementBlock::ReadBinaryGroup(KRFElementBlockGroup* pGroup, long long* piSectionLeft,
                                      long long* piValuelessLeft)
{
    KRFParser& parser = *m_pParser;
    int iTypeID = 0;
    int iNumElements = 0;
    long long iHeaderBytes = 8;
    if (m_bGroupHeaders)
    {
        KRFElementSubHeader subHeader;
        if (*piSectionLeft < 20 || !ReadRecord(&subHeader))
            return *piSectionLeft < 20 ? Error(KRString(MSG_TOO_SHORT), ZVL_CODE_LOCATION) : false;
        iHeaderBytes = subHeader.iHeaderSize;
        iTypeID = subHeader.iElementTypeID;
        iNumElements = subHeader.iNumElements;
        pGroup->iCrossectionsBlockID = subHeader.iCrossectionsID;
        pGroup->iDirectionsBlockID = subHeader.iDirectionsID;
        if (subHeader.iCrossectionsID >= 0 || subHeader.iDirectionsID >= 0)
            m_bElementExpansions = true;
    }
    else if (*piSectionLeft < 8 || !parser.ReadOneInt(&iTypeID) || !parser.ReadOneInt(&iNumElements))
    {
        return *piSectionLeft < 8 ? Error(KRString(MSG_TOO_SHORT), ZVL_CODE_LOCATION) : false;
    }
    *piSectionLeft -= iHeaderBytes;
    pGroup->elementType = KRFGetElementTypeFromBinaryID(iTypeID);
    pGroup->iNumElements = 0;
    if (iNumElements < 0)
        return Error(KRString(L"Illegal number of elements found."), ZVL_CODE_LOCATION);
    // Mended fault: the count sized the group's arrays unchecked. Elements
    // must fit the rest of the section; elements that hold no value are
    // limited by what the block's others left of its stored size.
    const int n = std::max(0, NodesPerElement(pGroup->elementType));
    const long long iBytes = 4LL * (n + (m_bWithID ? 1 : 0)) * iNumElements;
    // A compressed section is unpacked as far as the group reaches before
    // the group is sized.
    const bool bUnpacked = parser.InDataBlock();
    if (*piSectionLeft < 0 || iBytes > *piSectionLeft || (iBytes == 0 && iNumElements > *piValuelessLeft))
        return Error(KRString(MSG_TOO_SHORT), ZVL_CODE_LOCATION);
    // What the groups read so far and this one take of a compressed
    // section, before it is unpacked for them.
    if (bUnpacked && !CompressedArraysHold(parser.GetDataBlockPosition() + iBytes))
        return false;
    if (bUnpacked && iBytes > 0 && !parser.InputHolds(iBytes))
        return Error(KRString(MSG_TOO_SHORT), ZVL_CODE_LOCATION);
    *piSectionLeft -= iBytes;
    if (iBytes == 0)
        *piValuelessLeft -= iNumElements;
    pGroup->iNumElements = iNumElements;
    return ReadElements(pGroup);
}

bool KRFElementBlock::ReadElements(KRFElementBlockGroup* pGroup)
{
    ZVL_ASSERT_RETURN(pGroup, false);
    if (!SizeGroup(pGroup))
        return false;
    // Known from the header and the node block before any value is read.
    const bool bIndices = m_tsReadMapping == zvl::TS_UNDEFINED ? RefersToIndices() : m_tsReadMapping == zvl::TS_FALSE;
    int iZeroBased = 0;
    if (pGroup->iNumElements > 0 &&
        !ReadGroupValues(pGroup, 0, pGroup->iNumElements, bIndices ? &iZeroBased : nullptr))
        return false;
    return CheckElementIDs(pGroup) && ResolveNodeReferences(pGroup, bIndices, iZeroBased);
}

bool KRFElementBlock::SizeGroup(KRFElementBlockGroup* pGroup)
{
    const int n = NodesPerElement(pGroup->elementType);
    if (pGroup->iNumElements < 0 || (n < 0 && pGroup->iNumElements > 0))
        return Error(KRString(L"Illegal element type"), ZVL_CODE_LOCATION);
    const long long iNumConnects = static_cast<long long>(pGroup->iNumElements) * std::max(n, 0);
    if (iNumConnects > INT_MAX)
        return Error(KRString(L"Too many elements in block"), ZVL_CODE_LOCATION);
    // Handed over unfilled: the read writes every value before any is used,
    // and a group may hold millions of them.
    pGroup->aiElementIDs.Free();
    if (!pGroup->aiConnects.SizeUnfilled(static_cast<int>(iNumConnects)) ||
        (m_bWithID && !pGroup->aiElementIDs.SizeUnfilled(pGroup->iNumElements)))
        return Error(KRString(L"Error Allocation memory"), ZVL_CODE_LOCATION);
    return true;
}

bool KRFElementBlock::ReadGroupValues(KRFElementBlockGroup* pGroup, int iFirst, int iCount, int* piZeroBased)
{
    const int n = std::max(0, NodesPerElement(pGroup->elementType));
    int* piConnects = n > 0 ? pGroup->aiConnects.GetDataPtr() + static_cast<size_t>(iFirst) * n : nullptr;
    int* piIDs = m_bWithID ? pGroup->aiElementIDs.GetDataPtr() + iFirst : nullptr;
    bool bRead = false;
    // Only the plain binary read below marks nodes.
    if (m_pParser->IsAsciiFile() || m_bWithID || !piZeroBased)
        m_bMarkingWhole = false;
    if (m_pParser->IsAsciiFile())
        bRead = ReadASCIIElementLines(piConnects, n, iCount, piIDs);
    else if (m_bWithID)
        bRead = ReadBinaryValuesWithIDs(pGroup, n, piZeroBased);
    else if (!piZeroBased)
        bRead = n == 0 || m_pParser->ReadInts(piConnects, n * iCount);
    else
    {
        // Pieces of 256 KiB, each made zero-based (and its nodes marked)
        // while it is in the cache.
        // The group's array is fresh memory, prepared ahead over its whole
        // length rather than piece by piece: a piece alone is too short for
        // the helper threads that make a long range's pages ready beside the
        // reads.
        constexpr int kPiece = 1 << 16;
        const int iNumConnects = n * iCount;
        KRWriteAhead connectsAhead(piConnects, sizeof(int) * static_cast<size_t>(iNumConnects));
        bool bAllPositive = true;
        bRead = true;
        for (int iDone = 0; bRead && iDone < iNumConnects; iDone += kPiece)
        {
            const int iPiece = std::min(kPiece, iNumConnects - iDone);
            int* piPiece = piConnects + iDone;
            connectsAhead.Reach(sizeof(int) * (static_cast<size_t>(iDone) + static_cast<size_t>(iPiece)));
            bRead = m_pParser->ReadIntsIntoPrepared(piPiece, iPiece);
            bAllPositive = bRead && bAllPositive &&
                           (m_bMarkingWhole ? ZeroBasedAndMarked(piPiece, iPiece)
                                            : KRArrayOneToZeroBasedIfAllPositive(piPiece, iPiece));
            if (bAllPositive)
                *piZeroBased = iDone + iPiece;
            else
                m_bMarkingWhole = false;
        }
    }
    if (!bRead)
        return Error(KRString(L"Error reading element data"), ZVL_CODE_LOCATION);
    return true;
}

bool KRFElementBlock::ZeroBasedAndMarked(int* piRefs, int iCount)
{
    // Only written here (counted once the read is done): a reference does
    // not wait for the mark the one before it wrote. In unsigned arithmetic
    // a reference below 1 becomes one beyond every node, and one more undoes
    // the decrement exactly.
    unsigned char* puMarks = m_auNodeMarks.data();
    const unsigned int uNumNodes = static_cast<unsigned int>(m_auNodeMarks.size());
    unsigned int uBelowOne = 0;
    bool bBeyond = false;
    int i = 0;
#if defined(__SSE2__)
    // Four references a step. A reference beyond the marks marks node 0
    // instead, which is harmless: it ends the marking (and one below 1 the
    // read's use of the marks).
    if (uNumNodes > 0)
    {
        const __m128i one = _mm_set1_epi32(1);
        const __m128i bias = _mm_set1_epi32(INT_MIN);
        const __m128i limit = _mm_xor_si128(_mm_set1_epi32(static_cast<int>(uNumNodes)), bias);
        __m128i below = _mm_setzero_si128();
        __m128i inside = _mm_set1_epi32(-1);
        for (; i + 4 <= iCount; i += 4)
        {
            __m128i* pi = reinterpret_cast<__m128i*>(piRefs + i);
            const __m128i refs = _mm_loadu_si128(pi);
            below = _mm_or_si128(below, _mm_cmplt_epi32(refs, one));
            const __m128i nodes = _mm_sub_epi32(refs, one);
            _mm_storeu_si128(pi, nodes);
            // Unsigned node < count, as a signed compare of both biased.
            const __m128i in = _mm_cmplt_epi32(_mm_xor_si128(nodes, bias), limit);
            inside = _mm_and_si128(inside, in);
            const __m128i marked = _mm_and_si128(nodes, in);
            puMarks[static_cast<unsigned int>(_mm_cvtsi128_si32(marked))] = 1;
            puMarks[static_cast<unsigned int>(_mm_cvtsi128_si32(_mm_srli_si128(marked, 4)))] = 1;
            puMarks[static_cast<unsigned int>(_mm_cvtsi128_si32(_mm_srli_si128(marked, 8)))] = 1;
            puMarks[static_cast<unsigned int>(_mm_cvtsi128_si32(_mm_srli_si128(marked, 12)))] = 1;
        }
        uBelowOne = static_cast<unsigned int>(_mm_movemask_epi8(below) != 0);
        bBeyond = _mm_movemask_epi8(inside) != 0xFFFF;
    }
#endif
    for (; i < iCount; ++i)
    {
        const int iRef = piRefs[i];
        uBelowOne |= static_cast<unsigned int>(iRef < 1);
        const unsigned int uNode = static_cast<unsigned int>(iRef) - 1u;
        piRefs[i] = static_cast<int>(uNode);
        if (uNode < uNumNodes)
            puMarks[uNode] = 1;
        else
            bBeyond = true;
    }
    if (uBelowOne != 0)
    {
        for (int j = 0; j < iCount; ++j)
            piRefs[j] = static_cast<int>(static_cast<unsigned int>(piRefs[j]) + 1u);
        return false;
    }
    if (bBeyond)
        m_bMarkingWhole = false;
    return true;
}

// One element per line: plain lines are scanned here, any other line by
// the block base's item reader.
bool KRFElementBlock::ReadASCIIElementLines(int* piConnects, int iNodes, int iCount, int* piIDs)
{
    KRFParser& parser = *m_pParser;
    const int iFirstNode = piIDs ? 1 : 0;
    int aiValues[KRFEM_MAX_PLAIN_VALUES];
    const bool bPlain = iNodes + iFirstNode <= KRFEM_MAX_PLAIN_VALUES;
    // The group's arrays are fresh memory: prepared a piece ahead.
    const size_t uiNodeBytes = sizeof(int) * static_cast<size_t>(std::max(iNodes, 0));
    KRWriteAhead connectsAhead(piConnects, piConnects ? uiNodeBytes * static_cast<size_t>(iCount) : 0);
    KRWriteAhead idsAhead(piIDs, piIDs ? sizeof(int) * static_cast<size_t>(iCount) : 0);
    for (int k = 0; k < iCount; ++k)
    {
        if (bPlain && piConnects && iNodes > 0)
        {
            // The common lines in bulk where they lie, a piece of the arrays
            // at a time; the line that stops them below.
            const int iPiece = std::min(iCount - k, ELEMENTS_PER_CHUNK);
            connectsAhead.Reach(uiNodeBytes * static_cast<size_t>(k + iPiece));
            idsAhead.Reach(sizeof(int) * static_cast<size_t>(k + iPiece));
            k += krfvalues::ScanBufferedLines(parser, iPiece, [&](const char* pcLine, int j) {
                const size_t uiElement = static_cast<size_t>(k) + static_cast<size_t>(j);
                return krfvalues::ScanValueLine(pcLine, piIDs ? piIDs + uiElement : nullptr,
                                                piConnects + uiElement * static_cast<size_t>(iNodes), iNodes);
            });
            if (k == iCount)
                break;
        }
        int* piElement = piConnects ? piConnects + static_cast<size_t>(k) * iNodes : nullptr;
        if (!parser.ReadNextLineText())
            return false;
        if (bPlain && ScanPlainInts(parser.GetCurrentLineText(), aiValues, iNodes + iFirstNode))
        {
            if (piIDs)
                piIDs[k] = aiValues[0];
            std::copy(aiValues + iFirstNode, aiValues + iFirstNode + iNodes, piElement);
            continue;
        }
        parser.SetPendingLine();
        if (!ReadData(piElement, iNodes, 1, piIDs ? piIDs + k : nullptr))
            return false;
    }
    return true;
}

// Per element the id and n references, read a chunk of elements at a time
// and split into the group's two arrays.
bool KRFElementBlock::ReadBinaryValuesWithIDs(KRFElementBlockGroup* pGroup, int iNodes, int* piZeroBased)
{
    const int iNumElements = pGroup->iNumElements;
    const int iWords = iNodes + 1;
    const int iChunk = std::min(iNumElements, ELEMENTS_PER_CHUNK);
    std::vector<int> aiWords(static_cast<size_t>(iChunk) * static_cast<size_t>(iWords));
    int* piConnects = pGroup->aiConnects.GetDataPtr();
    int* piIDs = pGroup->aiElementIDs.GetDataPtr();
    const size_t uiNodeBytes = sizeof(int) * static_cast<size_t>(iNodes);
    for (int iFirst = 0; iFirst < iNumElements; iFirst += iChunk)
    {
        const int iCount = std::min(iChunk, iNumElements - iFirst);
        if (!m_pParser->ReadInts(aiWords.data(), iCount * iWords))
            return false;
        const int* piWord = aiWords.data();
        for (int k = 0; k < iCount; ++k, piWord += iWords)
        {
            piIDs[iFirst + k] = piWord[0];
            if (iNodes > 0)
                std::memcpy(piConnects + static_cast<size_t>(iFirst + k) * iNodes, piWord + 1, uiNodeBytes);
        }
        const int iChunkConnects = iCount * iNodes;
        if (piZeroBased && *piZeroBased == iFirst * iNodes &&
            KRArrayOneToZeroBasedIfAllPositive(piConnects + static_cast<size_t>(iFirst) * iNodes, iChunkConnects))
            *piZeroBased += iChunkConnects;
    }
    return true;
}

// Mended fault: a negative element id reached the element set, which takes
// only ids of 0 or more and failed an assertion.
bool KRFElementBlock::CheckElementIDs(const KRFElementBlockGroup* pGroup)
{
    const int* piIDs = pGroup->aiElementIDs.GetDataPtr();
    const int* piEnd = piIDs + pGroup->aiElementIDs.GetNumItems();
    const int* piNegative = std::find_if(piIDs, piEnd, [](int iID) { return iID < 0; });
    if (piNegative == piEnd)
        return true;
    return Error(KRString::MakeFormWide(L"Illegal element id %d. Element ids must be 0 or more.", *piNegative),
                 ZVL_CODE_LOCATION);
}

bool KRFElementBlock::ResolveNodeReferences(KRFElementBlockGroup* pGroup, bool bIndices, int iZeroBased)
{
    const int iNumConnects = pGroup->aiConnects.GetNumItems();
    if (!bIndices || iNumConnects == 0 || iZeroBased == iNumConnects)
        return true;
    // The references read zero-based so far are made one-based again: the
    // walk over all of them stops, logs and leaves them as one walk would.
    int* piConnects = pGroup->aiConnects.GetDataPtr();
    for (int i = 0; i < iZeroBased; ++i)
        ++piConnects[i];
    if (KRArrayOneToZeroBased(piConnects, iNumConnects))
        return true;
    if (m_logger && m_logger->isErrorEnabled())
        m_logger->error(zvl::String("Inconsistent data. Illegal one based indices"), ZVL_CODE_LOCATION);
    return false;
}

bool KRFElementBlock::RefersToIndices() const
{
    if (m_tsElementNodeIDMapping == zvl::TS_FALSE)
        return true;
    if (m_tsElementNodeIDMapping == zvl::TS_TRUE)
        return false;
    // Undecided: what the last read of the file made of the references.
    if (m_bRead && m_tsReadMapping != zvl::TS_UNDEFINED)
        return m_tsReadMapping == zvl::TS_FALSE;
    const KRFNodeBlock* pNodes = dynamic_cast<const KRFNodeBlock*>(m_pParser->GetBlock(KRF_NODES, m_iNodeBlockID));
    return !pNodes || !pNodes->WithID();
}

// ---------------------------------------------------------------------------
// Writing

bool KRFElementBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (m_iNodeBlockID < 0)
        return Error(KRString(L"No node block defined"), ZVL_CODE_LOCATION);
    // A parsed block holds its elements only while read; written unread it
    // would come out empty.
    if (m_bParsed && !m_bRead)
        return Error(KRString(L"Block not read"), ZVL_CODE_LOCATION);
    const bool bIDs = WithID();
    if (!CheckGroupsHold(bIDs))
        return false;
    const bool bIndices = RefersToIndices();
    for (int g = 0; bIndices && g < m_apElementGroups.GetSize(); ++g)
    {
        // Indices are written 1-based: each must be 0 or more and below the
        // largest int.
        const KRIntArray& aiConnects = m_apElementGroups[g]->aiConnects;
        const int* piBegin = aiConnects.GetDataPtr();
        const int* piEnd = piBegin + aiConnects.GetNumItems();
        if (std::any_of(piBegin, piEnd, [](int i) { return i < 0 || i == INT_MAX; }))
            return Error(KRString(L"Node references must be node indices of 0 or more"), ZVL_CODE_LOCATION);
    }
    if (!StartWriteBlock())
        return false;
    return m_pParser->IsAsciiFile() ? WriteASCII(bIDs, bIndices) : WriteBinary(bIDs, bIndices);
}

bool KRFElementBlock::WriteASCII(bool bIDs, bool bIndices)
{
    bool bWritten = true;
    KRFParser& parser = *m_pParser;
    bWritten = bWritten && parser.WriteLineForm(L"%%NODES #%d", m_iNodeBlockID);
    if (!m_sName.IsBlank())
        bWritten = bWritten && parser.WriteLineForm(L"%%NAME \"%ls\"", ~m_sName);
    bWritten = bWritten && parser.WriteLine(KRString(bIDs ? L"%WITH_ID" : L"%NO_ID"));
    bWritten = bWritten && parser.WriteLine(KRString(bIndices ? L"%MAP_NODE_INDICES" : L"%MAP_NODE_IDS"));
    if (m_iPartID >= 0)
        bWritten = bWritten && parser.WriteLineForm(L"%%PART_ID %d", m_iPartID);
    const int iOffset = bIndices ? 1 : 0;
    for (int g = 0; g < m_apElementGroups.GetSize() && bWritten; ++g)
    {
        const KRFElementBlockGroup& group = *m_apElementGroups[g];
        bWritten = bWritten && parser.WriteLine(KRFEMGetElementKRFToken(group.elementType));
        if (group.iCrossectionsBlockID >= 0)
            bWritten = bWritten && parser.WriteLineForm(L"%%CROSSECTIONS #%d", group.iCrossectionsBlockID);
        if (group.iDirectionsBlockID >= 0)
            bWritten = bWritten && parser.WriteLineForm(L"%%DIRECTIONS #%d", group.iDirectionsBlockID);
        const int n = std::max(0, NodesPerElement(group.elementType));
        const int* piConnects = group.aiConnects.GetDataPtr();
        const int* piIDs = group.aiElementIDs.GetDataPtr();
        // The element lines of the group go through one buffer, ended
        // before the next group's lines.
        KRFNumberLineWriter lines(parser);
        for (int e = 0; e < group.iNumElements; ++e)
        {
            if (bIDs)
                lines.Int(piIDs[e]);
            const int* piElement = piConnects + static_cast<size_t>(e) * n;
            for (int k = 0; k < n; ++k)
                lines.Int(piElement[k] + iOffset);
            lines.EndLine();
        }
        bWritten = lines.Finish();
    }
    return bWritten && WriteEOB();
}

bool KRFElementBlock::WriteBinary(bool bIDs, bool bIndices)
{
    KRFParser& parser = *m_pParser;
    const int iNumGroups = m_apElementGroups.GetSize();
    long long iDataSize = 0;
    for (int g = 0; g < iNumGroups; ++g)
    {
        const KRFElementBlockGroup& group = *m_apElementGroups[g];
        iDataSize += 20 + 4LL * group.aiConnects.GetNumItems() + (bIDs ? 4LL * group.aiElementIDs.GetNumItems() : 0);
    }
    if (iDataSize > INT_MAX)
        return Error(KRString(L"Too many elements for one block"), ZVL_CODE_LOCATION);

    KRFElementHeader header;
    header.iNodeBlockID = m_iNodeBlockID;
    KRFSetRecordText(header.szName, m_sName);
    header.iWithID = bIDs ? 1 : 0;
    header.iNumGroups = iNumGroups;
    header.iWithGroupHeaders = 1;
    header.iPartID = m_iPartID;
    // Mended fault: an undecided mapping was stored as such although the
    // references were written by a decision that a reader of the file may
    // not repeat; the decision is stored.
    header.iNodeRefMapping = fileTriValueFromZvlTriState(bIndices ? zvl::TS_FALSE : zvl::TS_TRUE);

    parser.StartWriteDataBlock(static_cast<int>(iDataSize), static_cast<int>(sizeof(KRFElementHeader)));
    const int iOffset = bIndices ? 1 : 0;
    std::vector<int> aiWords;
    bool bWritten = true;
    for (int g = 0; g < iNumGroups && bWritten; ++g)
    {
        const KRFElementBlockGroup& group = *m_apElementGroups[g];
        const int32_t aiSubHeader[5] = {20, KRFGetBinaryIDFromElementType(group.elementType), group.iNumElements,
                                        group.iCrossectionsBlockID, group.iDirectionsBlockID};
        bWritten = parser.Write(reinterpret_cast<const unsigned char*>(aiSubHeader), sizeof aiSubHeader);
        const int n = std::max(0, NodesPerElement(group.elementType));
        const int* piConnects = group.aiConnects.GetDataPtr();
        if (!bIDs && iOffset == 0)
        {
            // The section holds the references as they are: one copy.
            bWritten = bWritten && parser.Write(reinterpret_cast<const unsigned char*>(piConnects),
                                                4 * group.aiConnects.GetNumItems());
            continue;
        }
        const int iWordsPerElement = n + (bIDs ? 1 : 0);
        if (iWordsPerElement == 0)
            continue;
        const int iChunk = std::max(1, WORDS_PER_CHUNK / iWordsPerElement);
        aiWords.resize(static_cast<size_t>(std::min(iChunk, group.iNumElements)) * iWordsPerElement);
        for (int iFirst = 0; iFirst < group.iNumElements && bWritten; iFirst += iChunk)
        {
            const int iCount = std::min(iChunk, group.iNumElements - iFirst);
            int* piWord = aiWords.data();
            for (int e = iFirst; e < iFirst + iCount; ++e)
            {
                if (bIDs)
                    *piWord++ = group.aiElementIDs[e];
                const int* piElement = piConnects + static_cast<size_t>(e) * n;
                for (int k = 0; k < n; ++k)
                    *piWord++ = piElement[k] + iOffset;
            }
            bWritten = parser.Write(reinterpret_cast<const unsigned char*>(aiWords.data()),
                                    4 * iCount * iWordsPerElement);
        }
    }
    return WriteRecordAndDataSection(&header, static_cast<int>(sizeof header), &header.iDataSize, bWritten) &&
           WriteEOB();
}
