/*
 * Ties the report component to the core library's instance once per process. Calls with a valid
 * instance compare versions first, even after initialization, and the flag that other code reads
 * through isInitialized is set last, after the assertion policy and log manager are taken over.
 */
#include "qlnRepReportComponent.h"

#include "qlnCoreComponent.h"
#include "qlnInitializationOptionsPrivate.h"
#include "qlnInstance.h"
#include "qlnLogManager.h"
#include "zvlAssert.h"
#include "zvlLogManager.h"

namespace qln {
namespace rep {

namespace {
// Set once per process and never cleared.
bool g_bReportComponentInitialized = false;
} // namespace

bool ReportComponent::initialize(Instance* instance)
{
    ZVL_ASSERT(instance);
    if (!instance) return false;
    if (!(instance->version() == static_cast<unsigned int>(version())))
    {
        zvl::Assert::handleFailedAssert(__FILE__, __LINE__, "instance->version() == version()",
                                        "Component version mismatch");
    }
    if (g_bReportComponentInitialized) return true;

    // Taken over before the log manager is fetched, so the assertion on that manager already
    // follows the instance's policy.
    zvl::Assert::setFailedAssertAction(InitializationOptionsPrivate::toZvlFailedAssertAction(
        instance->initializationOptions().failedAssertAction()));

    zvl::ref<zvl::LogManager> zvlLogManagerInst = CoreComponent::logManager()->internal_zvlLogManager();
    ZVL_ASSERT(zvlLogManagerInst.notNull());
    if (zvlLogManagerInst.notNull()) zvl::LogManager::setInstance(zvlLogManagerInst.p());

    g_bReportComponentInitialized = true;
    return true;
}

bool ReportComponent::isInitialized()
{
    return g_bReportComponentInitialized;
}

int ReportComponent::version()
{
    // Gives 196608 + 2816 + 0 = 199424 for 3.11.0; versionString spells the same numbers by hand,
    // so change both together.
    return 3 * 65536 + 11 * 256 + 0;
}

Str ReportComponent::versionString()
{
    return Str("3.11.0");
}

} // namespace rep
} // namespace qln
