#pragma once

// An undirected edge between two vertex indices, smaller index first, and its
// 64-bit key: the smaller index in the high 32 bits, the larger in the low
// ones. For indices below 2^31 the integer order of keys is the order by
// smaller index, then larger index; the edge extractors hash, sort and
// deduplicate edges by this key.

#include <cstdint>

namespace zvl {

class EdgeKey
{
public:
    EdgeKey(unsigned int a, unsigned int b) : m_index1(a < b ? a : b), m_index2(a < b ? b : a) {}

    unsigned int index1() const { return m_index1; }
    unsigned int index2() const { return m_index2; }

    bool operator==(const EdgeKey& o) const { return m_index1 == o.m_index1 && m_index2 == o.m_index2; }
    bool operator<(const EdgeKey& o) const
    {
        return m_index1 < o.m_index1 || (m_index1 == o.m_index1 && m_index2 < o.m_index2);
    }

    int64_t toKeyVal() const { return toKeyVal(m_index1, m_index2); }
    static EdgeKey fromkeyVal(int64_t key)
    {
        const uint64_t bits = static_cast<uint64_t>(key);
        return EdgeKey(static_cast<unsigned int>(bits >> 32), static_cast<unsigned int>(bits & 0xffffffffu));
    }

    // The key of the edge lo-hi, lo not above hi: for the extractors' hot
    // loops, which order the pair themselves.
    static int64_t toKeyVal(unsigned int lo, unsigned int hi)
    {
        return static_cast<int64_t>((static_cast<uint64_t>(lo) << 32) | hi);
    }

private:
    unsigned int m_index1;
    unsigned int m_index2;
};

} // namespace zvl
