// Shared main of every test executable: misuse shows as an exception the test
// can expect, text conversions run under a UTF-8 locale, and temporary files go
// to a private folder, whatever the machine is set to.
#include "zvlAssert.h"
#include "QlnTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
std::string g_tempDir;
}

namespace qlntest {

const std::string& tempDir()
{
    return g_tempDir;
}

bool decimalCommaLocaleRequired()
{
    const char* pszValue = std::getenv("QLN_REQUIRE_DECIMAL_COMMA_LOCALE");
    return pszValue && *pszValue && std::string(pszValue) != "0";
}

} // namespace qlntest

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    zvl::Assert::setFailedAssertAction(zvl::Assert::THROW);

    if (!std::setlocale(LC_ALL, "C.UTF-8")) std::setlocale(LC_ALL, "C.utf8");

    std::string pattern = (std::filesystem::temp_directory_path() / "qlntest-XXXXXX").string();
    if (char* dir = mkdtemp(pattern.data())) g_tempDir = dir;
    for (const char* var : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) unsetenv(var);
    if (!g_tempDir.empty()) setenv("TMPDIR", g_tempDir.c_str(), 1);

    int rc = RUN_ALL_TESTS();

    if (!g_tempDir.empty())
    {
        std::error_code ec;
        std::filesystem::remove_all(g_tempDir, ec);
    }
    return rc;
}
