/*
 * Turns the triangles of a cut plane into chunks of a frame, one feature-extraction result at a
 * time. addChunksToFrame() groups triangles into surfaces, splitUniformGrid() buckets and batches
 * them, and processBatch() writes each batch as a chunk with its fragments and optional query
 * data. The surface arrays are shared by all these steps and are indexed by surface number, which
 * is also the primitive id in the grid. They hold one result at a time and are cleared before the
 * next.
 */
#include "Chunks/zvlwpxCutplaneChunker.h"

// Per feature-extraction result of the plane: consecutive cut triangles of
// one element are one surface, a fan around its first corner, so its
// corners are the first triangle's three and the third of each further
// triangle; a fan of more than 253 triangles would pass the 8-bit node
// count and goes on as a new surface of the same element. Surfaces are
// bucketed by their first corner in a uniform grid of about 100 cells along
// the plane box's largest extent (a box without extent is one cell) and
// walked into batches (ChunkGridWalk, a new walk from the next untaken cell
// after each batch). The chunk counter runs over all results of the plane
// in this frame.

#include "Chunks/zvlwpxChunkGridWalk.h"
#include "Chunks/zvlwpxChunkNodeCounts.h"
#include "Chunks/zvlwpxChunkVertexNumbering.h"
#include "Chunks/zvlwpxPartChunker.h"

#include "Algorithms/KROFeatureExtractionResult.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayParts/KROPart.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KROColorLegend.h"

#include "zvlAssert.h"
#include "zvlUniformGrid.h"

#include <algorithm>

namespace zvlwpx {

CutplaneChunker::CutplaneChunker(const KRFrame* frame, int objectIndex, int cutPlaneIndex,
                                 const KRDisplayCutPlane& cutPlane, const KRColorLegend* legend,
                                 int legendTextureFragmentIdx, const std::map<int, int>& partIndexMap,
                                 std::vector<CuttingPlaneChunkQueryData>* queryDataArr)
    : m_frame(frame),
      m_objectIndex(objectIndex),
      m_cutPlaneIndex(cutPlaneIndex),
      m_cutPlane(cutPlane),
      m_legend(legend),
      m_legendTextureFragmentIdx(legendTextureFragmentIdx),
      m_partIndexMap(partIndexMap),
      m_queryDataArr(queryDataArr)
{
}

CutplaneChunker::~CutplaneChunker() = default;

// The arrays are parallel, apart from the node list that the start offsets point into, so they
// have to be emptied together. Surface numbers then start at 0 again for the next result.
void CutplaneChunker::clearSurfaces()
{
    m_surfaceElementIndexArr.clear();
    m_surfaceFirstTriangleArr.clear();
    m_surfaceStartArr.clear();
    m_surfaceNodeCountArr.clear();
    m_surfaceNodeArr.clear();
}

// Returns a copy of the surface's corners as source vertex indices, not chunk indices; a surface
// number out of range gives an empty list.
std::vector<uint32_t> CutplaneChunker::surfaceNodes(size_t s) const
{
    if (s >= surfaceCount()) return {};
    const auto first = m_surfaceNodeArr.begin() + static_cast<std::ptrdiff_t>(m_surfaceStartArr[s]);
    return std::vector<uint32_t>(first, first + m_surfaceNodeCountArr[s]);
}

bool CutplaneChunker::addChunksToFrame(PktFrame* frame, FragmentRepo* repo)
{
    ZVL_ASSERT_RETURN(frame, false);
    ZVL_ASSERT_RETURN(repo, false);
    uint16_t chunkCounter = 0;
    for (int i = 0; i < m_cutPlane.GetNumFeatureExtractionResults(); ++i)
    {
        const KRFeatureExtractionResult* result = m_cutPlane.GetFeatureExtractionResults(i);
        ZVL_ASSERT_AS(result, "featRes");
        if (!result) continue;
        const zvl::Array<unsigned int>* sourceElements = result->trianglesSourceElementIndices.p();
        const zvl::Array<unsigned int>* triangles = result->trianglesIndices.p();
        // Uses only triangles that have both a source element and three indices: 10 elements with
        // 27 indices give 9 triangles.
        const size_t triangleCount =
                sourceElements && triangles ? std::min(sourceElements->size(), triangles->size() / 3) : 0;
        if (triangleCount == 0) continue;
        const auto mapped = m_partIndexMap.find(result->partIndex);
        // A part that is not in the map gets -1, and its triangles are still exported.
        const int partIndex = mapped != m_partIndexMap.end() ? mapped->second : -1;

        size_t groupStart = 0;
        // Runs one step past the last triangle to close the final group. Source elements 7, 7, 9
        // close a group of two at t = 2 and a group of one at t = 3.
        for (size_t t = 1; t <= triangleCount; ++t)
        {
            // The end test has to come first, since it keeps the element lookup from reading past
            // the array at t == triangleCount.
            const bool endOfGroup = t == triangleCount || (*sourceElements)[t] != (*sourceElements)[groupStart] ||
                                    t - groupStart == MAX_TRIANGLES_PER_SURFACE;
            if (!endOfGroup) continue;
            addSurface(triangles->ptr() + 3 * groupStart, 3 * (t - groupStart),
                       static_cast<int>((*sourceElements)[groupStart]), groupStart);
            groupStart = t;
        }
        // Must finish before clearSurfaces(), as the batches refer to the surface arrays by index.
        splitUniformGrid(*result, frame, repo, &chunkCounter, partIndex);
        clearSurfaces();
    }
    return true;
}

// Appends one surface to all the parallel arrays. Triangles (0,1,2) and (0,2,3) become the corners
// 0, 1, 2, 3 with a node count of 2 + 2 = 4. Input that is not whole triangles adds nothing, so
// the arrays stay in step.
void CutplaneChunker::addSurface(const uint32_t* surfaceTris, size_t numIndices, int elementIndex,
                                 size_t firstTriangle)
{
    ZVL_ASSERT_AS(surfaceTris && (numIndices > 0) && (numIndices % 3 == 0),
                  "(surfaceTris.size() > 0) && (surfaceTris.size()%3 == 0)");
    if (!surfaceTris || numIndices == 0 || numIndices % 3 != 0) return;
    const size_t triangles = std::min(numIndices / 3, MAX_TRIANGLES_PER_SURFACE);
    m_surfaceStartArr.push_back(m_surfaceNodeArr.size());
    // The limit of 253 triangles gives 255 nodes, the largest value a uint8_t holds.
    m_surfaceNodeCountArr.push_back(static_cast<uint8_t>(triangles + 2));
    m_surfaceNodeArr.insert(m_surfaceNodeArr.end(), surfaceTris, surfaceTris + 3);
    for (size_t t = 1; t < triangles; ++t) m_surfaceNodeArr.push_back(surfaceTris[3 * t + 2]);
    m_surfaceElementIndexArr.push_back(elementIndex);
    // Scalar values are stored by source triangle, so the first triangle is kept to find them
    // again after the fan has been merged.
    m_surfaceFirstTriangleArr.push_back(firstTriangle);
}

void CutplaneChunker::splitUniformGrid(const KRFeatureExtractionResult& result, PktFrame* frame, FragmentRepo* repo,
                                       uint16_t* chunkCounter, int partIndex)
{
    const zvl::Array<zvl::Vec3f>* vertices = result.CurrentVertexArray();
    if (!vertices || surfaceCount() == 0) return;
    const zvl::BoundingBox box = KRZvlConvertApi::toBoundingBox(m_cutPlane.GetBoundingBox());
    const zvl::Vec3d extent = box.isValid() ? box.extent() : zvl::Vec3d(0.0, 0.0, 0.0);
    const double largest = std::max(extent.x(), std::max(extent.y(), extent.z()));
    zvl::UniformGrid grid;
    // A box of 200 x 50 x 10 gives a cell size of 2, which is about 100 x 25 x 5 cells. An invalid
    // box gives a size of 0.
    grid.initialize(box, largest / 100.0);
    grid.reservePrimitives(surfaceCount());
    for (size_t s = 0; s < surfaceCount(); ++s)
    {
        const uint32_t v = m_surfaceNodeArr[m_surfaceStartArr[s]];
        // A surface whose first corner is out of range is bucketed at the origin instead of being
        // dropped, so it still reaches a batch.
        grid.addPrimitive(v < vertices->size() ? (*vertices)[v] : zvl::Vec3f(0.0f, 0.0f, 0.0f), s);
    }
    ChunkGridWalk walk(grid, MAX_PRIMITIVES_PER_BATCH, ChunkGridWalk::RESTART_AT_NEXT_CELL);
    walk.run([&](const size_t* primitives, size_t count) {
        // The walk calls this synchronously, once per batch, so the captured references stay valid
        // and chunk numbers follow the order of emission.
        processBatch(*chunkCounter, result, frame, repo, primitives, count, partIndex);
        ++*chunkCounter;
    });
}

// Builds one chunk from the given surfaces. Connectivity, node counts, texture coordinates and
// query data all have to follow the order of primitiveIndices, because they are matched by
// position.
void CutplaneChunker::processBatch(uint16_t chunkIndex, const KRFeatureExtractionResult& result, PktFrame* frame,
                                   FragmentRepo* repo, const size_t* primitiveIndices, size_t numPrimitivesInBatch,
                                   int partIndex)
{
    ZVL_ASSERT_RETURN(primitiveIndices, );
    ZVL_ASSERT_RETURN(numPrimitivesInBatch > 0, );
    ZVL_ASSERT_RETURN(frame && repo, );
    const zvl::Array<zvl::Vec3f>* sourceVertices = result.CurrentVertexArray();
    const size_t numSrcVertices = sourceVertices ? sourceVertices->size() : 0;
    ZVL_ASSERT_RETURN(numSrcVertices > 0, );

    // The numbering is created on the first batch and reused, so its map is not allocated again
    // while the vertex count stays the same.
    if (!m_numbering) m_numbering.reset(new ChunkVertexNumbering(numSrcVertices));
    ChunkVertexNumbering& numbering = *m_numbering;
    numbering.startBatch(numSrcVertices);
    std::vector<uint32_t> corners;
    for (size_t n = 0; n < numPrimitivesInBatch; ++n)
    {
        const size_t s = primitiveIndices[n];
        const uint32_t* nodes = m_surfaceNodeArr.data() + m_surfaceStartArr[s];
        for (size_t k = 0; k < m_surfaceNodeCountArr[s]; ++k)
        {
            // An index past the vertices is not marked but is still added to the corners. This
            // keeps the corner total equal to the sum of the node counts; registerConnectivity()
            // asserts it and writes 0.
            numbering.mark(nodes[k]);
            corners.push_back(nodes[k]);
        }
    }
    // Has to come after all marks and before the connectivity, positions and texture coordinates,
    // which all depend on the new indices.
    numbering.number();

    PktChunk chunk;
    chunk.objectType = PktObjectType::CUTTING_PLANE;
    chunk.objectIndex = m_objectIndex;
    chunk.sourcePartIndex = partIndex;
    // For a cutting plane the part index holds the plane's index; the part that was cut goes into
    // sourcePartIndex.
    chunk.partIndex = m_cutPlaneIndex;
    chunk.chunkIndex = chunkIndex;
    chunk.connectsFragmentIdx =
            numbering.registerConnectivity(repo, corners, zvl::String("CutUSConn"), zvl::String("CutUIConn"));
    // The positions come out in new-index order, so the connectivity addresses them directly. The
    // chunk's box is taken from them and so covers just this batch.
    zvl::ref<zvl::Array<zvl::Vec3f>> positions = numbering.gather(*sourceVertices);
    PartChunker::setChunkBoundingBox(&chunk, *positions, nullptr);
    const FragmentRecord* positionRecord =
            repo->getOrCreateVec3Arr(positions.p(), PktPackingType::FLOAT_AS_USHORT, zvl::String());
    chunk.vertexArrFragmentIdx = positionRecord ? positionRecord->fragmentIndex() : -1;
    setChunkNodeCounts(&chunk, repo, m_surfaceNodeCountArr.data(), primitiveIndices, numPrimitivesInBatch);
    zvl::ref<zvl::Array<zvl::Vec2f>> coordinates =
            getFringesTextureCoordinates(result, numbering, primitiveIndices, numPrimitivesInBatch);
    // Without scalars, a legend or a known mapping there are no coordinates, and the texture
    // fields keep their initial values.
    if (coordinates.notNull())
    {
        const FragmentRecord* record =
                repo->getOrCreateVec2Arr(coordinates.p(), PktPackingType::FRINGES_TEX_COORD, zvl::String());
        chunk.texCoordArrFragmentIdx = record ? record->fragmentIndex() : -1;
        // The result mapping's number is passed on unchanged, so the two enumerations must agree
        // in value for the three known mappings.
        chunk.texCoordMapping = static_cast<PktTextureCoordinateMapping>(scalarTextureCoordinateMapping(result));
        chunk.textureImageFragmentIdx = m_legendTextureFragmentIdx;
    }
    frame->chunkArr.push_back(chunk);
    exportElementQueryInfo(result, *frame, primitiveIndices, numPrimitivesInBatch, chunkIndex);
}

// Returns 0 when there is no scalar result, and also, after an assert, for a mapping other than
// the three known ones.
int CutplaneChunker::scalarTextureCoordinateMapping(const KRFeatureExtractionResult& result)
{
    if (!result.pDataScl) return 0;
    const KRFEMResultMappingType mappingType = result.pDataScl->GetResultMapping();
    const bool known = mappingType == KRFEM_RESMAPPING_NODES || mappingType == KRFEM_RESMAPPING_ELEMENT ||
                       mappingType == KRFEM_RESMAPPING_ELEMENT_NODES;
    ZVL_ASSERT_AS(known, "mappingType == KRFEM_RESMAPPING_NODES || mappingType == KRFEM_RESMAPPING_ELEMENT || "
                         "mappingType == KRFEM_RESMAPPING_ELEMENT_NODES");
    return known ? static_cast<int>(mappingType) : 0;
}

// Reads the scalar of a cut vertex through the original index the extraction recorded for it;
// without that table the vertex index is used directly.
double CutplaneChunker::getNodeScalarResult(uint32_t vertex, const KRFeatureExtractionResult& result)
{
    ZVL_ASSERT_AS(result.pDataScl, "featRes->pDataScl");
    if (!result.pDataScl) return KR_UNDEFINED_REAL;
    ZVL_ASSERT_AS(result.pDataScl->GetResultMapping() == KRFEM_RESMAPPING_NODES,
                  "featRes->pDataScl->GetResultMapping() == KRFEM_RESMAPPING_NODES");
    const zvl::Array<unsigned int>* toNode = result.perVertexOriginalIndices.p();
    uint32_t index = vertex;
    // A vertex past the table gets an index too large for int, so the check below turns it into
    // the undefined value.
    if (toNode) index = vertex < toNode->size() ? (*toNode)[vertex] : 0xFFFFFFFFu;
    // Past the values (or not addressable) the value is undefined.
    if (index > 0x7FFFFFFFu) return KR_UNDEFINED_REAL;
    return result.pDataScl->GetValue(static_cast<int>(index));
}

// Visits one value per surface corner, in the order addSurface() stored the corners. The values
// lie three to a triangle, so a surface of 5 nodes starting at triangle 10 reads positions 30, 31,
// 32, then 35 and 38.
template <typename Visit>
void CutplaneChunker::visitElementNodeValues(const KRFeatureExtractionResult& result, size_t surface,
                                             const Visit& visit) const
{
    const size_t numSurfaceNodes = m_surfaceNodeCountArr[surface];
    ZVL_ASSERT_RETURN(numSurfaceNodes >= 3, );
    const size_t b = 3 * m_surfaceFirstTriangleArr[surface];
    const auto value = [&](size_t at) {
        return at <= 0x7FFFFFFFu ? result.pDataScl->GetValue(static_cast<int>(at)) : KR_UNDEFINED_REAL;
    };
    visit(value(b));
    visit(value(b + 1));
    visit(value(b + 2));
    // Each further triangle adds only its third corner, as the first two are already in the fan.
    for (size_t i = 1; i + 2 < numSurfaceNodes; ++i) visit(value(b + 3 * i + 2));
}

// The number of coordinates depends on the mapping: one per used vertex for nodes, one per surface
// for elements, one per surface corner for element nodes. The result is null when nothing can be
// mapped.
zvl::ref<zvl::Array<zvl::Vec2f>> CutplaneChunker::getFringesTextureCoordinates(
        const KRFeatureExtractionResult& result, const ChunkVertexNumbering& numbering, const size_t* primitiveIndices,
        size_t numPrimitivesInBatch) const
{
    if (!result.pDataScl || !m_legend) return nullptr;
    const int mapping = scalarTextureCoordinateMapping(result);
    zvl::ref<zvl::Array<zvl::Vec2f>> coordinates = new zvl::Array<zvl::Vec2f>;
    if (mapping == KRFEM_RESMAPPING_NODES)
    {
        // Walks the used list, so coordinate k belongs to the same vertex as position k of the
        // chunk.
        const std::vector<uint32_t>& used = numbering.usedVertices();
        coordinates->resize(used.size());
        for (size_t k = 0; k < used.size(); ++k)
            (*coordinates)[k] = m_legend->mapToTextureCoord(getNodeScalarResult(used[k], result));
    }
    else if (mapping == KRFEM_RESMAPPING_ELEMENT)
    {
        coordinates->resize(numPrimitivesInBatch);
        for (size_t n = 0; n < numPrimitivesInBatch; ++n)
        {
            // All triangles of a surface come from one element, so the value at its first triangle
            // stands for the whole surface: triangles 10 to 12 use value 10.
            const size_t first = m_surfaceFirstTriangleArr[primitiveIndices[n]];
            const double value = first <= 0x7FFFFFFFu ? result.pDataScl->GetValue(static_cast<int>(first))
                                                      : KR_UNDEFINED_REAL;
            (*coordinates)[n] = m_legend->mapToTextureCoord(value);
        }
    }
    else if (mapping == KRFEM_RESMAPPING_ELEMENT_NODES)
    {
        // Corners shared between surfaces are not merged here, since each surface brings its own
        // value for them.
        for (size_t n = 0; n < numPrimitivesInBatch; ++n)
            visitElementNodeValues(result, primitiveIndices[n],
                                   [&](double value) { coordinates->add(m_legend->mapToTextureCoord(value)); });
    }
    else
    {
        return nullptr;
    }
    return coordinates;
}

// Records which element each primitive of the chunk came from, with its scalar where there is one.
// Does nothing when the caller gave no array to fill.
void CutplaneChunker::exportElementQueryInfo(const KRFeatureExtractionResult& result, const PktFrame& frame,
                                             const size_t* primitiveIndices, size_t numPrimitivesInBatch,
                                             uint16_t chunkIndex)
{
    if (!m_queryDataArr) return;
    CuttingPlaneChunkQueryData query;
    query.objectIndex = m_objectIndex;
    query.frameIndex = static_cast<int>(frame.frameIndex);
    query.chunkIndex = chunkIndex;
    // Looks the part up by the result's own part index, not by the mapped index written to the
    // chunk.
    const KRPart* part = m_frame && result.partIndex >= 0 && result.partIndex < m_frame->GetNumParts()
                                 ? m_frame->GetPart(result.partIndex)
                                 : nullptr;
    const KRDataFEMPart* dataPart = part ? part->GetDataPart() : nullptr;
    const KRDataFEMElements* elements = dataPart ? dataPart->GetElements() : nullptr;
    // If any link from frame to elements is missing the count is 0, so each element below is
    // recorded with id -1 and the unknown type.
    const int numElements = elements ? elements->GetNumElements() : 0;
    query.elementIndexArr.reserve(numPrimitivesInBatch);
    for (size_t n = 0; n < numPrimitivesInBatch; ++n)
    {
        const int e = m_surfaceElementIndexArr[primitiveIndices[n]];
        const bool known = e >= 0 && e < numElements;
        // The index is stored even when the element is unknown, which keeps the three arrays the
        // same length.
        query.elementIndexArr.push_back(e);
        query.elementIdArr.push_back(known ? elements->GetElementID(e) : -1);
        query.elementTypeArr.push_back(known ? elements->GetElementType(e) : KRFEM_UNKNOWN_ELEMENT);
    }
    const int mapping = result.pDataScl ? static_cast<int>(result.pDataScl->GetResultMapping()) : 0;
    if (mapping == KRFEM_RESMAPPING_NODES || mapping == KRFEM_RESMAPPING_ELEMENT ||
        mapping == KRFEM_RESMAPPING_ELEMENT_NODES)
    {
        query.elementScalarArr.reserve(numPrimitivesInBatch);
        for (size_t n = 0; n < numPrimitivesInBatch; ++n)
        {
            const size_t s = primitiveIndices[n];
            double value = 0.0;
            if (mapping == KRFEM_RESMAPPING_ELEMENT)
            {
                const size_t first = m_surfaceFirstTriangleArr[s];
                value = first <= 0x7FFFFFFFu ? result.pDataScl->GetValue(static_cast<int>(first)) : KR_UNDEFINED_REAL;
            }
            else if (mapping == KRFEM_RESMAPPING_NODES)
            {
                const uint32_t* nodes = m_surfaceNodeArr.data() + m_surfaceStartArr[s];
                double sum = 0.0;
                for (size_t k = 0; k < m_surfaceNodeCountArr[s]; ++k) sum += getNodeScalarResult(nodes[k], result);
                // Plain average over the corners: node values 1, 2, 3 and 6 give 12 / 4 = 3. The
                // count is at least 3, because addSurface() stores no smaller surface.
                value = sum / m_surfaceNodeCountArr[s];
            }
            else
            {
                ZVL_ASSERT_AS(m_surfaceNodeCountArr[s] >= 3, "numNodes >= 3");
                double sum = 0.0;
                size_t count = 0;
                visitElementNodeValues(result, s, [&](double v) {
                    sum += v;
                    ++count;
                });
                // The count is taken from the visits themselves, so a surface that yields no
                // values gets the undefined value instead of a division by zero.
                value = count > 0 ? sum / static_cast<double>(count) : KR_UNDEFINED_REAL;
            }
            query.elementScalarArr.push_back(pktToFloat32(value));
        }
    }
    m_queryDataArr->push_back(std::move(query));
}

} // namespace zvlwpx
