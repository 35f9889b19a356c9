// The export component's start-up: the shared steps of every component
// (version check, failed-assertion action, log manager, one-time flag),
// then the components the exporters stand on. Their answers are not
// examined: the export component counts as initialized whatever they say.

#include "qlnExpExportComponent.h"

#include "qlnUgUnstructGridComponent.h"

#include "qlnCoreComponent.h"
#include "qlnInitializationOptionsPrivate.h"
#include "qlnInstance.h"
#include "qlnLogManager.h"
#include "qlnVisVisualizationComponent.h"

#include "zvlAssert.h"
#include "zvlLogManager.h"

namespace qln {
namespace exp {

namespace {
// Set by the first successful initialize and never cleared.
bool sg_ExportComponentInitialized = false;
} // namespace

bool ExportComponent::initialize(Instance* instance)
{
    ZVL_ASSERT(instance);
    if (instance && !(instance->version() == static_cast<unsigned int>(version())))
    {
        zvl::Assert::handleFailedAssert(__FILE__, __LINE__, "instance->version() == version()",
                                        "Component version mismatch");
    }
    if (!instance) return false;
    if (sg_ExportComponentInitialized) return true;

    zvl::Assert::setFailedAssertAction(InitializationOptionsPrivate::toZvlFailedAssertAction(
        instance->initializationOptions().failedAssertAction()));
    // The export library's loggers write through the host's log manager.
    zvl::ref<zvl::LogManager> zvlLogManagerInst = CoreComponent::logManager()->internal_zvlLogManager();
    ZVL_ASSERT(zvlLogManagerInst.notNull());
    if (zvlLogManagerInst.notNull()) zvl::LogManager::setInstance(zvlLogManagerInst.p());

    (void)ug::UnstructGridComponent::initialize(instance);
    (void)vis::VisualizationComponent::initialize(instance);

    sg_ExportComponentInitialized = true;
    return true;
}

bool ExportComponent::isInitialized()
{
    return sg_ExportComponentInitialized;
}

int ExportComponent::version()
{
    return 3 * 65536 + 11 * 256 + 0;
}

Str ExportComponent::versionString()
{
    return Str("3.11.0");
}

} // namespace exp
} // namespace qln
