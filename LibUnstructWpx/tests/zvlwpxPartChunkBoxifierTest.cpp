/*
 * Checks the chunk boxifier by comparing its grid with one filled directly through BoxifyGrid. A
 * small fixed geometry is stored as fragments in a repo, a chunk names those fragments by index,
 * and the boxifier samples the chunk into its own grid. referenceSamples puts the same geometry
 * into a second grid, which must be set up over the same box with the same arguments, or the cells
 * would not correspond. Hits and averaged coordinates are compared exactly, so both sides must
 * feed the grid the same samples. A last test covers chunks that are refused and triangles that
 * are skipped.
 */
#include "BoxifyTestSupport.h"
#include "WpxTestSupport.h"

#include "zvlwpxFragmentRepo.h"
#include "zvlwpxPartChunkBoxifier.h"

#include "AssertTestSupport.h"

#include <gtest/gtest.h>

namespace {

using wpxtest::makeArray;

// A quad, a triangle, a segment and a point over six vertices, spread so
// that the primitives cross several cells.
struct ChunkGeometry
{
    // The extents are 0..6 in x, 0..4 in y and 0..3 in z. Vertex 5 belongs to the point alone, so
    // no triangle touches it and its hit can come just from the vertex pass.
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = makeArray<zvl::Vec3f>(
        {zvl::Vec3f(0, 0, 0), zvl::Vec3f(6, 0, 0), zvl::Vec3f(6, 4, 1), zvl::Vec3f(0, 4, 1), zvl::Vec3f(3, 1, 3),
         zvl::Vec3f(1, 1, 2)});
    // Per vertex, and enough entries for every primitive and corner too.
    zvl::ref<zvl::Array<zvl::Vec2f>> texCoords = makeArray<zvl::Vec2f>(
        {zvl::Vec2f(0.1f, 0), zvl::Vec2f(0.2f, 0), zvl::Vec2f(0.3f, 0), zvl::Vec2f(0.4f, 0), zvl::Vec2f(0.5f, 0),
         zvl::Vec2f(0.6f, 0), zvl::Vec2f(0.7f, 0), zvl::Vec2f(0.8f, 0), zvl::Vec2f(0.9f, 0), zvl::Vec2f(1.0f, 0)});
    // The corners of all primitives in one run: entries 0-3 are the quad, 4-6 the triangle, 7-8
    // the segment and 9 the point.
    std::vector<unsigned int> connects = {0, 1, 2, 3, 1, 4, 2, 3, 4, 5};
    // Corners per primitive, in the order of connects. The sum must equal connects.size(), here 4
    // + 3 + 2 + 1 = 10, because readers find a primitive's first corner by adding up the counts
    // before it.
    std::vector<uint8_t> nodeCounts = {4, 3, 2, 1};

    // Built from the vertices as stored, before any transformation; a test that moves the chunk
    // must transform this box as well.
    zvl::BoundingBox box() const
    {
        zvl::BoundingBox result;
        result.add(*vertices);
        return result;
    }
};

// What the chunk must sample, in the boxifier's order: the vertices (unless
// coordinates are per element), then each polygon fanned from its first
// corner, with the coordinate the mapping gives.
void referenceSamples(const ChunkGeometry& g, const zvl::Mat4d& transform, zvlwpx::PktTextureCoordinateMapping mapping,
                      bool withCoords, zvl::BoxifyGrid* grid)
{
    // The point is transformed in double precision and rounded to float once, at the end. Hits are
    // compared exactly, so rounding at another step could move a sample near a cell wall into the
    // neighbouring cell.
    const auto place = [&](unsigned int v) { return zvl::Vec3f(transform.transformPoint(zvl::Vec3d(g.vertices->get(v)))); };
    const bool texGrid = grid->perCellData() == zvl::BoxifyGrid::TEXCOORDS;
    // With coordinates in use, vertices are sampled for PER_NODE alone. Under the other mappings,
    // NONE included, a vertex has no coordinate of its own, and adding it would pull the averages
    // of its cell.
    if (!withCoords || mapping == zvlwpx::PktTextureCoordinateMapping::PER_NODE)
    {
        for (unsigned int v = 0; v < g.vertices->size(); ++v)
        {
            if (texGrid)
                grid->addPointWithTextureCoord(place(v), withCoords ? g.texCoords->get(v) : zvl::Vec2f(0, 0));
            else
                grid->addPoint(place(v));
        }
    }
    // Position in connects of the current primitive's first corner, which is also the index of a
    // per-corner coordinate.
    size_t first = 0;
    for (size_t p = 0; p < g.nodeCounts.size(); ++p)
    {
        const size_t count = g.nodeCounts[p];
        // One coordinate serves the whole polygon. For the triangle, p is 1 and first is 4:
        // PER_NODE takes entry connects[4] = 1, PER_ELEMENT entry 1 and PER_ELEMENT_NODE entry 4.
        // With NONE it stays (0, 0).
        zvl::Vec2f coord(0, 0);
        if (withCoords && mapping == zvlwpx::PktTextureCoordinateMapping::PER_NODE)
            coord = g.texCoords->get(g.connects[first]);
        else if (withCoords && mapping == zvlwpx::PktTextureCoordinateMapping::PER_ELEMENT)
            coord = g.texCoords->get(p);
        else if (withCoords && mapping == zvlwpx::PktTextureCoordinateMapping::PER_ELEMENT_NODE)
            coord = g.texCoords->get(first);
        // The quad gives n = 1 and 2, so corners (0, 1, 2) and (0, 2, 3); the triangle gives n =
        // 1. With a count of 2 or 1 the condition fails at once, so segments and points add no
        // triangle and show up just through their vertices.
        for (size_t n = 1; n + 1 < count; ++n)
        {
            const zvl::Vec3f a = place(g.connects[first]);
            const zvl::Vec3f b = place(g.connects[first + n]);
            const zvl::Vec3f c = place(g.connects[first + n + 1]);
            if (texGrid)
                grid->addTriangleWithTextureCoord(a, b, c, coord);
            else
                grid->addTriangle(a, b, c);
        }
        // Must run for segments and points too, or the primitives after them would read the wrong
        // corners.
        first += count;
    }
}

TEST(PartChunkBoxifier, SamplesVerticesAndFannedPolygonsOfEveryIndexWidth)
{
    const ChunkGeometry g;
    zvlwpx::FragmentRepo repo;
    zvlwpx::PktChunk chunk;
    // The vertices are registered for packing as 16-bit values, yet the hits below must equal
    // those of the plain floats.
    chunk.vertexArrFragmentIdx = repo.getOrCreateVec3Arr(g.vertices.p(), zvlwpx::PktPackingType::FLOAT_AS_USHORT,
                                                         zvl::String())->fragmentIndex();
    // This chunk takes its corner counts from an array, as its primitives differ in size;
    // fixedNodesPerPrimitive is left untouched.
    chunk.nodesPerPrimitiveArrFragmentIdx =
        repo.getOrCreateUByteArr(new zvl::Array<uint8_t>(g.nodeCounts.data(), g.nodeCounts.size()), zvl::String())
            ->fragmentIndex();
    const int connects32 =
        repo.getOrCreateUIntArr(new zvl::Array<uint32_t>(g.connects.data(), g.connects.size()), zvl::String())
            ->fragmentIndex();
    // The same indices in 16 bits. The largest is 5, so the narrowing loses nothing and both
    // widths must give the same grid.
    zvl::ref<zvl::Array<uint16_t>> shorts = new zvl::Array<uint16_t>(g.connects.size());
    for (size_t n = 0; n < g.connects.size(); ++n) shorts->set(n, static_cast<uint16_t>(g.connects[n]));
    const int connects16 = repo.getOrCreateUShortArr(shorts.p(), zvl::String())->fragmentIndex();

    zvl::BoxifyGrid reference(zvl::BoxifyGrid::NONE);
    reference.initializeOver(g.box(), 8, 0.0);
    referenceSamples(g, zvl::Mat4d(), zvlwpx::PktTextureCoordinateMapping::NONE, false, &reference);
    // The reference itself agrees with the brute force: the quad made two
    // triangles, the segment and the point none.
    std::vector<zvl::Vec3f> samples(g.vertices->begin(), g.vertices->end());
    const auto v = [&](unsigned int n) { return g.vertices->get(n); };
    // The fan is written out by hand here, so a mistake in the loop of referenceSamples cannot
    // hide in both sides. The check is an ASSERT because the comparisons below mean nothing with a
    // wrong reference.
    for (const auto& t : {std::vector<unsigned>{0, 1, 2}, {0, 2, 3}, {1, 4, 2}})
        boxifytest::triangleSamples(v(t[0]), v(t[1]), v(t[2]), reference.cellSize(), &samples);
    ASSERT_EQ(boxifytest::hitCounts(reference, samples), boxifytest::gridHits(reference));

    // Just the index fragment changes between the passes. The boxifier is made anew in each, so
    // hits of the first pass cannot add to the second.
    for (int connectsIdx : {connects16, connects32})
    {
        chunk.connectsFragmentIdx = connectsIdx;
        zvlwpx::PartChunkBoxifier boxifier(zvlwpx::PartChunkBoxifier::GEOMETRY_ONLY);
        boxifier.initialize(g.box(), 8, 0.0);
        boxifier.addGeometry(chunk, repo);
        EXPECT_EQ(boxifytest::gridHits(reference), boxifytest::gridHits(boxifier.grid())) << connectsIdx;
        // Equal hits show that the same cells were filled; the face bits and their count also
        // compare which cell sides are visible.
        size_t faces = 0;
        size_t referenceFaces = 0;
        EXPECT_EQ(boxifytest::gridFaceBits(reference, &referenceFaces), boxifytest::gridFaceBits(boxifier.grid(), &faces));
        EXPECT_EQ(referenceFaces, faces);
    }
}

TEST(PartChunkBoxifier, SamplesFixedPrimitivesAndAppliesATransformation)
{
    ChunkGeometry g;
    // The quad is fanned by hand into (0, 1, 2) and (0, 2, 3), as every primitive must now have
    // three corners. The node counts serve the reference alone; the chunk gets the fixed count and
    // no count array.
    g.connects = {0, 1, 2, 0, 2, 3, 1, 4, 2};
    g.nodeCounts = {3, 3, 3};
    zvlwpx::FragmentRepo repo;
    zvlwpx::PktChunk chunk;
    chunk.fixedNodesPerPrimitive = 3;
    chunk.vertexArrFragmentIdx =
        repo.getOrCreateVec3Arr(g.vertices.p(), zvlwpx::PktPackingType::NONE, zvl::String())->fragmentIndex();
    chunk.connectsFragmentIdx =
        repo.getOrCreateUIntArr(new zvl::Array<uint32_t>(g.connects.data(), g.connects.size()), zvl::String())
            ->fragmentIndex();

    // Turns about z, then moves: vertex 0 goes from (0, 0, 0) to (10, -3, 2), well outside the
    // untransformed box. A boxifier that ignored the transformation would therefore miss the
    // reference's cells.
    zvl::Mat4d turn = zvl::Mat4d::fromRotation(zvl::Vec3d(0, 0, 1), 0.5);
    turn.setTranslation(zvl::Vec3d(10, -3, 2));
    // The identity comes first, so a failure in the second pass alone points at the
    // transformation.
    for (const zvl::Mat4d& transform : {zvl::Mat4d(), turn})
    {
        chunk.transformationFragmentIdx = repo.getOrCreateMat4(transform, zvl::String("geoTrans"))->fragmentIndex();
        // The grid has to cover the moved geometry, so the box is transformed with it, and both
        // grids use this one domain.
        const zvl::BoundingBox domain = g.box().getTransformed(transform);
        zvl::BoxifyGrid reference(zvl::BoxifyGrid::NONE);
        reference.initializeOver(domain, 10, 0.0);
        referenceSamples(g, transform, zvlwpx::PktTextureCoordinateMapping::NONE, false, &reference);
        zvlwpx::PartChunkBoxifier boxifier(zvlwpx::PartChunkBoxifier::GEOMETRY_ONLY);
        boxifier.initialize(domain, 10, 0.0);
        boxifier.addGeometry(chunk, repo);
        EXPECT_EQ(boxifytest::gridHits(reference), boxifytest::gridHits(boxifier.grid()));
        // No output arrays are passed; the returned count is all that is checked.
        EXPECT_GT(boxifier.visibleCellFaces(nullptr, nullptr, nullptr), 0u);
    }
}

// Per-node coordinates go with each vertex and a polygon takes its first
// vertex's; per-element ones go with the polygon (vertices add nothing
// then); per-corner ones are those of the polygon's first corner.
TEST(PartChunkBoxifier, AveragesTheCoordinatesTheMappingGives)
{
    const ChunkGeometry g;
    zvlwpx::FragmentRepo repo;
    zvlwpx::PktChunk chunk;
    chunk.vertexArrFragmentIdx =
        repo.getOrCreateVec3Arr(g.vertices.p(), zvlwpx::PktPackingType::NONE, zvl::String())->fragmentIndex();
    chunk.texCoordArrFragmentIdx = repo.getOrCreateVec2Arr(g.texCoords.p(), zvlwpx::PktPackingType::FRINGES_TEX_COORD,
                                                           zvl::String())->fragmentIndex();
    chunk.nodesPerPrimitiveArrFragmentIdx =
        repo.getOrCreateUByteArr(new zvl::Array<uint8_t>(g.nodeCounts.data(), g.nodeCounts.size()), zvl::String())
            ->fragmentIndex();
    chunk.connectsFragmentIdx =
        repo.getOrCreateUIntArr(new zvl::Array<uint32_t>(g.connects.data(), g.connects.size()), zvl::String())
            ->fragmentIndex();

    // In the NONE pass the chunk still refers to its coordinate array, but the mapping must win:
    // polygons carry (0, 0) and the vertices add no samples.
    for (zvlwpx::PktTextureCoordinateMapping mapping :
         {zvlwpx::PktTextureCoordinateMapping::PER_NODE, zvlwpx::PktTextureCoordinateMapping::PER_ELEMENT,
          zvlwpx::PktTextureCoordinateMapping::PER_ELEMENT_NODE, zvlwpx::PktTextureCoordinateMapping::NONE})
    {
        chunk.texCoordMapping = mapping;
        zvl::BoxifyGrid reference(zvl::BoxifyGrid::TEXCOORDS);
        reference.initializeOver(g.box(), 6, 0.0);
        referenceSamples(g, zvl::Mat4d(), mapping, true, &reference);
        zvlwpx::PartChunkBoxifier boxifier(zvlwpx::PartChunkBoxifier::WITH_TEXCOORDS);
        boxifier.initialize(g.box(), 6, 0.0);
        boxifier.addGeometry(chunk, repo);
        // The mapping's number, printed with a failure to tell which pass it came from.
        const int label = static_cast<int>(mapping);
        EXPECT_EQ(boxifytest::gridHits(reference), boxifytest::gridHits(boxifier.grid())) << label;
        // Averages are compared for exact equality. Float sums depend on the order of their terms,
        // which is why referenceSamples must add its samples in the boxifier's order. The ASSERT
        // stops at the first differing cell instead of reporting each one.
        for (size_t cell = 0; cell < reference.cellCount(); ++cell)
            ASSERT_EQ(reference.cellTextureCoord(cell), boxifier.grid().cellTextureCoord(cell)) << label << " " << cell;

        // Three parallel arrays: entry n of each belongs to the same visible cell, giving its
        // index in the grid, its face bits and its averaged coordinate.
        zvl::ref<zvl::Array<unsigned int>> cells = new zvl::Array<unsigned int>;
        zvl::ref<zvl::Array<unsigned char>> bits = new zvl::Array<unsigned char>;
        zvl::ref<zvl::Array<zvl::Vec2f>> coords = new zvl::Array<zvl::Vec2f>;
        boxifier.generateVisibleCellFaces(cells.p(), bits.p(), coords.p());
        ASSERT_GT(cells->size(), 0u);
        EXPECT_EQ(cells->size(), bits->size());
        ASSERT_EQ(cells->size(), coords->size());
        for (size_t n = 0; n < cells->size(); ++n)
        {
            // A listed cell must show at least one face; zero bits would mean that a hidden cell
            // was listed.
            EXPECT_NE(0, bits->get(n));
            EXPECT_EQ(reference.cellTextureCoord(cells->get(n)), coords->get(n));
        }
    }
}

TEST(PartChunkBoxifier, RefusesAChunkWhoseArraysDoNotFit)
{
    const ChunkGeometry g;
    zvlwpx::FragmentRepo repo;
    const int vertices =
        repo.getOrCreateVec3Arr(g.vertices.p(), zvlwpx::PktPackingType::NONE, zvl::String())->fragmentIndex();
    // Five indices divide neither by 3 nor by 2 (remainders 2 and 1), so both index widths can be
    // tried against a fixed count that does not fit.
    const int fiveShorts =
        repo.getOrCreateUShortArr(makeArray<uint16_t>({0, 1, 2, 3, 4}).p(), zvl::String())->fragmentIndex();
    const int fiveUints =
        repo.getOrCreateUIntArr(makeArray<uint32_t>({0, 1, 2, 3, 4}).p(), zvl::String())->fragmentIndex();
    // One chunk that must be refused, with the text of the assertion expected to stop it.
    struct Case
    {
        int vertexIdx;
        int connectsIdx;
        int fixed;
        const char* condition;
    };
    // The rows fail at different stages: the first two at the vertex array, the next two at the
    // division of the indices, the last because a fixed count of -1 calls for a count array that
    // the chunk does not name.
    const Case cases[] = {
        {-1, fiveShorts, 3, "frNodes"},
        {fiveShorts, fiveShorts, 3, "frNodes"},   // not a vertex array
        {vertices, fiveShorts, 3, "shortConnects->size() % static_cast<size_t>(chunk.fixedNodesPerPrimitive) == 0"},
        {vertices, fiveUints, 2, "uintConnects->size() % static_cast<size_t>(chunk.fixedNodesPerPrimitive) == 0"},
        {vertices, fiveUints, -1, "frNodesPerSurface"},
    };
    for (const Case& c : cases)
    {
        zvlwpx::PktChunk chunk;
        chunk.vertexArrFragmentIdx = c.vertexIdx;
        chunk.connectsFragmentIdx = c.connectsIdx;
        chunk.fixedNodesPerPrimitive = c.fixed;
        zvlwpx::PartChunkBoxifier boxifier(zvlwpx::PartChunkBoxifier::GEOMETRY_ONLY);
        boxifier.initialize(g.box(), 4, 0.0);
        asserttest::expectAssertRefused([&] { boxifier.addGeometry(chunk, repo); }, c.condition, nullptr,
                                        asserttest::MessagePlace::Anywhere);
    }

    // Indices past the vertices skip their triangle; nothing is read
    // outside the arrays.
    zvlwpx::PktChunk chunk;
    chunk.vertexArrFragmentIdx = vertices;
    chunk.fixedNodesPerPrimitive = 3;
    // Six indices pass the division by 3, so the chunk is accepted. Index 99 lies past the six
    // vertices and drops the first triangle; the second, (0, 1, 2), must still be sampled.
    chunk.connectsFragmentIdx =
        repo.getOrCreateUIntArr(makeArray<uint32_t>({0, 1, 99, 0, 1, 2}).p(), zvl::String())->fragmentIndex();
    zvlwpx::PartChunkBoxifier boxifier(zvlwpx::PartChunkBoxifier::GEOMETRY_ONLY);
    boxifier.initialize(g.box(), 4, 0.0);
    boxifier.addGeometry(chunk, repo);
    zvl::BoxifyGrid reference(zvl::BoxifyGrid::NONE);
    reference.initializeOver(g.box(), 4, 0.0);
    // All six vertices are expected, since skipping a triangle takes nothing from the vertex pass.
    for (const zvl::Vec3f& vertex : *g.vertices) reference.addPoint(vertex);
    reference.addTriangle(g.vertices->get(0), g.vertices->get(1), g.vertices->get(2));
    EXPECT_EQ(boxifytest::gridHits(reference), boxifytest::gridHits(boxifier.grid()));
}

} // namespace
