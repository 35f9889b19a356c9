/*
 * Exercises the growable array: contents and capacity as it grows, ownership of its buffer,
 * extraction by index and refusal of bad sizes or indices. The refusals surface as
 * std::logic_error, which needs a failed assertion to throw; one test sets that action itself and
 * puts the former one back, while the others take it as they find it. Some arrays live on the heap
 * under zvl::ref and some on the stack with no reference held.
 */
#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlVector3.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// Reads through the ValueArray interface, so an Array passed in is summed by val() alone.
double sumOf(const zvl::ValueArray<double>& values)
{
    double sum = 0;
    for (size_t i = 0; i < values.size(); ++i) sum += values.val(i);
    return sum;
}

TEST(Array, GrowsKeepingContents)
{
    zvl::ref<zvl::Array<unsigned int>> arr = new zvl::Array<unsigned int>;
    EXPECT_TRUE(arr->empty());
    for (unsigned int i = 0; i < 1000; ++i) arr->add(i * 3);
    ASSERT_EQ(arr->size(), 1000u);
    EXPECT_GE(arr->capacity(), 1000u);
    for (unsigned int i = 0; i < 1000; ++i) ASSERT_EQ((*arr)[i], i * 3);

    // After squeeze the capacity is exactly the size; growth by add promises only a lower bound.
    arr->squeeze();
    EXPECT_EQ(arr->capacity(), 1000u);
    // Shrinking keeps the leading elements, so index 9 still holds 9 * 3 = 27.
    arr->resize(10);
    EXPECT_EQ(arr->size(), 10u);
    EXPECT_EQ(arr->get(9), 27u);
    arr->reserve(500);
    EXPECT_EQ(arr->size(), 10u);
    EXPECT_GE(arr->capacity(), 500u);
    arr->set(2, 77u);
    EXPECT_EQ(arr->ptr()[2], 77u);
}

// A count whose bytes pass PTRDIFF_MAX is refused by the assertion before
// any allocation, for one-byte and eight-byte elements; the array keeps what
// it held.
TEST(Array, ACountBeyondTheLargestObjectIsRefused)
{
    // The action is shared by the whole process, so it is saved here for the tests that run later.
    const zvl::Assert::FailedAction previous = zvl::Assert::failedAssertAction();
    zvl::Assert::setFailedAssertAction(zvl::Assert::THROW);
    const size_t largest = static_cast<size_t>(std::numeric_limits<std::ptrdiff_t>::max());

    zvl::ref<zvl::Array<unsigned char>> bytes = new zvl::Array<unsigned char>;
    bytes->add(7);
    EXPECT_THROW(bytes->resize(largest + 1), std::logic_error);
    EXPECT_THROW(bytes->reserve(std::numeric_limits<size_t>::max()), std::logic_error);

    zvl::ref<zvl::Array<double>> doubles = new zvl::Array<double>;
    doubles->add(2.5);
    // With a 64-bit size_t, largest / 8 + 1 is 2^60 elements, or 2^63 bytes: one byte past the
    // limit.
    EXPECT_THROW(doubles->resize(largest / sizeof(double) + 1), std::logic_error);

    // The ASSERT_ checks wait until the action is back, since a failing one returns from the test
    // at once and would leave THROW set.
    zvl::Assert::setFailedAssertAction(previous);
    ASSERT_EQ(bytes->size(), 1u);
    EXPECT_EQ(bytes->get(0), 7);
    ASSERT_EQ(doubles->size(), 1u);
    EXPECT_EQ(doubles->get(0), 2.5);
}

TEST(Array, AddOfOwnElementSurvivesGrowth)
{
    zvl::Array<zvl::Vec3f> arr;
    arr.add(zvl::Vec3f(1, 2, 3));
    // With no spare capacity, the next add has to grow while its argument may still refer to an
    // element of the buffer being replaced.
    arr.squeeze();
    for (int i = 0; i < 20; ++i) arr.add(arr[0]);
    ASSERT_EQ(arr.size(), 21u);
    EXPECT_EQ(arr[20], zvl::Vec3f(1, 2, 3));
}

TEST(Array, CopyAndAssignOwnTheirBuffer)
{
    const double values[] = { 1.0, 2.0, 4.0 };
    zvl::Array<double> a(values, 3);
    zvl::Array<double> b(a);
    b.set(0, 10.0);
    EXPECT_EQ(a[0], 1.0);
    // The copy starts with a count of its own, which is 0 because no ref holds this stack object.
    EXPECT_EQ(b.refCount(), 0);
    // The source lies inside the array's own buffer, so assign has to cope with reading from the
    // storage it is about to replace.
    a.assign(a.ptr() + 1, 2);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0], 2.0);
    EXPECT_EQ(a[1], 4.0);
    // 10 + 2 + 4: neither the write to b nor the assign to a reached the other's elements.
    EXPECT_EQ(sumOf(b), 16.0);
}

TEST(Array, SharedBufferIsUsedInPlaceAndNotFreed)
{
    std::vector<float> buffer = { 1.f, 2.f, 3.f, 4.f };
    {
        zvl::ref<zvl::Array<float>> arr = new zvl::Array<float>;
        // Gives the array a buffer of its own, which setSharedPtr then has to give up.
        arr->add(9.f);
        arr->setSharedPtr(buffer.data(), buffer.size());
        EXPECT_TRUE(arr->isShared());
        EXPECT_EQ(arr->ptr(), buffer.data());
        ASSERT_EQ(arr->size(), 4u);
        arr->set(1, 20.f);
        EXPECT_EQ(buffer[1], 20.f);

        // A shared array cannot change its size; the buffer stays as it was.
        EXPECT_THROW(arr->add(5.f), std::logic_error);
        EXPECT_THROW(arr->resize(8), std::logic_error);
        EXPECT_THROW(arr->reserve(8), std::logic_error);
        EXPECT_THROW(arr->squeeze(), std::logic_error);
        EXPECT_EQ(arr->size(), 4u);

        // A copy of a shared array owns its own buffer.
        zvl::Array<float> copy(*arr);
        EXPECT_FALSE(copy.isShared());
        EXPECT_NE(copy.ptr(), buffer.data());
        EXPECT_EQ(copy[1], 20.f);
    }
    // Released without freeing the caller's buffer (ASan would report it).
    EXPECT_EQ(buffer[3], 4.f);

    zvl::Array<float> arr;
    arr.setSharedPtr(buffer.data(), buffer.size());
    // The assign reads from the very buffer being shared, then leaves the array with its own two
    // elements, so the add below is allowed again.
    arr.assign(buffer.data(), 2);
    EXPECT_FALSE(arr.isShared());
    arr.add(7.f);
    EXPECT_EQ(arr.size(), 3u);
    EXPECT_EQ(buffer.size(), 4u);
}

TEST(Array, ExtractsElementsAtIndices)
{
    zvl::Array<zvl::Vec3d> points;
    for (int i = 0; i < 5; ++i) points.add(zvl::Vec3d(i, 10.0 * i, 0));

    zvl::Array<unsigned int> indices;
    // Index 4 comes twice: the result follows the order of the indices and repeats elements,
    // giving 4, 0, 4, 2.
    for (unsigned int i : { 4u, 0u, 4u, 2u }) indices.add(i);
    zvl::ref<zvl::Array<zvl::Vec3d>> picked = points.extractElements(indices);
    ASSERT_TRUE(picked.notNull());
    ASSERT_EQ(picked->size(), 4u);
    EXPECT_EQ((*picked)[0], zvl::Vec3d(4, 40, 0));
    EXPECT_EQ((*picked)[1], zvl::Vec3d(0, 0, 0));
    EXPECT_EQ((*picked)[2], zvl::Vec3d(4, 40, 0));
    EXPECT_EQ((*picked)[3], zvl::Vec3d(2, 20, 0));
    // The ref is the sole holder of the newly made array.
    EXPECT_EQ(picked->refCount(), 1);

    // Through the read-only interface, with signed indices.
    zvl::Array<int> signedIndices;
    signedIndices.add(1);
    const zvl::ValueArray<int>& view = signedIndices;
    EXPECT_EQ(points.extractElements(view)->get(0), zvl::Vec3d(1, 10, 0));

    zvl::Array<unsigned int> none;
    EXPECT_EQ(points.extractElements(none)->size(), 0u);
}

TEST(Array, ExtractRefusesIndexOutOfRange)
{
    zvl::Array<int> values;
    values.add(1);
    values.add(2);
    // The first value equals the size, just past the last valid index. A valid 0 goes in ahead of
    // each one, so checking the first index alone would not be enough.
    for (int index : { 2, -1, 1000 })
    {
        zvl::Array<int> indices;
        indices.add(0);
        indices.add(index);
        EXPECT_THROW(values.extractElements(indices), std::logic_error) << index;
    }
}

TEST(Array, RefusesOutOfRangeWrite)
{
    zvl::Array<int> values(2);
    EXPECT_THROW(values.set(2, 1), std::logic_error);
    EXPECT_THROW(values.get(5), std::logic_error);
}

} // namespace

TEST(Array, SetConsecutiveNumbersEveryElementFromFirst)
{
    zvl::Array<unsigned int> indices(4);
    indices.setConsecutive(7);
    EXPECT_EQ((std::vector<unsigned int>{7, 8, 9, 10}), std::vector<unsigned int>(indices.begin(), indices.end()));
    zvl::Array<unsigned int> empty;
    empty.setConsecutive(3);
    EXPECT_EQ(0u, empty.size());
}
