/*
 * Turns each packet into a block, a head followed by the payload, and gathers the blocks in memory
 * until the bundle can be written in one go. Frames, fragments, grids and directories all pass
 * through appendPacketBlock into m_blockStream, so the order of the calls is the order of the
 * blocks in the file. The model description is only stored when it arrives; finializeOutputs
 * encodes it into a stream of its own, adds up the sizes and writes header, description and
 * gathered blocks. The disk is not touched before that last call.
 */
#include "zvlwpxPacketWriterBinBundle.h"

// A packet is written into the block stream through a view that counts
// from the packet's first byte: the packets check their alignment and size
// against the count of the stream they are given, and within a bundle that
// is the count of the packet's own payload, as if it had a stream of its
// own.

#include "zvlwpxByteArrayOutputStream.h"
#include "zvlwpxFileOutputStream.h"

#include "zvlAssert.h"
#include "zvlCharArray.h"

namespace zvlwpx {

namespace {

// Forwards each write and error query to the target and changes only the byte count. It buffers
// nothing and does not own the target, which must outlive it.
class BundlePayloadView : public OutputStream
{
public:
    explicit BundlePayloadView(OutputStream* target) : m_target(target), m_start(target->numBytesWritten()) {}

    bool isWritable() const override { return m_target->isWritable(); }
    // If the target held 1000 bytes when the view was made and the packet has since written 24,
    // this gives 24, not 1024.
    size_t numBytesWritten() const override { return m_target->numBytesWritten() - m_start; }
    bool hasErrors() const override { return m_target->hasErrors(); }
    void clearErrors() override { m_target->clearErrors(); }

    bool writeUint8(uint8_t value) override { return m_target->writeUint8(value); }
    bool writeUint16(uint16_t value) override { return m_target->writeUint16(value); }
    bool writeUint32(uint32_t value) override { return m_target->writeUint32(value); }
    bool writeUint64(uint64_t value) override { return m_target->writeUint64(value); }
    bool writeInt32(int32_t value) override { return m_target->writeInt32(value); }
    bool writeFloat32(float value) override { return m_target->writeFloat32(value); }
    bool writeUint8Arr(const std::vector<uint8_t>& values) override { return m_target->writeUint8Arr(values); }
    bool writeUint16Arr(const std::vector<uint16_t>& values) override { return m_target->writeUint16Arr(values); }
    bool writeUint32Arr(const std::vector<uint32_t>& values) override { return m_target->writeUint32Arr(values); }
    bool writeInt16Arr(const std::vector<int16_t>& values) override { return m_target->writeInt16Arr(values); }

private:
    OutputStream* m_target;
    size_t m_start;
};

} // namespace

PacketWriterBinBundle::PacketWriterBinBundle(const zvl::String& filePath, uint64_t maxBlockBytes)
    : m_filePath(filePath), m_maxBlockBytes(maxBlockBytes)
{
}

PacketWriterBinBundle::~PacketWriterBinBundle() = default;

// The head is written first and carries packetSize(), so that must equal the bytes writeToStream
// then produces; otherwise a reader would look for the next head in the wrong place.
template <typename PacketT>
bool PacketWriterBinBundle::appendPacketBlock(BlockType blockType, uint32_t blockId, const PacketT& packet)
{
    if (!BundleBlock::encodeBlockHead(blockType, blockId, packet.packetSize(), m_maxBlockBytes, &m_blockStream))
        return false;
    // Made after the head is in the stream, since the view takes its zero point at construction;
    // made earlier, it would count the head as payload.
    BundlePayloadView payload(&m_blockStream);
    packet.writeToStream(&payload);
    return true;
}

bool PacketWriterBinBundle::writeFrame(const PktFrame& frame)
{
    return appendPacketBlock(BlockType::FRAME, frame.frameIndex, frame);
}

bool PacketWriterBinBundle::writeFragment(const PktFragment& fragment)
{
    return appendPacketBlock(BlockType::FRAGMENT, fragment.fragmentIdx, fragment);
}

bool PacketWriterBinBundle::writeFragmentDirectory(const PktFragmentDirectory& fragmentDirectory)
{
    // The directory is a single block, so its id is fixed at 0, while frames, fragments and grids
    // carry their own index.
    return appendPacketBlock(BlockType::FRAGMENT_DIRECTORY, 0, fragmentDirectory);
}

bool PacketWriterBinBundle::writeLowResGridsAndDirectory(const PktLowResGridDirectory& lowResGridDirectory,
                                                         const std::vector<PktLowResGrid>& lowResGridArr)
{
    ZVL_ASSERT(lowResGridDirectory.gridInfoArr.size() == lowResGridArr.size());
    if (!appendPacketBlock(BlockType::LOWRESGRID_DIRECTORY, 0, lowResGridDirectory)) return false;
    // Stops at the first refused grid; the blocks appended before it stay in m_blockStream.
    for (const PktLowResGrid& grid : lowResGridArr)
    {
        if (!appendPacketBlock(BlockType::LOWRESGRID, grid.gridIndex, grid)) return false;
    }
    return true;
}

bool PacketWriterBinBundle::writeModelInfo(const zvl::String& modelInfo)
{
    m_modelInfo = modelInfo;
    return true;
}

bool PacketWriterBinBundle::finializeOutputs()
{
    const zvl::CharArray utf8 = m_modelInfo.toUtf8();
    ByteArrayOutputStream modelInfoBlock;
    const std::vector<uint8_t> modelInfoBytes(utf8.ptr(), utf8.ptr() + utf8.size());
    // Encoded before the file is opened, so a refused description never touches the path. The size
    // is counted in UTF-8 bytes, not characters: an accented Latin letter counts as 2.
    if (!BundleBlock::encodeBlockHead(BlockType::MODEL_INFO, 0, modelInfoBytes.size(), m_maxBlockBytes,
                                      &modelInfoBlock))
        return false;
    modelInfoBlock.writeUint8Arr(modelInfoBytes);
    // With a description block of 500 bytes, head included, and 2000 bytes of gathered blocks, the
    // total is HEADER_SIZE + 2500.
    const uint64_t totalSize =
        BundleHeader::HEADER_SIZE + modelInfoBlock.numBytesWritten() + m_blockStream.numBytesWritten();

    // Written beside the path and renamed over it once complete: a failed
    // bundle leaves whatever the path held.
    FileOutputStream file(m_filePath);
    if (!file.isOpen())
    {
        logCannotCreate(m_filePath, file.errorText(), ZVL_CODE_LOCATION);
        return false;
    }
    // The results of these writes are not tested one by one: the stream remembers a failure and
    // closeWrittenFile asks for it.
    file.writeUint8Arr(BundleHeader::encodeHeader(totalSize));
    file.writeUint8Arr(modelInfoBlock.byteArray());
    // Written segment by segment, so the blocks are never joined into a second copy in memory.
    for (const std::vector<uint8_t>& segment : m_blockStream.segments()) file.writeUint8Arr(segment);
    return closeWrittenFile(&file, m_filePath);
}

} // namespace zvlwpx
