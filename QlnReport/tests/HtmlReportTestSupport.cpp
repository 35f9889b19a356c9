/*
 * Empties and recreates a named folder below the test path, dropping file-system errors, and
 * returns its path.
 */
#include "HtmlReportTestSupport.h"

#include <filesystem>

namespace htmltest {

std::string freshDir(const std::string& name)
{
    const std::string dir = reptest::path(name);
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    std::filesystem::create_directories(dir, error);
    return dir;
}

} // namespace htmltest
