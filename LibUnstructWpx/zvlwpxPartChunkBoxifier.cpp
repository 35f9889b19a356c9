#include "zvlwpxPartChunkBoxifier.h"

// The primitives are walked once per chunk in a loop specialised for the
// index width (16 or 32 bit) and for fixed or varying node counts, so the
// per-triangle work is three index reads, the vertex fetches and the grid's
// sample. Indices past the vertex array skip their triangle, a coordinate
// past the coordinate array counts as 0 and a node-count list shorter than
// the connectivity ends the walk: a chunk's arrays never lead a read out of
// bounds.

#include "zvlAssert.h"
#include "zvlMatrix4.h"

namespace zvlwpx {

namespace {

// What one addGeometry call samples with: the chunk's arrays and how its
// coordinates map, and the grid they go into.
struct ChunkSampler
{
    zvl::BoxifyGrid* grid;
    const zvl::Vec3f* vertices;
    size_t numVertices;
    const zvl::Vec2f* texCoords;
    size_t numTexCoords;
    PktTextureCoordinateMapping mapping;
    const zvl::Mat4d* transform;

    zvl::Vec3f place(const zvl::Vec3f& v) const
    {
        return transform ? zvl::Vec3f(transform->transformPoint(zvl::Vec3d(v))) : v;
    }
    zvl::Vec2f coordinate(size_t index) const
    {
        return texCoords && index < numTexCoords ? texCoords[index] : zvl::Vec2f(0.0f, 0.0f);
    }
    void samplePoint(size_t vertex, const zvl::Vec2f& texCoord) const
    {
        if (grid->perCellData() == zvl::BoxifyGrid::TEXCOORDS)
            grid->addPointWithTextureCoord(place(vertices[vertex]), texCoord);
        else
            grid->addPoint(place(vertices[vertex]));
    }
    void sampleTriangle(size_t c0, size_t c1, size_t c2, const zvl::Vec2f& texCoord) const
    {
        if (c0 >= numVertices || c1 >= numVertices || c2 >= numVertices) return;
        if (grid->perCellData() == zvl::BoxifyGrid::TEXCOORDS)
            grid->addTriangleWithTextureCoord(place(vertices[c0]), place(vertices[c1]), place(vertices[c2]),
                                              texCoord);
        else
            grid->addTriangle(place(vertices[c0]), place(vertices[c1]), place(vertices[c2]));
    }
    // Fans the primitive of `count` nodes starting at connects[first] into
    // triangles; `primitive` is its running number.
    template <typename IndexT>
    void samplePrimitive(const IndexT* connects, size_t first, size_t count, size_t primitive) const
    {
        if (count < 3) return;
        zvl::Vec2f texCoord(0.0f, 0.0f);
        if (mapping == PktTextureCoordinateMapping::PER_NODE)
            texCoord = coordinate(connects[first]);
        else if (mapping == PktTextureCoordinateMapping::PER_ELEMENT)
            texCoord = coordinate(primitive);
        else if (mapping == PktTextureCoordinateMapping::PER_ELEMENT_NODE)
            texCoord = coordinate(first);
        for (size_t n = 1; n + 1 < count; ++n)
            sampleTriangle(connects[first], connects[first + n], connects[first + n + 1], texCoord);
    }
};

template <typename IndexT>
void sampleFixedPrimitives(const ChunkSampler& sampler, const zvl::Array<IndexT>& connects, size_t nodesPerPrimitive)
{
    const size_t numPrimitives = connects.size() / nodesPerPrimitive;
    const IndexT* indices = connects.ptr();
    for (size_t p = 0; p < numPrimitives; ++p)
        sampler.samplePrimitive(indices, p * nodesPerPrimitive, nodesPerPrimitive, p);
}

template <typename IndexT>
void sampleVaryingPrimitives(const ChunkSampler& sampler, const zvl::Array<IndexT>& connects,
                             const zvl::Array<uint8_t>& nodesPerPrimitive)
{
    const IndexT* indices = connects.ptr();
    size_t first = 0;
    for (size_t p = 0; p < nodesPerPrimitive.size(); ++p)
    {
        const size_t count = nodesPerPrimitive[p];
        if (count > connects.size() - first) break;
        sampler.samplePrimitive(indices, first, count, p);
        first += count;
    }
}

template <typename IndexT>
void samplePrimitives(const ChunkSampler& sampler, const zvl::Array<IndexT>& connects, const PktChunk& chunk,
                      const FragmentRepo& fragmentRepo, const char* multipleText)
{
    if (chunk.fixedNodesPerPrimitive >= 1)
    {
        const size_t fixed = static_cast<size_t>(chunk.fixedNodesPerPrimitive);
        ZVL_ASSERT_AS(connects.size() % fixed == 0, multipleText);
        sampleFixedPrimitives(sampler, connects, fixed);
        return;
    }
    const FragmentRecord_UByteArr* frNodesPerSurface =
        dynamic_cast<const FragmentRecord_UByteArr*>(fragmentRepo.fragment(chunk.nodesPerPrimitiveArrFragmentIdx));
    ZVL_ASSERT_RETURN(frNodesPerSurface, );
    if (!frNodesPerSurface->originalArrPtr()) return;
    sampleVaryingPrimitives(sampler, connects, *frNodesPerSurface->originalArrPtr());
}

} // namespace

PartChunkBoxifier::PartChunkBoxifier(Mode mode)
    : m_mode(mode), m_grid(mode == WITH_TEXCOORDS ? zvl::BoxifyGrid::TEXCOORDS : zvl::BoxifyGrid::NONE)
{
}

void PartChunkBoxifier::initialize(const zvl::BoundingBox& domainBoundingBox, size_t numCellsAlongMaxExtent,
                                   double minCellSize)
{
    m_grid.initializeOver(domainBoundingBox, numCellsAlongMaxExtent, minCellSize);
}

void PartChunkBoxifier::addGeometry(const PktChunk& chunk, const FragmentRepo& fragmentRepo)
{
    const FragmentRecord_Vec3Arr* frNodes =
        dynamic_cast<const FragmentRecord_Vec3Arr*>(fragmentRepo.fragment(chunk.vertexArrFragmentIdx));
    ZVL_ASSERT_RETURN(frNodes, );
    if (!frNodes->originalArrPtr()) return;
    const zvl::Array<zvl::Vec3f>& nodes = *frNodes->originalArrPtr();

    const FragmentRecord_Vec2Arr* frTexCoords =
        dynamic_cast<const FragmentRecord_Vec2Arr*>(fragmentRepo.fragment(chunk.texCoordArrFragmentIdx));
    const zvl::Array<zvl::Vec2f>* texCoords = frTexCoords ? frTexCoords->originalArrPtr() : nullptr;
    const FragmentRecord_Mat4* frTransform =
        dynamic_cast<const FragmentRecord_Mat4*>(fragmentRepo.fragment(chunk.transformationFragmentIdx));
    const bool transformed = frTransform && !frTransform->originalMatrix().isIdentity();

    ChunkSampler sampler;
    sampler.grid = &m_grid;
    sampler.vertices = nodes.ptr();
    sampler.numVertices = nodes.size();
    sampler.texCoords = texCoords ? texCoords->ptr() : nullptr;
    sampler.numTexCoords = texCoords ? texCoords->size() : 0;
    sampler.mapping = texCoords ? chunk.texCoordMapping : PktTextureCoordinateMapping::NONE;
    sampler.transform = transformed ? &frTransform->originalMatrix() : nullptr;

    if (!texCoords || chunk.texCoordMapping == PktTextureCoordinateMapping::PER_NODE)
    {
        const bool perNode = texCoords && chunk.texCoordMapping == PktTextureCoordinateMapping::PER_NODE;
        for (size_t v = 0; v < sampler.numVertices; ++v)
            sampler.samplePoint(v, perNode ? sampler.coordinate(v) : zvl::Vec2f(0.0f, 0.0f));
    }

    const FragmentRecord* frConnects = fragmentRepo.fragment(chunk.connectsFragmentIdx);
    if (const FragmentRecord_UShortArr* shortRecord = dynamic_cast<const FragmentRecord_UShortArr*>(frConnects))
    {
        const zvl::Array<uint16_t>* shortConnects = shortRecord->originalArrPtr();
        if (shortConnects)
            samplePrimitives(sampler, *shortConnects, chunk, fragmentRepo,
                             "shortConnects->size() % static_cast<size_t>(chunk.fixedNodesPerPrimitive) == 0");
    }
    else if (const FragmentRecord_UIntArr* uintRecord = dynamic_cast<const FragmentRecord_UIntArr*>(frConnects))
    {
        const zvl::Array<uint32_t>* uintConnects = uintRecord->originalArrPtr();
        if (uintConnects)
            samplePrimitives(sampler, *uintConnects, chunk, fragmentRepo,
                             "uintConnects->size() % static_cast<size_t>(chunk.fixedNodesPerPrimitive) == 0");
    }
}

size_t PartChunkBoxifier::visibleCellFaces(std::vector<unsigned int>* cellIndices,
                                           std::vector<zvl::BoxifyGrid::FaceSet>* cellFaces,
                                           std::vector<zvl::Vec2f>* cellTexCoords) const
{
    return m_grid.visibleCellFaces(cellIndices, cellFaces, cellTexCoords);
}

void PartChunkBoxifier::generateVisibleCellFaces(zvl::Array<unsigned int>* cellIndices,
                                                 zvl::Array<unsigned char>* faceBits,
                                                 zvl::Array<zvl::Vec2f>* texCoords) const
{
    m_grid.generateVisibleCellFaces(cellIndices, faceBits, texCoords);
}

} // namespace zvlwpx
