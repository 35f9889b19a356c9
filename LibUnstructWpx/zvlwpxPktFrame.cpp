/*
 * Serialises a whole frame by nesting: the frame writes its own leading values and counts, and
 * hands the stream to its chunks, vector results and traces, which append records of fixed size.
 * The two lists with an upper limit go through counting helpers that packetSize() and
 * writeToStream() share, so the predicted and the written length are capped alike. Vector results
 * and traces start with fragment indices of -1, to be filled in before the frame is written.
 */
#include "zvlwpxPktFrame.h"

// Counts come before their records; the trace time range is there only
// when the frame has traces. The size is summed from the record counts, so
// a writer can account for a frame without encoding it.

#include "zvlwpxOutputStream.h"

#include "zvlAssert.h"

#include <algorithm>

namespace zvlwpx {

namespace {

// The cap matches the one-byte count field: 300 planes cast to a byte would announce 44 while 300
// records followed, and a reader would lose its place.
size_t writtenClipPlaneCount(const PktFrame& frame)
{
    return std::min(frame.clipPlaneArr.size(), PktFrame::MAX_CLIP_PLANES);
}

// Same cap for the two-byte trace count; 65536 traces would otherwise be announced as 0.
size_t writtenTraceCount(const PktFrame& frame)
{
    return std::min(frame.particleTraceArr.size(), PktFrame::MAX_PARTICLE_TRACES);
}

} // namespace

PktVectorResult::PktVectorResult()
    : attachedToObjectType(PktObjectType::PART),
      attachedToObjectIndex(-1),
      sourcePartIndex(-1),
      pointArrFragmentIdx(-1),
      vectorArrFragmentIdx(-1),
      colorArrFragmentIdx(-1),
      singleColor(255, 255, 255)
{
}

void PktVectorResult::writeToStream(OutputStream* stream) const
{
    ZVL_ASSERT_RETURN(stream && stream->isWritable(), );
    stream->writeUint8(static_cast<uint8_t>(attachedToObjectType));
    stream->writeInt32(attachedToObjectIndex);
    stream->writeInt32(sourcePartIndex);
    stream->writeInt32(pointArrFragmentIdx);
    stream->writeInt32(vectorArrFragmentIdx);
    stream->writeInt32(colorArrFragmentIdx);
    // One type byte and five 4-byte integers come before the colour, so its three bytes bring the
    // record to PACKET_SIZE, 24.
    stream->writeUint8(singleColor.r());
    stream->writeUint8(singleColor.g());
    stream->writeUint8(singleColor.b());
}

PktParticleTrace::PktParticleTrace()
    : groupIndex(0), positionArrFragmentIdx(-1), timeArrFragmentIdx(-1), textureImageFragmentIdx(-1),
      texCoordArrFragmentIdx(-1)
{
}

void PktParticleTrace::writeToStream(OutputStream* stream) const
{
    ZVL_ASSERT_RETURN(stream && stream->isWritable(), );
    stream->writeUint16(groupIndex);
    stream->writeInt32(positionArrFragmentIdx);
    stream->writeInt32(timeArrFragmentIdx);
    stream->writeInt32(textureImageFragmentIdx);
    stream->writeInt32(texCoordArrFragmentIdx);
}

PktFrame::PktFrame() : frameIndex(0), particleTraceMinTime(0.0f), particleTraceMaxTime(0.0f) {}

size_t PktFrame::packetSize() const
{
    const size_t traces = writtenTraceCount(*this);
    // The 17 fixed bytes are the leading 2-byte word, 4 each for frame index, chunk count and
    // vector result count, 1 for the plane count and 2 for the trace count. Two chunks, one plane
    // and three traces give 17 + 144 + 16 + 8 + 54 = 239.
    size_t size = 17 + PktChunk::PACKET_SIZE * chunkArr.size() + 16 * writtenClipPlaneCount(*this) +
                  PktVectorResult::PACKET_SIZE * vectorResultArr.size();
    if (traces > 0) size += 8 + PktParticleTrace::PACKET_SIZE * traces;
    return size;
}

size_t PktFrame::writeToStream(OutputStream* stream) const
{
    ZVL_ASSERT_RETURN(stream && stream->isWritable(), 0);
    ZVL_ASSERT(clipPlaneArr.size() <= MAX_CLIP_PLANES);
    ZVL_ASSERT(particleTraceArr.size() <= MAX_PARTICLE_TRACES);
    // The stream may already hold earlier output, so the length is measured as a difference from
    // this count.
    const size_t prevBytesWritten = stream->numBytesWritten();

    stream->writeUint16(1);
    stream->writeUint32(frameIndex);
    stream->writeUint32(static_cast<uint32_t>(chunkArr.size()));
    for (const PktChunk& chunk : chunkArr) chunk.writeToStream(stream);

    const size_t planes = writtenClipPlaneCount(*this);
    stream->writeUint8(static_cast<uint8_t>(planes));
    for (size_t i = 0; i < planes; ++i)
    {
        const zvl::Plane& plane = clipPlaneArr[i];
        stream->writeFloat32(pktToFloat32(plane.A()));
        stream->writeFloat32(pktToFloat32(plane.B()));
        stream->writeFloat32(pktToFloat32(plane.C()));
        stream->writeFloat32(pktToFloat32(plane.D()));
    }

    stream->writeUint32(static_cast<uint32_t>(vectorResultArr.size()));
    for (const PktVectorResult& vectorResult : vectorResultArr) vectorResult.writeToStream(stream);

    const size_t traces = writtenTraceCount(*this);
    stream->writeUint16(static_cast<uint16_t>(traces));
    // Without traces the time range is absent, not zero, so a reader must test the count first.
    // packetSize() adds the 8 bytes under the same condition.
    if (traces > 0)
    {
        stream->writeFloat32(particleTraceMinTime);
        stream->writeFloat32(particleTraceMaxTime);
        for (size_t i = 0; i < traces; ++i) particleTraceArr[i].writeToStream(stream);
    }

    // A stream that failed a write counts short; the writer reports that
    // failure, it is no fault of the packet.
    const size_t written = stream->numBytesWritten() - prevBytesWritten;
    ZVL_ASSERT_AS(stream->hasErrors() || written == packetSize(),
                  "stream->numBytesWritten() - prevBytesWritten == packetSize()");
    return written;
}

} // namespace zvlwpx
