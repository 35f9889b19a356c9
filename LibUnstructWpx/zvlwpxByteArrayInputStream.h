#pragma once

// Reads back what a ByteArrayOutputStream wrote, with the same typed
// operations: little-endian values and element runs without counts. The
// stream refers to the caller's vector, which must stay alive and unchanged.
// A read needs its bytes to be there; one that would pass the end is
// reported, reads nothing, leaves the position where it was and gives 0 or
// an empty vector.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvlwpx {

class ByteArrayInputStream
{
public:
    explicit ByteArrayInputStream(const std::vector<uint8_t>& bytes);

    uint8_t readUint8();
    uint16_t readUint16();
    uint32_t readUint32();
    uint64_t readUint64();
    int32_t readInt32();
    float readFloat32();

    std::vector<uint8_t> readUint8Arr(size_t elementCount);
    std::vector<uint16_t> readUint16Arr(size_t elementCount);
    std::vector<int16_t> readInt16Arr(size_t elementCount);
    std::vector<uint32_t> readUint32Arr(size_t elementCount);

    size_t offset() const { return m_offset; }
    size_t remainingBytes() const { return m_bytearr.size() - m_offset; }

private:
    // Copies `width` bytes to `out` and advances, or reports with `text` and
    // leaves `out` as it is.
    void take(void* out, size_t width, const char* text);
    template <typename T>
    std::vector<T> takeArray(size_t elementCount, const char* text);

    const std::vector<uint8_t>& m_bytearr;
    size_t m_offset;
};

} // namespace zvlwpx
