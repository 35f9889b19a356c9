// Lookups across loaded states, vector results from displacements and the
// bounding box.

#include "Database/KRODatabase.h"

#include "Foundation/KROBoundingBox.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "Database/KRODatabaseMetaData.h"

#include "../DataModel/ModelTestSupport.h"
#include "DatabaseTestSupport.h"
#include "LoadingFakeInterface.h"

#include <gtest/gtest.h>

namespace {

using namespace dbtest;

// A geometry of n row parts with ids 1..n.
krtest::GeometryRef GeometryOfParts(int iID, int iNumParts)
{
    // parts keeps a reference to each new part while raw carries the bare pointers that
    // MakeGeometry takes. parts has to live until that call has returned, or the pointers in raw
    // could point at freed parts.
    std::vector<krtest::PartRef> parts;
    std::vector<KRDataFEMPart*> raw;
    for (int i = 1; i <= iNumParts; ++i)
    {
        parts.push_back(krtest::MakeRowPart(i, 1));
        raw.push_back(parts.back().p());
    }
    return krtest::MakeGeometry(iID, raw);
}

TEST(KRDatabaseLookups, MostPartsAndRunningPartIndex)
{
    zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
    krtest::GeometryRef three = GeometryOfParts(1, 3), five = GeometryOfParts(2, 5), alsoFive = GeometryOfParts(3, 5);
    database->AddState(StateWith(10, {three.p()}).p());
    database->AddState(StateWith(20, {five.p()}).p());
    database->AddState(StateWith(30, {alsoFive.p()}).p());

    // A null state list means all loaded states. States 20 and 30 both have 5 parts, and on such a
    // tie the state that comes first is reported.
    KRDataState* pState = nullptr;
    EXPECT_EQ(database->GetNumParts(nullptr, nullptr, &pState), 5);
    EXPECT_EQ(pState, database->GetStateByID(20));
    // With an explicit list its own order decides: 30 is named first and wins with 5 parts against
    // 3 in state 10. State 99 is not loaded and adds nothing.
    KRIntArray states = Ints({30, 10, 99});
    EXPECT_EQ(database->GetNumParts(&states, nullptr, &pState), 5);
    EXPECT_EQ(pState, database->GetStateByID(30));
    // An empty list is not the same as null: it selects no state, so the count is 0. pState is
    // reset first so that a pointer left by the previous call cannot hide a wrong answer.
    KRIntArray none = Ints({});
    pState = nullptr;
    EXPECT_EQ(database->GetNumParts(&none, nullptr, &pState), 0);
    EXPECT_EQ(pState, nullptr);

    // The index counts within the state that has the most parts, not across states. Index 4 is
    // therefore the fifth part of state 20, in model 0 and geometry 2 with part id 5. Counting on
    // from the 3 parts of state 10 would have given part 2.
    const KRPartInstanceID id = database->GetPartID(4, nullptr, nullptr);
    EXPECT_EQ(id, KRPartInstanceID(20, 0, 2, 5));
    EXPECT_EQ(database->GetPartID(0, &none, nullptr), KRPartInstanceID());
    krtest::ExpectAssert([&] { database->GetPartID(-1, nullptr, nullptr); }, "iIndex >= 0");
}

TEST(KRDatabaseLookups, ItemUserIds)
{
    LoadedDatabase loaded;
    // The default spec requests no results, which is enough here because node ids belong to the
    // geometry and not to a result.
    ASSERT_TRUE(loaded.database->AddState(1, KRStateSpec(), false, nullptr, nullptr));
    struct Case
    {
        KRItemType type;
        int iGeometry, iPart, iItem;
        int iExpected;
    };
    // Node index 2 of part 1 has the user id 103. The other rows expect -1, the answer for an item
    // that has no id or does not exist.
    const std::vector<Case> cases = {
        {KR_ITEM_NODE, 0, 1, 2, 103},    {KR_ITEM_NODE, 0, 1, 12, -1},   // beyond the nodes
        {KR_ITEM_NODE, 0, 1, -1, -1},    {KR_ITEM_POLYGON, 0, 1, 0, -1}, // type 2: never
        {KR_ITEM_ELEMENT, 0, 1, 1, -1},  // elements without ids
        {KR_ITEM_NODE, 0, 2, 0, -1},     {KR_ITEM_NODE, 8, 1, 0, -1},    // no such part or geometry
    };
    for (const Case& c : cases)
        EXPECT_EQ(loaded.database->GetPartItemID(c.type, KRPartItem(1, 0, c.iGeometry, c.iPart, c.iItem, 0)),
                  c.iExpected)
            << c.type << " " << c.iItem;
}

TEST(KRDatabaseLookups, GatherModelsIteratesTheListsItIsGiven)
{
    zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
    // The two states hold the same geometries in opposite order, so geometry 7 is model 0 in state
    // 10 but model 1 in state 20. This tells selection by geometry id apart from selection by
    // model index.
    krtest::GeometryRef seven = krtest::MakeGeometry(7, {}), eight = krtest::MakeGeometry(8, {});
    database->AddState(StateWith(10, {seven.p(), eight.p()}).p());
    database->AddState(StateWith(20, {eight.p(), seven.p()}).p());
    // Copies the gathered pointers into a vector so that one comparison checks both the models and
    // their order. An iGeometry of -1 puts no limit on the geometry.
    auto gather = [&](int iGeometry, const KRIntArray* pStates, const KRIntArray* pModels) {
        KRDataFEMModelPtrArray models;
        database->GatherFEMModels(iGeometry, &models, pStates, pModels);
        std::vector<const KRDataFEMModel*> out;
        for (int i = 0; i < models.GetSize(); ++i)
            out.push_back(models.GetAt(i));
        return out;
    };
    const KRDataFEMModel* p10a = database->GetFEMModel(10, 0);
    const KRDataFEMModel* p10b = database->GetFEMModel(10, 1);
    const KRDataFEMModel* p20a = database->GetFEMModel(20, 0);
    const KRDataFEMModel* p20b = database->GetFEMModel(20, 1);
    EXPECT_EQ(gather(-1, nullptr, nullptr), (std::vector<const KRDataFEMModel*>{p10a, p10b, p20a, p20b}));
    EXPECT_EQ(gather(7, nullptr, nullptr), (std::vector<const KRDataFEMModel*>{p10a, p20b}));
    // The result follows the caller's state order, 20 before 10. The repeated model index 1 still
    // gives two models and not four.
    KRIntArray states = Ints({20, 10}), models = Ints({1, 1}), none = Ints({});
    EXPECT_EQ(gather(-1, &states, &models), (std::vector<const KRDataFEMModel*>{p20b, p10b}));
    // An empty state or model list selects nothing, whereas null selects everything.
    EXPECT_TRUE(gather(-1, &none, nullptr).empty());
    EXPECT_TRUE(gather(-1, nullptr, &none).empty());
    EXPECT_EQ(database->GetFEMModel(30, 0), nullptr);
    EXPECT_EQ(database->GetFEMModel(10, 5), nullptr);
    krtest::ExpectAssert([&] { database->GatherFEMModels(-1, nullptr, nullptr, nullptr); }, "papFEMModels");
}

TEST(KRDatabaseLookups, UnusedAndDuplicateGeometryIds)
{
    // iUnused is the smallest id from 0 upwards that no loaded geometry has, and bUnique says
    // whether all ids differ.
    struct Case
    {
        std::vector<int> ids;
        int iUnused;
        bool bUnique;
    };
    // The ids need not be sorted or start at 0: {2, 0, 1} gives 3, and {5, 6} gives 0. Repeats
    // make the check fail but do not disturb the search, so {0, 2, 2, 1} still gives 3.
    const std::vector<Case> cases = {
        {{}, 0, true}, {{0, 1, 3}, 2, true}, {{5, 6}, 0, true}, {{2, 0, 1}, 3, true}, {{4, 1, 4}, 0, false},
        {{0, 2, 2, 1}, 3, false},
    };
    for (const Case& c : cases)
    {
        // Each case needs its own database, since ids from an earlier case would change both
        // answers.
        zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
        std::vector<krtest::GeometryRef> geometries;
        std::vector<KRDataFEMGeometry*> raw;
        for (int iID : c.ids)
        {
            geometries.push_back(krtest::MakeGeometry(iID, {}));
            raw.push_back(geometries.back().p());
        }
        database->AddState(StateWith(1, raw).p());
        EXPECT_EQ(database->GetUnusedFEMGeometryID(), c.iUnused) << testing::PrintToString(c.ids);
        EXPECT_EQ(database->VerifyFEMGeometryIDs(), c.bUnique) << testing::PrintToString(c.ids);
    }
}

TEST(KRDatabaseLookups, BoundingBoxOfTheLoadedStates)
{
    zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
    // Without states there is nothing to enclose: the call returns false and the box stays
    // invalid.
    KRBox box;
    EXPECT_FALSE(database->GetBoundingBox(&box, -1, -1));
    EXPECT_FALSE(box.IsValid());
    // The parts sit in different states, so the box must span both. The minimum y of 0 comes from
    // near; far is two cells long and shifted by 5 in y, which gives the maximum (2, 6, 1).
    krtest::PartRef near = krtest::MakeRowPart(1, 1), far = krtest::MakeRowPart(1, 2, KRVector(0, 5, 0));
    krtest::GeometryRef a = krtest::MakeGeometry(1, {near.p()}), b = krtest::MakeGeometry(2, {far.p()});
    database->AddState(StateWith(1, {a.p()}).p());
    database->AddState(StateWith(2, {b.p()}).p());
    ASSERT_TRUE(database->GetBoundingBox(&box, -1, -1));
    EXPECT_EQ(box.m_min, KRVector(0, 0, 0));
    EXPECT_EQ(box.m_max, KRVector(2, 6, 1));
    krtest::ExpectAssert([&] { static_cast<void>(database->GetBoundingBox(nullptr, -1, -1)); }, "pBox");
}

TEST(KRDatabaseVectorResults, DisplacementsBecomeVectorsInModelsAndDirectory)
{
    for (bool bKeep : {false, true})
    {
        // The conversion changes both the models and the directory, so each value of bKeep starts
        // from a fresh database.
        LoadedDatabase loaded;
        // Result 4 has to be loaded as a displacement in both states, because the vectors are made
        // from the displacements the models hold.
        KRIntArray displacements = Ints({4});
        KRStateSpec spec;
        spec.m_paiDisplacementIDs = &displacements;
        ASSERT_TRUE(loaded.database->AddStates(Ints({1, 2}), spec, false, nullptr));
        ASSERT_TRUE(loaded.database->CreateVectorResult(4, bKeep, false));
        for (int iState : {1, 2})
        {
            // The new vector keeps the id 4, with section -1 for a result without sections. The
            // displacement stays in the model only when bKeep is set.
            const KRDataFEMModel* pModel = loaded.database->GetFEMModel(iState, 0);
            ASSERT_NE(pModel->GetVectorByID(KRResultID(4, -1)), nullptr);
            EXPECT_EQ(pModel->GetDisplacementsByID(4) != nullptr, bKeep);
        }
        // The directory must agree with the models: the vector is listed under the same id and
        // name, and the displacement entry remains only with bKeep.
        const KRDatabaseMetaData& meta = *loaded.database->GetMetaData();
        ASSERT_NE(meta.GetVectors().GetByID(4), nullptr);
        EXPECT_EQ(meta.GetVectors().GetByID(4)->GetResultType(), KRFEM_RESTYPE_VECTOR);
        EXPECT_EQ(Narrow(meta.GetVectors().GetByID(4)->GetName()), "Displacement");
        EXPECT_EQ(meta.GetDisplacements().GetByID(4) != nullptr, bKeep);
    }
}

// A model without the displacement result used to fail only after the
// models before it were converted (their displacements deleted) while the
// directory still listed the displacement: every model is checked first.
TEST(KRDatabaseVectorResults, ModelWithoutDisplacementsConvertsNothing)
{
    DatabaseLog log;
    LoadedDatabase loaded;
    KRIntArray displacements = Ints({4});
    KRStateSpec spec;
    spec.m_paiDisplacementIDs = &displacements;
    ASSERT_TRUE(loaded.database->AddState(1, spec, false, nullptr, nullptr));
    // State 2 is loaded without displacements and comes after state 1. This order matters, since
    // converting model by model would already have changed state 1 before reaching the failure.
    ASSERT_TRUE(loaded.database->AddState(2, KRStateSpec(), false, nullptr, nullptr));
    EXPECT_FALSE(loaded.database->CreateVectorResult(4, false, false));
    EXPECT_TRUE(log.Contains("Error creating vector result."));
    // After the failure the first model still has its displacements and no vector, and the
    // directory shows the same.
    const KRDataFEMModel* pFirst = loaded.database->GetFEMModel(1, 0);
    EXPECT_NE(pFirst->GetDisplacementsByID(4), nullptr);
    EXPECT_EQ(pFirst->GetVectorByID(KRResultID(4, -1)), nullptr);
    EXPECT_NE(loaded.database->GetMetaData()->GetDisplacements().GetByID(4), nullptr);
    EXPECT_EQ(loaded.database->GetMetaData()->GetVectors().GetByID(4), nullptr);
}

TEST(KRDatabaseVectorResults, WithoutLoadedStatesOnlyTheDirectoryChanges)
{
    // No state is loaded, so there is no model that could lack the displacement and the call
    // succeeds. With the keep flag false, the entry for id 4 moves from the displacements to the
    // vectors.
    LoadedDatabase loaded;
    ASSERT_TRUE(loaded.database->CreateVectorResult(4, false, false));
    EXPECT_NE(loaded.database->GetMetaData()->GetVectors().GetByID(4), nullptr);
    EXPECT_EQ(loaded.database->GetMetaData()->GetDisplacements().GetByID(4), nullptr);
}

} // namespace
