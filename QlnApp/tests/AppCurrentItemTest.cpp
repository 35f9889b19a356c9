// The current-item rules shared by Models, Parts and Views, as one table:
// choosing an index (with or without "none" as a choice) and the shift of
// the index when an item is removed.

#include "AppTestSupport.h"

#include "Component/qlnAppCurrentItem_p.h"

using qln::app::internal::CurrentIndex;

namespace {
// Short name for the value that means no current item, to keep the tables below readable.
constexpr size_t kNone = qln::UNDEFINED_SIZE_T;
}

// The rule does not look at which item was removed. With three items and index 1 current, removing
// the first leaves index 1, which now names the former third item.
TEST(AppCurrentItem, RemovalKeepsOrClampsTheCurrentIndex)
{
    struct Case
    {
        const char* what;
        size_t count;     // before the removal
        size_t current;
        size_t expected;  // after one removal
    };
    const Case cases[] = {
        {"three items, second current, first removed: index stays 1", 3, 1, 1},
        {"three items, last current: clamped to the new last", 3, 2, 1},
        {"nothing current counts as past the end: the last becomes current", 2, kNone, 0},
        {"the last item removed: none current", 1, 0, kNone},
        {"the only item removed while none current", 1, kNone, kNone},
        {"first of two current, second removed: stays", 2, 0, 0},
    };
    for (const Case& c : cases)
    {
        CurrentIndex index;
        // NONE_ALLOWED lets the rows that start with no current item pass the range check; the
        // assertion stops the test if the starting point could not be stored.
        ASSERT_TRUE(index.set(c.current, c.count, CurrentIndex::NONE_ALLOWED)) << c.what;
        // The argument is the count after the removal. For count 3 and current 2 it is 2, so index
        // 2 is past the end and becomes 1; for count 1 it is 0 and no index is left.
        index.afterRemoval(c.count - 1);
        EXPECT_EQ(c.expected, index.value()) << c.what;
    }
}

TEST(AppCurrentItem, ChoosingChecksTheRangeByTheFacadesRule)
{
    struct Case
    {
        const char* what;
        size_t index;
        size_t count;
        CurrentIndex::NoneChoice none;
        // Holds the text of the failed condition, which differs with the choice: the NONE_ALLOWED
        // form also names the undefined index.
        const char* refusal; // null: accepted
    };
    const Case cases[] = {
        {"last item", 2, 3, CurrentIndex::NONE_REFUSED, nullptr},
        {"past the end, models and parts", 3, 3, CurrentIndex::NONE_ALLOWED,
         "index < count() || index == qln::UNDEFINED_SIZE_T"},
        {"none, models and parts", kNone, 3, CurrentIndex::NONE_ALLOWED, nullptr},
        {"none of an empty list", kNone, 0, CurrentIndex::NONE_ALLOWED, nullptr},
        {"none, views", kNone, 3, CurrentIndex::NONE_REFUSED, "index < count()"},
        {"past the end, views", 3, 3, CurrentIndex::NONE_REFUSED, "index < count()"},
    };
    for (const Case& c : cases)
    {
        ugtest::ContinueAndRecord misuse;
        CurrentIndex index;
        // Gives the index a known old value, 0 as the last of one item, so that a refused choice
        // can be seen to leave it alone.
        index.setToLast(1);
        const bool stored = index.set(c.index, c.count, c.none);
        EXPECT_EQ(c.refusal == nullptr, stored) << c.what;
        EXPECT_EQ(stored ? c.index : 0u, index.value()) << c.what << ": a refused index leaves the old one";
        if (c.refusal)
        {
            EXPECT_EQ(1u, misuse.count()) << c.what;
            EXPECT_TRUE(misuse.has(c.refusal)) << c.what << "\n" << misuse.all();
        }
        else
        {
            EXPECT_EQ(0u, misuse.count()) << c.what;
        }
    }
}
