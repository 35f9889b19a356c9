#pragma once

// The binary bundle: the whole export as one file for viewers that load a
// model at once. The header (magic and total size) comes first, then the
// model description block, then every other block in the order received:
// low-resolution grid directory and grids, frame 0, its new fragments,
// frame 1, ..., the fragment directory.
//
// Blocks are encoded as they arrive into a segmented memory stream, each
// packet straight behind its block head, so every byte is stored once and
// the memory held stays close to the file's size; the model description,
// which arrives last but goes first, is kept aside. finializeOutputs knows
// the total size before it opens the file and writes everything in one go.
// A block that would not fit its 32-bit size field is refused and logged.

#include "zvlwpxBundleHeader.h"
#include "zvlwpxPacketWriter.h"
#include "zvlwpxSegmentedOutputStream.h"

#include "zvlString.h"

#include <cstdint>

namespace zvlwpx {

class PacketWriterBinBundle : public PacketWriter
{
public:
    // maxBlockBytes bounds every block; below the 32-bit limit only to try
    // the refusal on small packets.
    explicit PacketWriterBinBundle(const zvl::String& filePath, uint64_t maxBlockBytes = MAX_32BIT_BYTES);
    ~PacketWriterBinBundle() override;

    bool initializeOutputs() override { return true; }
    bool finializeOutputs() override;
    // The blocks received so far; the header and the model description
    // block are not counted.
    uint64_t numBytesWritten() const override { return m_blockStream.numBytesWritten(); }
    bool writeFrame(const PktFrame& frame) override;
    bool writeFragment(const PktFragment& fragment) override;
    bool writeModelInfo(const zvl::String& modelInfo) override;
    bool writeFragmentDirectory(const PktFragmentDirectory& fragmentDirectory) override;
    bool writeLowResGridsAndDirectory(const PktLowResGridDirectory& lowResGridDirectory,
                                      const std::vector<PktLowResGrid>& lowResGridArr) override;

private:
    template <typename PacketT>
    bool appendPacketBlock(BlockType blockType, uint32_t blockId, const PacketT& packet);

    zvl::String m_filePath;
    uint64_t m_maxBlockBytes;
    SegmentedOutputStream m_blockStream;
    zvl::String m_modelInfo;
};

} // namespace zvlwpx
