/*
 * Serialises the grid directory: a short header, one fixed-size sphere and size record per grid,
 * then the list of chunk indices.
 */
#include "zvlwpxPktLowResGridDirectory.h"

// Counts precede the grid infos and the chunk indices; the size follows
// from the two counts.

#include "zvlwpxOutputStream.h"

#include "zvlAssert.h"

namespace zvlwpx {

PktGridInfo::PktGridInfo() : radius(0.0f), sizeInUnits(0) {}

void PktGridInfo::writeToStream(OutputStream* stream) const
{
    ZVL_ASSERT_RETURN(stream && stream->isWritable(), );
    stream->writeFloat32(center.x());
    stream->writeFloat32(center.y());
    stream->writeFloat32(center.z());
    stream->writeFloat32(radius);
    // Four floats and this 2-byte word make up the 18 bytes that packetSize() counts per grid.
    stream->writeUint16(sizeInUnits);
}

PktLowResGridDirectory::PktLowResGridDirectory() : frameIndex(0), sizeUnit(0) {}

size_t PktLowResGridDirectory::packetSize() const
{
    // The first 18 is the leading 2-byte word, frame index, size unit and two counts, not a grid
    // record. Three grids and two chunk indices give 18 + 54 + 8 = 80.
    return 18 + PktGridInfo::PACKET_SIZE * gridInfoArr.size() + 4 * fullResChunkIndexArr.size();
}

void PktLowResGridDirectory::writeToStream(OutputStream* stream) const
{
    ZVL_ASSERT_RETURN(stream && stream->isWritable(), );
    stream->writeUint16(1);
    stream->writeUint32(frameIndex);
    stream->writeUint32(sizeUnit);
    stream->writeUint32(static_cast<uint32_t>(gridInfoArr.size()));
    for (const PktGridInfo& info : gridInfoArr) info.writeToStream(stream);
    stream->writeUint32(static_cast<uint32_t>(fullResChunkIndexArr.size()));
    stream->writeUint32Arr(fullResChunkIndexArr);
}

} // namespace zvlwpx
