#include "zvlwpxSegmentedOutputStream.h"

// Segments start small and double up to 4 MiB, so a small bundle holds
// little and a large one adds at most 4 MiB of reserved room (untouched
// pages of which cost no memory).

#include <algorithm>

namespace zvlwpx {

namespace {

const size_t FIRST_SEGMENT_BYTES = 64 * 1024;
const size_t LARGEST_SEGMENT_BYTES = 4 * 1024 * 1024;

} // namespace

SegmentedOutputStream::SegmentedOutputStream() : m_numBytesWritten(0) {}

SegmentedOutputStream::~SegmentedOutputStream() = default;

bool SegmentedOutputStream::store(const void* elements, size_t elementSize, size_t elementCount)
{
    const uint8_t* next = static_cast<const uint8_t*>(elements);
    size_t byteCount = elementSize * elementCount;
    while (byteCount > 0)
    {
        if (m_segments.empty() || m_segments.back().size() == m_segments.back().capacity())
        {
            const size_t capacity =
                std::min(LARGEST_SEGMENT_BYTES, std::max(FIRST_SEGMENT_BYTES, m_numBytesWritten));
            m_segments.emplace_back();
            m_segments.back().reserve(capacity);
        }
        std::vector<uint8_t>& segment = m_segments.back();
        const size_t taken = std::min(byteCount, segment.capacity() - segment.size());
        segment.insert(segment.end(), next, next + taken);
        next += taken;
        byteCount -= taken;
        m_numBytesWritten += taken;
    }
    return true;
}

} // namespace zvlwpx
