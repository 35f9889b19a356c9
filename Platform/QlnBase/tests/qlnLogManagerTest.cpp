// The core library's log manager as a host listens through it: a
// destination and levels set recursively on "qln" reach every logger the
// kit logs on, also those its libraries ask for only afterwards, and
// loggers asked for later below them; what a host sets on one component's
// own logger holds for it. Which loggers the kit logs on is read from its
// sources (every "qln.comp..." and "qln.zvl..." text outside the tests),
// so a logger the kit begins to use is held to the manager's list as well.
// Each test works on a framework manager of its own, so the process-wide
// one stays as it is.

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

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using zvl::Logger;
using zvl::String;

namespace {

// The logger names in one source's text: every text in double quotes that
// is "qln.comp" or "qln.zvl" or a name below them (parts of letters,
// digits and underscores, joined by dots).
void LoggerNamesIn(const std::string& text, std::set<std::string>* names)
{
    for (size_t at = text.find("\"qln."); at != std::string::npos; at = text.find("\"qln.", at + 1))
    {
        const size_t end = text.find('"', at + 1);
        if (end == std::string::npos) return;
        const std::string name = text.substr(at + 1, end - at - 1);
        const bool nameChars = std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
        });
        const auto under = [&name](const std::string& base) {
            return name == base || name.compare(0, base.size() + 1, base + ".") == 0;
        };
        const bool wholeParts = name.back() != '.' && name.find("..") == std::string::npos;
        if (nameChars && wholeParts && (under("qln.comp") || under("qln.zvl"))) names->insert(name);
    }
}

// The loggers the kit's libraries, tools and plug-ins name in their
// sources (.h and .cpp), read once: the tests, fuzz harnesses, benchmarks
// and examples name loggers of their own, and build folders hold no
// sources of the kit.
const std::vector<std::string>& KitLoggers()
{
    static const std::vector<std::string> s_names = [] {
        namespace fs = std::filesystem;
        std::set<std::string> names;
        const fs::path top(QLN_SOURCE_DIR);
        std::error_code error;
        fs::recursive_directory_iterator it(top, fs::directory_options::skip_permission_denied, error);
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error))
        {
            const std::string name = it->path().filename().string();
            std::error_code kindError;
            if (it->is_directory(kindError))
            {
                const bool top_level = it.depth() == 0;
                if (name.empty() || name[0] == '.' || name == "tests" || name == "fuzz" || name == "bench" ||
                    (top_level && (name.compare(0, 5, "build") == 0 || name == "examples" || name == "testdata" ||
                                   name == "docs" || name == "scripts")))
                    it.disable_recursion_pending();
                continue;
            }
            const std::string extension = it->path().extension().string();
            if (extension != ".h" && extension != ".cpp") continue;
            std::ifstream file(it->path(), std::ios::binary);
            std::ostringstream text;
            text << file.rdbuf();
            LoggerNamesIn(text.str(), &names);
        }
        return std::vector<std::string>(names.begin(), names.end());
    }();
    return s_names;
}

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
        for (const std::string& name : KitLoggers())
        {
            // Asked for the way the kit's code asks, after the host set.
            LogEveryLevel(framework->logger(String(name.c_str())));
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

// The sources are read: the assertions' logger and a component's are among
// the names, and the scan's own rule takes what is a logger's name alone.
TEST(QlnLogManager, TheKitsLoggersAreReadFromItsSources)
{
    const std::vector<std::string>& names = KitLoggers();
    EXPECT_TRUE(std::find(names.begin(), names.end(), "qln.zvl") != names.end());
    EXPECT_TRUE(std::find(names.begin(), names.end(), "qln.comp.Report") != names.end());
    EXPECT_GE(names.size(), 10u);

    std::set<std::string> found;
    LoggerNamesIn("Logger(\"qln.comp.A.b_2\") \"qln.zvl\" \"qln.zvlx\" \"qln.comp\" \"qln.other\" "
                  "\"qln.comp.x y\" \"qln.zvl.\" \"qln.zvl..a\"",
                  &found);
    EXPECT_EQ((std::set<std::string>{"qln.comp", "qln.comp.A.b_2", "qln.zvl"}), found);
    std::set<std::string> open;
    LoggerNamesIn("\"qln.comp.Export", &open);
    EXPECT_TRUE(open.empty());
}

// Every logger the kit's sources name exists, with its parents, once the
// core library's manager is made: the manager's list misses none.
TEST(QlnLogManager, EveryLoggerTheKitsSourcesNameIsMadeAhead)
{
    const zvl::ref<zvl::LogManager> framework = new zvl::LogManager;
    const qln::PtrRef<qln::LogManager> manager = new qln::LogManager(framework.p());
    for (const std::string& name : KitLoggers())
    {
        EXPECT_NE(nullptr, framework->find(String(name.c_str()))) << name;
        for (size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1))
            EXPECT_NE(nullptr, framework->find(String(name.substr(0, dot).c_str()))) << name << " below " << dot;
    }
}

// A host that listens to one component alone sets its level and
// destination on that component's own logger, before the component first
// logs (a host sets up its logging before it loads anything): what it set
// holds when the component asks for its logger, and no other logger of the
// kit reaches the host's destination.
TEST(QlnLogManager, WhatAHostSetsOnOneComponentsLoggerHoldsWhenTheComponentFirstLogs)
{
    for (const std::string& name : KitLoggers())
    {
        SCOPED_TRACE(name);
        // The others' lines go where the root sends them.
        const zvl::ref<zvl::LogManager> framework = new zvl::LogManager;
        const zvl::ref<logtest::CaptureDestination> elsewhere = new logtest::CaptureDestination;
        framework->rootLogger()->setDestination(elsewhere.p());
        const qln::PtrRef<qln::LogManager> manager = new qln::LogManager(framework.p());
        const zvl::ref<logtest::CaptureDestination> host = new logtest::CaptureDestination;
        framework->setLevelRecursive(String(name.c_str()), Logger::LL_DEBUG);
        framework->setDestinationRecursive(String(name.c_str()), host.p());

        Logger* logger = framework->logger(String(name.c_str()));
        EXPECT_EQ(Logger::LL_DEBUG, logger->level());
        LogEveryLevel(logger);
        const std::vector<std::pair<std::string, int>> expected = {{name, 1}, {name, 2}, {name, 3}, {name, 4}};
        EXPECT_EQ(expected, Heard(*host));
        // The kit's other loggers, outside the one set and below it, keep
        // theirs.
        host->events.clear();
        for (const std::string& other : KitLoggers())
        {
            if (other == name || other.compare(0, name.size() + 1, name + ".") == 0) continue;
            LogEveryLevel(framework->logger(String(other.c_str())));
        }
        EXPECT_TRUE(host->events.empty());
        EXPECT_FALSE(elsewhere->events.empty());
    }
}
