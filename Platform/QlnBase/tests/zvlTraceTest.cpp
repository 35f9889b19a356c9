/*
 * Checks the exact stderr text: a newline ends each call, a lone text keeps its percent sign, null
 * prints an empty line.
 */
#include "zvlTrace.h"

#include <gtest/gtest.h>

namespace {

TEST(Trace, TraceWritesOneLinePerCall)
{
    testing::internal::CaptureStderr();
    zvl::Trace::show("plain 100% text");
    zvl::Trace::show("num output edges=%d", 7);
    zvl::Trace::show("%s: %.3f ms", "T", 12.5);
    zvl::Trace::show(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "plain 100% text\nnum output edges=7\nT: 12.500 ms\n\n");
}

} // namespace
