/*
 * Keeps the map from source parts to primitive starts in step when one part is cut out of a merged
 * drawable.
 */
#include "qlnGeoZvlPart_p.h"

namespace qln {
namespace geo {

ZvlPart::ZvlPart(Primitives primitives, const zvl::OpenGLCapabilities& capabilities)
    : m_primitives(primitives), m_capabilities(capabilities)
{
}

ZvlPart::~ZvlPart() = default;

// With {0:0, 1:4, 2:10}, removing key 1 with a count of 6 gives {0:0, 1:4}. An unknown key still
// lowers the larger keys but leaves the starts alone.
void ZvlPart::rekeyAfterRemoval(size_t nqPartIndex, unsigned long long removedCount)
{
    auto removed = nq2zvlMapper.find(nqPartIndex);
    const bool hadKey = removed != nq2zvlMapper.end();
    const unsigned long long removedStart = hadKey ? removed->second : 0;
    std::map<unsigned long long, unsigned long long> rekeyed;
    for (const auto& entry : nq2zvlMapper)
    {
        if (entry.first == nqPartIndex) continue;
        unsigned long long key = entry.first;
        unsigned long long start = entry.second;
        if (key > nqPartIndex) --key;
        if (hadKey && start > removedStart && start >= removedCount) start -= removedCount;
        rekeyed.emplace_hint(rekeyed.end(), key, start);
    }
    nq2zvlMapper.swap(rekeyed);
}

} // namespace geo
} // namespace qln
