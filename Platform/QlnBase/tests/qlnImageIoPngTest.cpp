#include "qlnImageIoPng.h"

#include "QlnTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string PngTestPath(const std::string& name)
{
    return qlntest::tempDir() + "/" + name;
}

std::string PngTestBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

qln::PtrRef<qln::Image> PngTestImage(uint8_t alpha)
{
    qln::PtrRef<qln::Image> image = new qln::Image(5, 3);
    for (unsigned int y = 0; y < 3; ++y)
        for (unsigned int x = 0; x < 5; ++x) image->setPixel(x, y, uint8_t(x * 50), uint8_t(y * 100), 7, alpha);
    return image;
}

// The header with another width and height and its checksum made anew, so
// that only the size check can refuse it.
std::string PngTestResized(std::string png, uint32_t width, uint32_t height)
{
    for (int i = 0; i < 4; ++i)
    {
        png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    uint32_t crc = 0xffffffffu;
    for (size_t i = 12; i < 29; ++i)
    {
        crc ^= static_cast<uint8_t>(png[i]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return png;
}

} // namespace

TEST(QlnImageIoPng, OpaqueAndTransparentPicturesComeBackExactly)
{
    for (uint8_t alpha : {uint8_t(255), uint8_t(40)})
    {
        qln::PtrRef<qln::Image> image = PngTestImage(alpha);
        const std::string path = PngTestPath("png-roundtrip.png");
        ASSERT_TRUE(qln::ImageIoPng::saveImage(*image, path.c_str()));
        qln::PtrRef<qln::Image> read = qln::ImageIoPng::loadImage(path.c_str());
        ASSERT_TRUE(read.notNull());
        EXPECT_EQ(5u, read->width());
        EXPECT_EQ(3u, read->height());
        EXPECT_EQ(0, std::memcmp(image->rawPointer(), read->rawPointer(), 5 * 3 * 4)) << int(alpha);
    }
}

TEST(QlnImageIoPng, BottomUpRowsAreStoredTopDown)
{
    qln::PtrRef<qln::Image> image = PngTestImage(255);
    const std::string path = PngTestPath("png-bottomup.png");
    ASSERT_TRUE(qln::ImageIoPng::saveRgba(path.c_str(), image->rawPointer(), 5, 3, true));
    qln::PtrRef<qln::Image> read = qln::ImageIoPng::loadImage(path.c_str());
    ASSERT_TRUE(read.notNull());
    EXPECT_EQ(0, std::memcmp(image->rawPointer(), read->rawPointer() + 2 * 5 * 4, 5 * 4)) << "first row last";
}

TEST(QlnImageIoPng, RefusesWhatIsNoPictureAndForgedSizes)
{
    EXPECT_FALSE(qln::ImageIoPng::saveImage(qln::Image(), PngTestPath("png-empty.png").c_str()));
    EXPECT_FALSE(qln::ImageIoPng::saveImage(*PngTestImage(255), PngTestPath("no-folder/x.png").c_str()));
    EXPECT_TRUE(qln::ImageIoPng::loadImage(PngTestPath("png-missing.png").c_str()).isNull());

    const std::string path = PngTestPath("png-forged.png");
    ASSERT_TRUE(qln::ImageIoPng::saveImage(*PngTestImage(255), path.c_str()));
    std::string bytes = PngTestBytes(path);
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"text", "not a png"},
        {"cut", bytes.substr(0, bytes.size() / 2)},
        // 60000 x 60000: 14 GB of pixels declared by a few hundred bytes.
        {"forged size", PngTestResized(bytes, 60000, 60000)},
    };
    for (const auto& c : cases)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_TRUE(qln::ImageIoPng::loadImage(path.c_str()).isNull()) << c.what;
    }
    // The same header rewrite with the true size still reads.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << PngTestResized(bytes, 5, 3);
    EXPECT_TRUE(qln::ImageIoPng::loadImage(path.c_str()).notNull());
}

// Mended fault: a PNG's header decided its pixels up to what its bytes can
// inflate to, 1032 per byte, so a 971 KB snapshot took 985 MB. The caller's
// cap refuses more pixels from the header, before anything is allocated; a
// picture at the cap reads.
TEST(QlnImageIoPng, KeepsToTheCallersPixelCap)
{
    const std::string path = PngTestPath("png-cap.png");
    ASSERT_TRUE(qln::ImageIoPng::saveImage(*PngTestImage(255), path.c_str()));
    const qln::PtrRef<qln::Image> atCap = qln::ImageIoPng::loadImage(path.c_str(), 15);
    ASSERT_TRUE(atCap.notNull());
    EXPECT_EQ(5u, atCap->width());
    EXPECT_TRUE(qln::ImageIoPng::loadImage(path.c_str(), 14).isNull());
    // The codec's own limit holds whatever the caller asks.
    const std::string forged = PngTestPath("png-cap-forged.png");
    std::ofstream(forged, std::ios::binary | std::ios::trunc)
        << PngTestResized(PngTestBytes(path), 8193, 8192);
    EXPECT_TRUE(qln::ImageIoPng::loadImage(forged.c_str(), ~0ull).isNull());
}
