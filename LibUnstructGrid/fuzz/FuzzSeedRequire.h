#pragma once

// The seed writers build their archives and files through calls that report
// failure through their result: a failed one stops the writer with the
// step's text, so that a corpus is never left with a seed that was not
// written as meant.

#include <cstdio>
#include <cstdlib>

#define SEED_REQUIRE(expr) ::fuzzSeedRequire(static_cast<bool>(expr), #expr, __FILE__, __LINE__)

inline void fuzzSeedRequire(bool bOk, const char* pszStep, const char* pszFile, int iLine)
{
    if (bOk)
        return;
    std::fprintf(stderr, "%s:%d: seed step failed: %s\n", pszFile, iLine, pszStep);
    std::abort();
}
