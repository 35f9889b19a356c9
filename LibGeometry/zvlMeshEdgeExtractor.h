#pragma once

// Collects every distinct edge of the polygons it is given and returns them
// as line indices (two per edge), smaller index first, sorted by smaller and
// then larger index. Built on the caller's stack, fed, asked, dropped.

#include "zvlArray.h"
#include "zvlRef.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvl {

class MeshEdgeExtractor
{
public:
    MeshEdgeExtractor();
    ~MeshEdgeExtractor();

    MeshEdgeExtractor(const MeshEdgeExtractor&) = delete;
    MeshEdgeExtractor& operator=(const MeshEdgeExtractor&) = delete;

    // floor(indexCount / verticesPerPrimitive) primitives of consecutive
    // indices; trailing indices that fill no primitive are ignored.
    void addPrimitives(unsigned int verticesPerPrimitive, const unsigned int* indices, size_t indexCount);
    // Nothing when the array holds fewer entries than one primitive.
    void addPrimitives(unsigned int verticesPerPrimitive, const Array<unsigned int>& indices);
    // Entries: a vertex count n > 0, then n vertex indices, repeated.
    void addFaceList(const Array<unsigned int>& faceList);

    // A new array; empty (never null) without edges. Leaves the extractor
    // as it is, so it may be asked again.
    ref<Array<unsigned int>> lineIndices() const;

private:
    void sortAndRemoveDuplicateKeys() const;
    void sortKeysBySmallerIndex(unsigned int maxIndex) const;
    void sortKeysByRadix(unsigned int maxIndex) const;

    // The key of every edge added, in order of addition; after a query the
    // keys are sorted and unique up to m_numSortedKeys (kept so that another
    // query sorts no more than what came since).
    mutable std::vector<int64_t> m_edgeKeys;
    mutable size_t m_numSortedKeys;
};

} // namespace zvl
