/*
 * Passes each typed write to store() and returns its answer. Byte counts and error state are left
 * to the sink, and no bytes are swapped, so the stored order is the processor's own.
 */
#include "zvlwpxBasicOutputStream.h"

// Each typed write names its width once; the sinks see only element runs.

namespace zvlwpx {

static_assert(sizeof(float) == 4, "floats are IEEE 754 binary32");

bool BasicOutputStream::writeUint8(uint8_t value)
{
    // The pointer is to a parameter and is valid just during the call, so store() must copy the
    // bytes before it returns.
    return store(&value, sizeof(value), 1);
}

bool BasicOutputStream::writeUint16(uint16_t value)
{
    return store(&value, sizeof(value), 1);
}

bool BasicOutputStream::writeUint32(uint32_t value)
{
    return store(&value, sizeof(value), 1);
}

bool BasicOutputStream::writeUint64(uint64_t value)
{
    return store(&value, sizeof(value), 1);
}

bool BasicOutputStream::writeInt32(int32_t value)
{
    return store(&value, sizeof(value), 1);
}

bool BasicOutputStream::writeFloat32(float value)
{
    return store(&value, sizeof(value), 1);
}

bool BasicOutputStream::writeUint8Arr(const std::vector<uint8_t>& values)
{
    // An empty vector still reaches store(), with count 0 and a pointer that may be null.
    return store(values.data(), sizeof(uint8_t), values.size());
}

bool BasicOutputStream::writeUint16Arr(const std::vector<uint16_t>& values)
{
    return store(values.data(), sizeof(uint16_t), values.size());
}

bool BasicOutputStream::writeUint32Arr(const std::vector<uint32_t>& values)
{
    return store(values.data(), sizeof(uint32_t), values.size());
}

bool BasicOutputStream::writeInt16Arr(const std::vector<int16_t>& values)
{
    return store(values.data(), sizeof(int16_t), values.size());
}

} // namespace zvlwpx
