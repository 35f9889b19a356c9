#include "ChunkDecoding.h"
#include "ChunkTestModel.h"

#include "Chunks/zvlwpxPartChunkData.h"
#include "Chunks/zvlwpxPartChunker.h"

#include "DisplayModel/KROScalarSettings.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "Foundation/KRONodes.h"

#include "AssertTestSupport.h"
#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

namespace {

using chunktest::ChunkFrameSet;
using chunktest::ChunkModelSpec;
using chunktest::DecodeChunks;
using chunktest::DecodedChunk;

// A polygon as (element, face, its nodes in ascending order).
typedef std::tuple<int, int, std::vector<int>> FacePolygon;

// What the part draws, apart from the chunker: its triangles grouped by the
// element face they come from, each face's nodes as one polygon.
std::multiset<FacePolygon> DrawnFaces(const KRPart& part)
{
    std::map<std::pair<int, int>, std::set<int>> faces;
    const KRVizDataIFS* ifs = part.GetVizDataIFS();
    EXPECT_TRUE(ifs && ifs->trianglesIndices() && ifs->trianglesSourceElementIndices.notNull());
    if (!ifs || !ifs->trianglesIndices()) return {};
    const zvl::Array<unsigned int>& triangles = *ifs->trianglesIndices();
    for (size_t t = 0; t < triangles.size() / 3; ++t)
    {
        std::set<int> nodes;
        for (int c = 0; c < 3; ++c) nodes.insert(static_cast<int>((*ifs->trianglesVertexOrigIndices)[triangles[3 * t + c]]));
        if (nodes.size() < 3) continue;
        const std::pair<int, int> key(static_cast<int>((*ifs->trianglesSourceElementIndices)[t]),
                                      (*ifs->trianglesSourceElementSurfaceLocalIndices)[t]);
        faces[key].insert(nodes.begin(), nodes.end());
    }
    std::multiset<FacePolygon> polygons;
    for (const auto& face : faces)
        polygons.emplace(face.first.first, face.first.second, std::vector<int>(face.second.begin(), face.second.end()));
    return polygons;
}

struct ExportedPart
{
    zvlwpx::PktFrame frame;
    std::vector<DecodedChunk> chunks;
    zvl::ref<zvlwpx::PartChunkData> data;
};

// The surface chunks' polygons as the viewer reads them, through the chunk
// records' node lists; checks positions and boxes on the way.
std::multiset<FacePolygon> ChunkedFaces(const ExportedPart& exported, const KRPart& part)
{
    std::multiset<FacePolygon> polygons;
    const KRNodes* nodes = part.GetNodes();
    for (const DecodedChunk& chunk : exported.chunks)
    {
        if (chunk.record.chunkIndex == 0xFFFF) continue;
        EXPECT_LT(chunk.record.chunkIndex, exported.data->chunkArr.size());
        const zvlwpx::PartChunk& stored = exported.data->chunkArr.at(chunk.record.chunkIndex);
        EXPECT_EQ(stored.nodeIndexArr.size(), chunk.positions.size());
        EXPECT_EQ(stored.elementIndexArr.size(), chunk.nodeCounts.size());
        for (int a = 0; a < 3; ++a)
        {
            const float step = chunktest::QuantisationStep(chunk.positions, a);
            for (size_t v = 0; v < chunk.positions.size() && v < stored.nodeIndexArr.size(); ++v)
            {
                const KRVector& node = nodes->Get(stored.nodeIndexArr[v]);
                EXPECT_NEAR(chunk.positions[v][a], node[a], step) << "vertex " << v;
                EXPECT_GE(chunk.positions[v][a], chunk.record.boundingBox.min()[a] - step);
                EXPECT_LE(chunk.positions[v][a], chunk.record.boundingBox.max()[a] + step);
            }
        }
        size_t offset = 0;
        for (size_t p = 0; p < chunk.nodeCounts.size(); ++p)
        {
            std::set<int> polygon;
            for (size_t k = 0; k < chunk.nodeCounts[p] && offset + k < chunk.connects.size(); ++k)
                polygon.insert(stored.nodeIndexArr.at(chunk.connects[offset + k]));
            offset += chunk.nodeCounts[p];
            EXPECT_EQ(polygon.size(), chunk.nodeCounts[p]);
            polygons.emplace(stored.elementIndexArr.at(p), stored.elementFaceIndexArr.at(p),
                             std::vector<int>(polygon.begin(), polygon.end()));
        }
        EXPECT_EQ(offset, chunk.connects.size());
    }
    return polygons;
}

ExportedPart Export(KRPart* part, zvlwpx::PartChunkCache* cache, zvlwpx::FragmentRepo* repo, uint32_t frameIndex = 0,
                    const zvl::Mat4d* mirror = nullptr)
{
    ExportedPart exported;
    exported.frame.frameIndex = frameIndex;
    zvlwpx::PartChunker chunker(part, 0, 0, cache);
    EXPECT_TRUE(chunker.addChunksToFrame(&exported.frame, repo, mirror));
    exported.chunks = DecodeChunks(exported.frame, *repo);
    exported.data = cache->findPartChunkData(part->GetID());
    return exported;
}

struct SurfaceCase
{
    const char* name;
    bool smooth;
    int fringesID;
    bool expectSplit;
};

TEST(PartChunker, SurfaceChunksHoldEveryDrawnFaceOnce)
{
    const SurfaceCase cases[] = {
        {"smooth-node-fringes", true, 1, false},
        {"flat-node-fringes", false, 1, true},
        {"smooth-element-fringes", true, 2, true},
        {"smooth-no-fringes", true, -1, false},
    };
    for (const SurfaceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ChunkFrameSet model(std::string("coverage-") + c.name, ChunkModelSpec(), c.fringesID);
        ASSERT_TRUE(model.Generate());
        for (int id : {1, 2}) model.Attributes(id)->SetSmooth(c.smooth);
        ASSERT_TRUE(model.Generate());
        for (int id : {1, 2})
        {
            SCOPED_TRACE(id);
            zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
            zvlwpx::FragmentRepo repo;
            KRPart* part = model.Part(0, id);
            ASSERT_TRUE(part);
            const ExportedPart exported = Export(part, cache.p(), &repo);
            ASSERT_TRUE(exported.data.notNull());
            EXPECT_EQ(c.expectSplit, exported.data->splitIFS.notNull());
            EXPECT_EQ(c.expectSplit, exported.data->connectsOriginalVertexArr.size() == exported.data->connectsArr.size() &&
                                             !exported.data->connectsArr.empty());
            const std::multiset<FacePolygon> expected = DrawnFaces(*part);
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(expected, ChunkedFaces(exported, *part));
            for (const DecodedChunk& chunk : exported.chunks)
            {
                EXPECT_EQ(zvlwpx::PktArrayElementType::UINT16, chunk.connectsType);
                EXPECT_EQ(0, chunk.record.objectIndex);
                EXPECT_EQ(c.smooth, chunk.record.normalArrFragmentIdx >= 0);
                EXPECT_EQ(c.fringesID >= 0, chunk.record.texCoordArrFragmentIdx >= 0);
            }
        }
    }
}

} // namespace
