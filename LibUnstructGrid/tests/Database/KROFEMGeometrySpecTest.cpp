/*
 * Checks that a geometry spec starts with -1 in its geometry, state and model ids, and that copy
 * construction and assignment carry all three. Distinct values 4, 5 and 6 would expose swapped
 * fields.
 */
#include "Database/KROFEMGeometrySpec.h"

#include <gtest/gtest.h>

#include <initializer_list>

TEST(KRFEMGeometrySpec, StartsWithoutIDsAndCopiesAllThree)
{
    KRFEMGeometrySpec spec;
    EXPECT_EQ(spec.GetGeometryID(), -1);
    EXPECT_EQ(spec.GetStateID(), -1);
    EXPECT_EQ(spec.GetModelID(), -1);

    spec.SetGeometryID(4);
    spec.SetStateID(5);
    spec.SetModelID(6);
    const KRFEMGeometrySpec copy(spec);
    KRFEMGeometrySpec assigned;
    assigned = spec;
    for (const KRFEMGeometrySpec* p : std::initializer_list<const KRFEMGeometrySpec*>{&copy, &assigned})
    {
        EXPECT_EQ(p->GetGeometryID(), 4);
        EXPECT_EQ(p->GetStateID(), 5);
        EXPECT_EQ(p->GetModelID(), 6);
    }
}
