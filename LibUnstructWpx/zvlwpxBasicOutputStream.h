#pragma once

// The typed writes of an output stream, once for all sinks: every value and
// array write becomes one store() of elements of one size, which the memory
// and file sinks implement. A value is one element; an array is its
// elements in a row.

#include "zvlwpxOutputStream.h"

namespace zvlwpx {

class BasicOutputStream : public OutputStream
{
public:
    bool writeUint8(uint8_t value) final;
    bool writeUint16(uint16_t value) final;
    bool writeUint32(uint32_t value) final;
    bool writeUint64(uint64_t value) final;
    bool writeInt32(int32_t value) final;
    bool writeFloat32(float value) final;
    bool writeUint8Arr(const std::vector<uint8_t>& values) final;
    bool writeUint16Arr(const std::vector<uint16_t>& values) final;
    bool writeUint32Arr(const std::vector<uint32_t>& values) final;
    bool writeInt16Arr(const std::vector<int16_t>& values) final;

protected:
    // Stores elementCount elements of elementSize bytes each, as the
    // processor holds them; true when all were stored.
    virtual bool store(const void* elements, size_t elementSize, size_t elementCount) = 0;
};

} // namespace zvlwpx
