// The memory source: the directory rebuilt from its states with generic
// names, derived results of one and of all kinds, chains of derived results
// (the deepest base first, each once, cycles refused) and missing bases.

#include "UgTestSupport.h"
#include "ScalingTestSupport.h"

#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartDisplacement.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartSymmetricTensor.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataResultDisplacement.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultSymmetricTensor.h"
#include "qlnUgDataResultTransformation.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgDataState.h"
#include "qlnUgDataStateSpec.h"

#include "Database/KRODatabase.h"

#include "qlnConstants.h"
#include "qlnPtrRef.h"
#include "qlnSymmetricTensor.h"

#include <cmath>
#include <string>
#include <vector>

using namespace qln::ug;

namespace {

// The node list in ugMemState and the value lists given to the helpers below are three long as
// well; a change here has to be made in all of them.
constexpr size_t kUgNodes = 3;

// A state of one geometry with one part (id 10) of three nodes at (i, 0, 0).
qln::PtrRef<DataState> ugMemState(int id)
{
    // The second argument is the number of geometries, which must equal that of the source or
    // addState refuses the state.
    qln::PtrRef<DataState> state = new DataState(id, 1);
    qln::PtrRef<DataGeometry> geometry = new DataGeometry;
    qln::PtrRef<DataPart> part = new DataPart(10);
    qln::PtrRef<DataNodes> nodes = new DataNodes(false);
    // The coordinates matter for displacements, which are positions: with node 1 at (1, 0, 0), a
    // position of (1, 0, 3) means a movement of (0, 0, 3).
    nodes->setNodes(std::vector<qln::Vec3d>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    part->setNodes(nodes.p());
    geometry->addPart(part.p());
    state->setGeometry(0, geometry.p());
    return state;
}

// Results hang on a geometry, so geometry 0 must be set before this is called. The source keeps
// the very state it is given, so tests read derived results back through their own reference.
DataResultGroup* ugGroupOf(DataState* state) { return state->results(state->geometry(0)); }

// All values are 1.0 because the tests using this helper look only at ids and mappings, never at
// the numbers.
void ugAddScalar(DataState* state, int id, ResultMapping mapping)
{
    qln::PtrRef<DataResultScalar> result = new DataResultScalar(id, mapping);
    qln::PtrRef<DataPartScalar> part = new DataPartScalar;
    part->setValues(std::vector<double>(kUgNodes, 1.0));
    result->addPart(part.p());
    ugGroupOf(state)->addScalar(result.p());
}

// The result gets a single part entry, matching the one part of the geometry, with one vector for
// each node.
void ugAddVector(DataState* state, int id, const std::vector<qln::Vec3d>& values)
{
    qln::PtrRef<DataResultVector> result = new DataResultVector(id, PER_NODE);
    qln::PtrRef<DataPartVector> part = new DataPartVector;
    part->setValues(values);
    result->addPart(part.p());
    ugGroupOf(state)->addVector(result.p());
}

// The values are final node positions, not offsets. The constructor takes no mapping; the
// directory later reports such a result as per node.
void ugAddDisplacement(DataState* state, int id, const std::vector<qln::Vec3d>& positions)
{
    qln::PtrRef<DataResultDisplacement> result = new DataResultDisplacement(id);
    qln::PtrRef<DataPartDisplacement> part = new DataPartDisplacement;
    part->setValues(positions);
    result->addPart(part.p());
    ugGroupOf(state)->addDisplacement(result.p());
}

// Follows the same pattern as the vector helper, with one tensor for each node.
void ugAddTensor(DataState* state, int id, const std::vector<qln::SymmetricTensor>& values)
{
    qln::PtrRef<DataResultSymmetricTensor> result = new DataResultSymmetricTensor(id, PER_NODE);
    qln::PtrRef<DataPartSymmetricTensor> part = new DataPartSymmetricTensor;
    part->setValues(values);
    result->addPart(part.p());
    ugGroupOf(state)->addSymmetricTensor(result.p());
}

// Copies the values of the result's first part. An empty list stands for a result that does not
// exist, which the tests use to see that nothing was computed.
std::vector<double> ugScalarValues(DataState* state, int id)
{
    DataResultGroup* group = ugGroupOf(state);
    const size_t index = group->scalarIndex(id);
    if (index == qln::UNDEFINED_SIZE_T) return {};
    const DataPartScalar* part = group->scalar(index)->part(0);
    std::vector<double> values;
    // The null test sits in the loop condition, so a result without a part also gives an empty
    // list.
    for (size_t i = 0; part && i < part->count(); ++i) values.push_back(part->value(i));
    return values;
}

} // namespace

// Shows that the source brings its own database, numbered by the first constructor argument and
// without an interface behind it, and that a request for base results succeeds because there is
// nothing to load.
TEST(UgDataSourceMemory, ADatabaseOfItsOwnAndNothingToLoad)
{
    qln::PtrRef<DataSourceMemory> source = new DataSourceMemory(7, 2);
    ASSERT_NE(nullptr, source->internal_database());
    EXPECT_EQ(7, source->internal_database()->GetID());
    EXPECT_EQ(nullptr, source->internal_database()->GetInterface());
    EXPECT_EQ(2u, source->geometryCountPerState());
    EXPECT_EQ(2u, source->directory()->geometryCountPerState());
    DataStateSpec spec;
    EXPECT_TRUE(source->loadCustomResultBaseDependencies(1, spec));

    ugtest::ContinueAndRecord recorder;
    // The refused state leaves no trace: the count is still 0 afterwards.
    EXPECT_FALSE(source->addState(ugMemState(1).p())) << "one geometry in a source of two";
    EXPECT_UG_CHECK(recorder, "", "All states in a DataSource must have the same number of geometries");
    EXPECT_EQ(0u, source->stateCount());
}

TEST(UgDataSourceMemory, TheDirectoryDescribesTheStatesWithGenericNames)
{
    qln::PtrRef<DataSourceMemory> source = new DataSourceMemory(1, 1);
    DataSourceDirectory* dir = source->directory();
    // These four infos have no state behind them. The rebuild keeps the tensor and the set info
    // and drops the scalar and the state info, so both treatments are seen in one pass.
    dir->setSymmetricTensorResultInfo(ResultInfo(SYMMETRIC_TENSOR, 9, "Kept", PER_NODE));
    dir->setSetInfo(SetInfo(4, "Kept", ""));
    dir->setScalarResultInfo(ResultInfo(SCALAR, 77, "Gone", PER_NODE));
    dir->setStateInfo(StateInfo(99, "Gone", 0.0));

    qln::PtrRef<DataState> first = ugMemState(1);
    qln::PtrRef<DataState> second = ugMemState(2);
    qln::PtrRef<DataState> third = ugMemState(3);
    // Id 5 occurs in two states with different mappings. One info must result, with the mapping of
    // the state added first, so the order of the addState calls matters.
    ugAddScalar(first.p(), 5, PER_ELEMENT);
    ugAddScalar(second.p(), 5, PER_NODE);  // the first state decides
    ugAddVector(second.p(), 3, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    ugAddDisplacement(third.p(), 7, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // Only the third state has a transformation, and that is enough to turn on the directory's
    // flag for the whole source.
    ugGroupOf(third.p())->setTransformation(new DataResultTransformation);
    for (DataState* state : {first.p(), second.p(), third.p()}) ASSERT_TRUE(source->addState(state));
    source->updateDirectoryFromStates();

    const std::vector<StateInfo> states = dir->stateInfos();
    ASSERT_EQ(3u, states.size());
    EXPECT_EQ("State Id: 2", states[1].name().toStdString());
    // A state gives no reference value to the rebuild, so the info gets 0.
    EXPECT_EQ(0.0, states[1].referenceValue());
    const std::vector<ResultInfo> scalars = dir->scalarResultInfos();
    ASSERT_EQ(1u, scalars.size()) << "earlier infos are removed, one info per id";
    EXPECT_EQ(5, scalars[0].id());
    EXPECT_EQ("Scalar result Id: 5", scalars[0].name().toStdString());
    EXPECT_EQ(PER_ELEMENT, scalars[0].resultMapping());
    ASSERT_EQ(1u, dir->vectorResultInfos().size());
    EXPECT_EQ("Vector result Id: 3", dir->vectorResultInfos()[0].name().toStdString());
    ASSERT_EQ(1u, dir->displacementResultInfos().size());
    EXPECT_EQ("Displacement result Id: 7", dir->displacementResultInfos()[0].name().toStdString());
    EXPECT_EQ(PER_NODE, dir->displacementResultInfos()[0].resultMapping());
    EXPECT_TRUE(dir->transformationResult());
    EXPECT_FALSE(dir->visibilityResult());
    EXPECT_EQ(1u, dir->symmetricTensorResultInfos().size()) << "tensor infos stay";
    EXPECT_EQ(1u, dir->setInfos().size()) << "set infos stay";
    // Three states contain part 10, yet it is listed once, as part infos are kept by id.
    const std::vector<PartInfo> parts = dir->partInfos(0);
    ASSERT_EQ(1u, parts.size());
    EXPECT_EQ(10, parts[0].id());
    EXPECT_EQ("Part Id: 10", parts[0].name().toStdString());

    source->removeAllStates();
    EXPECT_EQ(0u, source->stateCount());
    // A rebuild without states has to clear the state infos and also take back the transformation
    // flag, not merely add what it finds.
    source->updateDirectoryFromStates();
    EXPECT_TRUE(dir->stateInfos().empty());
    EXPECT_FALSE(dir->transformationResult());
}

// Runs a table of derived scalars over the three kinds of base results, then repeats one, derives
// a vector, and ends with requests that cannot be met.
TEST(UgDataSourceMemory, DerivedResultsOfEachBaseKind)
{
    qln::PtrRef<DataSourceMemory> source = new DataSourceMemory(1, 1);
    qln::PtrRef<DataState> state = ugMemState(1);
    // The lengths are whole numbers: (3, 4, 0) gives 5, (0, 0, 2) gives 2 and (1, 2, 2) gives 3.
    ugAddVector(state.p(), 2, {{3, 4, 0}, {0, 0, 2}, {1, 2, 2}});
    // Minus the nodes at (i, 0, 0) these positions leave (0, 1, 0), (0, 0, 3) and (0, 0, 0), so
    // the magnitudes are 1, 3 and 0. Forgetting the subtraction would give 2 at the last node.
    ugAddDisplacement(state.p(), 6, {{0, 1, 0}, {1, 0, 3}, {2, 0, 0}});
    // The first component is the xx value, which row 103 expects as 4.0. The von Mises row takes
    // its expectation from the tensor's own method, so it tests the choice of operation and not
    // the formula.
    const qln::SymmetricTensor t(4.0, 1.0, 2.0, 0.5, 0.0, 0.0);
    ugAddTensor(state.p(), 8, {t, t, t});
    ASSERT_TRUE(source->addState(state.p()));
    source->updateDirectoryFromStates();
    DataSourceDirectory* dir = source->directory();

    const struct
    {
        int id;
        ResultType baseType;
        int baseId;
        DeriveOperation op;
        std::vector<double> expected;
    } cases[] = {
        {100, VECTOR, 2, MAGNITUDE, {5.0, 2.0, 3.0}},
        {101, VECTOR, 2, Y_COMPONENT, {4.0, 0.0, 2.0}},
        {102, DISPLACEMENT, 6, MAGNITUDE, {1.0, 3.0, 0.0}},
        {103, SYMMETRIC_TENSOR, 8, XX_COMPONENT, {4.0, 4.0, 4.0}},
        {104, SYMMETRIC_TENSOR, 8, VON_MISES, {t.vonMises(), t.vonMises(), t.vonMises()}},
    };
    for (const auto& c : cases)
    {
        // The info has to be in the directory before the update, which finds the base type, base
        // id and operation there by the result's type and id.
        dir->setScalarResultInfo(ResultInfo(SCALAR, c.id, "D", PER_NODE, c.baseType, c.baseId, c.op));
        ASSERT_TRUE(source->updateDerivedResult(SCALAR, c.id)) << c.id;
        const std::vector<double> values = ugScalarValues(state.p(), c.id);
        ASSERT_EQ(c.expected.size(), values.size()) << c.id;
        for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(c.expected[i], values[i], 1e-12) << c.id << " " << i;
    }
    // Again: the values are overwritten, no second result is added.
    const size_t scalars = ugGroupOf(state.p())->scalarCount();
    ASSERT_TRUE(source->updateDerivedResult(SCALAR, 100));
    EXPECT_EQ(scalars, ugGroupOf(state.p())->scalarCount());

    // The displacement vector: position minus node.
    dir->setVectorResultInfo(ResultInfo(VECTOR, 200, "D", PER_NODE, DISPLACEMENT, 6, DISPLACEMENT_VECTOR));
    ASSERT_TRUE(source->updateDerivedResult(VECTOR, 200));
    DataResultGroup* group = ugGroupOf(state.p());
    const DataPartVector* moved = group->vector(group->vectorIndex(200))->part(0);
    ASSERT_NE(nullptr, moved);
    // Node 1 lies at (1, 0, 0) and its position is (1, 0, 3), so z of the difference is 3.
    EXPECT_EQ(3.0, moved->value(1).z());

    // Not derived, or unknown: false.
    EXPECT_FALSE(source->updateDerivedResult(VECTOR, 2));
    EXPECT_FALSE(source->updateDerivedResult(SCALAR, 999));

    // A derived vector of a vector is no derivation the table offers.
    ugtest::ContinueAndRecord recorder;
    dir->setVectorResultInfo(ResultInfo(VECTOR, 201, "D", PER_NODE, VECTOR, 2, X_COMPONENT));
    // The return value is true although no values can be derived: it tells that the id names a
    // derived result, not that the computation worked. The recorded check is the only sign of the
    // unsupported pair.
    EXPECT_TRUE(source->updateDerivedResult(VECTOR, 201));
    EXPECT_UG_CHECK(recorder, "0", "");
}

// One of two states lacks the base vector. The update reports it through a check, still computes
// the other state and returns true.
TEST(UgDataSourceMemory, AGroupWithoutTheBaseResultIsSkipped)
{
    qln::PtrRef<DataSourceMemory> source = new DataSourceMemory(1, 1);
    qln::PtrRef<DataState> with = ugMemState(1);
    qln::PtrRef<DataState> without = ugMemState(2);
    ugAddVector(with.p(), 2, {{3, 4, 0}, {0, 0, 2}, {1, 2, 2}});
    ASSERT_TRUE(source->addState(with.p()));
    ASSERT_TRUE(source->addState(without.p()));
    source->updateDirectoryFromStates();
    // Derived infos are added after the rebuild, because updateDirectoryFromStates removes scalar
    // infos that no state has.
    source->directory()->setScalarResultInfo(ResultInfo(SCALAR, 100, "L", PER_NODE, VECTOR, 2, MAGNITUDE));
    ugtest::ContinueAndRecord recorder;
    EXPECT_TRUE(source->updateDerivedResult(SCALAR, 100));
    EXPECT_UG_CHECK(recorder, "baseIdx != qln::UNDEFINED_SIZE_T", "");
    EXPECT_EQ((std::vector<double>{5.0, 2.0, 3.0}), ugScalarValues(with.p(), 100));
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, ugGroupOf(without.p())->scalarIndex(100)) << "nothing added where nothing derives";
}

TEST(UgDataSourceMemory, AllDerivedResultsDeepestBaseFirstEachOnce)
{
    qln::PtrRef<DataSourceMemory> source = new DataSourceMemory(1, 1);
    qln::PtrRef<DataState> state = ugMemState(1);
    // Less the nodes, the movements are (0, 3, 4), (0, 0, 0) and (0, 6, 8), which gives lengths 5,
    // 0, 10 and z values 4, 0, 8.
    ugAddDisplacement(state.p(), 1, {{0, 3, 4}, {1, 0, 0}, {2, 6, 8}});
    ASSERT_TRUE(source->addState(state.p()));
    source->updateDirectoryFromStates();
    DataSourceDirectory* dir = source->directory();
    // Scalars first in the directory: both need vector 7, listed after them.
    dir->setScalarResultInfo(ResultInfo(SCALAR, 20, "L", PER_NODE, VECTOR, 7, MAGNITUDE));
    dir->setScalarResultInfo(ResultInfo(SCALAR, 21, "Z", PER_NODE, VECTOR, 7, Z_COMPONENT));
    dir->setVectorResultInfo(ResultInfo(VECTOR, 7, "V", PER_NODE, DISPLACEMENT, 1, DISPLACEMENT_VECTOR));
    // The scalars can only be right if vector 7 is computed before them, as no state holds it at
    // the start; running the infos in listed order would find no base.
    EXPECT_TRUE(source->updateAllDerivedResults());
    EXPECT_EQ((std::vector<double>{5.0, 0.0, 10.0}), ugScalarValues(state.p(), 20));
    EXPECT_EQ((std::vector<double>{4.0, 0.0, 8.0}), ugScalarValues(state.p(), 21));
    // Two scalars ask for the same base, so a second computation that added its result again would
    // show up as a count of 2.
    EXPECT_EQ(1u, ugGroupOf(state.p())->vectorCount()) << "vector 7 made once";
}

TEST(UgDataSourceMemory, ACycleOfDerivedResultsIsRefused)
{
    qln::PtrRef<DataSourceMemory> source = new DataSourceMemory(1, 1);
    qln::PtrRef<DataState> state = ugMemState(1);
    // Vector 2 is a real result, the base for the one chain here that can be computed.
    ugAddVector(state.p(), 2, {{3, 4, 0}, {0, 0, 2}, {1, 2, 2}});
    ASSERT_TRUE(source->addState(state.p()));
    source->updateDirectoryFromStates();
    DataSourceDirectory* dir = source->directory();
    // Vectors 30 and 31 are each other's bases; scalar 40 stands on them.
    dir->setVectorResultInfo(ResultInfo(VECTOR, 30, "A", PER_NODE, VECTOR, 31, X_COMPONENT));
    dir->setVectorResultInfo(ResultInfo(VECTOR, 31, "B", PER_NODE, VECTOR, 30, X_COMPONENT));
    // Scalar 40 is not part of the cycle but leads into it, so it must be given up as well: 40
    // needs 30, 30 needs 31, and 31 needs 30 again.
    dir->setScalarResultInfo(ResultInfo(SCALAR, 40, "C", PER_NODE, VECTOR, 30, MAGNITUDE));
    dir->setScalarResultInfo(ResultInfo(SCALAR, 41, "L", PER_NODE, VECTOR, 2, MAGNITUDE));
    ugtest::ContinueAndRecord recorder;
    // The first thing tested is that the call returns at all; following the bases without
    // remembering those already seen would never end.
    EXPECT_TRUE(source->updateAllDerivedResults()) << "ends";
    EXPECT_UG_CHECK(recorder, "!seen", "Derived results whose bases form a cycle are not computed");
    EXPECT_TRUE(ugScalarValues(state.p(), 40).empty());
    EXPECT_EQ((std::vector<double>{5.0, 2.0, 3.0}), ugScalarValues(state.p(), 41)) << "other chains still run";
}

// The directory of n states, each with a scalar result of its own, against
// that of 10n: each state and each result was looked up by a scan of its
// list before it was added, and each new result walked every state (the
// work per state hides the square below some thousands of states).
TEST(UgDataSourceMemory, TheDirectoryOfManyStatesIsMadeInTimeLinearInThem)
{
    // State s gets a scalar with id s, so n states lead to n state infos and n scalar infos, and
    // both lists grow with the number of states.
    const auto sourceOf = [](int states) {
        qln::PtrRef<DataSourceMemory> source = new DataSourceMemory(1, 1);
        for (int s = 1; s <= states; ++s)
        {
            qln::PtrRef<DataState> state = ugMemState(s);
            ugAddScalar(state.p(), s, PER_NODE);
            // EXPECT is needed here, since ASSERT does not compile in a lambda that returns a
            // value.
            EXPECT_TRUE(source->addState(state.p()));
        }
        return source;
    };
    // The sources are built before the timing, so only the rebuild is measured. With ten times the
    // states, linear work grows about 10 times and quadratic work about 100 times.
    qln::PtrRef<DataSourceMemory> small = sourceOf(2000), large = sourceOf(20000);
    EXPECT_LT(qlntest::growthRatio([&] { small->updateDirectoryFromStates(); },
                                   [&] { large->updateDirectoryFromStates(); }),
              qlntest::kLinearGrowthBound);

    // The content is checked after the timing, so a rebuild that is fast because it drops entries
    // does not pass.
    const DataSourceDirectory* dir = large->directory();
    ASSERT_EQ(20000u, dir->stateInfos().size());
    ASSERT_EQ(20000u, dir->scalarResultInfos().size());
    // Index 19999 holding id 20000 shows that the infos keep the order in which the states were
    // added.
    EXPECT_EQ("State Id: 20000", dir->stateInfos()[19999].name().toStdString());
    EXPECT_EQ("Scalar result Id: 20000", dir->findScalarResultInfo(20000).name().toStdString());
    ASSERT_EQ(1u, dir->partInfos(0).size()) << "every state's part has the id 10";
    EXPECT_EQ(10, dir->partInfos(0)[0].id());
}
