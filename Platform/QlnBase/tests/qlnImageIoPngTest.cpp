#include "qlnImageIoPng.h"

#include "PngTestSupport.h"

#include "FileWriteFailureTable.h"
#include "QlnTestSupport.h"
#include "zvlFileWriteFaults.h"
#include "zvlFileWriteGroup.h"
#include "zvlFileWriter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using pngtest::PngTestBytes;
using pngtest::PngTestPath;
using pngtest::PngTestResized;

namespace {

qln::PtrRef<qln::Image> PngTestImage(uint8_t alpha)
{
    qln::PtrRef<qln::Image> image = new qln::Image(5, 3);
    for (unsigned int y = 0; y < 3; ++y)
        for (unsigned int x = 0; x < 5; ++x) image->setPixel(x, y, uint8_t(x * 50), uint8_t(y * 100), 7, alpha);
    return image;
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

// A picture's row 0 is its bottom row; PNG stores the top row first, so any
// viewer shows the file upright only when row 0 is the file's last row.
// Each writer's rows as libpng reads the file (top row first), and the
// kit's reader puts the file's bottom row at row 0 again.
TEST(QlnImageIoPng, RowZeroIsTheFilesBottomRow)
{
    qln::PtrRef<qln::Image> image = PngTestImage(255);
    const size_t rowBytes = 5 * 4;
    const struct
    {
        const char* what;
        int writer; // 0 saveImage, 1 saveRgba bottom-up, 2 saveRgba top-down
        bool lastRowOnTop;
    } cases[] = {{"saveImage", 0, true}, {"saveRgba bottom-up", 1, true}, {"saveRgba top-down", 2, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = PngTestPath("png-rows.png");
        const bool saved = c.writer == 0 ? qln::ImageIoPng::saveImage(*image, path.c_str())
                                         : qln::ImageIoPng::saveRgba(path.c_str(), image->rawPointer(), 5, 3,
                                                                     c.writer == 1);
        ASSERT_TRUE(saved);
        png_image file{};
        file.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&file, path.c_str()));
        file.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> topDown(PNG_IMAGE_SIZE(file));
        ASSERT_TRUE(png_image_finish_read(&file, nullptr, topDown.data(), 0, nullptr));
        ASSERT_EQ(3 * rowBytes, topDown.size());
        for (size_t row = 0; row < 3; ++row)
        {
            const size_t source = c.lastRowOnTop ? 2 - row : row;
            EXPECT_EQ(0, std::memcmp(image->rawPointer() + source * rowBytes, topDown.data() + row * rowBytes,
                                     rowBytes))
                    << "file row " << row;
        }
        qln::PtrRef<qln::Image> read = qln::ImageIoPng::loadImage(path.c_str());
        ASSERT_TRUE(read.notNull());
        EXPECT_EQ(0, std::memcmp(topDown.data() + 2 * rowBytes, read->rawPointer(), rowBytes))
                << "the file's bottom row is row 0";
        EXPECT_EQ(0, std::memcmp(topDown.data(), read->rawPointer() + 2 * rowBytes, rowBytes))
                << "the file's top row is the last";
    }
}

TEST(QlnImageIoPng, RefusesWhatIsNoPictureAndForgedSizes)
{
    EXPECT_FALSE(qln::ImageIoPng::saveImage(qln::Image(), PngTestPath("png-empty.png").c_str()));
    qln::Str reason;
    EXPECT_FALSE(qln::ImageIoPng::saveImage(*PngTestImage(255), PngTestPath("no-folder/x.png").c_str(), &reason));
    EXPECT_EQ("No such file or directory", reason.toStdString());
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

namespace {

// Standard error of the process, kept in a file while the object lives.
class PngTestStderr
{
public:
    PngTestStderr() : m_path(PngTestPath("png-stderr.txt"))
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        FILE* file = std::fopen(m_path.c_str(), "wb");
        ::dup2(::fileno(file), 2);
        std::fclose(file);
    }
    ~PngTestStderr() { restore(); }
    std::string text()
    {
        restore();
        return PngTestBytes(m_path);
    }

private:
    void restore()
    {
        if (m_saved < 0) return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }
    std::string m_path;
    int m_saved = -1;
};

// A picture large enough for many writes of the seam's small unit.
qln::PtrRef<qln::Image> PngTestNoise()
{
    qln::PtrRef<qln::Image> image = new qln::Image(64, 48);
    unsigned int seed = 7;
    for (unsigned int y = 0; y < 48; ++y)
        for (unsigned int x = 0; x < 64; ++x)
        {
            seed = seed * 1103515245u + 12345u;
            image->setPixel(x, y, uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8), 255);
        }
    return image;
}

} // namespace

TEST(QlnImageIoPng, SavingPassesTheWriteFailureTable)
{
    const qln::PtrRef<qln::Image> image = PngTestNoise();
    qlntest::WriteFailureTableOptions options;
    options.targetName = "picture.png";
    qlntest::RunWriteFailureTable(
        "PNG",
        [&](const std::string& target) {
            qlntest::WriteOutcome outcome;
            qln::Str reason;
            outcome.ok = qln::ImageIoPng::saveImage(*image, target.c_str(), &reason);
            outcome.error = reason.toStdString();
            return outcome;
        },
        options);
}

// Mended: libpng printed "libpng error: Write Error" on standard error
// beside the caller's own line, and its warnings and read errors too.
TEST(QlnImageIoPng, LibpngPrintsNothing)
{
    const qln::PtrRef<qln::Image> image = PngTestNoise();
    const std::string path = PngTestPath("png-quiet.png");
    ASSERT_TRUE(qln::ImageIoPng::saveImage(*image, path.c_str()));
    const std::string bytes = PngTestBytes(path);
    PngTestStderr capture;
    qln::Str reason;
    {
        qlntest::FileWriteFaultScope fault(zvl::FileWriteFaults::STEP_WRITE, 3, ENOSPC);
        EXPECT_FALSE(qln::ImageIoPng::saveImage(*image, PngTestPath("png-full.png").c_str(), &reason));
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
    EXPECT_TRUE(qln::ImageIoPng::loadImage(path.c_str()).isNull());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "\x89PNG\r\n\x1a\n garbage";
    EXPECT_TRUE(qln::ImageIoPng::loadImage(path.c_str()).isNull());
    EXPECT_EQ("", capture.text());
    EXPECT_EQ("No space left on device", reason.toStdString());
}

// A picture that belongs to other files is encoded into a member of their
// group: all of them are written, or none.
TEST(QlnImageIoPng, APictureJoinsAGroupOfFiles)
{
    const qln::PtrRef<qln::Image> image = PngTestNoise();
    const std::string folder = qlntest::wft::freshFolder("QlnImageIoPng", "group");
    for (const bool fail : {true, false})
    {
        // Armed first: the writers then write in the seam's small pieces,
        // and the picture's third piece fails while it is encoded.
        qlntest::FileWriteFaultScope fault(zvl::FileWriteFaults::STEP_WRITE, fail ? 3 : 1000000, ENOSPC);
        zvl::FileWriteGroup group;
        qln::Str reason;
        zvl::FileWriter* picture = group.addFile(folder + "/legend.png");
        ASSERT_TRUE(picture);
        bool ok = qln::ImageIoPng::saveImageTo(*image, picture, &reason);
        // A group whose member failed takes no more members.
        zvl::FileWriter* text = group.addFile(folder + "/model.mtl");
        EXPECT_EQ(fail, text == nullptr);
        ok = ok && text && text->write("map_Kd legend.png\n", 18) && group.commit();
        EXPECT_EQ(!fail, ok);
        if (fail)
        {
            group.discard();
            EXPECT_EQ("No space left on device", reason.toStdString());
            EXPECT_EQ("No space left on device", group.errorText());
            EXPECT_TRUE(qlntest::wft::snapshot(folder).empty());
        }
    }
    EXPECT_TRUE(qln::ImageIoPng::loadImage((folder + "/legend.png").c_str()).notNull());
    EXPECT_EQ("map_Kd legend.png\n", PngTestBytes(folder + "/model.mtl"));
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

namespace {

void PngTestAppend(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void PngTestFlush(png_structp) {}

// A black RGB picture packed as tightly as zlib packs: rows without
// filters, level 9.
std::string PngTestDense(uint32_t width, uint32_t height)
{
    std::string out;
    std::vector<png_byte> row(3ull * width, 0);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(png, &out, PngTestAppend, PngTestFlush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The PNG with a private ancillary chunk of that many bytes after its
// header, which readers skip.
std::string PngTestPadded(const std::string& png, size_t bytes)
{
    std::string chunk;
    for (int i = 0; i < 4; ++i) chunk += static_cast<char>(static_cast<uint32_t>(bytes) >> (24 - 8 * i));
    const std::string body = "paDd" + std::string(bytes, 'x');
    uint32_t crc = 0xffffffffu;
    for (const char c : body)
    {
        crc ^= static_cast<uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    chunk += body;
    for (int i = 0; i < 4; ++i) chunk += static_cast<char>(crc >> (24 - 8 * i));
    // Signature (8 bytes) and header chunk (25 bytes).
    return png.substr(0, 33) + chunk + png.substr(33);
}

} // namespace

// Mended fault: the pixels a PNG may have were judged by the file's bytes,
// which chunks of text, metadata or any private kind pad as they like. They
// are judged by the image data chunks: a black 1024 x 1024 picture packed as
// tightly as zlib can pack it holds too few bytes of image data for 4 MiB of
// pixels, and padding does not make up for them; a padded picture that its
// data can hold still reads.
TEST(QlnImageIoPng, JudgesPixelsByTheImageDataNotThePadding)
{
    const std::string path = PngTestPath("png-padded.png");
    const std::string dense = PngTestDense(1024, 1024);
    ASSERT_FALSE(dense.empty());
    ASSERT_LT(1032ull * dense.size() + 65536, 4ull * 1024 * 1024) << "the data alone do not hold the pixels";
    ASSERT_GT(1032ull * (dense.size() + 4096) + 65536, 4ull * 1024 * 1024) << "the padding would";
    ASSERT_TRUE(qln::ImageIoPng::saveImage(*PngTestImage(255), path.c_str()));
    const std::string small = PngTestBytes(path);
    const struct
    {
        const char* what;
        std::string bytes;
        bool read;
    } cases[] = {
        {"dense", dense, false},
        {"dense and padded", PngTestPadded(dense, 4096), false},
        {"small and padded", PngTestPadded(small, 4096), true},
    };
    for (const auto& c : cases)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(qln::ImageIoPng::loadImage(path.c_str()).notNull(), c.read) << c.what;
    }
}
