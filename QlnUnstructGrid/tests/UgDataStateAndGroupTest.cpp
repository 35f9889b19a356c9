/*
 * Checks that the public state and result group objects stay in step with the engine objects they
 * wrap. A state has a fixed number of geometry slots, each paired with an engine model; putting a
 * geometry into a slot creates a result group bound to that model. Results added to a bound group
 * go into both its own list and the engine model, while a group without a model refuses them. The
 * tests therefore compare the two sides after adding, replacing, removing and rebuilding. Lookups
 * by id are also compared with a plain walk of the list and timed for growth.
 */
#include "UgTestSupport.h"
#include "ScalingTestSupport.h"

#include "qlnConstants.h"
#include "qlnPtrRef.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataGeometry_p.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultGroup_p.h"
#include "qlnUgDataResultDisplacement.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultScalar_p.h"
#include "qlnUgDataResultSymmetricTensor.h"
#include "qlnUgDataResultTransformation.h"
#include "qlnUgDataResultTransformation_p.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataResultVisibility.h"
#include "qlnUgDataResultVisibility_p.h"
#include "qlnUgDataState.h"
#include "qlnUgDataState_p.h"

#include "DataModel/KRODataFEMModel.h"

#include <functional>
#include <random>
#include <string>

using qln::PtrRef;
using namespace qln::ug;

TEST(UgDataState, SlotsStartEmpty)
{
    // A state without slots is allowed, and the shortcuts to the first geometry and its results
    // answer null.
    PtrRef<DataState> none = new DataState(7, 0);
    EXPECT_EQ(7, none->id());
    EXPECT_EQ(0u, none->geometryCount());
    EXPECT_EQ(nullptr, none->firstGeometry());
    EXPECT_EQ(nullptr, none->resultsFirstGeometry());

    PtrRef<DataState> state = new DataState(7, 3);
    ASSERT_EQ(3u, state->geometryCount());
    KRDataState* krState = state->m_pimpl->krState();
    ASSERT_EQ(3, krState->GetNumFEMModels());
    // The engine state gets one model per slot from the start, with the slot index as its id:
    // model 2 has id 2. The geometry slots themselves stay null until setGeometry.
    EXPECT_EQ(2, krState->GetFEMModel(2)->GetID());
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(nullptr, state->geometry(i));
    ugtest::ContinueAndRecord record;
    EXPECT_EQ(nullptr, state->geometry(3));
    EXPECT_UG_CHECK(record, "globalGeometryIndex < geometryCount()", "Invalid index");
    record.clear();
    // A null geometry is refused with a report and leaves the slot as it was, so a slot cannot be
    // emptied this way.
    state->setGeometry(0, nullptr);
    EXPECT_UG_CHECK(record, "geometry", "geometry cannot be NULL");
    EXPECT_EQ(nullptr, state->geometry(0));
}

TEST(UgDataState, GeometriesGoIntoSlotsWithTheirGroups)
{
    PtrRef<DataState> state = new DataState(1, 2);
    PtrRef<DataGeometry> geometry = new DataGeometry;
    geometry->addPart(PtrRef<DataPart>(new DataPart(5)).p());
    // Slots may be filled in any order, and one geometry may occupy several. Here the same one
    // goes into slot 1 and then slot 0.
    state->setGeometry(1, geometry.p());
    state->setGeometry(0, geometry.p());
    EXPECT_EQ(geometry.p(), state->geometry(1));
    EXPECT_EQ(geometry.p(), state->firstGeometry());
    // Lookup by geometry returns the group of the first slot that holds it. The geometry is in
    // both slots, so this is group 0, although slot 1 was filled earlier.
    DataResultGroup* first = state->results(geometry.p());
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(state->m_pimpl->m_resultGroups[0], first);
    EXPECT_EQ(first, state->resultsFirstGeometry());
    EXPECT_EQ(geometry->m_pimpl->krGeometry(), state->m_pimpl->krState()->GetFEMModel(0)->GetGeometry());
    // The group and the slot share one engine model. This is what makes a result added to the
    // group appear in the engine state.
    EXPECT_EQ(state->m_pimpl->krState()->GetFEMModel(0), first->m_pimpl->femModel());
    ASSERT_NE(nullptr, state->findPart(0, 5));
    EXPECT_EQ(nullptr, state->findPart(0, 42));
    EXPECT_EQ(geometry.p(), state->m_pimpl->geometryFromKRGeometry(geometry->m_pimpl->krGeometry()));
    PtrRef<DataGeometry> other = new DataGeometry;
    // A geometry that is in no slot has no group.
    EXPECT_EQ(nullptr, state->results(other.p()));
}

// Mended: a second setGeometry on a slot also empties the engine model of the
// results it got through the old group, so the display shows nothing that
// the state no longer lists.
TEST(UgDataState, ReplacingAGroupReleasesItsEngineResults)
{
    PtrRef<DataState> state = new DataState(1, 1);
    PtrRef<DataGeometry> geometry = new DataGeometry;
    state->setGeometry(0, geometry.p());
    DataResultGroup* oldGroup = state->results(geometry.p());
    oldGroup->addScalar(PtrRef<DataResultScalar>(new DataResultScalar(3, PER_NODE)).p());
    oldGroup->setTransformation(PtrRef<DataResultTransformation>(new DataResultTransformation).p());
    KRDataFEMModel* model = state->m_pimpl->krState()->GetFEMModel(0);
    ASSERT_EQ(1, model->GetNumScalars());
    // Keeps the old group alive past the replacement below. The state lets go of it there, and the
    // test still compares its address and adds to it afterwards.
    PtrRef<DataResultGroup> heldByHost = oldGroup;

    // Setting the very same geometry again still counts as a replacement: the slot gets a new,
    // empty group, and the scalar and the transformation leave the engine model.
    state->setGeometry(0, geometry.p());
    DataResultGroup* newGroup = state->results(geometry.p());
    EXPECT_NE(heldByHost.p(), newGroup);
    EXPECT_EQ(0u, newGroup->scalarCount());
    EXPECT_EQ(0, model->GetNumScalars());
    EXPECT_EQ(0, model->GetNumTransformations());
    // The old group is no longer bound: what the host adds to it stays out
    // of the engine model.
    ugtest::ContinueAndRecord record;
    // The released group has lost its engine model, so adding to it fails the m_object check and
    // the model's scalar count stays 0.
    heldByHost->addScalar(PtrRef<DataResultScalar>(new DataResultScalar(4, PER_NODE)).p());
    EXPECT_UG_CHECK(record, "m_object", "");
    EXPECT_EQ(0, model->GetNumScalars());
}

// Each kind's lookup by id against a walk of the list: ids drawn with
// repeats (the first result with an id answers it) and ids no result has,
// asked after every result added (the index grows with the list), after the
// lists are emptied and filled again, and after the group is rebuilt from
// its engine model; the lists grow past the size where the index starts to
// hash.
TEST(UgDataResultGroup, ResultsAreFoundByIdAsAWalkOfTheListFindsThem)
{
    // One row per result kind, with the typed calls wrapped in functions of the same shape, so the
    // loop below runs the same steps on all four.
    const struct
    {
        const char* kind;
        std::function<void(DataResultGroup*, int)> add;
        std::function<size_t(const DataResultGroup*, int)> index;
        std::function<size_t(const DataResultGroup*)> count;
        std::function<int(const DataResultGroup*, size_t)> idAt;
        std::function<void(DataResultGroup*)> removeAll;
    } kinds[] = {
        {"scalar",
         [](DataResultGroup* g, int id) {
             g->addScalar(PtrRef<DataResultScalar>(new DataResultScalar(id, PER_NODE)).p());
         },
         [](const DataResultGroup* g, int id) { return g->scalarIndex(id); },
         [](const DataResultGroup* g) { return g->scalarCount(); },
         [](const DataResultGroup* g, size_t i) { return g->scalar(i)->resultId(); },
         [](DataResultGroup* g) { g->removeAllScalars(); }},
        {"vector",
         [](DataResultGroup* g, int id) {
             g->addVector(PtrRef<DataResultVector>(new DataResultVector(id, PER_NODE)).p());
         },
         [](const DataResultGroup* g, int id) { return g->vectorIndex(id); },
         [](const DataResultGroup* g) { return g->vectorCount(); },
         [](const DataResultGroup* g, size_t i) { return g->vector(i)->resultId(); },
         [](DataResultGroup* g) { g->removeAllVectors(); }},
        {"displacement",
         [](DataResultGroup* g, int id) {
             g->addDisplacement(PtrRef<DataResultDisplacement>(new DataResultDisplacement(id)).p());
         },
         [](const DataResultGroup* g, int id) { return g->displacementIndex(id); },
         [](const DataResultGroup* g) { return g->displacementCount(); },
         [](const DataResultGroup* g, size_t i) { return g->displacement(i)->resultId(); },
         [](DataResultGroup* g) { g->removeAllDisplacements(); }},
        {"symmetric tensor",
         [](DataResultGroup* g, int id) {
             g->addSymmetricTensor(PtrRef<DataResultSymmetricTensor>(new DataResultSymmetricTensor(id, PER_NODE)).p());
         },
         [](const DataResultGroup* g, int id) { return g->symmetricTensorIndex(id); },
         [](const DataResultGroup* g) { return g->symmetricTensorCount(); },
         [](const DataResultGroup* g, size_t i) { return g->symmetricTensor(i)->resultId(); },
         [](DataResultGroup* g) { g->removeAllSymmetricTensors(); }},
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.kind);
        PtrRef<DataState> state = new DataState(1, 1);
        PtrRef<DataGeometry> geometry = new DataGeometry;
        state->setGeometry(0, geometry.p());
        DataResultGroup* group = state->results(geometry.p());
        // The reference answer: the first position whose result has the id, or UNDEFINED_SIZE_T.
        // It uses only the count and the access by position, not the index under test.
        const auto walk = [&](int id) {
            for (size_t i = 0; i < kind.count(group); ++i)
                if (kind.idAt(group, i) == id) return i;
            return qln::UNDEFINED_SIZE_T;
        };
        // Asks one id below the drawn range and ten above it, so some ids are certain to be
        // missing. The ASSERT leaves only this lambda: the first mismatch ends the round of
        // questions, not the test.
        const auto askAll = [&](const std::string& when) {
            for (int id = -3; id <= 160; ++id) ASSERT_EQ(walk(id), kind.index(group, id)) << when << ", id " << id;
        };
        // The fixed seed makes the generator deliver the same numbers on each run, so a failure
        // can be repeated.
        std::mt19937 draw(7);
        // The range holds 153 different ids and 200 are drawn, so at least 47 draws repeat an
        // earlier one.
        std::uniform_int_distribution<int> ids(-2, 150);
        std::vector<int> added;
        for (int n = 0; n < 200; ++n)
        {
            added.push_back(ids(draw));
            kind.add(group, added.back());
            // A full round of questions after each addition would be slow. It runs after 1, 8, 15
            // and so on, and also after 32, 33 and 34 results.
            if (n % 7 == 0 || n == 31 || n == 32 || n == 33) askAll("after " + std::to_string(n + 1) + " added");
        }
        askAll("all added");
        kind.removeAll(group);
        // The index has to be emptied with the list, or an id from before would still give a
        // position.
        EXPECT_EQ(qln::UNDEFINED_SIZE_T, kind.index(group, added[0]));
        // Adds the last hundred ids in reverse, from k = 199 down to 100. Repeated ids now meet in
        // another order, so positions left over from the first filling would give wrong answers.
        for (size_t k = added.size(); k-- > 100;) kind.add(group, added[k]);
        askAll("filled again");
        // The rebuild makes the group's list anew from the engine model, so the index must be made
        // anew too. All 100 results have to come back.
        group->m_pimpl->updateNqObjects(nullptr);
        ASSERT_EQ(100u, kind.count(group));
        askAll("rebuilt from the engine model");
    }
}

// A group of n results against one of 10n, each looked up by its id: a
// walk of the group's list per lookup took the square of the count.
TEST(UgDataResultGroup, LookupsByIdTakeTimeLinearInTheResults)
{
    PtrRef<DataState> state = new DataState(1, 2);
    PtrRef<DataGeometry> geometries[2] = {new DataGeometry, new DataGeometry};
    DataResultGroup* groups[2] = {nullptr, nullptr};
    const size_t counts[2] = {1000, 10000};
    for (size_t g = 0; g < 2; ++g)
    {
        state->setGeometry(g, geometries[g].p());
        groups[g] = state->results(geometries[g].p());
        // The ids 0, 3, 6 and so on are distinct, so the result with id 3 * i is at position i.
        // The gaps leave ids such as 1 free for the miss at the end.
        for (size_t i = 0; i < counts[g]; ++i)
            groups[g]->addScalar(PtrRef<DataResultScalar>(new DataResultScalar(static_cast<int>(3 * i), PER_NODE)).p());
    }
    const auto lookUpAll = [&](size_t g) {
        for (size_t i = counts[g]; i-- > 0;) ASSERT_EQ(i, groups[g]->scalarIndex(static_cast<int>(3 * i)));
    };
    // Ten times the results means ten times the lookups. With the index the work grows about
    // tenfold; with a walk of the list for each lookup it would grow about a hundredfold.
    EXPECT_LT(qlntest::growthRatio([&] { lookUpAll(0); }, [&] { lookUpAll(1); }), qlntest::kLinearGrowthBound);
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, groups[1]->scalarIndex(1));
}

TEST(UgDataResultGroup, ListsAndTheEngineModelChangeTogether)
{
    PtrRef<DataState> state = new DataState(1, 1);
    PtrRef<DataGeometry> geometry = new DataGeometry;
    state->setGeometry(0, geometry.p());
    DataResultGroup* group = state->results(geometry.p());
    KRDataFEMModel* model = group->m_pimpl->femModel();
    EXPECT_EQ(0u, group->scalarCount());
    EXPECT_EQ(nullptr, group->transformation());
    EXPECT_EQ(nullptr, group->visibility());
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, group->scalarIndex(1));

    PtrRef<DataResultScalar> a = new DataResultScalar(3, PER_NODE);
    // Two scalars may share an id, here with different mappings. Both are kept, and the lookup by
    // id gives the first, at position 0.
    PtrRef<DataResultScalar> b = new DataResultScalar(3, PER_ELEMENT);
    group->addScalar(a.p());
    group->addScalar(b.p());
    EXPECT_EQ(2u, group->scalarCount());
    EXPECT_EQ(0u, group->scalarIndex(3));
    EXPECT_EQ(b->m_pimpl->krScalarResult(), model->GetScalar(1));
    // The way back from an engine result to its wrapper goes by the engine object, so it finds b
    // even though the lookup by id answers with a.
    EXPECT_EQ(b.p(), group->m_pimpl->findScalar(b->m_pimpl->krScalarResult()));

    group->addVector(PtrRef<DataResultVector>(new DataResultVector(8, PER_NODE)).p());
    EXPECT_EQ(0u, group->vectorIndex(8));
    // Removing one kind leaves the others alone: the two scalars stay in the engine model.
    group->removeAllVectors();
    EXPECT_EQ(0, model->GetNumVectors());
    EXPECT_EQ(2, model->GetNumScalars());

    PtrRef<DataResultTransformation> t1 = new DataResultTransformation;
    PtrRef<DataResultTransformation> t2 = new DataResultTransformation;
    group->setTransformation(t1.p());
    // A group has at most one transformation. The second call must take the first one out of the
    // engine model as well, or the model would hold two.
    group->setTransformation(t2.p());
    EXPECT_EQ(t2.p(), group->transformation());
    ASSERT_EQ(1, model->GetNumTransformations());
    EXPECT_EQ(t2->m_pimpl->krTransformations(), model->GetTransformations(0));
    group->setVisibility(PtrRef<DataResultVisibility>(new DataResultVisibility).p());
    EXPECT_EQ(1, model->GetNumVisibilityResults());
    group->removeVisibility();
    EXPECT_EQ(0, model->GetNumVisibilityResults());
    EXPECT_EQ(nullptr, group->visibility());

    // A group of its own is not bound to an engine model: adding is refused.
    PtrRef<DataResultGroup> loose = new DataResultGroup(geometry.p());
    ugtest::ContinueAndRecord record;
    loose->addScalar(a.p());
    EXPECT_UG_CHECK(record, "m_object", "");
    EXPECT_EQ(0u, loose->scalarCount());
    record.clear();
    // A null result is not added, so the count stays at 2.
    group->addScalar(nullptr);
    EXPECT_EQ(2u, group->scalarCount());
    EXPECT_EQ(nullptr, group->scalar(5));
    EXPECT_UG_CHECK(record, "index < results.size()", "Invalid index");
}

TEST(UgDataResultGroup, RebuildKeepsTransformationAndVisibilityWrappers)
{
    PtrRef<DataState> state = new DataState(1, 1);
    PtrRef<DataGeometry> geometry = new DataGeometry;
    state->setGeometry(0, geometry.p());
    DataResultGroup* group = state->results(geometry.p());
    PtrRef<DataResultTransformation> transformation = new DataResultTransformation;
    PtrRef<DataResultVisibility> visibility = new DataResultVisibility;
    group->setTransformation(transformation.p());
    group->setVisibility(visibility.p());
    KRDataFEMModel* model = group->m_pimpl->femModel();
    // The part is added to the engine's visibility result behind the group's back. Only a rebuild
    // that refreshes the existing wrapper can show it, hence the part count of 1 on the same
    // object.
    zvl::ref<KRDataPartVisibilityResult> krVisible(new KRDataPartVisibilityResult);
    model->GetVisibilityResult(0)->AddPart(krVisible.p());
    group->m_pimpl->updateNqObjects(nullptr);
    EXPECT_EQ(transformation.p(), group->transformation());
    EXPECT_EQ(visibility.p(), group->visibility());
    EXPECT_EQ(1u, visibility->partCount());

    // An engine model with two transformation results is refused: the group
    // keeps what it had.
    zvl::ref<KRDataTransformations> second(new KRDataTransformations);
    model->AddTransformations(second.p());
    ugtest::ContinueAndRecord record;
    group->m_pimpl->updateNqObjects(nullptr);
    EXPECT_UG_CHECK(record, "m_femModel->GetNumTransformations() == 1", "");
    EXPECT_EQ(transformation.p(), group->transformation());

    // Without them in the engine model the references go.
    model->DeleteAllTransformations();
    model->DeleteAllVisibilityResults();
    group->m_pimpl->updateNqObjects(nullptr);
    EXPECT_EQ(nullptr, group->transformation());
    EXPECT_EQ(nullptr, group->visibility());
}

TEST(UgDataState, RebuildNeedsAStateOfADatabase)
{
    PtrRef<DataState> state = new DataState(1, 1);
    ugtest::ContinueAndRecord record;
    // This state was made on its own and belongs to no database, and its slot has no engine
    // geometry. The rebuild reports both and leaves the slot empty.
    state->m_pimpl->updateNqObjects(nullptr);
    EXPECT_UG_CHECK(record, "db", "");
    EXPECT_UG_CHECK(record, "krGeometry", "");
    EXPECT_EQ(nullptr, state->geometry(0));
}
