// The process-wide side of result-calculator plug-ins: one registry of
// calculator factories for every database, and the loading of a plug-in
// library, which wraps each calculator the library adds in a factory of its
// own. Both are created once; function-local statics make their creation
// safe against concurrent first calls.

#include "qlnUgDataSourceInterface.h"

#include "qlnUgLog_p.h"
#include "qlnUgPluginResultCalculator_p.h"

#include "kvcalDynamicLibrary.h"
#include "kvcalPluginManager.h"

#include "DataModel/KROResultCalculatorRegistry.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlFile.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"

namespace qln {
namespace ug {

bool DataSourceInterface::supportsResultCalculatorPlugins()
{
    return true;
}

KRResultCalculatorRegistry* DataSourceInterface::internal_resultCalculatorRegistryInstance()
{
    static const zvl::ref<KRResultCalculatorRegistry> s_registry(new KRResultCalculatorRegistry);
    return s_registry.p();
}

bool DataSourceInterface::loadResultCalculatorPlugin(const qln::Str& path)
{
    kvcal::PluginManager* pluginManager = kvcal::PluginManager::instance();
    ZVL_ASSERT_RETURN(pluginManager, false);
    // The loader opens the library by its path: a fifo there would block it
    // for ever and a device would be read as a library. Refused beside the
    // manager's other load failures.
    const std::string library = path.toStdString() + "." + kvcal::DYNLIB_EXTENSION;
    const std::string notAFile = zvl::File::nonRegularFileProblem(library);
    if (!notAFile.empty())
    {
        QLNUG_LOG_ERROR_ON("qln.comp.ImportCae",
                           zvl::String::fromUtf8(("Error loading plugin dynamic library: " + notAFile).c_str()));
        return false;
    }
    const size_t countBefore = pluginManager->calculatorCount();
    if (!pluginManager->loadPlugin(path.toStdString())) return false;

    KRResultCalculatorRegistry* calculatorRegistry = internal_resultCalculatorRegistryInstance();
    ZVL_ASSERT_RETURN(calculatorRegistry, false);
    zvl::Logger* logger = zvl::LogManager::instance()->logger(zvl::String("qln.comp.UnstructGrid"));
    for (size_t index = countBefore; index < pluginManager->calculatorCount(); ++index)
    {
        const zvl::String id = zvl::String::fromUtf8(pluginManager->calculatorId(index).c_str());
        const zvl::ref<PluginResultCalculatorFactory> factory(new PluginResultCalculatorFactory(pluginManager, index));
        if (calculatorRegistry->registerCalculator(id, factory.p()))
        {
            if (logger->isInfoEnabled())
                logger->info(zvl::String("Registered result calculator '%1'").arg(id), ZVL_CODE_LOCATION);
        }
        else if (logger->isErrorEnabled())
        {
            logger->error(zvl::String("Error registering result calculator '%1'").arg(id), ZVL_CODE_LOCATION);
        }
    }
    return true;
}

} // namespace ug
} // namespace qln
