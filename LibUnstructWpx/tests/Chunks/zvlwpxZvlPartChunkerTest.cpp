/*
 * Checks how parts are cut into packet chunks: batch sizes, vertices per chunk, connectivity type,
 * transformations, source part indices, texture coordinates and parts that give no chunk. The
 * tests build parts with MakeRenderPart and pass them to ChunkParts, which runs one chunker over
 * the list and decodes the resulting frame against the fragment repository. The test owns that
 * repository, since chunk records hold indices into it that some tests look up afterwards.
 * ChunkedPrimitives reduces decoded chunks to one number per primitive.
 */
#include "ChunkDecoding.h"
#include "FeatureChunkSupport.h"

#include "Chunks/zvlwpxZvlPartChunker.h"

#include "zvlModelBasicList.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using chunktest::DecodeChunks;
using chunktest::DecodedChunk;
using chunktest::MakeRenderPart;
using chunktest::RenderPartSpec;

// Runs the chunker with object index 2 and part index 5, so tests can look for these values in the
// chunk records. The partIndex check sits here and is made for each test that uses the helper.
// partIndexMap leads from a master part index to an exported one. legendIdx comes back as
// textureImageFragmentIdx on chunks with texture coordinates.
std::vector<DecodedChunk> ChunkParts(const std::vector<zvl::ref<zvl::Part>>& parts, zvlwpx::FragmentRepo* repo,
                                     const std::map<int, int>& partIndexMap = {}, int legendIdx = 7)
{
    zvl::ref<zvl::ModelBasicList> list = new zvl::ModelBasicList;
    for (const auto& part : parts) list->addPart(part.p());
    zvlwpx::PktFrame frame;
    zvlwpx::ZvlPartChunker chunker(zvlwpx::PktObjectType::ISOSURFACE, 2, 5, list.p(), legendIdx, partIndexMap);
    EXPECT_TRUE(chunker.addChunksToFrame(&frame, repo));
    for (const zvlwpx::PktChunk& chunk : frame.chunkArr) EXPECT_EQ(5, chunk.partIndex);
    return DecodeChunks(frame, *repo);
}

// Every primitive exactly once, by the x of its first corner.
std::multiset<int> ChunkedPrimitives(const std::vector<DecodedChunk>& chunks, size_t nodes)
{
    // A multiset keeps repeats, so a primitive put into two chunks shows up just as a missing one
    // does.
    std::multiset<int> seen;
    for (const DecodedChunk& chunk : chunks)
    {
        // A remainder would mean a primitive split between chunks. The loop bound below then skips
        // the odd tail instead of reading past the end.
        EXPECT_EQ(0, chunk.connects.size() % nodes);
        for (size_t at = 0; at + nodes <= chunk.connects.size(); at += nodes)
            seen.insert(static_cast<int>(std::lround(chunk.positions.at(chunk.connects[at]).x())));
    }
    return seen;
}

TEST(ZvlPartChunker, TrianglesAndLinesInBatchesOf21000)
{
    struct Case
    {
        bool lines;
        size_t primitives;
        std::vector<size_t> sizes;
    };
    // 50000 triangles give two full batches and a rest of 8000. Exactly 21000 lines must give one
    // chunk with no empty second one, and 7 triangles stay one small chunk.
    const Case cases[] = {{false, 50000, {21000, 21000, 8000}}, {true, 21000, {21000}}, {false, 7, {7}}};
    for (const Case& c : cases)
    {
        RenderPartSpec spec;
        spec.primitives = c.primitives;
        spec.lines = c.lines;
        spec.collapsed = true;
        zvlwpx::FragmentRepo repo;
        const std::vector<DecodedChunk> chunks = ChunkParts({MakeRenderPart(spec)}, &repo);
        std::vector<size_t> sizes;
        for (const DecodedChunk& chunk : chunks)
        {
            EXPECT_EQ(c.lines ? 2 : 3, chunk.record.fixedNodesPerPrimitive);
            EXPECT_EQ(zvlwpx::PktObjectType::ISOSURFACE, chunk.record.objectType);
            EXPECT_EQ(2, chunk.record.objectIndex);
            EXPECT_EQ(0xFFFF, chunk.record.chunkIndex);
            EXPECT_EQ(-1, chunk.record.normalArrFragmentIdx);
            EXPECT_EQ(-1, chunk.record.nodesPerPrimitiveArrFragmentIdx);
            sizes.push_back(chunk.connects.size() / (c.lines ? 2 : 3));
        }
        // Comparing the whole vector checks the number and order of the chunks as well as their
        // sizes.
        EXPECT_EQ(c.sizes, sizes);
    }
}

TEST(ZvlPartChunker, EveryPrimitiveOnceWithItsOwnVertices)
{
    RenderPartSpec spec;
    spec.primitives = 50000;
    zvlwpx::FragmentRepo repo;
    const std::vector<DecodedChunk> chunks = ChunkParts({MakeRenderPart(spec)}, &repo);
    ASSERT_EQ(3u, chunks.size());
    // Relies on triangle p having its first corner at x = p, so 0 to 49999 must each come back
    // once.
    std::multiset<int> expected;
    for (int p = 0; p < 50000; ++p) expected.insert(p);
    EXPECT_EQ(expected, ChunkedPrimitives(chunks, 3));
    for (const DecodedChunk& chunk : chunks)
    {
        // Each chunk holds just the vertices of its triangles.
        EXPECT_EQ(chunk.connects.size(), chunk.positions.size());
        // 21000 triangles use 63000 vertices: 16-bit connectivity.
        EXPECT_EQ(zvlwpx::PktArrayElementType::UINT16, chunk.connectsType);
        // With batches of 22000 triangles the 66000 vertices would no longer fit 16-bit indices,
        // and this name and the type above would have to change together.
        EXPECT_EQ(zvl::String("CutUSConn"), repo.fragment(chunk.record.connectsFragmentIdx)->name());
    }
}

TEST(ZvlPartChunker, TransformsSourceRecordsAndCoordinates)
{
    zvl::Mat4d world;
    world.setIdentity();
    // Row 0, column 3 is the x translation, so a box that starts at x = 0 must start at 100 in
    // world space.
    world(0, 3) = 100.0;
    RenderPartSpec moved;
    // The spec keeps a pointer, so world has to outlive the MakeRenderPart calls below.
    moved.world = &world;
    moved.masterPartIndex = 4;
    moved.texCoords = true;
    RenderPartSpec alsoMoved = moved;
    alsoMoved.masterPartIndex = 9;
    RenderPartSpec plain;
    zvlwpx::FragmentRepo repo;
    const std::vector<DecodedChunk> chunks =
            ChunkParts({MakeRenderPart(moved), MakeRenderPart(alsoMoved), MakeRenderPart(plain)}, &repo, {{4, 1}});
    ASSERT_EQ(3u, chunks.size());
    // One "geoTrans" for the equal world matrices; the box is in world space.
    EXPECT_GE(chunks[0].record.transformationFragmentIdx, 0);
    EXPECT_EQ(chunks[0].record.transformationFragmentIdx, chunks[1].record.transformationFragmentIdx);
    EXPECT_EQ(zvl::String("geoTrans"), repo.fragment(chunks[0].record.transformationFragmentIdx)->name());
    EXPECT_DOUBLE_EQ(100.0, chunks[0].record.boundingBox.min().x());
    EXPECT_EQ(-1, chunks[2].record.transformationFragmentIdx);
    EXPECT_DOUBLE_EQ(0.0, chunks[2].record.boundingBox.min().x());
    // Master part 4 is exported as part 1; 9 is not exported; the plain part
    // has no source record.
    EXPECT_EQ(1, chunks[0].record.sourcePartIndex);
    EXPECT_EQ(-1, chunks[1].record.sourcePartIndex);
    EXPECT_EQ(-1, chunks[2].record.sourcePartIndex);
    // Coordinates only where the drawable has them.
    EXPECT_EQ(zvlwpx::PktTextureCoordinateMapping::PER_NODE, chunks[0].record.texCoordMapping);
    // 7 is the default legendIdx of ChunkParts.
    EXPECT_EQ(7, chunks[0].record.textureImageFragmentIdx);
    EXPECT_EQ(chunks[0].positions.size(), chunks[0].texCoords.size());
    EXPECT_EQ(-1, chunks[2].record.texCoordArrFragmentIdx);
    EXPECT_EQ(-1, chunks[2].record.textureImageFragmentIdx);
    EXPECT_EQ(zvlwpx::PktTextureCoordinateMapping::NONE, chunks[2].record.texCoordMapping);
}

TEST(ZvlPartChunker, PartsWithoutUsableGeometryAreLeftOut)
{
    // Three of the four parts must give nothing: one without a drawable, one whose drawable has no
    // primitive set, and one made with zero primitives.
    zvl::ref<zvl::Part> noDrawable = new zvl::Part;
    zvl::ref<zvl::Part> noPrimitiveSet = new zvl::Part;
    zvl::ref<zvl::DrawableGeo> empty = new zvl::DrawableGeo;
    noPrimitiveSet->setDrawable(empty.p());
    RenderPartSpec none;
    none.primitives = 0;
    RenderPartSpec two;
    two.primitives = 2;
    zvl::ref<zvl::Part> twoSets = MakeRenderPart(two);
    zvl::ref<zvl::PrimitiveSetIndexedUInt> second = new zvl::PrimitiveSetIndexedUInt(zvl::PT_TRIANGLES);
    zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>;
    for (unsigned int v : {0u, 1u, 2u, 0u, 1u, 2u}) indices->add(v);
    second->setIndices(indices.p());
    twoSets->drawable()->addPrimitiveSet(second.p());
    zvlwpx::FragmentRepo repo;
    const std::vector<DecodedChunk> chunks =
            ChunkParts({noDrawable, noPrimitiveSet, MakeRenderPart(none), twoSets}, &repo);
    // Only the first primitive set of the last part.
    ASSERT_EQ(1u, chunks.size());
    // Two triangles of three corners make 6 indices; the second set would have added another 6.
    EXPECT_EQ(6u, chunks[0].connects.size());
}

} // namespace
