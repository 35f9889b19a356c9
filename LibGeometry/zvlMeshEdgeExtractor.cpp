// Edges are collected as 64-bit keys in one flat array, duplicates and all,
// and sorted and deduplicated once when the line indices are asked for:
// appending costs a store per edge, where an ordered set would cost a node
// allocation and a tree walk.
//
// Meshes number their vertices densely, so the usual sort is a counting sort
// on the smaller index (one counter per vertex, at most about as many as
// there are edge entries) that keeps only the larger index per entry; each
// vertex's handful of edges is then sorted and deduplicated in place. Sparse
// or huge indices take a least-significant-digit radix sort instead: the
// keys packed to the bits the largest index needs (smaller index shifted
// above the larger one, which keeps their order), 13-bit digits, and no pass
// for a digit that all keys share. The output order is that of the signed
// 64-bit keys: with an index of 2^31 or more, the edges whose smaller index
// has the top bit set come first.

#include "zvlMeshEdgeExtractor.h"

#include "zvlEdgeExtractorPrimitives.h"
#include "zvlEdgeKey.h"
#include "zvlRadixSort.h"

#include <algorithm>

namespace zvl {

MeshEdgeExtractor::MeshEdgeExtractor() : m_numSortedKeys(0) {}

MeshEdgeExtractor::~MeshEdgeExtractor() = default;

void MeshEdgeExtractor::addPrimitives(unsigned int verticesPerPrimitive, const unsigned int* indices,
                                      size_t indexCount)
{
    if (!edgeextraction::primitiveCallIsValid(verticesPerPrimitive, indices, indexCount))
        return;
    const size_t numPrimitives = indexCount / verticesPerPrimitive;
    if (numPrimitives == 0)
        return;

    // At most one edge per index.
    const size_t needed = m_edgeKeys.size() + numPrimitives * verticesPerPrimitive;
    if (needed > m_edgeKeys.capacity())
        m_edgeKeys.reserve(std::max(needed, 2 * m_edgeKeys.capacity()));
    std::vector<int64_t>& keys = m_edgeKeys;
    for (size_t i = 0; i < numPrimitives; ++i)
    {
        edgeextraction::forEachPrimitiveEdge(indices + i * verticesPerPrimitive, verticesPerPrimitive,
                                             [&keys](unsigned int a, unsigned int b) {
                                                 keys.push_back(a < b ? EdgeKey::toKeyVal(a, b) : EdgeKey::toKeyVal(b, a));
                                             });
    }
}

void MeshEdgeExtractor::addPrimitives(unsigned int verticesPerPrimitive, const Array<unsigned int>& indices)
{
    ZVL_ASSERT_RETURN(verticesPerPrimitive > 0, );
    if (indices.size() < verticesPerPrimitive)
        return;
    addPrimitives(verticesPerPrimitive, indices.ptr(), indices.size());
}

void MeshEdgeExtractor::addFaceList(const Array<unsigned int>& faceList)
{
    edgeextraction::forEachFaceOfFaceList(faceList, [this](const unsigned int* corners, unsigned int n) {
        addPrimitives(n, corners, n);
    });
}

ref<Array<unsigned int>> MeshEdgeExtractor::lineIndices() const
{
    sortAndRemoveDuplicateKeys();
    ref<Array<unsigned int>> lines = new Array<unsigned int>();
    if (m_edgeKeys.empty())
        return lines;
    lines->resize(2 * m_edgeKeys.size());
    unsigned int* out = lines->ptr();
    for (int64_t key : m_edgeKeys)
    {
        const EdgeKey edge = EdgeKey::fromkeyVal(key);
        *out++ = edge.index1();
        *out++ = edge.index2();
    }
    return lines;
}

void MeshEdgeExtractor::sortAndRemoveDuplicateKeys() const
{
    const size_t n = m_edgeKeys.size();
    if (m_numSortedKeys == n)
        return;

    unsigned int maxIndex = 0;
    for (int64_t key : m_edgeKeys)
        maxIndex = std::max(maxIndex, static_cast<unsigned int>(static_cast<uint64_t>(key) & 0xffffffffu));
    if (maxIndex < 0x80000000u && maxIndex / 2 < n)
        sortKeysBySmallerIndex(maxIndex);
    else
        sortKeysByRadix(maxIndex);
    m_numSortedKeys = m_edgeKeys.size();
}

void MeshEdgeExtractor::sortKeysBySmallerIndex(unsigned int maxIndex) const
{
    // A counting sort on the smaller index, whose buckets keep only the
    // larger index; each bucket (a vertex's few edges) is then sorted and
    // deduplicated in place.
    const size_t n = m_edgeKeys.size();
    std::vector<unsigned int> bucketStart(static_cast<size_t>(maxIndex) + 2, 0);
    for (int64_t key : m_edgeKeys)
        ++bucketStart[static_cast<size_t>(static_cast<uint64_t>(key) >> 32) + 1];
    for (size_t v = 1; v < bucketStart.size(); ++v)
        bucketStart[v] += bucketStart[v - 1];

    std::vector<unsigned int> larger(n);
    {
        std::vector<unsigned int> fill(bucketStart.begin(), bucketStart.end() - 1);
        for (int64_t key : m_edgeKeys)
        {
            const uint64_t bits = static_cast<uint64_t>(key);
            larger[fill[bits >> 32]++] = static_cast<unsigned int>(bits & 0xffffffffu);
        }
    }

    size_t numUnique = 0;
    for (unsigned int lo = 0; lo <= maxIndex; ++lo)
    {
        unsigned int* first = larger.data() + bucketStart[lo];
        unsigned int* last = larger.data() + bucketStart[lo + 1];
        if (first == last)
            continue;
        if (last - first <= 16)
        {
            for (unsigned int* i = first + 1; i < last; ++i)
            {
                const unsigned int value = *i;
                unsigned int* j = i;
                for (; j > first && *(j - 1) > value; --j)
                    *j = *(j - 1);
                *j = value;
            }
        }
        else
        {
            std::sort(first, last);
        }
        for (const unsigned int* i = first; i < last; ++i)
            if (i == first || *i != *(i - 1))
                m_edgeKeys[numUnique++] = EdgeKey::toKeyVal(lo, *i);
    }
    m_edgeKeys.resize(numUnique);
}

void MeshEdgeExtractor::sortKeysByRadix(unsigned int maxIndex) const
{
    // Pack (lo, hi) to lo << b | hi with b the bit width of the largest
    // index. At b = 32 the packed key is the key itself, whose signed order
    // flipping the top bit turns into unsigned order.
    const size_t n = m_edgeKeys.size();
    unsigned int b = 1;
    while (b < 32 && (maxIndex >> b) != 0)
        ++b;
    const uint64_t lowMask = (uint64_t(1) << b) - 1;
    const uint64_t signFlip = b == 32 ? (uint64_t(1) << 63) : 0;

    std::vector<uint64_t> packed(n);
    for (size_t i = 0; i < n; ++i)
    {
        const uint64_t key = static_cast<uint64_t>(m_edgeKeys[i]);
        packed[i] = (((key >> 32) << b) | (key & 0xffffffffu)) ^ signFlip;
    }
    std::vector<uint64_t> scratch;
    radixSortKeys(packed, scratch, 0, 2 * b);
    scratch = std::vector<uint64_t>();

    size_t numUnique = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (i > 0 && packed[i] == packed[i - 1])
            continue;
        const uint64_t p = packed[i] ^ signFlip;
        m_edgeKeys[numUnique++] = EdgeKey::toKeyVal(static_cast<unsigned int>(p >> b),
                                                    static_cast<unsigned int>(p & lowMask));
    }
    m_edgeKeys.resize(numUnique);
}

} // namespace zvl
