/*
 * Compares the node counts of a chunk's primitives and stores either one shared number or an array
 * fragment with a count for each primitive.
 */
#include "Chunks/zvlwpxChunkNodeCounts.h"

#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlRef.h"
#include "zvlString.h"

namespace zvlwpx {

void setChunkNodeCounts(PktChunk* chunk, FragmentRepo* repo, const uint8_t* nodeCounts, const size_t* primitives,
                        size_t primitiveCount)
{
    ZVL_ASSERT_RETURN(chunk && repo && nodeCounts, );
    ZVL_ASSERT_RETURN(primitiveCount > 0, );
    const uint8_t first = nodeCounts[primitives ? primitives[0] : 0];
    bool common = true;
    // Stops at the first count that differs; a single primitive is always common.
    for (size_t n = 1; n < primitiveCount && common; ++n) common = nodeCounts[primitives ? primitives[n] : n] == first;
    // Three quadrilaterals (4, 4, 4) agree but fail the range test, so they still get the array 4,
    // 4, 4.
    if (common && first >= 1 && first <= 3)
    {
        chunk->fixedNodesPerPrimitive = first;
        chunk->nodesPerPrimitiveArrFragmentIdx = -1;
        return;
    }
    chunk->fixedNodesPerPrimitive = -1;
    zvl::ref<zvl::Array<uint8_t>> counts = new zvl::Array<uint8_t>(primitiveCount);
    // Follows the batch order, so entry n belongs to the chunk's primitive n.
    for (size_t n = 0; n < primitiveCount; ++n) (*counts)[n] = nodeCounts[primitives ? primitives[n] : n];
    const FragmentRecord* record = repo->getOrCreateUByteArr(counts.p(), zvl::String("nodePerPrimArr"));
    chunk->nodesPerPrimitiveArrFragmentIdx = record ? record->fragmentIndex() : -1;
}

} // namespace zvlwpx
