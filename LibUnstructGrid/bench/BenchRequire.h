#pragma once

// Benchmark steps that report failure through their result (opening,
// building, writing a model or a file): a failed one stops the program with
// the step's text, because figures over a model or a file that was not made
// as meant would mislead. Lookups whose answer may well be "no" are kept from
// the optimiser with benchmark::DoNotOptimize instead.

#include <cstdio>
#include <cstdlib>

#define BENCH_REQUIRE(expr) ::benchRequire(static_cast<bool>(expr), #expr, __FILE__, __LINE__)

inline void benchRequire(bool bOk, const char* pszStep, const char* pszFile, int iLine)
{
    if (bOk)
        return;
    std::fprintf(stderr, "%s:%d: benchmark step failed: %s\n", pszFile, iLine, pszStep);
    std::abort();
}
