#pragma once

// Keys of element faces by their global nodes, shared by the block's
// neighbour table and its outer-surface search (KRODataFEMElementsTopology.cpp,
// KRODataFEMElementsOuterFaces.cpp): a well-mixed image of each node index,
// summed over a face, is the same for every node order and orientation of
// the face, and the face's nodes in ascending order decide equality.

#include <cstdint>

namespace KRFaceNodeKeys {

// A well-mixed image of one node index (the splitmix64 finaliser).
inline uint64_t MixNode(int iNode)
{
    uint64_t x = static_cast<uint64_t>(static_cast<uint32_t>(iNode)) + 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The face's global nodes in ascending order, for comparison.
inline void SortedFaceNodes(const int* piNodes, const unsigned char* pubLocal, int iNumLocal, int* piSorted)
{
    for (int i = 0; i < iNumLocal; ++i)
    {
        const int iNode = piNodes[pubLocal[i]];
        int j = i;
        for (; j > 0 && piSorted[j - 1] > iNode; --j)
            piSorted[j] = piSorted[j - 1];
        piSorted[j] = iNode;
    }
}

} // namespace KRFaceNodeKeys
