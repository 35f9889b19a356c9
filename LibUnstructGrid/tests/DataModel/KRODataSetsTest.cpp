/*
 * Checks sorted sets of mesh items, each item a geometry, part and element index, and the manager
 * that holds such sets in a database. The first tests work on loose sets: ordering, uniqueness,
 * set algebra, and bulk merges compared with the same change made item by item. The later ones run
 * on a fixture that creates a database per test, since names and selections by result or property
 * reach their data through the manager a set was added to. Reference counts serve throughout as
 * evidence of who still holds a set.
 */
#include "DataModel/KRODataSets.h"

#include "DataModel/KRODataFEMElements.h"
#include "Database/KRODataSetInfo.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROIntArray.h"
#include "zvlRef.h"

#include "../Foundation/EngineTestRandom.h"
#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "../Database/DatabaseTestSupport.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <functional>
#include <vector>

namespace {

using dbtest::Ints;
using dbtest::Vec;
using krtest::ExpectAssert;
using SetItems = std::vector<KRDataSetItem>;
using SetRef = zvl::ref<KRDataSet>;

// The type has to be set before the items go in, because changing the type of a set empties it.
// Repeated items are dropped by Add, so the set can end up smaller than the list. The returned ref
// is the sole holder, which is why tests expect a count of 1 for a set no manager has taken.
SetRef MakeSet(int iID, KRItemType eType, const SetItems& items)
{
    SetRef set(new KRDataSet);
    set->SetID(iID);
    set->SetType(eType);
    for (const KRDataSetItem& item : items)
        set->Add(item);
    return set;
}

// Random items over few geometries and parts, so that repeats occur.
SetItems RandomItems(krtest::Lcg& random, int iCount)
{
    // Shifts and scales a draw from around zero to 0 up to n: a Next() of 0 with n = 40 gives 20.
    // The index drawn below then has 2 taken off, so a few items carry a negative element index
    // and sorting has to cope with those too.
    auto draw = [&random](int n) { return static_cast<int>((random.Next() + 1.0) * 0.5 * n); };
    SetItems items;
    for (int i = 0; i < iCount; ++i)
        items.emplace_back(draw(3), draw(4), draw(40) - 2);
    return items;
}

// ---------------------------------------------------------------------------
// KRDataSetItem and KRDataSet

TEST(KRDataSetItem, OrdersByGeometryPartAndIndex)
{
    // Each comparison below differs from this item at one deciding level. (0, 9, 9) is smaller
    // although its part and index are larger, because geometry decides before part and part before
    // index.
    const KRDataSetItem a(1, 2, 3);
    EXPECT_LT(KRDataSetItem(0, 9, 9), a);
    EXPECT_LT(KRDataSetItem(1, 1, 100), a);
    EXPECT_LT(KRDataSetItem(1, 2, -1), a);
    EXPECT_GT(KRDataSetItem(1, 2, 4), a);
    EXPECT_EQ(KRDataSetItem(KRPartID(1, 2), 3), a);
    // The item is built from the third to fifth arguments, 1, 2 and 3; the 7, 8 and 0 leave no
    // trace in the comparison.
    EXPECT_EQ(KRDataSetItem(KRPartItem(7, 8, 1, 2, 3, 0)), a);
    KRDataSetItem b;
    b.Set(KRPartID(1, 2), 3);
    EXPECT_EQ(b, a);
    b.SetPartID(KRPartID(4, 5));
    b.SetElementIndex(6);
    EXPECT_EQ(b, KRDataSetItem(4, 5, 6));
}

TEST(KRDataSet, MembersStaySortedAndUnique)
{
    // Items are given out of order on purpose. Sorted, (1, 2, 5) comes last of four, so Find gives
    // position 3, while an absent item gives -1.
    SetRef set = MakeSet(-1, KR_ITEM_ELEMENT, {{1, 2, 5}, {1, 2, 3}, {0, 9, 9}, {1, 1, 100}});
    EXPECT_EQ(set->itemSet(), (SetItems{{0, 9, 9}, {1, 1, 100}, {1, 2, 3}, {1, 2, 5}}));
    EXPECT_EQ(set->Find(KRDataSetItem(1, 2, 5)), 3);
    EXPECT_EQ(set->Find(KRDataSetItem(1, 2, 4)), -1);
    EXPECT_FALSE(set->Add(KRDataSetItem(1, 2, 5)));
    EXPECT_EQ(set->GetNumItems(), 4);
    EXPECT_FALSE(set->Remove(KRDataSetItem(1, 2, 4)));
    EXPECT_TRUE(set->Remove(KRDataSetItem(1, 1, 100)));
    EXPECT_EQ(set->Get(1), KRDataSetItem(1, 2, 3));
    // One of the four items has been removed, so 0 to 2 are the valid positions and 3 is the first
    // one refused.
    ExpectAssert([&] { set->Get(3); }, "iIndex >= 0 && iIndex < GetNumItems()");

    // This call leaves the order to the caller: Sort has to follow before positions or searches
    // mean anything. The new item is smaller than all others, so it must move from the end to
    // position 0.
    set->AddUniqueSortLater(KRDataSetItem(0, 0, 0));
    set->Sort();
    EXPECT_EQ(set->Get(0), KRDataSetItem(0, 0, 0));
    set->Clear();
    EXPECT_EQ(set->GetNumItems(), 0);
}

TEST(KRDataSet, TypeChangeEmptiesAndIntersectionIsRefused)
{
    SetRef set = MakeSet(1, KR_ITEM_ELEMENT, {{1, 1, 1}});
    // Setting the type the set already has is no change, so the member survives.
    set->SetType(KR_ITEM_ELEMENT);
    EXPECT_EQ(set->GetNumItems(), 1);
    ExpectAssert([&] { set->SetType(KR_ITEM_INTERSECTION); }, "type != KR_ITEM_INTERSECTION");
    {
        // The same refused call again, this time running on past the assertion, to show that the
        // refusal itself leaves type and members alone.
        krtest::ContinueOnAssert cont;
        set->SetType(KR_ITEM_INTERSECTION);
    }
    EXPECT_EQ(set->GetType(), KR_ITEM_ELEMENT);
    EXPECT_EQ(set->GetNumItems(), 1);
    set->SetType(KR_ITEM_NODE);
    EXPECT_EQ(set->GetNumItems(), 0);
}

TEST(KRDataSet, CopiesCarryIdAndMembersAndCompareByMembers)
{
    SetRef set = MakeSet(4, KR_ITEM_ELEMENT, {{1, 1, 1}, {1, 1, 2}});
    // A copy takes id and members but not the type, and its reference count starts at 0 instead of
    // repeating the count of the source.
    const KRDataSet copy(*set);
    EXPECT_EQ(copy.GetID(), 4);
    EXPECT_EQ(copy.GetType(), KR_ITEM_NONE);
    EXPECT_EQ(copy.refCount(), 0);
    EXPECT_EQ(copy, *set);

    SetRef other = MakeSet(9, KR_ITEM_NODE, {{5, 5, 5}});
    *other = *set;
    // Assignment replaces id and members, while the target keeps its own type. The sets still
    // compare equal because equality looks at members and not at type.
    EXPECT_EQ(other->GetID(), 4);
    EXPECT_EQ(other->GetType(), KR_ITEM_NODE);
    EXPECT_EQ(*other, *set);
    EXPECT_NE(*other, *MakeSet(4, KR_ITEM_ELEMENT, {{1, 1, 1}}));
}

TEST(KRDataSet, AlgebraOfSortedMembers)
{
    const SetRef a = MakeSet(1, KR_ITEM_NODE, {{1, 1, 1}, {1, 1, 2}});
    const SetRef b = MakeSet(2, KR_ITEM_ELEMENT, {{1, 1, 2}, {1, 1, 3}});
    struct Case
    {
        const char* pszName;
        // Add and Remove also exist for single items; this pointer type picks the overloads that
        // take a whole set.
        void (KRDataSet::*pOperation)(const KRDataSet&);
        SetItems expected;
    };
    const Case cases[] = {
        {"union", &KRDataSet::Union, {{1, 1, 1}, {1, 1, 2}, {1, 1, 3}}},
        {"add", &KRDataSet::Add, {{1, 1, 1}, {1, 1, 2}, {1, 1, 3}}},
        {"intersection", &KRDataSet::Intersect, {{1, 1, 2}}},
        {"difference", &KRDataSet::Subtract, {{1, 1, 1}}},
        {"remove", &KRDataSet::Remove, {{1, 1, 1}}},
    };
    for (const Case& c : cases)
    {
        KRDataSet result;
        // The type goes in before the assignment: assignment would not bring it along, and setting
        // it afterwards would empty the members just copied.
        result.SetType(KR_ITEM_NODE);
        result = *a;
        (result.*c.pOperation)(*b);
        EXPECT_EQ(result.itemSet(), c.expected) << c.pszName;
        EXPECT_EQ(result.GetID(), 1) << c.pszName;
        EXPECT_EQ(result.GetType(), KR_ITEM_NODE) << c.pszName;
        // The right-hand set must come out of every operation unchanged, as all cases share it.
        EXPECT_EQ(b->GetNumItems(), 2) << c.pszName;
    }

    // Here the argument is the very set being changed, so an operation that walks its argument
    // while altering its own members would go wrong.
    SetRef self = MakeSet(1, KR_ITEM_NODE, {{1, 1, 1}, {1, 1, 2}});
    self->Add(*self);
    EXPECT_EQ(self->GetNumItems(), 2);
    self->Remove(*self);
    EXPECT_EQ(self->GetNumItems(), 0);
}

// Ascending runs of items, each within one part: disjoint runs (parts in
// descending order) or runs over the same parts that overlap.
SetItems PartRuns(krtest::Lcg& random, const std::vector<int>& partIDs)
{
    // Each step adds 1 plus a further draw, so indices within a run rise strictly. With draws of
    // 0, a run starts at 4 and goes on by 3: 4, 7, 10 and so on, twelve items in all. Repeats can
    // therefore arise only between runs that name the same part, as {2, 1, 2, 2, 0, 1} does.
    SetItems items;
    for (int iPart : partIDs)
    {
        int iIndex = static_cast<int>((random.Next() + 1.0) * 4);
        for (int k = 0; k < 12; ++k, iIndex += 1 + static_cast<int>((random.Next() + 1.0) * 2))
            items.emplace_back(1, iPart, iIndex);
    }
    return items;
}

// The items moved past every member (whose geometry ids stay below 5), in
// ascending order; with bRepeat the middle one comes twice.
SetItems BehindMembers(SetItems items, bool bRepeat)
{
    // Only the geometry id changes. Random members have geometries 0 to 2, so with 5 an item sorts
    // behind them whatever its part and index.
    for (KRDataSetItem& item : items)
        item.Set(5, item.GetPartID(), item.GetElementIndex());
    std::sort(items.begin(), items.end());
    // The copy goes directly before its original, which keeps the order ascending but no longer
    // strictly so. Two runs of 12 items give 24, and the item at position 12 then stands at 12 and
    // 13.
    if (bRepeat)
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(items.size() / 2), items[items.size() / 2]);
    return items;
}

// Whole sets and bulk additions go in as merges; the members are those that
// adding or removing item by item gives, whatever order, runs and repeats
// the items come in.
TEST(KRDataSet, MergesEqualItemByItem)
{
    krtest::Lcg random;
    struct Shape
    {
        const char* pszName;
        // Called once per round, so each round gets new items. The lambdas refer to the one
        // generator, which makes the sequence of draws depend on the order of shapes and rounds.
        std::function<SetItems()> make;
    };
    const Shape shapes[] = {
        {"few unordered", [&] { return RandomItems(random, 40); }},
        {"many unordered", [&] { return RandomItems(random, 400); }},
        {"disjoint runs", [&] { return PartRuns(random, {3, 2, 1, 0}); }},
        {"overlapping runs", [&] { return PartRuns(random, {2, 1, 2, 2, 0, 1}); }},
        // One ascending run: behind every member it stays where it is
        // appended, unless an item repeats; among the members it merges.
        {"ascending behind the members", [&] { return BehindMembers(PartRuns(random, {0, 1}), false); }},
        {"ascending behind the members, one repeated", [&] { return BehindMembers(PartRuns(random, {0, 1}), true); }},
        {"ascending among the members", [&] { return PartRuns(random, {2}); }},
    };
    for (const Shape& shape : shapes)
        for (int iRound = 0; iRound < 10; ++iRound)
        {
            SCOPED_TRACE(::testing::Message() << shape.pszName << " " << iRound);
            SetRef members = MakeSet(1, KR_ITEM_ELEMENT, RandomItems(random, 30));
            const SetItems run = shape.make();
            // The same items as a set, sorted and without repeats, for the whole-set operations
            // further down.
            SetRef other(new KRDataSet);
            for (const KRDataSetItem& item : run)
                other->Add(item);

            // This result, reached by single additions, is the yardstick for the three merging
            // ways that follow. Each of them starts from its own copy of the members.
            KRDataSet byItem(*members);
            for (const KRDataSetItem& item : run)
                byItem.Add(item);
            KRDataSet bulk(*members);
            {
                // The inner block matters: the set is compared only after the adder has been
                // destroyed, so work it puts off until then is included.
                KRDataSetBulkAdd add(bulk);
                for (const KRDataSetItem& item : run)
                    add.Add(item);
            }
            EXPECT_EQ(bulk.itemSet(), byItem.itemSet());
            // The same as arrays: half handed over, the rest filled in
            // place into more room than it takes.
            KRDataSet byArray(*members);
            {
                KRDataSetBulkAdd add(byArray);
                const size_t nHalf = run.size() / 2;
                add.Add(run.data(), nHalf);
                // The room is three items larger than needed, and Filled reports how many were
                // really written. For a run of 48, 24 are handed over, 27 places are made and 24
                // filled; the three left over must not turn up as members.
                KRDataSetItem* pRoom = add.Extend(run.size() - nHalf + 3);
                std::copy(run.begin() + static_cast<std::ptrdiff_t>(nHalf), run.end(), pRoom);
                add.Filled(run.size() - nHalf);
            }
            EXPECT_EQ(byArray.itemSet(), byItem.itemSet());
            KRDataSet whole(*members);
            whole.Add(*other);
            EXPECT_EQ(whole.itemSet(), byItem.itemSet());

            // Many items of the run are not members, so both ways of removing must also pass over
            // items that are absent.
            KRDataSet removedByItem(*members);
            for (const KRDataSetItem& item : other->itemSet())
                removedByItem.Remove(item);
            KRDataSet removed(*members);
            removed.Remove(*other);
            EXPECT_EQ(removed.itemSet(), removedByItem.itemSet());
        }
}

// Filling in place without room made for it is misuse: nothing is taken or
// dropped.
TEST(KRDataSet, FillingWithoutRoomIsMisuse)
{
    SetRef set = MakeSet(1, KR_ITEM_ELEMENT, {{1, 1, 1}, {1, 1, 2}});
    {
        KRDataSetBulkAdd add(*set);
        // Even a count of zero is refused when no Extend came before.
        ExpectAssert([&] { add.Filled(0); }, "m_bExtended");
        KRDataSetItem* pRoom = add.Extend(1);
        *pRoom = KRDataSetItem(1, 1, 3);
        add.Filled(1);
        // One Extend allows one Filled. The second call must not count the item again or drop it,
        // which the three members after the block confirm.
        ExpectAssert([&] { add.Filled(1); }, "m_bExtended");
    }
    EXPECT_EQ(set->itemSet(), (SetItems{{1, 1, 1}, {1, 1, 2}, {1, 1, 3}}));
}

// ---------------------------------------------------------------------------
// Sets in a database

class KRDataSetInDatabase : public ::testing::Test
{
protected:
    KRDataSetInDatabase() : database(new KRDatabase(nullptr)) {}

    // The manager belongs to the database, so the reference is good only as long as the fixture
    // holds it.
    KRDataSetManager& Manager() { return *database->GetSetManager(); }

    zvl::ref<KRDatabase> database;
};

TEST_F(KRDataSetInDatabase, NameAndDescriptionComeFromTheMetadata)
{
    auto* pInfo = new KRDataSetInfo;
    pInfo->SetID(3);
    pInfo->SetName(KRString("Welds"));
    pInfo->SetDescription(KRString("Spot welds"));
    database->GetMetaData()->GetSets().Add(pInfo);

    SetRef set = MakeSet(3, KR_ITEM_ELEMENT, {});
    EXPECT_TRUE(set->GetName().IsEmpty());   // no manager yet
    ASSERT_EQ(Manager().AddSet(set.p()), 0);
    EXPECT_EQ(set->GetParent(), &Manager());
    EXPECT_EQ(set->GetName(), KRString("Welds"));
    EXPECT_EQ(set->GetDescription(), KRString("Spot welds"));
    // The name is looked up by the current id at each call and not kept in the set. Nothing is
    // registered under 4, so the name is gone at once.
    set->SetID(4);
    EXPECT_TRUE(set->GetName().IsEmpty());
}

// Two states (10, 20) of one model each over the same geometry 3 with parts
// 7 (three elements) and 5 (two); a third state 30 is not listed.
class KRDataSetSelection : public KRDataSetInDatabase
{
protected:
    KRDataSetSelection()
    {
        parts = {krtest::MakeRowPart(7, 3), krtest::MakeRowPart(5, 2)};
        geometry = krtest::MakeGeometry(3, {parts[0].p(), parts[1].p()});
        // Property 0 of the elements, in index order: 1, 2, 1 for part 7 and 2, 3 for part 5.
        EXPECT_TRUE(parts[0]->GetElements()->AddUserProperty(Ints({1, 2, 1})));
        EXPECT_TRUE(parts[1]->GetElements()->AddUserProperty(Ints({2, 3})));
        // Element values of parts 7 and 5 per state.
        const std::vector<double> values[][2] = {{{1, 5, 9}, {5, 1}}, {{5, 1, 1}, {1, 1}}, {{5, 5, 5}, {5, 5}}};
        int k = 0;
        // k follows the states, so row k of the table holds the values of the state being built.
        for (int iStateID : {10, 20, 30})
        {
            zvl::ref<KRDataState> state(new KRDataState);
            state->SetID(iStateID);
            krtest::ModelRef model = krtest::MakeModel(0, geometry.p());
            // The slots follow the order of parts in the geometry, 7 before 5; swapping them would
            // give each part the values of the other.
            const krtest::Slots<double> slots = {krtest::PartValues<double>{KRFEM_RESMAPPING_ELEMENT, values[k][0]},
                                                 krtest::PartValues<double>{KRFEM_RESMAPPING_ELEMENT, values[k][1]}};
            // The ref returned here ends with the statement, so the result lives on only because
            // the model holds it.
            model->AddScalar(krtest::MakeScalarResult(KRResultID(1, -1), slots).p());
            state->AddFEMModel(model.p());
            database->AddState(state.p());
            ++k;
        }
        set = MakeSet(1, KR_ITEM_ELEMENT, {});
        Manager().AddSet(set.p());
    }

    std::vector<krtest::PartRef> parts;
    krtest::GeometryRef geometry;
    SetRef set;
};

TEST_F(KRDataSetSelection, ScalarSelectionOverListedStatesAndModels)
{
    KRRealMinMax range;
    // State 10 has values in this range at element 0 of part 7 and element 1 of part 5. State 20
    // adds elements 1 and 2 of part 7 and both elements of part 5, which makes five distinct
    // members. The part argument -1 means no restriction to one part.
    range.Set(0, 2);
    EXPECT_TRUE(set->AddByScalarResult(KRResultID(1, -1), Ints({20, 10}), Ints({0}), -1, range));
    // Element (3, 5, 1) is selected in both states and is a member once.
    EXPECT_EQ(set->itemSet(), (SetItems{{3, 5, 0}, {3, 5, 1}, {3, 7, 0}, {3, 7, 1}, {3, 7, 2}}));

    SetRef part5 = MakeSet(2, KR_ITEM_ELEMENT, {});
    Manager().AddSet(part5.p());
    // Restricted to part 5, whose values in state 10 are 5 and 1, so element 1 alone qualifies.
    EXPECT_TRUE(part5->AddByScalarResult(KRResultID(1, -1), Ints({10}), Ints({0}), 5, range));
    EXPECT_EQ(part5->itemSet(), (SetItems{{3, 5, 1}}));
    EXPECT_TRUE(part5->AddByScalarResult(KRResultID(1, -1), Ints({10}), Ints({1}), -1, range));   // no model 1
    EXPECT_EQ(part5->GetNumItems(), 1);

    // A node set gets nothing and the call still succeeds.
    SetRef nodes = MakeSet(3, KR_ITEM_NODE, {});
    Manager().AddSet(nodes.p());
    EXPECT_TRUE(nodes->AddByScalarResult(KRResultID(1, -1), Ints({10, 20}), Ints({0}), -1, range));
    EXPECT_EQ(nodes->GetNumItems(), 0);

    // Without a manager the set has no way to the database and its states, so the selection
    // asserts.
    SetRef loose = MakeSet(4, KR_ITEM_ELEMENT, {});
    ExpectAssert([&] { static_cast<void>(loose->AddByScalarResult(KRResultID(1, -1), Ints({10}), Ints({0}), -1, range)); },
                 "m_pParent");
}

TEST_F(KRDataSetSelection, UserPropertySelectionOverListedStatesAndModels)
{
    // The value 2 stands at element 1 of part 7 and element 0 of part 5. The properties belong to
    // the geometry both states share, so the second state finds the same elements again and adds
    // nothing.
    EXPECT_TRUE(set->AddByUserProperty(0, Ints({10, 20}), Ints({0}), -1, Ints({2})));
    EXPECT_EQ(set->itemSet(), (SetItems{{3, 5, 0}, {3, 7, 1}}));

    SetRef nodes = MakeSet(3, KR_ITEM_NODE, {});
    Manager().AddSet(nodes.p());
    // Unlike the scalar selection, this one reports failure for a node set.
    EXPECT_FALSE(nodes->AddByUserProperty(0, Ints({10}), Ints({0}), -1, Ints({2})));
    SetRef loose = MakeSet(4, KR_ITEM_ELEMENT, {});
    ExpectAssert([&] { static_cast<void>(loose->AddByUserProperty(0, Ints({10}), Ints({0}), -1, Ints({2}))); }, "m_pParent");
}

// ---------------------------------------------------------------------------
// KRDataSetManager

TEST_F(KRDataSetInDatabase, ManagerGivesUnusedIdsAndRefusesTakenOnes)
{
    KRDataSetManager& manager = Manager();
    EXPECT_EQ(manager.GetParent(), database.p());
    SetRef first = MakeSet(-1, KR_ITEM_ELEMENT, {});
    SetRef second = MakeSet(-1, KR_ITEM_ELEMENT, {});
    SetRef clash = MakeSet(0, KR_ITEM_ELEMENT, {});
    // An id of -1 asks the manager to choose one, and the chosen id is written into the set.
    EXPECT_EQ(manager.AddSet(first.p()), 0);
    EXPECT_EQ(first->GetID(), 0);
    EXPECT_EQ(manager.AddSet(second.p()), 1);
    EXPECT_EQ(second->GetID(), 1);
    EXPECT_EQ(manager.AddSet(clash.p()), -1);
    // A refused set is left untouched: the test's own ref is the only holder and no parent has
    // been set. An accepted set counts 2, one for the test and one for the manager.
    EXPECT_EQ(clash->refCount(), 1);
    EXPECT_EQ(clash->GetParent(), nullptr);
    EXPECT_EQ(first->refCount(), 2);
    EXPECT_EQ(manager.GetSetByID(1), second.p());
    EXPECT_EQ(manager.GetSetIndex(1), 1);
    EXPECT_EQ(manager.GetSetByID(5), nullptr);

    EXPECT_TRUE(manager.DeleteSet(0));
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_EQ(manager.GetUnusedID(), 0);   // one slot left, id 0 free
    // DeleteSet takes a slot position and not an id. The set with id 1 is still held but has moved
    // to slot 0, so position 1 lies past the end.
    EXPECT_FALSE(manager.DeleteSet(1));
    EXPECT_FALSE(manager.DeleteSet(-1));
    ExpectAssert([&] { manager.AddSet(nullptr); }, "pSet");
}

TEST_F(KRDataSetInDatabase, UnusedIdIsTheSmallestFreeBelowTheSlotCount)
{
    struct Case
    {
        std::vector<int> ids;
        int iUnused;
    };
    // With ids 0, 2 and 7 there are three slots, so 0 to 2 are tried and 1 is free. With 0, 1 and
    // 2 all are taken and the slot count 3 is the answer, whatever order the sets came in.
    const Case cases[] = {{{}, 0}, {{0, 2, 7}, 1}, {{0, 1, 2}, 3}, {{2, 1, 0}, 3}, {{5, 6}, 0}};
    for (const Case& c : cases)
    {
        // Drops the sets of the previous case, whose ids would otherwise block or shift those of
        // this one.
        Manager().SetNumSets(0);
        for (int iID : c.ids)
            Manager().AddSet(MakeSet(iID, KR_ITEM_ELEMENT, {}).p());
        EXPECT_EQ(Manager().GetUnusedID(), c.iUnused) << ::testing::PrintToString(c.ids);
    }
}

TEST_F(KRDataSetInDatabase, SlotsAreReplacedResizedAndEmptied)
{
    KRDataSetManager& manager = Manager();
    SetRef a = MakeSet(4, KR_ITEM_ELEMENT, {{1, 1, 1}});
    SetRef b = MakeSet(-1, KR_ITEM_ELEMENT, {{1, 1, 2}, {1, 1, 3}});
    SetRef c = MakeSet(4, KR_ITEM_ELEMENT, {});
    manager.AddSet(a.p());
    // Growing adds empty slots, so code that walks the slots has to expect null entries.
    manager.SetNumSets(3);
    EXPECT_EQ(manager.GetSet(2), nullptr);

    manager.SetSet(1, b.p());   // gets an unused id; the parent is not set
    EXPECT_EQ(b->GetID(), 0);
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(manager.GetSet(1), b.p());
    manager.SetSet(2, c.p());   // id 4 is held already
    EXPECT_EQ(manager.GetSet(2), nullptr);
    EXPECT_EQ(c->refCount(), 1);

    KRIntArray ids = Ints({99});
    // Ids are appended behind what the array already holds, and the empty slot 2 contributes none.
    manager.GetSetIDs(&ids);
    EXPECT_EQ(Vec(ids), (std::vector<int>{99, 4, 0}));
    EXPECT_EQ(manager.GetTotalNumItems(), 3);
    ExpectAssert([&] { manager.GetSetIDs(nullptr); }, "paiSetIDs");

    // Find returns the id of the set that holds the item, not its slot: b sits in slot 1 but has
    // id 0.
    EXPECT_EQ(manager.Find(KRDataSetItem(1, 1, 3), nullptr), 0);
    EXPECT_EQ(manager.Find(KRDataSetItem(1, 1, 1), nullptr), 4);
    KRIntArray slots = Ints({1});
    // The list narrows the search to slot 1, which holds b. The item is a member of a in slot 0
    // and so is not found.
    EXPECT_EQ(manager.Find(KRDataSetItem(1, 1, 1), &slots), -1);
    EXPECT_EQ(manager.Find(KRDataSetItem(9, 9, 9), nullptr), -1);

    // No set has id 8, and that does not make the call fail. Removing the set with id 4 leaves two
    // slots, b and the empty one.
    KRIntArray doomed = Ints({4, 8});
    EXPECT_TRUE(manager.DeleteSetsByID(&doomed));
    EXPECT_EQ(manager.GetNumSets(), 2);
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_TRUE(manager.SetNumSets(0));
    EXPECT_EQ(b->refCount(), 1);
    manager.AddSet(a.p());
    // A null list means every set, not none.
    EXPECT_TRUE(manager.DeleteSetsByID(nullptr));
    EXPECT_EQ(manager.GetNumSets(), 0);
    EXPECT_EQ(a->refCount(), 1);
}

TEST_F(KRDataSetInDatabase, ClearingTheDatabaseReleasesEverySet)
{
    SetRef set = MakeSet(1, KR_ITEM_ELEMENT, {});
    Manager().AddSet(set.p());
    database->ClearAll();
    EXPECT_EQ(Manager().GetNumSets(), 0);
    EXPECT_EQ(set->refCount(), 1);
}

TEST_F(KRDataSetInDatabase, FlagsMarkTheMembersOfThePartInListedElementSets)
{
    KRDataSetManager& manager = Manager();
    // Only (3, 7, 0) and (3, 7, 2) belong to the part asked for. The other two items have index 1
    // in a different part or geometry, so flag 1 must stay as it is.
    manager.AddSet(MakeSet(1, KR_ITEM_ELEMENT, {{3, 7, 0}, {3, 7, 2}, {3, 8, 1}, {4, 7, 1}}).p());
    manager.AddSet(MakeSet(2, KR_ITEM_ELEMENT, {{3, 7, 3}}).p());
    manager.AddSet(MakeSet(3, KR_ITEM_NODE, {{3, 7, 1}}).p());
    struct Case
    {
        std::vector<int> setIDs;
        std::vector<unsigned char> flags;
    };
    // Marking adds to the flags already there: 1 becomes 5 and 0 becomes 4. Listing set 2 as well
    // marks index 3.
    const Case cases[] = {
        {{1}, {5, 1, 4, 0}},
        {{2, 1}, {5, 1, 4, 4}},
        {{3}, {1, 1, 0, 0}},   // a node set marks nothing
        {{9}, {1, 1, 0, 0}},   // a set that is not held
        {{}, {1, 1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // Flags are changed in place, so every case needs a fresh array.
        std::vector<unsigned char> flags = {1, 1, 0, 0};
        manager.UpdatePerElementFlagForPart(KRPartID(3, 7), Ints(c.setIDs), flags.data(), 4);
        EXPECT_EQ(flags, c.flags) << ::testing::PrintToString(c.setIDs);
    }
}

// Mended fault: member indices come from files and were only checked
// against the element count from above; a negative one wrote before the
// flag array.
TEST_F(KRDataSetInDatabase, FlagsSkipIndicesOutsideThePart)
{
    SetRef set = MakeSet(1, KR_ITEM_ELEMENT, {});
    // Appended without the sort a reader owes: the search for the part's
    // first member lands on index 2, with a negative index behind it.
    for (const KRDataSetItem& item : SetItems{{3, 7, -5}, {3, 7, 2}, {3, 7, -3}})
        set->AddUniqueSortLater(item);
    Manager().AddSet(set.p());
    std::vector<unsigned char> flags(4, 0);
    {
        krtest::ContinueOnAssert cont;
        Manager().UpdatePerElementFlagForPart(KRPartID(3, 7), Ints({1}), flags.data(), 4);
    }
    // Index 2 is marked and the -3 behind it is skipped, with nothing else in the array touched.
    EXPECT_EQ(flags, (std::vector<unsigned char>{0, 0, 4, 0}));
    ExpectAssert([&] { Manager().UpdatePerElementFlagForPart(KRPartID(3, 7), Ints({1}), flags.data(), 4); },
                 "it->GetElementIndex() >= 0");
    // With a count of 2, index 2 already fails the upper check, before the negative index behind
    // it is reached. With a count of 4 it passes, and the -3 trips the lower check instead.
    ExpectAssert([&] { Manager().UpdatePerElementFlagForPart(KRPartID(3, 7), Ints({1}), flags.data(), 2); },
                 "it->GetElementIndex() < iNumElements");
}

} // namespace
