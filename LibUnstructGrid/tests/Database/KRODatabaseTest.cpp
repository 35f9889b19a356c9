/*
 * Checks how a database holds its states, metadata and sets, using hand-made records instead of
 * loaded data. The tests keep their own references to states and sets and read the reference
 * counts to see when the database takes or drops its share. Lookups by id have to follow each
 * change to the lists, including ids changed in place without a call to the database.
 */
#include "Database/KRODatabase.h"

#include "DataModel/KRODataSets.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "zvlRef.h"

#include "DatabaseTestSupport.h"
#include "FakeDataInterface.h"

#include <gtest/gtest.h>

namespace {

using StateRef = zvl::ref<KRDataState>;

// Makes a state with an id but no models. The returned reference is the only one, so a count of 1
// later means that nobody else holds the state.
StateRef NewState(int iID)
{
    StateRef state(new KRDataState);
    state->SetID(iID);
    return state;
}

TEST(KRDatabase, NewDatabaseOwnsMetadataAndSetManager)
{
    zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
    EXPECT_EQ(database->GetID(), -1);
    EXPECT_EQ(database->GetInterface(), nullptr);
    ASSERT_NE(database->GetMetaData(), nullptr);
    ASSERT_NE(database->GetSetManager(), nullptr);
    // Metadata and set manager exist even without an interface, and the set manager points back to
    // its database.
    EXPECT_EQ(database->GetSetManager()->GetParent(), database.p());
    EXPECT_EQ(database->GetNumStates(), 0);
}

TEST(KRDatabase, StatesAreHeldFoundByIdAndReleased)
{
    // Both states are created outside the inner block so that their counts can still be read once
    // the database is gone.
    StateRef a = NewState(4);
    StateRef b = NewState(9);
    {
        zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
        EXPECT_EQ(database->AddState(a.p()), 0);
        EXPECT_EQ(database->AddState(b.p()), 1);
        EXPECT_EQ(a->refCount(), 2);
        EXPECT_EQ(a->GetParent(), database.p());
        EXPECT_EQ(database->GetStateByID(9), b.p());
        EXPECT_EQ(database->GetStateIndex(9), 1);
        EXPECT_EQ(database->GetStateByID(5), nullptr);
        krtest::ExpectAssert([&] { database->AddState(NewState(-1).p()); }, "!pState->FindID(-1)");

        EXPECT_TRUE(database->DeleteStateByID(4));
        EXPECT_FALSE(database->DeleteStateByID(4));
        EXPECT_EQ(a->refCount(), 1);
        // One state is left, so a size of 2 adds an empty slot at index 1. Reading it gives null,
        // and deleting it must work without a state there.
        database->SetNumStates(2);
        EXPECT_EQ(database->GetState(1), nullptr);
        database->DeleteState(1);
        EXPECT_EQ(database->GetNumStates(), 1);
    }
    // The database still held b when it was destroyed, so its destructor must have dropped that
    // reference.
    EXPECT_EQ(b->refCount(), 1);
}

// The id lookups answer from a map of the loaded states; every change of the
// list or of a state's id must reach it, and the first state of an id wins.
TEST(KRDatabase, StateLookupsByIdFollowTheStateList)
{
    zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
    StateRef a = NewState(4), b = NewState(9), c = NewState(4);
    database->AddState(a.p());
    database->AddState(b.p());
    database->AddState(c.p());
    EXPECT_EQ(database->GetStateByID(4), a.p());
    EXPECT_EQ(database->GetStateIndex(4), 0);
    // The id is known, but the state has no model at index 0, so the answer is null.
    EXPECT_EQ(database->GetFEMModel(4, 0), nullptr);

    // Once a has given up id 4, the lookup must move on to c, which was hidden behind it.
    a->SetID(7);
    EXPECT_EQ(database->GetStateByID(4), c.p());
    EXPECT_EQ(database->GetStateIndex(7), 0);
    const KRDatabase& constDatabase = *database;
    EXPECT_EQ(constDatabase.GetStateByID(7), a.p());

    // Removing a shifts b to index 0 and c to index 1, so remembered positions have to be renewed
    // as well.
    database->DeleteState(0);
    EXPECT_EQ(database->GetStateByID(7), nullptr);
    EXPECT_EQ(database->GetStateIndex(4), 1);
    EXPECT_EQ(database->GetStateIndex(9), 0);

    // Growing adds an empty slot that lookups must pass over. Shrinking to 1 keeps b and drops c,
    // the last state with id 4.
    database->SetNumStates(3);
    EXPECT_EQ(database->GetStateIndex(4), 1);
    database->SetNumStates(1);
    EXPECT_EQ(database->GetStateByID(4), nullptr);
    EXPECT_EQ(database->GetStateByID(9), b.p());
    EXPECT_EQ(database->GetStateByID(-1), nullptr);
}

// State infos by id through the database's map answer what a search of
// the metadata's list answers (the first info with the id), also after the
// list grew, lost an entry or had an id changed in place.
TEST(KRDatabase, StateInfoByIdEqualsASearchOfTheList)
{
    zvl::ref<KRDatabase> database(new KRDatabase(new dbtest::FakeDataInterface));
    KRDataStateInfoINPArray& infos = database->GetMetaData()->GetStates();
    auto add = [&](int iID) {
        auto* pInfo = new KRDataStateInfo;
        pInfo->SetID(iID);
        infos.Add(pInfo);
    };
    // The range takes in negative ids, the absent even ids and values beyond the largest id in it,
    // so misses are compared as well as hits.
    auto expectSame = [&](const char* pszWhen) {
        for (int iID = -2; iID < 40; ++iID)
            EXPECT_EQ(infos.GetByID(iID), database->GetStateInfoByID(iID)) << pszWhen << " id " << iID;
    };
    expectSame("empty");
    for (int iID = 1; iID <= 30; iID += 2) add(iID);
    add(7);  // a repeated id: the first one is answered
    expectSame("filled");
    add(32);
    expectSame("grown");
    // Index 3 holds the first info with id 7, after 1, 3 and 5. Its removal makes the repeated 7
    // near the end the right answer.
    infos.RemoveAt(3);  // releases the info
    expectSame("one removed");
    // Id 1 moves from index 0 to index 4, which held 11 until now. The size of the list stays the
    // same, so a size check alone would not notice the change.
    infos.GetAt(0)->SetID(99);
    infos.GetAt(4)->SetID(1);
    expectSame("ids changed in place");
    zvl::ref<KRDatabase> none(new KRDatabase(new dbtest::FakeDataInterface));
    EXPECT_EQ(nullptr, none->GetStateInfoByID(1));
}

TEST(KRDatabase, ClearAllDropsStatesMetadataAndSets)
{
    zvl::ref<KRDatabase> database(new KRDatabase(new dbtest::FakeDataInterface));
    EXPECT_NE(database->GetInterface(), nullptr);
    StateRef state = NewState(1);
    database->AddState(state.p());
    // The list takes over the bare pointer, so the test must not delete it.
    auto* pInfo = new KRDataStateInfo;
    pInfo->SetID(1);
    database->GetMetaData()->GetStates().Add(pInfo);
    zvl::ref<KRDataSet> set(new KRDataSet);
    database->GetSetManager()->AddSet(set.p());

    // The counts of 1 below show that the database let go of the state and the set. The metadata
    // and the set manager themselves remain and are only emptied.
    database->ClearAll();
    EXPECT_EQ(database->GetNumStates(), 0);
    EXPECT_EQ(state->refCount(), 1);
    EXPECT_EQ(database->GetMetaData()->GetStates().GetSize(), 0);
    EXPECT_EQ(database->GetSetManager()->GetNumSets(), 0);
    EXPECT_EQ(set->refCount(), 1);
}

} // namespace
