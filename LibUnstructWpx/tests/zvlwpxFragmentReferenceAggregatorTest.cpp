#include "WpxTestSupport.h"

#include "zvlwpxFragmentReferenceAggregator.h"

#include "AssertTestSupport.h"

#include <gtest/gtest.h>

namespace {

zvlwpx::PktChunk chunkAt(const zvl::Vec3d& center, double halfSide, int vertices, int connects)
{
    zvlwpx::PktChunk chunk;
    const zvl::Vec3d half(halfSide, halfSide, halfSide);
    chunk.boundingBox = zvl::BoundingBox(center - half, center + half);
    chunk.vertexArrFragmentIdx = vertices;
    chunk.connectsFragmentIdx = connects;
    return chunk;
}

TEST(FragmentReferenceAggregator, CollectsEachIndexOnceInOrderOfFirstUse)
{
    zvlwpx::PktChunk first;
    first.vertexArrFragmentIdx = 4;
    first.normalArrFragmentIdx = 2;
    first.texCoordArrFragmentIdx = 9;
    first.nodesPerPrimitiveArrFragmentIdx = 8;
    first.connectsFragmentIdx = 1;
    first.textureImageFragmentIdx = 0;
    first.transformationFragmentIdx = 7;
    first.fixedNodesPerPrimitive = 3;   // a count, not a fragment
    zvlwpx::PktChunk second;
    second.vertexArrFragmentIdx = 4;
    second.connectsFragmentIdx = 5;
    second.transformationFragmentIdx = 7;

    zvlwpx::PktFrame frame;
    frame.chunkArr = {first, zvlwpx::PktChunk(), second};
    zvlwpx::PktVectorResult vectors;
    vectors.pointArrFragmentIdx = 11;
    vectors.vectorArrFragmentIdx = 4;
    vectors.colorArrFragmentIdx = 12;
    frame.vectorResultArr.push_back(vectors);
    zvlwpx::PktParticleTrace trace;
    trace.positionArrFragmentIdx = 13;
    trace.timeArrFragmentIdx = 14;
    trace.textureImageFragmentIdx = 0;
    trace.texCoordArrFragmentIdx = 15;
    frame.particleTraceArr.push_back(trace);

    zvlwpx::FragmentReferenceAggregator aggregator;
    aggregator.addFragmentsReferencedByFrame(frame);
    EXPECT_EQ(std::vector<int>({4, 2, 9, 8, 1, 0, 7, 5, 11, 12, 13, 14, 15}), aggregator.getFragmentIndices());
    aggregator.addFragmentIndex(-1);
    aggregator.addFragmentIndex(2);
    aggregator.addFragmentIndex(16);
    EXPECT_EQ(16, aggregator.getFragmentIndices().back());
    EXPECT_EQ(14u, aggregator.getFragmentIndices().size());
}

// Near to far by the distance to each chunk's bounding sphere; behind the
// viewer and clear of its sphere means last; a viewer inside a sphere puts
// that chunk first, even behind; equal keys keep the frame's order.
TEST(FragmentReferenceAggregator, OrdersChunksFromTheViewpoint)
{
    const double half = 0.5;   // sphere radius sqrt(0.75)
    const std::vector<zvlwpx::PktChunk> chunks = {
        chunkAt(zvl::Vec3d(0, 0, 10), half, 0, -1),    // ahead, far
        chunkAt(zvl::Vec3d(0, 0, -5), half, 1, -1),    // behind, clear
        chunkAt(zvl::Vec3d(0, 0, 3), half, 2, -1),     // ahead, near
        chunkAt(zvl::Vec3d(0, 0, -0.2), half, 3, -1),  // behind, but the eye is inside
        chunkAt(zvl::Vec3d(3, 0, 0), half, 4, -1),     // beside: along is 0
        chunkAt(zvl::Vec3d(0, 0, -2), half, 5, -1),    // behind, clear, nearer
        chunkAt(zvl::Vec3d(0, 3, 0), half, 6, -1),     // beside, same key as 4
    };
    zvlwpx::FragmentReferenceAggregator aggregator;
    aggregator.setViewpoint(zvl::Vec3d(0, 0, 0), zvl::Vec3d(0, 0, 1));
    EXPECT_EQ(std::vector<size_t>({3, 2, 4, 6, 0, 1, 5}), aggregator.sortChunksFromViewpoint(chunks));

    zvlwpx::PktFrame frame;
    frame.chunkArr = chunks;
    aggregator.addFragmentsReferencedByFrame(frame);
    EXPECT_EQ(std::vector<int>({3, 2, 4, 6, 0, 1, 5}), aggregator.getFragmentIndices());

    // Without a direction nothing lies behind: pure distance order.
    zvlwpx::FragmentReferenceAggregator noDirection;
    noDirection.setViewpoint(zvl::Vec3d(0, 0, 0), zvl::Vec3d(0, 0, 0));
    EXPECT_EQ(std::vector<size_t>({3, 5, 2, 4, 6, 1, 0}), noDirection.sortChunksFromViewpoint(chunks));

    // Without a viewpoint the frame's order holds.
    zvlwpx::FragmentReferenceAggregator unordered;
    unordered.addFragmentsReferencedByFrame(frame);
    EXPECT_EQ(std::vector<int>({0, 1, 2, 3, 4, 5, 6}), unordered.getFragmentIndices());
}

// A chunk with an empty box has no place in space and comes last.
TEST(FragmentReferenceAggregator, PutsChunksWithoutABoxLast)
{
    zvlwpx::PktChunk empty;
    empty.vertexArrFragmentIdx = 9;
    const std::vector<zvlwpx::PktChunk> chunks = {empty, chunkAt(zvl::Vec3d(0, 0, 100), 1, 1, -1)};
    zvlwpx::FragmentReferenceAggregator aggregator;
    aggregator.setViewpoint(zvl::Vec3d(0, 0, 0), zvl::Vec3d(0, 0, 1));
    EXPECT_EQ(std::vector<size_t>({1, 0}), aggregator.sortChunksFromViewpoint(chunks));
}

TEST(FragmentReferenceAggregator, PutsThePreviewFirstOnTheFirstFrame)
{
    zvlwpx::PktFrame frame;
    frame.chunkArr = {chunkAt(zvl::Vec3d(0, 0, 2), 0.5, 0, 1), chunkAt(zvl::Vec3d(0, 0, 9), 0.5, 2, 3),
                      chunkAt(zvl::Vec3d(0, 0, 5), 0.5, 4, 1)};
    zvlwpx::PktLowResGridDirectory directory;
    directory.fullResChunkIndexArr = {1};
    std::vector<zvlwpx::PktLowResGrid> grids(2);
    grids[0].textureImageFragmentIdx = 6;
    grids[1].textureImageFragmentIdx = -1;

    zvlwpx::FragmentReferenceAggregator aggregator;
    aggregator.setViewpoint(zvl::Vec3d(0, 0, 0), zvl::Vec3d(0, 0, 1));
    aggregator.addFragmentsReferencedByLowRes(directory, grids, frame);
    aggregator.addFragmentsReferencedByFrame(frame);
    EXPECT_EQ(std::vector<int>({6, 2, 3, 0, 1, 4}), aggregator.getFragmentIndices());

    directory.fullResChunkIndexArr = {3};
    zvlwpx::FragmentReferenceAggregator outOfRange;
    asserttest::expectAssertRefused([&] { outOfRange.addFragmentsReferencedByLowRes(directory, grids, frame); },
                                    "chunkIndex < frame.chunkArr.size()", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

} // namespace
