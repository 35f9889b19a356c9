#pragma once

// The process-wide host of result-calculator plug-ins: loads plug-in
// libraries, runs their entry point with the framework-services record,
// keeps the calculators they register (the first registration of an id wins
// for the whole process), creates calculator instances and shuts the
// plug-ins down at the end.
//
// The calculators stay in registration order, because callers refer to them
// by index; an id index beside the list answers the duplicate test of each
// registration without a search of the list. Everything but the creation of
// the instance is meant for one thread at a time.

#include "KVCResultCalculatorPlugin.h"

#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace kvcal {

class CalculatorInstance;
class DynamicLibrary;
class Logger;

class PluginManager
{
public:
    struct PluginEntry
    {
        std::string pluginFileName;          // empty for a static plug-in
        DynamicLibrary* library = nullptr;   // owned; null for a static plug-in
        KVC_PluginShutdownFunc shutdownFunc = nullptr;
        std::map<std::string, std::string> pluginInfo;
    };

    struct CalculatorEntry
    {
        std::string calculatorIdString;
        KVC_CreateCalculatorFunc createCalculatorFunc = nullptr;
        KVC_DestroyCalculatorFunc destroyCalculatorFunc = nullptr;
    };

    // Made on the first call (safe against concurrent first calls) and
    // destroyed at process exit.
    static PluginManager* instance();

    // Takes ownership; the current logger is deleted unless it is the same.
    // Null silences the host.
    void setLogger(Logger* logger);

    // Loads path + "." + DYNLIB_EXTENSION and initializes it.
    [[nodiscard]] bool loadPlugin(const std::string& path);
    // Initializes a plug-in linked into the host by its entry function.
    [[nodiscard]] bool initializeStaticPlugin(KVC_InitializePluginFunc pluginInitFunc);

    size_t calculatorCount() const { return m_calculatorArr.size(); }
    // Empty past the end.
    std::string calculatorId(size_t index) const;
    bool hasCalculatorWithId(const char* calculatorIdString) const;
    // A new instance owned by the caller; null when the index is past the
    // end or the plug-in's create function gives no calculator.
    CalculatorInstance* createCalculatorInstance(size_t index) const;

    // Forgets every calculator, calls each plug-in's shutdown function in
    // load order and closes its library. Plug-ins can be loaded again.
    void shutdown();

    ~PluginManager();
    PluginManager(const PluginManager&) = delete;
    PluginManager& operator=(const PluginManager&) = delete;

private:
    PluginManager();

    [[nodiscard]] bool initializePlugin(KVC_InitializePluginFunc pluginInitFunc, DynamicLibrary* library,
                                        const std::string& pluginFileName);
    int handleCalculatorRegistration(const char* calculatorIdString, const KVC_RegisterCalculatorParams* params);
    void handleSetPluginInfo(const char* key, const char* value);
    void log(int level, const std::string& text) const;

    static int staticHandleCalculatorRegistration(const char* calculatorIdString,
                                                  const KVC_RegisterCalculatorParams* params);
    static void staticLogFunction(int level, const char* text);
    static void staticHandleSetPluginInfo(const char* key, const char* value);

    Logger* m_logger;
    KVC_FrameworkServices m_frameworkServices;
    PluginEntry* m_pluginBeingInitialized;
    std::vector<PluginEntry> m_pluginArr;
    std::vector<CalculatorEntry> m_calculatorArr;
    // Calculator id -> index in m_calculatorArr.
    std::unordered_map<std::string, size_t> m_calculatorIndexById;
};

} // namespace kvcal
