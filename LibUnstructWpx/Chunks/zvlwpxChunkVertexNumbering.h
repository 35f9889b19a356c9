#pragma once

// Re-indexes the vertices one chunk uses: every used source vertex gets the
// next new index in ascending source order, so equal batches give equal
// connectivity in every frame and the repository stores it once.
//
// The map over all source vertices is made once and reused for every batch
// of a part; a batch touches only its own entries (marking, numbering and
// the reset before the next batch), so a part of n batches costs its
// connectivity, not n times its vertex count. Numbering in ascending order
// scans the range between the smallest and largest used index when that
// range is short (spatially compact batches of structured meshes), else
// sorts the used list.

#include "zvlwpxFragmentRepo.h"

#include "zvlArray.h"
#include "zvlRef.h"
#include "zvlString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvlwpx {

class ChunkVertexNumbering
{
public:
    static constexpr uint32_t UNMAPPED = 0xFFFFFFFFu;
    // Below this many vertices a chunk's connectivity is 16-bit.
    static constexpr size_t MAX_USHORT_VERTICES = 65535;

    explicit ChunkVertexNumbering(size_t sourceVertexCount);

    // Forgets the previous batch; a new source vertex count starts a new map.
    void startBatch(size_t sourceVertexCount);
    // False, and nothing marked, for an index past the source vertices.
    bool mark(uint32_t sourceVertex)
    {
        if (sourceVertex >= m_map.size()) return false;
        if (m_map[sourceVertex] == UNMAPPED)
        {
            m_map[sourceVertex] = MARKED;
            m_used.push_back(sourceVertex);
        }
        return true;
    }
    // Asks for the vertex's map entry ahead of its mark.
    void prefetch(uint32_t sourceVertex) const
    {
        if (sourceVertex < m_map.size()) __builtin_prefetch(m_map.data() + sourceVertex);
    }
    // Numbers the marked vertices; returns their count.
    size_t number();

    // UNMAPPED for a vertex the batch does not use (or past the end).
    uint32_t newIndex(uint32_t sourceVertex) const
    {
        return sourceVertex < m_map.size() ? m_map[sourceVertex] : UNMAPPED;
    }
    // The used source vertices in new-index order (after number()).
    const std::vector<uint32_t>& usedVertices() const { return m_used; }
    size_t vertexCount() const { return m_used.size(); }

    // The used entries of a per-vertex source array, in new-index order.
    template <typename T>
    zvl::ref<zvl::Array<T>> gather(const zvl::Array<T>& source) const
    {
        zvl::ref<zvl::Array<T>> result = new zvl::Array<T>(m_used.size());
        T* out = result->ptr();
        const T* in = source.ptr();
        const size_t count = source.size();
        const uint32_t* used = m_used.data();
        const size_t numUsed = m_used.size();
        for (size_t n = 0; n < numUsed; ++n)
        {
            // The used vertices ascend in runs far apart (rows of a mesh).
            if (n + GATHER_AHEAD < numUsed && used[n + GATHER_AHEAD] < count)
                __builtin_prefetch(in + used[n + GATHER_AHEAD]);
            out[n] = used[n] < count ? in[used[n]] : T();
        }
        return result;
    }

    // Registers the source indices, re-indexed, as 16-bit connectivity when
    // fewer than 65535 vertices are used, else as 32-bit; an index the batch
    // did not mark is asserted and written as 0. The fragment index.
    int registerConnectivity(FragmentRepo* repo, const std::vector<uint32_t>& sourceIndices,
                             const zvl::String& label16, const zvl::String& label32) const;

private:
    static constexpr uint32_t MARKED = 0xFFFFFFFEu;
    // Source entries are gathered this many ahead.
    static constexpr size_t GATHER_AHEAD = 32;

    std::vector<uint32_t> m_map;
    std::vector<uint32_t> m_used;
};

} // namespace zvlwpx
