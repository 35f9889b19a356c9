/*
 * Tests the per-part value containers for scalars, vectors, symmetric tensors, displacements and
 * visibility. In the first four, DBL_MAX marks an undefined value: growing a scalar, vector or
 * tensor part fills new items with it, and refused reads answer it. Scalars and vectors also offer
 * a value range that leaves undefined items out, and that range follows the setters but not writes
 * through the raw pointer. The kinds differ in how they treat null or empty input, so what holds
 * for one cannot be assumed for another.
 */
#include "UgTestSupport.h"

#include "qlnPtrRef.h"
#include "qlnUgDataPartDisplacement.h"
#include "qlnUgDataPartDisplacement_p.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartSymmetricTensor.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataPartVisibility.h"

#include <cfloat>
#include <memory>

using qln::PtrRef;
using namespace qln::ug;

TEST(UgDataPartResults, NewPartsAreEmptyWithoutRange)
{
    PtrRef<DataPartScalar> scalar = new DataPartScalar;
    PtrRef<DataPartVector> vector = new DataPartVector;
    PtrRef<DataPartSymmetricTensor> tensor = new DataPartSymmetricTensor;
    PtrRef<DataPartDisplacement> displacement = new DataPartDisplacement;
    PtrRef<DataPartVisibility> visibility = new DataPartVisibility;
    EXPECT_EQ(0u, scalar->count());
    EXPECT_EQ(0u, vector->count());
    EXPECT_EQ(0u, tensor->count());
    EXPECT_EQ(0u, displacement->count());
    EXPECT_EQ(0u, visibility->count());
    // The -7 is a marker: a range call that answers false must leave both outputs untouched.
    double lo = -7, hi = -7;
    EXPECT_FALSE(scalar->valueRange(&lo, &hi));
    EXPECT_FALSE(vector->magnitudeRange(&lo, &hi));
    EXPECT_EQ(-7.0, lo);
    EXPECT_EQ(-7.0, hi);
}

TEST(UgDataPartResults, ScalarRangeFollowsTheValues)
{
    PtrRef<DataPartScalar> scalar = new DataPartScalar;
    // The new items are undefined and do not count as values, so there is no range until the first
    // one is set.
    scalar->resize(3);
    EXPECT_EQ(DBL_MAX, scalar->value(2));
    double lo = 0, hi = 0;
    EXPECT_FALSE(scalar->valueRange(&lo, &hi));
    scalar->setValue(1, 5.0);
    ASSERT_TRUE(scalar->valueRange(&lo, &hi));
    EXPECT_EQ(5.0, lo);
    EXPECT_EQ(5.0, hi);
    scalar->setValue(0, 3.0);
    scalar->setValue(2, 9.0);
    // The values go from 3, 5, 9 to 3, 5, 4. A range that could only widen would still answer 9
    // instead of 5.
    scalar->setValue(2, 4.0); EXPECT_TRUE(// the maximum lowered: the next largest
    scalar->valueRange(&lo, &hi));
    EXPECT_EQ(3.0, lo);
    EXPECT_EQ(5.0, hi);
    // A raw write goes past the range bookkeeping, so the minimum stays 3 although item 0 is now
    // -100. Callers that write this way have to call updateMinMax() afterwards.
    scalar->rawValuePointer()[0] = -100.0;
    EXPECT_TRUE(scalar->valueRange(&lo, &hi));
    EXPECT_EQ(3.0, lo);
    scalar->updateMinMax();
    EXPECT_TRUE(scalar->valueRange(&lo, &hi));
    EXPECT_EQ(-100.0, lo);

    // The second float is huge but still a defined value, so it has to survive the conversion to
    // double and become the maximum.
    const float floats[2] = {1.5f, 3.4028234663852886e38f};
    scalar->setValuesFloat(floats, 2);
    ASSERT_EQ(2u, scalar->count());
    EXPECT_EQ(3.4028234663852886e38, scalar->value(1));
    EXPECT_TRUE(scalar->valueRange(&lo, &hi));
    EXPECT_EQ(3.4028234663852886e38, hi);
    scalar->setValues(std::vector<double>{2.0, 8.0, 6.0});
    EXPECT_TRUE(scalar->valueRange(&lo, &hi));
    EXPECT_EQ(8.0, hi);
    EXPECT_FALSE(scalar->hasNodeAverageValues());
    EXPECT_EQ(DBL_MAX, scalar->nodeAverageValue(0));
    // For scalars, null with a count of 5 empties the part. The displacement and visibility
    // setters refuse the same input and keep their values.
    scalar->setValues(nullptr, 5);
    EXPECT_EQ(0u, scalar->count());
}

TEST(UgDataPartResults, VectorsKeepTripleLayout)
{
    PtrRef<DataPartVector> vector = new DataPartVector;
    const double raw[6] = {1, 2, 3, 4, 5, 6};
    vector->setValues(raw, 2);
    EXPECT_EQ(qln::Vec3d(1, 2, 3), vector->value(0));
    EXPECT_EQ(qln::Vec3d(4, 5, 6), vector->value(1));
    double lo = 0, hi = 0;
    ASSERT_TRUE(vector->magnitudeRange(&lo, &hi));
    // The smaller magnitude is that of (1, 2, 3): 1 + 4 + 9 = 14, then the root.
    EXPECT_DOUBLE_EQ(std::sqrt(14.0), lo);
    // With no items the raw pointer is null, so callers must not index it before a resize.
    vector->resize(0);
    EXPECT_EQ(nullptr, vector->rawValuePointer());
    vector->resize(2);
    EXPECT_NE(nullptr, vector->rawValuePointer());
    EXPECT_EQ(DBL_MAX, vector->value(1).y());
    vector->setValue(0, qln::Vec3d(3, 4, 0));
    // The undefined vector is left out of the range, so the maximum is the length of (3, 4, 0),
    // which is 5.
    vector->setValueUndefined(1);
    EXPECT_TRUE(vector->magnitudeRange(&lo, &hi));
    EXPECT_EQ(5.0, hi);
    const float floats[3] = {0.5f, 0.25f, 2.0f};
    vector->setValuesFloat(floats, 1);
    EXPECT_EQ(qln::Vec3d(0.5, 0.25, 2.0), vector->value(0));
}

TEST(UgDataPartResults, TensorViewsReadAndWriteInPlace)
{
    PtrRef<DataPartSymmetricTensor> tensor = new DataPartSymmetricTensor;
    std::unique_ptr<double[]> p(new double[12]);
    for (int i = 0; i < 12; ++i) p[i] = i + 1;
    tensor->setValues(p.get(), 2);
    ASSERT_EQ(2u, tensor->count());
    // Six numbers make one tensor, in the order xx, yy, zz, xy, yz, zx. The xy of tensor 1 is
    // therefore at 6 + 3 = 9.
    EXPECT_EQ(p[9], tensor->value(1).xy());
    // On a non-const part, value() returns a view of the stored numbers, so set() changes the part
    // itself.
    tensor->value(0).set(9, 8, 7, 6, 5, 4);
    EXPECT_EQ(9.0, tensor->rawValuePointer()[0]);
    EXPECT_EQ(4.0, tensor->rawValuePointer()[5]);
    tensor->setValue(1, qln::SymmetricTensor(1, 1, 1, 0, 0, 0));
    EXPECT_EQ(1.0, tensor->rawValuePointer()[6]);
    tensor->setValueUndefined(0);
    EXPECT_EQ(DBL_MAX, tensor->rawValuePointer()[3]);
    tensor->resize(3);
    EXPECT_EQ(3u, tensor->count());
    // The cast selects the const overload of value(), which would otherwise not be called here.
    EXPECT_EQ(DBL_MAX, static_cast<const DataPartSymmetricTensor&>(*tensor).value(2).zx());
    tensor->setValues({qln::SymmetricTensor(1, 2, 3, 4, 5, 6)});
    ASSERT_EQ(1u, tensor->count());
    EXPECT_EQ(5.0, tensor->value(0).yz());
}

TEST(UgDataPartResults, DisplacementsAreNodePositions)
{
    PtrRef<DataPartDisplacement> displacement = new DataPartDisplacement;
    const double raw[6] = {1, 2, 3, 4, 5, 6};
    displacement->setValues(raw, 2);
    EXPECT_EQ(qln::Vec3d(4, 5, 6), displacement->value(1));
    // An empty vector leaves the two positions alone, whereas a null pointer with count 0, further
    // down, empties the part.
    displacement->setValues(std::vector<qln::Vec3d>());
    EXPECT_EQ(2u, displacement->count());
    displacement->setValue(0, qln::Vec3d(7, 7, 7));
    // Displacements are kept in an engine node object, so a write has to mark its bounding box
    // dirty, as for ordinary nodes.
    EXPECT_TRUE(displacement->m_pimpl->krNodes()->IsBoundingBoxDirty());
    EXPECT_EQ(7.0, displacement->rawValuePointer()[2]);
    displacement->resize(3);
    EXPECT_EQ(3u, displacement->count());
    displacement->setValues(static_cast<const double*>(nullptr), 0);
    EXPECT_EQ(0u, displacement->count());
}

TEST(UgDataPartResults, VisibilityBytes)
{
    PtrRef<DataPartVisibility> visibility = new DataPartVisibility;
    visibility->setValues(std::vector<bool>{true, false});
    ASSERT_EQ(2u, visibility->count());
    EXPECT_EQ(1, visibility->rawValuePointer()[0]);
    EXPECT_EQ(0, visibility->rawValuePointer()[1]);
    // A byte of 2 reads as false, so value() is not a plain test for non-zero. Code that fills the
    // raw bytes should write 1 for visible.
    visibility->rawValuePointer()[1] = 2;
    EXPECT_FALSE(visibility->value(1));
    // Items added by growing start out as not visible.
    visibility->resize(4);
    EXPECT_FALSE(visibility->value(3));
    visibility->setValue(3, true);
    EXPECT_TRUE(visibility->value(3));
    const bool raw[3] = {false, true, true};
    visibility->setValues(raw, 3);
    EXPECT_TRUE(visibility->value(2));
    ugtest::ContinueAndRecord record;
    visibility->resize(0);
    EXPECT_EQ(0u, visibility->count());
    EXPECT_EQ(0u, record.count());
}

// What follows a refused index is left open for these kinds: here every
// operation writes nothing and reads the undefined value.
TEST(UgDataPartResults, RefusedIndicesReadUndefinedAndWriteNothing)
{
    ugtest::ContinueAndRecord record;
    PtrRef<DataPartScalar> scalar = new DataPartScalar;
    scalar->resize(1);
    // The part has one item, so index 1 is the first one past the end.
    scalar->setValue(1, 4.0);
    EXPECT_EQ(DBL_MAX, scalar->value(1));
    EXPECT_UG_CHECK(record, "index < count()", "Invalid index");
    record.clear();
    PtrRef<DataPartVector> vector = new DataPartVector;
    vector->setValue(0, qln::Vec3d(1, 1, 1));
    vector->setValueUndefined(0);
    EXPECT_EQ(DBL_MAX, vector->value(0).x());
    // The vector part is empty, so both writes and the read fail one check each.
    EXPECT_EQ(3u, record.count());
    PtrRef<DataPartSymmetricTensor> tensor = new DataPartSymmetricTensor;
    tensor->resize(1);
    tensor->value(1).set(1, 1, 1, 1, 1, 1); // writes a detached tensor
    // Item 0 is still undefined, which shows that the write above did not reach the stored
    // numbers.
    EXPECT_EQ(DBL_MAX, tensor->value(0).xx());
    tensor->setValue(1, qln::SymmetricTensor());
    tensor->setValueUndefined(1);
    PtrRef<DataPartDisplacement> displacement = new DataPartDisplacement;
    displacement->setValue(0, qln::Vec3d());
    EXPECT_EQ(DBL_MAX, displacement->value(0).x());
    PtrRef<DataPartVisibility> visibility = new DataPartVisibility;
    visibility->setValue(0, true);
    EXPECT_FALSE(visibility->value(0));
    record.clear();
    double lo = 0;
    // Both output pointers are required, even when the caller wants just one of the bounds.
    EXPECT_FALSE(scalar->valueRange(&lo, nullptr));
    EXPECT_UG_CHECK(record, "min && max", "min and max cannot be NULL");
}

// Mended: the displacement and visibility pointer setters refuse a null
// pointer with a count instead of reading through it.
TEST(UgDataPartResults, NullPointerWithACountIsRefusedAndChangesNothing)
{
    PtrRef<DataPartDisplacement> displacement = new DataPartDisplacement;
    displacement->setValues(std::vector<qln::Vec3d>{qln::Vec3d(1, 2, 3)});
    PtrRef<DataPartVisibility> visibility = new DataPartVisibility;
    visibility->setValues(std::vector<bool>{true});
    ugtest::ContinueAndRecord record;
    // The count of 5 differs from the one stored item, so a setter that resized before testing the
    // pointer would show up in count() below.
    displacement->setValues(static_cast<const double*>(nullptr), 5);
    displacement->setValuesFloat(nullptr, 5);
    EXPECT_UG_CHECK(record, "values", "values cannot be NULL");
    EXPECT_EQ(1u, displacement->count());
    EXPECT_EQ(qln::Vec3d(1, 2, 3), displacement->value(0));
    record.clear();
    visibility->setValues(static_cast<const bool*>(nullptr), 5);
    EXPECT_UG_CHECK(record, "values", "values cannot be NULL");
    EXPECT_EQ(1u, visibility->count());
    EXPECT_TRUE(visibility->value(0));
}
