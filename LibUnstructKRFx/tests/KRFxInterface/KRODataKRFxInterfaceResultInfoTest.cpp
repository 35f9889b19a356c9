/*
 * Checks how result blocks in an archive turn into the result infos of a metadata object, and how
 * the interface later finds blocks again by result. A test takes the shared small model, adds
 * results, cases or extra blocks, and hands it to KRFxReadModel, which opens the archive and reads
 * its directory in the constructor. The assertions then look at the filled metadata, at the error
 * and logged messages of a refused read, or at lookups on the still open interface. IDs and counts
 * in the expectations depend on the shared model, so changing it affects tests throughout.
 */
#include "KRFxModelArchiveSupport.h"

#include "KRFxInterface/KRODataKRFxInterface.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "KRFxBlocks/KROKRFxPrecomputedCuttingPlaneBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedItemBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedParticleTraceGroupBlock.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "Foundation/KROStringArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace krfxtest;

namespace {

// One geometry of two parts over one geometry state: part 1 from element
// block 12 (node block 10), part 2 from face-set block 20 (node block 11);
// four states and no results.
KRFxModelSpec KRFxResultsModel()
{
    KRFxModelSpec m;
    // Pairs of block ID and node count. The counts must cover the indices used below: the
    // hexahedron uses 0 to 7 of block 10, the face 0 to 2 of block 11.
    m.nodes = {{10, 8}, {11, 3}};
    m.elements = {{12, 10, {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}}};
    m.faceSets = {{20, 11, {{0, 1, 2}}}};
    // Part 2 carries the extra true because its block 20 is a face set and not an element block.
    m.geometryStates = {{1, {{{1, 12}, {2, 20, true}}}}};
    m.geometryInfos = {{{1, "Solid"}, {2, "Skin"}}};
    m.states = {{1, "S1"}, {2, "S2"}, {3, "S3"}, {4, "S4"}};
    return m;
}

// An interface on the model's archive with its directory read (or not).
struct KRFxReadModel
{
    // Open and read are kept as two flags, so a test of a refused directory can still require that
    // the archive itself opened. The default is a single case with default settings.
    KRFxReadModel(const std::string& name, const KRFxModelSpec& model,
                  const std::vector<KRFxCaseSpec>& cases = {KRFxCaseSpec()})
        : meta(new KRDatabaseMetaData)
    {
        bOpened = OpenKRFxArchive(krfx, KRFxModelArchive(name, KRFX_STORED, model, cases));
        // The short circuit leaves meta and error untouched when opening failed. On a failed read,
        // meta keeps whatever was listed before the failure, which the refusal tests compare.
        bRead = bOpened && krfx.GetMetaData(meta.p(), nullptr, &error);
    }
    // Declared before meta, so it is destroyed after the metadata reference is released.
    KRDataKRFxInterface krfx;
    zvl::ref<KRDatabaseMetaData> meta;
    KRError error;
    bool bOpened = false;
    bool bRead = false;
};

} // namespace

TEST(KRDataKRFxInterfaceResultInfo, OneInfoGathersTheBlocksOfOneTypeAndID)
{
    KRFxModelSpec model = KRFxResultsModel();
    // The values run: block ID, type, result ID, name, entries by state, section, mapping, base
    // result ID, base type, derive operation, strain type, scale factor, attributes. Blocks 3 and
    // 5 are both scalar 4 with sections 0 and 1, so they form one info; block 6 is vector 4 and
    // stays separate, because IDs count per type.
    model.results = {
        {3, KRFEM_RESTYPE_SCALAR, 4, "Stress A", {{1, {}}}, 0, KRFEM_RESMAPPING_ELEMENT, -1, KRFEM_RESTYPE_NONE,
         KRFEM_DERIVE_NONE, KRFEM_STRAIN_NONE, 1.0f, {{"Unit", "Pa"}, {"Kind", "Solid"}}},
        {5, KRFEM_RESTYPE_SCALAR, 4, "Stress B", {{2, {}}}, 1},
        {6, KRFEM_RESTYPE_VECTOR, 4, "Flow", {{1, {}}}},
        {7, KRFEM_RESTYPE_DISPLACEMENT, 2, "Shift", {{1, {}}}, -1, KRFEM_RESMAPPING_NODES, -1, KRFEM_RESTYPE_NONE,
         KRFEM_DERIVE_NONE, KRFEM_STRAIN_NONE, 2.5f},
        // A stored derived result: its base is the vector above.
        {8, KRFEM_RESTYPE_SCALAR, 9, "Flow X", {{1, {}}}, -1, KRFEM_RESMAPPING_NODES, 4, KRFEM_RESTYPE_VECTOR,
         KRFEM_DERIVE_X, KRFEM_STRAIN_ENGINEERING},
        {9, KRFEM_RESTYPE_TENSOR, 1, "Strain", {{1, {}}}},
        {10, KRFEM_RESTYPE_VISIBILITY, 1, "Alive", {{1, {}}}},
        {11, KRFEM_RESTYPE_ELEMENT, 1, "Points", {{1, {}}}},
    };
    // Two cases: no derived results.
    KRFxReadModel read("results-merge", model, {KRFxCaseSpec(), {2, "Other", true}});
    ASSERT_TRUE(read.bRead);
    const KRDatabaseMetaData& meta = *read.meta;
    // Three scalar blocks give two infos: blocks 3 and 5 merge into ID 4, block 8 gives ID 9.
    ASSERT_EQ(KRFxIDsOf(meta.GetScalars()), (std::vector<int>{4, 9}));
    const KRDataResultInfo& stress = *meta.GetScalars().GetAt(0);
    // Name and mapping come from the first block, 3; block 5 with its name "Stress B" adds only
    // its section 1.
    EXPECT_EQ(U(stress.GetName()), "Stress A");
    EXPECT_EQ(stress.GetMappingType(), KRFEM_RESMAPPING_ELEMENT);
    EXPECT_EQ(KRFxValuesOf(stress.GetResultSectionIDs()), (std::vector<int>{0, 1}));
    const KRStringArray asNames = stress.GetAttributeNames();
    ASSERT_EQ(asNames.GetNumItems(), 2);
    // Kind is expected at index 0 although the spec writes Unit first.
    EXPECT_EQ(U(asNames[0]), "Kind");
    EXPECT_EQ(U(stress.GetAttributeValue(K("Unit"))), "Pa");

    const KRDataResultInfo& flowX = *meta.GetScalars().GetAt(1);
    // The base needs both ID and type: ID 4 alone would also fit the scalar "Stress A".
    EXPECT_EQ(flowX.GetBaseResultID(), 4);
    EXPECT_EQ(flowX.GetBaseResultType(), KRFEM_RESTYPE_VECTOR);
    EXPECT_EQ(flowX.GetDeriveOperation(), KRFEM_DERIVE_X);
    EXPECT_EQ(flowX.GetResultType(), KRFEM_RESTYPE_SCALAR);
    EXPECT_EQ(flowX.GetStrainType(), KRFEM_STRAIN_ENGINEERING);

    // ASSERT here and in the next line stops the test before GetAt(0) is used on a list of the
    // wrong size.
    ASSERT_EQ(KRFxIDsOf(meta.GetVectors()), std::vector<int>{4});
    ASSERT_EQ(KRFxIDsOf(meta.GetDisplacements()), std::vector<int>{2});
    EXPECT_TRUE(meta.GetDisplacements().GetAt(0)->GetLoadDefault());
    EXPECT_EQ(meta.GetDisplacements().GetAt(0)->GetDefaultScaleFactor(), 2.5f);
    EXPECT_EQ(KRFxIDsOf(meta.GetTensors()), std::vector<int>{1});
    EXPECT_EQ(KRFxIDsOf(meta.GetVisibilityResults()), std::vector<int>{1});
    EXPECT_EQ(KRFxIDsOf(meta.GetElementResults()), std::vector<int>{1});

    // A second build of a new directory gives the same infos.
    zvl::ref<KRDatabaseMetaData> again(new KRDatabaseMetaData);
    // The same interface fills a second object, this time without an error object. The section
    // list must still be {0, 1}; sections gathered twice would show up as repeated entries.
    ASSERT_TRUE(read.krfx.GetMetaData(again.p(), nullptr, nullptr));
    EXPECT_EQ(KRFxIDsOf(again->GetScalars()), (std::vector<int>{4, 9}));
    EXPECT_EQ(KRFxValuesOf(again->GetScalars().GetAt(0)->GetResultSectionIDs()), (std::vector<int>{0, 1}));
}

// Each row breaks one rule of the listing, and the read must fail with the row's message while
// scalars accepted earlier stay in the metadata.
TEST(KRDataKRFxInterfaceResultInfo, RefusesResultBlocksThatCannotBeListed)
{
    const struct
    {
        const char* pszName;
        std::vector<KRFxResultSpec> results;
        std::string message;
        // Scalar IDs still listed after the failed read. In "blank-name", block 3 is accepted as
        // scalar 1 before block 4 fails on a name of only white space, so {1} remains. In
        // "first-block-section-below-none", the only block has section -3: its info 4 is kept, yet
        // the read is refused with the message for a used ID.
        std::vector<int> keptScalars;
    } cases[] = {
        {"negative-id", {{3, KRFEM_RESTYPE_SCALAR, -2, "P"}}, "Illegal result ID -2 found in result block (block ID 3) (DB ID 1)", {}},
        {"blank-name",
         {{3, KRFEM_RESTYPE_SCALAR, 1, "P"}, {4, KRFEM_RESTYPE_SCALAR, 2, " \t "}},
         "Result block (block ID 4) has empty result name (DB ID 1)",
         {1}},
        {"displacement-per-element",
         {{3, KRFEM_RESTYPE_DISPLACEMENT, 1, "D", {}, -1, KRFEM_RESMAPPING_ELEMENT}},
         "Displacement result (result block ID 3) is not a nodal result. (DB ID 1)",
         {}},
        {"displacement-with-section",
         {{3, KRFEM_RESTYPE_DISPLACEMENT, 1, "D", {}, 0}},
         "Displacement result (result block ID 3) uses a section ID 0, not supported. (DB ID 1)",
         {}},
        {"id-used-again",
         {{3, KRFEM_RESTYPE_SCALAR, 4, "P"}, {5, KRFEM_RESTYPE_SCALAR, 4, "Q"}},
         "Result (block ID 5) uses the result ID 4 which has already been used. (DB ID 1)",
         {4}},
        {"section-used-again",
         {{3, KRFEM_RESTYPE_SCALAR, 4, "P", {}, 2}, {5, KRFEM_RESTYPE_SCALAR, 4, "Q", {}, 2}},
         "Result block (block ID 5) uses the result section ID 2 which has already been used. (DB ID 1)",
         {4}},
        {"first-block-section-below-none",
         {{3, KRFEM_RESTYPE_SCALAR, 4, "P", {}, -3}},
         "Result (block ID 3) uses the result ID 4 which has already been used. (DB ID 1)",
         {4}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        KRFxModelSpec model = KRFxResultsModel();
        model.results = c.results;
        // Must exist before the model is read, since the constructor below already triggers the
        // messages.
        Messages messages;
        KRFxReadModel read(std::string("results-") + c.pszName, model);
        // Makes sure the failure checked next comes from reading the directory and not from
        // opening the archive.
        ASSERT_TRUE(read.bOpened);
        EXPECT_FALSE(read.bRead);
        EXPECT_EQ(read.error.GetError(), KRError::KR_ERR_MISSING_DATA);
        EXPECT_TRUE(messages.Has(c.message));
        EXPECT_EQ(KRFxIDsOf(read.meta->GetScalars()), c.keptScalars);
    }

    // A further section is listed after the first.
    KRFxModelSpec model = KRFxResultsModel();
    // The same type and ID are accepted here because sections 2 and 3 differ; the
    // "section-used-again" row above differs only in repeating section 2.
    model.results = {{3, KRFEM_RESTYPE_SCALAR, 4, "P", {}, 2}, {5, KRFEM_RESTYPE_SCALAR, 4, "Q", {}, 3}};
    KRFxReadModel read("results-two-sections", model);
    ASSERT_TRUE(read.bRead);
    EXPECT_EQ(KRFxValuesOf(read.meta->GetScalars().GetAt(0)->GetResultSectionIDs()), (std::vector<int>{2, 3}));
}

TEST(KRDataKRFxInterfaceResultInfo, StatesListTheResultsWithValuesInThem)
{
    KRFxModelSpec model = KRFxResultsModel();
    // Scalar 5 is spread over two blocks: section 0 has states 1 and 2, section 1 names state 3
    // twice. The displacement names state 9, which the model lacks; the read still succeeds and no
    // state lists it.
    model.results = {
        {3, KRFEM_RESTYPE_SCALAR, 5, "P", {{1, {}}, {2, {}}}, 0},
        {4, KRFEM_RESTYPE_SCALAR, 5, "P", {{3, {}}, {3, {}}}, 1},
        {5, KRFEM_RESTYPE_SCALAR, 1, "Q", {{4, {}}, {2, {}}}},
        // One entry of state -1: values in every state.
        {6, KRFEM_RESTYPE_VECTOR, 2, "V", {{-1, {}}}},
        {7, KRFEM_RESTYPE_TENSOR, 3, "T", {{2, {}}}},
        {8, KRFEM_RESTYPE_DISPLACEMENT, 0, "D", {{9, {}}}},
    };
    KRFxReadModel read("results-per-state", model, {{1, "Case", false}});
    ASSERT_TRUE(read.bRead);
    const KRDataStateInfoINPArray& states = read.meta->GetStates();
    // Index s stands for state ID s + 1. State 2 has {5, 1} because block 3 and block 5 both have
    // an entry for it, and state 3 lists 5 once despite its two entries.
    const std::vector<int> expectedScalars[] = {{5}, {5, 1}, {5}, {1}};
    const std::vector<int> expectedTensors[] = {{}, {3}, {}, {}};
    for (int s = 0; s < 4; ++s)
    {
        SCOPED_TRACE(s);
        EXPECT_EQ(KRFxListOf(states.GetAt(s)->GetScalarResultIDs()), expectedScalars[s]);
        EXPECT_EQ(KRFxListOf(states.GetAt(s)->GetVectorResultIDs()), std::vector<int>{2});
        EXPECT_EQ(KRFxListOf(states.GetAt(s)->GetTensorResultIDs()), expectedTensors[s]);
        EXPECT_EQ(KRFxListOf(states.GetAt(s)->GetDisplacementResultIDs()), std::vector<int>{});
    }
}

TEST(KRDataKRFxInterfaceResultInfo, PrecomputedFeaturesGetPlaceholdersForTheResultsTheyName)
{
    KRFxModelSpec model = KRFxResultsModel();
    model.results = {{3, KRFEM_RESTYPE_SCALAR, 1, "P", {{1, {}}}}};
    // Runs with the database being written, so blocks that the spec has no field for can be added
    // to the archive.
    model.fMore = [](KRFxDatabase& db) {
        zvl::ref<KRFxPrecomputedCuttingPlaneBlock> plane = new KRFxPrecomputedCuttingPlaneBlock(&db, 1);
        plane->SetCaseID(1);
        // Scalar 7 is also named by the legacy iso volume below, with section 4. The -1 on the
        // next line names no vector and must not produce a placeholder.
        plane->SetMapScalarResultID(7);
        plane->SetMapVectorResultID(-1);
        EXPECT_TRUE(plane->WriteBlock());
        zvl::ref<KRFxPrecomputedParticleTraceGroupBlock> traces = new KRFxPrecomputedParticleTraceGroupBlock(&db, 2);
        traces->SetCaseID(1);
        // Scalar 1 is the stored "P", so only vector 3 needs a placeholder from this block.
        traces->SetMapScalarResultId(1);
        traces->SetVectorResultId(3);
        EXPECT_TRUE(traces->WriteBlock());
    };
    KRFxCaseSpec withLegacy;
    withLegacy.bFullDatabase = false;
    // A result value is a pair of result ID and section ID: "8 2" is result 8 with section 2, and
    // "5 -1" is result 5 without a section.
    withLegacy.legacyProperties =
        "<KRPropertyGroupAPICollection>"
        "<KRPropertyGroupAPI KRClassType=\"KR_CT_CUTPLANE\" ID=\"1\">"
        "<Property ID=\"KR_PR_CP_MAP_SCALAR_RES_ID\" Value=\"8 2\"/></KRPropertyGroupAPI>"
        "<KRPropertyGroupAPI KRClassType=\"KR_CT_ISO_VOLUME\" ID=\"2\">"
        "<Property ID=\"KR_PR_IV_ISO_SCALAR_RESULT_ID\" Value=\"7 4\"/>"
        "<Property ID=\"KR_PR_IV_MAP_VECTOR_RESULT_ID\" Value=\"5 -1\"/></KRPropertyGroupAPI>"
        "</KRPropertyGroupAPICollection>";
    KRFxReadModel read("results-placeholders", model, {withLegacy});
    ASSERT_TRUE(read.bRead);
    const KRDatabaseMetaData& meta = *read.meta;
    // Legacy items first, then the blocks; a stored result keeps its info.
    ASSERT_EQ(KRFxIDsOf(meta.GetScalars()), (std::vector<int>{1, 8, 7}));
    // Result 7 is named twice but listed once. The legacy item came first and gave section 4; the
    // cutting plane block adds neither a second info nor another section.
    const KRDataResultInfo& seven = *meta.GetScalars().GetAt(2);
    EXPECT_EQ(U(seven.GetName()), "Precomputed cut/iso/pt scalar [7]");
    EXPECT_EQ(seven.GetMappingType(), KRFEM_RESMAPPING_NODES);
    EXPECT_EQ(KRFxValuesOf(seven.GetResultSectionIDs()), std::vector<int>{4});
    EXPECT_EQ(KRFxValuesOf(meta.GetScalars().GetAt(1)->GetResultSectionIDs()), std::vector<int>{2});
    EXPECT_EQ(U(meta.GetScalars().GetAt(0)->GetName()), "P");
    // Vector 5 comes from the legacy iso volume and 3 from the particle traces.
    ASSERT_EQ(KRFxIDsOf(meta.GetVectors()), (std::vector<int>{5, 3}));
    EXPECT_EQ(U(meta.GetVectors().GetAt(1)->GetName()), "Precomputed cut/iso/pt vector [3]");
    EXPECT_EQ(meta.GetVectors().GetAt(1)->GetResultType(), KRFEM_RESTYPE_VECTOR);
    // Placeholders have values in no state.
    EXPECT_EQ(KRFxListOf(meta.GetStates().GetAt(0)->GetScalarResultIDs()), std::vector<int>{1});
    EXPECT_EQ(KRFxListOf(meta.GetStates().GetAt(0)->GetVectorResultIDs()), std::vector<int>{});
}

TEST(KRDataKRFxInterfaceResultInfo, FindsTheBlocksOfAResult)
{
    KRFxModelSpec model = KRFxResultsModel();
    // IDs 4 and 6 are used by two types each, so a lookup that ignored the type would return the
    // wrong block.
    model.results = {{3, KRFEM_RESTYPE_SCALAR, 4, "P", {}, 2},
                     {5, KRFEM_RESTYPE_SCALAR, 5, "Q"},
                     {6, KRFEM_RESTYPE_VECTOR, 4, "V"},
                     {7, KRFEM_RESTYPE_DISPLACEMENT, 6, "D"},
                     {8, KRFEM_RESTYPE_TENSOR, 6, "T"}};
    KRFxReadModel read("results-blocks", model, {{1, "Case", false}});
    ASSERT_TRUE(read.bRead);
    KRDataKRFxInterface& krfx = read.krfx;
    // Turns a null block into -1, which no block in this model uses as its ID.
    const auto blockID = [](const KRFxResultBlock* pBlock) { return pBlock ? pBlock->GetID() : -1; };
    EXPECT_EQ(blockID(krfx.GetResultBlock(KRFEM_RESTYPE_SCALAR, KRResultID(4, 2))), 3);
    // Section -1 means "no section" and is not a wildcard: scalar 4 exists only with section 2.
    // Scalar 5 was stored without a section, so -1 finds it.
    EXPECT_EQ(blockID(krfx.GetResultBlock(KRFEM_RESTYPE_SCALAR, KRResultID(4, -1))), -1);
    EXPECT_EQ(blockID(krfx.GetResultBlock(KRFEM_RESTYPE_SCALAR, KRResultID(4, 0))), -1);
    EXPECT_EQ(blockID(krfx.GetResultBlock(KRFEM_RESTYPE_SCALAR, KRResultID(5, -1))), 5);
    EXPECT_EQ(blockID(krfx.GetResultBlock(KRFEM_RESTYPE_VECTOR, KRResultID(5, -1))), -1);
    EXPECT_EQ(blockID(krfx.GetResultBlock(KRFEM_RESTYPE_VECTOR, KRResultID(4, -1))), 6);

    // The base of a derived result by its operation; a vector operation
    // falls back to a displacement.
    EXPECT_EQ(blockID(krfx.GetBaseResultBlockFromDeriveOperation(KRResultID(4, -1), KRFEM_DERIVE_Y)), 6);
    // There is no vector 6, so magnitude ends at displacement 7. Tensor 6 has the same ID but is
    // reached only by tensor operations such as von Mises.
    EXPECT_EQ(blockID(krfx.GetBaseResultBlockFromDeriveOperation(KRResultID(6, -1), KRFEM_DERIVE_MAGNITUDE)), 7);
    EXPECT_EQ(blockID(krfx.GetBaseResultBlockFromDeriveOperation(KRResultID(6, -1), KRFEM_DERIVE_VON_MISES)), 8);
    EXPECT_EQ(blockID(krfx.GetBaseResultBlockFromDeriveOperation(KRResultID(6, -1), KRFEM_DERIVE_PRINCIPAL_DIR_3)), 8);
    EXPECT_EQ(
        blockID(krfx.GetBaseResultBlockFromDeriveOperation(KRResultID(6, -1), KRFEM_DERIVE_DISPLACEMENT_VECTOR)), 7);
    // Without an operation there is no base type to search, although scalar 4 and vector 4 both
    // exist.
    EXPECT_EQ(blockID(krfx.GetBaseResultBlockFromDeriveOperation(KRResultID(4, -1), KRFEM_DERIVE_NONE)), -1);

    // Map-to blocks: the element block for element mappings, its node block
    // per node; a face set maps per node to its node block.
    const struct
    {
        int iPartID;
        // Zero-based. The model has one geometry, so 1 and -1 are out of range and give -1, as
        // does the unknown part 9.
        int iGeometryIndex;
        KRFEMResultMappingType eMapping;
        // States 1 to 4 all resolve to blocks of the single geometry state.
        int iStateID;
        int iExpected;
    } places[] = {
        {1, 0, KRFEM_RESMAPPING_ELEMENT, 1, 12},
        {1, 0, KRFEM_RESMAPPING_ELEMENT_NODES, 3, 12},
        {1, 0, KRFEM_RESMAPPING_ELEMENT_SURFACES, 4, 12},
        {1, 0, KRFEM_RESMAPPING_NODES, 2, 10},
        {2, 0, KRFEM_RESMAPPING_NODES, 1, 11},
        {2, 0, KRFEM_RESMAPPING_ELEMENT, 1, 20},
        {9, 0, KRFEM_RESMAPPING_ELEMENT, 1, -1},
        {9, 0, KRFEM_RESMAPPING_NODES, 1, -1},
        {1, 1, KRFEM_RESMAPPING_ELEMENT, 1, -1},
        {1, -1, KRFEM_RESMAPPING_NODES, 1, -1},
    };
    for (const auto& p : places)
    {
        SCOPED_TRACE(std::to_string(p.iPartID) + " " + std::to_string(p.iGeometryIndex) + " " +
                     std::to_string(p.eMapping));
        EXPECT_EQ(krfx.GetMapResultBlockID(p.iPartID, p.iGeometryIndex, p.eMapping, p.iStateID), p.iExpected);
    }
}

TEST(KRDataKRFxInterfaceResultInfo, FindsThePrecomputedItemOfTheCurrentCase)
{
    KRFxModelSpec model = KRFxResultsModel();
    model.fMore = [](KRFxDatabase& db) {
        // All three items have item ID 3, so only type and case tell them apart. Block 1 has the
        // wrong case and block 2 the wrong type, which leaves block 3 for an isosurface in case 1.
        const struct
        {
            int iBlockID;
            KRFxPrecomputedType eType;
            int iItemID;
            int iCaseID;
        } items[] = {{1, KRFX_PRECOMPUTED_ISOSURFACE, 3, 2},
                     {2, KRFX_PRECOMPUTED_CUTPLANE, 3, 1},
                     {3, KRFX_PRECOMPUTED_ISOSURFACE, 3, 1}};
        for (const auto& item : items)
        {
            zvl::ref<KRFxPrecomputedItemBlock> block = new KRFxPrecomputedItemBlock(&db, item.iBlockID);
            block->SetItemType(item.eType);
            block->SetItemID(item.iItemID);
            block->SetCaseID(item.iCaseID);
            EXPECT_TRUE(block->WriteBlock());
        }
    };
    KRFxReadModel read("results-items", model, {{1, "First", false}, {2, "Second", false}});
    ASSERT_TRUE(read.bRead);
    const KRFxPrecomputedItemBlock* pItem = read.krfx.GetPrecomputedItemBlock(KRFX_PRECOMPUTED_ISOSURFACE, 3);
    ASSERT_NE(pItem, nullptr);
    // This is the block ID, which here happens to equal the item ID searched for.
    EXPECT_EQ(pItem->GetID(), 3);
    EXPECT_TRUE(pItem->IsRead());
    EXPECT_EQ(read.krfx.GetPrecomputedItemBlock(KRFX_PRECOMPUTED_CUTPLANE, 4), nullptr);

    // An unreadable item ends the search.
    model.replacedEntries = {{KRFxDocumentName(KRFX_BLOCK_PRECOMPUTED_ITEM, 2), "<Broken"}};
    KRFxReadModel broken("results-items-broken", model, {{1, "First", false}, {2, "Second", false}});
    ASSERT_TRUE(broken.bOpened);
    // Created after the directory was read, so the message checked below belongs to the lookup.
    Messages messages;
    EXPECT_EQ(broken.krfx.GetPrecomputedItemBlock(KRFX_PRECOMPUTED_ISOSURFACE, 3), nullptr);
    EXPECT_TRUE(messages.Has("Unable to read precomputed item block (block ID 2) (DB ID 1)"));
}

// A result entry of state -1 costs a few bytes but lists the result in every
// state: past 2^24 such list entries the archive is refused before the lists
// are made.
TEST(KRDataKRFxInterfaceResultInfo, RefusesResultsOfEveryStateBeyondTheListBudget)
{
    KRFxModelSpec model = KRFxResultsModel();
    // The shared model already has states 1 to 4; without clearing, the loop would add those IDs a
    // second time.
    model.states.clear();
    // 8193 states times 2048 results make 16779264 list entries, 2048 above the limit of 16777216.
    // With 8192 states the product would equal the limit exactly, so both loop bounds must be kept
    // in step with it.
    for (int s = 1; s <= 8193; ++s) model.states.push_back({s, ""});
    for (int r = 0; r < 2048; ++r)
        model.results.push_back({r + 1, KRFEM_RESTYPE_SCALAR, r, "R", {{-1, {}}}});
    Messages messages;
    KRFxReadModel read("results-every-state", model, {{1, "Case", false}});
    // The archive itself opens; the refusal comes from GetMetaData.
    ASSERT_TRUE(read.bOpened);
    EXPECT_FALSE(read.bRead);
    EXPECT_EQ(read.error.GetError(), KRError::KR_ERR_MISSING_DATA);
    EXPECT_TRUE(messages.Has(
        "2048 results with values for every state would list more than 16777216 results over the 8193 states (DB ID 1)"));
}
