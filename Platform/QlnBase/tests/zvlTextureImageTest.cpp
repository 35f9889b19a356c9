/*
 * Checks that a texture image stores its own copy of the pixels as four bytes each, red first and
 * alpha last, and that equality covers both size and bytes. Pixels() builds the input and Bytes()
 * reads the stored block back for comparison. A refused setData() must leave the earlier picture
 * in place.
 */
#include "zvlArray.h"
#include "zvlColor4.h"
#include "zvlTextureImage.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

zvl::Array<zvl::Color4ub> Pixels(std::initializer_list<zvl::Color4ub> pixels)
{
    zvl::Array<zvl::Color4ub> array;
    for (const zvl::Color4ub& pixel : pixels)
        array.add(pixel);
    return array;
}

std::vector<unsigned char> Bytes(const zvl::TextureImage& image)
{
    // An empty image has a null pointer, which becomes an empty vector here.
    return image.ptr() ? std::vector<unsigned char>(image.ptr(), image.ptr() + image.byteCount())
                       : std::vector<unsigned char>();
}

} // namespace

TEST(TextureImage, KeepsPixelsAsRGBABytesInStoredOrder)
{
    zvl::TextureImage image;
    EXPECT_EQ(0u, image.width());
    EXPECT_EQ(nullptr, image.ptr());

    zvl::Array<zvl::Color4ub> pixels = Pixels({zvl::Color4ub(1, 2, 3, 4), zvl::Color4ub(5, 6, 7, 8)});
    EXPECT_TRUE(image.setData(1, 2, pixels));
    pixels.set(0, zvl::Color4ub(0, 0, 0, 0));   // the image holds its own copy
    EXPECT_EQ(1u, image.width());
    EXPECT_EQ(2u, image.height());
    EXPECT_EQ((std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8}), Bytes(image));

    // A size of 0 by 0 with no pixels is valid input: it empties the image rather than being
    // refused.
    EXPECT_TRUE(image.setData(0, 0, zvl::Array<zvl::Color4ub>()));
    EXPECT_EQ(nullptr, image.ptr());
    EXPECT_EQ(0u, image.byteCount());
}

TEST(TextureImage, RefusesAPixelCountOtherThanTheSize)
{
    zvl::TextureImage image;
    ASSERT_TRUE(image.setData(2, 1, Pixels({zvl::Color4ub(1, 1, 1, 1), zvl::Color4ub(2, 2, 2, 2)})));
    const zvl::Array<zvl::Color4ub> three = Pixels({zvl::Color4ub(), zvl::Color4ub(), zvl::Color4ub()});
    EXPECT_THROW(image.setData(2, 2, three), std::logic_error);

    // With CONTINUE a failed assertion makes setData() return false instead of throwing. The
    // setting outlasts this test, so it has to go back to THROW for the tests that expect
    // exceptions.
    zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE);
    EXPECT_FALSE(image.setData(2, 2, three));
    // The size asks for 2^32 pixels, a product that wraps to 0 in 32-bit arithmetic; three pixels
    // fit neither number.
    EXPECT_FALSE(image.setData(0x10000u, 0x10000u, three));
    zvl::Assert::setFailedAssertAction(zvl::Assert::THROW);
    EXPECT_EQ(2u, image.width());
    EXPECT_EQ(1u, image.height());
    EXPECT_EQ((std::vector<unsigned char>{1, 1, 1, 1, 2, 2, 2, 2}), Bytes(image));
}

TEST(TextureImage, EqualsAnImageOfTheSameSizeAndBytesOnly)
{
    const auto make = [](unsigned int width, unsigned int height, std::vector<unsigned char> bytes) {
        zvl::TextureImage image;
        // This form of setData() gets no byte count, so `bytes` must hold width * height * 4
        // values: 2 * 1 * 4 = 8.
        EXPECT_TRUE(image.setData(bytes.empty() ? nullptr : bytes.data(), width, height));
        return image;
    };
    const zvl::TextureImage base = make(2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    struct Case
    {
        const char* what;
        zvl::TextureImage other;
        bool equal;
    };
    const Case cases[] = {
        {"same size and bytes", make(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}), true},
        {"last alpha differs", make(2, 1, {1, 2, 3, 4, 5, 6, 7, 9}), false},
        {"same bytes, turned size", make(1, 2, {1, 2, 3, 4, 5, 6, 7, 8}), false},
        {"empty", zvl::TextureImage(), false},
    };
    for (const Case& c : cases)
    {
        // Checked in both orders and through !=, so the operators can't disagree with each other.
        EXPECT_EQ(c.equal, base == c.other) << c.what;
        EXPECT_EQ(!c.equal, base != c.other) << c.what;
        EXPECT_EQ(c.equal, c.other == base) << c.what;
    }
    EXPECT_TRUE(zvl::TextureImage() == zvl::TextureImage());
}
