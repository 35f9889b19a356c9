/*
 * Checks the dictionary of documented properties that KRAPIGetLegacyPropDocDirectory returns: its
 * rows, their ids, tokens, types and texts, and the lookups by token, id and class type. Rows and
 * Fields turn the dictionary into plain vectors, and kBlocks holds the expected id range and row
 * count of each class code. Most tests read the one shared dictionary. Tests that add rows build a
 * KRLegacyAPIPropDocDirectory of their own, where CreateLookupValues must run after Add before the
 * new rows have a type and can be found.
 */
#include "LegacyProperties/KROLegacyAPIPropDoc.h"

#include "LegacyProperties/KROLegacyAPIPropClassDoc.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "Foundation/KROUtils.h"

#include "../Foundation/EngineTestSupport.h"
#include "LegacyPropertiesTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using lptest::Narrow;

namespace {

// Gives the shared dictionary by reference. Tests must not add rows through it, since the others
// count on exactly 594 rows.
const KRLegacyAPIPropDocDirectory& Dictionary()
{
    return *KRAPIGetLegacyPropDocDirectory();
}

// Copies the row pointers in dictionary order, so an index here is also the row's position in the
// dictionary. The rows still belong to the dictionary.
std::vector<const KRLegacyAPIPropDoc*> Rows()
{
    std::vector<const KRLegacyAPIPropDoc*> rows;
    const KRLegacyAPIPropDocArray& aRows = Dictionary().GetProperties();
    for (int i = 0; i < aRows.GetSize(); ++i)
        rows.push_back(aRows[i]);
    return rows;
}

// The '_'-separated fields of a token.
std::vector<std::string> Fields(const KRLegacyAPIPropDoc& row)
{
    std::vector<std::string> fields;
    std::string field;
    for (char c : Narrow(row.m_sToken))
    {
        if (c == '_')
        {
            fields.push_back(field);
            field.clear();
        }
        else
        {
            field += c;
        }
    }
    // The last field has no '_' behind it and is stored here. KR_PB_VS_SHOW_TITLE gives KR, PB,
    // VS, SHOW and TITLE: field 1 tells the type and field 2 the class code.
    fields.push_back(field);
    return fields;
}

// Each class's block of ids and how many rows carry its code.
struct IdBlock
{
    // Compared with the third field of a token, and with szCode of the row in the class table.
    const char* code;
    int classType;
    int firstID;
    int lastID;
    // Counts rows, not distinct ids, and may be smaller than the range: FS spans 15 ids with 13
    // rows. In PA the id 16056 counts twice.
    int rows;
};

// The row counts add up to 594, the size of the dictionary. The ranges do not overlap, and the gap
// between 15759 and 16001 contains the user property ids 15900 to 16000.
const IdBlock kBlocks[] = {
    {"VS", 101, 1001, 1901, 107}, {"BG", 102, 2001, 2007, 7},     {"AC", 103, 3001, 3011, 11},
    {"AF", 104, 3501, 3504, 4},   {"NS", 105, 4001, 4012, 12},    {"LT", 128, 5001, 5307, 16},
    {"FS", 107, 6001, 6015, 13},  {"SA", 108, 7001, 7013, 13},    {"VA", 109, 8001, 8026, 25},
    {"CL", 110, 9001, 9036, 34},  {"LL", 111, 9501, 9510, 10},    {"CS", 112, 10001, 10005, 5},
    {"SE", 113, 11001, 11001, 1}, {"FG", 114, 12002, 12023, 20},  {"CP", 115, 13001, 13036, 17},
    {"IS", 116, 14001, 14006, 6}, {"PT", 117, 15001, 15015, 15},  {"TA", 118, 15501, 15546, 37},
    {"TM", 124, 15751, 15759, 9}, {"PA", 119, 16001, 16117, 60},  {"MI", 120, 17001, 17021, 21},
    {"CU", 121, 18001, 18008, 7}, {"KR", 122, 19001, 19013, 13},  {"AN", 123, 20001, 20112, 65},
    {"EP", 125, 21001, 21022, 22}, {"EC", 126, 22001, 22007, 7},  {"NC", 127, 23001, 23030, 30},
    {"IV", 129, 24001, 24007, 7},
};

} // namespace

TEST(KRLegacyAPIPropDocDirectory, HoldsEveryRowOnceButTheRepeatedPartColour)
{
    const std::vector<const KRLegacyAPIPropDoc*> rows = Rows();
    // Stops the test on a wrong size, as the distinct counts below are worked out from 594 rows
    // with one repetition.
    ASSERT_EQ(Dictionary().GetNumProperties(), 594);
    ASSERT_EQ(rows.size(), 594u);

    std::map<int, int> idCounts;
    std::map<std::string, int> tokenCounts;
    std::map<int, std::string> tokensByKey;
    for (const KRLegacyAPIPropDoc* pRow : rows)
    {
        ++idCounts[pRow->m_iID];
        ++tokenCounts[Narrow(pRow->m_sToken)];
        EXPECT_EQ(pRow->m_iHashKey, static_cast<int>(KRCreateHashKey(pRow->m_sToken)));
        // Two different tokens with the same key would overwrite each other here and leave fewer
        // than 593 entries. The two part colour rows share token and key, so they make one entry.
        tokensByKey[pRow->m_iHashKey] = Narrow(pRow->m_sToken);
    }
    EXPECT_EQ(idCounts.size(), 593u);
    EXPECT_EQ(tokenCounts.size(), 593u);
    EXPECT_EQ(tokensByKey.size(), 593u);   // distinct tokens have distinct keys
    EXPECT_EQ(idCounts[16056], 2);
    EXPECT_EQ(tokenCounts["KR_PC_PA_PART_COLOR"], 2);

    // Always the same dictionary.
    EXPECT_EQ(KRAPIGetLegacyPropDocDirectory(), &Dictionary());
}

TEST(KRLegacyAPIPropDocDirectory, EveryTokenFollowsTheSchemeAndGivesItsRowsType)
{
    // The second field of a token selects the type. PP, PN and PG all stand for a reference
    // pointer. PT is the RGBA colour here, although the same two letters in the third field are a
    // class code.
    const std::map<std::string, KRPropertyType> typeFields = {
        {"PI", KR_PT_INT},         {"PF", KR_PT_FLOAT},       {"PB", KR_PT_BOOL},
        {"PV", KR_PT_VECTOR},      {"PM", KR_PT_MATRIX4},     {"PS", KR_PT_STRING},
        {"PC", KR_PT_BYTE_COLOR},  {"PR", KR_PT_RESULT_ID},   {"PP", KR_PT_REF_POINTER},
        {"PN", KR_PT_REF_POINTER}, {"PG", KR_PT_REF_POINTER}, {"PT", KR_PT_RGBA_COLOR},
        {"PA", KR_PT_PART_ITEM},
    };
    std::map<KRPropertyType, int> typeCounts;
    for (const KRLegacyAPIPropDoc* pRow : Rows())
    {
        const std::string token = Narrow(pRow->m_sToken);
        SCOPED_TRACE(token);
        const std::vector<std::string> fields = Fields(*pRow);
        // Guards the accesses to fields 1 and 2 below.
        ASSERT_GE(fields.size(), 4u);
        EXPECT_EQ(fields[0], "KR");
        // An unknown type field must stop the test here, because at() would throw on it.
        ASSERT_EQ(typeFields.count(fields[1]), 1u);
        EXPECT_EQ(pRow->m_iType, typeFields.at(fields[1]));
        EXPECT_EQ(fields[2].size(), 2u);
        EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"), std::string::npos);
        // Ids from 15900 to 16000 and from 50000 up are left to users, so no documented row may
        // lie there.
        EXPECT_FALSE(KRLegacyPropertyGroupAPI::IsUserProperty(pRow->m_iID)) << pRow->m_iID;
        ++typeCounts[pRow->m_iType];
    }
    // No token makes a raw or undefined value.
    EXPECT_EQ(typeCounts.count(KR_PT_RAW), 0u);
    // count() is used because operator[] would insert the type it asks for.
    EXPECT_EQ(typeCounts.count(KR_PT_UNDEFINED), 0u);
    EXPECT_EQ(typeCounts[KR_PT_REF_POINTER], 9);   // 1402, 18007, 18008 and six cube faces
}

TEST(KRLegacyAPIPropDocDirectory, EachClassOwnsOneBlockOfIds)
{
    // Finds the expected block by class code. The pointers refer to kBlocks, which lives as long
    // as the program.
    std::map<std::string, const IdBlock*> blocks;
    for (const IdBlock& block : kBlocks)
        blocks[block.code] = &block;
    std::map<std::string, int> rowCounts;
    std::map<std::string, std::set<int>> ids;
    for (const KRLegacyAPIPropDoc* pRow : Rows())
    {
        const std::string code = Fields(*pRow)[2];
        SCOPED_TRACE(Narrow(pRow->m_sToken));
        // With an unknown code, blocks[code] below would insert a null pointer and then read
        // through it.
        ASSERT_EQ(blocks.count(code), 1u);
        EXPECT_GE(pRow->m_iID, blocks[code]->firstID);
        EXPECT_LE(pRow->m_iID, blocks[code]->lastID);
        ++rowCounts[code];
        // A std::set is sorted, so its first and last element are the smallest and largest id used
        // by the class, and the repeated 16056 is stored once.
        ids[code].insert(pRow->m_iID);
    }
    for (const IdBlock& block : kBlocks)
    {
        SCOPED_TRACE(block.code);
        EXPECT_EQ(rowCounts[block.code], block.rows);
        // Together with the range checks above this makes the block tight: both of its end ids are
        // really in use.
        EXPECT_EQ(*ids[block.code].begin(), block.firstID);
        EXPECT_EQ(*ids[block.code].rbegin(), block.lastID);
        // The class that owns the block documents its code, except the iso
        // volume, which has no row in the class table.
        const KRString sClassToken = KRLegacyAPIPropDocDirectory::GetClassTypeToken(block.classType);
        // Tells whether the class table has a row for this class type. It must stay false for the
        // iso volume and become true for the other blocks.
        bool bFound = false;
        for (const KRLegacyAPIPropClassDoc& classRow : KR_API_PROP_CLASS_DOC)
        {
            if (classRow.iClassType != block.classType)
                continue;
            bFound = true;
            EXPECT_TRUE(KRString(classRow.szCode) == KRString(block.code));
        }
        EXPECT_EQ(bFound, block.classType != KR_CT_ISO_VOLUME);
        EXPECT_EQ(Narrow(sClassToken) == "N/A", block.classType == KR_CT_ISO_VOLUME);
    }
}

TEST(KRLegacyAPIPropDocDirectory, TellingRowsCarryTheirTexts)
{
    struct Case
    {
        const wchar_t* token;
        int id;
        KRPropertyType type;
        const wchar_t* defaultText;
        const wchar_t* description;
    };
    // The cases cover the type fields of the scheme, empty and filled defaults, a repeated id and
    // deprecated rows. The texts are compared in full, including spelling and "<br>", so a change
    // to a documented text must be made here too.
    const Case cases[] = {
        {L"KR_PS_VS_VIEW_TITLE", 1001, KR_PT_STRING, L"",
         L"The name of the view. Can be shown in the 3D view and in the info box."},
        {L"KR_PB_VS_SHOW_TITLE", 1002, KR_PT_BOOL, L"KR_FALSE",
         L"Show/hide the view title positioned in the top left corner of the view."},
        {L"KR_PI_VS_STATE_INFO_TYPE", 1007, KR_PT_INT, L"4 (ALL)",
         L"Type of state info to show. Legal values:<br>0: NONE, 1: AUTO, 2: REFERENCEVALUE, 3: TEXT, 4: ALL"},
        {L"KR_PF_VS_SH_FIXED_DISTANCE", 1504, KR_PT_FLOAT, L"KR_UNDEFINED_FLOAT",
         L"The fixed distance between the rotation point and shadow plane. Has no effect for KR_DST_BOTTOM. Set to "
         L"undefined to disable."},
        {L"KR_PG_VS_LO_LOGO_IMAGE", 1402, KR_PT_REF_POINTER, L"NULL",
         L"A pointer to the KRRGBImage storing the view logo"},
        {L"KR_PM_NS_NAVIGATION_MATRIX", 4001, KR_PT_MATRIX4, L"Identity",
         L"The navigation matrix for this view (4x4 matrix). Use the Eye, View Ref Point and Up Vector to specify "
         L"this in an easier way."},
        {L"KR_PV_LT_SH_SUN_DIRECTION", 5203, KR_PT_VECTOR, L"0 0 -1",
         L"SH: The direction of the sun light (the light source that stays constant with respect to the model."},
        {L"KR_PC_PA_ALL_UNDEFINED_COLOR", 16047, KR_PT_BYTE_COLOR, L"<150,150,150>",
         L"The color to use when the part has no results and color fringes (filled contours) are on"},
        {L"KR_PR_FG_VECTOR_RESULT_IDS", 12010, KR_PT_RESULT_ID, L"", L"Array of the vectors used in this frame set"},
        {L"KR_PP_CU_PART_IFS_PTR", 18007, KR_PT_REF_POINTER, L"NULL",
         L"A pointer to the IFS surface. KRF: Integer storing the BlockID of the KRFIndexedFaceSetBlock."},
        {L"KR_PN_CU_NODES_PTR", 18008, KR_PT_REF_POINTER, L"NULL",
         L"A pointer to the Nodes of the surface. KRF: Integer storing the BlockID of the KRFNodeBlock."},
        {L"KR_PT_KR_BACKGROUND_COLOR", 19008, KR_PT_RGBA_COLOR, L"<1,0,1,1>",
         L"The RGBA color of the background. The three first values are red, green, blue <0..1>. The fourth is the "
         L"alpha (transparency) value <0..1>"},
        {L"KR_PA_AN_NOTE_ANC_PART_ITEM", 20016, KR_PT_PART_ITEM, L"<-1,-1,-1,-1,-1,0>",
         L"<Model ID, State ID, Geometry ID, Part ID, Item Index, Item sub index (only for ELEMENT_NODE)>. Specify "
         L"which item to get position from (not applicable to 2D/3D coordinate)"},
        {L"KR_PI_EC_2DPLOT_BLOCK_ID", 22004, KR_PT_INT, L"-1",
         L"Block Id of the 2DPlotDataBlock KRFx block with the data for the curve"},
        // The repeated id: the lookup finds the first of its two rows.
        {L"KR_PC_PA_PART_COLOR", 16056, KR_PT_BYTE_COLOR, L"Auto",
         L"Specify the part color. This is the same as specifying ambient and diffuse front color."},
        // Deprecated rows are found like the others.
        {L"KR_PI_CP_ASSOCIATED_CLIP_PLANE_ID", 13034, KR_PT_INT, L"", L"DEPRECATED"},
        {L"KR_PC_PA_AMBIENT_FRONT", 16025, KR_PT_BYTE_COLOR, L"", L"DEPRECATED"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(KRString(c.token)));
        const KRLegacyAPIPropDoc* pRow = Dictionary().GetPropertyObject(KRString(c.token));
        // The checks below read through the pointer, so a token that is not found ends the test.
        ASSERT_NE(pRow, nullptr);
        EXPECT_EQ(pRow->m_iID, c.id);
        EXPECT_EQ(pRow->m_iType, c.type);
        EXPECT_EQ(Narrow(pRow->m_sDefault), Narrow(KRString(c.defaultText)));
        EXPECT_EQ(Narrow(pRow->m_sDescription), Narrow(KRString(c.description)));
        // Goes the other way, from id to token. It works for 16056 as well, because both of its
        // rows carry the same token.
        EXPECT_TRUE(KRLegacyAPIPropDocDirectory::GetPropertyToken(c.id) == KRString(c.token));
    }
}

TEST(KRLegacyAPIPropDocDirectory, RunsStandInTheirOrder)
{
    const std::vector<const KRLegacyAPIPropDoc*> rows = Rows();
    // The first and last row of the whole list, the run boundaries that follow
    // no numbering, and the second part colour row after 16055.
    EXPECT_EQ(rows.front()->m_iID, KR_PS_VS_VIEW_TITLE);
    EXPECT_EQ(rows.back()->m_iID, KR_PI_CP_ASSOCIATED_CLIP_PLANE_ID);
    // The VS class has 107 rows, at positions 0 to 106, so BG starts at 107. Its 7 rows end at 113
    // and NC starts at 114, although its ids begin at 23001.
    EXPECT_EQ(rows[107]->m_iID, KR_PI_BG_TYPE);
    EXPECT_EQ(rows[114]->m_iID, KR_PB_NC_ENABLE);
    int iSecondPartColour = -1;
    // The id 16056 occurs twice, so the row before it tells the two apart. The test on i > 0 keeps
    // rows[i - 1] inside the vector.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->m_iID == 16056 && i > 0 && rows[i - 1]->m_iID == 16055)
            iSecondPartColour = static_cast<int>(i);
    // Also catches the start value -1, which would be no valid index below.
    ASSERT_GT(iSecondPartColour, 0);
    EXPECT_EQ(Narrow(rows[iSecondPartColour]->m_sDescription), "Front ambient material reflection");

    int iNumDeprecated = 0;
    for (const KRLegacyAPIPropDoc* pRow : rows)
    {
        if (Narrow(pRow->m_sDescription) != "DEPRECATED")
            continue;
        ++iNumDeprecated;
        // A deprecated row has lost its default as well as its description.
        EXPECT_TRUE(pRow->m_sDefault.IsEmpty());
    }
    EXPECT_EQ(iNumDeprecated, 8);
}

TEST(KRLegacyAPIPropDocDirectory, TokenLookupIsExact)
{
    EXPECT_NE(Dictionary().GetPropertyObject(KRString(L"KR_PB_VS_SHOW_TITLE")), nullptr);
    // Differences in case, a space at either end, an empty text and a mere beginning of a token
    // must all fail. "N/A" is what the token lookups return for an unknown id, and it is no token
    // itself.
    for (const wchar_t* pszText : {L"kr_pb_vs_show_title", L"KR_PB_VS_SHOW_TITLE ", L" KR_PB_VS_SHOW_TITLE", L"",
                                   L"KR_PB_VS_SHOW", L"N/A"})
        EXPECT_EQ(Dictionary().GetPropertyObject(KRString(pszText)), nullptr) << Narrow(KRString(pszText));
    EXPECT_EQ(Dictionary().GetPropertyObject(KRString()), nullptr);
}

// Pins a mended fault: a text that only shares its hash key with a token was
// taken for that token. A one-character text whose code equals the key has
// that key.
TEST(KRLegacyAPIPropDocDirectory, TextWithATokensKeyIsNoToken)
{
    const KRLegacyAPIPropDoc* pRow = Dictionary().GetPropertyObject(KRString(L"KR_PB_VS_SHOW_TITLE"));
    ASSERT_NE(pRow, nullptr);
    // Builds the colliding text from the row's own key, so it needs no fixed number and follows a
    // change of the tokens' keys.
    const wchar_t szColliding[2] = {static_cast<wchar_t>(pRow->m_iHashKey), 0};
    const KRString sColliding(szColliding);
    // Makes sure that the keys really are equal. Without this the lookup below could fail simply
    // because the keys differ, for instance where wchar_t is too narrow to hold the key.
    ASSERT_EQ(static_cast<int>(KRCreateHashKey(sColliding)), pRow->m_iHashKey);
    // The key alone must not decide: the lookup has to compare the text too.
    EXPECT_EQ(Dictionary().GetPropertyObject(sColliding), nullptr);
}

TEST(KRLegacyAPIPropDocDirectory, IdsWithoutRowHaveNoToken)
{
    // 999 lies before the first id and 50000 behind the last. 1111 lies inside the VS block, which
    // has gaps, and 16000 lies just before the PA block.
    for (int iID : {999, -1, 0, 1110 + 1, 16000, 50000})
        EXPECT_EQ(Narrow(KRLegacyAPIPropDocDirectory::GetPropertyToken(iID)), "N/A") << iID;
    EXPECT_EQ(Narrow(KRLegacyAPIPropDocDirectory::GetPropertyToken(16056)), "KR_PC_PA_PART_COLOR");
}

TEST(KRLegacyAPIPropDocDirectory, ClassTokens)
{
    // 129 gives "N/A" although the dictionary has rows for that class, because the token comes
    // from the class table. 106 is no class type, and 500 and -1 lie outside the documented
    // numbers.
    const struct
    {
        int classType;
        const char* token;
    } cases[] = {
        {101, "KR_CT_VIEW_SETTINGS"}, {122, "KR_CT_VIEW_TEXT"}, {128, "KR_CT_LIGHTING"},
        {119, "KR_CT_PART_ATTRIBUTES"}, {127, "KR_CT_NAVIGATION_CUBE"}, {100, "N/A"},
        {106, "N/A"}, {129, "N/A"}, {500, "N/A"}, {-1, "N/A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Narrow(KRLegacyAPIPropDocDirectory::GetClassTypeToken(c.classType)), c.token) << c.classType;
}

TEST(KRLegacyAPIPropDocDirectory, TypeNames)
{
    // The index is the numeric value of KRPropertyType, so reordering the enumeration breaks this
    // test. Both colour types, 7 and 11, are shown as "Color". The ends 0 and 13, like -1, give
    // "N/A".
    const char* const names[] = {"N/A",    "Int",    "Float",   "Bool",     "Vector",   "Matrix", "String",
                                 "Color",  "ResultID", "Pointer", "Raw data", "Color", "PartItem", "N/A"};
    for (int iType = 0; iType <= 13; ++iType)
        EXPECT_EQ(Narrow(Dictionary().GetPropertyTypeAsString(static_cast<KRPropertyType>(iType))), names[iType])
            << iType;
    EXPECT_EQ(Narrow(Dictionary().GetPropertyTypeAsString(static_cast<KRPropertyType>(-1))), "N/A");
}

TEST(KRLegacyAPIPropDocDirectory, RowsAddedLaterGetTheirTypeWhenLookupValuesAreMade)
{
    KRLegacyAPIPropDocDirectory directory;
    directory.Add(60001, KR_PT_UNDEFINED, KRString(L"KR_PF_XX_USER"), KRString(L"0"), KRString(L"A user row."));
    // A new directory already holds the 594 built-in rows, so the added one is the 595th, at index
    // 594.
    ASSERT_EQ(directory.GetNumProperties(), 595);
    const KRLegacyAPIPropDoc* pAdded = directory.GetProperties()[594];
    EXPECT_EQ(pAdded->m_iType, KR_PT_UNDEFINED);
    // Derives the type from the second field of the token: PF makes the row a float. The row is
    // changed in place, so pAdded still points to it.
    directory.CreateLookupValues();
    EXPECT_EQ(pAdded->m_iType, KR_PT_FLOAT);
    EXPECT_EQ(directory.GetPropertyObject(KRString(L"KR_PF_XX_USER")), pAdded);

    // A token without a known type field is reported and stays undefined.
    directory.Add(60002, KR_PT_INT, KRString(L"KR_QQ_XX_ODD"), KRString(), KRString());
    // The type KR_PT_INT passed to Add does not count. CreateLookupValues looks up the field QQ,
    // finds no type for it and reports that.
    lptest::ExpectReport([&] { directory.CreateLookupValues(); }, "iType != KR_PT_UNDEFINED");
    // From here on an assertion does not end the call, so the state it leaves behind can be
    // checked.
    krtest::ContinueOnAssert cont;
    directory.CreateLookupValues();
    EXPECT_EQ(directory.GetProperties()[595]->m_iType, KR_PT_UNDEFINED);
}

TEST(KRLegacyAPIPropDocDirectory, LookupsFindTheFirstRowAScanFinds)
{
    // The expected rows come from a plain scan over the whole list, 594 times 594 steps, which
    // does not depend on how the lookups work.
    const std::vector<const KRLegacyAPIPropDoc*> rows = Rows();
    for (const KRLegacyAPIPropDoc* pRow : rows)
    {
        const KRLegacyAPIPropDoc* pFirstOfToken = nullptr;
        const KRLegacyAPIPropDoc* pFirstOfID = nullptr;
        for (const KRLegacyAPIPropDoc* pOther : rows)
        {
            // Only the first match is kept. For the two rows of KR_PC_PA_PART_COLOR both searches
            // give the earlier one. Each row matches at least itself, so neither pointer stays
            // null.
            if (!pFirstOfToken && pOther->m_sToken == pRow->m_sToken)
                pFirstOfToken = pOther;
            if (!pFirstOfID && pOther->m_iID == pRow->m_iID)
                pFirstOfID = pOther;
        }
        ASSERT_EQ(Dictionary().GetPropertyObject(pRow->m_sToken), pFirstOfToken) << Narrow(pRow->m_sToken);
        ASSERT_TRUE(KRLegacyAPIPropDocDirectory::GetPropertyToken(pRow->m_iID) == pFirstOfID->m_sToken)
            << pRow->m_iID;
    }
}

TEST(KRLegacyAPIPropDocDirectory, RowsAddedLaterAreFoundBehindEarlierOnes)
{
    KRLegacyAPIPropDocDirectory directory;
    // A second row of an existing token, and a new token twice.
    directory.Add(60001, KR_PT_UNDEFINED, KRString(L"KR_PB_VS_SHOW_TITLE"), KRString(), KRString(L"later"));
    directory.Add(60002, KR_PT_UNDEFINED, KRString(L"KR_PI_XX_NEW"), KRString(), KRString(L"first"));
    directory.Add(60003, KR_PT_UNDEFINED, KRString(L"KR_PI_XX_NEW"), KRString(), KRString(L"second"));
    // Before the keys are made, added rows have key 0, not the text's key.
    EXPECT_EQ(directory.GetPropertyObject(KRString(L"KR_PI_XX_NEW")), nullptr);
    // Makes the keys and types of the three added rows. Without this call only the built-in rows
    // can be found.
    directory.CreateLookupValues();
    const KRLegacyAPIPropDoc* pOld = directory.GetPropertyObject(KRString(L"KR_PB_VS_SHOW_TITLE"));
    ASSERT_NE(pOld, nullptr);
    // The built-in row comes first and wins over the added 60001, so an added row cannot replace a
    // documented one.
    EXPECT_EQ(pOld->m_iID, 1002);
    const KRLegacyAPIPropDoc* pNew = directory.GetPropertyObject(KRString(L"KR_PI_XX_NEW"));
    ASSERT_NE(pNew, nullptr);
    // Of two added rows with the same token the one added first is found, as with the built-in
    // rows.
    EXPECT_EQ(Narrow(pNew->m_sDescription), "first");
    EXPECT_EQ(pNew->m_iType, KR_PT_INT);
}
