// The viewing order of chunks of different sizes: the key is the distance
// to the nearest point of each chunk's bounding sphere, so a large chunk
// whose centre lies farther can come before a small near one, and the
// sphere decides both whether the viewer is inside and whether a chunk
// behind counts as behind. The extents are chosen so that every diagonal,
// distance and key is exact in doubles.

#include "WpxTestSupport.h"

#include "zvlwpxFragmentReferenceAggregator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A chunk centred on the z axis at `z` whose box has the given extent; its
// nodes fragment is `fragment`.
zvlwpx::PktChunk orderChunkOnAxis(double z, const zvl::Vec3d& extent, int fragment)
{
    zvlwpx::PktChunk chunk;
    const zvl::Vec3d center(0, 0, z);
    chunk.boundingBox = zvl::BoundingBox(center - extent * 0.5, center + extent * 0.5);
    chunk.vertexArrFragmentIdx = fragment;
    return chunk;
}

// Diagonals 1.5, 3, 6 and 14: sphere radii 0.75, 1.5, 3 and 7.
const zvl::Vec3d kOrderSmall(1, 1, 0.5);
const zvl::Vec3d kOrderMedium(2, 2, 1);
const zvl::Vec3d kOrderLarge(2, 4, 4);
const zvl::Vec3d kOrderHuge(4, 12, 6);

} // namespace

TEST(FragmentReferenceOrder, NearestSphereSurfaceFirstWhateverTheCentreDistance)
{
    const std::vector<zvlwpx::PktChunk> chunks = {
        orderChunkOnAxis(6, kOrderMedium, 0),     // key 4.5
        orderChunkOnAxis(8, kOrderHuge, 1),       // centre farthest, key 1
        orderChunkOnAxis(5, kOrderSmall, 2),      // centre nearest, key 4.25
        orderChunkOnAxis(12, kOrderLarge, 3),     // key 9
    };
    zvlwpx::FragmentReferenceAggregator aggregator;
    aggregator.setViewpoint(zvl::Vec3d(0, 0, 0), zvl::Vec3d(0, 0, 1));
    EXPECT_EQ(std::vector<size_t>({1, 2, 0, 3}), aggregator.sortChunksFromViewpoint(chunks));

    zvlwpx::PktFrame frame;
    frame.chunkArr = chunks;
    aggregator.addFragmentsReferencedByFrame(frame);
    EXPECT_EQ(std::vector<int>({1, 2, 0, 3}), aggregator.getFragmentIndices());
}

// Behind the viewer: clear of the sphere goes last; inside or exactly on
// the sphere is no "outside", so the key stays (negative or zero).
TEST(FragmentReferenceOrder, TheSphereOfEachChunkDecidesWhatLiesBehind)
{
    const std::vector<zvlwpx::PktChunk> chunks = {
        orderChunkOnAxis(-3, kOrderSmall, 0),     // behind, clear: last
        orderChunkOnAxis(2, kOrderSmall, 1),      // ahead, key 1.25
        orderChunkOnAxis(-1.5, kOrderMedium, 2),  // behind, the eye on its sphere: key 0
        orderChunkOnAxis(-5, kOrderHuge, 3),      // behind, the eye inside: key -2
        orderChunkOnAxis(-3, kOrderLarge, 4),     // behind, a larger sphere through the eye: key 0
        orderChunkOnAxis(-2, kOrderSmall, 5),     // behind, clear: last, after 0
    };
    zvlwpx::FragmentReferenceAggregator aggregator;
    aggregator.setViewpoint(zvl::Vec3d(0, 0, 0), zvl::Vec3d(0, 0, 1));
    EXPECT_EQ(std::vector<size_t>({3, 2, 4, 1, 0, 5}), aggregator.sortChunksFromViewpoint(chunks));
}

// Equal keys from chunks of different sizes keep the frame's order, even
// where the later one's centre is nearer or its sphere smaller.
TEST(FragmentReferenceOrder, EqualKeysOfDifferentSizesKeepTheFrameOrder)
{
    const std::vector<zvlwpx::PktChunk> chunks = {
        orderChunkOnAxis(7.5, kOrderLarge, 0),    // key 4.5, centre 7.5
        orderChunkOnAxis(6, kOrderMedium, 1),     // key 4.5, centre 6
        orderChunkOnAxis(5.25, kOrderSmall, 2),   // key 4.5, centre 5.25
        orderChunkOnAxis(3, kOrderSmall, 3),      // key 2.25
    };
    zvlwpx::FragmentReferenceAggregator aggregator;
    aggregator.setViewpoint(zvl::Vec3d(0, 0, 0), zvl::Vec3d(0, 0, 1));
    EXPECT_EQ(std::vector<size_t>({3, 0, 1, 2}), aggregator.sortChunksFromViewpoint(chunks));

    const std::vector<zvlwpx::PktChunk> reversed = {chunks[2], chunks[1], chunks[0], chunks[3]};
    EXPECT_EQ(std::vector<size_t>({3, 0, 1, 2}), aggregator.sortChunksFromViewpoint(reversed));
}
