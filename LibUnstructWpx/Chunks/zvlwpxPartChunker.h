#pragma once

// Turns one display part of one frame into the chunk records of a frame
// packet, the arrays they name going to the fragment repository (stored
// once however often they recur).
//
// Surfaces are rebuilt into element-face polygons and cut into spatially
// compact batches of 15000 polygons; which polygons form which chunk is
// kept per part in the part chunk cache, so every frame of an export and
// every mirror copy of a part replays the same split and only per-frame
// data (displaced positions, normals, fringe coordinates, transformation)
// differs. Lines, points, the outline mesh and beams drawn as solids go out
// as one chunk each; parts not drawn as surfaces go out from their render
// parts.
//
// Sources: this file holds the entry, the cache decision and one surface
// batch; ...Surfaces.cpp the sharp-edge split, the face polygons and the
// spatial batching; ...Lines.cpp the single chunks.

#include "Chunks/zvlwpxPartChunkData.h"
#include "zvlwpxFragmentRepo.h"
#include "zvlwpxPktChunk.h"
#include "zvlwpxPktFrame.h"
#include "zvlwpxPktTypes.h"

#include "zvlArray.h"
#include "zvlMatrix4.h"
#include "zvlRef.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class KRDataFEMElements;
class KRFrameGenerator;
class KRPart;

namespace zvl {
class ModelBasicList;
}

namespace zvlwpx {

class ChunkVertexNumbering;

class PartChunker
{
public:
    static constexpr size_t MAX_PRIMITIVES_PER_BATCH = 15000;
    // The chunk index of a batch that makes a new chunk.
    static constexpr size_t NEW_CHUNK = static_cast<size_t>(-1);
    // Slots of one element face while its polygon is gathered.
    static constexpr size_t FACE_SLOT_COUNT = 256;

    PartChunker(KRPart* part, int objectIndex, int geometryIndex, PartChunkCache* partChunkCache);
    ~PartChunker();
    PartChunker(const PartChunker&) = delete;
    PartChunker& operator=(const PartChunker&) = delete;

    // Appends all chunks of the part; extraTransformation (null for none) is
    // the mirror matrix of a mirrored copy. False when a step failed.
    [[nodiscard]] bool addChunksToFrame(PktFrame* frame, FragmentRepo* repo, const zvl::Mat4d* extraTransformation);

    // One surface chunk of the listed primitives; chunkIndex is the stored
    // chunk being replayed, or NEW_CHUNK (then recorded in partChunkData).
    void processBatch(PktFrame* frame, FragmentRepo* repo, const size_t* primitiveIndices,
                      size_t numPrimitivesInBatch, PartChunkData* partChunkData, size_t chunkIndex);
    // Resets the box and adds the vertices, transformed as points when a
    // matrix is given.
    static void setChunkBoundingBox(PktChunk* chunk, const zvl::Array<zvl::Vec3f>& vertices,
                                    const zvl::Mat4f* transformation);
    void addPartTextureImage(FragmentRepo* repo);
    void generatePerVertexFringesTextureCoordinates(const PartChunkData& partChunkData);
    // The batch's fringe coordinates as the part's fringe mapping lays them
    // out; null when there are none.
    zvl::ref<zvl::Array<zvl::Vec2f>> getFringesTextureCoordinates(const PartChunkData& partChunkData,
                                                                  const ChunkVertexNumbering& numbering,
                                                                  const size_t* primitiveIndices,
                                                                  size_t numPrimitivesInBatch) const;
    // The part texture's coordinates of these vertices; null when none.
    zvl::ref<zvl::Array<zvl::Vec2f>> getTextureCoordinates(const zvl::Array<zvl::Vec3f>& vertices,
                                                           const zvl::Array<zvl::Vec3f>* normals) const;
    PktTextureCoordinateMapping partTextureCoordinateMapping() const;

    // Surface polygons and spatial batching.
    void generateSharpEdgeVerticesIfNeeded(PartChunkData* partChunkData);
    bool addSurfacesToFrame(PktFrame* frame, FragmentRepo* repo, PartChunkData* partChunkData);
    // Appends the polygon of the set slots of one face (FACE_SLOT_COUNT
    // each); false when fewer than 3 are set and the face is dropped.
    static bool addSurface(uint32_t* surfaceVertexMap, int numSurfaceConnects, int32_t elementIndex,
                           uint8_t elementFace, PartChunkData* partChunkData, uint32_t* surfaceOriginalVertexMap);
    bool splitUniformGrid(PktFrame* frame, FragmentRepo* repo, PartChunkData* partChunkData);

    // Single chunks.
    bool addLinesToFrame(PktFrame* frame, FragmentRepo* repo);
    bool addPointsToFrame(PktFrame* frame, FragmentRepo* repo);
    bool addOutlineMeshToFrame(PktFrame* frame, FragmentRepo* repo);
    bool addChunksToFrameFromTesselatedExpandedElements(PktFrame* frame, FragmentRepo* repo);
    bool addZvlParts(zvl::ModelBasicList* parts, PktFrame* frame, FragmentRepo* repo, PartChunkData* partChunkData);
    // Not used by the export: one unsplit chunk of all surface primitives,
    // and one of the part's whole triangle index data.
    bool createSingleChunk(PktFrame* frame, FragmentRepo* repo, PartChunkData* partChunkData);
    bool addVizTriangles(PktFrame* frame, FragmentRepo* repo);

    int transformationFragmentIdx() const { return m_transformationFragmentIdx; }
    int textureImageFragmentIdx() const { return m_textureImageFragmentIdx; }

private:
    // Points or lines of the part's index data as one chunk.
    bool addLinesOrPoints(PktFrame* frame, FragmentRepo* repo, bool lines);
    // A chunk record with the part's identity filled in.
    PktChunk newPartChunk() const;
    // The chunker's transformation for the box, or null.
    const zvl::Mat4f* boxTransformation() const;
    bool texturingOn() const;
    // The part's surface triangles over node indices, with their source
    // elements and local faces: from the part's own display data, or null
    // when it lacks them; extracted from the elements as the display does.
    zvl::ref<zvl::Array<unsigned int>> ownNodeTriangles(zvl::Array<unsigned int>* sourceElements,
                                                        zvl::Array<unsigned char>* surfaceIndices) const;
    zvl::ref<zvl::Array<unsigned int>> extractNodeTriangles(const KRDataFEMElements& elements,
                                                            const KRFrameGenerator& generator,
                                                            zvl::Array<unsigned int>* sourceElements,
                                                            zvl::Array<unsigned char>* surfaceIndices) const;
    // Per-vertex fringe coordinates over the split vertices of the data
    // when it has them and fringes are mapped to nodes, else over the
    // part's own vertices (data may be null); null without fringes.
    zvl::ref<zvl::Array<zvl::Vec2f>> perVertexFringesTextureCoordinates(const PartChunkData* partChunkData,
                                                                        bool* overSplitVertices) const;
    bool fringesShown() const;
    // The re-indexing map over a source vertex array, kept between batches.
    ChunkVertexNumbering& numberingFor(size_t sourceVertexCount);

    KRPart* m_part;
    int32_t m_objectIndex;
    uint16_t m_geometryIndex;
    int32_t m_transformationFragmentIdx;
    zvl::Mat4f m_transformationMatrix;
    int32_t m_textureImageFragmentIdx;
    zvl::ref<zvl::Array<zvl::Vec2f>> m_fringesTexCoordArr;
    // The coordinates belong to the split vertices of a sharp-edge split,
    // not to the part's own vertex array.
    bool m_fringesOverSplitVertices;
    // The mirror matrix of the latest addChunksToFrame call, when it had
    // one.
    bool m_hasExtraTransformation;
    zvl::Mat4d m_extraTransformation;
    zvl::ref<PartChunkCache> m_partChunkCache;
    std::unique_ptr<ChunkVertexNumbering> m_numbering;
};

} // namespace zvlwpx
