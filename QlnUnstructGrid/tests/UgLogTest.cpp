// The grid API's log macros: a line reaches its logger's destination up to
// the logger's level, and its message is built only then, so a line that
// is off costs no formatting.

#include "qlnUgLog_p.h"

#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kUgLogTestLogger = "qln.comp.UnstructGrid.logtest";

int g_iBuilt = 0;

zvl::String UgLogBuilt(const char* text)
{
    ++g_iBuilt;
    return zvl::String(text);
}

} // namespace

TEST(UgLog, AMessageIsBuiltAndSentOnlyUpToTheLoggersLevel)
{
    zvl::Logger* logger = zvl::LogManager::instance()->logger(zvl::String(kUgLogTestLogger));
    const int previousLevel = logger->level();
    const zvl::ref<zvl::LogDestination> previous = logger->destination();
    for (int level = 0; level <= 4; ++level)
    {
        const zvl::ref<logtest::CaptureDestination> capture = new logtest::CaptureDestination;
        logger->setDestination(capture.p());
        logger->setLevel(level);
        g_iBuilt = 0;
        QLNUG_LOG_ERROR_ON(kUgLogTestLogger, UgLogBuilt("error"));
        QLNUG_LOG_WARNING_ON(kUgLogTestLogger, UgLogBuilt("warning"));
        QLNUG_LOG_INFO_ON(kUgLogTestLogger, UgLogBuilt("info"));
        QLNUG_LOG_DEBUG_ON(kUgLogTestLogger, UgLogBuilt("debug"));
        const std::vector<std::string> all = {"error", "warning", "info", "debug"};
        std::vector<std::string> heard;
        for (const zvl::LogEvent& e : capture->events)
        {
            heard.push_back(e.message().toStdString());
            EXPECT_EQ(e.level(), static_cast<int>(heard.size())) << e.message().toStdString();
            EXPECT_STREQ(e.location().shortFileName(), "UgLogTest.cpp");
        }
        EXPECT_EQ(heard, std::vector<std::string>(all.begin(), all.begin() + level)) << "level " << level;
        EXPECT_EQ(g_iBuilt, level) << "messages built at level " << level;
    }
    logger->setDestination(previous.p());
    logger->setLevel(previousLevel);
}
