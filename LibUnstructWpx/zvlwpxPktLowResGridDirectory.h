#pragma once

// The directory of the first frame's low-resolution grids: per grid the
// sphere of the chunk it stands for and its packet size in units, and the
// chunks that the preview shows at full resolution instead.

#include "zvlVector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvlwpx {

class OutputStream;

// 18 bytes in the directory packet.
struct PktGridInfo
{
    PktGridInfo();

    static constexpr size_t PACKET_SIZE = 18;
    void writeToStream(OutputStream* stream) const;

    zvl::Vec3f center;
    float radius;
    uint16_t sizeInUnits;
};

struct PktLowResGridDirectory
{
    PktLowResGridDirectory();

    size_t packetSize() const;
    void writeToStream(OutputStream* stream) const;

    uint32_t frameIndex;
    uint32_t sizeUnit;
    std::vector<PktGridInfo> gridInfoArr;
    std::vector<uint32_t> fullResChunkIndexArr;
};

} // namespace zvlwpx
