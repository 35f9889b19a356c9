/*
 * Checks a single data value record and the collection that stores copies of such records. A
 * record carries ids and a list of numbers. The collection filters by those ids, with -1 as a
 * wildcard for at most one of them, and appends the matching numbers and ids to the caller's
 * arrays. Sorting changes the stored order itself, so a sorted read also affects later reads, and
 * several tests check that order afterwards.
 */
#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "DataModel/KRODataValueCollection.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROVector.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

using krtest::ExpectAssert;

std::vector<double> Numbers(const KRRealArray& afValues)
{
    std::vector<double> numbers;
    for (int i = 0; i < afValues.GetNumItems(); ++i)
        numbers.push_back(afValues.Get(i));
    return numbers;
}

std::vector<int> Ints(const KRIntArray& aiValues)
{
    std::vector<int> ints;
    for (int i = 0; i < aiValues.GetNumItems(); ++i)
        ints.push_back(aiValues.Get(i));
    return ints;
}

// Builds a record holding one number and leaves the model id unset. The default sub index 255 is
// the value a new record has.
KRDataValue Scalar(int iResult, int iState, int iPart, int iItem, double fValue, unsigned char ubSub = 255)
{
    KRDataValue value;
    value.SetResultID(iResult);
    value.SetStateID(iState);
    value.SetPartID(iPart);
    value.SetItemID(iItem);
    value.SetSubIndex(ubSub);
    value.SetValue(fValue);
    return value;
}

// Reads the stored order directly, without GetValues filtering or sorting, so a test can see
// whether a call rearranged the records.
std::vector<int> StateOrder(const KRDataValueCollection& collection)
{
    std::vector<int> states;
    for (int i = 0; i < collection.GetNumValues(); ++i)
        states.push_back(collection.GetValues()[i]->GetStateID());
    return states;
}

// Result 7, part 2, item 10 in states 3, 1, 2 (values 3.0, 1.0, 2.0).
void FillStates312(KRDataValueCollection& collection)
{
    collection.AddValue(Scalar(7, 3, 2, 10, 3.0));
    collection.AddValue(Scalar(7, 1, 2, 10, 1.0));
    collection.AddValue(Scalar(7, 2, 2, 10, 2.0));
}

} // namespace

TEST(KRDataValue, NewRecordIsUnsetAndUndefined)
{
    const KRDataValue value;
    EXPECT_EQ(-1, value.GetModelID());
    EXPECT_EQ(-1, value.GetResultID());
    EXPECT_EQ(-1, value.GetStateID());
    EXPECT_EQ(-1, value.GetPartID());
    EXPECT_EQ(-1, value.GetItemID());
    EXPECT_EQ(255, value.GetSubIndex());
    EXPECT_EQ(0, value.GetValues().GetNumItems());
    // A record without numbers reads as DBL_MAX, the undefined value, and not as zero.
    EXPECT_EQ(DBL_MAX, value.GetValue());
}

TEST(KRDataValue, ScalarCallsAppendAndVectorReplaces)
{
    KRDataValue value;
    value.SetValue(2.5);
    EXPECT_EQ(2.5, value.GetValue());
    // A second scalar is added behind the first, so filling a record twice gives two numbers. The
    // vector and array forms below replace what is there.
    value.SetValue(3.5);
    EXPECT_EQ((std::vector<double>{2.5, 3.5}), Numbers(value.GetValues()));

    value.SetValue(KRVector(1.0, 2.0, 3.0));
    EXPECT_EQ((std::vector<double>{1.0, 2.0, 3.0}), Numbers(value.GetValues()));
    KRVector v(0.0, 0.0, 0.0);
    EXPECT_TRUE(value.GetValue(&v));
    EXPECT_EQ(KRVector(1.0, 2.0, 3.0), v);

    KRRealArray afTensor;
    for (double f : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0})
        afTensor.AddGrow(f);
    value.SetValue(afTensor);
    KRRealArray afOut;
    // The 99 must be gone after the read: a record overwrites the output array, whereas the
    // collection's GetValues appends to it.
    afOut.AddGrow(99.0);
    EXPECT_TRUE(value.GetValue(&afOut));
    EXPECT_EQ(Numbers(afTensor), Numbers(afOut));
}

TEST(KRDataValue, VectorReadOfShortRecordFailsAndLeavesVector)
{
    KRDataValue value;
    value.SetValue(1.0);
    value.SetValue(2.0);
    KRVector v(9.0, 9.0, 9.0);
    // Two numbers can't fill three components, so the read fails as a whole and doesn't write the
    // two it has.
    EXPECT_FALSE(value.GetValue(&v));
    EXPECT_EQ(KRVector(9.0, 9.0, 9.0), v);
}

TEST(KRDataValue, CopyTakesEveryField)
{
    KRDataValue value = Scalar(1, 2, 3, 4, 5.0, 6);
    value.SetModelID(8);
    // Appended to the 5.0, so the copies must carry a list of two numbers and not just the first.
    value.SetValue(7.0);
    KRDataValue copy(value);
    KRDataValue assigned;
    assigned = value;
    for (const KRDataValue* pCopy : {&copy, &assigned})
    {
        EXPECT_EQ(8, pCopy->GetModelID());
        EXPECT_EQ(1, pCopy->GetResultID());
        EXPECT_EQ(2, pCopy->GetStateID());
        EXPECT_EQ(3, pCopy->GetPartID());
        EXPECT_EQ(4, pCopy->GetItemID());
        EXPECT_EQ(6, pCopy->GetSubIndex());
        EXPECT_EQ((std::vector<double>{5.0, 7.0}), Numbers(pCopy->GetValues()));
    }
}

TEST(KRDataValue, NullOutputsAssert)
{
    const KRDataValue value = Scalar(1, 1, 1, 1, 1.0);
    // The cast picks the array overload; a plain nullptr would fit the vector overload as well.
    ExpectAssert([&] { static_cast<void>(value.GetValue(static_cast<KRRealArray*>(nullptr))); }, "pfArray");
    // From here on a failed assert lets the call carry on, so its return value can be checked too.
    krtest::ContinueOnAssert cont;
    EXPECT_FALSE(value.GetValue(static_cast<KRRealArray*>(nullptr)));
    EXPECT_FALSE(value.GetValue(static_cast<KRVector*>(nullptr)));
}

TEST(KRDataValueCollection, AddCopiesAndClearEmpties)
{
    KRDataValueCollection collection;
    KRDataValue value = Scalar(1, 1, 1, 1, 1.0);
    EXPECT_EQ(0, collection.AddValue(value));
    // The caller's record is reused for the next item; the stored copy stays.
    value.SetItemID(2);
    EXPECT_EQ(1, collection.AddValue(value));
    EXPECT_EQ(2, collection.GetNumValues());
    EXPECT_EQ(1, collection.GetValues()[0]->GetItemID());
    EXPECT_EQ(2, collection.GetValues()[1]->GetItemID());

    collection.ClearValues();
    EXPECT_EQ(0, collection.GetNumValues());
    // Clearing starts the numbering again, so the next record gets index 0.
    EXPECT_EQ(0, collection.AddValue(value));
    EXPECT_EQ(1, collection.GetNumValues());
}

TEST(KRDataValueCollection, WildcardReadSortsWhenAsked)
{
    struct Case
    {
        bool bSort;
        std::vector<double> numbers;
        std::vector<int> ids;
        std::vector<int> orderAfter;
    };
    // The last list is the stored order after the read. With sorting it becomes 1, 2, 3 in the
    // collection too; without, both the output and the storage keep the order of adding.
    const Case aCases[] = {
        {true, {1.0, 2.0, 3.0}, {1, 2, 3}, {1, 2, 3}},
        {false, {3.0, 1.0, 2.0}, {3, 1, 2}, {3, 1, 2}},
    };
    for (const Case& c : aCases)
    {
        KRDataValueCollection collection;
        FillStates312(collection);
        KRRealArray afValues;
        KRIntArray aiIDs;
        EXPECT_TRUE(collection.GetValues(7, -1, 2, 10, 255, &afValues, &aiIDs, c.bSort));
        EXPECT_EQ(c.numbers, Numbers(afValues)) << "sort " << c.bSort;
        EXPECT_EQ(c.ids, Ints(aiIDs)) << "sort " << c.bSort;
        EXPECT_EQ(c.orderAfter, StateOrder(collection)) << "sort " << c.bSort;
    }
}

TEST(KRDataValueCollection, ReadAppendsWildcardIdOfEachKey)
{
    // Each later record differs from the first in exactly one id, so each wildcard case picks up
    // the first record and at most one other.
    KRDataValueCollection collection;
    collection.AddValue(Scalar(5, 1, 20, 300, 1.0));
    collection.AddValue(Scalar(6, 1, 20, 300, 2.0));
    collection.AddValue(Scalar(5, 1, 21, 300, 3.0));
    collection.AddValue(Scalar(5, 1, 20, 301, 4.0));

    struct Case
    {
        int iResult, iState, iPart, iItem;
        std::vector<double> numbers;
        std::vector<int> ids;
    };
    // The id reported is that of the wildcard key: with any part allowed, the values 1.0 and 3.0
    // come with parts 20 and 21. When no key is a wildcard, the state id is reported instead.
    const Case aCases[] = {
        {-1, 1, 20, 300, {1.0, 2.0}, {5, 6}},        // key result id
        {5, -1, 20, 300, {1.0}, {1}},                // key state id
        {5, 1, -1, 300, {1.0, 3.0}, {20, 21}},       // key part id
        {5, 1, 20, -1, {1.0, 4.0}, {300, 301}},      // key item id
        {5, 1, 20, 300, {1.0}, {1}},                 // no wildcard: key state id
        {9, 1, 20, 300, {}, {}},                     // nothing matches
    };
    for (const Case& c : aCases)
    {
        KRRealArray afValues;
        afValues.AddGrow(-1.0);   // appended to, not replaced
        KRIntArray aiIDs;
        // Finding nothing is still a success, so callers must look at the arrays to tell whether a
        // record matched.
        EXPECT_TRUE(collection.GetValues(c.iResult, c.iState, c.iPart, c.iItem, 255, &afValues, &aiIDs, false));
        std::vector<double> expected{-1.0};
        expected.insert(expected.end(), c.numbers.begin(), c.numbers.end());
        EXPECT_EQ(expected, Numbers(afValues)) << c.iResult << " " << c.iState << " " << c.iPart << " " << c.iItem;
        EXPECT_EQ(c.ids, Ints(aiIDs)) << c.iResult << " " << c.iState << " " << c.iPart << " " << c.iItem;
    }
}

TEST(KRDataValueCollection, VectorRecordsGiveNumbersBackToBack)
{
    KRDataValueCollection collection;
    KRDataValue value = Scalar(1, 1, 1, 1, 0.0);
    // Replaces the 0.0 that the helper put in, so the record holds just three numbers.
    value.SetValue(KRVector(1.0, 2.0, 3.0));
    collection.AddValue(value);
    value.SetItemID(2);
    value.SetValue(KRVector(4.0, 5.0, 6.0));
    collection.AddValue(value);

    KRRealArray afValues;
    // The id array is optional. The numbers run on without separators, so a reader must know there
    // are three per record.
    EXPECT_TRUE(collection.GetValues(1, 1, 1, -1, 255, &afValues, nullptr, true));
    EXPECT_EQ((std::vector<double>{1.0, 2.0, 3.0, 4.0, 5.0, 6.0}), Numbers(afValues));
}

TEST(KRDataValueCollection, SubIndexOtherThanAnySelectsExactly)
{
    KRDataValueCollection collection;
    collection.AddValue(Scalar(1, 1, 1, 1, 10.0, 0));
    collection.AddValue(Scalar(1, 1, 1, 1, 11.0, 1));
    collection.AddValue(Scalar(1, 1, 1, 1, 12.0, 255));

    // Asking for sub index 1 finds only the record stored with 1; the one stored with 255 doesn't
    // match. In a query 255 means any, so the second read returns all three.
    KRRealArray afOne;
    EXPECT_TRUE(collection.GetValues(1, 1, 1, 1, 1, &afOne, nullptr, false));
    EXPECT_EQ((std::vector<double>{11.0}), Numbers(afOne));

    KRRealArray afAny;
    EXPECT_TRUE(collection.GetValues(1, 1, 1, 1, 255, &afAny, nullptr, false));
    EXPECT_EQ((std::vector<double>{10.0, 11.0, 12.0}), Numbers(afAny));
}

TEST(KRDataValueCollection, TwoWildcardsAssertAndAppendNothing)
{
    KRDataValueCollection collection;
    FillStates312(collection);
    KRRealArray afValues;
    KRIntArray aiIDs;
    ExpectAssert([&] { static_cast<void>(collection.GetValues(7, -1, -1, 10, 255, &afValues, &aiIDs, true)); }, "iNumWildCard <= 1");
    ExpectAssert([&] { static_cast<void>(collection.GetValues(7, 1, 2, 10, 255, nullptr, nullptr, true)); }, "pafValues");

    krtest::ContinueOnAssert cont;
    // The request is refused before anything happens: sorting was asked for, yet the records stay
    // in the order 3, 1, 2 and both arrays stay empty.
    EXPECT_FALSE(collection.GetValues(7, -1, -1, 10, 255, &afValues, &aiIDs, true));
    EXPECT_EQ(0, afValues.GetNumItems());
    EXPECT_EQ(0, aiIDs.GetNumItems());
    EXPECT_EQ((std::vector<int>{3, 1, 2}), StateOrder(collection));
}

TEST(KRDataValueCollection, SortsAscendingAndDescendingByEachKey)
{
    KRDataValueCollection collection;
    FillStates312(collection);
    EXPECT_TRUE(collection.SortValues(KR_DATAVALUE_SORT_STATE_ID, false));
    EXPECT_EQ((std::vector<int>{3, 2, 1}), StateOrder(collection));
    EXPECT_TRUE(collection.SortValues(KR_DATAVALUE_SORT_STATE_ID, true));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), StateOrder(collection));

    // Records are moved, not copied: the same record objects in a new order.
    const KRDataValue* pFirst = collection.GetValues()[0];
    EXPECT_TRUE(collection.SortValues(KR_DATAVALUE_SORT_STATE_ID, false));
    // State 1 was first and is now last, at the same address. Pointers to records therefore stay
    // valid across a sort, but their indices don't.
    EXPECT_EQ(pFirst, collection.GetValues()[2]);

    // All four ids rise together from record to record, so an ascending sort by whichever key must
    // give results 1, 2, 3.
    KRDataValueCollection byKey;
    byKey.AddValue(Scalar(3, 30, 300, 3000, 0.0));
    byKey.AddValue(Scalar(1, 10, 100, 1000, 0.0));
    byKey.AddValue(Scalar(2, 20, 200, 2000, 0.0));
    const KRDataValueSortBy aeKeys[] = {KR_DATAVALUE_SORT_RESULT_ID, KR_DATAVALUE_SORT_STATE_ID,
                                        KR_DATAVALUE_SORT_PART_ID, KR_DATAVALUE_SORT_ITEM_ID};
    for (KRDataValueSortBy eKey : aeKeys)
    {
        // Puts the records back in descending order before each key. Otherwise the order left by
        // the previous key would already be right, and a sort that did nothing would pass.
        EXPECT_TRUE(byKey.SortValues(KR_DATAVALUE_SORT_RESULT_ID, false));   // 3, 2, 1
        EXPECT_TRUE(byKey.SortValues(eKey, true));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(i + 1, byKey.GetValues()[i]->GetResultID()) << "key " << eKey;
    }

    KRDataValueCollection empty;
    EXPECT_TRUE(empty.SortValues(KR_DATAVALUE_SORT_ITEM_ID, true));
}

TEST(KRDataValueCollection, DescendingIsExactReverseOfAscending)
{
    KRDataValueCollection collection;
    // The states repeat 0, 1, 2, 3, so three records share each state. The item ids are unique and
    // show where records with equal states end up.
    for (int i = 0; i < 12; ++i)
        collection.AddValue(Scalar(1, (i * 5) % 4, 1, i, static_cast<double>(i)));

    EXPECT_TRUE(collection.SortValues(KR_DATAVALUE_SORT_STATE_ID, true));
    std::vector<int> ascending;
    for (int i = 0; i < collection.GetNumValues(); ++i)
        ascending.push_back(collection.GetValues()[i]->GetItemID());

    // Back to the added order, then descending.
    EXPECT_TRUE(collection.SortValues(KR_DATAVALUE_SORT_ITEM_ID, true));
    // Both sorts have to start from the same order for the comparison to hold, since the placing
    // of ties may depend on it.
    EXPECT_TRUE(collection.SortValues(KR_DATAVALUE_SORT_STATE_ID, false));
    std::vector<int> descending;
    // Walks from the back, so the lists agree only if ties are reversed as well and not just the
    // states.
    for (int i = collection.GetNumValues() - 1; i >= 0; --i)
        descending.push_back(collection.GetValues()[i]->GetItemID());
    EXPECT_EQ(ascending, descending);
}

TEST(KRDataValueCollection, UnknownSortKeyIsRefused)
{
    KRDataValueCollection collection;
    FillStates312(collection);
    krtest::ContinueOnAssert cont;
    // The value 4 stands for none of the sort keys. The call reports failure and must leave the
    // records where they were.
    EXPECT_FALSE(collection.SortValues(static_cast<KRDataValueSortBy>(4), true));
    EXPECT_EQ((std::vector<int>{3, 1, 2}), StateOrder(collection));
}
