/*
 * Checks that matrices are stored by slot, that an index outside the count asserts, and that
 * appending keeps earlier slots.
 */
#include "DataModel/KRODataTransformations.h"

#include "zvlRef.h"

#include "../Foundation/ExpectAssert.h"

#include <gtest/gtest.h>

namespace {

using krtest::ExpectAssert;

// The number in v[12] identifies a matrix in the checks. It is set after LoadIdentity, which would
// overwrite it.
KRMatrix4 Translation(double fX)
{
    KRMatrix4 m;
    m.LoadIdentity();
    m.v[12] = fX;
    return m;
}

TEST(KRDataTransformations, MatricesBySlot)
{
    zvl::ref<KRDataTransformations> result(new KRDataTransformations);
    EXPECT_EQ(result->GetID(), -1);
    result->SetID(2);
    EXPECT_EQ(result->GetID(), 2);
    EXPECT_EQ(result->GetNumMatrices(), 0);

    result->SetNumMatrices(3);
    EXPECT_EQ(result->GetNumMatrices(), 3);
    result->SetMatrix(2, Translation(4));
    EXPECT_EQ(result->GetMatrix(2).v[12], 4);
    ExpectAssert([&] { result->GetMatrix(3); }, "iIndex < m_iNumItems");
    ExpectAssert([&] { result->SetMatrix(-1, Translation(1)); }, "iIndex >= 0");

    // Appends after the three sized slots, making index 3 valid.
    result->AddMatrix(Translation(7));
    EXPECT_EQ(result->GetNumMatrices(), 4);
    EXPECT_EQ(result->GetMatrix(3).v[12], 7);
    EXPECT_EQ(result->GetMatrix(2).v[12], 4);

    result->SetNumMatrices(0);
    EXPECT_EQ(result->GetNumMatrices(), 0);
}

} // namespace
