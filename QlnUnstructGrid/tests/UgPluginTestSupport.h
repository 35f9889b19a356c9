#pragma once

// Support for the tests of plug-in calculators: the paths of the test
// plug-ins, a load that happens once per process (plug-ins and their ids
// live for the process), and the host's plug-in logger pointed at the
// framework logger "qln.comp.ImportCae" for a test's lifetime.

#include "qlnUgDataSourceInterface.h"
#include "qlnUgPluginResultCalculatorLoggerAdapter_p.h"

#include "kvcalLogger.h"
#include "kvcalPluginManager.h"

#include "zvlLogManager.h"

#include <gtest/gtest.h>

#include <string>

namespace ugtest {

inline std::string ugPluginPath(const char* name)
{
    return std::string(KVCTEST_PLUGIN_DIR) + "/" + name;
}

// Loads the plug-in unless a calculator with the probe id is registered.
inline void ensurePluginLoaded(const char* name, const char* probeId)
{
    if (kvcal::PluginManager::instance()->hasCalculatorWithId(probeId)) return;
    ASSERT_TRUE(qln::ug::DataSourceInterface::loadResultCalculatorPlugin(ugPluginPath(name))) << name;
}

inline size_t pluginCalculatorIndex(const std::string& id)
{
    kvcal::PluginManager* manager = kvcal::PluginManager::instance();
    for (size_t i = 0; i < manager->calculatorCount(); ++i)
        if (manager->calculatorId(i) == id) return i;
    return manager->calculatorCount();
}

class PluginLogToFramework
{
public:
    PluginLogToFramework()
    {
        kvcal::PluginManager::instance()->setLogger(new PluginResultCalculatorLoggerAdapter(
            zvl::LogManager::instance()->logger(zvl::String("qln.comp.ImportCae"))));
    }
    ~PluginLogToFramework() { kvcal::PluginManager::instance()->setLogger(new kvcal::DefaultLogger); }
    PluginLogToFramework(const PluginLogToFramework&) = delete;
    PluginLogToFramework& operator=(const PluginLogToFramework&) = delete;
};

} // namespace ugtest
