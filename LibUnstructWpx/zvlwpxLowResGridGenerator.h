#pragma once

// The coarse preview of the first frame: every large chunk (of a model part
// with 10000 triangles or more, and every feature chunk) is replaced by the
// visible cell faces of a voxel grid of at most 80 cells along its domain's
// longest side; small chunks are named for display at full resolution and
// outline-mesh chunks are left out. All grids of one part share one cell
// lattice over the whole part's box.

#include "zvlwpxFragmentRepo.h"
#include "zvlwpxPktChunk.h"
#include "zvlwpxPktFrame.h"
#include "zvlwpxPktLowResGrid.h"
#include "zvlwpxPktLowResGridDirectory.h"

#include "zvlBoundingBox.h"

#include <cstddef>
#include <vector>

class KRFrameSet;

namespace zvlwpx {

class LowResGridGenerator
{
public:
    enum Representation
    {
        NOT_SHOWN = 0,
        FULL_RESOLUTION = 1,
        VOXEL_GRID = 2
    };

    LowResGridGenerator(const KRFrameSet& frameSet, const FragmentRepo& fragmentRepo);

    void buildLowResGridPackets(const PktFrame& frame, PktLowResGridDirectory* directory,
                                std::vector<PktLowResGrid>* grids) const;
    int whichLowResRepresentationForChunk(const PktChunk& chunk, unsigned int frameIndex) const;
    zvl::BoundingBox sourcePartBoundingBoxFromChunk(const PktChunk& chunk, unsigned int frameIndex) const;

private:
    // Colour and opacity of a model part chunk's grid.
    void setPartLook(const PktChunk& chunk, PktLowResGrid* grid) const;

    size_t m_lowResTriangleCountThreshold;
    size_t m_numCellsAlongMaxExtent;
    const KRFrameSet& m_frameSet;
    const FragmentRepo& m_fragmentRepo;
};

} // namespace zvlwpx
