#pragma once

// Approximates one exported chunk by the cubic cells of a BoxifyGrid, for
// the low-resolution preview of the first frame. The chunk's geometry is
// read back from the fragment repository: the records' source arrays (not
// the quantised bytes), its transformation applied when it is not the
// identity. Vertices are sampled as points unless the chunk's texture
// coordinates are per element; polygons of three or more nodes are fanned
// into triangles and sampled; points and segments add their vertices only.

#include "zvlwpxFragmentRepo.h"
#include "zvlwpxPktChunk.h"

#include "zvlArray.h"
#include "zvlBoundingBox.h"
#include "zvlBoxifyGrid.h"
#include "zvlVector2.h"

#include <cstddef>
#include <vector>

namespace zvlwpx {

class PartChunkBoxifier
{
public:
    enum Mode
    {
        GEOMETRY_ONLY = 0,
        WITH_TEXCOORDS = 1
    };

    explicit PartChunkBoxifier(Mode mode);

    // Lays the grid over the box (see zvl::BoxifyGrid::initializeOver).
    void initialize(const zvl::BoundingBox& domainBoundingBox, size_t numCellsAlongMaxExtent, double minCellSize);
    // Samples the chunk's primitives. With per-cell texture coordinates a
    // sample carries the chunk's coordinate for it (0 when the chunk has
    // none): a vertex its own (per-node coordinates), a triangle that of its
    // primitive's first vertex, its primitive or its primitive's first
    // corner, as the chunk's mapping says.
    void addGeometry(const PktChunk& chunk, const FragmentRepo& fragmentRepo);

    size_t visibleCellFaces(std::vector<unsigned int>* cellIndices, std::vector<zvl::BoxifyGrid::FaceSet>* cellFaces,
                            std::vector<zvl::Vec2f>* cellTexCoords) const;
    void generateVisibleCellFaces(zvl::Array<unsigned int>* cellIndices, zvl::Array<unsigned char>* faceBits,
                                  zvl::Array<zvl::Vec2f>* texCoords) const;
    const zvl::BoxifyGrid& grid() const { return m_grid; }
    Mode mode() const { return m_mode; }

private:
    Mode m_mode;
    zvl::BoxifyGrid m_grid;
};

} // namespace zvlwpx
