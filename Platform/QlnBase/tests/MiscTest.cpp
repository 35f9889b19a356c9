/*
 * Tests for small zvl helpers: marker constants, the three-state value, range functors, colour
 * conversion, the timer and trace output. The tests share no state and can run in any order. Most
 * pin exact results, while the timer test checks only order and a generous bound, as real
 * durations vary.
 */
#include "zvlColor4.h"
#include "zvlConstants.h"
#include "zvlFunctorRange.h"
#include "zvlTimer.h"
#include "zvlTriState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

TEST(MiscTest, UndefinedMarkersAreTheLargestValues)
{
    EXPECT_EQ(zvl::UNDEFINED_UINT, 0xFFFFFFFFu);
    EXPECT_EQ(zvl::UNDEFINED_SIZE_T, std::numeric_limits<size_t>::max());
}

TEST(MiscTest, TriStateValues)
{
    EXPECT_EQ(static_cast<int>(zvl::TriState(0)), 0);
    EXPECT_EQ(static_cast<int>(zvl::TS_TRUE), 1);
    // False is 2, not 0, so a plain non-zero test cannot tell it from true.
    EXPECT_EQ(static_cast<int>(zvl::TS_FALSE), 2);
}

struct Collect
{
    // Not owned. Being a pointer, it lets the const call operator append, and copies of the
    // functor fill the same vector.
    std::vector<int>* visited;
    void operator()(const zvl::FunctorRange<int>& range) const
    {
        for (int i = range.begin(); i < range.end(); ++i) visited->push_back(i);
    }
};

TEST(MiscTest, FunctorRunsOnceOverWholeRange)
{
    std::vector<int> visited;
    zvl::runFunctorRange(3, 7, Collect{ &visited });
    // The end is exclusive: 3 to 7 visits four values.
    EXPECT_EQ(visited, (std::vector<int>{ 3, 4, 5, 6 }));
    visited.clear();
    zvl::runFunctorRange(5, 5, Collect{ &visited });
    zvl::runFunctorRange(5, 2, Collect{ &visited });
    EXPECT_TRUE(visited.empty());
    // A reversed range counts as empty, its size being 0 and not 2 - 5 = -3.
    EXPECT_EQ(zvl::FunctorRange<int>(5, 2).size(), 0);
}

TEST(MiscTest, ColorConversions)
{
    struct Case { float value; unsigned char byte; };
    // Scaling by 255 truncates: 0.5 gives 127.5 and becomes 127, 0.999 gives 254.745 and becomes
    // 254.
    const Case cases[] = { { 0.0f, 0 }, { 1.0f, 255 }, { 0.5f, 127 }, { 0.999f, 254 } };
    for (const Case& c : cases)
    {
        const zvl::Color4ub b(zvl::Color4f(c.value, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(b.r(), c.byte) << c.value;
        EXPECT_EQ(b.a(), 255);
    }
    // The way back divides by 255, so 51 becomes 0.2.
    const zvl::Color4f f(zvl::Color4ub(255, 0, 51, 255));
    EXPECT_EQ(f, zvl::Color4f(1.0f, 0.0f, 0.2f, 1.0f));
    EXPECT_EQ(zvl::Color4f().a(), 1.0f);
    EXPECT_EQ(zvl::Color4ub().a(), 255);
}

TEST(MiscTest, TimerCountsForward)
{
    zvl::Timer timer;
    const double first = timer.lapTime();
    const double elapsed = timer.elapsedTime();
    EXPECT_GE(first, 0.0);
    // Read after the lap and counted from the same start, so it cannot be smaller.
    EXPECT_GE(elapsed, first);
    timer.restart();
    EXPECT_GE(timer.elapsedTime(), 0.0);
    EXPECT_LE(timer.elapsedTime(), elapsed + 60.0);
}

} // namespace

#include "zvlTrace.h"

namespace {

TEST(MiscTest, TraceWritesOneLinePerCall)
{
    testing::internal::CaptureStderr();
    // With no further arguments the percent sign must come out literally.
    zvl::Trace::show("plain 100% text");
    zvl::Trace::show("num output edges=%d", 7);
    zvl::Trace::show("%s: %.3f ms", "T", 12.5);
    // Null text still ends its line, which accounts for the last bare newline expected below.
    zvl::Trace::show(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "plain 100% text\nnum output edges=7\nT: 12.500 ms\n\n");
}

} // namespace
