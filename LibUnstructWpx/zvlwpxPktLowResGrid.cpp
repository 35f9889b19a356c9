/*
 * Serialises one voxel grid and converts its floating-point texture coordinates and opacity to
 * small integers. Texture coordinates pass through toCellTexCoord() before they are stored in
 * cellTexCoordArr, while opacity stays a float until it is written. Both conversions share one
 * clamping helper.
 */
#include "zvlwpxPktLowResGrid.h"

// Fixed header, the two counted arrays, then texture, colour and opacity.
// Float-to-integer conversions are clamped into their target range first,
// so no value makes them undefined.

#include "zvlwpxOutputStream.h"

#include "zvlAssert.h"

#include <cmath>

namespace zvlwpx {

namespace {

// value truncated toward zero and clamped to lo..hi; NaN gives 0.
int clampedTruncation(float value, int lo, int hi)
{
    // NaN has to be caught first: it fails both comparisons below and would reach the cast, which
    // is undefined for it. Infinities end at one of the bounds.
    if (std::isnan(value)) return 0;
    if (value <= static_cast<float>(lo)) return lo;
    if (value >= static_cast<float>(hi)) return hi;
    return static_cast<int>(value);
}

} // namespace

PktLowResGrid::PktLowResGrid()
    : gridIndex(0),
      chunkIndex(-1),
      cellCountI(0),
      cellCountJ(0),
      cellCountK(0),
      cellSizeX(0.0f),
      cellSizeY(0.0f),
      cellSizeZ(0.0f),
      textureImageFragmentIdx(-1),
      opacity(1.0f)
{
}

int16_t PktLowResGrid::toCellTexCoord(const zvl::Vec2f& texCoord)
{
    // The sign tells the texture half: u = 0.5 gives 16383 for v = 0.25 and -16384 for v = 0.75.
    // The factors differ so that u = 1 reaches either end of the 16-bit range exactly.
    const float scaled = texCoord.y() > 0.5f ? texCoord.x() * -32768.0f : texCoord.x() * 32767.0f;
    return static_cast<int16_t>(clampedTruncation(scaled, -32768, 32767));
}

size_t PktLowResGrid::packetSize() const
{
    // The fixed 56 bytes are 40 up to the origin, 4 for each of the two array counts, 4 for the
    // texture index and 4 for colour and opacity.
    return 56 + 4 * visibleCellArr.size() + 2 * cellTexCoordArr.size();
}

size_t PktLowResGrid::writeToStream(OutputStream* stream) const
{
    ZVL_ASSERT_RETURN(stream && stream->isWritable(), 0);
    const size_t prevBytesWritten = stream->numBytesWritten();

    stream->writeUint16(1);
    stream->writeUint32(gridIndex);
    stream->writeInt32(chunkIndex);
    stream->writeUint16(cellCountI);
    stream->writeUint16(cellCountJ);
    stream->writeUint16(cellCountK);
    stream->writeFloat32(cellSizeX);
    stream->writeFloat32(cellSizeY);
    stream->writeFloat32(cellSizeZ);
    stream->writeFloat32(origin.x());
    stream->writeFloat32(origin.y());
    stream->writeFloat32(origin.z());
    stream->writeUint32(static_cast<uint32_t>(visibleCellArr.size()));
    stream->writeUint32Arr(visibleCellArr);
    stream->writeUint32(static_cast<uint32_t>(cellTexCoordArr.size()));
    stream->writeInt16Arr(cellTexCoordArr);
    stream->writeInt32(textureImageFragmentIdx);
    stream->writeUint8(color.rByte());
    stream->writeUint8(color.gByte());
    stream->writeUint8(color.bByte());
    // Truncated, not rounded: 0.5 becomes 127, and only an opacity of 1 or more gives 255.
    stream->writeUint8(static_cast<uint8_t>(clampedTruncation(opacity * 255.0f, 0, 255)));

    const size_t written = stream->numBytesWritten() - prevBytesWritten;
    ZVL_ASSERT_AS(stream->hasErrors() || written == packetSize(),
                  "stream->numBytesWritten() - prevBytesWritten == packetSize()");
    return written;
}

} // namespace zvlwpx
