/*
 * Checks the bzip2-based compression of byte arrays and raw buffers by packing known data,
 * unpacking it and comparing the bytes. Small helpers build repeatable inputs and move them
 * between vectors and KRUbyteArray. Further tests pin the block size, the capacity of the
 * destination, and the behaviour on damaged streams, wrong sizes and null destinations. The
 * decoded size is passed in by the caller and must match the stream exactly, so much of the
 * checking concerns what happens when it does not.
 */
#include "Foundation/KROCompress.h"
#include "Foundation/KROUbyteArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// Empty data skips the copy, since data() of an empty vector may be null; the result is then an
// array without a buffer.
KRUbyteArray bytesOf(const std::vector<unsigned char>& data)
{
    KRUbyteArray aub;
    if (!data.empty())
        aub.CopyData(data.data(), static_cast<int>(data.size()));
    return aub;
}

std::vector<unsigned char> itemsOf(const KRUbyteArray& aub)
{
    return std::vector<unsigned char>(aub.GetDataPtr(), aub.GetDataPtr() + aub.GetNumItems());
}

// The standard fixes the mt19937 sequence, so a seed gives the same bytes on every platform. Such
// noise does not compress, which makes the packed form larger than the source.
std::vector<unsigned char> randomBytes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::vector<unsigned char> data(n);
    for (unsigned char& b : data)
        b = static_cast<unsigned char>(gen());
    return data;
}

// Compressible but not a plain repeat: the index strides by 7 and slips one further every 13
// bytes. The - 1 leaves out the terminating zero. The content depends only on the position, so
// calling it again reproduces the data for comparison.
std::vector<unsigned char> text(size_t n)
{
    static const char kWords[] = "node element part state result ";
    std::vector<unsigned char> data(n);
    for (size_t i = 0; i < n; ++i)
        data[i] = static_cast<unsigned char>(kWords[(i * 7 + i / 13) % (sizeof(kWords) - 1)]);
    return data;
}

KRUbyteArray compressed(const std::vector<unsigned char>& data)
{
    KRUbyteArray aubPacked;
    // EXPECT rather than ASSERT, because ASSERT macros can only be used in functions returning
    // void.
    EXPECT_TRUE(KRCompress(bytesOf(data), &aubPacked));
    return aubPacked;
}

// Records the largest buffer the decompressor asks for.
class RecordingArray : public KRUbyteArray
{
public:
    void Alloc(int iNumItems, int iGrowBy, bool bSetNumItems) override
    {
        // Recorded before forwarding, so a request counts even if the allocation itself then
        // fails.
        m_iLargest = std::max(m_iLargest, iNumItems);
        KRUbyteArray::Alloc(iNumItems, iGrowBy, bSetNumItems);
    }
    void Realloc(int iNewSize, int iGrowBy, bool bSetNumItems) override
    {
        m_iLargest = std::max(m_iLargest, iNewSize);
        KRUbyteArray::Realloc(iNewSize, iGrowBy, bSetNumItems);
    }
    int m_iLargest = 0;
};

TEST(KRCompress, ArraysRoundTrip)
{
    const std::vector<unsigned char> cases[] = {
        {42},
        text(100),
        randomBytes(1000, 1),
        std::vector<unsigned char>(1000000, 7), // several output steps
        text(700000),
    };
    for (const auto& data : cases)
    {
        const KRUbyteArray aubPacked = compressed(data);
        KRUbyteArray aubOut;
        ASSERT_TRUE(KRDecompress(aubPacked, &aubOut, static_cast<int>(data.size()))) << data.size();
        // The capacity must equal the data size, so no slack from growing in steps may remain.
        EXPECT_EQ(aubOut.GetNumAllocated(), static_cast<int>(data.size()));
        EXPECT_TRUE(itemsOf(aubOut) == data) << data.size();

        // This overload replaces the packed bytes with the decoded ones, so it runs on a copy.
        KRUbyteArray aubInPlace(aubPacked);
        ASSERT_TRUE(KRDecompress(&aubInPlace, static_cast<int>(data.size())));
        EXPECT_TRUE(itemsOf(aubInPlace) == data);
    }
}

// The stream names its block size (in 100 kB) after "BZh"; the decoder sizes
// its tables by it. A source that fits a smaller block gets that one, so a
// small section costs a small coder and decoder.
TEST(KRCompress, SourceGetsTheSmallestBlockThatHoldsIt)
{
    const struct
    {
        size_t uiSize;
        char cBlock;
    } cases[] = {{1, '1'}, {99981, '1'}, {99982, '2'}, {250000, '3'}, {899981, '9'}, {2000000, '9'}};
    // A bzip2 block takes 19 bytes less than its nominal size: 99981 still fits 100000 - 19, and
    // one byte more needs '2'. '9' is the largest, so 2000000 bytes span several blocks.
    for (const auto& c : cases)
    {
        const KRUbyteArray aubPacked = compressed(text(c.uiSize));
        // Stops here if the stream is too short, since the digit at index 3 is read below.
        ASSERT_GT(aubPacked.GetNumItems(), 4) << c.uiSize;
        EXPECT_EQ(0, std::memcmp(aubPacked.GetDataPtr(), "BZh", 3)) << c.uiSize;
        EXPECT_EQ(c.cBlock, static_cast<char>(aubPacked.GetDataPtr()[3])) << c.uiSize;
        KRUbyteArray aubOut;
        ASSERT_TRUE(KRDecompress(aubPacked, &aubOut, static_cast<int>(c.uiSize))) << c.uiSize;
        EXPECT_TRUE(itemsOf(aubOut) == text(c.uiSize)) << c.uiSize;
    }
}

TEST(KRCompress, ArrayCapacityIsFourTimesTheSourceAtLeast64)
{
    const KRUbyteArray aubPacked = compressed(randomBytes(1000, 2));
    // 1000 * 4 = 4000; for three bytes 3 * 4 = 12 is raised to the minimum of 64.
    EXPECT_EQ(aubPacked.GetNumAllocated(), 4000);
    EXPECT_GT(aubPacked.GetNumItems(), 1000);
    EXPECT_LE(aubPacked.GetNumItems(), 4000);

    EXPECT_EQ(compressed({1, 2, 3}).GetNumAllocated(), 64);

    // No buffer: the destination gets its 64 bytes, the library refuses the source.
    KRUbyteArray aubEmpty, aubDest;
    EXPECT_FALSE(KRCompress(aubEmpty, &aubDest));
    // After a failed compression the item count is still the reserved size, so it says nothing
    // about valid output.
    EXPECT_EQ(aubDest.GetNumItems(), 64);
}

TEST(KRCompress, RawBufferReportsWhenTheOutputDoesNotFit)
{
    std::vector<unsigned char> data = randomBytes(500, 3);
    std::vector<char> dest(40);
    // Goes in as the capacity and comes back as the packed length, so it must be set again before
    // each call.
    unsigned int uiLen = static_cast<unsigned int>(dest.size());
    bool bFull = false;
    EXPECT_FALSE(KRCompress(dest.data(), &uiLen, reinterpret_cast<char*>(data.data()), 500, &bFull));
    EXPECT_TRUE(bFull);

    dest.resize(2000);
    uiLen = 2000;
    // bFull still holds true from the first call; success has to clear it.
    EXPECT_TRUE(KRCompress(dest.data(), &uiLen, reinterpret_cast<char*>(data.data()), 500, &bFull));
    EXPECT_FALSE(bFull);

    std::vector<char> back(500);
    unsigned int uiBack = 500;
    EXPECT_TRUE(KRDecompress(back.data(), &uiBack, dest.data(), uiLen));
    EXPECT_EQ(uiBack, 500u);
    EXPECT_EQ(std::memcmp(back.data(), data.data(), 500), 0);
    // Pins a mended fault: a decoded size other than the expected one reported success.
    uiBack = 499;
    // The buffer really has room for 500 bytes, but the announced 499 decides, and the call fails.
    EXPECT_FALSE(KRDecompress(back.data(), &uiBack, dest.data(), uiLen));
}

// Pins a mended fault: a wrong or negative expected size reported success, and a failure left stale bytes.
TEST(KRCompress, DecompressionFailsCleanlyOnBadInput)
{
    const std::vector<unsigned char> data = text(5000);
    const KRUbyteArray aubPacked = compressed(data);
    const std::vector<unsigned char> packed = itemsOf(aubPacked);
    std::vector<unsigned char> corrupt = packed;
    // Flips four bits in the middle of the stream; bzip2 keeps a checksum per block, so such
    // damage is detected.
    corrupt[packed.size() / 2] ^= 0x55;

    struct Case
    {
        const char* what;
        std::vector<unsigned char> source;
        int size;
        bool ok;
    };
    // 4999 and 5001 enclose the true size, so neither a surplus nor a shortfall of one byte may
    // pass. Size 0 succeeds only when the source is empty too.
    const Case cases[] = {
        {"exact size", packed, 5000, true},
        {"size too small", packed, 4999, false},
        {"size too large", packed, 5001, false},
        {"negative size", packed, -1, false},
        {"size 0 of a non-empty stream", packed, 0, false},
        {"size 0 of nothing", {}, 0, true},
        {"nothing to decode", {}, 10, false},
        {"truncated stream", std::vector<unsigned char>(packed.begin(), packed.end() - 10), 5000, false},
        {"only the header", std::vector<unsigned char>(packed.begin(), packed.begin() + 4), 5000, false},
        {"corrupt block", corrupt, 5000, false},
        {"not bzip2 at all", text(200), 5000, false},
    };
    for (const Case& c : cases)
    {
        // Old content lets the failing cases prove that the destination is emptied rather than
        // left alone.
        KRUbyteArray aubOut = bytesOf({9, 9, 9});
        EXPECT_EQ(KRDecompress(bytesOf(c.source), &aubOut, c.size), c.ok) << c.what;
        if (c.ok)
            EXPECT_TRUE(itemsOf(aubOut) == std::vector<unsigned char>(data.begin(), data.begin() + c.size)) << c.what;
        else
            EXPECT_EQ(aubOut.GetNumItems(), 0) << c.what; // no partial or stale bytes
    }
}

// Pins a mended fault: a forged decoded size must not allocate beyond what the stream holds.
TEST(KRCompress, ForgedHugeSizeAllocatesOnlyWhatTheStreamHolds)
{
    const KRUbyteArray aubPacked = compressed(text(1000));
    for (int iForged : {INT_MAX, 1 << 30, 1001})
    {
        RecordingArray aubOut;
        EXPECT_FALSE(KRDecompress(aubPacked, &aubOut, iForged));
        // The limit depends on the thousand bytes really decoded, not on the claimed size, which
        // reaches up to INT_MAX.
        EXPECT_LE(aubOut.m_iLargest, 256 * 1024) << iForged;
        EXPECT_EQ(aubOut.GetNumAllocated(), 0);
    }

    // A stream that really is large still decodes, growing with its data.
    const std::vector<unsigned char> big(2000000, 1);
    RecordingArray aubOut;
    // Still false, because 2000000 decoded bytes do not meet the claimed INT_MAX. What counts is
    // that the requests stay within four times the real data.
    EXPECT_FALSE(KRDecompress(compressed(big), &aubOut, INT_MAX));
    EXPECT_LE(aubOut.m_iLargest, 4 * 2000000);
}

// Pins a mended fault: a missing destination must be refused, never written through.
TEST(KRCompress, RejectsMissingDestination)
{
    KRUbyteArray aub = bytesOf({1});
    EXPECT_THROW(static_cast<void>(KRCompress(aub, nullptr)), std::logic_error);
    EXPECT_THROW(static_cast<void>(KRDecompress(aub, nullptr, 1)), std::logic_error);
    // The overload that decodes in place has a single array, so null there means source and
    // destination are both absent.
    EXPECT_THROW(static_cast<void>(KRDecompress(nullptr, 1)), std::logic_error);
}

} // namespace
