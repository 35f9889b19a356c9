// The error flag and the count of a file stream describe the current
// opening only: close() and open() both start afresh, so a stream that
// once failed can be used again without a stale error.

#include "WpxTestSupport.h"

#include "zvlwpxFileOutputStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

TEST(FileOutputStreamReset, CloseClearsTheErrorOfAFailedOpen)
{
    const std::string folder = wpxtest::freshFolder("streams-reset-close");
    zvlwpx::FileOutputStream stream;
    EXPECT_FALSE(stream.open(zvl::String(folder + "/no/such/folder/x.dat")));
    EXPECT_TRUE(stream.hasErrors());
    EXPECT_TRUE(stream.close()) << "nothing was open";
    EXPECT_FALSE(stream.hasErrors()) << "close clears the flag";

    ASSERT_TRUE(stream.open(zvl::String(folder + "/good.dat")));
    EXPECT_FALSE(stream.hasErrors());
    EXPECT_TRUE(stream.writeUint32(7));
    EXPECT_FALSE(stream.hasErrors());
    EXPECT_EQ(4u, stream.numBytesWritten());
    EXPECT_TRUE(stream.close());
    EXPECT_FALSE(stream.hasErrors());
    EXPECT_EQ(0u, stream.numBytesWritten());
    EXPECT_EQ(std::vector<uint8_t>({7, 0, 0, 0}), wpxtest::readFileBytes(folder + "/good.dat"));
}

TEST(FileOutputStreamReset, OpenClearsTheErrorAndCountOfTheEarlierOpening)
{
    const std::string folder = wpxtest::freshFolder("streams-reset-open");
    const std::string missing = folder + "/no/such/folder/x.dat";

    // A failed open, then a good one without a close between.
    zvlwpx::FileOutputStream reopened{zvl::String(missing)};
    EXPECT_TRUE(reopened.hasErrors());
    ASSERT_TRUE(reopened.open(zvl::String(folder + "/a.dat")));
    EXPECT_FALSE(reopened.hasErrors()) << "open closes first, which clears the flag";

    // A failed write on a closed stream, then an open.
    zvlwpx::FileOutputStream written;
    EXPECT_FALSE(written.writeUint8(1));
    EXPECT_TRUE(written.hasErrors());
    ASSERT_TRUE(written.open(zvl::String(folder + "/b.dat")));
    EXPECT_FALSE(written.hasErrors());

    // Bytes of one opening do not count in the next, even when that one
    // fails.
    EXPECT_TRUE(written.writeUint16(2));
    EXPECT_EQ(2u, written.numBytesWritten());
    EXPECT_FALSE(written.open(zvl::String(missing)));
    EXPECT_TRUE(written.hasErrors());
    EXPECT_EQ(0u, written.numBytesWritten());
    EXPECT_FALSE(written.isOpen());
    EXPECT_EQ(std::vector<uint8_t>({2, 0}), wpxtest::readFileBytes(folder + "/b.dat"))
            << "the earlier file was closed with its bytes";
}
