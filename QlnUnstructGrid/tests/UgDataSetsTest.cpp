/*
 * Checks the element set, its builder and the node set by building small sets, changing them and
 * reading the items back by position. Items are ordered by geometry id, then part id, then index,
 * and the positions expected here follow from that order. The builder collects items first and
 * hands out its set from createSet, and more items may follow after that. Refused input is caught
 * by a recorder, so a test can go on and show that the set stayed as it was.
 */
#include "UgTestSupport.h"

#include "qlnConstants.h"
#include "qlnPtrRef.h"
#include "qlnUgDataElementSet.h"
#include "qlnUgDataElementSetBuilder.h"
#include "qlnUgDataElementSet_p.h"
#include "qlnUgDataNodeSet.h"

using qln::PtrRef;
using namespace qln::ug;

namespace {

// Copies the items in set order, so comparing two of these vectors compares order and repeats as
// well as membership.
std::vector<DataElementSetItem> ugItems(const DataElementSet& set)
{
    std::vector<DataElementSetItem> items;
    for (size_t i = 0; i < set.itemCount(); ++i) items.push_back(set.item(i));
    return items;
}

} // namespace

TEST(UgDataSets, DefaultItemsAreUndefined)
{
    const DataElementSetItem element;
    EXPECT_EQ(-1, element.geometryId());
    EXPECT_EQ(-1, element.partId());
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, element.elementIndex());
    const DataNodeSetItem node;
    EXPECT_EQ(-1, node.partId());
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, node.nodeIndex());
    // The part id decides before the index: 2 is below 3, so the larger index 3 against 0 does not
    // matter.
    EXPECT_TRUE(DataNodeSetItem(1, 2, 3) < DataNodeSetItem(1, 3, 0));
    EXPECT_TRUE(DataNodeSetItem(1, 2, 3) > DataNodeSetItem(0, 9, 9));
}

TEST(UgDataSets, ElementSetKeepsSortedUniqueItems)
{
    PtrRef<DataElementSet> set = new DataElementSet(4);
    EXPECT_EQ(4, set->id());
    EXPECT_EQ(KR_ITEM_ELEMENT, set->m_pimpl->krSet()->GetType());
    set->addItem(DataElementSetItem(1, 2, 9));
    // Adding one item that is already there changes nothing, whereas the run in addItems below
    // keeps its repeated 5: 1 + 3 gives 4 items, in the order 3, 5, 5, 9.
    set->addItem(DataElementSetItem(1, 2, 9));
    EXPECT_EQ(1u, set->itemCount());
    set->addItems(1, 2, {5, 3, 5});
    ASSERT_EQ(4u, set->itemCount());
    EXPECT_TRUE(set->item(0) == DataElementSetItem(1, 2, 3));
    EXPECT_TRUE(set->item(1) == DataElementSetItem(1, 2, 5));
    EXPECT_TRUE(set->item(2) == DataElementSetItem(1, 2, 5));
    EXPECT_EQ(3u, set->itemIndex(DataElementSetItem(1, 2, 9)));
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, set->itemIndex(DataElementSetItem(1, 2, 4)));
    // Removing an absent item leaves the set as it is.
    set->removeItem(DataElementSetItem(1, 2, 4));
    EXPECT_EQ(4u, set->itemCount());
    set->removeItem(DataElementSetItem(1, 2, 9));
    EXPECT_EQ(3u, set->itemCount());
    set->removeAllItems();
    EXPECT_EQ(0u, set->itemCount());

    // Index 1 belongs to part 3 and is left out; the two of part 2 come back sorted, not in the
    // order added.
    set->addItem(DataElementSetItem(1, 2, 7));
    set->addItem(DataElementSetItem(1, 3, 1));
    set->addItem(DataElementSetItem(1, 2, 4));
    EXPECT_EQ((std::vector<size_t>{4, 7}), set->elementIndicesForPart(1, 2));
}

TEST(UgDataSets, ElementSetAlgebra)
{
    PtrRef<DataElementSet> a = new DataElementSet(1);
    a->addItems(0, 1, {1, 2, 3});
    PtrRef<DataElementSet> copy = new DataElementSet(*a, 9);
    EXPECT_EQ(9, copy->id());
    // Equality looks at the items alone, since the ids here are 9 and 1.
    EXPECT_TRUE(copy->isEqual(*a));
    PtrRef<DataElementSet> b = new DataElementSet(2);
    b->addItems(0, 1, {3, 4});
    // The shared 3 is taken once: 1, 2, 3 joined with 3, 4 gives four items.
    copy->unionWith(*b);
    EXPECT_EQ(4u, copy->itemCount());
    copy->intersect(*b);
    EXPECT_EQ(ugItems(*b), ugItems(*copy));
    // The set is its own argument here, so it must empty itself without being misled by items
    // vanishing from the operand.
    copy->subtract(*copy);
    EXPECT_EQ(0u, copy->itemCount());
    PtrRef<DataElementSet> empty = new DataElementSet(3);
    a->intersect(*empty);
    EXPECT_EQ(0u, a->itemCount());
}

// Mended: an element index at or above the engine's int limit is refused
// instead of being narrowed onto another element.
TEST(UgDataSets, ElementIndicesBeyondTheIntLimitAreRefused)
{
    PtrRef<DataElementSet> set = new DataElementSet(1);
    ugtest::ContinueAndRecord record;
    // Cut to 32 bits this index becomes 5, which is why index 5 is stored below: a narrowed lookup
    // or removal would hit it.
    const size_t wraps = (size_t(1) << 32) + 5;
    set->addItem(DataElementSetItem(0, 1, wraps));
    EXPECT_UG_CHECK(record, "elementIndex < static_cast<unsigned int>(std::numeric_limits<int>::max())", "");
    EXPECT_EQ(0u, set->itemCount());
    // A refused index in a run drops out alone; the 3 after it is still added.
    set->addItems(0, 1, {2147483647u, 3});
    ASSERT_EQ(1u, set->itemCount());
    EXPECT_EQ(3u, set->item(0).elementIndex());
    set->addItem(DataElementSetItem(0, 1, 5));
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, set->itemIndex(DataElementSetItem(0, 1, wraps)));
    set->removeItem(DataElementSetItem(0, 1, wraps));
    EXPECT_EQ(2u, set->itemCount());
    DataElementSetBuilder builder(2);
    builder.addUniqueItem(DataElementSetItem(0, 1, 2147483647u));
    builder.addUniqueItems(0, 1, {wraps, 1});
    EXPECT_EQ(1u, builder.createSet()->itemCount());
    // The boundary below the limit is kept.
    builder.addItem(DataElementSetItem(0, 1, 2147483646u));
    EXPECT_EQ(2147483646u, builder.createSet()->item(1).elementIndex());
}

TEST(UgDataSets, BuilderSortsOnceAndHandsOutItsSet)
{
    DataElementSetBuilder builder(5);
    builder.addUniqueItems(0, 1, {9, 2, 5});
    PtrRef<DataElementSet> set = builder.createSet();
    ASSERT_EQ(3u, set->itemCount());
    EXPECT_EQ(2u, set->item(0).elementIndex());
    EXPECT_EQ(5u, set->item(1).elementIndex());
    EXPECT_EQ(9u, set->item(2).elementIndex());
    // These go into the set already handed out. The 7 and the 6 are new and the 5 is not added
    // again, so 3 items become 5, and part 0 sorts ahead of part 1.
    builder.addUniqueItem(DataElementSetItem(0, 0, 7));
    builder.addItems(0, 1, {5, 6});
    PtrRef<DataElementSet> again = builder.createSet();
    EXPECT_EQ(set.p(), again.p());
    EXPECT_EQ(5u, again->itemCount());
    EXPECT_TRUE(again->item(0) == DataElementSetItem(0, 0, 7));
}

TEST(UgDataSets, NodeSetMirrorsTheElementSet)
{
    PtrRef<DataNodeSet> set = new DataNodeSet(3);
    EXPECT_EQ(3, set->id());
    set->addItem(DataNodeSetItem(1, 2, 9));
    set->addItem(DataNodeSetItem(1, 2, 9));
    set->addItems(1, 2, {5, 3, 5});
    ASSERT_EQ(4u, set->itemCount());
    EXPECT_TRUE(set->item(0) == DataNodeSetItem(1, 2, 3));
    EXPECT_EQ(3u, set->itemIndex(DataNodeSetItem(1, 2, 9)));
    // One of the two fives goes, leaving 3, 5 and 9.
    set->removeItem(DataNodeSetItem(1, 2, 5));
    EXPECT_EQ(3u, set->itemCount());
    PtrRef<DataNodeSet> other = new DataNodeSet(4);
    other->addItems(1, 2, {3, 4});
    set->unionWith(*other);
    EXPECT_EQ(4u, set->itemCount());
    set->intersect(*other);
    EXPECT_TRUE(set->isEqual(*other));
    set->subtract(*set);
    EXPECT_EQ(0u, set->itemCount());
    // Reading past the end gives an undefined item.
    EXPECT_TRUE(set->item(0) == DataNodeSetItem());
}

// Runs that continue the order are appended as they are; any other run
// leaves the set sorted all the same.
TEST(UgDataSets, NodeSetItemRunsKeepTheOrder)
{
    struct Case
    {
        int partId;
        std::vector<size_t> indices;
        std::vector<size_t> expected; // node indices of part 2 after the run
    };
    // The runs go behind, in front of and between the stored 4 and 6; an empty run adds nothing,
    // and part 3 sorts behind part 2.
    const Case cases[] = {
            {2, {7, 8, 9}, {4, 6, 7, 8, 9}},
            {2, {1, 2}, {1, 2, 4, 6}},
            {2, {5, 7}, {4, 5, 6, 7}},
            {2, {}, {4, 6}},
            {3, {0, 1}, {4, 6}},
    };
    for (const Case& c : cases)
    {
        PtrRef<DataNodeSet> set = new DataNodeSet(1);
        set->addItems(1, 2, {4, 6});
        set->addItems(1, c.partId, c.indices);
        std::vector<size_t> partTwo;
        for (size_t i = 0; i < set->itemCount(); ++i)
        {
            if (i > 0)
            {
                EXPECT_TRUE(set->item(i - 1) < set->item(i)) << "at " << i;
            }
            if (set->item(i).partId() == 2) partTwo.push_back(set->item(i).nodeIndex());
        }
        EXPECT_EQ(c.expected, partTwo);
        EXPECT_EQ(2 + c.indices.size(), set->itemCount());
    }
}
