// A host listening to the grid component through the core library's log
// manager: its destination and levels, set recursively on "qln" before or
// after the component is initialized, hear the component's and the
// engine's lines from loggers the kit asks for only later, up to the level
// set and not above. Each case runs in a process of its own, so no logger
// has been asked for before it.

#include "../UgTestSupport.h"

#include "qlnUgDataSourceInterface.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgUnstructGridComponent.h"

#include "qlnInstance.h"
#include "qlnPtrRef.h"

#include "LogTestSupport.h"
#include "QlnTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string MissingOpenLine(const std::string& path)
{
    return "Error opening KRF file. (UnstructError: 4) '" + path + "'";
}

// A KRF file that is not there, opened through the grid API.
bool OpenMissing(const std::string& path)
{
    const qln::PtrRef<qln::ug::DataSourceKRF> source = new qln::ug::DataSourceKRF(1);
    return source->open(qln::Str(path.c_str()), nullptr);
}

} // namespace

TEST(UgHostLogging, LevelsAndDestinationSetBeforeInitializeHold)
{
    logtest::HostListening host(zvl::Logger::LL_INFO);
    static qln::Instance instance;
    ASSERT_TRUE(qln::ug::UnstructGridComponent::initialize(&instance));

    ASSERT_TRUE(qln::ug::DataSourceInterface::loadResultCalculatorPlugin(std::string(KVCTEST_PLUGIN_DIR) + "/kvctest_uglog"));
    EXPECT_TRUE(host.heard("qln.comp.UnstructGrid", zvl::Logger::LL_INFO, "Registered result calculator 'uglog.sum'"));
    EXPECT_TRUE(host.heard("qln.comp.UnstructGrid", zvl::Logger::LL_INFO, "Registered result calculator 'uglog.magnitude'"));

    const std::string missing = qlntest::tempDir() + "/ug-host-logging-missing.krf";
    EXPECT_FALSE(OpenMissing(missing));
    EXPECT_TRUE(host.heard("qln.comp.UnstructGrid.krf", zvl::Logger::LL_ERROR, MissingOpenLine(missing)));
    EXPECT_TRUE(host.heard("qln.zvl.unstruct.krf", zvl::Logger::LL_ERROR,
                           "Error opening file, file not found: '" + missing + "'"));
    EXPECT_EQ(host.highestLevel(), zvl::Logger::LL_INFO);
}

// The levels a host sets after initializing: each line up to the level
// heard, none above it.
TEST(UgHostLogging, LevelsSetAfterInitializeDecideWhatIsHeard)
{
    static qln::Instance instance;
    ASSERT_TRUE(qln::ug::UnstructGridComponent::initialize(&instance));
    const std::string missing = qlntest::tempDir() + "/ug-host-logging-late.krf";
    // The level set, and whether the engine's info line of the open and the
    // component's error are heard.
    const struct
    {
        int level;
        bool info;
        bool error;
    } cases[] = {
        {0, false, false}, {1, false, true}, {2, false, true}, {3, true, true}, {4, true, true},
    };
    for (const auto& c : cases)
    {
        logtest::HostListening host(c.level);
        EXPECT_FALSE(OpenMissing(missing));
        bool info = false;
        for (const zvl::LogEvent& e : host.events())
            info = info || (e.source().toStdString() == "qln.zvl.unstruct" && e.level() == zvl::Logger::LL_INFO &&
                            e.message().toStdString().rfind("KRDatabase::Open() called.", 0) == 0);
        EXPECT_EQ(info, c.info) << "level " << c.level;
        EXPECT_EQ(host.heard("qln.comp.UnstructGrid.krf", zvl::Logger::LL_ERROR, MissingOpenLine(missing)), c.error)
            << "level " << c.level;
        EXPECT_LE(host.highestLevel(), c.level) << "level " << c.level;
    }
}
