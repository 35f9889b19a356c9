// The kit's CRC-32 against zlib's on the lengths and starts where the folded
// paths change hands: below and at each folding threshold (256 and, with
// 256-bit multiplies, 512 bytes), around each 16-, 64- and 128-byte step,
// at every misalignment of the start, continued from a CRC of bytes before,
// and over a run long enough to loop many times.

#include "ZipCrc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

std::vector<unsigned char> ZipCrcTestBytes(size_t uCount)
{
    std::mt19937 random(20261218u);
    std::vector<unsigned char> bytes(uCount);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
    return bytes;
}

} // namespace

TEST(ZipCrc32Test, MatchesZlibOnEveryLengthAndStart)
{
    const std::vector<unsigned char> bytes = ZipCrcTestBytes(4096);
    for (size_t uStart = 0; uStart < 16; ++uStart)
        for (size_t uLength = 0; uLength + uStart <= 1200; ++uLength)
            for (const uint32_t uiBefore : {0u, 0xffffffffu, 0x12345678u})
            {
                const uint32_t uiZlib = static_cast<uint32_t>(
                    crc32(uiBefore, bytes.data() + uStart, static_cast<uInt>(uLength)));
                ASSERT_EQ(ZipCrc32(uiBefore, bytes.data() + uStart, uLength), uiZlib)
                    << "start " << uStart << ", length " << uLength << ", before " << uiBefore;
            }
}

TEST(ZipCrc32Test, LongRunsAndPiecesGiveTheWholeCrc)
{
    const std::vector<unsigned char> bytes = ZipCrcTestBytes(size_t(3) << 20);
    const uint32_t uiZlib = static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    EXPECT_EQ(ZipCrc32(0, bytes.data(), bytes.size()), uiZlib);
    // Pieces of odd sizes, as reads hand them.
    uint32_t uiPieces = 0;
    for (size_t uDone = 0; uDone < bytes.size();)
    {
        const size_t uPiece = std::min<size_t>(131072 + 13, bytes.size() - uDone);
        uiPieces = ZipCrc32(uiPieces, bytes.data() + uDone, uPiece);
        uDone += uPiece;
    }
    EXPECT_EQ(uiPieces, uiZlib);
    // The check value of the CRC-32 of zip.
    const unsigned char aubDigits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(ZipCrc32(0, aubDigits, sizeof(aubDigits)), 0xcbf43926u);
}
