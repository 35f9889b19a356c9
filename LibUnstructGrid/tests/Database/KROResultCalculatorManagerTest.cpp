/*
 * Checks the manager that turns registered result calculators into extra results of a database.
 * Calculators enter either by populating from the registry or one at a time with an init string,
 * and get result ids counting up from a fixed first id. The manager then publishes an info per
 * entry into the metadata, and expands a state request into the native results to read and the
 * calculators to run. The fixture shares one fake registry, one metadata object and one manager
 * within a test. Recipes stay editable after registration, which lets a test change a calculator's
 * behaviour between two calls.
 */
#include "Database/KROResultCalculatorManager.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROResultIDArray.h"
#include "Database/KROStateSpec.h"
#include "KeptObjectsTestSupport.h"
#include "LogTestSupport.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "../DataModel/FakeResultCalculators.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using calctest::AsFake;
using calctest::CalculatorRecipe;
using calctest::FakeRegistry;
using calctest::Text;
using Manager = KRResultCalculatorManager;

constexpr int FIRST_CALCULATED_ID = Manager::FIRST_RESULT_ID;
// The answer of indexOfCalculatorForResultId for an id that has no entry.
constexpr size_t NONE = std::numeric_limits<size_t>::max();

// Captures the manager's logger at every level for the lifetime of a test.
class ManagerLog
{
public:
    // "<level>:<message>" of each event.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const zvl::LogEvent& event : m_capture.events())
            lines.push_back(std::to_string(event.level()) + ":" + event.message().toStdString());
        return lines;
    }

private:
    logtest::CaptureAllLevels m_capture{"qln.zvl.unstruct"};
};

// Prefixes the level number that the manager's progress messages carry. Messages of levels 1 and 2
// are written out in the tests.
std::string Info(const std::string& message)
{
    return "3:" + message;
}

std::vector<int> Ids(const KRDataResultInfoINPArray& infos)
{
    std::vector<int> ids;
    for (int i = 0; i < infos.GetSize(); ++i)
        ids.push_back(infos[i]->GetID());
    return ids;
}

// Keeps the order and any duplicates, both of which the tests compare.
std::vector<std::pair<int, int>> ManagerPairs(const KRResultIDArray& ids)
{
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < ids.GetNumItems(); ++i)
        v.emplace_back(ids.Get(i).iID, ids.Get(i).iSectionID);
    return v;
}

// A null list reads as empty, so tests that need to tell the two apart compare the pointer with
// nullptr themselves.
std::vector<int> IntsOf(const KRIntArray* pa)
{
    std::vector<int> v;
    for (int i = 0; pa && i < pa->GetNumItems(); ++i)
        v.push_back(pa->Get(i));
    return v;
}

KRResultIDArray ResultIDs(std::initializer_list<std::pair<int, int>> ids)
{
    KRResultIDArray a;
    for (const auto& id : ids)
        a.AddGrow(KRResultID(id.first, id.second));
    return a;
}

// GoogleTest builds a new fixture for each test, so ids start again at FIRST_CALCULATED_ID every
// time.
class ResultCalculatorManagerTest : public ::testing::Test
{
protected:
    // The manager asserts on a null message pointer, so a local string stands in when the test
    // doesn't want the text.
    bool AddInit(const char* calculatorId, const char* resultIdString, const char* initString = "init",
                 KRString* message = nullptr)
    {
        KRString local;
        return manager->addInitStringCalculator(KRString(calculatorId), KRString(resultIdString),
                                                KRString(initString), *fake.registry, metaData,
                                                message ? message : &local);
    }
    // Same arguments as AddInit, but an entry with this calculator id and result id string must
    // already exist for it to succeed.
    bool Recreate(const char* calculatorId, const char* resultIdString, const char* initString,
                  KRString* message = nullptr)
    {
        KRString local;
        return manager->recreateInitStringCalculator(KRString(calculatorId), KRString(resultIdString),
                                                     KRString(initString), *fake.registry, metaData,
                                                     message ? message : &local);
    }
    // Finds the ids in use by probing 20 consecutive values, so an id beyond that range would not
    // show up. The result is in ascending order.
    std::vector<int> EntryIds() const
    {
        std::vector<int> ids;
        for (int id = FIRST_CALCULATED_ID; id < FIRST_CALCULATED_ID + 20; ++id)
        {
            if (manager->indexOfCalculatorForResultId(id) != NONE)
                ids.push_back(id);
        }
        return ids;
    }

    FakeRegistry fake;
    KRDatabaseMetaData metaData;
    zvl::ref<Manager> manager{new Manager};
};

TEST_F(ResultCalculatorManagerTest, PopulationKeepsAcceptingCalculatorsInRegistryOrder)
{
    fake.Add(CalculatorRecipe{"a", "Result A", "A_ID"});
    fake.Add(CalculatorRecipe{"b", "Result B"});
    fake.Add(CalculatorRecipe{"c", "Result C"});
    // Add returns a reference to the stored recipe, so the changes below take effect although the
    // recipe is already registered.
    CalculatorRecipe& refusing = fake.Add(CalculatorRecipe{"d"});
    refusing.accepts = false;
    CalculatorRecipe& failing = fake.Add(CalculatorRecipe{"e"});
    failing.accepts = false;
    // A refusal text turns a plain refusal into an error: d is logged as ignored, e as failed at
    // level 1 with this text.
    failing.refusal = "no stress results";

    ManagerLog log;
    manager->populateWithCompatibleResultCalculators(*fake.registry, metaData);

    // Registry order is the heap order e, d, b, a, c.
    ASSERT_EQ(manager->calculatorCount(), 3u);
    const char* expectedIds[] = {"b", "a", "c"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Text(manager->calculator(i)->calculatorIdString()), expectedIds[i]);
        // Refused calculators use up no id. With e and d turned down, b gets the first id, a the
        // next and c the one after.
        EXPECT_EQ(manager->indexOfCalculatorForResultId(FIRST_CALCULATED_ID + static_cast<int>(i)), i);
        // Population passes no init string, unlike the additions made through AddInit.
        EXPECT_EQ(AsFake(manager->calculator(i))->initString, "");
    }
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "1:Error initializing result calculator, calculatorId: e. Error 'no stress results'",
                               Info("Ignoring incompatible result calculator, calculatorId: d"),
                               Info("Adding compatible result calculator, calculatorId: b, resultName: Result B"),
                               Info("Adding compatible result calculator, calculatorId: a, resultName: Result A"),
                               Info("Adding compatible result calculator, calculatorId: c, resultName: Result C"),
                           }));

    // The entry of "a" keeps the calculator's own id string.
    manager->contributeResultInfoToMetaData(&metaData);
    EXPECT_EQ(Text(metaData.GetScalars().GetByID(FIRST_CALCULATED_ID + 1)->GetIDString()), "A_ID");
}

TEST_F(ResultCalculatorManagerTest, IdsAreNeverReused)
{
    CalculatorRecipe& a = fake.Add(CalculatorRecipe{"a"});
    fake.Add(CalculatorRecipe{"b"});
    fake.Add(CalculatorRecipe{"c"});
    manager->populateWithCompatibleResultCalculators(*fake.registry, metaData);
    // The order behind these ids is b, a, c, so a has the middle one.
    EXPECT_EQ(EntryIds(), (std::vector<int>{FIRST_CALCULATED_ID, FIRST_CALCULATED_ID + 1, FIRST_CALCULATED_ID + 2}));

    // Deleting the middle entry leaves a gap; the next addition goes on.
    ASSERT_TRUE(manager->deleteResultCalculator(KRString("a"), KRString("")));
    // The entry is gone after the first call, so deleting it again reports false.
    EXPECT_FALSE(manager->deleteResultCalculator(KRString("a"), KRString("")));
    EXPECT_TRUE(AddInit("b", "B2"));
    // The new entry takes the first id plus 3 and does not fill the gap at plus 1.
    EXPECT_EQ(EntryIds(), (std::vector<int>{FIRST_CALCULATED_ID, FIRST_CALCULATED_ID + 2, FIRST_CALCULATED_ID + 3}));
    // Positions close up while ids do not: after the deletion the entries are b, c and the new
    // one, which puts the new one at position 2.
    EXPECT_EQ(manager->indexOfCalculatorForResultId(FIRST_CALCULATED_ID + 3), 2u);

    // A population that nothing accepts clears the entries; numbering goes on.
    for (auto& recipe : fake.recipes)
        recipe->accepts = false;
    // Populating replaces the earlier entries even when it has nothing to put in their place.
    manager->populateWithCompatibleResultCalculators(*fake.registry, metaData);
    EXPECT_EQ(manager->calculatorCount(), 0u);
    a.accepts = true;
    manager->populateWithCompatibleResultCalculators(*fake.registry, metaData);
    // Four ids were handed out before, plus 0 to plus 3, so the single accepted calculator gets
    // plus 4.
    EXPECT_EQ(EntryIds(), (std::vector<int>{FIRST_CALCULATED_ID + 4}));
    // A native result id is no entry of the manager.
    EXPECT_EQ(manager->indexOfCalculatorForResultId(1), NONE);
}

TEST_F(ResultCalculatorManagerTest, AddsInitStringCalculatorsUnderTheRequestedIdString)
{
    fake.Add(CalculatorRecipe{"calc", "Von Mises"});
    ManagerLog log;
    KRString message;
    ASSERT_TRUE(AddInit("calc", "VM_1", "component=3", &message));
    ASSERT_TRUE(AddInit("calc", "VM_1", "component=4", &message));

    // Adding twice makes two entries with their own ids.
    ASSERT_EQ(manager->calculatorCount(), 2u);
    // The entries share calculator and id string and differ in their init string, so both
    // calculators must have been created separately.
    EXPECT_EQ(AsFake(manager->calculator(0))->initString, "component=3");
    EXPECT_EQ(AsFake(manager->calculator(0))->resultIdString, "VM_1");
    EXPECT_EQ(AsFake(manager->calculator(1))->initString, "component=4");
    EXPECT_EQ(log.Lines()[0],
              Info("Adding result calculator, calculatorId: calc, resultName: Von Mises, idString: VM_1"));
    manager->contributeResultInfoToMetaData(&metaData);
    // This recipe sets no id string of its own, so the requested one appears in the metadata.
    EXPECT_EQ(Text(metaData.GetScalars().GetByID(FIRST_CALCULATED_ID)->GetIDString()), "VM_1");
}

TEST_F(ResultCalculatorManagerTest, FailedAdditionsLeaveTheEntriesAsTheyWere)
{
    fake.Add(CalculatorRecipe{"own", "Own", "OWN_ID"});
    CalculatorRecipe& refusing = fake.Add(CalculatorRecipe{"refusing"});
    refusing.accepts = false;
    CalculatorRecipe& failing = fake.Add(CalculatorRecipe{"failing"});
    failing.accepts = false;
    failing.refusal = "bad init string";

    struct Case
    {
        const char* calculatorId;
        const char* resultIdString;
        std::string message;
        std::vector<std::string> log;
    };
    // The message column shows when the output text is written. It stays untouched if the registry
    // doesn't know the calculator, is emptied if the calculator gives no reason, and otherwise
    // holds the reason. A failed addition is logged at level 2 here, whereas population logs the
    // same failure at level 1.
    const Case cases[] = {
        {"unknown", "X", "untouched", {}},
        // The caller's earlier text is not taken for the calculator's reason.
        {"refusing", "X", "", {Info("Ignoring incompatible result calculator, calculatorId: refusing")}},
        {"failing", "X", "bad init string",
         {"2:Error initializing result calculator, calculatorId: failing. Error 'bad init string'"}},
        {"own", "OTHER", "",
         {"1:Ignoring calculator own: Calculator sets a different resultIdString than the one in initOptions. "
          "'OWN_ID' != 'OTHER'"}},
    };
    for (const Case& c : cases)
    {
        // A new capture per case, so that the lines of earlier cases are not compared again.
        ManagerLog log;
        KRString message("untouched");
        EXPECT_FALSE(AddInit(c.calculatorId, c.resultIdString, "init", &message)) << c.calculatorId;
        EXPECT_EQ(std::string(message.ShortChar()), c.message) << c.calculatorId;
        EXPECT_EQ(log.Lines(), c.log) << c.calculatorId;
        EXPECT_EQ(manager->calculatorCount(), 0u);
    }

    // The calculator's own id string is accepted when it is the requested one.
    EXPECT_TRUE(AddInit("own", "OWN_ID"));
    // The assertion comes before anything is added, so the count below is still 1 from the
    // accepted call.
    krtest::ExpectAssert(
        [&] {
            static_cast<void>(manager->addInitStringCalculator(KRString("own"), KRString("OWN_ID"), KRString(""), *fake.registry,
                                             metaData, nullptr));
        },
        "errorMessage");
    EXPECT_EQ(manager->calculatorCount(), 1u);
}

TEST_F(ResultCalculatorManagerTest, CalculatorsBreakingTheOutputContractAreNotAdded)
{
    struct Case
    {
        const char* what;
        CalculatorRecipe recipe;
    };
    // Each recipe breaks one rule: the mapping must be known, the output must not be of visibility
    // type, there must be at least one input, and no input may be an element result.
    CalculatorRecipe unknownMapping{"calc"};
    unknownMapping.mapping = KRFEM_RESMAPPING_UNKNOWN;
    CalculatorRecipe visibilityOutput{"calc"};
    visibilityOutput.type = KRFEM_RESTYPE_VISIBILITY;
    CalculatorRecipe noInputs{"calc"};
    noInputs.inputs.clear();
    CalculatorRecipe elementInput{"calc"};
    // Added behind the input a recipe has by default, so one bad input among good ones is enough
    // for a refusal.
    elementInput.inputs.push_back({KRFEM_RESTYPE_ELEMENT, 3});
    const Case cases[] = {{"unknown mapping", unknownMapping},
                          {"visibility output", visibilityOutput},
                          {"no inputs", noInputs},
                          {"element result input", elementInput}};
    for (const Case& c : cases)
    {
        // All four recipes use the id calc, so each gets a registry and a manager of its own.
        FakeRegistry registry;
        registry.Add(c.recipe);
        zvl::ref<Manager> fresh(new Manager);
        // Breaking the contract raises an assertion. Continuing past it shows that the calculator
        // is left out as well, both by population and by a direct addition.
        krtest::ContinueOnAssert continueOnAssert;
        fresh->populateWithCompatibleResultCalculators(*registry.registry, metaData);
        KRString message;
        EXPECT_FALSE(fresh->addInitStringCalculator(KRString("calc"), KRString("R"), KRString(""),
                                                    *registry.registry, metaData, &message))
            << c.what;
        EXPECT_EQ(fresh->calculatorCount(), 0u) << c.what;
    }
    // Outside the loop nothing suppresses the assertion, so its text can be checked.
    fake.Add(unknownMapping);
    krtest::ExpectAssert([&] { manager->populateWithCompatibleResultCalculators(*fake.registry, metaData); },
                         "calculator.resultMapping() != KRFEM_RESMAPPING_UNKNOWN");
}

TEST_F(ResultCalculatorManagerTest, RecreatingReplacesTheCalculatorAndKeepsTheId)
{
    CalculatorRecipe& recipe = fake.Add(CalculatorRecipe{"calc", "Scaled"});
    fake.Add(CalculatorRecipe{"other"});
    // Uses the same result id string as the next entry but another calculator. Recreating calc
    // under R1 must leave this one alone, which shows that both strings take part in the match.
    ASSERT_TRUE(AddInit("other", "R1", "x"));
    ASSERT_TRUE(AddInit("calc", "R1", "factor=1"));
    ASSERT_TRUE(AddInit("calc", "R2", "factor=2"));
    // Keeps the old calculator for the comparison by address after the replacement.
    const qlntest::KeptObjects<KRResultCalculator> before(manager->calculator(1));

    {
        ManagerLog log;
        ASSERT_TRUE(Recreate("calc", "R1", "factor=5"));
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                                   Info("Recreating result calculator, calculatorId: calc, resultName: Scaled, "
                                        "idString: R1")}));
    }
    // The new calculator sits at the old position under the old id, and both neighbours still have
    // their own init strings.
    EXPECT_NE(manager->calculator(1), before[0]);
    EXPECT_EQ(AsFake(manager->calculator(1))->initString, "factor=5");
    EXPECT_EQ(AsFake(manager->calculator(2))->initString, "factor=2");
    EXPECT_EQ(AsFake(manager->calculator(0))->initString, "x");
    EXPECT_EQ(manager->indexOfCalculatorForResultId(FIRST_CALCULATED_ID + 1), 1u);

    // Nothing to re-create, or a refusal: false and the entries stay.
    KRResultCalculator* current = manager->calculator(1);
    // R3 has no entry and the next call names an unregistered calculator. The later attempts have
    // an entry, but the new calculator refuses or names another id string.
    EXPECT_FALSE(Recreate("calc", "R3", "factor=1"));
    EXPECT_FALSE(Recreate("unknown", "R1", "factor=1"));
    recipe.accepts = false;
    EXPECT_FALSE(Recreate("calc", "R1", "factor=1"));
    recipe.refusal = "factor out of range";
    {
        ManagerLog log;
        KRString message;
        EXPECT_FALSE(Recreate("calc", "R1", "factor=-1", &message));
        EXPECT_EQ(std::string(message.ShortChar()), "factor out of range");
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"1:Error initializing result calculator, calculatorId: "
                                                         "calc. Error 'factor out of range'"}));
    }
    recipe.accepts = true;
    // The recipe now sets its own id string, which differs from the R1 of the entry, so the
    // replacement is turned down although the calculator accepts.
    recipe.outputIdString = "FIXED";
    EXPECT_FALSE(Recreate("calc", "R1", "factor=1"));
    // The same object as before the failed attempts: an entry is exchanged after its replacement
    // has passed the checks, not earlier.
    EXPECT_EQ(manager->calculator(1), current);
    EXPECT_EQ(manager->calculatorCount(), 3u);
}

TEST_F(ResultCalculatorManagerTest, ContributesOneInfoPerEntryAndListsNewIdsInStates)
{
    // One recipe per result type that has its own list in the metadata, so each info must land in
    // a different list.
    CalculatorRecipe scalar{"scalar", "Scalar result"};
    CalculatorRecipe vector{"vector", "Vector result"};
    vector.type = KRFEM_RESTYPE_VECTOR;
    vector.mapping = KRFEM_RESMAPPING_ELEMENT;
    CalculatorRecipe tensor{"tensor", "Tensor result"};
    tensor.type = KRFEM_RESTYPE_TENSOR;
    CalculatorRecipe displacement{"displacement", "Displacement result"};
    displacement.type = KRFEM_RESTYPE_DISPLACEMENT;
    CalculatorRecipe& scalarRecipe = fake.Add(scalar);
    fake.Add(vector);
    fake.Add(tensor);
    fake.Add(displacement);
    for (const char* id : {"scalar", "vector", "tensor", "displacement"})
        ASSERT_TRUE(AddInit(id, id));

    // One state with scalar and vector lists, one without any list.
    KRDataStateInfo* withLists = new KRDataStateInfo;
    withLists->SetID(1);
    const KRIntArray scalars = [] { KRIntArray a; a.AddGrow(7); return a; }();
    // An empty list and a missing one are treated differently. The new vector id is added to the
    // empty list, while a list that is null stays null, as the tensor list below shows.
    const KRIntArray empty;
    withLists->SetScalarResultIDs(&scalars);
    withLists->SetVectorResultIDs(&empty);
    metaData.GetStates().Add(withLists);
    KRDataStateInfo* withoutLists = new KRDataStateInfo;
    withoutLists->SetID(2);
    metaData.GetStates().Add(withoutLists);

    // The second pass must change nothing: infos are found by id and ids already listed in a state
    // are not added again, so the scalar list stays at 7 and the calculated id.
    for (int run = 0; run < 2; ++run)
    {
        manager->contributeResultInfoToMetaData(&metaData);
        EXPECT_EQ(Ids(metaData.GetScalars()), std::vector<int>{FIRST_CALCULATED_ID});
        EXPECT_EQ(Ids(metaData.GetVectors()), std::vector<int>{FIRST_CALCULATED_ID + 1});
        EXPECT_EQ(Ids(metaData.GetTensors()), std::vector<int>{FIRST_CALCULATED_ID + 2});
        EXPECT_EQ(Ids(metaData.GetDisplacements()), std::vector<int>{FIRST_CALCULATED_ID + 3});
        EXPECT_EQ(IntsOf(withLists->GetScalarResultIDs()), (std::vector<int>{7, FIRST_CALCULATED_ID}));
        EXPECT_EQ(IntsOf(withLists->GetVectorResultIDs()), (std::vector<int>{FIRST_CALCULATED_ID + 1}));
        EXPECT_EQ(withLists->GetTensorResultIDs(), nullptr);
        EXPECT_EQ(withoutLists->GetScalarResultIDs(), nullptr);
    }
    const KRDataResultInfo* vectorInfo = metaData.GetVectors().GetByID(FIRST_CALCULATED_ID + 1);
    EXPECT_EQ(Text(vectorInfo->GetName()), "Vector result");
    EXPECT_EQ(Text(vectorInfo->GetIDString()), "vector");
    EXPECT_EQ(Text(vectorInfo->GetResultCalculatorId()), "vector");
    EXPECT_EQ(vectorInfo->GetResultType(), KRFEM_RESTYPE_VECTOR);
    EXPECT_EQ(vectorInfo->GetMappingType(), KRFEM_RESMAPPING_ELEMENT);

    // A re-created calculator's info is overwritten in place.
    const KRDataResultInfo* scalarInfo = metaData.GetScalars().GetByID(FIRST_CALCULATED_ID);
    // The name is read when the calculator is asked for it, so the info picks it up with the next
    // contribution.
    scalarRecipe.name = "Renamed";
    ASSERT_TRUE(Recreate("scalar", "scalar", "again"));
    manager->contributeResultInfoToMetaData(&metaData);
    // Pointers to an info that were taken earlier stay valid, because the existing object is
    // filled with the new values.
    EXPECT_EQ(metaData.GetScalars().GetByID(FIRST_CALCULATED_ID), scalarInfo);
    EXPECT_EQ(Text(scalarInfo->GetName()), "Renamed");
    EXPECT_EQ(metaData.GetScalars().GetSize(), 1);

    krtest::ExpectAssert([&] { manager->contributeResultInfoToMetaData(nullptr); }, "metaData");
}

TEST_F(ResultCalculatorManagerTest, ExpandsARequestIntoNativeIdsAndRuns)
{
    CalculatorRecipe first{"first"};
    // The three calculators get consecutive ids in the order they are added below: first plus 0,
    // second plus 1 and third plus 2. The third reads the output of the first, and the second and
    // third share displacement 8.
    first.inputs = {{KRFEM_RESTYPE_SCALAR, 1}, {KRFEM_RESTYPE_SCALAR, 2}};
    CalculatorRecipe second{"second"};
    second.type = KRFEM_RESTYPE_VECTOR;
    second.inputs = {{KRFEM_RESTYPE_VECTOR, 5}, {KRFEM_RESTYPE_TENSOR, 6}, {KRFEM_RESTYPE_DISPLACEMENT, 8}};
    CalculatorRecipe third{"third"};
    third.type = KRFEM_RESTYPE_DISPLACEMENT;
    // An input produced by another calculator is read like a native result.
    third.inputs = {{KRFEM_RESTYPE_SCALAR, FIRST_CALCULATED_ID}, {KRFEM_RESTYPE_DISPLACEMENT, 8}};
    fake.Add(first);
    fake.Add(second);
    fake.Add(third);
    ASSERT_TRUE(AddInit("first", "F"));
    ASSERT_TRUE(AddInit("second", "S"));
    ASSERT_TRUE(AddInit("third", "T"));

    // Calculated ids are placed in lists that don't match their type, such as the displacement
    // result of third among the vectors, since the manager goes by the id. The duplicate native id
    // 1 is intended.
    KRResultIDArray scalars = ResultIDs({{1, -1}, {FIRST_CALCULATED_ID, -1}, {1, -1}});
    KRResultIDArray vectors = ResultIDs({{FIRST_CALCULATED_ID + 2, 4}, {5, 2}});
    KRIntArray displacements;
    displacements.AddGrow(FIRST_CALCULATED_ID + 1);
    displacements.AddGrow(9);
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &scalars;
    spec.m_paVectorResultIDs = &vectors;
    spec.m_paiDisplacementIDs = &displacements;

    Manager::ResutIds native;
    // Already there before the call. The second calculator needs the same tensor, and it must not
    // be listed twice.
    native.tensorIds.AddGrow(KRResultID(6, -1));
    std::vector<Manager::CalculatorInvokation> runs;
    manager->determineRequiredNativeResultsAndCalculators(spec, &native, &runs);

    // Requested duplicates stay; inputs are added once, with section -1.
    EXPECT_EQ(ManagerPairs(native.scalarIds), (std::vector<std::pair<int, int>>{{1, -1}, {1, -1}, {2, -1}, {FIRST_CALCULATED_ID, -1}}));
    // The requested 5 has section 2 and the input 5 has section -1. These are different results,
    // so both are read.
    EXPECT_EQ(ManagerPairs(native.vectorIds), (std::vector<std::pair<int, int>>{{5, 2}, {5, -1}}));
    EXPECT_EQ(ManagerPairs(native.tensorIds), (std::vector<std::pair<int, int>>{{6, -1}}));
    // 9 is requested directly. 8 is added once although two calculators need it, and the
    // calculated id from the request is not passed on as native.
    EXPECT_EQ(IntsOf(&native.displacementIds), (std::vector<int>{9, 8}));
    // One run per calculator, in entry order, whichever list named it.
    ASSERT_EQ(runs.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(runs[i].calculator.p(), manager->calculator(static_cast<size_t>(i)));
        // The run is listed with section -1 even for third, which was requested with section 4.
        EXPECT_EQ(runs[i].resultId, KRResultID(FIRST_CALCULATED_ID + i, -1));
    }
}

TEST_F(ResultCalculatorManagerTest, RunsFollowEntryOrderAndListEachCalculatorOnce)
{
    for (const char* id : {"a", "b", "c"})
        fake.Add(CalculatorRecipe{id});
    for (const char* id : {"a", "b", "c"})
        ASSERT_TRUE(AddInit(id, id));

    // Names c, then a, then c again with another section. The runs must come out as a and c, so
    // neither the order nor the repetition of the request counts.
    KRResultIDArray scalars = ResultIDs({{FIRST_CALCULATED_ID + 2, -1}, {FIRST_CALCULATED_ID, -1}, {FIRST_CALCULATED_ID + 2, 3}});
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &scalars;
    Manager::ResutIds native;
    std::vector<Manager::CalculatorInvokation> runs;
    manager->determineRequiredNativeResultsAndCalculators(spec, &native, &runs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].resultId, KRResultID(FIRST_CALCULATED_ID, -1));
    EXPECT_EQ(runs[1].resultId, KRResultID(FIRST_CALCULATED_ID + 2, -1));
    // The recipes read scalar 1 unless told otherwise, and two calculators that need it add it
    // once.
    EXPECT_EQ(ManagerPairs(native.scalarIds), (std::vector<std::pair<int, int>>{{1, -1}}));

    // Without any request nothing is planned.
    Manager::ResutIds none;
    std::vector<Manager::CalculatorInvokation> noRuns;
    // A default spec has no request lists, and the manager must cope with their being null.
    manager->determineRequiredNativeResultsAndCalculators(KRStateSpec(), &none, &noRuns);
    EXPECT_TRUE(noRuns.empty());
    EXPECT_EQ(none.scalarIds.GetNumItems(), 0);

    // Both output pointers are required, and the assertion names the one that is null.
    krtest::ExpectAssert([&] { manager->determineRequiredNativeResultsAndCalculators(spec, nullptr, &runs); },
                         "allRequiredNativeResultIds");
    krtest::ExpectAssert([&] { manager->determineRequiredNativeResultsAndCalculators(spec, &native, nullptr); },
                         "requiredCalculators");
    // Three entries have positions 0 to 2, so 3 is the first one out of range.
    krtest::ExpectAssert([&] { manager->calculator(3); }, "index < m_calculatorArr.size()");
}

TEST_F(ResultCalculatorManagerTest, SkipsInputsOfAnInvalidTypeWhenExpanding)
{
    // The calculator passed the check when added and changed its inputs later.
    CalculatorRecipe& recipe = fake.Add(CalculatorRecipe{"calc"});
    ASSERT_TRUE(AddInit("calc", "C"));
    // The fake reads its inputs from the recipe at the time of the call, so this gets past the
    // check made on addition.
    recipe.inputs = {{KRFEM_RESTYPE_VISIBILITY, 4}, {KRFEM_RESTYPE_SCALAR, 2}};

    KRResultIDArray scalars = ResultIDs({{FIRST_CALCULATED_ID, -1}});
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &scalars;
    Manager::ResutIds native;
    std::vector<Manager::CalculatorInvokation> runs;
    {
        // The visibility input raises an assertion. Continuing shows that just this input is left
        // out: scalar 2 is still requested and the calculator still runs.
        krtest::ContinueOnAssert continueOnAssert;
        manager->determineRequiredNativeResultsAndCalculators(spec, &native, &runs);
    }
    EXPECT_EQ(ManagerPairs(native.scalarIds), (std::vector<std::pair<int, int>>{{2, -1}}));
    EXPECT_EQ(runs.size(), 1u);
}

} // namespace
