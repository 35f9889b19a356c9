/*
 * Runs DebugTimer call sequences and checks the lines they write to stderr. debugTimerLines
 * captures the stream around a callable and splits it at the newlines, so a test can count and
 * match lines one by one. A line holds a running number, then the timer's name and the message if
 * given, then the time; measured times vary, so a regex checks just their form. A timer in a mode
 * other than NORMAL writes nothing and keeps its count at 0.
 */
#include "zvlDebugTimer.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The lines a call sequence writes to the trace output.
template <typename Calls>
std::vector<std::string> debugTimerLines(Calls calls)
{
    testing::internal::CaptureStderr();
    calls();
    std::istringstream output(testing::internal::GetCapturedStderr());
    std::vector<std::string> lines;
    // getline adds no empty entry for the final newline, so the size of the vector is the number
    // of lines written.
    for (std::string line; std::getline(output, line);) lines.push_back(line);
    return lines;
}

} // namespace

TEST(DebugTimer, DisabledTimerWritesNothingAndCountsNothing)
{
    zvl::DebugTimer timer("T", zvl::DebugTimer::DISABLED);
    const std::vector<std::string> lines = debugTimerLines([&] {
        timer.restart("again");
        timer.reportTime("a");
        timer.reportTimeMS(nullptr);
        timer.reportLapTime("b");
        timer.reportLapTimeMS("c");
        timer.echoMessage("num output edges=%d", 7);
    });
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(0u, timer.messageCount());
}

TEST(DebugTimer, AnyModeOtherThanNormalIsDisabled)
{
    zvl::DebugTimer timer("T", static_cast<zvl::DebugTimer::OperationMode>(7));
    EXPECT_FALSE(timer.isActive());
    EXPECT_TRUE(debugTimerLines([&] { timer.reportTime("a"); }).empty());
}

TEST(DebugTimer, FrameworkTimerModeIsDisabled)
{
    EXPECT_EQ(zvl::DebugTimer::DISABLED, zvl::g_debugTimerMode);
}

TEST(DebugTimer, LinesAreNumberedAndCarryNameMessageAndTime)
{
    zvl::DebugTimer timer("DrawableGeoSplitter::split", zvl::DebugTimer::NORMAL);
    // Six calls must give six lines: the MS calls print three decimals and "ms", the other time
    // reports six decimals and "sec". A null message disappears together with its ": ", and
    // restart with a text takes a number like the rest.
    const std::vector<std::string> lines = debugTimerLines([&] {
        timer.reportTimeMS("DONE");
        timer.reportTime(nullptr);
        timer.restart("again");
        timer.reportLapTimeMS("lap");
        timer.reportLapTime(nullptr);
        timer.echoMessage("num output edges=%d", 7);
    });
    // Stops the test here on a wrong count, since the checks below index up to lines[5].
    ASSERT_EQ(6u, lines.size());
    // regex_match has to cover the whole line, so stray text before or after the expected form
    // fails too.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("0: DrawableGeoSplitter::split: DONE: [0-9]+\\.[0-9]{3} ms")))
        << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("1: DrawableGeoSplitter::split: [0-9]+\\.[0-9]{6} sec")))
        << lines[1];
    EXPECT_EQ("2: DrawableGeoSplitter::split: again", lines[2]);
    EXPECT_TRUE(std::regex_match(lines[3], std::regex("3: DrawableGeoSplitter::split: lap: [0-9]+\\.[0-9]{3} ms")))
        << lines[3];
    EXPECT_TRUE(std::regex_match(lines[4], std::regex("4: DrawableGeoSplitter::split: [0-9]+\\.[0-9]{6} sec")))
        << lines[4];
    EXPECT_EQ("5: DrawableGeoSplitter::split: num output edges=7", lines[5]);
    EXPECT_EQ(6u, timer.messageCount());
}

TEST(DebugTimer, UnnamedTimerWithNullMessageWritesNumberAndTimeOnly)
{
    zvl::DebugTimer timer(nullptr, zvl::DebugTimer::NORMAL);
    const std::vector<std::string> lines = debugTimerLines([&] {
        timer.reportTime(nullptr);
        timer.reportTime(nullptr);
        timer.restart(nullptr); // writes nothing and uses no number
        timer.reportTimeMS(nullptr);
    });
    ASSERT_EQ(3u, lines.size());
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("0: [0-9]+\\.[0-9]{6} sec"))) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("1: [0-9]+\\.[0-9]{6} sec"))) << lines[1];
    // Number 2 shows that the null restart used none; otherwise this line would start with 3.
    EXPECT_TRUE(std::regex_match(lines[2], std::regex("2: [0-9]+\\.[0-9]{3} ms"))) << lines[2];
}

TEST(DebugTimer, EchoedTextIsCutAt4000Characters)
{
    zvl::DebugTimer timer("T", zvl::DebugTimer::NORMAL);
    const std::string longText(5000, 'x');
    const std::vector<std::string> lines = debugTimerLines([&] { timer.echoMessage("%s", longText.c_str()); });
    ASSERT_EQ(1u, lines.size());
    // The limit applies to the echoed text alone: with the six characters of "0: T: " the line is
    // 4006 long.
    EXPECT_EQ("0: T: " + std::string(4000, 'x'), lines[0]);
}
