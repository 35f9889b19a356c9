/*
 * Checks how the host opens shared libraries and how its default logger prints. The loading tests
 * go through DynamicLibrary::load, which gives either a library the test then owns or null with a
 * message in the caller's string. They need a built test plug-in on disk, and one of them changes
 * the working folder of the whole process around a single load. The logger test compares captured
 * standard output with whole lines.
 */
#include "kvcalDynamicLibrary.h"
#include "kvcalLogger.h"

#include "KvcalTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace {

TEST(KvcalDynamicLibrary, OpensANamedFileAndFindsItsSymbols)
{
    std::string error;
    std::unique_ptr<kvcal::DynamicLibrary> library(
        kvcal::DynamicLibrary::load(kvcaltest::pluginPath("kvctest_host") + "." + kvcal::DYNLIB_EXTENSION, &error));
    ASSERT_TRUE(library) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_NE(library->getSymbol("initializeResultCalculatorPlugin"), nullptr);
    // Hidden: only the entry point is exported.
    EXPECT_EQ(library->getSymbol("_ZTI19KVCResultCalculator"), nullptr);
    EXPECT_EQ(library->getSymbol("noSuchSymbol"), nullptr);
}

TEST(KvcalDynamicLibrary, RefusesAnEmptyPath)
{
    std::string error = "kept";
    EXPECT_EQ(kvcal::DynamicLibrary::load("", &error), nullptr);
    EXPECT_EQ(error, "Empty path.");
}

// A bare name is not looked up on the loader's search path: only a file of
// that name in the working folder opens.
TEST(KvcalDynamicLibrary, ABareNameOpensOnlyAFileInTheWorkingFolder)
{
    void* searched = dlopen("libm.so.6", RTLD_NOW);
    ASSERT_NE(searched, nullptr) << "the test needs a library on the search path";
    dlclose(searched);

    std::string error;
    EXPECT_EQ(kvcal::DynamicLibrary::load("libm.so.6", &error), nullptr);
    // The "./" in the message shows that the bare name became a path: dlopen searches its library
    // folders only for names without a slash.
    EXPECT_EQ(error, "Failed to load \"libm.so.6\": ./libm.so.6: cannot open shared object file: No such file or directory");

    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(KVCTEST_PLUGIN_DIR), 0);
    std::unique_ptr<kvcal::DynamicLibrary> local(kvcal::DynamicLibrary::load("kvctest_host.so", nullptr));
    // Restored before the result is checked, so a failed load does not leave later tests in the
    // plug-in folder.
    EXPECT_EQ(chdir(previous), 0);
    EXPECT_TRUE(local);
}

TEST(KvcalDefaultLogger, PrintsATagPerLevel)
{
    const struct
    {
        int level;
        const char* line;
    } cases[] = {{1, "ERR: text\n"}, {2, "WRN: text\n"}, {3, "INF: text\n"}, {4, "DBG: text\n"},
                 {0, "???: text\n"}, {9, "???: text\n"}};
    kvcal::DefaultLogger logger;
    for (const auto& c : cases)
    {
        ::testing::internal::CaptureStdout();
        logger.log(static_cast<kvcal::Logger::Level>(c.level), "text");
        std::fflush(stdout);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.line);
    }
}

} // namespace
