#include "KROFEMSetSpec.h"

#include <gtest/gtest.h>

TEST(KRFEMSetSpec, StartsWithoutSetAndCopiesItsID)
{
    KRFEMSetSpec spec;
    EXPECT_EQ(spec.GetSetID(), -1);
    spec.SetSetID(12);
    const KRFEMSetSpec copy(spec);
    KRFEMSetSpec assigned;
    assigned = spec;
    EXPECT_EQ(copy.GetSetID(), 12);
    EXPECT_EQ(assigned.GetSetID(), 12);
}
