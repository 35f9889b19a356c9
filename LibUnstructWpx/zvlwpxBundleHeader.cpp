#include "zvlwpxBundleHeader.h"

// The header is encoded through a memory stream, the same typed writes as
// every packet, and checked against its fixed length.

#include "zvlwpxByteArrayOutputStream.h"
#include "zvlwpxPacketWriter.h"

#include "zvlAssert.h"

#include <cstring>

namespace zvlwpx {

const char* BundleHeader::asciiMagicString()
{
    return "wpxbundle_ver001";
}

std::vector<uint8_t> BundleHeader::encodeHeader(uint64_t totalSize)
{
    ByteArrayOutputStream outputStream;
    const char* magic = asciiMagicString();
    outputStream.writeUint8Arr(std::vector<uint8_t>(magic, magic + std::strlen(magic)));
    ZVL_ASSERT(outputStream.numBytesWritten() == 16);
    outputStream.writeUint64(totalSize);
    for (int i = 0; i < 4; ++i) outputStream.writeUint32(0);
    ZVL_ASSERT(outputStream.numBytesWritten() == 40);
    return outputStream.byteArray();
}

bool BundleBlock::payloadFits(uint64_t payloadLength, uint64_t maxBlockBytes)
{
    return maxBlockBytes >= HEAD_SIZE && payloadLength <= maxBlockBytes - HEAD_SIZE;
}

bool BundleBlock::encodeBlockHead(BlockType blockType, uint32_t blockId, uint64_t payloadLength,
                                  uint64_t maxBlockBytes, OutputStream* stream)
{
    ZVL_ASSERT_RETURN(stream && stream->isWritable(), false);
    if (!payloadFits(payloadLength, maxBlockBytes < PacketWriter::MAX_32BIT_BYTES ? maxBlockBytes
                                                                                   : PacketWriter::MAX_32BIT_BYTES))
    {
        PacketWriter::logError(zvl::String("Bundle block of type %1 and id %2 would pass the 32-bit block size")
                                   .arg(static_cast<int>(blockType))
                                   .arg(blockId),
                               ZVL_CODE_LOCATION);
        return false;
    }
    stream->writeUint32(static_cast<uint32_t>(payloadLength + HEAD_SIZE));
    stream->writeUint8(static_cast<uint8_t>(blockType));
    stream->writeUint8(0);
    stream->writeUint16(0);
    stream->writeUint32(blockId);
    return true;
}

bool BundleBlock::encodeBlock(BlockType blockType, uint32_t blockId, const std::vector<uint8_t>& payload,
                              OutputStream* stream)
{
    if (!encodeBlockHead(blockType, blockId, payload.size(), PacketWriter::MAX_32BIT_BYTES, stream)) return false;
    stream->writeUint8Arr(payload);
    return true;
}

} // namespace zvlwpx
