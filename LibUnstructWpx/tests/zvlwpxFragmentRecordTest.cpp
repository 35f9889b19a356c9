/*
 * Checks the records that turn arrays, images and matrices into fragment packets. A test registers
 * its data with a FragmentRepo, gets back a record and has populated fill a packet from it. The
 * packing type decides whether values are stored plainly, quantised to 16 bits with scales and
 * perhaps offsets, or packed as one code per element. Filling counts a use and checks the values,
 * while an unsuitable packing is already refused when the record is constructed.
 */
#include "WpxTestSupport.h"

#include "zvlwpxFragmentRepo.h"
#include "zvlwpxNormalCompressor.h"
#include "zvlwpxPktFragment.h"

#include "AssertTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using wpxtest::makeArray;
using wpxtest::populated;

typedef std::vector<uint8_t> Bytes;

// The size the fragment directory announces is the packet before its zero
// fill.
void expectDataSizeOfPacket(const zvlwpx::FragmentRecord* record, const zvlwpx::PktFragment& fragment)
{
    // 20 fixed bytes come first, then 4 bytes for each scale and offset, then the data. Three
    // quantised points give 20 + 12 + 12 + 18 = 62.
    EXPECT_EQ(20 + 4 * fragment.scaleArr.size() + 4 * fragment.offsetArr.size() + fragment.dataArr.size(),
              record->fragmentDataSize());
}

TEST(FragmentRecord, FillsThePacketsIndexNameAndCountsAUse)
{
    zvlwpx::FragmentRepo repo;
    const auto bytes = makeArray<uint8_t>({1, 2, 3});
    // Registered first so that the record under test gets index 1, which a packet left at 0 would
    // not match.
    repo.getOrCreateUIntArr(makeArray<uint32_t>({1}).p(), zvl::String());
    const zvlwpx::FragmentRecord* record = repo.getOrCreateUByteArr(bytes.p(), zvl::String("nodePerPrimArr"));
    EXPECT_EQ(0, record->useCount());
    const zvlwpx::PktFragment fragment = populated(record);
    EXPECT_EQ(1u, fragment.fragmentIdx);
    EXPECT_EQ(zvl::String("nodePerPrimArr"), fragment.name);
    EXPECT_EQ(1, record->useCount());
    // Filling twice counts twice: the count follows the packets filled, not the registrations.
    populated(record);
    EXPECT_EQ(2, record->useCount());
}

TEST(FragmentRecord, EncodesThePlainKindsElementByElement)
{
    zvlwpx::FragmentRepo repo;
    struct Case
    {
        const char* kind;
        const zvlwpx::FragmentRecord* record;
        zvlwpx::PktArrayElementType elementType;
        Bytes data;
    };
    const auto vec3 = makeArray<zvl::Vec3f>({zvl::Vec3f(1, -2, 0.5f)});
    const auto floats = makeArray<float>({1.0f, -0.5f});
    const auto colors = makeArray<zvl::Color3f>({zvl::Color3f(1, 0, 0.5f), zvl::Color3f(2, -1, 0.2f)});
    const auto uints = makeArray<uint32_t>({0x01020304u});
    const auto ushorts = makeArray<uint16_t>({0x0102, 0xFFFF});
    const auto ubytes = makeArray<uint8_t>({7, 8, 9});
    // Numbers are expected low byte first: 1.0f is 0x3F800000 and becomes 0, 0, 0x80, 0x3F. The
    // colour components 2 and -1 lie outside 0 to 1 and end at 255 and 0.
    const Case cases[] = {
        {"vec3 none", repo.getOrCreateVec3Arr(vec3.p(), zvlwpx::PktPackingType::NONE, zvl::String()),
         zvlwpx::PktArrayElementType::FLOAT32, {0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0, 0, 0, 0, 0x3F}},
        {"floats", repo.getOrCreateFloatArr(floats.p(), zvl::String()), zvlwpx::PktArrayElementType::FLOAT32,
         {0, 0, 0x80, 0x3F, 0, 0, 0, 0xBF}},
        // Components round to bytes (0.5 gives 128, 0.2 gives 51) and clamp.
        {"colours", repo.getOrCreateColor3Arr(colors.p(), zvl::String()), zvlwpx::PktArrayElementType::UINT8,
         {255, 0, 128, 255, 0, 51}},
        {"uints", repo.getOrCreateUIntArr(uints.p(), zvl::String()), zvlwpx::PktArrayElementType::UINT32, {4, 3, 2, 1}},
        {"ushorts", repo.getOrCreateUShortArr(ushorts.p(), zvl::String()), zvlwpx::PktArrayElementType::UINT16,
         {2, 1, 0xFF, 0xFF}},
        {"ubytes", repo.getOrCreateUByteArr(ubytes.p(), zvl::String()), zvlwpx::PktArrayElementType::UINT8, {7, 8, 9}},
    };
    for (const Case& c : cases)
    {
        const zvlwpx::PktFragment fragment = populated(c.record);
        EXPECT_EQ(zvlwpx::PktPackingType::NONE, fragment.packingType) << c.kind;
        EXPECT_EQ(c.elementType, fragment.arrayElementType) << c.kind;
        // Plain values need nothing to restore them, so scales and offsets stay empty and add no
        // bytes to the size.
        EXPECT_TRUE(fragment.scaleArr.empty() && fragment.offsetArr.empty()) << c.kind;
        EXPECT_EQ(0u, fragment.imageWidth) << c.kind;
        EXPECT_EQ(c.data, fragment.dataArr) << c.kind;
        expectDataSizeOfPacket(c.record, fragment);
    }
}

// Offsets are the per-axis minima, scales 65535 over the ranges; an axis
// without range gets scale 1 and stores 0.
TEST(FragmentRecord, QuantisesThreeComponentArraysPerAxis)
{
    zvlwpx::FragmentRepo repo;
    // The ranges are 1, 2 and 0. In y the scale is 65535 / 2 = 32767.5, so the value 1 becomes
    // 32767.5 and is cut to 32767, not rounded. In z the values equal the offset, and (2 - 2) * 1
    // stores 0, where 65535 / 0 would give no usable scale.
    const auto points =
        makeArray<zvl::Vec3f>({zvl::Vec3f(0, 0, 2), zvl::Vec3f(1, 2, 2), zvl::Vec3f(0.5f, 1, 2)});
    const zvlwpx::FragmentRecord* record =
        repo.getOrCreateVec3Arr(points.p(), zvlwpx::PktPackingType::FLOAT_AS_USHORT, zvl::String());
    const zvlwpx::PktFragment fragment = populated(record);
    EXPECT_EQ(zvlwpx::PktPackingType::FLOAT_AS_USHORT, fragment.packingType);
    EXPECT_EQ(zvlwpx::PktArrayElementType::UINT16, fragment.arrayElementType);
    EXPECT_EQ(std::vector<float>({65535.0f, 32767.5f, 1.0f}), fragment.scaleArr);
    EXPECT_EQ(std::vector<float>({0.0f, 0.0f, 2.0f}), fragment.offsetArr);
    EXPECT_EQ(std::vector<uint16_t>({0, 0, 0, 65535, 65535, 0, 32767, 32767, 0}), wpxtest::ushorts(fragment));
    expectDataSizeOfPacket(record, fragment);
    EXPECT_EQ(20u + 6 * 3 + 24, record->fragmentDataSize());
}

// Within one quantisation step 1 / scale, plus the rounding of single
// precision arithmetic at the values' magnitude.
float restoreTolerance(float scale, float value)
{
    // A full step is allowed, not half of one, because storing cuts the fraction off. For a range
    // of 1250 the scale is 52.4 and the step 0.019; the second part adds about 0.0005 at a value
    // of 1000.
    return 1.0f / scale + 4.0f * std::numeric_limits<float>::epsilon() * std::fabs(value);
}

TEST(FragmentRecord, QuantisedValuesRestoreWithinOneStep)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-250.0f, 1000.0f);
    std::uniform_real_distribution<float> texCoord(0.0f, 3.0f);
    zvl::ref<zvl::Array<zvl::Vec3f>> points = new zvl::Array<zvl::Vec3f>;
    zvl::ref<zvl::Array<zvl::Vec2f>> coords = new zvl::Array<zvl::Vec2f>;
    for (int n = 0; n < 5000; ++n)
    {
        // The factor 0.001 gives y a far smaller range than x and z, so one scale shared by the
        // axes would miss the tolerance in y.
        points->add(zvl::Vec3f(coordinate(random), coordinate(random) * 0.001f, coordinate(random)));
        coords->add(zvl::Vec2f(texCoord(random), texCoord(random) * 0.01f));
    }
    zvlwpx::FragmentRepo repo;
    const zvlwpx::PktFragment vec3 =
        populated(repo.getOrCreateVec3Arr(points.p(), zvlwpx::PktPackingType::FLOAT_AS_USHORT, zvl::String()));
    const std::vector<zvl::Vec3f> restored = wpxtest::restoreVec3(vec3);
    ASSERT_EQ(points->size(), restored.size());
    // ASSERT ends the test at the first bad value instead of reporting thousands.
    for (size_t n = 0; n < restored.size(); ++n)
    {
        for (int a = 0; a < 3; ++a)
            ASSERT_NEAR(points->get(n)[a], restored[n][a], restoreTolerance(vec3.scaleArr[a], points->get(n)[a]))
                << n << " " << a;
    }

    const zvlwpx::PktFragment vec2 =
        populated(repo.getOrCreateVec2Arr(coords.p(), zvlwpx::PktPackingType::FLOAT_AS_USHORT, zvl::String()));
    // Two-component arrays are scaled from zero, so there is no offset to send. This works because
    // negative components are refused.
    EXPECT_TRUE(vec2.offsetArr.empty());
    const std::vector<zvl::Vec2f> restored2 = wpxtest::restoreVec2(vec2);
    ASSERT_EQ(coords->size(), restored2.size());
    for (size_t n = 0; n < restored2.size(); ++n)
    {
        for (int a = 0; a < 2; ++a)
            ASSERT_NEAR(coords->get(n)[a], restored2[n][a], restoreTolerance(vec2.scaleArr[a], coords->get(n)[a]))
                << n << " " << a;
    }
}

// A largest value of 0 would give an infinite scale and 0 x infinity no
// number: the scale is 1 then, as for an axis without range.
TEST(FragmentRecord, QuantisesTwoComponentArraysByTheirMaximum)
{
    zvlwpx::FragmentRepo repo;
    const auto coords = makeArray<zvl::Vec2f>({zvl::Vec2f(0, 0), zvl::Vec2f(2, 0), zvl::Vec2f(1, 0)});
    const zvlwpx::FragmentRecord* record =
        repo.getOrCreateVec2Arr(coords.p(), zvlwpx::PktPackingType::FLOAT_AS_USHORT, zvl::String());
    const zvlwpx::PktFragment fragment = populated(record);
    EXPECT_EQ(std::vector<float>({32767.5f, 1.0f}), fragment.scaleArr);
    EXPECT_TRUE(fragment.offsetArr.empty());
    EXPECT_EQ(std::vector<uint16_t>({0, 0, 65535, 0, 32767, 0}), wpxtest::ushorts(fragment));
    expectDataSizeOfPacket(record, fragment);

    // One negative component is enough: without an offset it would scale to a negative number,
    // which an unsigned 16-bit value cannot hold.
    const auto negative = makeArray<zvl::Vec2f>({zvl::Vec2f(0.5f, -0.25f)});
    // Registering is accepted; the values are looked at when the packet is filled, so the refusal
    // is expected there.
    const zvlwpx::FragmentRecord* refused =
        repo.getOrCreateVec2Arr(negative.p(), zvlwpx::PktPackingType::FLOAT_AS_USHORT, zvl::String());
    asserttest::expectAssertRefused([&] { populated(refused); }, "v.y() >= 0.0f", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

TEST(FragmentRecord, PacksFringeCoordinatesIntoTheTwoHalvesOfSixteenBits)
{
    struct Case
    {
        zvl::Vec2f texCoord;
        uint16_t packed;
    };
    // The code is x * 32000, plus 33000 when y is above 0.5: (0.5, 0.75) gives 16000 + 33000 =
    // 49000. The exact y is lost, so 0.2 and 0.25 give the same code, and 0.5 itself belongs to
    // the lower half. An x above 1 overruns its half and can wrap around.
    const Case cases[] = {
        {zvl::Vec2f(0.5f, 0.25f), 16000}, {zvl::Vec2f(0.5f, 0.75f), 49000}, {zvl::Vec2f(1.0f, 1.0f), 65000},
        {zvl::Vec2f(0.5f, 0.2f), 16000},  {zvl::Vec2f(1.0f, 0.9f), 65000},  {zvl::Vec2f(0.0f, 0.5f), 0},
        {zvl::Vec2f(0.0f, 0.51f), 33000}, {zvl::Vec2f(1.1f, 0.9f), 2664},   // 35200 + 33000, modulo 65536
    };
    zvl::ref<zvl::Array<zvl::Vec2f>> coords = new zvl::Array<zvl::Vec2f>;
    std::vector<uint16_t> expected;
    for (const Case& c : cases)
    {
        // Checked value by value here and as a whole array below, so a failure tells an error in
        // the formula from one in the storing.
        EXPECT_EQ(c.packed, zvlwpx::FragmentRecord_Vec2Arr::toFringesUshortTextureCoordinate(c.texCoord))
            << c.texCoord.x() << " " << c.texCoord.y();
        coords->add(c.texCoord);
        expected.push_back(c.packed);
    }
    zvlwpx::FragmentRepo repo;
    const zvlwpx::FragmentRecord* record =
        repo.getOrCreateVec2Arr(coords.p(), zvlwpx::PktPackingType::FRINGES_TEX_COORD, zvl::String());
    const zvlwpx::PktFragment fragment = populated(record);
    EXPECT_EQ(zvlwpx::PktPackingType::FRINGES_TEX_COORD, fragment.packingType);
    EXPECT_EQ(zvlwpx::PktArrayElementType::UINT16, fragment.arrayElementType);
    EXPECT_EQ(expected, wpxtest::ushorts(fragment));
    expectDataSizeOfPacket(record, fragment);
}

TEST(FragmentRecord, PacksNormalsOneCodeEach)
{
    // The normals have unit length: 0.36 + 0.64 = 1 for the second. A normal takes one 16-bit
    // code, a third of the 6 bytes of a quantised point.
    const auto normals = makeArray<zvl::Vec3f>({zvl::Vec3f(1, 0, 0), zvl::Vec3f(0.6f, 0.8f, 0), zvl::Vec3f(0, 0, -1)});
    zvlwpx::FragmentRepo repo;
    const zvlwpx::FragmentRecord* record =
        repo.getOrCreateVec3Arr(normals.p(), zvlwpx::PktPackingType::NORMALS_PACKED_USHORT, zvl::String());
    const zvlwpx::PktFragment fragment = populated(record);
    EXPECT_EQ(zvlwpx::PktPackingType::NORMALS_PACKED_USHORT, fragment.packingType);
    EXPECT_EQ(std::vector<uint16_t>({0x00FF, 0x1AC7, 0x2000}), wpxtest::ushorts(fragment));
    EXPECT_TRUE(fragment.scaleArr.empty());
    expectDataSizeOfPacket(record, fragment);
}

// Square images whose side is no power of two are scaled up to the next
// one; the announced data size stays that of the image as registered.
TEST(FragmentRecord, WritesTextureImagesAsRGBA)
{
    struct Case
    {
        unsigned int width;
        unsigned int height;
        unsigned int writtenWidth;
        unsigned int writtenHeight;
    };
    // Just 3 x 3 grows, to 4 x 4: 3 x 5 and 8 x 2 are not square and keep their size, and 4 and 1
    // are powers of two already.
    const Case cases[] = {{3, 3, 4, 4}, {3, 5, 3, 5}, {8, 2, 8, 2}, {4, 4, 4, 4}, {1, 1, 1, 1}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> rgba(4 * c.width * c.height);
        // Alpha differs from the colour bytes, so mixed-up channels would show.
        for (size_t n = 0; n < rgba.size(); ++n) rgba[n] = static_cast<uint8_t>(n % 4 == 3 ? 255 : 40);
        zvl::ref<zvl::TextureImage> image = new zvl::TextureImage;
        ASSERT_TRUE(image->setData(rgba.data(), c.width, c.height));
        zvlwpx::FragmentRepo repo;
        const zvlwpx::FragmentRecord* record = repo.getOrCreateTextureImage(image.p(), zvl::String());
        const zvlwpx::PktFragment fragment = populated(record);
        EXPECT_EQ(c.writtenWidth, fragment.imageWidth) << c.width << "x" << c.height;
        EXPECT_EQ(c.writtenHeight, fragment.imageHeight) << c.width << "x" << c.height;
        EXPECT_EQ(zvlwpx::PktArrayElementType::UINT8, fragment.arrayElementType);
        ASSERT_EQ(4u * c.writtenWidth * c.writtenHeight, fragment.dataArr.size()) << c.width << "x" << c.height;
        // A uniform picture stays uniform through scaling.
        for (size_t n = 0; n < fragment.dataArr.size(); ++n)
            ASSERT_EQ(n % 4 == 3 ? 255 : 40, fragment.dataArr[n]) << c.width << "x" << c.height << " " << n;
        // For 3 x 3 this is 20 + 36 = 56, although 64 data bytes are written, so
        // expectDataSizeOfPacket does not fit here.
        EXPECT_EQ(20u + 4 * c.width * c.height, record->fragmentDataSize());
    }
}

TEST(FragmentRecord, WritesMatricesColumnByColumnAsFloats)
{
    zvl::Mat4d matrix;
    // Row and column can be read off each value, 21.1 being row 2 and column 1, so a transposed
    // matrix would not pass. 0.1 is not exact in binary, so the conversion to float is tested as
    // well.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix.setRowCol(r, c, 10.0 * r + c + 0.1);
    zvlwpx::FragmentRepo repo;
    const zvlwpx::FragmentRecord* record = repo.getOrCreateMat4(matrix, zvl::String());
    const zvlwpx::PktFragment fragment = populated(record);
    EXPECT_EQ(zvlwpx::PktArrayElementType::FLOAT32, fragment.arrayElementType);
    ASSERT_EQ(64u, fragment.dataArr.size());
    wpxtest::Cursor in(fragment.dataArr);
    // The outer loop runs over the columns: the first four floats are 0.1, 10.1, 20.1 and 30.1.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(static_cast<float>(10.0 * r + c + 0.1), in.f32()) << r << c;
    EXPECT_EQ(84u, record->fragmentDataSize());
}

TEST(FragmentRecord, RefusesPackingsItsKindHasNot)
{
    const auto points = makeArray<zvl::Vec3f>({zvl::Vec3f(1, 2, 3)});
    const auto coords = makeArray<zvl::Vec2f>({zvl::Vec2f(1, 2)});
    // The records are built directly, not through a repo, as the constructor itself does the
    // refusing. NONE is accepted for three components but not for two, where both accepted
    // packings store 16-bit values.
    asserttest::expectAssertRefused(
        [&] { zvlwpx::FragmentRecord_Vec3Arr(0, zvl::String(), points.p(), zvlwpx::PktPackingType::FRINGES_TEX_COORD); },
        "m_packingType == PktPackingType::NONE || m_packingType == PktPackingType::FLOAT_AS_USHORT || "
        "m_packingType == PktPackingType::NORMALS_PACKED_USHORT",
        nullptr, asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused(
        [&] { zvlwpx::FragmentRecord_Vec2Arr(0, zvl::String(), coords.p(), zvlwpx::PktPackingType::NONE); },
        "m_packingType == PktPackingType::FRINGES_TEX_COORD || m_packingType == PktPackingType::FLOAT_AS_USHORT",
        nullptr, asserttest::MessagePlace::Anywhere);

    // Going on, such a record fills no data.
    asserttest::ContinueOnAssert goOn;
    // With asserts passed over, the constructor still yields an object. Filling it adds neither
    // data nor scales, so its size is the 20 fixed bytes alone.
    zvl::ref<zvlwpx::FragmentRecord_Vec3Arr> record =
        new zvlwpx::FragmentRecord_Vec3Arr(0, zvl::String(), points.p(), zvlwpx::PktPackingType::FRINGES_TEX_COORD);
    EXPECT_TRUE(populated(record.p()).dataArr.empty());
    EXPECT_EQ(20u, record->fragmentDataSize());
}

} // namespace
