#include "qlnCoreComponent.h"

#include "qlnInstance.h"
#include "qlnPtrRef.h"
#include "zvlLogManager.h"

#include <mutex>

namespace qln {

LogManager* CoreComponent::logManager()
{
    // Made once and kept for the process: components hold on to its
    // framework manager.
    static PtrRef<LogManager>* s_qlnCoreLogManager = nullptr;
    static std::once_flag s_qlnCoreLogManagerOnce;
    std::call_once(s_qlnCoreLogManagerOnce, [] {
        s_qlnCoreLogManager = new PtrRef<LogManager>(new LogManager(zvl::LogManager::instance()));
    });
    return s_qlnCoreLogManager->p();
}

unsigned int CoreComponent::version()
{
    return Instance::CURRENT_VERSION;
}

const char* CoreComponent::versionString()
{
    return "3.11.0";
}

} // namespace qln
