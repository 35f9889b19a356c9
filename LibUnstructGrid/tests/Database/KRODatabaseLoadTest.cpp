// State and set loading through the fake data interface.

#include "Database/KRODatabase.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataSets.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "Database/KROResultCalculatorManager.h"

#include "../DataModel/FakeResultCalculators.h"
#include "DatabaseTestSupport.h"
#include "LoadingFakeInterface.h"
#include "KeptObjectsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace dbtest;

// A default request names no results or sets, so loading with it brings in the state with its
// models and geometry.
KRStateSpec NoResults()
{
    return KRStateSpec();
}

// A request of one result of every kind of the directory, with the given
// scalars; the lists live as long as the record.
struct EveryKind
{
    explicit EveryKind(KRResultIDArray aScalars) : scalars(std::move(aScalars)) {}
    // The spec stores pointers to this record's own lists. The record must stay alive and in place
    // for as long as the spec is used, so callers keep it in a named local.
    KRStateSpec Spec()
    {
        KRStateSpec spec;
        spec.m_paScalarResultIDs = &scalars;
        spec.m_paVectorResultIDs = &vectors;
        spec.m_paTensorResultIDs = &tensors;
        spec.m_paElementResultIDs = &elements;
        spec.m_paiDisplacementIDs = &displacements;
        spec.m_paiTransformationIDs = &transformations;
        spec.m_paiVisibilityIDs = &visibility;
        return spec;
    }
    KRResultIDArray scalars;
    KRResultIDArray vectors = ResultIDs({{9, -1}}), tensors = ResultIDs({{10, -1}}), elements = ResultIDs({{12, -1}});
    KRIntArray displacements = Ints({4}), transformations = Ints({5}), visibility = Ints({6});
};

// ---------------------------------------------------------------------------
// Sets

TEST(KRDatabaseSets, ReadsListedSetsOnce)
{
    struct Case
    {
        const char* pszName;
        std::vector<int> ids;
        bool bResult;
        std::vector<int> loaded;   // set ids held afterwards
        const char* pszLog;
    };
    // Negative ids are passed over without an error, while an unknown or unreadable id ends the
    // call: in {3, 99, 4} set 3 stays loaded and 4 is never reached. A null log text means that no
    // message is checked.
    const std::vector<Case> cases = {
        {"empty list", {}, true, {}, nullptr},
        {"negative ids", {-1, -4}, true, {}, nullptr},
        {"repeated ids", {3, 3, 4}, true, {3, 4}, "Set loaded from current interface. ID: 4"},
        {"an id the directory lacks", {3, 99, 4}, false, {3}, "Illegal set ID specified"},
        {"a set the interface cannot read", {3, 5, 4}, false, {3}, "Error reading set. ID: 5."},
    };
    for (const Case& c : cases)
    {
        DatabaseLog log;
        LoadedDatabase loaded;
        // Set 5 fails in each case, but the last one alone asks for it.
        loaded.fake->failures.insert({"GetSet", 5});
        KRIntArray ids = Ints(c.ids);
        EXPECT_EQ(loaded.database->AddSets(&ids, nullptr), c.bResult) << c.pszName;
        KRIntArray held;
        loaded.database->GetSetManager()->GetSetIDs(&held);
        EXPECT_EQ(Vec(held), c.loaded) << c.pszName;
        if (c.pszLog)
        {
            EXPECT_TRUE(log.Contains(c.pszLog)) << c.pszName;
        }
        // A second call reads nothing again.
        const int iReads = loaded.fake->Reads("GetSet");
        EXPECT_EQ(loaded.database->AddSets(&ids, nullptr), c.bResult) << c.pszName;
        // Set 3 was read by the first call wherever anything was loaded, and the repeat must not
        // raise that count. A call that failed fails again, since the bad id is still in the list.
        EXPECT_EQ(loaded.fake->Reads("GetSet", 3), c.loaded.empty() ? 0 : 1) << c.pszName;
        // The total is allowed to grow, because set 5 never got loaded and may be tried again.
        EXPECT_GE(loaded.fake->Reads("GetSet"), iReads);
    }
}

TEST(KRDatabaseSets, SetRequestsListTheLoadedGeometries)
{
    // Two states with a geometry each: state 1 has geometry 0 and state 2 has geometry 1, so both
    // geometries are loaded when the set is asked for.
    LoadedDatabase loaded(Directory{2, {0, 1}});
    KRStateSpec spec;
    ASSERT_TRUE(loaded.database->AddState(1, spec, false, nullptr, nullptr));
    ASSERT_TRUE(loaded.database->AddState(2, spec, false, nullptr, nullptr));
    // Sets asked together with a state are read once, after its geometry.
    KRIntArray sets = Ints({4});
    spec.m_paiSetIDs = &sets;
    // State 2 is already loaded, yet its request still has to bring in the set it names.
    ASSERT_TRUE(loaded.database->AddState(2, spec, false, nullptr, nullptr));
    EXPECT_NE(loaded.database->GetSetManager()->GetSetByID(4), nullptr);
    EXPECT_EQ(loaded.fake->Reads("GetSet", 4), 1);
}

TEST(KRDatabaseSets, DatabaseWithoutInterfaceLoadsNothing)
{
    zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
    KRIntArray ids = Ints({3, 99});
    // Without an interface the call succeeds and leaves the list unread: even 99, which a
    // connected database refuses, gives true.
    EXPECT_TRUE(database->AddSets(&ids, nullptr));
    EXPECT_EQ(database->GetSetManager()->GetNumSets(), 0);
    // The assertion is the refusal checked here; its false return adds nothing.
    krtest::ExpectAssert([&] { static_cast<void>(database->AddSets(nullptr, nullptr)); }, "paiSetIDs");
}

// ---------------------------------------------------------------------------
// States and geometry sharing

TEST(KRDatabaseStates, StatesShareGeometryById)
{
    DatabaseLog log;
    LoadedDatabase loaded;
    KRDatabase& database = *loaded.database;
    for (int iState : {1, 2, 3})
        ASSERT_TRUE(database.AddState(iState, NoResults(), false, nullptr, nullptr));
    ASSERT_EQ(database.GetNumStates(), 3);
    EXPECT_EQ(loaded.fake->Reads("GetGeometry", 0), 1);
    // State 1 reads geometry 0, then states 2 and 3 each reuse it, which makes two messages for
    // three new states.
    EXPECT_EQ(log.CountOf("Geometry reused from another state. GeoID: 0"), 2);
    EXPECT_EQ(log.CountOf("Adding a new state with id: "), 3);
    // A raw pointer on purpose: a counted reference held here would raise the count expected below
    // from 3 to 4.
    const KRDataFEMGeometry* pShared = database.GetFEMModel(1, 0)->GetGeometry();
    EXPECT_EQ(database.GetFEMModel(3, 0)->GetGeometry(), pShared);
    EXPECT_EQ(pShared->refCount(), 3);

    // Out of order: the cached index misses and the search finds state 1.
    ASSERT_TRUE(database.AddState(1, NoResults(), false, nullptr, nullptr));
    EXPECT_EQ(database.GetNumStates(), 3);
    EXPECT_EQ(loaded.fake->Reads("GetGeometry"), 1);
}

// A load first tries the directory record after the last one loaded; it
// must take that record only when its id is the requested one.
TEST(KRDatabaseStates, EachStateGetsItsOwnGeometryInAnyLoadOrder)
{
    // Each order makes the guess of the next record miss at least once. In {1, 3} the record after
    // state 1 is state 2; in {2, 1, 3} the guess after 2 is 3, and the one after 1 is 2.
    const std::vector<std::vector<int>> orders = {{1, 3}, {3, 1}, {2, 1, 3}};
    for (const std::vector<int>& order : orders)
    {
        LoadedDatabase loaded(Directory{3, {10, 20, 30}});
        for (int iState : order)
        {
            ASSERT_TRUE(loaded.database->AddState(iState, NoResults(), false, nullptr, nullptr))
                << testing::PrintToString(order);
            const KRDataFEMModel* pModel = loaded.database->GetFEMModel(iState, 0);
            ASSERT_NE(pModel, nullptr) << testing::PrintToString(order) << " state " << iState;
            // The directory gives state n the geometry 10 * n, so a wrongly taken record shows:
            // state 3 loaded with the record of state 2 would hold geometry 20 instead of 30.
            EXPECT_EQ(pModel->GetGeometry()->GetID(), 10 * iState)
                << testing::PrintToString(order) << " state " << iState;
        }
    }
}

// Loaded states are found by id through a map; it must follow ids changed
// on the states themselves and states removed from the list.
TEST(KRDatabaseStates, FindsLoadedStatesAfterTheirIdsChange)
{
    LoadedDatabase loaded(Directory{4, {}});
    KRDatabase& database = *loaded.database;
    for (int iState : {1, 2, 3})
        ASSERT_TRUE(database.AddState(iState, NoResults(), false, nullptr, nullptr));
    KRDataState* pSecond = database.GetStateByID(2);
    // The id changes on the state itself, without a call to the database. The next request for 4
    // must find this object, or the list would grow to four states.
    pSecond->SetID(4);
    ASSERT_TRUE(database.AddState(4, NoResults(), false, nullptr, nullptr));
    EXPECT_EQ(database.GetNumStates(), 3);
    EXPECT_EQ(database.GetStateByID(4), pSecond);
    database.DeleteStateByID(4);
    ASSERT_TRUE(database.AddState(4, NoResults(), false, nullptr, nullptr));
    EXPECT_EQ(database.GetNumStates(), 3);
    // The deletion leaves states 1 and 3, so the newly made state 4 is appended at index 2.
    EXPECT_EQ(database.GetState(2)->GetID(), 4);
    // No loaded state carries id 2 since the renaming, so this request makes a new one and the
    // count rises to 4.
    ASSERT_TRUE(database.AddState(2, NoResults(), false, nullptr, nullptr));
    EXPECT_EQ(database.GetNumStates(), 4);
}

// Directory entries are found by id through a map checked against the
// directory, which the host may change between loads.
TEST(KRDatabaseStates, FindsDirectoryEntriesOutOfOrderAndAfterTheDirectoryChanges)
{
    DatabaseLog log;
    LoadedDatabase loaded(Directory{4, {}});
    KRDatabase& database = *loaded.database;
    // A reference to the live directory: the edits below act on the database directly, with no
    // call that tells it about them.
    KRDataStateInfoINPArray& infos = database.GetMetaData()->GetStates();
    for (int iState : {4, 2, 3, 1})
        ASSERT_TRUE(database.AddState(iState, NoResults(), false, nullptr, nullptr)) << iState;
    // State 4 is loaded first and so sits at index 0, but it must be tied to the entry with id 4,
    // not to the first entry of the directory.
    EXPECT_EQ(database.GetState(0)->GetMetaData(), infos.GetByID(4));

    infos.GetByID(2)->SetID(7);
    // A state with id 2 is still loaded, but the directory no longer lists that id, and the
    // directory decides whether a request is accepted.
    EXPECT_FALSE(database.AddState(2, NoResults(), false, nullptr, nullptr));
    EXPECT_TRUE(log.Contains("No state found or specified"));
    ASSERT_TRUE(database.AddState(7, NoResults(), false, nullptr, nullptr));
    // Renaming leaves the entry in its place, so id 7 is found at index 1, where id 2 was.
    EXPECT_EQ(database.GetStateByID(7)->GetMetaData(), infos.GetAt(1));

    // Entries removed and added.
    infos.DeleteByID(4);
    EXPECT_FALSE(database.AddState(4, NoResults(), false, nullptr, nullptr));
    auto* pInfo = new KRDataStateInfo;
    pInfo->SetID(4);
    // The model and geometry ids are copied from an existing entry, so that loading state 4 finds
    // a model and a geometry to work with.
    pInfo->SetModelIDs(infos.GetAt(0)->GetModelIDs());
    pInfo->SetGeometryIDs(infos.GetAt(0)->GetGeometryIDs());
    infos.Add(pInfo);
    ASSERT_TRUE(database.AddState(4, NoResults(), false, nullptr, nullptr));
    // State 4 was loaded earlier from the entry now removed. After this load it must refer to the
    // new entry with the same id.
    EXPECT_EQ(database.GetStateByID(4)->GetMetaData(), pInfo);
}

TEST(KRDatabaseStates, ForceOrStaleReadsTheGeometryOfThatStateAgain)
{
    // Both ways of asking for a fresh geometry must end alike: the force flag on the request for
    // state 2, and a stale mark on geometry 0 set beforehand.
    for (bool bForce : {true, false})
    {
        DatabaseLog log;
        LoadedDatabase loaded;
        KRDatabase& database = *loaded.database;
        ASSERT_TRUE(database.AddState(1, NoResults(), false, nullptr, nullptr));
        KRDataFEMGeometry* pOld = database.GetFEMModel(1, 0)->GetGeometry();
        if (!bForce)
        {
            database.SetGeometryAsStale(0);
            EXPECT_TRUE(database.IsObjectStale(pOld));
        }
        ASSERT_TRUE(database.AddState(2, NoResults(), bForce, nullptr, nullptr));
        // This message is logged in both runs too, so it does not prove that nothing was read. The
        // read count and the pointers below tell that state 2 got a new object.
        EXPECT_TRUE(log.Contains("Geometry reused from another state. GeoID: 0"));
        EXPECT_EQ(loaded.fake->Reads("GetGeometry", 0), 2);
        // State 1 keeps the object it had. The new geometry goes to the requested state alone, and
        // the stale mark on the old object is gone after the load.
        EXPECT_EQ(database.GetFEMModel(1, 0)->GetGeometry(), pOld);
        EXPECT_NE(database.GetFEMModel(2, 0)->GetGeometry(), pOld);
        EXPECT_FALSE(database.IsObjectStale(pOld));
        // Two objects with one id now.
        EXPECT_FALSE(database.VerifyFEMGeometryIDs());
    }
}

TEST(KRDatabaseStates, ModelsAndGeometryIdsFromTheDirectory)
{
    struct Case
    {
        const char* pszName;
        std::function<void(KRDatabaseMetaData*)> change;
        bool bResult;
        int iNumModels;
        const char* pszLog;
    };
    // A model that is left out is no error: the first three cases succeed with a state that has no
    // models. A model without any geometry id to use is refused, and the state made for it stays
    // with 0 models.
    const std::vector<Case> cases = {
        {"model not read from the interface",
         [](KRDatabaseMetaData* p) { p->GetModels().GetByID(0)->SetReadFromInterface(false); }, true, 0, nullptr},
        {"model without directory entry", [](KRDatabaseMetaData* p) { p->GetModels().DeleteByID(0); }, true, 0,
         nullptr},
        {"state lists another model", [](KRDatabaseMetaData* p) { p->GetStates().GetByID(1)->SetModelIDs(Ints({2})); },
         true, 0, nullptr},
        {"state without models takes the first geometry id",
         [](KRDatabaseMetaData* p) {
             // With no models listed, the load falls back on the directory's geometry list and
             // makes one model from its first id, here 9.
             p->GetStates().GetByID(1)->SetModelIDs(Ints({}));
             p->GetGeometries().GetAt(0)->SetGeometryIDs(Ints({9}));
         },
         true, 1, "Geometry loaded from current interface. GeoID: 9"},
        {"state without models and no geometry ids",
         [](KRDatabaseMetaData* p) {
             // Both lists must be emptied to get the refusal; with the geometry list left filled,
             // the fallback of the case above would apply.
             p->GetStates().GetByID(1)->SetModelIDs(Ints({}));
             p->GetGeometries().GetAt(0)->SetGeometryIDs(Ints({}));
         },
         false, 0, "No geometry found or specified."},
        // Lists from a file may disagree in length: no geometry id is named.
        {"fewer geometry ids than models",
         [](KRDatabaseMetaData* p) { p->GetStates().GetByID(1)->SetGeometryIDs(Ints({})); }, false, 0,
         "No geometry found or specified."},
        {"unknown state", [](KRDatabaseMetaData* p) { p->GetStates().GetByID(1)->SetID(40); }, false, -1,
         "No state found or specified"},
    };
    for (const Case& c : cases)
    {
        DatabaseLog log;
        LoadedDatabase loaded;
        c.change(loaded.database->GetMetaData());
        KRError error;
        EXPECT_EQ(loaded.database->AddState(1, NoResults(), false, nullptr, &error), c.bResult) << c.pszName;
        const KRDataState* pState = loaded.database->GetStateByID(1);
        // -1 stands for no state at all, which differs from 0, a state without models. An unknown
        // state id fails before a state is made.
        EXPECT_EQ(pState ? pState->GetNumFEMModels() : -1, c.iNumModels) << c.pszName;
        if (c.pszLog)
        {
            EXPECT_TRUE(log.Contains(c.pszLog)) << c.pszName;
        }
        // Mended fault: a refusal reached the caller without its reason.
        if (!c.bResult)
        {
            EXPECT_EQ(KRError::KR_ERR_USER_DEFINED_MESSAGE, error.GetError()) << c.pszName;
            EXPECT_EQ(KRString(c.pszLog), error.GetUserDefinedErrorMessage()) << c.pszName;
        }
    }
}

// Pins a mended fault: a directory entry without a state id (-1) made a new
// state that the state list refused, and the load went on with it freed.
TEST(KRDatabaseStates, RefusesAStateWithoutAnId)
{
    DatabaseLog log;
    LoadedDatabase loaded;
    // The request for -1 now equals the id of an entry, so a plain comparison of ids would accept
    // it. The refusal must come before a state is made or a geometry read.
    loaded.database->GetMetaData()->GetStates().GetByID(1)->SetID(-1);
    EXPECT_FALSE(loaded.database->AddState(-1, NoResults(), false, nullptr, nullptr));
    EXPECT_TRUE(log.Contains("No state found or specified"));
    EXPECT_EQ(loaded.database->GetNumStates(), 0);
    EXPECT_EQ(loaded.fake->Reads("GetGeometry"), 0);
}

TEST(KRDatabaseStates, DatabaseWithoutInterfaceAddsNoState)
{
    zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
    database->SetID(1);
    // As with sets, a database without an interface reports success and adds nothing, so the
    // return value alone does not tell that a state was loaded.
    EXPECT_TRUE(database->AddState(1, NoResults(), false, nullptr, nullptr));
    EXPECT_EQ(database->GetNumStates(), 0);
}

TEST(KRDatabaseStates, AddStatesStopsAtTheFirstFailure)
{
    LoadedDatabase loaded;
    // State 2 needs both edits to fail: without models it would otherwise take the first geometry
    // id of the directory.
    loaded.database->GetMetaData()->GetStates().GetByID(2)->SetModelIDs(Ints({}));
    loaded.database->GetMetaData()->GetGeometries().GetAt(0)->SetGeometryIDs(Ints({}));
    EXPECT_FALSE(loaded.database->AddStates(Ints({1, 2, 3}), NoResults(), false, nullptr));
    // State 2 is present although its load failed, because its entry is made before the geometry
    // is looked up. State 3 is never tried.
    EXPECT_NE(loaded.database->GetStateByID(2), nullptr);
    EXPECT_EQ(loaded.database->GetStateByID(3), nullptr);
    EXPECT_TRUE(loaded.database->AddStates(Ints({}), NoResults(), false, nullptr));
}

// ---------------------------------------------------------------------------
// Results

TEST(KRDatabaseStates, ReadsEveryKindOnceAndReusesIt)
{
    DatabaseLog log;
    LoadedDatabase loaded;
    KRDatabase& database = *loaded.database;
    // The id -1 in the list is passed over: the load succeeds and the model ends up with two
    // scalars, 7 and (8, 2).
    EveryKind every(ResultIDs({{7, -1}, {8, 2}, {-1, -1}}));
    const KRStateSpec spec = every.Spec();
    ASSERT_TRUE(database.AddState(1, spec, false, nullptr, nullptr));
    const KRDataFEMModel* pModel = database.GetFEMModel(1, 0);
    ASSERT_NE(pModel, nullptr);
    EXPECT_NE(pModel->GetScalarByID(KRResultID(7, -1)), nullptr);
    EXPECT_NE(pModel->GetScalarByID(KRResultID(8, 2)), nullptr);
    EXPECT_NE(pModel->GetVectorByID(KRResultID(9, -1)), nullptr);
    EXPECT_NE(pModel->GetTensorByID(KRResultID(10, -1)), nullptr);
    EXPECT_NE(pModel->GetElementResultByID(KRResultID(12, -1)), nullptr);
    EXPECT_NE(pModel->GetDisplacementsByID(4), nullptr);
    EXPECT_NE(pModel->GetTransformationsByID(5), nullptr);
    EXPECT_NE(pModel->GetVisibilityResultByID(6), nullptr);
    EXPECT_TRUE(log.Contains("Scalar result Stress Load time "));
    EXPECT_TRUE(log.Contains("Tranformation result Rigid motion Load time "));
    EXPECT_TRUE(log.Contains("AddState() done. Time used: "));

    // Copies the whole call list, so the comparison after the second load catches a further
    // interface call of whatever kind, not just repeated reads of results.
    const std::vector<std::string> before = loaded.fake->calls;
    ASSERT_TRUE(database.AddState(1, spec, false, nullptr, nullptr));
    EXPECT_EQ(loaded.fake->calls, before);

    // Forced, every item is read again and replaces the old object.
    const qlntest::KeptObjects<KRDataScalarResult> old(pModel->GetScalarByID(KRResultID(7, -1)));
    ASSERT_TRUE(database.AddState(1, spec, true, nullptr, nullptr));
    for (const char* pszRead : {"GetScalar", "GetVector", "GetTensor", "GetElementResult", "GetDisplacement",
                                "GetTransformations", "GetVisibility", "GetGeometry"})
        EXPECT_EQ(loaded.fake->Reads(pszRead), std::string(pszRead) == "GetScalar" ? 4 : 2) << pszRead;
    EXPECT_NE(pModel->GetScalarByID(KRResultID(7, -1)), old[0]);
    // The count stays at 2 because a result read again takes the place of the one with the same id
    // instead of being added beside it.
    EXPECT_EQ(pModel->GetNumScalars(), 2);
}

TEST(KRDatabaseStates, StaleResultsAreReadAgain)
{
    LoadedDatabase loaded;
    KRDatabase& database = *loaded.database;
    KRResultIDArray scalars = ResultIDs({{7, -1}});
    KRIntArray visibility = Ints({6});
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &scalars;
    spec.m_paiVisibilityIDs = &visibility;
    ASSERT_TRUE(database.AddState(1, spec, false, nullptr, nullptr));
    // The counted reference keeps the old result alive after the model replaces it, so its pointer
    // still names a real object in the last check.
    zvl::ref<KRDataScalarResult> old(database.GetFEMModel(1, 0)->GetScalarByID(KRResultID(7, -1)));
    KRDataScalarResult* pOld = old.p();
    database.SetResultAsStale(KRFEM_RESTYPE_SCALAR, KRResultID(7, -1));
    EXPECT_TRUE(database.IsObjectStale(pOld));
    ASSERT_TRUE(database.AddState(1, spec, false, nullptr, nullptr));
    EXPECT_EQ(loaded.fake->Reads("GetScalar", 7), 2);
    // The visibility result was not marked, so the second load reuses it: a stale mark affects the
    // marked object and not the whole request.
    EXPECT_EQ(loaded.fake->Reads("GetVisibility", 6), 1);
    EXPECT_FALSE(database.IsObjectStale(pOld));
}

TEST(KRDatabaseStates, RequestsTheDirectoryRefusesFail)
{
    struct Case
    {
        const char* pszName;
        KRResultIDArray scalars;
        KRIntArray displacements;
        const char* pszLog;
    };
    // Scalar 7 has no sections and accepts -1 alone. Scalar 8 has sections and needs one it
    // offers: 1 and 2 are loaded elsewhere in these tests, while -1 and 3 are refused with
    // different messages.
    const std::vector<Case> cases = {
        {"unknown scalar", ResultIDs({{70, -1}}), Ints({}), "Could not find meta data for scalar result with ID: 70"},
        {"section on a result without sections", ResultIDs({{7, 2}}), Ints({}),
         "Section 2 specified for results with no section information: \"Pressure\""},
        {"no section on a result with sections", ResultIDs({{8, -1}}), Ints({}),
         "Illegal result section specified: -1"},
        {"section the result does not offer", ResultIDs({{8, 3}}), Ints({}),
         "Section \"Layer 3\" not available for result \"Stress\""},
        {"unknown displacement", ResultIDs({}), Ints({40}),
         "Could not find meta data for displacement result with ID: 40"},
    };
    for (const Case& c : cases)
    {
        DatabaseLog log;
        LoadedDatabase loaded;
        // The cases are const and the spec takes pointers to lists that can be changed, so each
        // run works on its own copies.
        KRResultIDArray scalars = c.scalars;
        KRIntArray displacements = c.displacements;
        KRStateSpec spec;
        spec.m_paScalarResultIDs = &scalars;
        spec.m_paiDisplacementIDs = &displacements;
        EXPECT_FALSE(loaded.database->AddState(1, spec, false, nullptr, nullptr)) << c.pszName;
        EXPECT_TRUE(log.Contains(c.pszLog)) << c.pszName;
        // The ids are checked against the directory first, so a refused scalar never reaches the
        // interface.
        EXPECT_EQ(loaded.fake->Reads("GetScalar"), 0) << c.pszName;
    }
}

TEST(KRDatabaseStates, ReadFailuresNameTheirKind)
{
    struct Case
    {
        const char* pszRead;
        const char* pszLog;
    };
    const std::vector<Case> cases = {
        {"GetGeometry", "Error getting geometry from interface"},
        {"GetScalar", "Error getting scalar result"},
        {"GetVector", "Error getting vector result"},
        {"GetTensor", "Error getting tensor result"},
        {"GetDisplacement", "Error getting displacement result"},
        {"GetTransformations", "Error reading transformations from state with ID: 1."},
        {"GetVisibility", "Error reading visibility result from state with ID: 1."},
        {"GetElementResult", "Error getting element result"},
    };
    for (const Case& c : cases)
    {
        DatabaseLog log;
        LoadedDatabase loaded;
        // No requested item has the id -1, and still each read is expected to fail: -1 makes the
        // fake fail for whichever id is asked.
        loaded.fake->failures.insert({c.pszRead, -1});
        // One item of each kind is requested, so the load gets to the failing read in each case,
        // whichever kind it is.
        EveryKind every(ResultIDs({{7, -1}}));
        const KRStateSpec spec = every.Spec();
        EXPECT_FALSE(loaded.database->AddState(1, spec, false, nullptr, nullptr)) << c.pszRead;
        EXPECT_TRUE(log.Contains(c.pszLog)) << c.pszRead;
        // The state entry made before the failure stays.
        EXPECT_NE(loaded.database->GetStateByID(1), nullptr);
    }
}

TEST(KRDatabaseStates, SkippedItemsAreNoError)
{
    LoadedDatabase loaded;
    KRDatabaseMetaData& meta = *loaded.database->GetMetaData();
    // Three different reasons to pass over an item meet here: scalar 7 is not to be filled from
    // the interface, vector 9 now lists model 3 while the state's model is 0, and scalar -5 has a
    // negative id. None of them makes the load fail.
    meta.GetScalars().GetByID(7)->SetPopulateFromInterface(false);
    meta.GetVectors().GetByID(9)->GetModelIDs().AddGrow(3);
    KRResultIDArray scalars = ResultIDs({{7, -1}, {-5, -1}});
    KRResultIDArray vectors = ResultIDs({{9, -1}});
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &scalars;
    spec.m_paVectorResultIDs = &vectors;
    EXPECT_TRUE(loaded.database->AddState(1, spec, false, nullptr, nullptr));
    EXPECT_EQ(loaded.fake->Reads("GetScalar"), 0);
    EXPECT_EQ(loaded.fake->Reads("GetVector"), 0);
}

TEST(KRDatabaseStates, UndefinedDisplacementsAreRefused)
{
    DatabaseLog log;
    LoadedDatabase loaded;
    loaded.fake->undefinedDisplacement = true;
    KRIntArray displacements = Ints({4});
    KRStateSpec spec;
    spec.m_paiDisplacementIDs = &displacements;
    EXPECT_FALSE(loaded.database->AddState(1, spec, false, nullptr, nullptr));
    EXPECT_TRUE(log.Contains("Undefined displacement results are not allowed."));
    // The read itself went through, but its result must not be stored. The model exists by now,
    // because it is made before its results are read.
    EXPECT_EQ(loaded.database->GetFEMModel(1, 0)->GetDisplacementsByID(4), nullptr);
}

TEST(KRDatabaseStates, ProgressSlicesShareWhatTheGeometryLeaves)
{
    struct Case
    {
        bool bGeometryLoaded;
        int iNumScalars;
        std::vector<int> expected;
    };
    // The first 5 is reported at the start and the last 100 at the end. With the geometry reused,
    // 95 / 2 gives 47 per scalar: 5 + 47 = 52, then 99. With no scalars to read, the geometry
    // takes the whole range and reaches 100 by itself.
    const std::vector<Case> cases = {
        // 95 / 2 rounded down per item after a reused geometry.
        {true, 2, {5, 52, 99, 100}},
        // The geometry read fills [5, 50], then 50 / 2 per item.
        {false, 2, {5, 50, 75, 100, 100}},
        {false, 0, {5, 100, 100}},
    };
    for (const Case& c : cases)
    {
        LoadedDatabase loaded;
        // State 1 brings in geometry 0, which state 2 then reuses. In the other branch nothing is
        // loaded beforehand and state 2 names geometry 2, so its load has to read a geometry.
        if (c.bGeometryLoaded)
            ASSERT_TRUE(loaded.database->AddState(1, NoResults(), false, nullptr, nullptr));
        else
            loaded.database->GetMetaData()->GetStates().GetByID(2)->SetGeometryIDs(Ints({2}));
        KRResultIDArray scalars = c.iNumScalars ? ResultIDs({{7, -1}, {8, 1}}) : ResultIDs({});
        KRStateSpec spec;
        spec.m_paScalarResultIDs = &scalars;
        RecordingProgress progress;
        // The recorder is passed to this load alone; the preparing load of state 1 gets a null
        // progress, so its reports do not mix in.
        ASSERT_TRUE(loaded.database->AddState(2, spec, false, &progress, nullptr));
        EXPECT_EQ(progress.reported, c.expected);
    }
}

} // namespace

namespace {

// A requested calculated result is replaced by its calculator's inputs,
// which are read, and the calculator runs at every load of the state.
TEST(KRDatabaseStates, CalculatorsMakeRequestedCalculatedResults)
{
    // Declared before the database, so that it is destroyed after it and the registry outlives its
    // user.
    calctest::FakeRegistry registry;
    calctest::CalculatorRecipe& recipe = registry.Add(calctest::CalculatorRecipe{"shift", "Shift"});
    recipe.inputs = {{KRFEM_RESTYPE_SCALAR, 7}};
    LoadedDatabase loaded;
    loaded.database->SetResultCalculatorRegistry(registry.registry.p());
    // The reload comes after the registry is set; the directory must then list the calculated
    // result under the first calculator id, or the requests below would be refused as unknown.
    ASSERT_TRUE(loaded.database->Reload(nullptr, nullptr));
    const int iCalculated = KRResultCalculatorManager::FIRST_RESULT_ID;
    ASSERT_NE(loaded.database->GetMetaData()->GetScalars().GetByID(iCalculated), nullptr);

    // Starts the log after the reload, so the counts below cover the two loads of the state.
    DatabaseLog log;
    KRResultIDArray scalars = ResultIDs({{iCalculated, -1}});
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &scalars;
    ASSERT_TRUE(loaded.database->AddState(1, spec, false, nullptr, nullptr));
    EXPECT_EQ(loaded.fake->Reads("GetScalar", 7), 1);
    // The calculated id itself must never be asked of the interface; input 7 is read in its place.
    EXPECT_EQ(loaded.fake->Reads("GetScalar", iCalculated), 0);
    ASSERT_TRUE(loaded.database->AddState(1, spec, false, nullptr, nullptr));
    // Input 7 is reused by the second load, yet the calculator runs again, which gives one read
    // but two calculation messages.
    EXPECT_EQ(loaded.fake->Reads("GetScalar", 7), 1);
    EXPECT_EQ(log.CountOf("Calculating result 'Shift' (resultId: 4242000)..."), 2);
    EXPECT_EQ(log.CountOf("Calculating result done. Time used: "), 2);

    // A stale calculated result leaves the stale set when its calculator
    // runs again.
    zvl::ref<KRDataScalarResult> calculated(new KRDataScalarResult);
    calculated->SetID(KRResultID(iCalculated, -1));
    // Puts an object with the calculated id into the model by hand, so that there is something to
    // mark. The reference held here keeps it alive for the last check.
    loaded.database->GetFEMModel(1, 0)->AddScalar(calculated.p());
    loaded.database->SetResultAsStale(KRFEM_RESTYPE_SCALAR, KRResultID(iCalculated, -1));
    // Makes sure the mark was set at all; otherwise the final check would pass without the
    // calculator having cleared anything.
    ASSERT_TRUE(loaded.database->IsObjectStale(calculated.p()));
    ASSERT_TRUE(loaded.database->AddState(1, spec, false, nullptr, nullptr));
    EXPECT_FALSE(loaded.database->IsObjectStale(calculated.p()));
}

} // namespace
