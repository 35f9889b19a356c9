/*
 * Checks the chained integer hash KRHash and the duplicate remover KRFindUniqueHash built on the
 * same bucket idea. Tables are filled through the two Insert forms, one naming the bucket and one
 * taking the value modulo the bucket count, and read back through the Bucket helper. A refused
 * call is often tried twice: by default the failed assertion arrives as std::logic_error, while
 * under a krtest::ContinueOnAssert guard the same call runs on and its return value can be
 * checked. The guard works by scope, so its position among the checks matters.
 */
#include "Foundation/KROHash.h"

#include "ArrayTestSupport.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

// Exposes the element blocks.
struct ProbeHash : KRHash
{
    int NumBlocks() const { return m_apBuffers.GetSize(); }
};

// An empty bucket has to read successfully as an empty list, because a false result counts as a
// test failure here. The check is EXPECT_TRUE since the ASSERT_ macros cannot be used in a
// function that returns a value.
std::vector<int> Bucket(const KRHash& hash, int iBucket)
{
    KRIntArray ai;
    EXPECT_TRUE(hash.GetBucketValues(iBucket, &ai));
    return Items(ai);
}

TEST(KRHash, BlocksComeUpFrontOrOnDemand)
{
    ProbeHash limited;
    ASSERT_TRUE(limited.Init(25000, 100));
    // With a limit the blocks exist before the first insertion: two of 10000 elements and one of
    // 5000 make 25000.
    EXPECT_EQ(3, limited.NumBlocks());
    for (int i = 0; i < 25000; ++i)
        ASSERT_TRUE(limited.Insert(i % 100, i));
    EXPECT_EQ(3, limited.NumBlocks()) << "no block beyond the limit";
    // Pins a mended fault: an insert past the Init limit went beyond the last block, which holds 5000.
    EXPECT_THROW(limited.Insert(0, 1), std::logic_error);
    {
        // The inner block ends the guard, so the insertion after Clean further down throws again.
        krtest::ContinueOnAssert cont;
        EXPECT_FALSE(limited.Insert(0, 1));
    }
    EXPECT_EQ(250u, Bucket(limited, 7).size());

    ProbeHash open;
    // A limit of -1 means no limit: no block exists until insertions need one.
    ASSERT_TRUE(open.Init(-1, 100));
    EXPECT_EQ(0, open.NumBlocks());
    for (int i = 0; i < 25000; ++i)
        ASSERT_TRUE(open.Insert(i));
    EXPECT_EQ(3, open.NumBlocks());
    // Bucket 99 receives 99, 199, up to 24999, which is 250 values. The newest heads the chain, so
    // the largest comes first.
    std::vector<int> ai = Bucket(open, 99);
    ASSERT_EQ(250u, ai.size());
    EXPECT_EQ(24999, ai.front());
    EXPECT_EQ(99, ai.back());

    open.Clean();
    EXPECT_EQ(0, open.NumBlocks());
    EXPECT_THROW(open.Insert(0, 1), std::logic_error) << "no table after Clean";
}

TEST(KRHash, BucketsChainNewestFirst)
{
    KRHash hash;
    ASSERT_TRUE(hash.Init(-1, 10));
    for (int v : {1, 2, 3})
        hash.Insert(5, v);
    EXPECT_EQ((std::vector<int>{3, 2, 1}), Bucket(hash, 5));
    EXPECT_TRUE(Bucket(hash, 4).empty());
    EXPECT_EQ(nullptr, hash.GetBucket(4));

    // Without a bucket argument the value picks its own: 27 % 10 = 7.
    hash.Insert(27);
    EXPECT_EQ((std::vector<int>{27}), Bucket(hash, 7));

    // Init on a filled table starts empty.
    ASSERT_TRUE(hash.Init(10, 10));
    EXPECT_TRUE(Bucket(hash, 5).empty());
}

// Each insertion that would index outside the table is refused, reported and
// leaves the table as it was.
// Pins a mended fault: a negative value, no buckets or a bucket outside the table indexed out of range.
TEST(KRHash, RefusesInsertionsOutsideTheTable)
{
    KRHash before;
    KRHash noBuckets;
    // Init accepts zero buckets; it is the modulo insertion that must refuse, before it divides by
    // the count.
    ASSERT_TRUE(noBuckets.Init(10, 0));
    KRHash hash;
    ASSERT_TRUE(hash.Init(10, 4));

    struct Case
    {
        const char* pszWhat;
        KRHash* pHash;
        int iBucket;   // -100: modulo form
        int iValue;
    };
    const Case cases[] = {
        {"before Init", &before, 0, 1},      {"before Init, modulo", &before, -100, 1},
        {"no buckets, modulo", &noBuckets, -100, 5}, {"negative value", &hash, -100, -3},
        {"negative bucket", &hash, -1, 3},   {"bucket past the end", &hash, 4, 3},
    };
    for (const Case& c : cases)
    {
        // Kept as a lambda because each case runs twice, first throwing and then returning false.
        // The marker -100 differs from -1, which is itself a bucket under test.
        auto insert = [&c] { return c.iBucket == -100 ? c.pHash->Insert(c.iValue) : c.pHash->Insert(c.iBucket, c.iValue); };
        EXPECT_THROW(insert(), std::logic_error) << c.pszWhat;
        krtest::ContinueOnAssert cont;
        EXPECT_FALSE(insert()) << c.pszWhat;
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Bucket(hash, i).empty());

    // Filled beforehand so that the later count of 0 shows a refused read empties the list instead
    // of leaving old values in it.
    KRIntArray ai = FromList({1, 2});
    EXPECT_THROW(static_cast<void>(hash.GetBucketValues(4, &ai)), std::logic_error);
    EXPECT_THROW(static_cast<void>(hash.GetBucketValues(0, nullptr)), std::logic_error);
    krtest::ContinueOnAssert cont;
    EXPECT_FALSE(hash.GetBucketValues(-1, &ai));
    EXPECT_EQ(0, ai.GetNumItems());
    EXPECT_FALSE(hash.GetBucketValues(0, nullptr));
    EXPECT_EQ(nullptr, hash.GetBucket(9));
}

TEST(KRFindUniqueHash, DistinctValuesGroupedByBucket)
{
    struct Case
    {
        // Output runs bucket by bucket, and ascending within a bucket. For {4, 8, 1, 5, 4, 8} with
        // 2 buckets, the even values 4, 8 come first, then 1, 5.
        std::vector<int> aiValues;
        int iHashSize;
        std::vector<int> aiExpected;
    };
    const Case cases[] = {
        {{12, 3, 12, 7}, 0, {12, 3, 7}},
        {{2, 0, 3, 0}, 0, {0, 2, 3}},
        {{}, 0, {}},
        {{5}, 0, {5}},
        {{9, 9, 9, 9, 9}, 2, {9}},
        {{4, 8, 1, 5, 4, 8}, 2, {4, 8, 1, 5}},
        {{4, 8, 1, 5, 4, 8}, 10, {4, 8, 1, 5}},   // not below the count: 6 buckets
    };
    for (const Case& c : cases)
    {
        // The extra element keeps the output pointer non-null even for the empty input list.
        std::vector<int> aiOut(c.aiValues.size() + 1, -7);
        const int n = static_cast<int>(c.aiValues.size());
        const int iCount = KRFindUniqueHash(c.aiValues.data(), n, c.iHashSize, aiOut.data());
        ASSERT_EQ(static_cast<int>(c.aiExpected.size()), iCount);
        aiOut.resize(iCount);
        // For this row only the size of aiExpected is used; the order differs because 6 buckets
        // place 1, 8, 4, 5 at 1, 2, 4, 5.
        if (c.iHashSize == 10)
            EXPECT_EQ((std::vector<int>{1, 8, 4, 5}), aiOut);   // buckets 1, 2, 4, 5 of 6
        else
            EXPECT_EQ(c.aiExpected, aiOut);
        // A null output only counts, and must give the same number.
        EXPECT_EQ(iCount, KRFindUniqueHash(c.aiValues.data(), n, c.iHashSize, nullptr));
    }
}

TEST(KRFindUniqueHash, ManyValuesInFewBuckets)
{
    std::vector<int> ai;
    unsigned int s = 1;
    for (int i = 0; i < 200000; ++i)
    {
        s = s * 1103515245u + 12345u;
        // Multiples of 7 share one chain, so 200000 values meet up to 50000 distinct ones there.
        // The sorted std::set matches only because a bucket is output in ascending order.
        ai.push_back(static_cast<int>((s >> 8) % 50000) * 7);   // all in bucket 0 of 7
    }
    std::vector<int> aiOut(ai.size());
    const int iCount = KRFindUniqueHash(ai.data(), static_cast<int>(ai.size()), 7, aiOut.data());
    const std::set<int> expected(ai.begin(), ai.end());
    ASSERT_EQ(static_cast<int>(expected.size()), iCount);
    aiOut.resize(iCount);
    EXPECT_EQ(std::vector<int>(expected.begin(), expected.end()), aiOut);
}

// Pins a mended fault: negative values indexed outside the table; null input is refused too.
TEST(KRFindUniqueHash, RefusesNegativeValues)
{
    // The valid 3 precedes the negative value, so an untouched aiOut[0] shows that the input is
    // checked before anything is written.
    const int ai[] = {3, -4, 5};
    int aiOut[3] = {-7, -7, -7};
    EXPECT_THROW(KRFindUniqueHash(ai, 3, 0, aiOut), std::logic_error);
    krtest::ContinueOnAssert cont;
    EXPECT_EQ(-1, KRFindUniqueHash(ai, 3, 0, aiOut));
    EXPECT_EQ(-7, aiOut[0]) << "nothing written";
    EXPECT_EQ(-1, KRFindUniqueHash(nullptr, 3, 0, aiOut));
}

} // namespace
