#include "zvlwpxPktFragment.h"

// The header goes out value by value, the data as one array write and the
// zero fill as one more. The alignment checks are taken against the
// stream's own count, which is what a reader of the file sees when the
// packet starts at a 4-aligned position (the data files and the bundle
// payloads make sure of that).

#include "zvlwpxOutputStream.h"

#include "zvlAssert.h"

#include <algorithm>

namespace zvlwpx {

namespace {

size_t writtenFloatCount(const std::vector<float>& values)
{
    return std::min(values.size(), PktFragment::MAX_FLOAT_LIST);
}

size_t zeroFillAfter(size_t byteCount)
{
    return (4 - byteCount % 4) % 4;
}

void writeFloatList(OutputStream* stream, const std::vector<float>& values)
{
    const size_t count = writtenFloatCount(values);
    stream->writeUint8(static_cast<uint8_t>(count));
    for (size_t i = 0; i < count; ++i) stream->writeFloat32(values[i]);
}

} // namespace

PktFragment::PktFragment()
    : fragmentIdx(0xFFFFFFFFu),
      packingType(PktPackingType::NONE),
      imageWidth(0),
      imageHeight(0),
      arrayElementType(PktArrayElementType::UINT8)
{
}

size_t PktFragment::packetSize() const
{
    const size_t unpadded = 20 + 4 * writtenFloatCount(scaleArr) + 4 * writtenFloatCount(offsetArr) + dataArr.size();
    return unpadded + zeroFillAfter(unpadded);
}

size_t PktFragment::writeToStream(OutputStream* stream) const
{
    ZVL_ASSERT_RETURN(stream && stream->isWritable(), 0);
    ZVL_ASSERT(scaleArr.size() <= MAX_FLOAT_LIST && offsetArr.size() <= MAX_FLOAT_LIST);
    ZVL_ASSERT(imageWidth <= 0xFFFF && imageHeight <= 0xFFFF);
    const uint32_t arrayElementSize = pktArrayElementSize(arrayElementType);
    ZVL_ASSERT(arrayElementSize > 0);
    const uint64_t elementCount = arrayElementSize > 0 ? dataArr.size() / arrayElementSize : 0;
    ZVL_ASSERT(elementCount <= 0xFFFFFFFFu);

    const size_t prevBytesWritten = stream->numBytesWritten();
    ZVL_ASSERT_AS(stream->hasErrors() || stream->numBytesWritten() % 4 == 0, "stream->numBytesWritten() % 4 == 0");

    stream->writeUint16(2);
    stream->writeUint32(fragmentIdx);
    stream->writeUint8(static_cast<uint8_t>(packingType));
    writeFloatList(stream, scaleArr);
    writeFloatList(stream, offsetArr);
    stream->writeUint16(static_cast<uint16_t>(imageWidth));
    stream->writeUint16(static_cast<uint16_t>(imageHeight));
    stream->writeUint32(static_cast<uint32_t>(elementCount));
    stream->writeUint8(static_cast<uint8_t>(arrayElementType));
    stream->writeUint8(0);
    stream->writeUint8(0);
    ZVL_ASSERT_AS(stream->hasErrors() || stream->numBytesWritten() % 4 == 0, "stream->numBytesWritten() % 4 == 0");

    stream->writeUint8Arr(dataArr);
    const size_t fill = zeroFillAfter(dataArr.size());
    for (size_t i = 0; i < fill; ++i) stream->writeUint8(0);
    ZVL_ASSERT_AS(stream->hasErrors() || stream->numBytesWritten() % 4 == 0, "stream->numBytesWritten() % 4 == 0");

    const size_t written = stream->numBytesWritten() - prevBytesWritten;
    ZVL_ASSERT_AS(stream->hasErrors() || written == packetSize(),
                  "stream->numBytesWritten() - prevBytesWritten == packetSize()");
    return written;
}

} // namespace zvlwpx
