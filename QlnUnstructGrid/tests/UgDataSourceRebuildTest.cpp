// The rebuild of the public objects from an engine database that opened,
// loaded and reloaded a native file: every public object whose engine object
// stayed is the same object afterwards, and the lookups of the data source
// answer as the search over its states in order.

#include "UgTestSupport.h"

#include "../../LibUnstructGrid/tests/KRFInterface/KRFModelFileSupport.h"
#include "../../LibUnstructGrid/tests/KRFInterface/KRFResultsTestSupport.h"
#include "../../LibUnstructGrid/tests/KRFInterface/KRFStatesModelSupport.h"

#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataGeometry_p.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartDisplacement.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataResultDisplacement.h"
#include "qlnUgDataResultDisplacement_p.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultGroup_p.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultScalar_p.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataResultVector_p.h"
#include "qlnUgDataSource_p.h"
#include "qlnUgDataState.h"
#include "qlnUgDataState_p.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataSets.h"
#include "DataModel/KRODataVectorResult.h"
#include "Database/KRODatabase.h"
#include "Foundation/KROError.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "Foundation/KROResultIDArray.h"
#include "Database/KROStateSpec.h"

#include "qlnConstants.h"
#include "qlnPtrRef.h"

#include <cmath>

using namespace qln::ug;

namespace {

// Sets both the number of states written to the model file and the number loaded from it. The
// tests below repeat it as literals (three states, indices 0 to 2), so a change here has to be
// carried into them.
constexpr int kUgStates = 3;

krftest::ModelSpec ugResultModel()
{
    return krfres::StatesResultModel(kUgStates);
}

// The load request shared by all the tests: scalar results 1 and 2, vector result 3 and
// displacement 4. The spec holds only the addresses of the sibling arrays, so it is usable only
// while this object lives, and callers pass it in place rather than returning the spec alone.
struct UgLoadSpec
{
    KRResultIDArray scalars;
    KRResultIDArray vectors;
    KRIntArray displacements;
    KRStateSpec spec;

    UgLoadSpec()
    {
        scalars.AddGrow(KRResultID(1, -1));
        scalars.AddGrow(KRResultID(2, -1));
        vectors.AddGrow(KRResultID(3, -1));
        displacements.AddGrow(4);
        spec.m_paScalarResultIDs = &scalars;
        spec.m_paVectorResultIDs = &vectors;
        spec.m_paiDisplacementIDs = &displacements;
    }
};

// Returns an engine database with states 1 to 3 loaded. The checks are EXPECT because the fatal
// ASSERT macros need a function returning void; after a failed open or load the caller therefore
// still receives the database and runs on, with the failure recorded.
zvl::ref<KRDatabase> ugOpenedDatabase(const std::string& name)
{
    zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
    database->SetID(1);
    database->SetFilenames(krftest::ModelFile(name, krftest::AllForms()[0], ugResultModel()));
    KRError error;
    EXPECT_TRUE(database->Open(nullptr, &error));
    // Declared outside the loop so that the arrays behind the spec stay alive for all the loads.
    // Loading in the order 1, 2, 3 puts state id s at index s - 1, which the tests rely on when
    // they mix ids and indices.
    UgLoadSpec load;
    for (int s = 1; s <= kUgStates; ++s) EXPECT_TRUE(database->AddState(s, load.spec, false, nullptr, &error)) << s;
    return database;
}

// Every public object reachable from the source, in a fixed order.
std::vector<const void*> ugPublicObjects(DataSourcePrivate& source)
{
    // Bare addresses for comparison only; the list keeps nothing alive. Comparing two such lists
    // checks length and order as well as identity. A geometry shared by several states is entered
    // once for each state, so a state that stopped sharing would also show up.
    std::vector<const void*> objects;
    for (size_t s = 0; s < source.stateCount(); ++s)
    {
        DataState* state = source.state(s);
        objects.push_back(state);
        for (size_t g = 0; g < state->geometryCount(); ++g)
        {
            DataGeometry* geometry = state->geometry(g);
            objects.push_back(geometry);
            for (size_t p = 0; p < geometry->partCount(); ++p)
            {
                DataPart* part = geometry->part(p);
                objects.insert(objects.end(), {part, part->nodes(), part->elements()});
            }
            // Results hang on the pair of state and geometry, so the group is asked for per
            // geometry even when the states share that geometry.
            DataResultGroup* group = state->results(geometry);
            objects.push_back(group);
            for (size_t r = 0; r < group->scalarCount(); ++r)
            {
                objects.push_back(group->scalar(r));
                // Scalars are followed down to their values per part; vectors and displacements
                // below are listed by the result object alone.
                for (size_t p = 0; p < group->scalar(r)->partCount(); ++p) objects.push_back(group->scalar(r)->part(p));
            }
            for (size_t r = 0; r < group->vectorCount(); ++r) objects.push_back(group->vector(r));
            for (size_t r = 0; r < group->displacementCount(); ++r) objects.push_back(group->displacement(r));
        }
    }
    return objects;
}

} // namespace

TEST(UgDataSourceRebuild, BuildsThePublicObjectsOverTheLoadedStates)
{
    zvl::ref<KRDatabase> database = ugOpenedDatabase("ug-rebuild-build");
    DataSourcePrivate source(1);
    source.setDatabase(database.p());
    // An undefined frame index together with state id -1 rebuilds all states of the database; a
    // real index and id handle a single frame, as in OneFrameAtATimeAndElementSets.
    source.updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
    ASSERT_EQ(3u, source.stateCount());
    DataGeometry* shared = source.state(0)->geometry(0);
    ASSERT_NE(nullptr, shared);
    for (size_t s = 0; s < 3; ++s)
    {
        DataState* state = source.state(s);
        const int id = state->id();
        // Index and id differ here: id 2 sits at index 1, so the lookup must not return the id
        // itself.
        EXPECT_EQ(s, source.stateIndex(id));
        // The engine models share one geometry, so the states share one.
        EXPECT_EQ(shared, state->geometry(0)) << s;
        const DataResultGroup* group = state->results(shared);
        ASSERT_NE(nullptr, group);
        ASSERT_EQ(2u, group->scalarCount());
        ASSERT_EQ(1u, group->vectorCount());
        ASSERT_EQ(1u, group->displacementCount());
        // Looked up by result id, not by position. Scalar 2 is the per-element one; scalar 1,
        // checked below, has one value for each node.
        const DataResultScalar* perElement = group->scalar(group->scalarIndex(2));
        EXPECT_EQ(PER_ELEMENT, perElement->resultMapping());
        // The public values are the engine's values.
        for (size_t p = 0; p < shared->partCount(); ++p)
        {
            const DataPart* part = shared->part(p);
            const DataPartScalar* values = group->scalar(group->scalarIndex(1))->part(p);
            ASSERT_NE(nullptr, values);
            ASSERT_EQ(part->nodes()->nodeCount(), values->count());
            const DataPartDisplacement* displaced = group->displacement(0)->part(p);
            ASSERT_NE(nullptr, displaced);
            // Public displacement values are displaced positions, not offsets. The model shifts x
            // by the state id, so in state 2 a node at x = 1 must read 3.
            EXPECT_DOUBLE_EQ(part->nodes()->node(0).x() + id, displaced->value(0).x());
        }
    }
    // No state has id 99, and an unknown id gives the undefined index rather than a valid one.
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, source.stateIndex(99));
}

TEST(UgDataSourceRebuild, AReloadKeepsEveryPublicObjectWhoseEngineObjectStayed)
{
    zvl::ref<KRDatabase> database = ugOpenedDatabase("ug-rebuild-reload");
    DataSourcePrivate source(1);
    source.setDatabase(database.p());
    source.updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
    const std::vector<const void*> before = ugPublicObjects(source);
    // References to the states are held across the reload and the forced load, so a new state
    // cannot reuse an old address and pass the identity checks below by chance.
    std::vector<qln::PtrRef<DataState>> held;
    for (size_t s = 0; s < source.stateCount(); ++s) held.push_back(source.state(s));

    KRError error;
    ASSERT_TRUE(database->Reload(nullptr, &error));
    // The reload touches the engine only; the public side follows when this call runs, so the
    // comparison has to come after it.
    source.updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
    EXPECT_EQ(before, ugPublicObjects(source));

    // A forced load of state 2 replaces its engine results: its public
    // results are new, everything else stays.
    qln::PtrRef<DataResultScalar> oldScalar = source.state(1)->resultsFirstGeometry()->scalar(0);
    DataGeometry* geometry = source.state(1)->geometry(0);
    UgLoadSpec load;
    // The state is named by id here, so 2 means index 1 on the public side. The third argument is
    // what forces the load; the helper passes false for it.
    ASSERT_TRUE(database->AddState(2, load.spec, true, nullptr, &error));
    source.updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
    ASSERT_EQ(3u, source.stateCount());
    DataResultGroup* group = source.state(1)->resultsFirstGeometry();
    KRDataFEMModel* model = database->GetStateByID(2)->GetFEMModel(0);
    // Whether or not the engine made a new scalar, the public result must wrap the one the model
    // holds now.
    EXPECT_EQ(model->GetScalar(0), group->scalar(0)->m_pimpl->krScalarResult());
    // A new public object is demanded only if the engine object really changed. The old result is
    // held by reference, so its engine pointer can still be read for the comparison.
    if (model->GetScalar(0) != oldScalar->m_pimpl->krScalarResult())
    {
        EXPECT_NE(oldScalar.p(), group->scalar(0));
    }
    // The state object survives although its results were replaced: states are matched on their
    // own, apart from their contents.
    EXPECT_EQ(held[1].p(), source.state(1));
    EXPECT_EQ(held[0].p(), source.state(0));
    if (model->GetGeometry() == geometry->m_pimpl->krGeometry())
    {
        EXPECT_EQ(geometry, source.state(1)->geometry(0));
    }
}

TEST(UgDataSourceRebuild, AResultSharedByTwoStatesIsOneObject)
{
    zvl::ref<KRDatabase> database = ugOpenedDatabase("ug-rebuild-shared");
    KRDataFEMModel* first = database->GetState(0)->GetFEMModel(0);
    KRDataFEMModel* third = database->GetState(2)->GetFEMModel(0);
    // The third model already has two scalars, so the shared one lands at index 2. This is done
    // before the first rebuild, which therefore already meets one engine object in two states.
    third->AddScalar(first->GetScalar(0));
    DataSourcePrivate source(1);
    source.setDatabase(database.p());
    source.updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
    DataResultScalar* inFirst = source.state(0)->resultsFirstGeometry()->scalar(0);
    DataResultGroup* thirdGroup = source.state(2)->resultsFirstGeometry();
    ASSERT_EQ(3u, thirdGroup->scalarCount());
    EXPECT_EQ(inFirst, thirdGroup->scalar(2));
    // A second rebuild must find the existing shared object again and not split it into one for
    // each state.
    source.updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
    EXPECT_EQ(inFirst, source.state(2)->resultsFirstGeometry()->scalar(2));
}

TEST(UgDataSourceRebuild, LookupsAnswerAsTheSearchInStateOrder)
{
    zvl::ref<KRDatabase> database = ugOpenedDatabase("ug-rebuild-lookups");
    DataSourcePrivate source(1);
    source.setDatabase(database.p());
    source.updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
    // Host changes between lookups make the index stale; it must notice.
    DataResultGroup* group = source.state(1)->resultsFirstGeometry();
    // This scalar is added on the public side only. The engine models do not list it, so the
    // comparison loop never asks for it and it gets its own checks further down.
    qln::PtrRef<DataResultScalar> added = new DataResultScalar(77, PER_NODE);
    group->addScalar(added.p());
    // The first pass compares with the host's change in place, the second after the scalars were
    // removed and the source was rebuilt.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int k = 0; k < database->GetNumStates(); ++k)
        {
            KRDataFEMModel* model = database->GetState(k)->GetFEMModel(0);
            std::vector<const void*> indexed, searched;
            for (bool useIndex : {true, false})
            {
                source.setLookupIndexEnabled(useIndex);
                std::vector<const void*>& out = useIndex ? indexed : searched;
                out.push_back(source.findDataGeometry(model->GetGeometry()));
                for (int r = 0; r < model->GetNumScalars(); ++r) out.push_back(source.findDataResultScalar(model->GetScalar(r)));
                for (int r = 0; r < model->GetNumVectors(); ++r) out.push_back(source.findDataResultVector(model->GetVector(r)));
                for (int r = 0; r < model->GetNumDisplacements(); ++r)
                    out.push_back(source.findDataResultDisplacement(model->GetDisplacements(r)));
            }
            EXPECT_EQ(searched, indexed) << k;
            // Equal lists would also result if both ways found nothing, so the geometry, which is
            // the first entry, must really be found.
            EXPECT_NE(nullptr, indexed[0]);
        }
        if (pass == 0)
        {
            EXPECT_EQ(added.p(), source.findDataResultScalar(added->m_pimpl->krScalarResult()));
            // The local reference keeps the added scalar alive after its removal, so its engine
            // pointer can still be used to ask for it.
            group->removeAllScalars();
            EXPECT_EQ(nullptr, source.findDataResultScalar(added->m_pimpl->krScalarResult()));
        }
        // The inner loop ends with the index switched off, so it is switched on again before the
        // rebuild and the next pass.
        source.setLookupIndexEnabled(true);
        source.updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
    }
    zvl::ref<KRDataScalarResult> stranger(new KRDataScalarResult);
    EXPECT_EQ(nullptr, source.findDataResultScalar(stranger.p()));
}

TEST(UgDataSourceRebuild, OneFrameAtATimeAndElementSets)
{
    zvl::ref<KRDatabase> database = ugOpenedDatabase("ug-rebuild-frames");
    zvl::ref<KRDataSet> krSet(new KRDataSet);
    krSet->SetID(12);
    krSet->SetType(KR_ITEM_ELEMENT);
    database->GetSetManager()->AddSet(krSet.p());
    DataSourcePrivate source(1);
    source.setDatabase(database.p());
    // Frame 0 takes state id 3 and frame 1 takes state id 1, so the public order follows the frame
    // index, not the id. Both frames must still share one geometry object.
    source.updateNqObjects(0, 3);
    source.updateNqObjects(1, 1);
    ASSERT_EQ(2u, source.stateCount());
    EXPECT_EQ(3, source.state(0)->id());
    EXPECT_EQ(1, source.state(1)->id());
    EXPECT_EQ(source.state(0)->geometry(0), source.state(1)->geometry(0));
    ASSERT_EQ(1u, source.elementSetCount());
    DataElementSet* set = source.elementSet(0);
    EXPECT_EQ(12, set->id());
    EXPECT_EQ(0u, source.elementSetIndex(12));
    // Going from two single frames to the full rebuild brings the count to three, while the
    // element set must stay the same object.
    source.updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
    EXPECT_EQ(set, source.elementSet(0));
    EXPECT_EQ(3u, source.stateCount());
}

TEST(UgDataSourceRebuild, ResultRangesFromTheLoadedStatesOrTheInterface)
{
    zvl::ref<KRDatabase> database = ugOpenedDatabase("ug-rebuild-range");
    DataSourcePrivate source(1);
    source.setDatabase(database.p());
    // No rebuild has run before the first range query, so the geometry count is given by hand.
    source.setGeometryCount(1);
    // Both start at 0, and each query below expects values different from those left before it, so
    // a call that succeeds without writing them fails the checks.
    double min = 0.0;
    double max = 0.0;
    // No public state yet: the data interface answers.
    ASSERT_TRUE(source.resultRange(KRFEM_RESTYPE_SCALAR, 2, 1, &min, &max));
    // The arguments after the type are state id and result id: state 2, scalar 1 gives 20 to 25,
    // and state 3 below gives 30 to 35.
    EXPECT_DOUBLE_EQ(20.0, min);
    EXPECT_DOUBLE_EQ(25.0, max);

    source.updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
    ASSERT_TRUE(source.resultRange(KRFEM_RESTYPE_SCALAR, 3, 1, &min, &max));
    EXPECT_DOUBLE_EQ(30.0, min);
    EXPECT_DOUBLE_EQ(35.0, max);
    // Vector lengths of (3, i, 0), i from 0 to 5.
    ASSERT_TRUE(source.resultRange(KRFEM_RESTYPE_VECTOR, 3, 3, &min, &max));
    EXPECT_DOUBLE_EQ(3.0, min);
    // The longest vector is (3, 5, 0): 9 + 25 = 34.
    EXPECT_DOUBLE_EQ(std::sqrt(34.0), max);
    // Displacement lengths: each displaced position minus its node.
    ASSERT_TRUE(source.resultRange(KRFEM_RESTYPE_DISPLACEMENT, 2, 4, &min, &max));
    EXPECT_DOUBLE_EQ(2.0, min);
    // State 2 shifts x by 2, which is the smallest length; the largest is the root of 2 squared
    // plus 5 squared, 4 + 25 = 29.
    EXPECT_DOUBLE_EQ(std::sqrt(29.0), max);
}
