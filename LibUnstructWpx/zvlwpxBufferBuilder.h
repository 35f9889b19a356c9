#pragma once

// Appends little-endian values to a fragment's data bytes. The single pushes
// serve headers and short runs; array conversions take one block with
// appendBytes() and fill it in place, so a million elements cost one
// resize, not a million.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "fragment data is little-endian");

namespace zvlwpx {

class BufferBuilder
{
public:
    explicit BufferBuilder(std::vector<uint8_t>* bytes) : m_bytes(bytes) {}

    void reserve(size_t additionalBytes) { m_bytes->reserve(m_bytes->size() + additionalBytes); }

    void pushFloat(float value) { push(&value, sizeof(value)); }
    void pushUInt(uint32_t value) { push(&value, sizeof(value)); }
    void pushUShort(uint16_t value) { push(&value, sizeof(value)); }
    void pushUByte(uint8_t value) { m_bytes->push_back(value); }

    // Appends byteCount bytes (zero) and returns where they start; the
    // pointer is valid until the next append.
    uint8_t* appendBytes(size_t byteCount)
    {
        const size_t start = m_bytes->size();
        m_bytes->resize(start + byteCount);
        return m_bytes->data() + start;
    }

private:
    void push(const void* value, size_t width)
    {
        uint8_t* out = appendBytes(width);
        std::memcpy(out, value, width);
    }

    std::vector<uint8_t>* m_bytes;
};

} // namespace zvlwpx
