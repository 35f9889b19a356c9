#include "BoxifyTestSupport.h"
#include "Chunks/ChunkDecoding.h"
#include "Chunks/ChunkTestModel.h"
#include "Chunks/FeatureChunkSupport.h"

#include "Chunks/zvlwpxPartChunker.h"
#include "Chunks/zvlwpxZvlPartChunker.h"
#include "zvlwpxLowResGridGenerator.h"
#include "zvlwpxPartChunkBoxifier.h"

#include "zvlModelBasicList.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using chunktest::ChunkFrameSet;
using chunktest::ChunkModelSpec;

// The feature chunks of render parts, appended to the frame.
void AddFeatureChunks(const std::vector<zvl::ref<zvl::Part>>& parts, zvlwpx::PktFrame* frame,
                      zvlwpx::FragmentRepo* repo)
{
    zvl::ref<zvl::ModelBasicList> list = new zvl::ModelBasicList;
    for (const auto& part : parts) list->addPart(part.p());
    const std::map<int, int> noParts;
    zvlwpx::ZvlPartChunker chunker(zvlwpx::PktObjectType::ISOSURFACE, 0, 0, list.p(), -1, noParts);
    ASSERT_TRUE(chunker.addChunksToFrame(frame, repo));
}

// The visible faces of a brute-force voxelisation of the chunk's vertices
// and triangles, over the same lattice.
std::vector<unsigned int> ReferenceFaceBits(const zvlwpx::PktChunk& chunk, const zvlwpx::FragmentRepo& repo,
                                            const zvl::BoundingBox& domain, double minCellSize)
{
    zvl::BoxifyGrid grid(zvl::BoxifyGrid::NONE);
    grid.initializeOver(domain, 80, minCellSize);
    const auto* positions = dynamic_cast<const zvlwpx::FragmentRecord_Vec3Arr*>(repo.fragment(chunk.vertexArrFragmentIdx));
    const zvlwpx::PktFragment connects = chunktest::DecodedFragment(repo, chunk.connectsFragmentIdx);
    const std::vector<uint32_t> indices = chunktest::DecodedIndices(connects);
    std::vector<zvl::Vec3f> samples(positions->originalArrPtr()->begin(), positions->originalArrPtr()->end());
    const zvl::Array<zvl::Vec3f>& p = *positions->originalArrPtr();
    for (size_t t = 0; t + 3 <= indices.size(); t += 3)
        boxifytest::triangleSamples(p[indices[t]], p[indices[t + 1]], p[indices[t + 2]], grid.cellSize(), &samples);
    return boxifytest::visibleFaceBits(grid, boxifytest::hitCounts(grid, samples));
}

std::vector<unsigned int> GridFaceBits(const zvlwpx::PktLowResGrid& grid)
{
    std::vector<unsigned int> bits(static_cast<size_t>(grid.cellCountI) * grid.cellCountJ * grid.cellCountK, 0);
    for (uint32_t word : grid.visibleCellArr)
    {
        EXPECT_NE(0u, word & 63u);
        EXPECT_LT(word >> 6, bits.size());
        if ((word >> 6) < bits.size()) bits[word >> 6] = word & 63u;
    }
    return bits;
}

TEST(LowResGridGenerator, FeatureChunkGridsAreTheBruteForceVoxelisation)
{
    ChunkFrameSet model("lowres-features", ChunkModelSpec());
    ASSERT_TRUE(model.Generate());
    zvlwpx::FragmentRepo repo;
    zvlwpx::PktFrame frame;
    chunktest::RenderPartSpec strip;
    strip.primitives = 30000;
    chunktest::RenderPartSpec small;
    small.primitives = 40;
    AddFeatureChunks({chunktest::MakeRenderPart(strip), chunktest::MakeRenderPart(small)}, &frame, &repo);
    ASSERT_EQ(3u, frame.chunkArr.size());

    zvlwpx::LowResGridGenerator generator(*model.frameSet, repo);
    zvlwpx::PktLowResGridDirectory directory;
    std::vector<zvlwpx::PktLowResGrid> grids;
    generator.buildLowResGridPackets(frame, &directory, &grids);
    ASSERT_EQ(3u, grids.size());
    EXPECT_TRUE(directory.fullResChunkIndexArr.empty());
    ASSERT_EQ(3u, directory.gridInfoArr.size());
    zvl::BoundingBox all;
    for (const zvlwpx::PktChunk& chunk : frame.chunkArr) all.add(chunk.boundingBox);
    const double minCellSize = std::max(all.extent().x(), std::max(all.extent().y(), all.extent().z())) / 4000.0;
    for (size_t g = 0; g < grids.size(); ++g)
    {
        SCOPED_TRACE(g);
        const zvlwpx::PktChunk& chunk = frame.chunkArr[g];
        EXPECT_EQ(g, grids[g].gridIndex);
        EXPECT_EQ(static_cast<int32_t>(g), grids[g].chunkIndex);
        EXPECT_LE(std::max(grids[g].cellCountI, std::max(grids[g].cellCountJ, grids[g].cellCountK)), 80);
        EXPECT_EQ(ReferenceFaceBits(chunk, repo, chunk.boundingBox, minCellSize), GridFaceBits(grids[g]));
        EXPECT_EQ(zvlwpx::pktSizeInUnits(grids[g].packetSize(), 10), directory.gridInfoArr[g].sizeInUnits);
        EXPECT_FLOAT_EQ(static_cast<float>(chunk.boundingBox.radius()), directory.gridInfoArr[g].radius);
        // Feature grids keep black and opaque.
        EXPECT_EQ(0, grids[g].color.rByte());
        EXPECT_EQ(1.0f, grids[g].opacity);
    }
}

TEST(LowResGridGenerator, SmallPartsAtFullResolutionOutlinesLeftOut)
{
    struct Case
    {
        int nx;
        bool grids;
    };
    // The shell draws 2 (nx - 1) ny + 2 ny triangles: 10000 at nx 100.
    const Case cases[] = {{100, true}, {99, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nx);
        ChunkModelSpec spec;
        spec.nx = c.nx;
        spec.ny = 50;
        spec.fold = 200;
        spec.states = 1;
        ChunkFrameSet model(c.grids ? "lowres-10000" : "lowres-9900", spec);
        ASSERT_TRUE(model.Generate());
        model.Attributes(2)->SetOutlineMesh(true);
        ASSERT_TRUE(model.Generate());
        ASSERT_EQ(c.grids ? 10000u : 9900u, model.Part(0, 1)->GetVizDataIFS()->triangleCount());
        zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
        zvlwpx::FragmentRepo repo;
        zvlwpx::PktFrame frame;
        KRFrame* krFrame = model.frameSet->GetFrame(0);
        for (int p = 0; p < krFrame->GetNumParts(); ++p)
        {
            zvlwpx::PartChunker chunker(krFrame->GetPart(p), p, 0, cache.p());
            ASSERT_TRUE(chunker.addChunksToFrame(&frame, &repo, nullptr));
        }
        zvlwpx::LowResGridGenerator generator(*model.frameSet, repo);
        zvlwpx::PktLowResGridDirectory directory;
        std::vector<zvlwpx::PktLowResGrid> grids;
        generator.buildLowResGridPackets(frame, &directory, &grids);
        std::vector<uint32_t> fullResolution;
        std::vector<int32_t> gridChunks;
        for (size_t n = 0; n < frame.chunkArr.size(); ++n)
        {
            const zvlwpx::PktChunk& chunk = frame.chunkArr[n];
            if (chunk.isOutlineMesh) continue;
            if (c.grids && chunk.partIndex == model.Part(0, 1)->GetPartIndex())
                gridChunks.push_back(static_cast<int32_t>(n));
            else
                fullResolution.push_back(static_cast<uint32_t>(n));
        }
        EXPECT_EQ(fullResolution, directory.fullResChunkIndexArr);
        ASSERT_EQ(gridChunks.size(), grids.size());
        for (size_t g = 0; g < grids.size(); ++g)
        {
            EXPECT_EQ(gridChunks[g], grids[g].chunkIndex);
            // Fringes shown with a fringes result: the undefined colour.
            const KRByteColor& undefined =
                    model.Part(0, 1)->GetPartAttributes()->GetScalarAttributes().GetAllUndefinedColor();
            EXPECT_EQ(undefined.r, grids[g].color.rByte());
            EXPECT_EQ(undefined.g, grids[g].color.gByte());
        }
    }
}

TEST(LowResGridGenerator, FrameWithoutChunksAndChunksWithoutExtent)
{
    ChunkFrameSet model("lowres-empty", ChunkModelSpec());
    ASSERT_TRUE(model.Generate());
    zvlwpx::FragmentRepo repo;
    zvlwpx::LowResGridGenerator generator(*model.frameSet, repo);
    zvlwpx::PktFrame frame;
    frame.frameIndex = 1;
    zvlwpx::PktLowResGridDirectory directory;
    std::vector<zvlwpx::PktLowResGrid> grids;
    generator.buildLowResGridPackets(frame, &directory, &grids);
    EXPECT_EQ(1u, directory.frameIndex);
    EXPECT_EQ(10u, directory.sizeUnit);
    EXPECT_TRUE(directory.gridInfoArr.empty());
    EXPECT_TRUE(directory.fullResChunkIndexArr.empty());
    EXPECT_TRUE(grids.empty());

    // Every vertex in one point: one cell, not a cell size of 0.
    chunktest::RenderPartSpec point;
    point.primitives = 5;
    point.collapsed = true;
    AddFeatureChunks({chunktest::MakeRenderPart(point)}, &frame, &repo);
    generator.buildLowResGridPackets(frame, &directory, &grids);
    ASSERT_EQ(1u, grids.size());
    EXPECT_EQ(1, grids[0].cellCountI);
    EXPECT_EQ(1, grids[0].cellCountJ);
    EXPECT_EQ(1, grids[0].cellCountK);
    EXPECT_GT(grids[0].cellSizeX, 0.0f);
    EXPECT_EQ(std::vector<uint32_t>{63u}, grids[0].visibleCellArr);
}

TEST(LowResGridGenerator, ChunksWithCoordinatesPackOnePerVisibleCell)
{
    ChunkFrameSet model("lowres-texcoords", ChunkModelSpec());
    ASSERT_TRUE(model.Generate());
    zvlwpx::FragmentRepo repo;
    zvlwpx::PktFrame frame;
    chunktest::RenderPartSpec textured;
    textured.primitives = 200;
    textured.texCoords = true;
    AddFeatureChunks({chunktest::MakeRenderPart(textured)}, &frame, &repo);
    ASSERT_EQ(1u, frame.chunkArr.size());
    zvlwpx::LowResGridGenerator generator(*model.frameSet, repo);
    zvlwpx::PktLowResGridDirectory directory;
    std::vector<zvlwpx::PktLowResGrid> grids;
    generator.buildLowResGridPackets(frame, &directory, &grids);
    ASSERT_EQ(1u, grids.size());
    // The same boxifier in coordinate mode gives the cells' coordinates.
    const zvlwpx::PktChunk& chunk = frame.chunkArr[0];
    zvlwpx::PartChunkBoxifier boxifier(zvlwpx::PartChunkBoxifier::WITH_TEXCOORDS);
    const zvl::Vec3d extent = chunk.boundingBox.extent();
    boxifier.initialize(chunk.boundingBox, 80, std::max(extent.x(), std::max(extent.y(), extent.z())) / 4000.0);
    boxifier.addGeometry(chunk, repo);
    zvl::Array<unsigned int> cells;
    zvl::Array<unsigned char> faces;
    zvl::Array<zvl::Vec2f> coordinates;
    boxifier.generateVisibleCellFaces(&cells, &faces, &coordinates);
    ASSERT_EQ(cells.size(), grids[0].visibleCellArr.size());
    ASSERT_EQ(cells.size(), grids[0].cellTexCoordArr.size());
    for (size_t c = 0; c < cells.size(); ++c)
    {
        EXPECT_EQ((cells[c] << 6) | faces[c], grids[0].visibleCellArr[c]);
        EXPECT_EQ(zvlwpx::PktLowResGrid::toCellTexCoord(coordinates[c]), grids[0].cellTexCoordArr[c]);
    }
}

} // namespace
