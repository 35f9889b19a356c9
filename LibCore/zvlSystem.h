#pragma once

#include <cstddef>

namespace zvl {

// Platform facts and bounded forms of the C library's buffer helpers. Every
// helper reports bad arguments or lack of room through its result and never
// writes outside the given size.
class System
{
public:
    static bool is64Bit();
    static bool isBigEndian();

    static bool memcpy(void* destination, size_t destinationSize, const void* source, size_t byteCount);
    static bool strcpy(char* destination, size_t destinationSize, const char* source);
    static bool strcat(char* destination, size_t destinationSize, const char* source);
    static size_t strlen(const char* str);
    static int strcmp(const char* a, const char* b);

    // Return the formatted length, or -1 when the arguments are bad or the
    // output did not fit (the buffer then holds the cut, terminated text).
    static int sprintf(char* buffer, size_t bufferSize, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    // bufferSize counts wide characters; returns what vswprintf returns.
    static int swprintf(wchar_t* buffer, size_t bufferSize, const wchar_t* format, ...);
};

} // namespace zvl
