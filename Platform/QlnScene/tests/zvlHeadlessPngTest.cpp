/*
 * Writes small RGBA pictures with the context's PNG writer and decodes them with libpng's
 * simplified read API, so the writer is checked by a separate reader. The reading helper fills a
 * plain struct with the size, the stored alpha flag and the rows. The test then compares these
 * rows with its source buffer, whose rows run bottom up.
 */
#include "zvlHeadlessOpenGLContext.h"

#include "QlnTestSupport.h"

#include <png.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PngReadBack
{
    unsigned int width = 0;
    unsigned int height = 0;
    bool hasAlpha = false;
    std::vector<unsigned char> rgbaTopDown;
};

bool pngReadBack(const std::string& path, PngReadBack* read)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Taken before the next line overwrites the format: PNG_FORMAT_RGBA carries the alpha flag, so
    // read later an opaque file would seem to have alpha too.
    read->hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    read->width = image.width;
    read->height = image.height;
    // The size follows from the format just set: 3 x 2 pixels of four bytes give 24.
    read->rgbaTopDown.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, read->rgbaTopDown.data(), 0, nullptr) != 0;
}

} // namespace

// Every pixel comes back, rows top down as PNG stores them; an opaque
// picture is stored without its alpha bytes, a translucent one with them.
TEST(HeadlessPng, KeepsEveryPixelAndAlphaOnlyWhereNeeded)
{
    for (const bool translucent : {false, true})
    {
        const unsigned int width = 3;
        const unsigned int height = 2;
        std::vector<unsigned char> bottomUp;
        for (unsigned int i = 0; i < width * height; ++i)
        {
            // Pixel 4 is column 1 of the second row; a single translucent pixel must be enough to
            // keep the alpha.
            const unsigned char alpha = translucent && i == 4 ? 128 : 255;
            bottomUp.insert(bottomUp.end(), {static_cast<unsigned char>(40 * i), static_cast<unsigned char>(255 - i),
                                             static_cast<unsigned char>(7 * i), alpha});
        }
        const std::string path = qlntest::tempDir() + (translucent ? "/translucent.png" : "/opaque.png");
        ASSERT_TRUE(zvl::HeadlessOpenGLContext::writePng(path, bottomUp, width, height));
        PngReadBack read;
        ASSERT_TRUE(pngReadBack(path, &read));
        EXPECT_EQ(translucent, read.hasAlpha);
        ASSERT_EQ(width, read.width);
        ASSERT_EQ(height, read.height);
        for (unsigned int row = 0; row < height; ++row)
        {
            // File row 0 is matched with source row 1, which starts at byte 12.
            const unsigned char* expected = bottomUp.data() + static_cast<size_t>(height - 1 - row) * width * 4;
            const unsigned char* actual = read.rgbaTopDown.data() + static_cast<size_t>(row) * width * 4;
            EXPECT_EQ(std::vector<unsigned char>(expected, expected + width * 4),
                      std::vector<unsigned char>(actual, actual + width * 4))
                << "row " << row;
        }
    }
    // Pixels that do not fill the size are refused.
    EXPECT_FALSE(zvl::HeadlessOpenGLContext::writePng(qlntest::tempDir() + "/short.png",
                                                      std::vector<unsigned char>(8, 0), 3, 2));
}
