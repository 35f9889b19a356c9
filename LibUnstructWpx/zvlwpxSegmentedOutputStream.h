#pragma once

// A memory sink that stores its bytes in a list of segments instead of one
// growing vector. A growing vector copies everything it holds each time it
// grows and, while it does, holds the old and the new block at once; a
// bundle of several hundred megabytes would then need about three times its
// size. Segments are filled in place and never move: each byte is stored
// once, and the memory held stays within one segment of the bytes written.

#include "zvlwpxBasicOutputStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvlwpx {

class SegmentedOutputStream : public BasicOutputStream
{
public:
    SegmentedOutputStream();
    ~SegmentedOutputStream() override;

    bool isWritable() const override { return true; }
    size_t numBytesWritten() const override { return m_numBytesWritten; }
    bool hasErrors() const override { return false; }
    void clearErrors() override {}

    // The bytes written, in order, as consecutive segments.
    const std::vector<std::vector<uint8_t>>& segments() const { return m_segments; }

protected:
    bool store(const void* elements, size_t elementSize, size_t elementCount) override;

private:
    std::vector<std::vector<uint8_t>> m_segments;
    size_t m_numBytesWritten;
};

} // namespace zvlwpx
