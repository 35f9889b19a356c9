// Alone in its process, so that the calls below are the first ones.

#include "kvcalPluginManager.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

TEST(PluginManagerInstance, ConcurrentFirstCallsGetOneManager)
{
    std::vector<kvcal::PluginManager*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = kvcal::PluginManager::instance(); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(std::set<kvcal::PluginManager*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_NE(seen[0], nullptr);
    EXPECT_EQ(kvcal::PluginManager::instance()->calculatorCount(), 0u);
}
