// The unsplit chunks of a part: the triangles of beams drawn as solids, one
// chunk over all surface primitives and one over the part's whole triangle
// index data. Each is read back as a viewer reads it and checked against the
// part's own display data.

#include "ChunkDecoding.h"
#include "ChunkTestModel.h"

#include "Chunks/zvlwpxPartChunkData.h"
#include "Chunks/zvlwpxPartChunker.h"

#include "Algorithms/KROBeamCrossSection.h"
#include "DataModel/KROElementExpansionManager.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "KROColorLegend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using chunktest::ChunkFrameSet;
using chunktest::ChunkModelSpec;
using chunktest::DecodeChunks;
using chunktest::DecodedChunk;

// Beams 0..beams-1 of the beam part take a bar profile; its point elements
// stay points.
KRElementExpansionManager* ExpandSingleChunkBeams(KRPart* part, const ChunkModelSpec& spec)
{
    // Needs a part that has been generated once already, and takes effect on the display data only
    // when the caller generates the model again.
    KRDataFEMElements* elements = part->GetDataPart()->GetElements();
    KRElementExpansionManager* manager = new KRElementExpansionManager(false, 0);
    // The manager has room for every element of the part, not just the beams, because it is
    // addressed by element index. Elements beyond the beams are given no mapping below.
    EXPECT_TRUE(manager->SetNumItems(elements->GetNumElements(), true));
    // One profile is registered and shared: every beam is mapped to the same slot.
    const int slot = manager->AddExpansion(new KRBeamCrossSectionBar);
    for (int e = 0; e < spec.beams; ++e)
    {
        manager->SetMapping(e, slot);
        manager->SetDirection(e, KRVector(0, 0, 1));
    }
    elements->SetExpansionManager(manager);
    // The display data is rebuilt on a change of shading, not of profiles.
    KRPartAttributes* attributes = &part->GetPartAttributes()->GetPartAttributes();
    // The value itself does not matter, only that it differs from before, so the flag is flipped
    // and not set.
    attributes->SetSmooth(!attributes->GetSmooth());
    return manager;
}

// Decoded positions against the source vertices they were taken from.
void ExpectSingleChunkPositions(const std::vector<zvl::Vec3f>& positions, const zvl::Array<zvl::Vec3f>& source,
                                const std::vector<uint32_t>& sourceIndexOfVertex)
{
    // A fatal failure leaves only this helper and the calling test goes on. It is needed all the
    // same, because the loops below index both lists with the same v.
    ASSERT_EQ(sourceIndexOfVertex.size(), positions.size());
    for (int a = 0; a < 3; ++a)
    {
        // Positions are stored in quantised form, so the tolerance is one step, worked out
        // separately for each axis.
        const float step = chunktest::QuantisationStep(positions, a);
        for (size_t v = 0; v < positions.size(); ++v)
            EXPECT_NEAR(source[sourceIndexOfVertex[v]][a], positions[v][a], step) << "vertex " << v << " axis " << a;
    }
}

// The fringe coordinates of a chunk keep only u exactly enough to compare.
void ExpectSingleChunkFringes(const std::vector<zvl::Vec2f>& decoded, const zvl::Array<zvl::Vec2f>& source,
                              const std::vector<uint32_t>& sourceIndexOfVertex)
{
    // Entry v of the index list names the source vertex of decoded vertex v, as in the position
    // check, so both lists must be equally long.
    ASSERT_EQ(sourceIndexOfVertex.size(), decoded.size());
    for (size_t v = 0; v < decoded.size(); ++v)
        EXPECT_NEAR(source[sourceIndexOfVertex[v]].x(), decoded[v].x(), 1e-4f) << "vertex " << v;
}

// The index list for chunks that keep all source vertices in their order: a count of 3 gives 0, 1,
// 2.
std::vector<uint32_t> SingleChunkIdentity(size_t count)
{
    std::vector<uint32_t> indices(count);
    for (size_t i = 0; i < count; ++i) indices[i] = static_cast<uint32_t>(i);
    return indices;
}

// The mirror copy of the solids carries the mirror (it once went out
// unmirrored, on top of the part's own solids).
TEST(PartChunkerBeams, BeamSolidsGoOutLastAsOneChunkWithTheirPassTransformation)
{
    const ChunkModelSpec spec;
    ChunkFrameSet model("beam-solids", spec, 1);
    // The model is generated twice: the first run creates the part that the beam profiles are
    // attached to, the second builds its display data with the solids.
    ASSERT_TRUE(model.Generate());
    ExpandSingleChunkBeams(model.Part(0, 3), spec);
    ASSERT_TRUE(model.Generate());
    // The part is looked up again after the second run and not carried over from before it.
    KRPart* part = model.Part(0, 3);
    ASSERT_TRUE(part && part->GetVizDataIFS() && part->GetVizDataVertices());
    const KRVizDataIFS& ifs = *part->GetVizDataIFS();
    ASSERT_GT(ifs.triangleCount(), 0u);
    ASSERT_TRUE(ifs.trianglesIndices());
    const zvl::Array<zvl::Vec3f>& vertices = *part->GetVizDataVertices()->trianglesVertexArray();
    const zvl::Array<zvl::Vec2f>* partCoordinates = part->GetTextureCoordinatesForZvlPart(KRVizPartBundle::TRIANGLES);
    ASSERT_TRUE(partCoordinates);

    zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
    zvlwpx::FragmentRepo repo;
    // Object index 5 and geometry index 9 differ from each other and from the frame index 2, so
    // values that were mixed up in the record or in the chunk name would show.
    zvlwpx::PartChunker chunker(part, 5, 9, cache.p());
    zvl::Mat4d mirror;
    mirror.setIdentity();
    mirror(0, 0) = -1.0;
    // Both passes share one chunker, cache and repository. The mirrored pass therefore runs on
    // whatever the plain one left behind, and must still record its own transformation and box.
    const zvl::Mat4d* const passes[] = {nullptr, &mirror};
    for (const zvl::Mat4d* extra : passes)
    {
        SCOPED_TRACE(extra ? "mirrored" : "plain");
        zvlwpx::PktFrame frame;
        frame.frameIndex = 2;
        ASSERT_TRUE(chunker.addChunksToFrame(&frame, &repo, extra));
        const std::vector<DecodedChunk> chunks = DecodeChunks(frame, repo);
        // The line and point chunks first, then the solids.
        // The expanded beams are drawn as solids, not as lines: the point
        // chunk first, then the solids.
        ASSERT_EQ(2u, chunks.size());
        // One node per primitive marks the chunk of the point elements. Its chunk index is 0xFFFF,
        // whereas the solids start at 0.
        EXPECT_EQ(1, chunks[0].record.fixedNodesPerPrimitive);
        EXPECT_EQ(0xFFFF, chunks[0].record.chunkIndex);
        const DecodedChunk& beams = chunks[1];
        EXPECT_EQ(zvl::String("ExpBeam-Frame: 2, Type 0, Index: 5"), frame.chunkArr[1].name);
        EXPECT_EQ(3, beams.record.fixedNodesPerPrimitive);
        EXPECT_EQ(0, beams.record.chunkIndex);
        EXPECT_EQ(9, beams.record.geometryIndex);
        EXPECT_EQ(5, beams.record.objectIndex);
        EXPECT_EQ(5, beams.record.sourcePartIndex);
        // The solids are stored with 16-bit indices, unlike the chunks made by createSingleChunk
        // and addVizTriangles, which the tests below expect with 32 bits.
        EXPECT_EQ(zvlwpx::PktArrayElementType::UINT16, beams.connectsType);
        EXPECT_EQ(zvl::String("geoConn16"), repo.fragment(beams.record.connectsFragmentIdx)->name());
        // Every triangle is a solid's: all vertices used, in their order.
        const std::vector<uint32_t> expectedConnects(ifs.trianglesIndices()->begin(), ifs.trianglesIndices()->end());
        // With all beams expanded no triangle is filtered out, so the indices must pass through
        // without renumbering. The next test covers the case where they are renumbered.
        EXPECT_EQ(expectedConnects, beams.connects);
        ExpectSingleChunkPositions(beams.positions, vertices, SingleChunkIdentity(vertices.size()));
        // Per-node fringes from the part's triangle render part.
        EXPECT_EQ(zvlwpx::PktTextureCoordinateMapping::PER_NODE, beams.record.texCoordMapping);
        ExpectSingleChunkFringes(beams.texCoords, *partCoordinates, SingleChunkIdentity(vertices.size()));
        const KRColorLegend* legend = model.frameSet->GetColorLegend(KRLegendType(0), KRResultID(1, -1));
        // Asking the repository for the image of the same legend must lead to the fragment the
        // chunk already refers to, not to a second copy.
        EXPECT_EQ(repo.getOrCreateTextureImageFromLegend(legend), beams.record.textureImageFragmentIdx);
        // The part has no transformation of its own: the plain pass has an
        // untransformed box over the solids, the mirrored one the mirror
        // and the mirrored box.
        if (extra)
        {
            ASSERT_GE(beams.record.transformationFragmentIdx, 0);
            // The matrix is looked up by value in the same way: an equal matrix must give the
            // index already in the record.
            EXPECT_EQ(repo.getOrCreateMat4(mirror, zvl::String("geoTrans"))->fragmentIndex(),
                      beams.record.transformationFragmentIdx);
        }
        else
        {
            EXPECT_EQ(-1, beams.record.transformationFragmentIdx);
        }
        // The expected box is built from the mirrored points. Negating x swaps the ends of the
        // range, so x from 1 to 3 becomes -3 to -1, and mirroring the two box corners alone would
        // put minimum and maximum the wrong way round.
        zvl::BoundingBox expectedBox;
        for (const zvl::Vec3f& v : vertices)
            expectedBox.add(extra ? zvl::Vec3d(-v.x(), v.y(), v.z()) : zvl::Vec3d(v));
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_FLOAT_EQ(static_cast<float>(expectedBox.min()[a]), static_cast<float>(beams.record.boundingBox.min()[a]));
            EXPECT_FLOAT_EQ(static_cast<float>(expectedBox.max()[a]), static_cast<float>(beams.record.boundingBox.max()[a]));
        }
    }
}

TEST(PartChunkerBeams, OnlyTrianglesOfExpandedElementsOverTheirUsedVertices)
{
    const ChunkModelSpec spec;
    // The -1 generates the model without fringes, which is why the chunk must have neither
    // coordinates nor an image at the end.
    ChunkFrameSet model("beam-selection", spec, -1);
    ASSERT_TRUE(model.Generate());
    // The manager is kept because the test changes its mappings later, after the display data has
    // been built.
    KRElementExpansionManager* manager = ExpandSingleChunkBeams(model.Part(0, 3), spec);
    ASSERT_TRUE(model.Generate());
    KRPart* part = model.Part(0, 3);
    const KRVizDataIFS& ifs = *part->GetVizDataIFS();
    ASSERT_TRUE(ifs.trianglesIndices() && ifs.trianglesSourceElementIndices.notNull());
    const zvl::Array<unsigned int>& triangles = *ifs.trianglesIndices();
    const zvl::Array<unsigned int>& sources = *ifs.trianglesSourceElementIndices;
    const zvl::Array<zvl::Vec3f>& vertices = *part->GetVizDataVertices()->trianglesVertexArray();

    // The middle beam alone keeps its profile: its solid is neither the
    // first nor the last vertices of the part.
    manager->SetMapping(0, -1);
    // The model is not generated again after this. The display triangles still contain the solids
    // of all beams, and the chunker has to choose by the current mappings. Beams 0 to 2 must be
    // all there are, or the frame at the end would not be empty.
    manager->SetMapping(2, -1);
    std::vector<uint32_t> corners;
    // Collects the expected corners independently of the chunker, three for each triangle whose
    // source element is beam 1, still numbered as in the part.
    for (size_t t = 0; t < ifs.triangleCount(); ++t)
        if (sources[t] == 1u) corners.insert(corners.end(), &triangles[3 * t], &triangles[3 * t] + 3);
    ASSERT_FALSE(corners.empty());
    // The selection must be smaller than the whole, otherwise a chunker that does not filter would
    // pass as well.
    ASSERT_LT(corners.size(), triangles.size());
    // The set removes repeated corners and sorts the rest, which is the vertex order expected in
    // the chunk. Corners 8, 9, 10, 8, 10, 11 would use vertices 8, 9, 10, 11 and be renumbered to
    // 0, 1, 2, 0, 2, 3.
    const std::set<uint32_t> usedSet(corners.begin(), corners.end());
    const std::vector<uint32_t> used(usedSet.begin(), usedSet.end());
    // If the used vertices began at 0, old and new numbers could agree and missing renumbering
    // would go unnoticed.
    ASSERT_GT(used.front(), 0u);

    zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
    zvlwpx::FragmentRepo repo;
    zvlwpx::PartChunker chunker(part, 0, 0, cache.p());
    zvlwpx::PktFrame frame;
    // Calls the step for the solids directly, so the frame has no point chunk in front of them.
    ASSERT_TRUE(chunker.addChunksToFrameFromTesselatedExpandedElements(&frame, &repo));
    const std::vector<DecodedChunk> chunks = DecodeChunks(frame, repo);
    ASSERT_EQ(1u, chunks.size());
    const DecodedChunk& beam = chunks.front();
    ExpectSingleChunkPositions(beam.positions, vertices, used);
    ASSERT_EQ(corners.size(), beam.connects.size());
    // Chunk indices are led back through the used vertices to the numbers of the part, and the
    // order of triangles and corners must be kept too.
    for (size_t k = 0; k < corners.size(); ++k) EXPECT_EQ(corners[k], used.at(beam.connects[k])) << k;
    // Without fringes no coordinates and no image.
    EXPECT_EQ(-1, beam.record.texCoordArrFragmentIdx);
    EXPECT_EQ(-1, beam.record.textureImageFragmentIdx);

    // No expanded element left: no chunk.
    manager->SetMapping(1, -1);
    zvlwpx::PktFrame empty;
    // Having nothing to write counts as success: the call returns true and leaves the frame as it
    // was.
    EXPECT_TRUE(chunker.addChunksToFrameFromTesselatedExpandedElements(&empty, &repo));
    EXPECT_TRUE(empty.chunkArr.empty());
}

// The surface primitives of a part as the export records them.
zvl::ref<zvlwpx::PartChunkData> SingleChunkSurfaceData(KRPart* part, zvlwpx::FragmentRepo* repo)
{
    // The frame filled here is thrown away. The export is run because it leaves the primitive data
    // of the part in the cache, and returning a reference keeps that data alive once the local
    // cache is gone.
    zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
    zvlwpx::PartChunker chunker(part, 0, 0, cache.p());
    zvlwpx::PktFrame frame;
    EXPECT_TRUE(chunker.addChunksToFrame(&frame, repo, nullptr));
    // The cache is searched by part ID, not by part index. Callers check for null before using the
    // data.
    return cache->findPartChunkData(part->GetID());
}

TEST(PartChunkerSingleChunk, OneChunkOverAllSurfacePrimitives)
{
    struct Case
    {
        const char* name;
        int partID;
        bool smooth;
        // Tells whether the surface export is expected to make split vertices, which also decides
        // which vertices the test compares with.
        bool split;
        int fixedNodes;
    };
    // Flat shading splits the shell's vertices at its fold.
    const Case cases[] = {{"mixed-smooth", 1, true, false, -1},
                          {"mixed-flat", 1, false, true, -1},
                          {"hexes-smooth", 2, true, false, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ChunkFrameSet model(std::string("single-") + c.name, ChunkModelSpec(), 1);
        ASSERT_TRUE(model.Generate());
        model.Attributes(c.partID)->SetSmooth(c.smooth);
        // The shading is changed on a model that already exists, so it has to be generated again
        // before the display data follows it.
        ASSERT_TRUE(model.Generate());
        KRPart* part = model.Part(0, c.partID);
        zvlwpx::FragmentRepo surfaceRepo;
        zvl::ref<zvlwpx::PartChunkData> data = SingleChunkSurfaceData(part, &surfaceRepo);
        ASSERT_TRUE(data.notNull());
        ASSERT_GT(data->primitiveCount(), 0u);
        EXPECT_EQ(c.split, data->splitVertices.notNull());
        // The connectivity addresses the split vertices when there are any.
        const KRVizDataIFS& ifs = c.split ? *data->splitIFS : *part->GetVizDataIFS();
        // Must be the vertex set that the connectivity was made for. Reading split indices against
        // the vertices of the part itself would pair corners with wrong positions.
        const KRVizDataVertices* vertexData = c.split ? data->splitVertices.p() : part->GetVizDataVertices();
        const zvl::Array<zvl::Vec3f>& vertices = *vertexData->trianglesVertexArray();

        // A repository of its own, so the labels are this chunk's.
        zvlwpx::FragmentRepo repo;
        zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
        // This chunker and its cache have not seen the part exported, so what goes into the chunk
        // has to come from the data passed in.
        zvlwpx::PartChunker chunker(part, 4, 0, cache.p());
        zvlwpx::PktFrame frame;
        frame.frameIndex = 3;
        ASSERT_TRUE(chunker.createSingleChunk(&frame, &repo, data.p()));
        const std::vector<DecodedChunk> chunks = DecodeChunks(frame, repo);
        ASSERT_EQ(1u, chunks.size());
        const DecodedChunk& chunk = chunks.front();
        const int partIndex = part->GetPartIndex();
        // The labels carry the index of the part in its frame set, while the 4 given to the
        // chunker appears only as the object index.
        EXPECT_EQ(zvl::String("Frame: 3, Part %1").arg(partIndex), frame.chunkArr[0].name);
        EXPECT_EQ(zvl::String("Part %1, indices").arg(partIndex), repo.fragment(chunk.record.connectsFragmentIdx)->name());
        EXPECT_EQ(zvl::String("Part %1, nodes").arg(partIndex), repo.fragment(chunk.record.vertexArrFragmentIdx)->name());
        EXPECT_EQ(zvlwpx::PktArrayElementType::UINT32, chunk.connectsType);
        // The indices are those of the recorded primitives, unchanged and in the same order.
        EXPECT_EQ(data->connectsArr, chunk.connects);
        EXPECT_EQ(c.fixedNodes, chunk.record.fixedNodesPerPrimitive);
        if (c.fixedNodes < 0)
        {
            ASSERT_GE(chunk.record.nodesPerPrimitiveArrFragmentIdx, 0);
            EXPECT_EQ(zvl::String("nodePerPrimArr"),
                      repo.fragment(chunk.record.nodesPerPrimitiveArrFragmentIdx)->name());
        }
        else
        {
            EXPECT_EQ(-1, chunk.record.nodesPerPrimitiveArrFragmentIdx);
        }
        // Copied into 32-bit numbers so that the list can be compared directly with the decoded
        // counts.
        const std::vector<uint32_t> counts(data->primitiveNodeCountArr.begin(), data->primitiveNodeCountArr.end());
        EXPECT_EQ(counts, chunk.nodeCounts);
        EXPECT_EQ(4, chunk.record.objectIndex);
        // No pass has given this chunker a transformation, so none is recorded, and a chunk made
        // this way carries no valid box either.
        EXPECT_EQ(-1, chunk.record.transformationFragmentIdx);
        EXPECT_FALSE(chunk.record.boundingBox.isValid());
        // Every corner lands on its node's position.
        ExpectSingleChunkPositions(chunk.positions, vertices, SingleChunkIdentity(vertices.size()));
        // This array leads from a display vertex back to its node. Vertices split at a fold are
        // copies of one node, so several corners may lead to the same node and must all lie at its
        // position.
        ASSERT_TRUE(ifs.trianglesVertexOrigIndices.notNull());
        const KRNodes* nodes = part->GetNodes();
        for (uint32_t corner : chunk.connects)
        {
            // Fatal because the corner is used as an index straight afterwards.
            ASSERT_LT(corner, chunk.positions.size());
            const KRVector& node = nodes->Get(static_cast<int>((*ifs.trianglesVertexOrigIndices)[corner]));
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(node[a], chunk.positions[corner][a], 1e-3) << corner;
        }
    }
}

TEST(PartChunkerSingleChunk, EmptyPrimitiveListGivesNoChunk)
{
    ChunkFrameSet model("single-empty", ChunkModelSpec(), -1);
    ASSERT_TRUE(model.Generate());
    zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
    zvlwpx::FragmentRepo repo;
    zvlwpx::PartChunker chunker(model.Part(0, 1), 0, 0, cache.p());
    // Newly made data has no primitives. The part itself does have surfaces, so an empty frame
    // shows that the chunker goes by the data it is given.
    zvl::ref<zvlwpx::PartChunkData> data = new zvlwpx::PartChunkData;
    zvlwpx::PktFrame frame;
    EXPECT_TRUE(chunker.createSingleChunk(&frame, &repo, data.p()));
    EXPECT_TRUE(frame.chunkArr.empty());
}

TEST(PartChunkerSingleChunk, VizTrianglesAreThePartsWholeTriangleData)
{
    // The second round generates the model without fringes, to check that image and coordinates
    // are then left out.
    for (bool fringes : {true, false})
    {
        SCOPED_TRACE(fringes ? "fringes" : "plain");
        ChunkFrameSet model(fringes ? "viz-triangles-fringes" : "viz-triangles-plain", ChunkModelSpec(),
                            fringes ? 1 : -1);
        ASSERT_TRUE(model.Generate());
        KRPart* part = model.Part(0, 2);
        const zvl::Array<unsigned int>& triangles = *part->GetVizDataIFS()->trianglesIndices();
        const zvl::Array<zvl::Vec3f>& vertices = *part->GetVizDataVertices()->trianglesVertexArray();
        zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
        zvlwpx::FragmentRepo repo;
        zvlwpx::PartChunker chunker(part, 6, 0, cache.p());
        // A mirror pass leaves its transformation and the fringe
        // coordinates with the chunker.
        zvl::Mat4d mirror;
        mirror.setIdentity();
        mirror(0, 0) = -1.0;
        zvlwpx::PktFrame exported;
        // Has to run before addVizTriangles, which takes no transformation argument and uses the
        // one left by this pass.
        ASSERT_TRUE(chunker.addChunksToFrame(&exported, &repo, &mirror));
        ASSERT_FALSE(exported.chunkArr.empty());
        // Remembered so that the later chunk can be checked for the very same fragment, not just
        // for an equal matrix.
        const int mirrorIndex = exported.chunkArr[0].transformationFragmentIdx;
        ASSERT_GE(mirrorIndex, 0);

        // A second frame keeps the new chunk apart from the exported ones, while the repository
        // stays the same so that the fragment indices can be compared.
        zvlwpx::PktFrame frame;
        frame.frameIndex = 1;
        ASSERT_TRUE(chunker.addVizTriangles(&frame, &repo));
        const std::vector<DecodedChunk> chunks = DecodeChunks(frame, repo);
        ASSERT_EQ(1u, chunks.size());
        const DecodedChunk& chunk = chunks.front();
        const int partIndex = part->GetPartIndex();
        EXPECT_EQ(zvl::String("Frame: 1, Part %1").arg(partIndex), frame.chunkArr[0].name);
        EXPECT_EQ(zvl::String("Part %1, indices").arg(partIndex), repo.fragment(chunk.record.connectsFragmentIdx)->name());
        // The vertex array was stored (and labelled) by the export before.
        EXPECT_EQ(6, chunk.record.objectIndex);
        // Unlike the chunks of beam solids, this one names no source part.
        EXPECT_EQ(-1, frame.chunkArr[0].sourcePartIndex);
        EXPECT_EQ(3, chunk.record.fixedNodesPerPrimitive);
        EXPECT_EQ(zvlwpx::PktArrayElementType::UINT32, chunk.connectsType);
        // The triangle indices of the part are taken over whole, without filtering or renumbering,
        // so all its vertices are expected in their own order.
        EXPECT_EQ(std::vector<uint32_t>(triangles.begin(), triangles.end()), chunk.connects);
        ExpectSingleChunkPositions(chunk.positions, vertices, SingleChunkIdentity(vertices.size()));
        // The positions above are compared with the unmirrored vertices: the mirror is recorded as
        // a transformation and not worked into the coordinates.
        EXPECT_EQ(mirrorIndex, chunk.record.transformationFragmentIdx);
        // The box is the mirrored one.
        float minX = vertices[0].x(), maxX = minX;
        for (const zvl::Vec3f& v : vertices)
        {
            minX = std::min(minX, v.x());
            maxX = std::max(maxX, v.x());
        }
        // Mirroring swaps the ends of the x range, so x from 0 to 2 becomes -2 to 0 and the new
        // minimum is the negated old maximum.
        EXPECT_FLOAT_EQ(-maxX, static_cast<float>(chunk.record.boundingBox.min().x()));
        EXPECT_FLOAT_EQ(-minX, static_cast<float>(chunk.record.boundingBox.max().x()));
        if (!fringes)
        {
            EXPECT_EQ(-1, chunk.record.texCoordArrFragmentIdx);
            EXPECT_EQ(-1, chunk.record.textureImageFragmentIdx);
            // The remaining checks concern fringes and would find neither coordinates nor a legend
            // image in this round.
            continue;
        }
        EXPECT_EQ(zvlwpx::PktTextureCoordinateMapping::PER_NODE, chunk.record.texCoordMapping);
        const KRColorLegend* legend = model.frameSet->GetColorLegend(KRLegendType(0), KRResultID(1, -1));
        EXPECT_EQ(repo.getOrCreateTextureImageFromLegend(legend), chunk.record.textureImageFragmentIdx);
        const zvl::Array<zvl::Vec2f>* partCoordinates =
                part->GetTextureCoordinatesForZvlPart(KRVizPartBundle::TRIANGLES);
        // Checked before the pointer is dereferenced for the comparison below.
        ASSERT_TRUE(partCoordinates);
        ExpectSingleChunkFringes(chunk.texCoords, *partCoordinates, SingleChunkIdentity(vertices.size()));
    }
}

} // namespace

namespace {

// The whole-triangle chunk pairs its coordinates with the part's own
// vertices whatever the surface export made before it: a flat-shaded part
// is split at its fold for the surface chunks, and coordinates made over
// those split vertices belong to none of the part's own.
TEST(PartChunkerSingleChunk, VizTrianglesTakeFringesOfThePartsOwnVertices)
{
    struct Case
    {
        const char* name;
        bool smooth;
        // Chooses the fringes the model is generated with; the third case takes a different one
        // from the first two.
        int fringesID;
        // Per node in all three cases, even with the fringes of the element case, because the
        // whole-triangle chunk takes one coordinate for each vertex of the part.
        zvlwpx::PktTextureCoordinateMapping mapping;
    };
    const Case cases[] = {{"smooth-nodes", true, 1, zvlwpx::PktTextureCoordinateMapping::PER_NODE},
                          {"flat-nodes", false, 1, zvlwpx::PktTextureCoordinateMapping::PER_NODE},
                          {"flat-elements", false, 2, zvlwpx::PktTextureCoordinateMapping::PER_NODE}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ChunkFrameSet model(std::string("viz-triangles-") + c.name, ChunkModelSpec(), c.fringesID);
        ASSERT_TRUE(model.Generate());
        // Set between the two runs of Generate, so that the second builds the display data with
        // the wanted shading.
        model.Attributes(1)->SetSmooth(c.smooth);
        ASSERT_TRUE(model.Generate());
        KRPart* part = model.Part(0, 1);
        ASSERT_TRUE(part);
        const zvl::Array<zvl::Vec3f>& vertices = *part->GetVizDataVertices()->trianglesVertexArray();
        const zvl::Array<zvl::Vec2f>* partCoordinates =
                part->GetTextureCoordinatesForZvlPart(KRVizPartBundle::TRIANGLES);
        ASSERT_TRUE(partCoordinates);
        // The comparison at the end uses vertex numbers as coordinate numbers, which holds only if
        // there is exactly one coordinate per vertex.
        ASSERT_EQ(vertices.size(), partCoordinates->size());

        zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
        zvlwpx::FragmentRepo repo;
        zvlwpx::PartChunker chunker(part, 0, 0, cache.p());
        zvlwpx::PktFrame exported;
        // This export comes first on purpose: with flat shading it creates the split vertices, and
        // the same chunker, cache and repository are then used for the whole-triangle chunk.
        ASSERT_TRUE(chunker.addChunksToFrame(&exported, &repo, nullptr));
        // A plain pointer is enough here because the cache that holds the data lives until the end
        // of the loop body.
        const zvlwpx::PartChunkData* data = cache->findPartChunkData(part->GetID());
        ASSERT_TRUE(data);
        // Only flat shading splits the shell for its surface chunks.
        EXPECT_EQ(!c.smooth, data->splitVertices.notNull());

        zvlwpx::PktFrame frame;
        ASSERT_TRUE(chunker.addVizTriangles(&frame, &repo));
        const std::vector<DecodedChunk> chunks = DecodeChunks(frame, repo);
        ASSERT_EQ(1u, chunks.size());
        const DecodedChunk& chunk = chunks.front();
        // Compared with the vertices of the part itself also in the flat cases, where a split set
        // exists beside them. Positions and coordinates are both checked against the same
        // numbering, so a chunk that took either from the split set would not match.
        ExpectSingleChunkPositions(chunk.positions, vertices, SingleChunkIdentity(vertices.size()));
        EXPECT_EQ(c.mapping, chunk.record.texCoordMapping);
        ExpectSingleChunkFringes(chunk.texCoords, *partCoordinates, SingleChunkIdentity(vertices.size()));
    }
}

} // namespace
