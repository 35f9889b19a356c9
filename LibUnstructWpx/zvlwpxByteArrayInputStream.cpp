#include "zvlwpxByteArrayInputStream.h"

// Each read checks its length against the bytes left before it copies, in a
// form that cannot overflow, and reports a shortfall by the condition the
// caller broke.

#include "zvlAssert.h"

#include <cstring>

namespace zvlwpx {

ByteArrayInputStream::ByteArrayInputStream(const std::vector<uint8_t>& bytes) : m_bytearr(bytes), m_offset(0) {}

void ByteArrayInputStream::take(void* out, size_t width, const char* text)
{
    const bool fits = width <= remainingBytes();
    ZVL_ASSERT_AS(fits, text);
    if (!fits) return;
    std::memcpy(out, m_bytearr.data() + m_offset, width);
    m_offset += width;
}

template <typename T>
std::vector<T> ByteArrayInputStream::takeArray(size_t elementCount, const char* text)
{
    const bool fits = elementCount <= remainingBytes() / sizeof(T);
    ZVL_ASSERT_AS(fits, text);
    if (!fits) return std::vector<T>();
    std::vector<T> values(elementCount);
    if (elementCount > 0) std::memcpy(values.data(), m_bytearr.data() + m_offset, elementCount * sizeof(T));
    m_offset += elementCount * sizeof(T);
    return values;
}

uint8_t ByteArrayInputStream::readUint8()
{
    uint8_t value = 0;
    take(&value, sizeof(value), "m_offset + 1 <= m_bytearr.size()");
    return value;
}

uint16_t ByteArrayInputStream::readUint16()
{
    uint16_t value = 0;
    take(&value, sizeof(value), "m_offset + 2 <= m_bytearr.size()");
    return value;
}

uint32_t ByteArrayInputStream::readUint32()
{
    uint32_t value = 0;
    take(&value, sizeof(value), "m_offset + 4 <= m_bytearr.size()");
    return value;
}

uint64_t ByteArrayInputStream::readUint64()
{
    uint64_t value = 0;
    take(&value, sizeof(value), "m_offset + 8 <= m_bytearr.size()");
    return value;
}

int32_t ByteArrayInputStream::readInt32()
{
    int32_t value = 0;
    take(&value, sizeof(value), "m_offset + 4 <= m_bytearr.size()");
    return value;
}

float ByteArrayInputStream::readFloat32()
{
    float value = 0.0f;
    take(&value, sizeof(value), "m_offset + 4 <= m_bytearr.size()");
    return value;
}

std::vector<uint8_t> ByteArrayInputStream::readUint8Arr(size_t elementCount)
{
    return takeArray<uint8_t>(elementCount, "m_offset + elementCount <= m_bytearr.size()");
}

std::vector<uint16_t> ByteArrayInputStream::readUint16Arr(size_t elementCount)
{
    return takeArray<uint16_t>(elementCount, "m_offset + elementCount*sizeof(zvl::ushort) <= m_bytearr.size()");
}

std::vector<int16_t> ByteArrayInputStream::readInt16Arr(size_t elementCount)
{
    return takeArray<int16_t>(elementCount, "m_offset + elementCount * sizeof(signed short) <= m_bytearr.size()");
}

std::vector<uint32_t> ByteArrayInputStream::readUint32Arr(size_t elementCount)
{
    return takeArray<uint32_t>(elementCount, "m_offset + elementCount * sizeof(zvl::uint) <= m_bytearr.size()");
}

} // namespace zvlwpx
