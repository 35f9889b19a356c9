/*
 * Pins the numbers and text rules of the KRF format: keywords and binary ids of blocks, elements
 * and cross sections, the lookup of a step by state, the 80-byte text fields, and the layout and
 * default values of the record headers. Expected values are mostly written out as literals, so a
 * reordered enum or a moved field fails here instead of silently changing what a file means. Id
 * mappings are checked in both directions, with values just outside the valid range beside the
 * valid ones. The tests keep no state between them; the record tests at the end draw on one
 * hand-kept table of layouts.
 */
#include "KRF/KROKRFCommon.h"

#include "DataModel/KROElementExpansion.h"
#include "Foundation/KROFEMElement.h"
#include "Foundation/KROString.h"

#include "../Foundation/EngineTestSupport.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Returns a copy, so the text stays valid when the argument is a temporary, as in
// CommonText(GetBlockToken(type)), and comparisons go by content.
std::wstring CommonText(const KRString& s)
{
    return std::wstring(~s);
}

} // namespace

TEST(KRFBlockTypes, KeywordTableRowsAreTheirTypes)
{
    // A row's position must equal its iBlockType. The way back from keyword to type also catches a
    // keyword used twice: the lookup can return just one of the two types, so the other one fails.
    for (int i = 0; i < KRF_NUM_BLOCK_TYPES; ++i)
    {
        EXPECT_EQ(i, g_Blocks[i].iBlockType);
        const KRFBlockType type = static_cast<KRFBlockType>(i);
        EXPECT_EQ(type, GetBlockType(GetBlockToken(type))) << i;
    }
    EXPECT_EQ(L"*NODES", CommonText(GetBlockToken(KRF_NODES)));
    EXPECT_EQ(L"*TOVREXGEOMETRY", CommonText(GetBlockToken(KRF_TOVREXGEOMETRY)));
    EXPECT_EQ(L"*ELEMENTPROPERTIES", CommonText(GetBlockToken(KRF_ELEMENTPROPERTIES)));
    EXPECT_EQ(L"*PROPERTIES_NEW", CommonText(GetBlockToken(KRF_PROPERTIES_NEW)));
    EXPECT_EQ(L"*UNKNOWN", CommonText(GetBlockToken(KRF_UNKNOWN)));
}

TEST(KRFBlockTypes, LookupsAreExactWithCase)
{
    // Lower case, a trailing blank, a shortened keyword and an empty string all miss, so a caller
    // has to cut the exact word out of its line before the lookup.
    EXPECT_EQ(KRF_UNKNOWN, GetBlockType(KRString(L"*nodes")));
    EXPECT_EQ(KRF_UNKNOWN, GetBlockType(KRString(L"*NODES ")));
    EXPECT_EQ(KRF_UNKNOWN, GetBlockType(KRString(L"*NODE")));
    EXPECT_EQ(KRF_UNKNOWN, GetBlockType(KRString(L"")));
    EXPECT_EQ(KRF_PROPERTIES, GetBlockType(KRString(L"*PROPERTIES")));
    // Type numbers outside the table, including -1, must give the "*UNKNOWN" keyword and not index
    // past either end.
    EXPECT_EQ(L"*UNKNOWN", CommonText(GetBlockToken(KRF_ILLEGAL_BLOCK_TYPE)));
    EXPECT_EQ(L"*UNKNOWN", CommonText(GetBlockToken(static_cast<KRFBlockType>(-1))));
}

// Two different failures are kept apart. Ids 1001 to 1500 belong to blocks, and one without a type
// of its own, such as 1040, is KRF_UNKNOWN; anything outside that range is KRF_ILLEGAL_BLOCK_TYPE.
TEST(KRFBlockTypes, BinaryIDsMapToTypes)
{
    struct Case
    {
        int iID;
        KRFBlockType type;
    };
    // 1000 and 1501 lie just outside the range, 1001 and 1500 are its ends. INT_MIN is here
    // because subtracting 1001 before checking the range would overflow.
    const Case aCases[] = {
        {1000, KRF_ILLEGAL_BLOCK_TYPE}, {1001, KRF_NODES},      {1007, KRF_ELEMENTS},
        {1036, KRF_PROPERTIES_NEW},     {1037, KRF_UNKNOWN},    {1040, KRF_UNKNOWN},
        {1500, KRF_UNKNOWN},            {1501, KRF_ILLEGAL_BLOCK_TYPE}, {0, KRF_ILLEGAL_BLOCK_TYPE},
        {-999, KRF_ILLEGAL_BLOCK_TYPE}, {INT_MIN, KRF_ILLEGAL_BLOCK_TYPE}, {INT_MAX, KRF_ILLEGAL_BLOCK_TYPE},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(c.type, KRFBinaryBlockTypeToKRFBlockType(c.iID)) << c.iID;

    // The id is 1001 plus the type number. The dummy types take up ids too (1002 and 1025), so
    // removing one from the enum would shift the ids of the types behind it.
    EXPECT_EQ(1001, KRFBlockTypeToBinaryBlockTypeID(KRF_NODES));
    EXPECT_EQ(1002, KRFBlockTypeToBinaryBlockTypeID(KRF_DUMMY1));
    EXPECT_EQ(1025, KRFBlockTypeToBinaryBlockTypeID(KRF_DUMMY2));
    EXPECT_EQ(1037, KRFBlockTypeToBinaryBlockTypeID(KRF_UNKNOWN));
    // Stops before KRF_UNKNOWN, whose id 1037 is already checked both ways above.
    for (int i = 0; i < KRF_UNKNOWN; ++i)
    {
        const KRFBlockType type = static_cast<KRFBlockType>(i);
        EXPECT_EQ(type, KRFBinaryBlockTypeToKRFBlockType(KRFBlockTypeToBinaryBlockTypeID(type)));
    }
}

TEST(KRFElementIDs, ReadColumn)
{
    // Indexed by binary id. Beams appear twice, at ids 1 and 17, so reading is not one-to-one; ids
    // 0, 22 and 23 give the unknown element.
    const KRFEMElementType aExpected[] = {
        KRFEM_UNKNOWN_ELEMENT, KRFEM_BEAMS,          KRFEM_BEAMS_3,       KRFEM_TRIANGLES,     KRFEM_TRIANGLES_6,
        KRFEM_QUADS,           KRFEM_QUADS_8,        KRFEM_TETRAHEDRONS,  KRFEM_TETRAHEDRONS_10, KRFEM_HEXAHEDRONS,
        KRFEM_HEXAHEDRONS_20,  KRFEM_PENTAHEDRONS,   KRFEM_PENTAHEDRONS_15, KRFEM_BRICK,       KRFEM_THICKSHELL,
        KRFEM_SHELL,           KRFEM_RIGIDSHELL,     KRFEM_BEAMS,         KRFEM_POINTS,        KRFEM_QUADS_9,
        KRFEM_PYRAMIDS,        KRFEM_PYRAMIDS_13,    KRFEM_UNKNOWN_ELEMENT, KRFEM_UNKNOWN_ELEMENT,
    };
    for (int id = 0; id < static_cast<int>(sizeof aExpected / sizeof aExpected[0]); ++id)
        EXPECT_EQ(aExpected[id], KRFGetElementTypeFromBinaryID(id)) << id;
    // Ids far outside the table must give the unknown element too; 999 is also the id written for
    // types that have none.
    for (int id : {-1, 999, 1000, INT_MIN, INT_MAX})
        EXPECT_EQ(KRFEM_UNKNOWN_ELEMENT, KRFGetElementTypeFromBinaryID(id)) << id;
}

TEST(KRFElementIDs, WriteColumn)
{
    // Indexed by element type. The order differs from that of the ids: index 6 writes 19, the id
    // that ReadColumn expects as KRFEM_QUADS_9, and index 7 goes on with 7. An id therefore can't
    // be computed from the enum value. 17 is missing, since beams are written as 1.
    const int aExpected[KRFEM_NUM_ELEMENT_TYPES] = {1,  2,  3,  4,  5,  6,  19, 7,  8,  9,   10, 11,
                                                    12, 13, 14, 15, 16, 18, 20, 21, 22, 999, 999};
    for (int t = 0; t < KRFEM_NUM_ELEMENT_TYPES; ++t)
        EXPECT_EQ(aExpected[t], KRFGetBinaryIDFromElementType(static_cast<KRFEMElementType>(t))) << t;
    // Values that are no element type, below or above the enum, get 999 as well, which reads back
    // as the unknown element.
    EXPECT_EQ(999, KRFGetBinaryIDFromElementType(static_cast<KRFEMElementType>(-3)));
    EXPECT_EQ(999, KRFGetBinaryIDFromElementType(static_cast<KRFEMElementType>(40)));
    // Every type with an id of its own reads back as itself.
    for (int t = 0; t < KRFEM_POLYHEDRONS; ++t)
    {
        const KRFEMElementType type = static_cast<KRFEMElementType>(t);
        EXPECT_EQ(type, KRFGetElementTypeFromBinaryID(KRFGetBinaryIDFromElementType(type))) << t;
    }
}

TEST(KRFCrossSectionIDs, KeepTheirNumbers)
{
    // The binary id is the enum value itself, so renumbering KRCrossectionType would change the
    // meaning of stored ids. -999 stands for no cross section.
    for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, -999})
    {
        EXPECT_EQ(id, KRFGetCrossSectionTypeFromBinaryID(id));
        EXPECT_EQ(id, KRFGetBinaryIDFromCrossSectionType(static_cast<KRCrossectionType>(id)));
    }
    EXPECT_EQ(KR_CROSSECTION_CONE, KRFGetCrossSectionTypeFromBinaryID(8));
    EXPECT_EQ(KR_CROSSECTION_NONE, KRFGetCrossSectionTypeFromBinaryID(-999));
}

TEST(KRFCrossSectionIDs, OthersAreReportedAndReadAsNone)
{
    // Without a ContinueOnAssert in scope, the failed assertion arrives as a std::logic_error.
    // ADD_FAILURE covers the case in which the call returns normally.
    try
    {
        KRFGetCrossSectionTypeFromBinaryID(9);
        ADD_FAILURE() << "no assertion";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Unhandled cross section binary id"));
    }
    // From here to the end of the test a failed assertion no longer throws, so the value returned
    // after it can be checked. This has to come after the try block, which needs the exception.
    krtest::ContinueOnAssert keepGoing;
    for (int id : {9, -1, -998, INT_MIN, INT_MAX})
        EXPECT_EQ(KR_CROSSECTION_NONE, KRFGetCrossSectionTypeFromBinaryID(id)) << id;
    EXPECT_EQ(-999, KRFGetBinaryIDFromCrossSectionType(static_cast<KRCrossectionType>(12)));
}

// States count from 0 and step numbers from 1, so state i is looked up as step i + 1. In {1, 3,
// 5}, state 3 is step 4, which falls between 3 and 5 and gives index 1. A state before the first
// step gives -1, one past the last step gives the last index.
TEST(KRFStepIndex, FindsTheStepAStateFallsInto)
{
    struct Case
    {
        std::vector<int> steps;
        int iStateIndex;
        int iExpected;
    };
    // Equal steps give the later index: {1, 1, 2} with state 0 gives 1. In the unsorted {5, 1, 3}
    // exact steps are found, but state 1 (step 2) gives -1 although step 1 is listed, so falling
    // between steps needs an ascending list. INT_MAX checks that the step from state to step
    // number does not overflow.
    const Case aCases[] = {
        {{1, 3, 5}, 0, 0},  {{1, 3, 5}, 1, 0},  {{1, 3, 5}, 2, 1},  {{1, 3, 5}, 3, 1},
        {{1, 3, 5}, 4, 2},  {{1, 3, 5}, 10, 2}, {{2, 3}, 0, -1},    {{2, 3}, 1, 0},
        {{5, 1, 3}, 2, 2},  {{5, 1, 3}, 1, -1}, {{5, 1, 3}, 4, 0},  {{1, 1, 2}, 0, 1},
        {{1, 1, 2}, 1, 2},  {{7}, 6, 0},        {{7}, 5, -1},       {{1, 3, 5}, -1, -1},
        {{1, 2, 3}, INT_MAX, 2},
    };
    for (const Case& c : aCases)
    {
        EXPECT_EQ(c.iExpected, KRGetStepIndex(c.iStateIndex, c.steps.data(), static_cast<int>(c.steps.size())))
            << "state " << c.iStateIndex;
    }
    const int aiSteps[] = {1, 2};
    // A null list, or a count of zero or less, gives -1 like a state without a step.
    EXPECT_EQ(-1, KRGetStepIndex(0, nullptr, 2));
    EXPECT_EQ(-1, KRGetStepIndex(0, aiSteps, 0));
    EXPECT_EQ(-1, KRGetStepIndex(0, aiSteps, -1));
}

TEST(KRFRecordText, WritesAtMost79CharactersAndAZero)
{
    char szField[KRF_TEXT_FIELD_SIZE];
    // Filled with 'x' first, so that a missing final zero would show.
    std::memset(szField, 'x', sizeof szField);
    KRFSetRecordText(szField, KRString(std::wstring(100, L'a').c_str()));
    EXPECT_EQ(std::string(79, 'a'), std::string(szField, 79));
    EXPECT_EQ('\0', szField[79]);

    KRFSetRecordText(szField, KRString(L"abc"));
    // The field still holds the 'a's of the first call. All 77 bytes behind "abc" must be zero, or
    // remains of older text would end up in the record.
    EXPECT_EQ(std::string("abc") + std::string(77, '\0'), std::string(szField, 80));
    EXPECT_EQ(L"abc", CommonText(KRFGetRecordText(szField)));
}

TEST(KRFRecordText, ReadsUpToTheFirstZeroOrAllEightyBytes)
{
    // No zero anywhere in the field: reading has to stop after 80 bytes by count and must not
    // search on behind the array.
    char szField[KRF_TEXT_FIELD_SIZE];
    std::memset(szField, 'b', sizeof szField);
    EXPECT_EQ(std::wstring(80, L'b'), CommonText(KRFGetRecordText(szField)));
    szField[5] = '\0';
    EXPECT_EQ(L"bbbbb", CommonText(KRFGetRecordText(szField)));
}

TEST(KRFRecordText, NarrowsNonAsciiTextInTheLocaleAndMarksTheRest)
{
    // The test main runs under a UTF-8 locale.
    EXPECT_EQ("A\xC3\xA9", KRFToNarrowText(KRString(L"A\u00E9")));
    // 0xD800 is half of a surrogate pair and has no encoding of its own. It becomes one '?', and
    // the text behind it is kept.
    EXPECT_EQ("?x", KRFToNarrowText(KRString(L"\xD800x")));
    EXPECT_EQ("", KRFToNarrowText(KRString()));
}

namespace {

struct LayoutCase
{
    // Just the address is held, so Layout() has to return a reference to an object that outlives
    // the call.
    const KRFRecordLayout* pLayout;
    int iFullSize;
    int iMinSize;
};

// Kept by hand: a new record type is checked for gaps only once it has a row here. The sizes are
// literals and not sizeof, so a changed struct can't adjust its own expectation.
std::vector<LayoutCase> AllLayouts()
{
    return {
        {&KRFBlockHeader::Layout(), 8, 8},
        {&KRFNodeHeader::Layout(), 16, 16},
        {&KRFIndexedFaceSetHeader::Layout(), 124, 116},
        {&KRFElementHeader::Layout(), 124, 112},
        {&KRFElementSubHeader::Layout(), 20, 20},
        {&KRFGeometryHeader::Layout(), 100, 92},
        {&KRFResultsHeader::Layout(), 28, 28},
        {&KRFScalarHeader::Layout(), 104, 92},
        {&KRFVectorHeader::Layout(), 104, 92},
        {&KRFVisibilityHeader::Layout(), 96, 96},
        {&KRFTransformationsHeader::Layout(), 96, 96},
        {&KRFViewpointHeader::Layout(), 92, 92},
        {&KRF2DPlotSeriesHeader::Layout(), 276, 276},
        {&KRFTextureHeader::Layout(), 100, 96},
        {&KRFPositionResultsHeader::Layout(), 52, 52},
        {&KRFTovrexPositionResultHeader::Layout(), 96, 96},
        {&KRFTransformationResultsHeader::Layout(), 16, 16},
        {&KRFTovrexTransformationHeader::Layout(), 100, 92},
        {&KRFCrossectionsHeader::Layout(), 12, 12},
        {&KRFDirectionsHeader::Layout(), 12, 12},
        {&KRFPropertiesHeader::Layout(), 20, 20},
        {&KRFTovrexStateInfoHeader::Layout(), 12, 12},
        {&KRFDisplacementHeader::Layout(), 108, 92},
        {&KRFSetBlockHeader::Layout(), 112, 112},
        {&KRF2DPlotDataHeader::Layout(), 96, 96},
        {&KRFElementPropertiesBlockHeader::Layout(), 96, 96},
        {&KRFTovrexStateInfoSubHeader::Layout(), 112, 100},
        {&KRFSetBlockSubHeader::Layout(), 12, 12},
        {&KRFPropertiesSubHeader::Layout(), 16, 16},
        {&KRFCrossectionSubHeader::Layout(), 20, 0},
    };
}

} // namespace

TEST(KRFRecordLayouts, SizesAndFieldsCoverEveryRecordWithoutGaps)
{
    for (const LayoutCase& c : AllLayouts())
    {
        const KRFRecordLayout& layout = *c.pLayout;
        SCOPED_TRACE(layout.pszName);
        EXPECT_EQ(c.iFullSize, layout.iFullSize);
        EXPECT_EQ(c.iMinSize, layout.iMinSize);
        // An ASSERT, because the next lines read pFields[0].
        ASSERT_GT(layout.iNumFields, 0);
        EXPECT_EQ(0, layout.pFields[0].iOffset);
        EXPECT_EQ(KRF_FIELD_INT, layout.pFields[0].kind);
        // Adds up the fields: each must start where the one before it ended, 80 bytes on after a
        // text and 4 after any other kind. The 8-byte block header thus has fields at 0 and 4, and
        // the sum must end at iFullSize, so a forgotten last field fails too.
        int iNext = 0;
        for (int i = 0; i < layout.iNumFields; ++i)
        {
            EXPECT_EQ(iNext, layout.pFields[i].iOffset) << "field " << i;
            iNext = layout.pFields[i].iOffset + (layout.pFields[i].kind == KRF_FIELD_TEXT ? 80 : 4);
        }
        EXPECT_EQ(layout.iFullSize, iNext);
    }
}

// The preset header size is the full one, not the minimum: 112 for KRFTovrexStateInfoSubHeader,
// whose minimum is 100, and 20 for KRFCrossectionSubHeader, whose minimum is 0.
TEST(KRFRecordDefaults, BlockHeadersStartWithTheirFullSizeAndNoData)
{
    EXPECT_EQ(16, KRFNodeHeader().iHeaderSize);
    EXPECT_EQ(0, KRFNodeHeader().iDataSize);
    EXPECT_EQ(124, KRFElementHeader().iHeaderSize);
    EXPECT_EQ(276, KRF2DPlotSeriesHeader().iHeaderSize);
    EXPECT_EQ(112, KRFTovrexStateInfoSubHeader().iHeaderSize);
    EXPECT_EQ(20, KRFCrossectionSubHeader().iHeaderSize);
    EXPECT_EQ(12, KRFSetBlockSubHeader().iHeaderSize);
    EXPECT_EQ(16, KRFPropertiesSubHeader().iHeaderSize);
}

// There is no single value for "unset": ids are mostly -1, but iNodeBlockID starts at 0, the
// mappings at 255 and some floats at FLT_MAX. Code that tests for an unset field has to use the
// value of that field.
TEST(KRFRecordDefaults, UnsetValuesOfEachKind)
{
    const KRFIndexedFaceSetHeader ifs;
    EXPECT_EQ(0, ifs.iNodeBlockID);
    EXPECT_EQ(-1.0f, ifs.afColor[0]);
    EXPECT_EQ(-1.0f, ifs.afColor[2]);
    EXPECT_EQ(-1, ifs.iPartID);
    EXPECT_EQ(255, ifs.iNodeRefMapping);
    // The explicit length compares all 80 bytes; without it the string would end at the first
    // zero.
    EXPECT_EQ(std::string(80, '\0'), std::string(ifs.szName, 80));

    const KRFElementHeader elements;
    EXPECT_EQ(0, elements.iWithGroupHeaders);
    EXPECT_EQ(255, elements.iNodeRefMapping);

    const KRFGeometryHeader geometry;
    EXPECT_EQ(1, geometry.iWithStateIDs);
    EXPECT_EQ(1, geometry.iWithGeometryIDs);

    const KRFGeometrySubHeader step;
    EXPECT_EQ(-1, step.iReserved2);
    EXPECT_EQ(-1, step.iStateID);
    EXPECT_EQ(-1, step.iGeometryID);

    const KRFResultsHeader results;
    EXPECT_EQ(1, results.iDimension);

    const KRFScalarHeader scalar;
    EXPECT_EQ(-1, scalar.iResultID);
    EXPECT_EQ(-1, scalar.iSectionID);
    EXPECT_EQ(1, scalar.iWithStateIDs);

    const KRFDisplacementHeader displacement;
    EXPECT_EQ(1.0f, displacement.fScaleFactor);
    EXPECT_EQ(0, displacement.iRelative);

    const KRFScalarSubHeader scalarStep;
    EXPECT_EQ(-1, scalarStep.iStateID);

    const KRFPositionResultsHeader positions;
    EXPECT_EQ(-1, positions.iMapToBlockType);
    EXPECT_EQ(1, positions.iGlobalPositions);
    EXPECT_EQ(255, positions.iBlue);
    EXPECT_EQ(1.0f, positions.fScale);

    const KRFTransformationResultsHeader transformation;
    EXPECT_EQ(-1, transformation.iFaceSetID);
    EXPECT_EQ(-1, transformation.iElementBlockID);

    const KRFTovrexStateInfoSubHeader stateInfo;
    // A reference value of 0 or -1 could be real, so FLT_MAX marks that none is set.
    EXPECT_EQ(FLT_MAX, stateInfo.fReferenceValue);
    EXPECT_EQ(-1, stateInfo.iParentStateID);
    EXPECT_EQ(-1, stateInfo.iStepNumber);

    const KRFSetBlockHeader set;
    EXPECT_EQ(4, set.iItemType);
    EXPECT_EQ(-1, set.iGeometryID);

    const KRFPropertiesSubHeader property;
    EXPECT_EQ(-1, property.iPropertyID);

    const KRFTextureHeader texture;
    EXPECT_EQ(-1, texture.iSizeX);
    EXPECT_EQ(-1, texture.iSizeY);

    const KRF2DPlotSeriesHeader plot;
    EXPECT_EQ(FLT_MAX, plot.fXMin);
    EXPECT_EQ(FLT_MAX, plot.fYUnit);
    EXPECT_EQ(0, plot.iNumSeries);
}
