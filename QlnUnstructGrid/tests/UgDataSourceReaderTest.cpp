// The data source over a host reader, driven through the readers of
// UgTestReaders.h: opening and the derived results it registers, state
// loading with shared or renewed geometry, derived and custom results,
// failures with their log lines, ranges, reload and a second open.

#include "UgTestReaders.h"
#include "UgTestSupport.h"
#include "KeptObjectsTestSupport.h"
#include "ScalingTestSupport.h"

#include "qlnUgCustomResultFunction.h"
#include "qlnUgCustomResultGenerator.h"
#include "qlnUgDataElementSet.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataSourceReader.h"
#include "qlnUgDataSourceReader_p.h"
#include "qlnUgDataSource_p.h"
#include "qlnUgDataState.h"
#include "qlnUgDataStateSpec.h"

#include "DataModel/KRODataSets.h"
#include "Database/KRODatabase.h"

#include "qlnConstants.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace qln::ug;
using ugtest::UgCountingReader;

namespace {

// Pairs a reader with a source over it, so a test can change the reader's answers or failures
// between calls on the source. The reader type is a parameter because several tests need their own
// listing or failing reader.
template <class TReader = UgCountingReader>
struct UgOpenedSource
{
    UgOpenedSource() : reader(new TReader), source(new DataSourceReader(7, reader.p())) {}
    bool open() { return source->open("model.dat", nullptr); }
    // Must stay declared before `source`: members are initialised in declaration order, and the
    // initialiser of `source` already uses reader.p().
    qln::PtrRef<TReader> reader;
    qln::PtrRef<DataSourceReader> source;
};

// Returns the caller's own object, not a copy, so the call can stand inside the argument list of
// loadState. Other kinds of result ids already set in the spec are not touched here.
DataStateSpec& ugScalars(DataStateSpec& spec, std::vector<int> ids)
{
    spec.setScalarResultIds(ids);
    return spec;
}

// Looks up what is already loaded and never triggers a load. Results are found through the
// geometry object, as states may share one geometry while each holds its own results. Null means
// there is no such state or no group for that geometry.
const DataResultGroup* ugGroup(DataSource* source, int stateId, size_t g = 0)
{
    const DataState* state = source->state(source->stateIndex(stateId));
    return state ? state->results(state->geometry(g)) : nullptr;
}

// Null covers a state that is not loaded as well as a result id the group does not hold, so tests
// use it to ask whether a result was loaded. A direct dereference needs the result to be there.
const DataResultScalar* ugScalar(DataSource* source, int stateId, int resultId, size_t g = 0)
{
    const DataResultGroup* group = ugGroup(source, stateId, g);
    const size_t index = group ? group->scalarIndex(resultId) : qln::UNDEFINED_SIZE_T;
    return index == qln::UNDEFINED_SIZE_T ? nullptr : group->scalar(index);
}

// out = a + b, per item.
class UgSumFunction : public CustomResultFunction
{
public:
    // The first index picks the argument, in the order the arguments were given to the result, and
    // the second its component. Scalars have component 0 only: 214 and 2 give 216.
    bool computeItem(const std::vector<const double*>& in, double* out) override
    {
        out[0] = in[0][0] + in[1][0];
        return true;
    }
};

// out = 2 a, per item.
class UgDoubleFunction : public CustomResultFunction
{
public:
    bool computeItem(const std::vector<const double*>& in, double* out) override
    {
        // The factor of two makes the outcome differ from its argument, so a value that was merely
        // passed through would show.
        out[0] = 2.0 * in[0][0];
        return true;
    }
};

} // namespace

TEST(UgDataSourceReader, RefusesAMissingReader)
{
    // Has to exist before the source is made, because the check fires inside the constructor.
    ugtest::ContinueAndRecord recorder;
    qln::PtrRef<DataSourceReader> source = new DataSourceReader(1, nullptr);
    EXPECT_UG_CHECK(recorder, "reader", "A reader must be provided");
    // The object still exists after the failed check, and must then refuse to open without
    // reaching for the absent reader.
    EXPECT_FALSE(source->open("x", nullptr));
    EXPECT_EQ(nullptr, source->directory());
}

TEST(UgDataSourceReader, OpenMakesTheDatabaseAndNumbersTheDerivedResults)
{
    UgOpenedSource<> s;
    ASSERT_TRUE(s.open());
    EXPECT_EQ(7, s.source->internal_database()->GetID());
    EXPECT_EQ(1u, s.source->geometryCountPerState());
    // Opening fills the directory but loads no state; that is left to loadState.
    EXPECT_EQ(0u, s.source->stateCount());
    const DataSourceDirectory* dir = s.source->directory();
    ASSERT_NE(nullptr, dir);

    // Scalars 1 and 5, vector 2, displacement 1, tensor 1: derived scalars
    // follow 5, derived vectors follow 2, base by base, operation by operation.
    const struct
    {
        int id;
        const char* name;
        ResultType baseType;
        int op;
    } scalars[] = {{6, "X Velocity", VECTOR, 1},          {7, "Y Velocity", VECTOR, 2},
                   {8, "Z Velocity", VECTOR, 3},          {9, "Magnitude Velocity", VECTOR, 4},
                   {10, "X Displacement", DISPLACEMENT, 1}, {13, "Magnitude Displacement", DISPLACEMENT, 4},
                   {14, "XX Stress", SYMMETRIC_TENSOR, 5},  {15, "YY Stress", SYMMETRIC_TENSOR, 6},
                   {16, "ZZ Stress", SYMMETRIC_TENSOR, 7},  {17, "XY Stress", SYMMETRIC_TENSOR, 8},
                   {18, "YZ Stress", SYMMETRIC_TENSOR, 9},  {19, "ZX Stress", SYMMETRIC_TENSOR, 10},
                   {20, "vonMises Stress", SYMMETRIC_TENSOR, 11}, {21, "1st Principal Stress", SYMMETRIC_TENSOR, 12},
                   {22, "2nd Principal Stress", SYMMETRIC_TENSOR, 13}, {23, "3rd Principal Stress", SYMMETRIC_TENSOR, 14}};
    // Two scalars as read, then four for the velocity, four for the displacement and ten for the
    // stress, which makes 18 derived. The table leaves out ids 11 and 12, the Y and Z
    // displacement, but they are counted here.
    EXPECT_EQ(2u + 18u, dir->scalarResultInfos().size());
    for (const auto& c : scalars)
    {
        const ResultInfo info = dir->findScalarResultInfo(c.id);
        EXPECT_EQ(c.name, info.name().toStdString()) << c.id;
        EXPECT_EQ(c.baseType, info.baseResultType()) << c.id;
        EXPECT_EQ(c.op, static_cast<int>(info.deriveOperation())) << c.id;
        // The directory entry alone is not enough: the loader has its own map from derived id to
        // how it is computed, and both must know the same ids.
        EXPECT_EQ(1u, s.source->m_readerPimpl->derivedScalarResults().count(c.id)) << c.id;
    }
    const struct
    {
        int id;
        const char* name;
        int op;
    } vectors[] = {{3, "Displacement", 18}, {4, "1st Principal Stress", 15}, {5, "2nd Principal Stress", 16},
                   {6, "3rd Principal Stress", 17}};
    // One vector as read, then one for the displacement as a vector and three for the principal
    // directions of the stress.
    EXPECT_EQ(1u + 4u, dir->vectorResultInfos().size());
    for (const auto& c : vectors)
    {
        const ResultInfo info = dir->findVectorResultInfo(c.id);
        EXPECT_EQ(c.name, info.name().toStdString()) << c.id;
        EXPECT_EQ(c.op, static_cast<int>(info.deriveOperation())) << c.id;
    }
    // Id 20 is the von Mises scalar. Its values are one per element because the stress it comes
    // from is, whereas scalars derived from the velocity are per node.
    EXPECT_EQ(PER_ELEMENT, dir->findScalarResultInfo(20).resultMapping()) << "the base result's mapping";
}

namespace {

// Only a displacement called Disp: the derived ids start at 1.
class UgDisplacementOnlyReader : public UgCountingReader
{
public:
    // The base class version is not called, so none of its scalars, vectors or tensors get into
    // the directory.
    bool initializeDirectory(DataSourceDirectory* directory, Error*) override
    {
        directory->setPartInfo(0, PartInfo(10, "Part"));
        // The id 4 shows that ids are counted per kind: the derived scalar X Disp gets id 1, not
        // 5, because a displacement id does not count among scalars or vectors.
        directory->setDisplacementResultInfo(ResultInfo(DISPLACEMENT, 4, "Disp", PER_NODE));
        return true;
    }
};

} // namespace

TEST(UgDataSourceReader, DerivedIdsStartAtOneWithoutResultsOfTheirKind)
{
    UgOpenedSource<UgDisplacementOnlyReader> s;
    ASSERT_TRUE(s.open());
    const DataSourceDirectory* dir = s.source->directory();
    // A displacement brings four scalars, its three components and its magnitude, and one vector
    // that repeats it under its own name.
    ASSERT_EQ(4u, dir->scalarResultInfos().size());
    EXPECT_EQ(1, dir->scalarResultInfos()[0].id());
    EXPECT_EQ("X Disp", dir->scalarResultInfos()[0].name().toStdString());
    ASSERT_EQ(1u, dir->vectorResultInfos().size());
    EXPECT_EQ(1, dir->vectorResultInfos()[0].id());
    EXPECT_EQ("Disp", dir->vectorResultInfos()[0].name().toStdString());
}

TEST(UgDataSourceReader, LoadsResultsOfEveryKindWithDerivedOnes)
{
    UgOpenedSource<> s;
    ASSERT_TRUE(s.open());
    DataStateSpec spec;
    // Ids 1 and 5 come straight from the reader; the other six are derived from the velocity, the
    // displacement and the stress. Of the vectors, 2 is read, 3 is the displacement and 4 the
    // first principal direction.
    spec.setScalarResultIds({1, 5, 6, 10, 11, 20, 21, 23});
    spec.setVectorResultIds({2, 3, 4});
    spec.setDisplacementResultIds({1});
    spec.setSymmetricTensorResultIds({1});
    spec.setLoadTransformationResult(true);
    Error error;
    ASSERT_TRUE(s.source->loadState(2, spec, &error));
    ASSERT_EQ(1u, s.source->stateCount());
    const DataResultGroup* group = ugGroup(s.source.p(), 2);
    ASSERT_NE(nullptr, group);

    // The reader's value encodes where it belongs: state 2 gives 200, part 1 gives 10 and node 3
    // gives 3. A mix-up of state, part or node would therefore change the sum.
    EXPECT_DOUBLE_EQ(200.0 + 10.0 + 3.0, ugScalar(s.source.p(), 2, 1)->part(1)->value(3));
    EXPECT_FALSE(ugScalar(s.source.p(), 2, 1)->part(0)->hasNodeAverageValues()) << "per node: no averaging";
    EXPECT_TRUE(ugScalar(s.source.p(), 2, 5)->part(0)->hasNodeAverageValues()) << "per element: averaged";
    EXPECT_DOUBLE_EQ(2.0, ugScalar(s.source.p(), 2, 6)->part(0)->value(5)) << "X of velocity (2, i, 0)";
    EXPECT_DOUBLE_EQ(2.0, ugScalar(s.source.p(), 2, 10)->part(1)->value(7)) << "X of displacement: value minus node";
    EXPECT_DOUBLE_EQ(4.0, ugScalar(s.source.p(), 2, 11)->part(1)->value(7));
    // For normal stresses 2, 4, 6 without shear, half the sum of the squared differences is (4 + 4
    // + 16) / 2 = 12, and its root is twice the root of 3.
    EXPECT_NEAR(std::sqrt(3.0) * 2.0, ugScalar(s.source.p(), 2, 20)->part(0)->value(1), 1e-12) << "von Mises";
    // Stress (2, 4, 6, 0, 0, 0): principal values 6 and 2; the first principal
    // vector lies along z with the length of its value.
    EXPECT_NEAR(6.0, ugScalar(s.source.p(), 2, 21)->part(0)->value(0), 1e-12);
    EXPECT_NEAR(2.0, ugScalar(s.source.p(), 2, 23)->part(0)->value(0), 1e-12);
    // Groups hold vectors in load order, so an id must be turned into an index first. Id 4 is the
    // first principal vector by the numbering made at open.
    const size_t principal = group->vectorIndex(4);
    ASSERT_NE(qln::UNDEFINED_SIZE_T, principal);
    // Only the size is compared, because an eigenvector's sign is arbitrary: both (0, 0, 6) and
    // (0, 0, -6) are right.
    EXPECT_NEAR(6.0, std::fabs(group->vector(principal)->part(1)->value(0).z()), 1e-12);
    const size_t derivedVector = group->vectorIndex(3);
    ASSERT_NE(qln::UNDEFINED_SIZE_T, derivedVector);
    // Vector 3 is the displacement itself, so its Y must match the Y Displacement scalar checked
    // above, which is 4 in state 2.
    EXPECT_DOUBLE_EQ(4.0, group->vector(derivedVector)->part(0)->value(2).y());
    EXPECT_NE(nullptr, group->transformation());
    EXPECT_NE(qln::UNDEFINED_SIZE_T, group->symmetricTensorIndex(1));

    // Every base read once: the velocity read for its X serves the vector id
    // too, the displacement read for its X serves the displacement id.
    EXPECT_EQ(2, s.reader->calls["readScalarResult"]);
    EXPECT_EQ(1, s.reader->calls["readVectorResult"]);
    EXPECT_EQ(1, s.reader->calls["readDisplacementResult"]);
    EXPECT_EQ(1, s.reader->calls["readSymmetricTensorResult"]);
    EXPECT_EQ(1, s.reader->calls["readTransformationResult"]);
    // The object was fresh, so a successful load must leave it without a code.
    EXPECT_EQ(Error::ERR_NOT_SET, error.errorCode());

    // Loading the same state again reads nothing new.
    ASSERT_TRUE(s.source->loadState(2, spec, &error));
    EXPECT_EQ(2, s.reader->calls["readScalarResult"]);
    EXPECT_EQ(1, s.reader->calls["readTransformationResult"]);
    EXPECT_EQ(1, s.reader->calls["readGeometry"]);
}

TEST(UgDataSourceReader, StatesShareTheFirstGeometryUnlessTheReaderRenewsIt)
{
    UgOpenedSource<> shared;
    ASSERT_TRUE(shared.open());
    // An empty spec asks for no results, so a load with it needs the geometry only.
    DataStateSpec spec;
    ASSERT_TRUE(shared.source->loadState(1, spec, nullptr));
    ASSERT_TRUE(shared.source->loadState(2, spec, nullptr));
    EXPECT_EQ(1, shared.reader->calls["readGeometry"]);
    // The same object is expected, not an equal copy: pointer identity is what makes the second
    // state cost no geometry read.
    EXPECT_EQ(shared.source->state(0)->geometry(0), shared.source->state(1)->geometry(0));

    // The same two loads with a reader that asks for new geometry: each state then reads and owns
    // its own.
    UgOpenedSource<ugtest::UgRenewingReader> renewed;
    ASSERT_TRUE(renewed.open());
    ASSERT_TRUE(renewed.source->loadState(1, spec, nullptr));
    ASSERT_TRUE(renewed.source->loadState(2, spec, nullptr));
    EXPECT_EQ(2, renewed.reader->calls["readGeometry"]);
    EXPECT_NE(renewed.source->state(0)->geometry(0), renewed.source->state(1)->geometry(0));
}

TEST(UgDataSourceReader, AReaderWithoutOptionalReadsFailsEveryResultLoad)
{
    const struct
    {
        const char* what;
        // A plain function pointer is enough, as lambdas that capture nothing convert to it. Each
        // one asks for a single kind of result, so only one read can fail.
        void (*fill)(DataStateSpec&);
        const char* line;
    } cases[] = {
        {"scalar", [](DataStateSpec& sp) { sp.setScalarResultIds({1}); },
         "Error loading scalar result: Temperature (ID:1). State:1, GeoIdx:0"},
        {"vector", [](DataStateSpec& sp) { sp.setVectorResultIds({1}); },
         "Error loading vector result: Velocity (ID:1). State:1, GeoIdx:0"},
        {"displacement", [](DataStateSpec& sp) { sp.setDisplacementResultIds({1}); },
         "Error loading displacement result ID: 1. State:1, GeoIdx:0"},
        {"tensor", [](DataStateSpec& sp) { sp.setSymmetricTensorResultIds({1}); },
         "Error loading symmetric tensor result ID: 1. State:1, GeoIdx:0"},
        {"transformation", [](DataStateSpec& sp) { sp.setLoadTransformationResult(true); },
         "Error loading transformation result. State:1, GeoIdx:0"},
    };
    for (const auto& c : cases)
    {
        // Reader and source are made anew for each case, so neither loaded states nor log lines
        // carry over from the previous kind.
        qln::PtrRef<ugtest::UgMinimalReader> reader = new ugtest::UgMinimalReader;
        qln::PtrRef<DataSourceReader> source = new DataSourceReader(1, reader.p());
        ASSERT_TRUE(source->open("m", nullptr));
        ugtest::UgLogRecorder log;
        DataStateSpec spec;
        c.fill(spec);
        Error error;
        // The code set here must survive the failed load: the reader's default reads report none,
        // and the loader must not put one of its own in place.
        error.setErrorCode(Error::ERR_FILE_READ);
        EXPECT_FALSE(source->loadState(1, spec, &error)) << c.what;
        EXPECT_EQ(Error::ERR_FILE_READ, error.errorCode()) << c.what;
        ASSERT_EQ(1u, log.errors().size()) << c.what;
        EXPECT_EQ(c.line, log.errors()[0]);
        EXPECT_EQ("qlnUgDataSourceReaderPrivate.cpp", log.errorLines()[0].file) << c.what;
        // Only that a line number is recorded matters; the exact number would change with every
        // edit of the loader's source.
        EXPECT_GT(log.errorLines()[0].line, 0);
        EXPECT_EQ(0u, source->stateCount()) << "a new state that failed is not added";
    }
}

TEST(UgDataSourceReader, AResultTheDirectoryDoesNotKnowFailsWithCodeTwo)
{
    UgOpenedSource<> s;
    ASSERT_TRUE(s.open());
    ugtest::UgLogRecorder log;
    // Two recorders are needed, since the unknown id is met twice: first as a failed check, then
    // as a logged error that ends the load.
    ugtest::ContinueAndRecord recorder;
    DataStateSpec spec;
    Error error;
    EXPECT_FALSE(s.source->loadState(1, ugScalars(spec, {99}), &error));
    // The custom-result step meets the unknown id first and checks it.
    EXPECT_UG_CHECK(recorder, "info.isValid()", "");
    EXPECT_EQ(Error::ERR_GENERAL, error.errorCode());
    ASSERT_EQ(1u, log.errors().size());
    EXPECT_EQ("Result Id or mapping not supported", log.errors()[0]);
    EXPECT_EQ(0u, s.source->stateCount());
    // The id is turned down from the directory's knowledge alone, before any read is tried.
    EXPECT_EQ(0, s.reader->calls["readScalarResult"]);
}

TEST(UgDataSourceReader, FailureLinesNameTheResultTheStateAndTheGeometry)
{
    UgOpenedSource<ugtest::UgFailingReader> s;
    ASSERT_TRUE(s.open());
    // The names are the reader methods that shall fail. The vector failure has no effect on the
    // first load, which asks for scalar 1 only, and takes effect with the derived scalar further
    // down.
    s.reader->failing = {"readScalarResult", "readVectorResult"};
    ugtest::UgLogRecorder log;
    DataStateSpec spec;
    Error error;
    EXPECT_FALSE(s.source->loadState(3, ugScalars(spec, {1}), &error));
    ASSERT_EQ(1u, log.errors().size());
    EXPECT_EQ("Error loading scalar result: Temperature (ID:1). State:3, GeoIdx:0", log.errors()[0]);
    EXPECT_EQ(Error::ERR_FILE_READ, error.errorCode()) << "the reader's code reaches the caller";

    // A derived result whose base cannot be read: the base's line, then the
    // derived result's.
    log.clear();
    // Id 6 is the X component of vector 2, so loading it calls readVectorResult. The null error
    // object shows that the log lines do not depend on the caller passing one.
    EXPECT_FALSE(s.source->loadState(3, ugScalars(spec, {6}), nullptr));
    ASSERT_EQ(2u, log.errors().size());
    EXPECT_EQ("Error loading base vector result: Velocity (ID:2). State:3, GeoIdx:0", log.errors()[0]);
    EXPECT_EQ("Error loading derived scalar result: X Velocity (ID:6). State:3, GeoIdx:0", log.errors()[1]);

    // The geometry is read with the loader's own error object.
    s.reader->failing = {"readGeometry"};
    log.clear();
    Error geometryError;
    EXPECT_FALSE(s.source->loadState(3, ugScalars(spec, {}), &geometryError));
    ASSERT_EQ(1u, log.errors().size());
    EXPECT_EQ("Error loading geometry. State:3, GeoIdx:0", log.errors()[0]);
    // The reader's code stays in the loader's object, so the caller learns of the failure only
    // from the return value and the log.
    EXPECT_EQ(Error::ERR_NOT_SET, geometryError.errorCode());
}

TEST(UgDataSourceReader, ALoadedStateKeepsWhatWasReadBeforeAFailure)
{
    UgOpenedSource<ugtest::UgFailingReader> s;
    ASSERT_TRUE(s.open());
    DataStateSpec spec;
    // The state has to be loaded first: a failure in a state that is already there is treated
    // differently from one in a new state, which is not added at all.
    ASSERT_TRUE(s.source->loadState(1, ugScalars(spec, {1}), nullptr));
    s.reader->failing = {"readVectorResult"};
    ugtest::UgLogRecorder log;
    // Scalars are loaded before vectors, so by the time vector 2 fails, scalar 5 is already in the
    // state's result group.
    spec.setScalarResultIds({5});
    spec.setVectorResultIds({2});
    EXPECT_FALSE(s.source->loadState(1, spec, nullptr));
    EXPECT_NE(nullptr, ugScalar(s.source.p(), 1, 5)) << "read before the failing vector";
    // The state stays in the source, with scalar 5 added, although the load as a whole returned
    // false. Callers cannot take false to mean that nothing changed.
    EXPECT_EQ(1u, s.source->stateCount());
}

TEST(UgDataSourceReader, RangesFromTheLoadedStateOrReadFromTheReader)
{
    UgOpenedSource<> s;
    ASSERT_TRUE(s.open());
    DataStateSpec spec;
    ASSERT_TRUE(s.source->loadState(1, ugScalars(spec, {1}), nullptr));
    double min = 0.0;
    double max = 0.0;
    ASSERT_TRUE(s.source->scalarRange(1, 1, &min, &max));
    EXPECT_DOUBLE_EQ(100.0, min);
    // State 1 gives 100, part 1 gives 10 and its last node, number 11, gives 11. The minimum is
    // node 0 of part 0, so the range spans both parts.
    EXPECT_DOUBLE_EQ(121.0, max);
    // Still the one read from loadState: a loaded result answers the range request without the
    // reader.
    EXPECT_EQ(1, s.reader->calls["readScalarResult"]);

    // State 2 is not loaded: read for every geometry, nothing kept.
    ASSERT_TRUE(s.source->scalarRange(2, 1, &min, &max));
    EXPECT_DOUBLE_EQ(200.0, min);
    EXPECT_DOUBLE_EQ(221.0, max);
    EXPECT_EQ(2, s.reader->calls["readScalarResult"]);
    // The values read for the range are dropped again, so asking for ranges does not fill the
    // source with states.
    EXPECT_EQ(1u, s.source->stateCount());

    // Vector lengths, not components: (3, i, 0) for i from 0 to 11.
    ASSERT_TRUE(s.source->vectorRange(3, 2, &min, &max));
    EXPECT_DOUBLE_EQ(3.0, min);
    // The extremes are the lengths of (3, 0, 0) and (3, 11, 0). Taken by component, the minimum
    // would have been 0 and the maximum 11.
    EXPECT_DOUBLE_EQ(std::sqrt(9.0 + 121.0), max);

    // An unknown id: false without asking the reader.
    EXPECT_FALSE(s.source->scalarRange(2, 99, &min, &max));
    EXPECT_EQ(2, s.reader->calls["readScalarResult"]);
    // Displacements have no reader path.
    EXPECT_FALSE(s.source->displacementRange(2, 1, &min, &max));
}

TEST(UgDataSourceReader, RangeFailures)
{
    UgOpenedSource<ugtest::UgFailingReader> s;
    ASSERT_TRUE(s.open());
    s.reader->failing = {"readScalarResult"};
    ugtest::UgLogRecorder log;
    double min = 0.0;
    double max = 0.0;
    EXPECT_FALSE(s.source->scalarRange(2, 1, &min, &max));
    ASSERT_EQ(1u, log.errors().size());
    // On the range path the line carries the id alone, while a failing loadState also names the
    // result.
    EXPECT_EQ("Error loading scalar result: ID:1. State:2, GeoIdx:0", log.errors()[0]);

    // Parts without values: the initial extremes stay and the range fails.
    UgOpenedSource<> empty;
    // Set before open, because the directory is filled from the reader during open and must list
    // no parts.
    empty.reader->partCount = 0;
    ASSERT_TRUE(empty.open());
    EXPECT_FALSE(empty.source->scalarRange(2, 1, &min, &max));
    // These are the largest double and its negative, the start values of a minimum and maximum
    // search. They come out with min above max, so the outputs must not be used as a range when
    // the call returns false.
    EXPECT_EQ(1.7976931348623157e308, min);
    EXPECT_EQ(-1.7976931348623157e308, max);
}

TEST(UgDataSourceReader, ReloadKeepsTheStatesTheFileStillLists)
{
    UgOpenedSource<> s;
    ASSERT_TRUE(s.open());
    DataStateSpec spec;
    for (int id : {1, 2, 3}) ASSERT_TRUE(s.source->loadState(id, spec, nullptr));
    // Index 2 is the state with id 3, as the states were loaded in the order 1, 2, 3. The pointer
    // is kept to recognise the object after the reload.
    DataState* kept = s.source->state(2);
    // The reader now leaves out state 2, as a file would that was rewritten with fewer states.
    s.reader->stateIds = {1, 3};
    Error error;
    ASSERT_TRUE(s.source->reload(false, &error));
    ASSERT_EQ(2u, s.source->stateCount());
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, s.source->stateIndex(2));
    // State 3 has moved from index 2 to 1 but is the same object, so callers may go on holding it;
    // indices have to be looked up again.
    EXPECT_EQ(kept, s.source->state(s.source->stateIndex(3)));
    EXPECT_EQ(2, s.reader->calls["open"]);
    // reload takes no name: it opens the one stored by the last open.
    EXPECT_EQ("model.dat", s.reader->openedNames.back());
    // The derived results are registered again.
    EXPECT_EQ("X Velocity", s.source->directory()->findScalarResultInfo(6).name().toStdString());

    // With true, all states go, even though the file is the same as at the previous reload.
    ASSERT_TRUE(s.source->reload(true, &error));
    EXPECT_EQ(0u, s.source->stateCount());
}

TEST(UgDataSourceReader, ReloadDropsEveryStateWhenTheLayoutChanged)
{
    const struct
    {
        const char* what;
        // The change is made on the live reader after open and load, which stands in for a file
        // rewritten while the source is in use.
        void (*change)(UgCountingReader&);
    } cases[] = {
        {"one geometry more", [](UgCountingReader& r) { r.geometries = 2; }},
        {"a result renamed", [](UgCountingReader& r) { r.temperatureName = "Heat"; }},
        {"a part more", [](UgCountingReader& r) { r.partCount = 3; }},
        {"no results", [](UgCountingReader& r) { r.withResults = false; }},
    };
    for (const auto& c : cases)
    {
        UgOpenedSource<> s;
        ASSERT_TRUE(s.open());
        DataStateSpec spec;
        ASSERT_TRUE(s.source->loadState(1, spec, nullptr));
        c.change(*s.reader);
        // A changed layout is not an error: the reload succeeds and only the loaded states are
        // given up, since they no longer fit the new directory.
        ASSERT_TRUE(s.source->reload(false, nullptr)) << c.what;
        EXPECT_EQ(0u, s.source->stateCount()) << c.what;
    }
}

TEST(UgDataSourceReader, ReloadBeforeOpenFailsWithCodeTwo)
{
    qln::PtrRef<UgCountingReader> reader = new UgCountingReader;
    qln::PtrRef<DataSourceReader> source = new DataSourceReader(1, reader.p());
    ugtest::UgLogRecorder log;
    Error error;
    EXPECT_FALSE(source->reload(false, &error));
    EXPECT_EQ(Error::ERR_GENERAL, error.errorCode());
    // The same call without an error object must fail just as quietly; it also adds the second of
    // the two log lines counted below.
    EXPECT_FALSE(source->reload(false, nullptr));
    ASSERT_EQ(2u, log.errors().size());
    EXPECT_EQ("File not open, cannot reload.", log.errors()[1]);
    // The refusal comes before the reader is asked to open anything.
    EXPECT_EQ(0, reader->calls["open"]);
}

TEST(UgDataSourceReader, ReloadAfterCloseOpensTheEmptyName)
{
    UgOpenedSource<> s;
    ASSERT_TRUE(s.open());
    s.source->close();
    EXPECT_EQ(1, s.reader->calls["close"]);
    // close forgets the stored name, which decides what the next reload hands to the reader.
    EXPECT_TRUE(s.source->m_readerPimpl->filename().isEmpty());
    // A source that was open once is not refused here, unlike one that was never opened. The
    // reload goes through to the reader, and whether it succeeds is then up to the reader's open.
    ASSERT_TRUE(s.source->reload(false, nullptr));
    EXPECT_EQ("", s.reader->openedNames.back());
}

// Mended fault: the recorded lists held the custom results while the
// re-read ones did not yet, so every reload of a source with a custom result
// counted as a change and dropped all loaded states.
TEST(UgDataSourceReader, ReloadKeepsCustomResultsAndTheStatesOfAnUnchangedFile)
{
    UgOpenedSource<> s;
    ASSERT_TRUE(s.open());
    qln::PtrRef<CustomResultGenerator> generator = new CustomResultGenerator(1);
    // The temporary PtrRef gives up its hold at the end of this statement, so the generator needs
    // a reference of its own for the function to be there when a state is loaded.
    generator->setFunction(qln::PtrRef<CustomResultFunction>(new UgDoubleFunction).p());
    std::vector<ResultInfo> arguments{s.source->directory()->findScalarResultInfo(1)};
    // Id 500 lies well above the derived scalars, which end at 23, so the custom result cannot
    // collide with them when they are numbered again on reload.
    const ResultInfo custom(SCALAR, 500, "Twice", PER_NODE, arguments, generator.p());
    s.source->directory()->setCustomResultInfo(custom);
    DataStateSpec spec;
    // Loading the custom result itself, not just its arguments, gives the state something that
    // depends on the custom entry before the reload.
    ASSERT_TRUE(s.source->loadState(1, ugScalars(spec, {500}), nullptr));

    ASSERT_TRUE(s.source->reload(false, nullptr));
    EXPECT_EQ(1u, s.source->stateCount());
    const ResultInfo back = s.source->directory()->findScalarResultInfo(500);
    EXPECT_TRUE(back.isCustom());
    // The same generator object must come back. The reader knows nothing of custom results, so the
    // source has to carry the entry over from the old directory to the new one.
    EXPECT_EQ(generator.p(), back.customResultGenerator());
    ASSERT_EQ(1u, s.source->directory()->customResultInfos().size());
}

// Mended fault: a second open kept the element sets while the new database's
// set manager started empty, so every later set operation failed its check.
TEST(UgDataSourceReader, ASecondOpenDropsTheStatesAndTheElementSets)
{
    UgOpenedSource<> s;
    ASSERT_TRUE(s.open());
    DataStateSpec spec;
    ASSERT_TRUE(s.source->loadState(1, spec, nullptr));
    s.source->addElementSet(qln::PtrRef<DataElementSet>(new DataElementSet(4)).p());
    ASSERT_EQ(1u, s.source->elementSetCount());
    // Comparing pointers further down means something only while the first directory still exists,
    // as a freed one could hand its address to its successor.
    const qlntest::KeptObjects<DataSourceDirectory> firstDirectory(s.source->directory());

    // Opening the same name again is still a full open, not a reload: nothing loaded is kept, even
    // though the file has not changed.
    ASSERT_TRUE(s.open());
    EXPECT_EQ(0u, s.source->stateCount());
    EXPECT_EQ(0u, s.source->elementSetCount());
    EXPECT_NE(firstDirectory[0], s.source->directory());

    // Any check that fails in adding the new set would be counted here, and the message then shows
    // which one it was.
    ugtest::ContinueAndRecord recorder;
    s.source->addElementSet(qln::PtrRef<DataElementSet>(new DataElementSet(5)).p());
    EXPECT_EQ(0u, recorder.count()) << recorder.all();
    EXPECT_EQ(1u, s.source->elementSetCount());
    // The manager belongs to the new database, so it must hold set 5 alone. One set in the source
    // and one in the manager means the two agree again.
    EXPECT_EQ(1, s.source->internal_database()->GetSetManager()->GetNumSets());
}

TEST(UgDataSourceReader, OpenFailuresLeaveWhatTheyMust)
{
    UgOpenedSource<ugtest::UgFailingReader> s;
    ASSERT_TRUE(s.open());
    DataStateSpec spec;
    ASSERT_TRUE(s.source->loadState(1, spec, nullptr));
    const DataSourceDirectory* directory = s.source->directory();
    // Kept for the comparison at the end, which expects another database. For the directory a
    // plain pointer does, since it is expected to stay in place.
    const qlntest::KeptObjects<KRDatabase> database(s.source->internal_database());

    s.reader->failing = {"open"};
    ugtest::UgLogRecorder log;
    Error error;
    // The reader fails before the source has replaced anything, so the old directory and the
    // loaded state remain usable.
    EXPECT_FALSE(s.source->open("other", &error));
    EXPECT_EQ(Error::ERR_FILE_READ, error.errorCode());
    ASSERT_EQ(1u, log.errors().size());
    EXPECT_EQ("Error opening file", log.errors()[0]);
    EXPECT_EQ(directory, s.source->directory());
    EXPECT_EQ(1u, s.source->stateCount());

    s.reader->failing = {"initializeDirectory"};
    log.clear();
    // This failure comes later in the opening: by now the old states are gone and the new database
    // is in place, so the source does not return to its earlier content.
    EXPECT_FALSE(s.source->open("other", nullptr));
    // One failure is logged twice with the same text, so the number of error lines is not the
    // number of failures.
    EXPECT_EQ((std::vector<std::string>{"Error initializing the Directory", "Error initializing the Directory"}),
              log.errors());
    EXPECT_NE(database[0], s.source->internal_database()) << "the new database stays";
    EXPECT_EQ(0u, s.source->stateCount());
}

TEST(UgDataSourceReader, CustomResultsLoadTheirBaseResultsAndNestedArgumentsFirst)
{
    UgOpenedSource<> s;
    ASSERT_TRUE(s.open());
    DataSourceDirectory* dir = s.source->directory();
    // The number matches the count of arguments the result is given below: two for the sum, one
    // for the doubling.
    qln::PtrRef<CustomResultGenerator> sum = new CustomResultGenerator(2);
    sum->setFunction(qln::PtrRef<CustomResultFunction>(new UgSumFunction).p());
    // One argument comes from the reader and the other, id 6, is derived from the velocity.
    // Loading the sum thus has to bring in vector 2 as well.
    std::vector<ResultInfo> sumArguments{dir->findScalarResultInfo(1), dir->findScalarResultInfo(6)};
    const ResultInfo inner(SCALAR, 600, "Temperature plus X Velocity", PER_NODE, sumArguments, sum.p());
    dir->setCustomResultInfo(inner);
    qln::PtrRef<CustomResultGenerator> twice = new CustomResultGenerator(1);
    twice->setFunction(qln::PtrRef<CustomResultFunction>(new UgDoubleFunction).p());
    // The inner result is fetched back from the directory, so it must have been registered before
    // this line. A lookup of an unknown id gives an invalid info.
    std::vector<ResultInfo> twiceArguments{dir->findScalarResultInfo(600)};
    dir->setCustomResultInfo(ResultInfo(SCALAR, 601, "Twice", PER_NODE, twiceArguments, twice.p()));

    // The state is loaded before its custom results are computed.
    DataStateSpec first;
    ASSERT_TRUE(s.source->loadState(2, first, nullptr));
    DataStateSpec spec;
    // Only 601 is asked for. It needs 600, which needs scalars 1 and 6, and 6 needs the velocity,
    // so the loader has to work from the innermost result outwards.
    ASSERT_TRUE(s.source->loadState(2, ugScalars(spec, {601}), nullptr));
    ASSERT_NE(nullptr, ugScalar(s.source.p(), 2, 1)) << "base result loaded";
    ASSERT_NE(nullptr, ugScalar(s.source.p(), 2, 6)) << "derived base result loaded";
    // The inner result was never requested by itself, yet it stays in the state as a result of its
    // own once the outer one has needed it.
    const DataResultScalar* innerResult = ugScalar(s.source.p(), 2, 600);
    const DataResultScalar* outer = ugScalar(s.source.p(), 2, 601);
    ASSERT_NE(nullptr, innerResult);
    ASSERT_NE(nullptr, outer);
    // Part 1, node 4: temperature 200 + 10 + 4, X velocity 2.
    EXPECT_DOUBLE_EQ(216.0, innerResult->part(1)->value(4));
    // Twice the inner 216. If the outer result had been computed before the inner one, there would
    // be no values to double.
    EXPECT_DOUBLE_EQ(432.0, outer->part(1)->value(4));
}

namespace {

using UgNamedIds = std::vector<std::pair<int, std::string>>;

// Lists the states and results it is given, in the order given; an id given
// twice is set twice.
class UgListingReader : public UgCountingReader
{
public:
    bool initializeDirectory(DataSourceDirectory* directory, Error*) override
    {
        // Parts are listed in geometry 0 only and do not vary between the files of the test, so a
        // reload sees changes in states and results alone.
        for (size_t p = 0; p < partCount; ++p) directory->setPartInfo(0, PartInfo(partId(p), "Part"));
        for (const auto& s : states) directory->setStateInfo(StateInfo(s.first, s.second.c_str(), 0.0));
        for (const auto& r : scalars)
            directory->setScalarResultInfo(ResultInfo(SCALAR, r.first, r.second.c_str(), PER_NODE));
        for (const auto& r : vectors)
            directory->setVectorResultInfo(ResultInfo(VECTOR, r.first, r.second.c_str(), PER_NODE));
        return true;
    }
    // Filled by the test before open and again before reload. The members are read anew each time
    // the directory is initialised.
    UgNamedIds states, scalars, vectors;
};

// Both ends are included and the direction follows from them: 30 down to 10 with "R" gives 21
// entries, R30 first and R10 last.
UgNamedIds ugNamedRange(int first, int last, const std::string& name)
{
    UgNamedIds ids;
    const int step = first <= last ? 1 : -1;
    // The loop stops one step past `last`, in either direction, which is why the test is for
    // inequality and not for less than.
    for (int id = first; id != last + step; id += step) ids.emplace_back(id, name + std::to_string(id));
    return ids;
}

// One entry per id in the order first set, with the name last set.
UgNamedIds ugOncePerId(const UgNamedIds& set)
{
    UgNamedIds once;
    // Maps an id to its position in `once`, so a repeated id can be renamed where it already
    // stands.
    std::map<int, size_t> at;
    for (const auto& entry : set)
    {
        const auto it = at.find(entry.first);
        if (it == at.end())
        {
            // The size is taken before the push and so equals the index the entry is about to get;
            // swapping the two lines would point one too far.
            at.emplace(entry.first, once.size());
            once.push_back(entry);
        }
        else
        {
            once[it->second].second = entry.second;
        }
    }
    return once;
}

// Reduces state and result infos alike to id and name in list order, so that whole lists can be
// compared at once and a difference in order fails too.
template <class InfoT>
UgNamedIds ugNamed(const std::vector<InfoT>& infos)
{
    UgNamedIds named;
    for (const InfoT& info : infos) named.emplace_back(info.id(), info.name().toStdString());
    return named;
}

} // namespace

// Opening and reloading fill the directory one setter at a time through the
// directory's id index: a reload whose file lists other ids, in another
// order and some of them twice, must leave one entry per id in the order
// first set, named as last set, found by every id, with the derived results
// numbered after them and the custom result put back.
TEST(UgDataSourceReader, AReloadWithOtherIdsFillsTheDirectoryAsTheFileListsThem)
{
    UgOpenedSource<UgListingReader> s;
    s.reader->states = ugNamedRange(1, 30, "S");
    s.reader->scalars = ugNamedRange(1, 30, "T");
    s.reader->vectors = ugNamedRange(1, 10, "V");
    ASSERT_TRUE(s.open());
    // Ten vectors bring 40 derived scalars with the ids 31 to 70, following the 30 that the reader
    // lists.
    ASSERT_EQ(70u, s.source->directory()->scalarResultInfos().size()) << "30 and four per vector";
    qln::PtrRef<CustomResultGenerator> generator = new CustomResultGenerator(1);
    generator->setFunction(qln::PtrRef<CustomResultFunction>(new UgDoubleFunction).p());
    std::vector<ResultInfo> arguments{s.source->directory()->findScalarResultInfo(1)};
    s.source->directory()->setCustomResultInfo(ResultInfo(SCALAR, 500, "Twice", PER_NODE, arguments, generator.p()));
    DataStateSpec spec;
    // Of these two, 25 is still listed after the reload and 5 is not. Both must go all the same,
    // because the scalars and vectors differ.
    for (int id : {5, 25}) ASSERT_TRUE(s.source->loadState(id, spec, nullptr));

    // Descending order shows that the directory keeps the order of setting and does not sort by
    // id.
    s.reader->states = ugNamedRange(30, 10, "R");
    s.reader->states.emplace_back(12, "again");
    s.reader->scalars = ugNamedRange(40, 20, "U");
    s.reader->scalars.emplace_back(25, "renamed");
    // Id 40 is both the first and the highest scalar, and naming it again at the end must not move
    // it or raise the start of the derived ids, which is 41.
    s.reader->scalars.emplace_back(40, "last");
    // Vector 3 is set twice, so it must bring four derived scalars and not eight, named after its
    // last name.
    s.reader->vectors = {{3, "W"}, {1, "Z"}, {3, "W again"}};
    ASSERT_TRUE(s.source->reload(false, nullptr));
    EXPECT_EQ(0u, s.source->stateCount()) << "the results changed";

    const DataSourceDirectory* dir = s.source->directory();
    EXPECT_EQ(ugOncePerId(s.reader->states), ugNamed(dir->stateInfos()));
    UgNamedIds scalars = ugOncePerId(s.reader->scalars);
    // Counts on through the loops below: ids 41 to 44 go to "W again" and 45 to 48 to "Z",
    // following the order of the vector list and not of their ids.
    int next = 41;
    for (const char* base : {"W again", "Z"})
        for (const char* op : {"X ", "Y ", "Z ", "Magnitude "}) scalars.emplace_back(next++, op + std::string(base));
    // The custom result comes last, as it is put back after the derived results have been
    // registered.
    scalars.emplace_back(500, "Twice");
    EXPECT_EQ(scalars, ugNamed(dir->scalarResultInfos()));
    EXPECT_EQ(ugOncePerId(s.reader->vectors), ugNamed(dir->vectorResultInfos()));
    for (const auto& entry : scalars)
        EXPECT_EQ(entry.second, dir->findScalarResultInfo(entry.first).name().toStdString()) << entry.first;
    // Each of these was valid before the reload: 1 and 19 as scalars of the reader, 49 as a
    // derived one. Now the reader's ids begin at 20 and the derived ones end at 48, so stale index
    // entries would show here.
    for (int gone : {1, 19, 49})
        EXPECT_FALSE(dir->findScalarResultInfo(gone).isValid()) << gone;
    EXPECT_TRUE(dir->findScalarResultInfo(500).isCustom());
    // The id -1 marks the info returned for a state that is not listed; the new list runs from 10
    // to 30.
    EXPECT_EQ(-1, dir->findStateInfo(5).id());
    EXPECT_EQ("again", dir->findStateInfo(12).name().toStdString());

    // The same file again: its states are kept.
    ASSERT_TRUE(s.source->loadState(12, spec, nullptr));
    // The repeated ids in the reader's lists must not count as a change either: both readings end
    // in the same directory, so state 12 stays.
    ASSERT_TRUE(s.source->reload(false, nullptr));
    EXPECT_EQ(1u, s.source->stateCount());
    EXPECT_EQ(scalars, ugNamed(s.source->directory()->scalarResultInfos()));
}

namespace {

// Sets `count` parts of two geometries in turn, states, sets and scalars,
// and a quarter of that of the other result kinds, one by one as a reader
// does; reads every scalar and vector as one value per node.
class UgManyIdsReader : public UgCountingReader
{
public:
    // In the initialiser, the name outside the brackets is the member and the one inside the
    // parameter. Two geometries make each state load go through its results twice.
    explicit UgManyIdsReader(int count) : count(count) { geometries = 2; }
    bool initializeDirectory(DataSourceDirectory* directory, Error*) override
    {
        for (int id = 1; id <= count; ++id)
        {
            directory->setPartInfo(0, PartInfo(id, "Part"));
            // The part ids repeat in both geometries, so a lookup has to keep the geometries
            // apart.
            directory->setPartInfo(1, PartInfo(id, "Part"));
            directory->setStateInfo(StateInfo(id, "State", 0.0));
            directory->setSetInfo(SetInfo(id, "Set", ""));
        }
        for (int id = 1; id <= count; ++id) directory->setScalarResultInfo(ResultInfo(SCALAR, id, "S", PER_NODE));
        // Fewer of the kinds with derived results: each brings four derived
        // scalars (a tensor ten) and a displacement or tensor derived vectors.
        for (int id = 1; id <= count / 4; ++id)
        {
            directory->setVectorResultInfo(ResultInfo(VECTOR, id, "V", PER_NODE));
            directory->setDisplacementResultInfo(ResultInfo(DISPLACEMENT, id, "D", PER_NODE));
            directory->setSymmetricTensorResultInfo(ResultInfo(SYMMETRIC_TENSOR, id, "T", PER_ELEMENT));
        }
        return true;
    }
    // One part with one node, whatever the directory lists, keeps the data tiny, so the time
    // measured for a load comes from handling ids and not from values.
    bool readGeometry(int, size_t, DataGeometry* geometry, Error*) override
    {
        qln::PtrRef<DataNodes> nodes = new DataNodes(false);
        nodes->setNodes(std::vector<qln::Vec3d>{qln::Vec3d(0, 0, 0)});
        qln::PtrRef<DataPart> part = new DataPart(1);
        part->setNodes(nodes.p());
        geometry->addPart(part.p());
        return true;
    }
    bool readScalarResult(int, size_t, int resultId, DataResultScalar* result, Error*) override
    {
        qln::PtrRef<DataPartScalar> part = new DataPartScalar;
        // The value is the result's own id, so a result filled from the wrong read could be
        // recognised.
        part->setValues(std::vector<double>{static_cast<double>(resultId)});
        result->addPart(part.p());
        return true;
    }
    bool readVectorResult(int, size_t, int resultId, DataResultVector* result, Error*) override
    {
        qln::PtrRef<DataPartVector> part = new DataPartVector;
        // With the id along x and nothing else, the length of the vector is the id as well, which
        // gives the magnitude an exact expected value.
        part->setValues(std::vector<qln::Vec3d>{qln::Vec3d(static_cast<double>(resultId), 0, 0)});
        result->addPart(part.p());
        return true;
    }
    int count;
};

} // namespace

// Opening a source whose reader sets n of everything, and loading a state of
// n scalars and n derived from vectors (each reads its vector first),
// against 10n: a lookup of each id that scanned its list, in the directory
// and in the result group, took the square of n.
TEST(UgDataSourceReader, OpensAndLoadsInTimeLinearInTheIdsTheReaderSets)
{
    struct Opened
    {
        // The reader is declared first, as the source's initialiser needs it. The template above
        // does not fit here because this reader's constructor takes a count.
        explicit Opened(int count)
            : reader(new UgManyIdsReader(count)), source(new DataSourceReader(1, reader.p()))
        {
        }
        qln::PtrRef<UgManyIdsReader> reader;
        qln::PtrRef<DataSourceReader> source;
    };
    // Both counts are multiples of four and a factor of ten apart. Linear work should then grow
    // about tenfold, while quadratic work would grow about a hundredfold.
    Opened small(300), large(3000);
    // A failed ASSERT leaves only this lambda, which must return void for it to compile; the test
    // itself goes on. Both sources stay open for the load measurement that follows.
    const auto open = [](Opened& o) { ASSERT_TRUE(o.source->open("many", nullptr)); };
    EXPECT_LT(qlntest::growthRatio([&] { open(small); }, [&] { open(large); }), qlntest::kLinearGrowthBound);

    // The scalars as read and those derived from the vectors, numbered
    // first after them.
    const auto allScalars = [](Opened& o, DataStateSpec* spec) {
        std::vector<int> ids;
        // The first `count` ids are the scalars the reader sets; the next `count` are four for
        // each of the count / 4 vectors. For 3,000 that makes 3,001 to 6,000 derived.
        for (int id = 1; id <= 2 * o.reader->count; ++id) ids.push_back(id);
        spec->setScalarResultIds(ids);
    };
    // The specs are built outside the timed calls, so filling the id lists does not count towards
    // the load.
    DataStateSpec smallSpec, largeSpec;
    allScalars(small, &smallSpec);
    allScalars(large, &largeSpec);
    const auto load = [](Opened& o, const DataStateSpec& spec) {
        // Without this, a repeated run would find the results already loaded and measure next to
        // nothing. On the first run there is no state 1 yet, and the call has to cope with that.
        o.source->discardState(1);
        ASSERT_TRUE(o.source->loadState(1, spec, nullptr));
    };
    EXPECT_LT(qlntest::growthRatio([&] { load(small, smallSpec); }, [&] { load(large, largeSpec); }),
              qlntest::kLinearGrowthBound);

    // What the large fill and load hold.
    const DataSourceDirectory* dir = large.source->directory();
    // The sum is 3,000 + 4 * 750 + 4 * 750 + 10 * 750 = 16,500.
    ASSERT_EQ(16500u, dir->scalarResultInfos().size()) << "3,000, four per vector and displacement, ten per tensor";
    EXPECT_EQ(3000u, dir->stateInfos().size());
    EXPECT_EQ(3000u, dir->setInfos().size());
    EXPECT_EQ(3000u, dir->partInfos(1).size());
    EXPECT_EQ(750, dir->findSymmetricTensorResultInfo(750).id());
    // In order: the vectors as read, one for each displacement, and three principal directions for
    // each tensor, 3,750 together.
    EXPECT_EQ(750u + 750u + 3u * 750u, dir->vectorResultInfos().size());
    // The last scalar derived from a vector: vector 750 takes the ids 5,997 to 6,000, and the
    // magnitude is the fourth of them.
    EXPECT_EQ("Magnitude V", dir->findScalarResultInfo(6000).name().toStdString());
    // Read from the second geometry, so the check also covers that results were loaded beyond the
    // first one.
    const DataResultScalar* last = ugScalar(large.source.p(), 1, 6000, 1);
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(750.0, last->part(0)->value(0)) << "the length of vector 750";
}
