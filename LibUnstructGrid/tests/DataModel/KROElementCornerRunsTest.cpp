#include "DataModel/KROElementCornerRuns.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "Foundation/KROBaseTypes.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "zvlRef.h"

#include "PartTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace krcornerruns {

using krtest::HexGrid;
using ResultPtr = std::unique_ptr<KRFeatureExtractionResult>;
constexpr int kChunk = KRElementCornerRuns::kChunkSize;

// A deterministic sequence, the same under every standard library.
struct Lcg
{
    uint32_t u;
    uint32_t Next(uint32_t n)
    {
        u = u * 1664525u + 1013904223u;
        return (u >> 8) % n;
    }
};

struct Block
{
    std::vector<int> starts;
    std::vector<int> conn;
};

Block EvenBlock(const std::vector<int>& conn, int p)
{
    Block block;
    block.conn = conn;
    for (size_t s = 0; s < conn.size(); s += static_cast<size_t>(p))
        block.starts.push_back(static_cast<int>(s));
    return block;
}

KRElementCornerRuns Windows(const Block& block, int p)
{
    return KRElementCornerRuns(block.starts.data(), static_cast<int>(block.starts.size()), block.conn.data(),
                               static_cast<int>(block.conn.size()), p);
}

TEST(KRElementCornerRuns, WindowsCoverEveryCornerOfTheirChunk)
{
    // A grid's hexahedra (windows over a few layers), elements over nodes
    // scattered within a hundred or so (the bit set), and over two clusters
    // millions apart (the sort); scattered over millions, a chunk is scanned.
    const HexGrid grid{23, 7, 5};
    Lcg lcg{7};
    std::vector<int> near;
    std::vector<int> far;
    for (int i = 0; i < 8 * 200; ++i)
        near.push_back(static_cast<int>(lcg.Next(100)) + (i / 8) * 5);
    // Two corners near the start of the numbering, two millions on: the
    // span is too wide for the bit set.
    for (int e = 0; e < 300; ++e)
        for (int k = 0; k < 4; ++k)
            far.push_back((k < 2 ? 0 : 3000000) + 2 * e + static_cast<int>(lcg.Next(3)));
    std::vector<int> scattered;
    for (int i = 0; i < 4 * 64; ++i)
        scattered.push_back(static_cast<int>(lcg.Next(4000000)));
    const KRElementCornerRuns scatteredWindows = Windows(EvenBlock(scattered, 4), 4);
    for (int c = 0; c < scatteredWindows.GetNumChunks(); ++c)
        EXPECT_TRUE(scatteredWindows.IsScanned(c)) << "scattered chunk " << c;
    const std::pair<std::string, Block> blocks[] = {
        {"grid", EvenBlock(grid.Connectivity(), 8)}, {"near", EvenBlock(near, 8)}, {"far", EvenBlock(far, 4)}};
    for (const auto& entry : blocks)
    {
        const Block& block = entry.second;
        const int p = entry.first == "far" ? 4 : 8;
        const KRElementCornerRuns windows = Windows(block, p);
        const int n = static_cast<int>(block.starts.size());
        ASSERT_EQ(windows.GetNumChunks(), (n + kChunk - 1) / kChunk) << entry.first;
        int iNumTested = 0;
        for (int c = 0; c < windows.GetNumChunks(); ++c)
        {
            if (windows.IsScanned(c))
                continue;
            ++iNumTested;
            const uint32_t* pBegin = windows.WindowsBegin(c);
            const uint32_t* pEnd = windows.WindowsEnd(c);
            for (const uint32_t* pw = pBegin; pw + 1 < pEnd; ++pw)
                EXPECT_LT(pw[0], pw[1]) << entry.first << " chunk " << c << ": windows ascend";
            for (int e = c * kChunk; e < std::min(n, (c + 1) * kChunk); ++e)
                for (int k = 0; k < p; ++k)
                {
                    const uint32_t uNode = static_cast<uint32_t>(block.conn[static_cast<size_t>(block.starts[e] + k)]);
                    bool bCovered = false;
                    for (const uint32_t* pw = pBegin; pw != pEnd; ++pw)
                        bCovered = bCovered || (uNode >= *pw && uNode < *pw + KRElementCornerRuns::kWindowSize);
                    EXPECT_TRUE(bCovered) << entry.first << " element " << e << " corner " << k;
                }
        }
        EXPECT_EQ(iNumTested, windows.GetNumChunks()) << entry.first;
    }
}

// The windows of a chunk as they are defined: the distinct groups of its
// corners, sorted, each run of r consecutive groups from g covered by
// windows at g, g + 2, ... and, for an odd r above 1, one at g + r - 2; a run
// of one group by a window at g.
std::vector<uint32_t> ReferenceWindows(const Block& block, int p, int c)
{
    std::vector<uint32_t> groups;
    const int n = static_cast<int>(block.starts.size());
    for (int e = c * kChunk; e < std::min(n, (c + 1) * kChunk); ++e)
        for (int k = 0; k < p; ++k)
            groups.push_back(static_cast<uint32_t>(block.conn[static_cast<size_t>(block.starts[e] + k)]) >>
                             KRElementCornerRuns::kGroupShift);
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    std::vector<uint32_t> windows;
    for (size_t i = 0; i < groups.size();)
    {
        size_t j = i + 1;
        while (j < groups.size() && groups[j] == groups[j - 1] + 1)
            ++j;
        const uint32_t g = groups[i];
        const uint32_t r = static_cast<uint32_t>(j - i);
        uint32_t k = 0;
        for (; k + 2 <= r; k += 2)
            windows.push_back((g + k) << KRElementCornerRuns::kGroupShift);
        if (k < r)
            windows.push_back((r > 1 ? g + r - 2 : g) << KRElementCornerRuns::kGroupShift);
        i = j;
    }
    return windows;
}

// Elements of p corners of a grid's cells: the first p nodes of each cell.
Block GridBlock(const HexGrid& grid, int p)
{
    std::vector<int> conn;
    for (int k = 0; k < grid.nz; ++k)
        for (int j = 0; j < grid.ny; ++j)
            for (int i = 0; i < grid.nx; ++i)
            {
                const std::vector<int> cell = grid.Cell(i, j, k);
                conn.insert(conn.end(), cell.begin(), cell.begin() + p);
            }
    return EvenBlock(conn, p);
}

// Elements of a grid's cells with iExtra nodes after their p corners each,
// as elements of more nodes than corners hold them: the starts step by
// p + iExtra.
Block GridBlockWithExtraNodes(const HexGrid& grid, int p, int iExtra)
{
    Block block;
    for (int k = 0; k < grid.nz; ++k)
        for (int j = 0; j < grid.ny; ++j)
            for (int i = 0; i < grid.nx; ++i)
            {
                const std::vector<int> cell = grid.Cell(i, j, k);
                block.starts.push_back(static_cast<int>(block.conn.size()));
                block.conn.insert(block.conn.end(), cell.begin(), cell.begin() + p);
                for (int x = 0; x < iExtra; ++x)
                    block.conn.push_back(cell[static_cast<size_t>(x) % cell.size()]);
            }
    return block;
}

TEST(KRElementCornerRuns, WindowsAreTheLeastCoverOfTheCornersGroups)
{
    // Chunks along the rows of grids (the windows of one chunk moved by the
    // same groups give the next), chunks across the end of a row and of a
    // layer (the numbering jumps), elements of 4, 6 and 8 corners (fewer
    // than eight are read through a mask), scattered corners (collected one
    // by one), and a numbering that runs backwards.
    Lcg lcg{11};
    std::vector<int> scattered;
    for (int i = 0; i < 6 * 200; ++i)
        scattered.push_back(static_cast<int>(lcg.Next(150)) + (i / 6) * 3);
    Block backwards = EvenBlock(HexGrid{21, 5, 4}.Connectivity(), 8);
    // Along a long row, chunks in the middle of runs of chunks moved alike:
    // one corner of one element a node off (in its group and out of it),
    // and one element whose start leaves a gap before it.
    Block nodeOff = GridBlock(HexGrid{200, 3, 2}, 8);
    nodeOff.conn[8 * 70 + 2] += 1;
    Block groupOff = GridBlock(HexGrid{200, 3, 2}, 8);
    groupOff.conn[8 * 90 + 5] += 9;
    Block gap = GridBlock(HexGrid{200, 3, 2}, 8);
    gap.conn.insert(gap.conn.begin() + 8 * 75, {0, 0, 0});
    for (size_t e = 75; e < gap.starts.size(); ++e)
        gap.starts[e] += 3;
    const int iMaxNode = *std::max_element(backwards.conn.begin(), backwards.conn.end());
    for (int& iNode : backwards.conn)
        iNode = iMaxNode - iNode;
    struct Case
    {
        const char* what;
        Block block;
        int p;
    };
    const Case cases[] = {
        {"hexahedra of a long row", GridBlock(HexGrid{200, 3, 2}, 8), 8},
        {"hexahedra of short rows", GridBlock(HexGrid{7, 9, 6}, 8), 8},
        {"hexahedra of rows of a chunk", GridBlock(HexGrid{16, 4, 3}, 8), 8},
        // A chunk holds the end of one row and the start of the next (one
        // jump of the numbering), at every offset in the chunk, and some
        // hold the ends of two rows or of a layer.
        {"hexahedra of rows of twelve", GridBlock(HexGrid{12, 5, 4}, 8), 8},
        {"hexahedra of rows of nine", GridBlock(HexGrid{9, 4, 3}, 8), 8},
        {"four corners, rows of ten", GridBlock(HexGrid{10, 3, 3}, 4), 4},
        {"six corners", GridBlock(HexGrid{37, 5, 3}, 6), 6},
        {"four corners", GridBlock(HexGrid{23, 7, 5}, 4), 4},
        {"scattered", EvenBlock(scattered, 6), 6},
        {"backwards", backwards, 8},
        {"four corners of a long row", GridBlock(HexGrid{200, 3, 2}, 4), 4},
        {"six corners of a long row", GridBlock(HexGrid{150, 2, 2}, 6), 6},
        {"a long row, a corner a node off", nodeOff, 8},
        {"a long row, a corner a group off", groupOff, 8},
        {"a long row, a gap before an element", gap, 8},
        // Elements that hold more nodes than corners.
        {"hexahedra of a long row with extra nodes", GridBlockWithExtraNodes(HexGrid{200, 3, 2}, 8, 12), 8},
        {"four corners of a long row with extra nodes", GridBlockWithExtraNodes(HexGrid{120, 2, 2}, 4, 6), 4},
    };
    for (const Case& c : cases)
    {
        const KRElementCornerRuns windows = Windows(c.block, c.p);
        ASSERT_EQ(windows.GetNumChunks(), (static_cast<int>(c.block.starts.size()) + kChunk - 1) / kChunk) << c.what;
        EXPECT_TRUE(windows.IsComplete()) << c.what;
        for (int chunk = 0; chunk < windows.GetNumChunks(); ++chunk)
        {
            ASSERT_FALSE(windows.IsScanned(chunk)) << c.what << " chunk " << chunk;
            const std::vector<uint32_t> built(windows.WindowsBegin(chunk), windows.WindowsEnd(chunk));
            EXPECT_EQ(built, ReferenceWindows(c.block, c.p, chunk)) << c.what << " chunk " << chunk;
        }
    }
}

// A chunk said to step one node at a time is sixteen elements packed one
// after another whose corner k is the first element's corner k plus the
// element's place in the chunk, vouched for with every corner below its
// last window's end; over grids with whole chunks along a row (where
// the processor lets the build tell them) some chunks are.
TEST(KRElementCornerRuns, ChunksThatStepOneNodeDoSo)
{
    Block nodeOff = GridBlock(HexGrid{200, 3, 2}, 8);
    nodeOff.conn[8 * 37 + 2] += 1;
    struct Case
    {
        const char* what;
        Block block;
        int p;
        bool bSomeStep;
    };
    const Case cases[] = {
        {"hexahedra of a long row", GridBlock(HexGrid{200, 3, 2}, 8), 8, true},
        {"hexahedra of rows of a chunk", GridBlock(HexGrid{16, 4, 3}, 8), 8, true},
        {"hexahedra of rows of twelve", GridBlock(HexGrid{12, 5, 4}, 8), 8, false},
        {"four corners of a long row", GridBlock(HexGrid{200, 3, 2}, 4), 4, true},
        {"a long row, a corner a node off", nodeOff, 8, true},
        {"hexahedra of a long row with extra nodes", GridBlockWithExtraNodes(HexGrid{200, 3, 2}, 8, 12), 8, false},
    };
#if defined(__x86_64__)
    const bool bWide = __builtin_cpu_supports("avx2");
#else
    const bool bWide = false;
#endif
    for (const Case& c : cases)
    {
        const KRElementCornerRuns windows = Windows(c.block, c.p);
        int iNumSteps = 0;
        for (int chunk = 0; chunk < windows.GetNumChunks(); ++chunk)
        {
            if (!windows.StepsOneNode(chunk))
                continue;
            ++iNumSteps;
            ASSERT_FALSE(windows.IsScanned(chunk)) << c.what << " chunk " << chunk;
            const int e0 = chunk * kChunk;
            ASSERT_LT(e0 + kChunk, static_cast<int>(c.block.starts.size())) << c.what << " chunk " << chunk;
            const int s0 = c.block.starts[static_cast<size_t>(e0)];
            uint32_t uMaxCorner = 0;
            for (int j = 0; j < kChunk; ++j)
            {
                ASSERT_EQ(s0 + j * c.p, c.block.starts[static_cast<size_t>(e0 + j)]) << c.what << " chunk " << chunk;
                for (int k = 0; k < c.p; ++k)
                {
                    const int iCorner = c.block.conn[static_cast<size_t>(s0 + j * c.p + k)];
                    ASSERT_EQ(c.block.conn[static_cast<size_t>(s0 + k)] + j, iCorner)
                        << c.what << " chunk " << chunk << " element " << j << " corner " << k;
                    uMaxCorner = std::max(uMaxCorner, static_cast<uint32_t>(iCorner));
                }
            }
            const size_t uiEnd =
                static_cast<size_t>(windows.WindowsEnd(chunk)[-1]) + KRElementCornerRuns::kWindowSize;
            EXPECT_LT(static_cast<size_t>(uMaxCorner), uiEnd) << c.what << " chunk " << chunk;
            EXPECT_TRUE(windows.HoldsCornersBelow(chunk, uiEnd)) << c.what << " chunk " << chunk;
        }
        // The spoilt element's chunk does not step; the chunks around it may.
        if (c.block.conn == nodeOff.conn)
        {
            EXPECT_FALSE(windows.StepsOneNode(37 / kChunk)) << c.what;
        }
        EXPECT_EQ(bWide && c.bSomeStep, iNumSteps > 0) << c.what << ": " << iNumSteps << " chunks step";
    }
}

// A chunk's corners lie below one past its last window; a scanned chunk
// and one whose last window reaches past the side count cannot be read
// unchecked.
TEST(KRElementCornerRuns, CornersBelowTheSideCountStandOnTheLastWindow)
{
    Block block = GridBlock(HexGrid{200, 3, 2}, 8);
    block.conn[8 * 100 + 3] = -2;
    const KRElementCornerRuns windows = Windows(block, 8);
    ASSERT_TRUE(windows.IsScanned(100 / kChunk));
    EXPECT_FALSE(windows.HoldsCornersBelow(100 / kChunk, 1u << 30)) << "a scanned chunk";
    const int c = 3;
    ASSERT_FALSE(windows.IsScanned(c));
    ASSERT_NE(windows.WindowsBegin(c), windows.WindowsEnd(c));
    const size_t uiEnd = static_cast<size_t>(windows.WindowsEnd(c)[-1]) + KRElementCornerRuns::kWindowSize;
    EXPECT_TRUE(windows.HoldsCornersBelow(c, uiEnd)) << "on the last window's end";
    EXPECT_FALSE(windows.HoldsCornersBelow(c, uiEnd - 1)) << "one short of it";
}

TEST(KRElementCornerRuns, ChunksAppendedPieceByPieceEqualTheWholeBuild)
{
    // As a cut builds them range by range and chunk by chunk, over chunks
    // of every kind: along rows, across a layer, spoilt ones between.
    const HexGrid grid{45, 4, 3};
    Block block = GridBlock(grid, 8);
    block.conn[8 * 100 + 3] = -2;    // a negative node: not vouched for
    block.conn[8 * 300 + 5] += 900;  // a corner far off: collected one by one
    const KRElementCornerRuns whole = Windows(block, 8);
    ASSERT_TRUE(whole.IsScanned(100 / kChunk));
    ASSERT_FALSE(whole.IsScanned(300 / kChunk));
    const int n = static_cast<int>(block.starts.size());
    for (const int iStep : {1, 3, 7, 1000})
    {
        KRElementCornerRuns pieces(n, static_cast<int>(block.conn.size()), 8);
        EXPECT_EQ(pieces.GetNumChunks(), 0);
        EXPECT_FALSE(pieces.IsComplete());
        while (!pieces.IsComplete())
            pieces.AppendChunks(block.starts.data(), block.conn.data(), pieces.GetNumChunks() + iStep);
        ASSERT_EQ(pieces.GetNumChunks(), whole.GetNumChunks()) << iStep;
        for (int c = 0; c < whole.GetNumChunks(); ++c)
        {
            EXPECT_EQ(pieces.IsScanned(c), whole.IsScanned(c)) << iStep << " chunk " << c;
            EXPECT_EQ(std::vector<uint32_t>(pieces.WindowsBegin(c), pieces.WindowsEnd(c)),
                      std::vector<uint32_t>(whole.WindowsBegin(c), whole.WindowsEnd(c)))
                << iStep << " chunk " << c;
        }
    }
}

TEST(KRElementCornerRuns, ChunksTheScanCannotVouchForAreScanned)
{
    struct Case
    {
        const char* what;
        std::vector<int> starts;
        std::vector<int> conn;
        bool bScanned;
    };
    // Two tetrahedra per chunk, the second one spoilt.
    const std::vector<int> good = {0, 1, 2, 3, 4, 5, 6, 7};
    const Case cases[] = {
        {"regular", {0, 4}, good, false},
        {"negative start", {0, -1}, good, true},
        {"start past the connectivity", {0, 9}, good, true},
        {"fewer nodes than corners", {0, 5}, good, true},
        {"starts out of order", {4, 0}, good, true},
        {"negative node", {0, 4}, {0, 1, 2, 3, 4, -5, 6, 7}, true},
        {"last element short", {0, 4}, {0, 1, 2, 3, 4, 5, 6}, true},
        // Corners one node on from the element before, as along a grid's row.
        {"nodes stepping by one", {0, 4}, {0, 1, 2, 3, 1, 2, 3, 4}, false},
        {"negative nodes stepping by one", {0, 4}, {-2, -1, 0, 1, -1, 0, 1, 2}, true},
        {"a node stepping past the largest int", {0, 4}, {INT_MAX, 1, 2, 3, INT_MIN, 2, 3, 4}, true},
        // Corners that keep their groups, and a jump of the numbering
        // between the two elements.
        {"nodes within their groups", {0, 4}, {0, 1, 2, 3, 0, 2, 2, 3}, false},
        {"a negative node within its group", {0, 4}, {-2, 0, 3, 5, -2, 1, 3, 5}, true},
        {"nodes after a jump", {0, 4}, {0, 1, 2, 3, 40, 41, 42, 43}, false},
        {"negative nodes after a jump", {0, 4}, {0, 1, 2, 3, -40, -39, -38, -37}, true},
    };
    for (const Case& c : cases)
    {
        const KRElementCornerRuns windows(c.starts.data(), static_cast<int>(c.starts.size()), c.conn.data(),
                                          static_cast<int>(c.conn.size()), 4);
        ASSERT_EQ(windows.GetNumChunks(), 1) << c.what;
        EXPECT_EQ(windows.IsScanned(0), c.bScanned) << c.what;
        // A scanned chunk is always asked of the scan.
        const std::vector<unsigned char> below(64, 0);
        EXPECT_EQ(windows.MayCrossByNodes(0, below.data(), below.size()), c.bScanned) << c.what;
    }
}

TEST(KRElementCornerRuns, AWholeChunkWithASpoiltStartIsScanned)
{
    // Three chunks of a row of hexahedra, the start of element 21 (in the
    // middle chunk, a whole one with a chunk after it) spoilt in turn; the
    // chunks beside it stay vouched for.
    const Block good = GridBlock(HexGrid{40, 1, 1}, 8);
    const int iNumConn = static_cast<int>(good.conn.size());
    struct Case
    {
        const char* what;
        int iStart;
        bool bScanned;
    };
    const Case cases[] = {
        {"unchanged", good.starts[21], false},
        {"negative start", -1, true},
        {"start past the connectivity", iNumConn, true},
        {"start with no room for its corners", iNumConn - 7, true},
        {"element before with fewer nodes than corners", good.starts[20] + 7, true},
        {"start before the element before's", good.starts[20] - 1, true},
    };
    for (const Case& c : cases)
    {
        Block block = good;
        block.starts[21] = c.iStart;
        const KRElementCornerRuns windows = Windows(block, 8);
        ASSERT_EQ(windows.GetNumChunks(), 3) << c.what;
        EXPECT_FALSE(windows.IsScanned(0)) << c.what;
        EXPECT_EQ(windows.IsScanned(1), c.bScanned) << c.what;
        EXPECT_FALSE(windows.IsScanned(2)) << c.what;
    }
}

TEST(KRElementCornerRuns, ChunksOfARowWithNegativeNodesAreScanned)
{
    // Rows of five chunks of elements of four corners, each corner one node
    // on from the element before within a chunk: nodes that pass the
    // largest int in the third chunk (it and the chunks after it hold
    // negative nodes), and a second chunk whose nodes are those of the row
    // less 2^31 (negative, but moved alike from the first chunk's: the
    // same number of groups for every corner).
    struct Case
    {
        const char* what;
        int64_t llFirst;
        int iNegativeChunk;
        bool abScanned[5];
    };
    const Case cases[] = {
        {"nodes stepping past the largest int",
         static_cast<int64_t>(INT_MAX) - 2 * kChunk - 8,
         -1,
         {false, false, true, true, true}},
        {"a chunk of negative nodes", 1000, 1, {false, true, false, false, false}},
    };
    for (const Case& c : cases)
    {
        std::vector<int> conn;
        for (int e = 0; e < 5 * kChunk; ++e)
            for (int k = 0; k < 4; ++k)
            {
                const int64_t llNode = c.llFirst + e + k - (e / kChunk == c.iNegativeChunk ? (int64_t{1} << 31) : 0);
                conn.push_back(static_cast<int>(static_cast<uint32_t>(llNode)));
            }
        const Block block = EvenBlock(conn, 4);
        const KRElementCornerRuns windows = Windows(block, 4);
        ASSERT_EQ(windows.GetNumChunks(), 5) << c.what;
        for (int chunk = 0; chunk < 5; ++chunk)
        {
            EXPECT_EQ(windows.IsScanned(chunk), c.abScanned[chunk]) << c.what << " chunk " << chunk;
            if (!c.abScanned[chunk])
            {
                EXPECT_EQ(std::vector<uint32_t>(windows.WindowsBegin(chunk), windows.WindowsEnd(chunk)),
                          ReferenceWindows(block, 4, chunk))
                    << c.what << " chunk " << chunk;
            }
        }
    }
}

TEST(KRElementCornerRuns, ChunksAnswerFromTheSidesOfTheirWindows)
{
    // One chunk of one tetrahedron over nodes 16 .. 19: its window covers
    // nodes 16 .. 31.
    const std::vector<int> starts = {0};
    const std::vector<int> conn = {16, 17, 18, 19};
    const KRElementCornerRuns windows(starts.data(), 1, conn.data(), 4, 4);
    ASSERT_FALSE(windows.IsScanned(0));
    ASSERT_EQ(windows.WindowsEnd(0) - windows.WindowsBegin(0), 1);
    EXPECT_EQ(*windows.WindowsBegin(0), 16u);
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, unsigned char>> sides;   // changes to all below
        size_t uiNumSides;
        bool bMayCross;
    };
    const Case cases[] = {
        {"all below", {}, 40, false},
        {"all above", {{-1, 1}}, 40, false},
        {"below and undefined", {{17, 2}, {31, 2}}, 40, false},
        {"above and undefined", {{-1, 1}, {16, 2}}, 40, false},
        {"above at the first window byte", {{16, 1}}, 40, true},
        {"above at the last window byte", {{31, 1}}, 40, true},
        {"above just before the window", {{15, 1}}, 40, false},
        {"above just after the window", {{32, 1}}, 40, false},
        {"window ends at the last side", {{31, 1}}, 32, true},
        {"window ends at the last side, one side", {}, 32, false},
        {"window past the last side", {}, 31, true},
    };
    for (const Case& c : cases)
    {
        std::vector<unsigned char> sides(64, 0);
        for (const auto& change : c.sides)
        {
            if (change.first < 0)
                std::fill(sides.begin(), sides.end(), change.second);
            else
                sides[static_cast<size_t>(change.first)] = change.second;
        }
        EXPECT_EQ(windows.MayCrossByNodes(0, sides.data(), c.uiNumSides), c.bMayCross) << c.what;
    }
}

TEST(KRElementCornerRuns, ByteRangesHoldBothSidesOnlyWithBoth)
{
    struct Case
    {
        const char* what;
        size_t uiFirst;
        size_t uiEnd;
        int iAbove;   // position of a side above, -1 none
        int iUndefined;
        bool bBoth;
    };
    const Case cases[] = {
        {"empty", 5, 5, -1, -1, false},
        {"below only", 0, 40, -1, -1, false},
        {"above in a full piece", 0, 40, 3, -1, true},
        {"above in the tail", 0, 40, 39, -1, true},
        {"above just past the end", 0, 40, 40, -1, false},
        {"above just before the start", 3, 40, 2, -1, false},
        {"tail only", 3, 9, 8, -1, true},
        {"undefined beside below", 0, 20, -1, 7, false},
    };
    for (const Case& c : cases)
    {
        std::vector<unsigned char> sides(64, 0);
        if (c.iAbove >= 0)
            sides[static_cast<size_t>(c.iAbove)] = 1;
        if (c.iUndefined >= 0)
            sides[static_cast<size_t>(c.iUndefined)] = 2;
        EXPECT_EQ(KRElementCornerRuns::BytesHoldBothSides(sides.data(), c.uiFirst, c.uiEnd), c.bBoth) << c.what;
        // All above but one below: the same answer with the sides swapped.
        std::vector<unsigned char> swapped(sides);
        for (unsigned char& ub : swapped)
            ub = ub == 2 ? 2 : static_cast<unsigned char>(1 - ub);
        EXPECT_EQ(KRElementCornerRuns::BytesHoldBothSides(swapped.data(), c.uiFirst, c.uiEnd), c.bBoth) << c.what;
    }
}

TEST(KRElementCornerRuns, MaskOfChunksAnswersAsEachChunkDoes)
{
    // Rows of a hundred hexahedra (chunks along a row and across its end), a
    // chunk scanned for a negative node; sides in runs of either side with
    // undefined ones among them, and side counts that leave the last
    // chunks' windows past their end, on it, and within.
    Block block = GridBlock(HexGrid{100, 7, 2}, 8);
    block.conn[8 * 100 + 3] = -2;
    const KRElementCornerRuns windows = Windows(block, 8);
    const int n = windows.GetNumChunks();
    ASSERT_GT(n, 64 + 3);
    ASSERT_TRUE(windows.IsScanned(100 / kChunk));
    const size_t uiLastEnd = static_cast<size_t>(windows.WindowsEnd(n - 1)[-1]) + KRElementCornerRuns::kWindowSize;
    std::vector<unsigned char> sides(uiLastEnd + 1);
    for (size_t i = 0; i < sides.size(); ++i)
        sides[i] = (i / 53) % 3 == 1 ? 1 : 0;
    for (const size_t i : {size_t(40), size_t(700), size_t(1500)})
        sides[i] = 2;
    struct Range
    {
        int iFirst;
        int iEnd;
    };
    const Range ranges[] = {{0, 0}, {0, 1}, {0, 64}, {3, 67}, {n - 64, n}, {n - 5, n}, {17, 18}};
    int aiAnswers[2] = {0, 0};
    for (const size_t uiNumSides : {uiLastEnd, uiLastEnd - 1, sides.size()})
        for (const Range& range : ranges)
        {
            const uint64_t uMask = windows.MayCrossByNodesMask(range.iFirst, range.iEnd, sides.data(), uiNumSides);
            for (int c = range.iFirst; c < range.iEnd; ++c)
            {
                const bool bMay = windows.MayCrossByNodes(c, sides.data(), uiNumSides);
                EXPECT_EQ(bMay, ((uMask >> (c - range.iFirst)) & 1u) != 0)
                    << uiNumSides << " sides, chunks " << range.iFirst << " .. " << range.iEnd << ", chunk " << c;
                ++aiAnswers[bMay ? 1 : 0];
            }
            const int iCount = range.iEnd - range.iFirst;
            EXPECT_EQ(0u, iCount < 64 ? uMask >> iCount : 0u) << "no bit past the chunks asked";
        }
    EXPECT_GT(aiAnswers[0], 0) << "some chunks hold one side only";
    EXPECT_GT(aiAnswers[1], 0) << "some may cross";
    // With the last window ending one byte past the sides the last chunk
    // must be scanned whatever its sides.
    EXPECT_TRUE(((windows.MayCrossByNodesMask(n - 1, n, sides.data(), uiLastEnd - 1)) & 1u) != 0);
}

// ---------------------------------------------------------------------------
// The element block drops its windows with every change they depend on, and
// a cut never keeps anything of the positions or values: a cut after a
// change equals the cut of a part built afresh with the changed data.

std::vector<unsigned int> Triangles(const ResultPtr& pResult)
{
    std::vector<unsigned int> out;
    if (pResult && pResult->trianglesIndices.notNull())
        for (size_t i = 0; i < pResult->trianglesIndices->size(); ++i)
            out.push_back(pResult->trianglesIndices->get(i));
    return out;
}

std::vector<float> Vertices(const ResultPtr& pResult)
{
    std::vector<float> out;
    if (pResult && pResult->vertexArray.notNull())
        for (size_t i = 0; i < pResult->vertexArray->size(); ++i)
        {
            const zvl::Vec3f v = pResult->vertexArray->get(i);
            out.insert(out.end(), {v.x(), v.y(), v.z()});
        }
    return out;
}

void ExpectSame(const ResultPtr& pA, const ResultPtr& pB, const std::string& what)
{
    ASSERT_EQ(pA == nullptr, pB == nullptr) << what;
    EXPECT_EQ(Triangles(pA), Triangles(pB)) << what;
    EXPECT_EQ(Vertices(pA), Vertices(pB)) << what;
}

ResultPtr CutZ(const KRDataFEMPart& part, double z)
{
    KRCutPlaneParameters params;
    params.SetPos(KRVector(0, 0, z));
    params.SetNormal(KRVector(0, 0, 1));
    return ResultPtr(part.ComputeCutPlane(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES, *part.GetNodes(),
                                          nullptr, nullptr, nullptr, KRFEM_RESMAPPING_NODES, nullptr));
}

ResultPtr Iso(const KRDataFEMPart& part, const KRRealArray& field, double fValue)
{
    KRIsoSurfaceParameters params;
    params.SetIsoScalarValue(fValue);
    params.SetIsoScalarID(KRResultID(1, 0));
    params.SetMapScalarID(KRResultID(1, 0));
    return ResultPtr(part.ComputeIsoSurface(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES,
                                            KRFEM_RESMAPPING_UNKNOWN, *part.GetNodes(), &field, nullptr, nullptr,
                                            nullptr, KRFEM_RESMAPPING_NODES, nullptr));
}

// A part over the grid's nodes and a copy of the block's connectivity.
zvl::ref<KRDataFEMPart> FreshPart(const HexGrid& grid, const KRDataFEMElements& block)
{
    KRDataFEMElements* pCopy = block.Clone();
    KRNodes* pNodes = krtest::MakeGridNodes(grid);
    pNodes->ComputeBoundingBox();
    return zvl::ref<KRDataFEMPart>(krtest::MakePart(1, pCopy, pNodes));
}

TEST(KRElementCornerRuns, CutsAfterAChangeOfTheConnectivityEqualFreshCuts)
{
    // A slab of hexahedra over z = 0 .. 1 in a grid of nodes up to z = 4:
    // a cut at z = 3.5 meets it only after elements are moved up there.
    const HexGrid grid{40, 6, 4};
    const HexGrid slab{40, 6, 1};
    struct Change
    {
        const char* what;
        void (*apply)(KRDataFEMElements*, const HexGrid&);
    };
    const Change changes[] = {
        {"SetElementNodes",
         [](KRDataFEMElements* pBlock, const HexGrid& g) {
             const std::vector<int> cell = g.Cell(20, 3, 3);
             pBlock->SetElementNodes(100, 8, cell.data());
         }},
        {"SetElementNode",
         [](KRDataFEMElements* pBlock, const HexGrid& g) {
             for (int k = 0; k < 8; ++k)
                 pBlock->SetElementNode(37, k, g.Cell(5, 2, 3)[static_cast<size_t>(k)]);
         }},
        {"the writable connectivity",
         [](KRDataFEMElements* pBlock, const HexGrid& g) {
             KRIntArray& conn = pBlock->GetElementNodes();
             const std::vector<int> cell = g.Cell(33, 1, 3);
             for (int k = 0; k < 8; ++k)
                 conn.GetDataPtr()[8 * 200 + k] = cell[static_cast<size_t>(k)];
         }},
        {"SetNumElements",
         [](KRDataFEMElements* pBlock, const HexGrid&) {
             // Growing the count leaves the new element's start to be set.
             const int n = pBlock->GetNumElements();
             pBlock->SetNumElements(n + 1);
             pBlock->SetElementStart(n, 8 * n);
         }},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        KRDataFEMElements* pBlock = krtest::MakeHexBlock(slab);
        if (std::string(change.what) == "SetNumElements")
        {
            // The last element lies up in the grid and is left out at first.
            const std::vector<int> cell = grid.Cell(9, 2, 3);
            pBlock->SetElementNodes(slab.NumElements() - 1, 8, cell.data());
            pBlock->SetNumElements(slab.NumElements() - 1);
        }
        KRNodes* pNodes = krtest::MakeGridNodes(grid);
        pNodes->ComputeBoundingBox();
        zvl::ref<KRDataFEMPart> part(krtest::MakePart(1, pBlock, pNodes));
        // The first cuts build the windows; the slab is cut, z = 3.5 not.
        ASSERT_TRUE(CutZ(*part, 0.5)) << change.what;
        ASSERT_FALSE(CutZ(*part, 3.5)) << change.what;
        change.apply(part->GetElements(), grid);
        const ResultPtr pAfter = CutZ(*part, 3.5);
        EXPECT_TRUE(pAfter) << change.what;
        ExpectSame(pAfter, CutZ(*FreshPart(grid, *part->GetElements()), 3.5), change.what);
        ExpectSame(CutZ(*part, 0.5), CutZ(*FreshPart(grid, *part->GetElements()), 0.5), change.what + std::string(" slab"));
    }
}

TEST(KRElementCornerRuns, CutsFollowPositionsAndValuesChangedInPlace)
{
    const HexGrid grid{40, 6, 4};
    KRNodes* pNodes = krtest::MakeGridNodes(grid);
    pNodes->ComputeBoundingBox();
    zvl::ref<KRDataFEMPart> part(krtest::MakePart(1, krtest::MakeHexBlock(grid), pNodes));
    KRRealArray field;
    for (int i = 0; i < pNodes->GetNumNodes(); ++i)
        field.AddGrow(pNodes->Get(i).z);
    ASSERT_FALSE(Iso(*part, field, 10.0));
    ASSERT_FALSE(CutZ(*part, 10.0));
    // Values and positions changed where the windows already were built:
    // one node's value rises past the iso value, one node moves up.
    const int iNode = grid.Node(17, 3, 2);
    field.GetDataPtr()[iNode] = 20.0;
    part->GetNodes()->Set(iNode, KRVector(17, 3, 20));
    part->GetNodes()->ComputeBoundingBox();
    const ResultPtr pIso = Iso(*part, field, 10.0);
    const ResultPtr pCut = CutZ(*part, 10.0);
    EXPECT_TRUE(pIso);
    EXPECT_TRUE(pCut);

    KRNodes* pFreshNodes = krtest::MakeGridNodes(grid);
    pFreshNodes->Set(iNode, KRVector(17, 3, 20));
    pFreshNodes->ComputeBoundingBox();
    zvl::ref<KRDataFEMPart> fresh(krtest::MakePart(1, krtest::MakeHexBlock(grid), pFreshNodes));
    ExpectSame(pIso, Iso(*fresh, field, 10.0), "iso");
    ExpectSame(pCut, CutZ(*fresh, 10.0), "cut");
}

// A block's first whole-part computation builds the windows as its scan
// goes and leaves them to the block: it equals the computations after it,
// and those of a block whose windows were built beforehand.
TEST(KRElementCornerRuns, FirstCutOfAFreshBlockEqualsTheLaterCuts)
{
    const HexGrid grid{37, 11, 9};
    // The distance from a point inside, node by node (node (i, j, k) lies
    // at (i, j, k)).
    KRRealArray field;
    for (int k = 0; k <= grid.nz; ++k)
        for (int j = 0; j <= grid.ny; ++j)
            for (int i = 0; i <= grid.nx; ++i)
                field.AddGrow((KRVector(i, j, k) - KRVector(18.0, 5.0, 4.0)).L2Norm());
    struct Computation
    {
        const char* what;
        ResultPtr (*compute)(const KRDataFEMPart&, const KRRealArray&);
    };
    const Computation computations[] = {
        {"cut", [](const KRDataFEMPart& part, const KRRealArray&) { return CutZ(part, 4.5); }},
        {"oblique cut",
         [](const KRDataFEMPart& part, const KRRealArray&) {
             KRCutPlaneParameters params;
             params.SetPos(KRVector(18.0, 5.0, 4.0));
             params.SetNormal(KRVector(1, 2, 3));
             return ResultPtr(part.ComputeCutPlane(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES,
                                                   *part.GetNodes(), nullptr, nullptr, nullptr,
                                                   KRFEM_RESMAPPING_NODES, nullptr));
         }},
        {"isosurface", [](const KRDataFEMPart& part, const KRRealArray& values) { return Iso(part, values, 4.2); }},
    };
    for (const Computation& computation : computations)
    {
        SCOPED_TRACE(computation.what);
        KRNodes* pNodes = krtest::MakeGridNodes(grid);
        pNodes->ComputeBoundingBox();
        zvl::ref<KRDataFEMPart> fresh(krtest::MakePart(1, krtest::MakeHexBlock(grid), pNodes));
        ASSERT_EQ(nullptr, fresh->GetElements()->GetReadyCornerRuns());
        const ResultPtr pFirst = computation.compute(*fresh, field);
        ASSERT_TRUE(pFirst);
        EXPECT_FALSE(Triangles(pFirst).empty());
        const KRElementCornerRuns* pKept = fresh->GetElements()->GetReadyCornerRuns();
        ASSERT_NE(nullptr, pKept) << "the first computation leaves the windows to the block";
        EXPECT_TRUE(pKept->IsComplete());
        ExpectSame(pFirst, computation.compute(*fresh, field), "second");
        EXPECT_EQ(pKept, fresh->GetElements()->GetReadyCornerRuns()) << "the second one uses them";

        KRNodes* pBuiltNodes = krtest::MakeGridNodes(grid);
        pBuiltNodes->ComputeBoundingBox();
        zvl::ref<KRDataFEMPart> built(krtest::MakePart(1, krtest::MakeHexBlock(grid), pBuiltNodes));
        const KRElementCornerRuns* pBuilt = built->GetElements()->GetCornerRuns();
        ASSERT_NE(nullptr, pBuilt);
        ExpectSame(pFirst, computation.compute(*built, field), "windows built beforehand");
        ASSERT_EQ(pBuilt->GetNumChunks(), pKept->GetNumChunks());
        for (int c = 0; c < pBuilt->GetNumChunks(); ++c)
            ASSERT_EQ(std::vector<uint32_t>(pBuilt->WindowsBegin(c), pBuilt->WindowsEnd(c)),
                      std::vector<uint32_t>(pKept->WindowsBegin(c), pKept->WindowsEnd(c)))
                << "chunk " << c;
    }
}

// An isosurface over rows of whole chunks (their side sums and corners
// above formed sixteen elements at once) with undefined values at some
// nodes on the surface: the elements with an undefined corner are dropped,
// so it equals the isosurface with those elements filtered out instead
// (their values made finite), whose scan takes its candidates' corners one
// by one.
TEST(KRElementCornerRuns, UndefinedValuesInChunksOfARowDropTheirElementsOnly)
{
    const HexGrid grid{64, 5, 4};
    KRNodes* pNodes = krtest::MakeGridNodes(grid);
    pNodes->ComputeBoundingBox();
    zvl::ref<KRDataFEMPart> part(krtest::MakePart(1, krtest::MakeHexBlock(grid), pNodes));
    KRRealArray field;
    for (int k = 0; k <= grid.nz; ++k)
        for (int j = 0; j <= grid.ny; ++j)
            for (int i = 0; i <= grid.nx; ++i)
                field.AddGrow((KRVector(i, j, k) - KRVector(30.0, 2.0, 2.0)).L2Norm());
    const double fIso = 10.3;
    // Nodes on both sides of the surface, in chunks along rows.
    const int aiUndefined[] = {grid.Node(20, 2, 2), grid.Node(40, 2, 1), grid.Node(31, 4, 1), grid.Node(30, 2, 4)};
    KRRealArray withUndefined(field);
    KRRealArray finite(field);
    for (const int iNode : aiUndefined)
    {
        withUndefined.GetDataPtr()[iNode] = KR_UNDEFINED_REAL;
        finite.GetDataPtr()[iNode] = 0.0;
    }
    const std::vector<int> conn = grid.Connectivity();
    std::vector<unsigned char> flags(conn.size() / 8, 4);
    int iNumDropped = 0;
    for (size_t e = 0; e < flags.size(); ++e)
        for (int k = 0; k < 8; ++k)
            if (std::find(std::begin(aiUndefined), std::end(aiUndefined), conn[8 * e + static_cast<size_t>(k)]) !=
                std::end(aiUndefined))
            {
                iNumDropped += flags[e] != 0 ? 1 : 0;
                flags[e] = 0;
            }
    ASSERT_GT(iNumDropped, 4);
    const ResultPtr pDropped = Iso(*part, withUndefined, fIso);
    ASSERT_TRUE(pDropped);
    ASSERT_FALSE(Triangles(pDropped).empty());
    KRIsoSurfaceParameters params;
    params.SetIsoScalarValue(fIso);
    params.SetIsoScalarID(KRResultID(1, 0));
    params.SetMapScalarID(KRResultID(1, 0));
    params.SetElementVisibleMask(4, 4);
    const ResultPtr pFiltered(part->ComputeIsoSurface(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES,
                                                      KRFEM_RESMAPPING_UNKNOWN, *part->GetNodes(), &finite,
                                                      flags.data(), nullptr, nullptr, KRFEM_RESMAPPING_NODES,
                                                      nullptr));
    ExpectSame(pDropped, pFiltered, "undefined corners against filtered elements");
    EXPECT_LT(Triangles(pDropped).size(), Triangles(Iso(*part, field, fIso)).size()) << "some were dropped";
}

} // namespace krcornerruns
