/*
 * Checks that a functor receives its whole index range and that empty or reversed ranges visit
 * nothing.
 */
#include "zvlFunctorRange.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Holds a pointer, so the const call operator can record indices and copies of the functor fill
// the same vector.
struct Collect
{
    std::vector<int>* visited;
    void operator()(const zvl::FunctorRange<int>& range) const
    {
        for (int i = range.begin(); i < range.end(); ++i) visited->push_back(i);
    }
};

TEST(FunctorRange, FunctorRunsOnceOverWholeRange)
{
    std::vector<int> visited;
    zvl::runFunctorRange(3, 7, Collect{ &visited });
    EXPECT_EQ(visited, (std::vector<int>{ 3, 4, 5, 6 }));
    visited.clear();
    zvl::runFunctorRange(5, 5, Collect{ &visited });
    zvl::runFunctorRange(5, 2, Collect{ &visited });
    EXPECT_TRUE(visited.empty());
    // A reversed range has size 0, not -3.
    EXPECT_EQ(zvl::FunctorRange<int>(5, 2).size(), 0);
}

} // namespace
