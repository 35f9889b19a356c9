/*
 * Checks the map from integer keys to value numbers in KROIntMultiMap.h against small tables and
 * against a plain scan. Build takes the keys and, optionally, run starts that give each value a
 * stretch of keys; without starts, value v owns key v. Found turns a lookup into a vector and Scan
 * computes the same answer by brute force, so the random test needs no stored results.
 */
#include "Foundation/KROIntMultiMap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

namespace {

std::vector<int> Found(const KRIntMultiMap& map, int iKey)
{
    // Find returns the count and points piValues at the values. The pointer is read only for a
    // positive count, so a miss needs no valid address.
    const int* piValues = nullptr;
    const int iNum = map.Find(iKey, &piValues);
    return iNum > 0 ? std::vector<int>(piValues, piValues + iNum) : std::vector<int>();
}

// What the map stands for: every value whose run holds the key, once per
// entry, ascending.
std::vector<int> Scan(const std::vector<int>& keys, const std::vector<int>* pStarts, int iNumValues, int iKey)
{
    std::vector<int> values;
    for (int v = 0; v < iNumValues; ++v)
    {
        const int iNumKeys = static_cast<int>(keys.size());
        // Without starts each value has the one-key run [v, v + 1). With them a run ends where the
        // next begins, and the last at the key count: starts {0, 4, 6} over 6 keys give [0, 4),
        // [4, 6) and the empty [6, 6).
        const int iStart = pStarts ? (*pStarts)[static_cast<size_t>(v)] : v;
        const int iEnd = pStarts ? (v + 1 < iNumValues ? (*pStarts)[static_cast<size_t>(v) + 1] : iNumKeys) : v + 1;
        if (iStart < 0 || iEnd < iStart || iEnd > iNumKeys)
            continue;
        for (int i = iStart; i < iEnd; ++i)
            if (keys[static_cast<size_t>(i)] == iKey)
                values.push_back(v);
    }
    return values;
}

TEST(KRIntMultiMap, SingleKeysGiveTheirValuesInOrder)
{
    // A dense key range and a scattered one take different layouts.
    for (const std::vector<int>& keys : {std::vector<int>{5, 3, 5, 7}, std::vector<int>{2000000000, -5, 2000000000, 7}})
    {
        KRIntMultiMap map;
        EXPECT_FALSE(map.IsBuilt());
        EXPECT_TRUE(map.Build(keys.data(), 4, nullptr, 4));
        EXPECT_TRUE(map.IsBuilt());
        EXPECT_TRUE(map.IsComplete());
        EXPECT_EQ((std::vector<int>{0, 2}), Found(map, keys[0]));
        EXPECT_EQ(1, map.FindFirst(keys[1]));
        EXPECT_EQ(3, map.FindFirst(7));
        // None of these occurs in either key list. In the dense one, 4 and 6 are gaps inside the
        // range 3 to 7 and 8 lies just past it; INT_MIN and INT_MAX can overflow a plain
        // subtraction of the smallest key.
        for (int iAbsent : {4, 6, 8, -6, INT_MIN, INT_MAX})
            EXPECT_EQ(-1, map.FindFirst(iAbsent)) << iAbsent;
        map.Clear();
        EXPECT_FALSE(map.IsBuilt());
        EXPECT_EQ(-1, map.FindFirst(7));
    }

    KRIntMultiMap empty;
    EXPECT_TRUE(empty.Build(nullptr, 0, nullptr, 0));
    EXPECT_TRUE(empty.IsComplete());
    EXPECT_EQ(-1, empty.FindFirst(0));
}

TEST(KRIntMultiMap, RunsHoldTheirKeysOncePerEntry)
{
    // Value 0 holds 1, 2, 3, 3; value 1 holds 4 and 1; value 2 nothing.
    const std::vector<int> keys = {1, 2, 3, 3, 4, 1};
    const std::vector<int> starts = {0, 4, 6};
    KRIntMultiMap map;
    ASSERT_TRUE(map.Build(keys.data(), 6, starts.data(), 3));
    EXPECT_EQ((std::vector<int>{0, 0}), Found(map, 3));
    EXPECT_EQ((std::vector<int>{0, 1}), Found(map, 1));
    EXPECT_TRUE(Found(map, 5).empty());

    // A run that leaves the keys or runs backwards holds nothing: only
    // value 2 (keys 3, 3, 4, 1) is left.
    const std::vector<int> broken = {0, 7, 2};
    ASSERT_TRUE(map.Build(keys.data(), 6, broken.data(), 3));
    EXPECT_EQ((std::vector<int>{2, 2}), Found(map, 3));
    EXPECT_TRUE(Found(map, 2).empty());

    // Overlapping runs (more entries than keys) are not mapped.
    const std::vector<int> overlapping = {0, 6, 0};
    // Values 0 and 2 both claim [0, 6), 12 entries for 6 keys. The map then counts as built but
    // not complete, so a caller has to read IsComplete before taking a miss as absence.
    EXPECT_FALSE(map.Build(keys.data(), 6, overlapping.data(), 3));
    EXPECT_TRUE(map.IsBuilt());
    EXPECT_FALSE(map.IsComplete());
    EXPECT_TRUE(Found(map, 1).empty());
}

TEST(KRIntMultiMap, MatchesAScanOnRandomRuns)
{
    // The fixed seed repeats the same cases on each run, so a reported case number can be
    // reproduced.
    std::mt19937 rng(7);
    for (int iCase = 0; iCase < 40; ++iCase)
    {
        const int iNumValues = 1 + static_cast<int>(rng() % 60);
        // Dense keys (node indices) in even cases, scattered ones in odd.
        const bool bDense = iCase % 2 == 0;
        std::vector<int> keys;
        std::vector<int> starts;
        for (int v = 0; v < iNumValues; ++v)
        {
            starts.push_back(static_cast<int>(keys.size()));
            const int iRun = static_cast<int>(rng() % 5);
            for (int k = 0; k < iRun; ++k)
                keys.push_back(bDense ? static_cast<int>(rng() % 40)
                                      : static_cast<int>(static_cast<std::int32_t>(rng())) / 4 * (k % 2 ? 1 : -1));
        }
        // Together with bDense this cycles through four combinations: cases 0 and 1 use runs, 2
        // and 3 single keys, each once dense and once scattered.
        const bool bRuns = iCase % 4 < 2;
        KRIntMultiMap map;
        const int iNumKeys = static_cast<int>(keys.size());
        ASSERT_TRUE(map.Build(keys.data(), iNumKeys, bRuns ? starts.data() : nullptr,
                              bRuns ? iNumValues : iNumKeys));
        // Looks up each stored key, plus values that dense keys, limited to 0 to 39, cannot
        // contain.
        std::vector<int> probes = keys;
        probes.insert(probes.end(), {-1, 40, 41, INT_MAX});
        for (int iKey : probes)
            EXPECT_EQ(Scan(keys, bRuns ? &starts : nullptr, bRuns ? iNumValues : iNumKeys, iKey), Found(map, iKey))
                    << "case " << iCase << ", key " << iKey;
    }
}

} // namespace
