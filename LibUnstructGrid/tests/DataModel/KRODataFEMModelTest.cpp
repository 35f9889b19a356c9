/*
 * Checks a model's result lists, its value ranges and boxes, the conversion between displacements
 * and vectors, and the removal of unused results. The seven lists share one set of typed tests,
 * reached through small adapter structs, because they follow the same slot and reference rules.
 * Ranges and boxes are asked for by result id, where -1 means all results for a range and no
 * result for a box. Displacements and vectors are derived from each other through the undeformed
 * node positions, so those tests need a model with a geometry. Pruning goes by the ids in use, by
 * reference counts and by a set of stale objects.
 */
#include "DataModel/KRODataFEMModel.h"

#include "Foundation/KROBoundingBox.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROResultIDArray.h"
#include "zvlRef.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/EngineTestVector.h"
#include "../Foundation/ExpectAssert.h"
#include "ModelTestSupport.h"
#include "ResultTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

using krtest::ExpectAssert;
using krtest::ExpectRecord;
using krtest::GeometryRef;
using krtest::MakeGeometry;
using krtest::MakeModel;
using krtest::MakeRowPart;
using krtest::ModelRef;
using krtest::PartRef;

constexpr KRFEMResultMappingType kModelNodes = KRFEM_RESMAPPING_NODES;
constexpr KRFEMResultMappingType kModelElements = KRFEM_RESMAPPING_ELEMENT;

// ---------------------------------------------------------------------------
// The seven result lists, walked by one typed test: each adapter names a
// list's operations and makes results with distinct ids.

template <class Id>
Id KeyOf(int k);
// For lists keyed by a plain number the key is the number itself.
template <>
int KeyOf<int>(int k)
{
    return k;
}
// Result ids get the fixed section 2, so tests that write an id by hand must use (k, 2) to match;
// another section is a miss.
template <>
KRResultID KeyOf<KRResultID>(int k)
{
    return KRResultID(k, 2);
}

// Builds one adapter per list by pasting names: Plural goes into GetNum and SetNum, Single into
// Get, Set, Add, Delete and the operations by id. With Scalars and Scalar, Num calls GetNumScalars
// and Index calls GetScalarIndex. New hands out an object without giving it an owner, so the
// caller must pass it to a zvl::ref or to a model slot.
#define KR_MODEL_LIST(Adapter, Type, IdType, Plural, Single)                                                 \
    struct Adapter                                                                                            \
    {                                                                                                         \
        using Result = Type;                                                                                  \
        using Id = IdType;                                                                                    \
        static Result* New(int k)                                                                             \
        {                                                                                                     \
            Result* p = new Result;                                                                           \
            p->SetID(KeyOf<Id>(k));                                                                           \
            return p;                                                                                         \
        }                                                                                                     \
        static int Num(const KRDataFEMModel& m) { return m.GetNum##Plural(); }                                \
        static bool Resize(KRDataFEMModel& m, int n) { return m.SetNum##Plural(n); }                          \
        static Result* Get(KRDataFEMModel& m, int i) { return m.Get##Single(i); }                             \
        static void Set(KRDataFEMModel& m, int i, Result* p) { m.Set##Single(i, p); }                         \
        static int Add(KRDataFEMModel& m, Result* p) { return m.Add##Single(p); }                             \
        static bool Delete(KRDataFEMModel& m, int i) { return m.Delete##Single(i); }                          \
        static int Index(const KRDataFEMModel& m, int k) { return m.Get##Single##Index(KeyOf<Id>(k)); }       \
        static const Result* ByID(const KRDataFEMModel& m, int k) { return m.Get##Single##ByID(KeyOf<Id>(k)); } \
        static bool DeleteByID(KRDataFEMModel& m, int k) { return m.Delete##Single##ByID(KeyOf<Id>(k)); }     \
    };

// Displacements and transformations pass the same word twice, since the model uses the plural for
// a single entry too. Those two and the visibility results are keyed by int, the other four by
// KRResultID.
KR_MODEL_LIST(DisplacementList, KRDataDisplacements, int, Displacements, Displacements)
KR_MODEL_LIST(ScalarList, KRDataScalarResult, KRResultID, Scalars, Scalar)
KR_MODEL_LIST(VectorList, KRDataVectorResult, KRResultID, Vectors, Vector)
KR_MODEL_LIST(TensorList, KRDataTensorResult, KRResultID, Tensors, Tensor)
KR_MODEL_LIST(ElementResultList, KRDataElementResult, KRResultID, ElementResults, ElementResult)
KR_MODEL_LIST(TransformationList, KRDataTransformations, int, Transformations, Transformations)
KR_MODEL_LIST(VisibilityList, KRDataVisibilityResult, int, VisibilityResults, VisibilityResult)

#undef KR_MODEL_LIST

template <class List>
class KRDataFEMModelList : public ::testing::Test
{
};
using Lists = ::testing::Types<DisplacementList, ScalarList, VectorList, TensorList, ElementResultList,
                               TransformationList, VisibilityList>;
// Each typed test below runs once for every adapter in Lists, so an adapter left out there would
// compile but not be tested.
TYPED_TEST_SUITE(KRDataFEMModelList, Lists);

TYPED_TEST(KRDataFEMModelList, ResizedSlotsAreEmptyAndSkippedByLookups)
{
    using L = TypeParam;
    KRDataFEMModel model;
    EXPECT_EQ(L::Num(model), 0);
    EXPECT_EQ(L::Index(model, 7), -1);
    EXPECT_EQ(L::ByID(model, 7), nullptr);

    // Growing an empty list gives three slots that hold null.
    EXPECT_TRUE(L::Resize(model, 3));
    EXPECT_EQ(L::Num(model), 3);
    EXPECT_EQ(L::Get(model, 0), nullptr);
    EXPECT_EQ(L::Index(model, -1), -1);   // an empty slot answers to no id
    // An empty slot can't be deleted by index, so the slot count stays at 3.
    EXPECT_FALSE(L::Delete(model, 0));
    EXPECT_EQ(L::Num(model), 3);
    EXPECT_FALSE(L::DeleteByID(model, 7));

    // Three slots make 3 the first index out of range.
    ExpectAssert([&] { L::Get(model, 3); }, "nIndex >= 0 && nIndex < m_nSize");
    ExpectAssert([&] { L::Resize(model, -1); }, "nNewSize >= 0");
    // With assertions no longer ending the call, a negative size must be refused with the three
    // slots intact, and a negative index must give null rather than a read before the array.
    krtest::ContinueOnAssert cont;
    EXPECT_FALSE(L::Resize(model, -1));
    EXPECT_EQ(L::Num(model), 3);
    EXPECT_EQ(L::Get(model, -1), nullptr);
}

TYPED_TEST(KRDataFEMModelList, SlotsHoldOneReferenceEach)
{
    using L = TypeParam;
    // These references outlive the model below, so a count of 1 means that the model holds none.
    zvl::ref<typename L::Result> a(L::New(7));
    zvl::ref<typename L::Result> b(L::New(8));
    {
        KRDataFEMModel model;
        EXPECT_EQ(L::Add(model, a.p()), 0);
        EXPECT_EQ(L::Add(model, b.p()), 1);
        EXPECT_EQ(L::Add(model, a.p()), 2);   // the same result twice: two slots, two references
        // One local reference and two slots.
        EXPECT_EQ(a->refCount(), 3);
        EXPECT_EQ(L::Index(model, 7), 0);
        EXPECT_EQ(L::ByID(model, 8), b.p());

        // Removing by id takes the first slot; the later ones move down.
        EXPECT_TRUE(L::DeleteByID(model, 7));
        // The slots went from a, b, a to b, a, so one of the references to a is gone.
        EXPECT_EQ(a->refCount(), 2);
        EXPECT_EQ(L::Index(model, 7), 1);
        EXPECT_EQ(L::Index(model, 8), 0);

        // Replacing references the new and releases the old; the same again
        // changes nothing.
        L::Set(model, 0, a.p());
        // Slot 0 passes from b to a, leaving a, a. That makes two slots plus the local reference
        // for a, and the local one alone for b.
        EXPECT_EQ(b->refCount(), 1);
        EXPECT_EQ(a->refCount(), 3);
        L::Set(model, 0, a.p());
        // A release without a new reference would give 2 here, a reference without a release 4.
        EXPECT_EQ(a->refCount(), 3);
        L::Set(model, 0, nullptr);
        EXPECT_EQ(a->refCount(), 2);

        // Cut off by a resize: released.
        L::Add(model, b.p());
        // The slots are now null, a, b; keeping just the first cuts both results off.
        EXPECT_TRUE(L::Resize(model, 1));
        EXPECT_EQ(b->refCount(), 1);
        EXPECT_EQ(a->refCount(), 1);
        // Fills the list again so that the model is destroyed while it holds references.
        L::Add(model, a.p());
        L::Add(model, b.p());
    }
    // The model released everything it held.
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(b->refCount(), 1);
}

// ---------------------------------------------------------------------------

TEST(KRDataFEMModel, NewModelHasNoGeometryAndEmptyLists)
{
    KRDataFEMModel model;
    EXPECT_EQ(model.GetID(), -1);
    EXPECT_EQ(model.GetGeometry(), nullptr);
    EXPECT_EQ(model.GetPartIndex(0), -1);
    EXPECT_EQ(model.GetScalarByID(KRResultID(0, -1)), nullptr);
    EXPECT_EQ(model.GetScalarIndex(KRResultID(0, -1)), -1);
    // Six distinct values make even a partial write visible.
    KRBox box(1, 2, 3, 4, 5, 6);
    EXPECT_FALSE(model.GetBoundingBox(&box, -1, -1));
    EXPECT_EQ(box, KRBox(1, 2, 3, 4, 5, 6));   // untouched without geometry
    EXPECT_FALSE(model.CreateDisplacements(KRResultID(0, -1), false, false));
    EXPECT_FALSE(model.CreateVectorResult(0, false, false));
    // Returns nothing to check; with an unknown displacement id the call only has to come back
    // without an assertion.
    model.ScaleDisplacements(2.0, 0, KRResultID());
}

TEST(KRDataFEMModel, GeometryIsReferencedAndAnswersPartIndices)
{
    PartRef a = MakeRowPart(4, 1);
    PartRef b = MakeRowPart(9, 1);
    // The empty middle slot makes the index of part 9 differ from its rank among the parts held:
    // it is 2, not 1.
    GeometryRef geometry = MakeGeometry(3, {a.p(), nullptr, b.p()});
    GeometryRef other = MakeGeometry(5, {});
    {
        KRDataFEMModel model;
        model.SetGeometry(geometry.p());
        // Setting the geometry the model already has must not count twice: one reference is local,
        // the other the model's.
        model.SetGeometry(geometry.p());
        EXPECT_EQ(geometry->refCount(), 2);
        EXPECT_EQ(model.GetPartIndex(9), 2);
        EXPECT_EQ(model.GetPartIndex(5), -1);
        // Switching releases the old geometry at once, not when the model goes.
        model.SetGeometry(other.p());
        EXPECT_EQ(geometry->refCount(), 1);
    }
    // The model's destructor released the geometry it held last.
    EXPECT_EQ(other->refCount(), 1);
}

TEST(KRDataFEMModel, RemovesListedResultsOrWholeLists)
{
    KRDataFEMModel model;
    // Id 2 goes in twice, into slots 1 and 3, which tells removing one match from removing them
    // all.
    for (int k : {1, 2, 3, 2})
    {
        // The objects come without an owner, so the slots hold the only references and a deletion
        // also destroys the result.
        model.AddDisplacements(DisplacementList::New(k));
        model.AddScalar(ScalarList::New(k));
        model.AddVector(VectorList::New(k));
        model.AddElementResult(ElementResultList::New(k));
        model.AddTransformations(TransformationList::New(k));
        model.AddVisibilityResult(VisibilityList::New(k));
    }
    KRIntArray aiIDs;
    aiIDs.AddGrow(2);
    aiIDs.AddGrow(9);   // absent: skipped
    EXPECT_TRUE(model.DeleteDisplacementsByID(&aiIDs));
    EXPECT_EQ(model.GetNumDisplacements(), 3);   // one 2 per listed 2
    // The list 1, 2, 3, 2 became 1, 3, 2, so the remaining 2 is in slot 2.
    EXPECT_EQ(model.GetDisplacementsIndex(2), 2);

    KRResultIDArray aIDs;
    aIDs.AddGrow(KRResultID(2, 2));
    // Listed as often as it occurs, so both entries go.
    aIDs.AddGrow(KRResultID(2, 2));
    aIDs.AddGrow(KRResultID(1, 0));   // another section: not this result
    EXPECT_TRUE(model.DeleteScalarsByID(aIDs));
    EXPECT_TRUE(model.DeleteVectorsByID(aIDs));
    EXPECT_TRUE(model.DeleteElementResultsByID(aIDs));
    // Ids 1 and 3 are left in each of the three lists.
    for (int iNum : {model.GetNumScalars(), model.GetNumVectors(), model.GetNumElementResults()})
        EXPECT_EQ(iNum, 2);
    EXPECT_EQ(model.GetScalarIndex(KRResultID(2, 2)), -1);
    EXPECT_EQ(model.GetVectorIndex(KRResultID(1, 2)), 0);

    // A null list of ids deletes everything, unlike an id that isn't found, which deletes nothing.
    EXPECT_TRUE(model.DeleteDisplacementsByID(nullptr));
    EXPECT_TRUE(model.DeleteAllTransformations());
    EXPECT_TRUE(model.DeleteAllVisibilityResults());
    EXPECT_EQ(model.GetNumDisplacements(), 0);
    EXPECT_EQ(model.GetNumTransformations(), 0);
    EXPECT_EQ(model.GetNumVisibilityResults(), 0);
}

// ---------------------------------------------------------------------------
// Ranges

TEST(KRDataFEMModel, ScalarMinMaxMergesTheMatchingResults)
{
    KRDataFEMModel model;
    model.AddScalar(krtest::MakeScalarResult(KRResultID(7, 1), {{{kModelNodes, {4, 9}}}}).p());
    model.AddScalar(krtest::MakeScalarResult(KRResultID(7, 2), {{{kModelNodes, {2, 5}}}}).p());
    model.AddScalar(krtest::MakeScalarResult(KRResultID(8, 2), {{{kModelNodes, {-3, 11, 11}}}}).p());
    model.AddScalar(krtest::MakeScalarResult(KRResultID(7, 2), {{{kModelNodes, {3, 2}}}}).p());

    // An id must match in result and section, except that result -1 matches all of them whatever
    // their section: (-1, 5) covers the four results although none has section 5.
    struct Case
    {
        KRResultID id;
        double fMin;
        int iMinIdx;
        double fMax;
        int iMaxIdx;
    };
    // Ties keep the earlier result's index.
    const Case cases[] = {
        {KRResultID(-1, 5), -3, 0, 11, 1}, {KRResultID(7, 2), 2, 0, 5, 1}, {KRResultID(7, 1), 4, 0, 9, 1}};
    // For (7, 2) the results {2, 5} and {3, 2} merge to the range 2 to 5. The value 2 occurs at
    // index 0 of one and index 1 of the other, and 0 is kept. An index counts within its own
    // result, so it doesn't tell which result it came from.
    for (const Case& c : cases)
    {
        KRRealMinMax minMax;
        EXPECT_TRUE(model.GetScalarMinMax(c.id, &minMax, kModelNodes)) << c.id.iID << "/" << c.id.iSectionID;
        ExpectRecord(minMax, c.fMin, c.iMinIdx, c.fMax, c.iMaxIdx);
    }

    KRRealMinMax minMax;
    // Filled beforehand to show that a query without a match empties the range instead of leaving
    // old values in it.
    minMax.Set(0, 1);
    EXPECT_FALSE(model.GetScalarMinMax(KRResultID(7, 3), &minMax, kModelNodes));
    krtest::ExpectEmpty(minMax);
    EXPECT_FALSE(model.GetScalarMinMax(KRResultID(7, 2), &minMax, kModelElements));   // no element values
    ExpectAssert([&] { static_cast<void>(model.GetScalarMinMax(KRResultID(7, 2), nullptr, kModelNodes)); }, "pMinMax");
}

TEST(KRDataFEMModel, VectorAndDisplacementMinMaxLeaveOutUndefinedRecords)
{
    KRDataFEMModel model;
    model.AddVector(krtest::MakeVectorResult(KRResultID(1, -1), {{{kModelNodes, {{3, 4, 0}, {1, 0, 0}}}}}).p());
    // Defined components, but a length beyond the defined range.
    const std::vector<KRVector> tooLong = {{8e307, 8e307, 8e307}, {0.5, 0, 0}};
    model.AddVector(krtest::MakeVectorResult(KRResultID(2, -1), {{{kModelNodes, tooLong}}}).p());
    KRRealMinMax minMax;
    EXPECT_TRUE(model.GetVectorMinMax(KRResultID(-1, -1), &minMax));
    // The first result has lengths 5 and 1. The second adds nothing, not even its short vector of
    // length 0.5, which would otherwise be the minimum: an undefined record is left out as a
    // whole.
    ExpectRecord(minMax, 1, 1, 5, 0);
    // Asked for alone, that result gives no range at all.
    EXPECT_FALSE(model.GetVectorMinMax(KRResultID(2, -1), &minMax));

    PartRef part = MakeRowPart(1, 1);
    GeometryRef geometry = MakeGeometry(0, {part.p()});
    model.SetGeometry(geometry.p());
    for (int k : {1, 2})
    {
        // Displacement k moves the part by 2k along z, so the two ranges lie at 2 and 4.
        auto displacements =
                krtest::MakeDisplacements(k, {krtest::MovedPositions(*part, KRVector(0, 0, 2.0 * k))});
        // The range is computed here against the undeformed geometry, before the model is asked to
        // merge it with others.
        displacements->ComputeMinMax(geometry.p(), true);
        model.AddDisplacements(displacements.p());
    }
    EXPECT_TRUE(model.GetDisplacementMinMax(-1, &minMax));
    EXPECT_DOUBLE_EQ(minMax.min, 2);
    EXPECT_DOUBLE_EQ(minMax.max, 4);
    // A given id limits the query to that result, so the minimum rises from 2 to 4.
    EXPECT_TRUE(model.GetDisplacementMinMax(2, &minMax));
    EXPECT_DOUBLE_EQ(minMax.min, 4);
    EXPECT_FALSE(model.GetDisplacementMinMax(3, &minMax));
}

// ---------------------------------------------------------------------------
// Boxes

class KRDataFEMModelBox : public ::testing::Test
{
protected:
    // Displacement 4 and transformation 6 each leave out one of the two parts, and not the same
    // one, so the tests can tell missing positions from a missing matrix.
    KRDataFEMModelBox()
    {
        // Part 0 spans (0..1, 0..1, 0..1), part 1 (10..12, 0..1, 0..1).
        parts = {MakeRowPart(1, 1), MakeRowPart(2, 2, KRVector(10, 0, 0))};
        geometry = MakeGeometry(0, {parts[0].p(), parts[1].p()});
        model = MakeModel(0, geometry.p());
        // Displacement 4 moves part 1 up by 5 and has no entry for part 0.
        model->AddDisplacements(
                krtest::MakeDisplacements(4, {std::nullopt, krtest::MovedPositions(*parts[1], KRVector(0, 0, 5))}).p());
        // Transformation 6 moves part 0 by (0, 100, 0); it has no matrix for part 1.
        zvl::ref<KRDataTransformations> transformations(new KRDataTransformations);
        transformations->SetID(6);
        KRMatrix4 shift;
        shift.LoadIdentity();
        shift.Translate(0, 100, 0);
        // Matrices go by slot, so this first one belongs to part 0 and slot 1 has none.
        transformations->AddMatrix(shift);
        model->AddTransformations(transformations.p());
    }

    std::vector<PartRef> parts;
    GeometryRef geometry;
    ModelRef model;
};

TEST_F(KRDataFEMModelBox, PartBoxComesFromTheChosenNodesAndMatrix)
{
    struct Case
    {
        // iPart is a slot index; the other two are result ids, where -1 means undeformed or
        // untransformed.
        int iPart, iDisplacement, iTransformation;
        bool bResult;
        KRBox box;
    };
    // Slot 1 under displacement 4 is its plain box with z raised from 0..1 to 5..6.
    const Case cases[] = {
        {0, -1, -1, true, KRBox(0, 0, 0, 1, 1, 1)},
        {1, -1, -1, true, KRBox(10, 0, 0, 12, 1, 1)},
        {1, 4, -1, true, KRBox(10, 0, 5, 12, 1, 6)},
        {0, 4, -1, false, KRBox()},   // the result has no positions for part 0: no box, not the undeformed one
        {0, -1, 6, true, KRBox(0, 100, 0, 1, 101, 1)},
        // No matrix for the slot: the box stays untransformed.
        {1, 4, 6, true, KRBox(10, 0, 5, 12, 1, 6)},
    };
    for (const Case& c : cases)
    {
        KRBox box;
        EXPECT_EQ(model->GetPartBoundingBox(&box, c.iPart, c.iDisplacement, c.iTransformation), c.bResult)
                << c.iPart << " " << c.iDisplacement << " " << c.iTransformation;
        // The content of the box is compared only where the call is expected to deliver one.
        if (c.bResult)
        {
            EXPECT_EQ(box, c.box) << c.iPart << " " << c.iDisplacement << " " << c.iTransformation;
        }
    }
    KRBox box;
    ExpectAssert([&] { static_cast<void>(model->GetPartBoundingBox(&box, 2, -1, -1)); },
                 "(iPartIndex >= 0) && (iPartIndex < m_pGeometry->GetNumParts())");
    ExpectAssert([&] { static_cast<void>(model->GetPartBoundingBox(nullptr, 0, -1, -1)); }, "pBox");
}

TEST_F(KRDataFEMModelBox, ModelBoxIsTheUnionOfThePartBoxes)
{
    KRBox box;
    // Slot 0 moves to y 100..101 while slot 1, having no matrix, stays at 0..1, so the union spans
    // y 0..101 and x 0..12.
    EXPECT_TRUE(model->GetBoundingBox(&box, -1, 6));
    EXPECT_EQ(box, KRBox(0, 0, 0, 12, 101, 1));
    // Slot 0 has no box under displacement 4 and is passed over without failing the call, so the
    // union is slot 1 alone.
    EXPECT_TRUE(model->GetBoundingBox(&box, 4, -1));
    EXPECT_EQ(box, KRBox(10, 0, 5, 12, 1, 6));

    // Parts without nodes: true, and the box stays reset.
    PartRef bare = krtest::MakePart(1, nullptr, nullptr);
    GeometryRef bareGeometry = MakeGeometry(1, {bare.p()});
    ModelRef bareModel = MakeModel(1, bareGeometry.p());
    // The geometry's own GetBoundingBox gives false for parts without nodes. Here true doesn't
    // promise an extent, so a caller that needs one has to look at the box as well.
    EXPECT_TRUE(bareModel->GetBoundingBox(&box, -1, -1));
    KRBox reset;
    reset.Reset();
    EXPECT_EQ(box, reset);
}

// ---------------------------------------------------------------------------
// Derived displacements and vectors

class KRDataFEMModelDerived : public ::testing::Test
{
protected:
    // Two parts of one hexahedron each, the second moved along x, so that positions taken from the
    // wrong part are noticed.
    KRDataFEMModelDerived()
    {
        parts = {MakeRowPart(1, 1), MakeRowPart(2, 1, KRVector(5, 0, 0))};
        geometry = MakeGeometry(0, {parts[0].p(), parts[1].p()});
        model = MakeModel(0, geometry.p());
    }

    // One node vector per node of a part, each the given offset.
    krtest::PartValues<KRVector> NodeOffsets(int iPart, const KRVector& offset) const
    {
        // The count has to equal the node count, since the model converts a part's vectors only
        // when there is exactly one for each node.
        return {kModelNodes, std::vector<KRVector>(static_cast<size_t>(parts[iPart]->GetNumNodes()), offset)};
    }

    // A displacement result with this id must exist. A slot without an entry is allowed and is
    // handed on as null nodes.
    std::vector<KRVector> DisplacedPositions(int iDisplacementID, int iPart)
    {
        const KRDataPartDisplacements* pPart = model->GetDisplacementsByID(iDisplacementID)->GetPart(iPart);
        return krtest::Positions(pPart ? pPart->GetNodes() : nullptr);
    }

    std::vector<PartRef> parts;
    GeometryRef geometry;
    ModelRef model;
};

TEST_F(KRDataFEMModelDerived, DisplacementsMoveEachNodeByItsVector)
{
    model->AddVector(krtest::MakeVectorResult(
                             KRResultID(3, 1), {NodeOffsets(0, KRVector(0, 0, 1)), NodeOffsets(1, KRVector(2, 0, 0))})
                             .p());
    // The first flag keeps the source vectors, the second rebuilds an existing target. The
    // displacements take the result's id 3 and drop its section.
    EXPECT_TRUE(model->CreateDisplacements(KRResultID(3, 1), true, false));
    const KRDataDisplacements* pDisplacements = model->GetDisplacementsByID(3);
    ASSERT_NE(pDisplacements, nullptr);
    EXPECT_EQ(pDisplacements->GetNumParts(), 2);
    EXPECT_EQ(DisplacedPositions(3, 0), krtest::MovedPositions(*parts[0], KRVector(0, 0, 1)));
    EXPECT_EQ(DisplacedPositions(3, 1), krtest::MovedPositions(*parts[1], KRVector(2, 0, 0)));
    // Positions only, at factor 1, no range computed yet.
    const KRDataPartDisplacements* pPart = pDisplacements->GetPart(0);
    EXPECT_FALSE(pPart->GetNodes()->HasIDs());
    EXPECT_DOUBLE_EQ(pPart->GetCurrentScaleFactor(), 1.0);
    krtest::ExpectEmpty(pPart->GetMinMax());
    EXPECT_NE(model->GetVectorByID(KRResultID(3, 1)), nullptr);   // kept

    // Rescaling from the vectors: undeformed plus factor times vector.
    model->ScaleDisplacements(3.0, 3, KRResultID(3, 1));
    // Factor 3 on (2, 0, 0) gives (6, 0, 0), measured from the undeformed positions and not from
    // the current ones.
    EXPECT_EQ(DisplacedPositions(3, 1), krtest::MovedPositions(*parts[1], KRVector(6, 0, 0)));
    // Without vectors the stored offsets scale by the ratio of the factors.
    model->ScaleDisplacements(1.5, 3, KRResultID());
    // The stored offset (6, 0, 0) at factor 3 is multiplied by 1.5 / 3 = 0.5. This works only
    // while the stored factor matches the stored positions.
    EXPECT_EQ(DisplacedPositions(3, 1), krtest::MovedPositions(*parts[1], KRVector(3, 0, 0)));

    // An existing target stays unless rebuilt; the source goes unless kept.
    const KRDataDisplacements* pBefore = pDisplacements;
    EXPECT_TRUE(model->CreateDisplacements(KRResultID(3, 1), false, false));
    EXPECT_EQ(DisplacedPositions(3, 1), krtest::MovedPositions(*parts[1], KRVector(3, 0, 0)));
    // The keep flag was false, yet the vectors stay: without a rebuild nothing was converted, so
    // the source isn't used up.
    EXPECT_NE(model->GetVectorByID(KRResultID(3, 1)), nullptr);
    EXPECT_TRUE(model->CreateDisplacements(KRResultID(3, 1), false, true));
    // The rebuild refills the same object, so a pointer to the displacements stays usable. The
    // positions return to factor 1, an offset of (2, 0, 0) instead of the scaled (3, 0, 0).
    EXPECT_EQ(model->GetDisplacementsByID(3), pBefore);
    EXPECT_EQ(model->GetNumDisplacements(), 1);
    EXPECT_EQ(DisplacedPositions(3, 1), krtest::MovedPositions(*parts[1], KRVector(2, 0, 0)));
    EXPECT_EQ(model->GetVectorByID(KRResultID(3, 1)), nullptr);
    // The rebuild before used up the vectors, so there is no source left.
    EXPECT_FALSE(model->CreateDisplacements(KRResultID(3, 1), false, true));
}

// Mended fault: vectors were read as "vector j of node j" whatever their
// mapping and count, reading past a shorter vector array.
TEST_F(KRDataFEMModelDerived, DisplacementsOnlyFromOneNodeVectorPerNode)
{
    const int iNumNodes = parts[1]->GetNumNodes();
    struct Case
    {
        const char* pszName;
        krtest::PartValues<KRVector> part1;
    };
    // Each case spoils only the vectors of part 1. Part 0 gets a proper set in the first build,
    // which shows that one bad part doesn't stop the other.
    const Case cases[] = {
        {"element vectors", {kModelElements, {KRVector(1, 1, 1)}}},
        {"fewer vectors than nodes", {kModelNodes, std::vector<KRVector>(2, KRVector(1, 1, 1))}},
        {"more vectors than nodes", {kModelNodes, std::vector<KRVector>(static_cast<size_t>(iNumNodes + 1), KRVector())}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // Removes the previous case's displacements, which would otherwise be kept as an existing
        // target.
        model->DeleteDisplacementsByID(nullptr);
        model->AddVector(krtest::MakeVectorResult(KRResultID(3, -1), {NodeOffsets(0, KRVector(0, 0, 1)), c.part1}).p());
        // Not keeping the vectors drops them after the build, so the next ones added under the
        // same id are the ones found.
        EXPECT_TRUE(model->CreateDisplacements(KRResultID(3, -1), false, false));
        const KRDataDisplacements* pDisplacements = model->GetDisplacementsByID(3);
        ASSERT_NE(pDisplacements, nullptr);
        EXPECT_NE(pDisplacements->GetPart(0), nullptr);
        // The result exists but has no entry for part 1, so whoever reads derived displacements
        // must expect null for a part.
        EXPECT_EQ(pDisplacements->GetPart(1), nullptr);

        // A rebuild leaves the slot's earlier entry as it was.
        const krtest::PartValues<KRVector> good = NodeOffsets(1, KRVector(1, 0, 0));
        model->AddVector(krtest::MakeVectorResult(KRResultID(3, -1), {std::nullopt, good}).p());
        EXPECT_TRUE(model->CreateDisplacements(KRResultID(3, -1), false, true));
        // The good vectors filled the slot through a rebuild, giving an entry that the next
        // rebuild must leave alone.
        const KRDataPartDisplacements* pGood = pDisplacements->GetPart(1);
        ASSERT_NE(pGood, nullptr);
        model->AddVector(krtest::MakeVectorResult(KRResultID(3, -1), {std::nullopt, c.part1}).p());
        EXPECT_TRUE(model->CreateDisplacements(KRResultID(3, -1), false, true));
        // Unusable vectors neither replace nor clear the entry, so after such a rebuild the slot
        // still holds the earlier positions.
        EXPECT_EQ(pDisplacements->GetPart(1), pGood);
    }
}

TEST_F(KRDataFEMModelDerived, VectorsAreDisplacedMinusUndeformedPositions)
{
    model->AddDisplacements(krtest::MakeDisplacements(5, {krtest::MovedPositions(*parts[0], KRVector(1, 2, 2)),
                                                          std::nullopt})
                                    .p());
    // With the first flag false the displacements are dropped once the vectors exist. The vectors
    // take the displacement id 5 with section -1.
    EXPECT_TRUE(model->CreateVectorResult(5, false, false));
    const KRDataVectorResult* pVectors = model->GetVectorByID(KRResultID(5, -1));
    ASSERT_NE(pVectors, nullptr);
    ASSERT_EQ(pVectors->GetNumParts(), 2);
    // Without displaced positions for part 1 its slot is empty, not filled with zero vectors.
    EXPECT_EQ(pVectors->GetPart(1), nullptr);
    const KRDataPartVectorResult* pPart = pVectors->GetPart(0);
    EXPECT_EQ(pPart->GetResultMapping(), kModelNodes);
    ASSERT_EQ(pPart->GetNumVectors(), parts[0]->GetNumNodes());
    for (int j = 0; j < pPart->GetNumVectors(); ++j)
        krtest::ExpectNear(pPart->GetVector(j), KRVector(1, 2, 2));
    // The length of (1, 2, 2) is the root of 1 + 4 + 4 = 9, so 3. The range is ready after the
    // call, unlike that of derived displacements.
    EXPECT_DOUBLE_EQ(pPart->GetVectorMinMax().max, 3.0);
    EXPECT_EQ(model->GetDisplacementsByID(5), nullptr);

    // The displacements are gone: a second call fails.
    EXPECT_FALSE(model->CreateVectorResult(5, false, false));
    // Kept displacements: a second call keeps the vectors as they are.
    model->AddDisplacements(krtest::MakeDisplacements(6, {krtest::MovedPositions(*parts[0], KRVector(1, 0, 0))}).p());
    EXPECT_TRUE(model->CreateVectorResult(6, true, false));
    const KRDataVectorResult* pFirst = model->GetVectorByID(KRResultID(6, -1));
    EXPECT_TRUE(model->CreateVectorResult(6, true, false));
    // The same object shows that the existing vectors were neither rebuilt nor added again.
    EXPECT_EQ(model->GetVectorByID(KRResultID(6, -1)), pFirst);
    // One entry each for ids 5 and 6.
    EXPECT_EQ(model->GetNumVectors(), 2);
}

// Mended fault: displaced position j was read for every node of the part,
// past the end of a shorter displaced node array.
TEST_F(KRDataFEMModelDerived, VectorsOnlyFromDisplacedNodesOfThePartsCount)
{
    std::vector<KRVector> tooFew = krtest::MovedPositions(*parts[1], KRVector(1, 0, 0));
    // One position fewer than the part has nodes is enough to rule the part out.
    tooFew.pop_back();
    model->AddDisplacements(
            krtest::MakeDisplacements(5, {krtest::MovedPositions(*parts[0], KRVector(1, 0, 0)), tooFew}).p());
    EXPECT_TRUE(model->CreateVectorResult(5, true, false));
    const KRDataVectorResult* pVectors = model->GetVectorByID(KRResultID(5, -1));
    EXPECT_NE(pVectors->GetPart(0), nullptr);
    // Part 1 gets no vectors at all, rather than vectors for just those nodes that have a
    // displaced position; part 0 isn't affected.
    EXPECT_EQ(pVectors->GetPart(1), nullptr);
}

// ---------------------------------------------------------------------------
// Pruning

class KRDataFEMModelPrune : public ::testing::Test
{
protected:
    KRDataFEMModelPrune()
    {
        for (int k : {1, 2, 3})
        {
            model.AddScalar(ScalarList::New(k));
            model.AddVector(VectorList::New(k));
            model.AddTensor(TensorList::New(k));
        }
        // Element results and displacements: 1 with a per-part object only
        // they hold, 2 with one held elsewhere too, 3 with none.
        for (int k : {1, 2, 3})
        {
            // These local references end with each pass. Afterwards the model's slot is the only
            // holder of the result, and for 1 the result is the only holder of its per-part
            // object.
            zvl::ref<KRDataElementResult> elementResult(ElementResultList::New(k));
            zvl::ref<KRDataDisplacements> displacements(DisplacementList::New(k));
            if (k != 3)
            {
                zvl::ref<KRDataPartElementResult> elementPart(new KRDataPartElementResult);
                zvl::ref<KRDataPartDisplacements> displacementPart(new KRDataPartDisplacements);
                EXPECT_TRUE(elementResult->AddPart(elementPart.p()));
                // An empty slot beside the part. Displacement 1 still gets deleted below, so an
                // empty slot doesn't keep a result that has an unshared entry.
                displacements->AddPart(nullptr);
                displacements->AddPart(displacementPart.p());
                if (k == 2)
                {
                    // A second reference to the per-part objects, lasting as long as the fixture,
                    // marks result 2 as being in use.
                    heldElsewhere.push_back(elementPart);
                    heldElsewhere.push_back(displacementPart);
                }
            }
            model.AddElementResult(elementResult.p());
            model.AddDisplacements(displacements.p());
        }
        // With keys of the form (k, 2), these lists name scalar 2 and vector 3 as in use.
        scalarsInUse.AddGrow(KRResultID(2, 2));
        vectorsInUse.AddGrow(KRResultID(3, 2));
    }

    KRDataFEMModel model;
    std::vector<zvl::ref<KRRefCountClass>> heldElsewhere;
    KRResultIDArray scalarsInUse;
    KRResultIDArray vectorsInUse;
};

TEST_F(KRDataFEMModelPrune, DeletesUnusedResultsWhenAllowed)
{
    KRStaleObjectSet stale;
    // With deletion off and nothing stale, the call removes nothing.
    EXPECT_EQ(model.DeleteUnreferencedItems(scalarsInUse, vectorsInUse, false, &stale), 0);
    // Scalars 1 and 3, vectors 1 and 2, element result 1 and displacement 1 make 6.
    EXPECT_EQ(model.DeleteUnreferencedItems(scalarsInUse, vectorsInUse, true, &stale), 6);
    EXPECT_EQ(model.GetNumScalars(), 1);
    // The survivor moved from slot 1 to slot 0.
    EXPECT_EQ(model.GetScalarIndex(KRResultID(2, 2)), 0);
    EXPECT_EQ(model.GetNumVectors(), 1);
    EXPECT_EQ(model.GetVectorIndex(KRResultID(3, 2)), 0);
    // Per-part objects held elsewhere, or none at all, keep a result.
    EXPECT_EQ(model.GetNumElementResults(), 2);
    EXPECT_EQ(model.GetElementResultIndex(KRResultID(1, 2)), -1);
    EXPECT_EQ(model.GetNumDisplacements(), 2);
    EXPECT_EQ(model.GetDisplacementsIndex(1), -1);
    EXPECT_EQ(model.GetNumTensors(), 3);   // never pruned
}

TEST_F(KRDataFEMModelPrune, StaleResultsGoEvenWhenDeletionIsOff)
{
    // The set holds references of its own, so a result taken out of the model lives on until its
    // entry here is erased too.
    KRStaleObjectSet stale;
    stale.insert(zvl::ref<KRRefCountClass>(model.GetScalarByID(KRResultID(1, 2))));
    stale.insert(zvl::ref<KRRefCountClass>(model.GetScalarByID(KRResultID(2, 2))));   // in use: stays
    stale.insert(zvl::ref<KRRefCountClass>(model.GetDisplacementsByID(1)));
    stale.insert(zvl::ref<KRRefCountClass>(model.GetTensorByID(KRResultID(1, 2))));   // never pruned
    // The two are scalar 1 and displacement 1. For scalar 2, being in use outranks being stale.
    EXPECT_EQ(model.DeleteUnreferencedItems(scalarsInUse, vectorsInUse, false, &stale), 2);
    EXPECT_EQ(model.GetScalarIndex(KRResultID(1, 2)), -1);
    EXPECT_EQ(model.GetDisplacementsIndex(1), -1);
    // Of the four entries those of the deleted results were erased. Scalar 2 and tensor 1 remain,
    // so the caller can tell what was not removed.
    EXPECT_EQ(stale.size(), 2u);
    EXPECT_EQ(stale.count(zvl::ref<KRRefCountClass>(model.GetScalarByID(KRResultID(2, 2)))), 1u);

    ExpectAssert([&] { model.DeleteUnreferencedItems(scalarsInUse, vectorsInUse, true, nullptr); },
                 "staleObjectSet");
    // When the assertion doesn't end the call, a null set means that nothing is deleted even with
    // deletion allowed, so scalars 2 and 3 are still there.
    krtest::ContinueOnAssert cont;
    EXPECT_EQ(model.DeleteUnreferencedItems(scalarsInUse, vectorsInUse, true, nullptr), 0);
    EXPECT_EQ(model.GetNumScalars(), 2);
}

} // namespace
