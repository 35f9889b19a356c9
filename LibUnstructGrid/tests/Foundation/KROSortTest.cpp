/*
 * Checks the sorting, searching, grouping and find functions by comparing their results with the
 * standard algorithms or with small tables worked out by hand. One table of input shapes feeds the
 * value sorts, the index sorts and the unique search, and template helpers run the same checks for
 * int, long long, float and double. Index sorts leave the keys alone and deliver positions, so
 * their results are checked first as a permutation and then by reading the keys through it. Failed
 * preconditions are expected to throw std::logic_error. A test that switches the assert action to
 * CONTINUE has to put THROW back, because the action is shared by the whole test process.
 */
#include "Foundation/KROSort.h"

#include "Foundation/KROCoord2D.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVector.h"

#include "zvlAssert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Restores the throw action the test main sets, whatever a test changed.
struct SortActionGuard
{
    // Runs on each way out of a test, also when a fatal ASSERT returns early. Without it, later
    // tests that wait for an exception would run under CONTINUE.
    ~SortActionGuard() { zvl::Assert::setFailedAssertAction(zvl::Assert::THROW); }
};

// A small deterministic generator, so that failures repeat.
struct Lcg
{
    // Set by the caller as the seed; equal seeds give equal sequences.
    std::uint64_t state;
    // Returns a value from 0 to iRange - 1. iRange must be positive: zero would divide by zero,
    // and a negative range would turn into a huge unsigned one.
    int Next(int iRange)
    {
        // Unsigned arithmetic wraps modulo 2^64, which is well defined and part of the generator.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short periods, so the upper 31 bits are
        // used. They stay below 2^31, so the result fits an int.
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(iRange));
    }
};

// Inputs every sort must handle, by name.
struct Shape
{
    const char* name;
    int n;
    // Builds the input on demand, so one generator can serve several sizes.
    std::vector<int> (*make)(int n);
};

// The seed depends on n alone, so a shape holds the same numbers in each test that uses it.
std::vector<int> Random(int n)
{
    Lcg lcg{static_cast<std::uint64_t>(n) + 17};
    std::vector<int> v(n);
    // Gives values from -1000000000 to 1000000000. The range of 2000000001 still fits an int, and
    // so does each difference.
    for (int& x : v)
        x = lcg.Next(2000000001) - 1000000000;
    return v;
}

// Only the values 0 to 3 occur, so at 5000 entries nearly every comparison partner has many
// equals.
std::vector<int> FewDistinct(int n)
{
    Lcg lcg{static_cast<std::uint64_t>(n) + 5};
    std::vector<int> v(n);
    for (int& x : v)
        x = lcg.Next(4);
    return v;
}

std::vector<int> Ascending(int n)
{
    std::vector<int> v(n);
    // The minus binds first, so this is (-n) / 2, rounded towards zero: n = 5 starts at -2 and
    // gives -2, -1, 0, 1, 2. Negative keys are thus covered too.
    std::iota(v.begin(), v.end(), -n / 2);
    return v;
}

std::vector<int> Descending(int n)
{
    std::vector<int> v = Ascending(n);
    std::reverse(v.begin(), v.end());
    return v;
}

std::vector<int> AllEqual(int n)
{
    return std::vector<int>(n, 7);
}

// Rises to the middle and falls again: n = 5 gives 0, 1, 2, 1, 0. Apart from the peak of an odd n,
// each value occurs twice, far apart near the ends.
std::vector<int> OrganPipe(int n)
{
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = std::min(i, n - 1 - i);
    return v;
}

// Repeats the smallest int, the largest int and 0. A comparison that subtracted one key from the
// other would overflow on these.
std::vector<int> Extremes(int n)
{
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = (i % 3 == 0) ? std::numeric_limits<int>::min() : (i % 3 == 1 ? std::numeric_limits<int>::max() : 0);
    return v;
}

// The sizes 31 to 34 lie around 32, the longest range that the tests below expect to be insertion
// sorted with ties kept in order. The large shapes make quadratic run time noticeable: 200000
// squared is 4e10.
const Shape kShapes[] = {
    {"empty", 0, Random},          {"one", 1, Random},
    {"two reversed", 2, Descending}, {"31 random", 31, Random},
    {"32 random", 32, Random},     {"33 random", 33, Random},
    {"34 random", 34, Random},     {"random", 5000, Random},
    {"duplicates", 5000, FewDistinct}, {"sorted", 5000, Ascending},
    {"reversed", 5000, Descending}, {"all equal", 5000, AllEqual},
    {"organ pipe", 5000, OrganPipe}, {"extremes", 5000, Extremes},
    {"large random", 200000, Random}, {"large sorted", 200000, Ascending},
    {"large reversed", 200000, Descending}, {"large all equal", 200000, AllEqual},
};

// Converting to float rounds large values, so different ints can become equal keys, for example
// 999999999 and 1000000000. Rounding never reverses an order, so the shapes keep their character.
template <class T>
std::vector<T> As(std::vector<int> const& v)
{
    return std::vector<T>(v.begin(), v.end());
}

// Takes the input by value because the sort works in place. Callers name T explicitly, which fixes
// the type of the function pointer and so picks the right overload of KRQSort.
template <class T>
void ExpectSortedCopy(std::vector<T> input, void (*sort)(T*, int), const char* what, const char* shape)
{
    std::vector<T> expected = input;
    std::sort(expected.begin(), expected.end());
    // A non-null pointer even for empty input, so the count alone decides.
    T dummy{};
    sort(input.empty() ? &dummy : input.data(), static_cast<int>(input.size()));
    EXPECT_EQ(expected, input) << what << " on " << shape;
}

// Takes any callable, so that lambdas can be passed. The keys are const and are read again after
// the sort to judge the indices.
template <class T, class IndexSort>
void ExpectIndexSortConsistent(std::vector<T> const& keys, IndexSort sort, const char* what, const char* shape)
{
    int const n = static_cast<int>(keys.size());
    std::vector<int> indices(n + 1, -5);   // one guard entry past the end
    T dummy{};
    sort(n ? keys.data() : &dummy, indices.data(), n);
    // For n = 0 the guard is the only entry, so this also shows that an empty sort writes nothing.
    EXPECT_EQ(-5, indices[n]) << what << " on " << shape;
    indices.pop_back();

    std::vector<int> permutation = indices;
    std::sort(permutation.begin(), permutation.end());
    std::vector<int> identity(n);
    std::iota(identity.begin(), identity.end(), 0);
    // Must be fatal: the loop below uses the indices as subscripts, and a wrong one would read
    // outside the keys. It leaves only this helper, so the calling test goes on with the next
    // shape.
    ASSERT_EQ(identity, permutation) << what << " on " << shape << ": not a permutation";

    std::vector<T> inIndexOrder(n);
    for (int i = 0; i < n; ++i)
        inIndexOrder[i] = keys[indices[i]];
    std::vector<T> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    // Compares keys, not indices, because equal keys may be listed in any order in larger inputs.
    EXPECT_EQ(sorted, inIndexOrder) << what << " on " << shape;
}

} // namespace

TEST(KRSort, ValueSortsMatchStdSortOnEveryShape)
{
    for (Shape const& shape : kShapes)
    {
        std::vector<int> const input = shape.make(shape.n);
        ExpectSortedCopy<int>(input, KRIntQSort, "KRIntQSort", shape.name);
        ExpectSortedCopy<long long>(As<long long>(input), KRInt64QSort, "KRInt64QSort", shape.name);
        ExpectSortedCopy<float>(As<float>(input), KRQSort, "KRQSort(float)", shape.name);
        ExpectSortedCopy<double>(As<double>(input), KRQSort, "KRQSort(double)", shape.name);
        // Bubble and insertion sort need quadratic time, about 2e10 steps on a reversed input of
        // 200000, so they skip the large shapes.
        if (shape.n <= 5000)
        {
            ExpectSortedCopy<int>(input, KRIntBubbleSort, "KRIntBubbleSort", shape.name);
            ExpectSortedCopy<float>(As<float>(input), KRFloatBubbleSort, "KRFloatBubbleSort", shape.name);
            ExpectSortedCopy<int>(input, KRIntInsertionSort, "KRIntInsertionSort", shape.name);
            ExpectSortedCopy<float>(As<float>(input), KRFloatInsertionSort, "KRFloatInsertionSort", shape.name);
        }
    }
}

TEST(KRSort, Int64SortKeepsValuesBeyondInt)
{
    // Cut to 32 bits, 1LL << 40 and -(1LL << 62) would both become 0 and tie with the real 0, and
    // 5000000000 would become 705032704. The order comes out right only if the full width is
    // compared.
    std::vector<long long> v = {5000000000LL, -5000000000LL, 1, 1LL << 40, -(1LL << 62), 0};
    std::vector<long long> expected = v;
    std::sort(expected.begin(), expected.end());
    KRInt64QSort(v.data(), static_cast<int>(v.size()));
    EXPECT_EQ(expected, v);
}

TEST(KRSort, IndexSortsListKeysAscending)
{
    for (Shape const& shape : kShapes)
    {
        std::vector<int> const input = shape.make(shape.n);
        ExpectIndexSortConsistent<int>(input, KRIntIndexQSort, "KRIntIndexQSort", shape.name);
        // The parameter type of the lambda selects the float overload; the bare name of an
        // overloaded function could not be deduced as a template argument.
        ExpectIndexSortConsistent<float>(As<float>(input), [](float const* k, int* i, int n) { KRIndexQSort(k, i, n); },
                                         "KRIndexQSort(float)", shape.name);
        ExpectIndexSortConsistent<double>(As<double>(input), [](double const* k, int* i, int n) { KRIndexQSort(k, i, n); },
                                          "KRIndexQSort(double)", shape.name);
    }
}

// Ties stay in order only while the whole input fits one insertion-sorted range, hence 32 as the
// largest size here. Callers can't count on it for longer inputs.
TEST(KRSort, IndexSortOfUpTo32EqualKeysKeepsKeyPositions)
{
    for (int n : {2, 17, 32})
    {
        std::vector<double> keys(n, 1.5);
        std::vector<int> indices(n);
        KRIndexQSort(keys.data(), indices.data(), n);
        std::vector<int> identity(n);
        std::iota(identity.begin(), identity.end(), 0);
        EXPECT_EQ(identity, indices) << n;
    }
    // Equal keys among others, still within one insertion-sorted range.
    std::vector<int> keys = {3, 1, 3, 0, 3, 1};
    std::vector<int> indices(keys.size());
    KRIntIndexQSort(keys.data(), indices.data(), static_cast<int>(keys.size()));
    // Key 0 is at position 3, key 1 at 1 and 5, key 3 at 0, 2 and 4; within each key the positions
    // ascend.
    EXPECT_EQ((std::vector<int>{3, 1, 5, 0, 2, 4}), indices);
}

TEST(KRSort, SorterIndexSortPermutesTheGivenOrder)
{
    // The sorter does not refill the index buffer: it orders what it gets.
    std::vector<int> keys = {40, 10, 30, 20};
    std::vector<int> indices = {3, 2, 1};   // key 40 left out
    KRSorterTemplate<int> sorter;
    // The count is that of the indices, not of the keys. Indices 3, 2, 1 stand for the keys 20,
    // 30, 10, which sort to 10, 20, 30 and so to 1, 3, 2.
    sorter.QSortIdx(keys.data(), indices.data(), 3);
    EXPECT_EQ((std::vector<int>{1, 3, 2}), indices);
}

// Without the early return for n <= 0 an index sort might still fill the index buffer, which the
// 9s would reveal. The sorter class is stricter: its QSort asserts a positive count, as the next
// test shows.
TEST(KRSort, CountOfZeroOrBelowLeavesBuffersUntouched)
{
    std::vector<int> ints = {3, 2, 1};
    std::vector<double> doubles = {3, 2, 1};
    std::vector<int> indices = {9, 9, 9};
    for (int n : {0, -4})
    {
        KRIntQSort(ints.data(), n);
        KRQSort(doubles.data(), n);
        KRIntBubbleSort(ints.data(), n);
        KRIntInsertionSort(ints.data(), n);
        KRIntIndexQSort(ints.data(), indices.data(), n);
        KRIndexQSort(doubles.data(), indices.data(), n);
    }
    EXPECT_EQ((std::vector<int>{3, 2, 1}), ints);
    EXPECT_EQ((std::vector<double>{3, 2, 1}), doubles);
    EXPECT_EQ((std::vector<int>{9, 9, 9}), indices);
}

TEST(KRSort, MissingBuffersAreReported)
{
    int i = 0;
    double d = 0;
    // Looks for the text of the failed expression in the message. The parameter names of the sort
    // functions are therefore part of what is tested, and renaming one there means changing the
    // string here.
    auto expectAssert = [](auto fn, std::string const& expr) {
        try
        {
            fn();
            ADD_FAILURE() << "no assertion for " << expr;
        }
        catch (std::logic_error const& e)
        {
            EXPECT_NE(std::string::npos, std::string(e.what()).find("Assertion: " + expr)) << e.what();
        }
    };
    expectAssert([] { KRIntQSort(nullptr, 3); }, "piKeys");
    // The buffer is checked before the count, so null is reported even when there is nothing to
    // sort.
    expectAssert([] { KRIntQSort(nullptr, 0); }, "piKeys");
    expectAssert([] { KRQSort(static_cast<double*>(nullptr), 3); }, "pdKeys");
    expectAssert([] { KRQSort(static_cast<float*>(nullptr), 3); }, "pfKeys");
    expectAssert([&] { KRIndexQSort(&d, nullptr, 1); }, "piIndices");
    expectAssert([] { KRIntBubbleSort(nullptr, 2); }, "piArray");
    expectAssert([&] { KRSorterTemplate<double>().QSort(&d, 0); }, "iNumItems > 0");
    expectAssert([&] { KRSorterTemplate<int>().QSortIdx(nullptr, &i, 1); }, "pKeys");
    expectAssert([&] { KRBinarySearch(&d, 1.0, -1, 0); }, "iStartIndex >= 0");
    expectAssert([&] { KRBinarySearch(&d, 1.0, 1, 0); }, "iStopIndex >= iStartIndex");

    // Under the continue action the sorts return without touching anything.
    SortActionGuard guard;
    zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE);
    KRIntQSort(nullptr, 5);
    KRIndexQSort(&d, nullptr, 5);
    KRSorterTemplate<int>().QSort(nullptr, 5);
    // Pins a mended fault: a float or double binary search with a negative start read before the buffer.
    int iPos = 7;
    // d is 0.0 and equals the key, so a search that went on to index 0 could have found it. The -1
    // shows that the negative start is refused instead.
    EXPECT_EQ(-1, KRBinarySearch(&d, 0.0, -3, 0, &iPos));
}

// Pins a mended fault: NaN keys sent quicksort and insertion sort out of range.
TEST(KRSort, FloatKeysWithNaNStayInRange)
{
    // NaN has no defined place, but every value must survive.
    std::vector<double> keys = As<double>(Random(3000));
    // Makes 429 of the 3000 keys NaN, spread evenly so that they turn up throughout the
    // partitions.
    for (std::size_t i = 0; i < keys.size(); i += 7)
        keys[i] = std::nan("");
    std::vector<double> sorted = keys;
    KRQSort(sorted.data(), static_cast<int>(sorted.size()));
    // NaN differs from itself, so neither std::count nor a comparison of the two vectors would
    // work; isnan has to pick them out.
    auto count = [](std::vector<double> const& v) {
        return std::count_if(v.begin(), v.end(), [](double x) { return std::isnan(x); });
    };
    EXPECT_EQ(count(keys), count(sorted));
    std::vector<int> indices(keys.size());
    KRIndexQSort(keys.data(), indices.data(), static_cast<int>(keys.size()));
    // With NaN among the keys the order can't be judged, but each position must still occur
    // exactly once.
    std::sort(indices.begin(), indices.end());
    for (int i = 0; i < static_cast<int>(indices.size()); ++i)
        ASSERT_EQ(i, indices[i]);

    std::vector<float> allNaN(100, std::nanf(""));
    KRQSort(allNaN.data(), 100);
    EXPECT_TRUE(std::isnan(allNaN[0]));
}

namespace {

// Sorts descending: a derived sorter's comparisons decide the order.
class DescendingSorter : public KRSorterTemplate<double>
{
public:
    // Both comparisons must be reversed together. If only one were, a sort that uses both would
    // get contradictory answers.
    bool CompGT(double const& a, double const& b) const override { return a < b; }
    bool CompLT(double const& a, double const& b) const override { return a > b; }
};

// McIlroy's adversary: decides comparisons lazily so that a quicksort that
// picks its pivot without looking far ends up quadratic. The items are their
// own ids; their values are frozen as the sort compares them.
class AdversarySorter : public KRSorterTemplate<int>
{
public:
    // Each item starts with the value n, called gas, meaning not yet decided. Frozen values run
    // from 0 to n - 1, so gas is greater than all of them.
    explicit AdversarySorter(int n) : m_aiValue(n, n), m_iGas(n) {}

    bool CompGT(int const& a, int const& b) const override { return Compare(a, b) > 0; }
    bool CompLT(int const& a, int const& b) const override { return Compare(a, b) < 0; }

    long long m_iNumCompares = 0;
    // Public so that the test can check the final order against the frozen values; mutable because
    // the comparisons are const.
    mutable std::vector<int> m_aiValue;

private:
    // Items are subscripts into m_aiValue, so they must lie in 0 to n - 1. With n = 4, Compare(0,
    // 1) freezes item 1 at 0, makes item 0 the candidate and returns 1. Compare(0, 2) then freezes
    // item 0 at 1, makes item 2 the candidate and returns -1.
    int Compare(int x, int y) const
    {
        // The cast is allowed because the sorter object itself is not const; on a const object
        // this write would be undefined behaviour.
        ++const_cast<AdversarySorter*>(this)->m_iNumCompares;
        // Two undecided items force a decision: the candidate, a likely pivot, gets the lowest
        // value still free. It is then smaller than everything undecided, so a partition around it
        // splits off very little.
        if (m_aiValue[x] == m_iGas && m_aiValue[y] == m_iGas)
            m_aiValue[x == m_iCandidate ? x : y] = m_iSolid++;
        // After the step above at most one of the two is still gas. It becomes the candidate,
        // since an item compared again and again is probably the pivot.
        if (m_aiValue[x] == m_iGas)
            m_iCandidate = x;
        else if (m_aiValue[y] == m_iGas)
            m_iCandidate = y;
        // Zero comes out only when an item is compared with itself, because frozen values are all
        // different. The answers stay consistent since a frozen value never changes and gas can
        // only move below other gas.
        return m_aiValue[x] < m_aiValue[y] ? -1 : (m_aiValue[x] > m_aiValue[y] ? 1 : 0);
    }

    int m_iGas;
    // The next value to freeze. Each item is frozen at most once, so it can't pass n.
    mutable int m_iSolid = 0;
    // Starts at -1, which matches no item, so the first decision between two gas items freezes y.
    mutable int m_iCandidate = -1;
};

} // namespace

TEST(KRSort, DerivedSorterOrderIsHonoured)
{
    std::vector<double> values = As<double>(Random(1000));
    DescendingSorter sorter;
    sorter.QSort(values.data(), static_cast<int>(values.size()));
    // Ascending when read backwards means descending when read forwards.
    EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend()));

    std::vector<double> keys = {1, 3, 2};
    std::vector<int> indices = {0, 1, 2};
    sorter.QSortIdx(keys.data(), indices.data(), 3);
    // The keys 3, 2, 1 are at positions 1, 2 and 0.
    EXPECT_EQ((std::vector<int>{1, 2, 0}), indices);
}

TEST(KRSort, InputBuiltAgainstThePivotStaysNLogN)
{
    int const n = 50000;
    AdversarySorter sorter(n);
    std::vector<int> items(n);
    std::iota(items.begin(), items.end(), 0);
    // The limit checked next is 60 * 50000 * 16 = 48 million comparisons, with 16 as log2(50000)
    // rounded up. That leaves room for the constant factor of the sort, yet lies far below the
    // quadratic count.
    sorter.QSort(items.data(), n);
    // Quadratic behaviour would take about n * n / 4 = 6e8 comparisons.
    EXPECT_LT(sorter.m_iNumCompares, 60LL * n * 16);
    for (int i = 1; i < n; ++i)
        ASSERT_LE(sorter.m_aiValue[items[i - 1]], sorter.m_aiValue[items[i]]) << i;
}

TEST(KRSearch, BinarySearchFindsKeysAndInsertionPoints)
{
    // stop is inclusive. insertPos is where the key would have to go to keep the order, and equals
    // the index of the hit when the key is found. For 4 in 1, 3, 5 that is 2; for 6 it is 3, one
    // past the end.
    struct Case { int key; int start; int stop; int result; int insertPos; };
    std::vector<int> const data = {1, 3, 5};
    Case const cases[] = {
        {3, 0, 2, 1, 1},  {1, 0, 2, 0, 0},  {5, 0, 2, 2, 2},  {4, 0, 2, -1, 2},
        {0, 0, 2, -1, 0}, {6, 0, 2, -1, 3}, {2, 0, 2, -1, 1},
        {3, 1, 1, 1, 1},  {0, 1, 1, -1, 1}, {9, 1, 1, -1, 2},   // one entry
        {3, 2, 1, -1, 2},                                     // empty range
    };
    for (Case const& c : cases)
    {
        int iPos = -99;
        EXPECT_EQ(c.result, KRBinarySearch(data.data(), c.key, c.start, c.stop, &iPos)) << c.key;
        EXPECT_EQ(c.insertPos, iPos) << c.key;
        // The position pointer is optional, and leaving it out must not change the result.
        EXPECT_EQ(c.result, KRBinarySearch(data.data(), c.key, c.start, c.stop)) << c.key;

        std::vector<float> const fdata = {1, 3, 5};
        std::vector<double> const ddata = {1, 3, 5};
        // The float and double searches assert stop >= start, so the empty range is tried with the
        // int search only. That one accepts it and reports the start as insertion point.
        if (c.stop >= c.start)
        {
            int iFPos = -99;
            int iDPos = -99;
            EXPECT_EQ(c.result, KRBinarySearch(fdata.data(), static_cast<float>(c.key), c.start, c.stop, &iFPos));
            EXPECT_EQ(c.result, KRBinarySearch(ddata.data(), static_cast<double>(c.key), c.start, c.stop, &iDPos));
            EXPECT_EQ(c.insertPos, iFPos) << c.key;
            EXPECT_EQ(c.insertPos, iDPos) << c.key;
        }
    }
    int iPos = -99;
    // Missing data counts as not found, without an assertion even under THROW, and the position is
    // set to the start.
    EXPECT_EQ(-1, KRBinarySearch(static_cast<int const*>(nullptr), 3, 0, 2, &iPos));
    EXPECT_EQ(0, iPos);
    EXPECT_EQ(-1, KRSorterTemplate<double>().BinarySearch(nullptr, 1.0, 0, 2, &iPos));
}

TEST(KRSearch, InsertionPointKeepsListSortedForEveryKey)
{
    std::vector<int> data = FewDistinct(200);
    std::sort(data.begin(), data.end());
    // The data holds only 0 to 3, so -1 and 4 test insertion before the first and after the last
    // entry.
    for (int key = -1; key <= 4; ++key)
    {
        int iPos = -1;
        int const iFound = KRBinarySearch(data.data(), key, 0, 199, &iPos);
        // With many equal entries it is open which one is found, so only the key at the result is
        // checked.
        if (iFound >= 0)
        {
            EXPECT_EQ(key, data[iFound]);
            EXPECT_EQ(iFound, iPos);
        }
        else
        {
            // The end cases are tested first, so that neither data[-1] nor data[200] is read.
            EXPECT_TRUE(iPos == 0 || data[iPos - 1] < key) << key;
            EXPECT_TRUE(iPos == 200 || key < data[iPos]) << key;
        }
    }
}

TEST(KRSearch, IndexSearchMatchesSearchOnKeysInIndexOrder)
{
    std::vector<int> const keys = {50, 10, 40, 10, 30};
    std::vector<int> indices(keys.size());
    KRIntIndexQSort(keys.data(), indices.data(), 5);
    std::vector<int> inOrder;
    for (int i : indices)
        inOrder.push_back(keys[i]);
    // Index order gives 10, 10, 30, 40, 50. Steps of 5 cover hits, gaps and both ends; 20 is
    // missing and belongs at position 2.
    for (int key = 0; key <= 60; key += 5)
    {
        int iPos = -1;
        int iIdxPos = -1;
        int const iFound = KRBinarySearch(inOrder.data(), key, 0, 4, &iPos);
        // The result is a position in the index list, not in the keys: a caller has to go through
        // indices to reach the key.
        EXPECT_EQ(iFound, KRBinaryIndexSearch(keys.data(), indices.data(), key, 0, 4, &iIdxPos)) << key;
        EXPECT_EQ(iPos, iIdxPos) << key;
    }
    int iPos = 42;
    EXPECT_EQ(-1, KRBinaryIndexSearch(nullptr, indices.data(), 10, 0, 4, &iPos));
    EXPECT_EQ(-1, KRBinaryIndexSearch(keys.data(), nullptr, 10, 0, 4, &iPos));
    // On a missing buffer the index search leaves the position alone, whereas KRBinarySearch sets
    // it.
    EXPECT_EQ(42, iPos);
}

TEST(KRSearch, InsertIntoSortedList)
{
    // unique makes the insertion refuse a value that is already there; a refusal returns false and
    // leaves the list as it was.
    struct Case { std::vector<int> list; int value; bool unique; bool result; std::vector<int> after; };
    Case const cases[] = {
        {{}, 4, true, true, {4}},
        {{1, 3, 5}, 0, true, true, {0, 1, 3, 5}},
        {{1, 3, 5}, 9, true, true, {1, 3, 5, 9}},
        {{1, 3, 5}, 4, true, true, {1, 3, 4, 5}},
        {{1, 3, 5}, 3, true, false, {1, 3, 5}},
        {{1, 3, 5}, 3, false, true, {1, 3, 3, 5}},
    };
    for (Case const& c : cases)
    {
        std::vector<int> list = c.list;
        int const n = static_cast<int>(list.size());
        // Provides the one spare slot that the capacity n + 1 promises, because the function moves
        // entries within the buffer and can't enlarge it.
        list.resize(n + 1, -7);
        EXPECT_EQ(c.result, KRInsertIntInSortedList(list.data(), c.value, n, n + 1, c.unique)) << c.value;
        // After a refusal the spare slot is cut off again, so that only the real entries are
        // compared.
        list.resize(c.result ? n + 1 : n);
        EXPECT_EQ(c.after, list) << c.value;
    }
    // A full list is refused, and stays as it was.
    std::vector<int> full = {1, 2};
    EXPECT_THROW(static_cast<void>(KRInsertIntInSortedList(full.data(), 0, 2, 2, false)), std::logic_error);
    SortActionGuard guard;
    zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE);
    EXPECT_FALSE(KRInsertIntInSortedList(full.data(), 0, 2, 2, false));
    EXPECT_FALSE(KRInsertIntInSortedList(full.data(), 0, -1, 2, false));
    EXPECT_EQ((std::vector<int>{1, 2}), full);
}

TEST(KRSearch, SortednessChecks)
{
    std::vector<int> const up = {1, 2, 2, 9};
    std::vector<int> const down = {3, 1};
    EXPECT_TRUE(KRIsSorted(up.data(), 4));
    EXPECT_FALSE(KRIsSorted(down.data(), 2));
    EXPECT_TRUE(KRIsSorted(down.data(), 1));
    // Unlike the sorts, this check accepts null when the count is 0.
    EXPECT_TRUE(KRIsSorted(nullptr, 0));
    std::vector<int> const order = {1, 0};
    // Read through 1, 0 the keys 3, 1 become 1, 3.
    EXPECT_TRUE(KRIsIndexSorted(down.data(), order.data(), 2));
    std::vector<int> const identity = {0, 1};
    EXPECT_FALSE(KRIsIndexSorted(down.data(), identity.data(), 2));
}

TEST(KRUnique, DistinctValuesComeOutAscending)
{
    std::vector<int> const values = {5, 1, 5, 3};
    std::vector<int> out(4, -1);
    EXPECT_EQ(3, KRFindUnique(values.data(), 4, out.data()));
    // Only as many entries are written as were counted, so the last -1 survives.
    EXPECT_EQ((std::vector<int>{1, 3, 5, -1}), out);
    // Without an output buffer the function just counts, which lets a caller find the size first.
    EXPECT_EQ(3, KRFindUnique(values.data(), 4, nullptr));
    EXPECT_EQ(0, KRFindUnique(values.data(), 0, out.data()));
    EXPECT_EQ(1, KRFindUnique(values.data(), 1, out.data()));

    for (Shape const& shape : kShapes)
    {
        std::vector<int> const input = shape.make(shape.n);
        std::vector<int> expected = input;
        std::sort(expected.begin(), expected.end());
        // std::unique drops only neighbouring duplicates, hence the sort before it.
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        // The extra entry keeps the output pointer non-null for the empty shape, so that case
        // isn't mistaken for a call that only counts.
        std::vector<int> unique(input.size() + 1);
        int const iCount = KRFindUnique(input.data(), shape.n, unique.data());
        ASSERT_EQ(static_cast<int>(expected.size()), iCount) << shape.name;
        unique.resize(iCount);
        EXPECT_EQ(expected, unique) << shape.name;
    }
}

TEST(KRUnique, SortedAndIndexSortedInput)
{
    std::vector<int> const sorted = {1, 1, 2, 7, 7, 7};
    std::vector<int> out(6, -1);
    EXPECT_EQ(3, KRFindUniqueSorted(sorted.data(), 6, out.data()));
    EXPECT_EQ((std::vector<int>{1, 2, 7, -1, -1, -1}), out);
    EXPECT_EQ(3, KRFindUniqueSorted(sorted.data(), 6, nullptr));
    EXPECT_EQ(0, KRFindUniqueSorted(sorted.data(), 0, out.data()));

    std::vector<int> const keys = {7, 1, 7, 2};
    std::vector<int> indices(4);
    KRIntIndexQSort(keys.data(), indices.data(), 4);
    std::vector<int> keyOut(4, -1);
    // The index order is 1, 3, 0, 2, which reads the keys as 1, 2, 7, 7. The output receives the
    // keys, not their positions.
    EXPECT_EQ(3, KRFindUniqueIndexSorted(keys.data(), indices.data(), 4, keyOut.data()));
    EXPECT_EQ((std::vector<int>{1, 2, 7, -1}), keyOut);
}

TEST(KRUnique, GroupsAreRunsOfEqualKeys)
{
    // Flattens each group to value, first and last position, both inclusive. Null indices choose
    // the variant that reads the keys directly.
    auto groupsOf = [](std::vector<int> const& keys, int const* piIndices) {
        // There can't be more groups than keys; the extra entry keeps the pointer non-null when
        // there are none.
        std::vector<KRSortGroup> groups(keys.size() + 1);
        int const n = piIndices ? KRFindIndexGroups(keys.data(), piIndices, static_cast<int>(keys.size()), groups.data())
                                : KRFindGroups(keys.data(), static_cast<int>(keys.size()), groups.data());
        std::vector<std::vector<int>> result;
        for (int i = 0; i < n; ++i)
            result.push_back({groups[i].iValue, groups[i].iStartIndex, groups[i].iStopIndex});
        return result;
    };
    typedef std::vector<std::vector<int>> Groups;
    EXPECT_EQ((Groups{{2, 0, 1}, {7, 2, 2}}), groupsOf({2, 2, 7}, nullptr));
    EXPECT_EQ((Groups{{4, 0, 0}}), groupsOf({4}, nullptr));
    EXPECT_EQ((Groups{}), groupsOf({}, nullptr));
    EXPECT_EQ((Groups{{1, 0, 0}, {2, 1, 1}, {1, 2, 3}}), groupsOf({1, 2, 1, 1}, nullptr));   // runs, not values

    std::vector<int> const keys = {9, 3, 9, 3, 5};
    std::vector<int> indices(5);
    KRIntIndexQSort(keys.data(), indices.data(), 5);
    // Start and stop count along the index list 1, 3, 4, 0, 2. The group of 9 covers 3 to 4 there,
    // although its keys are at 0 and 2.
    EXPECT_EQ((Groups{{3, 0, 1}, {5, 2, 2}, {9, 3, 4}}), groupsOf(keys, indices.data()));
}

TEST(KRFind, LinearFinds)
{
    std::vector<int> const closed = {4, 9, 2};
    // The list is a closed ring and the pair matches in either direction. The 2 at index 2 is
    // followed by the 4 at index 0, so the result is 2, the position of the first of the two
    // neighbours.
    EXPECT_EQ(2, KRFind2Ints(2, 4, closed.data(), 3));
    EXPECT_EQ(0, KRFind2Ints(9, 4, closed.data(), 3));
    EXPECT_EQ(1, KRFind2Ints(2, 9, closed.data(), 3));
    EXPECT_EQ(-1, KRFind2Ints(4, 4, closed.data(), 3));
    EXPECT_EQ(-1, KRFind2Ints(2, 4, nullptr, 3));
    EXPECT_EQ(-1, KRFind2Ints(2, 4, closed.data(), 0));

    std::vector<int> const list = {1, 2, 1};
    struct Case { int value; int occurrence; int result; };
    // Occurrences count from 1: the second 1 is at index 2 and a third doesn't exist. Zero and
    // negative occurrences find nothing.
    Case const cases[] = {{1, 1, 0}, {1, 2, 2}, {1, 3, -1}, {2, 1, 1}, {1, 0, -1}, {1, -1, -1}, {5, 1, -1}};
    std::vector<unsigned char> const bytes = {1, 2, 1};
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.result, KRFindInt(list.data(), 3, c.value, c.occurrence)) << c.value << " " << c.occurrence;
        EXPECT_EQ(c.result, KRFind(bytes.data(), 3, static_cast<unsigned char>(c.value), c.occurrence));
    }
}

namespace {

// Up to three letters from a to c allow only 40 different texts, so longer lists are full of ties.
// About one string in ten is null.
std::vector<KRString> RandomStrings(int n, int iSeed)
{
    Lcg lcg{static_cast<std::uint64_t>(iSeed)};
    std::vector<KRString> v;
    v.reserve(n);
    for (int i = 0; i < n; ++i)
    {
        std::wstring text;
        int const iLength = lcg.Next(4);
        for (int c = 0; c < iLength; ++c)
            text += static_cast<wchar_t>(L'a' + lcg.Next(3));
        v.push_back(lcg.Next(10) == 0 ? KRString() : KRString(text.c_str()));
    }
    return v;
}

// Null strings get a marker that no generated text can match, as those contain only a, b and c.
// Otherwise they would look the same as empty strings.
std::vector<std::wstring> Texts(std::vector<KRString> const& v)
{
    std::vector<std::wstring> texts;
    for (KRString const& s : v)
        texts.push_back(s.IsNull() ? L"<null>" : ~s);
    return texts;
}

} // namespace

TEST(KRSort, StringSortsOrderByText)
{
    for (int n : {0, 1, 5, 32, 33, 2000})
    {
        std::vector<KRString> const input = RandomStrings(n, n + 3);
        std::vector<KRString> sorted = input;
        KRString dummy;
        KRStringQSort(n ? sorted.data() : &dummy, n);
        // Asks only that no string is less than the one before it, which allows ties.
        for (int i = 1; i < n; ++i)
            ASSERT_FALSE(sorted[i] < sorted[i - 1]) << n << " at " << i;

        // Same multiset, null strings included.
        std::vector<std::wstring> before = Texts(input);
        std::vector<std::wstring> after = Texts(sorted);
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(before, after) << n;

        // The index sort lists the strings in the same order.
        std::vector<int> indices(n + 1);
        KRStringIndexQSort(n ? input.data() : &dummy, indices.data(), n);
        std::vector<KRString> inIndexOrder;
        for (int i = 0; i < n; ++i)
            inIndexOrder.push_back(input[indices[i]]);
        // Null and empty strings tie in the sort but differ here, so both sorts must also arrange
        // such ties alike, even at 2000 strings.
        EXPECT_EQ(Texts(sorted), Texts(inIndexOrder)) << n;
    }
}

TEST(KRSort, ShortStringSortKeepsOrderOfEqualTexts)
{
    // A null and an empty string have the same text; up to 32 strings keep
    // such ties in their order.
    std::vector<KRString> v = {KRString(L""), KRString(L"b"), KRString(), KRString(L"a"), KRString()};
    KRStringQSort(v.data(), 5);
    EXPECT_EQ((std::vector<std::wstring>{L"", L"<null>", L"<null>", L"a", L"b"}), Texts(v));
    EXPECT_FALSE(v[0].IsNull());
}

TEST(KRSort, VectorIndexSortFollowsTheSortOrder)
{
    std::vector<KRVector> const keys = {KRVector(1, 0, 5), KRVector(0, 9, 5), KRVector(2, 1, 0), KRVector(0, 3, 5),
                                        KRVector(1, 0, 0)};
    // order names the components by rank: 0 is x, 1 is y, 2 is z. For 0, 1, 2 the vectors 3 and 1
    // lead with x = 0 and y = 3 before 9; 4 comes before 0 because only their z differs.
    struct Case { int order[3]; std::vector<int> expected; };
    Case const cases[] = {
        {{0, 1, 2}, {3, 1, 4, 0, 2}},
        {{2, 0, 1}, {4, 2, 3, 1, 0}},   // z first, then x, then y
        {{1, 2, 0}, {4, 0, 2, 3, 1}},
        {{2, 7, 1}, {4, 2, 0, 3, 1}},   // 7 selects nothing: z, then y
        {{-1, 9, 3}, {0, 1, 2, 3, 4}},  // nothing selected: all equal, order kept
    };
    for (Case const& c : cases)
    {
        std::vector<int> indices(keys.size());
        KRVectorIndexQSort(keys.data(), indices.data(), static_cast<int>(keys.size()), c.order);
        EXPECT_EQ(c.expected, indices) << c.order[0] << c.order[1] << c.order[2];
    }

    // Many vectors: listed ascending by z, x, y.
    Lcg lcg{99};
    std::vector<KRVector> many(3000);
    for (KRVector& v : many)
        v.Set(lcg.Next(5), lcg.Next(5), lcg.Next(5));
    std::vector<int> indices(many.size());
    int const aiOrder[3] = {2, 0, 1};
    KRVectorIndexQSort(many.data(), indices.data(), 3000, aiOrder);
    // Tuples compare element by element, so z, x, y must mirror aiOrder; change the two together.
    auto key = [&](int i) { return std::make_tuple(many[i].z, many[i].x, many[i].y); };
    for (int i = 1; i < 3000; ++i)
        ASSERT_LE(key(indices[i - 1]), key(indices[i])) << i;
}

// Pins a mended fault: NaN keys sent quicksort and insertion sort out of range.
TEST(KRSort, VectorsWithNaNComponentsStayInRange)
{
    // All vectors are equal except for the NaN, and y is compared first, so NaN takes part in the
    // leading comparison.
    std::vector<KRVector> keys(500, KRVector(1, 2, 3));
    for (int i = 0; i < 500; i += 3)
        keys[i].y = std::nan("");
    std::vector<int> indices(500);
    int const aiOrder[3] = {1, 0, 2};
    KRVectorIndexQSort(keys.data(), indices.data(), 500, aiOrder);
    std::sort(indices.begin(), indices.end());
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(i, indices[i]);
}

TEST(KRSort, Coord2DIndexSortByXOrY)
{
    std::vector<KRIntCoord2D> const keys = {KRIntCoord2D(1, 5), KRIntCoord2D(2, 0), KRIntCoord2D(1, 3)};
    std::vector<int> indices(3);
    // true sorts by x with y deciding ties, false by y with x deciding ties.
    KRIntCoord2DIndexQSort(keys.data(), indices.data(), 3, true);
    EXPECT_EQ((std::vector<int>{2, 0, 1}), indices);
    KRIntCoord2DIndexQSort(keys.data(), indices.data(), 3, false);
    EXPECT_EQ((std::vector<int>{1, 2, 0}), indices);

    Lcg lcg{7};
    std::vector<KRIntCoord2D> many(2000);
    // Only 100 different coordinates among 2000 entries, so the second component often has to
    // decide.
    for (KRIntCoord2D& c : many)
        c = KRIntCoord2D(lcg.Next(10), lcg.Next(10));
    std::vector<int> order(2000);
    KRIntCoord2DIndexQSort(many.data(), order.data(), 2000, false);
    for (int i = 1; i < 2000; ++i)
    {
        KRIntCoord2D const& a = many[order[i - 1]];
        KRIntCoord2D const& b = many[order[i]];
        ASSERT_TRUE(a.y < b.y || (a.y == b.y && a.x <= b.x)) << i;
    }
}

TEST(KRSort, ObjectSortsReportMissingBuffers)
{
    KRVector v(0, 0, 0);
    int i = 0;
    EXPECT_THROW(KRStringQSort(nullptr, 1), std::logic_error);
    // The order array is required as well, even for a single vector.
    EXPECT_THROW(KRVectorIndexQSort(&v, &i, 1, nullptr), std::logic_error);
    EXPECT_THROW(KRIntCoord2DIndexQSort(nullptr, &i, 1, true), std::logic_error);
}
