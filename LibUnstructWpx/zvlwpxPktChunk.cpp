/*
 * Serialises one chunk description: its identity numbers, box and fragment references become the
 * fixed-layout record that PktFrame::writeToStream emits for each entry of chunkArr. A new chunk
 * starts with its fragment references at -1, so one that is left unset is written as none. The
 * writer leaves out name and partIndex.
 */
#include "zvlwpxPktChunk.h"

// The chunk record is written field by field in its fixed order; its size
// is a constant, so the frame packet can count it without writing.

#include "zvlwpxOutputStream.h"

#include "zvlAssert.h"

#include <limits>

namespace zvlwpx {

PktChunk::PktChunk()
    : objectType(PktObjectType::PART),
      objectIndex(-1),
      sourcePartIndex(-1),
      vertexArrFragmentIdx(-1),
      normalArrFragmentIdx(-1),
      texCoordArrFragmentIdx(-1),
      texCoordMapping(PktTextureCoordinateMapping::NONE),
      fixedNodesPerPrimitive(-1),
      nodesPerPrimitiveArrFragmentIdx(-1),
      connectsFragmentIdx(-1),
      textureImageFragmentIdx(-1),
      transformationFragmentIdx(-1),
      isOutlineMesh(0),
      chunkIndex(0xFFFF),
      geometryIndex(0xFFFF),
      partIndex(-1)
{
}

void PktChunk::writeToStream(OutputStream* stream) const
{
    ZVL_ASSERT_RETURN(stream && stream->isWritable(), );
    stream->writeUint8(static_cast<uint8_t>(objectType));
    stream->writeInt32(objectIndex);
    stream->writeInt32(sourcePartIndex);
    // An empty box still has to fill its 24 bytes. With the minimum above the maximum it cannot be
    // taken for a real box, and merging it with another by min and max leaves the other unchanged.
    if (boundingBox.isValid())
    {
        const zvl::Vec3d& lo = boundingBox.min();
        const zvl::Vec3d& hi = boundingBox.max();
        for (int axis = 0; axis < 3; ++axis) stream->writeFloat32(pktToFloat32(lo[axis]));
        for (int axis = 0; axis < 3; ++axis) stream->writeFloat32(pktToFloat32(hi[axis]));
    }
    else
    {
        const float inf = std::numeric_limits<float>::infinity();
        for (int axis = 0; axis < 3; ++axis) stream->writeFloat32(inf);
        for (int axis = 0; axis < 3; ++axis) stream->writeFloat32(-inf);
    }
    stream->writeInt32(vertexArrFragmentIdx);
    stream->writeInt32(normalArrFragmentIdx);
    stream->writeInt32(texCoordArrFragmentIdx);
    stream->writeUint8(static_cast<uint8_t>(texCoordMapping));
    stream->writeInt32(fixedNodesPerPrimitive);
    stream->writeInt32(nodesPerPrimitiveArrFragmentIdx);
    stream->writeInt32(connectsFragmentIdx);
    stream->writeInt32(textureImageFragmentIdx);
    stream->writeInt32(transformationFragmentIdx);
    stream->writeUint8(isOutlineMesh);
    stream->writeUint16(chunkIndex);
    stream->writeUint16(geometryIndex);
    // This zero byte completes the 72: 9 up to here for type and indices, 24 for the box, 33 from
    // the vertex index to the transformation index, then 1 + 2 + 2 + 1. A field added or dropped
    // must change PACKET_SIZE as well, or the size check in PktFrame::writeToStream fails.
    stream->writeUint8(0);
}

} // namespace zvlwpx
