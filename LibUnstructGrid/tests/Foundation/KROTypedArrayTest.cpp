#include "ArrayTestSupport.h"
#include "EngineTestSupport.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROUbyteArray.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>


TEST(KRTypedArray, NewArrayIsEmptyWithAutomaticStep)
{
    KRIntArray a;
    EXPECT_EQ(0, a.GetNumItems());
    EXPECT_EQ(0, a.GetNumAllocated());
    EXPECT_EQ(4, a.GetGrowBy());
    EXPECT_EQ(nullptr, a.GetDataPtr());
}

TEST(KRTypedArray, AddGrowFollowsTheStepRule)
{
    // Observable allocations while appending one at a time.
    KRIntArray a;
    std::vector<int> seen;
    for (int i = 0; i < 20000; ++i)
    {
        const int before = a.GetNumAllocated();
        a.AddGrow(i);
        if (a.GetNumAllocated() != before)
            seen.push_back(a.GetNumAllocated());
    }
    const std::vector<int> head = {4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63, 70, 78, 87, 97};
    ASSERT_GE(seen.size(), head.size());
    EXPECT_EQ(head, std::vector<int>(seen.begin(), seen.begin() + head.size()));
    // From 8192 slots on every growth adds 1024.
    for (size_t i = 1; i < seen.size(); ++i)
        if (seen[i - 1] >= 8192)
            EXPECT_EQ(seen[i - 1] + 1024, seen[i]);
        else
            EXPECT_EQ(seen[i - 1] + std::max(4, std::min(1024, seen[i - 1] / 8)), seen[i]);
    ASSERT_EQ(20000, a.GetNumItems());
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(i, a[i]);
}

TEST(KRTypedArray, FixedStepSurvivesGrowth)
{
    KRIntArray a;
    a.Alloc(1, 9, true);
    a.AddGrow(5);
    EXPECT_EQ(10, a.GetNumAllocated());
    EXPECT_EQ(9, a.GetGrowBy());
    for (int i = 0; i < 9; ++i)
        a.AddGrow(i);
    EXPECT_EQ(19, a.GetNumAllocated());
}

// Pins a mended fault: a growth step of 0 made AddGrow and Insert write past the buffer.
TEST(KRTypedArray, ZeroStepStillMakesRoom)
{
    // A step of 0 asks for exactly the index; the item must still fit.
    KRIntArray a;
    a.Alloc(2, 0, false);
    for (int i = 0; i < 5; ++i)
        a.AddGrow(i + 1);
    EXPECT_EQ(5, a.GetNumAllocated());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), Items(a));
    a.Insert(1, 9);
    EXPECT_EQ((std::vector<int>{1, 9, 2, 3, 4, 5}), Items(a));
}

// Pins a mended fault: gap slots that became items held stale heap bytes.
TEST(KRTypedArray, SetAtGrowZeroFillsTheGap)
{
    KRIntArray a;
    a.SetAtGrow(10, 7);
    EXPECT_EQ(14, a.GetNumAllocated());
    EXPECT_EQ(11, a.GetNumItems());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(0, a[i]);
    EXPECT_EQ(7, a[10]);

    // Slots that held former items are cleared too when a gap reuses them.
    KRIntArray b = FromList({5, 6, 7, 8});
    b.Delete(1, -1);
    b.SetAtGrow(3, 1);
    EXPECT_EQ((std::vector<int>{5, 0, 0, 1}), Items(b));
}

// Pins a mended fault: slots from Alloc, Realloc and growth that became items held stale heap bytes.
TEST(KRTypedArray, NewSlotsAreZero)
{
    // Slots exposed through SetNumItems after Alloc and growth are zero.
    KRIntArray a;
    a.Alloc(100, -1, false);
    a.SetNumItems(100);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(0, a[i]);
    a.SetAllItems(-1);
    a.Realloc(300, -1, false);
    a.SetNumItems(300);
    for (int i = 100; i < 300; ++i)
        ASSERT_EQ(0, a[i]);

    KRIntArray g;
    for (int i = 0; i < 10000; ++i)
        g.AddGrow(-1);
    const int allocated = g.GetNumAllocated();
    g.SetNumItems(allocated);
    for (int i = 10000; i < allocated; ++i)
        ASSERT_EQ(0, g[i]);

    KRUbyteArray u;
    u.Alloc(16, -1, true);
    EXPECT_EQ(0, u.GetCombinedBitMask(0, -1));
}

// Pins a mended fault: gap slots that became items held stale bytes.
TEST(KRTypedArray, ReusedSlotsReadAsZeroOnlyInGaps)
{
    // Every case starts from 8 items that all hold -1, so a slot that should
    // read as zero cannot do so by chance. Gaps are zero; former items that
    // SetNumItems or the set-count flag bring back keep their values.
    struct Case
    {
        const char* pszName;
        void (*apply)(KRIntArray&);
        std::vector<int> items;
    };
    const Case cases[] = {
        {"SetNumItems down, SetAtGrow up", [](KRIntArray& a) { a.SetNumItems(2); a.SetAtGrow(5, 9); },
         {-1, -1, 0, 0, 0, 9}},
        {"SetNumItems down, CopyData beyond the items",
         [](KRIntArray& a) {
             const int iValue = 7;
             a.SetNumItems(1);
             a.CopyData(&iValue, 1, 4);
         },
         {-1, 0, 0, 0, 7}},
        {"Delete, SetAtGrow beyond the allocation", [](KRIntArray& a) { a.Delete(3, -1); a.SetAtGrow(9, 9); },
         {-1, -1, -1, 0, 0, 0, 0, 0, 0, 9}},
        {"SetNumItems down and up", [](KRIntArray& a) { a.SetNumItems(2); a.SetNumItems(4); }, {-1, -1, -1, -1}},
        {"Alloc of the same size with the count", [](KRIntArray& a) { a.SetNumItems(0); a.Alloc(8, -1, true); },
         std::vector<int>(8, -1)},
        {"Realloc beyond the allocation with the count", [](KRIntArray& a) { a.SetNumItems(3); a.Realloc(10, -1, true); },
         {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        KRIntArray a;
        a.Alloc(8, -1, true);
        a.SetAllItems(-1);
        c.apply(a);
        EXPECT_EQ(c.items, Items(a)) << c.pszName;
    }
}

TEST(KRTypedArray, SlotsFilledThroughTheBufferSurviveCounting)
{
    // A reader may allocate, fill through the buffer and count afterwards:
    // what it wrote stays, what it skipped reads as zero.
    KRIntArray a;
    a.Alloc(6, -1, false);
    a.Add(1);
    int* p = a.GetDataPtr();
    p[3] = 4;
    a.SetNumItems(6);
    EXPECT_EQ((std::vector<int>{1, 0, 0, 4, 0, 0}), Items(a));
}

TEST(KRTypedArray, AssignmentBringsNoUnsetSlotsIntoItems)
{
    KRIntArray source;
    source.Alloc(8, -1, false);
    source.Add(1);
    source.Add(2);

    // The target's own buffer of the same size held other values.
    KRIntArray target;
    target.Alloc(8, -1, true);
    target.SetAllItems(-1);
    target = source;
    target.SetNumItems(8);
    EXPECT_EQ((std::vector<int>{1, 2, 0, 0, 0, 0, 0, 0}), Items(target));

    KRIntArray copy(source);
    copy.Realloc(12, -1, true);
    EXPECT_EQ((std::vector<int>{1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), Items(copy));
}

// Pins a mended fault: the gap before copied data held stale heap bytes.
TEST(KRTypedArray, CopyDataAllocatesExactlyAndZeroFillsGap)
{
    const int values[2] = {3, 4};
    KRIntArray a;
    a.CopyData(values, 2, 5);
    EXPECT_EQ(7, a.GetNumAllocated());
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 3, 4}), Items(a));

    KRIntArray b = FromList({1, 2, 3, 4, 5, 6});
    b.Delete(2, -1);
    b.CopyData(values, 2, 4);
    EXPECT_EQ((std::vector<int>{1, 2, 0, 0, 3, 4}), Items(b));

    // From another array: items 1.. of the source.
    KRIntArray c;
    c.CopyData(b, -1, 1, 1);
    EXPECT_EQ((std::vector<int>{0, 2, 0, 0, 3, 4}), Items(c));
}

TEST(KRTypedArray, ReallocKeepsContents)
{
    KRIntArray a;
    a.Alloc(8, -1, false);
    for (int i = 0; i < 3; ++i)
        a.Add(i + 1);
    a.Realloc(-1, -1, false);
    EXPECT_EQ(3, a.GetNumAllocated());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Items(a));

    KRIntArray e;
    e.Alloc(8, -1, false);
    e.Realloc(-1, -1, false);
    EXPECT_EQ(0, e.GetNumAllocated());
    EXPECT_EQ(nullptr, e.GetDataPtr());

    KRIntArray f;
    f.AssignConsecutive(8, 0);
    f.Realloc(5, -1, false);
    EXPECT_EQ(5, f.GetNumItems());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), Items(f));
    f.Realloc(20, 7, true);
    EXPECT_EQ(20, f.GetNumItems());
    EXPECT_EQ(7, f.GetGrowBy());
}

TEST(KRTypedArray, AllocWithSameSizeKeepsContentsButNoItems)
{
    KRIntArray a;
    a.AssignConsecutive(4, 10);
    a.Alloc(4, -1, false);
    EXPECT_EQ(0, a.GetNumItems());
    a.SetNumItems(4);
    EXPECT_EQ((std::vector<int>{10, 11, 12, 13}), Items(a));
}

TEST(KRTypedArray, SharedBufferIsNeverReleased)
{
    int buffer[4] = {1, 2, 3, 4};
    {
        KRIntArray a;
        a.SetSharedDataPtr(buffer, 4);
        EXPECT_EQ(4, a.GetNumItems());
        a[0] = 9;
        a.Delete(1, 1);
        EXPECT_EQ((std::vector<int>{9, 3, 4}), Items(a));
        // Growing a borrowed buffer is misuse and leaves it alone.
        a.Add(5);
        EXPECT_THROW(a.AddGrow(6), std::logic_error);
        EXPECT_THROW(a.Realloc(10, -1, false), std::logic_error);
        EXPECT_THROW(a.Alloc(10, -1, false), std::logic_error);
        EXPECT_EQ(buffer, a.GetDataPtr());
        // A copy owns its buffer.
        KRIntArray copy(a);
        EXPECT_NE(buffer, copy.GetDataPtr());
        EXPECT_EQ(Items(a), Items(copy));
        a.Free();
        EXPECT_EQ(0, a.GetNumAllocated());
        EXPECT_EQ(nullptr, a.GetDataPtr());
        a.AddGrow(1); // no longer shared
    }
    EXPECT_EQ(9, buffer[0]);
    EXPECT_EQ(5, buffer[3]);

    // StealData keeps the shared flag until Free.
    KRIntArray b;
    b.SetSharedDataPtr(buffer, 4);
    EXPECT_EQ(buffer, b.StealData());
    EXPECT_THROW(b.AddGrow(1), std::logic_error);
    b.Free();
    b.AddGrow(1);
    EXPECT_EQ(1, b.GetNumItems());
}

TEST(KRTypedArray, SetDataPtrAdoptsAndStealDataGivesBack)
{
    KRIntArray a;
    a.SetDataPtr(new int[3]{1, 2, 3}, 3);
    EXPECT_EQ(3, a.GetNumAllocated());
    a.AddGrow(4);
    int* p = a.StealData();
    EXPECT_EQ(0, a.GetNumItems());
    EXPECT_EQ(4, p[3]);
    delete[] p;
    EXPECT_THROW(a.SetDataPtr(nullptr, 3), std::logic_error);

    // Pins a mended fault: handing an array its own buffer freed it; it keeps it alive.
    KRIntArray b = FromList({1, 2, 3});
    b.SetDataPtr(b.GetDataPtr(), 2);
    EXPECT_EQ((std::vector<int>{1, 2}), Items(b));
}

TEST(KRTypedArray, AssignmentCopiesAllSlotsAndStep)
{
    KRIntArray a;
    a.Alloc(8, 16, false);
    a.Add(1);
    a.Add(2);
    KRIntArray b;
    b = a;
    EXPECT_EQ(8, b.GetNumAllocated());
    EXPECT_EQ(2, b.GetNumItems());
    EXPECT_EQ(16, b.GetGrowBy());
    EXPECT_TRUE(a == b);
    b[1] = 3;
    EXPECT_TRUE(a != b);
    EXPECT_EQ(2, a[1]);

    KRIntArray empty;
    b = empty;
    EXPECT_EQ(0, b.GetNumAllocated());
    EXPECT_EQ(nullptr, b.GetDataPtr());
    EXPECT_THROW(b = b, std::logic_error);

    KRUbyteArray u;
    u.AddGrow(7);
    KRUbyteArray v(u);
    EXPECT_TRUE(u == v);
}

TEST(KRTypedArray, InsertDeleteAndSlidingWindow)
{
    KRIntArray a = FromList({1, 2, 3});
    a.Insert(3, 4); // at the end it appends
    a.Insert(0, 0);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), Items(a));
    KRIntArray b = FromList({7, 8});
    a.Insert(2, b);
    EXPECT_EQ((std::vector<int>{0, 1, 7, 8, 2, 3, 4}), Items(a));
    a.Insert(1, a);
    EXPECT_EQ((std::vector<int>{0, 0, 1, 7, 8, 2, 3, 4, 1, 7, 8, 2, 3, 4}), Items(a));
    const int allocated = a.GetNumAllocated();
    a.Delete(2, -1);
    EXPECT_EQ((std::vector<int>{0, 0}), Items(a));
    EXPECT_EQ(allocated, a.GetNumAllocated());
    EXPECT_THROW(a.Delete(1, 2), std::logic_error);
    EXPECT_THROW(a.Insert(3, 1), std::logic_error);

    KRIntArray w = FromList({1, 2, 3});
    w.AddKeepNumItems(9);
    EXPECT_EQ((std::vector<int>{2, 3, 9}), Items(w));
}

TEST(KRTypedArray, AppendArraysAndValues)
{
    KRIntArray a = FromList({1, 2});
    KRIntArray b = FromList({3, 4, 5});
    a.AddGrow(b);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), Items(a));
    a.AddGrow(a.GetDataPtr(), 2); // values from its own buffer
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 1, 2}), Items(a));
    KRIntArray c;
    c.Alloc(2, -1, false);
    EXPECT_THROW(c.Add(b), std::logic_error);
    EXPECT_EQ(0, c.GetNumItems());
}

TEST(KRTypedArray, IndexChecksAssert)
{
    KRIntArray a = FromList({1});
    EXPECT_THROW(a.Get(1), std::logic_error);
    EXPECT_THROW(a[-1], std::logic_error);
    EXPECT_THROW(a.Set(2, 0), std::logic_error);
    EXPECT_THROW(a[static_cast<size_t>(1)], std::logic_error);
    EXPECT_THROW(a.GetDataPtr(1), std::logic_error);
    EXPECT_THROW(a.SetNumItems(a.GetNumAllocated() + 1), std::logic_error);
    KRIntArray e;
    EXPECT_THROW(e.GetLast(), std::logic_error);
    EXPECT_EQ(1, a.GetLast());
}

TEST(KRUbyteArray, BitFlags)
{
    KRUbyteArray a;
    a.AddGrow(1);
    a.AddGrow(2);
    a.AddBitFlags(4, 0, -1);
    EXPECT_EQ(5, a[0]);
    EXPECT_EQ(6, a[1]);
    a.RemoveBitFlags(1, 0, -1);
    EXPECT_EQ(4, a[0]);
    EXPECT_EQ(6, a[1]);
    EXPECT_EQ(6, a.GetCombinedBitMask(0, -1));
    EXPECT_EQ(4, a.GetCombinedBitMask(0, 1));
    a.AddBitFlags(128, 1, 1);
    EXPECT_EQ(4, a[0]);
    EXPECT_EQ(134, a[1]);

    KRUbyteArray empty;
    empty.AddBitFlags(1, 0, -1);
    EXPECT_EQ(0, empty.GetCombinedBitMask(0, -1));
    EXPECT_THROW(a.AddBitFlags(1, 2, 1), std::logic_error);
}

TEST(KRUbyteArray, SetBytesGrowsExactly)
{
    KRUbyteArray a;
    a.AddGrow(1);
    a.AddGrow(2);
    const unsigned char bytes[3] = {7, 8, 9};
    a.Set(1, bytes, 3);
    EXPECT_EQ(4, a.GetNumItems());
    a.Set(4, bytes, 3);
    EXPECT_EQ(7, a.GetNumItems());
    EXPECT_EQ(7, a.GetNumAllocated());
    const unsigned char expected[7] = {1, 7, 8, 9, 7, 8, 9};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(expected[i], a[i]);
    EXPECT_THROW(a.Set(8, bytes, 1), std::logic_error);
}

TEST(KRTypedArray, MisuseUnderContinueStaysInsideTheBuffer)
{
    // With the continue action every operation goes on after its report; none
    // may touch memory outside the buffer (the sanitizers watch this test).
    krtest::ContinueOnAssert guard;
    KRIntArray a = FromList({1, 2, 3});
    EXPECT_EQ(0, a.Get(5));
    a[-1] = 7;
    a.Set(3, 9);
    EXPECT_EQ(nullptr, a.GetDataPtr(3));
    a.SetNumItems(a.GetNumAllocated() + 5);
    a.Delete(2, 5);
    a.Insert(9, 1);
    a.SetAtGrow(-2, 1);
    a.CopyData(a, 10, 0, 1);
    a.SetRange(1, 100, 0);
    a.SwapArrayRange(2, 1);
    EXPECT_EQ((std::vector<int>{1, 0, 0}), Items(a));

    int buffer[3] = {1, 2, 3};
    KRIntArray shared;
    shared.SetSharedDataPtr(buffer, 3);
    shared.AddGrow(4);
    shared.Insert(0, 5);
    shared.AddGrow(shared);
    shared.Realloc(10, -1, false);
    shared.Alloc(10, -1, false);
    shared = a;
    EXPECT_EQ(buffer, shared.GetDataPtr());
    EXPECT_EQ(3, shared.GetNumAllocated());

    KRIntArray full;
    full.Alloc(1, -1, false);
    full.Add(1);
    full.Add(2);
    // Add never grows; sorted insertion reports the full buffer, then grows.
    full.AddSorted(0);
    EXPECT_EQ((std::vector<int>{0, 1}), Items(full));

    KRUbyteArray bytes;
    bytes.AddGrow(1);
    bytes.AddBitFlags(2, 0, 10);
    bytes.RemoveBitFlags(2, 3, 1);
    EXPECT_EQ(3, bytes[0]);
}
