// Result blocks and value blocks of the whole-database writer: the registry,
// which results get blocks and with what, relative displacements, and a
// result that a part lacks.

#include "ExportTestSupport.h"

#include "KRFxDatabaseExport/KROKRFxDbExpResultBlocksToExport.h"

#include "zvlXmlDocument.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace exptest;

namespace {

// Tests the writing of results at three levels: the registry that holds the result blocks, the
// step that creates those blocks from a request, and complete exports. A request names results by
// ID and section, the metadata directory describes them, and one block per selected result and
// section is put into the registry. The export tests reopen the written archive and go from the
// result block to its state, and from there by block ID to the stored values. Expected values come
// from the source data or a table in the test, not from a second export.
TEST(KRFxDbExpResultBlocksToExport, UnsupportedKindsAreLoggedAndRefused)
{
    KRFxDbExpResultBlocksToExport registry;
    // A real block is passed, so a refused insert can only be due to the result type.
    zvl::ref<KRFxResultBlock> block(new KRFxResultBlock(nullptr, 1));
    const struct
    {
        const char* pszCall;
        // The messages one call is expected to log for one type. Insert and get look up the map
        // first, so the map's message precedes their own. The texts are compared letter by letter,
        // spelling included.
        std::vector<std::string> messages;
    } cases[] = {
        {"map", {"Registering unsupportd result type for export"}},
        {"insert", {"Registering unsupportd result type for export", "Registering unsupported result type for export"}},
        {"get", {"Registering unsupportd result type for export", "Querying unsupported result type for export"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCall);
        krfxtest::Messages messages;
        const std::string call = c.pszCall;
        // One value from each side of the supported range: the none type, and 7, one past the last
        // of the six kinds.
        for (KRFEMResultType eType : {KRFEM_RESTYPE_NONE, static_cast<KRFEMResultType>(7)})
        {
            bool bRefused = false;
            if (call == "map") bRefused = registry.idToBlockMap(eType) == nullptr;
            if (call == "insert") bRefused = !registry.insert(eType, KRResultID(1, -1), block.p());
            if (call == "get") bRefused = registry.get(eType, KRResultID(1, -1)) == nullptr;
            EXPECT_TRUE(bRefused) << eType;
        }
        std::vector<std::string> expected;
        // The expected list is repeated once per type tried, so an insert case must log four
        // messages in all.
        for (int i = 0; i < 2; ++i) expected.insert(expected.end(), c.messages.begin(), c.messages.end());
        EXPECT_EQ(expected, messages.All());
    }
    // The six kinds have maps of their own.
    for (int k = 1; k <= 6; ++k) EXPECT_NE(nullptr, registry.idToBlockMap(static_cast<KRFEMResultType>(k)));
    EXPECT_NE(registry.idToBlockMap(KRFEM_RESTYPE_SCALAR), registry.idToBlockMap(KRFEM_RESTYPE_VECTOR));
}

TEST(KRFxDbExpResultBlocksToExport, ASecondBlockOfOneIDKeepsTheFirstInTheMapAndBothAreWritten)
{
    // The blocks will be written, so they need a folder in an open archive. The main document and
    // the folder are therefore created before any block.
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(TempPath("registry.krfx")), KR_ZIP_CREATE));
    ASSERT_TRUE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(K("Test"), nullptr)));
    KRFxDatabase folder(&access);
    ASSERT_TRUE(folder.Create(K("db"), 1, K("src"), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER, K("")));
    zvl::ref<KRFxResultBlock> first(new KRFxResultBlock(&folder, 1));
    zvl::ref<KRFxResultBlock> second(new KRFxResultBlock(&folder, 2));
    zvl::ref<KRFxTransformationResultsBlock> motion(new KRFxTransformationResultsBlock(&folder, 1));
    KRFxDbExpResultBlocksToExport registry;
    ASSERT_TRUE(registry.insert(KRFEM_RESTYPE_SCALAR, KRResultID(4, 2), first.p()));
    // Insertion still succeeds for an ID that is already present. The map keeps the first block,
    // and the second is remembered for writing only.
    ASSERT_TRUE(registry.insert(KRFEM_RESTYPE_SCALAR, KRResultID(4, 2), second.p()));
    EXPECT_TRUE(registry.insertTransformation(9, motion.p()));
    EXPECT_EQ(first.p(), registry.get(KRFEM_RESTYPE_SCALAR, KRResultID(4, 2)));
    EXPECT_EQ(nullptr, registry.get(KRFEM_RESTYPE_VECTOR, KRResultID(4, 2)));
    // The section is part of the key: a lookup with section -1 does not fall back to the block of
    // section 2.
    EXPECT_EQ(nullptr, registry.get(KRFEM_RESTYPE_SCALAR, KRResultID(4, -1)));
    EXPECT_EQ(motion.p(), registry.getTransformation(9));
    // Transformations are looked up separately by a plain ID, so the scalar with ID 4 is not found
    // here.
    EXPECT_EQ(nullptr, registry.getTransformation(4));
    // The order matters: the blocks go out first, then the table of contents that lists them, then
    // the archive is closed so that it can be reopened for reading.
    ASSERT_TRUE(registry.write());
    ASSERT_TRUE(folder.WriteTOC());
    ASSERT_TRUE(access.Close());
    WrittenArchive archive(TempPath("registry.krfx"));
    EXPECT_EQ((std::vector<int>{1, 2}), archive.BlockIDs(KRFX_BLOCK_RESULTS));
    // The motion block shares number 1 with the first result block without a clash, because block
    // IDs are told apart by block type.
    EXPECT_EQ((std::vector<int>{1}), archive.BlockIDs(KRFX_BLOCK_TRANSFORMATION_RESULTS));
}

// A directory of every kind: scalar 1 with sections 1 and 2, scalar 5 derived
// from vector 2 (X), vector 2, tensor 3, displacement 4 with sections 1 and 2,
// visibility 6, element result 8, transformations 6 and 7.
zvl::ref<KRDatabaseMetaData> EveryKindMeta()
{
    zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
    // Adds one entry to the given list and returns it, so that a caller can fill in what only some
    // results have. All entries get the same mapping and strain type, which show up as "map 3
    // strain 1" in the descriptions.
    const auto add = [](KRDataResultInfoINPArray& list, int iID, KRFEMResultType eType, const wchar_t* pszName,
                        std::vector<int> sections) -> KRDataResultInfo* {
        KRDataResultInfo* pInfo = new KRDataResultInfo;
        pInfo->SetID(iID);
        pInfo->SetResultType(eType);
        pInfo->SetName(KRString(pszName));
        pInfo->SetMappingType(KRFEM_RESMAPPING_ELEMENT_NODES);
        pInfo->SetStrainType(KRFEM_STRAIN_ENGINEERING);
        pInfo->SetResultSectionIDs(IDs(sections));
        list.Add(pInfo);
        return pInfo;
    };
    add(meta->GetScalars(), 1, KRFEM_RESTYPE_SCALAR, L"Stress", {1, 2});
    // Scalar 5 is the X component of vector 2. It names its base by ID and type, because IDs alone
    // are looked up per kind. It has no sections, so it is requested with section -1.
    KRDataResultInfo* pDerived = add(meta->GetScalars(), 5, KRFEM_RESTYPE_SCALAR, L"X Velocity", {});
    pDerived->SetBaseResultID(2);
    pDerived->SetBaseResultType(KRFEM_RESTYPE_VECTOR);
    pDerived->SetDeriveOperation(KRFEM_DERIVE_X);
    add(meta->GetVectors(), 2, KRFEM_RESTYPE_VECTOR, L"Velocity", {});
    add(meta->GetTensors(), 3, KRFEM_RESTYPE_TENSOR, L"Strain", {});
    add(meta->GetDisplacements(), 4, KRFEM_RESTYPE_DISPLACEMENT, L"Motion", {1, 2});
    add(meta->GetVisibilityResults(), 6, KRFEM_RESTYPE_VISIBILITY, L"Erosion", {});
    add(meta->GetElementResults(), 8, KRFEM_RESTYPE_ELEMENT, L"Points", {});
    for (int iID : {6, 7})
    {
        KRDataTransformationInfo* pInfo = new KRDataTransformationInfo;
        pInfo->SetID(iID);
        pInfo->SetName(KRString(iID == 6 ? L"Turn" : L"Shift"));
        meta->GetTransformations().Add(pInfo);
    }
    return meta;
}

// "block ID: type id/section base basetype operation relative name mapping
// strain" per result block, by block ID, then the transformations.
std::vector<std::string> Describe(KRFxDbExpResultBlocksToExport& registry, const KRDatabaseMetaData& meta)
{
    // Collecting by block ID puts the blocks in numbering order, which differs from the order of
    // the kinds: the tensor block gets ID 5 although its type is 5, and displacements of type 3
    // follow with IDs 6 and 7.
    std::map<int, std::string> blocks;
    for (int kind = 1; kind <= 6; ++kind)
        for (const auto& entry : *registry.idToBlockMap(static_cast<KRFEMResultType>(kind)))
        {
            const KRFxResultBlock& b = *entry.second;
            blocks[b.GetID()] = (std::to_string(b.GetID()) + ": " + std::to_string(b.GetResultType()) + " " +
                          std::to_string(b.GetResultID().iID) + "/" + std::to_string(b.GetResultID().iSectionID) +
                          " base " + std::to_string(b.GetBaseResultID()) + "/" +
                          std::to_string(b.GetBaseResultType()) + " op " + std::to_string(b.GetDeriveOperation()) +
                          (b.GetRelativeDisplacementResults() ? " relative " : " ") + U(b.GetName()) + " map " +
                          std::to_string(b.GetResultMapping()) + " strain " + std::to_string(b.GetStrainType()));
        }
    std::vector<std::string> out;
    for (const auto& entry : blocks) out.push_back(entry.second);
    // Reads the two transformations of the directory above by position, so the metadata must hold
    // at least two. One without a block is left out of the description, which is how an
    // unrequested transformation shows.
    for (const auto* pInfo : {meta.GetTransformations().GetAt(0), meta.GetTransformations().GetAt(1)})
        if (KRFxTransformationResultsBlock* pBlock = registry.getTransformation(pInfo->GetID()))
            out.push_back("transformation " + std::to_string(pBlock->GetID()) + ": " +
                          std::to_string(pBlock->GetResultID()) + " " + U(pBlock->GetName()));
    return out;
}

TEST(KRFxDatabaseExport, ResultBlocksFollowTheRequest)
{
    zvl::ref<KRDatabaseMetaData> meta = EveryKindMeta();
    KRResultIDArray bothSections, oneSection, derived, vector, tensor, elementResults;
    bothSections.AddGrow(KRResultID(1, 1));
    bothSections.AddGrow(KRResultID(1, 2));
    bothSections.AddGrow(KRResultID(5, -1));
    oneSection.AddGrow(KRResultID(1, 2));
    vector.AddGrow(KRResultID(2, -1));
    tensor.AddGrow(KRResultID(3, -1));
    elementResults.AddGrow(KRResultID(8, -1));
    KRIntArray displacement = IDs({4}), visibility = IDs({6}), shift = IDs({7});
    // The request only points at the arrays above, so they must outlive each use of it.
    KRStateSpec every;
    every.m_paScalarResultIDs = &bothSections;
    every.m_paVectorResultIDs = &vector;
    every.m_paTensorResultIDs = &tensor;
    every.m_paElementResultIDs = &elementResults;
    // Displacements and visibilities are requested by bare IDs. There is no place for a section,
    // unlike in the scalar list, where sections 1 and 2 are named one by one.
    every.m_paiDisplacementIDs = &displacement;
    every.m_paiVisibilityIDs = &visibility;
    // Asks for section 2 of scalar 1 and for transformation 7 only. The resulting blocks are
    // numbered 1 in both cases: IDs count the blocks made, not the entries skipped.
    KRStateSpec some;
    some.m_paScalarResultIDs = &oneSection;
    some.m_paiTransformationIDs = &shift;
    const struct
    {
        const char* pszName;
        const KRStateSpec* pSpec;
        // When set, a derived result is written as a result in its own right. Scalar 5 then shows
        // base -1/0 and operation 0 instead of base 2/2 and operation 1; its name and block ID
        // stay the same.
        bool bSelfContained;
        // When set, only the displacement blocks are marked as relative; the other kinds in the
        // same export are described as before.
        bool bRelative;
        std::vector<std::string> blocks;
    } cases[] = {
        {"every kind",
         &every,
         false,
         true,
         {"1: 1 1/1 base -1/0 op 0 Stress map 3 strain 1", "2: 1 1/2 base -1/0 op 0 Stress map 3 strain 1",
          "3: 1 5/-1 base 2/2 op 1 X Velocity map 3 strain 1", "4: 2 2/-1 base -1/0 op 0 Velocity map 3 strain 1",
          "5: 5 3/-1 base -1/0 op 0 Strain map 3 strain 1",
          // Displacements are asked for by ID, which selects every section.
          "6: 3 4/1 base -1/0 op 0 relative Motion map 3 strain 1",
          "7: 3 4/2 base -1/0 op 0 relative Motion map 3 strain 1",
          "8: 4 6/-1 base -1/0 op 0 Erosion map 3 strain 1", "9: 6 8/-1 base -1/0 op 0 Points map 3 strain 1",
          // No transformation list: every transformation.
          "transformation 1: 6 Turn", "transformation 2: 7 Shift"}},
        {"self-contained",
         &every,
         true,
         false,
         {"1: 1 1/1 base -1/0 op 0 Stress map 3 strain 1", "2: 1 1/2 base -1/0 op 0 Stress map 3 strain 1",
          "3: 1 5/-1 base -1/0 op 0 X Velocity map 3 strain 1", "4: 2 2/-1 base -1/0 op 0 Velocity map 3 strain 1",
          "5: 5 3/-1 base -1/0 op 0 Strain map 3 strain 1", "6: 3 4/1 base -1/0 op 0 Motion map 3 strain 1",
          "7: 3 4/2 base -1/0 op 0 Motion map 3 strain 1", "8: 4 6/-1 base -1/0 op 0 Erosion map 3 strain 1",
          "9: 6 8/-1 base -1/0 op 0 Points map 3 strain 1", "transformation 1: 6 Turn", "transformation 2: 7 Shift"}},
        {"one section, one transformation",
         &some,
         false,
         false,
         {"1: 1 1/2 base -1/0 op 0 Stress map 3 strain 1", "transformation 1: 7 Shift"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // Each case has its own writer and registry, so block numbers start at 1 again and no
        // block of an earlier case is left in the maps.
        KRFxDatabaseExport writer;
        writer.GetExportSettings()->m_bExportDerivedResultAsSelfContained = c.bSelfContained;
        writer.GetExportSettings()->m_bRelativeDisplacements = c.bRelative;
        KRFxDbExpResultBlocksToExport registry;
        ASSERT_TRUE(writer.CreateResultBlocks(meta.p(), *c.pSpec, &registry));
        EXPECT_EQ(c.blocks, Describe(registry, *meta));
    }
}

TEST(KRFxDatabaseExport, RelativeDisplacementsAreDisplacedMinusUndeformedPositions)
{
    zvl::ref<KRDatabase> database = OpenKRF(SourceFile("results-relative"));
    const std::string path = TempPath("results-relative.krfx");
    KRFxDatabaseExport writer;
    writer.GetExportSettings()->m_bRelativeDisplacements = true;
    KRIntArray displacements = IDs({DISPLACEMENT});
    KRStateSpec spec;
    // The spec keeps the address of the local array, which must stay alive until the export has
    // returned.
    spec.m_paiDisplacementIDs = &displacements;
    std::string printed;
    bool bWritten = false;
    // The export runs inside Printed, so its console output can be compared as text, tabs and line
    // ends included.
    printed = Printed([&] { bWritten = writer.Export(IDs({3}), spec, database.p(), K(path)); });
    ASSERT_TRUE(bWritten);
    EXPECT_EQ("Exporting state (ID 3) : 1 out of 1\n\tWriting part 1 out of 1\n"
              "\tWriting displacement Displacement [N]\n",
              printed);
    WrittenArchive archive(path);
    KRFxResultBlock* pBlock = archive.Block<KRFxResultBlock>(KRFX_BLOCK_RESULTS, 1);
    ASSERT_TRUE(pBlock);
    EXPECT_TRUE(pBlock->GetRelativeDisplacementResults());
    ASSERT_EQ(1, pBlock->GetNumStates());
    // One state with one values block: the single exported part gives one entry. The assertion
    // also guards the Get(0) that follows.
    ASSERT_EQ(1, pBlock->GetState(0)->aiValuesBlockIDs.GetNumItems());
    KRFxResultValuesBlock* pValues =
        archive.Block<KRFxResultValuesBlock>(KRFX_BLOCK_RESULT_VALUES, pBlock->GetState(0)->aiValuesBlockIDs.Get(0));
    ASSERT_TRUE(pValues);
    EXPECT_EQ(1, pValues->GetMapToBlockID());
    ASSERT_TRUE(pValues->Get3DValues());
    // Per node of part 1 of state 3, its file value less its position.
    KRStateSpec none;
    KRError error;
    // The state is loaded with an empty request, since only the undeformed node positions are
    // needed to work out the expected values.
    ASSERT_TRUE(database->AddState(3, none, false, nullptr, &error));
    const KRNodes* pNodes = PartsOf(*database->GetStateByID(3)).begin()->second->GetNodes();
    ASSERT_EQ(8, pNodes->GetNumNodes());
    ASSERT_EQ(8, pValues->Get3DValues()->GetNumItems());
    for (int k = 0; k < 8; ++k)
    {
        const KRVectorFloat v = pValues->Get3DValues()->Get(k);
        // The part may order its nodes differently from the source file. The stored values follow
        // the part's order k, while SourceValue is asked by the file's index n.
        const int n = pNodes->GetSourceIndex(k);
        const KRVector& position = pNodes->Get(k);
        // The cast is applied to the finished difference, not to the two operands. Rounding each
        // of them first could change the last bit and break the exact comparison.
        EXPECT_EQ(static_cast<float>(SourceValue(DISPLACEMENT, 0, 3, 1, n) - position.x), v.x) << k;
        EXPECT_EQ(static_cast<float>(SourceValue(DISPLACEMENT, 1, 3, 1, n) - position.y), v.y) << k;
        EXPECT_EQ(static_cast<float>(SourceValue(DISPLACEMENT, 2, 3, 1, n) - position.z), v.z) << k;
    }
}

TEST(KRFxDatabaseExport, AResultAPartLacksIsAnnouncedButWritesNoValues)
{
    zvl::ref<KRDatabase> database = OpenKRF(SourceFile("results-lacking"));
    const std::string path = TempPath("results-lacking.krfx");
    KRFxDatabaseExport writer;
    KRResultIDArray faces;
    // The scalar is requested without a section, by way of -1.
    faces.AddGrow(KRResultID(ELEMENT_FACE_SCALAR, -1));
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &faces;
    std::string printed;
    bool bWritten = false;
    printed = Printed([&] { bWritten = writer.Export(IDs({1}), spec, database.p(), K(path)); });
    ASSERT_TRUE(bWritten);
    // The result is announced for both parts 2 and 3, before it is known whether the part has
    // values. The text alone thus does not tell which of them wrote something; the checks on the
    // archive do.
    EXPECT_EQ("Exporting state (ID 1) : 1 out of 2\n\tWriting part 2 out of 3\n\tWriting scalar Flux [EF]\n"
              "\tWriting part 3 out of 3\n\tWriting scalar Flux [EF]\n"
              "Exporting state 2 out of 2 [this is a state group without results] \n",
              printed);
    WrittenArchive archive(path);
    KRFxResultBlock* pBlock = archive.Block<KRFxResultBlock>(KRFX_BLOCK_RESULTS, 1);
    ASSERT_TRUE(pBlock);
    // The export walks two states, but only state 1 was requested with results, so the block lists
    // that state alone.
    ASSERT_EQ(1, pBlock->GetNumStates());
    EXPECT_EQ(1, pBlock->GetState(0)->iStateID);
    // Two announcements but one values block: the part that lacks the result leaves no empty block
    // behind.
    ASSERT_EQ(1, pBlock->GetState(0)->aiValuesBlockIDs.GetNumItems());
    KRFxResultValuesBlock* pValues =
        archive.Block<KRFxResultValuesBlock>(KRFX_BLOCK_RESULT_VALUES, pBlock->GetState(0)->aiValuesBlockIDs.Get(0));
    ASSERT_TRUE(pValues && pValues->Get1DValues());
    // Part 1's twelve faces, in the part's face order.
    EXPECT_EQ(1, pValues->GetMapToBlockID());
    ASSERT_EQ(12, pValues->Get1DValues()->GetNumItems());
    for (int i = 0; i < 12; ++i) EXPECT_EQ(SourceValue(ELEMENT_FACE_SCALAR, 0, 1, 2, i), pValues->Get1DValues()->Get(i));
}

// Node scalars of a native file are held as its floats until asked for: the
// export stores them as their widened values would be stored, leaves them
// unwidened, and stores the widened ones the same.
TEST(KRFxDatabaseExport, ScalarsHeldAsFileFloatsAreStoredAsTheirWidenedValues)
{
    // The table covers the edges of storing. Ordinary values, -0 and 1e-45, which is the smallest
    // float above zero, come back unchanged. 2.98e38 is kept as well, while 3.0e38, positive
    // infinity and NaN become FLT_MAX, and negative infinity becomes -FLT_MAX.
    const float fInf = std::numeric_limits<float>::infinity();
    // File value, stored value: one per node of the model below; 3e38 is
    // past the undefined-float limit.
    const std::vector<std::pair<float, float>> table = {
        {1.5f, 1.5f},           {-2.25f, -2.25f},     {0.0f, 0.0f},
        {-0.0f, -0.0f},         {1e-45f, 1e-45f},     {2.98e38f, 2.98e38f},
        {3.0e38f, FLT_MAX},     {FLT_MAX, FLT_MAX},   {-FLT_MAX, -FLT_MAX},
        {fInf, FLT_MAX},        {-fInf, -FLT_MAX},    {std::numeric_limits<float>::quiet_NaN(), FLT_MAX}};
    krftest::ModelSpec model;
    std::vector<int> ids;
    // Gives the twelve nodes the IDs 101 to 112, one per row of the table.
    for (int i = 0; i < 12; ++i) ids.push_back(101 + i);
    model.nodes = {{1, 12, ids}};
    // Two hexahedra of eight nodes that share nodes 1, 4, 7 and 10, so together they use all
    // twelve nodes. The numbers are written as indices and then raised by 101 to become node IDs:
    // index 4 turns into 105.
    std::vector<int> connects = {0, 1, 4, 3, 6, 7, 10, 9, 1, 2, 5, 4, 7, 8, 11, 10};
    for (int& n : connects) n += 101;
    model.elements = {{2, 1, 1, {{KRFEM_HEXAHEDRONS, connects, -1, -1, {1001, 1002}}}}};
    model.steps = {{1, 1, {}, {2}}};
    // The callback keeps a reference to the table, so it has to run while this test is still in
    // scope; it is called during WriteFile below.
    model.fMore = [&table](KRFParser& writer) {
        KRFTovrexStateInfoBlock states(&writer, 1);
        auto* pInfo = new KRFTovrexStateInfo;
        pInfo->m_iStateID = 1;
        pInfo->m_iStepNumber = 1;
        states.AddStateInfo(pInfo);
        EXPECT_TRUE(states.WriteBlock());
        std::vector<float> afValues;
        for (const auto& row : table) afValues.push_back(row.first);
        // Writes the values as block 1000, one float per node in table order. The scalar block
        // then refers to them by that number, so the two must agree.
        krfres::WriteValues(writer, {1000, 1, KRF_RESULT_PER_NODE, 1, afValues, {}});
        KRFTovrexScalarBlock block(&writer, 1);
        block.SetName(KRString(L"T"));
        krfres::WriteStepBlock(1, {{1, {1000}}}, &block);
    };
    const std::string source = TempPath("results-pending.krf");
    krftest::WriteFile(source, krftest::WrittenFile("results-pending-written", true, false,
                                                    [&](KRFParser& writer) { krftest::WriteModel(writer, model); }));
    // The same file is exported twice, with the values still as read and with them widened
    // beforehand. Both passes must store the same floats, so they share one expected column.
    for (const bool bWidened : {false, true})
    {
        SCOPED_TRACE(bWidened ? "widened first" : "as read");
        zvl::ref<KRDatabase> database = OpenKRF(source);
        KRResultIDArray scalars;
        scalars.AddGrow(KRResultID(1, -1));
        KRStateSpec spec;
        spec.m_paScalarResultIDs = &scalars;
        KRError error;
        // Loads the state with its scalar before the export, so the test holds the very result
        // object whose condition it checks afterwards.
        ASSERT_TRUE(database->AddState(1, spec, false, nullptr, &error));
        KRDataState* pState = database->GetStateByID(1);
        const KRDataFEMPart* pPart = PartsOf(*pState).begin()->second;
        KRDataFEMModel* pModel = pState->GetFEMModel(0);
        const KRDataPartScalarResult* pResult = pState->GetScalarPart(
            KRPartInstanceID(1, pModel->GetID(), pModel->GetGeometry()->GetID(), pPart->GetID()), KRResultID(1, -1));
        ASSERT_TRUE(pResult);
        // Without this check the first pass would prove nothing: the values must still be held as
        // file floats when the export starts.
        ASSERT_TRUE(pResult->HasPendingValues());
        if (bWidened)
        {
            // Asking for the results is what widens them, after which they are no longer pending.
            ASSERT_TRUE(pResult->GetResults());
        }
        // Each pass writes to a file of its own, so the second cannot read back what the first one
        // stored.
        const std::string path = TempPath(bWidened ? "results-widened.krfx" : "results-pending.krfx");
        KRFxDatabaseExport writer;
        bool bWritten = false;
        (void)Printed([&] { bWritten = writer.Export(IDs({1}), spec, database.p(), K(path)); });
        ASSERT_TRUE(bWritten);
        // Exporting must not change how the values are held: still pending in the first pass,
        // already widened in the second.
        EXPECT_EQ(!bWidened, pResult->HasPendingValues());
        WrittenArchive archive(path);
        KRFxResultBlock* pBlock = archive.Block<KRFxResultBlock>(KRFX_BLOCK_RESULTS, 1);
        // Checks the block, its single state and the single values block in one go; the && stops
        // at a null block before it is used.
        ASSERT_TRUE(pBlock && pBlock->GetNumStates() == 1 && pBlock->GetState(0)->aiValuesBlockIDs.GetNumItems() == 1);
        KRFxResultValuesBlock* pValues = archive.Block<KRFxResultValuesBlock>(
            KRFX_BLOCK_RESULT_VALUES, pBlock->GetState(0)->aiValuesBlockIDs.Get(0));
        ASSERT_TRUE(pValues && pValues->Get1DValues());
        const KRNodes* pNodes = pPart->GetNodes();
        ASSERT_EQ(12, pValues->Get1DValues()->GetNumItems());
        for (int k = 0; k < 12; ++k)
        {
            // Rows of the table follow the file's node order, so the part's node k is traced back
            // to its source index before the expected value is taken.
            const float fExpected = table[static_cast<size_t>(pNodes->GetSourceIndex(k))].second;
            const float fStored = pValues->Get1DValues()->Get(k);
            // Bit for bit: -0 stays -0.
            EXPECT_EQ(0, std::memcmp(&fExpected, &fStored, sizeof(float))) << k << ": " << fStored;
        }
    }
}

} // namespace
