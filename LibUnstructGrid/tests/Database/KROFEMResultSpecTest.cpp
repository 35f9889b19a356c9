/*
 * Checks the record that names one result: its default ids and node mapping, the copying of its
 * fields, and its reference on a geometry. The reference counts are followed through setting,
 * copying, replacing and clearing, and must drop back to the test's own reference at the end.
 */
#include "Database/KROFEMResultSpec.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "zvlRef.h"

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

TEST(KRFEMResultSpec, HoldsOneReferenceOnItsGeometry)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    zvl::ref<KRDataFEMGeometry> other(new KRDataFEMGeometry);
    {
        KRFEMResultSpec spec;
        EXPECT_EQ(spec.GetFEMGeometry(), nullptr);
        spec.SetFEMGeometry(geometry.p());
        spec.SetFEMGeometry(geometry.p());
        EXPECT_EQ(geometry->refCount(), 2);
        {
            const KRFEMResultSpec copy(spec);
            KRFEMResultSpec assigned;
            // Gives the target another geometry first, so that the assignment has a reference to
            // release; the count of 1 below shows that it did.
            assigned.SetFEMGeometry(other.p());
            assigned = spec;
            EXPECT_EQ(copy.GetFEMGeometry(), geometry.p());
            EXPECT_EQ(assigned.GetFEMGeometry(), geometry.p());
            // The test's ref, the spec, the copy and the assigned spec.
            EXPECT_EQ(geometry->refCount(), 4);
            EXPECT_EQ(other->refCount(), 1);
        }
        EXPECT_EQ(geometry->refCount(), 2);
        // Null is accepted and gives up the reference.
        spec.SetFEMGeometry(nullptr);
        EXPECT_EQ(geometry->refCount(), 1);
        // Left set, so that the destructor has a reference to release.
        spec.SetFEMGeometry(other.p());
    }
    EXPECT_EQ(other->refCount(), 1);
}
