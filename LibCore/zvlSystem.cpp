/*
 * Wraps C library calls with checks on pointers and sizes. The copying helpers check first and
 * write only when the whole result fits, so a refused call leaves the destination as it was. The
 * formatters write first and judge the outcome from the library's return value.
 */
#include "zvlSystem.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace zvl {

bool System::is64Bit()
{
    return sizeof(void*) == 8;
}

bool System::isBigEndian()
{
    // A little-endian machine stores 1 with its low byte 01 first; a big-endian one has 00 there.
    const unsigned int one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    return first == 0;
}

bool System::memcpy(void* destination, size_t destinationSize, const void* source, size_t byteCount)
{
    // A zero destination size is refused even when there are no bytes to copy.
    if (!destination || !source || destinationSize == 0 || destinationSize < byteCount) return false;
    if (byteCount > 0) std::memcpy(destination, source, byteCount);
    return true;
}

bool System::strcpy(char* destination, size_t destinationSize, const char* source)
{
    if (!destination || !source || destinationSize == 0) return false;
    const size_t len = std::strlen(source);
    if (destinationSize < len + 1) return false;
    std::memcpy(destination, source, len + 1);
    return true;
}

bool System::strcat(char* destination, size_t destinationSize, const char* source)
{
    if (!destination || !source || destinationSize == 0) return false;
    // The current text may fill the whole buffer without a terminator; never
    // look past destinationSize for it.
    const void* end = std::memchr(destination, '\0', destinationSize);
    if (!end) return false;
    const size_t destLen = static_cast<size_t>(static_cast<const char*>(end) - destination);
    const size_t srcLen = std::strlen(source);
    // A 5-byte buffer holding "ab" takes "cd" (2 + 2 + 1 = 5) but refuses "cde".
    if (destinationSize < destLen + srcLen + 1) return false;
    std::memcpy(destination + destLen, source, srcLen + 1);
    return true;
}

size_t System::strlen(const char* str)
{
    return str ? std::strlen(str) : 0;
}

int System::strcmp(const char* a, const char* b)
{
    if (a && b) return std::strcmp(a, b);
    // Null equals null and sorts before any text, even an empty one.
    if (!a && !b) return 0;
    return a ? 1 : -1;
}

int System::sprintf(char* buffer, size_t bufferSize, const char* format, ...)
{
    if (!buffer || !format || bufferSize == 0) return -1;

    va_list args;
    va_start(args, format);
    const int rc = std::vsnprintf(buffer, bufferSize, format, args);
    va_end(args);

    buffer[bufferSize - 1] = '\0';
    if (rc < 0) return rc;
    // vsnprintf returns the length the full text needs: "abcd" into 4 bytes gives 4, so "abc"
    // stays and -1 is returned.
    if (static_cast<size_t>(rc) >= bufferSize) return -1;
    return rc;
}

int System::swprintf(wchar_t* buffer, size_t bufferSize, const wchar_t* format, ...)
{
    if (!buffer || !format || bufferSize == 0) return -1;

    va_list args;
    va_start(args, format);
    const int rc = std::vswprintf(buffer, bufferSize, format, args);
    va_end(args);

    buffer[bufferSize - 1] = L'\0';
    return rc;
}

} // namespace zvl
