// The component's start-up, the steps every component of the kit takes
// (version check, failed-assert action, log manager, one-time flag), and
// the progress pointer the host lends the layer.

#include "qlnAppAppComponent.h"

#include "qlnCoreComponent.h"
#include "qlnInitializationOptionsPrivate.h"
#include "qlnInstance.h"
#include "qlnLogManager.h"

#include "zvlAssert.h"
#include "zvlLogManager.h"

namespace qln {
namespace app {

namespace {
// Set by the first successful initialize and never cleared.
bool sg_AppComponentInitialized = false;
} // namespace

bool AppComponent::initialize(qln::Instance* instance)
{
    ZVL_ASSERT(instance);
    if (!instance) return false;
    if (!(instance->version() == static_cast<unsigned int>(version())))
    {
        zvl::Assert::handleFailedAssert(__FILE__, __LINE__, "instance->version() == version()",
                                        "Component version mismatch");
    }
    if (sg_AppComponentInitialized) return true;

    zvl::Assert::setFailedAssertAction(InitializationOptionsPrivate::toZvlFailedAssertAction(
        instance->initializationOptions().failedAssertAction()));
    // From here on "qln.comp.app" logs through the host's logging setup.
    zvl::ref<zvl::LogManager> zvlLogManagerInst = CoreComponent::logManager()->internal_zvlLogManager();
    ZVL_ASSERT(zvlLogManagerInst.notNull());
    if (zvlLogManagerInst.notNull()) zvl::LogManager::setInstance(zvlLogManagerInst.p());

    sg_AppComponentInitialized = true;
    return true;
}

bool AppComponent::isInitialized()
{
    return sg_AppComponentInitialized;
}

int AppComponent::version()
{
    return 3 * 65536 + 11 * 256 + 0;
}

qln::Str AppComponent::versionString()
{
    return qln::Str("3.11.0");
}

qln::ug::Progress* AppComponent::setGetProgressSingleton(bool set, qln::ug::Progress* progress)
{
    static qln::ug::Progress* s_progress = nullptr;
    if (set) s_progress = progress;
    return s_progress;
}

void AppComponent::setProgressInstance(qln::ug::Progress* progress)
{
    setGetProgressSingleton(true, progress);
}

qln::ug::Progress* AppComponent::progressInstance()
{
    return setGetProgressSingleton(false, nullptr);
}

} // namespace app
} // namespace qln
