#include "zvlRadixSort.h"

#include <cstddef>
#include <utility>

namespace zvl {

namespace {

const unsigned int kRadixSortMaxDigitBits = 13;

} // namespace

void radixSortKeys(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch, unsigned int firstBit,
                   unsigned int numBits)
{
    const size_t n = keys.size();
    if (n < 2 || numBits == 0) return;
    const unsigned int numPasses = (numBits + kRadixSortMaxDigitBits - 1) / kRadixSortMaxDigitBits;
    const unsigned int digitBits = (numBits + numPasses - 1) / numPasses;
    const size_t numBuckets = size_t(1) << digitBits;
    const uint64_t digitMask = numBuckets - 1;

    // Every pass's histogram from one read of the keys.
    std::vector<size_t> counts(numPasses * numBuckets, 0);
    for (size_t i = 0; i < n; ++i)
    {
        const uint64_t key = keys[i];
        for (unsigned int p = 0; p < numPasses; ++p)
            ++counts[p * numBuckets + ((key >> (firstBit + p * digitBits)) & digitMask)];
    }

    scratch.resize(n);
    uint64_t* src = keys.data();
    uint64_t* dst = scratch.data();
    for (unsigned int p = 0; p < numPasses; ++p)
    {
        size_t* count = counts.data() + p * numBuckets;
        const unsigned int shift = firstBit + p * digitBits;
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

} // namespace zvl
