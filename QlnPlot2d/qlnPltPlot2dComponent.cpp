/*
 * Sets up the plot component once per process from the core library's instance, taking over its
 * failed-assertion action and log manager, and reports the component's version.
 */
#include "qlnPltPlot2dComponent.h"

#include "qlnCoreComponent.h"
#include "qlnInitializationOptionsPrivate.h"
#include "qlnInstance.h"
#include "qlnLogManager.h"
#include "zvlAssert.h"
#include "zvlLogManager.h"

namespace qln {
namespace plt {

namespace {
// Set by the first successful initialize and never cleared.
bool sg_Plot2dComponentInitialized = false;
} // namespace

bool Plot2dComponent::initialize(Instance* instance)
{
    ZVL_ASSERT(instance);
    if (!instance) return false;
    if (!(instance->version() == version()))
    {
        zvl::Assert::handleFailedAssert(__FILE__, __LINE__, "instance->version() == version()",
                                        "Component version mismatch");
    }
    // Later calls stop here, so the settings taken from the first instance stay in force.
    if (sg_Plot2dComponentInitialized) return true;

    // Set before the log manager is checked, so that a failure of that assertion already follows
    // the instance's action.
    zvl::Assert::setFailedAssertAction(InitializationOptionsPrivate::toZvlFailedAssertAction(
        instance->initializationOptions().failedAssertAction()));

    // This library's loggers write through the core library's log manager.
    zvl::ref<zvl::LogManager> zvlLogManagerInst = CoreComponent::logManager()->internal_zvlLogManager();
    ZVL_ASSERT(zvlLogManagerInst.notNull());
    if (zvlLogManagerInst.notNull()) zvl::LogManager::setInstance(zvlLogManagerInst.p());

    sg_Plot2dComponentInitialized = true;
    return true;
}

bool Plot2dComponent::isInitialized()
{
    return sg_Plot2dComponentInitialized;
}

unsigned int Plot2dComponent::version()
{
    // One byte each for minor and patch: 3.11.0 gives 196608 + 2816 + 0 = 199424.
    return 3 * 65536 + 11 * 256 + 0;
}

Str Plot2dComponent::versionString()
{
    // Written out separately from version(), so both must change together.
    return Str("3.11.0");
}

} // namespace plt
} // namespace qln
