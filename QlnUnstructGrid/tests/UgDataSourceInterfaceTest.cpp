// The database-backed data source over a native file: loading and discarding
// states by a state spec (what reaches the database, the custom results and
// their base results, failures), engine result ids, ranges, the file name and
// description, and the result calculators of the database.

#include "UgKRFTestSource.h"
#include "UgTestSupport.h"

#include "../../LibUnstructGrid/tests/DataModel/FakeResultCalculators.h"
#include "../../LibUnstructGrid/tests/KRFInterface/KRFModelFileSupport.h"
#include "../../LibUnstructGrid/tests/KRFInterface/KRFResultsTestSupport.h"
#include "../../LibUnstructGrid/tests/KRFInterface/KRFStatesModelSupport.h"

#include "qlnUgConvert_p.h"
#include "qlnUgCustomResultFunction.h"
#include "qlnUgCustomResultGenerator.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultDisplacement.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSource_p.h"
#include "qlnUgDataState.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"
#include "qlnUgResultCalculatorParams.h"
#include "qlnUgResultInfo_p.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODataTransformationInfo.h"
#include "Database/KRODatabaseMetaData.h"

#include "qlnConstants.h"
#include "qlnPtrRef.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace qln::ug;

namespace {

using UgIdPairs = std::vector<std::pair<int, int>>;

// A binary file of the states model (states 1 to 3; scalars 1 per node and
// 2 per element, vector 3, displacement 4).
std::string ugStatesFile(const std::string& name)
{
    // The file list that comes back is reduced to its first entry, so callers get one path. The
    // argument 3 asks the model for three states, which the tests below address by the ids 1, 2
    // and 3.
    const KRStringArray files = krftest::ModelFile(name, krftest::AllForms()[1], krfres::StatesResultModel(3));
    return Convert::toStr(files.Get(0)).toStdString();
}

// Uses EXPECT_TRUE since a gtest ASSERT can't return from a function that has a value to return. A
// failed open is therefore reported, but the calling test still goes on with a source that isn't
// open. Callers pass a name of their own so that their files stay apart.
qln::PtrRef<ugtest::UgKRFTestSource> ugOpenedSource(const std::string& name,
                                                    const KRResultCalculatorRegistry* registry = nullptr)
{
    qln::PtrRef<ugtest::UgKRFTestSource> source = new ugtest::UgKRFTestSource(1, registry);
    Error error;
    EXPECT_TRUE(source->open(ugStatesFile(name).c_str(), &error));
    return source;
}

// Needs an opened source, because the database pointer is dereferenced at once. The reference
// reaches the live metadata: what a test changes through it is what later loads on that source
// look up.
KRDatabaseMetaData& ugMeta(ugtest::UgKRFTestSource& source) { return *source.internal_database()->GetMetaData(); }

// Looks at geometry 0 only, which is enough here because the model gives each state a single
// geometry, as the first test checks.
const DataResultGroup* ugGroup(const DataState* state) { return state->results(state->geometry(0)); }

// Copies its one argument.
class UgCopyFunction : public CustomResultFunction
{
public:
    bool computeItem(const std::vector<const double*>& inputs, double* output) override
    {
        // Reads as many components from the argument as the result has, so the argument must be of
        // the same kind as the result. The tests keep to this: scalar 50 copies scalar 1 and
        // vector 60 copies vector 3.
        for (size_t k = 0; k < outputDimension(); ++k) output[k] = inputs[0][k];
        return true;
    }
};

// A generator that notes, per call, which of its arguments the state holds
// when it runs, then makes the result as a copy of its argument.
class UgWitnessGenerator : public CustomResultGenerator
{
public:
    // The function is created in the member initialiser, so a counted reference already holds it
    // when its plain pointer is passed to the base class in the body. That member then keeps it
    // for as long as the generator lives.
    UgWitnessGenerator() : CustomResultGenerator(1), m_function(new UgCopyFunction) { setFunction(m_function.p()); }
    bool generate(const DataSource* source, const ResultInfo& info, const std::vector<ResultInfo>& arguments,
                  DataState* state) const override
    {
        const DataResultGroup* group = ugGroup(state);
        for (const ResultInfo& argument : arguments)
        {
            // An index of UNDEFINED_SIZE_T means that the group doesn't hold the result. Every
            // type other than SCALAR is looked up among the vectors, so the note is meaningful for
            // scalar and vector arguments only.
            const bool loaded = argument.type() == SCALAR ? group->scalarIndex(argument.id()) != qln::UNDEFINED_SIZE_T
                                                          : group->vectorIndex(argument.id()) != qln::UNDEFINED_SIZE_T;
            // One note per argument, for example "50 had 1" when custom result 50 runs with scalar
            // 1 present, or "50 lacked 1" when it runs too early.
            witnessed.push_back(std::to_string(info.id()) + (loaded ? " had " : " lacked ") +
                                std::to_string(argument.id()));
        }
        // The notes are taken before this line, so a run that is told to fail is still witnessed.
        // With answer false the base class isn't called at all and no result is made.
        return answer && CustomResultGenerator::generate(source, info, arguments, state);
    }
    // Mutable because generate() is const but has to add its notes. The notes pile up over all
    // calls and are not cleared between loads.
    mutable std::vector<std::string> witnessed;
    // Set to false by a test to make every later generate() call report failure.
    bool answer = true;

private:
    qln::PtrRef<UgCopyFunction> m_function;
};

} // namespace

// State 2 is loaded before state 1 so that the second load has an existing state to preserve. The
// discards that follow are checked on both sides, in the public state list and in the database.
TEST(UgDataSourceInterface, LoadsAndDiscardsStatesKeepingTheOthersObjects)
{
    qln::PtrRef<ugtest::UgKRFTestSource> source = ugOpenedSource("ug-iface-load");
    EXPECT_EQ(1u, source->geometryCountPerState());
    DataStateSpec spec;
    spec.setScalarResultIds({1});
    spec.setVectorResultIds({3});
    spec.setDisplacementResultIds({4});
    Error error;
    ASSERT_TRUE(source->loadState(2, spec, &error));
    ASSERT_EQ(1u, source->stateCount());
    // Holding a counted reference keeps the object alive, so the pointer comparison further down
    // can't be met by a new object that happens to get the old address.
    qln::PtrRef<DataState> second = source->state(0);
    EXPECT_EQ(2, second->id());
    EXPECT_NE(qln::UNDEFINED_SIZE_T, ugGroup(second.p())->scalarIndex(1));
    EXPECT_NE(qln::UNDEFINED_SIZE_T, ugGroup(second.p())->displacementIndex(4));

    ASSERT_TRUE(source->loadState(1, spec, &error));
    EXPECT_EQ(2u, source->stateCount());
    // State 2 is looked up by its id, since its position may change once state 1 has joined the
    // list.
    EXPECT_EQ(second.p(), source->state(source->stateIndex(2))) << "the loaded state keeps its public object";

    // No state 99 is loaded, so this discard has to leave both loaded states in place.
    source->discardState(99);
    EXPECT_EQ(2u, source->stateCount());
    source->discardState(2);
    EXPECT_EQ(1u, source->stateCount());
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, source->stateIndex(2));
    // The discard must reach the database as well as the public list, and must take only the state
    // that was named: state 1 is still there.
    EXPECT_EQ(nullptr, source->internal_database()->GetStateByID(2));
    EXPECT_NE(nullptr, source->internal_database()->GetStateByID(1));
}

// Each case fills a spec, loads state 1 and compares the one request that was recorded with the
// expected lists. The source is shared by all cases, so whatever a case changes on it has to be
// reset at the top of the loop.
TEST(UgDataSourceInterface, WhatTheDatabaseIsAskedFor)
{
    qln::PtrRef<ugtest::UgKRFTestSource> source = ugOpenedSource("ug-iface-request");
    // Scalar 1 gets two sections, 3 and 4, to show which one a request names. The first case
    // expects the pair {1, 3}, so the first section in the list is taken.
    KRIntArray sections;
    sections.AddGrow(3);
    sections.AddGrow(4);
    ugMeta(*source).GetScalars().GetByID(1)->SetResultSectionIDs(sections);
    // Applies to the whole table. The cases judge only the recorded requests and never look at the
    // content of a loaded state.
    source->recording()->forward = false;

    const struct
    {
        const char* what;
        std::function<void(DataStateSpec&)> fill;
        // The ids put into the metadata before the load, as opposed to the transformations field
        // below, which is what the request should contain.
        std::vector<int> transformationsListed;
        // Pairs of result id and section id, with -1 for no section. An id the metadata doesn't
        // list becomes {-1, -1} and keeps its place: {1, 77, 2} turns into {1, 3}, {-1, -1}, {2,
        // -1}.
        UgIdPairs scalars, vectors, tensors;
        std::vector<int> displacements, sets;
        // Kept apart from the id list so that a request without any transformation part can be
        // told from one that has it.
        bool hasTransformations;
        std::vector<int> transformations;
        // The complete log expected for the case. Whether it is empty also decides if the loop
        // expects a failed directory check.
        std::vector<std::string> errors;
    } cases[] = {
        {"sections and an unlisted id",
         [](DataStateSpec& s) { s.setScalarResultIds({1, 77, 2}); },
         {},
         {{1, 3}, {-1, -1}, {2, -1}},
         {},
         {},
         {},
         {},
         false,
         {},
         {"Result of type 1 with ID 77 did not have any corresponding result Info."}},
        {"vectors, tensors, displacements and sets as given",
         [](DataStateSpec& s) {
             // The repeated id is deliberate: duplicates aren't merged, and the request is
             // expected to hold {3, -1} twice.
             s.setVectorResultIds({3, 3});
             // Tensor 6 isn't in the metadata, so it shows the same {-1, -1} replacement and log
             // line as an unlisted scalar.
             s.setSymmetricTensorResultIds({6});
             // Displacement and set ids are plain integers in the request, without sections. The
             // expected log has a line for the tensor only, so 8 and the set ids must pass through
             // without any complaint.
             s.setDisplacementResultIds({4, 8});
             s.setSetIds({5, 6});
         },
         {},
         {},
         {{3, -1}, {3, -1}},
         {{-1, -1}},
         {4, 8},
         {5, 6},
         false,
         {},
         {"Result of type 5 with ID 6 did not have any corresponding result Info."}},
        {"the first transformation result alone",
         [](DataStateSpec& s) { s.setLoadTransformationResult(true); },
         {4, 9},
         {},
         {},
         {},
         {},
         {},
         true,
         {4},
         {}},
        {"no transformation result to load",
         [](DataStateSpec& s) { s.setLoadTransformationResult(true); },
         {},
         {},
         {},
         {},
         {},
         {},
         false,
         {},
         {}},
    };
    for (const auto& c : cases)
    {
        KRDataTransformationInfoINPArray& transformations = ugMeta(*source).GetTransformations();
        // Clears what the previous case listed. Without this the last case, which expects no
        // transformation part, would still find the ids 4 and 9.
        transformations.RemoveAll();
        // The order of adding matters: with 4 and 9 listed, only 4, the first, is expected in the
        // request.
        for (int id : c.transformationsListed)
        {
            KRDataTransformationInfo* info = new KRDataTransformationInfo;
            info->SetID(id);
            transformations.Add(info);
        }
        DataStateSpec spec;
        c.fill(spec);
        // Leaves room for this case's request alone, which is what the size check of 1 and the
        // index 0 below depend on.
        source->recording()->requests.clear();
        // The custom-result step asks the directory for every id first: an
        // unlisted one fails its check there and is passed over.
        ugtest::ContinueAndRecord unlisted;
        // Created anew for each case, so the comparison at the end sees only the lines of this
        // load and would also catch a surplus one.
        ugtest::UgLogRecorder log;
        Error error;
        EXPECT_TRUE(source->loadState(1, spec, &error)) << c.what;
        // The load returns true in either branch. An unlisted id costs a failed check and a log
        // line, but doesn't stop the other results from being requested.
        if (c.errors.empty())
        {
            EXPECT_EQ(0u, unlisted.count()) << unlisted.all();
        }
        else
        {
            EXPECT_UG_CHECK(unlisted, "info.isValid()", "");
        }
        // Must be an ASSERT, because the next line indexes the list and would read past its end if
        // no request had been made.
        ASSERT_EQ(1u, source->recording()->requests.size()) << c.what;
        const ugtest::UgStateRequest& request = source->recording()->requests[0];
        EXPECT_EQ(1, request.stateId) << c.what;
        EXPECT_EQ(c.scalars, request.scalars) << c.what;
        EXPECT_EQ(c.vectors, request.vectors) << c.what;
        EXPECT_EQ(c.tensors, request.tensors) << c.what;
        EXPECT_EQ(c.displacements, request.displacements) << c.what;
        EXPECT_EQ(c.sets, request.sets) << c.what;
        EXPECT_EQ(c.hasTransformations, request.hasTransformations) << c.what;
        EXPECT_EQ(c.transformations, request.transformations) << c.what;
        EXPECT_EQ(c.errors, log.errors()) << c.what;
    }
}

// A refusal shows in three places: the return value, the code in the error object and one line in
// the log. State 99 triggers it because the file has only the states 1 to 3.
TEST(UgDataSourceInterface, ARefusedStateSetsTheMappedCodeAndLogs)
{
    qln::PtrRef<ugtest::UgKRFTestSource> source = ugOpenedSource("ug-iface-refused");
    ugtest::UgLogRecorder log;
    Error error;
    DataStateSpec spec;
    EXPECT_FALSE(source->loadState(99, spec, &error));
    // The database refuses with its own message: the user-defined code.
    EXPECT_EQ(Error::ERR_USER_DEFINED, error.errorCode());
    // The count is asserted first since the next line reads the first entry.
    ASSERT_EQ(1u, log.errors().size());
    EXPECT_EQ("Error adding state from built-in interface. UnstructErrorCode: 2", log.errors()[0]);
    EXPECT_EQ(0u, source->stateCount());
    EXPECT_FALSE(source->loadState(99, spec, nullptr)) << "a null error object is accepted";
}

// Follows a load with custom results through its stages: base results requested, generators run,
// then the spec requested. The witness notes prove the order between the first two, and the
// recorded requests the order between first and last.
TEST(UgDataSourceInterface, CustomResultsRunAfterTheirBaseResultsAreLoaded)
{
    qln::PtrRef<ugtest::UgKRFTestSource> source = ugOpenedSource("ug-iface-custom");
    DataSourceDirectory* dir = source->directory();
    qln::PtrRef<UgWitnessGenerator> generator = new UgWitnessGenerator;
    // The arguments name results that the file really has, scalar 1 and vector 3. They are the
    // base results that a load has to fetch before the generator can run.
    std::vector<ResultInfo> scalarArguments{ResultInfo(SCALAR, 1, "", PER_NODE)};
    std::vector<ResultInfo> vectorArguments{ResultInfo(VECTOR, 3, "", PER_NODE)};
    // Both custom results share one generator, so its notes show the order in which they are made.
    // The ids 50 and 60 are not used by the results of the file.
    dir->setCustomResultInfo(ResultInfo(SCALAR, 50, "C1", PER_NODE, scalarArguments, generator.p()));
    dir->setCustomResultInfo(ResultInfo(VECTOR, 60, "C2", PER_NODE, vectorArguments, generator.p()));

    // Without custom results nothing is loaded for them.
    DataStateSpec plain;
    plain.setScalarResultIds({2});
    // Having nothing to load counts as success, so true is expected along with an empty request
    // list.
    EXPECT_TRUE(source->loadCustomResultBaseDependencies(1, plain));
    EXPECT_TRUE(source->recording()->requests.empty());

    DataStateSpec spec;
    // Scalar 1 and vector 3 are left out of this spec on purpose. If they turn up in the state,
    // only the dependency step can have put them there.
    spec.setScalarResultIds({50, 2});
    spec.setVectorResultIds({60});
    Error error;
    ASSERT_TRUE(source->loadState(1, spec, &error));
    // "had" shows that the base results were in the state when the generator ran. The scalar
    // result is made before the vector one.
    EXPECT_EQ((std::vector<std::string>{"50 had 1", "60 had 3"}), generator->witnessed);
    const std::vector<ugtest::UgStateRequest>& requests = source->recording()->requests;
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ((UgIdPairs{{1, -1}}), requests[0].scalars) << "the base results first";
    EXPECT_EQ((UgIdPairs{{3, -1}}), requests[0].vectors);
    // Custom id 50 stays in the second request under its own id, because the directory now lists
    // it. An unlisted id would have become -1.
    EXPECT_EQ((UgIdPairs{{50, -1}, {2, -1}}), requests[1].scalars) << "then the spec itself";

    // A generator that fails fails the load before the database is asked,
    // and the error object is left alone.
    generator->answer = false;
    source->recording()->requests.clear();
    // A code that this failure wouldn't produce by itself, so that finding it again after the load
    // proves nobody wrote to the error object.
    error.setErrorCode(Error::ERR_FILE_READ);
    EXPECT_FALSE(source->loadState(2, spec, &error));
    EXPECT_EQ(Error::ERR_FILE_READ, error.errorCode());
    // A successful load makes two requests, as seen above. Here the second one, for the spec
    // itself, must be missing.
    ASSERT_EQ(1u, source->recording()->requests.size()) << "only the base results were asked for";
}

// The dependency step sorts base results into lists by kind. A kind that has no list must make it
// return false before any request is sent and before the generator is called.
TEST(UgDataSourceInterface, ADependencyOfAKindWithoutAListFailsTheLoad)
{
    qln::PtrRef<ugtest::UgKRFTestSource> source = ugOpenedSource("ug-iface-badkind");
    ResultInfo transformation;
    // Written straight into the private part with a cast, which lets the test use a type value
    // without going through the public constructor.
    transformation.m_pimpl->type = static_cast<ResultType>(5);
    transformation.m_pimpl->id = 1;
    qln::PtrRef<UgWitnessGenerator> generator = new UgWitnessGenerator;
    std::vector<ResultInfo> arguments{transformation};
    source->directory()->setCustomResultInfo(ResultInfo(SCALAR, 50, "C", PER_NODE, arguments, generator.p()));
    DataStateSpec spec;
    spec.setScalarResultIds({50});
    EXPECT_FALSE(source->loadCustomResultBaseDependencies(1, spec));
    // The same failure seen through loadState(), which passes on the false from the dependency
    // step and also copes with a null error object.
    EXPECT_FALSE(source->loadState(1, spec, nullptr));
    EXPECT_TRUE(source->recording()->requests.empty());
    EXPECT_TRUE(generator->witnessed.empty());
}

// Covers the ways an id is resolved: -1 without a log line when no database is open, a negative id
// such as -5 returned as it is, and -1 with a log line when the metadata has no such id for that
// type. Ids are looked up per type: 1 is known as a scalar but not as a vector.
TEST(UgDataSourceInterface, EngineResultIds)
{
    qln::PtrRef<ugtest::UgKRFTestSource> source = ugOpenedSource("ug-iface-ids");
    KRIntArray sections;
    // With the sections 3 and 4 on scalar 1, the table expects section 3, the first. Results
    // without sections get -1.
    sections.AddGrow(3);
    sections.AddGrow(4);
    ugMeta(*source).GetScalars().GetByID(1)->SetResultSectionIDs(sections);
    // Never opened, so it has no database to look anything up in.
    DataSourcePrivate unopened(2);

    const struct
    {
        // A plain pointer. The unopened object and the source are both declared before the table
        // and so outlive it.
        const DataSourcePrivate* source;
        KRFEMResultType type;
        int id;
        int expectedId;
        int expectedSection;
        bool logged;
    } cases[] = {
        {&unopened, KRFEM_RESTYPE_SCALAR, 1, -1, -1, false},
        {source->m_pimpl.get(), KRFEM_RESTYPE_SCALAR, -5, -5, -1, false},
        {source->m_pimpl.get(), KRFEM_RESTYPE_SCALAR, 77, -1, -1, true},
        {source->m_pimpl.get(), KRFEM_RESTYPE_SCALAR, 1, 1, 3, false},
        {source->m_pimpl.get(), KRFEM_RESTYPE_VECTOR, 3, 3, -1, false},
        {source->m_pimpl.get(), KRFEM_RESTYPE_VECTOR, 1, -1, -1, true},
        {source->m_pimpl.get(), KRFEM_RESTYPE_DISPLACEMENT, 4, 4, -1, false},
    };
    for (const auto& c : cases)
    {
        ugtest::UgLogRecorder log;
        const KRResultID id = c.source->getKRResultID(c.type, c.id);
        EXPECT_EQ(c.expectedId, id.iID) << c.type << " " << c.id;
        EXPECT_EQ(c.expectedSection, id.iSectionID) << c.type << " " << c.id;
        // The expected line contains the type as a number, built from the same value that was
        // passed in.
        const std::vector<std::string> expected =
            c.logged ? std::vector<std::string>{"Result of type " + std::to_string(c.type) + " with ID " +
                                                std::to_string(c.id) + " did not have any corresponding result Info."}
                     : std::vector<std::string>{};
        EXPECT_EQ(expected, log.errors());
    }
}

// The range is read once as loaded and once after the loaded values have been overwritten with a
// constant. The second reading must not collapse to 7 to 7.
TEST(UgDataSourceInterface, AConstantLoadedScalarTakesItsRangeFromTheInterface)
{
    qln::PtrRef<ugtest::UgKRFTestSource> source = ugOpenedSource("ug-iface-range");
    DataStateSpec spec;
    spec.setScalarResultIds({1});
    ASSERT_TRUE(source->loadState(1, spec, nullptr));
    double min = 0.0;
    double max = 0.0;
    ASSERT_TRUE(source->scalarRange(1, 1, &min, &max));
    EXPECT_EQ(10.0, min);
    EXPECT_EQ(15.0, max);
    DataResultGroup* group = source->state(0)->results(source->state(0)->geometry(0));
    DataResultScalar* scalar = group->scalar(group->scalarIndex(1));
    for (size_t p = 0; p < scalar->partCount(); ++p)
    {
        // A part can be null, so each one is tested before use.
        if (DataPartScalar* part = scalar->part(p))
        {
            for (size_t i = 0; i < part->count(); ++i) part->setValue(i, 7.0);
            // Must come after the values are set: it brings the part's stored minimum and maximum
            // to 7, which is what makes the result look constant.
            part->updateMinMax();
        }
    }
    ASSERT_TRUE(source->scalarRange(1, 1, &min, &max));
    EXPECT_EQ(10.0, min) << "a constant loaded result asks the interface";
    EXPECT_EQ(15.0, max);
}

TEST(UgDataSourceInterface, FileNameAndDescription)
{
    const std::string path = ugStatesFile("ug-iface-names");
    // Left unopened for the first block, where each call must fail its check and return an empty
    // or false value.
    qln::PtrRef<ugtest::UgKRFTestSource> source = new ugtest::UgKRFTestSource;
    {
        ugtest::ContinueAndRecord recorder;
        EXPECT_TRUE(source->primaryFilename().isEmpty());
        EXPECT_TRUE(source->description().isEmpty());
        // Starts with text in it, so that an empty string afterwards shows the call has cleared
        // it.
        qln::Str message("kept");
        EXPECT_FALSE(source->createResultCalculator("c", "", "R", &message));
        EXPECT_TRUE(message.isEmpty()) << "the message is always written";
        EXPECT_FALSE(source->deleteResultCalculator("c", "R"));
        ResultCalculatorParams params;
        EXPECT_FALSE(source->setResultCalculatorParams("c", "R", params));
        EXPECT_FALSE(source->getResultCalculatorParams("c", "R", &params));
        // One failed check for each of the six calls above: file name, description, and creating,
        // deleting, setting and getting for the calculator.
        EXPECT_EQ(6u, recorder.count()) << recorder.all();
        EXPECT_UG_CHECK(recorder, "database", "The DataSource must be opened first");
    }
    ASSERT_TRUE(source->open(path.c_str(), nullptr));
    EXPECT_EQ(path, source->primaryFilename().toStdString());
    EXPECT_EQ(Convert::toStr(source->internal_database()->GetDescription()).toStdString(),
              source->description().toStdString());
    EXPECT_FALSE(source->description().isEmpty()) << "the interface's summary";

    // A database made without a file name (a memory archive, a merge).
    ugtest::ContinueAndRecord recorder;
    source->internal_database()->SetFilenames(KRStringArray());
    EXPECT_TRUE(source->primaryFilename().isEmpty());
    // An open database with no file names is an ordinary condition: the name is empty and no check
    // fails, unlike before the open.
    EXPECT_EQ(0u, recorder.count());
}

TEST(UgDataSourceInterface, CalculatorsAndTheirParameters)
{
    // Declared before the source, so it is destroyed after it. The source is given only a plain
    // pointer to the registry.
    calctest::FakeRegistry fake;
    // The reference leads to the recipe held by the fake. The test uses it to read the last init
    // string and, further down, to make the recipe refuse.
    calctest::CalculatorRecipe& shift = fake.Add(calctest::CalculatorRecipe{"shift", "Shift"});
    qln::PtrRef<ugtest::UgKRFTestSource> source = ugOpenedSource("ug-iface-calc", fake.registry.p());

    qln::Str message("kept");
    ASSERT_TRUE(source->createResultCalculator("shift", "offset=1", "SHIFT", &message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ("offset=1", shift.lastInitString);
    EXPECT_TRUE(source->directory()->findScalarResultInfo(qln::Str("SHIFT")).isValid()) << "listed in the directory";

    ResultCalculatorParams params;
    params.setValue("factor", 2.5);
    EXPECT_TRUE(source->setResultCalculatorParams("shift", "SHIFT", params));
    ResultCalculatorParams back;
    ASSERT_TRUE(source->getResultCalculatorParams("shift", "SHIFT", &back));
    EXPECT_EQ(2.5, back.value("factor"));
    // Only the key that was set comes back, with no defaults added.
    ASSERT_EQ(1u, back.keyArray().size());

    // Ids that name no instance: false, nothing changes.
    EXPECT_FALSE(source->setResultCalculatorParams("shift", "OTHER", params));
    // The calculator id and the result id must both match. This call has the right result id but
    // the wrong calculator id.
    EXPECT_FALSE(source->setResultCalculatorParams("other", "SHIFT", params));
    EXPECT_FALSE(source->getResultCalculatorParams("shift", "OTHER", &back));

    {
        ugtest::UgLogRecorder log("qln.zvl.unstruct");
        ResultCalculatorParams refused;
        // The fake turns down this key, which gives a refusal from the calculator itself instead
        // of a failed lookup.
        refused.setValue("refused", 1.0);
        EXPECT_FALSE(source->setResultCalculatorParams("shift", "SHIFT", refused));
        // The line names the result as 'Shift', the recipe's display name, and not by the id
        // 'SHIFT' used in the call.
        EXPECT_EQ((std::vector<std::string>{"Failed to set calculator parameters for calculator with result 'Shift'"}),
                  log.errors());
    }
    ASSERT_TRUE(source->getResultCalculatorParams("shift", "SHIFT", &back));
    EXPECT_EQ(2.5, back.value("factor")) << "refused parameters leave the calculator as it was";

    // From here the recipe refuses to initialise, and its own text must reach the caller through
    // the message.
    shift.accepts = false;
    shift.refusal = "bad init";
    EXPECT_FALSE(source->createResultCalculator("shift", "x", "SHIFT2", &message));
    EXPECT_EQ("bad init", message.toStdString());
    shift.accepts = true;
    // Accepting has to be switched on again first. The ids stay the same, and the new init string
    // shows that the calculator was really initialised again.
    ASSERT_TRUE(source->recreateResultCalculator("shift", "offset=2", "SHIFT", &message));
    EXPECT_EQ("offset=2", shift.lastInitString);

    EXPECT_TRUE(source->deleteResultCalculator("shift", "SHIFT"));
    EXPECT_FALSE(source->directory()->findScalarResultInfo(qln::Str("SHIFT")).isValid());
    // The first delete removed the instance, so the same ids now name nothing and the result is
    // false.
    EXPECT_FALSE(source->deleteResultCalculator("shift", "SHIFT"));
}

// The helper's default registry is null. The message is cleared but gives no reason; that appears
// only in the log.
TEST(UgDataSourceInterface, WithoutARegistryNoCalculatorIsMade)
{
    qln::PtrRef<ugtest::UgKRFTestSource> source = ugOpenedSource("ug-iface-nocalc");
    ugtest::UgLogRecorder log("qln.zvl.unstruct");
    qln::Str message("kept");
    EXPECT_FALSE(source->createResultCalculator("shift", "", "SHIFT", &message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ((std::vector<std::string>{"No result calculators available"}), log.errors());
}

// Compares object identity before and after two refreshes. Callers may hold these objects, so a
// refresh that finds no change must hand back the very same ones.
TEST(UgDataSourceInterface, ARefreshWithNothingChangedMakesNoObject)
{
    qln::PtrRef<ugtest::UgKRFTestSource> source = ugOpenedSource("ug-iface-refresh");
    DataStateSpec spec;
    spec.setScalarResultIds({1, 2});
    spec.setVectorResultIds({3});
    spec.setDisplacementResultIds({4});
    for (int s = 1; s <= 3; ++s) ASSERT_TRUE(source->loadState(s, spec, nullptr));
    // Every public object of the source, held so none can go.
    auto objects = [&source]() {
        std::vector<qln::PtrRef<const qln::RefCountedObject>> all;
        for (size_t s = 0; s < source->stateCount(); ++s)
        {
            const DataState* state = source->state(s);
            const DataResultGroup* group = ugGroup(state);
            // Three objects per state, to which the loops add two scalars, one vector and one
            // displacement. That makes 7 for a state and 21 for the three loaded states.
            all.insert(all.end(), {state, state->geometry(0), group});
            for (size_t r = 0; r < group->scalarCount(); ++r) all.push_back(group->scalar(r));
            for (size_t r = 0; r < group->vectorCount(); ++r) all.push_back(group->vector(r));
            for (size_t r = 0; r < group->displacementCount(); ++r) all.push_back(group->displacement(r));
        }
        return all;
    };
    const auto before = objects();
    ASSERT_EQ(3u * 7u, before.size());
    // Started after the loads, so that only the two refreshes are recorded. The level has to be
    // lowered to debug because the lines are debug lines.
    ugtest::UgLogRecorder log("qln.comp.UnstructGrid", zvl::Logger::LL_DEBUG);
    source->m_pimpl->updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
    source->m_pimpl->updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
    const auto after = objects();
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i].p(), after[i].p()) << i;
    ASSERT_EQ(2u, log.lines().size());
    const std::string prefix = "DataSourcePrivate::updateNqObjects(): Update DataState Time used: ";
    const std::string suffix = " (needToUpdateDataStateArr: 0)";
    for (const ugtest::UgLogRecorder::Line& line : log.lines())
    {
        EXPECT_EQ(zvl::Logger::LL_DEBUG, line.level);
        // The time between prefix and suffix differs from run to run, so only the two ends of the
        // line are compared.
        EXPECT_EQ(0u, line.message.find(prefix)) << line.message;
        // Guards the subtraction below, which would wrap around for a message shorter than the
        // suffix.
        ASSERT_GT(line.message.size(), suffix.size());
        EXPECT_EQ(suffix, line.message.substr(line.message.size() - suffix.size())) << line.message;
    }
}
