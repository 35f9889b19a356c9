/*
 * Checks how five kinds of per-model result hold their parts, and how KRResizeFilled changes the
 * length of a KRRealArray. One typed test runs the same slot checks for each pair of model and
 * part. It reads the reference counts after adds, replacements and shrinks, so each expected
 * number depends on the calls before it.
 */
#include "DataModel/KRODataResultSupport.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataTensorResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "Foundation/KRORealArray.h"
#include "zvlRef.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"

#include <gtest/gtest.h>

namespace {

using krtest::ExpectAssert;

// Every per-model result keeps its part slots the same way.
template <class T>
class KRDataPartSlotsTest : public ::testing::Test
{
};

// Bundles both classes into one type, because a typed test receives a single type parameter.
template <class TModel, class TPart>
struct SlotTypes
{
    using Model = TModel;
    using Part = TPart;
};

using ResultKinds = ::testing::Types<SlotTypes<KRDataScalarResult, KRDataPartScalarResult>,
                                     SlotTypes<KRDataVectorResult, KRDataPartVectorResult>,
                                     SlotTypes<KRDataDisplacements, KRDataPartDisplacements>,
                                     SlotTypes<KRDataTensorResult, KRDataPartTensorResult>,
                                     SlotTypes<KRDataVisibilityResult, KRDataPartVisibilityResult>>;
TYPED_TEST_SUITE(KRDataPartSlotsTest, ResultKinds);

TYPED_TEST(KRDataPartSlotsTest, SlotsHoldOneReferenceEach)
{
    using Model = typename TypeParam::Model;
    using Part = typename TypeParam::Part;
    zvl::ref<Part> a(new Part);
    zvl::ref<Part> b(new Part);
    zvl::ref<Part> c(new Part);
    {
        zvl::ref<Model> model(new Model);
        EXPECT_EQ(model->GetNumParts(), 0);
        EXPECT_EQ(model->AddPart(a.p()), 0);
        EXPECT_EQ(model->AddPart(nullptr), 1);
        EXPECT_EQ(model->AddPart(b.p()), 2);
        // One reference is held by a itself, the other by slot 0.
        EXPECT_EQ(a->refCount(), 2);

        model->SetPart(1, c.p());
        model->SetPart(1, c.p());   // the same again: one reference
        EXPECT_EQ(c->refCount(), 2);
        model->SetPart(0, b.p());
        EXPECT_EQ(a->refCount(), 1);
        // Three holders: b itself, slot 0 and slot 2.
        EXPECT_EQ(b->refCount(), 3);
        ExpectAssert([&] { model->SetPart(3, a.p()); }, "iIndex >= 0 && iIndex < m_apParts.GetSize()");
        EXPECT_EQ(a->refCount(), 1);

        // Growing from three slots to four appends an empty one, so slot 3 reads as null.
        EXPECT_TRUE(model->SetNumParts(4));
        EXPECT_EQ(model->GetPart(3), nullptr);
        EXPECT_TRUE(model->SetNumParts(1));   // releases slots 1 and 2
        EXPECT_EQ(c->refCount(), 1);
        // Slot 2 is gone, slot 0 still holds b.
        EXPECT_EQ(b->refCount(), 2);
        ExpectAssert([&] { model->SetNumParts(-1); }, "iNumParts >= 0 && iNumParts < m_apParts.GetSize()");
        EXPECT_EQ(model->GetNumParts(), 1);
        ExpectAssert([&] { model->GetPart(1); }, "nIndex >= 0 && nIndex < m_nSize");
    }
    EXPECT_EQ(b->refCount(), 1);   // the destroyed model let go

    zvl::ref<Model> owner(new Model);
    owner->AddPart(new Part);   // referenced only by the slot
    EXPECT_TRUE(owner->SetNumParts(0));   // deletes it (the leak check would see it otherwise)
}

TEST(KRResizeFilled, KeepsTheHeldValuesAndFillsTheNewOnes)
{
    KRRealArray afValues;
    KRResizeFilled(afValues, 2, 7.0);
    afValues.Set(0, 1.0);
    KRResizeFilled(afValues, 4, 9.0);
    ASSERT_EQ(afValues.GetNumItems(), 4);
    EXPECT_EQ(afValues.Get(0), 1.0);
    // Item 1 keeps the 7 of the first call; the 9 goes only to items 2 and 3, which are new.
    EXPECT_EQ(afValues.Get(1), 7.0);
    EXPECT_EQ(afValues.Get(3), 9.0);
    // When shrinking, no item is new and the fill value goes unused.
    KRResizeFilled(afValues, 1, 0.0);
    EXPECT_EQ(afValues.GetNumItems(), 1);
    // Length zero also gives the storage back, not just the items.
    KRResizeFilled(afValues, 0, 0.0);
    EXPECT_EQ(afValues.GetNumAllocated(), 0);
}

} // namespace
