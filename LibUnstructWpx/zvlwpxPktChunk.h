#pragma once

// One spatial chunk of primitives inside a frame packet: where its vertices,
// normals, texture coordinates, connectivity, texture and transformation
// are found (fragment indices, -1 for none) and which object it was cut
// from. The record is always 72 bytes in a packet; the name and the part
// index live in memory only.

#include "zvlwpxPktTypes.h"

#include "zvlBoundingBox.h"
#include "zvlString.h"

#include <cstddef>
#include <cstdint>

namespace zvlwpx {

class OutputStream;

struct PktChunk
{
    PktChunk();

    static constexpr size_t PACKET_SIZE = 72;
    static size_t packetSize() { return PACKET_SIZE; }
    void writeToStream(OutputStream* stream) const;

    PktObjectType objectType;
    int32_t objectIndex;
    int32_t sourcePartIndex;
    // In world coordinates (after the chunk's transformation); an empty box
    // is written as +infinity minimum and -infinity maximum.
    zvl::BoundingBox boundingBox;
    int32_t vertexArrFragmentIdx;
    int32_t normalArrFragmentIdx;
    int32_t texCoordArrFragmentIdx;
    PktTextureCoordinateMapping texCoordMapping;
    // 1, 2 or 3 when every primitive has that many nodes, else -1.
    int32_t fixedNodesPerPrimitive;
    int32_t nodesPerPrimitiveArrFragmentIdx;
    int32_t connectsFragmentIdx;
    int32_t textureImageFragmentIdx;
    int32_t transformationFragmentIdx;
    uint8_t isOutlineMesh;
    uint16_t chunkIndex;
    uint16_t geometryIndex;

    zvl::String name;
    int32_t partIndex;
};

} // namespace zvlwpx
