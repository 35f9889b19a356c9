#pragma once

// What the native (KRF) format's parser and blocks share: the block types and
// their keyword table, the binary ids of block, element and cross-section
// types, the step lookup of the step blocks, and the fixed header records of
// binary blocks.
//
// Header records are plain records of 4-byte fields and 80-byte texts whose
// memory layout is their file layout: a writer writes one with a single write
// of its bytes, a reader fills it field by field (KRFBlock::ReadRecord), which
// swaps words of the other byte order and takes optional trailing fields only
// from inside the record's own size. Every record's layout table (offsets,
// kinds, values of absent fields) lives beside its definition in the source,
// so the reading rule is written once for all of them.

#include "zvlTriState.h"

#include <cstdint>
#include <string>

class KRString;
enum KRFEMElementType : int;
enum KRCrossectionType : int;

// The rows of the keyword table; the binary block type id is type + 1001.
enum KRFBlockType : int
{
    KRF_NODES = 0,
    KRF_DUMMY1 = 1,
    KRF_COLORS = 2,
    KRF_MATERIALS = 3,
    KRF_DESCRIPTION = 4,
    KRF_INDEXEDFACESET = 5,
    KRF_ELEMENTS = 6,
    KRF_TOVREXGEOMETRY = 7,
    KRF_RESULTS = 8,
    KRF_TOVREXSCALAR = 9,
    KRF_TOVREXVECTOR = 10,
    KRF_TOVREXVISIBILITY = 11,
    KRF_TRANSFORMATIONS = 12,
    KRF_VIEWPOINTS = 13,
    KRF_TOVREXCOMMANDS = 14,
    KRF_2DPLOTSERIES = 15,
    KRF_PARTATTRIBUTES = 16,
    KRF_SETTINGS = 17,
    KRF_ITEMS = 18,
    KRF_TEXTURES = 19,
    KRF_USER = 20,
    KRF_INTERNALSTRING = 21,
    KRF_POSITIONRESULTS = 22,
    KRF_TOVREXPOSITIONRESULT = 23,
    KRF_DUMMY2 = 24,
    KRF_TRANSFORMATIONRESULT = 25,
    KRF_TOVREXTRANSFORMATION = 26,
    KRF_CROSSECTIONS = 27,
    KRF_DIRECTIONS = 28,
    KRF_PROPERTIES = 29,
    KRF_TOVREXSTATEINFO = 30,
    KRF_TOVREXDISPLACEMENT = 31,
    KRF_SET = 32,
    KRF_2DPLOTDATA = 33,
    KRF_ELEMENTPROPERTIES = 34,
    KRF_PROPERTIES_NEW = 35,
    KRF_UNKNOWN = 36,
    KRF_ILLEGAL_BLOCK_TYPE = 500
};

constexpr int KRF_NUM_BLOCK_TYPES = 37;

// Words of the binary file header and the end-of-block marker.
constexpr int KRF_BINARY_MAGIC_1 = 231272;
constexpr int KRF_BINARY_MAGIC_2 = -160871;
constexpr int KRF_BINARY_MAGIC_3 = 251271;
constexpr int KRF_END_OF_BLOCK = -999;

// Binary block type ids: 1001 + type for the known types; ids up to 1500
// belong to block kinds of newer writers, which readers skip.
constexpr int KRF_FIRST_BINARY_BLOCK_TYPE_ID = 1001;
constexpr int KRF_LAST_BINARY_BLOCK_TYPE_ID = 1500;

// Records of binary blocks are at most this long; longer own sizes are forged.
constexpr int KRF_MAX_HEADER_SIZE = 1024;

// Length of the fixed text fields of binary records.
constexpr int KRF_TEXT_FIELD_SIZE = 80;

// One row of the keyword table: the row's block type and its keyword.
struct KRFBlockDefinition
{
    int32_t iBlockType;
    wchar_t szKeyword[256];
};

extern const KRFBlockDefinition g_Blocks[KRF_NUM_BLOCK_TYPES];

// Keyword to type, exactly and with case; KRF_UNKNOWN when no row matches.
KRFBlockType GetBlockType(const KRString& sKeyword);
KRFBlockType GetBlockType(const wchar_t* pszKeyword, int iLength);
// Type to keyword; "*UNKNOWN" for a value that is no row of the table.
KRString GetBlockToken(KRFBlockType blockType);
const wchar_t* GetBlockTokenText(KRFBlockType blockType);

// type + 1001, for any value.
int KRFBlockTypeToBinaryBlockTypeID(KRFBlockType blockType);
// 1001..1036 give the types 0..35, 1037..1500 KRF_UNKNOWN, anything else
// KRF_ILLEGAL_BLOCK_TYPE.
KRFBlockType KRFBinaryBlockTypeToKRFBlockType(int iBinaryID);

// Element types in binary element groups. Ids outside the table read as
// KRFEM_UNKNOWN_ELEMENT; types without an id of their own write 999.
KRFEMElementType KRFGetElementTypeFromBinaryID(int iBinaryID);
int KRFGetBinaryIDFromElementType(KRFEMElementType elementType);

// Beam cross-section types keep their numbers in binary files: 0 to 8 and
// -999 (none). Any other value is a failed assertion ("Unhandled cross section
// binary id", "Unhandled cross section type") and gives none; readers, which
// meet ids from files, ask KRFIsCrossSectionBinaryID first.
[[nodiscard]] bool KRFIsCrossSectionBinaryID(int iBinaryID);
KRCrossectionType KRFGetCrossSectionTypeFromBinaryID(int iBinaryID);
int KRFGetBinaryIDFromCrossSectionType(KRCrossectionType crossSectionType);

// Node-reference mappings of element and face-set headers: file value 1 node
// ids (TS_TRUE), 0 node indices (TS_FALSE), anything else undecided; written
// back as 1, 0 and 255.
zvl::TriState zvlTriStateFromFileTriValue(int iFileValue);
int fileTriValueFromZvlTriState(zvl::TriState tsValue);

// The index of the step that the state with the given index (counted from 0)
// falls into. Ascending step numbers (repeats allowed) keep a step in force
// up to the next step's number; any other order needs an exact match of
// state index + 1. -1 when no step applies.
int KRGetStepIndex(int iStateIndex, const int* piStepNumbers, int iNumSteps);
// The same for a caller that already knows whether the numbers never
// decrease (KRStepNumbersAscending), so repeated lookups skip that scan.
int KRGetStepIndex(int iStateIndex, const int* piStepNumbers, int iNumSteps, bool bAscending);
[[nodiscard]] bool KRStepNumbersAscending(const int* piStepNumbers, int iNumSteps);

// ---------------------------------------------------------------------------
// Header records

enum KRFRecordFieldKind : unsigned char
{
    KRF_FIELD_INT,
    KRF_FIELD_FLOAT,
    KRF_FIELD_TEXT
};

// One field of a record: where it lies, what it holds, and the value it takes
// when a shorter record lacks it (texts are then empty).
struct KRFRecordField
{
    int iOffset;
    KRFRecordFieldKind kind;
    int32_t iAbsent;
    float fAbsent;
};

// A record kind: its full size, the smallest own size accepted (0 when the
// own size is not tested), the size up to which fields are always read, and
// its fields in offset order, the own size at offset 0 first.
struct KRFRecordLayout
{
    const char* pszName;
    int iFullSize;
    int iMinSize;
    int iRequiredSize;
    const KRFRecordField* pFields;
    int iNumFields;
};

// The text in the 8-bit characters of the process locale, as files are
// written; a character that has none becomes '?'.
std::string KRFToNarrowText(const KRString& sText);

// Text fields: a writer stores at most 79 characters and always a closing
// zero byte; a reader takes the text up to the first zero byte (all 80 bytes
// when there is none).
void KRFSetRecordText(char (&szField)[KRF_TEXT_FIELD_SIZE], const KRString& sText);
KRString KRFGetRecordText(const char (&szField)[KRF_TEXT_FIELD_SIZE]);

// Every record has a constructor that sets the defaults of its kind (texts
// zero-filled) and a static Layout(). Block header records begin with their
// own size (set to the full size of the kind) and the size of the block's
// data section as stored.

// The two words every block header record starts with; "*USER" and
// "*INTERNALSTRING" blocks have nothing else.
struct KRFBlockHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    KRFBlockHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFNodeHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    int32_t iWithID;     // 1: every node is preceded by its int32 id
    int32_t iNumNodes;
    KRFNodeHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFIndexedFaceSetHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    int32_t iNodeBlockID;
    char szName[KRF_TEXT_FIELD_SIZE];
    float afColor[3];        // red below 0: no colour
    int32_t iWithID;
    int32_t iNumPolygons;
    int32_t iNumNodeRefs;
    int32_t iPartID;         // absent: -1
    int32_t iNodeRefMapping; // 1 ids, 0 indices, 255 not stated (also when absent)
    KRFIndexedFaceSetHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFElementHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    int32_t iNodeBlockID;
    char szName[KRF_TEXT_FIELD_SIZE];
    float afColor[3];
    int32_t iWithID;
    int32_t iNumGroups;
    int32_t iWithGroupHeaders; // absent: 0
    int32_t iPartID;           // absent: -1
    int32_t iNodeRefMapping;   // absent: 255
    KRFElementHeader();
    static const KRFRecordLayout& Layout();
};

// At the head of an element group when the block has group headers.
struct KRFElementSubHeader
{
    int32_t iHeaderSize;
    int32_t iElementTypeID;   // binary element type id
    int32_t iNumElements;
    int32_t iCrossectionsID;  // -1: none
    int32_t iDirectionsID;    // -1: none
    KRFElementSubHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFGeometryHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    char szName[KRF_TEXT_FIELD_SIZE];
    int32_t iNumSteps;
    int32_t iWithStateIDs;    // absent: 0
    int32_t iWithGeometryIDs; // absent: 0
    KRFGeometryHeader();
    static const KRFRecordLayout& Layout();
};

// A step of the geometry block; the state id and geometry id words are
// stored only when the header's flags say so (the geometry block reads it).
struct KRFGeometrySubHeader
{
    int32_t iStepNumber;
    char szStepName[KRF_TEXT_FIELD_SIZE];
    float fStepTime;          // FLT_MAX: undefined
    int32_t iNumElementBlocks;
    int32_t iNumFaceSets;
    int32_t iReserved1;
    int32_t iReserved2;
    int32_t iStateID;
    int32_t iGeometryID;
    KRFGeometrySubHeader();
};

struct KRFResultsHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    int32_t iDimension;     // 1 or 3 values per item
    int32_t iMapToBlockID;
    int32_t iMapping;       // 0 node, 1 element, 3 element node, 4 element face
    int32_t iWithID;
    int32_t iNumResults;
    KRFResultsHeader();
    static const KRFRecordLayout& Layout();
};

// "*TOVREXSCALAR" and "*TOVREXVECTOR".
struct KRFScalarHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    char szName[KRF_TEXT_FIELD_SIZE];
    int32_t iNumSteps;
    int32_t iResultID;      // absent: -1
    int32_t iSectionID;     // absent: -1
    int32_t iWithStateIDs;  // absent: 0
    KRFScalarHeader();
    static const KRFRecordLayout& Layout();
};
using KRFVectorHeader = KRFScalarHeader;

struct KRFDisplacementHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    char szName[KRF_TEXT_FIELD_SIZE];
    int32_t iNumSteps;
    int32_t iResultID;      // absent: -1
    int32_t iWithStateIDs;  // absent: 0
    float fScaleFactor;     // absent: 1.0
    int32_t iRelative;      // absent: 0
    KRFDisplacementHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFTovrexTransformationHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    char szName[KRF_TEXT_FIELD_SIZE];
    int32_t iNumSteps;
    int32_t iResultID;      // absent: -1
    int32_t iWithStateIDs;  // absent: 0
    KRFTovrexTransformationHeader();
    static const KRFRecordLayout& Layout();
};

// A step of the scalar, vector, displacement and Tovrex transformation
// blocks; the state id is stored only when the header's flag is set, and a
// missing or negative state id stands for the step number.
struct KRFScalarSubHeader
{
    int32_t iStepNumber;
    char szStepName[KRF_TEXT_FIELD_SIZE];
    float fStepTime;        // FLT_MAX: undefined
    int32_t iNumResultBlocks;
    int32_t iStateID;
    KRFScalarSubHeader();
};
using KRFVectorSubHeader = KRFScalarSubHeader;
using KRFDisplacementSubHeader = KRFScalarSubHeader;
using KRFTovrexTransformationSubHeader = KRFScalarSubHeader;

struct KRFTovrexPositionResultHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    int32_t iResultID;
    char szName[KRF_TEXT_FIELD_SIZE];
    int32_t iNumSteps;
    KRFTovrexPositionResultHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFVisibilityHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    char szName[KRF_TEXT_FIELD_SIZE];
    int32_t iDefaultVisible;
    int32_t iNumSteps;
    KRFVisibilityHeader();
    static const KRFRecordLayout& Layout();
};

// A step of the Tovrex position result and visibility blocks.
struct KRFVisibilitySubHeader
{
    int32_t iStepNumber;
    char szStepName[KRF_TEXT_FIELD_SIZE];
    float fStepTime;
    int32_t iNumBlocks;
    KRFVisibilitySubHeader();
};
using KRFTovrexPositionResultSubHeader = KRFVisibilitySubHeader;

struct KRFPositionResultsHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    int32_t iDimension;
    int32_t iMapToBlockType;
    int32_t iMapToBlockID;
    int32_t iMappingType;
    int32_t iGlobalPositions;
    int32_t iGlobalResults;
    int32_t iNumResults;
    int32_t iRed;
    int32_t iGreen;
    int32_t iBlue;
    float fScale;
    KRFPositionResultsHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFTransformationResultsHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    int32_t iFaceSetID;       // -1: none
    int32_t iElementBlockID;  // -1: none
    KRFTransformationResultsHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFTransformationsHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    char szName[KRF_TEXT_FIELD_SIZE];
    int32_t iWithID;
    int32_t iNumSteps;
    KRFTransformationsHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFTransformationsSubHeader
{
    int32_t iStepNumber;
    char szStepName[KRF_TEXT_FIELD_SIZE];
    float fStepTime;
    int32_t iNumElementBlockTransformations;
    int32_t iNumFaceSetTransformations;
    KRFTransformationsSubHeader();
};

struct KRFTovrexStateInfoHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    int32_t iNumStateInfos;
    KRFTovrexStateInfoHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFTovrexStateInfoSubHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    int32_t iStateID;
    int32_t iStepNumber;
    char szStateName[KRF_TEXT_FIELD_SIZE];
    float fReferenceValue;    // FLT_MAX: none
    int32_t iReferenceType;   // 0 time, 1 frequency, 2 load case, 3 other
    int32_t iGroup;
    int32_t iParentStateID;
    KRFTovrexStateInfoSubHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFSetBlockHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    int32_t iSetID;
    char szName[KRF_TEXT_FIELD_SIZE];
    int32_t iItemType;        // 1 nodes, 4 elements
    int32_t iItemsAsIDs;
    int32_t iNumLists;
    int32_t iGeometryID;
    int32_t iNumItems;
    KRFSetBlockHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFSetBlockSubHeader
{
    int32_t iHeaderSize;
    int32_t iBlockID;
    int32_t iNumItems;
    KRFSetBlockSubHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFElementPropertiesBlockHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    int32_t iNumPropertyIDs;
    int32_t iElementBlockID;
    char szName[KRF_TEXT_FIELD_SIZE];
    KRFElementPropertiesBlockHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFCrossectionsHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    int32_t iNumCrossections;
    KRFCrossectionsHeader();
    static const KRFRecordLayout& Layout();
};

// At the head of each cross section; the last two words only when the own
// size is above 12, and no minimum own size is tested.
struct KRFCrossectionSubHeader
{
    int32_t iHeaderSize;
    int32_t iCrossectionID;   // binary cross-section id
    int32_t iNumParameters;
    int32_t iNumEccentricities;
    int32_t iWithYZOffsets;
    KRFCrossectionSubHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFDirectionsHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    int32_t iNumDirections;
    KRFDirectionsHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFPropertiesHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    int32_t iClassType;
    int32_t iNumProperties;
    int32_t iContextSize;
    KRFPropertiesHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFPropertiesSubHeader
{
    int32_t iHeaderSize;
    int32_t iValueSize;
    int32_t iPropertyID;
    int32_t iValueType;
    KRFPropertiesSubHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFTextureHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    char szName[KRF_TEXT_FIELD_SIZE];
    int32_t iSizeX;
    int32_t iSizeY;
    int32_t iCategory;        // absent: 0
    KRFTextureHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFViewpointHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    char szName[KRF_TEXT_FIELD_SIZE];
    int32_t iNumViewpoints;
    KRFViewpointHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFViewpointSubHeader
{
    int32_t iStepNumber;
    char szStepName[KRF_TEXT_FIELD_SIZE];
    float fStepTime;
    KRFViewpointSubHeader();
};

struct KRF2DPlotSeriesHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    char szPlotName[KRF_TEXT_FIELD_SIZE];
    char szXAxisName[KRF_TEXT_FIELD_SIZE];
    char szYAxisName[KRF_TEXT_FIELD_SIZE];
    float fXMin;
    float fXMax;
    float fXUnit;
    float fYMin;
    float fYMax;
    float fYUnit;
    int32_t iNumSeries;
    KRF2DPlotSeriesHeader();
    static const KRFRecordLayout& Layout();
};

struct KRF2DPlotDataHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    char szName[KRF_TEXT_FIELD_SIZE];
    int32_t iNumVariables;
    int32_t iNumRows;
    KRF2DPlotDataHeader();
    static const KRFRecordLayout& Layout();
};
