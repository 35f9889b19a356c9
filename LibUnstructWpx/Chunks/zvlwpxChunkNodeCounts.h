#pragma once

// How many nodes each primitive of a chunk has, as the chunk record says it:
// one count for the whole chunk only when it is 1 (points), 2 (line
// segments) or 3 (triangles); any other chunk (quadrilaterals, polygons,
// primitives of different counts) gets -1 and one count per primitive in a
// "nodePerPrimArr" fragment, which is where a viewer looks then.

#include "zvlwpxFragmentRepo.h"
#include "zvlwpxPktChunk.h"

#include <cstddef>
#include <cstdint>

namespace zvlwpx {

// Sets the chunk's fixedNodesPerPrimitive and, where it is -1, its node
// count fragment. Primitive n of the chunk has nodeCounts[primitives[n]]
// nodes, or nodeCounts[n] without a primitive list; primitiveCount > 0.
void setChunkNodeCounts(PktChunk* chunk, FragmentRepo* repo, const uint8_t* nodeCounts, const size_t* primitives,
                        size_t primitiveCount);

} // namespace zvlwpx
