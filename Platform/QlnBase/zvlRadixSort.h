#pragma once

// A least-significant-digit radix sort of 64-bit keys by a field of their
// bits: a counting pass per digit of at most 13 bits (all digits' counts
// from one read of the keys), and no pass for a digit that every key shares.
// Stable, so keys of one field value keep their order: a field above a
// payload in the low bits sorts the payloads by the field.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvl {

// Sorts keys ascending by the unsigned number that their bits [firstBit,
// firstBit + numBits) hold (numBits at most 64 - firstBit), with scratch
// space that it sizes itself; the result ends in keys.
void radixSortKeys(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch, unsigned int firstBit,
                   unsigned int numBits);

} // namespace zvl
