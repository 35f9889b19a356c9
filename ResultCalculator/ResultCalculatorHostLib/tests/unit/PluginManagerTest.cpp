/*
 * Drives the plug-in manager through loading, registration, instance calls and shutdown, and takes
 * the logged lines as evidence of what the host did. The manager is one shared object, so the
 * fixture empties it around each test and gives it a logger that writes into a vector the fixture
 * also holds. A typical test loads a plug-in by path, finds a calculator's index by its id and
 * creates an instance from that index. Messages are mostly compared whole and in order, so a
 * reworded text or another registration order fails a test. Static plug-ins are functions defined
 * here that receive a services table of the kind loaded plug-ins use.
 */
#include "kvcalCalculatorInstance.h"
#include "kvcalCalculatorMetaData.h"
#include "kvcalCalculatorParams.h"
#include "kvcalError.h"
#include "kvcalHostMetaData.h"
#include "kvcalInitOptions.h"
#include "kvcalPluginManager.h"

#include "KvcalTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kvcal::Logger;
using kvcal::PluginManager;
using kvcaltest::LogLine;
using kvcaltest::linesAt;
using kvcaltest::pluginPath;

// Every test starts without plug-ins and with a recording logger, and shuts
// the plug-ins down again.
class PluginManagerTest : public ::testing::Test
{
protected:
    // The logger is set before the shutdown so that whatever this shutdown logs lands in lines,
    // and the clear then drops it. Without the clear, tests that count lines exactly, such as the
    // one expecting 14 debug lines, could see leftovers.
    void SetUp() override
    {
        manager->setLogger(new kvcaltest::RecordingLogger(lines));
        manager->shutdown();
        lines->clear();
    }
    void TearDown() override
    {
        // Shutting down first keeps the shutdown's output in the recording logger; the default
        // logger comes in only once there is nothing left to report.
        manager->shutdown();
        manager->setLogger(new kvcal::DefaultLogger);
    }
    // Lists the ids by ascending index, so comparing the result checks the order of registration
    // as well as the set of calculators.
    std::vector<std::string> ids() const
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < manager->calculatorCount(); ++i) out.push_back(manager->calculatorId(i));
        return out;
    }
    std::vector<std::string> errors() const { return linesAt(*lines, Logger::LEVEL_ERROR); }
    // Gives calculatorCount() for an unknown id, one past the last valid index. Creating an
    // instance from that index gives nullptr, so a missing calculator shows up as a failed
    // assertion on the instance. With only kvctest_host loaded, "host.nullable" gives 2 and an
    // unknown id gives 3.
    size_t indexOf(const std::string& id) const
    {
        for (size_t i = 0; i < manager->calculatorCount(); ++i)
            if (manager->calculatorId(i) == id) return i;
        return manager->calculatorCount();
    }

    // Not owned by the fixture: every test gets the same manager, and what it has loaded stays
    // until shutdown() is called.
    PluginManager* manager = PluginManager::instance();
    // Shared with the logger, so the lines can still be read after the manager has deleted the
    // logger.
    std::shared_ptr<std::vector<LogLine>> lines = std::make_shared<std::vector<LogLine>>();
};

TEST_F(PluginManagerTest, LoadsAPluginAndListsItsCalculatorsInRegistrationOrder)
{
    ASSERT_TRUE(manager->loadPlugin(pluginPath("kvctest_host")));
    EXPECT_EQ(ids(), (std::vector<std::string>{"host.sum", "host.magnitude", "host.nullable"}));
    EXPECT_TRUE(manager->hasCalculatorWithId("host.magnitude"));
    // A mere prefix of a registered id is no match; the lookup compares the whole id.
    EXPECT_FALSE(manager->hasCalculatorWithId("host.magn"));
    EXPECT_FALSE(manager->hasCalculatorWithId(nullptr));
    EXPECT_TRUE(errors().empty());

    // Each registration is reported, then the plug-in with its information
    // in key order; a key set twice keeps its last value.
    const std::vector<std::string> debug = linesAt(*lines, Logger::LEVEL_DEBUG);
    // Three registrations of three lines each and five lines for the plug-in make 14. This has to
    // be an ASSERT, since the iterators below reach 3 lines from the start and 5 from the end and
    // would be invalid on a shorter vector.
    ASSERT_EQ(debug.size(), 3u * 3u + 5u);
    EXPECT_EQ(std::vector<std::string>(debug.begin(), debug.begin() + 3),
              (std::vector<std::string>{"PluginManager::handleCalculatorRegistration()", "  calculatorId: host.sum",
                                        "  pluginApiVersion: 4, 0"}));
    EXPECT_EQ(std::vector<std::string>(debug.end() - 5, debug.end()),
              (std::vector<std::string>{"Plugin successfully initialized",
                                        "  pluginFileName: " + pluginPath("kvctest_host") + ".so", "  pluginInfo(2)",
                                        "    author: kit tests", "    name: host"}));
}

// Loads in this order, each with its result and the error lines it logs.
TEST_F(PluginManagerTest, RefusesBrokenPluginsAndRegistrationsWithTheirMessages)
{
    // The path appears twice in the expected message, because the system loader's own text, which
    // the host appends to its own, begins with the file name again.
    const std::string missing = pluginPath("kvctest_missing") + ".so";
    // The order of the cases matters, since the manager is not emptied between them: the second
    // kvctest_host is refused because the first one loaded, and kvctest_host_other collides with
    // the "host.sum" registered there. A refused registration does not refuse its plug-in, so
    // kvctest_badregistrations loads although it logs nine errors.
    const struct
    {
        const char* plugin;
        bool loads;
        std::vector<std::string> errorLines;
    } cases[] = {
        {"kvctest_host", true, {}},
        {"kvctest_host", false, {"The plugin '" + pluginPath("kvctest_host") + ".so' is already loaded"}},
        {"kvctest_missing", false,
         {"Error loading plugin dynamic library: Failed to load \"" + missing + "\": " + missing +
          ": cannot open shared object file: No such file or directory"}},
        {"kvctest_noentry", false, {"Could not find initializeResultCalculatorPlugin entry point in plugin"}},
        {"kvctest_nullentry", false, {"Error initializing dynamic plugin"}},
        {"kvctest_badregistrations",
         true,
         {"The plugin API Major Version (3) does not match the host's version (4).",
          "A calculator with idString 'bad.good' is already present",
          "No factory function for creating calculator instances was specified (createCalculatorFunc)",
          "No function for destroying calculator instances was specified (destroyCalculatorFunc)",
          "Cannot register calculator 'bad.noparams' without registration parameters",
          "Cannot register a calculator without an id string",
          "Cannot set plugin info, either key or value is invalid",
          "Cannot set plugin info, either key or value is invalid", "level nine"}},
        {"kvctest_host_other", true, {"A calculator with idString 'host.sum' is already present"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.plugin);
        // Only the log is reset here, so each case is compared with its own errors while the
        // loaded plug-ins pile up.
        lines->clear();
        EXPECT_EQ(manager->loadPlugin(pluginPath(c.plugin)), c.loads);
        EXPECT_EQ(errors(), c.errorLines);
    }
    // The failed plug-in's calculator went with its library; a minor version
    // of its own is no reason to refuse.
    EXPECT_EQ(ids(), (std::vector<std::string>{"host.sum", "host.magnitude", "host.nullable", "bad.good", "bad.minor7",
                                               "other.pack"}));
    EXPECT_FALSE(manager->hasCalculatorWithId("nullentry.calc"));
}

TEST_F(PluginManagerTest, ShutdownCallsEachPluginOnceInLoadOrderAndAllowsLoadingAgain)
{
    ASSERT_TRUE(manager->loadPlugin(pluginPath("kvctest_host")));
    ASSERT_TRUE(manager->loadPlugin(pluginPath("kvctest_badregistrations")));
    // Drops the lines of the two loads, among them the debug lines that would otherwise spoil the
    // exact comparison below.
    lines->clear();
    manager->shutdown();
    EXPECT_EQ(manager->calculatorCount(), 0u);
    EXPECT_FALSE(manager->hasCalculatorWithId("host.sum"));
    EXPECT_EQ(linesAt(*lines, Logger::LEVEL_INFO),
              (std::vector<std::string>{"shutdown host", "shutdown bad-registrations"}));
    // The newline at the end is part of the logged text and is compared with it.
    EXPECT_EQ(linesAt(*lines, Logger::LEVEL_DEBUG), (std::vector<std::string>{"PluginManager::shutdown()\n"}));

    lines->clear();
    manager->shutdown();
    // The second shutdown finds no plug-in to call, which shows that the first one emptied the
    // list.
    EXPECT_TRUE(linesAt(*lines, Logger::LEVEL_INFO).empty());
    // Had the shutdown left the path listed, this load would be refused as already loaded. The
    // count of 3 shows that no earlier registration remained either.
    ASSERT_TRUE(manager->loadPlugin(pluginPath("kvctest_host")));
    EXPECT_EQ(manager->calculatorCount(), 3u);
}

TEST_F(PluginManagerTest, CreatedInstancesComputeAndTakeParameters)
{
    ASSERT_TRUE(manager->loadPlugin(pluginPath("kvctest_host")));
    // The caller owns the instance. As a local it is destroyed when the test body ends, before
    // TearDown() shuts down the plug-in it came from.
    std::unique_ptr<kvcal::CalculatorInstance> sum(manager->createCalculatorInstance(indexOf("host.sum")));
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->calculatorId(), "host.sum");

    kvcal::HostMetaData host;
    // The vector result comes first on purpose. The input indices count all results, not just
    // scalars, so "A" and "B" are expected as 1 and 2; counted among scalars alone they would be 0
    // and 1.
    host.addResultInfo(KVC_RESULT_VECTOR, KVCString::fromUtf8("V"));
    host.addResultInfo(KVC_RESULT_SCALAR, KVCString::fromUtf8("A"));
    host.addResultInfo(KVC_RESULT_SCALAR, KVCString::fromUtf8("B"));
    kvcal::InitOptions options;
    kvcal::CalculatorMetaData meta;
    kvcal::Error error;
    ASSERT_TRUE(sum->initialize(host, options, &meta, &error));
    EXPECT_EQ(meta.inputResultIndices(), (std::vector<size_t>{1, 2}));
    EXPECT_EQ(std::string(meta.outputResultName().utf8()), "Sum");
    EXPECT_EQ(std::string(meta.outputResultIdString().utf8()), "SUM");

    const double in[2] = {2.0, 3.5};
    double out = 0.0;
    sum->calculateValue(in, 2, &out, 1);
    // 2.0 + 3.5 with the initial factor of 1.0. These values are exact in binary, so comparing
    // doubles for equality is sound here.
    EXPECT_EQ(out, 5.5);

    kvcal::CalculatorParams params;
    sum->getCalculatorParams(&params);
    EXPECT_EQ(params.value(KVCString::fromUtf8("factor")), 1.0);
    params.setValue(KVCString::fromUtf8("factor"), -1.0);
    // A refused parameter set does not put the instance out of use: the next set is accepted and
    // gives (2.0 + 3.5) * 2.0 = 11.0. This differs from a call that throws, after which the
    // instance refuses everything.
    EXPECT_FALSE(sum->setCalculatorParams(params));
    params.setValue(KVCString::fromUtf8("factor"), 2.0);
    EXPECT_TRUE(sum->setCalculatorParams(params));
    sum->calculateValue(in, 2, &out, 1);
    EXPECT_EQ(out, 11.0);

    // A refusal with a reason.
    options.setOptions(KVCString::fromUtf8("refuse"), KVCString());
    // The same instance is initialized a second time, and the reason for the refusal comes back
    // through error.
    EXPECT_FALSE(sum->initialize(host, options, &meta, &error));
    EXPECT_EQ(std::string(error.errorString().utf8()), "refused by request");
}

TEST_F(PluginManagerTest, CreateFunctionThatGivesNoCalculatorGivesNoInstance)
{
    ASSERT_TRUE(manager->loadPlugin(pluginPath("kvctest_host")));
    // Looked up once and used for each creation below, as creating instances does not change the
    // list of calculators.
    const size_t nullable = indexOf("host.nullable");
    std::unique_ptr<kvcal::CalculatorInstance> first(manager->createCalculatorInstance(nullable));
    ASSERT_TRUE(first);
    // The create function tries to set plug-in information: too late.
    EXPECT_EQ(errors(), (std::vector<std::string>{"Cannot set plugin info outside of plugin initialization"}));

    kvcal::CalculatorParams params;
    // The first instance serves as a switch for the plug-in's create function: the value 1.0 makes
    // the next creation return null, and 0.0 lets it succeed again. The first instance therefore
    // has to stay alive through both steps.
    params.setValue(KVCString::fromUtf8("createReturnsNull"), 1.0);
    ASSERT_TRUE(first->setCalculatorParams(params));
    EXPECT_EQ(manager->createCalculatorInstance(nullable), nullptr);
    params.setValue(KVCString::fromUtf8("createReturnsNull"), 0.0);
    ASSERT_TRUE(first->setCalculatorParams(params));
    std::unique_ptr<kvcal::CalculatorInstance> second(manager->createCalculatorInstance(nullable));
    EXPECT_TRUE(second);

    // The count itself is the first invalid index: with three calculators, 0 to 2 are valid and 3
    // gives no instance.
    EXPECT_EQ(manager->createCalculatorInstance(manager->calculatorCount()), nullptr);
}

// A plug-in linked into the host registers through the same services.
KVC_PluginShutdownFunc g_staticShutdownResult = nullptr;
// The shutdown function takes no argument, so it can only report through a global. A test that
// reads the counter has to reset it first.
int g_staticShutdownCalls = 0;
void StaticShutdown()
{
    ++g_staticShutdownCalls;
}
// Stands in the registration because a create and a destroy function are both required; a
// registration lacking either is refused with an error. No test here creates an instance from it.
KVCResultCalculator* NoCalculator()
{
    return nullptr;
}
void DestroyNothing(KVCResultCalculator*) {}
// Returns the shutdown function that the running test has chosen. A null return tells the host
// that initialization failed, even though the registration inside has already succeeded by then.
KVC_PluginShutdownFunc StaticEntry(const KVC_FrameworkServices* services)
{
    EXPECT_EQ(services->apiVersionMajor, 4);
    EXPECT_EQ(services->apiVersionMinor, 0);
    const KVC_RegisterCalculatorParams params{4, 0, &NoCalculator, &DestroyNothing};
    // The result 1 means accepted. It also shows, when the entry runs a second time, that the id
    // was free again.
    EXPECT_EQ(services->registerCalculatorFunc("static.calc", &params), 1);
    services->setPluginInfoFunc("name", "static");
    return g_staticShutdownResult;
}

TEST_F(PluginManagerTest, StaticPluginsInitializeThroughTheirEntryFunction)
{
    g_staticShutdownResult = nullptr;
    EXPECT_FALSE(manager->initializeStaticPlugin(&StaticEntry));
    EXPECT_EQ(errors(), (std::vector<std::string>{"Error initializing static plugin"}));
    // The entry had registered "static.calc" before it returned null, so a count of 0 means the
    // refusal took the registration back. Otherwise the second attempt below would meet its own id
    // as already present.
    EXPECT_EQ(manager->calculatorCount(), 0u);

    g_staticShutdownResult = &StaticShutdown;
    g_staticShutdownCalls = 0;
    EXPECT_TRUE(manager->initializeStaticPlugin(&StaticEntry));
    EXPECT_EQ(ids(), (std::vector<std::string>{"static.calc"}));
    const std::vector<std::string> debug = linesAt(*lines, Logger::LEVEL_DEBUG);
    // A static plug-in comes from no file, so the file name line ends after its label.
    EXPECT_EQ(std::vector<std::string>(debug.end() - 3, debug.end()),
              (std::vector<std::string>{"  pluginFileName: ", "  pluginInfo(1)", "    name: static"}));
    // Called here rather than left to TearDown(), so that the counter can be checked inside the
    // test.
    manager->shutdown();
    EXPECT_EQ(g_staticShutdownCalls, 1);
}

TEST_F(PluginManagerTest, ANullLoggerSilencesTheHostAndTheOldLoggerIsDeleted)
{
    bool deleted = false;
    // The raw pointer is kept only to hand the same logger over twice; the manager owns the
    // object. The flag it writes to on deletion is a local, so the logger has to be gone before
    // the test ends.
    auto* logger = new kvcaltest::RecordingLogger(lines, &deleted);
    manager->setLogger(logger);
    EXPECT_TRUE(deleted == false);
    // Setting the logger that is already in place must leave it alive. Deleting the old one
    // without comparing the pointers would leave the manager with a dangling logger.
    manager->setLogger(logger);
    EXPECT_FALSE(deleted);
    manager->setLogger(nullptr);
    EXPECT_TRUE(deleted);

    lines->clear();
    // Both plug-ins log errors when a logger is set, one line for the first and nine for the
    // second, so empty lines prove the silence. The results of the loads stay the same without a
    // logger.
    EXPECT_FALSE(manager->loadPlugin(pluginPath("kvctest_noentry")));
    EXPECT_TRUE(manager->loadPlugin(pluginPath("kvctest_badregistrations")));
    EXPECT_TRUE(lines->empty());
}

// An exception out of a plug-in's entry point is stopped at the boundary:
// the plug-in is refused with the exception's text, and what it registered
// goes with its library.
TEST_F(PluginManagerTest, RefusesAPluginWhoseEntryPointThrowsWithItsMessage)
{
    // Each plug-in throws from its entry point: the first exception has a text of its own to
    // report, while for the second, which is no std::exception, the host puts a fixed phrase in
    // its place.
    const struct
    {
        const char* plugin;
        const char* calculator;
        const char* text;
    } cases[] = {
        {"kvctest_throwentry", "throwentry.calc", "entry point broke"},
        {"kvctest_throwentry_int", "throwentry_int.calc", "an exception that is no std::exception"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.plugin);
        lines->clear();
        EXPECT_FALSE(manager->loadPlugin(pluginPath(c.plugin)));
        EXPECT_EQ(errors(),
                  (std::vector<std::string>{std::string("The plugin's entry point threw an exception: ") + c.text,
                                            "Error initializing dynamic plugin"}));
        EXPECT_FALSE(manager->hasCalculatorWithId(c.calculator));
        // Nothing else is loaded during the loop, so the count has to be back at 0 after each
        // refusal.
        EXPECT_EQ(manager->calculatorCount(), 0u);
    }
    // The entry being initialized is cleared: information a later create
    // function sets is refused, not written into the dropped entry.
    ASSERT_TRUE(manager->loadPlugin(pluginPath("kvctest_host")));
    lines->clear();
    std::unique_ptr<kvcal::CalculatorInstance> nullable(manager->createCalculatorInstance(indexOf("host.nullable")));
    EXPECT_EQ(errors(), (std::vector<std::string>{"Cannot set plugin info outside of plugin initialization"}));
    // A refused plug-in can be loaded again (it is not listed) and is
    // refused again.
    lines->clear();
    EXPECT_FALSE(manager->loadPlugin(pluginPath("kvctest_throwentry")));
    // The two lines are the exception and the refusal. A plug-in still listed would give the
    // single line about being already loaded.
    EXPECT_EQ(errors().size(), 2u);
}

// Registers before it throws, so that the test can tell whether the host withdraws a registration
// made by an entry that never returned.
KVC_PluginShutdownFunc ThrowingStaticEntry(const KVC_FrameworkServices* services)
{
    const KVC_RegisterCalculatorParams params{4, 0, &NoCalculator, &DestroyNothing};
    services->registerCalculatorFunc("static.thrown", &params);
    throw std::logic_error("static entry broke");
}

TEST_F(PluginManagerTest, RefusesAStaticPluginWhoseEntryFunctionThrows)
{
    EXPECT_FALSE(manager->initializeStaticPlugin(&ThrowingStaticEntry));
    EXPECT_EQ(errors(), (std::vector<std::string>{"The plugin's entry point threw an exception: static entry broke",
                                                  "Error initializing static plugin"}));
    EXPECT_FALSE(manager->hasCalculatorWithId("static.thrown"));
}

// Every other call into plug-in code that throws is refused with the text:
// a create function gives no instance; an instance refuses the call that
// threw and every later one; a destroy or shutdown function that throws
// does not stop the host from going on.
TEST_F(PluginManagerTest, CallsIntoAPluginThatThrowAreRefusedWithTheirMessage)
{
    // Loaded before kvctest_host on purpose: shutdown follows the load order, so the plug-in whose
    // shutdown throws comes first and the other one shows that the host went on.
    ASSERT_TRUE(manager->loadPlugin(pluginPath("kvctest_throwcalls")));
    ASSERT_TRUE(manager->loadPlugin(pluginPath("kvctest_host")));
    lines->clear();
    EXPECT_EQ(manager->createCalculatorInstance(indexOf("throw.create")), nullptr);
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "The create function of calculator 'throw.create' threw an exception: create broke"}));

    kvcal::HostMetaData host;
    host.addResultInfo(KVC_RESULT_SCALAR, KVCString::fromUtf8("A"));
    kvcal::InitOptions options;
    // The small input computes to 6.0, while the large one makes calculateValue throw; the
    // 300.000000 in the expected message is that input.
    const double small[1] = {3.0};
    const double large[1] = {300.0};
    const struct
    {
        const char* what;
        const char* failure;
    } cases[] = {
        {"initialize", "Calculator 'throw.calc' threw an exception in initialize: initialize broke"},
        {"setCalculatorParams",
         "Calculator 'throw.calc' threw an exception in setCalculatorParams: setCalculatorParams broke"},
        {"getCalculatorParams",
         "Calculator 'throw.calc' threw an exception in getCalculatorParams: getCalculatorParams broke"},
        {"calculateValue",
         "Calculator 'throw.calc' threw an exception in calculateValue: calculateValue broke at 300.000000"},
    };
    // Each case runs the same sequence of initialize, set, get and calculate on a new instance,
    // and only the named operation throws. A new instance is needed because one that has failed
    // stays failed.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<kvcal::CalculatorInstance> calc(manager->createCalculatorInstance(indexOf("throw.calc")));
        ASSERT_TRUE(calc);
        kvcal::CalculatorMetaData meta;
        kvcal::Error error;
        const std::string operation = c.what;
        // The options object outlives the iteration, so it is set again each time; otherwise the
        // "throw" of the first case would carry over into the others.
        options.setOptions(KVCString::fromUtf8(operation == "initialize" ? "throw" : ""), KVCString());
        const bool initialized = calc->initialize(host, options, &meta, &error);
        EXPECT_EQ(initialized, operation != "initialize");
        kvcal::CalculatorParams params;
        if (operation == "setCalculatorParams")
            params.setValue(KVCString::fromUtf8("throw"), 1.0);
        if (operation == "getCalculatorParams")
            params.setValue(KVCString::fromUtf8("throwOnGet"), 1.0);
        // Succeeds only if nothing has thrown so far and this call is not the one that throws. In
        // the initialize case it is refused because the instance has already failed; in the last
        // two cases it returns true.
        EXPECT_EQ(calc->setCalculatorParams(params), initialized && operation != "setCalculatorParams");
        kvcal::CalculatorParams got;
        calc->getCalculatorParams(&got);
        double out = -1.0;
        calc->calculateValue(operation == "calculateValue" ? large : small, 1, &out, 1);
        EXPECT_TRUE(calc->failed());
        // The text is that of the first failure. In the initialize case three more calls have been
        // refused by now, and none of them has replaced it.
        EXPECT_EQ(calc->failure(), c.failure);
        if (operation == "initialize")
        {
            EXPECT_EQ(std::string(error.errorString().utf8()), c.failure);
        }
        // After the throw the plug-in is not called again.
        EXPECT_EQ(got.hasKey(KVCString::fromUtf8("throwOnGet")), operation == "calculateValue");
        out = -1.0;
        calc->calculateValue(small, 1, &out, 1);
        // The preset -1.0 is still there, although this input would give 6.0 if the plug-in were
        // called.
        EXPECT_EQ(out, -1.0);
        EXPECT_FALSE(calc->initialize(host, options, &meta, &error));
    }
    // The calculator that never threw computes.
    std::unique_ptr<kvcal::CalculatorInstance> calc(manager->createCalculatorInstance(indexOf("throw.calc")));
    kvcal::CalculatorMetaData meta;
    kvcal::Error error;
    options.setOptions(KVCString(), KVCString());
    ASSERT_TRUE(calc->initialize(host, options, &meta, &error));
    double out = 0.0;
    calc->calculateValue(small, 1, &out, 1);
    EXPECT_EQ(out, 6.0);
    EXPECT_FALSE(calc->failed());
    // The instance has to go before the explicit shutdown below; left to the end of the scope, it
    // would outlive its plug-in.
    calc.reset();

    // Its shutdown function throws; the next plug-in is shut down all the
    // same.
    lines->clear();
    manager->shutdown();
    // The throwing function logs its own line before it throws, so both plug-ins appear here, in
    // load order.
    EXPECT_EQ(linesAt(*lines, Logger::LEVEL_INFO), (std::vector<std::string>{"shutdown throwing", "shutdown host"}));
    EXPECT_EQ(errors(),
              (std::vector<std::string>{"The shutdown function of plugin '" + pluginPath("kvctest_throwcalls") +
                                        ".so' threw an exception: shutdown broke"}));
    EXPECT_EQ(manager->calculatorCount(), 0u);
}

} // namespace
