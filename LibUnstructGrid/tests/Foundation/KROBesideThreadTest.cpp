#include "Foundation/KROBesideThread.h"
#include "Foundation/KROProcessCores.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

// The cores the test may run on, counted as the system tells them.
int CoresOfThisProcess()
{
#if defined(__linux__)
    cpu_set_t aCpus;
    CPU_ZERO(&aCpus);
    if (sched_getaffinity(0, sizeof(aCpus), &aCpus) == 0)
        return CPU_COUNT(&aCpus);
#endif
    const unsigned uiCores = std::thread::hardware_concurrency();
    return uiCores > 0 ? static_cast<int>(uiCores) : 1;
}

TEST(KRBesideThread, CountsTheCoresThisProcessMayRunOn)
{
    EXPECT_EQ(CoresOfThisProcess(), static_cast<int>(KRProcessCores()));
}

// The work runs once, beside the caller where a second core is there (on a
// thread of its own), its results seen after the join, whether the caller
// joins or the object's end does, and however often the caller joins.
TEST(KRBesideThread, RunsTheWorkOnceAndHandsItsResultsOverAtTheJoin)
{
    const bool bBeside = CoresOfThisProcess() > 1;
    for (const bool bExplicitJoin : {false, true})
    {
        int iRuns = 0;
        std::vector<int> aiValues;
        std::thread::id ranOn;
        {
            KRBesideThread beside([&] {
                ++iRuns;
                ranOn = std::this_thread::get_id();
                for (int i = 0; i < 100000; ++i)
                    aiValues.push_back(3 * i);
            });
            EXPECT_EQ(bBeside, beside.RunsBeside()) << bExplicitJoin;
            if (bExplicitJoin)
            {
                beside.Join();
                beside.Join();
                EXPECT_EQ(1, iRuns);
            }
        }
        EXPECT_EQ(1, iRuns) << bExplicitJoin;
        EXPECT_EQ(bBeside, ranOn != std::this_thread::get_id()) << bExplicitJoin;
        ASSERT_EQ(100000u, aiValues.size()) << bExplicitJoin;
        EXPECT_EQ(3 * 99999, aiValues.back()) << bExplicitJoin;
    }
}

// No work starts no thread; an exception leaving the work goes no further
// than the work (neither out of the join nor out of the thread).
TEST(KRBesideThread, NeedsNoWorkAndDropsWhatTheWorkThrows)
{
    KRBesideThread none{std::function<void()>()};
    EXPECT_FALSE(none.RunsBeside());
    none.Join();

    int iReached = 0;
    KRBesideThread throwing([&] {
        ++iReached;
        throw std::runtime_error("the work failed");
    });
    throwing.Join();
    EXPECT_EQ(1, iReached);
}

} // namespace
