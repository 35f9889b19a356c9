/*
 * Holds the setting in one atomic flag, off at start; relaxed access means it orders no other
 * memory operations.
 */
#include "zvlChecksumPolicy.h"

#include <atomic>

namespace zvl {

namespace {
std::atomic<bool> s_bEveryChecksumMatches{false};
}

bool ChecksumPolicy::takesEveryChecksumAsMatching()
{
    return s_bEveryChecksumMatches.load(std::memory_order_relaxed);
}

void ChecksumPolicy::takeEveryChecksumAsMatching(bool bOn)
{
    s_bEveryChecksumMatches.store(bOn, std::memory_order_relaxed);
}

} // namespace zvl
