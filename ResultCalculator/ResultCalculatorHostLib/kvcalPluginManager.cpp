/*
 * Loads plug-ins, keeps the table of calculators they register and makes calculator instances from
 * it. loadPlugin opens a library and finds its entry point, initializePlugin runs that function,
 * and registrations come back through the static handlers into the manager's members. Two members
 * describe the calculators, an array that callers address by index and a map from id string to
 * array index, so a change to one needs the matching change to the other. shutdown empties both
 * before it closes the libraries that their function pointers lead into.
 */
#include "kvcalPluginManager.h"

// Plug-ins call back into the manager through plain C functions (the
// services record), so the three handlers are static and reach the process's
// one manager. A registration can come at any time; plug-in information only
// while an entry function runs, into the entry being initialized.
//
// Calculators that a plug-in registered while its entry function ran are
// dropped again when that function reports failure: their library is closed
// right after, and nothing may call into it then.
//
// The entry point, the shutdown functions and the create functions are
// plug-in code: an exception out of one is caught here and logged with its
// text, and the plug-in, or the calculator, is refused as if it had
// reported failure (kvcalPluginException.h).

#include "kvcalCalculatorInstance.h"
#include "kvcalDynamicLibrary.h"
#include "kvcalLogger.h"
#include "kvcalPluginException.h"
#include "kvcalStringUtils.h"

#include <cassert>

namespace kvcal {

// Built on the first call and destroyed at process exit, where the destructor shuts the plug-ins
// down.
PluginManager* PluginManager::instance()
{
    static PluginManager s_pluginManager;
    return &s_pluginManager;
}

PluginManager::PluginManager()
    : m_logger(new DefaultLogger),
      m_frameworkServices{KVC_API_VERSION_MAJOR, KVC_API_VERSION_MINOR, &PluginManager::staticHandleCalculatorRegistration,
                          &PluginManager::staticLogFunction, &PluginManager::staticHandleSetPluginInfo},
      m_pluginBeingInitialized(nullptr)
{
}

PluginManager::~PluginManager()
{
    log(Logger::LEVEL_DEBUG, "PluginManager::~PluginManager()");
    shutdown();
    // The logger is left alone: at process exit what it forwards to may be
    // gone already.
}

// The manager owns the logger and deletes the old one when a new one arrives. Passing the current
// logger again must change nothing, or the manager would keep a pointer to a deleted object. Null
// is accepted and silences the log.
void PluginManager::setLogger(Logger* logger)
{
    if (logger == m_logger) return;
    delete m_logger;
    m_logger = logger;
}

void PluginManager::log(int level, const std::string& text) const
{
    if (m_logger) m_logger->log(static_cast<Logger::Level>(level), text);
}

// The path comes without its extension: "plugins/calc" opens "plugins/calc.so". A static plug-in
// is stored with an empty file name, so it never matches the duplicate test below.
bool PluginManager::loadPlugin(const std::string& path)
{
    const std::string pluginFileName = path + "." + DYNLIB_EXTENSION;
    for (const PluginEntry& entry : m_pluginArr)
    {
        if (entry.pluginFileName == pluginFileName)
        {
            log(Logger::LEVEL_ERROR, "The plugin '" + pluginFileName + "' is already loaded");
            return false;
        }
    }

    std::string errorString;
    DynamicLibrary* library = DynamicLibrary::load(pluginFileName, &errorString);
    if (!library)
    {
        log(Logger::LEVEL_ERROR, "Error loading plugin dynamic library: " + errorString);
        return false;
    }

    const auto pluginInitFunc =
        reinterpret_cast<KVC_InitializePluginFunc>(library->getSymbol(KVC_PLUGIN_ENTRY_POINT));
    if (!pluginInitFunc)
    {
        log(Logger::LEVEL_ERROR, "Could not find initializeResultCalculatorPlugin entry point in plugin");
        delete library;
        return false;
    }

    // Only success hands the library over: the stored entry then holds it and shutdown deletes it.
    // After a false it still belongs to this method, which closes it.
    if (!initializePlugin(pluginInitFunc, library, pluginFileName))
    {
        log(Logger::LEVEL_ERROR, "Error initializing dynamic plugin");
        delete library;
        return false;
    }
    return true;
}

bool PluginManager::initializeStaticPlugin(KVC_InitializePluginFunc pluginInitFunc)
{
    assert((pluginInitFunc));
    if (!pluginInitFunc || !initializePlugin(pluginInitFunc, nullptr, std::string()))
    {
        log(Logger::LEVEL_ERROR, "Error initializing static plugin");
        return false;
    }
    return true;
}

// Runs the entry function of a loaded or a static plug-in, the latter with a null library. The
// shutdown function it returns doubles as the success flag, so a null result and an exception end
// the same way.
bool PluginManager::initializePlugin(KVC_InitializePluginFunc pluginInitFunc, DynamicLibrary* library,
                                     const std::string& pluginFileName)
{
    PluginEntry entry;
    entry.pluginFileName = pluginFileName;
    entry.library = library;
    // Registrations append to the array, so what stands from this position on came in while the
    // entry function ran. With 3 calculators before and 2 registered, the failure path erases the
    // ids at positions 3 and 4 and cuts the array back to 3.
    const size_t calculatorCountBefore = m_calculatorArr.size();

    m_pluginBeingInitialized = &entry;
    KVC_PluginShutdownFunc shutdownFunc = nullptr;
    try
    {
        shutdownFunc = pluginInitFunc(&m_frameworkServices);
    }
    catch (...)
    {
        log(Logger::LEVEL_ERROR, "The plugin's entry point threw an exception: " + currentExceptionText());
        shutdownFunc = nullptr;
    }
    // The pointer leads to a local variable, so it is reset after a throw too, before the entry
    // goes out of scope. From here on plug-in information is refused.
    m_pluginBeingInitialized = nullptr;

    if (!shutdownFunc)
    {
        // The caller closes the library: its calculators must go first.
        for (size_t i = calculatorCountBefore; i < m_calculatorArr.size(); ++i)
            m_calculatorIndexById.erase(m_calculatorArr[i].calculatorIdString);
        // The loop above reads the ids from the array, so it may shrink only afterwards.
        m_calculatorArr.resize(calculatorCountBefore);
        return false;
    }

    entry.shutdownFunc = shutdownFunc;
    // Stores a copy, so the plug-in information and the shutdown function must be in the entry by
    // now.
    m_pluginArr.push_back(entry);
    log(Logger::LEVEL_DEBUG, "Plugin successfully initialized");
    log(Logger::LEVEL_DEBUG, "  pluginFileName: " + pluginFileName);
    log(Logger::LEVEL_DEBUG, "  pluginInfo(" + StringUtils::toStdString(entry.pluginInfo.size()) + ")");
    for (const auto& info : entry.pluginInfo) log(Logger::LEVEL_DEBUG, "    " + info.first + ": " + info.second);
    return true;
}

std::string PluginManager::calculatorId(size_t index) const
{
    assert((index < m_calculatorArr.size()));
    if (index >= m_calculatorArr.size()) return std::string();
    return m_calculatorArr[index].calculatorIdString;
}

bool PluginManager::hasCalculatorWithId(const char* calculatorIdString) const
{
    if (!calculatorIdString) return false;
    return m_calculatorIndexById.find(calculatorIdString) != m_calculatorIndexById.end();
}

// Null stands for a bad index, a create function that threw and one that gave no calculator, among
// others. The caller owns the instance and must delete it before shutdown closes the library that
// holds its destroy function.
CalculatorInstance* PluginManager::createCalculatorInstance(size_t index) const
{
    if (index >= m_calculatorArr.size()) return nullptr;
    const CalculatorEntry& calcEntry = m_calculatorArr[index];
    assert((calcEntry.createCalculatorFunc));
    if (!calcEntry.createCalculatorFunc) return nullptr;

    KVCResultCalculator* calculator = nullptr;
    try
    {
        calculator = calcEntry.createCalculatorFunc();
    }
    catch (...)
    {
        log(Logger::LEVEL_ERROR, "The create function of calculator '" + calcEntry.calculatorIdString +
                                     "' threw an exception: " + currentExceptionText());
        return nullptr;
    }
    if (!calculator) return nullptr;

    assert((calcEntry.destroyCalculatorFunc));
    if (!calcEntry.destroyCalculatorFunc) return nullptr;
    return new CalculatorInstance(calcEntry.calculatorIdString, calculator, calcEntry.destroyCalculatorFunc);
}

// Each plug-in's shutdown function runs while its code is still loaded, and only then is its
// library closed; plug-ins go in the order they were loaded. The lists are left empty, so a second
// call, such as the destructor's, finds no plug-in to shut down again.
void PluginManager::shutdown()
{
    log(Logger::LEVEL_DEBUG, "PluginManager::shutdown()\n");
    m_calculatorArr.clear();
    m_calculatorIndexById.clear();
    for (PluginEntry& entry : m_pluginArr)
    {
        try
        {
            if (entry.shutdownFunc)
                entry.shutdownFunc();
        }
        catch (...)
        {
            // The library is closed all the same, and the others shut down.
            log(Logger::LEVEL_ERROR, "The shutdown function of plugin '" + entry.pluginFileName +
                                         "' threw an exception: " + currentExceptionText());
        }
        // Null for a static plug-in, where delete does nothing.
        delete entry.library;
        entry.library = nullptr;
    }
    m_pluginArr.clear();
}

// Answers 1 and stores the calculator, or 0 with an error logged and nothing stored. The id and
// both function pointers are copied, so the plug-in may drop its record after the call.
int PluginManager::handleCalculatorRegistration(const char* calculatorIdString,
                                                const KVC_RegisterCalculatorParams* params)
{
    // A plug-in that hands over no id or no record cannot be registered;
    // neither is dereferenced.
    if (!calculatorIdString)
    {
        log(Logger::LEVEL_ERROR, "Cannot register a calculator without an id string");
        return 0;
    }
    if (!params)
    {
        log(Logger::LEVEL_ERROR,
            "Cannot register calculator '" + std::string(calculatorIdString) + "' without registration parameters");
        return 0;
    }

    log(Logger::LEVEL_DEBUG, "PluginManager::handleCalculatorRegistration()");
    log(Logger::LEVEL_DEBUG, "  calculatorId: " + std::string(calculatorIdString));
    log(Logger::LEVEL_DEBUG, "  pluginApiVersion: " + StringUtils::toStdString(params->apiVersionMajor) + ", " +
                                 StringUtils::toStdString(params->apiVersionMinor));

    // Only the major number decides; the minor one is logged and not compared.
    if (params->apiVersionMajor != KVC_API_VERSION_MAJOR)
    {
        log(Logger::LEVEL_ERROR, "The plugin API Major Version (" + StringUtils::toStdString(params->apiVersionMajor) +
                                     ") does not match the host's version (" +
                                     StringUtils::toStdString(KVC_API_VERSION_MAJOR) + ").");
        return 0;
    }
    // Ids are unique across all plug-ins, static ones included, and the first registration wins.
    if (hasCalculatorWithId(calculatorIdString))
    {
        log(Logger::LEVEL_ERROR, "A calculator with idString '" + std::string(calculatorIdString) + "' is already present");
        return 0;
    }
    if (!params->createCalculatorFunc)
    {
        log(Logger::LEVEL_ERROR,
            "No factory function for creating calculator instances was specified (createCalculatorFunc)");
        return 0;
    }
    if (!params->destroyCalculatorFunc)
    {
        log(Logger::LEVEL_ERROR,
            "No function for destroying calculator instances was specified (destroyCalculatorFunc)");
        return 0;
    }

    CalculatorEntry entry;
    entry.calculatorIdString = calculatorIdString;
    entry.createCalculatorFunc = params->createCalculatorFunc;
    entry.destroyCalculatorFunc = params->destroyCalculatorFunc;
    // The size before the append is the new entry's position, so this must come before push_back:
    // the first calculator gets 0, the second 1.
    m_calculatorIndexById.emplace(entry.calculatorIdString, m_calculatorArr.size());
    m_calculatorArr.push_back(entry);
    return 1;
}

void PluginManager::handleSetPluginInfo(const char* key, const char* value)
{
    if (!m_pluginBeingInitialized)
    {
        log(Logger::LEVEL_ERROR, "Cannot set plugin info outside of plugin initialization");
        return;
    }
    if (!key || !value)
    {
        log(Logger::LEVEL_ERROR, "Cannot set plugin info, either key or value is invalid");
        return;
    }
    // A key given twice keeps its last value.
    m_pluginBeingInitialized->pluginInfo[key] = value;
}

int PluginManager::staticHandleCalculatorRegistration(const char* calculatorIdString,
                                                      const KVC_RegisterCalculatorParams* params)
{
    return instance()->handleCalculatorRegistration(calculatorIdString, params);
}

void PluginManager::staticLogFunction(int level, const char* text)
{
    // A null text carries nothing to log.
    if (!text) return;
    // A plug-in may pass any integer, while the logger's levels run from 1 to 4. Another value,
    // such as 0 or 9, is logged as an error, so the message still appears.
    const int checkedLevel = level >= Logger::LEVEL_ERROR && level <= Logger::LEVEL_DEBUG ? level : Logger::LEVEL_ERROR;
    instance()->log(checkedLevel, text);
}

void PluginManager::staticHandleSetPluginInfo(const char* key, const char* value)
{
    instance()->handleSetPluginInfo(key, value);
}

} // namespace kvcal
