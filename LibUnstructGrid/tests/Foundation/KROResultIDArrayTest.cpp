/*
 * Checks two arrays of compound ids through their public calls: one holds pairs of result and
 * section id, the other part instance ids made of state, model, geometry and part id. The result
 * tests build an array from plain integer pairs, run an operation and turn the contents back into
 * pairs, so one comparison covers values, order and count. Broken preconditions are expected to
 * surface as std::logic_error, and several tests then check that the item count did not change.
 * Item count and allocated count are checked separately because the arrays let them differ.
 */
#include "EngineTestSupport.h"
#include "Foundation/KROPartInstanceIDArray.h"
#include "Foundation/KROResultIDArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using IdPairs = std::vector<std::pair<int, int>>;

// AddGrow makes room as needed, so no Alloc comes first; entries keep the given order and
// duplicates stay in.
KRResultIDArray ResultIDs(const IdPairs& entries)
{
    KRResultIDArray a;
    for (const auto& e : entries)
        a.AddGrow(KRResultID(e.first, e.second));
    return a;
}

// Plain pairs compare by first and then second, the same order the array is expected to sort by.
IdPairs Entries(const KRResultIDArray& a)
{
    IdPairs v;
    for (int i = 0; i < a.GetNumItems(); ++i)
        v.emplace_back(a.Get(i).iID, a.Get(i).iSectionID);
    return v;
}

} // namespace

TEST(KRResultIDArray, SortsByResultThenSection)
{
    struct Case { IdPairs entries; IdPairs sorted; };
    // Besides a mixed list, the cases cover one entry, equal pairs (both copies of {2, 1} must
    // survive), negative ids sorted by sign, and an empty array.
    const Case cases[] = {
        {{{3, 1}, {1, 2}, {1, 0}, {3, 0}}, {{1, 0}, {1, 2}, {3, 0}, {3, 1}}},
        {{{5, 5}}, {{5, 5}}},
        {{{2, 9}, {2, 1}, {2, 5}, {2, 1}}, {{2, 1}, {2, 1}, {2, 5}, {2, 9}}},
        {{{-1, 0}, {0, -1}, {-1, -2}}, {{-1, -2}, {-1, 0}, {0, -1}}},
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        KRResultIDArray a = ResultIDs(c.entries);
        a.Sort(false);
        EXPECT_EQ(c.sorted, Entries(a));
        EXPECT_TRUE(a.IsSorted());
        EXPECT_EQ(a.GetResultIDs().GetNumItems(), a.GetSectionIDs().GetNumItems());
    }
    // The results are equal here and only the sections fall from 2 to 1, so IsSorted must look at
    // the section as well.
    EXPECT_FALSE(ResultIDs({{1, 2}, {1, 1}}).IsSorted());
}

TEST(KRResultIDArray, SortsLongRunsOfEqualResults)
{
    // Many sections per result: more than the short-range sort handles.
    IdPairs entries;
    // The results cycle through 0, 1 and 2, giving 1000 entries each. Sections repeat only when i
    // differs by a multiple of 1009, and within one result i moves in steps of 3, so a repeat
    // would need a distance of 3027. All pairs are therefore distinct and the sorted order is
    // unique.
    for (int i = 0; i < 3000; ++i)
        entries.emplace_back((i * 7) % 3, (i * 7919) % 1009);
    KRResultIDArray a = ResultIDs(entries);
    a.Sort();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, Entries(a));
    // Growing one entry at a time must end at exactly 3000 slots; doubling from 1 would have ended
    // at 4096.
    EXPECT_EQ(3000, a.GetNumAllocated());
}

TEST(KRResultIDArray, AddsAndFindsUniqueEntries)
{
    KRResultIDArray a = ResultIDs({{1, 0}, {2, 0}, {1, 1}});
    struct Case { KRResultID id; int start; int expected; };
    // The start index is inclusive: {2, 0} at index 1 is found from 1, while {1, 0} at index 0 is
    // missed from there.
    const Case cases[] = {
        {KRResultID(1, 1), 0, 2},
        {KRResultID(1, 0), 1, -1},
        {KRResultID(2, 0), 1, 1},
        {KRResultID(2, 1), 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, a.Find(c.id, c.start)) << c.id.iID << "," << c.id.iSectionID;
    EXPECT_EQ(-1, KRResultIDArray().Find(KRResultID(1, 0), 0));

    // Starts as true so that the duplicate passes only if the call itself writes false.
    bool added = true;
    const KRResultIDArray before = a;
    a.AddUniqueGrow(KRResultID(2, 0), &added);
    EXPECT_FALSE(added);
    EXPECT_TRUE(a == before);
    a.AddUniqueGrow(KRResultID(2, 1), &added);
    EXPECT_TRUE(added);
    EXPECT_EQ(3, a.Find(KRResultID(2, 1), 0));
    a.AddUniqueGrow(KRResultID(7, 7));

    // The array forms only ever raise the flag.
    added = false;
    a.AddUniqueGrow(ResultIDs({{1, 0}, {2, 1}}), &added);
    EXPECT_FALSE(added);
    // The first {9, 9} is appended and the second is then a duplicate of it, so the entry appears
    // once in the list below.
    a.AddUniqueGrow(ResultIDs({{1, 0}, {9, 9}, {9, 9}}), &added);
    EXPECT_TRUE(added);
    EXPECT_EQ((IdPairs{{1, 0}, {2, 0}, {1, 1}, {2, 1}, {7, 7}, {9, 9}}), Entries(a));

    KRResultIDArray fixed;
    // AddUnique works within the allocated two slots. The array form skips {1, 1}, which is
    // already there, so {3, 3} takes the last slot and the next new id has no room.
    fixed.Alloc(2);
    fixed.AddUnique(KRResultID(1, 1), &added);
    fixed.AddUnique(ResultIDs({{1, 1}, {3, 3}}), &added);
    EXPECT_EQ((IdPairs{{1, 1}, {3, 3}}), Entries(fixed));
    EXPECT_THROW(fixed.AddUnique(KRResultID(4, 4)), std::logic_error);
    EXPECT_EQ(2, fixed.GetNumItems());
}

TEST(KRResultIDArray, RemovesEntries)
{
    KRResultIDArray a = ResultIDs({{-1, 0}, {2, 0}, {-1, 1}});
    a.DeleteNoResults();
    EXPECT_EQ((IdPairs{{2, 0}}), Entries(a));

    // An id of -5 goes the same way as -1, while result 0 counts as a real result and stays.
    KRResultIDArray b = ResultIDs({{0, 0}, {-5, 1}, {1, 1}, {-1, 2}, {2, 2}});
    b.DeleteNoResults();
    EXPECT_EQ((IdPairs{{0, 0}, {1, 1}, {2, 2}}), Entries(b));
    // A count of -1 deletes from the index to the end, here the entries at 1 and 2.
    b.Delete(1, -1);
    EXPECT_EQ((IdPairs{{0, 0}}), Entries(b));
    b.Delete(0);
    EXPECT_EQ(0, b.GetNumItems());
    EXPECT_THROW(b.Delete(0, 1), std::logic_error);
    // A negative index is refused even when nothing would be deleted.
    EXPECT_THROW(b.Delete(-1, 0), std::logic_error);
}

TEST(KRResultIDArray, StorageAndAccessStayInStep)
{
    KRResultIDArray a;
    // With the last argument true, Alloc also sets the item count to 3, which is what lets Set
    // write to index 0 without an Add.
    a.Alloc(3, -1, true);
    EXPECT_EQ(3, a.GetNumItems());
    a.Set(0, KRResultID(4, 5));
    EXPECT_EQ(KRResultID(4, 5), a.Get(0));
    a.SetNumItems(1);
    // Realloc(-1) trims the storage to the item count, from three slots to one, so the Add below
    // finds the array full.
    a.Realloc(-1);
    EXPECT_EQ(1, a.GetNumAllocated());
    EXPECT_THROW(a.Add(KRResultID(1, 1)), std::logic_error);   // never grows
    EXPECT_EQ(1, a.GetNumItems());

    KRResultIDArray copy(a);
    EXPECT_TRUE(copy == a);
    // Changing the copy must not reach the source, or the two would still compare equal.
    copy.Set(0, KRResultID(4, 6));
    EXPECT_TRUE(copy != a);
    a = copy;
    EXPECT_EQ(KRResultID(4, 6), a.Get(0));
    const KRResultIDArray& self = a;
    // Assigning an array to itself is rejected as an error rather than ignored.
    EXPECT_THROW(a = self, std::logic_error);
    EXPECT_THROW(a.Get(1), std::logic_error);
    a.Free();
    EXPECT_EQ(0, a.GetNumAllocated());
}

TEST(KRPartInstanceIDArray, AddsAndFindsWithTheComparisonFlags)
{
    KRPartInstanceIDArray a;
    a.AddGrow(KRPartInstanceID(1, 0, 3, 4));
    a.AddGrow(KRPartInstanceID(2, 0, 3, 4));
    a.AddGrow(KRPartInstanceID(2, 1, 3, 4));
    a.AddGrow(KRPartInstanceID(2, 1, 3, 5));
    ASSERT_EQ(4, a.GetNumItems());
    const KRPartInstanceID third = a.Get(2);
    EXPECT_EQ(2, third.iStateID);
    EXPECT_EQ(1, third.iModelID);
    EXPECT_EQ(3, third.iGeometryID);
    EXPECT_EQ(4, third.iID);

    struct Case { KRPartInstanceID id; bool state, model, wildcard; int expected; };
    // The entries are {1,0,3,4}, {2,0,3,4}, {2,1,3,4} and {2,1,3,5}, and the first match wins.
    // With the state flag on, {2,9,3,4} passes over index 0 for its state and stops at 1, its
    // model being ignored. With wildcards on, -1 in the sought id matches any value, so {2,1,3,-1}
    // stops at 2; with them off it finds nothing.
    const Case cases[] = {
        {KRPartInstanceID(9, 9, 3, 4), false, false, false, 0},   // part ids only
        {KRPartInstanceID(2, 9, 3, 4), true, false, false, 1},
        {KRPartInstanceID(2, 1, 3, 4), true, true, false, 2},
        {KRPartInstanceID(9, 1, 3, 4), false, true, false, 2},
        {KRPartInstanceID(2, 1, 3, -1), true, true, true, 2},
        {KRPartInstanceID(2, 1, 3, -1), true, true, false, -1},
        {KRPartInstanceID(-1, -1, 3, 5), true, true, true, 3},
        {KRPartInstanceID(1, 0, 4, 4), false, false, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, a.Find(c.id, c.state, c.model, c.wildcard));
    EXPECT_EQ(-1, KRPartInstanceIDArray().Find(KRPartInstanceID(1, 0, 3, 4), false, false, true));
}

TEST(KRPartInstanceIDArray, StorageAndAssertions)
{
    KRPartInstanceIDArray a;
    a.Alloc(2);
    a.Add(KRPartInstanceID(1, 2, 3, 4));
    a.Add(KRPartInstanceID(5, 6, 7, 8));
    EXPECT_THROW(a.Add(KRPartInstanceID(0, 0, 0, 0)), std::logic_error);
    EXPECT_EQ(2, a.GetNumItems());
    EXPECT_THROW(a.Get(2), std::logic_error);
    EXPECT_THROW(a.Alloc(0), std::logic_error);
    EXPECT_THROW(a.Realloc(-2), std::logic_error);
    EXPECT_THROW(a.SetNumItems(-1), std::logic_error);

    KRPartInstanceIDArray copy(a);
    EXPECT_EQ(1, copy.Find(KRPartInstanceID(5, 6, 7, 8), true, true, false));
    a.Realloc(5);
    a.SetNumItems(1);
    EXPECT_EQ(5, a.GetNumAllocated());
    // Assignment takes over the allocated size along with the items, so the copy goes from two
    // items in two slots to one item in five.
    copy = a;
    EXPECT_EQ(1, copy.GetNumItems());
    EXPECT_EQ(5, copy.GetNumAllocated());
    const KRPartInstanceIDArray& self = copy;
    EXPECT_THROW(copy = self, std::logic_error);
    a.Free();
    EXPECT_EQ(0, a.GetNumItems());
    EXPECT_EQ(0, a.GetNumAllocated());
}
