/*
 * Checks tensor results, which store six numbers per tensor in one flat array owned by the part
 * result. Resizing, replacing or clearing goes through the part result, and the tensor count
 * follows from the array's length. The result over all parts holds these in slots and reads its
 * mapping from them.
 */
#include "DataModel/KRODataTensorResult.h"

#include "Foundation/KRORealArray.h"
#include "zvlRef.h"

#include "../Foundation/ExpectAssert.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

using krtest::ExpectAssert;
using TensorRef = zvl::ref<KRDataPartTensorResult>;

// Copies the numbers out so that a whole array can be compared at once. The array must not be
// null; an empty one gives an empty vector.
std::vector<double> TensorItems(const KRRealArray* pafValues)
{
    std::vector<double> values;
    for (int i = 0; i < pafValues->GetNumItems(); ++i)
        values.push_back(pafValues->Get(i));
    return values;
}

TEST(KRDataPartTensorResult, NewResultHasNoTensors)
{
    TensorRef result(new KRDataPartTensorResult);
    EXPECT_EQ(result->GetResultMapping(), KRFEM_RESMAPPING_UNKNOWN);
    ASSERT_NE(result->GetResults(), nullptr);
    EXPECT_EQ(result->GetNumTensors(), 0);
    result->SetResultMapping(KRFEM_RESMAPPING_ELEMENT);
    EXPECT_EQ(result->GetResultMapping(), KRFEM_RESMAPPING_ELEMENT);
}

TEST(KRDataPartTensorResult, TensorCountIsComponentsOverSix)
{
    TensorRef result(new KRDataPartTensorResult);
    // 13 / 6 rounds down to 2, so a leftover number doesn't count as a tensor.
    result->GetResults()->Alloc(13, -1, true);
    EXPECT_EQ(result->GetNumTensors(), 2);
}

TEST(KRDataPartTensorResult, SetNumResultsKeepsComponentsAndFillsUndefined)
{
    TensorRef result(new KRDataPartTensorResult);
    EXPECT_TRUE(result->SetNumResults(2));
    EXPECT_EQ(TensorItems(result->GetResults()), std::vector<double>(12, DBL_MAX));
    // Index 5 is the last number of the first tensor. It must survive the growth to 18 numbers,
    // while index 17, in the added tensor, must read as undefined.
    result->GetResults()->Set(5, 1.5);
    EXPECT_TRUE(result->SetNumResults(3));
    EXPECT_EQ(result->GetResults()->GetNumItems(), 18);
    EXPECT_EQ(result->GetResults()->Get(5), 1.5);
    EXPECT_EQ(result->GetResults()->Get(17), DBL_MAX);
    EXPECT_TRUE(result->SetNumResults(0));
    EXPECT_EQ(result->GetNumTensors(), 0);
    EXPECT_NE(result->GetResults(), nullptr);
    ExpectAssert([&] { result->SetNumResults(-1); }, "iNumResults >= 0");
}

TEST(KRDataPartTensorResult, SetResultsTakesEmptiesOrKeepsTheArray)
{
    TensorRef result(new KRDataPartTensorResult);
    result->SetNumResults(1);
    KRRealArray* pafHeld = result->GetResults();
    // Handing back the array already held must change nothing; freeing the old one first would
    // destroy the new one too.
    result->SetResults(pafHeld);
    EXPECT_EQ(result->GetResults(), pafHeld);
    EXPECT_EQ(result->GetNumTensors(), 1);
    // Null empties the held array but keeps the object, so GetResults still returns a usable
    // pointer.
    result->SetResults(nullptr);
    EXPECT_EQ(result->GetResults(), pafHeld);
    EXPECT_EQ(result->GetNumTensors(), 0);
    // The result takes this array over without copying it, so the test doesn't delete it.
    KRRealArray* pafNew = new KRRealArray;
    pafNew->Alloc(6, -1, true);
    result->SetResults(pafNew);
    EXPECT_EQ(result->GetResults(), pafNew);
    EXPECT_EQ(result->GetNumTensors(), 1);
}

TEST(KRDataTensorResult, SlotsAndMapping)
{
    zvl::ref<KRDataTensorResult> result(new KRDataTensorResult);
    EXPECT_EQ(result->GetID(), KRResultID(-1, -1));
    result->SetID(KRResultID(2, 1));
    EXPECT_EQ(result->GetID(), KRResultID(2, 1));
    result->SetNumParts(2);
    EXPECT_EQ(result->GetResultMapping(), KRFEM_RESMAPPING_UNKNOWN);
    TensorRef part(new KRDataPartTensorResult);
    part->SetResultMapping(KRFEM_RESMAPPING_ELEMENT_NODES);
    // Slot 0 stays empty, so the mapping has to come from the first slot that holds a part.
    result->SetPart(1, part.p());
    EXPECT_EQ(result->GetResultMapping(), KRFEM_RESMAPPING_ELEMENT_NODES);
}

} // namespace
