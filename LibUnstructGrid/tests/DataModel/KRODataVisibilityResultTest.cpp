/*
 * Checks the two visibility results without a model behind them: the part result has a byte array
 * to hand out before and after each SetVisibility call, and the outer result keeps its id and its
 * added parts by slot.
 */
#include "DataModel/KRODataVisibilityResult.h"

#include "Foundation/KROUbyteArray.h"
#include "zvlRef.h"

#include <gtest/gtest.h>

namespace {

TEST(KRDataPartVisibilityResult, BytesAreTakenEmptiedOrKept)
{
    zvl::ref<KRDataPartVisibilityResult> result(new KRDataPartVisibilityResult);
    KRUbyteArray* paubHeld = result->GetVisibility();
    ASSERT_NE(paubHeld, nullptr);
    EXPECT_EQ(paubHeld->GetNumItems(), 0);

    // Any length is accepted: nothing here knows the part's element count.
    KRUbyteArray* paubNew = new KRUbyteArray;
    paubNew->Alloc(5, -1, true);
    paubNew->SetAllItems(1);
    result->SetVisibility(paubNew);
    EXPECT_EQ(result->GetVisibility(), paubNew);
    // Setting the array already held must leave its five items intact, so the setter can't release
    // or empty it first.
    result->SetVisibility(paubNew);
    EXPECT_EQ(result->GetVisibility()->GetNumItems(), 5);
    // Null empties the held array in place: the pointer stays paubNew while the count drops from 5
    // to 0.
    result->SetVisibility(nullptr);
    EXPECT_EQ(result->GetVisibility(), paubNew);
    EXPECT_EQ(result->GetVisibility()->GetNumItems(), 0);
}

TEST(KRDataVisibilityResult, IdAndSlots)
{
    zvl::ref<KRDataVisibilityResult> result(new KRDataVisibilityResult);
    EXPECT_EQ(result->GetID(), -1);
    result->SetID(3);
    EXPECT_EQ(result->GetID(), 3);
    zvl::ref<KRDataPartVisibilityResult> part(new KRDataPartVisibilityResult);
    // The returned slot, 0 for the first part, is the index GetPart takes.
    EXPECT_EQ(result->AddPart(part.p()), 0);
    EXPECT_EQ(result->GetPart(0), part.p());
}

} // namespace
