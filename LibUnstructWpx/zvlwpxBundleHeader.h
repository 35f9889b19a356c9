#pragma once

// The binary bundle's framing. A bundle is a 40-byte header (the 16 ASCII
// characters "wpxbundle_ver001" without a terminating zero, the total file
// size as u64, four zero u32) followed by blocks back to back. A block is a
// 12-byte head (u32 block size including the head, u8 block type, u8 0,
// u16 0, u32 block id) and its payload. Both encoders are stateless.

#include "zvlwpxOutputStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvlwpx {

enum class BlockType : uint8_t
{
    MODEL_INFO = 1,
    FRAGMENT_DIRECTORY = 2,
    LOWRESGRID_DIRECTORY = 3,
    FRAME = 11,
    FRAGMENT = 12,
    LOWRESGRID = 13
};

class BundleHeader
{
public:
    static constexpr size_t HEADER_SIZE = 40;

    // The 16 characters of the magic.
    static const char* asciiMagicString();
    static std::vector<uint8_t> encodeHeader(uint64_t totalSize);
};

class BundleBlock
{
public:
    static constexpr size_t HEAD_SIZE = 12;

    // Whether a payload of this length fits a block whose size field (head
    // included) may not pass maxBlockBytes.
    static bool payloadFits(uint64_t payloadLength, uint64_t maxBlockBytes);

    // Appends the block head and the payload. False, with nothing written,
    // when the block would not fit its 32-bit size field.
    [[nodiscard]] static bool encodeBlock(BlockType blockType, uint32_t blockId, const std::vector<uint8_t>& payload,
                                          OutputStream* stream);
    // Appends only the head, for a payload that its producer writes right
    // after it; the same refusal.
    [[nodiscard]] static bool encodeBlockHead(BlockType blockType, uint32_t blockId, uint64_t payloadLength,
                                              uint64_t maxBlockBytes, OutputStream* stream);
};

} // namespace zvlwpx
