/*
 * Stores part references in a list of vectors and keeps m_partCount equal to the sum of their
 * sizes, which merge() and getAllParts() use to reserve room. Single parts fill the last chunk up
 * to the size hint, whole vectors come in as chunks of their own, and lookups compare raw pointers
 * chunk by chunk. A part may be held more than once, since neither add() looks for it first.
 */
#include "qlnGeoPartCache.h"

#include "qlnGeoPart.h"
#include "zvlAssert.h"

#include <algorithm>

namespace qln {
namespace geo {

PartCache::PartCache() : m_partCount(0), m_vectorSizeHint(65536) {}

PartCache::~PartCache() = default;

bool PartCache::exist(Part* part) const
{
    if (!part)
    {
        ZVL_ASSERT_MSG(part, "Part is NULL");
        return false;
    }
    for (const std::vector<PtrRef<Part>>& chunk : m_cache)
        for (const PtrRef<Part>& held : chunk)
            if (held.p() == part) return true;
    return false;
}

void PartCache::add(Part* part)
{
    if (!part)
    {
        ZVL_ASSERT_MSG(part, "Part is NULL");
        return;
    }
    // Starting empty, a hint of 3 puts seven single parts in chunks of 3, 3 and 1; a hint of 0
    // gives each part its own chunk.
    if (m_cache.empty() || m_cache.back().size() >= m_vectorSizeHint)
    {
        m_cache.emplace_back();
        m_cache.back().reserve(m_vectorSizeHint);
    }
    m_cache.back().push_back(PtrRef<Part>(part));
    ++m_partCount;
}

void PartCache::add(const std::vector<PtrRef<Part>>& parts)
{
    m_cache.push_back(parts);
    m_partCount += parts.size();
}

bool PartCache::remove(Part* part)
{
    if (!part)
    {
        ZVL_ASSERT_MSG(part, "Part is NULL");
        return false;
    }
    for (auto chunk = m_cache.begin(); chunk != m_cache.end(); ++chunk)
    {
        auto found = std::find_if(chunk->begin(), chunk->end(), [part](const PtrRef<Part>& held) { return held.p() == part; });
        if (found == chunk->end()) continue;
        chunk->erase(found);
        --m_partCount;
        // Erasing the chunk invalidates the loop's iterator, so the method has to return right
        // after.
        if (chunk->empty()) m_cache.erase(chunk);
        return true;
    }
    return false;
}

void PartCache::merge()
{
    if (m_cache.size() <= 1) return;
    // List nodes stay in place, so the new front can be filled from the chunks behind it before
    // they are erased.
    m_cache.emplace_front();
    std::vector<PtrRef<Part>>& front = m_cache.front();
    front.reserve(std::max(m_partCount, m_vectorSizeHint));
    for (auto chunk = std::next(m_cache.begin()); chunk != m_cache.end(); ++chunk)
        front.insert(front.end(), chunk->begin(), chunk->end());
    m_cache.erase(std::next(m_cache.begin()), m_cache.end());
    ZVL_ASSERT(m_cache.size() == 1);
    ZVL_ASSERT(m_cache.front().size() == m_partCount);
}

void PartCache::getAllParts(std::vector<PtrRef<Part>>* output) const
{
    if (!output)
    {
        ZVL_ASSERT_MSG(output, "Output vector is NULL");
        return;
    }
    if (m_partCount == 0)
    {
        output->clear();
        return;
    }
    output->reserve(output->size() + m_partCount);
    for (const std::vector<PtrRef<Part>>& chunk : m_cache) output->insert(output->end(), chunk.begin(), chunk.end());
}

} // namespace geo
} // namespace qln
