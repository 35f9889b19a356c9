// The deflater picks, per entry, the libdeflate level of its zip level's row
// that does best: its streams must inflate to the entry, a higher zip level
// must never give more bytes than a lower one, the kinds of entries result
// archives hold must come out no larger than zlib makes them at the same
// level (but the float arrays and indices up to the default zip level, which
// take the row chosen for reading them quickly), small entries try
// near-optimal parsing up to their limit and not beyond, and a large entry
// is decided by the slice from its middle.
#include "ZipDeflater.h"
#include "ZipTestBytes.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct ZipDeflaterKind
{
    const char* pszName;
    std::string bytes;
};

std::vector<ZipDeflaterKind> ZipDeflaterKinds()
{
    return {
        {"empty", std::string()},
        {"one byte", "x"},
        {"positions", ZipTestGridPositions(30)},
        {"connectivity", ZipTestGridConnectivity(30)},
        {"field", ZipTestGridField(30)},
        {"short document", ZipTestStateDocument(20)},
        {"long document", ZipTestStateDocument(400)},
        {"random", ZipStreamRandomBytes(40000, 11)},
    };
}

const unsigned char* ZipDeflaterData(const std::string& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

// The entry the stream inflates to, as the kit reads entries whole.
std::string ZipDeflaterInflate(const unsigned char* pubStream, size_t uStream, size_t uSize)
{
    libdeflate_decompressor* pDecompressor = libdeflate_alloc_decompressor();
    std::string out(uSize, '\0');
    size_t uOut = 0;
    const libdeflate_result result =
        libdeflate_deflate_decompress(pDecompressor, pubStream, uStream, out.empty() ? nullptr : &out[0], uSize, &uOut);
    libdeflate_free_decompressor(pDecompressor);
    return result == LIBDEFLATE_SUCCESS && uOut == uSize ? out : "<damaged>";
}

size_t ZipDeflaterZlibSize(const std::string& bytes, int iLevel)
{
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, iLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<unsigned char> out(deflateBound(&zs, static_cast<uLong>(bytes.size())));
    zs.next_in = const_cast<Bytef*>(ZipDeflaterData(bytes));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    const size_t uSize = zs.total_out;
    deflateEnd(&zs);
    return uSize;
}

size_t ZipDeflaterLibdeflateSize(const std::string& bytes, int iLevel)
{
    libdeflate_compressor* pCompressor = libdeflate_alloc_compressor(iLevel);
    std::vector<unsigned char> out(libdeflate_deflate_compress_bound(pCompressor, bytes.size()));
    const size_t uSize = libdeflate_deflate_compress(pCompressor, bytes.data(), bytes.size(), out.data(), out.size());
    libdeflate_free_compressor(pCompressor);
    return uSize;
}

std::vector<int> ZipDeflaterLevels(int iZipLevel, size_t uCount,
                                   CZipDeflater::Content content = CZipDeflater::Content::kOther)
{
    int aiLevels[CZipDeflater::kMostLevels];
    const int iCount = CZipDeflater::LevelsFor(iZipLevel, uCount, aiLevels, content);
    return std::vector<int>(aiLevels, aiLevels + iCount);
}

const CZipDeflater::Content kZipDeflaterContents[] = {CZipDeflater::Content::kOther, CZipDeflater::Content::kFloats,
                                                      CZipDeflater::Content::kIndices};

// The kinds whose row up to the default zip level is chosen for reading
// quickly rather than for the fewest bytes.
bool ZipDeflaterReadQuickly(const ZipDeflaterKind& kind, int iZipLevel)
{
    const std::string name = kind.pszName;
    return iZipLevel <= 6 && (name == "field" || name == "connectivity");
}

} // namespace

TEST(ZipDeflater, HigherZipLevelsTryEveryLevelALowerOneTries)
{
    for (const CZipDeflater::Content content : kZipDeflaterContents)
    for (const size_t uCount : {size_t(0), CZipDeflater::kSmallBytes, CZipDeflater::kSmallBytes + 1, size_t(1) << 24})
        for (int iZipLevel = 2; iZipLevel <= 9; ++iZipLevel)
        {
            SCOPED_TRACE(std::to_string(iZipLevel) + " on " + std::to_string(uCount) + " bytes of content " +
                         std::to_string(static_cast<int>(content)));
            std::vector<int> lower = ZipDeflaterLevels(iZipLevel - 1, uCount, content);
            std::vector<int> higher = ZipDeflaterLevels(iZipLevel, uCount, content);
            ASSERT_FALSE(lower.empty());
            std::sort(lower.begin(), lower.end());
            std::sort(higher.begin(), higher.end());
            EXPECT_TRUE(std::includes(higher.begin(), higher.end(), lower.begin(), lower.end()));
        }
    // Outside 1 to 9 a zip level counts as the archive API's default.
    for (const CZipDeflater::Content content : kZipDeflaterContents)
        for (const int iZipLevel : {-1, 0, 10})
            EXPECT_EQ(ZipDeflaterLevels(iZipLevel, 1000, content), ZipDeflaterLevels(6, 1000, content)) << iZipLevel;
}

TEST(ZipDeflater, StreamsInflateToTheEntryAndHigherLevelsNeverGiveMore)
{
    CZipDeflater deflater;
    CZipBuffer output;
    for (const ZipDeflaterKind& kind : ZipDeflaterKinds())
    {
        size_t uBelow = 0;
        for (int iZipLevel = 1; iZipLevel <= 9; ++iZipLevel)
        {
            SCOPED_TRACE(std::string(kind.pszName) + " at " + std::to_string(iZipLevel));
            int iUsed = 0;
            const size_t uSize = deflater.Deflate(ZipDeflaterData(kind.bytes), kind.bytes.size(), iZipLevel, output, &iUsed);
            ASSERT_GT(uSize, 0u);
            // The kinds are alike throughout: the slice that decides a
            // large one holds what the whole holds.
            const std::vector<int> tried =
                ZipDeflaterLevels(iZipLevel, kind.bytes.size(),
                                  CZipDeflater::ContentOf(ZipDeflaterData(kind.bytes), kind.bytes.size()));
            EXPECT_NE(std::find(tried.begin(), tried.end(), iUsed), tried.end()) << iUsed;
            EXPECT_EQ(ZipDeflaterInflate(output.Data(), uSize, kind.bytes.size()), kind.bytes);
            if (iZipLevel > 1)
            {
                EXPECT_LE(uSize, uBelow);
            }
            uBelow = uSize;
        }
    }
}

// Measured on the entries of a whole-database export (the zip kit's level
// benchmark). Up to the default zip level a smooth field (level 1) and
// connectivity (level 6) take the row chosen for reading them quickly,
// which leaves them larger than zlib makes them (the export's scalars by 5
// per cent, its connectivity by 1): there they come out as their level
// makes them. Every other kind holds at every level, and these two from zip
// 7 on. Entries of fewer than five bytes are left out: the archive stores
// them (a byte deflated by libdeflate takes 6 bytes, by zlib 3).
TEST(ZipDeflater, ResultEntriesComeOutNoLargerThanZlibMakesThem)
{
    CZipDeflater deflater;
    CZipBuffer output;
    for (const ZipDeflaterKind& kind : ZipDeflaterKinds())
        for (int iZipLevel = 1; iZipLevel <= 9; ++iZipLevel)
        {
            if (kind.bytes.size() < 5)
                continue;
            SCOPED_TRACE(std::string(kind.pszName) + " at " + std::to_string(iZipLevel));
            const size_t uSize = deflater.Deflate(ZipDeflaterData(kind.bytes), kind.bytes.size(), iZipLevel, output);
            if (ZipDeflaterReadQuickly(kind, iZipLevel))
                EXPECT_EQ(uSize, ZipDeflaterLibdeflateSize(kind.bytes, std::string(kind.pszName) == "field" ? 1 : 6));
            else
                EXPECT_LE(uSize, ZipDeflaterZlibSize(kind.bytes, iZipLevel));
        }
}

// What the rows go by: float arrays, indices and anything else, told from
// the bytes alone.
TEST(ZipDeflater, TellsFloatArraysAndIndicesFromOtherBytes)
{
    using Content = CZipDeflater::Content;
    std::string negative;
    for (int32_t i = 0; i < 1000; ++i)
    {
        const int32_t iValue = -1 - i;
        negative.append(reinterpret_cast<const char*>(&iValue), sizeof iValue);
    }
    const std::string zeros(4000, '\0');
    const std::string digits(4000, '7');
    struct Case
    {
        const char* pszName;
        std::string bytes;
        Content content;
    };
    const Case cases[] = {
        {"positions", ZipTestGridPositions(30), Content::kFloats},
        {"field", ZipTestGridField(30), Content::kFloats},
        {"zeros", zeros, Content::kFloats},
        {"connectivity", ZipTestGridConnectivity(30), Content::kIndices},
        {"negative integers", negative, Content::kOther},
        {"document", ZipTestStateDocument(20), Content::kOther},
        {"digits", digits, Content::kOther},
        {"random", ZipStreamRandomBytes(40000, 11), Content::kOther},
        {"63 bytes of floats", ZipTestGridPositions(30).substr(0, 63), Content::kOther},
        {"64 bytes of floats", ZipTestGridPositions(30).substr(0, 64), Content::kFloats},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.content, CZipDeflater::ContentOf(ZipDeflaterData(c.bytes), c.bytes.size())) << c.pszName;
    }
}

// Up to the default zip level float arrays take level 1 and indices level
// 6, whichever would be smaller; from zip 7 on they take the smallest.
TEST(ZipDeflater, FloatArraysAndIndicesTakeTheRowForReadingQuickly)
{
    const std::string field = ZipTestGridField(30);
    const std::string connectivity = ZipTestGridConnectivity(30);
    ASSERT_LT(ZipDeflaterLibdeflateSize(field, 4), ZipDeflaterLibdeflateSize(field, 1));
    ASSERT_LT(ZipDeflaterLibdeflateSize(connectivity, 4), ZipDeflaterLibdeflateSize(connectivity, 6));
    CZipDeflater deflater;
    CZipBuffer output;
    for (int iZipLevel = 1; iZipLevel <= 9; ++iZipLevel)
    {
        SCOPED_TRACE(iZipLevel);
        for (const std::string* pBytes : {&field, &connectivity})
        {
            int iUsed = 0;
            const size_t uSize = deflater.Deflate(ZipDeflaterData(*pBytes), pBytes->size(), iZipLevel, output, &iUsed);
            EXPECT_EQ(ZipDeflaterInflate(output.Data(), uSize, pBytes->size()), *pBytes);
            if (iZipLevel <= 6)
                EXPECT_EQ(pBytes == &field ? 1 : 6, iUsed);
            else
                EXPECT_LE(uSize, ZipDeflaterLibdeflateSize(*pBytes, 4));
        }
    }
}

// Up to the small limit an entry is deflated whole at each level of its
// row and at the near-optimal one, and the smallest stream kept; one byte
// more, the near-optimal level is no longer tried.
TEST(ZipDeflater, SmallEntriesTryNearOptimalParsingUpToTheirLimit)
{
    std::string atLimit = ZipTestStateDocument(40);
    ASSERT_GT(atLimit.size(), CZipDeflater::kSmallBytes);
    atLimit.resize(CZipDeflater::kSmallBytes);
    CZipDeflater deflater;
    CZipBuffer output;
    for (const size_t uCount : {CZipDeflater::kSmallBytes, CZipDeflater::kSmallBytes + 1})
    {
        SCOPED_TRACE(uCount);
        const std::string bytes = uCount == atLimit.size() ? atLimit : atLimit + "\n";
        const std::vector<int> row = ZipDeflaterLevels(6, size_t(1) << 20);
        std::vector<int> expected = row;
        if (uCount <= CZipDeflater::kSmallBytes) expected.push_back(10);
        EXPECT_EQ(ZipDeflaterLevels(6, uCount), expected);
        size_t uSmallest = SIZE_MAX;
        for (const int iLevel : expected) uSmallest = std::min(uSmallest, ZipDeflaterLibdeflateSize(bytes, iLevel));
        int iUsed = 0;
        EXPECT_EQ(deflater.Deflate(ZipDeflaterData(bytes), bytes.size(), 6, output, &iUsed), uSmallest);
        EXPECT_EQ(iUsed == 10, uCount <= CZipDeflater::kSmallBytes) << iUsed;
    }
}

// A large entry is deflated whole once, at the level that made the slice
// from its middle smallest: here node positions, between node indices that
// alone would choose otherwise.
TEST(ZipDeflater, ALargeEntryIsDecidedByTheSliceFromItsMiddle)
{
    const std::string positions = ZipTestGridPositions(40).substr(0, CZipDeflater::kProbeBytes);
    const std::string indices = ZipTestGridConnectivity(30).substr(0, 3 * CZipDeflater::kProbeBytes);
    const std::string entry = indices + positions + indices;
    ASSERT_LT(ZipDeflaterLibdeflateSize(indices, 4), ZipDeflaterLibdeflateSize(indices, 1));
    ASSERT_LT(ZipDeflaterLibdeflateSize(positions, 1), ZipDeflaterLibdeflateSize(positions, 4));
    CZipDeflater deflater;
    CZipBuffer output;
    int iUsed = 0;
    const size_t uSize = deflater.Deflate(ZipDeflaterData(entry), entry.size(), 6, output, &iUsed);
    EXPECT_EQ(iUsed, 1);
    EXPECT_EQ(uSize, ZipDeflaterLibdeflateSize(entry, 1));
    EXPECT_EQ(ZipDeflaterInflate(output.Data(), uSize, entry.size()), entry);
    // The entry's start alone would have chosen the indices' level.
    int iFromStart = 0;
    (void)deflater.Deflate(ZipDeflaterData(indices), indices.size(), 6, output, &iFromStart);
    EXPECT_EQ(iFromStart, 6);
}
