// Mended fault: a PNG's header decided the room its pixels took, so a file
// of a few hundred bytes could take gigabytes before its data was found
// short. The room is taken only when the file's bytes can inflate to the
// pixels: deflate makes at most 1032 bytes of a byte of its image data
// chunks (whatever else pads the file), and the header and the rows'
// filter bytes get 64 KiB beside. The heap is counted through
// operator new (QlnHeapCount.h, so this runs in an executable of its own):
// the most held at once while the file is read.

#include "qlnImageIoPng.h"

#include "../PngTestSupport.h"

#include "QlnHeapCount.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// The most heap held at once while the file is read, over what was held
// before; *pbRead tells whether a picture came back.
long long PngPeakBytesOfReading(const std::string& path, bool* pbRead)
{
    const long long llBefore = qlntest::heapLiveBytes();
    qlntest::heapStartPeak();
    *pbRead = qln::ImageIoPng::loadImage(path.c_str()).notNull();
    return qlntest::heapPeakBytes() - llBefore;
}

// Reads the bytes as a file, which holds no picture that reads, and checks
// whether the room of llPixelBytes was taken on the way.
void ExpectRoomOfReading(const std::string& bytes, bool roomTaken, long long llPixelBytes)
{
    const std::string path = pngtest::PngTestPath("png-alloc-forged.png");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    bool bRead = true;
    const long long llPeak = PngPeakBytesOfReading(path, &bRead);
    EXPECT_FALSE(bRead) << "the data is the small picture's";
    if (roomTaken)
        EXPECT_GE(llPeak, llPixelBytes);
    else
        EXPECT_LT(llPeak, 64LL << 10);
}

// 176 x 1559 pixels take 1,097,536 bytes as RGBA: exactly what 1000 bytes
// of image data may inflate to (1032 x 1000 + 65536). The header of a small
// picture says that size and a chunk of zeros brings its image data to the
// bytes of the case; its picture data stay the small picture's, so reading
// fails either way, once the room is taken or before.
TEST(PngAllocations, APictureTakesRoomOnlyForWhatItsBytesCanInflateTo)
{
    const std::string source = pngtest::PngTestPath("png-alloc-source.png");
    ASSERT_TRUE(qln::ImageIoPng::saveImage(qln::Image(5, 3), source.c_str()));
    const std::string forged = pngtest::PngTestResized(pngtest::PngTestBytes(source), 176, 1559);
    const long long llPixelBytes = 4LL * 176 * 1559;
    ASSERT_EQ(1032LL * 1000 + 65536, llPixelBytes);
    ASSERT_LT(forged.size(), 999u);
    const struct
    {
        size_t imageDataBytes;
        bool roomTaken;
    } cases[] = {{1000, true}, {999, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.imageDataBytes);
        ExpectRoomOfReading(pngtest::PngTestWithImageData(forged, c.imageDataBytes), c.roomTaken, llPixelBytes);
    }
}

// Pins a mended fault: the image data were counted by the chunks' length
// words, so a chunk that says it holds 2 GB in a file of a few hundred bytes
// let the header take all the room the caller allows. Only the bytes the
// file holds count: the picture above cut right after 1000 bytes of image
// data takes the room, cut one byte earlier it does not, whatever the
// chunk's length word says.
TEST(PngAllocations, AChunkCutShortCountsOnlyTheBytesTheFileHolds)
{
    const std::string source = pngtest::PngTestPath("png-alloc-cut-source.png");
    ASSERT_TRUE(qln::ImageIoPng::saveImage(qln::Image(5, 3), source.c_str()));
    const std::string forged = pngtest::PngTestResized(pngtest::PngTestBytes(source), 176, 1559);
    const long long llPixelBytes = 4LL * 176 * 1559;
    // The added chunk's checksum and the end chunk (12 bytes) follow the
    // 1000 bytes of image data.
    const std::string padded = pngtest::PngTestWithImageData(forged, 1000);
    const std::string atTheData = padded.substr(0, padded.size() - 16);
    ASSERT_EQ("IEND", padded.substr(padded.size() - 8, 4));
    // A last chunk whose length word says 2^31 - 1 bytes and which holds
    // only one.
    const std::string claimed = forged.substr(0, forged.size() - 12) + pngtest::PngTestWordBytes(0x7FFFFFFFu) +
                                "IDAT" + std::string(1, '\0');
    const struct
    {
        const char* name;
        std::string bytes;
        bool roomTaken;
    } cases[] = {{"cut after 1000 bytes", atTheData, true},
                 {"cut after 999 bytes", atTheData.substr(0, atTheData.size() - 1), false},
                 {"a chunk that claims 2 GB", claimed, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectRoomOfReading(c.bytes, c.roomTaken, llPixelBytes);
    }
}

} // namespace
