/*
 * Checks the pixel storage of KRRGBImage and KRRGBAImage: allocation, pixel access, copying,
 * scaling, flipping and the exchange with zvl textures. Most tests fill an image with known bytes,
 * run one operation and compare the raw bytes, which Bytes() returns as a vector. The version
 * number runs through all of this: operations that change pixels are expected to raise it, refused
 * ones to leave it, and the cached textures are renewed when it has moved. Scaling is also
 * compared byte for byte with ReferenceScale, a plain second implementation. Calls that assert are
 * checked for the assert text, then again under ContinueOnAssert for what they leave behind.
 */
#include "../Foundation/EngineTestRandom.h"
#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "Foundation/KROColor.h"
#include "DataModel/KROImage.h"
#include "zvlArray.h"
#include "zvlColor4.h"
#include "zvlTexture.h"
#include "zvlTexture2D_FF.h"
#include "zvlTextureImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <type_traits>
#include <vector>

namespace {

using krtest::ExpectAssert;

// An image without pixels has a null data pointer, and it becomes an empty vector here, so two
// empty images compare equal and no range is built from null.
std::vector<unsigned char> Bytes(const KRRGBImage& image)
{
    const unsigned char* pubData = image.GetImageDataPtr();
    return pubData ? std::vector<unsigned char>(pubData, pubData + image.GetNumImageBytes())
                   : std::vector<unsigned char>();
}

// Sets the pixels of an allocated image from bytes.
void SetBytes(KRRGBImage& image, const std::vector<unsigned char>& bytes)
{
    // ASSERT_EQ returns from this helper alone and not from the calling test, but it does keep the
    // copy below from running past the buffer.
    ASSERT_EQ(static_cast<size_t>(image.GetNumImageBytes()), bytes.size());
    std::copy(bytes.begin(), bytes.end(), image.GetImageDataPtr());
}

// Byte i of the image is i mod 251, so every pixel differs from its
// neighbours.
void FillCounting(KRRGBImage& image, int iWidth, int iHeight)
{
    // Zeroing is not asked for because the loop below writes all the bytes anyway.
    ASSERT_TRUE(image.Alloc(iWidth, iHeight, false));
    unsigned char* pubData = image.GetImageDataPtr();
    for (int i = 0; i < image.GetNumImageBytes(); ++i)
        pubData[i] = static_cast<unsigned char>(i % 251);
}

// The generator is passed by reference so that successive images differ while the run stays
// repeatable. For values of Next() from -1 to 1 the bytes cover 0 to 255: the top is 2 * 127.99 =
// 255.98, which truncates to 255, where a factor of 128 would reach 256.
void FillRandom(KRRGBImage& image, int iWidth, int iHeight, krtest::Lcg& rng)
{
    ASSERT_TRUE(image.Alloc(iWidth, iHeight, false));
    unsigned char* pubData = image.GetImageDataPtr();
    for (int i = 0; i < image.GetNumImageBytes(); ++i)
        pubData[i] = static_cast<unsigned char>((rng.Next() + 1.0) * 127.99);
}

// The resampling written out literally, pixel by pixel over float copies of
// the pixels, as the reference for the row-wise implementation.
std::vector<unsigned char> ReferenceScale(const std::vector<unsigned char>& bytes, int w, int h, int c, int nw,
                                          int nh)
{
    const std::vector<float> afOld(bytes.begin(), bytes.end());
    // The step maps the last target pixel onto the last source pixel: from width 2 to width 3 it
    // is 1 / 2 = 0.5. A target of one pixel would divide by zero, so the step is w - 1 there. The
    // position is then 0 whatever the step, but the step still decides between interpolating and
    // averaging below.
    const float fStepX = nw < 2 ? static_cast<float>(w - 1) : static_cast<float>(w - 1) / static_cast<float>(nw - 1);
    const float fStepY = nh < 2 ? static_cast<float>(h - 1) : static_cast<float>(h - 1) / static_cast<float>(nh - 1);
    auto At = [&](int x, int y, int k) { return afOld[static_cast<size_t>((x + y * w) * c + k)]; };
    std::vector<unsigned char> result;
    for (int j = 0; j < nh; ++j)
    {
        for (int k = 0; k < nw; ++k)
        {
            // Positions are float products made afresh for each pixel, not a running sum. They are
            // truncated right after, so other rounding could pick another source pixel or change a
            // result byte, and the comparison with Scale is exact.
            const float fPosX = static_cast<float>(k) * fStepX;
            const float fPosY = static_cast<float>(j) * fStepY;
            const int x0 = static_cast<int>(fPosX);
            const int y0 = static_cast<int>(fPosY);
            // On the last column and row the neighbour falls back onto the pixel itself, which
            // keeps the reads inside the image.
            const int x1 = std::min(x0 + 1, w - 1);
            const int y1 = std::min(y0 + 1, h - 1);
            const float fx = fPosX - static_cast<float>(x0);
            const float fy = fPosY - static_cast<float>(y0);
            for (int comp = 0; comp < c; ++comp)
            {
                float fValue = 0.0f;
                // Interpolation needs both steps below 1. If one direction shrinks, or a step is
                // exactly 1, the pixel is an average instead. Scaling 16x16 to 16x16 has step 1
                // and so averages blocks of 2x2: scaling to the same size is not a plain copy.
                if (fStepX < 1.0f && fStepY < 1.0f)
                {
                    const float fRow0 = At(x0, y0, comp) * (1.0f - fx) + At(x1, y0, comp) * fx;
                    const float fRow1 = At(x0, y1, comp) * (1.0f - fx) + At(x1, y1, comp) * fx;
                    fValue = fRow0 * (1.0f - fy) + fRow1 * fy;
                }
                else
                {
                    // The block holds four pixels inside the image, two along the last column or
                    // row and one in the last corner, so the divisor is counted and not fixed at
                    // 4.
                    float fSum = 0.0f;
                    int iCount = 0;
                    for (int y = y0; y <= y1; ++y)
                        for (int x = x0; x <= x1; ++x, ++iCount)
                            fSum += At(x, y, comp);
                    fValue = fSum / static_cast<float>(iCount);
                }
                // Fractions are cut off, not rounded: 32.75 becomes 32.
                result.push_back(static_cast<unsigned char>(static_cast<int>(fValue)));
            }
        }
    }
    return result;
}

std::vector<unsigned char> TextureBytes(const zvl::TextureImage& textureImage)
{
    const unsigned char* pubData = textureImage.ptr();
    return pubData ? std::vector<unsigned char>(pubData, pubData + textureImage.byteCount())
                   : std::vector<unsigned char>();
}

} // namespace

TEST(KRRGBImage, NewImagesAreEmpty)
{
    const KRRGBImage rgb;
    const KRRGBAImage rgba;
    EXPECT_EQ(3, rgb.GetNumComponents());
    EXPECT_EQ(4, rgba.GetNumComponents());
    // The casts give both list entries the same pointer type, which the braced list needs. Going
    // through the base also shows that the RGBA image starts out in the same empty state.
    for (const KRRGBImage* pImage : {static_cast<const KRRGBImage*>(&rgb), static_cast<const KRRGBImage*>(&rgba)})
    {
        EXPECT_EQ(-1, pImage->GetID());
        EXPECT_TRUE(pImage->GetName().IsNull());
        EXPECT_TRUE(pImage->GetSize().IsZero());
        EXPECT_EQ(nullptr, pImage->GetImageDataPtr());
        EXPECT_EQ(0, pImage->GetNumImageBytes());
        EXPECT_EQ(0, pImage->GetVersion());
    }
}

TEST(KRRGBImage, AllocSizesZeroesAndKeepsBytesOfTheSameSize)
{
    KRRGBAImage image;
    EXPECT_TRUE(image.Alloc(3, 2, true));
    EXPECT_EQ(KRIntSize2D(3, 2), image.GetSize());
    EXPECT_EQ(24, image.GetNumImageBytes());
    EXPECT_EQ(std::vector<unsigned char>(24, 0), Bytes(image));
    const int iVersion = image.GetVersion();
    EXPECT_GT(iVersion, 0);

    image.GetImageDataPtr()[5] = 9;
    const unsigned char* pubBefore = image.GetImageDataPtr();
    // With the size unchanged and no zeroing asked for, the buffer and its contents stay, but the
    // version rises all the same. A caller can thus reuse the buffer, and must not expect cleared
    // pixels from it.
    EXPECT_TRUE(image.Alloc(3, 2, false));
    EXPECT_EQ(pubBefore, image.GetImageDataPtr());
    EXPECT_EQ(9, image.GetImageDataPtr()[5]);
    EXPECT_GT(image.GetVersion(), iVersion);
    EXPECT_TRUE(image.Alloc(3, 2, true));
    EXPECT_EQ(0, image.GetImageDataPtr()[5]);

    // A zero dimension keeps the size but has no pixels.
    EXPECT_TRUE(image.Alloc(0, 5, true));
    EXPECT_EQ(KRIntSize2D(0, 5), image.GetSize());
    EXPECT_EQ(nullptr, image.GetImageDataPtr());
    EXPECT_EQ(0, image.GetNumImageBytes());
}

// Pins a mended fault: sizes come from decoded files, and a negative size, or
// one whose byte count does not fit an int, made the byte count lie about the
// buffer.
TEST(KRRGBImage, AllocRefusesNegativeAndOversizedImages)
{
    KRRGBImage image;
    ASSERT_TRUE(image.Alloc(2, 2, true));
    // Both dimensions have to be tested by themselves, since -2 * -3 gives a harmless looking 6.
    // In the next call 40000 * 40000 * 3 is 4.8 billion bytes, more than an int can hold.
    ExpectAssert([&] { static_cast<void>(image.Alloc(-2, -3, true)); }, "iWidth >= 0 && iHeight >= 0");
    ExpectAssert([&] { static_cast<void>(image.Alloc(40000, 40000, true)); },
                 "ImageByteCount(iWidth, iHeight, m_iNumComponents) <= INT_MAX");

    krtest::ContinueOnAssert cont;
    const int iVersion = image.GetVersion();
    EXPECT_FALSE(image.Alloc(-2, -3, true));
    EXPECT_FALSE(image.Alloc(40000, 40000, false));
    EXPECT_FALSE(image.Alloc(INT_MAX, 2, false));
    // A refused Alloc changes nothing: the 2x2 image still has its 2 * 2 * 3 = 12 bytes and its
    // old version.
    EXPECT_EQ(KRIntSize2D(2, 2), image.GetSize());
    EXPECT_EQ(12, image.GetNumImageBytes());
    EXPECT_EQ(iVersion, image.GetVersion());

    EXPECT_FALSE(image.SetRGBData(Bytes(image).data(), -1, 4));
    EXPECT_EQ(KRIntSize2D(2, 2), image.GetSize());
}

TEST(KRRGBImage, DeleteEmptiesAndRaisesVersion)
{
    KRRGBImage image;
    FillCounting(image, 2, 3);
    const int iVersion = image.GetVersion();
    image.Delete();
    EXPECT_TRUE(image.GetSize().IsZero());
    EXPECT_EQ(nullptr, image.GetImageDataPtr());
    // The version rises although no pixels are left, so something made from the old pixels can be
    // told to be out of date.
    EXPECT_GT(image.GetVersion(), iVersion);
}

TEST(KRRGBImage, SetRGBDataCopiesRowsOfTriples)
{
    const std::vector<unsigned char> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    KRRGBImage image;
    EXPECT_TRUE(image.SetRGBData(bytes.data(), 3, 2));
    EXPECT_EQ(bytes, Bytes(image));
    // Rows follow each other without padding. Pixel (0, 1) starts at byte (0 + 1 * 3) * 3 = 9,
    // which holds 10, and pixel (2, 1) starts at byte 15, which holds 16.
    EXPECT_EQ(KRByteColor(10, 11, 12), image.GetPixel(0, 1));
    EXPECT_EQ(KRByteColor(16, 17, 18), image.GetPixel(2, 1));

    KRRGBAImage rgba;
    ExpectAssert([&] { static_cast<void>(rgba.SetRGBData(bytes.data(), 3, 2)); }, "m_iNumComponents == 3");
    ExpectAssert([&] { static_cast<void>(image.SetRGBData(bytes.data(), 0, 2)); }, "iDataSize > 0");
    ExpectAssert([&] { static_cast<void>(image.SetRGBData(nullptr, 3, 2)); }, "pubData");   // mended: was read unchecked

    krtest::ContinueOnAssert cont;
    EXPECT_FALSE(rgba.SetRGBData(bytes.data(), 3, 2));
    EXPECT_TRUE(rgba.GetSize().IsZero());
    // A size of zero is reported as a failure, and the image ends up without the pixels it was
    // given at the start of the test.
    EXPECT_FALSE(image.SetRGBData(bytes.data(), 0, 0));
    EXPECT_EQ(nullptr, image.GetImageDataPtr());
}

TEST(KRRGBImage, FillSetsColourAndAlpha)
{
    KRRGBImage rgb;
    EXPECT_TRUE(rgb.Alloc(2, 2, true));
    const int iVersion = rgb.GetVersion();
    rgb.Fill(KRByteColor(10, 20, 30), 255);
    EXPECT_GT(rgb.GetVersion(), iVersion);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
        {
            EXPECT_EQ(KRByteColor(10, 20, 30), rgb.GetPixel(x, y));
            EXPECT_EQ(255, rgb.GetPixelAlpha(x, y));
        }
    // The texture image has four components even for an RGB source, with alpha filled in as 255.
    const zvl::ref<zvl::TextureImage> textureImage = rgb.toTextureImage();
    EXPECT_EQ(2u, textureImage->width());
    EXPECT_EQ(2u, textureImage->height());
    EXPECT_EQ(std::vector<unsigned char>({10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255}),
              TextureBytes(*textureImage));

    KRRGBAImage rgba;
    EXPECT_TRUE(rgba.Alloc(1, 2, true));
    rgba.Fill(KRByteColor(1, 2, 3), 128);
    EXPECT_EQ(std::vector<unsigned char>({1, 2, 3, 128, 1, 2, 3, 128}), Bytes(rgba));

    // Three components have no place for an alpha value, so anything but 255 is a caller's error.
    ExpectAssert([&] { rgb.Fill(KRByteColor(0, 0, 0), 7); }, "m_iNumComponents == 4 || alpha == 255");

    // An empty image stays as it is.
    KRRGBImage empty;
    empty.Fill(KRByteColor(1, 1, 1));
    EXPECT_EQ(0, empty.GetVersion());
}

TEST(KRRGBImage, PixelAccessByComponentCount)
{
    KRRGBImage rgb;
    EXPECT_TRUE(rgb.Alloc(3, 2, true));
    int iVersion = rgb.GetVersion();
    rgb.SetPixel(2, 1, KRByteColor(7, 8, 9));
    EXPECT_GT(rgb.GetVersion(), iVersion);
    EXPECT_EQ(KRByteColor(7, 8, 9), rgb.GetPixel(2, 1));
    EXPECT_EQ(7, rgb.GetImageDataPtr()[(2 + 1 * 3) * 3]);
    const std::vector<unsigned char> before = Bytes(rgb);
    // Setting alpha on a three-component image is quietly ignored: the bytes stay the same and
    // reading alpha still gives 255.
    rgb.SetPixelAlpha(2, 1, 5);
    EXPECT_EQ(before, Bytes(rgb));
    EXPECT_EQ(255, rgb.GetPixelAlpha(2, 1));

    KRRGBAImage rgba;
    EXPECT_TRUE(rgba.Alloc(3, 2, true));
    rgba.SetPixel(1, 1, KRByteColor(7, 8, 9));
    EXPECT_EQ(0, rgba.GetPixelAlpha(1, 1));   // the colour leaves alpha alone
    iVersion = rgba.GetVersion();
    rgba.SetPixelAlpha(1, 1, 5);
    EXPECT_EQ(5, rgba.GetPixelAlpha(1, 1));
    // Unlike SetPixel, SetPixelAlpha leaves the version alone. Cached textures go by the version,
    // so they stay in use until IncreaseVersion or another writer raises it.
    EXPECT_EQ(iVersion, rgba.GetVersion());
    EXPECT_EQ(5, rgba.GetImageDataPtr()[(1 + 1 * 3) * 4 + 3]);
}

TEST(KRRGBImage, PixelCoordinatesOutsideTheImageTouchNothing)
{
    KRRGBAImage image;
    EXPECT_TRUE(image.Alloc(2, 2, true));
    ExpectAssert([&] { image.GetPixel(2, 0); }, "iX >= 0 && iX < m_size.width");
    ExpectAssert([&] { image.SetPixel(0, -1, KRByteColor(1, 1, 1)); }, "iY >= 0 && iY < m_size.height");

    krtest::ContinueOnAssert cont;
    const std::vector<unsigned char> before = Bytes(image);
    const int iVersion = image.GetVersion();
    // The list takes in the values just outside on all four sides and the int limits, where
    // working out a byte offset before the range check would overflow.
    const int aiCoords[][2] = {{-1, 0}, {2, 0}, {0, -1}, {0, 2}, {INT_MAX, INT_MAX}, {INT_MIN, 0}};
    for (const auto& xy : aiCoords)
    {
        image.SetPixel(xy[0], xy[1], KRByteColor(1, 1, 1));
        image.SetPixelAlpha(xy[0], xy[1], 1);
        EXPECT_EQ(KRByteColor(0, 0, 0), image.GetPixel(xy[0], xy[1]));
        // The stored alpha is 0 after the zeroing Alloc, so 255 here is the answer for coordinates
        // outside the image and not a byte read from it.
        EXPECT_EQ(255, image.GetPixelAlpha(xy[0], xy[1]));
    }
    EXPECT_EQ(before, Bytes(image));
    EXPECT_EQ(iVersion, image.GetVersion());

    KRRGBImage empty;
    EXPECT_EQ(KRByteColor(0, 0, 0), empty.GetPixel(0, 0));
}

TEST(KRRGBImage, SetCopiesARectangleCutBackToTheSource)
{
    KRRGBImage source;
    // 5 * 5 * 3 = 75 bytes stay below 251, so no byte value repeats and a pixel copied from the
    // wrong place cannot match by chance.
    FillCounting(source, 5, 5);

    struct Case
    {
        KRIntCoord2D offset;
        KRIntSize2D size;
        bool bOk;
        KRIntSize2D result;
    };
    // A rectangle that sticks out is cut back: from column 3 of 5 a width of 4 leaves columns 3
    // and 4, so 2. An offset outside the source, or a size without pixels, fails.
    const Case aCases[] = {
        {KRIntCoord2D(3, 0), KRIntSize2D(4, 2), true, KRIntSize2D(2, 2)},
        {KRIntCoord2D(1, 2), KRIntSize2D(2, 3), true, KRIntSize2D(2, 3)},
        {KRIntCoord2D(4, 4), KRIntSize2D(9, 9), true, KRIntSize2D(1, 1)},
        {KRIntCoord2D(5, 0), KRIntSize2D(1, 1), false, KRIntSize2D(0, 0)},
        {KRIntCoord2D(0, 5), KRIntSize2D(1, 1), false, KRIntSize2D(0, 0)},
        {KRIntCoord2D(-1, 0), KRIntSize2D(1, 1), false, KRIntSize2D(0, 0)},
        {KRIntCoord2D(0, 0), KRIntSize2D(0, 1), false, KRIntSize2D(0, 0)},
        {KRIntCoord2D(0, 0), KRIntSize2D(2, -1), false, KRIntSize2D(0, 0)},
    };
    for (const Case& c : aCases)
    {
        KRRGBImage target;
        // The target starts with one pixel, so a result of 0x0 shows that a failed rectangle
        // empties the target and does not merely leave it alone.
        FillCounting(target, 1, 1);
        EXPECT_EQ(c.bOk, target.Set(&source, &c.offset, &c.size)) << c.offset.x << "," << c.offset.y;
        EXPECT_EQ(c.result, target.GetSize()) << c.offset.x << "," << c.offset.y;
        for (int y = 0; y < c.result.height; ++y)
            for (int x = 0; x < c.result.width; ++x)
                EXPECT_EQ(source.GetPixel(c.offset.x + x, c.offset.y + y), target.GetPixel(x, y));
    }

    // Offset alone: from there to the end; size alone: from the origin.
    KRRGBImage target;
    const KRIntCoord2D offset(2, 3);
    EXPECT_TRUE(target.Set(&source, &offset, nullptr));
    EXPECT_EQ(KRIntSize2D(3, 2), target.GetSize());
    EXPECT_EQ(source.GetPixel(4, 4), target.GetPixel(2, 1));
    const KRIntSize2D size(2, 2);
    EXPECT_TRUE(target.Set(&source, nullptr, &size));
    EXPECT_EQ(source.GetPixel(1, 1), target.GetPixel(1, 1));
    EXPECT_TRUE(target.Set(&source));
    EXPECT_EQ(Bytes(source), Bytes(target));
}

TEST(KRRGBImage, SetRefusesOtherComponentCountsItselfAndNull)
{
    KRRGBAImage rgba;
    FillCounting(rgba, 2, 2);
    KRRGBImage rgb;
    FillCounting(rgb, 3, 1);
    const std::vector<unsigned char> before = Bytes(rgb);

    // Two kinds of refusal differ in what they leave. Another component count or the image itself
    // keeps the target's pixels, while a null or an empty source clears them. That is why rgb is
    // filled again before the last check.
    EXPECT_FALSE(rgb.Set(&rgba));
    EXPECT_EQ(before, Bytes(rgb));
    EXPECT_FALSE(rgb.Set(&rgb));
    EXPECT_EQ(before, Bytes(rgb));
    EXPECT_FALSE(rgb.Set(nullptr));
    EXPECT_TRUE(rgb.GetSize().IsZero());

    // An empty source leaves the target empty.
    KRRGBImage empty;
    FillCounting(rgb, 3, 1);
    EXPECT_FALSE(rgb.Set(&empty));
    EXPECT_TRUE(rgb.GetSize().IsZero());
}

// The base's copy constructor makes 3-component images, so an RGBA image has
// none of its own (it would have given an "RGBA" image of three components).
static_assert(!std::is_copy_constructible<KRRGBAImage>::value, "RGBA copies are made with Set");

TEST(KRRGBImage, CopiesAreThreeComponentImages)
{
    KRRGBImage rgb;
    FillCounting(rgb, 3, 2);
    rgb.SetID(4);
    rgb.SetName("logo");
    const KRRGBImage copy(rgb);
    EXPECT_EQ(4, copy.GetID());
    EXPECT_EQ(KRString("logo"), copy.GetName());
    EXPECT_EQ(Bytes(rgb), Bytes(copy));
    // The version is not copied: the copy is a new image and starts its own count at 0.
    EXPECT_EQ(0, copy.GetVersion());

    KRRGBAImage rgba;
    FillCounting(rgba, 2, 2);
    rgba.SetID(5);
    rgba.SetName("alpha");
    // The id and name come across, but four-component pixels do not fit an image of three, so the
    // copy has no pixels.
    const KRRGBImage fromRGBA(rgba);
    EXPECT_EQ(3, fromRGBA.GetNumComponents());
    EXPECT_TRUE(fromRGBA.GetSize().IsZero());
    EXPECT_EQ(5, fromRGBA.GetID());
    EXPECT_EQ(KRString("alpha"), fromRGBA.GetName());

    KRRGBImage assigned;
    assigned = rgb;
    EXPECT_EQ(Bytes(rgb), Bytes(assigned));
    EXPECT_EQ(4, assigned.GetID());
    KRRGBAImage assignedRGBA;
    // Assignment keeps the pixels here because both sides already have four components.
    assignedRGBA = rgba;
    EXPECT_EQ(Bytes(rgba), Bytes(assignedRGBA));
}

TEST(KRRGBImage, ScaleInterpolatesWhenEnlarging)
{
    KRRGBImage image;
    EXPECT_TRUE(image.Alloc(2, 2, false));
    // For the centre of the 3x3 result both steps are 0.5, so the four pixels weigh the same: red
    // is (0 + 10 + 21 + 100) / 4 = 32.75, green 65.25 and blue 86.5, cut to 32, 65 and 86.
    SetBytes(image, {0, 0, 0, 10, 20, 30, 21, 41, 61, 100, 200, 255});
    EXPECT_TRUE(image.Scale(3, 3));
    EXPECT_EQ(KRIntSize2D(3, 3), image.GetSize());
    // Centre: the mean of the four corners, truncated.
    EXPECT_EQ(KRByteColor(32, 65, 86), image.GetPixel(1, 1));
    EXPECT_EQ(KRByteColor(0, 0, 0), image.GetPixel(0, 0));
    EXPECT_EQ(KRByteColor(100, 200, 255), image.GetPixel(2, 2));
    EXPECT_EQ(KRByteColor(5, 10, 15), image.GetPixel(1, 0));
}

TEST(KRRGBImage, ScaleAveragesWhenShrinking)
{
    KRRGBImage image;
    EXPECT_TRUE(image.Alloc(4, 4, true));
    // From 4 to 2 pixels the step is 3, so the first target pixel averages the source block (0, 0)
    // to (1, 1): red (4 + 8 + 0 + 1) / 4 = 3.25 gives 3, green 33 / 4 = 8.25 gives 8.
    image.SetPixel(0, 0, KRByteColor(4, 8, 12));
    image.SetPixel(1, 0, KRByteColor(8, 8, 12));
    image.SetPixel(0, 1, KRByteColor(0, 8, 12));
    image.SetPixel(1, 1, KRByteColor(1, 9, 12));
    image.SetPixel(3, 3, KRByteColor(200, 100, 50));
    // This neighbour must not reach the result. Were it mixed into the last target pixel, the
    // colour checked below would no longer be exactly that of (3, 3).
    image.SetPixel(2, 3, KRByteColor(90, 90, 90));
    EXPECT_TRUE(image.Scale(2, 2));
    EXPECT_EQ(KRByteColor(3, 8, 12), image.GetPixel(0, 0));
    // Its neighbours cut back to the last column and row, the last pixel
    // takes (3, 3) alone.
    EXPECT_EQ(KRByteColor(200, 100, 50), image.GetPixel(1, 1));

    // To a width of 1: the mean of columns 0 and 1.
    KRRGBImage row;
    // The 255 in column 2 lies outside the averaged block: red is (10 + 21) / 2 = 15.5, cut to 15.
    EXPECT_TRUE(row.SetRGBData(std::vector<unsigned char>{10, 0, 0, 21, 0, 0, 255, 0, 0}.data(), 3, 1));
    EXPECT_TRUE(row.Scale(1, 1));
    EXPECT_EQ(KRByteColor(15, 0, 0), row.GetPixel(0, 0));
}

TEST(KRRGBImage, ScaleMatchesPixelByPixelResampling)
{
    struct Case
    {
        int w, h, nw, nh;
    };
    // The sizes cover enlarging, shrinking, one direction of each, single rows and columns, and an
    // unchanged size. For 6x9 to 12x4 the steps are 5/11 and 8/3, so the mixed case averages.
    const Case aCases[] = {
        {2, 2, 3, 3},   {4, 4, 2, 2},   {7, 5, 13, 11}, {13, 11, 7, 5},  {6, 9, 12, 4}, {9, 3, 1, 5},
        {1, 1, 4, 3},   {1, 6, 3, 1},   {5, 1, 1, 1},   {16, 16, 16, 16}, {3, 8, 1, 17}, {31, 17, 64, 33},
    };
    krtest::Lcg rng(7);
    for (bool bAlpha : {false, true})
    {
        for (const Case& c : aCases)
        {
            KRRGBImage rgb;
            KRRGBAImage rgba;
            KRRGBImage& image = bAlpha ? static_cast<KRRGBImage&>(rgba) : rgb;
            FillRandom(image, c.w, c.h, rng);
            // The expected bytes have to be worked out first, because Scale replaces the image's
            // own pixels.
            const std::vector<unsigned char> expected =
                ReferenceScale(Bytes(image), c.w, c.h, image.GetNumComponents(), c.nw, c.nh);
            const int iVersion = image.GetVersion();
            EXPECT_TRUE(image.Scale(c.nw, c.nh));
            EXPECT_EQ(KRIntSize2D(c.nw, c.nh), image.GetSize());
            EXPECT_EQ(expected, Bytes(image)) << c.w << "x" << c.h << " -> " << c.nw << "x" << c.nh;
            EXPECT_GT(image.GetVersion(), iVersion);
        }
    }
}

// Pins a mended fault: a negative target size sized the work memory from a
// negative product.
TEST(KRRGBImage, ScaleRefusesEmptyImagesAndEmptyTargets)
{
    KRRGBImage empty;
    EXPECT_FALSE(empty.Scale(4, 4));
    EXPECT_EQ(0, empty.GetVersion());

    KRRGBImage image;
    FillCounting(image, 3, 3);
    const std::vector<unsigned char> before = Bytes(image);
    const int iVersion = image.GetVersion();
    // The last two sizes are positive but need more bytes than an int can count. No
    // ContinueOnAssert is in force here, so Scale has to answer false by itself and leave the
    // pixels, size and version alone.
    const int aiSizes[][2] = {{0, 3}, {3, 0}, {-2, 3}, {3, -2}, {INT_MAX, 2}, {40000, 40000}};
    for (const auto& size : aiSizes)
        EXPECT_FALSE(image.Scale(size[0], size[1])) << size[0] << "x" << size[1];
    EXPECT_EQ(KRIntSize2D(3, 3), image.GetSize());
    EXPECT_EQ(before, Bytes(image));
    EXPECT_EQ(iVersion, image.GetVersion());
}

TEST(KRRGBImage, FlipVerticalReversesRows)
{
    // Height 1 has nothing to swap, an odd height keeps its middle row in place and an even one
    // swaps all rows in pairs.
    for (int iHeight : {1, 2, 3, 6})
    {
        KRRGBAImage image;
        FillCounting(image, 3, iHeight);
        const std::vector<unsigned char> original = Bytes(image);
        const int iVersion = image.GetVersion();
        EXPECT_TRUE(image.FlipVertical());
        const std::vector<unsigned char> flipped = Bytes(image);
        const long iRowBytes = 3 * 4;
        for (long y = 0; y < iHeight; ++y)
            EXPECT_TRUE(std::equal(original.begin() + iRowBytes * y, original.begin() + iRowBytes * (y + 1),
                                   flipped.begin() + iRowBytes * (iHeight - 1 - y)))
                << "height " << iHeight << " row " << y;
        EXPECT_TRUE(image.FlipVertical());
        EXPECT_EQ(original, Bytes(image));
        // A flip raises the version by exactly one, even at height 1 where the bytes stay the
        // same.
        EXPECT_EQ(iVersion + 2, image.GetVersion());
    }

    KRRGBImage empty;
    // Flipping an empty image counts as success but not as a change, so the version stays at 0.
    EXPECT_TRUE(empty.FlipVertical());
    EXPECT_EQ(0, empty.GetVersion());
}

TEST(KRRGBImage, TextureImageRoundTrip)
{
    KRRGBImage rgb;
    EXPECT_TRUE(rgb.SetRGBData(std::vector<unsigned char>{1, 2, 3, 4, 5, 6}.data(), 1, 2));
    const zvl::ref<zvl::TextureImage> fromRGB = rgb.toTextureImage();
    EXPECT_EQ(1u, fromRGB->width());
    EXPECT_EQ(2u, fromRGB->height());
    EXPECT_EQ(std::vector<unsigned char>({1, 2, 3, 255, 4, 5, 6, 255}), TextureBytes(*fromRGB));

    KRRGBAImage rgba;
    const int iVersion = rgba.GetVersion();
    EXPECT_TRUE(rgba.setFromTextureImage(*fromRGB));
    EXPECT_GT(rgba.GetVersion(), iVersion);
    EXPECT_EQ(std::vector<unsigned char>({1, 2, 3, 255, 4, 5, 6, 255}), Bytes(rgba));
    rgba.SetPixelAlpha(0, 1, 9);
    EXPECT_EQ(std::vector<unsigned char>({1, 2, 3, 255, 4, 5, 6, 9}), TextureBytes(*rgba.toTextureImage()));

    KRRGBImage back;
    // Going back to three components drops the alpha, including the 9 set above, so the bytes
    // equal those of the first image again.
    EXPECT_TRUE(back.setFromTextureImage(*rgba.toTextureImage()));
    EXPECT_EQ(Bytes(rgb), Bytes(back));

    // An empty texture image changes nothing.
    const zvl::ref<zvl::TextureImage> emptyTexture = KRRGBImage().toTextureImage();
    EXPECT_EQ(0u, emptyTexture->width());
    EXPECT_EQ(nullptr, emptyTexture->ptr());
    const int iBackVersion = back.GetVersion();
    EXPECT_FALSE(back.setFromTextureImage(*emptyTexture));
    EXPECT_EQ(Bytes(rgb), Bytes(back));
    EXPECT_EQ(iBackVersion, back.GetVersion());
}

TEST(KRRGBImage, CachedTexturesFollowThePixels)
{
    KRRGBImage image;
    EXPECT_TRUE(image.Alloc(2, 1, true));
    // The test holds its own reference to the old texture. Without it the texture could be freed
    // on renewal and a new one could get the same address, and comparing the pointers would prove
    // nothing.
    const zvl::ref<zvl::Texture> first = image.gocTexture();
    ASSERT_TRUE(first.notNull());
    EXPECT_EQ(first.p(), image.gocTexture());
    ASSERT_NE(nullptr, first->image());
    EXPECT_EQ(std::vector<unsigned char>({0, 0, 0, 255, 0, 0, 0, 255}), TextureBytes(*first->image()));

    const zvl::ref<zvl::Texture2D_FF> firstFF = image.gocTexture2dFF();
    ASSERT_TRUE(firstFF.notNull());
    EXPECT_EQ(firstFF.p(), image.gocTexture2dFF());
    EXPECT_EQ(0, static_cast<int>(firstFF->mipmapGeneration()));

    image.SetPixel(1, 0, KRByteColor(9, 8, 7));
    const zvl::ref<zvl::Texture> second = image.gocTexture();
    EXPECT_NE(first.p(), second.p());
    EXPECT_EQ(std::vector<unsigned char>({0, 0, 0, 255, 9, 8, 7, 255}), TextureBytes(*second->image()));
    EXPECT_EQ(second.p(), image.gocTexture());
    // Each cache keeps its own version: the fixed-function one is renewed too.
    const zvl::ref<zvl::Texture2D_FF> secondFF = image.gocTexture2dFF();
    EXPECT_NE(firstFF.p(), secondFF.p());
    EXPECT_EQ(std::vector<unsigned char>({0, 0, 0, 255, 9, 8, 7, 255}), TextureBytes(*secondFF->image()));

    // A writer through the data pointer announces the change by the version.
    image.GetImageDataPtr()[0] = 5;
    // A write through the raw pointer goes unnoticed, so the cached texture is still returned.
    // Raising the version afterwards makes the next call build a new one from the changed bytes.
    EXPECT_EQ(second.p(), image.gocTexture());
    image.IncreaseVersion();
    EXPECT_NE(second.p(), image.gocTexture());
    EXPECT_EQ(5, image.gocTexture()->image()->ptr()[0]);
}
