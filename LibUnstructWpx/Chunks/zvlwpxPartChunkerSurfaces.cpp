#include "Chunks/zvlwpxPartChunker.h"

// Surface primitives of a part exported as surfaces.
//
// Flat-shaded parts, and parts whose fringes are not per node, first get
// their surface triangles over the nodes with vertices split where the
// surface folds more than the frame set's edge threshold (the viewer then
// shades and colours each side on its own). The part's own display data was
// made from the same elements by the same surface extraction (the same
// element filter, inner-surface and first-order settings), and its vertex
// splits only renumber corners, so its triangles read through their nodes
// are the extraction's, in its order: they are taken from there, and the
// elements are extracted again only when the display data lacks them.
//
// The triangles are then turned back into element-face polygons: the
// triangles of one face follow each other in the index data, so a walk
// collects the corners of consecutive triangles of the same (element, face)
// into slots by the position of their node in the face's node list and
// flushes the set slots, in face order, as one polygon when the face
// changes. The face's node list is read once per face, not per triangle. A
// face of more than 255 nodes does not fit a primitive's 8-bit node count
// (or of more than 256 the slots): its triangles go out as polygons of
// their own.
//
// Finally the polygons are bucketed by their first vertex in a uniform grid
// of about 100 cells along the part's largest extent and walked nearest
// first into batches of 15000 (ChunkGridWalk).

#include "Chunks/zvlwpxChunkGridWalk.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataFEMSurfaceExtractor.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetAttributes.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayModel/KROPartAttributes.h"
#include "DisplayModel/KROScalarAttributes.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROBoundingBox.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRONodesValueArray.h"
#include "Foundation/KROSort.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlTriangleVertexSplitter.h"
#include "zvlUniformGrid.h"

#include <algorithm>
#include <cmath>

namespace zvlwpx {

namespace {

const uint32_t kSurfaceSlotUnset = 0xFFFFFFFFu;
// The nine-node quadrilateral: its centre node is in no face list.
const KRFEMElementType kNineNodeQuad = KRFEM_QUADS_9;

} // namespace

void PartChunker::generateSharpEdgeVerticesIfNeeded(PartChunkData* data)
{
    ZVL_ASSERT_RETURN(data, );
    data->splitIFS = nullptr;
    data->splitVertices = nullptr;
    const KRFrameSetPartAttributes* attributes = m_part->GetPartAttributes();
    ZVL_ASSERT_RETURN(attributes, );
    const bool needed = !attributes->GetPartAttributes().GetSmooth() ||
                        (fringesShown() && m_part->GetFringesResultMapping() != KRFEM_RESMAPPING_NODES);
    KRDataFEMPart* dataPart = m_part->GetDataPart();
    const KRDataFEMElements* elements = dataPart ? dataPart->GetElements() : nullptr;
    const KRNodes* nodes = m_part->GetNodes();
    const KRFrameSet* frameSet = m_part->GetParentFrameSet();
    if (!needed || !elements || !nodes || !frameSet) return;
    const KRFrameGenerator* generator = frameSet->GetGenerator();
    ZVL_ASSERT_RETURN(generator, );

    zvl::Logger* logger = zvl::LogManager::instance()->logger(zvl::String("qln.zvl.wpx"));
    if (logger->isInfoEnabled()) logger->info(zvl::String("Generating Sharp Edge Vertices..."), ZVL_CODE_LOCATION);

    zvl::ref<zvl::Array<unsigned int>> sourceElements = new zvl::Array<unsigned int>;
    zvl::ref<zvl::Array<unsigned char>> surfaceIndices = new zvl::Array<unsigned char>;
    zvl::ref<zvl::Array<unsigned int>> triangles = ownNodeTriangles(sourceElements.p(), surfaceIndices.p());
    if (triangles.isNull()) triangles = extractNodeTriangles(*elements, *generator, sourceElements.p(), surfaceIndices.p());

    const double creaseAngle = frameSet->GetAttributes().GetNormalEdgeThresholdDegrees() * M_PI / 180.0;
    const KRNodesValueArray positions(*nodes);
    zvl::TriangleVertexSplitter splitter(creaseAngle, *triangles, positions);
    zvl::ref<zvl::Array<zvl::Vec3f>> splitPositions = splitter.vertexArray();

    data->splitIFS = new KRVizDataIFS;
    data->splitVertices = new KRVizDataVertices;
    const size_t splitCount = splitPositions.notNull() ? splitPositions->size() : 0;
    data->splitIFS->setTriangleIndices(splitter.triangleIndices().p(), splitCount > 0 ? splitCount - 1 : 0);
    data->splitIFS->trianglesVertexOrigIndices = splitter.perVertexOriginalIndices();
    data->splitIFS->trianglesSourceElementIndices = sourceElements;
    data->splitIFS->trianglesSourceElementSurfaceLocalIndices = surfaceIndices;
    data->splitVertices->setTrianglesVertexArray(splitPositions.p());
    data->splitVertices->trianglesVertexNormals = splitter.vertexNormals();
}

zvl::ref<zvl::Array<unsigned int>> PartChunker::ownNodeTriangles(zvl::Array<unsigned int>* sourceElements,
                                                                 zvl::Array<unsigned char>* surfaceIndices) const
{
    const KRVizDataIFS* own = m_part->GetVizDataIFS();
    const zvl::Array<unsigned int>* corners = own ? own->trianglesIndices() : nullptr;
    if (!corners || own->trianglesVertexOrigIndices.isNull() || own->trianglesSourceElementIndices.isNull() ||
        own->trianglesSourceElementSurfaceLocalIndices.isNull())
        return nullptr;
    const zvl::Array<unsigned int>& nodeOf = *own->trianglesVertexOrigIndices;
    const size_t count = corners->size() / 3;
    if (own->trianglesSourceElementIndices->size() != count ||
        own->trianglesSourceElementSurfaceLocalIndices->size() != count)
        return nullptr;
    zvl::ref<zvl::Array<unsigned int>> triangles = new zvl::Array<unsigned int>(3 * count);
    unsigned int* out = triangles->ptr();
    const unsigned int* in = corners->ptr();
    for (size_t n = 0; n < 3 * count; ++n)
    {
        if (in[n] >= nodeOf.size()) return nullptr;
        out[n] = nodeOf[in[n]];
    }
    *sourceElements = *own->trianglesSourceElementIndices;
    *surfaceIndices = *own->trianglesSourceElementSurfaceLocalIndices;
    return triangles;
}

zvl::ref<zvl::Array<unsigned int>> PartChunker::extractNodeTriangles(const KRDataFEMElements& elements,
                                                                     const KRFrameGenerator& generator,
                                                                     zvl::Array<unsigned int>* sourceElements,
                                                                     zvl::Array<unsigned char>* surfaceIndices) const
{
    KRDataFEMSurfaceExtractor extractor(elements);
    extractor.setRemoveInnerSurfaces(generator.GetRemoveInnerSurfaces());
    extractor.setUseFirstOrderSurfaces(generator.GetUseFirstOrderSurfaces());
    // Lives until the triangles are made.
    std::vector<unsigned char> elementFlags;
    const bool filter = generator.GetVisibleSetIDs().GetNumItems() > 0 ||
                        generator.IsScalarFilteringEnabledForPart(m_part->GetFrameSetPartIdent()) ||
                        generator.GetVisibilityResultID() >= 0;
    if (filter)
    {
        elementFlags.assign(static_cast<size_t>(std::max(0, elements.GetNumElements())), 0);
        if (!elementFlags.empty() && generator.ComputeElementFlags(m_part->GetParentFrame(), m_part, elementFlags.data()))
        {
            extractor.setElementFlagsFilter(elementFlags.data(), generator.GetElementVisibleMask(),
                                            generator.GetElementVisibleCriterion());
        }
    }
    if (m_part->GetElementSurfaceVisibilityMasks().GetNumItems() > 0)
        extractor.setElementSurfaceVisibilityMasks(m_part->GetElementSurfaceVisibilityMasks());

    zvl::ref<zvl::Array<unsigned int>> surfaceNumbers = new zvl::Array<unsigned int>;
    zvl::ref<zvl::Array<unsigned int>> triangles = extractor.generateTriangles(sourceElements, surfaceNumbers.p(), surfaceIndices);
    if (triangles.isNull()) triangles = new zvl::Array<unsigned int>;
    return triangles;
}

bool PartChunker::addSurface(uint32_t* surfaceVertexMap, int numSurfaceConnects, int32_t elementIndex,
                             uint8_t elementFace, PartChunkData* data, uint32_t* surfaceOriginalVertexMap)
{
    ZVL_ASSERT_RETURN(surfaceVertexMap && data, false);
    ZVL_ASSERT_RETURN(numSurfaceConnects >= 3, false);
    const int slots = std::min(numSurfaceConnects, static_cast<int>(FACE_SLOT_COUNT));
    int set = 0;
    for (int s = 0; s < slots; ++s)
    {
        if (surfaceVertexMap[s] == kSurfaceSlotUnset) continue;
        surfaceVertexMap[set] = surfaceVertexMap[s];
        if (surfaceOriginalVertexMap) surfaceOriginalVertexMap[set] = surfaceOriginalVertexMap[s];
        ++set;
    }
    if (set < 3 || set > 255) return false;
    data->addPrimitive(elementIndex, elementFace, surfaceVertexMap, surfaceOriginalVertexMap, static_cast<size_t>(set));
    return true;
}

bool PartChunker::addSurfacesToFrame(PktFrame* frame, FragmentRepo* repo, PartChunkData* data)
{
    ZVL_ASSERT_RETURN(frame, false);
    ZVL_ASSERT_RETURN(repo && data, false);
    const KRVizDataIFS* ownIFS = m_part->GetVizDataIFS();
    const bool split = data->splitIFS.notNull();
    const KRVizDataIFS* ifs = split ? data->splitIFS.p() : ownIFS;
    const KRDataFEMPart* dataPart = m_part->GetDataPart();
    const KRDataFEMElements* elements = dataPart ? dataPart->GetElements() : nullptr;
    if (ifs && elements && ifs->hasTriangles() && ifs->trianglesSourceElementIndices.notNull() &&
        ifs->trianglesSourceElementSurfaceLocalIndices.notNull() && ifs->trianglesVertexOrigIndices.notNull())
    {
        const zvl::Array<unsigned int>& triangles = *ifs->trianglesIndices();
        const zvl::Array<unsigned int>& sourceElements = *ifs->trianglesSourceElementIndices;
        const zvl::Array<unsigned char>& faces = *ifs->trianglesSourceElementSurfaceLocalIndices;
        const zvl::Array<unsigned int>& nodeOf = *ifs->trianglesVertexOrigIndices;
        const zvl::Array<unsigned int>* ownTriangles = split && ownIFS ? ownIFS->trianglesIndices() : nullptr;
        const size_t triangleCount =
                std::min(triangles.size() / 3, std::min(sourceElements.size(), faces.size()));
        const int numElements = elements->GetNumElements();

        uint32_t vertexSlots[FACE_SLOT_COUNT];
        uint32_t originalSlots[FACE_SLOT_COUNT];
        uint32_t* originalMap = split ? originalSlots : nullptr;
        std::fill(vertexSlots, vertexSlots + FACE_SLOT_COUNT, kSurfaceSlotUnset);
        std::fill(originalSlots, originalSlots + FACE_SLOT_COUNT, kSurfaceSlotUnset);
        int faceNodes[FACE_SLOT_COUNT + 1];
        int numFaceNodes = 0;
        int currentElement = -1;
        int currentFace = -1;
        bool faceFits = false;
        KRFEMElementType currentType = KRFEMElementType(0);

        // A face touches only the slots of its own nodes (and addSurface
        // compacts within them), so only those are reset: clearing all 256
        // per face cost more than the rest of the walk.
        const auto flush = [&]() {
            if (currentElement >= 0 && faceFits)
                addSurface(vertexSlots, numFaceNodes, currentElement, static_cast<uint8_t>(currentFace), data,
                           originalMap);
            const size_t touched = faceFits ? std::min(static_cast<size_t>(numFaceNodes), FACE_SLOT_COUNT) : 0;
            std::fill(vertexSlots, vertexSlots + touched, kSurfaceSlotUnset);
            if (originalMap) std::fill(originalSlots, originalSlots + touched, kSurfaceSlotUnset);
        };

        // Quadrilateral faces are the common case: two triangles, four corners.
        const size_t expectedPrimitives = triangleCount / 2 + 1;
        data->primitiveNodeCountArr.reserve(expectedPrimitives);
        data->primitiveConnectsOffsetArr.reserve(expectedPrimitives);
        data->primitiveElementIndexArr.reserve(expectedPrimitives);
        data->primitiveElementFaceArr.reserve(expectedPrimitives);
        data->connectsArr.reserve(4 * expectedPrimitives);
        if (originalMap) data->connectsOriginalVertexArr.reserve(4 * expectedPrimitives);
        for (size_t t = 0; t < triangleCount; ++t)
        {
            const int e = static_cast<int>(sourceElements[t]);
            const int f = faces[t];
            if (e < 0 || e >= numElements) continue;
            uint32_t vertex[3];
            uint32_t node[3];
            bool valid = true;
            for (int c = 0; c < 3; ++c)
            {
                vertex[c] = triangles[3 * t + c];
                valid = valid && vertex[c] < nodeOf.size();
                node[c] = valid ? nodeOf[vertex[c]] : kSurfaceSlotUnset;
            }
            if (!valid || node[0] == node[1] || node[1] == node[2] || node[0] == node[2]) continue;
            uint32_t own[3] = {kSurfaceSlotUnset, kSurfaceSlotUnset, kSurfaceSlotUnset};
            if (ownTriangles && 3 * t + 2 < ownTriangles->size())
                for (int c = 0; c < 3; ++c) own[c] = (*ownTriangles)[3 * t + c];

            if (e != currentElement || f != currentFace)
            {
                flush();
                currentElement = e;
                currentFace = f;
                currentType = elements->GetElementType(e);
                numFaceNodes = 0;
                faceFits = elements->GetElementSurface(e, static_cast<unsigned char>(f), faceNodes,
                                                       static_cast<int>(FACE_SLOT_COUNT + 1), &numFaceNodes, false) &&
                           numFaceNodes >= 3 && numFaceNodes <= 255;
            }
            if (!faceFits)
            {
                // No slots for this face: the triangle is a polygon itself.
                data->addPrimitive(e, static_cast<uint8_t>(f), vertex, originalMap ? own : nullptr, 3);
                continue;
            }
            int position[3];
            for (int c = 0; c < 3; ++c)
                position[c] = KRFindInt(faceNodes, numFaceNodes, static_cast<int>(node[c]), 1);
            if (currentType != kNineNodeQuad)
                ZVL_ASSERT_AS((position[0] >= 0) && (position[1] >= 0) && (position[2] >= 0),
                              "(localSurfConn0 >= 0) && (localSurfConn1 >= 0) && (localSurfConn2 >= 0)");
            for (int c = 0; c < 3; ++c)
            {
                if (position[c] < 0) continue;
                vertexSlots[position[c]] = vertex[c];
                if (originalMap) originalSlots[position[c]] = own[c];
            }
        }
        flush();
    }
    return splitUniformGrid(frame, repo, data);
}

bool PartChunker::splitUniformGrid(PktFrame* frame, FragmentRepo* repo, PartChunkData* data)
{
    ZVL_ASSERT_RETURN(frame && repo && data, false);
    const size_t primitiveCount = data->primitiveCount();
    if (primitiveCount == 0) return true;
    const KRVizDataVertices* vertexData =
            data->splitVertices.notNull() ? data->splitVertices.p() : m_part->GetVizDataVertices();
    const zvl::Array<zvl::Vec3f>* positions = vertexData ? vertexData->trianglesVertexArray() : nullptr;
    ZVL_ASSERT_RETURN(positions, false);

    KRBox partBox;
    zvl::BoundingBox box;
    if (m_part->GetBoundingBox(&partBox, false, true)) box = KRZvlConvertApi::toBoundingBox(partBox);
    if (!box.isValid()) box.add(*positions);
    const zvl::Vec3d extent = box.isValid() ? box.extent() : zvl::Vec3d(0.0, 0.0, 0.0);
    const double largest = std::max(extent.x(), std::max(extent.y(), extent.z()));
    // A box without extent gives cell size 0, which the grid takes as one
    // cell for everything.
    zvl::UniformGrid grid;
    grid.initialize(box, largest / 100.0);
    grid.reservePrimitives(primitiveCount);
    for (size_t p = 0; p < primitiveCount; ++p)
    {
        const uint32_t v = data->connectsArr[data->primitiveConnectsOffsetArr[p]];
        grid.addPrimitive(v < positions->size() ? (*positions)[v] : zvl::Vec3f(0.0f, 0.0f, 0.0f), p);
    }
    ChunkGridWalk walk(grid, MAX_PRIMITIVES_PER_BATCH, ChunkGridWalk::RESORT_AROUND_LAST_CELL);
    walk.run([&](const size_t* primitives, size_t count) {
        processBatch(frame, repo, primitives, count, data, NEW_CHUNK);
    });
    return true;
}

} // namespace zvlwpx
