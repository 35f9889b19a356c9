#pragma once

// One low-resolution grid: the voxel approximation of one chunk of the
// first frame. Each visible cell is one 32-bit word, its linear cell index
// shifted left by 6 with its visible face bits below; with fringes, one
// signed 16-bit coordinate per visible cell follows, made by
// toCellTexCoord().

#include "zvlColor3.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvlwpx {

class OutputStream;

struct PktLowResGrid
{
    PktLowResGrid();

    // The cell coordinate of a fringe texture coordinate (u, v):
    // truncate(u * -32768) for the upper half of the texture (v > 0.5),
    // else truncate(u * 32767), kept within 16 bits.
    static int16_t toCellTexCoord(const zvl::Vec2f& texCoord);

    size_t packetSize() const;
    // Returns the bytes written, packetSize().
    size_t writeToStream(OutputStream* stream) const;

    uint32_t gridIndex;
    int32_t chunkIndex;
    uint16_t cellCountI;
    uint16_t cellCountJ;
    uint16_t cellCountK;
    float cellSizeX;
    float cellSizeY;
    float cellSizeZ;
    zvl::Vec3f origin;
    std::vector<uint32_t> visibleCellArr;
    std::vector<int16_t> cellTexCoordArr;
    int32_t textureImageFragmentIdx;
    zvl::Color3f color;
    float opacity;
};

} // namespace zvlwpx
