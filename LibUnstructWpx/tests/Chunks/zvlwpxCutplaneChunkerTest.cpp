/*
 * Checks how a cutting plane is turned into chunks of polygon surfaces, and the query records that
 * go with them. The tests build synthetic cut results out of triangle fans, put them into a plane
 * and run the chunker on one frame. The filled frame is then decoded through the same fragment
 * repository that took its arrays, since a chunk record holds only fragment indices. Decoded
 * chunks and query records are matched by position: entry c of one belongs to entry c of the
 * other. Expected values follow from the fan layout, so changing how vertices or triangles are
 * numbered here changes the numbers in the tests.
 */
#include "ChunkDecoding.h"
#include "ChunkTestModel.h"
#include "FeatureChunkSupport.h"

#include "Chunks/zvlwpxCutplaneChunker.h"

#include "Algorithms/KROFeatureExtractionResult.h"
#include "DataModel/KRODataScalarResult.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "Foundation/KRORealArray.h"
#include "KROColorLegend.h"

#include "zvlModelBasicList.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using chunktest::DecodeChunks;
using chunktest::DecodedChunk;

// A cut result of fans: fan f has the given triangle count, element
// elements[f], corners (centre, ring points) at distinct vertices; the
// centre of fan f lies at (x0 + f * spacing, 0, 0).
struct FanSpec
{
    // One entry per fan; elements must be at least as long, because MakeFans reads elements[f] for
    // every fan.
    std::vector<size_t> triangles;
    std::vector<unsigned int> elements;
    float spacing = 1.0f;
};

// A fan of n triangles takes n + 2 vertices, the centre and n + 1 ring points. Triangle counts {2,
// 1} therefore give vertices 0..3 and 4..6. The result is returned as a bare pointer, which the
// tests hand to a plane.
KRFeatureExtractionResult* MakeFans(const FanSpec& spec, int partIndex)
{
    auto* result = new KRFeatureExtractionResult;
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>;
    result->trianglesIndices = new zvl::Array<unsigned int>;
    result->trianglesSourceElementIndices = new zvl::Array<unsigned int>;
    for (size_t f = 0; f < spec.triangles.size(); ++f)
    {
        // Taken before the centre is added, so the current size is the index the centre is about
        // to get.
        const unsigned int centre = static_cast<unsigned int>(vertices->size());
        const float x = spec.spacing * static_cast<float>(f);
        vertices->add(zvl::Vec3f(x, 0.0f, 0.0f));
        // The bound is inclusive because n triangles need n + 1 ring points. Their y grows with r
        // as long as 0.01 r stays below a quarter turn, up to r = 157; the corner order check in
        // the first test uses much shorter fans.
        for (size_t r = 0; r <= spec.triangles[f]; ++r)
            vertices->add(zvl::Vec3f(x + 0.25f * std::cos(0.01f * r), 0.25f * std::sin(0.01f * r), 0.0f));
        for (size_t t = 0; t < spec.triangles[f]; ++t)
        {
            // Triangle t spans the centre and ring points t and t + 1. With centre 4 and t = 0
            // these are vertices 4, 5 and 6, so neighbouring triangles share a ring point.
            for (unsigned int v : {centre, centre + 1 + static_cast<unsigned int>(t), centre + 2 + static_cast<unsigned int>(t)})
                result->trianglesIndices->add(v);
            result->trianglesSourceElementIndices->add(spec.elements[f]);
        }
    }
    result->SetVertexArray(vertices.p());
    result->partIndex = partIndex;
    return result;
}

// Per-triangle element values 10 t or per-vertex values 0.5 v.
void MapScalars(KRFeatureExtractionResult* result, KRFEMResultMappingType mapping)
{
    result->pDataScl = new KRDataPartScalarResult;
    result->pDataScl->SetResultMapping(mapping);
    KRRealArray values;
    // The number of values depends on the mapping: one per vertex, one per triangle, or one per
    // triangle corner. For fans of 2 and 1 triangles that is 7, 3 or 9 values.
    const size_t count = mapping == KRFEM_RESMAPPING_NODES ? result->vertexArray->size()
                         : mapping == KRFEM_RESMAPPING_ELEMENT ? result->trianglesSourceElementIndices->size()
                                                               : result->trianglesIndices->size();
    // For element nodes i counts corners, so corner k of triangle t gets 10 (3 t + k).
    for (size_t i = 0; i < count; ++i) values.AddGrow(mapping == KRFEM_RESMAPPING_NODES ? 0.5 * i : 10.0 * i);
    result->pDataScl->CopyResults(values);
}

struct CutRun
{
    zvlwpx::PktFrame frame;
    std::vector<DecodedChunk> chunks;
    std::vector<zvlwpx::CuttingPlaneChunkQueryData> queries;
};

// The frame index 3, object index 1 and part index 4 set here come back as literals in the first
// test, as does the 9 in the fringe test. Without a legend the texture image index is -1.
CutRun ChunkPlane(const KRDisplayCutPlane& plane, const KRFrame* frame, zvlwpx::FragmentRepo* repo,
                  const KRColorLegend* legend = nullptr, const std::map<int, int>& partIndexMap = {{1, 0}})
{
    CutRun run;
    run.frame.frameIndex = 3;
    zvlwpx::CutplaneChunker chunker(frame, 1, 4, plane, legend, legend ? 9 : -1, partIndexMap, &run.queries);
    // This has to be an EXPECT: a fatal ASSERT returns without a value, which a function returning
    // a CutRun cannot do.
    EXPECT_TRUE(chunker.addChunksToFrame(&run.frame, repo));
    run.chunks = DecodeChunks(run.frame, *repo);
    return run;
}

// Surfaces as (element, node count), read from a chunk with its query record.
std::multiset<std::pair<int, uint32_t>> Surfaces(const CutRun& run)
{
    // A multiset keeps surfaces that agree in both element and node count, while leaving the order
    // of surfaces in the chunks open.
    std::multiset<std::pair<int, uint32_t>> surfaces;
    EXPECT_EQ(run.chunks.size(), run.queries.size());
    // The size check above does not stop the function, so the loop is bounded by both lists.
    for (size_t c = 0; c < run.chunks.size() && c < run.queries.size(); ++c)
    {
        const DecodedChunk& chunk = run.chunks[c];
        EXPECT_EQ(chunk.nodeCounts.size(), run.queries[c].elementIndexArr.size());
        for (size_t s = 0; s < chunk.nodeCounts.size(); ++s)
            surfaces.emplace(run.queries[c].elementIndexArr.at(s), chunk.nodeCounts[s]);
    }
    return surfaces;
}

struct CutModel
{
    chunktest::ChunkFrameSet model{"cutplane", chunktest::ChunkModelSpec(), 1};
    // Generating in the constructor means that a test can ask for the part index and for frame 0
    // as soon as the object exists.
    CutModel() { EXPECT_TRUE(model.Generate()); }
    // The frame-set part index of the hexahedra.
    int HexIndex() const { return model.Part(0, 2)->GetPartIndex(); }
};

// A surface is a run of consecutive triangles of one element. It has two more corners than
// triangles, so runs of 2, 1 and 3 give 4, 3 and 5 nodes. The second run of element 3 is not
// joined to the first, because element 1 lies between them.
TEST(CutplaneChunker, ConsecutiveTrianglesOfAnElementAreOneSurface)
{
    CutModel cut;
    KRDisplayCutPlane plane;
    // Elements 3 (2 triangles), 1 (1), 3 again (3): three surfaces.
    FanSpec spec;
    spec.triangles = {2, 1, 3};
    spec.elements = {3, 1, 3};
    plane.AddFeatureExtractionResults(MakeFans(spec, cut.HexIndex()));
    zvlwpx::FragmentRepo repo;
    // The map sends the part index of the hexahedra to 6, which must turn up as the source part
    // index of the chunk.
    const CutRun run = ChunkPlane(plane, cut.model.frameSet->GetFrame(0), &repo, nullptr, {{cut.HexIndex(), 6}});
    ASSERT_EQ(1u, run.chunks.size());
    EXPECT_EQ((std::multiset<std::pair<int, uint32_t>>{{3, 4}, {1, 3}, {3, 5}}), Surfaces(run));
    const DecodedChunk& chunk = run.chunks[0];
    EXPECT_EQ(zvlwpx::PktObjectType::CUTTING_PLANE, chunk.record.objectType);
    EXPECT_EQ(1, chunk.record.objectIndex);
    EXPECT_EQ(6, chunk.record.sourcePartIndex);
    EXPECT_EQ(4, run.frame.chunkArr[0].partIndex);
    EXPECT_EQ(0, chunk.record.chunkIndex);
    EXPECT_EQ(-1, chunk.record.fixedNodesPerPrimitive);
    EXPECT_EQ(zvl::String("nodePerPrimArr"), repo.fragment(chunk.record.nodesPerPrimitiveArrFragmentIdx)->name());
    EXPECT_EQ(zvl::String("CutUSConn"), repo.fragment(chunk.record.connectsFragmentIdx)->name());
    // Without a legend: no coordinates; the query record still names ids
    // and types of the hexahedra.
    EXPECT_EQ(-1, chunk.record.texCoordArrFragmentIdx);
    EXPECT_EQ(-1, chunk.record.textureImageFragmentIdx);
    EXPECT_EQ(zvlwpx::PktTextureCoordinateMapping::NONE, chunk.record.texCoordMapping);
    const zvlwpx::CuttingPlaneChunkQueryData& query = run.queries[0];
    EXPECT_EQ(1, query.objectIndex);
    EXPECT_EQ(3, query.frameIndex);
    EXPECT_EQ(0, query.chunkIndex);
    for (size_t s = 0; s < query.elementIndexArr.size(); ++s)
    {
        // Element indices and ids differ in this model, index 3 having id 5003, so a record that
        // stored the index in place of the id would fail.
        EXPECT_EQ(5000 + query.elementIndexArr[s], query.elementIdArr[s]);
        EXPECT_EQ(KRFEM_HEXAHEDRONS, query.elementTypeArr[s]);
    }
    EXPECT_TRUE(query.elementScalarArr.empty());
    // The fan's corners in order: centre, then the ring.
    size_t offset = 0;
    for (size_t s = 0; s < chunk.nodeCounts.size(); ++s)
    {
        // The connectivity is one flat list over all surfaces, and offset is the place of the
        // first corner of surface s.
        const zvl::Vec3f centre = chunk.positions.at(chunk.connects[offset]);
        EXPECT_NEAR(0.0f, centre.y(), 1e-4f);
        // Ring corners are compared in pairs, for four corners 1 with 2 and 2 with 3. Neighbouring
        // ring points are about 0.0025 apart in y, far more than the tolerance of 1e-5, so swapped
        // corners are noticed.
        for (size_t k = 1; k + 1 < chunk.nodeCounts[s]; ++k)
            EXPECT_LT(chunk.positions.at(chunk.connects[offset + k]).y(),
                      chunk.positions.at(chunk.connects[offset + k + 1]).y() + 1e-5f);
        offset += chunk.nodeCounts[s];
    }
}

// Only triangles have a fixed node count in the record; surfaces that all
// have another count read their counts from the fragment.
TEST(CutplaneChunker, OnlyTriangleSurfacesHaveAFixedNodeCount)
{
    struct Case
    {
        const char* name;
        size_t triangles;
        int fixedNodes;
        uint32_t nodeCount;
    };
    // The node count is the triangle count plus two in each case. The last case has 253 + 2 = 255
    // corners, the longest surface that is not yet split.
    const Case cases[] = {{"triangles", 1, 3, 3}, {"quadrilaterals", 2, -1, 4}, {"pentagons", 3, -1, 5},
                          {"longest fans", 253, -1, 255}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CutModel cut;
        KRDisplayCutPlane plane;
        FanSpec spec;
        spec.triangles.assign(4, c.triangles);
        // Neighbouring fans differ in element, so the four fans stay four surfaces.
        spec.elements = {0, 1, 0, 1};
        plane.AddFeatureExtractionResults(MakeFans(spec, cut.HexIndex()));
        zvlwpx::FragmentRepo repo;
        const CutRun run = ChunkPlane(plane, cut.model.frameSet->GetFrame(0), &repo);
        ASSERT_EQ(1u, run.chunks.size());
        const DecodedChunk& chunk = run.chunks[0];
        EXPECT_EQ(c.fixedNodes, chunk.record.fixedNodesPerPrimitive);
        if (c.fixedNodes < 0)
        {
            ASSERT_GE(chunk.record.nodesPerPrimitiveArrFragmentIdx, 0);
            EXPECT_EQ(zvl::String("nodePerPrimArr"), repo.fragment(chunk.record.nodesPerPrimitiveArrFragmentIdx)->name());
        }
        else
        {
            EXPECT_EQ(-1, chunk.record.nodesPerPrimitiveArrFragmentIdx);
        }
        // The decoded counts are the same list in both forms, whether they came from the fixed
        // number or from the fragment.
        EXPECT_EQ(std::vector<uint32_t>(4, c.nodeCount), chunk.nodeCounts);
    }
}

// The 300 triangles are cut into 253 and 47, which gives 255 and 49 corners, both under element 2.
// The fan of exactly 253 stays whole and leaves no empty remainder.
TEST(CutplaneChunker, FansOfMoreThan253TrianglesContinueAsNewSurfaces)
{
    CutModel cut;
    KRDisplayCutPlane plane;
    FanSpec spec;
    spec.triangles = {300, 253};
    spec.elements = {2, 0};
    plane.AddFeatureExtractionResults(MakeFans(spec, cut.HexIndex()));
    zvlwpx::FragmentRepo repo;
    const CutRun run = ChunkPlane(plane, cut.model.frameSet->GetFrame(0), &repo);
    EXPECT_EQ((std::multiset<std::pair<int, uint32_t>>{{2, 255}, {2, 49}, {0, 255}}), Surfaces(run));
}

// The 40000 surfaces of the first result fill chunks of 15000, 15000 and 10000. The two surfaces
// of the second result get a chunk of their own although the third has room, while the chunk index
// runs on from 0 to 3.
TEST(CutplaneChunker, ChunksOf15000SurfacesNumberedAcrossTheResults)
{
    CutModel cut;
    KRDisplayCutPlane plane;
    FanSpec many;
    many.triangles.assign(40000, 1);
    many.elements.assign(40000, 0);
    // Alternating elements keep the single triangles from joining into longer surfaces.
    for (size_t f = 0; f < 40000; f += 2) many.elements[f] = 1;
    many.spacing = 0.0f;
    plane.AddFeatureExtractionResults(MakeFans(many, cut.HexIndex()));
    FanSpec few;
    few.triangles = {1, 2};
    few.elements = {0, 1};
    plane.AddFeatureExtractionResults(MakeFans(few, cut.HexIndex()));
    // A result without triangles must be passed over: it adds neither a chunk nor a query record
    // to the four expected.
    plane.AddFeatureExtractionResults(new KRFeatureExtractionResult);
    zvlwpx::FragmentRepo repo;
    const CutRun run = ChunkPlane(plane, cut.model.frameSet->GetFrame(0), &repo);
    ASSERT_EQ(4u, run.chunks.size());
    const size_t sizes[4] = {15000, 15000, 10000, 2};
    for (size_t c = 0; c < 4; ++c)
    {
        EXPECT_EQ(c, run.chunks[c].record.chunkIndex);
        EXPECT_EQ(sizes[c], run.chunks[c].nodeCounts.size());
        EXPECT_EQ(static_cast<int>(c), run.queries[c].chunkIndex);
    }
    EXPECT_EQ(3, run.chunks[0].record.fixedNodesPerPrimitive);
    // The next plane (or frame) starts again at 0.
    const CutRun again = ChunkPlane(plane, cut.model.frameSet->GetFrame(0), &repo);
    // The repository still holds the fragments of the first run, so the numbering must not depend
    // on what is already stored there.
    EXPECT_EQ(0, again.chunks.front().record.chunkIndex);
}

TEST(CutplaneChunker, FringesAndQueryValuesFollowTheMapping)
{
    CutModel cut;
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetRange(KRRealRange(0.0, 100.0), true);
    FanSpec spec;
    spec.triangles = {2, 1};
    spec.elements = {0, 1};
    for (KRFEMResultMappingType mapping :
         {KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_ELEMENT, KRFEM_RESMAPPING_ELEMENT_NODES})
    {
        SCOPED_TRACE(mapping);
        KRDisplayCutPlane plane;
        KRFeatureExtractionResult* result = MakeFans(spec, cut.HexIndex());
        MapScalars(result, mapping);
        plane.AddFeatureExtractionResults(result);
        zvlwpx::FragmentRepo repo;
        const CutRun run = ChunkPlane(plane, cut.model.frameSet->GetFrame(0), &repo, legend.p());
        ASSERT_EQ(1u, run.chunks.size());
        const DecodedChunk& chunk = run.chunks[0];
        // The two enums are compared by number, so they must go on numbering the three mappings
        // alike.
        EXPECT_EQ(static_cast<int>(mapping), static_cast<int>(chunk.record.texCoordMapping));
        EXPECT_EQ(9, chunk.record.textureImageFragmentIdx);
        // The coordinates are read from the fragment itself and not from the decoded chunk, which
        // lets the nodal case compare them exactly.
        const zvlwpx::FragmentRecord_Vec2Arr* record =
                dynamic_cast<const zvlwpx::FragmentRecord_Vec2Arr*>(repo.fragment(chunk.record.texCoordArrFragmentIdx));
        ASSERT_TRUE(record);
        const zvl::Array<zvl::Vec2f>& coordinates = *record->originalArrPtr();
        const zvlwpx::CuttingPlaneChunkQueryData& query = run.queries[0];
        ASSERT_EQ(2u, query.elementScalarArr.size());
        // Surface order in the chunk, by element: fan 0 (element 0) has
        // triangles 0, 1 and vertices 0..3; fan 1 triangle 2, vertices 4..6.
        for (size_t s = 0; s < 2; ++s)
        {
            const int element = query.elementIndexArr[s];
            // Nodal values are averaged over the corners: vertices 0..3 give 0.75 and 4..6 give
            // 2.5. An element value is that of the first triangle of the surface, 0 and not the
            // mean of 0 and 10. For element nodes the first fan takes all corners of triangle 0
            // and the last corner of triangle 1, values 0, 10, 20 and 50, so 20; the second gives
            // 70.
            const double expectedValue = mapping == KRFEM_RESMAPPING_ELEMENT ? (element == 0 ? 0.0 : 20.0)
                                         : mapping == KRFEM_RESMAPPING_NODES ? (element == 0 ? 0.5 * 1.5 : 0.5 * 5.0)
                                         : (element == 0 ? (0.0 + 10 + 20 + 50) / 4.0 : (60.0 + 70 + 80) / 3.0);
            EXPECT_FLOAT_EQ(static_cast<float>(expectedValue), query.elementScalarArr[s]) << element;
        }
        if (mapping == KRFEM_RESMAPPING_NODES)
        {
            ASSERT_EQ(7u, coordinates.size());
            for (size_t v = 0; v < 7; ++v)
                EXPECT_EQ(legend->mapToTextureCoord(0.5 * v), coordinates[v]) << v;
        }
        else if (mapping == KRFEM_RESMAPPING_ELEMENT)
        {
            // One coordinate per surface, not one for each of the three triangles.
            ASSERT_EQ(2u, coordinates.size());
        }
        else
        {
            // One coordinate per surface corner, 4 + 3, although the source has nine values, one
            // per triangle corner.
            ASSERT_EQ(7u, coordinates.size());
        }
    }
}

} // namespace
