#pragma once

// The byte sink of every packet, index, directory and query file of the web
// export. A packet encodes itself through these typed writes only, so it
// comes out the same in memory and in a file. Values are stored
// little-endian, floats as IEEE 754 binary32, with no alignment, padding,
// count or type tag: a stream is the plain run of the values written. An
// array write stores its elements back to back without a count; a caller
// that needs one writes it first.
//
// A failed write sets the stream's error flag, which stays set until
// cleared: packets write many values in a row and the packet writers read
// the flag once after a packet, so the result of each single write is there
// for callers that stop early and may be dropped by the others.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvlwpx {

class OutputStream
{
public:
    virtual ~OutputStream() {}

    virtual bool isWritable() const = 0;
    virtual size_t numBytesWritten() const = 0;
    virtual bool hasErrors() const = 0;
    virtual void clearErrors() = 0;

    // Each write answers true when every byte was stored.
    virtual bool writeUint8(uint8_t value) = 0;
    virtual bool writeUint16(uint16_t value) = 0;
    virtual bool writeUint32(uint32_t value) = 0;
    virtual bool writeUint64(uint64_t value) = 0;
    virtual bool writeInt32(int32_t value) = 0;
    virtual bool writeFloat32(float value) = 0;
    virtual bool writeUint8Arr(const std::vector<uint8_t>& values) = 0;
    virtual bool writeUint16Arr(const std::vector<uint16_t>& values) = 0;
    virtual bool writeUint32Arr(const std::vector<uint32_t>& values) = 0;
    virtual bool writeInt16Arr(const std::vector<int16_t>& values) = 0;
};

// The streams copy values as the processor holds them; the formats are
// little-endian, so the kit builds on little-endian machines only.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the web export formats are written little-endian");

} // namespace zvlwpx
