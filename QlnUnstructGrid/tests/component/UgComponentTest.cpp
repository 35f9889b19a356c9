// The grid component's life cycle. Initialization is once per process, so
// every case here runs in a process of its own.

#include "../UgTestSupport.h"

#include "qlnUgDataSourceInterface.h"
#include "qlnUgUnstructGridComponent.h"

#include "kvcalPluginManager.h"

#include "qlnCoreComponent.h"
#include "qlnInstance.h"
#include "qlnLogManager.h"
#include "qlnPltPlot2dComponent.h"

#include "LogTestSupport.h"
#include "zvlAssert.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using qln::ug::UnstructGridComponent;

namespace {

// The action is a plain int so that a test can also pass a number with no matching action, such as
// 7 below.
qln::Instance InstanceWith(int failedAssertAction, unsigned int version = qln::Instance::CURRENT_VERSION)
{
    qln::InitializationOptions options;
    options.setFailedAssertAction(failedAssertAction);
    return qln::Instance(options, version);
}

// The version can be asked for without initialization, and a refused initialize leaves it as it
// was.
TEST(UgComponent, WithoutAnInstanceNothingIsInitialized)
{
    EXPECT_EQ(UnstructGridComponent::version(), 199424u);
    EXPECT_EQ(UnstructGridComponent::versionString(), qln::Str("3.11.0"));
    EXPECT_FALSE(UnstructGridComponent::isInitialized());

    // The recorder sets the action to CONTINUE, so the failed check on the null instance is
    // recorded and initialize goes on to return false.
    ugtest::ContinueAndRecord record;
    EXPECT_FALSE(UnstructGridComponent::initialize(nullptr));
    EXPECT_UG_CHECK(record, "instance", "");
    EXPECT_FALSE(UnstructGridComponent::isInitialized());
    // A successful initialize brings up the plot component too, so a refused one must leave it
    // untouched.
    EXPECT_FALSE(qln::plt::Plot2dComponent::isInitialized());
    EXPECT_EQ(UnstructGridComponent::version(), 199424u);
}

TEST(UgComponent, TheFirstInitializeAppliesTheInstanceAndLaterOnesChangeNothing)
{
    // Starting from CONTINUE makes the THROW expected below a change that initialize itself has
    // made.
    zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE);
    qln::Instance throwing = InstanceWith(qln::InitializationOptions::FAILED_ASSERT_THROW_EXCEPTION);
    ASSERT_TRUE(UnstructGridComponent::initialize(&throwing));
    EXPECT_TRUE(UnstructGridComponent::isInitialized());
    EXPECT_TRUE(qln::plt::Plot2dComponent::isInitialized());
    EXPECT_EQ(zvl::Assert::failedAssertAction(), zvl::Assert::THROW);
    // Both libraries must share one log manager, or a destination set through the core component
    // would miss the lines logged through zvl.
    EXPECT_EQ(zvl::LogManager::instance(), qln::CoreComponent::logManager()->internal_zvlLogManager().p());
    EXPECT_THROW(ZVL_ASSERT_MSG(1 == 2, "anywhere"), std::logic_error);

    // The second instance asks for CONTINUE. The call still returns true, but the action stays
    // THROW, because the first instance's options hold for the process.
    qln::Instance continuing = InstanceWith(qln::InitializationOptions::FAILED_ASSERT_CONTINUE);
    EXPECT_TRUE(UnstructGridComponent::initialize(&continuing));
    EXPECT_EQ(zvl::Assert::failedAssertAction(), zvl::Assert::THROW);

    // The plug-in host and the plug-ins now log through the framework
    // logger of the host's log manager.
    logtest::CaptureLogger capture("qln.comp.ImportCae");
    EXPECT_FALSE(kvcal::PluginManager::instance()->loadPlugin(std::string(KVCTEST_PLUGIN_DIR) + "/kvctest_noentry"));
    // The count is checked before the next plug-in is loaded, since that one adds events to the
    // same capture.
    ASSERT_EQ(capture.events().size(), 1u);
    EXPECT_EQ(capture.events()[0].message().toStdString(),
              "Could not find initializeResultCalculatorPlugin entry point in plugin");
    EXPECT_EQ(capture.events()[0].level(), zvl::Logger::LL_ERROR);
    EXPECT_TRUE(
        kvcal::PluginManager::instance()->loadPlugin(std::string(KVCTEST_PLUGIN_DIR) + "/kvctest_badregistrations"));
    // The plug-in may log other lines as well, so its text is searched for among all events, and
    // it counts only if it arrived at error level.
    bool pluginLineSeen = false;
    for (const zvl::LogEvent& e : capture.events())
        pluginLineSeen = pluginLineSeen || (e.message().toStdString() == "level nine" && e.level() == zvl::Logger::LL_ERROR);
    EXPECT_TRUE(pluginLineSeen);
}

TEST(UgComponent, AVersionMismatchIsReportedAndInitializationGoesOn)
{
    ugtest::ContinueAndRecord record;
    // 199423 is one below the 199424 that version() reports, the smallest possible mismatch. The
    // option is CONTINUE so that applying the instance does not replace the recorder's action with
    // another one.
    qln::Instance older = InstanceWith(qln::InitializationOptions::FAILED_ASSERT_CONTINUE, 199423);
    EXPECT_TRUE(UnstructGridComponent::initialize(&older));
    EXPECT_UG_CHECK(record, "instance->version() == version()", "Component version mismatch");
    EXPECT_TRUE(UnstructGridComponent::isInitialized());
}

// The host's failed-assertion option and the framework action it becomes.
struct UgAssertOptionCase
{
    // refused marks an option that initialize has no action for: it reports this and falls back to
    // the action given here.
    int hostOption;
    zvl::Assert::FailedAction action;
    bool refused;
};

// Names the case in test listings by its option alone.
void PrintTo(const UgAssertOptionCase& c, std::ostream* os)
{
    *os << "host option " << c.hostOption;
}

// Each option is a test of its own, because only the first initialize in a process applies one.
class UgComponentAssertOption : public ::testing::TestWithParam<UgAssertOptionCase>
{
};

TEST_P(UgComponentAssertOption, BecomesTheFrameworkAction)
{
    const UgAssertOptionCase c = GetParam();
    ugtest::ContinueAndRecord record;
    qln::Instance instance = InstanceWith(c.hostOption);
    ASSERT_TRUE(UnstructGridComponent::initialize(&instance));
    EXPECT_EQ(zvl::Assert::failedAssertAction(), c.action);
    // The empty condition makes has() match by message alone. The comparison works both ways:
    // option 7 must log the message, and options 0 to 3 must not.
    EXPECT_EQ(record.has("", "Unhandled initialization options failed assert action"), c.refused) << record.all();
}

// Options 2 and 3 both become CONSOLE, so the mapping cannot be turned back into a host option.
INSTANTIATE_TEST_SUITE_P(Options, UgComponentAssertOption,
                         ::testing::Values(UgAssertOptionCase{0, zvl::Assert::CONTINUE, false},
                                           UgAssertOptionCase{1, zvl::Assert::THROW, false},
                                           UgAssertOptionCase{2, zvl::Assert::CONSOLE, false},
                                           UgAssertOptionCase{3, zvl::Assert::CONSOLE, false},
                                           UgAssertOptionCase{7, zvl::Assert::CONTINUE, true}),
                         [](const ::testing::TestParamInfo<UgAssertOptionCase>& info) {
                             // Test names must be unique and made of letters and digits, so the
                             // number is appended to a word, as in HostOption7.
                             return "HostOption" + std::to_string(info.param.hostOption);
                         });

// The first call can race only once per process, so each trial runs in a
// child process of its own, forked before any call: eight threads started
// together make the first calls of that child. Many trials make a lost
// race show whatever the machine's load.
TEST(UgResultCalculatorRegistry, ConcurrentFirstCallsGetOneRegistry)
{
    const int trials = 20;
    int oneRegistry = 0;
    for (int trial = 0; trial < trials; ++trial)
    {
        // The parent never asks for the registry itself, so each child starts as a copy in which
        // no call has been made.
        const pid_t child = fork();
        ASSERT_GE(child, 0) << "fork";
        if (child == 0)
        {
            // Each thread writes only its own slot of a vector sized beforehand, so the results
            // need no lock.
            std::vector<KRResultCalculatorRegistry*> seen(8, nullptr);
            ugtest::ugRunTogether(seen.size(), [&seen](size_t t) {
                seen[t] = qln::ug::DataSourceInterface::internal_resultCalculatorRegistryInstance();
            });
            // The set keeps distinct pointers: eight equal ones give size 1, a single differing
            // one gives 2. With seen[0] not null, size 1 also rules out null in the other slots.
            const bool one = seen[0] && std::set<KRResultCalculatorRegistry*>(seen.begin(), seen.end()).size() == 1u;
            // _exit ends the child at once, without exit handlers and without returning into the
            // test runner, which would otherwise go on running tests in the child.
            _exit(one ? 0 : 1);
        }
        int status = 0;
        // Waiting here ends one trial before the next fork and collects the child's status.
        ASSERT_EQ(child, waitpid(child, &status, 0));
        // A child killed by a signal has not exited normally, so a crash counts as a failed trial
        // too.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++oneRegistry;
    }
    EXPECT_EQ(trials, oneRegistry) << "trials in which all first calls got one registry";
}

} // namespace
