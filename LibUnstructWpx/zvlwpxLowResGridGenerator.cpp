/*
 * Prepares a coarse preview of a frame: light part chunks are listed for display as they are, and
 * the others, outlines excepted, become voxel grids. buildLowResGridPackets drives the work,
 * taking triangle counts, part boxes and colours from the frame set and handing each chunk with
 * the fragment repository to a boxifier, whose visible cells it packs into a grid packet. The
 * chunks' arrays must therefore be in the repository beforehand. Each grid and its directory entry
 * are appended together, so the two lists grow in step.
 */
#include "zvlwpxLowResGridGenerator.h"

// Two passes over the frame's chunks: the union of the boxes of the chunks
// that become grids bounds the smallest cell (1/4000 of its largest
// extent), then each chunk is classified and, for a grid, boxified over its
// domain and its visible cells encoded one word each (cell index << 6 |
// face bits). Chunks whose boxes have no extent together would give a cell
// size of 0, which no grid can be laid with: a domain without extent then
// gets a single cell.

#include "zvlwpxPartChunkBoxifier.h"

#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayModel/KROPartAttributes.h"
#include "DisplayModel/KROPartMaterial.h"
#include "DisplayModel/KROScalarAttributes.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"

#include <algorithm>
#include <cmath>

namespace zvlwpx {

namespace {

double lowResLargestExtent(const zvl::BoundingBox& box)
{
    // An empty union of boxes yields 0 here, and with it a minimum cell size of 0 that the grid
    // loop has to replace.
    if (!box.isValid()) return 0.0;
    const zvl::Vec3d extent = box.extent();
    double largest = extent.x();
    if (extent.y() > largest) largest = extent.y();
    if (extent.z() > largest) largest = extent.z();
    return largest;
}

} // namespace

LowResGridGenerator::LowResGridGenerator(const KRFrameSet& frameSet, const FragmentRepo& fragmentRepo)
    : m_lowResTriangleCountThreshold(10000), m_numCellsAlongMaxExtent(80), m_frameSet(frameSet),
      m_fragmentRepo(fragmentRepo)
{
}

// The order of the tests matters: an outline is dropped whatever its object type, and anything
// that is not a part becomes a grid whatever its size. A part whose frame, index or geometry
// cannot be resolved falls back to full resolution. With the threshold of 10000, a part of 9999
// triangles is shown in full and one of 10000 becomes a grid.
int LowResGridGenerator::whichLowResRepresentationForChunk(const PktChunk& chunk, unsigned int frameIndex) const
{
    if (chunk.isOutlineMesh == 1) return NOT_SHOWN;
    if (chunk.objectType != PktObjectType::PART) return VOXEL_GRID;
    const bool frameExists = static_cast<int>(frameIndex) < m_frameSet.GetNumFrames();
    ZVL_ASSERT_AS(frameExists, "krFrame");
    if (!frameExists) return FULL_RESOLUTION;
    const KRFrame* frame = m_frameSet.GetFrame(static_cast<int>(frameIndex));
    const KRPart* part = frame && chunk.partIndex >= 0 && chunk.partIndex < frame->GetNumParts()
                                 ? frame->GetPart(chunk.partIndex)
                                 : nullptr;
    const KRVizDataIFS* ifs = part ? part->GetVizDataIFS() : nullptr;
    if (!ifs) return FULL_RESOLUTION;
    return ifs->triangleCount() < m_lowResTriangleCountThreshold ? FULL_RESOLUTION : VOXEL_GRID;
}

// For a part this is the box of the whole part, not of the chunk, so chunks with the same
// partIndex are laid over the same domain. The caller checks the result with isValid and uses the
// chunk's own box when the part supplies none.
zvl::BoundingBox LowResGridGenerator::sourcePartBoundingBoxFromChunk(const PktChunk& chunk,
                                                                     unsigned int frameIndex) const
{
    const bool frameExists = static_cast<int>(frameIndex) < m_frameSet.GetNumFrames();
    ZVL_ASSERT_AS(frameExists, "frame");
    if (!frameExists || chunk.objectType != PktObjectType::PART) return chunk.boundingBox;
    const KRFrame* frame = m_frameSet.GetFrame(static_cast<int>(frameIndex));
    const KRPart* part = frame && chunk.partIndex >= 0 && chunk.partIndex < frame->GetNumParts()
                                 ? frame->GetPart(chunk.partIndex)
                                 : nullptr;
    KRBox box;
    if (!part || !part->GetBoundingBox(&box, false, true)) return zvl::BoundingBox();
    return KRZvlConvertApi::toBoundingBox(box);
}

void LowResGridGenerator::setPartLook(const PktChunk& chunk, PktLowResGrid* grid) const
{
    const KRFrameSetPartAttributes* partAttr =
            chunk.partIndex >= 0 && chunk.partIndex < m_frameSet.GetNumParts() ? m_frameSet.GetPartAttributes(chunk.partIndex)
                                                                                : nullptr;
    // Without attributes the grid keeps the colour and opacity it was constructed with.
    ZVL_ASSERT_RETURN(partAttr, );
    const KRRGBColor& colour = partAttr->GetMaterial().GetColor();
    grid->color = zvl::Color3f(colour.r, colour.g, colour.b);
    const KRFrameGenerator* generator = m_frameSet.GetGenerator();
    // The material colour set above is replaced when fringes are on and a fringe result is in
    // effect for the part. The byte channels are scaled to 0..1, so 51 becomes 0.2.
    if (partAttr->GetScalarAttributes().GetFringes() && generator &&
        generator->GetEffectiveFringesResultID(partAttr->GetFrameSetPartIdent()).iID != -1)
    {
        const KRByteColor& undefined = partAttr->GetScalarAttributes().GetAllUndefinedColor();
        grid->color = zvl::Color3f(undefined.r / 255.0f, undefined.g / 255.0f, undefined.b / 255.0f);
    }
    // The material's alpha counts only when the part is flagged transparent; otherwise the grid is
    // fully opaque.
    grid->opacity = partAttr->GetPartAttributes().GetTransparent() ? partAttr->GetMaterial().GetAlpha() / 255.0f : 1.0f;
}

void LowResGridGenerator::buildLowResGridPackets(const PktFrame& frame, PktLowResGridDirectory* directory,
                                                 std::vector<PktLowResGrid>* grids) const
{
    ZVL_ASSERT_RETURN(directory && grids, );
    directory->frameIndex = frame.frameIndex;
    directory->sizeUnit = 10;
    // Both directory lists are emptied, but grids is only appended to, so it must come in empty if
    // its positions are to match gridInfoArr.
    directory->gridInfoArr.clear();
    directory->fullResChunkIndexArr.clear();

    // The classes are kept for the second loop, because the minimum cell size must be known before
    // the first grid is laid and depends on all grid chunks.
    std::vector<int> representations(frame.chunkArr.size());
    zvl::BoundingBox gridChunks;
    for (size_t c = 0; c < frame.chunkArr.size(); ++c)
    {
        representations[c] = whichLowResRepresentationForChunk(frame.chunkArr[c], frame.frameIndex);
        if (representations[c] == VOXEL_GRID && frame.chunkArr[c].boundingBox.isValid())
            gridChunks.add(frame.chunkArr[c].boundingBox);
    }
    // 80 * 50 = 4000, so a union 8000 long gives a minimum of 2. A domain 400 long asks for cells
    // of 400 / 80 = 5, above the minimum, while one 80 long asks for 1, below it.
    const double minCellSize =
            lowResLargestExtent(gridChunks) / static_cast<double>(m_numCellsAlongMaxExtent * 50);

    uint32_t gridCount = 0;
    for (size_t c = 0; c < frame.chunkArr.size(); ++c)
    {
        const PktChunk& chunk = frame.chunkArr[c];
        if (representations[c] == FULL_RESOLUTION) directory->fullResChunkIndexArr.push_back(static_cast<uint32_t>(c));
        if (representations[c] != VOXEL_GRID) continue;
        zvl::BoundingBox domain = sourcePartBoundingBoxFromChunk(chunk, frame.frameIndex);
        if (!domain.isValid()) domain = chunk.boundingBox;
        // A chunk that has no box has nothing to approximate.
        if (!domain.isValid()) continue;
        double cellFloor = minCellSize;
        // Writing the test as not greater than 0 also catches a NaN extent, which a test for <= 0
        // would let through. A domain without extent keeps a positive minimum: with 2 the maximum
        // of 0 and 2 passes. If both are 0, or the minimum is not finite, 1.0 takes over.
        if (!(std::max(lowResLargestExtent(domain) / static_cast<double>(m_numCellsAlongMaxExtent), cellFloor) > 0.0) ||
            !std::isfinite(cellFloor))
            cellFloor = 1.0;

        PartChunkBoxifier boxifier(chunk.texCoordArrFragmentIdx >= 0 ? PartChunkBoxifier::WITH_TEXCOORDS
                                                                     : PartChunkBoxifier::GEOMETRY_ONLY);
        boxifier.initialize(domain, m_numCellsAlongMaxExtent, cellFloor);
        boxifier.addGeometry(chunk, m_fragmentRepo);
        zvl::Array<unsigned int> cellIndices;
        zvl::Array<unsigned char> faceBits;
        zvl::Array<zvl::Vec2f> texCoords;
        boxifier.generateVisibleCellFaces(&cellIndices, &faceBits, &texCoords);

        PktLowResGrid grid;
        // Counts only the grids really made: a chunk skipped above uses up no number, so
        // chunkIndex is what links a grid to its chunk.
        grid.gridIndex = gridCount++;
        grid.chunkIndex = static_cast<int32_t>(c);
        const zvl::BoxifyGrid& boxGrid = boxifier.grid();
        grid.cellCountI = static_cast<uint16_t>(boxGrid.cellCountI());
        grid.cellCountJ = static_cast<uint16_t>(boxGrid.cellCountJ());
        grid.cellCountK = static_cast<uint16_t>(boxGrid.cellCountK());
        grid.cellSizeX = grid.cellSizeY = grid.cellSizeZ = pktToFloat32(boxGrid.cellSize());
        grid.origin = zvl::Vec3f(pktToFloat32(boxGrid.origin().x()), pktToFloat32(boxGrid.origin().y()),
                                 pktToFloat32(boxGrid.origin().z()));
        grid.visibleCellArr.resize(cellIndices.size());
        for (size_t v = 0; v < cellIndices.size(); ++v)
        {
            const unsigned char bits = v < faceBits.size() ? faceBits[v] : 0;
            ZVL_ASSERT_AS(bits != 0, "facesBits != 0");
            // Cell 5 with face bits 000101 becomes 5 * 64 + 5 = 325. The shift leaves 26 bits for
            // the cell index, ample for 80 cells along each axis, which make 512000.
            grid.visibleCellArr[v] = (cellIndices[v] << 6) | (bits & 0x3Fu);
        }
        grid.textureImageFragmentIdx = chunk.textureImageFragmentIdx;
        if (chunk.objectType == PktObjectType::PART) setPartLook(chunk, &grid);
        if (boxifier.mode() == PartChunkBoxifier::WITH_TEXCOORDS)
        {
            grid.cellTexCoordArr.resize(texCoords.size());
            for (size_t t = 0; t < texCoords.size(); ++t) grid.cellTexCoordArr[t] = PktLowResGrid::toCellTexCoord(texCoords[t]);
        }
        PktGridInfo info;
        // Centre and radius describe the chunk itself, not the part-wide domain its grid was laid
        // over. A chunk without a box takes the domain's centre and radius 0.
        const zvl::Vec3d centre = chunk.boundingBox.isValid() ? chunk.boundingBox.center() : domain.center();
        info.center = zvl::Vec3f(pktToFloat32(centre.x()), pktToFloat32(centre.y()), pktToFloat32(centre.z()));
        info.radius = pktToFloat32(chunk.boundingBox.isValid() ? chunk.boundingBox.radius() : 0.0);
        // The size is taken once the grid's arrays are filled and before std::move hands them
        // over.
        info.sizeInUnits = pktSizeInUnits(grid.packetSize(), directory->sizeUnit);
        grids->push_back(std::move(grid));
        directory->gridInfoArr.push_back(info);
    }
}

} // namespace zvlwpx
