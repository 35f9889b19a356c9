/*
 * Follows a message from the LogManager that finds or creates loggers by dotted name, through the
 * level check in Logger, to the destination that receives a LogEvent; Mutex and AtomicCounter are
 * tested at the end. freshManager gives a test its own manager, so changed levels and destinations
 * stay out of the process-wide one; the instance test does swap that one and puts it back.
 * Managers hand out plain Logger pointers, so a test holds the manager's ref while it uses them.
 * CaptureDestination keeps events for inspection, and console output is read from captured stderr.
 */
#include "LogTestSupport.h"

#include "zvlAssert.h"
#include "zvlAtomicCounter.h"
#include "zvlCodeLocation.h"
#include "zvlLogDestinationConsole.h"
#include "zvlLogEvent.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlMutex.h"
#include "zvlRef.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using zvl::CodeLocation;
using zvl::LogManager;
using zvl::Logger;
using zvl::String;

namespace {

zvl::ref<LogManager> freshManager()
{
    return zvl::ref<LogManager>(new LogManager);
}

std::string text(const String& s)
{
    // The characters are copied within this statement, so nothing points into the UTF-8 buffer
    // afterwards.
    return std::string(s.toUtf8().ptr());
}

} // namespace

TEST(LogManager, FreshManagerHoldsRootWithConsoleAtWarning)
{
    zvl::ref<LogManager> m = freshManager();
    // The empty name is the name of the root logger, so this lookup and rootLogger() must give the
    // same object.
    Logger* root = m->find(String());
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(root, m->rootLogger());
    EXPECT_TRUE(root->name().isEmpty());
    EXPECT_EQ(2, root->level());
    ASSERT_NE(nullptr, root->destination());
    EXPECT_EQ("Console", text(root->destination()->targetName()));
    EXPECT_TRUE(root->isErrorEnabled());
    EXPECT_TRUE(root->isWarningEnabled());
    EXPECT_FALSE(root->isInfoEnabled());
    EXPECT_FALSE(root->isDebugEnabled());
    // find() does not create what it misses; logger() does.
    EXPECT_EQ(nullptr, m->find(String("qln")));
}

TEST(LogManager, NewLoggerTakesDirectParentSettingsOnly)
{
    zvl::ref<LogManager> m = freshManager();
    zvl::ref<logtest::CaptureDestination> capture = new logtest::CaptureDestination;

    Logger* comp = m->logger(String("qln.comp"));
    comp->setLevel(4);
    comp->setDestination(capture.p());

    // The direct parent "qln.comp.Report" does not exist: the root's settings.
    Logger* xml = m->logger(String("qln.comp.Report.xml"));
    EXPECT_EQ(2, xml->level());
    EXPECT_EQ(m->rootLogger()->destination(), xml->destination());
    // Creating the xml logger must not have created the missing level between it and "qln.comp".
    EXPECT_EQ(nullptr, m->find(String("qln.comp.Report")));

    // The direct parent "qln.comp" does exist here, so level 4 and the capture are taken over
    // instead of the root's 2 and console.
    Logger* report = m->logger(String("qln.comp.Report"));
    EXPECT_EQ(4, report->level());
    EXPECT_EQ(capture.p(), report->destination());
    EXPECT_EQ(report, m->logger(String("qln.comp.Report")));

    report->setLevel(1);
    // Settings are copied when a logger is made: child starts with 1 from report and keeps it
    // after report moves on to 3.
    Logger* child = m->logger(String("qln.comp.Report.x"));
    EXPECT_EQ(1, child->level());
    report->setLevel(3);
    EXPECT_EQ(1, child->level());
    EXPECT_EQ(String("qln.comp.Report.x"), child->name());
}

TEST(LogManager, RecursiveSettersCoverTheSubtree)
{
    struct Case { const char* base; std::vector<bool> changed; };   // root, qln.zvl, qln.zvl.unstruct, qln.zvlx, other
    // A base covers itself and the names that continue it after a dot. "qln.zvl" therefore leaves
    // "qln.zvlx" alone although it is a prefix of it, and "q" covers nothing. "qln" works without
    // a logger of that name, and the empty base covers the whole tree.
    const Case cases[] = {
        {"qln.zvl", {false, true, true, false, false}},
        {"qln.zvl.unstruct", {false, false, true, false, false}},
        {"", {true, true, true, true, true}},
        {"qln", {false, true, true, true, false}},
        {"q", {false, false, false, false, false}},
    };
    const char* names[] = {"", "qln.zvl", "qln.zvl.unstruct", "qln.zvlx", "other"};
    for (const Case& c : cases)
    {
        zvl::ref<LogManager> m = freshManager();
        // The loggers must exist before the setters run: one made later would copy its parent's
        // settings, and the table would no longer show what the setters reached.
        for (const char* name : names) m->logger(String(name));
        zvl::ref<logtest::CaptureDestination> capture = new logtest::CaptureDestination;
        m->setLevelRecursive(String(c.base), 4);
        m->setDestinationRecursive(String(c.base), capture.p());
        for (size_t i = 0; i < 5; ++i)
        {
            Logger* logger = m->find(String(names[i]));
            EXPECT_EQ(c.changed[i] ? 4 : 2, logger->level()) << c.base << " / " << names[i];
            EXPECT_EQ(c.changed[i], logger->destination() == capture.p()) << c.base << " / " << names[i];
        }
    }
}

TEST(LogManager, ParentNames)
{
    struct Case { const char* child; const char* parent; };
    // The name is cut at its last dot. ".a" has nothing before the dot and "a" has no dot, so both
    // lead to the root; the root's own empty name gives the empty name again.
    const Case cases[] = {{"a.b.c", "a.b"}, {"a", ""}, {"", ""}, {".a", ""}, {"a.", "a"}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(String(c.parent), LogManager::nameOfParentLogger(String(c.child))) << c.child;
    }
}

TEST(LogManager, ProcessWideInstanceIsReplaceable)
{
    // This ref keeps the first manager alive while others take its place, so that it can be put
    // back at the end.
    zvl::ref<LogManager> original = LogManager::instance();
    ASSERT_TRUE(original.notNull());
    EXPECT_EQ(original.p(), LogManager::instance());

    zvl::ref<LogManager> mine = freshManager();
    LogManager::setInstance(mine.p());
    EXPECT_EQ(mine.p(), LogManager::instance());

    LogManager::shutdownInstance();
    // instance() makes a new manager after a shutdown. mine and original are still held here, so
    // their addresses cannot be reused and the two inequalities prove that it is another object.
    LogManager* fresh = LogManager::instance();
    EXPECT_NE(mine.p(), fresh);
    EXPECT_NE(original.p(), fresh);

    // Later code in this process logs through instance(), so the first manager has to return.
    LogManager::setInstance(original.p());
    EXPECT_EQ(original.p(), LogManager::instance());
}

TEST(Logger, LevelDecidesWhatPasses)
{
    // Events that reach the destination for error, warning, info, debug, infoForced.
    struct Case { int level; std::vector<int> passed; };
    // The numbers are event levels: 1 error, 2 warning, 3 info, 4 debug. The last 3 in each row is
    // infoForced, which passes even at level 0. Level 3 therefore shows 3 twice, and at level 4
    // debug's 4 stands between the two.
    const Case cases[] = {
        {0, {3}},
        {1, {1, 3}},
        {2, {1, 2, 3}},
        {3, {1, 2, 3, 3}},
        {4, {1, 2, 3, 4, 3}},
    };
    for (const Case& c : cases)
    {
        zvl::ref<logtest::CaptureDestination> capture = new logtest::CaptureDestination;
        zvl::ref<Logger> logger = new Logger(String("t.x"), c.level, capture.p());
        const CodeLocation here = ZVL_CODE_LOCATION;
        logger->error(String("e"), here);
        logger->warning(String("w"), here);
        logger->info(String("i"), here);
        logger->debug(String("d"), here);
        logger->infoForced(String("f"));
        std::vector<int> levels;
        for (const zvl::LogEvent& e : capture->events) levels.push_back(e.level());
        EXPECT_EQ(c.passed, levels) << c.level;
    }
}

TEST(Logger, EventCarriesNameMessageAndLocation)
{
    zvl::ref<logtest::CaptureDestination> capture = new logtest::CaptureDestination;
    zvl::ref<Logger> logger = new Logger(String("qln.comp.app"), 2, capture.p());
    logger->error(String("boom"), CodeLocation("src/a/b.cpp", "void f()", "f", 12));
    logger->warning(String("plain"));
    ASSERT_EQ(2u, capture->events.size());

    // Refers into the capture's vector, so nothing more may be captured while e is in use: growth
    // could move the events.
    const zvl::LogEvent& e = capture->events[0];
    EXPECT_EQ(String("qln.comp.app"), e.source());
    EXPECT_EQ(String("boom"), e.message());
    EXPECT_EQ(Logger::LL_ERROR, e.level());
    EXPECT_STREQ("src/a/b.cpp", e.location().fileName());
    EXPECT_STREQ("b.cpp", e.location().shortFileName());
    EXPECT_STREQ("void f()", e.location().functionName());
    EXPECT_STREQ("f", e.location().shortFunctionName());
    EXPECT_EQ(12, e.location().lineNumber());
    // The warning was given no location, which reads as line -1.
    EXPECT_EQ(-1, capture->events[1].location().lineNumber());

    // A default event has level error and an empty source; assignment must replace message and
    // location as well.
    zvl::LogEvent copy;
    EXPECT_EQ(Logger::LL_ERROR, copy.level());
    EXPECT_TRUE(copy.source().isEmpty());
    copy = e;
    EXPECT_EQ(String("boom"), copy.message());
    EXPECT_EQ(12, copy.location().lineNumber());

    // Without destination messages are dropped quietly.
    logger->setDestination(nullptr);
    EXPECT_NO_THROW(logger->error(String("lost")));
}

TEST(CodeLocation, NullPointersReadAsEmpty)
{
    const CodeLocation none(nullptr, nullptr, nullptr, 3);
    EXPECT_STREQ("", none.fileName());
    EXPECT_STREQ("", none.shortFileName());
    EXPECT_STREQ("", none.functionName());
    EXPECT_STREQ("", none.shortFunctionName());
    const CodeLocation def;
    EXPECT_STREQ("", def.fileName());
    EXPECT_EQ(-1, def.lineNumber());
    // The short name is what follows the last slash: the whole text when there is none, and
    // nothing for "dir/".
    EXPECT_STREQ("name.cpp", CodeLocation("name.cpp", "", "", 1).shortFileName());
    EXPECT_STREQ("", CodeLocation("dir/", "", "", 1).shortFileName());
}

TEST(LogDestinationConsole, LineLayout)
{
    // These two test the one-byte output: U+00E9 comes out as the byte E9, while U+20AC does not
    // fit into a byte and is printed as '?'.
    const String euro = String(L"x\u20ACy");
    const String eAcute = String(L"caf\u00E9");
    struct Case { Logger::Level level; String message; CodeLocation location; std::string expected; };
    // Errors add a -func and a -file line, each left out when its text is empty; a known file with
    // line -1 still prints "(-1)". The warning row has a full location but prints none of it.
    // Level 7 is no named level and yields a bare newline, without the message.
    const Case cases[] = {
        {Logger::LL_ERROR, String("boom"), CodeLocation("src/a/b.cpp", "void f()", "f", 12),
         "ERROR: boom\n        -func: void f()\n        -file: b.cpp(12)\n"},
        {Logger::LL_ERROR, String("bare"), CodeLocation(), "ERROR: bare\n"},
        {Logger::LL_ERROR, String("noline"), CodeLocation("name.cpp", "", "", -1),
         "ERROR: noline\n        -file: name.cpp(-1)\n"},
        // Pins a mended fault: a '%' in a file name was taken as a placeholder.
        {Logger::LL_ERROR, String("pct"), CodeLocation("a%1.cpp", "int operator%(int)", "", 4),
         "ERROR: pct\n        -func: int operator%(int)\n        -file: a%1.cpp(4)\n"},
        {Logger::LL_WARNING, String("careful"), CodeLocation("src/a/b.cpp", "void f()", "f", 12), "warn:  careful\n"},
        {Logger::LL_INFO, String("note"), CodeLocation(), "info:  note\n"},
        {Logger::LL_DEBUG, String("detail"), CodeLocation(), "debug: detail\n"},
        {static_cast<Logger::Level>(7), String("odd"), CodeLocation(), "\n"},
        {Logger::LL_INFO, eAcute, CodeLocation(), "info:  caf\xE9\n"},
        {Logger::LL_INFO, euro, CodeLocation(), "info:  x?y\n"},
    };
    zvl::ref<zvl::LogDestinationConsole> console = new zvl::LogDestinationConsole;
    EXPECT_EQ("Console", text(console->targetName()));
    for (const Case& c : cases)
    {
        testing::internal::CaptureStderr();
        console->log(zvl::LogEvent(String("src"), c.message, c.level, c.location));
        EXPECT_EQ(c.expected, testing::internal::GetCapturedStderr());
    }
}

TEST(LogDestinationConsole, LoggerAtLevelZeroPrintsOnlyForcedInfo)
{
    zvl::ref<LogManager> m = freshManager();
    // Takes over the root's console destination, so whatever passes level 0 shows up on stderr.
    Logger* logger = m->logger(String("quiet"));
    logger->setLevel(0);
    testing::internal::CaptureStderr();
    logger->error(String("e"));
    logger->warning(String("w"));
    logger->infoForced(String("forced"));
    EXPECT_EQ("info:  forced\n", testing::internal::GetCapturedStderr());
}

TEST(Mutex, IsRecursiveAndFreedAfterMatchingUnlocks)
{
    zvl::Mutex mutex;
    mutex.lock();
    // On a mutex that is not recursive this second lock by the same thread would fail or hang.
    mutex.lock();
    mutex.unlock();
    mutex.unlock();

    bool taken = false;
    std::thread other([&] {
        // If the two unlocks had not freed the mutex, this would block and join() would not
        // return, so the failure shows as a hang. The plain bool is enough for taken, because
        // join() orders the write before the read.
        zvl::Mutex::ScopedLock lock(mutex);
        taken = true;
    });
    other.join();
    EXPECT_TRUE(taken);
}

// Pins a mended fault: the destructor's assertion threw under the throw action; it logs and goes on.
TEST(Mutex, DestroyingLockedMutexLogsWithoutThrowing)
{
    logtest::CaptureLogger capture("qln.zvl");
    zvl::Mutex* mutex = new zvl::Mutex;
    // Left locked on purpose, so that destroying it gives a nonzero error code and the check
    // errCode == 0 is reported.
    mutex->lock();
    EXPECT_NO_THROW(delete mutex);
    ASSERT_EQ(1u, capture.events().size());
    EXPECT_EQ(String("ASSERT:  (errCode == 0)"), capture.events()[0].message());
}

TEST(AtomicCounter, IncrementAndDecrementResults)
{
    // The prefix forms return the new value, the postfix forms the old one: from 5, ++c gives 6,
    // c++ gives 6 and leaves 7, --c gives 6, c-- gives 6 and leaves 5.
    zvl::AtomicCounter c(5);
    EXPECT_EQ(6, ++c);
    EXPECT_EQ(6, c++);
    EXPECT_EQ(7, static_cast<int>(c));
    EXPECT_EQ(6, --c);
    EXPECT_EQ(6, c--);
    EXPECT_EQ(5, static_cast<int>(c));
    // A copy takes the value and is independent from then on: adding -5 brings c to 0 while copy
    // stays at 5.
    zvl::AtomicCounter copy(c);
    c.add(-5);
    EXPECT_EQ(0, static_cast<int>(c));
    EXPECT_EQ(5, static_cast<int>(copy));
}

TEST(AtomicCounter, ConcurrentIncrementsAreNotLost)
{
    zvl::AtomicCounter counter(0);
    const int threads = 8;
    const int perThread = 20000;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
    {
        pool.emplace_back([&] {
            for (int i = 0; i < perThread; ++i)
            {
                // Each round adds 1 + 2 - 1 = 2, so 8 threads with 20000 rounds must end at
                // 320000; an update lost between threads would change that sum.
                ++counter;
                counter.add(2);
                counter--;
            }
        });
    }
    // Joining comes before the read so that the sum is final, and a std::thread destroyed while
    // joinable would end the program.
    for (std::thread& t : pool) t.join();
    EXPECT_EQ(threads * perThread * 2, static_cast<int>(counter));
}
