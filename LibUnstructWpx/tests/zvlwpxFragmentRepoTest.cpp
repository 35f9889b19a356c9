#include "WpxTestSupport.h"

#include "zvlwpxFragmentRepo.h"
#include "zvlwpxPktFragment.h"

#include "AssertTestSupport.h"
#include "KROColorLegend.h"
#include "zvlMath.h"
#include "zvlRenderStateTextureBindings.h"
#include "zvlTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using wpxtest::makeArray;
using wpxtest::populated;


// Four bytes that, appended to `prefix`, make its CRC-32 equal `target`:
// run the table-driven update backwards from the target register.
std::vector<uint8_t> crcForcingBytes(const std::vector<uint8_t>& prefix, uint32_t target)
{
    uint32_t table[256];
    uint8_t indexOfTopByte[256];
    for (uint32_t n = 0; n < 256; ++n)
    {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
        indexOfTopByte[c >> 24] = static_cast<uint8_t>(n);
    }
    uint32_t reg = target ^ 0xFFFFFFFFu;
    for (int k = 0; k < 4; ++k)
    {
        const uint8_t index = indexOfTopByte[reg >> 24];
        reg = ((reg ^ table[index]) << 8) | index;
    }
    const uint32_t patch = reg ^ (zvl::Math::crc(prefix.data(), prefix.size()) ^ 0xFFFFFFFFu);
    return {static_cast<uint8_t>(patch), static_cast<uint8_t>(patch >> 8), static_cast<uint8_t>(patch >> 16),
            static_cast<uint8_t>(patch >> 24)};
}

TEST(FragmentRepo, GivesEqualArraysOneRecordKeepingTheFirstPackingAndName)
{
    zvlwpx::FragmentRepo repo;
    const auto positions = makeArray<zvl::Vec3f>({zvl::Vec3f(1, 2, 3), zvl::Vec3f(4, 5, 6)});
    const auto samePositions = makeArray<zvl::Vec3f>({zvl::Vec3f(1, 2, 3), zvl::Vec3f(4, 5, 6)});
    const auto otherPositions = makeArray<zvl::Vec3f>({zvl::Vec3f(1, 2, 3), zvl::Vec3f(4, 5, 7)});

    const zvlwpx::FragmentRecord_Vec3Arr* first =
        repo.getOrCreateVec3Arr(positions.p(), zvlwpx::PktPackingType::FLOAT_AS_USHORT, zvl::String("first"));
    EXPECT_EQ(first, repo.getOrCreateVec3Arr(positions.p(), zvlwpx::PktPackingType::NONE, zvl::String()));
    EXPECT_EQ(first, repo.getOrCreateVec3Arr(samePositions.p(), zvlwpx::PktPackingType::NONE, zvl::String("x")));
    EXPECT_EQ(zvlwpx::PktPackingType::FLOAT_AS_USHORT, first->packingType());
    EXPECT_EQ(zvl::String("first"), first->name());
    EXPECT_EQ(positions.p(), first->originalArrPtr());

    const zvlwpx::FragmentRecord_Vec3Arr* other =
        repo.getOrCreateVec3Arr(otherPositions.p(), zvlwpx::PktPackingType::NONE, zvl::String());
    EXPECT_NE(first, other);
    EXPECT_EQ(0, first->fragmentIndex());
    EXPECT_EQ(1, other->fragmentIndex());
    EXPECT_EQ(2, repo.fragmentCount());
}

TEST(FragmentRepo, KeepsTheKindsApartAndNumbersAcrossThem)
{
    zvlwpx::FragmentRepo repo;
    // Equal bytes, two kinds: 1.0f is 0x3F800000.
    const auto floats = makeArray<float>({1.0f, 2.0f});
    const auto uints = makeArray<uint32_t>({0x3F800000u, 0x40000000u});
    const auto emptyShorts = makeArray<uint16_t>({});
    const auto otherEmptyShorts = makeArray<uint16_t>({});
    const auto emptyBytes = makeArray<uint8_t>({});

    EXPECT_EQ(0, repo.getOrCreateFloatArr(floats.p(), zvl::String())->fragmentIndex());
    EXPECT_EQ(1, repo.getOrCreateUIntArr(uints.p(), zvl::String())->fragmentIndex());
    EXPECT_EQ(2, repo.getOrCreateUShortArr(emptyShorts.p(), zvl::String())->fragmentIndex());
    EXPECT_EQ(2, repo.getOrCreateUShortArr(otherEmptyShorts.p(), zvl::String())->fragmentIndex());
    EXPECT_EQ(3, repo.getOrCreateUByteArr(emptyBytes.p(), zvl::String())->fragmentIndex());
    EXPECT_EQ(4, repo.getOrCreateMat4(zvl::Mat4d(), zvl::String())->fragmentIndex());
    EXPECT_EQ(4, repo.getOrCreateMat4(zvl::Mat4d(), zvl::String())->fragmentIndex());
    EXPECT_EQ(5, repo.fragmentCount());

    for (int index = 0; index < repo.fragmentCount(); ++index)
    {
        ASSERT_NE(nullptr, repo.fragment(index));
        EXPECT_EQ(index, repo.fragment(index)->fragmentIndex());
    }
    EXPECT_EQ(nullptr, repo.fragment(-1));
    EXPECT_EQ(nullptr, repo.fragment(repo.fragmentCount()));
}

TEST(FragmentRepo, KeyIsTheElementCountAboveTheChecksum)
{
    EXPECT_EQ(0x0000000300000007ull, zvlwpx::FragmentRepo::constructKeyFromCrcAndSize(7, 3));
    EXPECT_EQ(0x00000001FFFFFFFFull, zvlwpx::FragmentRepo::constructKeyFromCrcAndSize(0xFFFFFFFFu, 1));
}

// Equal length and CRC-32 are not equal contents: a checksum collision
// must not serve one array's data for the other.
TEST(FragmentRepo, GivesArraysWithCollidingChecksumsRecordsOfTheirOwn)
{
    const std::vector<uint8_t> original = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t> forged = {9, 9, 9, 9};
    const std::vector<uint8_t> patch = crcForcingBytes(forged, zvl::Math::crc(original.data(), original.size()));
    forged.insert(forged.end(), patch.begin(), patch.end());
    ASSERT_EQ(original.size(), forged.size());
    ASSERT_NE(original, forged);
    ASSERT_EQ(zvl::Math::crc(original.data(), original.size()), zvl::Math::crc(forged.data(), forged.size()));

    zvlwpx::FragmentRepo repo;
    zvl::ref<zvl::Array<uint8_t>> first = new zvl::Array<uint8_t>(original.data(), original.size());
    zvl::ref<zvl::Array<uint8_t>> second = new zvl::Array<uint8_t>(forged.data(), forged.size());
    zvl::ref<zvl::Array<uint8_t>> secondAgain = new zvl::Array<uint8_t>(forged.data(), forged.size());
    const zvlwpx::FragmentRecord_UByteArr* firstRecord = repo.getOrCreateUByteArr(first.p(), zvl::String());
    const zvlwpx::FragmentRecord_UByteArr* secondRecord = repo.getOrCreateUByteArr(second.p(), zvl::String());
    EXPECT_NE(firstRecord, secondRecord);
    EXPECT_EQ(secondRecord, repo.getOrCreateUByteArr(secondAgain.p(), zvl::String()));
    EXPECT_EQ(firstRecord, repo.getOrCreateUByteArr(first.p(), zvl::String()));
    EXPECT_EQ(forged, populated(secondRecord).dataArr);
    EXPECT_EQ(original, populated(firstRecord).dataArr);
}

TEST(FragmentRepo, FindsImagesByObjectOrEqualPixels)
{
    const std::vector<uint8_t> red = {255, 0, 0, 255, 255, 0, 0, 255};
    const std::vector<uint8_t> blue = {0, 0, 255, 255, 0, 0, 255, 255};
    const auto image = [](const std::vector<uint8_t>& rgba, unsigned int width, unsigned int height) {
        zvl::ref<zvl::TextureImage> result = new zvl::TextureImage;
        EXPECT_TRUE(result->setData(rgba.data(), width, height));
        return result;
    };
    const zvl::ref<zvl::TextureImage> a = image(red, 2, 1);
    const zvl::ref<zvl::TextureImage> sameAsA = image(red, 2, 1);
    const zvl::ref<zvl::TextureImage> turned = image(red, 1, 2);
    const zvl::ref<zvl::TextureImage> b = image(blue, 2, 1);

    zvlwpx::FragmentRepo repo;
    const zvlwpx::FragmentRecord_TextureImage* record = repo.getOrCreateTextureImage(a.p(), zvl::String());
    EXPECT_EQ(record, repo.getOrCreateTextureImage(a.p(), zvl::String()));
    EXPECT_EQ(record, repo.getOrCreateTextureImage(sameAsA.p(), zvl::String()));
    EXPECT_EQ(a.p(), record->originalImagePtr());
    EXPECT_NE(record, repo.getOrCreateTextureImage(turned.p(), zvl::String()));
    EXPECT_NE(record, repo.getOrCreateTextureImage(b.p(), zvl::String()));
    EXPECT_EQ(3, repo.fragmentCount());

    asserttest::expectAssertRefused([&] { repo.getOrCreateTextureImage(nullptr, zvl::String()); }, "image", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused([&] { repo.getOrCreateUIntArr(nullptr, zvl::String()); }, "arr", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

// Exact comparison: -0 equals +0, NaN equals nothing, so a matrix holding
// NaN gets a record at every registration.
TEST(FragmentRepo, FindsMatricesByExactValue)
{
    zvlwpx::FragmentRepo repo;
    zvl::Mat4d translation = zvl::Mat4d::fromTranslation(zvl::Vec3d(1, 0, 0));
    zvl::Mat4d negativeZero = translation;
    negativeZero.setRowCol(0, 1, -0.0);
    zvl::Mat4d withNaN = translation;
    withNaN.setRowCol(2, 3, NAN);

    const zvlwpx::FragmentRecord_Mat4* record = repo.getOrCreateMat4(translation, zvl::String("geoTrans"));
    EXPECT_EQ(record, repo.getOrCreateMat4(zvl::Mat4d::fromTranslation(zvl::Vec3d(1, 0, 0)), zvl::String()));
    EXPECT_EQ(record, repo.getOrCreateMat4(negativeZero, zvl::String()));
    EXPECT_NE(record, repo.getOrCreateMat4(zvl::Mat4d::fromTranslation(zvl::Vec3d(1, 0, 1e-300)), zvl::String()));
    const int before = repo.fragmentCount();
    EXPECT_NE(repo.getOrCreateMat4(withNaN, zvl::String()), repo.getOrCreateMat4(withNaN, zvl::String()));
    EXPECT_EQ(before + 2, repo.fragmentCount());
    EXPECT_EQ(translation, record->originalMatrix());
}

// Thousands of distinct matrices each get their own record, and each comes
// back to its own record again.
TEST(FragmentRepo, IndexesManyMatricesByValue)
{
    zvlwpx::FragmentRepo repo;
    const int count = 10000;
    for (int n = 0; n < count; ++n)
    {
        const zvl::Mat4d matrix = zvl::Mat4d::fromTranslation(zvl::Vec3d(n % 100, n / 100, 0.5));
        ASSERT_EQ(n, repo.getOrCreateMat4(matrix, zvl::String())->fragmentIndex());
    }
    for (int n = count - 1; n >= 0; n -= 7)
    {
        const zvl::Mat4d matrix = zvl::Mat4d::fromTranslation(zvl::Vec3d(n % 100, n / 100, 0.5));
        ASSERT_EQ(n, repo.getOrCreateMat4(matrix, zvl::String())->fragmentIndex());
    }
    EXPECT_EQ(count, repo.fragmentCount());
}

TEST(FragmentRepo, TakesTheImageOfALegendsFringeTexture)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    zvlwpx::FragmentRepo repo;
    // Before the legend made its texture there is nothing to take.
    asserttest::expectAssertRefused([&] { repo.getOrCreateTextureImageFromLegend(legend.p()); }, "bindings",
                                    nullptr, asserttest::MessagePlace::Anywhere);
    {
        asserttest::ContinueOnAssert goOn;
        EXPECT_EQ(-1, repo.getOrCreateTextureImageFromLegend(legend.p()));
    }
    EXPECT_EQ(0, repo.fragmentCount());

    ASSERT_NE(nullptr, legend->gocLegendTextureBindings());
    const int index = repo.getOrCreateTextureImageFromLegend(legend.p());
    EXPECT_EQ(0, index);
    EXPECT_EQ(index, repo.getOrCreateTextureImageFromLegend(legend.p()));
    const auto* record = dynamic_cast<const zvlwpx::FragmentRecord_TextureImage*>(repo.fragment(index));
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(legend->GetLegendTextureBindings()->texture(0)->image(), record->originalImagePtr());
    EXPECT_EQ(zvl::String(), record->name());

    asserttest::expectAssertRefused([&] { repo.getOrCreateTextureImageFromLegend(nullptr); }, "legend", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

} // namespace
