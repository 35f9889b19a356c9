/*
 * Checks a sparse array that keeps values in fixed-size chunks and answers a default value where
 * no chunk exists. One test follows how writes and reads through operator[] make chunks, the other
 * how a smaller size drops and resets them. Sizes come out as whole multiples of the chunk size,
 * 256 until it is set otherwise.
 */
#include "ExpectAssert.h"
#include "Foundation/KROSparseArray.h"

#include <gtest/gtest.h>

using krtest::ExpectAssert;

TEST(SparseArray, ChunksAreMadeOnlyByWrites)
{
    KROSparseArray<unsigned short> a(7);
    EXPECT_EQ(0, a.GetSize());
    EXPECT_EQ(7, a.GetAt(100000));
    EXPECT_EQ(0, a.GetNumAllocatedChunks());

    a.SetAt(600, 3);
    // Index 600 lies in the third chunk, 512 to 767, so the size is 3 * 256 = 768 although only
    // that one chunk exists.
    EXPECT_EQ(768, a.GetSize());
    EXPECT_EQ(1, a.GetNumAllocatedChunks());
    struct Case
    {
        int i;
        unsigned short expected;
    };
    // Both ends of the written chunk and its neighbours.
    const Case cases[] = {{511, 7}, {512, 7}, {600, 3}, {767, 7}, {768, 7}, {0, 7}};
    for (const Case& c : cases) EXPECT_EQ(c.expected, a.GetAt(c.i)) << c.i;
    EXPECT_EQ(1, a.GetNumAllocatedChunks());

    // Reading through operator[] makes the chunk.
    EXPECT_EQ(7, a[10]);
    EXPECT_EQ(2, a.GetNumAllocatedChunks());

    // The chunk size is fixed once a chunk exists.
    EXPECT_FALSE(a.SetChunkSize(16));
    EXPECT_EQ(256, a.GetChunkSize());
    ExpectAssert([&] { a.SetAt(-1, 1); }, "i >= 0");
    ExpectAssert([&] { a.GetAt(-1); }, "i >= 0");
    a.RemoveAll();
    EXPECT_EQ(0, a.GetSize());
    EXPECT_TRUE(a.SetChunkSize(16));
    EXPECT_FALSE(a.SetChunkSize(0));
}

TEST(SparseArray, ShrinkingResetsTheTailOfTheLastKeptChunk)
{
    KROSparseArray<unsigned short> a(0);
    for (int i = 0; i < 1024; ++i) a.SetAt(i, 1);
    // 300 rounds up to two chunks. Slots 300 to 511 stay allocated and must read as the default
    // again.
    a.SetSize(300);
    EXPECT_EQ(512, a.GetSize());
    EXPECT_EQ(2, a.GetNumAllocatedChunks());
    EXPECT_EQ(1, a.GetAt(299));
    EXPECT_EQ(0, a.GetAt(300));
    EXPECT_EQ(0, a.GetAt(511));
    EXPECT_EQ(0, a.GetAt(700));
    // Growing adds empty slots only.
    a.SetSize(2000);
    EXPECT_EQ(2048, a.GetSize());
    EXPECT_EQ(2, a.GetNumAllocatedChunks());
    a.SetSize(0);
    EXPECT_EQ(0, a.GetSize());
    ExpectAssert([&] { a.SetSize(-1); }, "iSize >= 0");
}
