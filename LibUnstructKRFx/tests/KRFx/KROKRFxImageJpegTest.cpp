#include "KRFx/KROKRFxImageJpeg.h"

#include "DataModel/KROImage.h"

#include "FileWriteFailureTable.h"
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
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* pubOut = nullptr;
    unsigned long ulSize = 0;
    jpeg_mem_dest(&info, &pubOut, &ulSize);
    info.image_width = static_cast<JDIMENSION>(iWidth);
    info.image_height = static_cast<JDIMENSION>(iHeight);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(iWidth), 128);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    zvl::Array<unsigned char> bytes(pubOut, ulSize);
    free(pubOut);
    return bytes;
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
    zvl::ref<KRRGBImage> source = new KRRGBImage();
    EXPECT_TRUE(source->Alloc(16, 16, true));
    zvl::Array<unsigned char> bytes;
    ASSERT_TRUE(KRFxImageJpeg::saveImageToMemory(source.p(), &bytes));
    // Patch the frame header's height and width (SOF0: FF C0, length,
    // precision, then height and width, 16 bits each).
    size_t sof = 0;
    for (size_t i = 0; i + 9 < bytes.size(); ++i)
    {
        if (bytes.ptr()[i] == 0xFF && bytes.ptr()[i + 1] == 0xC0)
        {
            sof = i;
            break;
        }
    }
    ASSERT_GT(sof, 0u);
    struct Case
    {
        int width;
        int height;
        bool accepted;
    };
    const Case cases[] = {{65500, 65500, false}, {8192, 8193, false}, {8193, 8192, false}, {8192, 8192, true}};
    for (const Case& c : cases)
    {
        zvl::Array<unsigned char> forged(bytes);
        forged.ptr()[sof + 5] = static_cast<unsigned char>(c.height >> 8);
        forged.ptr()[sof + 6] = static_cast<unsigned char>(c.height & 0xFF);
        forged.ptr()[sof + 7] = static_cast<unsigned char>(c.width >> 8);
        forged.ptr()[sof + 8] = static_cast<unsigned char>(c.width & 0xFF);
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
