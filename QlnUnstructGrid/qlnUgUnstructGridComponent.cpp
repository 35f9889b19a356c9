/*
 * Connects the grid library to a core instance by copying the instance's settings into
 * process-wide objects, with a file-level flag that lets this setup run once. Later calls still go
 * through the null and version checks before they return.
 */
#include "qlnUgUnstructGridComponent.h"

#include "qlnUgPluginResultCalculatorLoggerAdapter_p.h"

#include "kvcalPluginManager.h"

#include "qlnCoreComponent.h"
#include "qlnInitializationOptionsPrivate.h"
#include "qlnInstance.h"
#include "qlnLogManager.h"
#include "qlnPltPlot2dComponent.h"

#include "zvlAssert.h"
#include "zvlLogManager.h"

namespace qln {
namespace ug {

namespace {
// Set by the first successful initialize and never cleared.
bool sg_UnstructGridComponentInitialized = false;
} // namespace

bool UnstructGridComponent::initialize(Instance* instance)
{
    ZVL_ASSERT(instance);
    if (instance && !(instance->version() == version()))
    {
        // A mismatch is reported but does not itself make the call fail; the report comes before
        // the instance's own assertion policy is applied below.
        zvl::Assert::handleFailedAssert(__FILE__, __LINE__, "instance->version() == version()",
                                        "Component version mismatch");
    }
    if (!instance) return false;
    if (sg_UnstructGridComponentInitialized) return true;

    zvl::Assert::setFailedAssertAction(InitializationOptionsPrivate::toZvlFailedAssertAction(
        instance->initializationOptions().failedAssertAction()));

    // From here on the loggers this library asks for by name come from the
    // host's log manager.
    zvl::ref<zvl::LogManager> zvlLogManagerInst = CoreComponent::logManager()->internal_zvlLogManager();
    ZVL_ASSERT(zvlLogManagerInst.notNull());
    if (zvlLogManagerInst.notNull()) zvl::LogManager::setInstance(zvlLogManagerInst.p());

    // Must follow setInstance, because the logger is looked up in whichever log manager is current
    // at this moment.
    kvcal::PluginManager::instance()->setLogger(new PluginResultCalculatorLoggerAdapter(
        zvl::LogManager::instance()->logger(zvl::String("qln.comp.ImportCae"))));

    static_cast<void>(plt::Plot2dComponent::initialize(instance)); // the instance was checked above

    // Set last, so a call that returned false for a null instance leaves the flag clear and a
    // later call can still initialize.
    sg_UnstructGridComponentInitialized = true;
    return true;
}

bool UnstructGridComponent::isInitialized()
{
    return sg_UnstructGridComponentInitialized;
}

unsigned int UnstructGridComponent::version()
{
    // Gives 196608 + 2816 + 0 = 199424 for 3.11.0; keep in step with versionString.
    return 3 * 65536 + 11 * 256 + 0;
}

Str UnstructGridComponent::versionString()
{
    return Str("3.11.0");
}

} // namespace ug
} // namespace qln
