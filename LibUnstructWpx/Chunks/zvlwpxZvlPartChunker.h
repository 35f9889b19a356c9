#pragma once

// Splits the render parts of a display feature (isosurface, isovolume, or a
// cutting plane exported without query data) into spatially compact chunks
// of at most 21000 triangles or segments, with positions, connectivity,
// fringe coordinates and world transformation in the fragment repository.
// Only the first primitive set of a drawable is exported; parts without
// usable geometry are left out silently.

#include "zvlwpxFragmentRepo.h"
#include "zvlwpxPktChunk.h"
#include "zvlwpxPktFrame.h"
#include "zvlwpxPktTypes.h"

#include "zvlArray.h"
#include "zvlMatrix4.h"
#include "zvlVector3.h"

#include <cstddef>
#include <map>
#include <memory>

namespace zvl {
class ModelBasicList;
class Part;
} // namespace zvl

namespace zvlwpx {

class ChunkVertexNumbering;

class ZvlPartChunker
{
public:
    static constexpr size_t MAX_PRIMITIVES_PER_BATCH = 21000;

    ZvlPartChunker(PktObjectType objectType, int objectIndex, int sourceIndex, zvl::ModelBasicList* parts,
                   int legendTextureFragmentIdx, const std::map<int, int>& partIndexMap);
    ~ZvlPartChunker();
    ZvlPartChunker(const ZvlPartChunker&) = delete;
    ZvlPartChunker& operator=(const ZvlPartChunker&) = delete;

    bool addChunksToFrame(PktFrame* frame, FragmentRepo* repo);
    void splitUniformGrid(const zvl::Part* part, PktFrame* frame, FragmentRepo* repo);
    void processBatch(const zvl::Part* part, PktFrame* frame, FragmentRepo* repo, const size_t* primitiveIndices,
                      size_t numPrimitivesInBatch, int transformFragmentIdx, const zvl::Mat4f& transform);
    static void setChunkBoundingBox(PktChunk* chunk, const zvl::Array<zvl::Vec3f>& vertices,
                                    const zvl::Mat4f* transform);

private:
    PktObjectType m_objectType;
    int m_objectIndex;
    int m_sourceIndex;
    zvl::ModelBasicList* m_parts;
    int m_legendTextureFragmentIdx;
    const std::map<int, int>& m_partIndexMap;
    std::unique_ptr<ChunkVertexNumbering> m_numbering;
};

} // namespace zvlwpx
