#include "Database/KROUniqueIDCollector.h"

#include "Foundation/KROIntArray.h"
#include "Foundation/KROResultIDArray.h"

#include "DatabaseTestSupport.h"
#include "../Foundation/EngineTestRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Each value once, in the order first met.
template <class T>
std::vector<T> FirstOccurrences(const std::vector<T>& values)
{
    std::vector<T> out;
    for (const T& v : values)
        if (std::find(out.begin(), out.end(), v) == out.end())
            out.push_back(v);
    return out;
}

} // namespace

TEST(KRUniqueIDCollector, KeepsFirstOccurrencesAtEveryLength)
{
    // Lengths on both sides of the switch from searching the output to
    // hashing, with many repeats, negative ids and a pre-filled output.
    krtest::Lcg rng(11);
    for (int iNumIDs : {0, 1, 31, 32, 33, 34, 100, 3000})
    {
        for (int iRange : {5, 40, 1000})
        {
            std::vector<int> ids;
            for (int i = 0; i < iNumIDs; ++i)
                ids.push_back(static_cast<int>(rng.Next() * iRange));
            KRIntArray aiOut = dbtest::Ints({7, 7, 7});
            {
                KRUniqueIDCollector collector(&aiOut);
                for (int iID : ids)
                    collector.Add(iID);
            }
            EXPECT_EQ(FirstOccurrences(ids), dbtest::Vec(aiOut)) << iNumIDs << " ids in " << iRange;
        }
    }
}

TEST(KRUniqueResultIDCollector, KeepsFirstOccurrencesOfPairs)
{
    krtest::Lcg rng(12);
    for (int iNumIDs : {0, 20, 33, 500})
    {
        std::vector<std::pair<int, int>> pairs;
        for (int i = 0; i < iNumIDs; ++i)
            pairs.emplace_back(static_cast<int>(rng.Next() * 6), static_cast<int>(rng.Next() * 6));
        // Pairs that differ only in the sign of a part must stay apart.
        pairs.emplace_back(-1, 2);
        pairs.emplace_back(1, -2);
        pairs.emplace_back(-1, -2);
        KRResultIDArray aOut;
        aOut.AddGrow(KRResultID(9, 9));
        {
            KRUniqueResultIDCollector collector(&aOut);
            for (const auto& p : pairs)
                collector.Add(KRResultID(p.first, p.second));
        }
        std::vector<std::pair<int, int>> got;
        for (int i = 0; i < aOut.GetNumItems(); ++i)
            got.emplace_back(aOut.Get(i).iID, aOut.Get(i).iSectionID);
        EXPECT_EQ(FirstOccurrences(pairs), got) << iNumIDs;
    }
}
