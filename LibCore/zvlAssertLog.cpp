#include <cstdio>
#include <string>

namespace zvl {

// Temporary sink for the "ASSERT: " line until the logger lands.
void assertLogError(const char* fileName, int lineNumber, const std::string& text)
{
    std::fprintf(stderr, "ERROR: %s\n", text.c_str());
}

} // namespace zvl
