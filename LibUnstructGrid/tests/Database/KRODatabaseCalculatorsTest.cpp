/*
 * Checks how a database runs result calculators: which ones it takes up on opening, how they are
 * created, recreated, deleted and given parameters, and how that shows in the metadata and in
 * loaded results. A test fills a fake registry, hands it to the database and runs the opening
 * step, which must come before the other calls because it sets up the manager they work through.
 * Created results are numbered upwards from a fixed first id. Loaded results carrying such an id
 * become stale when their calculator changes, and the tests watch that other kinds with the same
 * id do not.
 */
#include "Database/KRODatabase.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataFEMModel.h"
#include "Database/KRODataResultInfo.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODataStateInfo.h"
#include "DataModel/KRODataTensorResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Database/KRODatabaseMetaData.h"
#include "DataModel/KROResultCalculatorParams.h"
#include "LogTestSupport.h"

#include "../DataModel/FakeResultCalculators.h"
#include "DatabaseTestSupport.h"
#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using calctest::CalculatorRecipe;
using calctest::FakeRegistry;
using calctest::Text;

// Calculated results are numbered from here on, so FIRST + 1 is the second calculator taken up,
// whatever its kind.
constexpr int FIRST = KRResultCalculatorManager::FIRST_RESULT_ID;

// Opening's calculator step, reachable without a data interface.
class CalculatorDatabase : public KRDatabase
{
public:
    // No data interface is passed, so the tests supply metadata and loaded states themselves.
    CalculatorDatabase() : KRDatabase(nullptr) {}
    using KRDatabase::ChooseResultCalculators;
};

// Error events of the database's logger while it lives.
class ErrorLog
{
public:
    ErrorLog() : m_capture("qln.zvl.unstruct") {}
    // Picks the error events from what has been captured so far, in order, so a test can call it
    // repeatedly and see the list grow.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> lines;
        for (const zvl::LogEvent& event : m_capture.events())
        {
            if (event.level() == zvl::Logger::LL_ERROR)
                lines.push_back(Text(event.message()));
        }
        return lines;
    }

private:
    logtest::CaptureLogger m_capture;
};

// One loaded state with one model holding a scalar, a vector, a tensor and a
// displacement result, each with the given id.
struct LoadedResults
{
    // The result members are created by their initialisers before this body runs, so they can be
    // given ids and added to the model straight away. All four share one id, which lets a test
    // show that the kind is taken into account as well as the id.
    explicit LoadedResults(KRDatabase& database, int iID)
    {
        zvl::ref<KRDataState> state(new KRDataState);
        state->SetID(1);
        zvl::ref<KRDataFEMModel> model(new KRDataFEMModel);
        model->SetID(1);
        scalar->SetID(KRResultID(iID, -1));
        vector->SetID(KRResultID(iID, -1));
        tensor->SetID(KRResultID(iID, -1));
        // Displacements take a plain id without a section, unlike the three results above, whose
        // id pairs the number with section -1.
        displacement->SetID(iID);
        model->AddScalar(scalar.p());
        model->AddVector(vector.p());
        model->AddTensor(tensor.p());
        model->AddDisplacements(displacement.p());
        state->AddFEMModel(model.p());
        database.AddState(state.p());
    }

    // These references let a test ask about an object directly after the database has taken over
    // the state.
    zvl::ref<KRDataScalarResult> scalar{new KRDataScalarResult};
    zvl::ref<KRDataVectorResult> vector{new KRDataVectorResult};
    zvl::ref<KRDataTensorResult> tensor{new KRDataTensorResult};
    zvl::ref<KRDataDisplacements> displacement{new KRDataDisplacements};
};

class DatabaseCalculatorsTest : public ::testing::Test
{
protected:
    // Registers the calculators and opens the database with them: none of
    // them accepts the database on its own.
    void Open(std::vector<CalculatorRecipe> recipes)
    {
        // Recipes accept or refuse a database, and opening lists the results of those that accept.
        // Refusing during the opening step therefore keeps the metadata empty, and the first
        // calculator a test creates gets FIRST. Acceptance is switched back on afterwards, as
        // Create would fail without it.
        for (CalculatorRecipe& recipe : recipes)
            fake.Add(recipe).accepts = true;
        for (auto& recipe : fake.recipes)
            recipe->accepts = false;
        database->SetResultCalculatorRegistry(fake.registry.p());
        database->ChooseResultCalculators();
        for (auto& recipe : fake.recipes)
            recipe->accepts = true;
    }
    bool Create(const char* calculatorId, const char* resultIdString, const char* initString = "",
                KRString* message = nullptr)
    {
        // Takes the message when the caller did not ask for it, so the database is given a valid
        // pointer either way.
        KRString local;
        return database->CreateResultCalculator(KRString(calculatorId), KRString(resultIdString), KRString(initString),
                                                message ? message : &local);
    }
    bool Recreate(const char* calculatorId, const char* resultIdString, const char* initString)
    {
        KRString message;
        return database->RecreateResultCalculator(KRString(calculatorId), KRString(resultIdString),
                                                  KRString(initString), &message);
    }
    KRDatabaseMetaData& Meta() { return *database->GetMetaData(); }

    FakeRegistry fake;
    // Declared after the fake registry and therefore destroyed before it.
    zvl::ref<CalculatorDatabase> database{new CalculatorDatabase};
};

TEST_F(DatabaseCalculatorsTest, WithoutCalculatorsNothingCanBeCreated)
{
    ErrorLog log;
    // No registry, and a registry without calculators: no manager.
    database->ChooseResultCalculators();
    EXPECT_FALSE(Create("calc", "R"));
    database->SetResultCalculatorRegistry(fake.registry.p());
    database->ChooseResultCalculators();
    // The preset text must survive: when there is no manager, creation fails with a log entry and
    // leaves the caller's message alone.
    KRString message("kept");
    EXPECT_FALSE(Create("calc", "R", "", &message));
    EXPECT_EQ(std::string(message.ShortChar()), "kept");
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"No result calculators available", "No result calculators available"}));

    EXPECT_FALSE(Recreate("calc", "R", ""));
    EXPECT_FALSE(database->DeleteResultCalculator(KRString("calc"), KRString("R")));
    // Still the two errors from the Create calls, so recreating and deleting without a manager
    // fail quietly.
    EXPECT_EQ(log.Errors().size(), 2u);
    krtest::ExpectAssert([&] { static_cast<void>(database->SetResultCalculatorParams(KRFEM_RESTYPE_SCALAR, FIRST, {})); },
                         "m_compatibleResCalcs.notNull()");
}

TEST_F(DatabaseCalculatorsTest, OpeningListsTheResultsOfAcceptingCalculators)
{
    fake.Add(CalculatorRecipe{"scalar", "Shift"});
    CalculatorRecipe& vector = fake.Add(CalculatorRecipe{"vector", "Flow", "FLOW_N"});
    vector.type = KRFEM_RESTYPE_VECTOR;
    fake.Add(CalculatorRecipe{"refusing"}).accepts = false;
    database->SetResultCalculatorRegistry(fake.registry.p());
    database->ChooseResultCalculators();

    // Registry order: vector, scalar, refusing.
    ASSERT_EQ(Meta().GetVectors().GetSize(), 1);
    // The vector calculator was added second but gets the first id, because ids follow the
    // registry's order and not the order of adding.
    EXPECT_EQ(Meta().GetVectors()[0]->GetID(), FIRST);
    EXPECT_EQ(Text(Meta().GetVectors()[0]->GetIDString()), "FLOW_N");
    ASSERT_EQ(Meta().GetScalars().GetSize(), 1);
    EXPECT_EQ(Meta().GetScalars()[0]->GetID(), FIRST + 1);
    EXPECT_EQ(Text(Meta().GetScalars()[0]->GetResultCalculatorId()), "scalar");

    // Opening again makes a new manager: the metadata keeps the infos and the
    // numbering starts afresh.
    database->ChooseResultCalculators();
    EXPECT_EQ(Meta().GetScalars().GetSize(), 1);
}

TEST_F(DatabaseCalculatorsTest, CreatedCalculatorsAreListedAndDeletedOnes)
{
    CalculatorRecipe tensor{"tensor", "Strain"};
    tensor.type = KRFEM_RESTYPE_TENSOR;
    Open({CalculatorRecipe{"scalar", "Shift"}, tensor});
    // The metadata array takes the raw pointer, and the test goes on using it to watch the state's
    // list change.
    KRDataStateInfo* state = new KRDataStateInfo;
    state->SetID(1);
    const KRIntArray none;
    // The list has to be present, even if empty, for the new ids to be recorded in it; an absent
    // list is not created by adding an id.
    state->SetTensorResultIDs(&none);
    Meta().GetStates().Add(state);

    // One recipe can serve several calculators that differ in identifier and init string. These
    // two get FIRST and FIRST + 1, and the scalar one after them gets FIRST + 2, since the
    // numbering runs across kinds.
    ASSERT_TRUE(Create("tensor", "STRAIN_A", "a"));
    ASSERT_TRUE(Create("tensor", "STRAIN_B", "b"));
    ASSERT_TRUE(Create("scalar", "SHIFT"));
    ASSERT_EQ(Meta().GetTensors().GetSize(), 2);
    const KRDataResultInfo* first = Meta().GetTensors()[0];
    EXPECT_EQ(first->GetID(), FIRST);
    EXPECT_EQ(Text(first->GetIDString()), "STRAIN_A");
    EXPECT_EQ(Text(first->GetName()), "Strain");
    EXPECT_EQ(Meta().GetTensors()[1]->GetID(), FIRST + 1);
    EXPECT_EQ(Meta().GetScalars().GetByID(FIRST + 2)->GetResultType(), KRFEM_RESTYPE_SCALAR);
    EXPECT_EQ(dbtest::Vec(state->GetTensorResultIDs()), (std::vector<int>{FIRST, FIRST + 1}));

    // A calculator that refuses the init string: its reason comes back.
    fake.Recipe("tensor").accepts = false;
    fake.Recipe("tensor").refusal = "unknown component";
    KRString message;
    EXPECT_FALSE(Create("tensor", "STRAIN_C", "c", &message));
    EXPECT_EQ(std::string(message.ShortChar()), "unknown component");
    // The refused creation added no entry to the metadata.
    EXPECT_EQ(Meta().GetTensors().GetSize(), 2);

    EXPECT_TRUE(database->DeleteResultCalculator(KRString("tensor"), KRString("STRAIN_A")));
    ASSERT_EQ(Meta().GetTensors().GetSize(), 1);
    // The remaining calculator keeps its id after the first one is deleted; ids are not closed up.
    EXPECT_EQ(Meta().GetTensors()[0]->GetID(), FIRST + 1);
    EXPECT_FALSE(database->DeleteResultCalculator(KRString("tensor"), KRString("STRAIN_A")));
    EXPECT_TRUE(database->DeleteResultCalculator(KRString("scalar"), KRString("SHIFT")));
    EXPECT_EQ(Meta().GetScalars().GetSize(), 0);
}

TEST_F(DatabaseCalculatorsTest, RecreatingMarksTheLoadedResultsStale)
{
    CalculatorRecipe vector{"vector", "Flow"};
    vector.type = KRFEM_RESTYPE_VECTOR;
    Open({vector});
    ASSERT_TRUE(Create("vector", "FLOW", "scale=1"));
    // The four loaded results carry the id of the calculator just created, but only the vector
    // matches its kind.
    LoadedResults loaded(*database, FIRST);

    // No calculator was created under this identifier, so the call fails and must leave the loaded
    // vector as it was.
    EXPECT_FALSE(Recreate("vector", "OTHER", "scale=2"));
    EXPECT_FALSE(database->IsObjectStale(loaded.vector.p()));

    ASSERT_TRUE(Recreate("vector", "FLOW", "scale=2"));
    EXPECT_TRUE(database->IsObjectStale(loaded.vector.p()));
    EXPECT_FALSE(database->IsObjectStale(loaded.scalar.p()));
    EXPECT_FALSE(database->IsObjectStale(loaded.displacement.p()));
    EXPECT_EQ(fake.Recipe("vector").lastInitString, "scale=2");
    // Recreating works on the existing entry and does not list a second one.
    EXPECT_EQ(Meta().GetVectors().GetSize(), 1);
}

TEST_F(DatabaseCalculatorsTest, ParametersReachTheCalculatorAndMakeItsResultStale)
{
    Open({CalculatorRecipe{"scalar", "Shift"}});
    ASSERT_TRUE(Create("scalar", "SHIFT"));
    LoadedResults loaded(*database, FIRST);

    KRResultCalculatorParams refused;
    refused.setValue(zvl::String("refused"), 1.0);
    {
        ErrorLog log;
        EXPECT_FALSE(database->SetResultCalculatorParams(KRFEM_RESTYPE_SCALAR, FIRST, refused));
        // The message names the result by its name, 'Shift', and not by its identifier SHIFT.
        EXPECT_EQ(log.Errors(),
                  (std::vector<std::string>{"Failed to set calculator parameters for calculator with result 'Shift'"}));
    }
    // Refused parameters change nothing in the calculator's output, so the loaded result stays
    // valid.
    EXPECT_FALSE(database->IsObjectStale(loaded.scalar.p()));

    KRResultCalculatorParams accepted;
    accepted.setValue(zvl::String("factor"), 2.5);
    EXPECT_TRUE(database->SetResultCalculatorParams(KRFEM_RESTYPE_SCALAR, FIRST, accepted));
    EXPECT_TRUE(database->IsObjectStale(loaded.scalar.p()));
    EXPECT_FALSE(database->IsObjectStale(loaded.vector.p()));

    KRResultCalculatorParams read;
    EXPECT_TRUE(database->GetResultCalculatorParams(KRFEM_RESTYPE_SCALAR, FIRST, &read));
    EXPECT_EQ(read.value(zvl::String("factor")), 2.5);

    // The index is the id's distance from FIRST. With a single calculator, FIRST + 1 gives index
    // 1, which is not below the count of 1.
    krtest::ExpectAssert([&] { static_cast<void>(database->SetResultCalculatorParams(KRFEM_RESTYPE_SCALAR, FIRST + 1, accepted)); },
                         "calcIdx < m_compatibleResCalcs->calculatorCount()");
    // The id exists but belongs to a scalar calculator, so asking for it as a vector is refused.
    krtest::ExpectAssert([&] { static_cast<void>(database->GetResultCalculatorParams(KRFEM_RESTYPE_VECTOR, FIRST, &read)); },
                         "calculator->outputResultType() == resultType");
    krtest::ContinueOnAssert continueOnAssert;
    EXPECT_FALSE(database->SetResultCalculatorParams(KRFEM_RESTYPE_VECTOR, FIRST, accepted));
}

TEST_F(DatabaseCalculatorsTest, CalculatorsNeedTheRegistryStill)
{
    Open({CalculatorRecipe{"scalar"}});
    // The registry is taken away after opening. The manager still exists, yet creating and
    // recreating need the registry itself.
    database->SetResultCalculatorRegistry(nullptr);
    krtest::ExpectAssert([&] { Create("scalar", "S"); }, "m_resultCalculatorRegistry.notNull()");
    krtest::ContinueOnAssert continueOnAssert;
    EXPECT_FALSE(Recreate("scalar", "S", ""));
}

TEST(KRDatabaseStaleness, MarksResultsOfAKindInEveryLoadedModel)
{
    zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
    LoadedResults loaded(*database, 5);
    // The loaded scalar has section -1, so a request for section 2 matches no object and nothing
    // is marked.
    database->SetResultAsStale(KRFEM_RESTYPE_SCALAR, KRResultID(5, 2));
    EXPECT_FALSE(database->IsObjectStale(loaded.scalar.p()));
    database->SetResultAsStale(KRFEM_RESTYPE_TENSOR, KRResultID(5, -1));
    EXPECT_TRUE(database->IsObjectStale(loaded.tensor.p()));
    // Displacements are found by result id whatever the section.
    database->SetResultAsStale(KRFEM_RESTYPE_DISPLACEMENT, KRResultID(5, 2));
    EXPECT_TRUE(database->IsObjectStale(loaded.displacement.p()));
    EXPECT_FALSE(database->IsObjectStale(loaded.vector.p()));
    // The count is exact, so a reference left over from searching the models would show up here.
    EXPECT_EQ(loaded.tensor->refCount(), 3);

    dbtest::ExpectAssertMessage([&] { database->SetResultAsStale(KRFEM_RESTYPE_VISIBILITY, KRResultID(5, -1)); },
                                "Result type not handled!");
    // A null object is simply not stale, and asking about it raises no assertion.
    EXPECT_FALSE(database->IsObjectStale(nullptr));
}

} // namespace
