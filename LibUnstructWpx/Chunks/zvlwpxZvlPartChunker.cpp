/*
 * Turns the triangle and line parts of a model list into chunks appended to a frame.
 * addChunksToFrame goes through the parts, splitUniformGrid registers a part's transformation and
 * groups its primitives, and processBatch makes one chunk of each group. A chunk holds no arrays,
 * only indices of fragments in the repository, with -1 where no record was obtained. Both steps
 * look up the drawable through the same helper, so they agree on the primitive set and its nodes
 * per primitive. One vertex numbering serves all batches and is restarted for each.
 */
#include "Chunks/zvlwpxZvlPartChunker.h"

// Each render part is bucketed by the first vertex of its primitives in a
// uniform grid of about 100 cells along its largest extent and walked into
// batches (ChunkGridWalk, a new walk from the next untaken cell after each
// batch). A batch keeps only the vertices it uses, numbered in ascending
// source order; the box is in world coordinates while the positions keep
// the part's own. The primitive set's indices are read once per part.

#include "Chunks/zvlwpxChunkGridWalk.h"
#include "Chunks/zvlwpxChunkVertexNumbering.h"
#include "Chunks/zvlwpxPartChunker.h"

#include "KROZvlPartSourceInfo.h"

#include "zvlAssert.h"
#include "zvlCollection.h"
#include "zvlDrawableGeo.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "zvlTransform.h"
#include "zvlUniformGrid.h"

#include <algorithm>

namespace zvlwpx {

namespace {

// The drawable of a part that can be chunked, with its primitive set 0 and
// nodes per primitive; null when the part has none.
const zvl::DrawableGeo* zvlChunkableDrawable(const zvl::Part* part, const zvl::PrimitiveSet** primSet,
                                            size_t* nodesPerPrimitive)
{
    const zvl::DrawableGeo* geo = part ? part->drawable() : nullptr;
    // The outputs are set only further down, so a caller may use them only when the result is not
    // null.
    if (!geo || geo->primitiveSetCount() == 0 || geo->faceCount() == 0) return nullptr;
    *primSet = geo->primitiveSet(0);
    ZVL_ASSERT_AS(*primSet, "primSet");
    if (!*primSet || geo->vertexArray().isNull()) return nullptr;
    const zvl::PrimitiveType type = (*primSet)->primitiveType();
    ZVL_ASSERT_AS(type == zvl::PT_TRIANGLES || type == zvl::PT_LINES,
                  "primitiveType == zvl::PT_TRIANGLES || primitiveType == zvl::PT_LINES");
    // Only these two types pass, because the callers find primitive p at index p *
    // nodesPerPrimitive, which needs a fixed number of independent corners per primitive.
    if (type != zvl::PT_TRIANGLES && type != zvl::PT_LINES) return nullptr;
    *nodesPerPrimitive = type == zvl::PT_TRIANGLES ? 3 : 2;
    return geo;
}

} // namespace

// The part list is kept as a plain pointer and the index map as a reference, so both must outlive
// the chunker.
ZvlPartChunker::ZvlPartChunker(PktObjectType objectType, int objectIndex, int sourceIndex, zvl::ModelBasicList* parts,
                               int legendTextureFragmentIdx, const std::map<int, int>& partIndexMap)
    : m_objectType(objectType),
      m_objectIndex(objectIndex),
      m_sourceIndex(sourceIndex),
      m_parts(parts),
      m_legendTextureFragmentIdx(legendTextureFragmentIdx),
      m_partIndexMap(partIndexMap)
{
}

// Defined here because the header only forward-declares ChunkVertexNumbering, and the unique_ptr
// needs the complete type to delete it.
ZvlPartChunker::~ZvlPartChunker() = default;

bool ZvlPartChunker::addChunksToFrame(PktFrame* frame, FragmentRepo* repo)
{
    ZVL_ASSERT_RETURN(frame, false);
    ZVL_ASSERT_RETURN(repo, false);
    // No list means nothing to export, which counts as success; a part that yields no chunk does
    // not change the result either.
    if (!m_parts) return true;
    zvl::Collection<zvl::Part> parts;
    m_parts->allParts(&parts);
    for (size_t i = 0; i < parts.size(); ++i) splitUniformGrid(parts.at(i), frame, repo);
    return true;
}

void ZvlPartChunker::splitUniformGrid(const zvl::Part* part, PktFrame* frame, FragmentRepo* repo)
{
    const zvl::PrimitiveSet* primSet = nullptr;
    size_t nodesPerPrimitive = 0;
    const zvl::DrawableGeo* geo = zvlChunkableDrawable(part, &primSet, &nodesPerPrimitive);
    if (!geo) return;

    int transformFragmentIdx = -1;
    zvl::Mat4f transform;
    if (const zvl::Transform* partTransform = part->transform())
    {
        // Registered once per part, before the walk, so that all chunks of the part refer to the
        // same transformation fragment.
        const zvl::Mat4d& world = partTransform->worldTransform();
        const FragmentRecord* record = repo->getOrCreateMat4(world, zvl::String("geoTrans"));
        transformFragmentIdx = record ? record->fragmentIndex() : -1;
        transform = zvl::Mat4f(world);
    }

    const zvl::BoundingBox& box = part->boundingBox();
    const zvl::Vec3d extent = box.isValid() ? box.extent() : zvl::Vec3d(0.0, 0.0, 0.0);
    const double largest = std::max(extent.x(), std::max(extent.y(), extent.z()));
    // The smaller count keeps whole primitives within the index data: 10 indices of triangles give
    // at most 10 / 3 = 3 primitives, and the odd index is left out.
    const size_t primitiveCount = std::min(primSet->faceCount(), primSet->indexCount() / nodesPerPrimitive);
    const zvl::Array<zvl::Vec3f>& vertices = *geo->vertexArray();
    // A box without extent (cell size 0) is one cell for everything.
    zvl::UniformGrid grid;
    // A part of 50 x 20 x 5 gets cells of 50 / 100 = 0.5, the same size in all three directions.
    grid.initialize(box, largest / 100.0);
    grid.reservePrimitives(primitiveCount);
    for (size_t p = 0; p < primitiveCount; ++p)
    {
        const unsigned int v = primSet->index(p * nodesPerPrimitive);
        // A primitive whose first vertex is out of range is filed at the origin, so it still lands
        // in a batch; the position decides only the grouping.
        grid.addPrimitive(v < vertices.size() ? vertices[v] : zvl::Vec3f(0.0f, 0.0f, 0.0f), p);
    }
    // With at most 21000 primitives in a batch, a part of 50000 triangles gives three chunks or
    // more.
    ChunkGridWalk walk(grid, MAX_PRIMITIVES_PER_BATCH, ChunkGridWalk::RESTART_AT_NEXT_CELL);
    walk.run([&](const size_t* primitives, size_t count) {
        processBatch(part, frame, repo, primitives, count, transformFragmentIdx, transform);
    });
}

void ZvlPartChunker::processBatch(const zvl::Part* part, PktFrame* frame, FragmentRepo* repo,
                                  const size_t* primitiveIndices, size_t numPrimitivesInBatch,
                                  int transformFragmentIdx, const zvl::Mat4f& transform)
{
    ZVL_ASSERT_RETURN(primitiveIndices, );
    ZVL_ASSERT_RETURN(numPrimitivesInBatch > 0, );
    ZVL_ASSERT_RETURN(frame && repo, );
    const zvl::PrimitiveSet* primSet = nullptr;
    size_t nodesPerPrimitive = 0;
    const zvl::DrawableGeo* geo = zvlChunkableDrawable(part, &primSet, &nodesPerPrimitive);
    if (!geo) return;
    const zvl::Array<zvl::Vec3f>& sourceVertices = *geo->vertexArray();
    const size_t numSrcVertices = sourceVertices.size();
    ZVL_ASSERT_RETURN(numSrcVertices > 0, );

    // Created by the first batch and reused for later parts too, whose vertex counts can differ;
    // startBatch is therefore given the count of the current part.
    if (!m_numbering) m_numbering.reset(new ChunkVertexNumbering(numSrcVertices));
    ChunkVertexNumbering& numbering = *m_numbering;
    numbering.startBatch(numSrcVertices);
    const size_t indexCount = primSet->indexCount();
    std::vector<uint32_t> corners;
    corners.reserve(numPrimitivesInBatch * nodesPerPrimitive);
    for (size_t n = 0; n < numPrimitivesInBatch; ++n)
    {
        for (size_t j = 0; j < nodesPerPrimitive; ++j)
        {
            const size_t at = primitiveIndices[n] * nodesPerPrimitive + j;
            // An index past the end becomes vertex 0 instead of being dropped, so the corner list
            // keeps exactly nodesPerPrimitive entries per primitive.
            const uint32_t v = at < indexCount ? primSet->index(at) : 0u;
            numbering.mark(v);
            corners.push_back(v);
        }
    }
    // Must follow the last mark and precede the connectivity and gather calls, which rely on the
    // new numbers. Corners 7, 2, 9, 2, 12, 9 use vertices 2, 7, 9 and 12, which become 0 to 3, so
    // the connectivity reads 1, 0, 2, 0, 3, 2.
    numbering.number();

    PktChunk chunk;
    chunk.objectType = m_objectType;
    chunk.objectIndex = m_objectIndex;
    chunk.connectsFragmentIdx =
            numbering.registerConnectivity(repo, corners, zvl::String("CutUSConn"), zvl::String("CutUIConn"));
    zvl::ref<zvl::Array<zvl::Vec3f>> positions = numbering.gather(sourceVertices);
    const FragmentRecord* positionRecord =
            repo->getOrCreateVec3Arr(positions.p(), PktPackingType::FLOAT_AS_USHORT, zvl::String());
    chunk.vertexArrFragmentIdx = positionRecord ? positionRecord->fragmentIndex() : -1;
    // Without texture coordinates the chunk gets no legend texture either, and these fields keep
    // their defaults.
    if (geo->textureCoordArray().notNull())
    {
        zvl::ref<zvl::Array<zvl::Vec2f>> coordinates = numbering.gather(*geo->textureCoordArray());
        const FragmentRecord* record =
                repo->getOrCreateVec2Arr(coordinates.p(), PktPackingType::FRINGES_TEX_COORD, zvl::String());
        chunk.texCoordArrFragmentIdx = record ? record->fragmentIndex() : -1;
        chunk.texCoordMapping = PktTextureCoordinateMapping::PER_NODE;
        chunk.textureImageFragmentIdx = m_legendTextureFragmentIdx;
    }
    if (const KRZvlPartSourceInfo* info = dynamic_cast<const KRZvlPartSourceInfo*>(part->sourceInfo()))
    {
        // A part without this source information, or with an index that is not in the map, leaves
        // sourcePartIndex at its default.
        const auto found = m_partIndexMap.find(info->masterPartFrameSetIndex());
        if (found != m_partIndexMap.end()) chunk.sourcePartIndex = found->second;
    }
    chunk.partIndex = m_sourceIndex;
    chunk.fixedNodesPerPrimitive = static_cast<int32_t>(nodesPerPrimitive);
    chunk.transformationFragmentIdx = transformFragmentIdx;
    // The box covers this batch's vertices only. The matrix is passed only when its fragment
    // exists, so the box agrees with the transformation the chunk refers to.
    setChunkBoundingBox(&chunk, *positions, transformFragmentIdx >= 0 ? &transform : nullptr);
    frame->chunkArr.push_back(chunk);
}

void ZvlPartChunker::setChunkBoundingBox(PktChunk* chunk, const zvl::Array<zvl::Vec3f>& vertices,
                                         const zvl::Mat4f* transform)
{
    PartChunker::setChunkBoundingBox(chunk, vertices, transform);
}

} // namespace zvlwpx
