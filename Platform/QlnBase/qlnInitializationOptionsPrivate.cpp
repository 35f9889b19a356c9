#include "qlnInitializationOptionsPrivate.h"

#include "qlnInstance.h"

namespace qln {

zvl::Assert::FailedAction InitializationOptionsPrivate::toZvlFailedAssertAction(int hostAction)
{
    switch (hostAction)
    {
        case InitializationOptions::FAILED_ASSERT_CONTINUE: return zvl::Assert::CONTINUE;
        case InitializationOptions::FAILED_ASSERT_THROW_EXCEPTION: return zvl::Assert::THROW;
        case InitializationOptions::FAILED_ASSERT_CONSOLE: return zvl::Assert::CONSOLE;
        case InitializationOptions::FAILED_ASSERT_INTERACTIVE: return zvl::Assert::INTERACTIVE;
        default: break;
    }
    ZVL_FAIL_MSG("Unhandled initialization options failed assert action");
    return zvl::Assert::CONTINUE;
}

} // namespace qln
