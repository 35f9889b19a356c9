// One pass over the triangles, each edge hashed into the bucket of its
// smaller index modulo the triangle count, with chains threaded through a
// flat next-vector and all per-edge values in parallel vectors reserved once
// for three new edges per triangle: no allocation per edge.

#include "zvlTriangleMeshEdgeExtractor.h"

#include "zvlAssert.h"
#include "zvlConstants.h"
#include "zvlEdgeKey.h"

#include <algorithm>
#include <limits>

namespace zvl {

TriangleMeshEdgeExtractor::TriangleMeshEdgeExtractor() : m_numBuckets(0) {}

TriangleMeshEdgeExtractor::~TriangleMeshEdgeExtractor() = default;

// Starts over on each call: the buckets are refilled with the end mark and the edge vectors
// emptied, so nothing of an earlier mesh stays. One or two indices left over after the last full
// triangle are ignored, and triangles without a key are not read.
void TriangleMeshEdgeExtractor::setTriangles(const Array<unsigned int>& triangleIndices,
                                             const Array<unsigned int>& triangleKeys)
{
    const size_t numTris = triangleIndices.size() / 3;
    ZVL_ASSERT(triangleKeys.size() >= numTris);
    // Edge numbers are unsigned 32-bit, three per triangle at most.
    const size_t numWithKeys = std::min<size_t>({numTris, triangleKeys.size(), UNDEFINED_UINT / 3});

    // Without triangles there are no buckets, but then the loop below does not run either, so
    // addEdge never divides by zero.
    m_numBuckets = static_cast<unsigned int>(std::min<size_t>(numTris, std::numeric_limits<unsigned int>::max()));
    m_first.assign(m_numBuckets, UNDEFINED_UINT);
    m_next.clear();
    m_edgeKeys.clear();
    m_triKeys.clear();
    m_next.reserve(3 * numWithKeys);
    m_edgeKeys.reserve(3 * numWithKeys);
    m_triKeys.reserve(3 * numWithKeys);

    const unsigned int* corners = triangleIndices.ptr();
    const unsigned int* keys = triangleKeys.ptr();
    for (size_t k = 0; k < numWithKeys; ++k)
    {
        const unsigned int* tri = corners + 3 * k;
        const unsigned int key = keys[k];
        addEdge(tri[0], tri[1], key);
        addEdge(tri[1], tri[2], key);
        addEdge(tri[2], tri[0], key);
    }
}

void TriangleMeshEdgeExtractor::addEdge(unsigned int a, unsigned int b, unsigned int triangleKey)
{
    // A triangle that repeats a corner adds no edge for that pair, while its other sides still
    // count.
    if (a == b)
        return;
    const unsigned int lo = a < b ? a : b;
    const unsigned int hi = a < b ? b : a;
    const int64_t key = EdgeKey::toKeyVal(lo, hi);
    ZVL_ASSERT_RETURN(m_numBuckets > 0, );
    // Smaller indices at or above the bucket count wrap round: with 4 buckets, index 6 lands in
    // bucket 2 beside index 2. A chain can therefore mix vertices, and the search has to compare
    // the whole key.
    const unsigned int bucket = lo < m_numBuckets ? lo : lo % m_numBuckets;

    unsigned int edge = m_first[bucket];
    while (edge != UNDEFINED_UINT && m_edgeKeys[edge] != key)
        edge = m_next[edge];
    if (edge == UNDEFINED_UINT)
    {
        addEdgeToBucket(key, triangleKey, bucket);
        return;
    }
    // Only the first triangle's key is stored. Keys 5 and 5 drop the edge, 5 and 7 keep it with 5.
    // The mark for a dropped edge also ends chains, but the record stays linked, so a later
    // triangle finds it and does not add the edge anew.
    if (m_triKeys[edge] == triangleKey)
        m_triKeys[edge] = UNDEFINED_UINT;
}

unsigned int TriangleMeshEdgeExtractor::addEdgeToBucket(int64_t key, unsigned int triangleKey, unsigned int bucket)
{
    ZVL_ASSERT_RETURN(bucket < m_numBuckets, UNDEFINED_UINT);
    ZVL_ASSERT_RETURN(m_numBuckets == m_first.size(), UNDEFINED_UINT);
    ZVL_ASSERT_RETURN(m_edgeKeys.size() == m_next.size(), UNDEFINED_UINT);
    ZVL_ASSERT_RETURN(m_triKeys.size() == m_next.size(), UNDEFINED_UINT);
    const unsigned int edge = static_cast<unsigned int>(m_next.size());
    m_edgeKeys.push_back(key);
    m_triKeys.push_back(triangleKey);
    // The old head must be read before the next line replaces it, or the rest of the chain would
    // be lost.
    m_next.push_back(m_first[bucket]);
    m_first[bucket] = edge;
    return edge;
}

ref<Array<unsigned int>> TriangleMeshEdgeExtractor::lineIndices() const
{
    const size_t numEdgeKeys = m_edgeKeys.size();
    ZVL_ASSERT(numEdgeKeys == m_triKeys.size());
    const size_t numEdges = std::min(numEdgeKeys, m_triKeys.size());

    // Counted first so that the array gets its exact size; the copying loop must skip by the same
    // test, or it would write past the end.
    size_t numKept = 0;
    for (size_t e = 0; e < numEdges; ++e)
        numKept += m_triKeys[e] != UNDEFINED_UINT ? 1 : 0;

    ref<Array<unsigned int>> lines = new Array<unsigned int>();
    if (numKept == 0)
        return lines;
    lines->resize(2 * numKept);
    unsigned int* out = lines->ptr();
    // Edges come out in order of first appearance, not sorted.
    for (size_t e = 0; e < numEdges; ++e)
    {
        if (m_triKeys[e] == UNDEFINED_UINT)
            continue;
        const EdgeKey edge = EdgeKey::fromkeyVal(m_edgeKeys[e]);
        *out++ = edge.index1();
        *out++ = edge.index2();
    }
    return lines;
}

} // namespace zvl
