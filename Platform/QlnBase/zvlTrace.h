#pragma once

// Diagnostic trace output: one line per call on standard error.

namespace zvl {

class Trace
{
public:
    // Writes the text and a line end.
    static void show(const char* text);

    // Formats the arguments printf-style and writes the result as one line.
    // (A template, so that a single text argument always takes the plain
    // form above and a '%' in it is never read as a conversion.)
    template <typename First, typename... Rest>
    static void show(const char* format, First first, Rest... rest)
    {
        showFormatted(format, first, rest...);
    }

private:
    static void showFormatted(const char* format, ...);
};

} // namespace zvl
