/*
 * Checks an array of nullable strings: growth, arguments that refer into the array's own buffer,
 * buffer ownership, searching, sorting, splitting and joining. Strings() builds an array from a
 * literal list and Texts() turns the result back into wide strings, so that many tests compare
 * whole arrays in one expectation. A failed engine assertion normally arrives as std::logic_error.
 * While a ContinueOnAssert object is in scope the call returns instead, and the test checks the
 * result and what was left behind.
 */
#include "EngineTestSupport.h"
#include "ExpectAssert.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROStringArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// nullptr in a list stands for a null (unset) string.
KRStringArray Strings(const std::vector<const wchar_t*>& items)
{
    // AddGrow enlarges the buffer in steps, so the result often has spare slots: five items leave
    // eight allocated. A test that needs a full array must use a multiple of four items or trim
    // the array first.
    KRStringArray a;
    for (const wchar_t* psz : items)
        a.AddGrow(psz ? KRString(psz) : KRString());
    return a;
}

// Items as text; a null item reads "<null>" so that it differs from "".
std::vector<std::wstring> Texts(const KRStringArray& a)
{
    std::vector<std::wstring> v;
    // Walks the items only; strings in the slots behind them do not show up here until SetNumItems
    // raises the count.
    for (int i = 0; i < a.GetNumItems(); ++i)
        v.push_back(a[i].IsNull() ? std::wstring(L"<null>") : std::wstring(~a[i]));
    return v;
}

using W = std::vector<std::wstring>;

} // namespace

// --- Storage ----------------------------------------------------------------

TEST(KRStringArray, GrowsByTheEngineStep)
{
    KRStringArray a;
    std::vector<int> allocations;
    for (int i = 0; i < 41; ++i)
    {
        a.AddGrow(KRString(i));
        // Notes the capacity only when it changes, so the list holds one entry for each growth
        // step.
        if (allocations.empty() || allocations.back() != a.GetNumAllocated())
            allocations.push_back(a.GetNumAllocated());
    }
    // It takes 41 items to see the first step wider than four: the buffer of 40 is full and grows
    // by five to 45.
    EXPECT_EQ((std::vector<int>{4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 45}), allocations);
    for (int i = 0; i < 41; ++i)
        EXPECT_EQ(KRString(i), a[i]);
}

TEST(KRStringArray, NewSlotsHoldNullStrings)
{
    KRStringArray a;
    // On an empty array index 10 makes 11 items and 14 slots, the index plus the automatic step of
    // four. Slots 0 to 9 were not assigned by the caller.
    a.SetAtGrow(10, L"x");
    EXPECT_EQ(14, a.GetNumAllocated());
    EXPECT_EQ(11, a.GetNumItems());
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(a[i].IsNull()) << i;
    EXPECT_EQ(KRString(L"x"), a[10]);

    KRStringArray b;
    // Here the slots come from Alloc directly, without a write by index, and must be null as well.
    b.Alloc(3, -1, true);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(b[i].IsNull());
}

TEST(KRStringArray, GrowingWithAnOwnItemKeepsTheValue)
{
    // The value refers into the buffer that the growth replaces.
    KRStringArray a = Strings({L"a", L"b", L"c", L"d"});
    // A precondition for the rest: only a full buffer makes the next AddGrow replace it while the
    // argument still refers to a[0].
    ASSERT_EQ(4, a.GetNumAllocated());
    a.AddGrow(a[0]);
    // Five of eight slots are used, so the buffer stays, but the insertion moves the very item the
    // argument refers to from index 4 to 5. The array goes from a b c d a to a a b c d a.
    a.Insert(1, a[4]);
    // Index 9 lies beyond the eight slots, so the buffer is replaced once more while the argument
    // refers to the b at index 2. Items 6 to 8 arise as null strings.
    a.SetAtGrow(9, a[2]);
    EXPECT_EQ((W{L"a", L"a", L"b", L"c", L"d", L"a", L"<null>", L"<null>", L"<null>", L"b"}), Texts(a));
    // The array is both source and target. Its ten items appear twice, so the b from index 9 is
    // found at 9 and at 19.
    a.Insert(0, a);
    EXPECT_EQ(20, a.GetNumItems());
    EXPECT_EQ(KRString(L"b"), a[19]);
    EXPECT_EQ(KRString(L"b"), a[9]);
}

TEST(KRStringArray, ReallocAndAllocKeepOrDropContents)
{
    KRStringArray a;
    a.Alloc(8, 5);
    a.Add(L"p");
    a.Add(L"q");
    a.Add(L"r");
    // The same explicit size keeps the buffer and the step; only the flag applies.
    a.Realloc(8, 2, false);
    EXPECT_EQ(5, a.GetGrowBy());
    // A size of -1 trims the buffer to the items, three here, and drops the explicit step of 5.
    a.Realloc(-1);
    EXPECT_EQ(3, a.GetNumAllocated());
    EXPECT_EQ(4, a.GetGrowBy());   // the automatic step again
    EXPECT_EQ((W{L"p", L"q", L"r"}), Texts(a));
    // A size below the number of items cuts the list: r is lost and the count falls to two.
    a.Realloc(2);
    EXPECT_EQ((W{L"p", L"q"}), Texts(a));
    a.Alloc(2);
    EXPECT_EQ(0, a.GetNumItems());
    // Alloc with the size already in use reset the count but left the strings in their slots, and
    // SetNumItems does not clear what it uncovers. Both old values are therefore back.
    a.SetNumItems(2);
    EXPECT_EQ((W{L"p", L"q"}), Texts(a));

    KRStringArray b;
    b.Alloc(8);
    // With no items, trimming to fit releases the whole buffer, which leaves StealData nothing but
    // a null pointer to return.
    b.Realloc(-1);
    EXPECT_EQ(0, b.GetNumAllocated());
    EXPECT_EQ(nullptr, b.StealData());
}

TEST(KRStringArray, DeleteAndSlidingWindow)
{
    KRStringArray a = Strings({L"a", L"b", L"c", L"d", L"e"});
    a.Delete(1, 2);
    EXPECT_EQ((W{L"a", L"d", L"e"}), Texts(a));
    // Slots behind the items keep their strings.
    a.SetNumItems(5);
    // Delete moved d and e down to slots 1 and 2 and left slots 3 and 4 as they were, so the
    // raised count shows the two strings twice.
    EXPECT_EQ((W{L"a", L"d", L"e", L"d", L"e"}), Texts(a));
    // A count of -1 removes everything from the index to the end.
    a.Delete(2, -1);
    EXPECT_EQ((W{L"a", L"d"}), Texts(a));
    // Two items from index 1 would reach past the end of a list of two.
    EXPECT_THROW(a.Delete(1, 2), std::logic_error);

    KRStringArray w = Strings({L"x", L"y", L"z"});
    w.AddKeepNumItems(L"w");
    EXPECT_EQ((W{L"y", L"z", L"w"}), Texts(w));
    // The argument refers to the item that drops out of the window. Its value y must outlast the
    // shift to be stored at the end.
    w.AddKeepNumItems(w[0]);
    EXPECT_EQ((W{L"z", L"w", L"y"}), Texts(w));
}

TEST(KRStringArray, AssignmentCopiesEverySlotAndKeepsTheTargetStep)
{
    KRStringArray src;
    src.Alloc(4, 16);
    src.Add(L"a");
    src.Add(L"b");
    // Raising the count opens slots 2 and 3 for writing by index. Lowering it again below leaves a
    // string in slot 2 that is no longer an item.
    src.SetNumItems(4);
    src[2] = L"hidden";
    src.SetNumItems(2);

    KRStringArray dst;
    dst = src;
    EXPECT_EQ(4, dst.GetGrowBy());   // automatic, not the source's 16
    EXPECT_EQ(4, dst.GetNumAllocated());
    EXPECT_EQ(2, dst.GetNumItems());
    // Uncovers slot 2 of the target, which has to hold the source's string although the source did
    // not count it as an item.
    dst.SetNumItems(3);
    EXPECT_EQ(KRString(L"hidden"), dst[2]);

    const KRStringArray copy(src);
    EXPECT_TRUE(copy == src);
    EXPECT_EQ(4, copy.GetNumAllocated());

    // Null and empty items differ.
    EXPECT_FALSE(Strings({nullptr}) == Strings({L""}));
    EXPECT_TRUE(Strings({nullptr, L"a"}) == Strings({nullptr, L"a"}));
}

TEST(KRStringArray, AddArraysAndCopyData)
{
    KRStringArray a = Strings({L"a", L"b"});
    // The array is its own source, so the number of items to append has to be the two from before
    // the call.
    a.AddGrow(a);
    EXPECT_EQ((W{L"a", L"b", L"a", L"b"}), Texts(a));
    a.Insert(1, Strings({L"x", L"y"}));
    EXPECT_EQ((W{L"a", L"x", L"y", L"b", L"a", L"b"}), Texts(a));

    KRStringArray full;
    full.Alloc(2);
    full.Add(L"p");
    // One of the two slots is free and two items are to go in. Add does not enlarge the buffer,
    // unlike AddGrow.
    EXPECT_THROW(full.Add(Strings({L"q", L"r"})), std::logic_error);

    const KRString values[] = {L"m", L"n"};
    KRStringArray c;
    // Copies two values to index 5. The buffer becomes exactly 5 + 2 = 7 slots, and the gap in
    // front is filled with null items.
    c.CopyData(values, 2, 5);
    EXPECT_EQ(7, c.GetNumAllocated());
    EXPECT_EQ((W{L"<null>", L"<null>", L"<null>", L"<null>", L"<null>", L"m", L"n"}), Texts(c));
    // Overlapping copies within the own buffer.
    c.CopyData(&c[5], 2, 6);
    EXPECT_EQ((W{L"<null>", L"<null>", L"<null>", L"<null>", L"<null>", L"m", L"m", L"n"}), Texts(c));
}

TEST(KRStringArray, BorrowedAndAdoptedBuffers)
{
    KRString shared[2] = {L"s0", L"s1"};
    {
        KRStringArray a;
        // The array works directly on the caller's memory without owning it. Neither Free nor the
        // destructor may delete it, as it is a local array, and the inner block lets the
        // destructor run before the last check.
        a.SetSharedDataPtr(shared, 2);
        a[1] = L"changed";
        a.Free();
        EXPECT_EQ(0, a.GetNumItems());
        // After Free the array is detached, so this item goes to a buffer of its own and leaves
        // the shared strings alone.
        a.AddGrow(L"own");
    }
    EXPECT_EQ(KRString(L"changed"), shared[1]);

    KRStringArray b;
    // Ownership passes to the array here, which is why the buffer comes from new[].
    b.SetDataPtr(new KRString[3], 3);
    b.SetAllItems(L"z");
    EXPECT_EQ((W{L"z", L"z", L"z"}), Texts(b));
    // StealData hands ownership back to the caller, who has to use delete[]; the unique_ptr for
    // arrays does so. The array is left without a buffer, so filling it afterwards fails an
    // assertion.
    std::unique_ptr<KRString[]> stolen(b.StealData());
    EXPECT_EQ(KRString(L"z"), stolen[2]);
    EXPECT_EQ(0, b.GetNumAllocated());
    EXPECT_THROW(b.SetAllItems(L"y"), std::logic_error);
}

// Pins a mended fault: under the continue action bad indices were read or written after the report.
TEST(KRStringArray, BadIndexesAreReportedAndHarmless)
{
    KRStringArray a = Strings({L"a"});
    // Get is bounded by the number of items, not by the buffer: index 1 fails although four slots
    // are allocated.
    EXPECT_THROW(a.Get(1), std::logic_error);
    EXPECT_THROW(a.Set(-1, L"x"), std::logic_error);
    krtest::ContinueOnAssert cont;
    // Index 5 is beyond the buffer too. When the assertion lets the call go on, the written value
    // must not turn up anywhere, neither in the items nor in a later read of the same index.
    a[5] = L"lost";
    EXPECT_TRUE(a.Get(5).IsNull());
    a.Insert(3, L"x");
    EXPECT_EQ((W{L"a"}), Texts(a));
}

// --- Searching --------------------------------------------------------------

TEST(KRStringArray, FindExactOrIgnoringCase)
{
    struct Case { const wchar_t* value; int start; bool caseSensitive; int expected; };
    const KRStringArray a = Strings({L"ABC", L"abc", nullptr, L"", L"abcd"});
    // The start index is inclusive. ABC from 1 ignoring case passes over item 0 and finds abc at
    // 1, while from 2 only abcd is left, which is not equal as a whole.
    const Case cases[] = {
        {L"abc", 0, true, 1},
        {L"abc", 0, false, 0},
        {L"ABC", 1, false, 1},
        {L"AbC", 2, false, -1},
        {L"", 0, true, 3},         // an empty string is not the null item
        {L"ABCD", 0, false, 4},
        {L"ab", 0, false, -1},     // whole strings only
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, a.Find(c.value, c.start, c.caseSensitive)) << c.value << " from " << c.start;
    // A null search value finds the null item at 2, not the empty string at 3.
    EXPECT_EQ(2, a.Find(KRString(), 0, true));
    EXPECT_EQ(-1, KRStringArray().Find(L"abc"));
}

// Pins a mended fault: an unset item failed an assertion; it counts as empty text.
TEST(KRStringArray, FindSubstringSkipsUnsetItems)
{
    // Unset items occur normally: new slots and kept blank tokens.
    KRStringArray a = Strings({nullptr, L"xAby", L"", L"zzab"});
    // Writing index 6 behind four items leaves items 4 and 5 unset, so the search has to pass over
    // null strings at the front and in the middle.
    a.SetAtGrow(6, L"ab");
    struct Case { const wchar_t* text; int start; bool caseSensitive; int expected, expectedPos; };
    // The search takes the first item that contains the text and reports where in that item it
    // begins: ab ignoring case is found in xAby at position 1. Empty text matches nothing.
    const Case cases[] = {
        {L"ab", 0, true, 3, 2},
        {L"ab", 0, false, 1, 1},
        {L"ab", 4, true, 6, 0},
        {L"q", 0, false, -1, -1},
        {L"", 0, true, -1, -1},
    };
    for (const Case& c : cases)
    {
        // A value that no case expects, so a miss has to write -1 and cannot leave the variable
        // untouched.
        int pos = 99;
        EXPECT_EQ(c.expected, a.FindSubstring(c.text, c.start, c.caseSensitive, &pos)) << c.text;
        EXPECT_EQ(c.expectedPos, pos) << c.text;
    }
    EXPECT_EQ(-1, KRStringArray().FindSubstring(L"a"));
}

TEST(KRStringArray, BestSubstringMatchStartsEarliest)
{
    struct Case { std::vector<const wchar_t*> items; const wchar_t* text; int expected, expectedCount; };
    // The item whose match begins furthest to the left wins, and the first of equals is returned.
    // In the first case ab and abz both match at position 0, so the index is 1 and the count 2.
    // The second case shows that letter case is ignored: yAB matches at 1, before xxab at 2.
    const Case cases[] = {
        {{L"xxab", L"ab", L"yab", L"abz"}, L"ab", 1, 2},
        {{L"xxab", L"yAB", nullptr}, L"ab", 1, 1},
        {{L"x", nullptr}, L"ab", -1, 0},
        {{}, L"ab", -1, 0},
    };
    for (const Case& c : cases)
    {
        int count = 99;
        EXPECT_EQ(c.expected, Strings(c.items).FindSubstringBestMatch(c.text, &count)) << c.text;
        EXPECT_EQ(c.expectedCount, count);
    }
}

TEST(KRStringArray, BinarySearchOverPrefixes)
{
    // The items must be in ascending order, as the search halves the range.
    const KRStringArray a = Strings({L"aa", L"ab1", L"ab2", L"b"});
    struct Case { const wchar_t* text; int charCount, start, stop; int expected, expectedFirst, expectedCount; };
    // charCount limits how many characters are compared: ab with 2 matches ab1 and ab2, with -1 it
    // needs an equal whole string and finds none. A stop of -1 means up to the last item.
    const Case cases[] = {
        {L"ab", 2, 0, -1, 1, 1, 2},
        {L"ab", -1, 0, -1, -1, -1, 0},
        {L"b", -1, 0, -1, 3, 3, 1},
        {L"aa", -1, 0, -1, 0, 0, 1},
        {L"ab", 2, 2, 3, 2, 2, 1},   // the range limits the widening
        {L"c", -1, 0, -1, -1, -1, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, a.BinSearch(c.text, c.charCount, c.start, c.stop)) << c.text;
        int count = 99;
        EXPECT_EQ(c.expectedFirst, a.BinSearchAllMatches(c.text, c.charCount, c.start, c.stop, &count)) << c.text;
        EXPECT_EQ(c.expectedCount, count) << c.text;
    }
    EXPECT_EQ(-1, KRStringArray().BinSearch(L"a"));
    // The range is checked before the search: stop 1 lies before start 2, and the next call's stop
    // 4 is past the last index, 3.
    EXPECT_THROW(a.BinSearch(L"a", -1, 2, 1), std::logic_error);
    EXPECT_THROW(a.BinSearch(L"a", -1, 0, 4), std::logic_error);
    krtest::ContinueOnAssert cont;
    EXPECT_EQ(-1, a.BinSearch(L"a", -1, 0, 4));
    EXPECT_EQ(-1, a.BinSearchAllMatches(L"a", -1, -3, 9));
}

// --- Ordering ---------------------------------------------------------------

TEST(KRStringArray, SortsAndIndexes)
{
    struct Case { std::vector<const wchar_t*> items; W sorted; };
    // The order goes by character code, so capitals come before small letters, and null strings
    // come first.
    const Case cases[] = {
        {{L"b", L"a", L"c"}, {L"a", L"b", L"c"}},
        {{L"B", L"a", L"A"}, {L"A", L"B", L"a"}},
        {{L"x"}, {L"x"}},
        {{L"b", nullptr, L"a"}, {L"<null>", L"a", L"b"}},
    };
    for (const Case& c : cases)
    {
        KRStringArray a = Strings(c.items);
        // The caller owns the returned index array. It has to be used before Sort below, since its
        // numbers refer to the unsorted positions.
        std::unique_ptr<int[]> index(a.GetSortedIndex(true));
        W byIndex;
        for (int i = 0; i < a.GetNumItems(); ++i)
            byIndex.push_back(a[index[i]].IsNull() ? L"<null>" : ~a[index[i]]);
        EXPECT_EQ(c.sorted, byIndex);
        a.Sort(false);
        EXPECT_EQ(c.sorted, Texts(a));
        EXPECT_TRUE(a.IsSorted());
    }
    KRStringArray empty;
    // An empty array has no buffer. Sort accepts that, whereas GetSortedIndex fails an assertion.
    empty.Sort();
    EXPECT_THROW(empty.GetSortedIndex(), std::logic_error);
}

TEST(KRStringArray, RemoveDuplicatesKeepsOneOfEach)
{
    struct Case { std::vector<const wchar_t*> items; bool sorted; W expected; };
    // With the flag false the items are sorted first, so b a b comes back as a b. With true only
    // neighbours are compared, and a b a keeps both a's. A null item and an empty one are not
    // duplicates of each other.
    const Case cases[] = {
        {{L"b", L"a", L"b"}, false, {L"a", L"b"}},
        {{L"c", L"a", L"b"}, false, {L"a", L"b", L"c"}},
        {{L"a", L"a", L"a"}, true, {L"a"}},
        {{L"a", L"b", L"a"}, true, {L"a", L"b", L"a"}},   // trusted as sorted
        {{nullptr, L"", L"x", L"x"}, true, {L"<null>", L"", L"x"}},
        {{}, false, {}},
    };
    for (const Case& c : cases)
    {
        KRStringArray a = Strings(c.items);
        a.RemoveDuplicates(c.sorted);
        EXPECT_EQ(c.expected, Texts(a));
    }
    KRStringArray a = Strings({L"c", L"a", L"b"});
    // There is nothing to remove here, and the call must leave the size of the buffer as it was.
    const int allocated = a.GetNumAllocated();
    a.RemoveDuplicates(false);
    EXPECT_EQ(allocated, a.GetNumAllocated());
}

// --- Splitting --------------------------------------------------------------

TEST(KRStringArray, SplitsAtASeparatorString)
{
    struct Case { const wchar_t* text; const wchar_t* separator; bool trim, keepBlank; W tokens; };
    // Blank covers whitespace as well as empty text, even without trimming: a, ,b loses its middle
    // token when blanks are not kept. An empty token between separators is an empty string, but an
    // empty text with keepBlank gives a single null item.
    const Case cases[] = {
        {L"a,,b", L",", false, false, {L"a", L"b"}},
        {L"a,,b", L",", false, true, {L"a", L"", L"b"}},
        {L"a,b,", L",", false, false, {L"a", L"b"}},
        {L"a,b,", L",", false, true, {L"a", L"b"}},     // no token after a final separator
        {L"a, ", L",", false, true, {L"a"}},            // nor a blank one
        {L",a", L",", false, true, {L"", L"a"}},
        {L",a", L",", false, false, {L"a"}},
        {L"", L",", false, true, {L"<null>"}},
        {L"", L",", false, false, {}},
        {L" a , b ", L",", true, false, {L"a", L"b"}},
        {L" a , b ", L",", false, false, {L" a ", L" b "}},
        {L"a, ,b", L",", true, true, {L"a", L"", L"b"}},
        {L"a, ,b", L",", false, false, {L"a", L"b"}},
        {L"a::b:c", L"::", false, false, {L"a", L"b:c"}},
    };
    for (const Case& c : cases)
    {
        // SetFromString appends to what the array holds, as the check after the loop shows, so
        // each case needs a new array.
        KRStringArray a;
        a.SetFromString(c.text, c.separator, c.trim, c.keepBlank);
        EXPECT_EQ(c.tokens, Texts(a)) << c.text << " trim " << c.trim << " keep " << c.keepBlank;
    }
    KRStringArray appended = Strings({L"x"});
    appended.SetFromString(L"y,z", L",", false, false);
    EXPECT_EQ((W{L"x", L"y", L"z"}), Texts(appended));
}

TEST(KRStringArray, SplitsOutsideDoubleQuotes)
{
    struct Case { const wchar_t* text; bool trim, keepBlank; W tokens; };
    // A separator between double quotes does not split, and the quotes are left out of the token:
    // "p,q" becomes the one token p,q.
    const Case cases[] = {
        {L"x,\"p,q\",y", false, false, {L"x", L"p,q", L"y"}},
        {L"\"a\" , b", true, false, {L"a", L"b"}},
        {L"\"open,x", false, false, {L"open,x"}},   // the closing quote is not required
        {L"a,,b", false, true, {L"a", L"", L"b"}},
        {L"a,,b,", false, false, {L"a", L"b"}},
        {L"", false, true, {L"<null>"}},
    };
    for (const Case& c : cases)
    {
        KRStringArray a;
        a.SetFromQuotedString(c.text, L',', c.trim, c.keepBlank);
        EXPECT_EQ(c.tokens, Texts(a)) << c.text;
    }
}

// --- Joining ----------------------------------------------------------------

TEST(KRStringArray, JoinsItems)
{
    struct Case { std::vector<const wchar_t*> items; const wchar_t* separator; const wchar_t* joined; };
    // A null item joins as empty text but keeps its separator, so a, null and c give two
    // separators in a row.
    const Case cases[] = {
        {{L"a", L"b"}, L",", L"a,b"},
        {{L"a", nullptr, L"c"}, L", ", L"a, , c"},
        {{L"abc"}, L",", L"abc"},
        {{L"", L""}, L"", L""},
    };
    for (const Case& c : cases)
    {
        const KRStringArray a = Strings(c.items);
        EXPECT_EQ(KRString(c.joined), a.GetAsString(c.separator)) << c.joined;
        EXPECT_EQ(KRString(c.joined), a.Concatenate(c.separator)) << c.joined;
    }
    const KRString empty = KRStringArray().GetAsString(L",");
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.IsNull());
    EXPECT_FALSE(KRStringArray().Concatenate(L",").IsNull());
    // Concatenate starts from a copy of the first item.
    EXPECT_TRUE(Strings({nullptr}).Concatenate(L",").IsNull());

    KRStringArray many;
    for (int i = 0; i < 1000; ++i)
        many.AddGrow(L"xy");
    // 1000 items of two characters and 999 separators between them make 2999.
    EXPECT_EQ(2999, many.GetAsString(L";").Length());
    EXPECT_EQ(2999, many.Concatenate(L";").Length());
}

TEST(KRStringArray, JoinsWithFixedWidths)
{
    struct Case { std::vector<int> widths; const wchar_t* separator; bool atEnd, truncate; const wchar_t* joined; };
    // Widths apply by position, and items beyond the list are joined unpadded, like de in the
    // first case. The padding goes behind the text when atEnd is true, else before it. A width of
    // 0 sets no limit: with 1, 0, 1 and truncation ab is cut to a, c stays whole and de is cut to
    // d.
    const Case cases[] = {
        {{4, 3}, L"", true, false, L"ab..c..de"},
        {{4, 3}, L"|", false, false, L"..ab|..c|de"},
        {{1, 0, 1}, L"", true, true, L"acd"},
        {{1, 0, 1}, L"", true, false, L"abcde"},
        {{}, L"-", true, false, L"ab-c-de"},
    };
    const KRStringArray a = Strings({L"ab", L"c", L"de"});
    for (const Case& c : cases)
    {
        KRIntArray widths;
        for (int w : c.widths)
            widths.AddGrow(w);
        EXPECT_EQ(KRString(c.joined), a.ConcatenateFixedWidth(widths, c.separator, L'.', c.atEnd, c.truncate))
            << c.joined;
    }
    EXPECT_EQ(KRString(L""), KRStringArray().ConcatenateFixedWidth(KRIntArray(), L",", L' ', true, false));
}

namespace {

// The buffer checks name the string buffer; a full array refuses another array.
TEST(KRStringArray, AssertionTextsNameTheStringBuffer)
{
    KRStringArray empty;
    krtest::ExpectAssert([&] { static_cast<void>(empty.IsSorted()); }, "m_psData");
    krtest::ExpectAssert([&] { delete[] empty.GetSortedIndex(true); }, "m_psData");
    krtest::ExpectAssert([&] { empty.SetAllItems(KRString(L"x")); }, "m_psData");
    krtest::ExpectAssert([&] { empty.BinSearchAllMatches(KRString(L"x")); }, "m_psData");
    // A size of 0 is refused; it must be positive, or -1 to trim to the items.
    krtest::ExpectAssert([&] { empty.Realloc(0); }, "(iNewSize > 0) || (iNewSize == -1)");

    KRStringArray a = Strings({L"a", L"b"});
    // Strings leaves four slots for two items. Trimming to two makes the array full, so that one
    // more item breaks the condition: 2 + 1 is more than 2.
    a.Realloc(2, -1, true);
    const KRStringArray b = Strings({L"c"});
    krtest::ExpectAssert([&] { a.Add(b); }, "(m_iNumItems + asValues.GetNumItems()) <= m_iNumAllocated");
    // The refused Add must not have changed the count.
    EXPECT_EQ(2, a.GetNumItems());
}

} // namespace
