// The core library's log manager as a host listens through it: a
// destination and levels set recursively on "qln" reach every logger the
// kit logs on, also those its libraries ask for only afterwards, and
// loggers asked for later below them. Each test works on a framework
// manager of its own, so the process-wide one stays as it is.

#include "LogTestSupport.h"

#include "qlnLogManager.h"
#include "qlnPtrRef.h"

#include "zvlCodeLocation.h"
#include "zvlLogEvent.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlRef.h"
#include "zvlString.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using zvl::Logger;
using zvl::String;

namespace {

// The loggers the kit's libraries log on.
const char* const s_kitLoggers[] = {
    "qln.comp.UnstructGrid", "qln.comp.UnstructGrid.krf", "qln.comp.UnstructGrid.krfx", "qln.comp.ImportCae",
    "qln.comp.app",          "qln.comp.Export",           "qln.comp.Report",            "qln.comp.Geometry",
    "qln.comp.Plot2d",       "qln.zvl",                   "qln.zvl.unstruct",           "qln.zvl.unstruct.krf",
    "qln.zvl.unstruct.krfx", "qln.zvl.wpx",
};

// What a destination heard: the logger and the level of each event.
std::vector<std::pair<std::string, int>> Heard(const logtest::CaptureDestination& destination)
{
    std::vector<std::pair<std::string, int>> heard;
    for (const zvl::LogEvent& e : destination.events) heard.emplace_back(e.source().toStdString(), e.level());
    return heard;
}

// One line at each level, as the kit's code sends them.
void LogEveryLevel(Logger* logger)
{
    logger->error(String("an error"), ZVL_CODE_LOCATION);
    logger->warning(String("a warning"), ZVL_CODE_LOCATION);
    logger->info(String("an info line"), ZVL_CODE_LOCATION);
    logger->debug(String("a debug line"), ZVL_CODE_LOCATION);
}

} // namespace

// Mended: the kit asked for its loggers when it first logged, after the
// host had set its destination, and they took the root's console and
// warning level instead.
TEST(QlnLogManager, AHostDestinationOnQlnHearsEveryKitLoggerUpToTheLevelSet)
{
    // The highest level set, and the levels heard from each logger.
    const struct
    {
        int level;
        std::vector<int> heard;
    } cases[] = {
        {0, {}}, {1, {1}}, {2, {1, 2}}, {3, {1, 2, 3}}, {4, {1, 2, 3, 4}},
    };
    for (const auto& c : cases)
    {
        const zvl::ref<zvl::LogManager> framework = new zvl::LogManager;
        const qln::PtrRef<qln::LogManager> manager = new qln::LogManager(framework.p());
        ASSERT_EQ(framework.p(), manager->internal_zvlLogManager().p());
        const zvl::ref<logtest::CaptureDestination> host = new logtest::CaptureDestination;
        framework->setLevelRecursive(String("qln"), c.level);
        framework->setDestinationRecursive(String("qln"), host.p());

        std::vector<std::pair<std::string, int>> expected;
        for (const char* name : s_kitLoggers)
        {
            // Asked for the way the kit's code asks, after the host set.
            LogEveryLevel(framework->logger(String(name)));
            for (int level : c.heard) expected.emplace_back(name, level);
        }
        EXPECT_EQ(expected, Heard(*host)) << "level " << c.level;
        // The root is no logger of the kit: it keeps its console and level.
        EXPECT_EQ(2, framework->rootLogger()->level());
        EXPECT_NE(host.p(), framework->rootLogger()->destination());
    }
}

TEST(QlnLogManager, ALevelSetBeforeALoggerExistsHoldsForIt)
{
    const zvl::ref<zvl::LogManager> framework = new zvl::LogManager;
    const qln::PtrRef<qln::LogManager> manager = new qln::LogManager(framework.p());
    const zvl::ref<logtest::CaptureDestination> host = new logtest::CaptureDestination;
    framework->setLevelRecursive(String("qln"), Logger::LL_INFO);
    framework->setDestinationRecursive(String("qln"), host.p());

    // Loggers no one asked for yet, in this order: right below a kit logger
    // (or below one made by the case before) they take what the host set.
    // A logger takes its direct parent's settings alone: below a parent
    // that does not exist, and outside "qln", the root's.
    const struct
    {
        const char* name;
        bool hostSettings;
    } cases[] = {
        {"qln.comp.Report.xml", true},
        {"qln.zvl.unstruct.krfx.blocks", true},
        {"qln.comp.Report.xml.part", true},
        {"qln.comp.Geometry.none.part", false},
        {"qlnx.comp", false},
        {"other", false},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(nullptr, framework->find(String(c.name))) << c.name;
        host->events.clear();
        Logger* logger = framework->logger(String(c.name));
        EXPECT_EQ(c.hostSettings ? Logger::LL_INFO : Logger::LL_WARNING, logger->level()) << c.name;
        EXPECT_EQ(c.hostSettings, logger->destination() == host.p()) << c.name;
        if (!c.hostSettings) continue;
        LogEveryLevel(logger);
        const std::vector<std::pair<std::string, int>> expected = {{c.name, 1}, {c.name, 2}, {c.name, 3}};
        EXPECT_EQ(expected, Heard(*host)) << c.name;
    }
}

TEST(QlnLogManager, MakesTheKitLoggersAfterTheirParentsWithTheManagersSettings)
{
    // A level set on the root before the core library's manager is made
    // (a host's "quiet everything") is what the kit's loggers start from.
    const zvl::ref<zvl::LogManager> framework = new zvl::LogManager;
    framework->rootLogger()->setLevel(0);
    const qln::PtrRef<qln::LogManager> manager = new qln::LogManager(framework.p());
    for (const char* name : {"qln", "qln.comp", "qln.comp.UnstructGrid.krfx", "qln.zvl.unstruct.krf", "qln.zvl.wpx"})
    {
        Logger* logger = framework->find(String(name));
        ASSERT_NE(nullptr, logger) << name;
        EXPECT_EQ(0, logger->level()) << name;
        EXPECT_EQ(framework->rootLogger()->destination(), logger->destination()) << name;
    }
    // Without a framework manager there is nothing to make.
    const qln::PtrRef<qln::LogManager> none = new qln::LogManager(nullptr);
    EXPECT_TRUE(none->internal_zvlLogManager().isNull());
}
