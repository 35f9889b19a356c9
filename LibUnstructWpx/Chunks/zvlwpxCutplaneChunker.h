#pragma once

// Exports the cut of a cutting plane in one frame as chunks with picking
// data. The cut polygons ("surfaces") are rebuilt from each part's cut
// triangles (consecutive triangles of one element form a fan around its
// first corner), bucketed in a uniform grid over the plane's box and walked
// into spatially compact chunks of at most 15000 surfaces; every chunk
// gets its geometry, connectivity, node counts and fringe coordinates in
// the fragment repository and a query record of its source elements.

#include "Chunks/zvlwpxCuttingPlaneChunkQueryData.h"
#include "zvlwpxFragmentRepo.h"
#include "zvlwpxPktFrame.h"

#include "zvlArray.h"
#include "zvlVector2.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class KRColorLegend;
class KRDisplayCutPlane;
class KRFeatureExtractionResult;
class KRFrame;

namespace zvlwpx {

class ChunkVertexNumbering;

class CutplaneChunker
{
public:
    static constexpr size_t MAX_PRIMITIVES_PER_BATCH = 15000;
    // A surface's node count is 8 bits: a fan of more triangles is cut into
    // surfaces of at most this many.
    static constexpr size_t MAX_TRIANGLES_PER_SURFACE = 253;

    CutplaneChunker(const KRFrame* frame, int objectIndex, int cutPlaneIndex, const KRDisplayCutPlane& cutPlane,
                    const KRColorLegend* legend, int legendTextureFragmentIdx, const std::map<int, int>& partIndexMap,
                    std::vector<CuttingPlaneChunkQueryData>* queryDataArr);
    ~CutplaneChunker();
    CutplaneChunker(const CutplaneChunker&) = delete;
    CutplaneChunker& operator=(const CutplaneChunker&) = delete;

    bool addChunksToFrame(PktFrame* frame, FragmentRepo* repo);

    // Steps, in calling order.
    void addSurface(const uint32_t* surfaceTris, size_t numIndices, int elementIndex, size_t firstTriangle);
    void splitUniformGrid(const KRFeatureExtractionResult& result, PktFrame* frame, FragmentRepo* repo,
                          uint16_t* chunkCounter, int partIndex);
    void processBatch(uint16_t chunkIndex, const KRFeatureExtractionResult& result, PktFrame* frame,
                      FragmentRepo* repo, const size_t* primitiveIndices, size_t numPrimitivesInBatch, int partIndex);
    zvl::ref<zvl::Array<zvl::Vec2f>> getFringesTextureCoordinates(const KRFeatureExtractionResult& result,
                                                                  const ChunkVertexNumbering& numbering,
                                                                  const size_t* primitiveIndices,
                                                                  size_t numPrimitivesInBatch) const;
    static int scalarTextureCoordinateMapping(const KRFeatureExtractionResult& result);
    static double getNodeScalarResult(uint32_t vertex, const KRFeatureExtractionResult& result);
    void exportElementQueryInfo(const KRFeatureExtractionResult& result, const PktFrame& frame,
                                const size_t* primitiveIndices, size_t numPrimitivesInBatch, uint16_t chunkIndex);

    size_t surfaceCount() const { return m_surfaceNodeCountArr.size(); }
    // The nodes of surface s (vertex indices of the result).
    std::vector<uint32_t> surfaceNodes(size_t s) const;

private:
    // The scalar values at a surface's corners for element-node results.
    template <typename Visit>
    void visitElementNodeValues(const KRFeatureExtractionResult& result, size_t surface, const Visit& visit) const;
    void clearSurfaces();

    const KRFrame* m_frame;
    int m_objectIndex;
    int m_cutPlaneIndex;
    const KRDisplayCutPlane& m_cutPlane;
    const KRColorLegend* m_legend;
    int m_legendTextureFragmentIdx;
    const std::map<int, int>& m_partIndexMap;
    std::vector<CuttingPlaneChunkQueryData>* m_queryDataArr;

    std::vector<int> m_surfaceElementIndexArr;
    std::vector<size_t> m_surfaceFirstTriangleArr;
    std::vector<size_t> m_surfaceStartArr;
    std::vector<uint8_t> m_surfaceNodeCountArr;
    std::vector<uint32_t> m_surfaceNodeArr;
    std::unique_ptr<ChunkVertexNumbering> m_numbering;
};

} // namespace zvlwpx
