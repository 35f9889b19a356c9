#include "zvlwpxByteArrayOutputStream.h"

// Every write is one insert at the end of the vector.

namespace zvlwpx {

ByteArrayOutputStream::ByteArrayOutputStream() = default;

ByteArrayOutputStream::~ByteArrayOutputStream() = default;

bool ByteArrayOutputStream::store(const void* elements, size_t elementSize, size_t elementCount)
{
    const size_t byteCount = elementSize * elementCount;
    if (byteCount == 0) return true;
    const uint8_t* first = static_cast<const uint8_t*>(elements);
    m_byteArray.insert(m_byteArray.end(), first, first + byteCount);
    return true;
}

} // namespace zvlwpx
