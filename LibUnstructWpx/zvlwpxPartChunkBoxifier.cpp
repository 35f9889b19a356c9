/*
 * Samples the geometry of chunks into a BoxifyGrid and hands out the visible faces of the cells.
 * The grid is set up by initialize, then addGeometry is called for each chunk, then one of the two
 * face queries. addGeometry looks up the chunk's fragment records, gathers their arrays in a
 * ChunkArrays and settles the index width; samplePrimitives then picks one of four ChunkSampler
 * variants, which feeds single vertices and fanned triangles to the grid. The chunks share the one
 * grid, m_grid.
 */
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
// coordinates map, and the grid they go into. Whether the points are
// transformed and whether the grid keeps coordinates are template
// arguments, so the loops over millions of primitives carry no test of
// either.
struct ChunkArrays
{
    // The pointers are borrowed from the boxifier and the fragment repository, and are used only
    // while addGeometry runs.
    zvl::BoxifyGrid* grid;
    const zvl::Vec3f* vertices;
    size_t numVertices;
    // Null when the chunk has no coordinates; numTexCoords is then 0 and mapping is NONE.
    const zvl::Vec2f* texCoords;
    size_t numTexCoords;
    PktTextureCoordinateMapping mapping;
    // Null when there is no matrix or it is the identity.
    const zvl::Mat4d* transform;
};

// Transformed may be true only when transform is set, since place follows the pointer without a
// test; samplePrimitives keeps to this.
template <bool Transformed, bool TexGrid>
struct ChunkSampler : ChunkArrays
{
    explicit ChunkSampler(const ChunkArrays& arrays) : ChunkArrays(arrays) {}

    // Transforms in double precision and rounds to float at the end. The vertex number is not
    // checked here, so callers must keep it below numVertices.
    zvl::Vec3f place(size_t vertex) const
    {
        if (Transformed) return zvl::Vec3f(transform->transformPoint(zvl::Vec3d(vertices[vertex])));
        return vertices[vertex];
    }
    zvl::Vec2f coordinate(size_t index) const
    {
        return texCoords && index < numTexCoords ? texCoords[index] : zvl::Vec2f(0.0f, 0.0f);
    }
    void samplePoint(size_t vertex, const zvl::Vec2f& texCoord) const
    {
        if (TexGrid)
            grid->addPointWithTextureCoord(place(vertex), texCoord);
        else
            grid->addPoint(place(vertex));
    }
    void sampleTriangle(size_t c0, size_t c1, size_t c2, const zvl::Vec2f& texCoord) const
    {
        // The single bars evaluate all three comparisons without a branch between them; with bool
        // operands the result is the same as with ||. With 100 vertices, the triangle 98, 99, 100
        // is dropped whole, since 99 is the last valid index.
        if ((c0 >= numVertices) | (c1 >= numVertices) | (c2 >= numVertices)) return;
        if (TexGrid)
            grid->addTriangleWithTextureCoord(place(c0), place(c1), place(c2), texCoord);
        else
            grid->addTriangle(place(c0), place(c1), place(c2));
    }
    // Fans the primitive of `count` nodes starting at connects[first] into
    // triangles; `primitive` is its running number.
    template <typename IndexT>
    void samplePrimitive(const IndexT* connects, size_t first, size_t count, size_t primitive) const
    {
        // Points and lines span no area. The return also keeps connects[first] from being read for
        // a primitive of no nodes at the very end of the list, where first equals the array's
        // size.
        if (count < 3) return;
        zvl::Vec2f texCoord(0.0f, 0.0f);
        if (TexGrid)
        {
            // One coordinate stands for the whole primitive, that of its first node. For quad
            // number 2, first is 8; if connects[8] is 17, the coordinate read is number 17 per
            // node, number 2 per element and number 8 per element node. With any other mapping it
            // stays (0, 0).
            if (mapping == PktTextureCoordinateMapping::PER_NODE)
                texCoord = coordinate(connects[first]);
            else if (mapping == PktTextureCoordinateMapping::PER_ELEMENT)
                texCoord = coordinate(primitive);
            else if (mapping == PktTextureCoordinateMapping::PER_ELEMENT_NODE)
                texCoord = coordinate(first);
        }
        // Five nodes a, b, c, d, e give the triangles abc, acd and ade, always count - 2 of them.
        // The fan fills a planar polygon exactly when it is convex.
        for (size_t n = 1; n + 1 < count; ++n)
            sampleTriangle(connects[first], connects[first + n], connects[first + n + 1], texCoord);
    }

    void sampleVertices() const
    {
        // A lone vertex can be matched to a coordinate only when there is one per node; otherwise
        // it is sampled with (0, 0).
        const bool perNode = texCoords && mapping == PktTextureCoordinateMapping::PER_NODE;
        for (size_t v = 0; v < numVertices; ++v) samplePoint(v, perNode ? coordinate(v) : zvl::Vec2f(0.0f, 0.0f));
    }

    template <typename IndexT>
    void sampleFixedPrimitives(const zvl::Array<IndexT>& connects, size_t nodesPerPrimitive) const
    {
        // nodesPerPrimitive must be at least 1, which the caller has tested. The division drops an
        // incomplete primitive at the end: 10 indices at 4 nodes each give 2 primitives and leave
        // the last 2 indices unused.
        const size_t numPrimitives = connects.size() / nodesPerPrimitive;
        const IndexT* indices = connects.ptr();
        // Limited to grids without coordinates, because this path skips the lookup by mapping and
        // passes an unused coordinate. Triangles for a grid with coordinates take the general loop
        // below.
        if (nodesPerPrimitive == 3 && !TexGrid)
        {
            // The common case: plain triangles, sampled straight from the
            // index array.
            for (size_t p = 0; p < numPrimitives; ++p)
                sampleTriangle(indices[3 * p], indices[3 * p + 1], indices[3 * p + 2], zvl::Vec2f());
            return;
        }
        for (size_t p = 0; p < numPrimitives; ++p)
            samplePrimitive(indices, p * nodesPerPrimitive, nodesPerPrimitive, p);
    }

    template <typename IndexT>
    void sampleVaryingPrimitives(const zvl::Array<IndexT>& connects, const zvl::Array<uint8_t>& nodesPerPrimitive) const
    {
        const IndexT* indices = connects.ptr();
        size_t first = 0;
        // p also counts primitives too small to give a triangle, so per-element coordinates stay
        // in step with the list.
        for (size_t p = 0; p < nodesPerPrimitive.size(); ++p)
        {
            const size_t count = nodesPerPrimitive[p];
            // Compared with what is left, which cannot wrap because first never passes the array's
            // size. With 10 indices and counts 4, 3, 4, first goes 0, 4, 7; the third primitive
            // needs 4 where 3 are left, so the walk stops after two.
            if (count > connects.size() - first) break;
            samplePrimitive(indices, first, count, p);
            first += count;
        }
    }
};

template <bool Transformed, bool TexGrid, typename IndexT>
void samplePrimitivesAs(const ChunkArrays& arrays, const zvl::Array<IndexT>* connects, const PktChunk& chunk,
                        const FragmentRepo& fragmentRepo, const char* multipleText)
{
    const ChunkSampler<Transformed, TexGrid> sampler(arrays);
    // With coordinates per element or per element node, a vertex by itself has no coordinate of
    // its own, so only the triangles are sampled. Such a chunk without connectivity adds nothing.
    if (!arrays.texCoords || chunk.texCoordMapping == PktTextureCoordinateMapping::PER_NODE) sampler.sampleVertices();
    if (!connects) return;
    // Zero or a negative value means the counts vary. They then come from a byte array, so a
    // primitive has at most 255 nodes.
    if (chunk.fixedNodesPerPrimitive >= 1)
    {
        const size_t fixed = static_cast<size_t>(chunk.fixedNodesPerPrimitive);
        ZVL_ASSERT_AS(connects->size() % fixed == 0, multipleText);
        sampler.sampleFixedPrimitives(*connects, fixed);
        return;
    }
    const FragmentRecord_UByteArr* frNodesPerSurface =
        dynamic_cast<const FragmentRecord_UByteArr*>(fragmentRepo.fragment(chunk.nodesPerPrimitiveArrFragmentIdx));
    // The vertices may already be in the grid at this point; a chunk whose counts are missing
    // loses only its triangles.
    ZVL_ASSERT_RETURN(frNodesPerSurface, );
    if (!frNodesPerSurface->originalArrPtr()) return;
    sampler.sampleVaryingPrimitives(*connects, *frNodesPerSurface->originalArrPtr());
}

// Picks the sampler for the chunk's transformation and the grid's data.
template <typename IndexT>
void samplePrimitives(const ChunkArrays& arrays, const zvl::Array<IndexT>* connects, const PktChunk& chunk,
                      const FragmentRepo& fragmentRepo, const char* multipleText)
{
    // Decided once per chunk, outside the loops. The branches that pass true for Transformed are
    // reached only with a matrix present.
    const bool texGrid = arrays.grid->perCellData() == zvl::BoxifyGrid::TEXCOORDS;
    if (arrays.transform && texGrid)
        samplePrimitivesAs<true, true>(arrays, connects, chunk, fragmentRepo, multipleText);
    else if (arrays.transform)
        samplePrimitivesAs<true, false>(arrays, connects, chunk, fragmentRepo, multipleText);
    else if (texGrid)
        samplePrimitivesAs<false, true>(arrays, connects, chunk, fragmentRepo, multipleText);
    else
        samplePrimitivesAs<false, false>(arrays, connects, chunk, fragmentRepo, multipleText);
}

} // namespace

// The mode fixes for the grid's lifetime whether it keeps coordinates; samplePrimitives reads this
// back from perCellData rather than from m_mode.
PartChunkBoxifier::PartChunkBoxifier(Mode mode)
    : m_mode(mode), m_grid(mode == WITH_TEXCOORDS ? zvl::BoxifyGrid::TEXCOORDS : zvl::BoxifyGrid::NONE)
{
}

// Must run before the first addGeometry. The box has to be given in the space the points are in
// after their chunk's transformation, since that is where they are sampled.
void PartChunkBoxifier::initialize(const zvl::BoundingBox& domainBoundingBox, size_t numCellsAlongMaxExtent,
                                   double minCellSize)
{
    m_grid.initializeOver(domainBoundingBox, numCellsAlongMaxExtent, minCellSize);
}

void PartChunkBoxifier::addGeometry(const PktChunk& chunk, const FragmentRepo& fragmentRepo)
{
    const FragmentRecord_Vec3Arr* frNodes =
        dynamic_cast<const FragmentRecord_Vec3Arr*>(fragmentRepo.fragment(chunk.vertexArrFragmentIdx));
    // Without a vertex record of the expected type the chunk is rejected by the assert; a record
    // whose array is absent is passed over quietly.
    ZVL_ASSERT_RETURN(frNodes, );
    if (!frNodes->originalArrPtr()) return;
    const zvl::Array<zvl::Vec3f>& nodes = *frNodes->originalArrPtr();

    const FragmentRecord_Vec2Arr* frTexCoords =
        dynamic_cast<const FragmentRecord_Vec2Arr*>(fragmentRepo.fragment(chunk.texCoordArrFragmentIdx));
    // Coordinates are optional: a failed cast leaves a null pointer and the chunk is sampled
    // without them.
    const zvl::Array<zvl::Vec2f>* texCoords = frTexCoords ? frTexCoords->originalArrPtr() : nullptr;
    const FragmentRecord_Mat4* frTransform =
        dynamic_cast<const FragmentRecord_Mat4*>(fragmentRepo.fragment(chunk.transformationFragmentIdx));
    // An identity matrix would leave the points where they are, so it is treated as none and
    // spares a matrix product for each vertex fetched.
    const bool transformed = frTransform && !frTransform->originalMatrix().isIdentity();

    ChunkArrays arrays;
    arrays.grid = &m_grid;
    arrays.vertices = nodes.ptr();
    arrays.numVertices = nodes.size();
    arrays.texCoords = texCoords ? texCoords->ptr() : nullptr;
    arrays.numTexCoords = texCoords ? texCoords->size() : 0;
    // Forced to NONE without an array, whatever the chunk says, so the sampler looks up no
    // coordinate.
    arrays.mapping = texCoords ? chunk.texCoordMapping : PktTextureCoordinateMapping::NONE;
    arrays.transform = transformed ? &frTransform->originalMatrix() : nullptr;

    // The connectivity is 16-bit, 32-bit or absent (vertices only).
    const FragmentRecord* frConnects = fragmentRepo.fragment(chunk.connectsFragmentIdx);
    if (const FragmentRecord_UShortArr* shortRecord = dynamic_cast<const FragmentRecord_UShortArr*>(frConnects))
    {
        samplePrimitives(arrays, shortRecord->originalArrPtr(), chunk, fragmentRepo,
                         "shortConnects->size() % static_cast<size_t>(chunk.fixedNodesPerPrimitive) == 0");
    }
    else
    {
        // If this cast fails too, a null array is passed on. Its type still selects the 32-bit
        // variant, which samples at most the vertices and returns before any index is read.
        const FragmentRecord_UIntArr* uintRecord = dynamic_cast<const FragmentRecord_UIntArr*>(frConnects);
        samplePrimitives(arrays, uintRecord ? uintRecord->originalArrPtr() : nullptr, chunk, fragmentRepo,
                         "uintConnects->size() % static_cast<size_t>(chunk.fixedNodesPerPrimitive) == 0");
    }
}

// Reflects the chunks added so far, so it belongs after the last addGeometry.
size_t PartChunkBoxifier::visibleCellFaces(std::vector<unsigned int>* cellIndices,
                                           std::vector<zvl::BoxifyGrid::FaceSet>* cellFaces,
                                           std::vector<zvl::Vec2f>* cellTexCoords) const
{
    return m_grid.visibleCellFaces(cellIndices, cellFaces, cellTexCoords);
}

// Gives the result in zvl arrays, with the faces in unsigned chars instead of FaceSet values; the
// same call order applies.
void PartChunkBoxifier::generateVisibleCellFaces(zvl::Array<unsigned int>* cellIndices,
                                                 zvl::Array<unsigned char>* faceBits,
                                                 zvl::Array<zvl::Vec2f>* texCoords) const
{
    m_grid.generateVisibleCellFaces(cellIndices, faceBits, texCoords);
}

} // namespace zvlwpx
