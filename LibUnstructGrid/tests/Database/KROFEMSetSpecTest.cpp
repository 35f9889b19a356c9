/*
 * Checks the record that names a set and lists the geometries it applies to. The spec takes a
 * reference for each entry of the list it is given, so counts are compared after each change of
 * the list, after copying and after destruction.
 */
#include "Database/KROFEMSetSpec.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "zvlRef.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using GeometryRef = zvl::ref<KRDataFEMGeometry>;

GeometryRef NewGeometry(int iID)
{
    GeometryRef geometry(new KRDataFEMGeometry);
    geometry->SetID(iID);
    return geometry;
}

// A plain list of geometries, holding no references.
struct List : KRDataFEMGeometryPtrArray
{
    // Null pointers are added too and keep their place in the list.
    List(std::initializer_list<KRDataFEMGeometry*> geometries)
    {
        for (KRDataFEMGeometry* pGeometry : geometries)
            Add(pGeometry);
    }
};

} // namespace

TEST(KRFEMSetSpec, StartsWithoutSetAndCopiesItsID)
{
    KRFEMSetSpec spec;
    EXPECT_EQ(spec.GetSetID(), -1);
    EXPECT_EQ(spec.GetFEMGeometries().GetSize(), 0);
    spec.SetSetID(12);
    const KRFEMSetSpec copy(spec);
    KRFEMSetSpec assigned;
    assigned = spec;
    EXPECT_EQ(copy.GetSetID(), 12);
    EXPECT_EQ(assigned.GetSetID(), 12);
}

TEST(KRFEMSetSpec, HoldsOneReferenceOnEachListedGeometry)
{
    GeometryRef a = NewGeometry(3);
    GeometryRef b = NewGeometry(5);
    {
        KRFEMSetSpec spec;
        // Geometry a is listed twice and counted per entry: two references plus the test's own
        // make 3. The null entry stays in the list, and the lookups by id below have to step over
        // it.
        spec.SetFEMGeometries(List{a.p(), nullptr, b.p(), a.p()});
        EXPECT_EQ(spec.GetFEMGeometries().GetSize(), 4);
        EXPECT_EQ(spec.GetFEMGeometries()[1], nullptr);
        EXPECT_EQ(a->refCount(), 3);
        EXPECT_EQ(spec.GetFEMGeometryByID(5), b.p());
        EXPECT_EQ(spec.GetFEMGeometryByID(3), a.p());
        EXPECT_EQ(spec.GetFEMGeometryByID(4), nullptr);

        // Setting a list that shares geometries with the held one keeps them
        // alive throughout.
        spec.SetFEMGeometries(List{b.p()});
        EXPECT_EQ(a->refCount(), 1);
        EXPECT_EQ(b->refCount(), 2);
        // The argument is the spec's own list, so it must still be readable while the old content
        // is replaced.
        spec.SetFEMGeometries(spec.GetFEMGeometries());
        EXPECT_EQ(b->refCount(), 2);
        {
            const KRFEMSetSpec copy(spec);
            KRFEMSetSpec assigned;
            assigned.SetFEMGeometries(List{a.p()});
            assigned = spec;
            // The test's ref, the spec, the copy and the assigned spec; the reference the assigned
            // spec held on a is gone.
            EXPECT_EQ(b->refCount(), 4);
            EXPECT_EQ(a->refCount(), 1);
            EXPECT_EQ(assigned.GetFEMGeometryByID(5), b.p());
        }
        spec.SetFEMGeometries(KRDataFEMGeometryPtrArray());
        EXPECT_EQ(b->refCount(), 1);
        // Leaves one geometry in the list for the destructor to release.
        spec.SetFEMGeometries(List{a.p()});
    }
    EXPECT_EQ(a->refCount(), 1);
}
