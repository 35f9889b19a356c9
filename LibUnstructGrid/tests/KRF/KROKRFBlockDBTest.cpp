/*
 * Checks a container that keeps blocks by type, sorts each type by ID and holds one reference to
 * each stored block. The tests add TestBlock objects in various orders, then compare lookups by
 * position, by ID and over all types with worked values or with a sorted model. The parser in each
 * test only serves to construct blocks; no file is opened. Where deletions matter, the blocks
 * count into an int of the test, which must outlive the database because its destructor still
 * releases blocks.
 */
#include "KRF/KROKRFBlockDB.h"

#include "KRFTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <utility>
#include <vector>

using krftest::TestBlock;

namespace {

// Goes through the type by position rather than by ID, so the result shows the stored order and
// would include negative IDs, which a lookup by ID does not find.
std::vector<int> IDsOfType(const KRFBlockDB& db, KRFBlockType type)
{
    std::vector<int> ids;
    for (int i = 0; i < db.GetNumBlocksByType(type); ++i)
        ids.push_back(db.GetBlock(type, i)->GetID());
    return ids;
}

} // namespace

TEST(KRFBlockDB, KeepsEachTypeSortedByID)
{
    KRFParser parser(KRString(L""));
    KRFBlockDB db;
    // The new blocks are not released here: AddBlock takes the reference that keeps them alive,
    // and the database drops it at the end.
    for (int id : {5, 1, 3})
        ASSERT_TRUE(db.AddBlock(new TestBlock(&parser, id, KRF_ELEMENTS), nullptr));
    EXPECT_EQ((std::vector<int>{1, 3, 5}), IDsOfType(db, KRF_ELEMENTS));
    EXPECT_EQ(1, db.GetBlock(KRF_ELEMENTS, 0)->GetID());
    EXPECT_EQ(nullptr, db.GetBlock(KRF_ELEMENTS, 3));
    EXPECT_EQ(3, db.GetNumBlocksByType(KRF_ELEMENTS));
    EXPECT_EQ(0, db.GetNumBlocksByType(KRF_NODES));
    EXPECT_EQ(3, db.GetNumBlocks());
    EXPECT_EQ(1, db.GetBlockIndex(KRF_ELEMENTS, 3));
    // The index is the place in the sorted list 1, 3, 5, so ID 3 gives 1. An ID that is absent, or
    // present only under another type, gives -1.
    EXPECT_EQ(-1, db.GetBlockIndex(KRF_ELEMENTS, 4));
    EXPECT_EQ(-1, db.GetBlockIndex(KRF_NODES, 3));
    // The counterpart of GetBlockIndex: -1 says the ID is taken, any other result is the place
    // that keeps the order. ID 4 belongs between 3 and 5, hence 2; ID 6 goes behind all three,
    // hence 3; in a type without blocks the place is 0.
    EXPECT_EQ(-1, db.GetInsertionIndex(KRF_ELEMENTS, 5));
    EXPECT_EQ(0, db.GetInsertionIndex(KRF_ELEMENTS, 0));
    EXPECT_EQ(2, db.GetInsertionIndex(KRF_ELEMENTS, 4));
    EXPECT_EQ(3, db.GetInsertionIndex(KRF_ELEMENTS, 6));
    EXPECT_EQ(0, db.GetInsertionIndex(KRF_NODES, 6));
}

TEST(KRFBlockDB, FindsIDsInAnyOrderLikeALinearSearch)
{
    KRFParser parser(KRString(L""));
    KRFBlockDB db;
    // The fixed seed gives the same IDs on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<int> ids;
    for (int i = 0; i < 300; ++i)
    {
        const int id = static_cast<int>(random() % 1000);
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
        // Blocks with a repeated ID are added too and must be accepted, as they replace the stored
        // one. Only the model skips the repeat, so both sides end with each ID once.
        ASSERT_TRUE(db.AddBlock(new TestBlock(&parser, id, KRF_RESULTS), nullptr));
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, IDsOfType(db, KRF_RESULTS));
    // The IDs lie in 0 to 999, so the loop also asks for two values below and two above that
    // range.
    for (int id = -2; id < 1002; ++id)
    {
        // One lower_bound yields both expectations: the index if the ID is there, and the
        // insertion place if it is not.
        const auto it = std::lower_bound(ids.begin(), ids.end(), id);
        const bool bPresent = it != ids.end() && *it == id;
        const int iPosition = static_cast<int>(it - ids.begin());
        EXPECT_EQ(bPresent && id >= 0 ? iPosition : -1, db.GetBlockIndex(KRF_RESULTS, id)) << id;
        if (id >= 0)
        {
            EXPECT_EQ(bPresent ? -1 : iPosition, db.GetInsertionIndex(KRF_RESULTS, id)) << id;
        }
        KRFBlock* pBlock = db.GetBlockByID(KRF_RESULTS, id);
        EXPECT_EQ(bPresent && id >= 0, pBlock != nullptr) << id;
        if (pBlock)
        {
            EXPECT_EQ(id, pBlock->GetID());
        }
    }
}

TEST(KRFBlockDB, ShortcutsServeConsecutiveNumberings)
{
    KRFParser parser(KRString(L""));
    KRFBlockDB db;
    for (int id = 1; id <= 100; ++id)
        ASSERT_TRUE(db.AddBlock(new TestBlock(&parser, id, KRF_RESULTS), nullptr));
    for (int id = 0; id < 100; ++id)
        ASSERT_TRUE(db.AddBlock(new TestBlock(&parser, id, KRF_NODES), nullptr));
    // Results are numbered from 1, so ID 57 stands at index 56; nodes are numbered from 0, so ID
    // and index are equal. IDs 0 and 101 lie just outside the results and must miss, although ID
    // minus 1 looks like a usable index.
    EXPECT_EQ(57, db.GetBlockByID(KRF_RESULTS, 57)->GetID());
    EXPECT_EQ(56, db.GetBlockIndex(KRF_RESULTS, 57));
    EXPECT_EQ(99, db.GetBlockIndex(KRF_RESULTS, 100));
    EXPECT_EQ(-1, db.GetBlockIndex(KRF_RESULTS, 0));
    EXPECT_EQ(-1, db.GetBlockIndex(KRF_RESULTS, 101));
    EXPECT_EQ(0, db.GetBlockIndex(KRF_NODES, 0));
    EXPECT_EQ(99, db.GetBlockIndex(KRF_NODES, 99));
}

TEST(KRFBlockDB, ReplacesABlockOfTheSameTypeAndID)
{
    KRFParser parser(KRString(L""));
    // Before the database: its blocks count here when it goes.
    int iDeleted = 0;
    KRFBlockDB db;
    for (int id : {1, 3, 5})
        ASSERT_TRUE(db.AddBlock(new TestBlock(&parser, id, KRF_SET, &iDeleted), nullptr));
    TestBlock* pFirst = static_cast<TestBlock*>(db.GetBlockByID(KRF_SET, 3));
    // Without this extra reference the replacement would delete the first block, and reading its
    // count below would touch freed memory.
    pFirst->AddRef();
    TestBlock* pSecond = new TestBlock(&parser, 3, KRF_SET, &iDeleted);
    bool bReplaced = false;
    ASSERT_TRUE(db.AddBlock(pSecond, &bReplaced));
    EXPECT_TRUE(bReplaced);
    EXPECT_EQ(3, db.GetNumBlocksByType(KRF_SET));
    EXPECT_EQ(pSecond, db.GetBlockByID(KRF_SET, 3));
    EXPECT_EQ(1, pFirst->GetRefCount());
    EXPECT_EQ(1, pSecond->GetRefCount());
    // The test held the last reference, so the first deletion is counted here and not at the
    // replacement.
    EXPECT_EQ(0, pFirst->Release());
    EXPECT_EQ(1, iDeleted);

    // Adding the stored block again keeps it alive.
    bReplaced = false;
    ASSERT_TRUE(db.AddBlock(pSecond, &bReplaced));
    EXPECT_TRUE(bReplaced);
    // The count is still 1 only if the new reference is taken before the old one is dropped. In
    // the other order it would fall to 0 and delete the very block being stored.
    EXPECT_EQ(1, pSecond->GetRefCount());
    EXPECT_EQ(pSecond, db.GetBlockByID(KRF_SET, 3));
    EXPECT_EQ(1, iDeleted);
}

TEST(KRFBlockDB, NegativeIDsAreStoredButNotFoundByID)
{
    KRFParser parser(KRString(L""));
    // Before the database: its blocks count here when it goes.
    int iDeleted = 0;
    KRFBlockDB db;
    TestBlock* pBlock = new TestBlock(&parser, -4, KRF_NODES, &iDeleted);
    ASSERT_TRUE(db.AddBlock(pBlock, nullptr));
    EXPECT_EQ(1, db.GetNumBlocksByType(KRF_NODES));
    EXPECT_EQ(pBlock, db.GetBlock(KRF_NODES, 0));
    EXPECT_EQ(pBlock, db.GetBlock(0));
    EXPECT_EQ(nullptr, db.GetBlockByID(KRF_NODES, -4));
    bool bReplaced = false;
    // A second block with the same negative ID is refused, not swapped in. The refused block is
    // deleted by AddBlock itself, as the count of 1 shows, so a caller must not touch a block
    // after AddBlock returned false.
    EXPECT_FALSE(db.AddBlock(new TestBlock(&parser, -4, KRF_NODES, &iDeleted), &bReplaced));
    EXPECT_FALSE(bReplaced);
    EXPECT_EQ(1, iDeleted);
    EXPECT_EQ(1, db.GetNumBlocks());
    EXPECT_FALSE(db.AddBlock(nullptr, nullptr));
}

TEST(KRFBlockDB, CountsOverAllTypesInTypeOrder)
{
    KRFParser parser(KRString(L""));
    KRFBlockDB db;
    ASSERT_TRUE(db.AddBlock(new TestBlock(&parser, 2, KRF_ELEMENTS), nullptr));
    ASSERT_TRUE(db.AddBlock(new TestBlock(&parser, 7, KRF_NODES), nullptr));
    ASSERT_TRUE(db.AddBlock(new TestBlock(&parser, 1, KRF_ELEMENTS), nullptr));
    ASSERT_TRUE(db.AddBlock(new TestBlock(&parser, 0, KRF_UNKNOWN), nullptr));
    // Positions over all types run through the types in a fixed order, nodes before elements and
    // unknown last here, and by ID within a type. The order of the additions above plays no part.
    const KRFBlock* apExpected[] = {db.GetBlockByID(KRF_NODES, 7), db.GetBlockByID(KRF_ELEMENTS, 1),
                                    db.GetBlockByID(KRF_ELEMENTS, 2), db.GetBlockByID(KRF_UNKNOWN, 0)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(apExpected[i], db.GetBlock(i)) << i;
    EXPECT_EQ(nullptr, db.GetBlock(4));
    // Past the nodes, position 1 is the first block of the next type with
    // blocks.
    EXPECT_EQ(db.GetBlockByID(KRF_ELEMENTS, 1), db.GetBlock(db.GetNumBlocksByType(KRF_NODES)));
}

TEST(KRFBlockDB, UnusedIDIsOneMoreThanTheLargest)
{
    KRFParser parser(KRString(L""));
    KRFBlockDB db;
    EXPECT_EQ(0, db.GetUnusedBlockID(KRF_NODES));
    ASSERT_TRUE(db.AddBlock(new TestBlock(&parser, 9, KRF_NODES), nullptr));
    ASSERT_TRUE(db.AddBlock(new TestBlock(&parser, 2, KRF_NODES), nullptr));
    EXPECT_EQ(10, db.GetUnusedBlockID(KRF_NODES));
    ASSERT_TRUE(db.AddBlock(new TestBlock(&parser, -3, KRF_SET), nullptr));
    // The only ID is -3, yet the result is 0 and not -2: an unused ID is never negative.
    EXPECT_EQ(0, db.GetUnusedBlockID(KRF_SET));
    ASSERT_TRUE(db.AddBlock(new TestBlock(&parser, INT_MAX, KRF_RESULTS), nullptr));
    // One more than INT_MAX would overflow, so the result stays at INT_MAX.
    EXPECT_EQ(INT_MAX, db.GetUnusedBlockID(KRF_RESULTS));
}

TEST(KRFBlockDB, ResetReleasesEveryBlock)
{
    KRFParser parser(KRString(L""));
    int iDeleted = 0;
    TestBlock* pShared = new TestBlock(&parser, 1, KRF_NODES, &iDeleted);
    pShared->AddRef();
    {
        KRFBlockDB db;
        ASSERT_TRUE(db.AddBlock(pShared, nullptr));
        ASSERT_TRUE(db.AddBlock(new TestBlock(&parser, 2, KRF_NODES, &iDeleted), nullptr));
        ASSERT_TRUE(db.AddBlock(new TestBlock(&parser, 1, KRF_SET, &iDeleted), nullptr));
        // One reference belongs to the test and one to the database. Reset drops only the latter,
        // so this block survives while the other two are deleted.
        EXPECT_EQ(2, pShared->GetRefCount());
        db.Reset();
        EXPECT_EQ(0, db.GetNumBlocks());
        EXPECT_EQ(2, iDeleted);
        EXPECT_EQ(1, pShared->GetRefCount());
        // The database can be filled again after Reset; this block is left for the destructor to
        // release.
        ASSERT_TRUE(db.AddBlock(new TestBlock(&parser, 5, KRF_NODES, &iDeleted), nullptr));
    }
    // The destructor released the last block too.
    EXPECT_EQ(3, iDeleted);
    EXPECT_EQ(0, pShared->Release());
    EXPECT_EQ(4, iDeleted);
}

TEST(KRFBlockDB, AnyAdditionOrderGivesWhatInsertionInPlaceGives)
{
    // Additions in descending and random order (with repeats and negative
    // ids, and no lookup between them) against a model that inserts in
    // place: the same flags, refusals, order and surviving blocks.
    struct Order
    {
        const char* pszName;
        std::vector<int> ids;
    };
    std::mt19937 random(3);
    std::vector<int> descending;
    std::vector<int> shuffled;
    // Each new ID is smaller than all before it, so in the sorted order each block belongs at the
    // front.
    for (int id = 3000; id >= 0; --id)
        descending.push_back(id);
    // The IDs range from -100 to 1899. With 3000 draws from 2000 possible values repeats are
    // certain.
    for (int i = 0; i < 3000; ++i)
        shuffled.push_back(static_cast<int>(random() % 2000) - 100);
    const Order aOrders[] = {{"descending", descending}, {"random-with-repeats", shuffled}};
    for (const Order& order : aOrders)
    {
        SCOPED_TRACE(order.pszName);
        KRFParser parser(KRString(L""));
        int iDeleted = 0;
        KRFBlockDB db;
        // The model holds plain pointers without references. They are only compared, never
        // followed.
        std::vector<std::pair<int, KRFBlock*>> model;
        int iModelDeleted = 0;
        for (size_t i = 0; i < order.ids.size(); ++i)
        {
            const int id = order.ids[i];
            TestBlock* pBlock = new TestBlock(&parser, id, KRF_RESULTS, &iDeleted);
            // The comparison looks at the ID alone, so the null pointer in the searched pair has
            // no effect.
            const auto it = std::lower_bound(model.begin(), model.end(), std::make_pair(id, static_cast<KRFBlock*>(nullptr)),
                                             [](const auto& a, const auto& b) { return a.first < b.first; });
            const bool bPresent = it != model.end() && it->first == id;
            bool bReplaced = false;
            const bool bAdded = db.AddBlock(pBlock, &bReplaced);
            ASSERT_EQ(!bPresent || id >= 0, bAdded) << i;
            ASSERT_EQ(bPresent && id >= 0, bReplaced) << i;
            if (!bPresent)
                model.insert(it, {id, pBlock});
            else if (id >= 0)
                it->second = pBlock;
            // A repeated ID costs one block either way: the stored one when it is replaced, the
            // new one when a negative ID is refused. The comparison after each addition requires
            // that the deletion happens at once.
            iModelDeleted += bPresent ? 1 : 0;
            ASSERT_EQ(iModelDeleted, iDeleted) << i;
            ASSERT_EQ(static_cast<int>(model.size()), db.GetNumBlocksByType(KRF_RESULTS));
        }
        // Comparing pointers and not IDs shows which of several blocks with the same ID survived.
        for (size_t i = 0; i < model.size(); ++i)
            ASSERT_EQ(model[i].second, db.GetBlock(KRF_RESULTS, static_cast<int>(i))) << i;
        EXPECT_EQ(model.back().first + 1, db.GetUnusedBlockID(KRF_RESULTS));
        // The smallest ID may be negative in the random order, and then the lookup by ID must give
        // null although the block is stored.
        EXPECT_EQ(model.front().first < 0 ? nullptr : model.front().second,
                  db.GetBlockByID(KRF_RESULTS, model.front().first));
    }
}
