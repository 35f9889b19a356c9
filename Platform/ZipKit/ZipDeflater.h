#pragma once

// Deflates an entry that is whole in memory at a zip level (1 to 9), with
// libdeflate. libdeflate's levels are not zlib's: on the float arrays of
// result files its level 1 is both the quickest and among the smallest,
// while its lazy levels (5 to 9) give more bytes than its greedy ones; on
// integer connectivity and smooth scalars level 4 wins. So a zip level names
// the libdeflate levels to try (ZipDeflater.cpp gives the table and the
// figures it was chosen by), and each entry takes the one that does best on
// it: an entry up to kProbeBytes is deflated at each and the smallest output
// kept (one of up to kSmallBytes also at level 10); a larger one has a slice
// of kProbeBytes from its middle deflated at each, and is deflated whole once,
// at the level that made the slice smallest. Higher zip levels try every
// level a lower one tries, so they never choose a larger output for an entry
// they try whole (and for a larger one, never a larger slice).
//
// The rows differ by what an entry holds, told from its bytes (the entry
// itself, or the slice that decides a larger one): arrays of 32-bit floats,
// arrays of non-negative integer indices below 2^24 (connectivity), or
// anything else. Archives of results are written once and read many times,
// so up to the default zip level the float arrays take level 1 and the
// indices level 6, each alone: together the quickest to deflate and to
// inflate, for a slightly larger archive than the smallest of each row.

#include "ZipBuffer.h"

#include <cstddef>

struct libdeflate_compressor;

class CZipDeflater
{
public:
    // Entries up to this size are tried whole; larger ones by a slice of it.
    static constexpr size_t kProbeBytes = 32768;
    // Entries up to this size (documents, mostly) also try a level of
    // near-optimal parsing, which finds the few bytes the others leave.
    static constexpr size_t kSmallBytes = 4096;
    // The most libdeflate levels a zip level tries.
    static constexpr int kMostLevels = 6;

    CZipDeflater() = default;
    ~CZipDeflater();
    CZipDeflater(const CZipDeflater&) = delete;
    CZipDeflater& operator=(const CZipDeflater&) = delete;

    // What an entry holds, as far as the choice of levels goes.
    enum class Content
    {
        kOther,
        kFloats,
        kIndices,
    };
    // The content of the bytes: kFloats when nearly all of their 32-bit
    // words (little-endian, from pData on) are floats of magnitude 2^-32 to
    // 2^32 or zero and the bytes are not text, kIndices when nearly all are
    // integers from 1 to 2^24 - 1, else kOther (also for fewer than 64
    // bytes).
    static Content ContentOf(const unsigned char* pData, size_t uCount);

    // The libdeflate levels a zip level tries on an entry of uCount bytes
    // of the content, quickest first, into aiLevels; their number. A zip
    // level outside 1 to 9 counts as 6, the default of the archive API.
    static int LevelsFor(int iZipLevel, size_t uCount, int aiLevels[kMostLevels],
                         Content content = Content::kOther);

    // The raw deflate stream of the bytes at the zip level, in output (grown
    // as needed): its size, or 0 when a compressor or the memory for the
    // output cannot be had. *piLevel, when given, receives the libdeflate
    // level it was made at.
    size_t Deflate(const unsigned char* pData, size_t uCount, int iZipLevel, CZipBuffer& output,
                   int* piLevel = nullptr);

private:
    // Made once per level and kept: a compressor's tables made for each
    // small entry would cost more than deflating it. A whole entry is
    // deflated in one call, so none keeps anything of the last one. The
    // near-optimal levels (10 to 12) share one kept compressor, since each
    // takes 8.8 MB; another of them makes it anew.
    libdeflate_compressor* Compressor(int iLevel);
    // The stream at one level, into the buffer grown to the level's bound.
    size_t DeflateAt(int iLevel, const unsigned char* pData, size_t uCount, CZipBuffer& output);

    libdeflate_compressor* m_apCompressors[10] = {};
    libdeflate_compressor* m_pNearOptimal = nullptr;
    int m_iNearOptimalLevel = 0;
    // Where a trial goes, at most a probe's stream: the smallest so far is
    // kept in the output.
    CZipBuffer m_trial;
};
