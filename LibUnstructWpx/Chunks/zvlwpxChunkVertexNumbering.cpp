/*
 * Gives the vertices of one batch compact new indices and writes the batch's connectivity with
 * them. A batch runs in a fixed order: startBatch(), mark() for each corner, number(), then
 * gather() and registerConnectivity(), which read the finished numbering. The map and the used
 * list describe the same set of vertices, and number() leaves both in ascending source order.
 */
#include "Chunks/zvlwpxChunkVertexNumbering.h"

// See the header for the strategy. The connectivity is written straight
// into the array the repository keeps, one pass, no intermediate copy.

#include "zvlAssert.h"

#include <algorithm>

namespace zvlwpx {

ChunkVertexNumbering::ChunkVertexNumbering(size_t sourceVertexCount) : m_map(sourceVertexCount, UNMAPPED) {}

void ChunkVertexNumbering::startBatch(size_t sourceVertexCount)
{
    if (sourceVertexCount != m_map.size())
        m_map.assign(sourceVertexCount, UNMAPPED);
    else
        for (uint32_t v : m_used) m_map[v] = UNMAPPED;
    m_used.clear();
}

size_t ChunkVertexNumbering::number()
{
    if (m_used.empty()) return 0;
    const auto range = std::minmax_element(m_used.begin(), m_used.end());
    const uint32_t first = *range.first;
    const uint32_t last = *range.second;
    const size_t span = static_cast<size_t>(last - first) + 1;
    // A scan reads the span once; a sort costs about n log n comparisons.
    size_t log2 = 1;
    while ((size_t(1) << log2) < m_used.size()) ++log2;
    // For 1000 used vertices log2 is 10, so a span of up to 10000 entries is scanned and a wider
    // one is sorted.
    if (span <= m_used.size() * log2)
    {
        size_t next = 0;
        for (uint32_t v = first; v <= last; ++v)
        {
            if (m_map[v] != MARKED) continue;
            // Overwriting the list is possible because the MARKED entries in the map still hold
            // the whole set.
            m_used[next] = v;
            m_map[v] = static_cast<uint32_t>(next++);
            // Leaves before v is incremented past last, which would wrap to 0 if last were the
            // largest 32-bit value.
            if (v == last) break;
        }
    }
    else
    {
        std::sort(m_used.begin(), m_used.end());
        for (size_t n = 0; n < m_used.size(); ++n) m_map[m_used[n]] = static_cast<uint32_t>(n);
    }
    return m_used.size();
}

namespace {

template <typename IndexT>
zvl::ref<zvl::Array<IndexT>> chunkNumberedIndices(const std::vector<uint32_t>& map,
                                                  const std::vector<uint32_t>& sourceIndices)
{
    zvl::ref<zvl::Array<IndexT>> indices = new zvl::Array<IndexT>(sourceIndices.size());
    IndexT* out = indices->ptr();
    bool allMapped = true;
    for (size_t n = 0; n < sourceIndices.size(); ++n)
    {
        const uint32_t v = sourceIndices[n];
        const uint32_t mapped = v < map.size() ? map[v] : ChunkVertexNumbering::UNMAPPED;
        // Rejects both reserved values, MARKED and UNMAPPED, so a vertex that was marked but not
        // yet numbered is also written as 0.
        const bool ok = mapped < 0xFFFFFFFEu;
        allMapped = allMapped && ok;
        out[n] = ok ? static_cast<IndexT>(mapped) : IndexT(0);
    }
    ZVL_ASSERT_AS(allMapped, "oldToNewVertexMap[srcVertIdx] != zvl::UNDEFINED_UINT");
    return indices;
}

} // namespace

int ChunkVertexNumbering::registerConnectivity(FragmentRepo* repo, const std::vector<uint32_t>& sourceIndices,
                                               const zvl::String& label16, const zvl::String& label32) const
{
    ZVL_ASSERT_RETURN(repo, -1);
    if (m_used.size() < MAX_USHORT_VERTICES)
    {
        zvl::ref<zvl::Array<uint16_t>> indices = chunkNumberedIndices<uint16_t>(m_map, sourceIndices);
        const FragmentRecord* record = repo->getOrCreateUShortArr(indices.p(), label16);
        return record ? record->fragmentIndex() : -1;
    }
    zvl::ref<zvl::Array<uint32_t>> indices = chunkNumberedIndices<uint32_t>(m_map, sourceIndices);
    const FragmentRecord* record = repo->getOrCreateUIntArr(indices.p(), label32);
    return record ? record->fragmentIndex() : -1;
}

} // namespace zvlwpx
