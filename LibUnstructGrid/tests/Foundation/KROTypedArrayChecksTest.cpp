// Checks of the typed arrays: the condition texts that failed checks report
// (each class names its own source array and pointer arguments), and what the
// arrays do after a report under the continue action.

#include "ArrayTestSupport.h"
#include "EngineTestSupport.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The condition text of the first failed check of fn, "" when none fails.
std::string FirstReport(const std::function<void()>& fn)
{
    // Works because a failed check throws std::logic_error whose text holds "Assertion: ", then
    // the condition, up to the end of that line. Under a ContinueOnAssert guard nothing would be
    // thrown, so this helper has to run outside one.
    try
    {
        fn();
    }
    catch (std::logic_error const& e)
    {
        const std::string what = e.what();
        const std::string key = "Assertion: ";
        const size_t pos = what.find(key);
        // "?" keeps an exception without the marker apart from "", which stands for no report.
        // Without a newline find gives npos, and substr then simply runs to the end of the text.
        if (pos == std::string::npos)
            return "?";
        const size_t start = pos + key.size();
        return what.substr(start, what.find('\n', start) - start);
    }
    return "";
}

// The true flag makes the allocated slots count as items. The memset then sets their bytes to
// zero; sizeof does not evaluate its operand, so the element size comes from the pointer type
// alone.
template <class A>
A Filled(int iNumItems)
{
    A a;
    a.Alloc(iNumItems, -1, true);
    std::memset(static_cast<void*>(a.GetDataPtr()), 0, sizeof(*a.GetDataPtr()) * static_cast<size_t>(iNumItems));
    return a;
}

} // namespace

TEST(KRTypedArray, ReportTheSourceNameOfEachClass)
{
    // Three items in each source are enough to fail the capacity check of an unallocated target: 0
    // + 3 <= 0 is false.
    const KRIntArray ai = FromList({1, 2, 3});
    const KRUbyteArray aub = Filled<KRUbyteArray>(3);
    const KRRealArray ar = Filled<KRRealArray>(3);
    const KRFloatArray af = Filled<KRFloatArray>(3);
    const KRVectorArray av = Filled<KRVectorArray>(3);

    // The lambdas capture the source arrays by reference, so they need std::function rather than a
    // plain function pointer, and the sources must outlive the table.
    struct Case
    {
        const char* pszWhat;
        std::function<void()> fn;
        const char* pszExpected;
    };
    // CopyData takes the count, the target start and the source start in that order. Copying 3
    // items from source index 1 of 3 fails 3 <= 3 - 1, while source index 3 fails 3 < 3 first. The
    // byte and vector float arrays test the two index bounds in separate checks, the int and real
    // arrays in one, so index 3 and index -1 give different texts for bytes.
    const Case aCases[] = {
        {"int Add(array)", [&] { KRIntArray t; t.Add(ai); }, "(m_iNumItems + aiValues.GetNumItems()) <= m_iNumAllocated"},
        {"byte Add(array)", [&] { KRUbyteArray t; t.Add(aub); }, "(m_iNumItems + aubValues.GetNumItems()) <= m_iNumAllocated"},
        {"real Add(array)", [&] { KRRealArray t; t.Add(ar); }, "(m_iNumItems + afValues.GetNumItems()) <= m_iNumAllocated"},
        {"float Add(array)", [&] { KRFloatArray t; t.Add(af); }, "(m_iNumItems + afValues.GetNumItems()) <= m_iNumAllocated"},
        {"vector Add(array)", [&] { KRVectorArray t; t.Add(av); }, "(m_iNumItems + aValues.GetNumItems()) <= m_iNumAllocated"},
        {"int CopyData count", [&] { KRIntArray t; t.CopyData(ai, 3, 0, 1); }, "iNumItemsToCopy <= aiValues.GetNumItems() - iStartSrcIndex"},
        {"int CopyData start", [&] { KRIntArray t; t.CopyData(ai, -1, 0, 3); }, "iStartSrcIndex < aiValues.GetNumItems()"},
        {"real CopyData count", [&] { KRRealArray t; t.CopyData(ar, 3, 0, 1); }, "iNumItemsToCopy <= afValues.GetNumItems() - iStartSrcIndex"},
        {"float CopyData start", [&] { KRFloatArray t; t.CopyData(af, -1, 0, 3); }, "iStartSrcIndex < afValues.GetNumItems()"},
        {"vector CopyData start", [&] { KRVectorArray t; t.CopyData(av, -1, 0, 3); }, "iStartSrcIndex < aValues.GetNumItems()"},
        {"int Add(pointer)", [&] { KRIntArray t; t.Alloc(2); t.Add(static_cast<const int*>(nullptr), 1); }, "piValues"},
        {"byte SetDataPtr", [&] { KRUbyteArray t; t.SetDataPtr(nullptr, 1); }, "pubData"},
        {"int SetDataPtr", [&] { KRIntArray t; t.SetDataPtr(nullptr, 1); }, "pData"},
        {"int GetDataPtr(int)", [&] { ai.GetDataPtr(3); }, "iIndex >= 0 && iIndex < m_iNumItems"},
        {"real GetDataPtr(int)", [&] { ar.GetDataPtr(-1); }, "iIndex >= 0 && iIndex < m_iNumItems"},
        {"byte GetDataPtr(int)", [&] { aub.GetDataPtr(3); }, "iIndex < m_iNumItems"},
        {"byte GetDataPtr(-1)", [&] { aub.GetDataPtr(-1); }, "iIndex >= 0"},
        {"vector float GetDataPtr(int)",
         [&] { KRVectorFloatArray t(av); t.GetDataPtr(3); }, "iIndex < m_iNumItems"},
        {"vector CopyData(floats)", [&] { KRVectorArray t; t.CopyData(static_cast<const float*>(nullptr), 1); }, "pfData"},
        {"vector CopyData(doubles)", [&] { KRVectorArray t; t.CopyData(static_cast<const double*>(nullptr), 1); }, "pfData"},
        {"vector float CopyData(floats)",
         [&] { KRVectorFloatArray t; t.CopyData(static_cast<const float*>(nullptr), 1); }, "pfData"},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(c.pszExpected, FirstReport(c.fn)) << c.pszWhat;
}

TEST(KRTypedArray, InsertIntoFullBorrowedBufferIsReported)
{
    int aiBuffer[3] = {1, 2, 3};
    KRIntArray shared;
    // The three borrowed slots are full, so one more item would need a larger buffer, which the
    // array may not put in place of a borrowed one.
    shared.SetSharedDataPtr(aiBuffer, 3);
    EXPECT_EQ("!m_bSharedData", FirstReport([&] { shared.Insert(0, 9); }));
    const KRIntArray more = FromList({7, 8});
    EXPECT_EQ("!m_bSharedData", FirstReport([&] { shared.Insert(1, more); }));
    {
        // Inside this block reports no longer throw, so both insertions run on past the failed
        // check. They must then return without moving an item.
        krtest::ContinueOnAssert goOn;
        shared.Insert(0, 9);
        shared.Insert(1, more);
    }
    EXPECT_EQ(aiBuffer, shared.GetDataPtr());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Items(shared));
}

TEST(KRTypedArray, InsertingAnEmptyArrayIntoAFullOneGrowsIt)
{
    // The insertion of a range grows whenever the items would not leave a
    // free slot, also for a range of nothing.
    KRIntArray a;
    // Three items fill three slots, so even an empty range leaves no free slot. The automatic step
    // is an eighth of the allocation but at least 4; 3 / 8 gives 0, hence 3 + 4 = 7 slots.
    a.Alloc(3, -1, true);
    const KRIntArray empty;
    a.Insert(1, empty);
    EXPECT_EQ(3, a.GetNumItems());
    EXPECT_EQ(3 + 4, a.GetNumAllocated());
}

TEST(KRTypedArray, SortedAddToAFullArrayKeepsTheValueAfterTheReport)
{
    krtest::ContinueOnAssert goOn;
    KRIntArray a;
    a.Alloc(2, -1, false);
    a.Add(1);
    a.Add(5);
    // Both slots are taken here. The full buffer is reported, then the array grows and 3 still
    // lands between 1 and 5.
    a.AddSorted(3);
    EXPECT_EQ((std::vector<int>{1, 3, 5}), Items(a));
    bool bAdded = false;
    // Cuts the allocation down to the three items, so that the unique insertion below meets a full
    // array as well.
    a.Realloc(-1);
    a.AddSortedUnique(4, &bAdded);
    EXPECT_TRUE(bAdded);
    EXPECT_EQ((std::vector<int>{1, 3, 4, 5}), Items(a));
}

// Pins a mended fault: a negative range start touched memory before the buffer under the continue action.
TEST(KRTypedArray, NegativeRangeStartsTouchNoItem)
{
    // Every range operation reports a start before the first item and then
    // leaves the items alone; the sanitizers watch for reads before the buffer.
    krtest::ContinueOnAssert goOn;
    KRIntArray ai = FromList({4, 5, 6});
    int iMin = 0;
    int iMax = 0;
    // Two starts lie less than or exactly one array length before the first item, the third far
    // outside it.
    for (int iStart : {-2, -3, -100})
    {
        // A refused range gives a neutral result, false here and 0 for the sum and average, rather
        // than a value computed from part of the range.
        EXPECT_FALSE(ai.FindMinMax(&iMin, &iMax, iStart, -1, false));
        EXPECT_FALSE(ai.FindMinMax(&iMin, &iMax, iStart, 1, true));
        EXPECT_EQ(0, ai.Sum(iStart, -1, false));
        EXPECT_EQ(0.0f, ai.ComputeAverage(iStart, -1));
        // Writes 0, which differs from 4, 5 and 6, so a single changed item would show in the
        // comparison after the loop.
        ai.SetRange(iStart, -1, 0);
    }
    EXPECT_EQ((std::vector<int>{4, 5, 6}), Items(ai));

    KRUbyteArray aub = Filled<KRUbyteArray>(3);
    aub.AddBitFlags(1, -3, -1);
    aub.RemoveBitFlags(1, -3, 1);
    // A valid range sets bit 2 in the zeroed bytes. The combined mask is then exactly 2, which
    // shows that the refused call above left bit 1 unset; the same items give 0 when the mask is
    // asked from -3.
    aub.AddBitFlags(2, 0, -1);
    EXPECT_EQ(2, aub.GetCombinedBitMask(0, -1));
    EXPECT_EQ(0, aub.GetCombinedBitMask(-3, -1));

    KRRealArray ar = Filled<KRRealArray>(3);
    KRFloatArray af = Filled<KRFloatArray>(3);
    double dMin = 1;
    float fMin = 1;
    EXPECT_FALSE(ar.FindMinMax(&dMin, nullptr, -3, -1, false));
    EXPECT_FALSE(af.FindMinMax(&fMin, nullptr, -3, -1, true));
    EXPECT_EQ(0.0, ar.Sum(-3, -1, true));
    EXPECT_EQ(0.0f, af.Sum(-3, -1, false));
    EXPECT_EQ(0.0, ar.ComputeAverage(-3, -1));
    EXPECT_EQ(0.0f, af.ComputeAverage(-3, 2));

    KRMatrix4 m;
    m.LoadIdentity();
    // The points start at zero, so a transformed one would have x = 1. Reading x = 0 at the end
    // shows that it was left alone.
    m.Translate(1, 2, 3);
    KRVectorArray av = Filled<KRVectorArray>(3);
    av.TransformPoints(m, -3, 2);
    av.TransformVectors(m, -3, 2);
    KRVectorFloatArray avf(av);
    avf.TransformPoints(m, -3, 2);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(0.0, av[i].x);
        EXPECT_EQ(0.0f, avf[i].x);
    }
}
