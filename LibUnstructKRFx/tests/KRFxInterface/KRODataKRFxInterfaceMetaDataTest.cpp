/*
 * Builds small archives from a KRFxModelSpec and checks the directory that KRDataKRFxInterface
 * reads out of their blocks into a KRDatabaseMetaData. KRFxMetaModel() supplies the valid starting
 * model; the tests change a copy of it, write it with KRFxModelArchive, open the archive and then
 * call GetMetaData, directly or by opening a KRDatabase. The section test needs no archive and
 * fills the result lists by hand. The expected IDs, names and messages are literal values taken
 * from the base model, so a change to that model has to be carried through the tests.
 */
#include "KRFxModelArchiveSupport.h"

#include "Database/KRODataFEMGeometryInfo.h"
#include "Database/KRODataFEMModelInfo.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "Database/KRODataResultSectionInfo.h"
#include "Database/KRODataSetInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODataTransformationInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsovolumeBlock.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KROStringArray.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

using namespace krfxtest;

namespace {

// Two geometries per state: parts 1 and 2 in geometry 0 and part 7 in
// geometry 1, over one geometry state shared by three states (the third
// without a reference value), a scalar in two sections, a vector of every
// state, a transformation result and a set.
KRFxModelSpec KRFxMetaModel()
{
    // The specs cross-reference each other by block ID: element block 12 takes its nodes from
    // block 10, and the parts below name element block 12. A block ID changed in one place must be
    // changed in the others too.
    KRFxModelSpec m;
    m.nodes = {{10, 8}};
    m.elements = {{12, 10, {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}}};
    // The nesting is state, geometry, part. Parts 1, 2 and 7 all use element block 12, so a single
    // hexahedron is enough for three parts in two geometries.
    m.geometryStates = {{1, {{{1, 12}, {2, 12}}, {{7, 12}}}}};
    // Outer entries are geometries and inner ones their parts, in the same order as in the
    // geometry state. Part 2 names part 1 as its parent and is flagged as a boundary condition;
    // the first test reads both values back.
    m.geometryInfos = {{{1, "Frame"}, {2, "Bolts", 1, true}}, {{7, "Shell"}}};
    m.states = {{1, "Time 1", 1.0f}, {2, "Time 2", 2.0f}, {3, "Unknown", FLT_MAX, KRFEM_REFERENCE_LOAD_CASE}};
    // Blocks 1 and 2 carry the same result ID 4, once for states 1 and 2 in section 0 and once for
    // state 3 in section 2. The directory therefore lists scalar 4 once but two sections. The
    // state key -1 of the vector stands for all states, which is why state 3 lists vector 0 as
    // well.
    m.results = {{1, KRFEM_RESTYPE_SCALAR, 4, "Pressure", {{1, {}}, {2, {}}}, 0},
                 {2, KRFEM_RESTYPE_SCALAR, 4, "Pressure 2", {{3, {}}}, 2},
                 {3, KRFEM_RESTYPE_VECTOR, 0, "Velocity", {{-1, {}}}}};
    // The first number is the block ID and the second the result ID. They differ on purpose in
    // this entry and in the set below: the directory has to report 5 and 3, not the block ID 1.
    m.transformations = {{1, 5, "Rotor"}};
    m.sets = {{1, 3, "Welds"}};
    return m;
}

// Percentages the run reports.
class KRFxRecordingProgress : public KRProgress
{
public:
    // Appends instead of keeping the latest value, so a test can compare the whole sequence,
    // including its order and any repeated percentage.
    void OnUpdateProgress(int iPctCompl) override { m_aiReported.push_back(iPctCompl); }
    std::vector<int> m_aiReported;
};

} // namespace

// Goes through KRDatabase rather than the bare interface, so it also covers that Open alone fills
// the metadata. The expectations are the same for stored and deflated archives because the
// compression must not influence the directory.
TEST(KRDataKRFxInterfaceMetaData, TheDatabaseReadsTheDirectoryInBothForms)
{
    for (const KRFxArchiveForm& form : {KRFX_STORED, KRFX_DEFLATED})
    {
        SCOPED_TRACE(form.pszName);
        const std::string path = KRFxModelArchive("meta-both", form, KRFxMetaModel());
        zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFxInterface));
        database->SetID(1);
        KRStringArray asFiles;
        asFiles.AddGrow(K(path));
        database->SetFilenames(asFiles);
        KRError error;
        ASSERT_TRUE(database->Open(nullptr, &error));
        // A reference into the metadata held by the database, so it may be used only while the
        // database of this turn of the loop is alive.
        const KRDatabaseMetaData& meta = *database->GetMetaData();

        const KRDataFEMSimulationInfo& simulation = meta.GetSimulationInfo();
        EXPECT_EQ(simulation.GetType(), KRFEM_SIMULATION_STRUCTURAL);
        EXPECT_EQ(simulation.GetSolutionType(), KRFEM_SOLUTION_STATIC);
        EXPECT_EQ(U(simulation.GetTitle()), "Model");
        EXPECT_EQ(U(simulation.GetSourceFilename()), "model.src");
        EXPECT_EQ(U(simulation.GetDescription()), "About the model");

        ASSERT_EQ(meta.GetGeometries().GetSize(), 2);
        ASSERT_EQ(meta.GetModels().GetSize(), 2);
        for (int g = 0; g < 2; ++g)
        {
            // Model IDs are the geometry indices 0 and 1; they are not taken from the archive's
            // block or part IDs.
            EXPECT_EQ(meta.GetModels().GetAt(g)->GetID(), g);
            EXPECT_TRUE(meta.GetModels().GetAt(g)->GetReadFromInterface());
        }
        const KRDataFEMGeometryInfo& first = *meta.GetGeometries().GetAt(0);
        ASSERT_EQ(first.GetParts().GetSize(), 2);
        EXPECT_EQ(first.GetParts().GetAt(0)->GetID(), 1);
        EXPECT_EQ(U(first.GetParts().GetAt(0)->GetName()), "Frame");
        EXPECT_EQ(first.GetParts().GetAt(1)->GetParentId(), 1);
        EXPECT_TRUE(first.GetParts().GetAt(1)->GetBoundaryCondition());
        KRIntArray aiPartIDs;
        meta.GetGeometries().GetAt(1)->GetAllPartIDs(&aiPartIDs);
        EXPECT_EQ(KRFxValuesOf(aiPartIDs), std::vector<int>{7});
        // One geometry state serves all states: one API geometry per index.
        EXPECT_EQ(KRFxValuesOf(first.GetGeometryIDs()), std::vector<int>{0});
        EXPECT_EQ(KRFxValuesOf(meta.GetGeometries().GetAt(1)->GetGeometryIDs()), std::vector<int>{1});

        ASSERT_EQ(meta.GetStates().GetSize(), 3);
        const KRDataStateInfo& third = *meta.GetStates().GetAt(2);
        EXPECT_EQ(third.GetID(), 3);
        EXPECT_EQ(U(third.GetName()), "Unknown");
        // The model stores FLT_MAX as the missing reference value. A plain widening to double
        // would give about 3.4e38, so the reader has to translate it into DBL_MAX, the double form
        // of the same mark. Ordinary values are just widened, and 2.0f becomes exactly 2.0.
        EXPECT_EQ(third.GetReferenceValue(), DBL_MAX);
        EXPECT_EQ(third.GetReferenceType(), KRFEM_REFERENCE_LOAD_CASE);
        EXPECT_EQ(meta.GetStates().GetAt(1)->GetReferenceValue(), 2.0);
        // All three states point at the same two API geometries since they share one geometry
        // state. This ID list and the list of model IDs follow the geometry index.
        EXPECT_EQ(KRFxValuesOf(third.GetGeometryIDs()), (std::vector<int>{0, 1}));
        EXPECT_EQ(KRFxValuesOf(third.GetModelIDs()), (std::vector<int>{0, 1}));

        ASSERT_EQ(meta.GetTransformations().GetSize(), 1);
        EXPECT_EQ(meta.GetTransformations().GetAt(0)->GetID(), 5);
        EXPECT_EQ(U(meta.GetTransformations().GetAt(0)->GetName()), "Rotor");
        ASSERT_EQ(meta.GetSets().GetSize(), 1);
        EXPECT_EQ(meta.GetSets().GetAt(0)->GetID(), 3);
        EXPECT_EQ(U(meta.GetSets().GetAt(0)->GetName()), "Welds");
        EXPECT_EQ(meta.GetSets().GetAt(0)->GetItemType(), KR_ITEM_ELEMENT);
        EXPECT_EQ(meta.GetFeatureExtractionMode(), KR_FEATURES_COMPUTED);

        // The stored results and the derived ones of the vector (a single
        // full-database case).
        EXPECT_EQ(KRFxIDsOf(meta.GetScalars()), (std::vector<int>{4, 6, 7, 8, 9}));
        // ID 4 is the stored scalar; 6 to 9 are the four scalars derived from the vector. State 1
        // lists them as well because the vector they come from belongs to all states.
        EXPECT_EQ(KRFxListOf(meta.GetStates().GetAt(0)->GetScalarResultIDs()), (std::vector<int>{4, 6, 7, 8, 9}));
        EXPECT_EQ(KRFxListOf(third.GetVectorResultIDs()), std::vector<int>{0});
        // The cast is needed only to call GetResultSections through a const reference; the list is
        // read and not changed. The name at index 1 is "Section 2" because it is formed from the
        // section ID, not from the position.
        ASSERT_EQ(const_cast<KRDatabaseMetaData&>(meta).GetResultSections().GetSize(), 2);
        EXPECT_EQ(U(const_cast<KRDatabaseMetaData&>(meta).GetResultSections().GetAt(1)->GetName()), "Section 2");
    }
}

// Contrasts a full run with one that ends early. Without a geometry block the call still succeeds,
// so a caller cannot take success to mean that there are states or results.
TEST(KRDataKRFxInterfaceMetaData, ReportsSixStepsAndLeavesADatabaseWithoutGeometryEmpty)
{
    KRDataKRFxInterface krfx;
    ASSERT_TRUE(OpenKRFxArchive(krfx, KRFxModelArchive("meta-progress", KRFX_STORED, KRFxMetaModel())));
    zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
    KRFxRecordingProgress progress;
    ASSERT_TRUE(krfx.GetMetaData(meta.p(), &progress, nullptr));
    // Six steps give step * 100 / 6 in whole numbers: 100 / 6 is 16, 200 / 6 is 33, and so on up
    // to 600 / 6, which is 100. A step added to the run changes every value between the ends.
    EXPECT_EQ(progress.m_aiReported, (std::vector<int>{0, 16, 33, 50, 66, 83, 100}));

    KRFxModelSpec bare = KRFxMetaModel();
    // Only the geometry goes; states, results and sets stay in the model. That the lists are empty
    // afterwards shows that the run stops before reading them.
    bare.geometryStates.clear();
    KRDataKRFxInterface empty;
    ASSERT_TRUE(OpenKRFxArchive(empty, KRFxModelArchive("meta-bare", KRFX_STORED, bare)));
    zvl::ref<KRDatabaseMetaData> none(new KRDatabaseMetaData);
    KRFxRecordingProgress only;
    EXPECT_TRUE(empty.GetMetaData(none.p(), &only, nullptr));
    // The start is reported but no completed step, not even a closing 100. A progress display must
    // not wait for 100 to know that the run is over.
    EXPECT_EQ(only.m_aiReported, std::vector<int>{0});
    EXPECT_EQ(none->GetStates().GetSize(), 0);
    EXPECT_EQ(none->GetScalars().GetSize(), 0);
}

namespace {

// One row of the table below: a change to the base model and the outcome it must lead to.
struct KRFxMetaFailure
{
    // Used both as the trace label and as part of the archive name, so it should be unique among
    // the cases and valid in a file name.
    const char* pszName;
    // Receives a fresh copy of the base model, so the cases do not affect each other and may stand
    // in any order.
    std::function<void(KRFxModelSpec&)> fChange;
    // For a case that succeeds this is KR_ERR_NOT_SET, the code of an untouched KRError; it is
    // compared in either outcome.
    KRError::ErrorCode eCode;
    std::string message;   // empty: the run succeeds
};

// Runs the directory of the changed model; checks the outcome, the code and
// the one message of the failing check.
void KRFxExpectMetaDataOutcome(const KRFxMetaFailure& c)
{
    SCOPED_TRACE(c.pszName);
    KRFxModelSpec model = KRFxMetaModel();
    c.fChange(model);
    KRDataKRFxInterface krfx;
    // A failed ASSERT leaves only this helper, not the calling test, so the loop over the table
    // goes on with the next case.
    ASSERT_TRUE(OpenKRFxArchive(krfx, KRFxModelArchive(std::string("meta-") + c.pszName, KRFX_STORED, model)));
    zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
    KRError error;
    // Has to exist before GetMetaData runs, since it is not passed to the call and collects what
    // is reported in the meantime.
    Messages messages;
    EXPECT_EQ(krfx.GetMetaData(meta.p(), nullptr, &error), c.message.empty());
    EXPECT_EQ(error.GetError(), c.eCode);
    if (!c.message.empty())
    {
        // On a mismatch the last message recorded is printed, to show which check spoke instead.
        // The test for an empty list is needed because back() on an empty vector is undefined.
        EXPECT_TRUE(messages.Has(c.message)) << (messages.All().empty() ? "" : messages.All().back());
    }
}

// Common ending of the mismatch messages. It starts with the line break that separates it from the
// sentence with the two counts.
const char* const KRFX_STATE_MISMATCH = "\nIf the geometry changes per state, it has to be defined for every state. (DB ID 1)";

} // namespace

// The rule behind the first cases: one geometry state serves all states, otherwise there must be
// as many as states. With three states, 1 and 3 are accepted while 0 and 2 are refused.
TEST(KRDataKRFxInterfaceMetaData, RefusesStatesAndGeometriesThatDoNotAgree)
{
    // Makes a change that writes iCount equal geometry states with the IDs 1 to iCount. The count
    // is captured by value because the inner function runs long after the outer call has returned.
    const auto geometryStates = [](int iCount) {
        return [iCount](KRFxModelSpec& m) {
            m.geometryStates.clear();
            for (int s = 1; s <= iCount; ++s) m.geometryStates.push_back({s, {{{1, 12}, {2, 12}}, {{7, 12}}}});
        };
    };
    // Clearing a list drops its block altogether, while clearing it and setting the matching flag
    // writes a block that is present but empty. The two get different messages, so both forms are
    // listed for states and for geometry infos. In the transformation and set tuples, std::get<1>
    // is the result or set ID; element 0 is the block ID that the messages quote.
    const KRFxMetaFailure cases[] = {
        {"no-state-info", [](KRFxModelSpec& m) { m.states.clear(); }, KRError::KR_ERR_MISSING_DATA,
         "No state info block found (DB ID 1)"},
        {"no-states", [](KRFxModelSpec& m) { m.states.clear(), m.bStateInfo = true; }, KRError::KR_ERR_MISSING_DATA,
         "State info block defines no states, at least one state definition is required. (DB ID 1)"},
        {"two-geometry-states", geometryStates(2), KRError::KR_ERR_MISSING_DATA,
         std::string("State info block defines 3 states, and the geometry block 2 states.") + KRFX_STATE_MISMATCH},
        {"three-geometry-states", geometryStates(3), KRError::KR_ERR_NOT_SET, ""},
        // Mended: a Geometry block without states cannot serve the states.
        {"no-geometry-states",
         [](KRFxModelSpec& m) {
             m.geometryStates.clear();
             m.bGeometry = true;
             // Keeps the count at the two geometries that the info block describes, so that the
             // state count is what differs.
             m.iGeometryCountPerState = 2;
         },
         KRError::KR_ERR_MISSING_DATA,
         std::string("State info block defines 3 states, and the geometry block 0 states.") + KRFX_STATE_MISMATCH},
        // Mended: a GeometryInfo block of no geometries was only asserted.
        {"no-geometry-infos",
         [](KRFxModelSpec& m) {
             // An empty info block is an error of its own, distinct from the missing block further
             // down, which is reported as "No GeometryInfoBlock found."
             m.geometryInfos.clear();
             m.bGeometryInfo = true;
         },
         KRError::KR_ERR_MISSING_DATA,
         "Geometry info block defines no geometries, at least one geometry definition is required. (DB ID 1)"},
        // Mended: the two blocks' geometry counts were not compared.
        {"fewer-geometry-infos", [](KRFxModelSpec& m) { m.geometryInfos.pop_back(); }, KRError::KR_ERR_MISSING_DATA,
         "Geometry info block defines 1 geometries per state, and the geometry block 2 geometries per state.\nEvery "
         "geometry of a state needs its geometry info. (DB ID 1)"},
        {"no-geometry-info-block", [](KRFxModelSpec& m) { m.geometryInfos.clear(); }, KRError::KR_ERR_MISSING_DATA,
         "No GeometryInfoBlock found."},
        // Mended: the lists have no place for records without an ID.
        {"state-without-id", [](KRFxModelSpec& m) { m.states[1].iID = -1; }, KRError::KR_ERR_MISSING_DATA,
         "State info block defines a state with the invalid state ID -1 (DB ID 1)"},
        {"state-id-twice", [](KRFxModelSpec& m) { m.states[2].iID = 1; }, KRError::KR_ERR_MISSING_DATA,
         "State info block defines the state ID 1 more than once (DB ID 1)"},
        {"part-without-id", [](KRFxModelSpec& m) { m.geometryInfos[1][0].iID = -1; }, KRError::KR_ERR_MISSING_DATA,
         "Geometry info block (block ID 1) gives geometry 1 a part with the invalid part ID -1 (DB ID 1)"},
        {"set-without-id", [](KRFxModelSpec& m) { std::get<1>(m.sets[0]) = -1; }, KRError::KR_ERR_MISSING_DATA,
         "Set block (block ID 1) uses invalid set ID -1 (DB ID 1)"},
        {"negative-transformation", [](KRFxModelSpec& m) { std::get<1>(m.transformations[0]) = -3; },
         KRError::KR_ERR_MISSING_DATA, "Transformation result block (block ID 1) uses invalid result ID -3 (DB ID 1)"},
        {"repeated-transformation", [](KRFxModelSpec& m) { m.transformations.push_back({4, 5, "Again"}); },
         KRError::KR_ERR_MISSING_DATA,
         "Transformation result block (block ID 4) uses non unique result ID 5 (DB ID 1)"},
    };
    for (const KRFxMetaFailure& c : cases) KRFxExpectMetaDataOutcome(c);
}

// Part IDs and names can also stand on the Elements entries of the geometry document. The reader
// falls back to them both when there is no geometry info block and when the block cannot be read.
TEST(KRDataKRFxInterfaceMetaData, ReadsTheOlderGeometryDescriptionWhenTheGeometryInfoFails)
{
    // Describes one geometry with two parts, against two geometries in the base model. The single
    // model and geometry expected below thus prove that the data came from this text.
    const std::string legacyGeometry =
        "<Geometry ID=\"1\"><State ID=\"1\"><Elements BlockID=\"12\" PartID=\"3\" PartName=\"Shell\"/>"
        "<Elements BlockID=\"12\" PartID=\"-4\" PartName=\"Beams\"/></State></Geometry>";
    for (bool bBrokenInfo : {false, true})
    {
        SCOPED_TRACE(bBrokenInfo ? "unreadable geometry info" : "no geometry info");
        KRFxModelSpec model = KRFxMetaModel();
        model.replacedEntries = {{KRFxDocumentName(KRFX_BLOCK_GEOMETRY, 1), legacyGeometry}};
        // In the broken case the model keeps its geometry infos, so the block exists and only its
        // document is exchanged for one with a count of -2. In the other case the infos are
        // cleared and no such block is written.
        if (bBrokenInfo)
            model.replacedEntries.push_back(
                {KRFxDocumentName(KRFX_BLOCK_GEOMETRY_INFO, 1), "<GeometryInfo ID=\"1\" GeometryCountPerState=\"-2\"/>"});
        else
            model.geometryInfos.clear();
        KRDataKRFxInterface krfx;
        ASSERT_TRUE(OpenKRFxArchive(
            krfx, KRFxModelArchive(bBrokenInfo ? "meta-legacy-broken" : "meta-legacy", KRFX_DEFLATED, model)));
        zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
        KRError error;
        Messages messages;
        ASSERT_TRUE(krfx.GetMetaData(meta.p(), nullptr, &error));
        // The failed read keeps its code although the run succeeds.
        EXPECT_EQ(error.GetError(), bBrokenInfo ? KRError::KR_ERR_READ_FAILED : KRError::KR_ERR_NOT_SET);
        // The message appears only for the unreadable block. An absent block is a normal older
        // archive and falls back without a message or an error code.
        EXPECT_EQ(messages.Has("Error reading block (DB ID 1)"), bBrokenInfo);
        ASSERT_EQ(meta->GetModels().GetSize(), 1);
        EXPECT_EQ(meta->GetModels().GetAt(0)->GetID(), 0);
        ASSERT_EQ(meta->GetGeometries().GetSize(), 1);
        const KRDataFEMPartInfoINPArray& parts = meta->GetGeometries().GetAt(0)->GetParts();
        ASSERT_EQ(parts.GetSize(), 2);
        EXPECT_EQ(parts.GetAt(0)->GetID(), 3);
        EXPECT_EQ(U(parts.GetAt(0)->GetName()), "Shell");
        // Part -4 is second, at index 1, so it gets the ID 1 + 1 = 2. The valid ID 3 of the first
        // part is kept as it is.
        EXPECT_EQ(parts.GetAt(1)->GetID(), 2);   // a negative ID: its position plus 1
        EXPECT_EQ(KRFxValuesOf(meta->GetStates().GetAt(2)->GetGeometryIDs()), std::vector<int>{0});
    }
}

// GetResultSectionInfo works only on the lists it is given, so the interface is used here without
// opening an archive.
TEST(KRDataKRFxInterfaceMetaData, ListsSectionsOnceInOrderOfFirstUseFromScalarsAndVectors)
{
    KRDataKRFxInterface krfx;
    zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
    const auto add = [](KRDataResultInfoINPArray& aInfos, int iID, std::vector<int> sections) {
        KRDataResultInfo* pInfo = new KRDataResultInfo;
        pInfo->SetID(iID);
        pInfo->SetResultSectionIDs(KRFxIntArrayOf(sections));
        aInfos.Add(pInfo);
    };
    // Traced through the lists: 3 is new, -1 means no section and is skipped, 1 is new; then 1 is
    // known and 5 is new; then 7 is new and 3 is known. The result is 3, 1, 5, 7, in order of
    // first use and not sorted.
    add(meta->GetScalars(), 1, {3, -1, 1});
    add(meta->GetScalars(), 2, {1, 5});
    add(meta->GetVectors(), 1, {7, 3});
    // Section 9 occurs only in a tensor. The tensor list is not passed to the call, so 9 must be
    // absent from the result.
    add(meta->GetTensors(), 1, {9});
    EXPECT_TRUE(krfx.GetResultSectionInfo(&meta->GetResultSections(), &meta->GetScalars(), &meta->GetVectors()));
    std::vector<int> ids;
    for (int i = 0; i < meta->GetResultSections().GetSize(); ++i) ids.push_back(meta->GetResultSections().GetAt(i)->GetID());
    EXPECT_EQ(ids, (std::vector<int>{3, 1, 5, 7}));
    EXPECT_EQ(U(meta->GetResultSections().GetAt(2)->GetName()), "Section 5");
}

// The counterpart of the first test, where the same model without such a block reports
// KR_FEATURES_COMPUTED. One precomputed isovolume block is enough to switch the mode of the whole
// database.
TEST(KRDataKRFxInterfaceMetaData, APrecomputedFeatureSetsThePrecomputedMode)
{
    KRFxModelSpec model = KRFxMetaModel();
    // Runs while the archive is being written, which lets a test add a block that KRFxModelSpec
    // has no field for.
    model.fMore = [](KRFxDatabase& db) {
        zvl::ref<KRFxPrecomputedIsovolumeBlock> block = new KRFxPrecomputedIsovolumeBlock(&db, 1);
        block->SetCaseID(1);
        EXPECT_TRUE(block->WriteBlock());
    };
    KRDataKRFxInterface krfx;
    ASSERT_TRUE(OpenKRFxArchive(krfx, KRFxModelArchive("meta-isovolume", KRFX_STORED, model)));
    zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
    ASSERT_TRUE(krfx.GetMetaData(meta.p(), nullptr, nullptr));
    EXPECT_EQ(meta->GetFeatureExtractionMode(), KR_FEATURES_PRECOMPUTED);
}

// Each attribute value of the directory's block documents replaced by a
// hostile value in turn: the directory may fail, with a code and a message,
// but nothing reads or writes out of range (the sanitizers watch), every
// listed record has an ID, and a directory that succeeds gives each state
// one geometry per geometry info. Assertions continue here, as they may in
// the field.
TEST(KRDataKRFxInterfaceMetaData, SurvivesAnyValueOfTheDirectoryReplaced)
{
    KRFxModelSpec model = KRFxMetaModel();
    // One geometry state per state, with differing part lists, so that replaced IDs and counts
    // also reach the handling of geometry that changes between states.
    model.geometryStates = {{1, {{{1, 12}, {2, 12}}, {{7, 12}}}},
                            {2, {{{1, 12}}, {{7, 12}}}},
                            {3, {{{2, 12}}, {{7, 12}}}}};
    // With these additions all four result types checked at the end of the loop occur in the
    // model, some of them only in certain states.
    model.results.push_back({4, KRFEM_RESTYPE_TENSOR, 1, "Stress", {{1, {}}, {3, {}}}});
    model.results.push_back({5, KRFEM_RESTYPE_DISPLACEMENT, 0, "Shift", {{2, {}}}});
    // This scalar is stored together with its origin: the X component of vector result 0, the
    // "Velocity" of the base model. It brings the derivation attributes into the documents.
    model.results.push_back({6, KRFEM_RESTYPE_SCALAR, 8, "X Velocity", {{1, {}}}, -1, KRFEM_RESMAPPING_NODES, 0,
                             KRFEM_RESTYPE_VECTOR, KRFEM_DERIVE_X});
    model.transformations.push_back({2, 6, "Hub"});
    model.sets.push_back({2, 4, "Bolts"});
    const std::string path = KRFxModelArchive("meta-hostile", KRFX_STORED, model);
    std::vector<std::pair<std::string, std::string>> documents;
    {
        // The block limits the lifetime of the access object, so the archive is released before
        // the runs begin.
        KRFxAccess access;
        ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
        const std::pair<KRFxBlockType, int> blocks[] = {
            {KRFX_BLOCK_GEOMETRY, 1}, {KRFX_BLOCK_GEOMETRY_INFO, 1}, {KRFX_BLOCK_STATE_INFO, 1},
            {KRFX_BLOCK_RESULTS, 1},  {KRFX_BLOCK_RESULTS, 2},       {KRFX_BLOCK_RESULTS, 3},
            {KRFX_BLOCK_RESULTS, 4},  {KRFX_BLOCK_RESULTS, 5},       {KRFX_BLOCK_RESULTS, 6},
            {KRFX_BLOCK_TRANSFORMATION_RESULTS, 2}, {KRFX_BLOCK_SET, 2}};
        for (const auto& block : blocks)
        {
            const std::string name = KRFxDocumentName(block.first, block.second);
            // The entry is read with its folder in front, but the bare document name is kept
            // because replacedEntries expects it in that form.
            documents.emplace_back(name, ReadText(access, "Database001\\" + name));
            ASSERT_NE(documents.back().second, "<unreadable>") << name;
        }
    }
    // A local object, so it stays in force for all runs until the end of the test.
    ContinueOnAssert continueOnAssert;
    const char* const apszHostile[] = {"-1", "2147483647", "0", "-2147483648", "x"};
    Messages quiet;
    // iRuns counts the replaced values and also selects the next hostile one; iRead counts the
    // directories that were still read successfully.
    int iRuns = 0, iRead = 0;
    for (const auto& document : documents)
    {
        // Every quoted attribute value but the root's ID (which only makes
        // the block unreadable).
        for (size_t uiAt = document.second.find("=\""); uiAt != std::string::npos;
             uiAt = document.second.find("=\"", uiAt + 2))
        {
            // For ID="12" the match is at 2 and the closing quote at 6, so 6 - 2 - 2 = 2
            // characters are replaced. An empty value gives the length 0, and the new value is
            // then inserted.
            const size_t uiEnd = document.second.find('"', uiAt + 2);
            if (uiEnd == std::string::npos) break;
            // The edit is made on a copy. The search goes on in the untouched text, so its
            // positions stay valid and a run has exactly one changed value.
            std::string text = document.second;
            // Each place gets one of the five values, not all five. The counter runs on across the
            // documents, so the sixth value replaced gets "-1" again, wherever it stands.
            text.replace(uiAt + 2, uiEnd - uiAt - 2, apszHostile[iRuns % 5]);
            ++iRuns;
            KRFxModelSpec changed = model;
            changed.replacedEntries = {{document.first, text}};
            KRDataKRFxInterface krfx;
            // An archive that no longer opens has no directory to check; it still counts as a run.
            if (!OpenKRFxArchive(krfx, KRFxModelArchive("meta-hostile-value", KRFX_STORED, changed))) continue;
            zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
            KRError error;
            const bool bRead = krfx.GetMetaData(meta.p(), nullptr, &error);
            if (!bRead)
            {
                // A refusal is an accepted outcome, but it must set an error code so that the
                // caller can tell why.
                EXPECT_NE(error.GetError(), KRError::KR_ERR_NOT_SET) << document.first << " " << text;
                continue;
            }
            ++iRead;
            const int iNumGeometries = meta->GetGeometries().GetSize();
            for (int s = 0; s < meta->GetStates().GetSize(); ++s)
            {
                EXPECT_GE(meta->GetStates().GetAt(s)->GetID(), 0);
                // Holds for states that share one geometry state as well as for states that have
                // their own: a state has one geometry ID for each geometry listed.
                EXPECT_EQ(meta->GetStates().GetAt(s)->GetGeometryIDs().GetNumItems(), iNumGeometries)
                    << document.first << " " << text;
            }
            for (KRFEMResultType eType : {KRFEM_RESTYPE_SCALAR, KRFEM_RESTYPE_VECTOR, KRFEM_RESTYPE_DISPLACEMENT,
                                          KRFEM_RESTYPE_TENSOR})
            {
                const KRDataResultInfoINPArray& aInfos = *meta->GetResults(eType);
                for (int i = 0; i < aInfos.GetSize(); ++i) EXPECT_GE(aInfos.GetAt(i)->GetID(), 0);
            }
        }
    }
    // Guards against a test that checks nothing, for instance if the documents held hardly any
    // attributes or the search stopped matching them.
    EXPECT_GT(iRuns, 50);
    EXPECT_GT(iRead, 0) << "some replaced values are harmless";
}
