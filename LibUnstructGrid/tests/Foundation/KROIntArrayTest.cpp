/*
 * Exercises the growable integer array and the index-based lookups that go with it. The KRIntArray
 * tests build an array with FromList, change or query it, and compare the content through Items;
 * capacity and growth step are checked where they are part of the result. INT_MAX serves as the
 * undefined value in several calls, and -1 means the last item in ranges or not found in results.
 * The later tests cover lookups that leave the values in place and search through a sorted index,
 * which is dropped when the storage is reallocated.
 */
#include "ArrayTestSupport.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROIntIndexArray.h"
#include "Foundation/KROSortedIntArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <vector>


TEST(KRIntArray, FindInBothDirections)
{
    // start is the first position examined, and the search does not wrap around. From position 2
    // in {1, 2, 1, 2}, looking backward for 1 hits position 2 itself, while looking for 2
    // continues to position 1.
    struct Case { std::vector<int> items; int value, start; bool forward; int expected; };
    const Case cases[] = {
        {{5, 7}, 5, -1, true, -1},  // -1 is the last item, forward sees only 7
        {{5, 7}, 5, -1, false, 0},
        {{1, 2, 1, 2}, 2, 0, true, 1},
        {{1, 2, 1, 2}, 2, 2, true, 3},
        {{1, 2, 1, 2}, 1, 2, false, 2},
        {{1, 2, 1, 2}, 2, 2, false, 1},
        {{1, 2}, 3, 0, true, -1},
        {{}, 1, 0, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FromList(c.items).Find(c.value, c.start, c.forward)) << c.value << " from " << c.start;
}

TEST(KRIntArray, BinarySearchReportsInsertionPoint)
{
    KRIntArray a = FromList({1, 3, 5, 7});
    // For a missing value pos receives the place that would keep the order: 4 fits before the 5 at
    // position 2, and 9 gives 4, one past the last item. So pos is not necessarily a readable
    // position.
    int pos = -1;
    EXPECT_EQ(2, a.BinSearch(5, 0, -1, &pos));
    EXPECT_EQ(2, pos);
    EXPECT_EQ(-1, a.BinSearch(4, 0, -1, &pos));
    EXPECT_EQ(2, pos);
    EXPECT_EQ(-1, a.BinSearch(9, 0, -1, &pos));
    EXPECT_EQ(4, pos);
    KRIntArray empty;
    // A start value other than 0 shows that the search writes the position even when there is
    // nothing to look through.
    pos = 7;
    EXPECT_EQ(-1, empty.BinSearch(1, 0, -1, &pos));
    EXPECT_EQ(0, pos);
    // A start behind the end raises an exception and is not treated as an empty range.
    EXPECT_THROW(a.BinSearch(1, 2, 1, nullptr), std::logic_error);
}

TEST(KRIntArray, SortAndSortedIndex)
{
    KRIntArray a = FromList({30, 10, 20, 10});
    EXPECT_FALSE(a.IsSorted());
    // The caller owns the returned array, hence the unique_ptr. It holds positions and leaves the
    // items in place. The two 10s at positions 1 and 3 may come in either order, so the loop
    // checks only that values do not descend. The third smallest is 20.
    std::unique_ptr<int[]> index(a.GetSortedIndex(true));
    for (int i = 1; i < 4; ++i)
        EXPECT_LE(a[index[i - 1]], a[index[i]]);
    EXPECT_EQ(20, a[index[2]]);
    a.Sort(false);
    EXPECT_EQ((std::vector<int>{10, 10, 20, 30}), Items(a));
    EXPECT_TRUE(a.IsSorted());
    // On ascending input the index is the identity, even for the equal 10s.
    std::unique_ptr<int[]> identity(a.GetSortedIndex(true));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i, identity[i]);
}

TEST(KRIntArray, FindUnusedValue)
{
    KRIntArray a = FromList({1, 3, 4, 5, 8});
    // The search counts up from the given value: 3, 4 and 5 are taken, so 6 is returned, while 2
    // is free at once. The flag tells whether the items are sorted; the shuffled array passes
    // false and gets 6 as well.
    EXPECT_EQ(6, a.FindUnusedValue(3, true));
    EXPECT_EQ(2, a.FindUnusedValue(2, true));
    EXPECT_EQ(9, a.FindUnusedValue(8, true));
    KRIntArray shuffled = FromList({5, 8, 3, 1, 4});
    EXPECT_EQ(6, shuffled.FindUnusedValue(3, false));
    EXPECT_EQ(6, shuffled.FindUnusedValue(4, false));
    EXPECT_EQ(0, shuffled.FindUnusedValue(0, false));
    KRIntArray withUndefined = FromList({1, 2, INT_MAX});
    EXPECT_EQ(3, withUndefined.FindUnusedValue(1, true));
    EXPECT_EQ(42, KRIntArray().FindUnusedValue(42, true));
}

TEST(KRIntArray, SortedInsertion)
{
    KRIntArray a = FromList({1, 3, 5});
    bool added = false;
    int index = -7;
    a.AddSortedUniqueGrow(4, &added, &index);
    EXPECT_TRUE(added);
    EXPECT_EQ(2, index);
    EXPECT_EQ((std::vector<int>{1, 3, 4, 5}), Items(a));
    // Reset to show that a value already present leaves index untouched, so callers must look at
    // added first.
    index = -7;
    a.AddSortedUniqueGrow(3, &added, &index);
    EXPECT_FALSE(added);
    EXPECT_EQ(-7, index);

    KRIntArray b = FromList({1, 3, 5});
    b.AddSortedGrow(3);
    EXPECT_EQ((std::vector<int>{1, 3, 3, 5}), Items(b));
    b.AddSortedGrow(0);
    b.AddSortedGrow(9);
    EXPECT_EQ((std::vector<int>{0, 1, 3, 3, 5, 9}), Items(b));

    // Room for three items. The calls without Grow fill it to capacity, the rejected duplicate 2
    // takes no slot, and a fourth item throws and leaves the count at 3.
    KRIntArray c;
    c.Alloc(3, -1, false);
    c.AddSorted(2);
    c.AddSortedUnique(1, &added);
    EXPECT_TRUE(added);
    c.AddSortedUnique(2, &added);
    EXPECT_FALSE(added);
    c.AddSorted(2);
    EXPECT_EQ((std::vector<int>{1, 2, 2}), Items(c));
    EXPECT_THROW(c.AddSorted(5), std::logic_error); // never grows
    EXPECT_EQ(3, c.GetNumItems());

    KRIntArray d;
    // For a whole array, added is true as soon as one item is new. The repeated 5 enters once; on
    // the second call 3 and 1 both exist, so it is false.
    d.AddSortedUniqueGrow(FromList({5, 1, 5, 3}), &added);
    EXPECT_TRUE(added);
    EXPECT_EQ((std::vector<int>{1, 3, 5}), Items(d));
    d.AddSortedUniqueGrow(FromList({3, 1}), &added);
    EXPECT_FALSE(added);
    // Source and target are the same object, so the items being read must not be disturbed by the
    // array growing and shifting. Each value ends up twice.
    d.AddSortedGrow(d);
    EXPECT_EQ((std::vector<int>{1, 1, 3, 3, 5, 5}), Items(d));
}

TEST(KRIntArray, UniqueAppends)
{
    KRIntArray a;
    bool added = false;
    EXPECT_EQ(0, a.AddUniqueGrow(4, &added));
    EXPECT_TRUE(added);
    EXPECT_EQ(0, a.AddUniqueGrow(4, &added));
    EXPECT_FALSE(added);
    // 4 is present and the second 2 repeats the first, so a single item is appended, at the end
    // and not in sorted order.
    a.AddUniqueGrow(FromList({2, 4, 2}), &added);
    EXPECT_TRUE(added);
    EXPECT_EQ((std::vector<int>{4, 2}), Items(a));
    KRIntArray b;
    b.Alloc(1, -1, false);
    EXPECT_EQ(0, b.AddUnique(1, &added));
    EXPECT_THROW(b.AddUnique(2, &added), std::logic_error);
}

TEST(KRIntArray, SetOperations)
{
    KRIntArray a = FromList({1, 2, 2, 3});
    // Duplicates of the left array survive: both 2s stay because 2 occurs in the argument, whose 4
    // is not added.
    a.Intersect(FromList({2, 3, 4}));
    EXPECT_EQ((std::vector<int>{2, 2, 3}), Items(a));
    // An empty result also gives up the buffer, so a pointer taken from GetDataPtr earlier must
    // not be used afterwards.
    a.Intersect(KRIntArray());
    EXPECT_EQ(0, a.GetNumItems());
    EXPECT_EQ(nullptr, a.GetDataPtr());

    KRIntArray u = FromList({1, 2});
    u.Union(FromList({2, 3, 3}));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Items(u));

    // Many values at once give the same result as one by one.
    std::vector<int> many;
    // 7 and 13 share no factor, so 40 steps visit each of 0 to 12 at least three times. 3 is
    // already in big, which leaves 12 new values and 14 in total. Order is compared too, so first
    // occurrences must be appended in sequence.
    for (int i = 0; i < 40; ++i)
        many.push_back((i * 7) % 13);
    KRIntArray big = FromList({3, 100});
    KRIntArray expected = FromList({3, 100});
    big.Union(FromList(many));
    for (int v : many)
        expected.AddUniqueGrow(v);
    EXPECT_EQ(Items(expected), Items(big));
    EXPECT_EQ(14, big.GetNumItems()); // 0..12 and 100

    KRIntArray s = FromList({5, 1, 5, 2, 7});
    // Removes both copies of 5, keeps the order of the rest and ignores the 9 that is not there.
    s.Subtract(FromList({5, 7, 9}));
    EXPECT_EQ((std::vector<int>{1, 2}), Items(s));
    EXPECT_FALSE(s.DeleteByValue(9));
    EXPECT_TRUE(s.DeleteByValue(1));
    EXPECT_EQ((std::vector<int>{2}), Items(s));
}

TEST(KRIntArray, UniqueItemsAndDuplicateRemoval)
{
    KRIntArray a = FromList({5, 1, 5, 3});
    KRIntArray unique;
    // The result comes sorted and with capacity for just its three items. Filling it again from an
    // empty array clears the old content.
    a.GetUniqueItems(&unique);
    EXPECT_EQ((std::vector<int>{1, 3, 5}), Items(unique));
    EXPECT_EQ(3, unique.GetNumAllocated());
    KRIntArray().GetUniqueItems(&unique);
    EXPECT_EQ(0, unique.GetNumItems());

    KRIntArray b;
    b.Alloc(5, 16, false);
    for (int v : {3, 1, 3})
        b.Add(v);
    // The capacity of 5 and the growth step of 16 set above do not survive this call.
    b.RemoveDuplicates(false);
    EXPECT_EQ((std::vector<int>{1, 3}), Items(b));
    EXPECT_EQ(3, b.GetNumAllocated()); // the former item count
    EXPECT_EQ(4, b.GetGrowBy());       // automatic again
    KRIntArray c = FromList({1, 1});
    c.RemoveDuplicates(true);
    EXPECT_EQ((std::vector<int>{1}), Items(c));
}

TEST(KRIntArray, RangesAndStatistics)
{
    KRIntArray a = FromList({4, -2, 9, INT_MAX, 1});
    int lo = 0, hi = 0;
    // Start 0 with 3 covers positions 0 to 2, which keeps the INT_MAX at position 3 out even
    // though the flag is false. With -1 the whole array is read and the flag skips INT_MAX; if
    // nothing remains, the call returns false.
    EXPECT_TRUE(a.FindMinMax(&lo, &hi, 0, 3, false));
    EXPECT_EQ(-2, lo);
    EXPECT_EQ(9, hi);
    EXPECT_TRUE(a.FindMinMax(&lo, &hi, 0, -1, true));
    EXPECT_EQ(9, hi);
    EXPECT_FALSE(FromList({INT_MAX, INT_MAX}).FindMinMax(&lo, &hi, 0, -1, true));
    EXPECT_FALSE(KRIntArray().FindMinMax(&lo, &hi, 0, -1, false));

    // Unlike FindMinMax, a sum that meets an undefined item becomes undefined itself instead of
    // skipping it.
    EXPECT_EQ(INT_MAX, FromList({1, INT_MAX, 2}).Sum(0, -1, true));
    EXPECT_EQ(11, a.Sum(0, 3, false));
    EXPECT_FLOAT_EQ(1.5f, FromList({1, 2}).ComputeAverage(0, -1));
    EXPECT_FLOAT_EQ(0.0f, KRIntArray().ComputeAverage(0, -1));

    // Adding 1 to INT_MAX would overflow; with the flag set, undefined items stay as they are.
    a.Offset(1, true);
    EXPECT_EQ((std::vector<int>{5, -1, 10, INT_MAX, 2}), Items(a));
    a.SetRange(1, 2, 0);
    EXPECT_EQ((std::vector<int>{5, 0, 0, INT_MAX, 2}), Items(a));
    EXPECT_THROW(a.SetRange(5, 1, 0), std::logic_error);
}

TEST(KRIntArray, Reordering)
{
    KRIntArray a = FromList({0, 1, 2, 3});
    // Mirrors the range from position 1 to the last item: 1, 2, 3 turns into 3, 2, 1 and item 0
    // stays.
    a.SwapArrayRange(1, -1);
    EXPECT_EQ((std::vector<int>{0, 3, 2, 1}), Items(a));
    a.Swap(0, 3);
    EXPECT_EQ((std::vector<int>{1, 3, 2, 0}), Items(a));
    a.Reverse();
    EXPECT_EQ((std::vector<int>{0, 2, 3, 1}), Items(a));
    EXPECT_THROW(a.Swap(0, 4), std::logic_error);
    EXPECT_THROW(KRIntArray().Reverse(), std::logic_error);
}

TEST(KRIntArray, ConsecutiveRangeAndMake)
{
    KRIntArray a = FromList({9, 9, 9, 9, 9});
    // Only the first three items are overwritten, and the array does not shrink to them. An empty
    // array gets just the room asked for, as b shows.
    a.AssignConsecutive(3, 10);
    EXPECT_EQ((std::vector<int>{10, 11, 12, 9, 9}), Items(a));
    KRIntArray b;
    b.AssignConsecutive(4, 0);
    EXPECT_EQ(4, b.GetNumAllocated());
    // Runs of four and a rest, wrapping past the largest int.
    KRIntArray wrapped;
    // Six values lead up to INT_MAX, and the remaining five continue from INT_MIN.
    wrapped.AssignConsecutive(11, INT_MAX - 5);
    std::vector<int> expected;
    // The sum is formed in unsigned arithmetic because signed overflow is undefined behaviour in
    // C++.
    for (int i = 0; i < 11; ++i)
        expected.push_back(static_cast<int>(static_cast<unsigned int>(INT_MAX - 5) + static_cast<unsigned int>(i)));
    EXPECT_EQ(expected, Items(wrapped));

    KRIntArray range;
    a.GetRange(&range, 1, 3);
    EXPECT_EQ((std::vector<int>{11, 12, 9}), Items(range));
    EXPECT_EQ(3, range.GetNumAllocated());
    a.GetRange(&range, 3, -1);
    EXPECT_EQ((std::vector<int>{9, 9}), Items(range));

    // Make returns a heap object that the caller must delete. INT_MAX arguments are left out, so
    // Make(1, INT_MAX, 3) holds two items.
    std::unique_ptr<KRIntArray> made(KRIntArray::Make(4, 8));
    EXPECT_EQ((std::vector<int>{4, 8}), Items(*made));
    EXPECT_EQ(10, made->GetNumAllocated());
    EXPECT_EQ(9, made->GetGrowBy());
    std::unique_ptr<KRIntArray> skipped(KRIntArray::Make(1, INT_MAX, 3));
    EXPECT_EQ((std::vector<int>{1, 3}), Items(*skipped));
}

TEST(KRIntArray, CompactIndicesRenumbers)
{
    KRIntArray a = FromList({7, 2, 7, 9});
    KRIntArray mapping;
    int newMax = 0;
    // The distinct values 2, 7 and 9 become 0, 1 and 2 in ascending order. mapping is indexed by
    // the old value and so has 10 entries, for 0 to 9, with -1 where a value did not occur.
    // Passing -1 leaves the maximum to be found from the items.
    EXPECT_TRUE(a.CompactIndices(-1, &mapping, &newMax));
    EXPECT_EQ((std::vector<int>{1, 0, 1, 2}), Items(a));
    EXPECT_EQ((std::vector<int>{-1, -1, 0, -1, -1, -1, -1, 1, -1, 2}), Items(mapping));
    EXPECT_EQ(2, newMax);
    EXPECT_FALSE(KRIntArray().CompactIndices(-1, &mapping, &newMax));

    // An item beyond the given maximum is reported and left alone.
    KRIntArray b = FromList({1, 5});
    EXPECT_THROW(static_cast<void>(b.CompactIndices(3, &mapping, &newMax)), std::logic_error);
}

// Pins a mended fault: a search through a stale index went past what was indexed.
TEST(KRIntIndexArray, LookupThroughIndex)
{
    KRIntIndexArray a;
    for (int v : {30, 10, 20})
        a.AddGrow(v);
    // The result is the position in the unsorted array: 20 was added last, so 2. The non-const
    // call builds a missing index itself.
    EXPECT_EQ(2, a.IndexBinSearch(20));
    EXPECT_EQ(-1, a.IndexBinSearch(15));
    // The cast selects the const overload, which does not build an index and throws when items
    // have none. The tests use it to see whether an index exists.
    EXPECT_EQ(1, static_cast<const KRIntIndexArray&>(a).IndexBinSearch(10));
    a.Alloc(4, -1, false);
    EXPECT_THROW(static_cast<const KRIntIndexArray&>(a).IndexBinSearch(20), std::logic_error);
    EXPECT_EQ(-1, KRIntIndexArray().IndexBinSearch(1));
    EXPECT_FALSE(KRIntIndexArray().IndexSort());

    // Growth through AddGrow reallocates and so drops the index.
    KRIntIndexArray b;
    b.Alloc(1, 0, false);
    b.AddGrow(5);
    EXPECT_TRUE(b.IndexSort());
    // The one slot is taken, so this add reallocates. The non-const lookup at the end sorts anew
    // and finds 6 at position 1.
    b.AddGrow(6);
    EXPECT_THROW(static_cast<const KRIntIndexArray&>(b).IndexBinSearch(5), std::logic_error);
    EXPECT_EQ(1, b.IndexBinSearch(6));
}

TEST(KRIntIndexArray, AssignmentCopiesIndexWithAutomaticStep)
{
    KRIntIndexArray a;
    a.Alloc(8, 16, false);
    for (int v : {3, 1, 2})
        a.Add(v);
    EXPECT_TRUE(a.IndexSort());
    KRIntIndexArray b;
    // Capacity 8 and the sorted index come along, so the const lookup works on b without another
    // IndexSort.
    b = a;
    EXPECT_EQ(3, b.GetNumItems());
    EXPECT_EQ(8, b.GetNumAllocated());
    EXPECT_EQ(4, b.GetGrowBy()); // automatic, not the source's 16
    EXPECT_EQ(0, static_cast<const KRIntIndexArray&>(b).IndexBinSearch(3));
    KRIntIndexArray c(a);
    EXPECT_EQ(2, static_cast<const KRIntIndexArray&>(c).IndexBinSearch(2));
}

TEST(KRSortedIntArray, LooksUpWithoutOwning)
{
    KRIntArray values = FromList({40, 10, 30, 20});
    {
        // The inner scope destroys the lookup before the item count is read, so the check sees the
        // array as the destructor left it.
        KRSortedIntArray lookup(&values);
        EXPECT_EQ(2, lookup.IndexBinSearch(30));
        EXPECT_EQ(-1, lookup.IndexBinSearch(25));
    }
    EXPECT_EQ(4, values.GetNumItems());

    const int raw[3] = {7, 3, 5};
    {
        KRSortedIntArray lookup(raw, 3);
        EXPECT_EQ(1, lookup.IndexBinSearch(3));
        EXPECT_EQ(0, lookup.IndexBinSearch(7));
    }
    EXPECT_EQ(7, raw[0]); // the caller's buffer survives

    KRIntArray sorted = FromList({1, 2, 3});
    KRSortedIntArray lookup(&sorted);
    EXPECT_EQ(2, lookup.IndexBinSearch(3));
    KRIntArray empty;
    KRSortedIntArray none(&empty);
    EXPECT_EQ(-1, none.IndexBinSearch(3));
}
