/*
 * Checks arrays of double and float, together with the int array that receives sort indices.
 * Make() fills an array from a vector and Values() reads it back, so most tests compare whole
 * contents. DBL_MAX or FLT_MAX stands for an undefined item, and a bool argument on many calls
 * decides whether such items get special treatment. Where a call takes a range, 0 and -1 select
 * the whole array.
 */
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRORealArray.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// A has to be named by the caller, while T follows from the vector; Reals and Floats fix both.
template <class A, class T>
A Make(std::vector<T> values)
{
    A a;
    for (T v : values)
        a.AddGrow(v);
    return a;
}

KRRealArray Reals(std::vector<double> values) { return Make<KRRealArray>(values); }
KRFloatArray Floats(std::vector<float> values) { return Make<KRFloatArray>(values); }

// Adding 0 turns whatever Get returns into a plain value type, so the vector's element type is not
// a reference; float stays float and double stays double.
template <class A>
std::vector<decltype(std::declval<A>().Get(0) + 0)> Values(const A& a)
{
    std::vector<decltype(a.Get(0) + 0)> v;
    for (int i = 0; i < a.GetNumItems(); ++i)
        v.push_back(a[i]);
    return v;
}

} // namespace

TEST(KRScalarArray, TolerantFindAndEquality)
{
    // The volatile read makes the division happen at run time. 0.3 / 3 comes out one step below
    // 0.1 in double, so an exact comparison would miss it.
    volatile double third = 0.3;
    const KRRealArray a = Reals({0.5, third / 3});
    EXPECT_EQ(1, a.Find(0.1));
    EXPECT_EQ(-1, a.Find(0.2));
    EXPECT_EQ(-1, KRRealArray().Find(0.1));
    EXPECT_TRUE(a == Reals({0.5, 0.1}));
    EXPECT_TRUE(a != Reals({0.5, 0.1001}));
    // 1.0000001f is the next float above 1, so the two differ by the smallest possible step.
    EXPECT_TRUE(Floats({1.0f}) == Floats({1.0000001f}));
}

TEST(KRScalarArray, BinarySearch)
{
    const KRRealArray a = Reals({1, 2, 3});
    int pos = -1;
    // On a miss, pos receives the index where the value would be inserted: 2.5 belongs before the
    // 3 at index 2.
    EXPECT_EQ(-1, a.BinSearch(2.5, true, 0, -1, &pos));
    EXPECT_EQ(2, pos);
    EXPECT_EQ(1, a.BinSearch(2.0 + 1e-14, false, 0, -1, &pos)); // tolerant neighbour
    EXPECT_EQ(1, pos);
    EXPECT_EQ(-1, a.BinSearch(2.0 + 1e-14, true, 0, -1, &pos));
    // The stale 5 shows that pos is written for an empty array too.
    pos = 5;
    EXPECT_EQ(-1, KRRealArray().BinSearch(1.0, true, 0, -1, &pos));
    EXPECT_EQ(0, pos);
}

TEST(KRScalarArray, LocateValueInSortedArray)
{
    struct Case { std::vector<double> items; double value; bool found; int before, after; double t; };
    // A value between two items gives both neighbours and the fraction of the way, so 2.5 between
    // 2 and 3 gives 0.5. A value equal to an item gives that index twice with fraction 0. Nothing
    // is extrapolated: 0.5 and 4.5 fail with -1 for both. In {1, 1, 2} the lower neighbour of 1.5
    // is the later of the equal items.
    const Case cases[] = {
        {{1, 2, 3, 4}, 2.5, true, 1, 2, 0.5},
        {{1, 2, 3, 4}, 2.0, true, 1, 1, 0.0},
        {{1, 2, 3, 4}, 4.0, true, 3, 3, 0.0},
        {{1, 2, 3, 4}, 1.0, true, 0, 0, 0.0},
        {{1, 2, 3, 4}, 0.5, false, -1, -1, 0.0},
        {{1, 2, 3, 4}, 4.5, false, -1, -1, 0.0},
        {{1, 1, 2}, 1.5, true, 1, 2, 0.5},
        {{}, 1.0, false, -1, -1, 0.0},
    };
    for (const Case& c : cases)
    {
        // The 9s are not an expected result, so outputs left unwritten on a failed search would
        // show.
        int before = 9, after = 9;
        double t = 9;
        EXPECT_EQ(c.found, Reals(c.items).LocateValueInSortedArray(c.value, &before, &after, &t)) << c.value;
        EXPECT_EQ(c.before, before) << c.value;
        EXPECT_EQ(c.after, after) << c.value;
        EXPECT_DOUBLE_EQ(c.t, t) << c.value;
    }
    int before = 0, after = 0;
    float t = 0;
    EXPECT_TRUE(Floats({0, 10}).LocateValueInSortedArray(2.5f, &before, &after, &t));
    EXPECT_FLOAT_EQ(0.25f, t);
}

TEST(KRScalarArray, MinMaxSkippingUndefined)
{
    double lo = 0, hi = 0;
    EXPECT_TRUE(Reals({3, DBL_MAX, -2}).FindMinMax(&lo, &hi, 0, -1, true));
    EXPECT_EQ(-2, lo);
    EXPECT_EQ(3, hi);
    EXPECT_TRUE(Reals({3, DBL_MAX, -2}).FindMinMax(&lo, &hi, 0, -1, false));
    EXPECT_EQ(DBL_MAX, hi);
    // With every item undefined there is no minimum or maximum, and the call reports that by
    // returning false.
    EXPECT_FALSE(Reals({DBL_MAX, DBL_MAX}).FindMinMax(&lo, &hi, 0, -1, true));
    float flo = 0, fhi = 0;
    EXPECT_TRUE(Floats({2e30f}).FindMinMax(&flo, &fhi, 0, -1, true));
    EXPECT_EQ(1e30f, flo); // the scan's start value
    EXPECT_EQ(2e30f, fhi);

    // The smallest value occurs at 1 and 2, and the first index is reported.
    const KRRealMinMax mm = Reals({3, 1, 1}).GetMinMax();
    EXPECT_EQ(1, mm.min);
    EXPECT_EQ(1, mm.iMinIdx);
    EXPECT_EQ(3, mm.max);
    EXPECT_EQ(0, mm.iMaxIdx);
}

TEST(KRScalarArray, SumAverageAndEditing)
{
    EXPECT_EQ(FLT_MAX, Floats({1, FLT_MAX, 2}).Sum(0, -1, true));
    // 3 is far below the spacing of floats near FLT_MAX, so adding it rounds back to FLT_MAX.
    EXPECT_FLOAT_EQ(3 + FLT_MAX, Floats({1, FLT_MAX, 2}).Sum(0, -1, false));
    EXPECT_DOUBLE_EQ(2.5, Reals({1, 2, 3, 4}).ComputeAverage(0, -1));
    // The range reaches past the end and is cut to the items 3 and 4, giving 3.5.
    EXPECT_DOUBLE_EQ(3.5, Reals({1, 2, 3, 4}).ComputeAverage(2, 5));
    EXPECT_EQ(0.0, KRRealArray().ComputeAverage(0, -1));

    KRRealArray a = Reals({1, DBL_MAX, 3});
    // Each defined item becomes item * 2 + 1, so 1 and 3 turn into 3 and 7; scaling the marker
    // would lose it.
    a.ScaleAndOffset(2, 1, true);
    EXPECT_EQ((std::vector<double>{3, DBL_MAX, 7}), Values(a));
    a.Offset(1, true);
    a.Scale(0.5, true);
    EXPECT_EQ((std::vector<double>{2, DBL_MAX, 4}), Values(a));
    a.Scale(1.0, false);
    a.Offset(0.0, false);
    EXPECT_EQ((std::vector<double>{2, DBL_MAX, 4}), Values(a));
    a.Reverse();
    EXPECT_EQ((std::vector<double>{4, DBL_MAX, 2}), Values(a));
}

TEST(KRScalarArray, Interpolate)
{
    KRRealArray out;
    out.Interpolate(Reals({0, 10}), Reals({10, 20}), 0.5, false, true);
    EXPECT_EQ((std::vector<double>{5, 15}), Values(out));
    EXPECT_EQ(2, out.GetNumAllocated());
    // One undefined input is enough to make the interpolated item undefined.
    out.Interpolate(Reals({0, 10}), Reals({10, DBL_MAX}), 0.5, true, true);
    EXPECT_EQ((std::vector<double>{5, DBL_MAX}), Values(out));
    // Empty inputs also release the buffer left by the earlier calls.
    out.Interpolate(KRRealArray(), KRRealArray(), 0.5, false, true);
    EXPECT_EQ(nullptr, out.GetDataPtr());
    // Mismatched inputs are reported and only the common items are computed.
    KRFloatArray f = Floats({0, 0, 0});
    EXPECT_THROW(f.Interpolate(Floats({1, 2, 3}), Floats({1}), 0.5f, false, false), std::logic_error);
}

TEST(KRScalarArray, SortedIndexes)
{
    KRRealArray a = Reals({3, 1, 2});
    // The caller owns the returned index array. Its entries are positions in the unsorted array:
    // the smallest item, 1, sits at 1, then 2 at 2 and 3 at 0.
    std::unique_ptr<int[]> index(a.GetSortedIndex(true));
    EXPECT_EQ(1, index[0]);
    EXPECT_EQ(2, index[1]);
    EXPECT_EQ(0, index[2]);
    KRIntArray out;
    a.GetSortedIndex(&out, true);
    EXPECT_EQ(3, out.GetNumItems());
    EXPECT_EQ(1, out[0]);
    a.Sort(true);
    EXPECT_TRUE(a.IsSorted());
    a.GetSortedIndex(&out, true);
    EXPECT_EQ(2, out[2]);

    KRFloatArray empty;
    // Eight slots but no items: this form still returns an index covering the slots, in their own
    // order.
    empty.Alloc(8, -1, false);
    std::unique_ptr<int[]> slots(empty.GetSortedIndex(true));
    ASSERT_NE(nullptr, slots);
    EXPECT_EQ(7, slots[7]);
    EXPECT_THROW(KRFloatArray().GetSortedIndex(true), std::logic_error);
    KRRealArray none;
    EXPECT_THROW(none.GetSortedIndex(&out, true), std::logic_error); // no buffer
    KRRealArray allocated;
    allocated.Alloc(4, -1, false);
    allocated.GetSortedIndex(&out, true); // no items: the output is freed
    EXPECT_EQ(0, out.GetNumAllocated());
}

TEST(KRScalarArray, ConversionsAndContract)
{
    KRRealArray a;
    const float values[2] = {1.5f, 2.5f};
    // Two floats go in at offset 3; the array grows to 3 + 2 = 5 items and the gap before them is
    // filled with zeros.
    a.CopyData(values, 2, 3);
    EXPECT_EQ((std::vector<double>{0, 0, 0, 1.5, 2.5}), Values(a));
    EXPECT_EQ(5, a.GetNumAllocated());
    EXPECT_EQ(2.5, a.GetLast());

    KRFloatArray f;
    f.Alloc(4, 16, true);
    f.SetAllItems(2.0f);
    KRFloatArray g(f);
    EXPECT_EQ(16, g.GetGrowBy());
    EXPECT_TRUE(f == g);
    EXPECT_THROW(KRFloatArray().SetAllItems(1.0f), std::logic_error);
}
