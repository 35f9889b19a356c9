/*
 * Turns one part into chunks of a frame; their arrays go into the fragment repository and the
 * chunks refer to them by index, with -1 for none. addChunksToFrame settles texture image and
 * transformation first, because processBatch copies both indices into the chunks it makes. Fringe
 * coordinates are likewise made for the whole part before any batch picks its share of them.
 * processBatch either replays a chunk of the part's PartChunkData or makes a new one and records
 * it there. The vertex numbering is a member reused from batch to batch.
 */
#include "Chunks/zvlwpxPartChunker.h"

// The entry decides the road of a part: parts drawn neither as surfaces nor
// with hidden lines, and parts without elements, go out from their render
// parts; the others go out as surface batches, from the cached split when
// nothing that changes the drawn faces (scalar filtering, a visibility
// result) is in force, else from a split made for this frame. A cache entry
// made on the render-part road holds no surface primitives, so the surface
// road treats it as a miss. A mirror copy's transformation applies on every
// road: render parts and beams drawn as solids would otherwise go out again
// unmirrored, on top of the part itself.
//
// One surface batch: mark the source vertices its polygons use, number them
// densely in ascending source order (the connectivity of a replayed batch
// is then byte for byte that of its first frame), copy positions, normals
// and coordinates of just those vertices, and register the arrays.

#include "Chunks/zvlwpxChunkNodeCounts.h"
#include "Chunks/zvlwpxChunkVertexNumbering.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KROImage.h"
#include "DataModel/KROElementExpansionManager.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayModel/KROPartAttributes.h"
#include "DisplayModel/KROScalarAttributes.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KROColorLegend.h"
#include "KROTextureAttributes.h"

#include "zvlAssert.h"
#include "zvlMath.h"
#include "zvlModelBasicList.h"
#include "zvlTexture.h"
#include "zvlTextureImage.h"

namespace zvlwpx {

namespace {

// Primitives of a batch are read this many ahead (and two and three times
// that for their corners and offsets).
const size_t kBatchPrefetchAhead = 16;

} // namespace

// The geometry index keeps its low 16 bits only, so 65537 would be stored as 1. Both fragment
// indices start at -1, meaning that there is no such fragment yet.
PartChunker::PartChunker(KRPart* part, int objectIndex, int geometryIndex, PartChunkCache* partChunkCache)
    : m_part(part),
      m_objectIndex(objectIndex),
      m_geometryIndex(static_cast<uint16_t>(geometryIndex & 0xFFFF)),
      m_transformationFragmentIdx(-1),
      m_textureImageFragmentIdx(-1),
      m_fringesOverSplitVertices(false),
      m_hasExtraTransformation(false),
      m_partChunkCache(partChunkCache)
{
    m_transformationMatrix.setIdentity();
}

PartChunker::~PartChunker() = default;

// Hands out the one shared numbering, created at the first batch. startBatch runs for every batch,
// the first included, with the size of the vertex array in use, since split and own vertices may
// differ in number. The returned reference is good for one batch at a time: the next call starts
// it afresh.
ChunkVertexNumbering& PartChunker::numberingFor(size_t sourceVertexCount)
{
    if (!m_numbering) m_numbering.reset(new ChunkVertexNumbering(sourceVertexCount));
    m_numbering->startBatch(sourceVertexCount);
    return *m_numbering;
}

bool PartChunker::texturingOn() const
{
    const KRFrameSetPartAttributes* attributes = m_part->GetPartAttributes();
    return attributes && attributes->GetTextureAttributes().IsEnabled() &&
           attributes->GetTextureAttributes().GetImage() != nullptr;
}

// A true result implies that the part has a scalar result, which is why callers go on to use
// GetScalarResult()->GetID() without testing the pointer again.
bool PartChunker::fringesShown() const
{
    const KRFrameSetPartAttributes* attributes = m_part->GetPartAttributes();
    return m_part->GetScalarResult() && attributes && attributes->GetScalarAttributes().GetFringes();
}

// Null means that boxes are taken from the vertices as they are. The fragment index decides, not
// the matrix: if the repository gave no record for the matrix, the chunk carries no transformation
// and its box must not be transformed either.
const zvl::Mat4f* PartChunker::boxTransformation() const
{
    return m_transformationFragmentIdx >= 0 ? &m_transformationMatrix : nullptr;
}

PktChunk PartChunker::newPartChunk() const
{
    PktChunk chunk;
    chunk.objectType = PktObjectType::PART;
    chunk.objectIndex = m_objectIndex;
    chunk.sourcePartIndex = m_objectIndex;
    chunk.partIndex = m_part->GetPartIndex();
    return chunk;
}

// The extra transformation is copied, so it need not outlive the call. On a false return the
// chunks already pushed stay in the frame, as nothing here takes them back.
bool PartChunker::addChunksToFrame(PktFrame* frame, FragmentRepo* repo, const zvl::Mat4d* extraTransformation)
{
    ZVL_ASSERT_RETURN(frame && repo && m_part && m_partChunkCache.notNull(), false);
    // A chunker can be called again for a further copy of its part. Without this reset a call that
    // has no matrix of its own would put the preceding call's transformation on its chunks.
    m_transformationFragmentIdx = -1;
    m_transformationMatrix.setIdentity();
    m_hasExtraTransformation = extraTransformation != nullptr;
    if (extraTransformation) m_extraTransformation = *extraTransformation;
    addPartTextureImage(repo);

    KRFrameSetPartAttributes* partAttr = m_part->GetPartAttributes();
    ZVL_ASSERT_RETURN(partAttr, false);
    const KRDrawStyle drawStyle = partAttr->GetPartAttributes().GetDrawStyle();
    KRDataFEMPart* dataPart = m_part->GetDataPart();
    KRDataFEMElements* elements = dataPart ? dataPart->GetElements() : nullptr;
    const KRPartID partID = m_part->GetID();

    // On this road the geoTrans fragment below is not yet made: the transformation index is still
    // -1, and a mirror copy's matrix is at hand only in m_extraTransformation.
    if ((drawStyle != KR_DRAWSTYLE_SURFACE && drawStyle != KR_DRAWSTYLE_HIDDEN_LINES) || !elements)
    {
        zvl::ref<zvl::ModelBasicList> renderParts = new zvl::ModelBasicList;
        m_part->AppendVisiblePartsToModel(renderParts.p());
        zvl::ref<PartChunkData> data = new PartChunkData;
        // A failure returns before the cache is touched, so an entry the part already had stays in
        // place.
        if (!addZvlParts(renderParts.p(), frame, repo, data.p())) return false;
        // The records of a mirror copy differ from the part's own in their
        // boxes alone; the part's own serve the query data.
        if (!extraTransformation || !m_partChunkCache->findPartChunkData(partID))
            m_partChunkCache->addPartChunkData(partID, data.p());
        return true;
    }

    KRMatrix4 partMatrix;
    const bool hasPartMatrix = m_part->GetCurrentTransformationMatrix(&partMatrix);
    // With neither matrix no fragment is made, the index stays -1 and the chunks refer to no
    // transformation.
    if (hasPartMatrix || extraTransformation)
    {
        zvl::Mat4d matrix;
        if (hasPartMatrix) matrix = KRZvlConvertApi::toMat4d(partMatrix);
        // Matrix products do not commute, so the extra transformation must stay the right-hand
        // factor. The combined matrix is used twice: in double precision for the repository and as
        // a float copy for the bounding boxes.
        if (extraTransformation) matrix = matrix * (*extraTransformation);
        const FragmentRecord* record = repo->getOrCreateMat4(matrix, zvl::String("geoTrans"));
        m_transformationFragmentIdx = record ? record->fragmentIndex() : -1;
        m_transformationMatrix = zvl::Mat4f(matrix);
    }

    const KRFrameSet* frameSet = m_part->GetParentFrameSet();
    ZVL_ASSERT_RETURN(frameSet, false);
    const KRFrameGenerator* generator = frameSet->GetGenerator();
    bool mayUseCache = true;
    if (generator)
    {
        // A negative id means that no fringes are in effect, and filtering settings are then not
        // looked up. For the visibility result below, id 0 already counts as a result.
        const KRResultID fringesID = generator->GetEffectiveFringesResultID(m_part->GetFrameSetPartIdent());
        if (fringesID.iID >= 0)
        {
            const KRScalarSettings* settings = frameSet->GetScalarSettings(KRResultID(fringesID.iID, -1));
            if (settings && settings->IsFilteringEnabled()) mayUseCache = false;
        }
        if (generator->GetVisibilityResultID() >= 0) mayUseCache = false;
    }

    PartChunkData* cached = mayUseCache ? m_partChunkCache->findPartChunkData(partID) : nullptr;
    if (cached && !cached->fromRenderParts)
    {
        // Results can change between frames while the split stays, so the coordinates are made
        // anew for every replay. They must be there before the first batch, which only picks
        // values from them.
        generatePerVertexFringesTextureCoordinates(*cached);
        for (size_t i = 0; i < cached->chunkArr.size(); ++i)
        {
            // Copied: the batch must not alias the list it may append to.
            const std::vector<size_t> primitives = cached->chunkArr[i].primitiveIndexArr;
            // Passing i instead of NEW_CHUNK gives the chunk the index it had when it was made,
            // and keeps processBatch from appending records to chunkArr while this loop walks it.
            if (!primitives.empty()) processBatch(frame, repo, primitives.data(), primitives.size(), cached, i);
        }
    }
    else
    {
        // The cache and this reference share one record, so what the next steps add reaches the
        // cache too. Their order is fixed: the split vertices must exist before node fringe
        // coordinates are laid out over them, and the coordinates before the surfaces are cut into
        // batches.
        zvl::ref<PartChunkData> data = new PartChunkData;
        m_partChunkCache->addPartChunkData(partID, data.p());
        generateSharpEdgeVerticesIfNeeded(data.p());
        generatePerVertexFringesTextureCoordinates(*data);
        if (!addSurfacesToFrame(frame, repo, data.p())) return false;
    }

    // Reached after a replay as well as after a new split, so lines, points and the outline mesh
    // are added on every call that comes this way.
    if (!addLinesToFrame(frame, repo)) return false;
    if (!addPointsToFrame(frame, repo)) return false;
    if (partAttr->GetPartAttributes().GetOutlineMesh() && !addOutlineMeshToFrame(frame, repo)) return false;

    const KRElementExpansionManager* expansions = elements->GetExpansionManager();
    // Expanded elements are added for the surface style only, not for hidden lines, and their
    // outcome then becomes the result of the whole call.
    if (drawStyle == KR_DRAWSTYLE_SURFACE && expansions && expansions->GetNumExpansions(false) > 0)
        return addChunksToFrameFromTesselatedExpandedElements(frame, repo);
    return true;
}

void PartChunker::addPartTextureImage(FragmentRepo* repo)
{
    ZVL_ASSERT_RETURN(repo, );
    KRFrameSet* frameSet = m_part->GetParentFrameSet();
    // The legend goes before the part's own image, because fringe coordinates also replace image
    // coordinates in processBatch and the two must belong together. If no legend is found, the
    // part's own image is tried.
    if (fringesShown() && frameSet)
    {
        const KRColorLegend* legend = frameSet->GetColorLegend(KRLegendType(0), m_part->GetScalarResult()->GetID());
        if (legend)
        {
            m_textureImageFragmentIdx = repo->getOrCreateTextureImageFromLegend(legend);
            return;
        }
    }
    if (!texturingOn()) return;
    KRRGBImage* image = m_part->GetPartAttributes()->GetTextureAttributes().GetImage();
    zvl::Texture* texture = image->gocTexture();
    const zvl::TextureImage* textureImage = texture ? texture->image() : nullptr;
    if (!textureImage) return;
    // The reference needs a non-const pointer, but the pixels are not changed here: scaling below
    // works on a separate image.
    zvl::ref<zvl::TextureImage> stored = const_cast<zvl::TextureImage*>(textureImage);
    const unsigned int width = textureImage->width();
    const unsigned int height = textureImage->height();
    // A power of two has a single bit set, so clearing its lowest one leaves zero: 256 & 255 is 0,
    // while 300 & 299 is 296. Zero would pass the bit test too and is therefore excluded by
    // itself.
    const bool powersOfTwo =
            width > 0 && height > 0 && (width & (width - 1)) == 0 && (height & (height - 1)) == 0;
    if (!powersOfTwo && width == height && width > 0)
    {
        // Viewers draw square textures only with power-of-two sides.
        KRRGBAImage scaled;
        // A 300 by 300 image becomes 512 by 512. If loading or scaling fails, the original is
        // stored; images that are not square also go out in their own size.
        const int side = static_cast<int>(zvl::Math::roundUpPow2(width));
        if (scaled.setFromTextureImage(*textureImage) && scaled.Scale(side, side)) stored = scaled.toTextureImage();
    }
    const FragmentRecord* record = repo->getOrCreateTextureImage(stored.p(), zvl::String());
    if (record) m_textureImageFragmentIdx = record->fragmentIndex();
}

void PartChunker::generatePerVertexFringesTextureCoordinates(const PartChunkData& partChunkData)
{
    bool overSplitVertices = false;
    zvl::ref<zvl::Array<zvl::Vec2f>> coordinates = perVertexFringesTextureCoordinates(&partChunkData, &overSplitVertices);
    if (coordinates.isNull()) return;
    m_fringesTexCoordArr = coordinates;
    m_fringesOverSplitVertices = overSplitVertices;
}

zvl::ref<zvl::Array<zvl::Vec2f>> PartChunker::perVertexFringesTextureCoordinates(const PartChunkData* partChunkData,
                                                                                 bool* overSplitVertices) const
{
    *overSplitVertices = false;
    const KRFEMResultMappingType mapping = m_part->GetFringesResultMapping();
    const KRVizDataIFS* ownIFS = m_part->GetVizDataIFS();
    if (mapping == KRFEM_RESMAPPING_UNKNOWN || !ownIFS || !ownIFS->hasTriangles()) return nullptr;
    const KRVizDataIFS* ifs = ownIFS;
    const KRVizDataVertices* vertices = m_part->GetVizDataVertices();
    // Only node results follow the split vertices. For other mappings the coordinates stay over
    // the part's own vertices, even when split data exists.
    if (mapping == KRFEM_RESMAPPING_NODES && partChunkData && partChunkData->splitIFS.notNull() &&
        partChunkData->splitVertices.notNull())
    {
        ifs = partChunkData->splitIFS.p();
        vertices = partChunkData->splitVertices.p();
        *overSplitVertices = true;
    }
    // Tested after the flag may have been set, so a null result can come with overSplitVertices
    // true. Callers must look at the array first and ignore the flag when it is null.
    if (!fringesShown()) return nullptr;
    const KRFrameSet* frameSet = m_part->GetParentFrameSet();
    const KRColorLegend* legend =
            frameSet ? frameSet->GetColorLegend(KRLegendType(0), m_part->GetScalarResult()->GetID()) : nullptr;
    ZVL_ASSERT_RETURN(legend, nullptr);
    if (!vertices || !vertices->trianglesVertexArray() || !ifs->trianglesIndices() ||
        ifs->trianglesVertexOrigIndices.isNull())
        return nullptr;
    // The vertex count, indices and origin lists all have to come from the same pair chosen above,
    // either split or own; mixing them would address vertices of the other array.
    return m_part->CreateResultVertexTextureCoordinates(
            frameSet, mapping, vertices->trianglesVertexArray()->size(), *legend, *m_part->GetScalarResult(),
            *ifs->trianglesIndices(), 3, *ifs->trianglesVertexOrigIndices, ifs->trianglesSourceElementIndices.p(),
            ifs->trianglesSourceElementSurfaceLocalIndices.p());
}

PktTextureCoordinateMapping PartChunker::partTextureCoordinateMapping() const
{
    switch (m_part->GetFringesResultMapping())
    {
    case KRFEM_RESMAPPING_NODES:
        return PktTextureCoordinateMapping::PER_NODE;
    case KRFEM_RESMAPPING_ELEMENT:
    case KRFEM_RESMAPPING_ELEMENT_SURFACES:
        return PktTextureCoordinateMapping::PER_ELEMENT;
    case KRFEM_RESMAPPING_ELEMENT_NODES:
        return PktTextureCoordinateMapping::PER_ELEMENT_NODE;
    default:
        return PktTextureCoordinateMapping::NONE;
    }
}

zvl::ref<zvl::Array<zvl::Vec2f>> PartChunker::getTextureCoordinates(const zvl::Array<zvl::Vec3f>& vertices,
                                                                    const zvl::Array<zvl::Vec3f>* normals) const
{
    const KRFrameSetPartAttributes* attributes = m_part->GetPartAttributes();
    if (!attributes) return nullptr;
    // The callee takes the normals by reference, so an empty array stands in when there are none.
    const zvl::Array<zvl::Vec3f> noNormals;
    zvl::ref<zvl::Array<zvl::Vec2f>> coordinates =
            attributes->GetTextureAttributes().CreateVertexTextureCoordinates(vertices, normals ? *normals : noNormals);
    // The chunk declares these coordinates as PER_NODE, which needs exactly one per vertex. A list
    // of another length is dropped as a whole, and the chunk goes without.
    if (coordinates.notNull() && coordinates->size() != vertices.size()) return nullptr;
    return coordinates;
}

// Picks the batch's coordinates in the order its mapping needs. For a batch of one triangle and
// one quad sharing two vertices, node results give 5 coordinates, element results 2 and
// element-node results 7. The primitive indices are not range-checked here; processBatch passes
// its already filtered list.
zvl::ref<zvl::Array<zvl::Vec2f>> PartChunker::getFringesTextureCoordinates(const PartChunkData& data,
                                                                           const ChunkVertexNumbering& numbering,
                                                                           const size_t* primitiveIndices,
                                                                           size_t numPrimitivesInBatch) const
{
    if (m_fringesTexCoordArr.isNull()) return nullptr;
    const zvl::Array<zvl::Vec2f>& perVertex = *m_fringesTexCoordArr;
    const size_t count = perVertex.size();
    // Element and element-node coordinates were made over the part's own
    // vertices, which the original-vertex list names when split data is in
    // use and the corners themselves name otherwise.
    const std::vector<uint32_t>& corners =
            data.connectsOriginalVertexArr.size() == data.connectsArr.size() ? data.connectsOriginalVertexArr
                                                                               : data.connectsArr;
    // An index past the array yields (0, 0) instead of being skipped, since leaving it out would
    // shift all later coordinates against their primitives or corners.
    const auto at = [&](uint32_t v) { return v < count ? perVertex[v] : zvl::Vec2f(0.0f, 0.0f); };
    zvl::ref<zvl::Array<zvl::Vec2f>> result = new zvl::Array<zvl::Vec2f>;
    switch (m_part->GetFringesResultMapping())
    {
    case KRFEM_RESMAPPING_NODES:
        // Gathers in new-index order, the same order as the chunk's positions, so entry n belongs
        // to chunk vertex n.
        return numbering.gather(perVertex);
    case KRFEM_RESMAPPING_ELEMENT:
        result->resize(numPrimitivesInBatch);
        // One coordinate per primitive, read at its first corner, which stands for the whole
        // polygon.
        for (size_t n = 0; n < numPrimitivesInBatch; ++n)
            (*result)[n] = at(corners[data.primitiveConnectsOffsetArr[primitiveIndices[n]]]);
        return result;
    case KRFEM_RESMAPPING_ELEMENT_NODES:
        for (size_t n = 0; n < numPrimitivesInBatch; ++n)
        {
            const size_t p = primitiveIndices[n];
            const size_t offset = data.primitiveConnectsOffsetArr[p];
            for (size_t k = 0; k < data.primitiveNodeCountArr[p]; ++k) result->add(at(corners[offset + k]));
        }
        return result;
    default:
        return nullptr;
    }
}

// Transforms every vertex rather than the finished box, which keeps the box tight. Points (0,0)
// and (1,1) turned by 45 degrees lie on one vertical line, so their box has no width; turning
// their unit box instead would give a width of about 1.41.
void PartChunker::setChunkBoundingBox(PktChunk* chunk, const zvl::Array<zvl::Vec3f>& vertices,
                                      const zvl::Mat4f* transformation)
{
    ZVL_ASSERT_RETURN(chunk, );
    chunk->boundingBox.reset();
    if (!transformation)
    {
        chunk->boundingBox.add(vertices);
        return;
    }
    for (const zvl::Vec3f& v : vertices) chunk->boundingBox.add(transformation->transformPoint(v));
}

// With NEW_CHUNK the batch is recorded in data as a further chunk; with another index it is a
// replay and data is only read. If a precondition fails, the call returns without adding a chunk
// and without telling the caller.
void PartChunker::processBatch(PktFrame* frame, FragmentRepo* repo, const size_t* primitiveIndices,
                               size_t numPrimitivesInBatch, PartChunkData* data, size_t chunkIndex)
{
    ZVL_ASSERT_RETURN(primitiveIndices, );
    ZVL_ASSERT_RETURN(numPrimitivesInBatch > 0, );
    ZVL_ASSERT_RETURN(frame && repo && data, );
    const KRFrameSetPartAttributes* attributes = m_part->GetPartAttributes();
    ZVL_ASSERT_RETURN(attributes, );
    const bool smooth = attributes->GetPartAttributes().GetSmooth();
    const bool texturing = texturingOn();

    // Split data counts only when both halves are there, as the connectivity and the vertices must
    // match.
    const bool split = data->splitIFS.notNull() && data->splitVertices.notNull();
    const KRVizDataIFS* srcIFS = split ? data->splitIFS.p() : m_part->GetVizDataIFS();
    const KRVizDataVertices* srcVertexData = split ? data->splitVertices.p() : m_part->GetVizDataVertices();
    const zvl::Array<zvl::Vec3f>* srcVertices = srcVertexData ? srcVertexData->trianglesVertexArray() : nullptr;
    const size_t numSrcVertices = srcVertices ? srcVertices->size() : 0;
    ZVL_ASSERT_RETURN(numSrcVertices > 0, );
    // Texturing asks for normals even on a part that is not smooth, because the making of image
    // coordinates can use them. They are exported further down for smooth parts only.
    const zvl::Array<zvl::Vec3f>* srcNormals =
            (texturing || smooth) ? srcVertexData->trianglesVertexNormals.p() : nullptr;

    // The batch's corners in batch order, as source vertex indices. A
    // primitive index past the lists (a damaged cache entry) is left out.
    const size_t primitiveCount = data->primitiveCount();
    // Everything below works from this filtered list, not from primitiveIndices, so connectivity,
    // node counts, fringe coordinates and the chunk's record agree in number and order.
    std::vector<size_t> batch;
    batch.reserve(numPrimitivesInBatch);
    for (size_t n = 0; n < numPrimitivesInBatch; ++n)
    {
        ZVL_ASSERT(primitiveIndices[n] < primitiveCount);
        if (primitiveIndices[n] < primitiveCount) batch.push_back(primitiveIndices[n]);
    }
    if (batch.empty()) return;
    ChunkVertexNumbering& numbering = numberingFor(numSrcVertices);
    std::vector<uint32_t> corners;
    size_t numIndices = 0;
    for (size_t p : batch) numIndices += data->primitiveNodeCountArr[p];
    corners.reserve(numIndices);
    // A batch's primitives lie in short runs (a cell's rows), each run
    // elsewhere in the lists, which the hardware does not read ahead: the
    // offset of a primitive far ahead is fetched, the corners of a nearer
    // one, and the map entries of a nearer one still.
    const size_t* offsets = data->primitiveConnectsOffsetArr.data();
    const uint32_t* connects = data->connectsArr.data();
    const size_t numConnects = data->connectsArr.size();
    const size_t batchSize = batch.size();
    for (size_t b = 0; b < batchSize; ++b)
    {
        // With a look-ahead of 16, primitive 48 has its offset fetched at b = 0, its corners at b
        // = 16 and its map entries at b = 32, each stage reading what the one before brought in.
        // The tests keep batch from being read past its end; the fetches themselves are hints and
        // do not change the result.
        if (b + 3 * kBatchPrefetchAhead < batchSize) __builtin_prefetch(offsets + batch[b + 3 * kBatchPrefetchAhead]);
        if (b + 2 * kBatchPrefetchAhead < batchSize)
        {
            const size_t ahead = offsets[batch[b + 2 * kBatchPrefetchAhead]];
            if (ahead < numConnects) __builtin_prefetch(connects + ahead);
        }
        if (b + kBatchPrefetchAhead < batchSize)
        {
            const size_t ahead = offsets[batch[b + kBatchPrefetchAhead]];
            const size_t count = data->primitiveNodeCountArr[batch[b + kBatchPrefetchAhead]];
            // Here the corners are really read, so the whole polygon must lie inside the list; the
            // stage above only forms the address of the first corner.
            if (ahead + count <= numConnects)
                for (size_t k = 0; k < count; ++k) numbering.prefetch(connects[ahead + k]);
        }
        const size_t p = batch[b];
        const size_t offset = data->primitiveConnectsOffsetArr[p];
        const uint8_t nodeCount = data->primitiveNodeCountArr[p];
        for (size_t k = 0; k < nodeCount; ++k)
        {
            const uint32_t v = data->connectsArr[offset + k];
            // This pass only marks vertices and keeps the source indices. New indices cannot be
            // given yet, because a later corner may still bring in a lower source vertex.
            numbering.mark(v);
            corners.push_back(v);
        }
    }
    // Must follow the last mark and precede every use of new indices below. Corners 9, 4, 9, 7
    // give a vertexCount of 3 and become 2, 0, 2, 1.
    const size_t vertexCount = numbering.number();

    PktChunk chunk = newPartChunk();
    chunk.connectsFragmentIdx =
            numbering.registerConnectivity(repo, corners, zvl::String("geoConn16"), zvl::String("geoConn32"));

    // Positions and normals in new-index order; a displaced part replayed
    // over split data takes them from its own (displaced) vertex data.
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices;
    zvl::ref<zvl::Array<zvl::Vec3f>> normals;
    const KRVizDataVertices* ownVertexData = m_part->GetVizDataVertices();
    // All conditions must hold, among them a complete original-vertex list, since it is the only
    // link from a split corner to the part's own vertex. If one fails, positions come from the
    // source vertices.
    const bool displaced = split && m_part->GetDisplacements() && attributes->GetPartAttributes().GetDisplacements() &&
                           ownVertexData && ownVertexData->trianglesVertexArray() &&
                           data->connectsOriginalVertexArr.size() == data->connectsArr.size();
    if (displaced)
    {
        const zvl::Array<zvl::Vec3f>& ownPositions = *ownVertexData->trianglesVertexArray();
        const zvl::Array<zvl::Vec3f>* ownNormals =
                srcNormals ? ownVertexData->trianglesVertexNormals.p() : nullptr;
        vertices = new zvl::Array<zvl::Vec3f>(vertexCount);
        if (ownNormals) normals = new zvl::Array<zvl::Vec3f>(vertexCount);
        // Goes by corners, not by vertices, because the link to the own vertex is stored per
        // corner. A vertex shared by several corners is written once for each of them, and the
        // last write stays.
        for (size_t p : batch)
        {
            const size_t offset = data->primitiveConnectsOffsetArr[p];
            for (size_t k = 0; k < data->primitiveNodeCountArr[p]; ++k)
            {
                const uint32_t target = numbering.newIndex(data->connectsArr[offset + k]);
                const uint32_t own = data->connectsOriginalVertexArr[offset + k];
                ZVL_ASSERT_AS(target != ChunkVertexNumbering::UNMAPPED,
                              "oldToNewVertexMap[srcVertIdx] != zvl::UNDEFINED_UINT");
                // The two indices address different arrays and are tested apart: target against
                // the chunk's new arrays, own against the part's. A corner that fails is passed
                // over and the loop goes on.
                if (target >= vertexCount || own >= ownPositions.size()) continue;
                (*vertices)[target] = ownPositions[own];
                if (normals.notNull() && own < ownNormals->size()) (*normals)[target] = (*ownNormals)[own];
            }
        }
    }
    else
    {
        vertices = numbering.gather(*srcVertices);
        if (srcNormals) normals = numbering.gather(*srcNormals);
    }
    // Uses the chunk's own positions, so a replay of a displaced part gets a box that fits the
    // current frame.
    setChunkBoundingBox(&chunk, *vertices, boxTransformation());

    const FragmentRecord* vertexRecord =
            repo->getOrCreateVec3Arr(vertices.p(), PktPackingType::FLOAT_AS_USHORT, zvl::String());
    chunk.vertexArrFragmentIdx = vertexRecord ? vertexRecord->fragmentIndex() : -1;
    // The counts follow the batch order, as the corners do; that is how the flat connectivity can
    // be cut back into polygons.
    setChunkNodeCounts(&chunk, repo, data->primitiveNodeCountArr.data(), batch.data(), batch.size());
    if (normals.notNull() && smooth)
    {
        const FragmentRecord* record =
                repo->getOrCreateVec3Arr(normals.p(), PktPackingType::NORMALS_PACKED_USHORT, zvl::String());
        chunk.normalArrFragmentIdx = record ? record->fragmentIndex() : -1;
    }
    if (texturing)
    {
        zvl::ref<zvl::Array<zvl::Vec2f>> coordinates = getTextureCoordinates(*vertices, normals.p());
        if (coordinates.notNull())
        {
            const FragmentRecord* record =
                    repo->getOrCreateVec2Arr(coordinates.p(), PktPackingType::FLOAT_AS_USHORT, zvl::String());
            chunk.texCoordArrFragmentIdx = record ? record->fragmentIndex() : -1;
            chunk.texCoordMapping = PktTextureCoordinateMapping::PER_NODE;
        }
    }
    // Must come after the image coordinates: a chunk has one coordinate slot and one mapping, and
    // fringes overwrite both when they are present.
    zvl::ref<zvl::Array<zvl::Vec2f>> fringes = getFringesTextureCoordinates(*data, numbering, batch.data(), batch.size());
    if (fringes.notNull())
    {
        const FragmentRecord* record =
                repo->getOrCreateVec2Arr(fringes.p(), PktPackingType::FRINGES_TEX_COORD, zvl::String());
        chunk.texCoordArrFragmentIdx = record ? record->fragmentIndex() : -1;
        chunk.texCoordMapping = partTextureCoordinateMapping();
    }
    chunk.textureImageFragmentIdx = m_textureImageFragmentIdx;
    chunk.transformationFragmentIdx = m_transformationFragmentIdx;
    const bool newChunk = chunkIndex == NEW_CHUNK;
    // The size before the append below is the position the new record will take. The third chunk
    // thus gets index 2 here and again when it is replayed with i = 2.
    chunk.chunkIndex = static_cast<uint16_t>(newChunk ? data->chunkArr.size() : chunkIndex);
    chunk.geometryIndex = m_geometryIndex;
    frame->chunkArr.push_back(chunk);
    // A replay ends here, so the stored split and its records stay as they were first made.
    if (!newChunk) return;

    PartChunk record;
    record.primitiveIndexArr = batch;
    record.nodeIndexArr.resize(vertexCount);
    // Leads from a source vertex to its node. Without the list, or for an index past its end, the
    // source index itself is recorded.
    const zvl::Array<unsigned int>* origIndices = srcIFS ? srcIFS->trianglesVertexOrigIndices.p() : nullptr;
    // The reverse of newIndex: entry n is the source vertex that became chunk vertex n. In the
    // example with corners 9, 4, 9, 7 it holds 4, 7, 9.
    const std::vector<uint32_t>& used = numbering.usedVertices();
    for (size_t n = 0; n < vertexCount; ++n)
    {
        record.nodeIndexArr[n] = origIndices && used[n] < origIndices->size()
                                         ? static_cast<int32_t>((*origIndices)[used[n]])
                                         : static_cast<int32_t>(used[n]);
    }
    record.elementIndexArr.reserve(batch.size());
    record.elementFaceIndexArr.reserve(batch.size());
    // Runs in the same order as primitiveIndexArr, so position n in all three lists means the same
    // polygon of the chunk.
    for (size_t p : batch)
    {
        record.elementIndexArr.push_back(data->primitiveElementIndexArr[p]);
        record.elementFaceIndexArr.push_back(data->primitiveElementFaceArr[p]);
    }
    // This is the box of the frame in which the chunk was made. Replays compute a box for their
    // own chunk and leave this one alone.
    record.boundingBox = chunk.boundingBox;
    data->chunkArr.push_back(std::move(record));
}

} // namespace zvlwpx
