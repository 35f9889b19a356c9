#include "ZipDeflater.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstring>

namespace {

// The libdeflate levels of each zip level, quickest first; 0 ends a row.
//
// Chosen by ZipDeflateLevelsBench on the entries of the whole-database
// export of the VTK peer's model (1.03M nodes, 1M hexahedra, float32 results
// of a smooth field), a release build on one core, best of 3, MB/s of input,
// on a shared machine (load 5 to 9). Each kind's compressed MB at each level:
//
//   kind (MB in)         libdeflate 1      4      6     10     12   zlib 1      4      6      9
//   positions (12.4)              2.268  2.796  2.872  2.190  2.187   2.325  2.759  2.903  3.104
//   connectivity (32.0)          10.49  10.08  10.58  10.63  10.63   10.47  10.45  10.45  10.58
//   scalar s_9 (4.12)             1.544  1.470  1.469  1.446  1.445   1.536  1.468  1.468  1.468
//   vector v_9 (12.4)             2.249  2.801  3.071  2.174  2.173   2.303  2.721  2.778  2.956
//   displaced (12.4)              2.214  2.375  2.715  2.188  2.188   2.216  2.375  2.536  2.567
//   MB/s on positions               389     95     52     12     10     177     91     26      2
//
// libdeflate's lazy levels (5 to 9) give float arrays more bytes than its
// greedy level 1, which is also the quickest and smaller than zlib at every
// level; on integer connectivity and on a smooth scalar field its levels 2
// to 4 win, and level 1 is larger than zlib 1. No single level is smaller
// than zlib everywhere, so each row holds 1 (float arrays) and 4 (indices,
// scalars), and each entry takes the one its probe favours. What the rows
// give, per kind: the level taken, the size over zlib's at the zip level,
// and the kit's MB/s against zlib's:
//
//   kind                 zip 1              zip 4 to 6         zip 7              zip 9
//   positions            1 0.975 387/177    1 0.781 381/26     1 0.795 346/20     1 0.731 288/2
//   connectivity         4 0.963 150/106    4 0.965 145/15     4 0.944 154/10     4 0.953 152/6
//   scalar               4 0.957  93/80     4 1.001  94/41    10 0.985  20/45    11 0.984  12/44
//   vector               1 0.977 378/174    1 0.809 377/22    10 0.781  12/17    12 0.735  10/3
//   displaced            1 0.999 367/197    1 0.873 369/23    10 0.863  14/20    11 0.852  13/9
//   documents (7 KB)    10 1.000  11/55    10 1.000  12/53    10 1.000  12/56    10 1.000   3/56
//   long document       4 0.819 342/600    4 0.980 357/209   10 0.860  29/199   12 0.798   2/114
//   JPEG picture         1 0.998  89/42     1 0.998  95/37    10 0.995  29/37    11 0.995  20/37
//
// (zip 4 to 6 have one row; the figures are zip 6's.) The one kind larger
// than zlib: the smooth scalar at zip 4 to 6, by 0.1 to 0.16 per cent, where
// zlib's lazy matching is matched only by near-optimal parsing (levels 10 to
// 12) at a fifth of the speed; the default export writes 41 MB of such
// scalars, which would take 2 s at level 10 instead of 0.45 s. Levels 7 to 9
// add near-optimal parsing (10, then 11, then 12), which is smaller than
// zlib on every kind; on float arrays it is slower than zlib 7 (12 to 14
// against 17 to 20 MB/s), about as fast as zlib 8 and faster than zlib 9.
// Documents of up to kSmallBytes also try level 10 at every zip level: on a
// few hundred bytes the greedy and lazy levels leave 1 to 4 bytes more than
// zlib, and 4 KB at level 10 take a tenth of a millisecond. The streams
// inflate more slowly than those of libdeflate 6 (what the kit made before
// this table): libdeflate inflates float arrays made at level 1 at 390 to
// 410 MB/s against 410 to 670 (positions 400 against 670, vectors 400
// against 490), and connectivity made at level 4 at 610 against 770 MB/s.
//
// Float arrays and indices have rows of their own (ContentOf tells them),
// chosen for archives written once and read many times by the time to
// deflate and to inflate the export's entries as well as by their size.
// Over the entries of the ten-state export of the same model (BM_ExportRow:
// libdeflate on one core, best of 3, a node and an element block and ten
// states of scalars, vectors and displaced positions, 333 MB; shared
// machine, load 19 to 27), by the level of positions, connectivity,
// scalars, vectors and displaced positions:
//
//   row                  deflate s      inflate s      MB
//   1 4 4 1 1 (before)   1.41 to 1.51   0.736 to 0.780  71.68
//   1 6 1 1 1            1.17 to 1.26   0.722 to 0.750  72.91
//   1 4 1 1 1            1.11 to 1.20   0.743 to 0.757  72.42
//   1 1 1 1 1            0.97 to 1.08   0.736 to 0.764  72.82
//
// The second row inflates quickest (connectivity made at level 6 inflates
// at about 770 MB/s against 610 at level 4) and deflates a sixth quicker
// than the row before it (the scalars at level 1, 390 MB/s against 93, and
// no probes: each content tries one level), for an archive 1.7 per cent
// larger: float arrays at 1 and indices at 6 up to zip 6. From zip 7 on
// both try every level of the general row as well, and the indices 6 too,
// so higher zip levels still try every level a lower one tries.
const int kZipDeflaterLevels[10][CZipDeflater::kMostLevels] = {
    {0},                // 0 stores: never asked for here
    {1, 4},             // 1
    {1, 4},             // 2
    {1, 4},             // 3
    {1, 4},             // 4
    {1, 4},             // 5
    {1, 4},             // 6, the default
    {1, 4, 10},         // 7
    {1, 4, 10, 11},     // 8
    {1, 4, 10, 11, 12}, // 9
};
const int kZipDeflaterFloatLevels[10][CZipDeflater::kMostLevels] = {
    {0}, {1}, {1}, {1}, {1}, {1}, {1}, {1, 4, 10}, {1, 4, 10, 11}, {1, 4, 10, 11, 12},
};
const int kZipDeflaterIndexLevels[10][CZipDeflater::kMostLevels] = {
    {0}, {6}, {6}, {6}, {6}, {6}, {6}, {1, 4, 6, 10}, {1, 4, 6, 10, 11}, {1, 4, 6, 10, 11, 12},
};

// The level small entries try besides their row's.
const int kZipDeflaterSmallLevel = 10;

} // namespace

CZipDeflater::~CZipDeflater()
{
    for (libdeflate_compressor* pCompressor : m_apCompressors) libdeflate_free_compressor(pCompressor);
    libdeflate_free_compressor(m_pNearOptimal);
}

CZipDeflater::Content CZipDeflater::ContentOf(const unsigned char* pData, size_t uCount)
{
    const size_t uWords = uCount / 4;
    if (uCount < 64) return Content::kOther;
    size_t uIndices = 0;
    size_t uFloats = 0;
    size_t uBinaryBytes = 0;
    for (size_t i = 0; i < uWords; ++i)
    {
        const unsigned char* pWord = pData + 4 * i;
        const uint32_t uiWord = static_cast<uint32_t>(pWord[0]) | static_cast<uint32_t>(pWord[1]) << 8 |
                                static_cast<uint32_t>(pWord[2]) << 16 | static_cast<uint32_t>(pWord[3]) << 24;
        uIndices += (uiWord != 0 && uiWord < (1u << 24)) ? 1 : 0;
        // Sign and the top seven exponent bits: 2^-32 to 2^32.
        const uint32_t uiTop = (uiWord >> 24) & 0x7Fu;
        uFloats += ((uiWord & 0x7FFFFFFFu) == 0 || (uiTop >= 0x2Fu && uiTop <= 0x4Fu)) ? 1 : 0;
        for (int b = 0; b < 4; ++b) uBinaryBytes += (pWord[b] >= 0x80 || pWord[b] < 0x09) ? 1 : 0;
    }
    // Nearly all: fifteen words in sixteen.
    if (16 * uIndices >= 15 * uWords) return Content::kIndices;
    // Text has words of the same top bytes (digits, capitals), but hardly a
    // byte beyond ASCII or below the tab.
    if (16 * uFloats >= 15 * uWords && 16 * uBinaryBytes >= 4 * uWords) return Content::kFloats;
    return Content::kOther;
}

int CZipDeflater::LevelsFor(int iZipLevel, size_t uCount, int aiLevels[kMostLevels], Content content)
{
    const int iRow = iZipLevel >= 1 && iZipLevel <= 9 ? iZipLevel : 6;
    const int* piRow = content == Content::kFloats    ? kZipDeflaterFloatLevels[iRow]
                       : content == Content::kIndices ? kZipDeflaterIndexLevels[iRow]
                                                      : kZipDeflaterLevels[iRow];
    int iCount = 0;
    bool bSmallLevel = false;
    while (iCount < kMostLevels && piRow[iCount] != 0)
    {
        bSmallLevel = bSmallLevel || piRow[iCount] == kZipDeflaterSmallLevel;
        aiLevels[iCount] = piRow[iCount];
        ++iCount;
    }
    if (uCount <= kSmallBytes && !bSmallLevel && iCount < kMostLevels) aiLevels[iCount++] = kZipDeflaterSmallLevel;
    return iCount;
}

libdeflate_compressor* CZipDeflater::Compressor(int iLevel)
{
    if (iLevel < 10)
    {
        libdeflate_compressor*& pCompressor = m_apCompressors[iLevel];
        if (!pCompressor) pCompressor = libdeflate_alloc_compressor(iLevel);
        return pCompressor;
    }
    if (m_pNearOptimal && m_iNearOptimalLevel != iLevel)
    {
        libdeflate_free_compressor(m_pNearOptimal);
        m_pNearOptimal = nullptr;
    }
    if (!m_pNearOptimal)
    {
        m_pNearOptimal = libdeflate_alloc_compressor(iLevel);
        m_iNearOptimalLevel = iLevel;
    }
    return m_pNearOptimal;
}

size_t CZipDeflater::DeflateAt(int iLevel, const unsigned char* pData, size_t uCount, CZipBuffer& output)
{
    libdeflate_compressor* pCompressor = Compressor(iLevel);
    unsigned char* pubOutput =
        pCompressor ? output.Room(libdeflate_deflate_compress_bound(pCompressor, uCount)) : nullptr;
    // The bound is the compressor's own: no output that fits it fails.
    return pubOutput ? libdeflate_deflate_compress(pCompressor, pData, uCount, pubOutput, output.Size()) : 0;
}

size_t CZipDeflater::Deflate(const unsigned char* pData, size_t uCount, int iZipLevel, CZipBuffer& output,
                             int* piLevel)
{
    int aiLevels[kMostLevels];
    if (uCount <= kProbeBytes)
    {
        const int iLevels = LevelsFor(iZipLevel, uCount, aiLevels, ContentOf(pData, uCount));
        // Small enough to try whole: the smallest stream so far stays in
        // the output, the next trial goes to the trial buffer and is copied
        // over it when smaller (a few kilobytes). On a tie the quicker
        // level's stream is kept.
        size_t uBest = DeflateAt(aiLevels[0], pData, uCount, output);
        int iBest = aiLevels[0];
        for (int i = 1; i < iLevels && uBest != 0; ++i)
        {
            const size_t uTrial = DeflateAt(aiLevels[i], pData, uCount, m_trial);
            if (uTrial != 0 && uTrial < uBest)
            {
                std::memcpy(output.Data(), m_trial.Data(), uTrial);
                uBest = uTrial;
                iBest = aiLevels[i];
            }
        }
        if (piLevel) *piLevel = iBest;
        return uBest;
    }
    // The slice from the middle: the start of an array is often its
    // plainest part (a first layer of nodes, a first row of elements). It
    // starts on a word of the entry, so that it tells the entry's content.
    const unsigned char* pubSlice = pData + ((uCount - kProbeBytes) / 2 & ~size_t(3));
    const int iLevels = LevelsFor(iZipLevel, uCount, aiLevels, ContentOf(pubSlice, kProbeBytes));
    int iBest = aiLevels[0];
    size_t uBest = 0;
    for (int i = 0; i < iLevels && iLevels > 1; ++i)
    {
        const size_t uTrial = DeflateAt(aiLevels[i], pubSlice, kProbeBytes, m_trial);
        if (uTrial != 0 && (uBest == 0 || uTrial < uBest))
        {
            uBest = uTrial;
            iBest = aiLevels[i];
        }
    }
    if (piLevel) *piLevel = iBest;
    return DeflateAt(iBest, pData, uCount, output);
}
