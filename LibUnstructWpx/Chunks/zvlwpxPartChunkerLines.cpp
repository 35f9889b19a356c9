/*
 * Fills chunk records from a part's display arrays: the arrays go to the fragment repository, the
 * indices of the returned records are written into a PktChunk, and the finished chunk is appended
 * to frame->chunkArr. The transformation and texture image indices are read from the chunker's
 * members as they stand, so they have to be set before these methods run. Methods that re-index
 * share one ChunkVertexNumbering: they mark the used vertices, number them, then translate and
 * gather, and must be done with the result before the numbering is requested again. A part with
 * nothing of the wanted kind counts as success and adds no chunk; false means a missing argument
 * or missing element data.
 */
#include "Chunks/zvlwpxPartChunker.h"

// Everything a part draws besides its surface batches goes out as one chunk
// each, unsplit: its line segments and points with the part's own arrays
// (stored unchanged, so frames that share them share the fragments), the
// outline mesh over the used triangle vertices, the triangles of beams
// drawn as solids, and, for parts not exported as surfaces, one chunk per
// render part. Re-indexed chunks keep only the vertices their indices use,
// numbered in ascending source order as the surface batches are.

#include "Chunks/zvlwpxChunkNodeCounts.h"
#include "Chunks/zvlwpxChunkVertexNumbering.h"

#include "DataModel/KROElementExpansionManager.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KROColorLegend.h"

#include "zvlAssert.h"
#include "zvlCollection.h"
#include "zvlDrawableGeo.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "zvlTransform.h"

namespace zvlwpx {

namespace {

// A null record becomes -1 instead of being dereferenced. Callers store the result without testing
// it, so a chunk is still appended when the repository hands back no record.
int recordIndex(const FragmentRecord* record)
{
    return record ? record->fragmentIndex() : -1;
}

} // namespace

bool PartChunker::addLinesToFrame(PktFrame* frame, FragmentRepo* repo)
{
    return addLinesOrPoints(frame, repo, true);
}

bool PartChunker::addPointsToFrame(PktFrame* frame, FragmentRepo* repo)
{
    return addLinesOrPoints(frame, repo, false);
}

// The lines flag picks the vertex, index, node and source element arrays as well as the labels and
// the node count, so both kinds follow the same steps. The part's arrays are handed to the
// repository without re-indexing, which is why the indices need no translation here.
bool PartChunker::addLinesOrPoints(PktFrame* frame, FragmentRepo* repo, bool lines)
{
    ZVL_ASSERT_RETURN(frame, false);
    ZVL_ASSERT_RETURN(repo, false);
    const KRVizDataIFS* ifs = m_part->GetVizDataIFS();
    const KRVizDataVertices* vertexData = m_part->GetVizDataVertices();
    // Having no display data, or none of this kind, is a normal state of a part. It must return
    // true, since false is read as a failed step.
    if (!ifs || !vertexData || !(lines ? ifs->hasLines() : ifs->hasPoints())) return true;
    const zvl::Array<zvl::Vec3f>* vertices =
            lines ? vertexData->linesVertexArray.p() : vertexData->pointsVertexArray.p();
    const zvl::Array<unsigned int>* indices = lines ? ifs->linesIndices.p() : ifs->pointsIndices.p();
    if (!vertices) return true;
    const int partIndex = m_part->GetPartIndex();

    PktChunk chunk = newPartChunk();
    chunk.vertexArrFragmentIdx = recordIndex(repo->getOrCreateVec3Arr(
            vertices, PktPackingType::FLOAT_AS_USHORT,
            zvl::String(lines ? "Part %1, line nodes" : "Part %1, point nodes").arg(partIndex)));
    chunk.connectsFragmentIdx = recordIndex(repo->getOrCreateUIntArr(
            indices, zvl::String(lines ? "Part %1, line indices" : "Part %1, point indices").arg(partIndex)));
    // Two consecutive indices make a segment and one makes a point: six indices are three segments
    // or six points.
    chunk.fixedNodesPerPrimitive = lines ? 2 : 1;
    chunk.name = zvl::String(lines ? "Frame: %1, Line Part %2" : "Frame: %1, Point Part %2")
                         .arg(frame->frameIndex)
                         .arg(partIndex);
    // The box below is computed with the matrix from boxTransformation(), which has to describe
    // the same placement as this fragment, or the box would not enclose the geometry where it is
    // drawn.
    chunk.transformationFragmentIdx = m_transformationFragmentIdx;
    setChunkBoundingBox(&chunk, *vertices, boxTransformation());

    const KRFrameSet* frameSet = m_part->GetParentFrameSet();
    // The order of the conditions matters: GetScalarResult() is dereferenced once fringesShown()
    // has agreed and a frame set exists. Without a legend the chunk goes out with no fringe
    // coordinates and no texture image.
    const KRColorLegend* legend = fringesShown() && frameSet
                                          ? frameSet->GetColorLegend(KRLegendType(0), m_part->GetScalarResult()->GetID())
                                          : nullptr;
    if (legend)
    {
        const KRFEMResultMappingType mapping = m_part->GetFringesResultMapping();
        const zvl::Array<unsigned int>* vertexNodes =
                lines ? ifs->linesVertexOrigIndices.p() : ifs->pointsVertexOrigIndices.p();
        const zvl::Array<unsigned int>* sourceElements =
                lines ? ifs->linesSourceElementIndices.p() : ifs->pointsSourceElementIndices.p();
        zvl::ref<zvl::Array<zvl::Vec2f>> coordinates;
        // Both arrays are passed by reference below, so they are tested first. If either is
        // missing, coordinates stays null and the fringe steps that follow are passed over.
        if (vertexNodes && indices)
        {
            coordinates = m_part->CreateResultVertexTextureCoordinates(frameSet, mapping, vertices->size(), *legend,
                                                                       *m_part->GetScalarResult(), *indices,
                                                                       lines ? 2 : 1, *vertexNodes, sourceElements,
                                                                       nullptr);
        }
        if (coordinates.notNull() && lines && mapping == KRFEM_RESMAPPING_ELEMENT)
        {
            // One per segment: the coordinate of its first vertex.
            const size_t segments = std::min(vertices->size() / 2, (coordinates->size() + 1) / 2);
            // Segment i takes entry 2 * i, which presumes that the two vertices of a segment lie
            // next to each other. Rounding the coordinate count up admits a last segment that has
            // just its first entry: 6 vertices and 5 coordinates give min(3, 3) = 3 segments,
            // reading entries 0, 2 and 4, all within the array.
            zvl::ref<zvl::Array<zvl::Vec2f>> perSegment = new zvl::Array<zvl::Vec2f>(segments);
            for (size_t i = 0; i < segments; ++i) (*perSegment)[i] = (*coordinates)[2 * i];
            coordinates = perSegment;
        }
        if (coordinates.notNull())
        {
            chunk.texCoordArrFragmentIdx = recordIndex(
                    repo->getOrCreateVec2Arr(coordinates.p(), PktPackingType::FRINGES_TEX_COORD, zvl::String()));
            // The mapping has to agree with the layout of the array: with element mapping, lines
            // were reduced above to one coordinate per segment, otherwise the coordinates stay as
            // the part created them.
            chunk.texCoordMapping = partTextureCoordinateMapping();
        }
        chunk.textureImageFragmentIdx = m_textureImageFragmentIdx;
    }
    frame->chunkArr.push_back(chunk);
    return true;
}

// The outline indices address the triangle vertex array, of which an outline may use a small
// share. The chunk therefore gets its own compact vertex array and translated indices instead of
// the whole triangle array.
bool PartChunker::addOutlineMeshToFrame(PktFrame* frame, FragmentRepo* repo)
{
    ZVL_ASSERT_RETURN(frame, false);
    ZVL_ASSERT_RETURN(repo, false);
    const KRVizDataIFS* ifs = m_part->GetVizDataIFS();
    const KRVizDataVertices* vertexData = m_part->GetVizDataVertices();
    const zvl::Array<unsigned int>* outline = ifs ? ifs->outlineMeshIndices() : nullptr;
    const zvl::Array<zvl::Vec3f>* triangleVertices = vertexData ? vertexData->trianglesVertexArray() : nullptr;
    if (!outline || outline->empty() || !triangleVertices) return true;

    // All indices are marked before number() runs, because a new index depends on how many used
    // vertices come before it. For the outline 7, 2, 2, 9 the used vertices are 2, 7, 9, so the
    // translated indices are 1, 0, 0, 2 and gather() returns vertices 2, 7, 9 in that order.
    ChunkVertexNumbering& numbering = numberingFor(triangleVertices->size());
    for (unsigned int v : *outline) numbering.mark(v);
    numbering.number();
    zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>(outline->size());
    for (size_t n = 0; n < outline->size(); ++n)
    {
        // An index that received no new number is written as 0. That keeps the UNMAPPED marker out
        // of the packet and leaves the index count unchanged, so the pairing of the later segments
        // does not shift.
        const uint32_t mapped = numbering.newIndex((*outline)[n]);
        (*indices)[n] = mapped == ChunkVertexNumbering::UNMAPPED ? 0u : mapped;
    }
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = numbering.gather(*triangleVertices);
    const int partIndex = m_part->GetPartIndex();

    PktChunk chunk = newPartChunk();
    chunk.vertexArrFragmentIdx = recordIndex(repo->getOrCreateVec3Arr(
            vertices.p(), PktPackingType::FLOAT_AS_USHORT, zvl::String("Part %1, outline mesh nodes").arg(partIndex)));
    chunk.connectsFragmentIdx = recordIndex(
            repo->getOrCreateUIntArr(indices.p(), zvl::String("Part %1, outline mesh indices").arg(partIndex)));
    chunk.isOutlineMesh = 1;
    chunk.fixedNodesPerPrimitive = 2;
    chunk.name = zvl::String("Frame: %1, Outline Mesh Part %2").arg(frame->frameIndex).arg(partIndex);
    chunk.transformationFragmentIdx = m_transformationFragmentIdx;
    setChunkBoundingBox(&chunk, *vertices, boxTransformation());
    frame->chunkArr.push_back(chunk);
    return true;
}

// Makes one chunk per usable render part, and for triangle parts also a PartChunk record that
// leads from the chunk's vertices and triangles back to nodes and elements. Render parts without
// drawable geometry, faces or vertices are skipped and do not make the call fail.
bool PartChunker::addZvlParts(zvl::ModelBasicList* parts, PktFrame* frame, FragmentRepo* repo,
                              PartChunkData* partChunkData)
{
    ZVL_ASSERT_RETURN(frame && partChunkData, false);
    ZVL_ASSERT_RETURN(parts && repo, false);
    // Set ahead of the loop, so the data carries the mark even when no render part yields a chunk.
    partChunkData->fromRenderParts = true;
    zvl::Collection<zvl::Part> renderParts;
    parts->allParts(&renderParts);
    const KRVizDataIFS* ownIFS = m_part->GetVizDataIFS();
    // Used further down to turn triangle vertices into node indices. It may be null, in which case
    // the records get -1 for their nodes.
    const zvl::Array<unsigned int>* vertexNodes = ownIFS ? ownIFS->trianglesVertexOrigIndices.p() : nullptr;
    for (size_t r = 0; r < renderParts.size(); ++r)
    {
        const zvl::Part* renderPart = renderParts.at(r);
        const zvl::DrawableGeo* geo = renderPart ? renderPart->drawable() : nullptr;
        if (!geo || geo->primitiveSetCount() == 0 || geo->faceCount() == 0) continue;
        const zvl::PrimitiveSet* primSet = geo->primitiveSet(0);
        ZVL_ASSERT_AS(primSet, "primSet");
        const zvl::Array<zvl::Vec3f>* sourceVertices = geo->vertexArray().p();
        if (!primSet || !sourceVertices || sourceVertices->empty()) continue;
        int nodesPerPrimitive = 0;
        switch (primSet->primitiveType())
        {
        case zvl::PT_POINTS:
            nodesPerPrimitive = 1;
            break;
        case zvl::PT_LINES:
            nodesPerPrimitive = 2;
            break;
        case zvl::PT_TRIANGLES:
            nodesPerPrimitive = 3;
            break;
        // The continue belongs to the enclosing for loop, not to the switch: a render part of
        // another primitive type is dropped before anything is registered or appended for it, and
        // the next one is tried.
        default:
            ZVL_FAIL_MSG("Primitive type not supported!");
            continue;
        }

        // The numbering is shared with the previous render part, whose result is given up here.
        // Everything taken from it, including the used vertex list for the record, has to be read
        // within the same pass of the loop.
        ChunkVertexNumbering& numbering = numberingFor(sourceVertices->size());
        std::vector<uint32_t> corners(primSet->indexCount());
        for (size_t i = 0; i < corners.size(); ++i)
        {
            corners[i] = primSet->index(i);
            numbering.mark(corners[i]);
        }
        numbering.number();

        PktChunk chunk = newPartChunk();
        // The corners are still source vertex indices at this point. Unlike the outline indices,
        // they are not translated here but handed over as they are, together with the numbering
        // that knows their new values.
        chunk.connectsFragmentIdx =
                numbering.registerConnectivity(repo, corners, zvl::String("geoConn16"), zvl::String("geoConn32"));
        zvl::ref<zvl::Array<zvl::Vec3f>> vertices = numbering.gather(*sourceVertices);
        chunk.vertexArrFragmentIdx =
                recordIndex(repo->getOrCreateVec3Arr(vertices.p(), PktPackingType::FLOAT_AS_USHORT, zvl::String()));
        if (geo->textureCoordArray().notNull())
        {
            // Gathered through the same numbering as the vertices, so coordinate n belongs to
            // chunk vertex n. This requires the render part's coordinates to run parallel to its
            // vertex array.
            zvl::ref<zvl::Array<zvl::Vec2f>> coordinates = numbering.gather(*geo->textureCoordArray());
            chunk.texCoordArrFragmentIdx = recordIndex(
                    repo->getOrCreateVec2Arr(coordinates.p(), PktPackingType::FRINGES_TEX_COORD, zvl::String()));
            chunk.texCoordMapping = PktTextureCoordinateMapping::PER_NODE;
            chunk.textureImageFragmentIdx = m_textureImageFragmentIdx;
        }
        chunk.fixedNodesPerPrimitive = nodesPerPrimitive;
        // This is the position at which the record of a triangle chunk is pushed at the end of the
        // loop body, so the chunk and its record carry the same number. The record must therefore
        // not be pushed before this line.
        chunk.chunkIndex = static_cast<uint16_t>(partChunkData->chunkArr.size());
        chunk.geometryIndex = m_geometryIndex;
        chunk.name = zvl::String("Frame: %1, Type %2, Index: %3").arg(frame->frameIndex).arg(0).arg(m_objectIndex);
        const zvl::Transform* transform = renderPart->transform();
        // Either matrix alone is enough to need a fragment. With just the mirror matrix, the
        // product relies on a default-constructed Mat4d being the identity.
        if (transform || m_hasExtraTransformation)
        {
            // A mirror copy follows the render part's own placement, as on
            // the surface road.
            zvl::Mat4d world;
            if (transform) world = transform->worldTransform();
            if (m_hasExtraTransformation) world = world * m_extraTransformation;
            chunk.transformationFragmentIdx = recordIndex(repo->getOrCreateMat4(world, zvl::String("geoTrans")));
            // The repository receives the double precision matrix; the single precision copy
            // serves the box, whose vertices are floats.
            const zvl::Mat4f single(world);
            setChunkBoundingBox(&chunk, *vertices, &single);
        }
        else
        {
            // With neither matrix the vertices are already where they are drawn, so the box is
            // taken from them directly.
            setChunkBoundingBox(&chunk, *vertices, nullptr);
        }
        frame->chunkArr.push_back(chunk);

        // The record below describes triangles, so point and line chunks end here, already
        // appended to the frame but without a record.
        if (nodesPerPrimitive != 3) continue;
        PartChunk record;
        const size_t triangles = corners.size() / 3;
        record.primitiveIndexArr.resize(triangles);
        // The render part is not split, so the chunk's triangle t is simply source triangle t: six
        // corners give the list 0, 1.
        for (size_t t = 0; t < triangles; ++t) record.primitiveIndexArr[t] = t;
        const std::vector<uint32_t>& used = numbering.usedVertices();
        // Entry n describes chunk vertex n, since the used list is in the order of the new
        // numbering and holds the source vertex for each. With used vertices 2 and 7 and a node
        // list of 5 entries, vertex 0 gets the node stored at 2, and vertex 1 gets -1 because 7
        // lies outside the list.
        record.nodeIndexArr.resize(used.size());
        for (size_t n = 0; n < used.size(); ++n)
        {
            record.nodeIndexArr[n] = vertexNodes && used[n] < vertexNodes->size()
                                             ? static_cast<int32_t>((*vertexNodes)[used[n]])
                                             : -1;
        }
        record.elementIndexArr.resize(triangles);
        for (size_t t = 0; t < triangles; ++t)
            record.elementIndexArr[t] = m_part->GetElementFromPolygon(static_cast<int>(t));
        record.elementFaceIndexArr.assign(triangles, 0);
        // Copied after the box was computed above, so it holds the transformed extent whenever a
        // matrix was applied.
        record.boundingBox = chunk.boundingBox;
        partChunkData->chunkArr.push_back(std::move(record));
    }
    return true;
}

// Picks out of the part's triangles those whose source element has an expansion and sends them as
// one chunk with its own compact vertex array. Triangles of other elements are left out.
bool PartChunker::addChunksToFrameFromTesselatedExpandedElements(PktFrame* frame, FragmentRepo* repo)
{
    const KRDataFEMPart* dataPart = m_part->GetDataPart();
    const KRDataFEMElements* elements = dataPart ? dataPart->GetElements() : nullptr;
    ZVL_ASSERT_AS(frame && elements, "frame && elements");
    if (!frame || !elements || !repo) return false;
    const KRElementExpansionManager* expansions = elements->GetExpansionManager();
    ZVL_ASSERT_RETURN(expansions, false);
    const KRVizDataIFS* ifs = m_part->GetVizDataIFS();
    const KRVizDataVertices* vertexData = m_part->GetVizDataVertices();
    if (!ifs || !vertexData || ifs->triangleCount() == 0) return true;
    // The triangle indices come in 32 or 16 bits. The wide array is preferred when present, and
    // the narrow one is widened corner by corner, so the later steps see a single form.
    const zvl::Array<unsigned int>* indices32 = ifs->trianglesIndices();
    const zvl::Array<unsigned short>* indices16 = ifs->trianglesIndicesUShort();
    ZVL_ASSERT_AS(indices32 || indices16, "trianglesIndicesUShort");
    const zvl::Array<zvl::Vec3f>* triangleVertices = vertexData->trianglesVertexArray();
    ZVL_ASSERT_AS(triangleVertices, "trianglesVertexArray");
    const zvl::Array<unsigned int>* sourceElements = ifs->trianglesSourceElementIndices.p();
    if ((!indices32 && !indices16) || !triangleVertices || !sourceElements) return true;

    // Limited by the shorter of the two, because each triangle looks up its element in
    // sourceElements. With 10 triangles and 8 source entries, the last two triangles are not
    // considered.
    const size_t triangleCount = std::min(ifs->triangleCount(), sourceElements->size());
    const int numElements = elements->GetNumElements();
    std::vector<uint32_t> corners;
    for (size_t t = 0; t < triangleCount; ++t)
    {
        const int e = static_cast<int>((*sourceElements)[t]);
        // The range test comes before the lookup, so the expansion manager is not asked about an
        // invalid element. The test for negative values matters because the source index is
        // unsigned: 4294967295 turns into -1 in the cast.
        if (e < 0 || e >= numElements || !expansions->GetElementExpansion(e)) continue;
        for (size_t c = 0; c < 3; ++c)
        {
            // Triangle 2 reads positions 6, 7 and 8. A position past the end of the index array
            // yields vertex 0 instead of being skipped, so corners keeps three entries per
            // triangle and later triangles stay aligned.
            const size_t at = 3 * t + c;
            if (indices32)
                corners.push_back(at < indices32->size() ? (*indices32)[at] : 0u);
            else
                corners.push_back(at < indices16->size() ? (*indices16)[at] : 0u);
        }
    }
    // Reached with no corners when none of the triangles belongs to an expanded element. Returning
    // here avoids an empty chunk.
    if (corners.empty()) return true;
    ChunkVertexNumbering& numbering = numberingFor(triangleVertices->size());
    for (uint32_t v : corners) numbering.mark(v);
    numbering.number();

    PktChunk chunk = newPartChunk();
    chunk.connectsFragmentIdx =
            numbering.registerConnectivity(repo, corners, zvl::String("geoConn16"), zvl::String("geoConn32"));
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = numbering.gather(*triangleVertices);
    chunk.vertexArrFragmentIdx =
            recordIndex(repo->getOrCreateVec3Arr(vertices.p(), PktPackingType::FLOAT_AS_USHORT, zvl::String()));
    // These coordinates run over the part's triangle vertices, so they go through the same
    // numbering as the vertices to keep both arrays in step. When there are none, the chunk names
    // neither coordinates nor image.
    const zvl::Array<zvl::Vec2f>* partCoordinates = m_part->GetTextureCoordinatesForZvlPart(KRVizPartBundle::TRIANGLES);
    if (partCoordinates)
    {
        zvl::ref<zvl::Array<zvl::Vec2f>> coordinates = numbering.gather(*partCoordinates);
        chunk.texCoordArrFragmentIdx = recordIndex(
                repo->getOrCreateVec2Arr(coordinates.p(), PktPackingType::FRINGES_TEX_COORD, zvl::String()));
        chunk.texCoordMapping = PktTextureCoordinateMapping::PER_NODE;
        chunk.textureImageFragmentIdx = m_textureImageFragmentIdx;
    }
    chunk.fixedNodesPerPrimitive = 3;
    chunk.chunkIndex = 0;
    chunk.geometryIndex = m_geometryIndex;
    chunk.name = zvl::String("ExpBeam-Frame: %1, Type %2, Index: %3").arg(frame->frameIndex).arg(0).arg(m_objectIndex);
    KRMatrix4 partMatrix;
    // The placement is built here from the part's current matrix, then the mirror matrix, instead
    // of taking m_transformationFragmentIdx. The same product goes to the repository and to the
    // box, so the two agree.
    const bool hasPartMatrix = m_part->GetCurrentTransformationMatrix(&partMatrix);
    if (hasPartMatrix || m_hasExtraTransformation)
    {
        zvl::Mat4d matrix;
        if (hasPartMatrix) matrix = KRZvlConvertApi::toMat4d(partMatrix);
        if (m_hasExtraTransformation) matrix = matrix * m_extraTransformation;
        chunk.transformationFragmentIdx = recordIndex(repo->getOrCreateMat4(matrix, zvl::String("geoTrans")));
        const zvl::Mat4f single(matrix);
        setChunkBoundingBox(&chunk, *vertices, &single);
    }
    else
    {
        setChunkBoundingBox(&chunk, *vertices, nullptr);
    }
    frame->chunkArr.push_back(chunk);
    return true;
}

// Sends the gathered polygons as they are: connectsArr is used without re-indexing, and so must be
// paired with the complete vertex array it addresses.
bool PartChunker::createSingleChunk(PktFrame* frame, FragmentRepo* repo, PartChunkData* partChunkData)
{
    ZVL_ASSERT_RETURN(frame && repo && partChunkData, false);
    // The primitives' corners address the split vertices when the part was
    // split at sharp edges; paired with the part's own array they would
    // name the wrong (or missing) vertices.
    const KRVizDataVertices* vertexData = partChunkData->splitVertices.notNull() ? partChunkData->splitVertices.p()
                                                                                : m_part->GetVizDataVertices();
    const zvl::Array<zvl::Vec3f>* triangleVertices = vertexData ? vertexData->trianglesVertexArray() : nullptr;
    if (!triangleVertices || partChunkData->primitiveCount() == 0) return true;
    const int partIndex = m_part->GetPartIndex();
    PktChunk chunk = newPartChunk();
    zvl::ref<zvl::Array<uint32_t>> indices =
            new zvl::Array<uint32_t>(partChunkData->connectsArr.data(), partChunkData->connectsArr.size());
    chunk.connectsFragmentIdx =
            recordIndex(repo->getOrCreateUIntArr(indices.p(), zvl::String("Part %1, indices").arg(partIndex)));
    chunk.vertexArrFragmentIdx = recordIndex(repo->getOrCreateVec3Arr(
            triangleVertices, PktPackingType::FLOAT_AS_USHORT, zvl::String("Part %1, nodes").arg(partIndex)));
    const std::vector<uint8_t>& counts = partChunkData->primitiveNodeCountArr;
    // Polygons may differ in size, so the counts are what divides the flat index list: counts 3
    // and 4 mean that the first three indices form one polygon and the next four the second. All
    // counts are passed in stored order, because connectsArr goes out whole and in that order.
    setChunkNodeCounts(&chunk, repo, counts.data(), nullptr, counts.size());
    chunk.name = zvl::String("Frame: %1, Part %2").arg(frame->frameIndex).arg(partIndex);
    chunk.transformationFragmentIdx = m_transformationFragmentIdx;
    frame->chunkArr.push_back(chunk);
    return true;
}

// Works from the 32-bit triangle indices and the part's own vertex array, both without
// re-indexing. When either is null it returns true and adds nothing.
bool PartChunker::addVizTriangles(PktFrame* frame, FragmentRepo* repo)
{
    ZVL_ASSERT_RETURN(frame, false);
    ZVL_ASSERT_RETURN(repo, false);
    const KRVizDataIFS* ifs = m_part->GetVizDataIFS();
    const KRVizDataVertices* vertexData = m_part->GetVizDataVertices();
    const zvl::Array<unsigned int>* indices = ifs ? ifs->trianglesIndices() : nullptr;
    const zvl::Array<zvl::Vec3f>* triangleVertices = vertexData ? vertexData->trianglesVertexArray() : nullptr;
    if (!indices || !triangleVertices) return true;
    const int partIndex = m_part->GetPartIndex();
    PktChunk chunk = newPartChunk();
    // Replaces the source part index that newPartChunk() filled in, so this has to come after that
    // call.
    chunk.sourcePartIndex = -1;
    chunk.connectsFragmentIdx =
            recordIndex(repo->getOrCreateUIntArr(indices, zvl::String("Part %1, indices").arg(partIndex)));
    chunk.vertexArrFragmentIdx = recordIndex(repo->getOrCreateVec3Arr(
            triangleVertices, PktPackingType::FLOAT_AS_USHORT, zvl::String("Part %1, nodes").arg(partIndex)));
    chunk.fixedNodesPerPrimitive = 3;
    chunk.name = zvl::String("Frame: %1, Part %2").arg(frame->frameIndex).arg(partIndex);
    chunk.transformationFragmentIdx = m_transformationFragmentIdx;
    // The chunk draws the part's own vertices: coordinates a flat-shaded
    // export made over its split vertices would pair with the wrong ones
    // (or run short), so those are made again over the own vertices.
    zvl::ref<zvl::Array<zvl::Vec2f>> fringes = m_fringesTexCoordArr;
    if (fringes.notNull() && m_fringesOverSplitVertices)
    {
        // Passing null instead of part chunk data leaves no split vertices to choose from, so the
        // result covers the part's own vertices. It is held in the local reference, and
        // m_fringesTexCoordArr keeps the split-vertex coordinates for other users.
        bool overSplitVertices = false;
        fringes = perVertexFringesTextureCoordinates(nullptr, &overSplitVertices);
    }
    // Coordinates are taken over from an earlier generation step. If none were made, the member is
    // null and the chunk goes out untextured, as this method does not create them on its own.
    if (fringes.notNull())
    {
        chunk.texCoordArrFragmentIdx = recordIndex(
                repo->getOrCreateVec2Arr(fringes.p(), PktPackingType::FRINGES_TEX_COORD, zvl::String()));
        chunk.texCoordMapping = PktTextureCoordinateMapping::PER_NODE;
        chunk.textureImageFragmentIdx = m_textureImageFragmentIdx;
    }
    setChunkBoundingBox(&chunk, *triangleVertices, boxTransformation());
    frame->chunkArr.push_back(chunk);
    return true;
}

} // namespace zvlwpx
