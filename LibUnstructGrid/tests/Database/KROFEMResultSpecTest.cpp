#include "KROFEMResultSpec.h"

#include <gtest/gtest.h>

#include <initializer_list>

TEST(KRFEMResultSpec, StartsWithNodeMappingAndNoIDs)
{
    const KRFEMResultSpec spec;
    EXPECT_EQ(spec.GetStateID(), -1);
    EXPECT_EQ(spec.GetModelID(), -1);
    EXPECT_EQ(spec.GetResultID(), -1);
    EXPECT_EQ(spec.GetResultSectionID(), -1);
    EXPECT_EQ(spec.GetMappingType(), KRFEM_RESMAPPING_NODES);
}

TEST(KRFEMResultSpec, CopiesEveryField)
{
    KRFEMResultSpec spec;
    spec.SetStateID(1);
    spec.SetModelID(2);
    spec.SetResultID(3);
    spec.SetResultSectionID(4);
    spec.SetMappingType(KRFEM_RESMAPPING_ELEMENT_SURFACES);

    const KRFEMResultSpec copy(spec);
    KRFEMResultSpec assigned;
    assigned = spec;
    for (const KRFEMResultSpec* p : std::initializer_list<const KRFEMResultSpec*>{&copy, &assigned})
    {
        EXPECT_EQ(p->GetStateID(), 1);
        EXPECT_EQ(p->GetModelID(), 2);
        EXPECT_EQ(p->GetResultID(), 3);
        EXPECT_EQ(p->GetResultSectionID(), 4);
        EXPECT_EQ(p->GetMappingType(), KRFEM_RESMAPPING_ELEMENT_SURFACES);
    }
}
