/*
 * Checks how a state answers questions by passing them on to the models it holds and merging what
 * they return. Bare states cover the empty answers, the reference counting of model slots and the
 * metadata lookup through the parent database. The fixture tests share one state of three models,
 * and each test adds its own results to them before querying. Most lookups turn either a running
 * part index or a part instance id into a model and a slot. Range, box, count and pruning calls
 * combine the models' answers.
 */
#include "DataModel/KRODataState.h"

#include "Foundation/KROBoundingBox.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROResultIDArray.h"
#include "zvlRef.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "../Database/DatabaseTestSupport.h"
#include "ModelTestSupport.h"
#include "ResultTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using dbtest::Ints;
using dbtest::Vec;
using krtest::ExpectAssert;
using krtest::ExpectRecord;
using krtest::GeometryRef;
using krtest::MakeGeometry;
using krtest::MakeModel;
using krtest::MakeRowPart;
using krtest::ModelRef;
using krtest::PartRef;
using StateRef = zvl::ref<KRDataState>;

constexpr KRFEMResultMappingType kStateNodes = KRFEM_RESMAPPING_NODES;

// Gives the box a query leaves behind when it has no extent to report, so tests needn't spell out
// what Reset stores.
KRBox ResetBox()
{
    KRBox box;
    box.Reset();
    return box;
}

TEST(KRDataState, NewStateHasNoModelsAndAnswersNothing)
{
    KRDataState state;
    EXPECT_EQ(state.GetID(), -1);
    // The unset id is matched like a real one, so a search for -1 finds a state that was given no
    // id.
    EXPECT_TRUE(state.FindID(-1));
    EXPECT_EQ(state.GetNumFEMModels(), 0);
    EXPECT_EQ(state.GetNumParts(nullptr), 0);
    // The 7 is a marker: a failed lookup must leave the caller's index as it was.
    int iLocal = 7;
    EXPECT_FALSE(state.GetFEMModelAndPartIndex(0, &iLocal, nullptr, nullptr));
    EXPECT_EQ(iLocal, 7);
    EXPECT_EQ(state.GetPartInstanceID(0, nullptr), KRPartInstanceID(-1, -1, -1, -1));
    KRRealMinMax minMax;
    EXPECT_FALSE(state.GetScalarMinMax(-1, KRResultID(-1, -1), &minMax, kStateNodes));
    krtest::ExpectEmpty(minMax);
    EXPECT_FALSE(state.GetVectorMinMax(-1, KRResultID(-1, -1), &minMax));
    EXPECT_FALSE(state.GetDisplacementMinMax(-1, -1, &minMax));
    // Starts with a real extent, so the comparison below shows that a failing call still resets
    // the box. This differs from the index lookup, which leaves its output alone.
    KRBox box(1, 1, 1, 2, 2, 2);
    EXPECT_FALSE(state.GetBoundingBox(&box, -1, -1));
    EXPECT_EQ(box, ResetBox());
    EXPECT_EQ(state.GetFEMGeometryByID(0), nullptr);
    EXPECT_EQ(state.GetFEMModelIndexFromGeometryID(0), -1);
    // Metadata is reached through the parent database, so asking a state that was added to none is
    // a caller error, not an empty answer.
    ExpectAssert([&] { state.GetMetaData(); }, "m_pParent");
    ExpectAssert([&] { static_cast<void>(state.GetFEMModelAndPartIndex(-1, &iLocal, nullptr, nullptr)); }, "iGlobalIndex >= 0");
    ExpectAssert([&] { static_cast<void>(state.GetFEMModelAndPartIndex(0, nullptr, nullptr, nullptr)); }, "piLocalIndex");
    ExpectAssert([&] { static_cast<void>(state.GetBoundingBox(nullptr, -1, -1)); }, "pBox");
    ExpectAssert([&] { static_cast<void>(state.GetScalarMinMax(-1, KRResultID(), nullptr, kStateNodes)); }, "pMinMax");
}

TEST(KRDataState, ModelSlotsHoldReferences)
{
    ModelRef a = MakeModel(3, nullptr);
    ModelRef b = MakeModel(5, nullptr);
    ModelRef c = MakeModel(8, nullptr);
    {
        KRDataState state;
        EXPECT_EQ(state.AddFEMModel(a.p()), 0);
        EXPECT_EQ(state.AddFEMModel(nullptr), 1);
        EXPECT_EQ(state.AddFEMModel(b.p()), 2);
        // One reference is the test's own and one is the state's.
        EXPECT_EQ(a->refCount(), 2);
        EXPECT_EQ(state.GetFEMModelIndex(5), 2);
        EXPECT_EQ(state.GetFEMModelByID(3), a.p());
        EXPECT_EQ(state.GetFEMModelByID(4), nullptr);

        EXPECT_FALSE(state.DeleteFEMModel(1));   // an empty slot stays
        EXPECT_EQ(state.GetNumFEMModels(), 3);
        EXPECT_TRUE(state.DeleteFEMModel(0));
        // Deleting the slot gives back the state's reference; the test's own keeps the model
        // alive.
        EXPECT_EQ(a->refCount(), 1);
        EXPECT_EQ(state.GetFEMModelIndex(5), 1);   // later models move down

        // Slot 0 is now the empty one that moved down. Setting the same model twice must not add a
        // second reference, so the count stays at 2.
        state.SetFEMModel(0, c.p());
        state.SetFEMModel(0, c.p());
        EXPECT_EQ(c->refCount(), 2);
        // The 1 is already in the array before the call. Ids are appended after it in slot order,
        // giving 1, then 8 and 5 for the slots c and b.
        KRIntArray ids = Ints({1});
        state.GetFEMModelIDs(&ids);
        EXPECT_EQ(Vec(ids), (std::vector<int>{1, 8, 5}));
        ExpectAssert([&] { state.GetFEMModelIDs(nullptr); }, "paiModelIDs");

        // Cutting the list to one slot drops b and releases it; growing it again yields empty
        // slots, not the old model.
        EXPECT_TRUE(state.SetNumFEMModels(1));
        EXPECT_EQ(b->refCount(), 1);
        EXPECT_TRUE(state.SetNumFEMModels(3));
        EXPECT_EQ(state.GetFEMModel(2), nullptr);
        ExpectAssert([&] { state.SetNumFEMModels(-1); }, "iNumModels >= 0 && iNumModels < m_apFEMModels.GetSize()");
        ExpectAssert([&] { state.SetFEMModel(3, a.p()); }, "nIndex >= 0 && nIndex < m_nSize");
    }
    // The inner block has ended, so the state is gone and has released the model it still held.
    EXPECT_EQ(c->refCount(), 1);
}

TEST(KRDataState, MetadataIsTheEntryOfTheStateId)
{
    zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
    auto* pInfo = new KRDataStateInfo;
    pInfo->SetID(4);
    database->GetMetaData()->GetStates().Add(pInfo);
    StateRef state(new KRDataState);
    state->SetID(4);
    // Adding the state sets its parent, which GetMetaData needs.
    database->AddState(state.p());
    EXPECT_EQ(state->GetParent(), database.p());
    EXPECT_EQ(state->GetMetaData(), pInfo);
    // The entry is looked up by the current id on each call. No entry has id 5, so the answer
    // turns to null instead of staying with the earlier entry.
    state->SetID(5);
    EXPECT_EQ(state->GetMetaData(), nullptr);
}

// Model 1 over geometry 10 (parts 1, an empty slot, 3), model 2 without
// geometry, model 4 over geometry 20 (parts 1 and 2): five running indices.
class KRDataStateParts : public ::testing::Test
{
protected:
    KRDataStateParts()
    {
        // The arguments are part id, number of elements in the row and offset. Part id 1 occurs
        // twice, as separate objects in different geometries, so an id alone doesn't identify a
        // part.
        parts = {MakeRowPart(1, 1), MakeRowPart(3, 2, KRVector(5, 0, 0)), MakeRowPart(1, 1, KRVector(0, 10, 0)),
                 MakeRowPart(2, 1, KRVector(0, 20, 0))};
        geometries = {MakeGeometry(10, {parts[0].p(), nullptr, parts[1].p()}),
                      MakeGeometry(20, {parts[2].p(), parts[3].p()})};
        models = {MakeModel(1, geometries[0].p()), MakeModel(2, nullptr), MakeModel(4, geometries[1].p())};
        state = new KRDataState;
        // This id is the first field of the part instance ids expected below.
        state->SetID(77);
        for (const ModelRef& model : models)
            state->AddFEMModel(model.p());
    }

    // In creation order, not by id: parts[3] is part 2 of geometry 20. The tests compare these
    // pointers with what the state returns.
    std::vector<PartRef> parts;
    std::vector<GeometryRef> geometries;
    std::vector<ModelRef> models;
    StateRef state;
};

TEST_F(KRDataStateParts, RunningIndexWalksTheModelsThatHaveGeometry)
{
    struct Case
    {
        const char* pszList;
        std::vector<int> modelIDs;   // empty: no list
        int iGlobal;
        bool bFound;
        int iModelID;
        int iLocal;
    };
    // An empty part slot takes up an index, while a model without geometry takes none. Over all
    // models, 0 to 2 belong to model 1, so index 3 skips model 2 and lands on slot 0 of model 4. A
    // list sets the order of the walk: with 4, 1 the first two indices are model 4's and index 2
    // is slot 0 of model 1. The unknown id 9 adds nothing.
    const Case cases[] = {
        {"all", {}, 0, true, 1, 0}, {"all", {}, 1, true, 1, 1}, {"all", {}, 2, true, 1, 2},
        {"all", {}, 3, true, 4, 0}, {"all", {}, 4, true, 4, 1}, {"all", {}, 5, false, -1, -1},
        {"4, 1", {4, 1}, 0, true, 4, 0}, {"4, 1", {4, 1}, 2, true, 1, 0},
        {"9, 2, 1", {9, 2, 1}, 1, true, 1, 1}, {"9, 2, 1", {9, 2, 1}, 3, false, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.pszList << " @" << c.iGlobal);
        const KRIntArray list = Ints(c.modelIDs);
        // A null list means all models in slot order.
        const KRIntArray* paiList = c.modelIDs.empty() ? nullptr : &list;
        // Both outputs start as "nothing found", which is also what the failing cases expect, so a
        // write on failure would show up.
        int iLocal = -1;
        KRDataFEMModel* pModel = nullptr;
        EXPECT_EQ(state->GetFEMModelAndPartIndex(c.iGlobal, &iLocal, &pModel, paiList), c.bFound);
        EXPECT_EQ(pModel ? pModel->GetID() : -1, c.iModelID);
        EXPECT_EQ(iLocal, c.iLocal);
        EXPECT_EQ(state->GetFEMModelByPartIndex(c.iGlobal, paiList), pModel);
    }
    EXPECT_EQ(state->GetNumParts(nullptr), 5);
    // A model listed twice is counted twice: 2 + 2 parts.
    const KRIntArray onlyFour = Ints({4, 4});
    EXPECT_EQ(state->GetNumParts(&onlyFour), 4);
}

TEST_F(KRDataStateParts, PartsAndInstancesOfRunningIndices)
{
    EXPECT_EQ(state->GetFEMPart(2, nullptr), parts[1].p());
    EXPECT_EQ(state->GetFEMPart(1, nullptr), nullptr);   // the empty slot
    EXPECT_EQ(state->GetPartInstanceID(1, nullptr), KRPartInstanceID(-1, -1, -1, -1));
    // The fields are state, model, geometry and part id. Index 4 is slot 1 of model 4, which holds
    // part 2. An empty slot and an index past the end both give the id with all fields at -1.
    EXPECT_EQ(state->GetPartInstanceID(4, nullptr), KRPartInstanceID(77, 4, 20, 2));
    EXPECT_EQ(state->GetPartInstanceID(5, nullptr), KRPartInstanceID(-1, -1, -1, -1));
}

TEST_F(KRDataStateParts, GeometriesByIdAndModel)
{
    models[1]->SetGeometry(geometries[1].p());   // shared by models 2 and 4
    EXPECT_EQ(state->GetFEMGeometryByID(20), geometries[1].p());
    // Models 2 and 4 both match now; the first in slot order wins, and that is index 1.
    EXPECT_EQ(state->GetFEMModelIndexFromGeometryID(20), 1);
    EXPECT_EQ(state->GetFEMGeometryByID(30), nullptr);
    // The 5 shows that ids are appended. Geometry 20 is listed once although two models use it,
    // unlike the totals below.
    KRIntArray ids = Ints({5});
    state->GetFEMGeometryIDs(&ids, nullptr);
    EXPECT_EQ(Vec(ids), (std::vector<int>{5, 10, 20}));
    KRIntArray listed;
    const KRIntArray modelIDs = Ints({4});
    state->GetFEMGeometryIDs(&listed, &modelIDs);
    EXPECT_EQ(Vec(listed), (std::vector<int>{20}));
    ExpectAssert([&] { state->GetFEMGeometryIDs(nullptr, nullptr); }, "paiGeometryIDs");

    // A shared geometry counts once per model.
    EXPECT_EQ(state->GetTotalNumElements(), 3 + 2 + 2);
    // A row of one element has 8 nodes and a row of two has 12, as neighbours share a face. Model
    // 1 gives 12 + 8, and models 2 and 4 give 8 + 8 each.
    EXPECT_EQ(state->GetTotalNumNodes(), 12 + 8 + 8 + 8 + 8 + 8);
    // Element nodes are counted per element, without sharing: 7 elements of 8 nodes.
    EXPECT_EQ(state->GetTotalNumElementNodes(), 8 * 7);
}

TEST_F(KRDataStateParts, PerPartResultsOfAnInstance)
{
    // Scalar 6 of model 4 has values for its part 2 only.
    models[2]->AddScalar(krtest::MakeScalarResult(KRResultID(6, -1), {std::nullopt, {{kStateNodes, {1.0}}}}).p());
    // Only one slot is filled here, so part 2, which sits in slot 1, lies past the end of this
    // result.
    models[2]->AddVector(krtest::MakeVectorResult(KRResultID(6, -1), {{{kStateNodes, {KRVector(1, 0, 0)}}}}).p());
    zvl::ref<KRDataVisibilityResult> visibility(new KRDataVisibilityResult);
    visibility->SetID(-1);
    // Slots follow the geometry's part order: the null keeps slot 0 for part 1, so the next one
    // belongs to part 2.
    visibility->AddPart(nullptr);
    zvl::ref<KRDataPartVisibilityResult> visible(new KRDataPartVisibilityResult);
    visibility->AddPart(visible.p());
    models[2]->AddVisibilityResult(visibility.p());
    zvl::ref<KRDataTransformations> transformations(new KRDataTransformations);
    transformations->SetID(-1);
    KRMatrix4 shift;
    shift.LoadIdentity();
    shift.Translate(1, 2, 3);
    // A single matrix covers slot 0 only, which is part 1.
    transformations->AddMatrix(shift);
    models[2]->AddTransformations(transformations.p());

    const KRPartInstanceID part2(77, 4, 20, 2);
    const KRPartInstanceID part1(77, 4, 20, 1);
    EXPECT_EQ(state->GetScalarPart(part2, KRResultID(6, -1)), models[2]->GetScalarByID(KRResultID(6, -1))->GetPart(1));
    EXPECT_EQ(state->GetScalarPart(part1, KRResultID(6, -1)), nullptr);    // empty per-part slot
    EXPECT_EQ(state->GetScalarPart(part2, KRResultID(-1, -1)), nullptr);   // no result id
    EXPECT_EQ(state->GetScalarPart(part2, KRResultID(6, 0)), nullptr);     // another section
    EXPECT_EQ(state->GetScalarPart(KRPartInstanceID(77, 5, 20, 2), KRResultID(6, -1)), nullptr);   // no model 5
    // Part 3 is a part of model 1 only: the instance's model is searched alone.
    EXPECT_EQ(state->GetScalarPart(KRPartInstanceID(77, 4, 10, 3), KRResultID(6, -1)), nullptr);
    EXPECT_NE(state->GetVectorPart(part1, KRResultID(6, -1)), nullptr);
    EXPECT_EQ(state->GetVectorPart(part2, KRResultID(6, -1)), nullptr);   // the result has one slot only
    EXPECT_EQ(state->GetTensorPart(part2, KRResultID(6, -1)), nullptr);
    EXPECT_EQ(state->GetElementResultPart(part2, KRResultID(6, -1)), nullptr);
    EXPECT_EQ(state->GetDisplacementPart(part2, -1), nullptr);

    // Visibility and transformations look up id -1 like any other id.
    EXPECT_EQ(state->GetVisibilityPart(part2, -1), visible.p());
    const KRMatrix4* pMatrix = state->GetTransformationMatrix(part1, -1);
    ASSERT_NE(pMatrix, nullptr);
    // Equal addresses show that the caller gets the stored matrix itself, not a copy.
    EXPECT_EQ(pMatrix, &transformations->GetMatrix(0));
    // No matrix for the part's slot: null, nothing read past the matrices.
    EXPECT_EQ(state->GetTransformationMatrix(part2, -1), nullptr);
}

TEST_F(KRDataStateParts, RangesWidenAcrossModels)
{
    models[0]->AddScalar(krtest::MakeScalarResult(KRResultID(6, -1), {{{kStateNodes, {0, 5, 2}}}}).p());
    models[2]->AddScalar(krtest::MakeScalarResult(KRResultID(6, -1), {{{kStateNodes, {3, -1, 3}}}}).p());
    KRRealMinMax minMax;
    EXPECT_TRUE(state->GetScalarMinMax(-1, KRResultID(6, -1), &minMax, kStateNodes));
    // Each bound is followed by the item it came from. The minimum -1 is item 1 of model 4 and the
    // maximum 5 is item 1 of model 1.
    ExpectRecord(minMax, -1, 1, 5, 1);
    EXPECT_TRUE(state->GetScalarMinMax(4, KRResultID(6, -1), &minMax, kStateNodes));
    // The maximum falls from 5 to 3 in the same record, so a query starts afresh and doesn't widen
    // what the caller passes in. The 3 occurs at items 0 and 2, and the first is kept.
    ExpectRecord(minMax, -1, 1, 3, 0);
    EXPECT_FALSE(state->GetScalarMinMax(2, KRResultID(6, -1), &minMax, kStateNodes));

    // A model whose range has an undefined bound leaves the output as it is.
    models[0]->AddVector(krtest::MakeVectorResult(KRResultID(6, -1), {{{kStateNodes, {KRVector(0, 3, 4)}}}}).p());
    // The square of 8e307 is beyond the range of a double, so a length taken from squares isn't
    // finite. What remains is model 1's vector, with length 5 from 3 and 4.
    models[2]->AddVector(
            krtest::MakeVectorResult(KRResultID(6, -1), {{{kStateNodes, {KRVector(8e307, 8e307, 8e307)}}}}).p());
    EXPECT_TRUE(state->GetVectorMinMax(-1, KRResultID(6, -1), &minMax));
    ExpectRecord(minMax, 5, 0, 5, 0);

    for (const ModelRef& model : {models[0], models[2]})
    {
        // Starts with one empty slot per part of the geometry; only the last is filled below.
        auto displacements = krtest::MakeDisplacements(
                3, std::vector<std::optional<std::vector<KRVector>>>(
                           static_cast<size_t>(model->GetGeometry()->GetNumParts())));
        const int iLast = model->GetGeometry()->GetNumParts() - 1;
        // A part's displacements are kept as moved node positions, not as offsets. The shift along
        // z equals the model id, so the lengths are 1 for model 1 and 4 for model 4.
        zvl::ref<KRNodes> moved(krtest::MakeNodes(krtest::MovedPositions(*model->GetGeometry()->GetPart(iLast),
                                                                         KRVector(0, 0, model->GetID()))));
        zvl::ref<KRDataPartDisplacements> part(new KRDataPartDisplacements);
        part->SetNodes(moved.p());
        displacements->SetPart(iLast, part.p());
        // Has to follow SetPart, because the range comes from comparing the stored positions with
        // the geometry's own.
        displacements->ComputeMinMax(model->GetGeometry(), true);
        model->AddDisplacements(displacements.p());
    }
    EXPECT_TRUE(state->GetDisplacementMinMax(-1, 3, &minMax));
    EXPECT_DOUBLE_EQ(minMax.min, 1);
    EXPECT_DOUBLE_EQ(minMax.max, 4);
    EXPECT_FALSE(state->GetDisplacementMinMax(-1, 2, &minMax));

    // Rescaling reaches every model.
    state->ScaleDisplacements(2.0, 3, KRResultID());
    // Slot 1 of model 4 is parts[3]. Scaling by 2 is measured from the undeformed nodes, so the
    // shift of 4 becomes 8.
    const KRDataPartDisplacements* pScaled = models[2]->GetDisplacementsByID(3)->GetPart(1);
    EXPECT_EQ(krtest::Positions(pScaled->GetNodes()), krtest::MovedPositions(*parts[3], KRVector(0, 0, 8)));
}

TEST_F(KRDataStateParts, BoxIsTheUnionOfTheModelBoxes)
{
    KRBox box;
    EXPECT_TRUE(state->GetBoundingBox(&box, -1, -1));
    // The 7 comes from part 3, two elements long from x = 5, and the 21 from part 2 of geometry
    // 20, one element high from y = 20.
    EXPECT_EQ(box, KRBox(0, 0, 0, 7, 21, 1));

    // Only a model without geometry: true, and the box stays reset.
    KRDataState bare;
    // The temporary reference ends with this statement; the model lives on through the reference
    // the state took.
    bare.AddFEMModel(MakeModel(2, nullptr).p());
    EXPECT_TRUE(bare.GetBoundingBox(&box, -1, -1));
    EXPECT_EQ(box, ResetBox());
    bare.AddFEMModel(MakeModel(4, geometries[1].p()).p());
    EXPECT_TRUE(bare.GetBoundingBox(&box, -1, -1));
    EXPECT_EQ(box, KRBox(0, 10, 0, 1, 21, 1));
}

TEST_F(KRDataStateParts, PruningSumsOverTheModels)
{
    for (const ModelRef& model : models)
        for (int k : {1, 2})
        {
            zvl::ref<KRDataScalarResult> scalar(new KRDataScalarResult);
            scalar->SetID(KRResultID(k, -1));
            model->AddScalar(scalar.p());
        }
    KRResultIDArray inUse;
    // Only scalar 2 is in use, so each of the three models loses scalar 1. The returned 3 is the
    // sum, and it includes the model without geometry.
    inUse.AddGrow(KRResultID(2, -1));
    KRStaleObjectSet stale;
    EXPECT_EQ(state->DeleteUnreferencedItems(inUse, KRResultIDArray(), true, &stale), 3);
    for (const ModelRef& model : models)
        EXPECT_EQ(model->GetNumScalars(), 1);
}

} // namespace
