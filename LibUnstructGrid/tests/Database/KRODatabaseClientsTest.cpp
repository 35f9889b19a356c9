// Client result usage, stale marks and unloading.

#include "Database/KRODatabase.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "Database/KRODatabaseMetaData.h"

#include "DatabaseTestSupport.h"
#include "LoadingFakeInterface.h"

#include <gtest/gtest.h>

namespace {

using namespace dbtest;

// Keeps the order of the array, so the comparisons below check the order of the merged ids as well
// as their content.
std::vector<std::pair<int, int>> Pairs(const KRResultIDArray& a)
{
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < a.GetNumItems(); ++i)
        v.emplace_back(a.Get(i).iID, a.Get(i).iSectionID);
    return v;
}

TEST(KRDatabaseClients, RegisteredIdsAreMergedInClientOrder)
{
    zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
    int a = 0, b = 0;
    // The merged list follows the clients' addresses, not the order of registration. Sorting the
    // two addresses fixes which client comes first; otherwise the expected lists would hang on
    // where a and b happen to lie.
    void* pFirst = std::min<void*>(&a, &b);
    void* pSecond = std::max<void*>(&a, &b);
    database->RegisterClientResultUsage(pSecond, ResultIDs({{1, -1}, {2, 1}}), ResultIDs({{9, -1}}));
    database->RegisterClientResultUsage(pFirst, ResultIDs({{5, -1}}), ResultIDs({}));
    // A second registration replaces the client's first one: scalar 5 appears in none of the lists
    // expected below.
    database->RegisterClientResultUsage(pFirst, ResultIDs({{2, 1}, {3, -1}}), ResultIDs({{9, -1}}));
    database->RemoveClient(&database);   // never registered

    // The merge appends to what the caller passes in: 8 stays in front, pFirst adds (2, 1) and 3,
    // pSecond adds 1, and its own (2, 1) is dropped as a duplicate. Vector 9, named by both
    // clients, comes out once.
    KRResultIDArray scalars = ResultIDs({{8, -1}}), vectors;
    database->GetResultsReferencedByClients(&scalars, &vectors);
    EXPECT_EQ(Pairs(scalars), (std::vector<std::pair<int, int>>{{8, -1}, {2, 1}, {3, -1}, {1, -1}}));
    EXPECT_EQ(Pairs(vectors), (std::vector<std::pair<int, int>>{{9, -1}}));

    database->RemoveClient(pFirst);
    KRResultIDArray after, afterVectors;
    database->GetResultsReferencedByClients(&after, &afterVectors);
    // (2, 1) was shared by both clients, so it outlives pFirst through the registration of
    // pSecond.
    EXPECT_EQ(Pairs(after), (std::vector<std::pair<int, int>>{{1, -1}, {2, 1}}));
    krtest::ExpectAssert([&] { database->GetResultsReferencedByClients(&after, nullptr); }, "pScalars && pVectors");
}

// Three loaded states with scalars 7 and (8, 1) and vector 9; state 2 is
// held by a frame.
struct Unloading : ::testing::Test
{
    void SetUp() override
    {
        KRResultIDArray scalars = ResultIDs({{7, -1}, {8, 1}});
        KRResultIDArray vectors = ResultIDs({{9, -1}});
        KRStateSpec spec;
        spec.m_paScalarResultIDs = &scalars;
        spec.m_paVectorResultIDs = &vectors;
        ASSERT_TRUE(loaded.database->AddStates(Ints({1, 2, 3}), spec, false, nullptr));
        // This reference keeps state 2 through an unload. The client registered next uses scalar 7
        // alone, which leaves (8, 1) and vector 9 unused.
        frame = loaded.database->GetStateByID(2);
        loaded.database->RegisterClientResultUsage(this, ResultIDs({{7, -1}}), ResultIDs({}));
    }
    std::vector<int> StateIDs() const
    {
        std::vector<int> ids;
        for (int i = 0; i < loaded.database->GetNumStates(); ++i)
            ids.push_back(loaded.database->GetState(i)->GetID());
        return ids;
    }
    // Reaches the model through the held reference, not the state list, so it works whatever the
    // unload removes from that list. The state must have a model at index 0.
    const KRDataFEMModel& Held() const { return *frame->GetFEMModel(0); }

    // Members are destroyed in reverse order, so the frame releases its state before the database
    // goes away.
    LoadedDatabase loaded;
    zvl::ref<KRDataState> frame;
};

TEST_F(Unloading, SwitchOnDropsUnheldStatesAndUnusedResults)
{
    DatabaseLog log;
    EXPECT_TRUE(loaded.database->DeleteUnreferencedItems());
    EXPECT_EQ(StateIDs(), std::vector<int>{2});
    // The logged positions are those of the full list: ID 3 at 2, ID 1 at 0 and ID 2 at 1. Had
    // state 0 been taken out before state 2 was reported, ID 2 would show up at position 0.
    EXPECT_TRUE(log.Contains("State 2, ID: 3  deleted"));
    EXPECT_TRUE(log.Contains("State 0, ID: 1  deleted"));
    EXPECT_TRUE(log.Contains("State 1, ID 2:  2 results deleted"));
    EXPECT_NE(Held().GetScalarByID(KRResultID(7, -1)), nullptr);
    EXPECT_EQ(Held().GetScalarByID(KRResultID(8, 1)), nullptr);
    EXPECT_EQ(Held().GetVectorByID(KRResultID(9, -1)), nullptr);
}

TEST_F(Unloading, SwitchOffKeepsAllButStaleOnes)
{
    loaded.database->SetDeleteUnreferencedData(false);
    EXPECT_FALSE(loaded.database->GetDeleteUnreferencedData());
    EXPECT_TRUE(loaded.database->DeleteUnreferencedItems());
    EXPECT_EQ(StateIDs(), (std::vector<int>{1, 2, 3}));
    EXPECT_NE(Held().GetScalarByID(KRResultID(8, 1)), nullptr);

    // Stale and unused: dropped; stale but used by a client: kept, and the
    // mark stays until cleared.
    loaded.database->SetResultAsStale(KRFEM_RESTYPE_SCALAR, KRResultID(8, 1));
    loaded.database->SetResultAsStale(KRFEM_RESTYPE_SCALAR, KRResultID(7, -1));
    // Taken before the unload, so the check below proves that the very same object was kept and
    // not a newly read one.
    KRDataScalarResult* pUsed = frame->GetFEMModel(0)->GetScalarByID(KRResultID(7, -1));
    EXPECT_TRUE(loaded.database->DeleteUnreferencedItems());
    EXPECT_EQ(StateIDs(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Held().GetScalarByID(KRResultID(8, 1)), nullptr);
    EXPECT_EQ(Held().GetScalarByID(KRResultID(7, -1)), pUsed);
    EXPECT_TRUE(loaded.database->IsObjectStale(pUsed));
    loaded.database->ClearStaleFlags();
    EXPECT_FALSE(loaded.database->IsObjectStale(pUsed));
}

TEST_F(Unloading, DatabaseWithoutInterfaceDeletesNothing)
{
    zvl::ref<KRDatabase> bare(new KRDatabase(nullptr));
    zvl::ref<KRDataState> state(new KRDataState);
    state->SetID(1);
    bare->AddState(state.p());
    // Drops the test's own reference. With it, the state would count as held and would survive for
    // another reason than the missing interface.
    state = nullptr;
    EXPECT_TRUE(bare->DeleteUnreferencedItems());
    EXPECT_EQ(bare->GetNumStates(), 1);
}

TEST_F(Unloading, StaleMarksByResultType)
{
    KRDatabase& database = *loaded.database;
    const KRDataFEMModel& model = Held();
    database.SetResultAsStale(KRFEM_RESTYPE_VECTOR, KRResultID(9, -1));
    EXPECT_TRUE(database.IsObjectStale(const_cast<KRDataVectorResult*>(model.GetVectorByID(KRResultID(9, -1)))));
    // Scalars are matched by id and section together: marking (8, 2) must not touch the loaded (8,
    // 1).
    database.SetResultAsStale(KRFEM_RESTYPE_SCALAR, KRResultID(8, 2));   // not held: skipped
    EXPECT_FALSE(database.IsObjectStale(const_cast<KRDataScalarResult*>(model.GetScalarByID(KRResultID(8, 1)))));
    for (KRFEMResultType eType : {KRFEM_RESTYPE_VISIBILITY, KRFEM_RESTYPE_ELEMENT})
        ExpectAssertMessage([&] { database.SetResultAsStale(eType, KRResultID(9, -1)); }, "Result type not handled!");
    database.ClearStaleFlags();
}

TEST(KRDatabaseStale, DisplacementMarksIgnoreTheSection)
{
    LoadedDatabase loaded;
    KRIntArray displacements = Ints({4}), transformations = Ints({5});
    KRStateSpec spec;
    spec.m_paiDisplacementIDs = &displacements;
    spec.m_paiTransformationIDs = &transformations;
    ASSERT_TRUE(loaded.database->AddState(1, spec, false, nullptr, nullptr));
    KRDataFEMModel* pModel = loaded.database->GetFEMModel(1, 0);
    // Section 7 exists nowhere in the request; displacements are found by id 4 alone.
    loaded.database->SetResultAsStale(KRFEM_RESTYPE_DISPLACEMENT, KRResultID(4, 7));
    EXPECT_TRUE(loaded.database->IsObjectStale(pModel->GetDisplacementsByID(4)));
    loaded.database->SetTransformationResultAsStale(5);
    EXPECT_TRUE(loaded.database->IsObjectStale(pModel->GetTransformationsByID(5)));
    // Marked objects are read again by the next load that asks for them.
    ASSERT_TRUE(loaded.database->AddState(1, spec, false, nullptr, nullptr));
    EXPECT_EQ(loaded.fake->Reads("GetDisplacement", 4), 2);
    EXPECT_EQ(loaded.fake->Reads("GetTransformations", 5), 2);
    // Looks the object up again after the reload, so the check concerns the displacements the
    // model holds now.
    EXPECT_FALSE(loaded.database->IsObjectStale(pModel->GetDisplacementsByID(4)));
}

} // namespace
