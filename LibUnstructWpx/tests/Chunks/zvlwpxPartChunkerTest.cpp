/*
 * Tests the export of finite element parts as packed chunks: small generated models go through the
 * chunker, and what it wrote is decoded and compared with what the part itself draws. The usual
 * path is Export, which fills a frame, a fragment repository and a cache, followed by ChunkedFaces
 * on the decoded result and DrawnFaces as the independent reference. The frame records hold
 * indices into the repository, so the two must be used together. Within a test the cache and
 * repository often outlive several exports, and much of the checking is about when a cached entry
 * is replayed and when it is replaced.
 */
#include "ChunkDecoding.h"
#include "ChunkTestModel.h"

#include "Chunks/zvlwpxPartChunkData.h"
#include "Chunks/zvlwpxPartChunker.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataFEMSurfaceExtractor.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DataModel/KROImage.h"
#include "Foundation/KRONodes.h"
#include "KROColorLegend.h"
#include "KROTextureAttributes.h"
#include "zvlModelBasicList.h"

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
    // Keyed by element and face, so the triangles of one face merge into a single node set:
    // triangles (0,1,2) and (0,2,3) of a quadrilateral become {0,1,2,3}.
    std::map<std::pair<int, int>, std::set<int>> faces;
    const KRVizDataIFS* ifs = part.GetVizDataIFS();
    EXPECT_TRUE(ifs && ifs->trianglesIndices() && ifs->trianglesSourceElementIndices.notNull());
    // The expectation above records a failure but does not stop the function, so the pointers are
    // tested again before they are dereferenced.
    if (!ifs || !ifs->trianglesIndices()) return {};
    const zvl::Array<unsigned int>& triangles = *ifs->trianglesIndices();
    for (size_t t = 0; t < triangles.size() / 3; ++t)
    {
        std::set<int> nodes;
        // Triangle indices address display vertices, and several of those can stand for one node.
        // Going through the original indices gives node numbers, which are comparable with the
        // chunk side whether or not vertices were split.
        for (int c = 0; c < 3; ++c) nodes.insert(static_cast<int>((*ifs->trianglesVertexOrigIndices)[triangles[3 * t + c]]));
        // A triangle that repeats a node has no area: corners 5, 5, 6 leave a set of two. Such
        // triangles are left out of the reference.
        if (nodes.size() < 3) continue;
        const std::pair<int, int> key(static_cast<int>((*ifs->trianglesSourceElementIndices)[t]),
                                      (*ifs->trianglesSourceElementSurfaceLocalIndices)[t]);
        faces[key].insert(nodes.begin(), nodes.end());
    }
    // The map above yields each element face once, whereas the chunk side adds one entry per
    // exported polygon. Comparing multisets therefore fails on a face exported twice as well as on
    // a missing one.
    std::multiset<FacePolygon> polygons;
    for (const auto& face : faces)
        polygons.emplace(face.first.first, face.first.second, std::vector<int>(face.second.begin(), face.second.end()));
    return polygons;
}

// Result of one export, kept together because the decoded chunks are checked against both the raw
// frame records and the cache entry.
struct ExportedPart
{
    // Held by value; SurfaceChunks returns pointers into this frame, so the ExportedPart has to
    // outlive them.
    zvlwpx::PktFrame frame;
    std::vector<DecodedChunk> chunks;
    // Counted reference to the cache entry, which keeps it alive even after a later export has put
    // another entry in the cache for the same part.
    zvl::ref<zvlwpx::PartChunkData> data;
};

// The surface chunks' polygons as the viewer reads them, through the chunk
// records' node lists; checks positions and boxes on the way.
std::multiset<FacePolygon> ChunkedFaces(const ExportedPart& exported, const KRPart& part, bool displaced = false)
{
    std::multiset<FacePolygon> polygons;
    // The caller must choose the node set the part was exported with; otherwise the position check
    // below compares deformed with undeformed coordinates.
    const KRNodes* nodes = displaced ? part.GetDisplacedNodes() : part.GetNodes();
    for (const DecodedChunk& chunk : exported.chunks)
    {
        // 0xFFFF marks line and point chunks, which have no PartChunk in the cache entry to look
        // up.
        if (chunk.record.chunkIndex == 0xFFFF) continue;
        EXPECT_LT(chunk.record.chunkIndex, exported.data->chunkArr.size());
        const zvlwpx::PartChunk& stored = exported.data->chunkArr.at(chunk.record.chunkIndex);
        // The stored lists run parallel to the decoded chunk: one node index per vertex, and one
        // element index and one face index per polygon. This is what lets a position in the chunk
        // be traced back to the model.
        EXPECT_EQ(stored.nodeIndexArr.size(), chunk.positions.size());
        EXPECT_EQ(stored.elementIndexArr.size(), chunk.nodeCounts.size());
        for (int a = 0; a < 3; ++a)
        {
            // Decoded positions are quantised, so they can differ from the node by up to a step.
            // The step is taken per axis because the extent of the chunk differs between axes.
            const float step = chunktest::QuantisationStep(chunk.positions, a);
            // The second bound matters when the size check above has failed, as that check lets
            // the loop run on.
            for (size_t v = 0; v < chunk.positions.size() && v < stored.nodeIndexArr.size(); ++v)
            {
                const KRVector& node = nodes->Get(stored.nodeIndexArr[v]);
                EXPECT_NEAR(chunk.positions[v][a], node[a], step) << "vertex " << v;
                EXPECT_GE(chunk.positions[v][a], chunk.record.boundingBox.min()[a] - step);
                EXPECT_LE(chunk.positions[v][a], chunk.record.boundingBox.max()[a] + step);
            }
        }
        // Start of the current polygon in the flat connectivity. With node counts 4, 3, 4 the
        // polygons start at 0, 4 and 7, and the offset ends at 11.
        size_t offset = 0;
        for (size_t p = 0; p < chunk.nodeCounts.size(); ++p)
        {
            // Connectivity holds indices local to the chunk, translated here to part nodes. The
            // set puts them in ascending order, as DrawnFaces does, so the comparison ignores
            // which corner a polygon starts from and its winding.
            std::set<int> polygon;
            for (size_t k = 0; k < chunk.nodeCounts[p] && offset + k < chunk.connects.size(); ++k)
                polygon.insert(stored.nodeIndexArr.at(chunk.connects[offset + k]));
            offset += chunk.nodeCounts[p];
            // The set drops repeated nodes, so a quadrilateral that names one node twice gives 3
            // against a count of 4 and fails here.
            EXPECT_EQ(polygon.size(), chunk.nodeCounts[p]);
            polygons.emplace(stored.elementIndexArr.at(p), stored.elementFaceIndexArr.at(p),
                             std::vector<int>(polygon.begin(), polygon.end()));
        }
        // Fails if connectivity is left over after the last polygon, or if it ran out before the
        // counts were used up.
        EXPECT_EQ(offset, chunk.connects.size());
    }
    return polygons;
}

// Runs one complete export with a new chunker, so whatever carries over between two calls does so
// through the cache and repository the caller passes in. A null mirror means the part is exported
// as it stands.
ExportedPart Export(KRPart* part, zvlwpx::PartChunkCache* cache, zvlwpx::FragmentRepo* repo, uint32_t frameIndex = 0,
                    const zvl::Mat4d* mirror = nullptr)
{
    ExportedPart exported;
    exported.frame.frameIndex = frameIndex;
    zvlwpx::PartChunker chunker(part, 0, 0, cache);
    EXPECT_TRUE(chunker.addChunksToFrame(&exported.frame, repo, mirror));
    exported.chunks = DecodeChunks(exported.frame, *repo);
    // Looked up after the export, since that is what creates or replaces the entry. Entries are
    // found by part ID, which lets the same part in another frame find the entry made earlier.
    exported.data = cache->findPartChunkData(part->GetID());
    return exported;
}

// One combination of shading and fringes, with the expectation whether the part's vertices have to
// be split for it.
struct SurfaceCase
{
    const char* name;
    bool smooth;
    // Result to colour by; a negative value means no fringes.
    int fringesID;
    bool expectSplit;
};

TEST(PartChunker, SurfaceChunksHoldEveryDrawnFaceOnce)
{
    // Flat shading needs a split because neighbouring faces cannot share a vertex, and element
    // fringes need one even on a smooth part because neighbouring elements have different values.
    // Smooth shading with node fringes or none keeps shared vertices.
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
        // The attributes are changed on an already generated model, so it is generated again for
        // the export to see the new smoothing.
        ASSERT_TRUE(model.Generate());
        for (int id : {1, 2})
        {
            SCOPED_TRACE(id);
            // A new cache and repository for each part and case, so that no split is replayed from
            // an earlier one.
            zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
            zvlwpx::FragmentRepo repo;
            KRPart* part = model.Part(0, id);
            ASSERT_TRUE(part);
            const ExportedPart exported = Export(part, cache.p(), &repo);
            ASSERT_TRUE(exported.data.notNull());
            EXPECT_EQ(c.expectSplit, exported.data->splitIFS.notNull());
            // The original vertex list runs parallel to the connectivity when there is a split.
            // The test for emptiness is needed because two empty lists would also have equal
            // sizes.
            EXPECT_EQ(c.expectSplit, exported.data->connectsOriginalVertexArr.size() == exported.data->connectsArr.size() &&
                                             !exported.data->connectsArr.empty());
            const std::multiset<FacePolygon> expected = DrawnFaces(*part);
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(expected, ChunkedFaces(exported, *part));
            for (const DecodedChunk& chunk : exported.chunks)
            {
                EXPECT_EQ(zvlwpx::PktArrayElementType::UINT16, chunk.connectsType);
                EXPECT_EQ(0, chunk.record.objectIndex);
                // A negative fragment index means the chunk has no such array. Normals are
                // expected with smooth shading only, and texture coordinates only when there are
                // fringes.
                EXPECT_EQ(c.smooth, chunk.record.normalArrFragmentIdx >= 0);
                EXPECT_EQ(c.fringesID >= 0, chunk.record.texCoordArrFragmentIdx >= 0);
            }
        }
    }
}


// Picks the surface records out of a frame, skipping lines and points. The pointers refer to the
// frame's own array, so they become invalid if the frame is destroyed or more chunks are added to
// it.
std::vector<const zvlwpx::PktChunk*> SurfaceChunks(const zvlwpx::PktFrame& frame)
{
    std::vector<const zvlwpx::PktChunk*> chunks;
    for (const zvlwpx::PktChunk& chunk : frame.chunkArr)
        if (chunk.chunkIndex != 0xFFFF) chunks.push_back(&chunk);
    return chunks;
}

TEST(PartChunker, LaterFramesOfAStaticPartReplayTheSplit)
{
    ChunkModelSpec spec;
    spec.states = 10;
    ChunkFrameSet model("reuse-static", spec, 1);
    ASSERT_TRUE(model.Generate());
    ASSERT_EQ(10, model.frameSet->GetNumFrames());
    zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
    zvlwpx::FragmentRepo repo;
    // This export makes the entry and the fragments that the later frames are measured against.
    const ExportedPart first = Export(model.Part(0, 1), cache.p(), &repo, 0);
    const std::vector<const zvlwpx::PktChunk*> firstChunks = SurfaceChunks(first.frame);
    ASSERT_FALSE(firstChunks.empty());
    for (int f = 1; f < 10; ++f)
    {
        SCOPED_TRACE(f);
        const ExportedPart later = Export(model.Part(f, 1), cache.p(), &repo, static_cast<uint32_t>(f));
        // The entry made by the first frame is still the one in the cache.
        EXPECT_EQ(first.data.p(), later.data.p());
        const std::vector<const zvlwpx::PktChunk*> chunks = SurfaceChunks(later.frame);
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same counter.
        ASSERT_EQ(firstChunks.size(), chunks.size());
        for (size_t c = 0; c < chunks.size(); ++c)
        {
            EXPECT_EQ(firstChunks[c]->chunkIndex, chunks[c]->chunkIndex);
            // Equal fragment indices mean that the later frame refers to the connectivity and
            // positions already in the repository rather than adding its own.
            EXPECT_EQ(firstChunks[c]->connectsFragmentIdx, chunks[c]->connectsFragmentIdx);
            EXPECT_EQ(firstChunks[c]->vertexArrFragmentIdx, chunks[c]->vertexArrFragmentIdx);
            // Per-node fringes change with the state.
            EXPECT_NE(firstChunks[c]->texCoordArrFragmentIdx, chunks[c]->texCoordArrFragmentIdx);
        }
        // Sharing the entry is right only if it still describes what the later frame draws, so the
        // polygons are also compared against that frame's own part.
        EXPECT_EQ(DrawnFaces(*model.Part(f, 1)), ChunkedFaces(later, *model.Part(f, 1)));
    }
}

// Both settings can make the set of drawn faces depend on the state, so a split made for one frame
// cannot be assumed to fit the next.
TEST(PartChunker, ScalarFilteringOrAVisibilityResultRebuildsTheSplit)
{
    for (bool filtering : {true, false})
    {
        SCOPED_TRACE(filtering);
        ChunkModelSpec spec;
        spec.states = 3;
        ChunkFrameSet model(filtering ? "rebuild-filter" : "rebuild-visibility", spec, 1);
        ASSERT_TRUE(model.Generate());
        if (filtering)
        {
            // Result 1 is the one the model is coloured by, so its scalar settings are those that
            // apply to the exported fringes.
            KRScalarSettings* settings = model.frameSet->GetScalarSettings(KRResultID(1, -1));
            ASSERT_TRUE(settings);
            // The range is very wide, so the test does not depend on faces disappearing: having
            // filtering enabled is enough to expect a new entry.
            settings->SetVisibleRange(-1e9, 1e9);
            settings->EnableFiltering(true);
        }
        else
        {
            // Takes visibility from result 2 while the colours still come from result 1.
            model.pGenerator->SetVisibilityResultID(2);
        }
        zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
        zvlwpx::FragmentRepo repo;
        // Null in the first round, where the comparison below only shows that an entry was made;
        // the rounds after it compare two entries.
        zvl::ref<zvlwpx::PartChunkData> previous;
        for (int f = 0; f < 3; ++f)
        {
            const ExportedPart exported = Export(model.Part(f, 1), cache.p(), &repo, static_cast<uint32_t>(f));
            ASSERT_TRUE(exported.data.notNull());
            // A new entry each frame (the previous one is held, so the
            // comparison is between live objects).
            EXPECT_NE(previous.p(), exported.data.p());
            previous = exported.data;
            EXPECT_FALSE(SurfaceChunks(exported.frame).empty());
        }
        // The cache hands out the entry of the latest export, so query data written from it
        // belongs to the last frame.
        EXPECT_EQ(previous.p(), cache->findPartChunkData(model.Part(2, 1)->GetID()));
    }
}

TEST(PartChunker, EachMirrorPassCarriesItsOwnTransformation)
{
    ChunkFrameSet model("mirror", ChunkModelSpec(), 1);
    ASSERT_TRUE(model.Generate());
    zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
    zvlwpx::FragmentRepo repo;
    KRPart* part = model.Part(0, 1);
    zvlwpx::PktFrame frame;
    // One chunker serves all three passes and appends to the same frame, unlike Export, which
    // makes a new one per call.
    zvlwpx::PartChunker chunker(part, 3, 0, cache.p());
    ASSERT_TRUE(chunker.addChunksToFrame(&frame, &repo, nullptr));
    // Number of records per pass, used as a stride: with n records the plain ones are at 0 to n-1,
    // the x mirror at n to 2n-1 and the y mirror at 2n to 3n-1.
    const size_t plain = frame.chunkArr.size();
    // No transformation of its own: no "geoTrans" and boxes in part space.
    for (const zvlwpx::PktChunk& chunk : frame.chunkArr) EXPECT_EQ(-1, chunk.transformationFragmentIdx);
    zvl::Mat4d mirrorX;
    mirrorX.setIdentity();
    mirrorX(0, 0) = -1.0;
    zvl::Mat4d mirrorY;
    mirrorY.setIdentity();
    mirrorY(1, 1) = -1.0;
    ASSERT_TRUE(chunker.addChunksToFrame(&frame, &repo, &mirrorX));
    ASSERT_TRUE(chunker.addChunksToFrame(&frame, &repo, &mirrorY));
    // Guards the indexing below, which reads the first record of the second and third pass.
    ASSERT_EQ(3 * plain, frame.chunkArr.size());
    const int xIndex = frame.chunkArr[plain].transformationFragmentIdx;
    const int yIndex = frame.chunkArr[2 * plain].transformationFragmentIdx;
    ASSERT_GE(xIndex, 0);
    ASSERT_GE(yIndex, 0);
    EXPECT_NE(xIndex, yIndex);
    // The cast gives null if the fragment is of another kind, which the assertion after it turns
    // into a clear failure.
    const auto* xRecord = dynamic_cast<const zvlwpx::FragmentRecord_Mat4*>(repo.fragment(xIndex));
    ASSERT_TRUE(xRecord);
    EXPECT_EQ(zvl::String("geoTrans"), xRecord->name());
    EXPECT_EQ(-1.0, xRecord->originalMatrix()(0, 0));
    for (size_t c = 0; c < plain; ++c)
    {
        const zvlwpx::PktChunk& original = frame.chunkArr[c];
        const zvlwpx::PktChunk& mirrored = frame.chunkArr[plain + c];
        // A mirrored copy refers to the same geometry fragments as the original; the difference
        // lies in the transformation and the box.
        EXPECT_EQ(original.connectsFragmentIdx, mirrored.connectsFragmentIdx);
        EXPECT_EQ(original.vertexArrFragmentIdx, mirrored.vertexArrFragmentIdx);
        EXPECT_EQ(xIndex, mirrored.transformationFragmentIdx);
        // A record may have no valid box, in which case there is nothing to mirror.
        if (original.boundingBox.isValid())
        {
            // Negating x swaps the ends of the interval: a box from 1 to 4 becomes -4 to -1, so
            // the new minimum is the old maximum negated.
            EXPECT_DOUBLE_EQ(-original.boundingBox.max().x(), mirrored.boundingBox.min().x());
            EXPECT_DOUBLE_EQ(-original.boundingBox.min().x(), mirrored.boundingBox.max().x());
        }
    }
}

TEST(PartChunker, TrianglesAndQuadsInOneBatchCarryTheirNodeCounts)
{
    ChunkFrameSet model("mixed", ChunkModelSpec(), 1);
    ASSERT_TRUE(model.Generate());
    zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
    zvlwpx::FragmentRepo repo;
    const ExportedPart shell = Export(model.Part(0, 1), cache.p(), &repo);
    // With a single surface chunk, triangles and quadrilaterals must share it, which is the
    // situation this test is about.
    ASSERT_EQ(1u, SurfaceChunks(shell.frame).size());
    const DecodedChunk& mixed = shell.chunks.front();
    // -1 means there is no common node count, so a reader has to take the count of each polygon
    // from the fragment checked next.
    EXPECT_EQ(-1, mixed.record.fixedNodesPerPrimitive);
    ASSERT_GE(mixed.record.nodesPerPrimitiveArrFragmentIdx, 0);
    EXPECT_EQ(zvl::String("nodePerPrimArr"), repo.fragment(mixed.record.nodesPerPrimitiveArrFragmentIdx)->name());
    const chunktest::ChunkModelLayout layout = chunktest::LayoutOf(ChunkModelSpec());
    EXPECT_EQ(static_cast<size_t>(layout.quads + layout.shellTriangles), mixed.nodeCounts.size());
    EXPECT_EQ(static_cast<size_t>(layout.shellTriangles), std::count(mixed.nodeCounts.begin(), mixed.nodeCounts.end(), 3u));

    // Hexahedra give quadrilaterals only: a common count the record has no
    // fixed form for, so every chunk reads its counts from the fragment.
    const ExportedPart hexes = Export(model.Part(0, 2), cache.p(), &repo);
    ASSERT_FALSE(hexes.chunks.empty());
    for (const DecodedChunk& quads : hexes.chunks)
    {
        EXPECT_EQ(-1, quads.record.fixedNodesPerPrimitive);
        ASSERT_GE(quads.record.nodesPerPrimitiveArrFragmentIdx, 0);
        EXPECT_EQ(zvl::String("nodePerPrimArr"), repo.fragment(quads.record.nodesPerPrimitiveArrFragmentIdx)->name());
        ASSERT_FALSE(quads.nodeCounts.empty());
        // The number of fours equals the number of polygons, so no other count occurs.
        EXPECT_EQ(quads.nodeCounts.size(), static_cast<size_t>(std::count(quads.nodeCounts.begin(),
                                                                          quads.nodeCounts.end(), 4u)));
        EXPECT_EQ(4 * quads.nodeCounts.size(), quads.connects.size());
    }
}

TEST(PartChunker, BatchesOf15000PolygonsAndTheRemainderLast)
{
    ChunkModelSpec spec;
    // 160 times 100 is 16000, above the batch size of 15000, so the part does not fit in one
    // chunk.
    spec.nx = 160;
    spec.ny = 100;
    spec.fold = 80;
    spec.states = 1;
    ChunkFrameSet model("batches", spec, 1);
    ASSERT_TRUE(model.Generate());
    zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
    zvlwpx::FragmentRepo repo;
    const ExportedPart exported = Export(model.Part(0, 1), cache.p(), &repo);
    const chunktest::ChunkModelLayout layout = chunktest::LayoutOf(spec);
    const size_t faces = static_cast<size_t>(layout.quads + layout.shellTriangles);
    std::vector<size_t> sizes;
    for (const zvlwpx::PartChunk& chunk : exported.data->chunkArr) sizes.push_back(chunk.primitiveIndexArr.size());
    // Parentheses are needed here: this is a count and a value, while braces would make a list of
    // two numbers. As an example, 16200 faces give one batch of 15000 and then 1200. The grid must
    // not give an exact multiple of 15000, because the list would then end in a zero.
    std::vector<size_t> expected(faces / 15000, 15000);
    expected.push_back(faces % 15000);
    EXPECT_EQ(expected, sizes);
    EXPECT_EQ(DrawnFaces(*model.Part(0, 1)), ChunkedFaces(exported, *model.Part(0, 1)));
    for (size_t c = 0; c < exported.chunks.size(); ++c)
    {
        // Chunks go out in the order of the stored batches, so the position in the frame and the
        // chunk index agree.
        EXPECT_EQ(c, exported.chunks[c].record.chunkIndex);
        // Indices are local to a batch. 15000 polygons of at most four nodes have no more than
        // 60000 corners, which fits in 16 bits.
        EXPECT_EQ(zvlwpx::PktArrayElementType::UINT16, exported.chunks[c].connectsType);
    }
}

TEST(PartChunker, BeamsAndPointsGoOutAsOneLineAndOnePointChunk)
{
    ChunkFrameSet model("lines-points", ChunkModelSpec(), 2);
    ASSERT_TRUE(model.Generate());
    zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
    zvlwpx::FragmentRepo repo;
    KRPart* part = model.Part(0, 3);
    ASSERT_TRUE(part);
    const ExportedPart exported = Export(part, cache.p(), &repo, 4);
    // Guards the two accesses below; lines are expected first and points second.
    ASSERT_EQ(2u, exported.chunks.size());
    const DecodedChunk& lines = exported.chunks[0];
    const DecodedChunk& points = exported.chunks[1];
    EXPECT_EQ(2, lines.record.fixedNodesPerPrimitive);
    EXPECT_EQ(1, points.record.fixedNodesPerPrimitive);
    for (const DecodedChunk* chunk : {&lines, &points})
    {
        // These chunks have no stored counterpart in the cache entry, and 0xFFFF in both index
        // fields says so. It is also what ChunkedFaces and SurfaceChunks go by to skip them.
        EXPECT_EQ(0xFFFF, chunk->record.chunkIndex);
        EXPECT_EQ(0xFFFF, chunk->record.geometryIndex);
        EXPECT_EQ(zvlwpx::PktArrayElementType::UINT32, chunk->connectsType);
    }
    // Two indices per beam, against one per point below.
    EXPECT_EQ(2u * ChunkModelSpec().beams, lines.connects.size());
    EXPECT_EQ(static_cast<size_t>(ChunkModelSpec().points), points.connects.size());
    // The frame number 4 comes from the last argument of Export above, so the name shows that the
    // frame's own index is used.
    EXPECT_EQ(zvl::String("Frame: 4, Line Part %1").arg(part->GetPartIndex()), exported.frame.chunkArr[0].name);
    EXPECT_EQ(zvl::String("Part %1, line nodes").arg(part->GetPartIndex()),
              repo.fragment(lines.record.vertexArrFragmentIdx)->name());
    // Element fringes: one coordinate per segment.
    EXPECT_EQ(zvlwpx::PktTextureCoordinateMapping::PER_ELEMENT, lines.record.texCoordMapping);
    EXPECT_EQ(static_cast<size_t>(ChunkModelSpec().beams), lines.texCoords.size());
    EXPECT_GE(lines.record.textureImageFragmentIdx, 0);
}

TEST(PartChunker, OutlineMeshKeepsOnlyTheVerticesItUses)
{
    ChunkFrameSet model("outline", ChunkModelSpec(), 1);
    ASSERT_TRUE(model.Generate());
    model.Attributes(2)->SetOutlineMesh(true);
    ASSERT_TRUE(model.Generate());
    KRPart* part = model.Part(0, 2);
    const zvl::Array<unsigned int>* outline = part->GetVizDataIFS()->outlineMeshIndices();
    ASSERT_TRUE(outline && !outline->empty());
    zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
    zvlwpx::FragmentRepo repo;
    const ExportedPart exported = Export(part, cache.p(), &repo);
    ASSERT_FALSE(exported.chunks.empty());
    // The outline is expected as the last record of the part, after its surface chunks.
    const DecodedChunk& chunk = exported.chunks.back();
    EXPECT_EQ(1, chunk.record.isOutlineMesh);
    EXPECT_EQ(2, chunk.record.fixedNodesPerPrimitive);
    // Distinct vertices of the outline. Indices 5, 9, 9, 12 use three vertices, so the chunk
    // should hold three positions but still four connectivity entries.
    const std::set<unsigned int> used(outline->begin(), outline->end());
    EXPECT_EQ(used.size(), chunk.positions.size());
    ASSERT_EQ(outline->size(), chunk.connects.size());
    const zvl::Array<zvl::Vec3f>& vertices = *part->GetVizDataVertices()->trianglesVertexArray();
    const float step = 1e-3f;
    for (size_t n = 0; n < outline->size(); ++n)
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(vertices[(*outline)[n]][a], chunk.positions.at(chunk.connects[n])[a], step);
}

TEST(PartChunker, PartsDrawnAsLinesGoOutFromTheirRenderParts)
{
    ChunkFrameSet model("render-parts", ChunkModelSpec(), 1);
    ASSERT_TRUE(model.Generate());
    model.Attributes(2)->SetDrawStyle(KR_DRAWSTYLE_LINES);
    ASSERT_TRUE(model.Generate());
    zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
    zvlwpx::FragmentRepo repo;
    KRPart* part = model.Part(0, 2);
    zvl::ref<zvl::ModelBasicList> renderParts = new zvl::ModelBasicList;
    part->AppendVisiblePartsToModel(renderParts.p());
    // Makes sure the part really has render parts in this draw style; without them the export
    // below would not exercise the path under test.
    ASSERT_GT(renderParts->partCount(), 0u);
    const ExportedPart exported = Export(part, cache.p(), &repo);
    ASSERT_TRUE(exported.data.notNull());
    EXPECT_TRUE(exported.data->fromRenderParts);
    EXPECT_FALSE(exported.chunks.empty());
    for (const DecodedChunk& chunk : exported.chunks)
    {
        EXPECT_EQ(2, chunk.record.fixedNodesPerPrimitive);
        // Index 0 rather than 0xFFFF although the entry stores no PartChunk, as checked below.
        // ChunkedFaces must therefore not be used on such an export, since it would look up an
        // element of an empty array.
        EXPECT_EQ(0, chunk.record.chunkIndex);
    }
    EXPECT_TRUE(exported.data->chunkArr.empty());

    // Back to surfaces within the same export: the render-part entry holds
    // no surface primitives and is rebuilt, not replayed.
    model.Attributes(2)->SetDrawStyle(KR_DRAWSTYLE_SURFACE);
    ASSERT_TRUE(model.Generate());
    // The same cache is passed on purpose, so the entry made for the lines is the one found first.
    const ExportedPart surfaces = Export(model.Part(0, 2), cache.p(), &repo);
    ASSERT_TRUE(surfaces.data.notNull());
    EXPECT_FALSE(surfaces.data->fromRenderParts);
    EXPECT_EQ(DrawnFaces(*model.Part(0, 2)), ChunkedFaces(surfaces, *model.Part(0, 2)));
}

// Pins a mended fault: a mirror copy of a part drawn from its render parts
// went out with the plain records again, drawn over the part itself.
TEST(PartChunker, MirrorCopiesOfRenderPartsCarryTheMirror)
{
    ChunkFrameSet model("render-parts-mirror", ChunkModelSpec(), 1);
    ASSERT_TRUE(model.Generate());
    model.Attributes(2)->SetDrawStyle(KR_DRAWSTYLE_LINES);
    ASSERT_TRUE(model.Generate());
    zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
    zvlwpx::FragmentRepo repo;
    KRPart* part = model.Part(0, 2);
    const ExportedPart plain = Export(part, cache.p(), &repo);
    ASSERT_FALSE(plain.chunks.empty());
    zvl::Mat4d mirror;
    mirror(0, 0) = -1.0;
    // Together with the line above this maps x to -x - 2, so a point at x = 1 goes to -3. The
    // offset makes the result differ from a plain change of sign.
    mirror(0, 3) = -2.0;
    const ExportedPart mirrored = Export(part, cache.p(), &repo, 0, &mirror);
    ASSERT_EQ(plain.chunks.size(), mirrored.chunks.size());
    // Asking for the same matrix under the same name is expected to give the record the export
    // made. Had the export not stored it, a new record would be created here and its index would
    // match none of the chunks.
    const int mirrorIndex = repo.getOrCreateMat4(mirror, zvl::String("geoTrans"))->fragmentIndex();
    for (size_t c = 0; c < plain.chunks.size(); ++c)
    {
        const zvlwpx::PktChunk& before = plain.chunks[c].record;
        const zvlwpx::PktChunk& after = mirrored.chunks[c].record;
        // The render parts have no transformation of their own.
        EXPECT_EQ(-1, before.transformationFragmentIdx);
        EXPECT_EQ(mirrorIndex, after.transformationFragmentIdx);
        EXPECT_EQ(before.connectsFragmentIdx, after.connectsFragmentIdx);
        EXPECT_EQ(before.vertexArrFragmentIdx, after.vertexArrFragmentIdx);
        // The minimum and maximum change places: x from 1 to 4 becomes -6 to -3, since -2 - 4 = -6
        // and -2 - 1 = -3. The y range must stay as it was.
        EXPECT_DOUBLE_EQ(-2.0 - before.boundingBox.max().x(), after.boundingBox.min().x());
        EXPECT_DOUBLE_EQ(-2.0 - before.boundingBox.min().x(), after.boundingBox.max().x());
        EXPECT_DOUBLE_EQ(before.boundingBox.min().y(), after.boundingBox.min().y());
    }
    // The part's own records stay in the cache for the query data.
    EXPECT_TRUE(mirrored.data.p() == plain.data.p());
}

TEST(PartChunker, AddSurfaceKeepsTheSetSlotsInFaceOrder)
{
    // Face slots as input, with the expected return value and the connectivity expected in the
    // chunk data.
    struct Case
    {
        std::vector<uint32_t> slots;
        bool appended;
        std::vector<uint32_t> polygon;
    };
    // Marks a slot of the face that has no node.
    const uint32_t unset = 0xFFFFFFFFu;
    // In turn: a full four-slot face, an eight-slot face with every second slot set that collapses
    // to 7, 9, 11, 13, and a face with two set slots, which is too few for a polygon and must
    // leave the data untouched.
    const Case cases[] = {
        {{7, 8, 9, 10}, true, {7, 8, 9, 10}},
        {{7, unset, 9, unset, 11, unset, 13, unset}, true, {7, 9, 11, 13}},
        {{unset, 4, unset, 6}, false, {}},
    };
    for (const Case& c : cases)
    {
        zvl::ref<zvlwpx::PartChunkData> data = new zvlwpx::PartChunkData;
        uint32_t slots[zvlwpx::PartChunker::FACE_SLOT_COUNT];
        uint32_t original[zvlwpx::PartChunker::FACE_SLOT_COUNT];
        std::fill(slots, slots + zvlwpx::PartChunker::FACE_SLOT_COUNT, unset);
        std::copy(c.slots.begin(), c.slots.end(), slots);
        // Original vertices are the slot values plus 100, so 7 goes with 107. The two output lists
        // can then be told apart, and unset slots stay unset in both.
        for (size_t s = 0; s < c.slots.size(); ++s) original[s] = c.slots[s] == unset ? unset : c.slots[s] + 100;
        EXPECT_EQ(c.appended, zvlwpx::PartChunker::addSurface(slots, static_cast<int>(c.slots.size()), 4, 2, data.p(),
                                                              original));
        EXPECT_EQ(c.polygon, data->connectsArr);
        std::vector<uint32_t> shifted;
        for (uint32_t v : c.polygon) shifted.push_back(v + 100);
        EXPECT_EQ(shifted, data->connectsOriginalVertexArr);
        EXPECT_EQ(c.appended ? 1u : 0u, data->primitiveCount());
    }
    // Fewer than three nodes is misuse.
    zvl::ref<zvlwpx::PartChunkData> data = new zvlwpx::PartChunkData;
    // The count of 2 passed below is what must be refused. It differs from the third case above,
    // where four slots are passed and merely too few of them are set; that returns false without
    // an assertion.
    uint32_t slots[zvlwpx::PartChunker::FACE_SLOT_COUNT] = {1, 2};
    asserttest::expectAssertRefused([&] { zvlwpx::PartChunker::addSurface(slots, 2, 0, 0, data.p(), nullptr); },
                                    "numSurfaceConnects >= 3", nullptr, asserttest::MessagePlace::Anywhere);
}


TEST(PartChunker, DisplacedSplitPartsTakeEachFramesPositions)
{
    ChunkModelSpec spec;
    spec.states = 3;
    ChunkFrameSet model("displaced", spec, 1, true);
    ASSERT_TRUE(model.Generate());
    // Flat shading forces a split, so the test covers displaced positions that are taken through
    // split vertices.
    model.Attributes(2)->SetSmooth(false);
    ASSERT_TRUE(model.Generate());
    zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
    zvlwpx::FragmentRepo repo;
    std::vector<int> vertexFragments;
    for (int f = 0; f < 3; ++f)
    {
        SCOPED_TRACE(f);
        KRPart* part = model.Part(f, 2);
        ASSERT_TRUE(part->GetDisplacements());
        const ExportedPart exported = Export(part, cache.p(), &repo, static_cast<uint32_t>(f));
        ASSERT_TRUE(exported.data->splitIFS.notNull());
        // The last argument makes the position check use the displaced nodes of this frame, so
        // positions left over from another frame would fail.
        EXPECT_EQ(DrawnFaces(*part), ChunkedFaces(exported, *part, true));
        vertexFragments.push_back(exported.chunks.front().record.vertexArrFragmentIdx);
    }
    // Displaced by 0.1 s in z: every frame has positions of its own.
    EXPECT_NE(vertexFragments[0], vertexFragments[1]);
    EXPECT_NE(vertexFragments[1], vertexFragments[2]);
}

// The split starts from the part's own display triangles read through their
// nodes: they must be what extracting the elements gives, triangle by
// triangle, with the same source elements and faces.
TEST(PartChunker, SharpEdgeSplitStartsFromTheExtractedSurfaceTriangles)
{
    struct Case
    {
        const char* name;
        int partID;
        bool smooth;
        int fringesID;
        bool removeInner;
    };
    const Case cases[] = {{"shell-flat", 1, false, 1, true},
                          {"hexes-flat", 2, false, 1, true},
                          {"hexes-flat-inner", 2, false, 1, false},
                          {"hexes-element-fringes", 2, true, 2, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ChunkFrameSet model(std::string("split-source-") + c.name, ChunkModelSpec(), c.fringesID);
        // Must agree with the setting given to the extractor below, or the two triangle lists
        // would cover different faces.
        model.pGenerator->SetRemoveInnerSurfaces(c.removeInner);
        ASSERT_TRUE(model.Generate());
        model.Attributes(c.partID)->SetSmooth(c.smooth);
        ASSERT_TRUE(model.Generate());
        KRPart* part = model.Part(0, c.partID);
        zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
        zvlwpx::PartChunker chunker(part, 0, 0, cache.p());
        zvl::ref<zvlwpx::PartChunkData> data = new zvlwpx::PartChunkData;
        // Called directly, without exporting a frame, so that the split can be examined on its
        // own.
        chunker.generateSharpEdgeVerticesIfNeeded(data.p());
        ASSERT_TRUE(data->splitIFS.notNull());
        const KRVizDataIFS& split = *data->splitIFS;
        std::vector<unsigned int> splitTriangles;
        // Translates split vertices back to nodes: if vertices 40 and 41 are both copies of node
        // 12, each becomes 12. What remains is the triangle list as it was before the split.
        for (unsigned int v : *split.trianglesIndices()) splitTriangles.push_back((*split.trianglesVertexOrigIndices)[v]);

        KRDataFEMSurfaceExtractor extractor(*part->GetDataPart()->GetElements());
        extractor.setRemoveInnerSurfaces(c.removeInner);
        // Taken from the generator rather than fixed here, so that both sides divide higher-order
        // faces in the same way.
        extractor.setUseFirstOrderSurfaces(model.pGenerator->GetUseFirstOrderSurfaces());
        zvl::ref<zvl::Array<unsigned int>> elements = new zvl::Array<unsigned int>;
        zvl::ref<zvl::Array<unsigned int>> numbers = new zvl::Array<unsigned int>;
        zvl::ref<zvl::Array<unsigned char>> faces = new zvl::Array<unsigned char>;
        zvl::ref<zvl::Array<unsigned int>> extracted = extractor.generateTriangles(elements.p(), numbers.p(), faces.p());
        ASSERT_TRUE(extracted.notNull());
        ASSERT_FALSE(extracted->empty());
        // Compared as sequences, not sets: the order of the triangles and of their corners has to
        // match, since the element and face lists checked next are matched to triangles by
        // position.
        EXPECT_EQ(std::vector<unsigned int>(extracted->begin(), extracted->end()), splitTriangles);
        EXPECT_EQ(std::vector<unsigned int>(elements->begin(), elements->end()),
                  std::vector<unsigned int>(split.trianglesSourceElementIndices->begin(),
                                            split.trianglesSourceElementIndices->end()));
        EXPECT_EQ(std::vector<unsigned char>(faces->begin(), faces->end()),
                  std::vector<unsigned char>(split.trianglesSourceElementSurfaceLocalIndices->begin(),
                                             split.trianglesSourceElementSurfaceLocalIndices->end()));
    }
}

TEST(PartChunker, PartTexturesOfPowerOfTwoSidesAndFringesFirst)
{
    struct Case
    {
        int width;
        int height;
        int fringes;
        unsigned int storedWidth;
        unsigned int storedHeight;
    };
    // The 300 by 300 image is expected at 512 by 512, the next power of two, while 300 by 200
    // keeps its size although neither side is a power of two. The zeros of the last case are never
    // read, because the fringe branch leaves the loop body first.
    const Case cases[] = {{300, 300, -1, 512, 512}, {300, 200, -1, 300, 200}, {64, 32, -1, 64, 32}, {300, 300, 1, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " fringes " + std::to_string(c.fringes));
        ChunkFrameSet model("texture-" + std::to_string(c.width) + "-" + std::to_string(c.fringes), ChunkModelSpec(),
                            c.fringes);
        ASSERT_TRUE(model.Generate());
        KRRGBImage* image = new KRRGBImage;
        ASSERT_TRUE(image->Alloc(c.width, c.height, true));
        KRTextureAttributes& texture = model.Part(0, 2)->GetPartAttributes()->GetTextureAttributes();
        texture.SetImage(image);
        texture.Enable(true);
        // Generated again so that the part is drawn with the texture that was just attached.
        ASSERT_TRUE(model.Generate());
        zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
        zvlwpx::FragmentRepo repo;
        const ExportedPart exported = Export(model.Part(0, 2), cache.p(), &repo);
        ASSERT_FALSE(exported.chunks.empty());
        const DecodedChunk& chunk = exported.chunks.front();
        ASSERT_GE(chunk.record.textureImageFragmentIdx, 0);
        ASSERT_GE(chunk.record.texCoordArrFragmentIdx, 0);
        if (c.fringes >= 0)
        {
            // Fringes win: the legend's image and the fringe coordinates.
            const KRColorLegend* legend = model.frameSet->GetColorLegend(KRLegendType(0), KRResultID(c.fringes, -1));
            // The legend should already have its image in the repository from the export, so this
            // call is expected to return that index rather than make a new one.
            EXPECT_EQ(repo.getOrCreateTextureImageFromLegend(legend), chunk.record.textureImageFragmentIdx);
            EXPECT_EQ(zvlwpx::PktTextureCoordinateMapping::PER_NODE, chunk.record.texCoordMapping);
            EXPECT_EQ(zvlwpx::PktPackingType::FRINGES_TEX_COORD,
                      dynamic_cast<const zvlwpx::FragmentRecord_Vec2Arr*>(repo.fragment(chunk.record.texCoordArrFragmentIdx))
                              ->packingType());
            continue;
        }
        const auto* record =
                dynamic_cast<const zvlwpx::FragmentRecord_TextureImage*>(repo.fragment(chunk.record.textureImageFragmentIdx));
        ASSERT_TRUE(record);
        EXPECT_EQ(c.storedWidth, record->originalImagePtr()->width());
        EXPECT_EQ(c.storedHeight, record->originalImagePtr()->height());
        EXPECT_EQ(zvlwpx::PktTextureCoordinateMapping::PER_NODE, chunk.record.texCoordMapping);
        // Mapping per node means one texture coordinate for each vertex in the chunk.
        EXPECT_EQ(chunk.positions.size(), chunk.texCoords.size());
    }
}

} // namespace
