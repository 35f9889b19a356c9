// Edges are collected as 64-bit keys in one flat array, duplicates and all,
// and sorted and deduplicated once when the line indices are asked for:
// appending costs a store per edge, where an ordered set would cost a node
// allocation and a tree walk.
//
// The sort is a least-significant-digit radix sort. The keys are first packed
// to the bits the largest index needs (smaller index shifted above the larger
// one, which keeps their order), so a mesh of a million vertices sorts in
// three passes of 13-bit digits, and a digit that all keys share costs no
// pass. The output order is that of the signed 64-bit keys: with an index of
// 2^31 or more, the edges whose smaller index has the top bit set come first.

#include "zvlMeshEdgeExtractor.h"

#include "zvlEdgeExtractorPrimitives.h"
#include "zvlEdgeKey.h"

#include <algorithm>

namespace zvl {

namespace {

const unsigned int kMeshEdgeRadixBits = 13;

// Sorts keys ascending as unsigned values of totalBits bits, with scratch
// space of the same length; the result ends in keys.
void RadixSortMeshEdgeKeys(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch, unsigned int totalBits)
{
    const size_t n = keys.size();
    const unsigned int numPasses = (totalBits + kMeshEdgeRadixBits - 1) / kMeshEdgeRadixBits;
    const unsigned int digitBits = (totalBits + numPasses - 1) / numPasses;
    const size_t numBuckets = size_t(1) << digitBits;
    const uint64_t digitMask = numBuckets - 1;

    // Every pass's histogram from one read of the keys.
    std::vector<size_t> counts(numPasses * numBuckets, 0);
    for (size_t i = 0; i < n; ++i)
    {
        const uint64_t key = keys[i];
        for (unsigned int p = 0; p < numPasses; ++p)
            ++counts[p * numBuckets + ((key >> (p * digitBits)) & digitMask)];
    }

    scratch.resize(n);
    uint64_t* src = keys.data();
    uint64_t* dst = scratch.data();
    for (unsigned int p = 0; p < numPasses; ++p)
    {
        size_t* count = counts.data() + p * numBuckets;
        const unsigned int shift = p * digitBits;
        if (count[(src[0] >> shift) & digitMask] == n)
            continue;   // every key has this digit: the order stands
        size_t offset = 0;
        for (size_t b = 0; b < numBuckets; ++b)
        {
            const size_t c = count[b];
            count[b] = offset;
            offset += c;
        }
        for (size_t i = 0; i < n; ++i)
        {
            const uint64_t key = src[i];
            dst[count[(key >> shift) & digitMask]++] = key;
        }
        std::swap(src, dst);
    }
    if (src != keys.data())
        keys.swap(scratch);
}

} // namespace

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

    // At most one edge per index: write in place, then drop the room that
    // degenerate edges left.
    const size_t start = m_edgeKeys.size();
    const size_t maxNew = numPrimitives * verticesPerPrimitive;
    if (start + maxNew > m_edgeKeys.capacity())
        m_edgeKeys.reserve(std::max(start + maxNew, 2 * m_edgeKeys.capacity()));
    m_edgeKeys.resize(start + maxNew);
    int64_t* out = m_edgeKeys.data() + start;
    for (size_t i = 0; i < numPrimitives; ++i)
    {
        edgeextraction::forEachPrimitiveEdge(indices + i * verticesPerPrimitive, verticesPerPrimitive,
                                             [&out](unsigned int a, unsigned int b) {
                                                 *out++ = a < b ? EdgeKey::toKeyVal(a, b) : EdgeKey::toKeyVal(b, a);
                                             });
    }
    m_edgeKeys.resize(static_cast<size_t>(out - m_edgeKeys.data()));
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

    // Pack (lo, hi) to lo << b | hi with b the bit width of the largest
    // index. At b = 32 the packed key is the key itself, whose signed order
    // flipping the top bit turns into unsigned order.
    unsigned int maxIndex = 0;
    for (int64_t key : m_edgeKeys)
        maxIndex = std::max(maxIndex, static_cast<unsigned int>(static_cast<uint64_t>(key) & 0xffffffffu));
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
    RadixSortMeshEdgeKeys(packed, scratch, 2 * b);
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
    m_numSortedKeys = numUnique;
}

} // namespace zvl
