#pragma once

// The frame packet: one per exported frame, with the frame's chunks, the
// clipping planes its cutting planes impose, its vector glyph records and
// its particle traces. Vector results and particle traces are written only
// inside their frame.
//
// A packet holds at most 255 clipping planes and 65535 particle traces (its
// counts are one and two bytes); a frame given more is reported and writes
// the first ones only, so the packet stays readable and its size is still
// what packetSize() says.

#include "zvlwpxPktChunk.h"
#include "zvlwpxPktTypes.h"

#include "zvlColor3.h"
#include "zvlPlane.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvlwpx {

class OutputStream;

// Vector glyphs of one drawable; 24 bytes in a frame packet.
struct PktVectorResult
{
    PktVectorResult();

    static constexpr size_t PACKET_SIZE = 24;
    void writeToStream(OutputStream* stream) const;

    PktObjectType attachedToObjectType;
    int32_t attachedToObjectIndex;
    int32_t sourcePartIndex;
    int32_t pointArrFragmentIdx;
    int32_t vectorArrFragmentIdx;
    int32_t colorArrFragmentIdx;
    zvl::Color3ub singleColor;
};

// One particle trace; 18 bytes in a frame packet.
struct PktParticleTrace
{
    PktParticleTrace();

    static constexpr size_t PACKET_SIZE = 18;
    void writeToStream(OutputStream* stream) const;

    uint16_t groupIndex;
    int32_t positionArrFragmentIdx;
    int32_t timeArrFragmentIdx;
    int32_t textureImageFragmentIdx;
    int32_t texCoordArrFragmentIdx;
};

struct PktFrame
{
    PktFrame();

    static constexpr size_t MAX_CLIP_PLANES = 255;
    static constexpr size_t MAX_PARTICLE_TRACES = 65535;

    size_t packetSize() const;
    // Returns the bytes written, packetSize().
    size_t writeToStream(OutputStream* stream) const;

    uint32_t frameIndex;
    std::vector<PktChunk> chunkArr;
    // A·x + B·y + C·z + D = 0, written as four floats.
    std::vector<zvl::Plane> clipPlaneArr;
    std::vector<PktVectorResult> vectorResultArr;
    float particleTraceMinTime;
    float particleTraceMaxTime;
    std::vector<PktParticleTrace> particleTraceArr;
};

} // namespace zvlwpx
