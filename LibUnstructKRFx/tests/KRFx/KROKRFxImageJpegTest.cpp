#include "KRFx/KROKRFxImageJpeg.h"

#include "DataModel/KROImage.h"

#include "FileWriteFailureTable.h"
#include "JpegEncodedTestPictures.h"
#include "JpegTestPictures.h"
#include "QlnTestSupport.h"

#include "zvlString.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A greyscale JPEG of the given size, made by libjpeg directly.
zvl::Array<unsigned char> JpegGreyBytes(int iWidth, int iHeight)
{
    jpegtest::Encoded picture;
    picture.width = iWidth;
    picture.height = iHeight;
    picture.components = 1;
    const std::string bytes = jpegtest::EncodeRows(picture, [iWidth](int, unsigned char* pubRow) {
        std::memset(pubRow, 128, static_cast<size_t>(iWidth));
    });
    return zvl::Array<unsigned char>(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// A 2 x 2 image whose bottom-left pixel (first row, first column) is red,
// the rest white.
KRRGBImage* JpegRedCornerImage()
{
    KRRGBImage* pImage = new KRRGBImage();
    EXPECT_TRUE(pImage->Alloc(2, 2, true));
    unsigned char* p = pImage->GetImageDataPtr();
    for (int i = 0; i < 12; ++i) p[i] = 255;
    p[1] = 0;
    p[2] = 0;
    return pImage;
}

void JpegExpectNear(const unsigned char* p, int r, int g, int b)
{
    EXPECT_NEAR(p[0], r, 24);
    EXPECT_NEAR(p[1], g, 24);
    EXPECT_NEAR(p[2], b, 24);
}

// The room of an RGBA decoding: the pixels it was given and their size.
struct JpegRgbaRoom
{
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    int calls = 0;
};

unsigned char* JpegRgbaPlace(void* pContext, int iWidth, int iHeight)
{
    JpegRgbaRoom* pRoom = static_cast<JpegRgbaRoom*>(pContext);
    ++pRoom->calls;
    pRoom->width = iWidth;
    pRoom->height = iHeight;
    pRoom->pixels.assign(static_cast<size_t>(iWidth) * iHeight * 4, 7);
    return pRoom->pixels.data();
}

unsigned char* JpegRefusingPlace(void* pContext, int, int)
{
    ++static_cast<JpegRgbaRoom*>(pContext)->calls;
    return nullptr;
}

// The offset of the baseline frame header (FF C0) of a JPEG; 0 when none.
size_t JpegFrameOffset(const zvl::Array<unsigned char>& bytes)
{
    for (size_t i = 0; i + 9 < bytes.size(); ++i)
        if (bytes.ptr()[i] == 0xFF && bytes.ptr()[i + 1] == 0xC0) return i;
    return 0;
}

// A 16 x 16 JPEG whose frame header says iWidth x iHeight: its data end
// long before such a picture's rows (a premature end, which decodes grey).
zvl::Array<unsigned char> JpegForgedSize(int iWidth, int iHeight)
{
    zvl::ref<KRRGBImage> source = new KRRGBImage();
    EXPECT_TRUE(source->Alloc(16, 16, true));
    zvl::Array<unsigned char> bytes;
    EXPECT_TRUE(KRFxImageJpeg::saveImageToMemory(source.p(), &bytes));
    const size_t sof = JpegFrameOffset(bytes);
    EXPECT_GT(sof, 0u);
    // SOF0: FF C0, length, precision, then height and width, 16 bits each.
    bytes.ptr()[sof + 5] = static_cast<unsigned char>(iHeight >> 8);
    bytes.ptr()[sof + 6] = static_cast<unsigned char>(iHeight & 0xFF);
    bytes.ptr()[sof + 7] = static_cast<unsigned char>(iWidth >> 8);
    bytes.ptr()[sof + 8] = static_cast<unsigned char>(iWidth & 0xFF);
    return bytes;
}

} // namespace

TEST(KRFxImageJpegTest, KeepsBottomRowFirstThroughMemory)
{
    zvl::ref<KRRGBImage> source = JpegRedCornerImage();
    zvl::Array<unsigned char> bytes;
    ASSERT_TRUE(KRFxImageJpeg::saveImageToMemory(source.p(), &bytes));
    // The source is not turned over by saving.
    EXPECT_EQ(source->GetImageDataPtr()[1], 0);
    zvl::ref<KRRGBImage> back = new KRRGBImage();
    ASSERT_TRUE(KRFxImageJpeg::loadImageFromMemory(back.p(), bytes));
    ASSERT_EQ(back->GetSize().width, 2);
    ASSERT_EQ(back->GetSize().height, 2);
    // Chroma is subsampled over the 2 x 2 block, so the red shows as a tint.
    EXPECT_GT(back->GetImageDataPtr()[0], back->GetImageDataPtr()[1] + 40);
    JpegExpectNear(back->GetImageDataPtr() + 9, 255, 255, 255);
}

TEST(KRFxImageJpegTest, StoresTopRowFirstInTheJpeg)
{
    // A 16 x 16 image, bottom half black and top half white: the JPEG's first
    // decoded row (read with libjpeg directly) must be white.
    zvl::ref<KRRGBImage> source = new KRRGBImage();
    EXPECT_TRUE(source->Alloc(16, 16, true));
    for (int i = 8 * 16 * 3; i < 16 * 16 * 3; ++i) source->GetImageDataPtr()[i] = 255;
    zvl::Array<unsigned char> bytes;
    ASSERT_TRUE(KRFxImageJpeg::saveImageToMemory(source.p(), &bytes));
    jpeg_decompress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.ptr(), static_cast<unsigned long>(bytes.size()));
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    EXPECT_EQ(info.num_components, 3);
    EXPECT_FALSE(info.progressive_mode);
    jpeg_start_decompress(&info);
    std::vector<unsigned char> row(16 * 3);
    JSAMPROW p = row.data();
    jpeg_read_scanlines(&info, &p, 1);
    jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    JpegExpectNear(row.data(), 255, 255, 255);

    zvl::ref<KRRGBImage> back = new KRRGBImage();
    ASSERT_TRUE(KRFxImageJpeg::loadImageFromMemory(back.p(), bytes));
    JpegExpectNear(back->GetImageDataPtr(), 0, 0, 0);
    JpegExpectNear(back->GetImageDataPtr() + 15 * 16 * 3, 255, 255, 255);
}

TEST(KRFxImageJpegTest, FilesRoundTripAndUnopenablePathsLeaveImageAlone)
{
    zvl::ref<KRRGBImage> source = JpegRedCornerImage();
    const std::string path = qlntest::tempDir() + "/red.jpg";
    ASSERT_TRUE(KRFxImageJpeg::saveImage(source.p(), zvl::String(path)));
    zvl::ref<KRRGBImage> back = new KRRGBImage();
    ASSERT_TRUE(KRFxImageJpeg::loadImage(back.p(), zvl::String(path)));
    EXPECT_EQ(back->GetSize().width, 2);

    zvl::ref<KRRGBImage> untouched = JpegRedCornerImage();
    EXPECT_FALSE(KRFxImageJpeg::loadImage(untouched.p(), zvl::String(qlntest::tempDir() + "/missing/x.jpg")));
    EXPECT_EQ(untouched->GetImageDataPtr()[0], 255);
    EXPECT_EQ(untouched->GetImageDataPtr()[1], 0);
    EXPECT_FALSE(KRFxImageJpeg::saveImage(source.p(), zvl::String(qlntest::tempDir() + "/missing/x.jpg")));
}

TEST(KRFxImageJpegTest, SavingPassesTheWriteFailureTable)
{
    // A picture of some kilobytes, so the seam's small writes make several.
    zvl::ref<KRRGBImage> source = new KRRGBImage();
    std::vector<unsigned char> rgb(64 * 48 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>((i * 37) ^ (i >> 5));
    ASSERT_TRUE(source->SetRGBData(rgb.data(), 64, 48));
    qlntest::WriteFailureTableOptions options;
    options.targetName = "picture.jpg";
    qlntest::RunWriteFailureTable(
        "JPEG",
        [&](const std::string& target) {
            qlntest::WriteOutcome outcome;
            outcome.ok = KRFxImageJpeg::saveImage(source.p(), zvl::String(target), &outcome.error);
            return outcome;
        },
        options);
}

TEST(KRFxImageJpegTest, RefusesWhatIsNotAThreeComponentJpeg)
{
    struct Case
    {
        const char* what;
        zvl::Array<unsigned char> bytes;
    };
    const std::string text = "this is not a JPEG file at all";
    const Case cases[] = {
        {"greyscale", JpegGreyBytes(8, 8)},
        {"empty", zvl::Array<unsigned char>()},
        {"text", zvl::Array<unsigned char>(reinterpret_cast<const unsigned char*>(text.data()), text.size())},
    };
    for (const Case& c : cases)
    {
        zvl::ref<KRRGBImage> image = new KRRGBImage();
        EXPECT_FALSE(KRFxImageJpeg::loadImageFromMemory(image.p(), c.bytes)) << c.what;
        JpegRgbaRoom room;
        EXPECT_FALSE(KRFxImageJpeg::loadRgbaFromMemory(c.bytes, JpegRgbaPlace, &room)) << c.what;
        // Refused at the header: no room asked for.
        EXPECT_EQ(room.calls, 0) << c.what;
    }
    const std::string path = qlntest::tempDir() + "/not.jpg";
    std::ofstream(path) << text;
    zvl::ref<KRRGBImage> image = new KRRGBImage();
    EXPECT_FALSE(KRFxImageJpeg::loadImage(image.p(), zvl::String(path)));
}

TEST(KRFxImageJpegTest, SaveToMemoryReplacesHeldBytes)
{
    zvl::ref<KRRGBImage> source = JpegRedCornerImage();
    zvl::Array<unsigned char> fresh;
    ASSERT_TRUE(KRFxImageJpeg::saveImageToMemory(source.p(), &fresh));
    zvl::Array<unsigned char> held(100000);
    ASSERT_TRUE(KRFxImageJpeg::saveImageToMemory(source.p(), &held));
    ASSERT_EQ(held.size(), fresh.size());
    EXPECT_EQ(0, memcmp(held.ptr(), fresh.ptr(), fresh.size()));
    EXPECT_EQ(held.ptr()[0], 0xFF);
    EXPECT_EQ(held.ptr()[1], 0xD8);

    zvl::ref<KRRGBImage> empty = new KRRGBImage();
    zvl::Array<unsigned char> kept(3);
    EXPECT_FALSE(KRFxImageJpeg::saveImageToMemory(empty.p(), &kept));
    EXPECT_EQ(kept.size(), 3u);
}

// RGBA rows give the JPEG of the image of their RGB rows, byte for byte,
// whatever the alpha; no pixels give none.
TEST(KRFxImageJpegTest, RgbaRowsGiveTheJpegOfTheirRgbImage)
{
    for (const auto& size : {std::pair<int, int>(1, 1), std::pair<int, int>(3, 2), std::pair<int, int>(17, 9)})
    {
        const int iWidth = size.first;
        const int iHeight = size.second;
        std::vector<unsigned char> rgba(static_cast<size_t>(iWidth * iHeight) * 4);
        std::vector<unsigned char> rgb(static_cast<size_t>(iWidth * iHeight) * 3);
        for (size_t i = 0; i < rgba.size() / 4; ++i)
            for (size_t c = 0; c < 4; ++c)
            {
                rgba[4 * i + c] = static_cast<unsigned char>((i * 37 + c * 91) % 251);
                if (c < 3) rgb[3 * i + c] = rgba[4 * i + c];
            }
        KRRGBImage image;
        ASSERT_TRUE(image.SetRGBData(rgb.data(), iWidth, iHeight));
        zvl::Array<unsigned char> fromImage;
        ASSERT_TRUE(KRFxImageJpeg::saveImageToMemory(&image, &fromImage));
        zvl::Array<unsigned char> fromRgba(5);
        ASSERT_TRUE(KRFxImageJpeg::saveRgbaToMemory(rgba.data(), iWidth, iHeight, &fromRgba));
        ASSERT_EQ(fromImage.size(), fromRgba.size()) << iWidth << "x" << iHeight;
        EXPECT_EQ(0, memcmp(fromImage.ptr(), fromRgba.ptr(), fromImage.size())) << iWidth << "x" << iHeight;
    }
    const unsigned char pixel[4] = {1, 2, 3, 4};
    zvl::Array<unsigned char> kept(3);
    for (const auto& size : {std::pair<int, int>(0, 1), std::pair<int, int>(1, 0), std::pair<int, int>(-1, 1)})
        EXPECT_FALSE(KRFxImageJpeg::saveRgbaToMemory(pixel, size.first, size.second, &kept));
    EXPECT_FALSE(KRFxImageJpeg::saveRgbaToMemory(nullptr, 1, 1, &kept));
    EXPECT_EQ(kept.size(), 3u);
}

// Mended fault: the header alone used to size the image, so a few hundred
// bytes could ask for gigabytes. Images above the pixel limit are refused
// before anything is allocated; one at the limit's side passes.
TEST(KRFxImageJpegTest, RefusesHeaderAboveThePixelLimit)
{
    struct Case
    {
        int width;
        int height;
        bool accepted;
    };
    const Case cases[] = {{65500, 65500, false}, {8192, 8193, false}, {8193, 8192, false}, {8192, 8192, true}};
    for (const Case& c : cases)
    {
        const zvl::Array<unsigned char> forged = JpegForgedSize(c.width, c.height);
        zvl::ref<KRRGBImage> image = new KRRGBImage();
        // A truncated body only warns: the accepted size decodes grey rows.
        EXPECT_EQ(KRFxImageJpeg::loadImageFromMemory(image.p(), forged), c.accepted) << c.width << "x" << c.height;
        EXPECT_EQ(image->GetSize().width, c.accepted ? c.width : 0);
        JpegRgbaRoom room;
        EXPECT_EQ(KRFxImageJpeg::loadRgbaFromMemory(forged, JpegRgbaPlace, &room), c.accepted)
            << c.width << "x" << c.height;
        EXPECT_EQ(room.calls, c.accepted ? 1 : 0) << c.width << "x" << c.height;
    }
}

// Mended fault: a snapshot whose header said 8192 x 8192 with data for a
// few rows took 274 MB, the decoder's own limit. A caller's cap (a
// thumbnail's, or any lower one) refuses before the room is asked for;
// the premature end still decodes grey rows within the cap.
TEST(KRFxImageJpegTest, RgbaDecodingKeepsToTheCallersCap)
{
    const long long llThumbnail = KRFxImageJpeg::MAX_SNAPSHOT_PIXELS;
    struct Case
    {
        int width;
        int height;
        long long cap;
        bool accepted;
    };
    const Case cases[] = {
        {16, 16, 256, true},      {17, 16, 256, false},        {16, 17, 256, false},
        {4096, 4096, llThumbnail, true}, {4097, 4096, llThumbnail, false}, {8192, 8192, llThumbnail, false},
        // Never above the decoder's own limit.
        {8193, 8192, 1LL << 40, false},
    };
    for (const Case& c : cases)
    {
        const zvl::Array<unsigned char> forged = JpegForgedSize(c.width, c.height);
        JpegRgbaRoom room;
        EXPECT_EQ(KRFxImageJpeg::loadRgbaFromMemory(forged, JpegRgbaPlace, &room, c.cap), c.accepted)
            << c.width << "x" << c.height << " cap " << c.cap;
        EXPECT_EQ(room.calls, c.accepted ? 1 : 0) << c.width << "x" << c.height;
        zvl::ref<KRRGBImage> image = new KRRGBImage();
        EXPECT_EQ(KRFxImageJpeg::loadImageFromMemory(image.p(), forged, c.cap), c.accepted)
            << c.width << "x" << c.height << " cap " << c.cap;
    }
}

// The frame header read from a JPEG's first bytes, as the decoder reads it,
// before anything else of the JPEG is at hand.
TEST(KRFxImageJpegTest, ReadsTheFrameSizeFromTheFirstBytes)
{
    const zvl::Array<unsigned char> jpeg = JpegForgedSize(300, 200);
    const size_t sof = JpegFrameOffset(jpeg);
    const std::string whole(reinterpret_cast<const char*>(jpeg.ptr()), jpeg.size());
    const std::string soi("\xFF\xD8", 2);
    const std::string frame = whole.substr(sof, 19);
    // An APP segment (its length of 16 counts the two length bytes), fill
    // bytes before a marker, a restart marker and bytes between segments,
    // as encoders and damaged files have them.
    const std::string app("\xFF\xE1\x00\x10" "0123456789ABCD", 18);
    // Segments whose markers lie among the frame markers' but start no
    // frame: Huffman tables (C4), the reserved JPG marker (C8) and
    // arithmetic coding conditions (CC). Read as a frame, their bytes would
    // give a picture of 5 x 7.
    const auto tables = [](char marker) {
        return std::string("\xFF", 1) + marker + std::string("\x00\x10\x08\x00\x07\x00\x05" "ABCDEFGHI", 16);
    };
    using Finding = KRFxImageJpeg::HeadFinding;
    const struct
    {
        const char* what;
        std::string bytes;
        Finding finding;
        int width;
        int height;
    } cases[] = {
        {"a whole JPEG", whole, KRFxImageJpeg::HEAD_SIZE, 300, 200},
        {"its head up to the frame's size", whole.substr(0, sof + 9), KRFxImageJpeg::HEAD_SIZE, 300, 200},
        {"its head one byte short", whole.substr(0, sof + 8), KRFxImageJpeg::HEAD_INCOMPLETE, 0, 0},
        {"no bytes", "", KRFxImageJpeg::HEAD_INCOMPLETE, 0, 0},
        {"the first marker byte", "\xFF", KRFxImageJpeg::HEAD_INCOMPLETE, 0, 0},
        {"a PNG signature", "\x89PNG\r\n\x1a\n", KRFxImageJpeg::HEAD_NOT_JPEG, 0, 0},
        {"one byte of text", "x", KRFxImageJpeg::HEAD_NOT_JPEG, 0, 0},
        {"text", "not a jpeg", KRFxImageJpeg::HEAD_NOT_JPEG, 0, 0},
        {"a segment before the frame", soi + app + frame, KRFxImageJpeg::HEAD_SIZE, 300, 200},
        {"fill bytes and a restart marker", soi + "\xFF\xFF\xFF\xD0" + frame, KRFxImageJpeg::HEAD_SIZE, 300, 200},
        {"bytes between segments", soi + "junk" + frame, KRFxImageJpeg::HEAD_SIZE, 300, 200},
        {"Huffman tables before the frame", soi + tables('\xC4') + frame, KRFxImageJpeg::HEAD_SIZE, 300, 200},
        {"a JPG segment before the frame", soi + tables('\xC8') + frame, KRFxImageJpeg::HEAD_SIZE, 300, 200},
        {"coding conditions before the frame", soi + tables('\xCC') + frame, KRFxImageJpeg::HEAD_SIZE, 300, 200},
        {"tables cut short", soi + tables('\xC4').substr(0, 12), KRFxImageJpeg::HEAD_INCOMPLETE, 0, 0},
        {"a segment cut short", soi + app.substr(0, 10), KRFxImageJpeg::HEAD_INCOMPLETE, 0, 0},
        {"a segment length below 2", soi + std::string("\xFF\xE1\x00\x01", 4), KRFxImageJpeg::HEAD_NOT_JPEG, 0, 0},
        {"the scan before any frame", soi + std::string("\xFF\xDA\x00\x02", 4), KRFxImageJpeg::HEAD_NOT_JPEG, 0, 0},
        {"the end before any frame", soi + "\xFF\xD9", KRFxImageJpeg::HEAD_NOT_JPEG, 0, 0},
        {"a second image start", soi + soi, KRFxImageJpeg::HEAD_NOT_JPEG, 0, 0},
        {"a height of zero", soi + std::string("\xFF\xC0\x00\x11\x08\x00\x00\x01\x2C\x03", 10),
         KRFxImageJpeg::HEAD_NOT_JPEG, 0, 0},
        {"a progressive frame", soi + std::string("\xFF\xC2\x00\x11\x08\x00\x07\x00\x05\x03", 10),
         KRFxImageJpeg::HEAD_SIZE, 5, 7},
        {"a frame length below the frame's fields", soi + std::string("\xFF\xC0\x00\x07\x08\x00\x07\x00\x05", 9),
         KRFxImageJpeg::HEAD_NOT_JPEG, 0, 0},
    };
    for (const auto& c : cases)
    {
        int iWidth = -1;
        int iHeight = -1;
        const Finding finding = KRFxImageJpeg::ReadFrameSize(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                                             c.bytes.size(), &iWidth, &iHeight);
        EXPECT_EQ(finding, c.finding) << c.what;
        EXPECT_EQ(iWidth, c.width) << c.what;
        EXPECT_EQ(iHeight, c.height) << c.what;
    }
}

// The RGBA decoding gives the RGB decoding's bytes, each pixel followed by
// an opaque alpha, in the same row order, written into the room given.
TEST(KRFxImageJpegTest, DecodesIntoRgbaRoomAsTheRgbDecodingWithOpaqueAlpha)
{
    for (const auto& size : {std::pair<int, int>(1, 1), std::pair<int, int>(17, 9), std::pair<int, int>(64, 48)})
    {
        zvl::ref<KRRGBImage> source = new KRRGBImage();
        ASSERT_TRUE(source->Alloc(size.first, size.second, true));
        for (int i = 0; i < source->GetNumImageBytes(); ++i)
            source->GetImageDataPtr()[i] = static_cast<unsigned char>((i * 37) ^ (i / 7));
        zvl::Array<unsigned char> bytes;
        ASSERT_TRUE(KRFxImageJpeg::saveImageToMemory(source.p(), &bytes));
        zvl::ref<KRRGBImage> rgb = new KRRGBImage();
        ASSERT_TRUE(KRFxImageJpeg::loadImageFromMemory(rgb.p(), bytes));
        JpegRgbaRoom room;
        ASSERT_TRUE(KRFxImageJpeg::loadRgbaFromMemory(bytes, JpegRgbaPlace, &room));
        EXPECT_EQ(room.calls, 1);
        ASSERT_EQ(room.width, size.first);
        ASSERT_EQ(room.height, size.second);
        const size_t pixels = static_cast<size_t>(size.first) * size.second;
        size_t differing = 0;
        for (size_t p = 0; p < pixels; ++p)
        {
            if (memcmp(room.pixels.data() + 4 * p, rgb->GetImageDataPtr() + 3 * p, 3) != 0) ++differing;
            if (room.pixels[4 * p + 3] != 255) ++differing;
        }
        EXPECT_EQ(differing, 0u) << size.first << "x" << size.second;
    }
    // A place that gives no room fails the decoding.
    zvl::ref<KRRGBImage> source = JpegRedCornerImage();
    zvl::Array<unsigned char> bytes;
    ASSERT_TRUE(KRFxImageJpeg::saveImageToMemory(source.p(), &bytes));
    JpegRgbaRoom room;
    EXPECT_FALSE(KRFxImageJpeg::loadRgbaFromMemory(bytes, JpegRefusingPlace, &room));
    EXPECT_EQ(room.calls, 1);
}

namespace {

zvl::Array<unsigned char> JpegArray(const std::string& bytes)
{
    return zvl::Array<unsigned char>(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// What every decoding gives for the bytes: the RGB and RGBA decodings from
// memory with their refusal texts (which must agree), and the decoding of a
// file holding them.
struct JpegOutcome
{
    bool decoded = false;
    std::string refusal;
    bool fileDecoded = false;
};

JpegOutcome JpegDecodeEveryWay(const std::string& bytes)
{
    JpegOutcome outcome;
    const zvl::Array<unsigned char> data = JpegArray(bytes);
    zvl::ref<KRRGBImage> image = new KRRGBImage();
    outcome.decoded = KRFxImageJpeg::loadImageFromMemory(image.p(), data, KRFxImageJpeg::MAX_PIXELS, &outcome.refusal);
    JpegRgbaRoom room;
    std::string rgbaRefusal = "not set";
    const bool bRgba = KRFxImageJpeg::loadRgbaFromMemory(data, JpegRgbaPlace, &room, KRFxImageJpeg::MAX_PIXELS,
                                                         &rgbaRefusal);
    EXPECT_EQ(bRgba, outcome.decoded);
    EXPECT_EQ(rgbaRefusal, outcome.refusal);
    // A refused picture gets no room.
    EXPECT_EQ(room.calls, outcome.refusal.empty() ? 1 : 0);
    const std::string path = qlntest::tempDir() + "/bounds.jpg";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    zvl::ref<KRRGBImage> fromFile = new KRRGBImage();
    outcome.fileDecoded = KRFxImageJpeg::loadImage(fromFile.p(), zvl::String(path));
    std::remove(path.c_str());
    return outcome;
}

} // namespace

// The scan data of a JPEG are told from the rest whatever pieces its bytes
// come in: stuffed zeros and restart markers are scan data, fill bytes
// before a marker, segments, bytes between segments and after the end are
// not.
TEST(KRFxImageJpegTest, CountsScanDataApartFromTheRest)
{
    const std::string soi("\xFF\xD8", 2);
    const std::string eoi("\xFF\xD9", 2);
    const std::string comment("\xFF\xFE\x00\x07" "abcde", 9);
    const std::string scanHeader("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    struct Case
    {
        std::string what;
        std::string bytes;
        unsigned long long scan;
    };
    std::vector<Case> cases = {
        {"no scan", soi + comment + eoi, 0},
        {"plain data", soi + comment + scanHeader + "abc" + eoi, 3},
        {"stuffed zero", soi + scanHeader + std::string("a\xFF\x00z", 4) + eoi, 4},
        {"restart marker", soi + scanHeader + std::string("ab\xFF\xD3z", 5) + eoi, 5},
        {"fill bytes", soi + scanHeader + "ab" + std::string("\xFF\xFF\xFF", 3) + eoi, 2},
        {"between segments", soi + "junk" + comment + scanHeader + "a" + std::string("\xFF\xFF", 2) + comment +
                                 scanHeader + "bc" + eoi + "trailing",
         3},
        {"segment holding 0xFF", soi + std::string("\xFF\xFE\x00\x04\xFF\xD9", 6) + scanHeader + "a" + eoi, 1},
        {"picture", jpegtest::Jpeg({64, 32, 0x22, true, 5, 77, 70000}), 77},
    };
    // Each of the eight restart markers, RST0 to RST7, and the data after it.
    for (int marker = 0xD0; marker <= 0xD7; ++marker)
        cases.push_back({"restart marker RST" + std::to_string(marker - 0xD0),
                         soi + scanHeader + "ab" + std::string(1, '\xFF') + static_cast<char>(marker) + "cd" + eoi, 6});
    for (const auto& c : cases)
    {
        const unsigned char* pubBytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(KRFxImageJpeg::ScanDataBytes(pubBytes, c.bytes.size()), c.scan) << c.what;
        for (size_t cut = 0; cut <= c.bytes.size(); cut += cut < 64 ? 1 : 997)
        {
            KRFxImageJpeg::ScanDataCounter counter;
            counter.Add(pubBytes, cut);
            counter.Add(pubBytes + cut, c.bytes.size() - cut);
            EXPECT_EQ(counter.ScanBytes(), c.scan) << c.what << " cut at " << cut;
            EXPECT_EQ(counter.ScanBytes() + counter.OtherBytes(), c.bytes.size()) << c.what << " cut at " << cut;
        }
        KRFxImageJpeg::ScanDataCounter bytewise;
        for (size_t i = 0; i < c.bytes.size(); ++i) bytewise.Add(pubBytes + i, 1);
        EXPECT_EQ(bytewise.ScanBytes(), c.scan) << c.what;
    }
}

namespace {

// Where the data of the only scan of a baseline JPEG begin and end: after
// its scan header, before its end marker.
unsigned long long JpegBaselineScanBytes(const std::string& bytes)
{
    const size_t uScan = bytes.find("\xFF\xDA");
    if (uScan == std::string::npos || uScan + 4 > bytes.size() || bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") != 0)
        return 0;
    const size_t uLength = static_cast<unsigned char>(bytes[uScan + 2]) * 256u + static_cast<unsigned char>(bytes[uScan + 3]);
    return bytes.size() - 2 - (uScan + 2 + uLength);
}

} // namespace

// A picture libjpeg writes with a restart interval has a marker RST0 to
// RST7 after every 8 MCUs of each scan: its scan data count whole, markers
// and the data between them, so that the decoder's bound on blocks (one
// bit of scan data at least for each block of a picture of several scans)
// lets it decode: counting a marker as the end of the data refused it.
TEST(KRFxImageJpegTest, PicturesWithARestartIntervalCountTheirScanDataWhole)
{
    for (const bool bProgressive : {false, true})
    {
        for (const unsigned int uInterval : {0u, 8u, 1u})
        {
            jpegtest::Encoded picture;
            picture.width = 1024;
            picture.height = 512;
            picture.progressive = bProgressive;
            picture.restartInterval = uInterval;
            const std::string bytes = jpegtest::Encode(picture);
            const std::string what = std::string(bProgressive ? "progressive" : "baseline") + ", restart interval " +
                                     std::to_string(uInterval);
            for (int marker = 0xD0; marker <= 0xD7; ++marker)
            {
                const bool bFound = bytes.find(std::string(1, '\xFF') + static_cast<char>(marker)) != std::string::npos;
                EXPECT_EQ(uInterval > 0, bFound) << what << ", RST" << marker - 0xD0;
            }
            const unsigned char* pubBytes = reinterpret_cast<const unsigned char*>(bytes.data());
            const unsigned long long ullScan = KRFxImageJpeg::ScanDataBytes(pubBytes, bytes.size());
            if (!bProgressive)
            {
                EXPECT_EQ(JpegBaselineScanBytes(bytes), ullScan) << what;
            }
            // 1024 x 512 pixels, the colours halved both ways: 12,288 blocks.
            EXPECT_GE(ullScan * 8, 12288u) << what;
            const JpegOutcome outcome = JpegDecodeEveryWay(bytes);
            EXPECT_TRUE(outcome.decoded) << what;
            EXPECT_EQ("", outcome.refusal) << what;
            EXPECT_TRUE(outcome.fileDecoded) << what;
        }
    }
}

// Mended fault: a progressive JPEG of 30,000 empty scans decoded for 65 s
// (every scan passes over every block) and was accepted. A picture of at
// most MAX_SCANS scans decodes; one more is refused as the scans come in,
// from memory and from a file alike.
TEST(KRFxImageJpegTest, RefusesMoreScansThanTheLimit)
{
    jpegtest::Picture picture;
    picture.width = 64;
    picture.height = 64;
    picture.progressive = true;
    picture.scanData = 24;
    const struct
    {
        int scans;
        const char* refusal;
    } cases[] = {{KRFxImageJpeg::MAX_SCANS, ""},
                 {KRFxImageJpeg::MAX_SCANS + 1, "it has more than 256 scans"},
                 {30000, "it has more than 256 scans"}};
    for (const auto& c : cases)
    {
        picture.scans = c.scans;
        const JpegOutcome outcome = JpegDecodeEveryWay(jpegtest::Jpeg(picture));
        EXPECT_EQ(outcome.decoded, *c.refusal == '\0') << c.scans;
        EXPECT_EQ(outcome.refusal, c.refusal) << c.scans;
        EXPECT_EQ(outcome.fileDecoded, outcome.decoded) << c.scans;
    }
}

// Mended fault: 1,000 scans of 8192 x 8192 pixels took 15 s and 668 MB, of
// which 402 MB were libjpeg's coefficients. A picture of several scans
// keeps at most MAX_COEFFICIENT_BYTES of them (here 8192 x 2048 pixels, the
// first component sampled twice across: exactly 64 MiB), and no more
// blocks than its scan data has bits (192 blocks of 64 x 64 pixels need 24
// bytes). A baseline picture, decoded a few rows at a time, keeps none.
TEST(KRFxImageJpegTest, KeepsTheCoefficientsOfSeveralScansWithinBounds)
{
    const struct
    {
        jpegtest::Picture picture;
        const char* refusal;
    } cases[] = {
        {{8192, 2048, 0x21, true, 1, 65536, 0}, ""},
        {{8192, 2056, 0x21, true, 1, 65792, 0},
         "its scans would keep 67371008 bytes of coefficients, more than 67108864"},
        {{4096, 4096, 0x11, true, 30000, 0, 0}, "its scans would keep 100663296 bytes of coefficients, more than 67108864"},
        {{64, 64, 0x11, true, 1, 24, 0}, ""},
        {{64, 64, 0x11, true, 1, 23, 0}, "its 192 blocks have fewer bits of scan data (23 bytes)"},
        {{64, 64, 0x11, true, 3, 0, 0}, "its 192 blocks have fewer bits of scan data (0 bytes)"},
        {{4096, 4096, 0x11, false, 1, 0, 0}, ""},
    };
    for (const auto& c : cases)
    {
        const JpegOutcome outcome = JpegDecodeEveryWay(jpegtest::Jpeg(c.picture));
        const std::string what = std::to_string(c.picture.width) + "x" + std::to_string(c.picture.height) + " " +
                                 std::to_string(c.picture.scanData);
        EXPECT_EQ(outcome.decoded, *c.refusal == '\0') << what;
        EXPECT_EQ(outcome.refusal, c.refusal) << what;
        EXPECT_EQ(outcome.fileDecoded, outcome.decoded) << what;
    }
}

// The refusal text names a caller's cap as well, and is emptied by a
// decoding that succeeds or fails for another reason.
TEST(KRFxImageJpegTest, RefusalTextsSayWhichBoundRefused)
{
    const zvl::Array<unsigned char> forged = JpegForgedSize(300, 200);
    std::string refusal = "stale";
    zvl::ref<KRRGBImage> image = new KRRGBImage();
    EXPECT_FALSE(KRFxImageJpeg::loadImageFromMemory(image.p(), forged, 59999, &refusal));
    EXPECT_EQ(refusal, "its 300 x 200 pixels are more than 59999");
    EXPECT_TRUE(KRFxImageJpeg::loadImageFromMemory(image.p(), forged, 60000, &refusal));
    EXPECT_EQ(refusal, "");
    refusal = "stale";
    EXPECT_FALSE(KRFxImageJpeg::loadImageFromMemory(image.p(), JpegGreyBytes(8, 8), 60000, &refusal));
    EXPECT_EQ(refusal, "");
}
