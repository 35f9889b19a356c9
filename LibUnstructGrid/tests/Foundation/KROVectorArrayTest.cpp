#include "EngineTestSupport.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROMatrix4Array.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

KRVectorArray MakeArray(std::vector<KRVector> const& values)
{
    KRVectorArray a;
    for (KRVector const& v : values)
        a.AddGrow(v);
    return a;
}

std::vector<KRVector> Items(KRVectorArray const& a)
{
    std::vector<KRVector> out;
    for (int i = 0; i < a.GetNumItems(); ++i)
        out.push_back(a[i]);
    return out;
}

KRMatrix4 Translation(double x, double y, double z)
{
    KRMatrix4 m;
    m.LoadIdentity();
    m.Translate(x, y, z);
    return m;
}

} // namespace

TEST(KRVectorArray, CopiesPackedTriplesIntoExactAllocation)
{
    const float afData[] = {1, 2, 3, 4, 5, 6};
    KRVectorArray a;
    a.CopyData(afData, 2, 0);
    EXPECT_EQ(a.GetNumAllocated(), 2);
    EXPECT_EQ(Items(a), (std::vector<KRVector>{{1, 2, 3}, {4, 5, 6}}));

    // Doubles after a gap: the gap item is zeroed, not left uninitialised.
    const double adData[] = {7, 8, 9};
    a.CopyData(adData, 1, 3);
    EXPECT_EQ(a.GetNumAllocated(), 4);
    EXPECT_EQ(Items(a), (std::vector<KRVector>{{1, 2, 3}, {4, 5, 6}, {0, 0, 0}, {7, 8, 9}}));
}

TEST(KRVectorArray, ItemsWithoutAValueAreZeroVectors)
{
    // Vectors have an empty constructor: the slots that become items without
    // a value are zeroed by the array, not by the element.
    KRVectorArray a;
    a.Alloc(4, -1, false);
    a.Add(KRVector(1, 2, 3));
    a.Realloc(6, -1, true);
    EXPECT_EQ(Items(a), (std::vector<KRVector>{{1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));

    KRVectorFloatArray f;
    f.Alloc(3, -1, false);
    f.SetNumItems(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.GetKRVector(i), KRVector(0, 0, 0));
}

// Pins a mended fault: a packed copy from the own buffer read it after growth had freed it.
TEST(KRVectorArray, CopiesPackedTriplesFromItsOwnBuffer)
{
    KRVectorArray a = MakeArray({{1, 2, 3}, {4, 5, 6}});
    a.Realloc(2);
    // The source moves when the array grows; the copy must read the new buffer.
    a.CopyData(a.GetRealPtr(0), 2, 1);
    EXPECT_EQ(Items(a), (std::vector<KRVector>{{1, 2, 3}, {1, 2, 3}, {4, 5, 6}}));
}

TEST(KRVectorArray, CopiesOneComponentWithoutGrowing)
{
    KRFloatArray values;
    for (float f : {7.f, 8.f, 9.f})
        values.AddGrow(f);
    struct Case
    {
        int component, count, dst, src;
        std::vector<KRVector> expected;
    };
    const Case cases[] = {
        {1, -1, 1, 0, {{0, 0, 0}, {0, 7, 0}}},   // cut to the one item left
        {0, -1, 0, 1, {{8, 0, 0}, {9, 0, 0}}},
        {2, 1, 0, 2, {{0, 0, 9}, {0, 0, 0}}},
        {1, 0, 0, 0, {{0, 0, 0}, {0, 0, 0}}},
    };
    for (Case const& c : cases)
    {
        KRVectorArray a = MakeArray({{0, 0, 0}, {0, 0, 0}});
        a.CopyComponent(c.component, values, c.count, c.dst, c.src);
        EXPECT_EQ(Items(a), c.expected) << c.component << " " << c.count << " " << c.dst << " " << c.src;
        EXPECT_EQ(a.GetNumAllocated(), 4);
    }
    KRVectorArray a = MakeArray({{0, 0, 0}, {0, 0, 0}});
    EXPECT_THROW(a.CopyComponent(3, values, -1, 0, 0), std::logic_error);
    EXPECT_THROW(a.CopyComponent(0, values, 3, 0, 1), std::logic_error);
    // Pins a mended fault: under the continue action a bad range is cut, never used out of range.
    krtest::ContinueOnAssert cont;
    a.CopyComponent(3, values, -1, 0, 0);   // no component: nothing changes
    a.CopyComponent(0, values, 3, 1, 2);    // cut at both ends
    a.CopyComponent(0, values, 1, 2, 0);    // destination beyond the items
    EXPECT_EQ(Items(a), (std::vector<KRVector>{{0, 0, 0}, {9, 0, 0}}));
}

TEST(KRVectorArray, AssignmentKeepsOwnGrowthStep)
{
    KRVectorArray src;
    src.Alloc(2, 16);
    src.Add(KRVector(1, 1, 1));
    KRVectorArray dst;
    dst = src;
    EXPECT_EQ(dst.GetNumItems(), 1);
    EXPECT_EQ(dst.GetNumAllocated(), 2);
    EXPECT_EQ(dst.GetGrowBy(), 4);   // automatic step, not the source's 16
    EXPECT_TRUE(dst == src);
    dst[0].x = 1.0000000000001;
    EXPECT_TRUE(dst != src);
}

TEST(KRVectorArray, SortedIndexFollowsSortOrder)
{
    const KRVectorArray a = MakeArray({{1, 0, 0}, {0, 5, 0}, {0, 1, 0}});
    struct Case
    {
        std::vector<int> order;   // empty: default order
        std::vector<int> expected;
    };
    const Case cases[] = {{{}, {2, 1, 0}}, {{1, 0, 2}, {0, 2, 1}}};
    for (Case const& c : cases)
    {
        std::vector<int> order = c.order;
        std::unique_ptr<int[]> piIndex(a.GetSortedIndex(order.empty() ? nullptr : order.data()));
        ASSERT_TRUE(piIndex);
        // One entry per allocated slot; slots beyond the items keep their index.
        ASSERT_EQ(a.GetNumAllocated(), 4);
        EXPECT_EQ(std::vector<int>(piIndex.get(), piIndex.get() + 3), c.expected);
        EXPECT_EQ(piIndex[3], 3);
    }
    KRVectorArray empty;
    EXPECT_THROW(empty.GetSortedIndex(), std::logic_error);
    krtest::ContinueOnAssert cont;
    EXPECT_EQ(empty.GetSortedIndex(), nullptr);
}

TEST(KRVectorArray, FindsExactlyOrWithTolerance)
{
    const KRVectorArray a = MakeArray({{0, 0, 0}, {1.0000000000001, 2, 3}, KR_UNDEFINED_VECTOR, {1, 2, 3}});
    struct Case
    {
        KRVector v;
        bool exact;
        int start;
        int expected;
    };
    const Case cases[] = {
        {{1, 2, 3}, true, 0, 3},  {{1, 2, 3}, false, 0, 1}, {{1, 2, 3}, false, 2, 3},
        {{9, 9, 9}, false, 0, -1}, {{0, 0, 0}, true, 1, -1},
    };
    for (Case const& c : cases)
        EXPECT_EQ(a.Find(c.v, c.exact, c.start), c.expected) << c.v.x << " exact " << c.exact << " from " << c.start;
    EXPECT_EQ(a.FindUndefined(), 2);
    EXPECT_EQ(a.FindUndefined(3), -1);
    EXPECT_EQ(KRVectorArray().Find(KR_ZERO_VEC), -1);
    EXPECT_EQ(KRVectorArray().FindUndefined(), -1);
}

TEST(KRVectorArray, SumsAndAverages)
{
    EXPECT_EQ(MakeArray({{1, 1, 1}, KR_UNDEFINED_VECTOR}).Sum(0, -1, true), KR_UNDEFINED_VECTOR);
    const KRVectorArray a = MakeArray({{0, 0, 0}, {2, 4, 6}, {10, 10, 10}});
    EXPECT_EQ(a.Sum(1, 2), KRVector(12, 14, 16));
    EXPECT_EQ(a.ComputeAverage(0, 2), KRVector(1, 2, 3));
    EXPECT_EQ(a.ComputeAverage(1, 0), KR_ZERO_VEC);
    EXPECT_EQ(KRVectorArray().ComputeAverage(0, -1), KR_ZERO_VEC);
    EXPECT_EQ(KRVectorArray().Sum(), KR_ZERO_VEC);
    EXPECT_THROW(a.Sum(3, 1), std::logic_error);
    // Pins a mended fault: a negative start read before the buffer under the continue action.
    krtest::ContinueOnAssert cont;
    EXPECT_EQ(a.Sum(-1, 1), KR_ZERO_VEC);
    EXPECT_EQ(a.Sum(2, 5), KRVector(10, 10, 10));   // cut at the last item
}

TEST(KRVectorArray, OffsetsScalesAndReverses)
{
    KRVectorArray a = MakeArray({{1, 2, 3}, KR_UNDEFINED_VECTOR});
    a.Offset(1, 1, 1, true);
    a.Scale(2, 3, 4, true);
    a.Scale(0.5, true);
    EXPECT_EQ(Items(a), (std::vector<KRVector>{{2, 4.5, 8}, KR_UNDEFINED_VECTOR}));
    a.Reverse();
    EXPECT_EQ(a[0], KR_UNDEFINED_VECTOR);
    a.Scale(0.5);   // without the flag undefined items change too
    EXPECT_FALSE(a[0].IsUndefined());
}

TEST(KRVectorArray, TransformsTheRequestedRange)
{
    const KRMatrix4 m = Translation(0, 0, 3);
    struct Case
    {
        int start;
        int count;
        std::vector<double> z;
    };
    const Case cases[] = {{1, 0, {0, 3, 3}}, {0, 2, {3, 3, 0}}, {2, 1, {0, 0, 3}}, {0, -1, {3, 3, 3}}};
    for (Case const& c : cases)
    {
        KRVectorArray a = MakeArray({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
        a.TransformPoints(m, c.start, c.count);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(a[i].z, c.z[i]) << c.start << "/" << c.count << " item " << i;
        a.TransformVectors(m, c.start, c.count);   // directions ignore the translation
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(a[i].z, c.z[i]);
    }
    KRVectorArray a = MakeArray({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    EXPECT_THROW(a.TransformPoints(m, 0, 5), std::logic_error);
    // Pins a mended fault: under the continue action a bad range is cut, never used out of range.
    krtest::ContinueOnAssert cont;
    a.TransformPoints(m, 0, 5);
    a.TransformVectors(m, 2, 2);
    EXPECT_EQ(a.Sum(), KR_ZERO_VEC);
}

TEST(KRVectorArray, InterpolatesWithUndefinedItems)
{
    const KRVectorArray a0 = MakeArray({{0, 0, 0}, {1, 1, 1}});
    const KRVectorArray a1 = MakeArray({{2, 4, 6}, KR_UNDEFINED_VECTOR});
    KRVectorArray out;
    out.Interpolate(a0, a1, 0.5, true, true);
    ASSERT_EQ(out.GetNumItems(), 2);
    EXPECT_EQ(out.GetNumAllocated(), 2);
    EXPECT_EQ(out[0], KRVector(1, 2, 3));
    EXPECT_TRUE(out[1].IsUndefined());
    out.Interpolate(KRVectorArray(), KRVectorArray(), 0.5, false, true);
    EXPECT_EQ(out.GetNumAllocated(), 0);

    KRVectorArray shortOut = MakeArray({{0, 0, 0}});
    EXPECT_THROW(shortOut.Interpolate(a0, a1, 0.5, true, false), std::logic_error);
    // Pins a mended fault: under the continue action a short output is written only within its items.
    krtest::ContinueOnAssert cont;
    shortOut.Interpolate(a0, a1, 0.5, true, false);   // writes only the item it has
    EXPECT_EQ(shortOut.GetNumItems(), 1);
    EXPECT_EQ(shortOut[0], KRVector(1, 2, 3));
}

TEST(KRVectorArray, MakeAndFloatSetters)
{
    std::unique_ptr<KRVectorArray> p(KRVectorArray::Make(KRVector(1, 2, 3)));
    EXPECT_EQ(p->GetNumItems(), 1);
    EXPECT_EQ(p->GetNumAllocated(), 4);
    p->Set(size_t(0), KRVectorFloat(0.5f, 1.5f, 2.5f));
    EXPECT_EQ((*p)[0], KRVector(0.5, 1.5, 2.5));
    p->Set(0, 7.0, 8.0, 9.0);
    EXPECT_EQ(p->GetLast(), KRVector(7, 8, 9));
    EXPECT_EQ(p->GetRealPtr(0)[2], 9.0);
    EXPECT_THROW(p->GetRealPtr(1), std::logic_error);
}

TEST(KRVectorFloatArray, NarrowsVectorArrays)
{
    const KRVectorArray a = MakeArray({{1, 2, 3}, {4, 5, 6}, {0.1, 0.2, 0.3}});
    KRVectorFloatArray f(a);
    EXPECT_EQ(f.GetNumItems(), 3);
    EXPECT_EQ(f.GetNumAllocated(), 3);
    EXPECT_EQ(f.GetKRVector(2), KRVector(0.1f, 0.2f, 0.3f));
    f.CopyData(a, 1, 3, 1);
    EXPECT_EQ(f.GetKRVector(3), KRVector(4, 5, 6));
    f.Set(0, 9.f, 9.f, 9.f);
    EXPECT_EQ(f.GetFloatPtr(0)[1], 9.f);
    f.TransformPoints(Translation(1, 0, 0), 3, 1);
    EXPECT_EQ(f.GetKRVector(3), KRVector(5, 5, 6));
    EXPECT_EQ(f.GetKRVector(2).x, 0.1f);

    KRVectorFloatArray g;
    g = f;
    EXPECT_EQ(g.GetNumItems(), 4);
    EXPECT_THROW(KRVectorFloatArray{KRVectorArray()}, std::logic_error);
}

TEST(KRMatrix4Array, IdentityFindAndCopy)
{
    KRMatrix4Array a;
    a.AddGrow(Translation(1, 2, 3));
    ASSERT_EQ(a.GetNumAllocated(), 4);
    a.SetAllIdentity();
    EXPECT_EQ(a.GetNumItems(), 1);
    EXPECT_TRUE(a[0].IsIdentity());
    a.SetNumItems(4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(a[i].IsIdentity());

    const KRMatrix4 m[] = {Translation(1, 0, 0), Translation(0, 1, 0)};
    a.CopyData(m, 2, 3);
    EXPECT_EQ(a.GetNumItems(), 5);
    EXPECT_EQ(a.GetNumAllocated(), 5);
    EXPECT_EQ(a.Find(m[1]), 4);
    EXPECT_EQ(a.Find(Translation(0, 0, 1)), -1);
    a.CopyData(nullptr, 2, 0);   // ignored without a report
    EXPECT_EQ(a.GetNumItems(), 5);

    KRMatrix4Array b(a);
    EXPECT_TRUE(b == a);
    b[0].v[0] = 2;
    EXPECT_TRUE(b != a);
    EXPECT_EQ(KRMatrix4Array().Find(m[0]), -1);
}
