/*
 * Writes trace lines to stderr; formatted text is built in a buffer, then goes out as plain text
 * does.
 */
#include "zvlTrace.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace zvl {

void Trace::show(const char* text)
{
    // One write per line, so lines of several threads do not interleave.
    std::string line = text ? text : "";
    line += '\n';
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

void Trace::showFormatted(const char* format, ...)
{
    if (!format)
    {
        show(nullptr);
        return;
    }

    va_list args;
    va_start(args, format);
    va_list sizing;
    // Each vsnprintf call uses up its argument list, so sizing works on a copy.
    va_copy(sizing, args);
    const int needed = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);

    // One more for the terminator; a failed or empty format prints an empty line.
    std::vector<char> buffer(needed > 0 ? static_cast<size_t>(needed) + 1 : 1, '\0');
    if (needed > 0) std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);

    show(buffer.data());
}

} // namespace zvl
