// The keyword table, the id mappings and the header record kinds of the
// native format. Each record's layout table is built from the record's own
// member offsets, so a table cannot disagree with its struct; the static
// asserts pin every struct to the size the file format gives it.

#include "KRF/KROKRFCommon.h"

#include "DataModel/KROElementExpansion.h"
#include "Foundation/KROFEMElement.h"
#include "Foundation/KROString.h"

#include "zvlAssert.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <string>

// Pairs block types with keywords for the lookups in both directions. They scan row by row, but
// the KRF_UNKNOWN row must stand at index KRF_UNKNOWN, because GetBlockTokenText takes its
// fallback from that index directly. The array is sized by KRF_NUM_BLOCK_TYPES, so a type added
// without a row here leaves a zero-filled row at the end.
const KRFBlockDefinition g_Blocks[KRF_NUM_BLOCK_TYPES] = {
    {KRF_NODES, L"*NODES"},
    {KRF_DUMMY1, L"*DUMMY1"},
    {KRF_COLORS, L"*COLORS"},
    {KRF_MATERIALS, L"*MATERIALS"},
    {KRF_DESCRIPTION, L"*DESCRIPTION"},
    {KRF_INDEXEDFACESET, L"*INDEXEDFACESET"},
    {KRF_ELEMENTS, L"*ELEMENTS"},
    {KRF_TOVREXGEOMETRY, L"*TOVREXGEOMETRY"},
    {KRF_RESULTS, L"*RESULTS"},
    {KRF_TOVREXSCALAR, L"*TOVREXSCALAR"},
    {KRF_TOVREXVECTOR, L"*TOVREXVECTOR"},
    {KRF_TOVREXVISIBILITY, L"*TOVREXVISIBILITY"},
    {KRF_TRANSFORMATIONS, L"*TRANSFORMATIONS"},
    {KRF_VIEWPOINTS, L"*VIEWPOINTS"},
    {KRF_TOVREXCOMMANDS, L"*TOVREXCOMMANDS"},
    {KRF_2DPLOTSERIES, L"*2DPLOTSERIES"},
    {KRF_PARTATTRIBUTES, L"*PARTATTRIBUTES"},
    {KRF_SETTINGS, L"*SETTINGS"},
    {KRF_ITEMS, L"*ITEMS"},
    {KRF_TEXTURES, L"*TEXTURES"},
    {KRF_USER, L"*USER"},
    {KRF_INTERNALSTRING, L"*INTERNALSTRING"},
    {KRF_POSITIONRESULTS, L"*POSITIONRESULTS"},
    {KRF_TOVREXPOSITIONRESULT, L"*TOVREXPOSITIONRESULT"},
    {KRF_DUMMY2, L"*DUMMY2"},
    {KRF_TRANSFORMATIONRESULT, L"*TRANSFORMATIONRESULT"},
    {KRF_TOVREXTRANSFORMATION, L"*TOVREXTRANSFORMATION"},
    {KRF_CROSSECTIONS, L"*CROSSECTIONS"},
    {KRF_DIRECTIONS, L"*DIRECTIONS"},
    {KRF_PROPERTIES, L"*PROPERTIES"},
    {KRF_TOVREXSTATEINFO, L"*TOVREXSTATEINFO"},
    {KRF_TOVREXDISPLACEMENT, L"*TOVREXDISPLACEMENT"},
    {KRF_SET, L"*SET"},
    {KRF_2DPLOTDATA, L"*2DPLOTDATA"},
    {KRF_ELEMENTPROPERTIES, L"*ELEMENTPROPERTIES"},
    {KRF_PROPERTIES_NEW, L"*PROPERTIES_NEW"},
    {KRF_UNKNOWN, L"*UNKNOWN"},
};

// Matches the whole keyword, case included. Comparing the lengths first keeps "*PROPERTIES" from
// matching "*PROPERTIES_NEW", and it lets the caller pass a piece of a longer line, since
// pszKeyword needs no terminating zero. A null pointer, a length of 0 or less and an unlisted
// keyword all give KRF_UNKNOWN.
KRFBlockType GetBlockType(const wchar_t* pszKeyword, int iLength)
{
    if (!pszKeyword || iLength <= 0)
        return KRF_UNKNOWN;
    for (const KRFBlockDefinition& row : g_Blocks)
    {
        const size_t uiRowLength = std::wcslen(row.szKeyword);
        if (uiRowLength == static_cast<size_t>(iLength) &&
            std::wmemcmp(row.szKeyword, pszKeyword, uiRowLength) == 0)
            return static_cast<KRFBlockType>(row.iBlockType);
    }
    return KRF_UNKNOWN;
}

KRFBlockType GetBlockType(const KRString& sKeyword)
{
    return GetBlockType(~sKeyword, sKeyword.Length());
}

// The text belongs to the static table, so the caller must not free it. A value without a row
// gives "*UNKNOWN" rather than null.
const wchar_t* GetBlockTokenText(KRFBlockType blockType)
{
    for (const KRFBlockDefinition& row : g_Blocks)
    {
        if (row.iBlockType == blockType)
            return row.szKeyword;
    }
    return g_Blocks[KRF_UNKNOWN].szKeyword;
}

KRString GetBlockToken(KRFBlockType blockType)
{
    return KRString(GetBlockTokenText(blockType));
}

// The binary id is the enum value shifted by KRF_FIRST_BINARY_BLOCK_TYPE_ID, so the numbering of
// KRFBlockType is part of the file format: renumbering a type changes the ids written and the
// meaning of those read. No range is checked here.
int KRFBlockTypeToBinaryBlockTypeID(KRFBlockType blockType)
{
    // Wrapping, not overflowing, for values that are no type at all.
    return static_cast<int>(static_cast<unsigned int>(blockType) + static_cast<unsigned int>(KRF_FIRST_BINARY_BLOCK_TYPE_ID));
}

// Undoes the shift and keeps two failures apart. An id outside the first-to-last range is no block
// id at all and gives KRF_ILLEGAL_BLOCK_TYPE; an id inside the range but at or past KRF_UNKNOWN is
// a block of a kind not known here and gives KRF_UNKNOWN.
KRFBlockType KRFBinaryBlockTypeToKRFBlockType(int iBinaryID)
{
    if (iBinaryID < KRF_FIRST_BINARY_BLOCK_TYPE_ID || iBinaryID > KRF_LAST_BINARY_BLOCK_TYPE_ID)
        return KRF_ILLEGAL_BLOCK_TYPE;
    const int iType = iBinaryID - KRF_FIRST_BINARY_BLOCK_TYPE_ID;
    return iType < KRF_UNKNOWN ? static_cast<KRFBlockType>(iType) : KRF_UNKNOWN;
}

namespace {

// Element types by binary id 0..22; id 17 is an old second beam id, id 22
// (polyhedra) reads as unknown.
const KRFEMElementType s_aElementTypeOfBinaryID[] = {
    KRFEM_UNKNOWN_ELEMENT, KRFEM_BEAMS,        KRFEM_BEAMS_3,         KRFEM_TRIANGLES,   KRFEM_TRIANGLES_6,
    KRFEM_QUADS,           KRFEM_QUADS_8,      KRFEM_TETRAHEDRONS,    KRFEM_TETRAHEDRONS_10, KRFEM_HEXAHEDRONS,
    KRFEM_HEXAHEDRONS_20,  KRFEM_PENTAHEDRONS, KRFEM_PENTAHEDRONS_15, KRFEM_BRICK,       KRFEM_THICKSHELL,
    KRFEM_SHELL,           KRFEM_RIGIDSHELL,   KRFEM_BEAMS,           KRFEM_POINTS,      KRFEM_QUADS_9,
    KRFEM_PYRAMIDS,        KRFEM_PYRAMIDS_13,  KRFEM_UNKNOWN_ELEMENT,
};

// Binary ids by element type 0..20; every other type writes 999.
const int s_aBinaryIDOfElementType[] = {
    1, 2, 3, 4, 5, 6, 19, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 21, 22,
};

// Lies past the end of s_aElementTypeOfBinaryID, so an element type written with it reads back as
// KRFEM_UNKNOWN_ELEMENT.
const int KRF_BINARY_ID_UNKNOWN_ELEMENT = 999;

} // namespace

// Reading and writing are not exact mirrors: ids 1 and 17 both read as KRFEM_BEAMS, but 17 is
// missing from the write table, so a file that held 17 is written with another id. Ids below 0 or
// above 22 give the unknown type.
KRFEMElementType KRFGetElementTypeFromBinaryID(int iBinaryID)
{
    const int iNumIDs = static_cast<int>(sizeof s_aElementTypeOfBinaryID / sizeof s_aElementTypeOfBinaryID[0]);
    if (iBinaryID < 0 || iBinaryID >= iNumIDs)
        return KRFEM_UNKNOWN_ELEMENT;
    return s_aElementTypeOfBinaryID[iBinaryID];
}

// The element type itself is the index, so s_aBinaryIDOfElementType must follow the numbering of
// KRFEMElementType; a type inserted in the middle of that enum shifts the ids of the types after
// it. Types outside the table, negative ones included, give 999.
int KRFGetBinaryIDFromElementType(KRFEMElementType elementType)
{
    const int iNumTypes = static_cast<int>(sizeof s_aBinaryIDOfElementType / sizeof s_aBinaryIDOfElementType[0]);
    if (elementType < 0 || elementType >= iNumTypes)
        return KRF_BINARY_ID_UNKNOWN_ELEMENT;
    return s_aBinaryIDOfElementType[elementType];
}

// Cross section ids are the enum values themselves, without a table. Accepted are the run from
// KR_CROSSECTION_IORH to KR_CROSSECTION_CONE and, tested apart from it, KR_CROSSECTION_NONE. A new
// type added within that run is accepted without a change here; one added outside it is not.
bool KRFIsCrossSectionBinaryID(int iBinaryID)
{
    return (iBinaryID >= KR_CROSSECTION_IORH && iBinaryID <= KR_CROSSECTION_CONE) || iBinaryID == KR_CROSSECTION_NONE;
}

// An id that KRFIsCrossSectionBinaryID rejects is reported through ZVL_FAIL_MSG, so a caller with
// an id straight from a file should ask that function first. Where execution goes on after the
// report, the answer is KR_CROSSECTION_NONE.
KRCrossectionType KRFGetCrossSectionTypeFromBinaryID(int iBinaryID)
{
    if (KRFIsCrossSectionBinaryID(iBinaryID))
        return static_cast<KRCrossectionType>(iBinaryID);
    ZVL_FAIL_MSG("Unhandled cross section binary id");
    return KR_CROSSECTION_NONE;
}

// The same test serves for writing, so whatever passes here is also accepted when read back.
int KRFGetBinaryIDFromCrossSectionType(KRCrossectionType crossSectionType)
{
    if (KRFIsCrossSectionBinaryID(crossSectionType))
        return crossSectionType;
    ZVL_FAIL_MSG("Unhandled cross section type");
    return KR_CROSSECTION_NONE;
}

// Every value other than 0 and 1 counts as undefined, not just the 255 that
// fileTriValueFromZvlTriState writes. A 2 in a file therefore becomes undefined, and 255 if it is
// written again.
zvl::TriState zvlTriStateFromFileTriValue(int iFileValue)
{
    if (iFileValue == 0)
        return zvl::TS_FALSE;
    if (iFileValue == 1)
        return zvl::TS_TRUE;
    return zvl::TS_UNDEFINED;
}

int fileTriValueFromZvlTriState(zvl::TriState tsValue)
{
    if (tsValue == zvl::TS_FALSE)
        return 0;
    if (tsValue == zvl::TS_TRUE)
        return 1;
    return 255;
}

// Equal neighbours still count as ascending, so 1, 2, 2, 5 passes and 1, 3, 2 does not. With no
// step or one step the loop does not run and the answer is true, without touching the pointer.
bool KRStepNumbersAscending(const int* piStepNumbers, int iNumSteps)
{
    for (int i = 1; i < iNumSteps; ++i)
    {
        if (piStepNumbers[i - 1] > piStepNumbers[i])
            return false;
    }
    return true;
}

// Scans all steps to find their order before each lookup. A caller with many lookups in the same
// list can call KRStepNumbersAscending once and pass the result to the overload below.
int KRGetStepIndex(int iStateIndex, const int* piStepNumbers, int iNumSteps)
{
    if (!piStepNumbers || iNumSteps <= 0)
        return -1;
    return KRGetStepIndex(iStateIndex, piStepNumbers, iNumSteps, KRStepNumbersAscending(piStepNumbers, iNumSteps));
}

// State indices count from 0 and step numbers from 1, so index 3 looks for step 4. bAscending is
// taken on trust and changes the meaning, not just the speed: an ascending list gives the last
// step at or before the wanted one, any other list an exact match or -1. A false claim of
// ascending order makes the binary search miss.
int KRGetStepIndex(int iStateIndex, const int* piStepNumbers, int iNumSteps, bool bAscending)
{
    if (!piStepNumbers || iNumSteps <= 0 || iStateIndex < 0)
        return -1;
    // As a long long, so the last state index has a step number too.
    const long long iWanted = static_cast<long long>(iStateIndex) + 1;

    if (bAscending)
    {
        // Before the first step there is nothing to fall back on. Past this test step 0 is known
        // to be at most iWanted, which the search below relies on when it returns iLow without
        // another test.
        if (iWanted < piStepNumbers[0])
            return -1;
        // The last step whose number is at most the wanted one.
        int iLow = 0;
        // The answer stays within iLow to iHigh throughout. For steps 1, 3, 5 and iWanted 4: iMid
        // 1 holds 3, so iLow becomes 1; iMid 2 holds 5, so iHigh becomes 1; index 1 is returned.
        // Of equal step numbers the last one is found.
        int iHigh = iNumSteps - 1;
        while (iLow < iHigh)
        {
            // Rounded up on purpose: with iLow 1 and iHigh 2, rounding down would give iMid 1, and
            // iLow = iMid would repeat for ever. Adding half the distance instead of halving the
            // sum avoids int overflow.
            const int iMid = iLow + (iHigh - iLow + 1) / 2;
            if (piStepNumbers[iMid] <= iWanted)
                iLow = iMid;
            else
                iHigh = iMid - 1;
        }
        return iLow;
    }
    // Without order there is no meaningful nearest earlier step, so just an equal number counts.
    // For steps 5, 1, 3 the state index 2 gives 2, and the state index 3 gives -1. Of equal
    // numbers the first one is found.
    for (int i = 0; i < iNumSteps; ++i)
    {
        if (piStepNumbers[i] == iWanted)
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Texts

std::string KRFToNarrowText(const KRString& sText)
{
    // Characters below 0x80 are copied as they are; the others go through wcrtomb, so their bytes
    // depend on the C locale set at the time of the call. The result can be longer than the
    // source, as one character may take several bytes; the reserve is just a first guess.
    const wchar_t* pszText = ~sText;
    const int iLength = sText.Length();
    std::string sNarrow;
    sNarrow.reserve(static_cast<size_t>(iLength));
    std::mbstate_t state = std::mbstate_t();
    char szChar[MB_LEN_MAX];
    for (int i = 0; i < iLength; ++i)
    {
        const wchar_t c = pszText[i];
        // The test against 0 matters where wchar_t is signed: a negative value would otherwise
        // pass as ASCII and be cut down to a char.
        if (c >= 0 && c < 0x80)
        {
            sNarrow += static_cast<char>(c);
            continue;
        }
        const size_t uiNumBytes = std::wcrtomb(szChar, c, &state);
        if (uiNumBytes == static_cast<size_t>(-1))
        {
            // A character the locale cannot express costs one '?' and not the whole text. After
            // such an error the conversion state is unspecified, so it starts afresh for the next
            // character.
            sNarrow += '?';
            state = std::mbstate_t();
        }
        else
        {
            sNarrow.append(szChar, uiNumBytes);
        }
    }
    return sNarrow;
}

// Copies at most one byte less than the field holds, so the last byte stays zero and the text is
// terminated; in an 80-byte field 79 bytes are kept and the rest is dropped. The limit counts
// narrow bytes, not characters. Clearing the whole field first leaves no old bytes behind a
// shorter text.
void KRFSetRecordText(char (&szField)[KRF_TEXT_FIELD_SIZE], const KRString& sText)
{
    std::memset(szField, 0, sizeof szField);
    const std::string sNarrow = KRFToNarrowText(sText);
    std::memcpy(szField, sNarrow.data(), std::min<size_t>(sNarrow.size(), KRF_TEXT_FIELD_SIZE - 1));
}

// A field read from a file may use all its bytes and carry no zero. The copy is one byte larger
// and ends in a zero of its own, so building the string cannot run past the field.
KRString KRFGetRecordText(const char (&szField)[KRF_TEXT_FIELD_SIZE])
{
    char szText[KRF_TEXT_FIELD_SIZE + 1];
    std::memcpy(szText, szField, KRF_TEXT_FIELD_SIZE);
    szText[KRF_TEXT_FIELD_SIZE] = '\0';
    return KRString(szText);
}

// ---------------------------------------------------------------------------
// Record kinds

namespace {

// iAbsent is the value the field takes when a record is too short to hold it. It defaults to 0, so
// a field with another value of absence, such as a part id with -1, has to name it in its table.
constexpr KRFRecordField Int(size_t uiOffset, int32_t iAbsent = 0)
{
    return {static_cast<int>(uiOffset), KRF_FIELD_INT, iAbsent, 0.0f};
}

constexpr KRFRecordField Float(size_t uiOffset, float fAbsent = 0.0f)
{
    return {static_cast<int>(uiOffset), KRF_FIELD_FLOAT, 0, fAbsent};
}

constexpr KRFRecordField Text(size_t uiOffset)
{
    return {static_cast<int>(uiOffset), KRF_FIELD_TEXT, 0, 0.0f};
}

// N comes from the array itself, so the field count cannot drift from the table. The layout refers
// to aFields without copying the entries, so the array must live as long as the layout; the Layout
// functions keep both as function statics.
template <size_t N>
constexpr KRFRecordLayout MakeLayout(const char* pszName, int iFullSize, int iMinSize, int iRequiredSize,
                                     const KRFRecordField (&aFields)[N])
{
    return {pszName, iFullSize, iMinSize, iRequiredSize, aFields, static_cast<int>(N)};
}

// Constructors call this because a char array left out of the initializer list would hold
// indeterminate bytes, and those would end up in the file with the record.
void ClearText(char (&szField)[KRF_TEXT_FIELD_SIZE])
{
    std::memset(szField, 0, sizeof szField);
}

} // namespace

// The block header records: full size and smallest accepted own size.
#define KRF_BLOCK_LAYOUT(Record, iFull, iMin, ...)                                  \
    static_assert(sizeof(Record) == (iFull), #Record " has the size of its kind");  \
    const KRFRecordLayout& Record::Layout()                                         \
    {                                                                               \
        using R = Record;                                                           \
        static const KRFRecordField s_aFields[] = {Int(offsetof(R, iHeaderSize)),   \
                                                   Int(offsetof(R, iDataSize)),     \
                                                   __VA_ARGS__};                    \
        static const KRFRecordLayout s_layout =                                     \
            MakeLayout(#Record, iFull, iMin, iMin, s_aFields);                      \
        return s_layout;                                                            \
    }

// Like the other records that carry a size, it starts with its own full size, so a record built
// here describes itself as complete; the data size stays 0 until someone sets it.
KRFBlockHeader::KRFBlockHeader() : iHeaderSize(sizeof(KRFBlockHeader)), iDataSize(0) {}

static_assert(sizeof(KRFBlockHeader) == 8, "KRFBlockHeader has the size of its kind");
// Holds just the two words that KRF_BLOCK_LAYOUT puts in front of the fields of the larger block
// headers.
const KRFRecordLayout& KRFBlockHeader::Layout()
{
    using R = KRFBlockHeader;
    static const KRFRecordField s_aFields[] = {Int(offsetof(R, iHeaderSize)), Int(offsetof(R, iDataSize))};
    static const KRFRecordLayout s_layout = MakeLayout("KRFBlockHeader", 8, 8, 8, s_aFields);
    return s_layout;
}

KRFNodeHeader::KRFNodeHeader() : iHeaderSize(sizeof(KRFNodeHeader)), iDataSize(0), iWithID(0), iNumNodes(0) {}

KRF_BLOCK_LAYOUT(KRFNodeHeader, 16, 16, Int(offsetof(R, iWithID)), Int(offsetof(R, iNumNodes)))

KRFIndexedFaceSetHeader::KRFIndexedFaceSetHeader()
    : iHeaderSize(sizeof(KRFIndexedFaceSetHeader)), iDataSize(0), iNodeBlockID(0), afColor{-1.0f, -1.0f, -1.0f},
      iWithID(0), iNumPolygons(0), iNumNodeRefs(0), iPartID(-1), iNodeRefMapping(255)
{
    ClearText(szName);
}

// The smallest size, 116, ends before the last two fields: 12 bytes of leading words, 80 of name,
// 12 of colour and three counts make 116. A shorter record thus gets part id -1 and mapping 255,
// the same values the constructor sets. The colour takes three entries, 4 bytes apart, because an
// entry describes a single float.
KRF_BLOCK_LAYOUT(KRFIndexedFaceSetHeader, 124, 116, Int(offsetof(R, iNodeBlockID)), Text(offsetof(R, szName)),
                 Float(offsetof(R, afColor)), Float(offsetof(R, afColor) + 4), Float(offsetof(R, afColor) + 8),
                 Int(offsetof(R, iWithID)), Int(offsetof(R, iNumPolygons)), Int(offsetof(R, iNumNodeRefs)),
                 Int(offsetof(R, iPartID), -1), Int(offsetof(R, iNodeRefMapping), 255))

KRFElementHeader::KRFElementHeader()
    : iHeaderSize(sizeof(KRFElementHeader)), iDataSize(0), iNodeBlockID(0), afColor{-1.0f, -1.0f, -1.0f},
      iWithID(0), iNumGroups(0), iWithGroupHeaders(0), iPartID(-1), iNodeRefMapping(255)
{
    ClearText(szName);
}

// Here the smallest size is 112, one word less than for face sets, so iWithGroupHeaders may be
// absent too. It then counts as 0, meaning that no group headers are announced.
KRF_BLOCK_LAYOUT(KRFElementHeader, 124, 112, Int(offsetof(R, iNodeBlockID)), Text(offsetof(R, szName)),
                 Float(offsetof(R, afColor)), Float(offsetof(R, afColor) + 4), Float(offsetof(R, afColor) + 8),
                 Int(offsetof(R, iWithID)), Int(offsetof(R, iNumGroups)), Int(offsetof(R, iWithGroupHeaders), 0),
                 Int(offsetof(R, iPartID), -1), Int(offsetof(R, iNodeRefMapping), 255))

KRFElementSubHeader::KRFElementSubHeader()
    : iHeaderSize(sizeof(KRFElementSubHeader)), iElementTypeID(0), iNumElements(0), iCrossectionsID(0),
      iDirectionsID(0)
{
}

static_assert(sizeof(KRFElementSubHeader) == 20, "KRFElementSubHeader has the size of its kind");
// Written out by hand because the record has no iDataSize, which KRF_BLOCK_LAYOUT would put into
// the table. Its five words must all be there: full, smallest and required size are 20.
const KRFRecordLayout& KRFElementSubHeader::Layout()
{
    using R = KRFElementSubHeader;
    static const KRFRecordField s_aFields[] = {Int(offsetof(R, iHeaderSize)), Int(offsetof(R, iElementTypeID)),
                                               Int(offsetof(R, iNumElements)), Int(offsetof(R, iCrossectionsID)),
                                               Int(offsetof(R, iDirectionsID))};
    static const KRFRecordLayout s_layout = MakeLayout("KRFElementSubHeader", 20, 20, 20, s_aFields);
    return s_layout;
}

KRFGeometryHeader::KRFGeometryHeader()
    : iHeaderSize(sizeof(KRFGeometryHeader)), iDataSize(0), iNumSteps(0), iWithStateIDs(1), iWithGeometryIDs(1)
{
    ClearText(szName);
}

// The two flags behind byte 92 differ on purpose between building and reading: the constructor
// sets them to 1, while a record too short to hold them reads as 0. Using the constructor's value
// for absence would announce ids that such a record says nothing about.
KRF_BLOCK_LAYOUT(KRFGeometryHeader, 100, 92, Text(offsetof(R, szName)), Int(offsetof(R, iNumSteps)),
                 Int(offsetof(R, iWithStateIDs), 0), Int(offsetof(R, iWithGeometryIDs), 0))

static_assert(sizeof(KRFGeometrySubHeader) == 112, "KRFGeometrySubHeader has the size of its kind");
// Carries no size word of its own, so its length is fixed: 80 bytes of step name and eight 4-byte
// fields make the 112 asserted above. The ids start at -1, for none.
KRFGeometrySubHeader::KRFGeometrySubHeader()
    : iStepNumber(0), fStepTime(0.0f), iNumElementBlocks(0), iNumFaceSets(0), iReserved1(0), iReserved2(-1),
      iStateID(-1), iGeometryID(-1)
{
    ClearText(szStepName);
}

KRFResultsHeader::KRFResultsHeader()
    : iHeaderSize(sizeof(KRFResultsHeader)), iDataSize(0), iDimension(1), iMapToBlockID(0), iMapping(0), iWithID(0),
      iNumResults(0)
{
}

KRF_BLOCK_LAYOUT(KRFResultsHeader, 28, 28, Int(offsetof(R, iDimension)), Int(offsetof(R, iMapToBlockID)),
                 Int(offsetof(R, iMapping)), Int(offsetof(R, iWithID)), Int(offsetof(R, iNumResults)))

KRFScalarHeader::KRFScalarHeader()
    : iHeaderSize(sizeof(KRFScalarHeader)), iDataSize(0), iNumSteps(0), iResultID(-1), iSectionID(-1),
      iWithStateIDs(1)
{
    ClearText(szName);
}

// Up to three words may be missing after the step count at byte 88. Result and section id then
// become -1 and iWithStateIDs becomes 0, although a newly built header starts with 1.
KRF_BLOCK_LAYOUT(KRFScalarHeader, 104, 92, Text(offsetof(R, szName)), Int(offsetof(R, iNumSteps)),
                 Int(offsetof(R, iResultID), -1), Int(offsetof(R, iSectionID), -1),
                 Int(offsetof(R, iWithStateIDs), 0))

KRFDisplacementHeader::KRFDisplacementHeader()
    : iHeaderSize(sizeof(KRFDisplacementHeader)), iDataSize(0), iNumSteps(0), iResultID(-1), iWithStateIDs(1),
      fScaleFactor(1.0f), iRelative(0)
{
    ClearText(szName);
}

// The scale factor is absent as 1.0, not as the usual 0, since a factor of 0 would wipe out the
// displacements of a file whose header ends before it. A 92-byte header therefore means unscaled
// and not relative, without result id or state ids.
KRF_BLOCK_LAYOUT(KRFDisplacementHeader, 108, 92, Text(offsetof(R, szName)), Int(offsetof(R, iNumSteps)),
                 Int(offsetof(R, iResultID), -1), Int(offsetof(R, iWithStateIDs), 0),
                 Float(offsetof(R, fScaleFactor), 1.0f), Int(offsetof(R, iRelative), 0))

KRFTovrexTransformationHeader::KRFTovrexTransformationHeader()
    : iHeaderSize(sizeof(KRFTovrexTransformationHeader)), iDataSize(0), iNumSteps(0), iResultID(-1), iWithStateIDs(1)
{
    ClearText(szName);
}

// As with the displacement header, a record of 92 bytes ends after iNumSteps; the result id then
// reads as -1 and the state id flag as 0, against the 1 of a new header.
KRF_BLOCK_LAYOUT(KRFTovrexTransformationHeader, 100, 92, Text(offsetof(R, szName)), Int(offsetof(R, iNumSteps)),
                 Int(offsetof(R, iResultID), -1), Int(offsetof(R, iWithStateIDs), 0))

static_assert(sizeof(KRFScalarSubHeader) == 96, "KRFScalarSubHeader has the size of its kind");
// Fixed in length, without a size word: 80 bytes of step name plus four 4-byte fields give 96.
KRFScalarSubHeader::KRFScalarSubHeader() : iStepNumber(0), fStepTime(0.0f), iNumResultBlocks(0), iStateID(-1)
{
    ClearText(szStepName);
}

KRFTovrexPositionResultHeader::KRFTovrexPositionResultHeader()
    : iHeaderSize(sizeof(KRFTovrexPositionResultHeader)), iDataSize(0), iResultID(-1), iNumSteps(0)
{
    ClearText(szName);
}

// Smallest and full size are equal, so no field can be absent and the entries need no value for
// it, even though the constructor starts iResultID at -1.
KRF_BLOCK_LAYOUT(KRFTovrexPositionResultHeader, 96, 96, Int(offsetof(R, iResultID)), Text(offsetof(R, szName)),
                 Int(offsetof(R, iNumSteps)))

KRFVisibilityHeader::KRFVisibilityHeader()
    : iHeaderSize(sizeof(KRFVisibilityHeader)), iDataSize(0), iDefaultVisible(0), iNumSteps(0)
{
    ClearText(szName);
}

KRF_BLOCK_LAYOUT(KRFVisibilityHeader, 96, 96, Text(offsetof(R, szName)), Int(offsetof(R, iDefaultVisible)),
                 Int(offsetof(R, iNumSteps)))

static_assert(sizeof(KRFVisibilitySubHeader) == 92, "KRFVisibilitySubHeader has the size of its kind");
// 80 bytes of step name and three 4-byte fields make 92. There is no state id here, unlike in
// KRFScalarSubHeader.
KRFVisibilitySubHeader::KRFVisibilitySubHeader() : iStepNumber(0), fStepTime(0.0f), iNumBlocks(0)
{
    ClearText(szStepName);
}

// The starting values are usable as they stand: one component, white as 255 for each colour
// channel, and a scale of 1. The block type and block id it maps to start at -1 and have to be
// filled in.
KRFPositionResultsHeader::KRFPositionResultsHeader()
    : iHeaderSize(sizeof(KRFPositionResultsHeader)), iDataSize(0), iDimension(1), iMapToBlockType(-1),
      iMapToBlockID(-1), iMappingType(0), iGlobalPositions(1), iGlobalResults(1), iNumResults(0), iRed(255),
      iGreen(255), iBlue(255), fScale(1.0f)
{
}

KRF_BLOCK_LAYOUT(KRFPositionResultsHeader, 52, 52, Int(offsetof(R, iDimension)), Int(offsetof(R, iMapToBlockType)),
                 Int(offsetof(R, iMapToBlockID)), Int(offsetof(R, iMappingType)), Int(offsetof(R, iGlobalPositions)),
                 Int(offsetof(R, iGlobalResults)), Int(offsetof(R, iNumResults)), Int(offsetof(R, iRed)),
                 Int(offsetof(R, iGreen)), Int(offsetof(R, iBlue)), Float(offsetof(R, fScale)))

KRFTransformationResultsHeader::KRFTransformationResultsHeader()
    : iHeaderSize(sizeof(KRFTransformationResultsHeader)), iDataSize(0), iFaceSetID(-1), iElementBlockID(-1)
{
}

// Both ids start at -1 in the constructor, so 0 remains usable as a real id.
KRF_BLOCK_LAYOUT(KRFTransformationResultsHeader, 16, 16, Int(offsetof(R, iFaceSetID)),
                 Int(offsetof(R, iElementBlockID)))

KRFTransformationsHeader::KRFTransformationsHeader()
    : iHeaderSize(sizeof(KRFTransformationsHeader)), iDataSize(0), iWithID(0), iNumSteps(0)
{
    ClearText(szName);
}

KRF_BLOCK_LAYOUT(KRFTransformationsHeader, 96, 96, Text(offsetof(R, szName)), Int(offsetof(R, iWithID)),
                 Int(offsetof(R, iNumSteps)))

static_assert(sizeof(KRFTransformationsSubHeader) == 96, "KRFTransformationsSubHeader has the size of its kind");
KRFTransformationsSubHeader::KRFTransformationsSubHeader()
    : iStepNumber(0), fStepTime(0.0f), iNumElementBlockTransformations(0), iNumFaceSetTransformations(0)
{
    ClearText(szStepName);
}

KRFTovrexStateInfoHeader::KRFTovrexStateInfoHeader()
    : iHeaderSize(sizeof(KRFTovrexStateInfoHeader)), iDataSize(0), iNumStateInfos(0)
{
}

KRF_BLOCK_LAYOUT(KRFTovrexStateInfoHeader, 12, 12, Int(offsetof(R, iNumStateInfos)))

KRFTovrexStateInfoSubHeader::KRFTovrexStateInfoSubHeader()
    : iHeaderSize(sizeof(KRFTovrexStateInfoSubHeader)), iDataSize(0), iStateID(-1), iStepNumber(-1),
      fReferenceValue(FLT_MAX), iReferenceType(0), iGroup(0), iParentStateID(-1)
{
    ClearText(szStateName);
}

// A 100-byte record ends after the reference value: 16 bytes of words, 80 of name and one float
// make 100. Type and group then read as 0 and the parent as -1, no parent, which matches the
// constructor. An absent parent of 0 would look like a real state id.
KRF_BLOCK_LAYOUT(KRFTovrexStateInfoSubHeader, 112, 100, Int(offsetof(R, iStateID)), Int(offsetof(R, iStepNumber)),
                 Text(offsetof(R, szStateName)), Float(offsetof(R, fReferenceValue)),
                 Int(offsetof(R, iReferenceType), 0), Int(offsetof(R, iGroup), 0),
                 Int(offsetof(R, iParentStateID), -1))

KRFSetBlockHeader::KRFSetBlockHeader()
    : iHeaderSize(sizeof(KRFSetBlockHeader)), iDataSize(0), iSetID(-1), iItemType(4), iItemsAsIDs(0), iNumLists(0),
      iGeometryID(-1), iNumItems(0)
{
    ClearText(szName);
}

// Fixed at 112 bytes: 8 for the two sizes, 80 for the name and 24 for six more words. A field
// added to the struct fails the size assertion until the numbers here are changed too.
KRF_BLOCK_LAYOUT(KRFSetBlockHeader, 112, 112, Int(offsetof(R, iSetID)), Text(offsetof(R, szName)),
                 Int(offsetof(R, iItemType)), Int(offsetof(R, iItemsAsIDs)), Int(offsetof(R, iNumLists)),
                 Int(offsetof(R, iGeometryID)), Int(offsetof(R, iNumItems)))

KRFSetBlockSubHeader::KRFSetBlockSubHeader() : iHeaderSize(sizeof(KRFSetBlockSubHeader)), iBlockID(-1), iNumItems(0)
{
}

static_assert(sizeof(KRFSetBlockSubHeader) == 12, "KRFSetBlockSubHeader has the size of its kind");
// Another record without iDataSize, so its table is written out in full; its extent follows from
// iNumItems rather than from a stored byte count.
const KRFRecordLayout& KRFSetBlockSubHeader::Layout()
{
    using R = KRFSetBlockSubHeader;
    static const KRFRecordField s_aFields[] = {Int(offsetof(R, iHeaderSize)), Int(offsetof(R, iBlockID)),
                                               Int(offsetof(R, iNumItems))};
    static const KRFRecordLayout s_layout = MakeLayout("KRFSetBlockSubHeader", 12, 12, 12, s_aFields);
    return s_layout;
}

KRFElementPropertiesBlockHeader::KRFElementPropertiesBlockHeader()
    : iHeaderSize(sizeof(KRFElementPropertiesBlockHeader)), iDataSize(0), iNumPropertyIDs(0), iElementBlockID(-1)
{
    ClearText(szName);
}

KRF_BLOCK_LAYOUT(KRFElementPropertiesBlockHeader, 96, 96, Int(offsetof(R, iNumPropertyIDs)),
                 Int(offsetof(R, iElementBlockID)), Text(offsetof(R, szName)))

KRFCrossectionsHeader::KRFCrossectionsHeader()
    : iHeaderSize(sizeof(KRFCrossectionsHeader)), iDataSize(0), iNumCrossections(0)
{
}

KRF_BLOCK_LAYOUT(KRFCrossectionsHeader, 12, 12, Int(offsetof(R, iNumCrossections)))

KRFCrossectionSubHeader::KRFCrossectionSubHeader()
    : iHeaderSize(sizeof(KRFCrossectionSubHeader)), iCrossectionID(0), iNumParameters(0), iNumEccentricities(0),
      iWithYZOffsets(0)
{
}

static_assert(sizeof(KRFCrossectionSubHeader) == 20, "KRFCrossectionSubHeader has the size of its kind");
// The last two counts may be missing and then read as 0, so a record of 12 bytes describes a cross
// section with parameters but neither eccentricities nor offsets.
const KRFRecordLayout& KRFCrossectionSubHeader::Layout()
{
    using R = KRFCrossectionSubHeader;
    static const KRFRecordField s_aFields[] = {Int(offsetof(R, iHeaderSize)), Int(offsetof(R, iCrossectionID)),
                                               Int(offsetof(R, iNumParameters)),
                                               Int(offsetof(R, iNumEccentricities), 0),
                                               Int(offsetof(R, iWithYZOffsets), 0)};
    // No own size is tested; the first three words are always there.
    static const KRFRecordLayout s_layout = MakeLayout("KRFCrossectionSubHeader", 20, 0, 12, s_aFields);
    return s_layout;
}

KRFDirectionsHeader::KRFDirectionsHeader() : iHeaderSize(sizeof(KRFDirectionsHeader)), iDataSize(0), iNumDirections(0)
{
}

KRF_BLOCK_LAYOUT(KRFDirectionsHeader, 12, 12, Int(offsetof(R, iNumDirections)))

KRFPropertiesHeader::KRFPropertiesHeader()
    : iHeaderSize(sizeof(KRFPropertiesHeader)), iDataSize(0), iClassType(0), iNumProperties(0), iContextSize(0)
{
}

KRF_BLOCK_LAYOUT(KRFPropertiesHeader, 20, 20, Int(offsetof(R, iClassType)), Int(offsetof(R, iNumProperties)),
                 Int(offsetof(R, iContextSize)))

KRFPropertiesSubHeader::KRFPropertiesSubHeader()
    : iHeaderSize(sizeof(KRFPropertiesSubHeader)), iValueSize(0), iPropertyID(-1), iValueType(0)
{
}

static_assert(sizeof(KRFPropertiesSubHeader) == 16, "KRFPropertiesSubHeader has the size of its kind");
// The second word is the size of the property value, not a block data size, which is why this
// table does not come from KRF_BLOCK_LAYOUT.
const KRFRecordLayout& KRFPropertiesSubHeader::Layout()
{
    using R = KRFPropertiesSubHeader;
    static const KRFRecordField s_aFields[] = {Int(offsetof(R, iHeaderSize)), Int(offsetof(R, iValueSize)),
                                               Int(offsetof(R, iPropertyID)), Int(offsetof(R, iValueType))};
    static const KRFRecordLayout s_layout = MakeLayout("KRFPropertiesSubHeader", 16, 16, 16, s_aFields);
    return s_layout;
}

KRFTextureHeader::KRFTextureHeader()
    : iHeaderSize(sizeof(KRFTextureHeader)), iDataSize(0), iSizeX(-1), iSizeY(-1), iCategory(0)
{
    ClearText(szName);
}

// A 96-byte record ends after iSizeY and gets category 0. The image sizes start at -1 in the
// constructor, so a header whose sizes were not filled in can be told from an empty image.
KRF_BLOCK_LAYOUT(KRFTextureHeader, 100, 96, Text(offsetof(R, szName)), Int(offsetof(R, iSizeX)),
                 Int(offsetof(R, iSizeY)), Int(offsetof(R, iCategory), 0))

KRFViewpointHeader::KRFViewpointHeader() : iHeaderSize(sizeof(KRFViewpointHeader)), iDataSize(0), iNumViewpoints(0)
{
    ClearText(szName);
}

KRF_BLOCK_LAYOUT(KRFViewpointHeader, 92, 92, Text(offsetof(R, szName)), Int(offsetof(R, iNumViewpoints)))

static_assert(sizeof(KRFViewpointSubHeader) == 88, "KRFViewpointSubHeader has the size of its kind");
// The shortest of the step records: 80 bytes of name, the step number and the time, 88 in all.
KRFViewpointSubHeader::KRFViewpointSubHeader() : iStepNumber(0), fStepTime(0.0f)
{
    ClearText(szStepName);
}

KRF2DPlotSeriesHeader::KRF2DPlotSeriesHeader()
    : iHeaderSize(sizeof(KRF2DPlotSeriesHeader)), iDataSize(0), fXMin(FLT_MAX), fXMax(FLT_MAX), fXUnit(FLT_MAX),
      fYMin(FLT_MAX), fYMax(FLT_MAX), fYUnit(FLT_MAX), iNumSeries(0)
{
    // The axis limits and units above start at FLT_MAX, the undefined float, so that 0 stays a
    // valid limit. All three texts need clearing, one by one.
    ClearText(szPlotName);
    ClearText(szXAxisName);
    ClearText(szYAxisName);
}

// Three texts of 80 bytes, two leading words, six floats and the series count add up to 276. The
// FLT_MAX of the constructor is not repeated as a value of absence, because a record of full size
// has every field.
KRF_BLOCK_LAYOUT(KRF2DPlotSeriesHeader, 276, 276, Text(offsetof(R, szPlotName)), Text(offsetof(R, szXAxisName)),
                 Text(offsetof(R, szYAxisName)), Float(offsetof(R, fXMin)), Float(offsetof(R, fXMax)),
                 Float(offsetof(R, fXUnit)), Float(offsetof(R, fYMin)), Float(offsetof(R, fYMax)),
                 Float(offsetof(R, fYUnit)), Int(offsetof(R, iNumSeries)))

KRF2DPlotDataHeader::KRF2DPlotDataHeader()
    : iHeaderSize(sizeof(KRF2DPlotDataHeader)), iDataSize(0), iNumVariables(0), iNumRows(0)
{
    ClearText(szName);
}

// Both counts start at 0 in the constructor, so a header written before they are set describes an
// empty table.
KRF_BLOCK_LAYOUT(KRF2DPlotDataHeader, 96, 96, Text(offsetof(R, szName)), Int(offsetof(R, iNumVariables)),
                 Int(offsetof(R, iNumRows)))

#undef KRF_BLOCK_LAYOUT
