#include "kvcalPluginException.h"

#include <exception>

namespace kvcal {

std::string currentExceptionText()
{
    // Rethrown here so that each catch site needs one catch-all only.
    try
    {
        throw;
    }
    catch (const std::exception& exception)
    {
        const char* what = exception.what();
        return what ? std::string(what) : std::string();
    }
    catch (...)
    {
        return "an exception that is no std::exception";
    }
}

} // namespace kvcal
